// The models of the export texts form, its save dialog and overwrite question, and of the import
// options form.
#include <gtest/gtest.h>

#include "layout/key_names.h"
#include "midi/midi_converter.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_import_options.h"
#include "midi_test_support.h"
#include "model/score_texts.h"
#include "platform/file_dialog.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

// Each test starts with one quarter note in voice 0, so the tests that save have a score to
// export. The inherited boxes record the message boxes shown and give the queued answers.
class MidiDialogTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
        Note(3, 0, 1, 12);
    }
};

TEST_F(MidiDialogTest, TheDefaultFileNameReplacesTheSuffixOrAddsOne) {
    // Just the suffix of the last path part counts: the dot in the folder a.b is left alone, and
    // my.song.mjp loses .mjp but keeps .song. A bare .mus has no name in front of it and falls
    // back to Example.mid, while .hidden inside a folder is taken as a whole name and gets .mid
    // added.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"", u"Example.mid"},
        {u".mus", u"Example.mid"},
        {u"D:\\乐谱\\song.mjp", u"D:\\乐谱\\song.mid"},
        {u"/home/ann/my.song.mjp", u"/home/ann/my.song.mid"},
        {u"/home/a.b/song", u"/home/a.b/song.mid"},
        {u"/home/ann/.hidden", u"/home/ann/.hidden.mid"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(DefaultMidiFileName(path), name);
}

TEST_F(MidiDialogTest, TextsStayBelowTheirByteLimits) {
    struct Case {
        int box;
        std::u16string accepted, refused;
    };
    // The limits count bytes in the code page, where a Chinese character takes two, so 50 of them
    // fill box 0 just as 100 Latin letters do. Box 2 takes 125 bytes and refuses 126.
    const Case cases[] = {
        {0, std::u16string(50, u'版'), std::u16string(51, u'版')},  // 100 bytes, 102 bytes
        {0, std::u16string(100, u'c'), std::u16string(101, u'c')},
        {1, std::u16string(62, u'歌'), std::u16string(63, u'歌')},  // 124 bytes, 126 bytes
        {2, std::u16string(125, u'x'), std::u16string(126, u'x')},
    };
    for (const Case& c : cases) {
        FormbanquanModel form;
        form.Form_Load();
        form.txtNote_Change(c.box, c.accepted);
        EXPECT_EQ(form.txtNote[static_cast<size_t>(c.box)], c.accepted) << c.box;
        form.txtNote_Change(c.box, c.refused);
        EXPECT_EQ(form.txtNote[static_cast<size_t>(c.box)], c.accepted) << c.box << ": the edit is undone";
    }
}

TEST_F(MidiDialogTest, LoadShowsTheCaptionsAndTheScoreTexts) {
    gLanguage = 0;
    gMidiWriteValue = u"山歌";
    gMidiCopyrightText = u"©";
    FormbanquanModel form;
    form.Form_Load();
    EXPECT_EQ(form.texts[u"form"], u"转换MIDI");
    EXPECT_EQ(form.texts[u"Label1_0"], u"请输入您的版权信息");
    EXPECT_EQ(form.texts[u"Command3"], u"设置立体声");
    EXPECT_EQ(form.txtNote[0], u"©");
    EXPECT_EQ(form.txtNote[1], u"山歌");
}

TEST_F(MidiDialogTest, OkStoresAllThreeTextsAndWritesTheChosenFile) {
    ScopedFileDialogs dialogs;
    miditest::TempFolder folder;
    const auto path = folder.path / "out.mid";
    // The path is queued before the click because Command1_Click opens the save dialog and writes
    // the file before it returns. It differs from the proposed name, which comes from
    // gScoreFilePath, so the test can tell the two apart.
    dialogs.dialogs.QueuePath(path.u16string());
    gScoreFilePath = u"/scores/tune.mjp";
    FormbanquanModel form;
    form.Form_Load();
    form.txtNote_Change(1, u"Title");
    EXPECT_TRUE(form.Command1_Click());
    EXPECT_EQ(gMidiWriteValue, u"Title");
    ASSERT_EQ(dialogs.dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.shown[0].request.title, gTitleConvertMidi);
    EXPECT_EQ(dialogs.dialogs.shown[0].request.fileName, u"/scores/tune.mid");
    EXPECT_EQ(dialogs.dialogs.shown[0].request.filter, u"MIDI Files (*.mid)|*.mid");
    EXPECT_EQ(FileBytes(path).substr(0, 4), "MThd");
    EXPECT_TRUE(boxes.boxes.shown.empty()) << "no question for a new file";
}

TEST_F(MidiDialogTest, CancelKeepsTheScoreTexts) {
    gMidiWriteValue = u"old";
    FormbanquanModel form;
    form.Form_Load();
    // The edit lives in the form until Command1_Click stores it, so Command2_Click has nothing to
    // restore in the score.
    form.txtNote_Change(1, u"new");
    form.Command2_Click();
    EXPECT_EQ(gMidiWriteValue, u"old");
}

TEST_F(MidiDialogTest, AnExistingFileIsReplacedOnlyAfterYes) {
    ScopedFileDialogs dialogs;
    miditest::TempFolder folder;
    const auto path = folder.path / "there.mid";
    for (int answer : {kAnswerNo, kAnswerYes}) {
        // The first pass answers No and the second Yes. Resetting the file and the recorded boxes
        // here makes the single box and the bytes checked below belong to this pass.
        miditest::WriteBytesTo(path, "old");
        boxes.boxes.shown.clear();
        boxes.boxes.QueueAnswer(answer);
        dialogs.dialogs.QueuePath(path.u16string());
        EXPECT_EQ(SaveAsMidiDialog(), answer == kAnswerYes);
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].text, gMsgFileExistsOverwrite);
        EXPECT_EQ(boxes.boxes.shown[0].title, gTitleStoreFile);
        EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::YesNoDefaultNo);
        EXPECT_EQ(boxes.boxes.shown[0].icon, MsgIcon::Question);
        if (answer == kAnswerNo) {
            EXPECT_EQ(FileBytes(path), "old");
        } else {
            EXPECT_EQ(FileBytes(path).substr(0, 4), "MThd");
        }
    }
}

TEST_F(MidiDialogTest, ACancelledSaveDialogWritesNothing) {
    ScopedFileDialogs dialogs;
    // An empty optional stands for a dialog closed without a path; the overwrite question must not
    // follow it.
    dialogs.dialogs.QueuePath(std::nullopt);
    EXPECT_FALSE(SaveAsMidiDialog());
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

TEST_F(MidiDialogTest, ImportOptionsShowTheFileAndTakeEachChoice) {
    gLanguage = 0;
    MidiImportOptionsDialog d;
    // The facts hold a tempo of 100 but neither meter nor key, which the labels show as 0/0 and
    // 没定.
    d.Form_Load({100, 0, 0, false, 0});
    EXPECT_EQ(d.texts[u"form"], u"选择MIDI特性");
    EXPECT_EQ(d.texts[u"Label6"], u"0/0");
    EXPECT_EQ(d.texts[u"Label5"], u"没定");
    EXPECT_EQ(d.texts[u"Label4"], u"100");
    EXPECT_TRUE(d.combo4Items.empty());
    // The start beat list depends on the meter: it is empty until one is picked, and 3/4 then
    // offers the beats 1 to 3.
    d.Combo2_Click(u"3/4");
    EXPECT_EQ(d.combo4Items, (std::vector<std::u16string>{u"1", u"2", u"3"}));
    EXPECT_EQ(d.options.beatsChoice, 3);
    EXPECT_EQ(d.options.beatUnitChoice, 4);
    // Flats count as negative, so bB with its two flats gives -2; keyChosen separates a picked key
    // from an untouched list.
    d.Combo1_Click(u"bB");
    EXPECT_EQ(d.options.keyChoice, -2);
    EXPECT_EQ(d.options.keyChosen, 1);
    d.Combo3_Click(u"130");
    EXPECT_EQ(d.options.tempoChoice, 130);
    d.Combo4_Click(u"2");
    EXPECT_EQ(d.options.startBeat, 2);
}

TEST_F(MidiDialogTest, ImportOptionsShowTheKeyOfTheFile) {
    // The key event FF 59 02 FD 00 holds FD, which is -3 as a signed byte: three flats, major. The
    // label must show the text of key code 3, so a key code is not the count of sharps.
    const MidiReadResult r = ParseMidiBytes(miditest::Header(0, 1) +
                                            miditest::Track(miditest::Bytes({0x00, 0xFF, 0x59, 0x02, 0xFD, 0x00}) + miditest::kEnd));
    ASSERT_TRUE(r.data);
    MidiImportOptionsDialog d;
    d.Form_Load(FactsOf(*r.data));
    EXPECT_EQ(d.texts[u"Label5"], KeyCodeToJianpuKeyText(3));
    EXPECT_EQ(d.texts[u"Label4"], u"120") << "no tempo: 120";
    EXPECT_EQ(d.options.keyChosen, 0) << "nothing chosen until a list is clicked";
}

}  // namespace
}  // namespace notarion
