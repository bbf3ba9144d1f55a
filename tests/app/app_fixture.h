#pragma once
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/options.h"
#include "files/new_score.h"
#include "layout/key_change.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

// A fresh new score under the simplified interface, with the design's faces installed and
// message boxes answered from a script.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        fonts.names = {u"宋体", u"ZIZOV3I", u"Duduvoz1"};
        SetFontCatalog(&fonts);
        gLanguage = 0;
        Form1.Width = 15000;
        ApplyGlobalTexts();
        ResetDocument();
    }
    void TearDown() override { SetFontCatalog(nullptr); }

    FakeFontCatalog fonts;
    ScopedMessageBoxes boxes;
};

}  // namespace notarion
