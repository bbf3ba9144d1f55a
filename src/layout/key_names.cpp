#include "layout/key_names.h"

#include <array>
#include <utility>

namespace notarion {

namespace {

struct NamedKey {
    std::u16string_view name;
    int32_t code;
};

constexpr std::array<NamedKey, 15> kKeyCodesByName = {{
    {u"bC", -1}, {u"G", 7}, {u"bG", 6}, {u"D", 2}, {u"bD", 1}, {u"A", 9}, {u"bA", 8}, {u"E", 4},
    {u"bE", 3}, {u"B", -1}, {u"bB", -2}, {u"#F", 6}, {u"F", 5}, {u"#C", 1}, {u"C", 0},
}};

// Key code -2 .. 9 at index code + 2.
constexpr std::array<std::u16string_view, 12> kJianpuKeyTexts = {
    u"1=bB", u"1=B", u"1=C", u"1=bD", u"1=D", u"1=bE",
    u"1=E",  u"1=F", u"1=bG", u"1=G", u"1=bA", u"1=A",
};

// Key signature -7 .. 7 at index signature + 7.
constexpr std::array<std::u16string_view, 15> kKeyTextsBySignature = {
    u"1=bC", u"1=bG", u"1=bD", u"1=bA", u"1=bE", u"1=bB", u"1=F", u"1=C",
    u"1=G",  u"1=D",  u"1=A",  u"1=E",  u"1=B",  u"1=#F", u"1=#C",
};
constexpr std::array<int32_t, 15> kKeyCodesBySignature = {-1, 6, 1, 8, 3, -2, 5, 0,
                                                          7,  2, 9, 4, -1, 6, 1};

constexpr std::array<int32_t, 12> kSignaturesFromBflat = {-2, 5, 0,  -5, 2, -3,
                                                          4,  -1, -6, 1, -4, 3};

}  // namespace

int32_t KeyNameToKeyCode(std::u16string_view name) {
    for (const NamedKey& key : kKeyCodesByName) {
        if (key.name == name) return key.code;
    }
    return 0;
}

std::u16string KeyCodeToJianpuKeyText(int32_t keyCode) {
    if (keyCode < -2 || keyCode > 9) return {};
    return std::u16string(kJianpuKeyTexts[static_cast<size_t>(keyCode + 2)]);
}

int32_t JianpuKeyTextToKeySignature(std::u16string_view text) {
    for (size_t i = 0; i < kKeyTextsBySignature.size(); ++i) {
        if (kKeyTextsBySignature[i] == text) return static_cast<int32_t>(i) - 7;
    }
    return 0;
}

int32_t KeySignatureToKeyCode(int32_t keySignature) {
    if (keySignature < -7 || keySignature > 7) return 0;
    return kKeyCodesBySignature[static_cast<size_t>(keySignature + 7)];
}

int32_t KeySignatureToTonicOffset(int32_t keySignature) {
    return KeySignatureToKeyCode(keySignature);
}

int32_t KeyFromBflatToKeySignature(int32_t n) {
    if (n < 0 || n > 11) return 0;
    return kSignaturesFromBflat[static_cast<size_t>(n)];
}

int32_t KeyCodeOfKeyItem(int32_t keyCode) {
    return keyCode == 10 || keyCode == 11 ? keyCode - 12 : keyCode;
}

int32_t gChosenKeyCode = 0;
int32_t gChosenKeySpelling = 0;

}  // namespace notarion
