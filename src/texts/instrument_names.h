#pragma once
// The instrument names of the voice settings: entry n of the melodic list names General MIDI
// program n (0 to 127), entry k of the drum list names percussion key 35 + k (35 to 81). Most
// entries begin with their number and "-" ("0-大钢琴"); entries 88 to 95 of the melodic list
// carry no number.
#include <string>
#include <vector>

namespace notarion {

// The first percussion key of the drum list.
inline constexpr int kFirstDrumListKey = 35;

// The lists of a script (0 simplified, 1 traditional characters) and of the current one.
const std::vector<std::u16string>& MelodicInstrumentNames(int language);
const std::vector<std::u16string>& DrumKitNames(int language);
const std::vector<std::u16string>& MelodicInstrumentNames();
const std::vector<std::u16string>& DrumKitNames();

}  // namespace notarion
