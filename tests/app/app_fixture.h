#pragma once
#include <gtest/gtest.h>

#include "app/app_services.h"
#include "app/new_score.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "texts/language.h"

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
