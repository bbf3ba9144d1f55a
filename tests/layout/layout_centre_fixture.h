/*
 * Puts the page, paper and layout globals into a known state before each test and redirects file
 * output through NOTARION_DATA_DIR. SetUp builds on the base fixture and TearDown gives the
 * environment back before the base cleans up. Tests then change globals or drive windows, and read
 * the outcome from written files and recorded message boxes.
 */
#pragma once
// The layout centre and the paper presets on a small score, with the per-user data folder in a
// fresh temporary folder for every test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "base/text.h"
#include "layout/layout_centre.h"
#include "layout/line_width.h"
#include "layout/paper_presets.h"
#include "layout_fixture.h"
#include "model/cell_ops.h"
#include "model/edit_copy.h"

namespace notarion::testing {

class LayoutCentreTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        static int counter = 0;
        // The process id keeps parallel test runs apart and the counter keeps tests of one process
        // apart: process 4321's third test gets notarion_layoutdlg_4321_3.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("notarion_layoutdlg_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        // The old value is copied into a string because setenv may invalidate the pointer from
        // getenv. The flag tells an unset variable from one set to empty text.
        const char* old = std::getenv("NOTARION_DATA_DIR");
        hadDataDir_ = old != nullptr;
        if (old) oldDataDir_ = old;
        setenv("NOTARION_DATA_DIR", dataDir_.c_str(), 1);

        LoadUiFontsDefault();
        gOrientation = kOrientationPortrait;
        gPaperName = u"A4";
        gSavedPaperName = u"A4";
        gPaperScale = 1;
        SetDefaultPageGeometry();
        SetDefaultLayoutMetrics();
        CopyAllCommittedToWorking();
        ComputeZoomedLayout();
        gSettingsFloats[kSettingLayoutFillLock] = 0;
        gSettingsFloats[kSettingExiting] = 0;
        gDisplayOptions[41] = 0;
        gPageShiftX = gPageShiftY = 0;
        gFirstLineIndent = 0;
        gLyricAutoAlign = 0;
        gLanguageTextsBusy = 0;
        for (float* f : {&gBarlineWidthFactor, &gBarlineHeightFactor, &gStaffLineWidthFactor})
            *f = 1.0f;
        InitClipBuffer();
        gBlockMarked = 0;
        gLyricTexts.Clear();  // an apply spreads every line's lyrics into the cells
        ResetSeZiWindow();
    }
    // The variable is restored before the folder is deleted, so it does not name a removed folder.
    void TearDown() override {
        if (hadDataDir_) setenv("NOTARION_DATA_DIR", oldDataDir_.c_str(), 1);
        else unsetenv("NOTARION_DATA_DIR");
        std::filesystem::remove_all(dataDir_);
        ResetSeZiWindow();
        gLanguage = 0;
        LayoutTest::TearDown();
    }
    // Binary mode keeps line ends such as \r\n exact for comparison. A missing file reads as an
    // empty string, just like an empty one.
    std::string FileBytes(const std::filesystem::path& name) const {
        std::ifstream in(dataDir_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Matches the whole text of any box recorded so far; titles and buttons are ignored.
    bool Shown(const std::u16string& text) const {
        for (const auto& b : boxes.boxes.shown)
            if (b.text == text) return true;
        return false;
    }

    std::filesystem::path dataDir_;

private:
    bool hadDataDir_ = false;
    std::string oldDataDir_;
};

}  // namespace notarion::testing
