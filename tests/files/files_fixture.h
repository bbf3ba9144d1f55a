#pragma once
// A new one-voice numbered score in the test world, with every question answered No, the
// information window off and a folder for score files.
#include <filesystem>
#include <string>

#include "app/app_services.h"
#include "app/new_score.h"
#include "base/text.h"
#include "files/score_file.h"
#include "input/input_services.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/paths.h"
#include "support/world_fixture.h"
#include "texts/language.h"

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

    std::filesystem::path dir;
};

}  // namespace notarion
