/*
 * Sends each beep to gSink, or else to gDefaultSink; neither is owned, so a sink must outlive its
 * installation.
 */
#include "platform/beep.h"

namespace notarion {

namespace {
BeepSink* gDefaultSink = nullptr;
BeepSink* gSink = nullptr;
}  // namespace

void SystemBeep() {
    BeepSink* sink = gSink ? gSink : gDefaultSink;
    if (sink) sink->Beep();
}

void SetBeepSink(BeepSink* sink) { gSink = sink; }
void SetDefaultBeepSink(BeepSink* sink) { gDefaultSink = sink; }

}  // namespace notarion
