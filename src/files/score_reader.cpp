#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "base/codec.h"
#include "base/csv.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "files/score_reader_parts.h"
#include "layout/key_change.h"
#include "layout/layout_centre.h"
#include "layout/line_width.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/barline_commands.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/text_helpers.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "platform/process_memory.h"
#include "platform/regular_file.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

double gLoadedFormatNumber = 0;
std::u16string gLoadedScriptMarker;

namespace score_reader {

int VersionOfTag(std::u16string_view tag) {
    for (int i = 0; i < static_cast<int>(std::size(kTags)); ++i)
        if (tag == kTags[i]) return i;
    return -1;
}

}  // namespace score_reader

namespace {

using namespace score_reader;

// Why a file could not be taken; each cause has its own message.
enum class ReadProblem { None, Missing, Folder, NoPermission, PathTooLong, TooLarge, Empty,
                         NotAScore, UnknownTag, NoMemory, Unreadable, NotRegularFile };

// True when the last read of a whole score kept only what stood before damage or a cut.
bool gLastReadCutShort = false;

void ShowReadProblem(ReadProblem problem) {
    const std::u16string* text = nullptr;
    switch (problem) {
        case ReadProblem::None: return;
        case ReadProblem::Missing: text = &gMsgFileNotFound; break;
        case ReadProblem::Folder: text = &gMsgPathIsFolder; break;
        case ReadProblem::NoPermission: text = &gMsgNoReadPermission; break;
        case ReadProblem::PathTooLong: text = &gMsgPathTooLong; break;
        case ReadProblem::TooLarge: text = &gMsgScoreFileTooLarge; break;
        case ReadProblem::Empty: text = &gMsgScoreFileEmpty; break;
        case ReadProblem::NotAScore: text = &gMsgNotAScoreFile; break;
        case ReadProblem::UnknownTag: text = &gMsgUnsupportedNewerFormat; break;
        case ReadProblem::NoMemory: text = &gMsgNotEnoughMemory; break;
        case ReadProblem::NotRegularFile: text = &gMsgNotRegularFile; break;
        case ReadProblem::Unreadable: text = &gMsgScoreFileDamaged; break;
    }
    ShowMessage(*text, {}, MsgIcon::Warning);
}

ReadProblem ProblemOfErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return ReadProblem::Missing;
        case EISDIR: return ReadProblem::Folder;
        case EACCES:
        case EPERM: return ReadProblem::NoPermission;
        case ENAMETOOLONG: return ReadProblem::PathTooLong;
        case ENOMEM: return ReadProblem::NoMemory;
        case ENXIO: return ReadProblem::NotRegularFile;  // a socket
        default: return ReadProblem::Unreadable;
    }
}

// The first value of the file, decoded from its first line alone. Every version tag is a short
// line of ASCII, so a file whose first line is long cannot start with one.
std::u16string TagOfFirstLine(std::string_view bytes) {
    constexpr size_t kLongestFirstLine = 256;
    size_t start = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) start = 3;
    while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t')) ++start;
    const size_t end = bytes.find_first_of("\r\n", start);
    const size_t length = (end == std::string_view::npos ? bytes.size() : end) - start;
    if (length > kLongestFirstLine) return {};
    CsvReader in = CsvReader::FromBytes(bytes.substr(start, length));
    std::u16string tag;
    if (!in.ReadText(tag)) tag.clear();
    return tag;
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A'; }

// Whether the first value of the file is a version tag: an empty file, a file of another kind
// and a score of a version this program does not know (a tag of the format's own families)
// each have their own message (the retired staff format counts as a version not read here).
ReadProblem TagProblem(std::string_view bytes) {
    const std::u16string tag = TagOfFirstLine(bytes);
    if (VersionOfTag(tag) >= 0) return ReadProblem::None;
    std::string_view rest = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    if (std::all_of(rest.begin(), rest.end(), IsBlankByte)) return ReadProblem::Empty;
    for (std::u16string_view family : {u"jianpu#", u"rizuraVuv#", u"wxp#"})
        if (tag.starts_with(family)) return ReadProblem::UnknownTag;
    return ReadProblem::NotAScore;
}

// The bytes of a score file: checked for size and version tag on the first bytes before the
// rest is read, so that a large file of another kind costs neither time nor memory.
ReadProblem ReadScoreFileBytes(const std::u16string& path, std::string& bytes) {
    const std::string name = PathBytes(path);
    // Non-blocking: a named pipe without a writer would hold the open forever.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ProblemOfErrno(errno);
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return ProblemOfErrno(errno);
    if (S_ISDIR(info.st_mode)) return ReadProblem::Folder;
    if (!S_ISREG(info.st_mode)) return ReadProblem::NotRegularFile;
    if (static_cast<uint64_t>(info.st_size) > kMaxScoreFileBytes) return ReadProblem::TooLarge;
    try {
        bytes.clear();
        bytes.reserve(static_cast<size_t>(info.st_size));
        char buffer[1 << 16];
        bool tagChecked = false;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                return ProblemOfErrno(errno);
            }
            if (n == 0) break;
            if (bytes.size() + static_cast<size_t>(n) > kMaxScoreFileBytes)
                return ReadProblem::TooLarge;  // the file grew while it was read
            bytes.append(buffer, static_cast<size_t>(n));
            if (!tagChecked && bytes.size() >= 4096) {
                // Blank first bytes may still be followed by something: decided at the end.
                const ReadProblem tag = TagProblem(bytes);
                if (tag != ReadProblem::Empty) {
                    tagChecked = true;
                    if (tag != ReadProblem::None) return tag;
                }
            }
        }
        if (!tagChecked) {
            const ReadProblem tag = TagProblem(bytes);
            if (tag != ReadProblem::None) return tag;
        }
    } catch (const std::bad_alloc&) {
        bytes = std::string();
        return ReadProblem::NoMemory;
    }
    return ReadProblem::None;
}

// ScoreSection::Tag, then the sections of the head; a template ends there, and so do versions
// before 4.0 after their layout record.
void ParseHead(ValueReader& r, ScoreFileData& d, int32_t mode) {
    ParseMidiTexts(r, d);
    ParseHeader(r, d, mode);
    ParseLayout(r, d);
    ParseReserved(r, d);
    if (d.version < V40) return;
    ParsePageOptions(r, d);
    ParseBackground(r, d);
    ParseFonts(r, d);
}

void ParseBody(ValueReader& r, ScoreFileData& d) {
    ParseVoices(r, d);
    ParseMeasures(r, d);
    ParseLineRecords(r, d);
    ParsePans(r, d);
    ParseLyrics(r, d);
    ParsePageTexts(r, d);
    ParseLineTexts(r, d);
    ParseItems(r, d);
}

// The rows of a 2.0 score end at this column while it is read; the conversion to the current
// row length follows the items.
constexpr int32_t kOldFormatReadEndColumn = 77;

// The head into the globals; mode -1 takes only what a template sets. A whole score starts
// from an empty grid (an old 81-column score of 2.0 from rows that end at column 77).
void ApplyHead(const ScoreFileData& d, int32_t mode) {
    if (mode == 0) {
        gPageFirstLine = 0;
        gItemListCount = 0;
    }
    gLoadedFormatNumber = 0;
    if (mode == 0) ApplyMidiTexts(d);
    ApplyHeader(d, mode);
    ApplyLayout(d);
    if (mode == 0) {
        if (d.version == V20) {
            // Only the working end column: the committed one, which a save writes, keeps the
            // current row length that the conversion after the items lays the score out in.
            gEndColumn = kOldFormatReadEndColumn;
            AllocateCellGrid(160);
        } else {
            AllocateCellGrid(48);
        }
    }
    ApplyPageOptions(d);
    ApplyBackground(d);
    ApplyFonts(d);
}

// A background picture is shown only when it names an existing local image file.
void LoadBackgroundPicture() {
    namespace fs = std::filesystem;
    if (gBackgroundPicture.empty()) return;
    const fs::path p = PathOfText(gBackgroundPicture);
    std::error_code ec;
    if (!p.is_absolute() || !fs::is_regular_file(p, ec)) return;
    std::string ext = p.extension().string();
    for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* image : {".bmp", ".jpg", ".jpeg", ".gif", ".png", ".ico", ".wmf", ".emf"})
        if (ext == image) {
            CurrentScoreWindow().ShowBackgroundPicture(gBackgroundPicture);
            return;
        }
}

void ApplyBody(const ScoreFileData& d, const std::u16string& path) {
    const Version v = d.version;
    ComputeZoomedLayout();
    CopyAllCommittedToWorking();
    ReplaceMissingFonts();
    // The zoomed metrics took the committed end column; a 2.0 score's items still fill rows that
    // end at the old column until they are converted.
    if (v == V20) gEndColumn = kOldFormatReadEndColumn;
    ScoreWindow& window = CurrentScoreWindow();
    window.RebuildGlyphCache();
    window.SetPageScrollValue(0);
    window.SetPageScrollMax(gLastPageIndex);
    const int32_t last = d.lastLine;
    AllocateCellGrid(last + 32);
    if (v == V20) GrowCellGrid(last + 32);
    EnsureLineTables(last);
    ApplyVoices(d);
    ApplyMeasures(d);
    ApplyLineRecords(d);
    ApplyPans(d);
    ApplyLyrics(d);
    ApplyPageTexts(d);
    ApplyLineTexts(d);
    ApplyItems(d, path);
    // Versions 3.x and 4.0 take the title from the file's name.
    if (v == V30 || v == V31 || v == V40) gScoreTitle = FileTitleFromPath(path);

    SeZiWindow.Hide();
    if (v == V20) {
        // Joined in the old rows, so that a sign or dot the new rows part from its note stays
        // with it, then again in the new rows, where an old row's end meets the next one's start.
        JoinOldSignsAndDots();
        ConvertOldLineWidth();
        JoinOldSignsAndDots();
    }
    FixUpLoadedScore(d.tag, d.cutShort);
    window.XXSZ_Click();
    BuildShownLineList();
    ComputeLineHeights(0);
    const int32_t splitPages = SplitSystemPageCount();
    RenumberMeasures();
    // The layout of the score style is computed again for the zoom and the note distance the
    // file holds: a read keeps them, and the style's own values are for a new score only.
    ComputeZoomedLayout();
    window.RebuildGlyphCache();
    ComputeLineHeights(0);
    window.UpdateCanvasOverlays();
    DefaultStaffClefCodes();
    LoadBackgroundPicture();
    window.SizePagePicture();
    SelectDefaultInputTool();
    window.SetCaption(gAppTitleText + u"-" + FileTitleFromPath(path));
    SetMeasureWidthsFromRow();
    // The box about pages that split a system stands over the page of the score just opened,
    // not over the one it replaced.
    if (splitPages != 0) {
        window.RedrawPage(0);
        ShowSplitSystemPages(splitPages);
    }
}

// The tag and the head of the file from the values of `r`: the head must be whole, or the file
// is refused.
void ParseTagAndHead(ValueReader& r, int32_t mode, ScoreFileData& d) {
    try {
        d.tag = r.Text();
    } catch (const Damaged&) {
        d.tag.clear();
    }
    const int found = VersionOfTag(d.tag);
    if (found < 0) throw Damaged{};
    d.version = static_cast<Version>(found);
    ParseHead(r, d, mode);
}

// The first bytes of a file that are decoded alone to check its head before the whole file is
// decoded: a file of junk behind a good tag is refused at its first impossible value without
// decoding the rest.
constexpr size_t kHeadCheckBytes = size_t{64} << 10;

// True when the head, read from the first bytes of a long file alone, is already impossible
// there. A head that needs more than those bytes is decided by the whole read.
// `utf8` tells whether the whole file is valid UTF-8.
bool HeadFailsOnFirstBytes(std::string_view bytes, bool utf8, int32_t mode) {
    if (bytes.size() <= kHeadCheckBytes) return false;
    const size_t lineEnd = bytes.rfind('\n', kHeadCheckBytes);
    if (lineEnd == std::string_view::npos) return false;
    const std::string_view first = bytes.substr(0, lineEnd + 1);
    // The same decoding as for the whole file: UTF-8 only when the whole file is UTF-8.
    ValueReader r(utf8 ? CsvReader::OverBytes(first.starts_with("\xEF\xBB\xBF") ? first.substr(3) : first, true)
                       : CsvReader::OverBytes(first, false));
    ScoreFileData d;
    try {
        ParseTagAndHead(r, mode, d);
    } catch (const Damaged&) {
        return !r.AtEnd();  // a value went bad before the first bytes ran out
    }
    return false;
}

// Where the complete lines of the file end: after its last line end. Every record the writer
// writes ends with a line end, but a file edited by hand or by another program may end its
// last record without one; that record is read all the same when it is whole (a record cut
// midway is dropped by the parse, as anywhere else).
size_t CompleteLinesEnd(std::string_view bytes) {
    const size_t lineEnd = bytes.rfind('\n');
    return lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
}

// Reads and checks the file into `d`; the cause when it is not one of the nine versions, its head
// is damaged, or it is too large for the memory left. The body and the item records are read as
// far as they go: when they end early or a value goes bad, what was read before stays (a record
// cut midway is dropped whole) and d.cutShort is set.
ReadProblem ParseScoreFile(std::string_view bytes, int32_t mode, ScoreFileData& d) {
    const ReadProblem tag = TagProblem(bytes);
    if (tag != ReadProblem::None) return tag;
    try {
        // The file is read as UTF-8 when its complete lines are valid UTF-8 (a byte-order mark
        // aside), else as GB18030, one value at a time from the bytes. A last line without a
        // line end does not decide: a file cut inside a character keeps the encoding of its
        // lines (lines end at an ASCII byte, so the last one is read in the same encoding).
        const size_t linesEnd = CompleteLinesEnd(bytes);
        const size_t bom = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        // Blanks and an end-of-file mark after the last value end the file, not that value.
        size_t end = bytes.size();
        while (end > bom && IsBlankByte(bytes[end - 1])) --end;
        const std::string_view text = bytes.substr(bom, end - bom);
        const bool utf8Lines = IsValidUtf8(bytes.substr(bom, linesEnd > bom ? linesEnd - bom : 0));
        const bool utf8File = utf8Lines && IsValidUtf8(bytes.substr(std::max(linesEnd, bom)));
        if (HeadFailsOnFirstBytes(bytes, utf8File, mode)) return ReadProblem::Unreadable;
        ValueReader r(CsvReader::OverBytes(text, utf8Lines));
        try {
            ParseTagAndHead(r, mode, d);
        } catch (const Damaged&) {
            return ReadProblem::Unreadable;
        }
        if (mode == 0) {
            // A file that ends where its head ends is a template, not a score.
            if (r.AtEnd()) return ReadProblem::Unreadable;
            try {
                ParseBody(r, d);
            } catch (const Damaged&) {
                d.cutShort = true;
            }
        }
    } catch (const std::bad_alloc&) {
        d = ScoreFileData{};
        return ReadProblem::NoMemory;
    }
    return ReadProblem::None;
}

// A read cut short is told before the part read is applied, so that the damage is the first
// thing the user hears of the file: the repairs after the read ask their questions after it
// (and the question about empty systems at the end is not asked, see FixUpLoadedScore).
void TellCutShort() { ShowMessage(gMsgScoreFileCutShort, {}, MsgIcon::Warning); }

// What a read cut short leaves: the score is open with what was read, without a name and marked
// changed, so that a save asks for a new name and cannot overwrite the damaged file.
void MarkCutShortScore() {
    gLastReadCutShort = true;
    gScoreFilePath.clear();
    MarkScoreModified();
}

// Memory the score of `d` takes once applied: its cells with their item lists, cell-data
// records and links, and the grid of its lines.
size_t AppliedScoreBytes(const ScoreFileData& d) {
    const size_t columns = 260;
    const size_t lines = static_cast<size_t>(d.lastLine) + 64;
    const size_t items = d.items.size();
    return items * (sizeof(ScoreItem) * 2 + sizeof(ItemList) + sizeof(CellDataRecord)) +
           columns * lines * (sizeof(ScoreCell) + sizeof(CellDataLink)) +
           d.lyrics.size() * 64 + d.lineTexts.size() * 64;
}

// True when the memory the new score needs can be had now, while the open score still holds
// its own: only then is the open score replaced.
bool MemoryForScoreAvailable(const ScoreFileData& d) {
    char* probe = new (std::nothrow) char[AppliedScoreBytes(d)];
    delete[] probe;
    return probe != nullptr;
}

void ApplyScoreFile(const ScoreFileData& d, const std::u16string& path, int32_t mode) {
    ApplyHead(d, mode);
    if (mode == 0) ApplyBody(d, path);
}

// Applies the checked file. A whole score replaces the open one: it is read into a new score,
// so that what the file does not hold (an old version has no layout record, no page options and
// no fonts) is the new score's, never what the score open before or a template applied to it
// left behind. Memory was checked before, so running out here is very unlikely; if it happens
// all the same, a new empty score takes the place of the half-applied one.
bool ApplyOrReset(const ScoreFileData& d, const std::u16string& path, int32_t mode) {
    try {
        if (mode == 0) ResetDocument();
        ApplyScoreFile(d, path, mode);
        return true;
    } catch (const std::bad_alloc&) {
        ResetDocument();
        ShowMessage(gMsgNotEnoughMemory, {}, MsgIcon::Warning);
        return false;
    }
}

}  // namespace

bool ReadScoreBytes(std::string_view bytes, const std::u16string& path, int32_t mode) {
    gLastReadCutShort = false;
    ScoreFileData data;
    const ReadProblem problem = ParseScoreFile(bytes, mode, data);
    if (problem != ReadProblem::None) {
        ShowReadProblem(problem);
        return false;
    }
    if (data.cutShort && mode == 0) TellCutShort();
    if (!ApplyOrReset(data, path, mode)) return false;
    if (data.cutShort) MarkCutShortScore();
    return true;
}

bool LastScoreReadCutShort() { return gLastReadCutShort; }

bool ReadScoreFile(const std::u16string& path, int32_t mode) {
    gLastReadCutShort = false;
    std::string bytes;
    ReadProblem problem = ReadScoreFileBytes(path, bytes);
    if (problem != ReadProblem::None) {
        ShowReadProblem(problem);
        return false;
    }
    return ReadScoreBytes(bytes, path, mode);
}

ScoreFileRead::ScoreFileRead(const std::u16string& path)
    : path_(path), data_(std::make_unique<ScoreFileData>()) {
    ReadProblem problem = ReadProblem::None;
    {
        std::string bytes;
        problem = ReadScoreFileBytes(path, bytes);
        if (problem == ReadProblem::None) problem = ParseScoreFile(bytes, 0, *data_);
    }  // the file's bytes are given back once parsed
    problem_ = static_cast<int>(problem);
}

ScoreFileRead::ScoreFileRead(ScoreFileRead&&) noexcept = default;
ScoreFileRead& ScoreFileRead::operator=(ScoreFileRead&&) noexcept = default;
ScoreFileRead::~ScoreFileRead() = default;

namespace {

bool ApplyReadScoreFile(const std::u16string& path, ReadProblem problem, const ScoreFileData& data) {
    gLastReadCutShort = false;
    // The memory the new score needs is looked for now, on the score's thread, right before the
    // open score is replaced.
    if (problem == ReadProblem::None && !MemoryForScoreAvailable(data)) problem = ReadProblem::NoMemory;
    if (problem != ReadProblem::None) {
        ShowReadProblem(problem);
        return false;
    }
    if (data.cutShort) TellCutShort();
    if (!ApplyOrReset(data, path, 0)) return false;
    if (data.cutShort) {
        MarkCutShortScore();
        return true;
    }
    gScoreFilePath = path;
    return true;
}

}  // namespace

bool OpenScoreFile(ScoreFileRead&& read) {
    bool opened = false;
    {
        const ScoreFileRead taken = std::move(read);
        if (taken.data_)
            opened = ApplyReadScoreFile(taken.path_, static_cast<ReadProblem>(taken.problem_), *taken.data_);
    }
    // The file's parsed tables are freed by now, a big score's worth of blocks.
    ReturnFreedMemory();
    return opened;
}

bool OpenScoreFile(const std::u16string& path) { return OpenScoreFile(ScoreFileRead(path)); }

int32_t IsOldStaffFile(const std::u16string& path) {
    // The tag stands on the first line: only the file's first bytes are read.
    std::string head;
    if (ReadRegularFileHead(PathOfText(path), 4096, head) != FileReadProblem::None) return 0;
    return TagOfFirstLine(head) == kRetiredStaffTag ? 1 : 0;
}

}  // namespace notarion
