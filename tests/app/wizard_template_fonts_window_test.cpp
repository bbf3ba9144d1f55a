// A new score made through the new-score wizard of the real main window, with one of its template
// buttons or none, then OK: the score keeps the fonts of the template chosen there, as it keeps
// its layout, and is saved with them; without a template, and with the standard one, the score
// is saved as before. Saved and opened again, the score draws the page it drew before the save.
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/codec.h"
#include "base/text.h"
#include "files/score_file.h"
#include "layout/layout_centre.h"
#include "main_window_fixture.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "model/element_codes.h"
#include "platform/device.h"
#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "render/page_redraw.h"
#include "render/render_device.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

const fs::path kWizardFixtures = fs::path(NOTARION_TEST_DIR) / ".." / "files" / "wizard_fonts";

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The font section of a score or template file of the current version, with the notes per row
// that close it: after the tag, the MIDI texts, the header, the layout record, the reserved values,
// the 40 page options with their texts and the two background values, face, size and weight of
// roles 1 to 10 stand on lines 88 to 117.
std::vector<std::string> FontSection(const fs::path& file) {
    constexpr size_t kFirst = 87, kLines = 31;
    const std::vector<std::string> lines = Lines(file);
    if (lines.size() < kFirst + kLines) return {};
    return {lines.begin() + kFirst, lines.begin() + kFirst + kLines};
}

class WizardTemplateFontsWindowTest : public MainWindowTest {
protected:
    void TearDown() override {
        ResetSeZiWindow();
        MainWindowTest::TearDown();
    }
    void Menu(const char* name) {
        QAction* action = MenuEntry(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        SettleEventLoop();
    }
    static void ClickButton(QWidget* window, const char* name) {
        auto* button = window->findChild<QAbstractButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // "开始新曲" with a single staff of the notation `notation` (numbered unless told), the template button `button` (none when null), a
    // title typed, OK; then a quarter "1" in the first measure of every line, so that the page
    // has digits to draw.
    void NewScore(const char* button, int32_t notation = 1) {
        static const char* chosen = nullptr;
        chosen = button;
        gStartNotation = notation;
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
            ClickButton(wizard, "Option1_0");
            if (chosen != nullptr) ClickButton(wizard, chosen);
            auto* title = wizard->findChild<QLineEdit*>(QStringLiteral("Text4"));
            ASSERT_NE(title, nullptr);
            title->setFocus();
            title->end(false);
            QTest::keyClicks(title, QStringLiteral("Song"));
            ClickButton(wizard, "OKButton");
        });
        Menu("opennew");
        for (int32_t line = 0; line <= ScoreLastLine(); ++line) Note(kNoteColumn, line, 1);
        RedrawCurrentPage(0);
        SettleEventLoop();
    }
    void SaveAs(const fs::path& file) {
        dialogs.dialogs.QueuePath(file.u16string());
        Menu("CXWJ");
        ASSERT_TRUE(fs::exists(file)) << file;
        ASSERT_EQ(gScoreModified, 0);
    }
    void Open(const fs::path& file) {
        dialogs.dialogs.QueuePath(file.u16string());
        Menu("m12");
        ASSERT_EQ(gScoreFilePath, file.u16string());
    }
    // The height in pixels of the ink of the digit at the note column of line 1 (the first line
    // has the key text above it), in the page picture: the black rows of a narrow strip through
    // the digit's centre, within half a row's height of it.
    int DigitInkHeight() {
        const QImage page = form_->PagePicture();
        const QPoint centre = At(kNoteColumn, 1, kSlotMiddle);
        const int reach = 40, half = 2;
        int top = -1, bottom = -1;
        for (int y = std::max(0, centre.y() - reach); y < std::min(page.height(), centre.y() + reach); ++y)
            for (int x = std::max(0, centre.x() - half); x <= std::min(page.width() - 1, centre.x() + half); ++x) {
                const QRgb p = page.pixel(x, y);
                if (qRed(p) < 96 && qGreen(p) < 96 && qBlue(p) < 96) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
            }
        return top < 0 ? 0 : bottom - top + 1;
    }

    // The texts of the tempo mark (its note glyph and its number, 100 in a new score) that a
    // redraw of the page writes on the page picture, each with its place, face, size and weight.
    static std::vector<std::string> TempoTexts() {
        const std::vector<std::string> calls = CallsOfARedraw();
        std::vector<std::string> texts;
        for (const std::string& call : calls) {
            if (call.rfind("text ", 0) != 0) continue;
            if (call.find(" [91] ") != std::string::npos || call.find(" [49,48,48] ") != std::string::npos ||
                call.find(" [32,49,48,48] ") != std::string::npos)
                texts.push_back(call);
        }
        return texts;
    }

    static constexpr int32_t kNoteColumn = 5;
    ScopedFileDialogs dialogs;
};

// "老年模板" chosen in the wizard: the score keeps the template's fonts, is saved with the sizes
// and weights of the template file's font section, and its digits are drawn taller than those of a score of the
// standard template. "标准模板" and no template give the fonts a new score always had: the saved
// files are those the program wrote before (the fixtures).
TEST_F(WizardTemplateFontsWindowTest, AScoreKeepsTheFontsOfTheTemplateChosenInTheWizard) {
    struct Row {
        const char* name;
        const char* button;        // null: no template
        const char* templateFile;  // the file whose font section the save holds, or null
        const char* fixture;       // the file the save writes, or null
        float title, lyric, digits, keyTempo, author;
    };
    const Row rows[] = {
        {"old age", "Command3_0", "laonianMb.mmb", nullptr, 24, 13, 18, 14, 12},
        {"standard", "Command3_5", "biaozhunMb.mmb", "standard_template.mus", 20, 10, 14, 12, 10},
        {"none", nullptr, nullptr, "no_template.mus", 20, 10, 14, 12, 10},
    };
    std::map<std::string, int> digitHeights;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(NewScore(row.button));
        EXPECT_EQ(gSavedTitleFont.size, row.title);
        EXPECT_EQ(gSavedLyricFont.size, row.lyric);
        EXPECT_EQ(gSavedJianpuNoteFont.size, row.digits);
        EXPECT_EQ(gSavedKeyTempoFont.size, row.keyTempo);
        EXPECT_EQ(gSavedAuthorFont.size, row.author);
        digitHeights[row.name] = DigitInkHeight();
        const fs::path saved = dataDir.Path() / (std::string(row.name) + ".mus");
        ASSERT_NO_FATAL_FAILURE(SaveAs(saved));
        // Sizes, weights and notes per row as the template file has them; the faces those of
        // every new score (the template files name the free stand-ins of the program's faces,
        // which this system has installed).
        if (row.templateFile != nullptr) {
            const std::vector<std::string> fonts = FontSection(saved);
            const std::vector<std::string> wanted = FontSection(ResourceDir() / "templates" / row.templateFile);
            const std::vector<std::string> faces = FontSection(kWizardFixtures / "no_template.mus");
            ASSERT_EQ(fonts.size(), wanted.size());
            ASSERT_EQ(faces.size(), wanted.size());
            for (size_t i = 0; i < fonts.size(); ++i)
                EXPECT_EQ(fonts[i], i % 3 == 0 && i + 1 < fonts.size() ? faces[i] : wanted[i]) << "line " << 88 + i;
        }
        if (row.fixture != nullptr) {
            EXPECT_EQ(FileBytes(saved), FileBytes(kWizardFixtures / row.fixture)) << "the file is written as before";
        }
    }
    EXPECT_GT(digitHeights["none"], 0);
    EXPECT_EQ(digitHeights["standard"], digitHeights["none"]);
    EXPECT_GT(digitHeights["old age"], digitHeights["standard"]) << "the old-age digits are drawn larger";
}

// A new score from the wizard, with a template or without, draws the same page after it was
// saved and opened again: what the fonts stored in the file give back is what was drawn.
TEST_F(WizardTemplateFontsWindowTest, ANewScoreDrawsTheSamePageWhenSavedAndOpenedAgain) {
    const struct {
        const char* name;
        const char* button;
    } rows[] = {{"old age", "Command3_0"}, {"compact", "Command3_3"}, {"standard", "Command3_5"}, {"none", nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(NewScore(row.button));
        const QImage made = form_->PagePicture();
        Shoot(*form_, (std::string("wizard_") + row.name + "_made").c_str());
        const fs::path saved = dataDir.Path() / (std::string("again_") + row.name + ".mus");
        ASSERT_NO_FATAL_FAILURE(SaveAs(saved));
        ASSERT_NO_FATAL_FAILURE(Open(saved));
        const QImage opened = form_->PagePicture();
        Shoot(*form_, (std::string("wizard_") + row.name + "_opened").c_str());
        EXPECT_TRUE(opened == made) << "the page of the opened file is the one the new score showed";
    }
}

// The tempo mark of a new score from the wizard, numbered or staff, with a template or none, is
// written once, its glyph and its number each at their place, in regular weight, whatever was
// drawn before it; saved and opened again, the score writes it with the same calls.
TEST_F(WizardTemplateFontsWindowTest, TheTempoMarkIsWrittenOnceInItsOwnFontBeforeAndAfterASave) {
    const struct {
        const char* name;
        const char* button;
        int32_t notation;
    } rows[] = {{"old age", "Command3_0", 1}, {"compact", "Command3_3", 1}, {"standard", "Command3_5", 1},
                {"none", nullptr, 1},         {"staff", nullptr, 5},         {"staff old age", "Command3_0", 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(NewScore(row.button, row.notation));
        const std::vector<std::string> made = TempoTexts();
        ASSERT_EQ(made.size(), 2u) << "the note glyph and the number, once each";
        for (const std::string& call : made) EXPECT_EQ(call.find(" bold"), std::string::npos) << call;
        const fs::path saved = dataDir.Path() / (std::string("tempo_") + row.name + ".mus");
        ASSERT_NO_FATAL_FAILURE(SaveAs(saved));
        ASSERT_NO_FATAL_FAILURE(Open(saved));
        EXPECT_EQ(TempoTexts(), made) << "opened again, the tempo mark is written as before";
    }
}

}  // namespace
}  // namespace notarion
