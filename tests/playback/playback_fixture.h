#pragma once
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/options.h"
#include "files/new_score.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "platform/fonts.h"
#include "platform/midi_out.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

// A new score under the default options, MIDI going to a recording output.
class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        fonts.names = {u"宋体", u"ZIZOV3I", u"Duduvoz1"};
        SetFontCatalog(&fonts);
        gLanguage = 0;
        Form1.Width = 15000;
        ApplyGlobalTexts();
        RestoreDefaultOptions();
        ResetDocument();
        MakeScore(1, 0);
    }
    void TearDown() override { SetFontCatalog(nullptr); }

    // `voices` voices, `lastLine` the score's last line, the default columns 2 to 57.
    void MakeScore(int voices, int lastLine) {
        gFirstColumn = 2;
        gFirstNoteColumn = 3;
        gEndColumn = 57;
        gVoiceCount = voices;
        gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
        AllocateCellGrid(lastLine + 32);
        ResetCellDataPool(lastLine + 32);
    }

    FakeFontCatalog fonts;
    ScopedMessageBoxes boxes;
    ScopedScoreWindow window;
    ScopedRecordingMidiOut midi;
};

}  // namespace notarion
