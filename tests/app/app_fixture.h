#pragma once
// A fresh new score under the simplified interface, with the design's faces installed and
// message boxes answered from a script: the test world with the main window.
#include "app/main_window.h"
#include "app/options.h"
#include "files/new_score.h"
#include "layout/key_change.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "platform/screen.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

class AppTest : public AppWorldTest {};

}  // namespace notarion
