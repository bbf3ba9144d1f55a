/*
 * Pins the conversions between key signatures (sharps positive, flats negative), key codes
 * (semitones from C, -2 for B-flat up to 9 for A), jianpu key texts such as 1=bB and bare key
 * names. Fixed examples cover the spellings and rejected input, then two loops run through the
 * twelve codes and the twelve semitone steps up from B-flat.
 */
#include "layout/key_names.h"

#include <gtest/gtest.h>

namespace notarion {
namespace {

TEST(KeyNames, SignaturesCodesNamesAndTexts) {
    // Enharmonic pairs meet in one key code.
    EXPECT_EQ(KeySignatureToTonicOffset(-2), -2);
    EXPECT_EQ(KeySignatureToKeyCode(-2), -2);
    for (int s : {5, -7}) EXPECT_EQ(KeySignatureToKeyCode(s), -1) << s;
    for (int s : {6, -6}) EXPECT_EQ(KeySignatureToKeyCode(s), 6) << s;
    EXPECT_EQ(KeySignatureToKeyCode(7), 1);
    // Past seven sharps or flats the result is 0, which is also the code of C, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(KeySignatureToKeyCode(8), 0);
    EXPECT_EQ(KeySignatureToTonicOffset(-8), 0);

    EXPECT_EQ(KeyCodeToJianpuKeyText(6), u"1=bG");
    EXPECT_EQ(KeyCodeToJianpuKeyText(-1), u"1=B");
    EXPECT_EQ(KeyCodeToJianpuKeyText(-2), u"1=bB");
    EXPECT_EQ(KeyCodeToJianpuKeyText(9), u"1=A");
    EXPECT_EQ(KeyCodeToJianpuKeyText(10), u"");
    EXPECT_EQ(KeyCodeToJianpuKeyText(-3), u"");

    EXPECT_EQ(JianpuKeyTextToKeySignature(u"1=#F"), 6);
    EXPECT_EQ(JianpuKeyTextToKeySignature(u"1=bG"), -6);
    EXPECT_EQ(JianpuKeyTextToKeySignature(u"1=bC"), -7);
    EXPECT_EQ(JianpuKeyTextToKeySignature(u"1=#C"), 7);
    EXPECT_EQ(JianpuKeyTextToKeySignature(u"1=H"), 0);

    EXPECT_EQ(KeyNameToKeyCode(u"bC"), -1);
    EXPECT_EQ(KeyNameToKeyCode(u"#F"), 6);
    EXPECT_EQ(KeyNameToKeyCode(u"bB"), -2);
    EXPECT_EQ(KeyNameToKeyCode(u"Cb"), 0);  // letters in the wrong order
    EXPECT_EQ(KeyNameToKeyCode(u""), 0);
}

TEST(KeyNames, EveryKeyTextRoundTripsThroughItsSignature) {
    for (int code = -2; code <= 9; ++code) {
        const std::u16string text = KeyCodeToJianpuKeyText(code);
        EXPECT_EQ(KeySignatureToKeyCode(JianpuKeyTextToKeySignature(text)), code) << code;
        // substr(2) drops the leading 1= and leaves the bare name.
        EXPECT_EQ(KeyNameToKeyCode(text.substr(2)), code) << code;
    }
}

TEST(KeyNames, MidiKeysPreferTheSimplerSpelling) {
    // Index 3 is D-flat: -5 gives code 1, and (1 + 14) % 12 = 3. Five flats are preferred to seven
    // sharps there.
    const int expected[12] = {-2, 5, 0, -5, 2, -3, 4, -1, -6, 1, -4, 3};
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(KeyFromBflatToKeySignature(n), expected[n]) << n;
        // The key's tonic is n semitones above B-flat.
        EXPECT_EQ(((KeySignatureToKeyCode(expected[n]) + 14) % 12), n % 12) << n;
    }
    EXPECT_EQ(KeyFromBflatToKeySignature(12), 0);
    EXPECT_EQ(KeyFromBflatToKeySignature(-1), 0);
}

}  // namespace
}  // namespace notarion
