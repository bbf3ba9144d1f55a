/*
 * Routes notes to the installed line or else to a silent object, so callers need no null check;
 * the pointer is borrowed.
 */
#include "platform/status_line.h"

namespace notarion {

namespace {

class SilentStatusLine : public StatusLine {
public:
    void Show(std::u16string_view) override {}
};

SilentStatusLine gSilentLine;
StatusLine* gLine = nullptr;

}  // namespace

StatusLine& CurrentStatusLine() { return gLine ? *gLine : gSilentLine; }

void SetStatusLine(StatusLine* line) { gLine = line; }

}  // namespace notarion
