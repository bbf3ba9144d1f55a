/*
 * Gives click entry one switchable object for its requests to playback and the dialogs. An
 * installed service takes precedence; otherwise the plain one answers with fixed or simply
 * computed values. The scripted methods here record the call first and then return a field or run
 * a script if one is set.
 */
#include "input/input_services.h"

#include <limits>

#include "model/element_codes.h"

namespace notarion {

namespace {

PlainInputServices gPlainServices;
InputServices* gServices = nullptr;

// Semitones above the key's tonic of the degree flags 1, 2, 4 .. 64; rests and other values 0.
int32_t DegreeSemitone(int32_t degree) {
    switch (degree) {
        case 1: return 0;
        case 2: return 2;
        case 4: return 4;
        case 8: return 5;
        case 16: return 7;
        case 32: return 9;
        case 64: return 11;
        default: return 0;
    }
}

}  // namespace

InputServices& CurrentInputServices() { return gServices ? *gServices : gPlainServices; }
// The pointer is not owned, so the service must outlive its installation.
void SetInputServices(InputServices* services) { gServices = services; }

int32_t PlainInputServices::SendProgramChanges(int32_t) { return 0; }

int32_t PlainInputServices::JianpuDegreeToMidiKey(int32_t degree, int32_t octaveCode, int32_t) {
    // Counts from middle C whatever the key: flag 16 gives 60 + 7 = 67 before the octave shift.
    return 60 + DegreeSemitone(degree) + OctaveCodeSemitones(octaveCode);
}

int32_t PlainInputServices::StaffDrumKey(int32_t, int32_t) { return 0; }

// Half the maximum leaves callers room to add to it without overflow.
int32_t PlainInputServices::PagePictureHeight() { return std::numeric_limits<int32_t>::max() / 2; }

int32_t ScriptedInputServices::SendProgramChanges(int32_t voice) {
    programChangeVoices.push_back(voice);
    return channel;
}

void ScriptedInputServices::ShowGraceDialog() {
    ++graceDialogsShown;
    if (graceDialogScript) graceDialogScript();
}

void ScriptedInputServices::ShowTextDialog(int32_t left, int32_t top) {
    ++textDialogsShown;
    textDialogLeft = left;
    textDialogTop = top;
    if (textDialogScript) textDialogScript();
}

}  // namespace notarion
