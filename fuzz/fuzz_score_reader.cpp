// Feeds arbitrary bytes to the score reader, as a score (mode 0) and as a template (mode -1); a
// score it reads must be written as a file that it reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/codec.h"
#include "base/numeric.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/key_change.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace {

// Answers every question with Yes and keeps nothing.
class QuietBoxes : public notarion::MessageBoxes {
public:
    int Show(std::u16string_view, std::u16string_view, notarion::MsgButtons buttons,
             notarion::MsgIcon) override {
        return buttons == notarion::MsgButtons::Ok ? notarion::kAnswerOk : notarion::kAnswerYes;
    }
};

QuietBoxes gBoxes;
notarion::FakeFontCatalog gFonts;

bool Init() {
    using namespace notarion;
    SetMessageBoxes(&gBoxes);
    gFonts.names = {u"宋体", u"ZIZOV3I", u"Duduvoz1"};
    SetFontCatalog(&gFonts);
    gLanguage = 0;
    ApplyGlobalTexts();
    ResetDocument();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Init();
    (void)ready;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    notarion::ReadScoreBytes(bytes, u"/fuzz/input.mjp", -1);
    if (notarion::ReadScoreBytes(bytes, u"/fuzz/input.mjp", 0)) {
        // A score that was read is written as a file that reads again.
        const int32_t last =
            notarion::RoundToLong(notarion::gSettingsFloats[notarion::kSettingLastLine]);
        const std::string written =
            notarion::EncodeGb18030(notarion::ScoreFileText(u"/fuzz/input.mjp", 0, last, false));
        notarion::ResetDocument();
        if (!notarion::ReadScoreBytes(written, u"/fuzz/input.mjp", 0)) std::abort();
        notarion::ResetDocument();
    }
    return 0;
}
