// The digest of a text fed in pieces: the same wherever the text was cut, and another for any
// change of one code unit, an added unit (a zero one too) or two units swapped.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/text_digest.h"

namespace notarion {
namespace {

uint64_t DigestOf(const std::vector<std::u16string_view>& pieces) {
    TextDigest digest;
    for (std::u16string_view piece : pieces) digest.Add(piece);
    return digest.Value();
}

// A text of `length` units from every range a score file holds: digits, commas, quotes, CR LF,
// Chinese, and a unit with the high byte set.
std::u16string SampleText(size_t length) {
    const std::u16string units = u"0123456789,\"\r\n曲谱词\xFFFE-.";
    std::u16string text;
    for (size_t i = 0; i < length; ++i) text.push_back(units[(i * 7 + i / 3) % units.size()]);
    return text;
}

TEST(TextDigestTest, TheValueDoesNotDependOnWhereTheTextWasCut) {
    for (const size_t length : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{5}, size_t{9}, size_t{40}}) {
        SCOPED_TRACE(length);
        const std::u16string text = SampleText(length);
        const std::u16string_view all(text);
        const uint64_t whole = DigestOf({all});
        // One cut anywhere, and two cuts at every pair of places.
        for (size_t a = 0; a <= length; ++a) {
            EXPECT_EQ(DigestOf({all.substr(0, a), all.substr(a)}), whole) << "cut at " << a;
            for (size_t b = a; b <= length; ++b)
                EXPECT_EQ(DigestOf({all.substr(0, a), all.substr(a, b - a), all.substr(b)}), whole)
                    << "cuts at " << a << " and " << b;
        }
        // One unit at a time, and empty pieces between.
        std::vector<std::u16string_view> units;
        for (size_t i = 0; i < length; ++i) {
            units.push_back(all.substr(i, 1));
            units.push_back({});
        }
        EXPECT_EQ(DigestOf(units), whole);
    }
}

TEST(TextDigestTest, EveryChangeOfTheTextGivesAnotherValue) {
    const std::u16string text = SampleText(37);
    std::set<uint64_t> values = {DigestOf({text})};
    size_t texts = 1;
    auto add = [&](const std::u16string& changed) {
        ++texts;
        values.insert(DigestOf({changed}));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        std::u16string changed = text;
        changed[i] ^= 1;  // one bit of one unit
        add(changed);
        changed = text;
        changed[i] ^= 0x8000;  // the high bit
        add(changed);
        if (i + 1 < text.size() && text[i] != text[i + 1]) {
            changed = text;
            std::swap(changed[i], changed[i + 1]);
            add(changed);
        }
    }
    // Units added or taken away at the end: zeros too, which a lane of four otherwise holds.
    for (size_t zeros = 1; zeros <= 5; ++zeros) add(text + std::u16string(zeros, u'\0'));
    for (size_t cut = 1; cut <= 5; ++cut) add(text.substr(0, text.size() - cut));
    add(std::u16string());
    add(std::u16string(1, u'\0'));
    EXPECT_EQ(values.size(), texts);
}

}  // namespace
}  // namespace notarion
