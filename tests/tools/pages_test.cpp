// The page tool on scores written by the program's own writer: a numbered score, a two-voice
// staff score with beam groups and a mixed score with lyrics and arcs. Each gives one PNG per
// page with ink on it and a PDF; a file the reader refuses gives exit code 1 and a message.
// The pictures stay in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/new_score.h"
#include "files/score_file.h"
#include "model/element_codes.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "pages.h"
#include "platform/msgbox.h"
#include "support/ink_pixels.h"
#include "support/scoped_hooks.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

std::u16string PathU16(const fs::path& p) { return QString::fromStdString(p.string()).toStdU16String(); }

class PagesTool : public ::testing::Test {
protected:
    // The scores and pages go to the test's own folder: two copies of this program run side by
    // side must not write over each other's pages.
    void SetUp() override {
        out = dataDir.Path() / "pages";
        fs::create_directories(out);
    }

    // A new score of `voices` voices of the given types and `systems` systems.
    static void NewScore(const std::vector<int32_t>& types, int systems) {
        ResetDocument();
        gVoiceCount = static_cast<int32_t>(types.size());
        for (size_t v = 0; v < types.size(); ++v) gVoiceInfo[v] = VoiceInfo{types[v], 5};
        SetScoreLineCount(gVoiceCount * systems - 1);
        gScoreTitle = u"小河淌水";
    }
    static void JianpuNote(int32_t c, int32_t line, int32_t degree, int32_t duration, int32_t group) {
        SetItemAttr(c, line, kSlotMiddle, kAttrCode, kCodeJianpuNote);
        SetItemAttr(c, line, kSlotMiddle, kAttrPitch, degree);
        SetItemAttr(c, line, kSlotMiddle, kAttrDuration, duration);
        SetItemAttr(c, line, kSlotMiddle, kAttrGroup, group);
    }
    // The treble clef and key item at the head of a staff row.
    static void Clef(int32_t line) {
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, 0);
    }
    static void StaffNote(int32_t c, int32_t line, int32_t slot, int32_t duration, int32_t group) {
        SetItemAttr(c, line, slot, kAttrCode, kCodeStaffNote);
        SetItemAttr(c, line, slot, kAttrPitch, 1);
        SetItemAttr(c, line, slot, kAttrDuration, duration);
        SetItemAttr(c, line, slot, kAttrGroup, group);
    }
    // Measures of four columns: a grouped pair of eighths, a quarter and the barline.
    static void JianpuLine(int32_t line, int32_t finalCode) {
        const int32_t degrees[] = {1, 2, 4, 8, 16, 32, 64, 128};
        int k = 0;
        int32_t c = gFirstNoteColumn;
        for (; c + 3 < gEndColumn; c += 4) {
            JianpuNote(c, line, degrees[k % 8], kDurationEighth, kGroupMarkFirst);
            JianpuNote(c + 1, line, degrees[(k + 2) % 7], kDurationEighth, kGroupMarkLast);
            JianpuNote(c + 2, line, degrees[(k + 4) % 7], kDurationQuarter, 0);
            SetItemAttr(c + 3, line, kSlotBarline, kAttrCode, c + 7 < gEndColumn ? kCodeBarline : finalCode);
            ++k;
        }
    }
    void Write(const std::string& name) {
        ScopedMessageBoxes boxes;
        ASSERT_TRUE(WriteScoreFile(PathU16(out / name), 0, static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), false));
    }
    void ExpectPages(const std::string& name) {
        const fs::path dir = out / (name + "-pages");
        fs::remove_all(dir);
        const PagesResult r = WriteScorePages((out / name).string(), dir.string());
        ASSERT_EQ(r.exitCode, 0) << r.message;
        ASSERT_GE(r.pages, 1);
        for (int p = 1; p <= r.pages; ++p) {
            char file[32];
            std::snprintf(file, sizeof file, "page-%03d.png", p);
            QImage image(QString::fromStdString((dir / file).string()));
            ASSERT_FALSE(image.isNull()) << file;
            EXPECT_GT(InkPixels(image), 500) << name << " " << file;
        }
        EXPECT_FALSE(fs::exists(dir / "page-000.png"));
        ASSERT_TRUE(fs::exists(dir / "score.pdf"));
        EXPECT_GT(fs::file_size(dir / "score.pdf"), 1000u);
    }

    testworld::ScopedDataDir dataDir;
    fs::path out;
};

TEST_F(PagesTool, NumberedScoreGivesAPictureOfEveryPageAndAPdf) {
    NewScore({kVoiceJianpu}, 14);
    for (int32_t line = 0; line < 14; ++line) {
        JianpuLine(line, line == 13 ? kCodeFinalBarline : kCodeBarline);
    }
    Write("jianpu.mjp");
    ExpectPages("jianpu.mjp");
}

TEST_F(PagesTool, StaffScoreWithBeamGroups) {
    NewScore({kVoiceStaff, kVoiceStaff}, 4);
    for (int32_t line = 0; line < 8; ++line) {
        Clef(line);
        for (int32_t c = gFirstNoteColumn; c + 3 < gEndColumn; c += 4) {
            const int32_t slot = line % 2 == 0 ? 21 : 25;
            StaffNote(c, line, slot, kDurationEighth, kGroupMarkFirst);
            StaffNote(c + 1, line, slot - 2, kDurationEighth, kGroupMarkMiddle);
            StaffNote(c + 2, line, slot - 1, kDurationEighth, kGroupMarkLast);
            const int32_t last = line >= 6 ? kCodeFinalBarline : kCodeBarline;
            SetItemAttr(c + 3, line, kSlotBarline, kAttrCode, c + 7 < gEndColumn ? kCodeBarline : last);
        }
    }
    Write("staff.mjp");
    ExpectPages("staff.mjp");
}

TEST_F(PagesTool, MixedScoreWithLyricsAndArcs) {
    NewScore({kVoiceJianpu, kVoiceStaff}, 3);
    for (int32_t line = 0; line < 6; ++line) {
        const int32_t bar = line >= 4 ? kCodeFinalBarline : kCodeBarline;
        if (line % 2 == 0) {
            JianpuLine(line, bar);
            // A slur over the first two beats and a lyric syllable under every note.
            SetItemAttr(gFirstNoteColumn, line, 14, kAttrCode, kCodeSlurStart);
            SetItemAttr(gFirstNoteColumn + 6, line, 14, kAttrCode, kCodeSlurEnd);
            std::u16string verse;
            for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c) verse += u"啊";
            gLyricTexts[line] = verse;
        } else {
            Clef(line);
            int32_t c = gFirstNoteColumn;
            for (; c + 3 < gEndColumn; c += 4) {
                StaffNote(c, line, 23, kDurationQuarter, 0);
                StaffNote(c + 2, line, 21, kDurationQuarter, 0);
                SetItemAttr(c + 3, line, kSlotBarline, kAttrCode, c + 7 < gEndColumn ? kCodeBarline : bar);
            }
        }
    }
    Write("mixed.mjp");
    ExpectPages("mixed.mjp");
}

// Given a file name ending in .pdf, the tool writes only that PDF: the pages of the score, as the
// folder form prints them, and no picture.
TEST_F(PagesTool, APdfNameGivesOnlyThePdf) {
    NewScore({kVoiceStaff, kVoiceStaff}, 12);
    for (int32_t line = 0; line < 24; ++line) {
        Clef(line);
        for (int32_t c = gFirstNoteColumn; c + 3 < gEndColumn; c += 4) {
            StaffNote(c, line, 23, kDurationEighth, 0);
            StaffNote(c + 2, line, 21, kDurationQuarter, 0);
            SetItemAttr(c + 3, line, kSlotBarline, kAttrCode, kCodeBarline);
        }
    }
    Write("only.mjp");
    const PagesResult all = WriteScorePages((out / "only.mjp").string(), (out / "only-pages").string());
    ASSERT_EQ(all.exitCode, 0) << all.message;
    ASSERT_GE(all.pages, 2);

    const fs::path folder = out / "only-pdf";
    fs::create_directories(folder);
    const PagesResult r = WriteScorePdf((out / "only.mjp").string(), (folder / "only.pdf").string());
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(r.pages, all.pages);
    const std::string command = std::string(NOTARION_PAGES_TOOL) + " '" + (out / "only.mjp").string() + "' '" +
                                (folder / "tool.pdf").string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".pdf") << entry.path();
        ASSERT_TRUE(fs::is_regular_file(entry.path())) << entry.path();
        EXPECT_GT(fs::file_size(entry.path()), 1000u) << entry.path();
    }
    EXPECT_EQ(files, 2);
    if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) return;
    for (const fs::path& pdf : {out / "only-pages" / "score.pdf", folder / "only.pdf", folder / "tool.pdf"}) {
        const std::string pages = "pdfinfo '" + pdf.string() + "' | grep -q '^Pages: *" +
                                  std::to_string(all.pages) + "$'";
        EXPECT_EQ(std::system(pages.c_str()), 0) << pdf;
    }
}

// The tool draws and writes files without a window: the dynamic loader maps no library of
// windows, of the printer support or of the synthesizer for it, each a cost at every start.
TEST_F(PagesTool, TheToolLoadsNoWidgetOrPrinterLibrary) {
    if (std::system("command -v readelf >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "readelf is missing";
    }
    const fs::path listed = out / "needed.txt";
    const std::string command =
        std::string("readelf -d '") + NOTARION_PAGES_TOOL + "' > '" + listed.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(listed);
    const std::string needed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(needed.find("libQt6Gui.so"), std::string::npos) << needed;
    for (const char* library : {"libQt6Widgets.so", "libQt6PrintSupport.so", "libfluidsynth.so"}) {
        EXPECT_EQ(needed.find(library), std::string::npos) << library;
    }
}

TEST_F(PagesTool, ARefusedFileGivesExitCodeOneAndAMessage) {
    const fs::path bad = out / "refused.mjp";
    std::ofstream(bad, std::ios::binary) << "\"not a score\"\r\n1,2,3\r\n";
    const PagesResult r = WriteScorePages(bad.string(), (out / "refused-pages").string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("refused"), std::string::npos) << r.message;
    EXPECT_FALSE(fs::exists(out / "refused-pages" / "page-001.png"));

    const std::string command = std::string(NOTARION_PAGES_TOOL) + " '" + bad.string() + "' '" +
                                (out / "refused-pages").string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace notarion
