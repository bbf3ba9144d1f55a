// Saves pictures of the percussion style window, its save-options window and the jukebox in
// folder mode, disc mode, slide show and full view into the folder given as the argument.
//   notarion_keyboard_windows outdir/ [language]   (language 1 traditional, the default; 0 simplified)
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "keyboard/jukebox.h"
#include "keyboard/jukebox_window_qt.h"
#include "keyboard/style_window_qt.h"
#include "model/settings.h"
#include "texts/global_texts.h"
#include "texts/language.h"

using namespace notarion;
namespace fs = std::filesystem;

namespace {

// Builds a throwaway data folder with songs, a disc list and pictures, then walks the windows
// through their states and grabs each one. The style windows come first in a scope of their own;
// one jukebox window then serves four pictures, each state building on the one before. The model
// is changed by direct calls, Sync carries the change to the window, and the grab follows after
// several rounds of event handling, since handling one event can post others.
void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(QWidget& w, const fs::path& file) {
    Settle();
    const bool ok = w.grab().save(QString::fromStdString(file.string()));
    std::cout << file.string() << (ok ? "" : " (failed)") << "\n";
    return ok;
}

// A picture of our own for the slide show: bands of colour with a title.
void MakePicture(const fs::path& file, QColor a, QColor b, const QString& text) {
    QImage image(480, 600, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 480, 600);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPointSize(28);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    // The painter must let go of the image before it is saved.
    p.end();
    image.save(QString::fromStdString(file.string()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: notarion_keyboard_windows outdir/ [language]\n";
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    const fs::path data = fs::temp_directory_path() / "notarion-keyboard-windows";
    // Leftovers of an interrupted run would otherwise show up among the songs.
    fs::remove_all(data);
    fs::create_directories(data / "songs");
    // Set ahead of every model call, and replaces a value the caller may have set, so the run
    // works on the scratch folder.
    setenv("NOTARION_DATA_DIR", data.c_str(), 1);
    QApplication app(argc, argv);
    // An argument that is not a number gives 0, as atoi does.
    gLanguage = argc > 2 ? std::atoi(argv[2]) : 1;
    ApplyGlobalTexts();

    {
        自动打击乐风格 styles;
        styles.Model().Form_Load();
        styles.Model().Command1_Click(1);
        styles.ShowModel();
        styles.show();
        Save(styles, out / "style_window.png");
        // Works on the model owned by `styles`; being declared later, it is destroyed first.
        自动打击风格保存选项 options(styles.Model());
        options.show();
        Save(options, out / "style_save_options.png");
    }

    const char* names[] = {"春天在哪里.mid", "Moonlight Sonata.mid", "a.b.mid", "茉莉花.MID", "Canon in D.mid",
                           "Für Elise.mid", "四季歌.mid", "Minuet.mid", "小星星.mid", "Blue Danube.mid",
                           "Turkish March.mid", "渔舟唱晚.mid"};
    // The content is a single "x", so these files can be listed but hold no playable music. u8path
    // reads the names as UTF-8.
    for (const char* n : names) std::ofstream(data / "songs" / fs::u8path(n)) << "x";
    gSettingsFloats[kSettingStartupDone] = 1;
    JukeboxModel& m = Form2();
    m.dir1 = (data / "songs").u16string();
    Form2Window jukebox;
    jukebox.show();
    m.SongClick(2);  // a song plays in the single-song mode (no output: its error shows in the caption only)
    m.SSCommand3_Click();
    jukebox.Sync();
    Save(jukebox, out / "jukebox_folder.png");

    // The same number, 3, is passed to VScroll1_Change below. Binary mode keeps the written "\r\n"
    // as it is on every platform.
    std::ofstream disc(DiscFilePath(3), std::ios::binary);
    for (const char* n : {"茉莉花.MID", "Canon in D.mid", "小星星.mid"})
        disc << "\"" << (data / "songs").string() << "\",\"" << n << "\"\r\n";
    // Flushes the list to disk before the model is switched to that disc.
    disc.close();
    m.MouseMove(7100, 6000);
    m.VScroll1_Change(3);
    jukebox.Sync();
    Save(jukebox, out / "jukebox_disc.png");

    MakePicture(data / "one.png", QColor(20, 90, 160), QColor(200, 230, 255), QString::fromUtf8("风景 1"));
    MakePicture(data / "two.png", QColor(160, 60, 20), QColor(255, 220, 150), QString::fromUtf8("风景 2"));
    m.MouseMove(3000, 3000);
    m.background.AddPicture((data / "one.png").u16string());
    m.background.AddPicture((data / "two.png").u16string());
    // Steps the slide show by hand, 200 changes in a row, instead of waiting for a timer.
    for (int i = 0; i < 200; ++i) m.PicChange();
    jukebox.Sync();
    Save(jukebox, out / "jukebox_slides.png");

    // The first key is sent twice, then the second; the order counts.
    for (int key : {kFullViewFirstKey, kFullViewFirstKey, kFullViewSecondKey}) m.background.KeyDown(key);
    jukebox.Sync();
    Save(jukebox, out / "jukebox_full_view.png");
    jukebox.hide();
    // Comes last, as the songs and pictures used above lie in this folder.
    fs::remove_all(data);
    return 0;
}
