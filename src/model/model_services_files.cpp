#include "model/voices.h"
#include "render/render_services.h"

namespace notarion {

// Declared with the page drawing, which reads the line counts; kept beside the voice table
// it fills.
void DefaultStaffClefCodes() {
    for (auto& v : gVoiceInfo)
        if (IsStaffFamilyType(v.notationType) && v.staffLineCount == 0) v.staffLineCount = 5;
}

}  // namespace notarion
