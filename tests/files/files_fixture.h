#pragma once
// A new one-voice numbered score in the test world, with every question answered No, the
// information window off and a folder for score files.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/key_change.h"
#include "layout/key_names.h"
#include "layout/view_state.h"
#include "model/barline_commands.h"
#include "model/edit_state.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

class FilesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gInfoWindowOff = 1;
        gVoiceInfo[0].notationType = kVoiceJianpu;
        dir = UserDataDir() / "scores";
        std::filesystem::create_directories(dir);
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    std::filesystem::path File(const std::string& name) const { return dir / name; }

    // Writes the whole score without the title question.
    std::string SaveBytes(const std::string& name) {
        const auto p = File(name);
        EXPECT_TRUE(WriteScoreFile(PathText(p), 0, static_cast<int32_t>(gSettingsFloats[62]), false));
        return FileBytes(p);
    }

    // A small open score (title, path, a note, a lyric) that a failed open must leave as it was.
    void MakeSmallOpenScore() {
        gScoreTitle = u"mine";
        gScoreFilePath = u"/scores/mine.mjp";
        Note(5, 0, 4, 12);
        LyricTextOfLine(0) = u"词";
    }
    static bool SmallOpenScoreKept() {
        return gScoreTitle == u"mine" && gScoreFilePath == u"/scores/mine.mjp" &&
               GetItemAttr(5, 0, 23, 3) == 4 && LyricTextOfLine(0) == u"词";
    }

    std::filesystem::path dir;
};

}  // namespace notarion
