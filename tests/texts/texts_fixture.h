#pragma once
// Records the calls of the hooks that the language switch makes, in the test world with no
// installed faces, and restores every hook and the language flag.

#include <functional>
#include <string>
#include <vector>

#include "app/language_switch.h"
#include "app/main_window.h"
#include "app/options.h"
#include "layout/key_change.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/voices.h"
#include "platform/screen.h"
#include "render/key_draw.h"
#include "render/page_redraw_port.h"
#include "render/render_device.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion::testing {

inline std::vector<std::string> gTrace;
// What the application title port does in a test (nothing unless a test sets it).
inline std::function<void()> gAppTitleHook;

class TextsTest : public WorldTest {
protected:
    void SetUp() override {
        // The flag the program started with is kept for the start-up test.
        language_ = gLanguage;
        WorldTest::SetUp();
        fonts.names.clear();
        gTrace.clear();
        LoadUiFonts_ = LoadUiFonts;
        SetProductTexts_ = SetProductTexts;
        gAppTitleHook = nullptr;
        SetAppTitlePort(&appTitle_);
        Opennew_ = Opennew_Click;
        Caption_ = SetForm1Caption;
        Font_ = SetForm1Text1Font;
        redrawWindow_ = &CurrentPageRedrawWindow();
        Simp_ = SetForm1TextsSimplified;
        Trad_ = SetForm1TextsTraditional;
    }
    void TearDown() override {
        LoadUiFonts = LoadUiFonts_;
        SetProductTexts = SetProductTexts_;
        SetAppTitlePort(nullptr);
        gAppTitleHook = nullptr;
        Opennew_Click = Opennew_;
        SetForm1Caption = Caption_;
        SetForm1Text1Font = Font_;
        SetPageRedrawWindow(redrawWindow_);
        SetForm1TextsSimplified = Simp_;
        SetForm1TextsTraditional = Trad_;
        gLanguage = language_;
    }

    // Traces the start of every page redraw.
    void TraceRedraws() { SetPageRedrawWindow(&tracingRedraw_); }

    // The start-up steps of the texts: traditional flag, fonts, product texts, global texts.
    void StartUp() {
        gLanguage = 1;
        LoadUiFonts();
        SetProductTexts();
        ApplyGlobalTexts();
    }

private:
    void (*LoadUiFonts_)();
    void (*SetProductTexts_)();
    // The application title port, running gAppTitleHook at each call.
    struct HookedAppTitle : AppTitlePort {
        void SetAppTitle() override {
            if (gAppTitleHook) gAppTitleHook();
        }
    };
    HookedAppTitle appTitle_;
    void (*Opennew_)();
    void (*Caption_)(const std::u16string&);
    void (*Font_)(const std::u16string&, float);
    PageRedrawWindow* redrawWindow_ = nullptr;
    struct TracingRedrawWindow : RecordingPageRedrawWindow {
        void RedrawStarting(int32_t position) override {
            RecordingPageRedrawWindow::RedrawStarting(position);
            gTrace.push_back("RedrawPage " + std::to_string(position));
        }
    };
    TracingRedrawWindow tracingRedraw_;
    void (*Simp_)();
    void (*Trad_)();
    int32_t language_ = 1;
};

}  // namespace notarion::testing
