/*
 * Holds the state and actions behind the MIDI export form. Loading fills the captions and passes
 * the score's three texts through the same change rule that later edits go through. That rule
 * keeps each box and its last accepted text, held in a shared global table, in step. Confirming
 * copies the boxes back to the score's globals before the save dialog runs, and the result of the
 * file writer is passed back to the caller.
 */
#include "midi/midi_export_dialog.h"

#include <filesystem>
#include <system_error>

#include "base/codec.h"
#include "midi/midi_file_writer.h"
#include "model/score_texts.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "texts/captions.h"
#include "texts/global_texts.h"
#include "texts/playback_captions.h"

namespace notarion {

namespace {

void NoStereoPanForm() {}

constexpr int32_t kVariantFirst = 30;

int32_t LimitOf(int32_t index) { return index == 0 ? kCopyrightLimit : kTitleLimit; }

class MapResolver : public CaptionResolver {
public:
    explicit MapResolver(std::map<std::u16string, std::u16string>& texts) : texts_(texts) {}
    bool Assign(const CaptionEntry& entry, std::u16string_view text) override {
        std::u16string name(entry.control.empty() ? u"form" : entry.control);
        if (entry.index >= 0) name += u"_" + std::u16string(1, static_cast<char16_t>(u'0' + entry.index));
        texts_[name] = std::u16string(text);
        return true;
    }

private:
    std::map<std::u16string, std::u16string>& texts_;
};

}  // namespace

// Starts at an empty function, so a call made before a real form is installed does nothing.
void (*ShowStereoPanModal)() = &NoStereoPanForm;

void FormbanquanModel::Form_Load() {
    MapResolver resolver(texts);
    (void)ApplyWindowTexts(FormbanquanCaptions(), resolver);
    txtNote_Change(0, gMidiCopyrightText);
    txtNote_Change(1, gMidiWriteValue);
    txtNote_Change(2, gMidiWriteBuffer);
}

void FormbanquanModel::txtNote_Change(int32_t index, const std::u16string& text) {
    if (index < 0 || index > 2) return;
    std::u16string& accepted = gVariantTable[kVariantFirst + index];
    txtNote[static_cast<size_t>(index)] = text;
    // The limit counts GB18030 bytes, not characters: 50 Chinese characters of two bytes each make
    // 100 and pass box 0, while 51 make 102 and are refused.
    if (static_cast<int32_t>(EncodeGb18030(text).size()) >= LimitOf(index)) {
        // A text the limit would have refused on load is cut rather than kept whole.
        if (static_cast<int32_t>(EncodeGb18030(accepted).size()) >= LimitOf(index)) accepted.clear();
        txtNote[static_cast<size_t>(index)] = accepted;
    }
    accepted = txtNote[static_cast<size_t>(index)];
}

bool FormbanquanModel::Command1_Click() {
    // The score file keeps the three texts: changed ones are a change to save.
    if (txtNote[0] != gMidiCopyrightText || txtNote[1] != gMidiWriteValue || txtNote[2] != gMidiWriteBuffer)
        MarkScoreModified();
    // The comparison above must come before these assignments, which make both sides equal. The
    // texts stay stored even when the save dialog is then cancelled.
    gMidiCopyrightText = txtNote[0];
    gMidiWriteValue = txtNote[1];
    gMidiWriteBuffer = txtNote[2];
    return SaveAsMidiDialog();
}

std::u16string DefaultMidiFileName(const std::u16string& scorePath) {
    if (scorePath.empty() || scorePath == u".mus") return u"Example.mid";
    const size_t slash = scorePath.find_last_of(u"/\\");
    const size_t dot = scorePath.rfind(u'.');
    // A dot counts only inside the file name and not as its first character after a slash:
    // "a.b/tune" becomes "a.b/tune.mid", and "a/.mus" becomes "a/.mus.mid".
    const bool hasSuffix = dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash + 1);
    return (hasSuffix ? scorePath.substr(0, dot) : scorePath) + u".mid";
}

bool SaveAsMidiDialog() {
    FileDialogRequest request;
    request.title = gTitleConvertMidi;
    request.filter = u"MIDI Files (*.mid)|*.mid";
    request.filterIndex = 1;
    request.fileName = DefaultMidiFileName(gScoreFilePath);
    const std::optional<std::u16string> path = CurrentFileDialogs().ShowSave(request);
    if (!path || path->empty()) return false;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(*path), ec)) {
        const int answer = CurrentMessageBoxes().Show(gMsgFileExistsOverwrite, gTitleStoreFile,
                                                      MsgButtons::YesNoDefaultNo, MsgIcon::Question);
        // Any answer other than yes leaves the existing file untouched.
        if (answer != kAnswerYes) return false;
    }
    return WriteMidiFile(*path);
}

}  // namespace notarion
