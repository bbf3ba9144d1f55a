#pragma once
// The output-format chooser on Qt: a list of the formats with OK and Cancel.
#include "recorder/format_chooser.h"

namespace notarion {

class QtFormatChooser : public FormatChooser {
public:
    std::optional<size_t> Choose(const std::vector<WaveFormatChoice>& choices,
                                 std::u16string_view title, size_t current) override;
};

}  // namespace notarion
