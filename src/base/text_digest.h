#pragma once
// A 64-bit digest of a UTF-16 text fed in pieces: the value depends only on the whole text, not
// on where it was cut, so a writer can pass its text on a record at a time and never hold all of
// it. It tells a changed text from the one before (a chance of 2^-64 that a change goes unseen);
// it is no protection against a text made on purpose to collide.
#include <cstdint>
#include <string_view>

namespace notarion {

class TextDigest {
public:
    // Appends `text` to the text digested so far.
    void Add(std::u16string_view text);
    // The digest of all the text added so far (more may be added after).
    uint64_t Value() const;

private:
    void Mix(uint64_t lane);
    uint64_t state_ = 0x6a09e667f3bcc908ULL;
    uint64_t lane_ = 0;   // code units not yet mixed, the first in the lowest bits
    int filled_ = 0;      // how many (0 to 3)
    uint64_t units_ = 0;  // code units added in all
};

}  // namespace notarion
