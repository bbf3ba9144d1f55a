/*
 * Turns a message code of the MIDI import and export into finished text. MidiFileText asks TextOf
 * for both wordings, picks one by the current value of gLanguage and puts the caller's argument in
 * place of the marker %1. The result is an independent string, so a later change of script does
 * not alter a message already built.
 */
#include "texts/midi_file_texts.h"

#include <string_view>

#include "texts/language.h"

namespace notarion {

namespace {

// The views point at string literals, which live for the whole run, so a Pair can be returned by
// value without owning its text.
struct Pair {
    std::u16string_view simplified, traditional;
};

// The switch has no default, so a compiler that checks enum switches can point out a new MidiText
// value without a text. Both wordings of a message need the same marker, at most once, because
// only the first %1 is replaced.
Pair TextOf(MidiText which) {
    switch (which) {
        case MidiText::CannotOpen: return {u"无法读取这个MIDI文件", u"無法讀取這個MIDI文件"};
        case MidiText::NoHeader:
            return {u"这不是MIDI文件：文件开头没有MIDI文件头", u"這不是MIDI文件：文件開頭沒有MIDI文件頭"};
        case MidiText::ShortHeader: return {u"MIDI文件头太短", u"MIDI文件頭太短"};
        case MidiText::UnknownFormat:
            return {u"不支持的MIDI文件格式（只支持格式0、1、2）", u"不支持的MIDI文件格式（只支持格式0、1、2）"};
        case MidiText::FormatZeroTracks:
            return {u"格式0的MIDI文件只能有一个音轨", u"格式0的MIDI文件只能有一個音軌"};
        case MidiText::NoTracks: return {u"MIDI文件没有音轨", u"MIDI文件沒有音軌"};
        case MidiText::TimeCodeDivision:
            return {u"不支持以时间码计时的MIDI文件", u"不支持以時間碼計時的MIDI文件"};
        case MidiText::ZeroDivision:
            return {u"MIDI文件头中每四分音符的时钟数为0，无法计算时值",
                    u"MIDI文件頭中每四分音符的時鐘數為0，無法計算時值"};
        case MidiText::Truncated:
            return {u"MIDI文件不完整：数据超出了文件末尾", u"MIDI文件不完整：數據超出了文件末尾"};
        case MidiText::MissingTracks:
            return {u"MIDI文件的音轨比文件头所说的少", u"MIDI文件的音軌比文件頭所說的少"};
        case MidiText::LongNumber:
            return {u"MIDI文件中有长度超过四个字节的数值", u"MIDI文件中有長度超過四個字節的數值"};
        case MidiText::DataBeforeStatus:
            return {u"MIDI音轨中的数据没有状态字节", u"MIDI音軌中的數據沒有狀態字節"};
        case MidiText::NoMelodicNotes:
            return {u"MIDI文件中没有可以转换的旋律音符", u"MIDI文件中沒有可以轉換的旋律音符"};
        case MidiText::ImportTooLong:
            return {u"MIDI文件太长，超过了乐谱能容纳的小节数", u"MIDI文件太長，超過了樂譜能容納的小節數"};
        case MidiText::DrumTrackLeftOut:
            return {u"第%1音轨是打击乐，没有转换", u"第%1音軌是打擊樂，沒有轉換"};
        case MidiText::DrumNotesLeftOut:
            return {u"第%1音轨中第10通道的打击乐音符没有转换", u"第%1音軌中第10通道的打擊樂音符沒有轉換"};
        // The limit of 16 is written into both strings; %1 is only the number of tracks beyond it.
        case MidiText::TracksPastSixteen:
            return {u"最多转换16个音轨，另外%1个音轨没有转换", u"最多轉換16個音軌，另外%1個音軌沒有轉換"};
        case MidiText::TempoZeroSkipped:
            return {u"速度为0的速度事件被忽略", u"速度為0的速度事件被忽略"};
        // The bounds 20 and 600 are fixed words here too. With the argument 700 the simplified
        // text reads 速度700超出20到600的范围，已调整.
        case MidiText::TempoLimited:
            return {u"速度%1超出20到600的范围，已调整", u"速度%1超出20到600的範圍，已調整"};
        case MidiText::LaterMeterIgnored:
            return {u"后面的%1个拍号变化没有转换，全曲使用第一个拍号",
                    u"後面的%1個拍號變化沒有轉換，全曲使用第一個拍號"};
        case MidiText::OutOfRangeRests:
            return {u"%1个音符超出这一行能写的音域，已改为休止符", u"%1個音符超出這一行能寫的音域，已改為休止符"};
        case MidiText::ChordOutOfRangeDropped:
            return {u"%1个和弦音超出五线谱能写的音域，没有转换", u"%1個和弦音超出五線譜能寫的音域，沒有轉換"};
        case MidiText::ChordNotesDropped:
            return {u"和弦音太多，%1个音符没有转换", u"和弦音太多，%1個音符沒有轉換"};
        case MidiText::ChordKeyDoubled:
            return {u"和弦中同一个音弹了两次，%1个重复的音合为一个音", u"和弦中同一個音彈了兩次，%1個重複的音合為一個音"};
        case MidiText::StaffPositionShared:
            return {u"五线谱的一个位置只能写一个和弦音，%1个与其他和弦音同位的音符没有转换",
                    u"五線譜的一個位置只能寫一個和弦音，%1個與其他和弦音同位的音符沒有轉換"};
        case MidiText::TiesNotWritten:
            return {u"连线编号已经用完，%1条延音线没有写入，它们连着的音符改为重新弹奏",
                    u"連線編號已經用完，%1條延音線沒有寫入，它們連著的音符改為重新彈奏"};
        case MidiText::ExportFailed:
            return {u"无法写入MIDI文件：%1", u"無法寫入MIDI文件：%1"};
        case MidiText::ExportTooLong:
            return {u"乐曲太长，无法写成MIDI文件", u"樂曲太長，無法寫成MIDI文件"};
        case MidiText::ImportReportTitle: return {u"转换MIDI文件", u"轉換MIDI文件"};
    }
    // Reached only for a value outside the enumerators; both views are then empty and so is the
    // final message.
    return {};
}

}  // namespace

// Any non-zero gLanguage selects the traditional text.
std::u16string MidiFileText(MidiText which, std::u16string_view arg) {
    const Pair p = TextOf(which);
    std::u16string text(gLanguage == 0 ? p.simplified : p.traditional);
    const size_t at = text.find(u"%1");
    // A text without a marker ignores the argument. With an empty argument the marker is removed
    // rather than left visible. The inserted text is not searched again, so a path that itself
    // contains %1 appears unchanged.
    if (at != std::u16string::npos) text.replace(at, 2, arg);
    return text;
}

}  // namespace notarion
