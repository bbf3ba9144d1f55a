/*
 * Holds a non-owning pointer to the hint source, so an installed source must outlive its use; null
 * falls back to the default.
 */
#include "render/arc_hints.h"

namespace notarion {

namespace {
const FixedArcHintSource kDefaultSource;
const ArcHintSource* gSource = nullptr;
}  // namespace

const ArcHintSource& CurrentArcHintSource() { return gSource ? *gSource : kDefaultSource; }
void SetArcHintSource(const ArcHintSource* source) { gSource = source; }

bool ArcHintsShown() {
    const ArcHintSource& s = CurrentArcHintSource();
    return s.ArcInputActive() || !s.HideMarkHints();
}

}  // namespace notarion
