#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/barline_commands.h"
#include "model/edit_state.h"
#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/key_change.h"
#include "layout/key_names.h"
#include "layout/view_state.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

inline std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::u16string PathText(const std::filesystem::path& p) { return FromUtf8(p.string()); }

// A new one-voice numbered score under the simplified interface, with the design's faces
// installed, message boxes answered from a script, a recording window and a folder for score
// files.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fonts.names = {u"宋体", u"ZIZOV3I", u"Duduvoz1"};
        SetFontCatalog(&fonts);
        gLanguage = 0;
        gInfoWindowOff = 1;
        gLyricAutoAlign = 0;
        ApplyGlobalTexts();
        gScoreFilePath.clear();
        ResetDocument();
        for (auto& v : gVoiceInfo) v = VoiceInfo{};
        gVoiceInfo[0].notationType = 1;
        dir = UserDataDir() / "scores";
        std::filesystem::create_directories(dir);
        boxes.boxes.defaultAnswer = kAnswerNo;
    }
    void TearDown() override { SetFontCatalog(nullptr); }

    std::filesystem::path File(const std::string& name) const { return dir / name; }

    // Writes the whole score without the title question.
    std::string SaveBytes(const std::string& name) {
        const auto p = File(name);
        EXPECT_TRUE(WriteScoreFile(PathText(p), 0, static_cast<int32_t>(gSettingsFloats[62]), false));
        return FileBytes(p);
    }

    // A numbered note at (column, line) in slot 23.
    static void Note(int column, int line, int degree, int duration, int slot = 23) {
        SetItemAttr(column, line, slot, 2, -1.0);
        SetItemAttr(column, line, slot, 3, degree);
        SetItemAttr(column, line, slot, 6, duration);
    }

    RecordingScoreWindow& Window() { return window_.window; }

    FakeFontCatalog fonts;
    ScopedMessageBoxes boxes;
    std::filesystem::path dir;

private:
    ScopedScoreWindow window_;
};

}  // namespace notarion
