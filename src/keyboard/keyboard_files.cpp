/*
 * Stores and reads back performances, keyboard settings, recent paths and key maps as
 * comma-separated text. A performance goes from bytes through Records and ParsePan into a local
 * result, and replaces the two global logs only once the whole text has been accepted. Settings
 * and key maps are more lenient: a bad settings field ends the reading there, and a bad key code
 * becomes 0. Failed performance and key map saves are reported in a message box, while failed
 * settings and recent list saves stay silent. Call loadfilelistdzq before anything that reaches
 * savefilechange2, which overwrites the stored list with the one in memory.
 */
#include "keyboard/keyboard_files.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>

#include "base/codec.h"
#include "base/csv.h"
#include "platform/atomic_file.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "platform/regular_file.h"
#include "base/text.h"

namespace notarion {

// Path that GQCPClick saves to without asking; while it is empty, that command goes through the
// save dialog instead.
std::u16string gKeyboardCurrentFile;
// Entries 1 to 5 are the list, newest first. Entry 6 is only read here, as the filler that moves
// into entry 5 when savefilechange2 closes a gap, so it has to stay blank.
std::array<std::u16string, 7> gKeyboardRecentFiles;

namespace {

constexpr size_t kPanMaxRecords = 4000000;  // bound of the records of one section
// 256 x 2^20 = 268435456 bytes, the size limit handed to ReadRegularFile for each file read here.
constexpr uintmax_t kMaxKeyboardFileBytes = 256u << 20;

std::u16string Text(std::u16string_view simplified, std::u16string_view traditional) {
    return std::u16string(gLanguage == 1 ? traditional : simplified);
}

std::u16string Decimal(int64_t v) {
    std::u16string s;
    for (char ch : std::to_string(v)) s.push_back(static_cast<char16_t>(ch));
    return s;
}

// Files of the data folder are read with FileOpen::NoLinks; files the user chose follow links.
std::optional<std::string> ReadBytes(const std::filesystem::path& path,
                                     FileOpen how = FileOpen::FollowLinks) {
    std::string bytes;
    // Every kind of read problem becomes an empty result; the caller decides whether to report it
    // or to carry on with what it has.
    if (ReadRegularFile(path, kMaxKeyboardFileBytes, bytes, how) != FileReadProblem::None)
        return std::nullopt;
    return bytes;
}

std::filesystem::path PathOf(std::u16string_view text) { return PathOfText(text); }

std::u16string Shown(const std::filesystem::path& path) { return PathForDisplay(TextOfPath(path)); }

// The records of a comma-separated text, each a list of field texts.
std::vector<std::vector<CsvField>> Records(std::string_view bytes) {
    CsvReader reader = CsvReader::FromBytes(bytes);
    std::vector<std::vector<CsvField>> records;
    std::vector<CsvField> current;
    CsvField f;
    while (reader.Next(f)) {
        current.push_back(f);
        if (f.endsRecord) {
            // The move leaves the vector in an unspecified state, so the clear that follows is
            // needed before the next record is collected.
            records.push_back(std::move(current));
            current.clear();
        }
    }
    // Keeps a last record whose line end is missing.
    if (!current.empty()) records.push_back(std::move(current));
    return records;
}

// A whole decimal integer (blanks around it allowed), nothing else.
std::optional<int64_t> Integer(const CsvField& f) {
    // A quoted field counts as text even when it holds digits, so "5" in quotes is refused.
    if (f.quoted) return std::nullopt;
    std::string s;
    for (char16_t c : f.text) {
        if (c == u' ' || c == u'\t') continue;
        if (c > 0x7F) return std::nullopt;
        s.push_back(static_cast<char>(c));
    }
    // Twelve characters cannot overflow the 64-bit value, yet leave room for the largest 32-bit
    // time, 4294967295, which has ten digits.
    if (s.empty() || s.size() > 12) return std::nullopt;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses trailing characters: 12x parses as 12 but stops before the x.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The status is in the low byte and the two data bytes are above it. 0x403C91 splits into status
// 0x91 and data 0x3C and 0x40 and passes; 0x403CF0 fails because statuses from 0xF0 up are system
// messages, which belong to no channel.
bool IsChannelMessage(int64_t m) {
    if (m < 0 || m > 0xFFFFFF) return false;
    const int64_t status = m & 0xFF, d1 = (m >> 8) & 0xFF, d2 = (m >> 16) & 0xFF;
    return status >= 0x80 && status < 0xF0 && d1 < 0x80 && d2 < 0x80;
}

}  // namespace

std::filesystem::path KeyboardDataPath(std::u16string_view name) { return UserDataFile(PathOf(name)); }

void ResetKeyboardFiles() {
    gKeyboardCurrentFile.clear();
    gKeyboardRecentFiles.fill(gTextBlank);
    gKeyboardRecentFiles[0].clear();
}

void DOERROR(std::u16string_view text) {
    CurrentMessageBoxes().Show(text, u"", MsgButtons::Ok, MsgIcon::Warning);
}

// ---- performance files ------------------------------------------------------------------------

std::string PanBytes(const KeyboardLog& keys, const KeyboardLog& messages, int32_t sliderRole) {
    CsvWriter w;
    // The header has 12 numbers: block count, slider role and ten zeros. ParsePan refuses any
    // other count.
    w.Number(keys.blocks).Number(sliderRole);
    for (int i = 0; i < 10; ++i) w.Number(0);
    w.EndRecord();
    // The order in the file is note, key code, time, which differs from the order of the struct
    // members.
    for (const KeyboardKeyEvent& r : keys.InUse()) w.Number(r.note).Number(r.keyCode).Number(r.time).EndRecord();
    // The all-zero line separates the two sections. It cannot be confused with a key record,
    // because InUse stops at the first time of 0.
    w.Number(0).Number(0).Number(0).EndRecord();
    for (const KeyboardKeyEvent& r : messages.InUse()) w.Number(r.time).Number(r.message).EndRecord();
    return w.Bytes();
}

// Fills out while it reads, so after a false result out may hold part of the file and must be
// discarded. The reason is set only on failure.
bool ParsePan(std::string_view bytes, PanContents& out, std::u16string& reason) {
    out = PanContents{};
    const auto records = Records(bytes);
    // Takes a line number counted from 1 and returns false, so that a check can report and leave
    // in one statement.
    auto bad = [&](size_t line, std::u16string_view s, std::u16string_view t) {
        reason = Text(s, t) + Text(u"（第 ", u"（第 ") + Decimal(static_cast<int64_t>(line)) +
                 Text(u" 行）", u" 行）");
        return false;
    };
    if (records.empty()) return bad(1, u"文件是空的", u"檔案是空的");
    const auto& header = records[0];
    if (header.size() != 12) return bad(1, u"文件头应有 12 个数值", u"檔頭應有 12 個數值");
    std::array<int64_t, 12> h{};
    for (size_t i = 0; i < 12; ++i) {
        const auto v = Integer(header[i]);
        if (!v) return bad(1, u"文件头含有非数字的内容", u"檔頭含有非數字的內容");
        h[i] = *v;
    }
    if (h[0] < 0 || h[0] > kPanMaxHeaderBlocks) return bad(1, u"文件头的块数超出范围", u"檔頭的區塊數超出範圍");
    if (h[1] != 0 && h[1] != 1) return bad(1, u"文件头的音色滑块方式不是 0 或 1", u"檔頭的音色滑桿方式不是 0 或 1");
    out.keyBlocks = static_cast<int32_t>(h[0]);
    out.sliderRole = static_cast<int32_t>(h[1]);
    // Both loops share this index: the second continues where the first found the separator.
    // Record 0 is the header.
    size_t i = 1;
    bool separator = false;
    for (; i < records.size(); ++i) {
        const auto& r = records[i];
        if (r.size() != 3) return bad(i + 1, u"按键记录应有 3 个数值", u"按鍵記錄應有 3 個數值");
        const auto note = Integer(r[0]), code = Integer(r[1]), time = Integer(r[2]);
        if (!note || !code || !time) return bad(i + 1, u"按键记录含有非数字的内容", u"按鍵記錄含有非數字的內容");
        // All three values must be 0. A record with time 0 but a note of 60 is no separator and is
        // refused by the time check below.
        if (*time == 0 && *note == 0 && *code == 0) {
            separator = true;
            // The break skips the loop's own increment, so the index is moved past the separator
            // here.
            ++i;
            break;
        }
        if (*note < 0 || *note > 127) return bad(i + 1, u"音高超出 0 至 127", u"音高超出 0 至 127");
        if (*code < 0 || *code > 255) return bad(i + 1, u"键码超出 0 至 255", u"鍵碼超出 0 至 255");
        // Time 0 has to be refused because it marks the end of the records in use in a log; the
        // upper bound is what the 32-bit time field can hold.
        if (*time <= 0 || *time > 0xFFFFFFFFll) return bad(i + 1, u"时间超出范围", u"時間超出範圍");
        if (out.keys.size() >= kPanMaxRecords) return bad(i + 1, u"按键记录过多", u"按鍵記錄過多");
        out.keys.push_back({static_cast<int16_t>(*note), static_cast<uint32_t>(*time), static_cast<int16_t>(*code), 0});
    }
    // Without the separator the end of the key section is unknown, as in a file cut short. An
    // empty message section after it is accepted.
    if (!separator) return bad(records.size(), u"缺少按键记录之后的分隔行", u"缺少按鍵記錄之後的分隔行");
    for (; i < records.size(); ++i) {
        const auto& r = records[i];
        if (r.size() != 2) return bad(i + 1, u"演奏消息应有 2 个数值", u"演奏訊息應有 2 個數值");
        const auto time = Integer(r[0]), message = Integer(r[1]);
        if (!time || !message) return bad(i + 1, u"演奏消息含有非数字的内容", u"演奏訊息含有非數字的內容");
        if (*time <= 0 || *time > 0xFFFFFFFFll) return bad(i + 1, u"时间超出范围", u"時間超出範圍");
        if (!IsChannelMessage(*message)) return bad(i + 1, u"不是通道消息", u"不是通道訊息");
        if (out.messages.size() >= kPanMaxRecords) return bad(i + 1, u"演奏消息过多", u"演奏訊息過多");
        out.messages.push_back({0, static_cast<uint32_t>(*time), 0, static_cast<uint32_t>(*message)});
    }
    return true;
}

namespace {
KeyboardLog LogOf(const std::vector<KeyboardKeyEvent>& records) {
    KeyboardLog log;
    log.blocks = KeyboardLog::BlocksFor(static_cast<int32_t>(records.size()));
    // One element more than the capacity, for record 0: with 0 blocks that is 3001. The copy below
    // relies on BlocksFor giving enough blocks for the records.
    log.records.assign(static_cast<size_t>(log.Capacity()) + 1, KeyboardKeyEvent{});
    std::copy(records.begin(), records.end(), log.records.begin() + 1);
    log.count = static_cast<int32_t>(records.size());
    return log;
}
}  // namespace

bool SAVEPIANO(const std::filesystem::path& path) {
    if (WriteFileAtomically(path, PanBytes(gKeyboardKeyLog, gKeyboardMessageLog, gTimbreSliderOnAccomp)))
        return true;
    DOERROR(Text(u"演奏文件未能保存，原有文件保持不变：", u"演奏檔案未能儲存，原有檔案保持不變：") +
            Shown(path));
    return false;
}

bool loadpiano(const std::filesystem::path& path) {
    const auto bytes = ReadBytes(path);
    if (!bytes) {
        DOERROR(Text(u"无法读取演奏文件：", u"無法讀取演奏檔案：") + Shown(path));
        return false;
    }
    // Parsing into a local keeps the logs and the slider role untouched when the file is refused.
    PanContents contents;
    std::u16string reason;
    if (!ParsePan(*bytes, contents, reason)) {
        DOERROR(Text(u"这不是可用的演奏文件，没有调入任何内容：", u"這不是可用的演奏檔案，沒有調入任何內容：") +
                Shown(path) + u"\n" + reason);
        return false;
    }
    gKeyboardKeyLog = LogOf(contents.keys);
    gKeyboardMessageLog = LogOf(contents.messages);
    gTimbreSliderOnAccomp = contents.sliderRole;
    // savefilechange2 looks for duplicates only from entry 2 on, so a path already at entry 1 must
    // not be passed to it, or it would be listed twice.
    if (gKeyboardRecentFiles[1] != Shown(path)) savefilechange2(Shown(path));
    return true;
}

// ---- settings ---------------------------------------------------------------------------------

namespace {
// Places of the beat velocities in gAccompBeatTable, where metre m starts at 4m and has m beats: 4
// for metre 1, 8 and 9 for metre 2, 12 to 14 for metre 3, 16 to 19 for metre 4.
constexpr int kIniBeatIndexes[10] = {4, 8, 9, 12, 13, 14, 16, 17, 18, 19};
}

std::string DzqIniBytes() {
    CsvWriter w;
    // The field order is a contract with ApplyDzqIni, which goes by position: 0 to 9 beats, 10
    // colour, 11 fixed velocity, 12 tempo, 13 picture path, 14 sound mode, 15 balance.
    for (int index : kIniBeatIndexes) w.Number(gAccompBeatTable[static_cast<size_t>(index)]);
    w.Number(gKeyboardBackColour).Number(gKeyboardFixedVelocity).Number(gKeyboardTempo);
    w.Text(gKeyboardPicturePath).Number(gKeyboardSoundMode).Number(gKeyboardBalance).EndRecord();
    return w.Bytes();
}

void saveinidzq() {
    // A failed write keeps the old file; the settings stay in force for this run.
    (void)WriteFileAtomically(KeyboardDataPath(u"dzqj.ini"), DzqIniBytes(), SaveLinks::Replace);
}

// Applies each field as soon as it is checked and stops at the first bad one. With a tempo of 600
// in field 12, the beats, colour and fixed velocity are taken over, while tempo, picture path,
// sound mode and balance keep their present values.
void ApplyDzqIni(std::string_view bytes) {
    const auto records = Records(bytes);
    if (records.empty()) return;
    const auto& r = records[0];
    // A shorter record is accepted and leaves the remaining settings alone; fields after the
    // sixteenth are ignored.
    for (size_t i = 0; i < r.size() && i < 16; ++i) {
        if (i == 13) {
            // The path is expected in quotes. Unquoted text here suggests shifted fields, so
            // reading ends; an empty field clears the path.
            if (!r[i].quoted && !r[i].text.empty()) return;
            gKeyboardPicturePath = r[i].text;
            continue;
        }
        const auto v = Integer(r[i]);
        if (!v) return;
        const int64_t x = *v;
        if (i < 10) {
            if (x < 0 || x > 127) return;
            gAccompBeatTable[static_cast<size_t>(kIniBeatIndexes[i])] = static_cast<int32_t>(x);
        } else if (i == 10) {
            if (x < 0 || x > 0xFFFFFF) return;
            gKeyboardBackColour = static_cast<int32_t>(x);
        } else if (i == 11) {
            if (x != 0 && x != 1) return;
            gKeyboardFixedVelocity = static_cast<int32_t>(x);
        } else if (i == 12) {
            if (x < 20 || x > 500) return;
            gKeyboardTempo = static_cast<int32_t>(x);
        } else if (i == 14) {
            if (x != 0 && x != 1) return;
            gKeyboardSoundMode = static_cast<int32_t>(x);
        } else if (i == 15) {
            if (x < 0 || x > 127) return;
            gKeyboardBalance = static_cast<int32_t>(x);
        }
    }
}

void loadinidzq() {
    const auto bytes = ReadBytes(KeyboardDataPath(u"dzqj.ini"), FileOpen::NoLinks);
    // When the file cannot be read, the settings keep the values they already have.
    if (bytes) ApplyDzqIni(*bytes);
}

// ---- recent list ------------------------------------------------------------------------------

namespace {
void ShowRecentCaptions() {
    for (size_t i = 0; i < 5; ++i) gKeyboardView.recent[i] = gKeyboardRecentFiles[i + 1];
}
}  // namespace

void loadfilelistdzq() {
    const auto bytes = ReadBytes(KeyboardDataPath(u"savefil2j.ini"), FileOpen::NoLinks);
    if (bytes) {
        // One path a line, quoted; at most five are kept.
        const auto records = Records(*bytes);
        for (size_t i = 0; i < records.size() && i < 5; ++i) {
            if (records[i].empty()) continue;
            std::u16string text = records[i][0].text;
            // An empty path is held as gTextBlank, the same filler that ResetKeyboardFiles uses
            // and RecentFileClick ignores.
            gKeyboardRecentFiles[i + 1] = text.empty() ? gTextBlank : text;
        }
    }
    ShowRecentCaptions();
}

// Moves a path to the top of the list, stores the list and refreshes the captions. With A B C D E
// and the path C, closing the gap gives A B D E and a blank, and the shift then gives C A B D E. A
// new path pushes the oldest one out.
void savefilechange2(const std::u16string& path) {
    auto& e = gKeyboardRecentFiles;
    for (size_t i = 2; i <= 5; ++i) {
        if (e[i] == path) {
            for (size_t j = i; j <= 5; ++j) e[j] = e[j + 1];
        }
    }
    // Runs from the bottom up; the other direction would copy entry 1 into every later entry.
    for (size_t j = 5; j >= 2; --j) e[j] = e[j - 1];
    e[1] = path;
    CsvWriter w;
    for (size_t i = 1; i <= 5; ++i) w.Text(e[i]).EndRecord();
    (void)WriteFileAtomically(KeyboardDataPath(u"savefil2j.ini"), w.Bytes(), SaveLinks::Replace);
    ShowRecentCaptions();
}

// ---- key maps ---------------------------------------------------------------------------------

std::array<int32_t, kKeyboardKeyCount> ParseKeyMap(std::string_view bytes) {
    // Starts at zero, so keys without a line in the text get code 0.
    std::array<int32_t, kKeyboardKeyCount> map{};
    const auto records = Records(bytes);
    for (size_t i = 0; i < records.size() && i < map.size(); ++i) {
        if (records[i].empty()) continue;
        const auto v = Integer(records[i][0]);
        map[i] = v && *v >= 0 && *v < kKeyCodeCount ? static_cast<int32_t>(*v) : 0;
    }
    return map;
}

bool ReadKeyMap(int slot) {
    if (slot < 1 || slot > 4) return false;
    const std::u16string name = u"zdy" + Decimal(slot);
    // The copy in the data folder wins over the one in the resource folder, so a map saved by
    // WriteKeyMap is the one found next time.
    auto bytes = ReadBytes(KeyboardDataPath(name), FileOpen::NoLinks);
    if (!bytes) bytes = ReadBytes(ResourceDir() / PathOf(name));
    if (!bytes) return false;
    // Reached only after a successful read; otherwise the current map stays in force.
    gKeyboardKeyMap = ParseKeyMap(*bytes);
    return true;
}

bool WriteKeyMap(int slot) {
    if (slot < 1 || slot > 4) return false;
    CsvWriter w;
    // One code a line in key order, the layout ParseKeyMap expects.
    for (int32_t code : gKeyboardKeyMap) w.Number(code).EndRecord();
    const auto path = KeyboardDataPath(u"zdy" + Decimal(slot));
    if (WriteFileAtomically(path, w.Bytes(), SaveLinks::Replace)) return true;
    DOERROR(Text(u"键盘定义未能保存：", u"鍵盤定義未能儲存：") + Shown(path));
    return false;
}

// ---- commands ---------------------------------------------------------------------------------

void CXJL() {
    gKeyboardKeyLog.Clear();
    gKeyboardMessageLog.Clear();
    // Forgetting the name makes the next GQCPClick ask for a file, so the new recording does not
    // overwrite the previous one.
    gKeyboardCurrentFile.clear();
}

void CXWJDZQClick() {
    FileDialogRequest request;
    request.title = u"永 记 旧 琴";
    request.filter = u"Piano Files (*.pan)|*.pan";
    request.fileName = u"example.pan";
    const auto chosen = CurrentFileDialogs().ShowSave(request);
    if (!chosen) return;
    const std::filesystem::path path = PathOf(*chosen);
    std::error_code ec;
    // This overload reports errors through ec instead of throwing; a failed check counts as no
    // existing file and skips the question.
    if (std::filesystem::exists(path, ec)) {
        const int answer = CurrentMessageBoxes().Show(gMsgFileExistsOverwrite, gTitleStoreFile,
                                                      MsgButtons::YesNoDefaultNo, MsgIcon::Question);
        if (answer != kAnswerYes) return;
    }
    if (!SAVEPIANO(path)) return;
    // Set only after a successful save, so a failed one leaves the earlier current file in place.
    gKeyboardCurrentFile = *chosen;
    if (gKeyboardRecentFiles[1] != *chosen) savefilechange2(*chosen);
}

void GQCPClick() {
    if (!gKeyboardCurrentFile.empty()) {
        // The result can be ignored because SAVEPIANO reports a failure itself.
        SAVEPIANO(PathOf(gKeyboardCurrentFile));
        return;
    }
    CXWJDZQClick();
}

void HYJQClick() {
    FileDialogRequest request;
    request.title = gTitleOpenOldScore;
    request.filter = u"Piano Files (*.pan)|*.pan";
    request.fileName = u"*.pan";
    const auto chosen = CurrentFileDialogs().ShowOpen(request);
    if (!chosen) return;
    // A refused file leaves both the logs and the current file name as they were.
    if (loadpiano(PathOf(*chosen))) gKeyboardCurrentFile = *chosen;
}

void RecentFileClick(int index) {
    if (index < 0 || index > 4) return;
    // Menu index 0 to 4 is list entry 1 to 5. The copy is needed because loadpiano may reorder the
    // list before the path is used again below.
    const std::u16string path = gKeyboardRecentFiles[static_cast<size_t>(index) + 1];
    if (path.empty() || path == gTextBlank) return;
    if (loadpiano(PathOf(path))) gKeyboardCurrentFile = path;
}

}  // namespace notarion
