/*
 * Runs a MIDI import in sequence, reading the file, offering the options and converting, and stops
 * with a warning box when reading or converting fails.
 */
#include "midi/midi_import.h"

#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_import_options.h"
#include "platform/msgbox.h"
#include "texts/midi_file_texts.h"

namespace notarion {

bool ImportMidiFile(const std::u16string& path) {
    const MidiReadResult read = ReadMidiFileData(path);
    if (!read.data) {
        ShowMessage(MidiFileText(read.error), MidiFileText(MidiText::ImportReportTitle), MsgIcon::Warning);
        return false;
    }
    MidiImportOptionsDialog dialog;
    dialog.Form_Load(FactsOf(*read.data));
    // Returns no result, so conversion follows however the form was closed, using whatever
    // dialog.options then holds.
    ShowMidiImportOptionsModal(dialog);
    const MidiConversion done = ConvertMidiToScore(*read.data, dialog.options);
    if (!done.ok) {
        ShowMessage(MidiFileText(done.error), MidiFileText(MidiText::ImportReportTitle), MsgIcon::Warning);
        return false;
    }
    // A successful import can still carry a report; its lines are joined with line breaks into one
    // message.
    if (!done.report.empty()) {
        std::u16string text;
        for (const auto& line : done.report) text += (text.empty() ? u"" : u"\n") + line;
        ShowMessage(text, MidiFileText(MidiText::ImportReportTitle), MsgIcon::Information);
    }
    return true;
}

}  // namespace notarion
