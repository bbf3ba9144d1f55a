/*
 * Holds the state behind the import options form without any window code. Loading fills the
 * captions, the choice lists and the values found in the file; each click handler then parses the
 * picked text into options and stores the text for display. Loading leaves options alone, so they
 * change only through the click handlers.
 */
#include "midi/midi_import_options.h"

#include "base/numeric.h"
#include "base/text.h"
#include "layout/key_names.h"
#include "texts/captions.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/playback_captions.h"

namespace notarion {

namespace {

// Default target of the hook, so calling it before a form is installed is harmless and leaves the
// options as they were.
void NoOptionsForm(MidiImportOptionsDialog&) {}

class ImportOptionsResolver : public CaptionResolver {
public:
    explicit ImportOptionsResolver(std::map<std::u16string, std::u16string>& texts) : texts_(texts) {}
    bool Assign(const CaptionEntry& entry, std::u16string_view text) override {
        // An entry without a control name is the window's own title, kept under "form".
        texts_[std::u16string(entry.control.empty() ? u"form" : entry.control)] = std::u16string(text);
        return true;
    }

private:
    std::map<std::u16string, std::u16string>& texts_;
};

// Text that does not start with a number gives 0.
int32_t LeadingNumber(std::u16string_view text) { return static_cast<int32_t>(Fix(Val(text))); }

std::u16string Number(int32_t n) {
    std::u16string s;
    for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
    return s;
}

}  // namespace

void (*ShowMidiImportOptionsModal)(MidiImportOptionsDialog&) = &NoOptionsForm;

void MidiImportOptionsDialog::Form_Load(const MidiImportFileFacts& facts) {
    ImportOptionsResolver resolver(texts);
    (void)ApplyWindowTexts(MidiImportOptionsCaptions(), resolver);
    combo1Items = {u"C", u"D", u"bD", u"E", u"bE", u"F", u"#F", u"G", u"bG", u"A", u"bA", u"B", u"bB"};
    combo2Items = {u"2/4", u"3/4", u"4/4"};
    combo3Items = {u"50", u"60", u"70", u"80", u"90", u"100", u"110", u"120", u"130", u"140"};
    // Runs after the captions are applied, so its default text for Combo4 replaces any caption
    // stored there.
    改变起始(facts.meterBeats);
    texts[u"Label4"] = Number(facts.firstTempo);
    texts[u"Label6"] = Number(facts.meterBeats) + u"/" + Number(facts.meterUnit);
    texts[u"Label5"] = facts.keyKnown ? KeyCodeToJianpuKeyText(facts.keyCode) : std::u16string(u"没定");
}

// Offers beats 1 to n, at most 32; zero or less leaves the list empty.
void MidiImportOptionsDialog::改变起始(int32_t n) {
    combo4Items.clear();
    texts[u"Combo4"] = gTextDefault;
    for (int32_t i = 1; i <= n && i <= 32; ++i) combo4Items.push_back(Number(i));
}

void MidiImportOptionsDialog::Combo1_Click(const std::u16string& text) {
    options.keyChoice = KeyNameToKeyCode(text);
    options.keyChosen = 1;
    texts[u"Combo1"] = text;
}

// Reads by position: "3/4" gives 3 beats from character 0 and unit 4 from character 2, and the
// start beats become 1 to 3.
void MidiImportOptionsDialog::Combo2_Click(const std::u16string& text) {
    options.beatsChoice = text.size() >= 1 ? LeadingNumber(text.substr(0, 1)) : 0;
    改变起始(options.beatsChoice);
    options.beatUnitChoice = text.size() >= 3 ? LeadingNumber(text.substr(2, 1)) : 0;
    texts[u"Combo2"] = text;
}

void MidiImportOptionsDialog::Combo3_Click(const std::u16string& text) {
    options.tempoChoice = LeadingNumber(text);
    texts[u"Combo3"] = text;
}

void MidiImportOptionsDialog::Combo4_Click(const std::u16string& text) {
    options.startBeat = LeadingNumber(text);
    texts[u"Combo4"] = text;
}

}  // namespace notarion
