#include "layout/notation_convert.h"

#include <string>
#include <vector>

#include "layout/key_names.h"
#include "layout/line_dialog.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/lyrics.h"
#include "model/measure_check.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/timed_entry.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

std::u16string gProblemPlace;

std::u16string DecimalText(int32_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

void SetProblem(int32_t column, int32_t line) {
    const int32_t count = gVoiceCount > 0 ? gVoiceCount : 1;
    gProblemPlace = u"第" + DecimalText(line / count + 1) + u"行第" + DecimalText(column) + u"列";
}

int32_t CompiledKey(int32_t column, int32_t line, int32_t number) {
    if (!gCellDataIndex.Contains(column, line)) return 0;
    const int32_t record = gCellDataIndex(column, line).record;
    if (record <= 0 || static_cast<size_t>(record) >= gCellData.size()) return 0;
    return gCellData[static_cast<size_t>(record)].ItemOrZero(number).Key;
}

// The key a numbered note sounds: the compiled one, or, for a note the compiler leaves alone (a
// grace note), its degree in the key that governs it.
int32_t NumberedNoteKey(int32_t column, int32_t line, int32_t number) {
    const int32_t compiled = CompiledKey(column, line, number);
    if (compiled != 0) return compiled;
    const ScoreItem* item = CellItem(column, line, number);
    return NumberedSpellingKey(NumberedSpelling{item->pitch, item->octave, item->accidental},
                               GoverningJianpuKey(column, line));
}

// Items neither conversion copies: barlines and jump marks, code 0, dots, grace-group marks and
// the codes 58 to 69.
bool IsExcludedCode(int32_t code) {
    return code == 0 || IsBarOrJumpCode(code) || code == kCodeDot || code == kCodeGraceAfter ||
           code == kCodeGraceBefore || (code >= 58 && code <= 69);
}

bool VoiceHasNotes(int32_t voice) {
    const int32_t last = ScoreLastLine();
    for (int32_t line = voice; line <= last; line += gVoiceCount)
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item != nullptr && IsNoteCode(item->code)) return true;
            }
        }
    return false;
}

// Asks whether a target holding notes may be cleared; false when the user keeps it.
bool PrepareTarget(int32_t target) {
    if (!VoiceHasNotes(target)) return true;
    const int answer = CurrentMessageBoxes().Show(gMsgConvertTargetHasNotes, {}, MsgButtons::YesNo,
                                                  MsgIcon::Question);
    if (answer != kAnswerYes) return false;
    ClearVoiceKeepBarlines(target, true);
    return true;
}

void CarryLyrics(int32_t t, int32_t p, const ConversionOptions& options) {
    if (options.copyLyricText) {
        gLyricTexts[p] = gLyricTexts[t];
        if (gLyricAutoAlign) DistributeLyrics(p);
    }
    if (options.deleteSourceLyric) {
        gLyricTexts[t].clear();
        if (gLyricAutoAlign) DistributeLyrics(t);
    }
}

// Barlines of the source where the target cell has none, so that both measure alike.
void CarryBarline(int32_t column, int32_t t, int32_t p) {
    const int32_t code = GetItemCode(column, t, kSlotBarline, 0);
    if (code == 0 || !IsBarOrJumpCode(code)) return;
    if (GetItemCode(column, p, kSlotBarline, 0) != 0) return;
    SetItemAttr(column, p, kSlotBarline, kAttrCode, code);
}

// Key signature (sharps +) that a numbered key code is written with on a staff.
int32_t StaffSignatureOfKeyCode(int32_t keyCode) {
    return JianpuKeyTextToKeySignature(KeyCodeToJianpuKeyText(KeyCodeOfKeyItem(keyCode)));
}

void SplitDottedHalf(int32_t& code, int32_t& dots) {
    if (code == 4) {
        code = 6;
        dots = dots + 1 > 2 ? 2 : dots + 1;
    }
}

// Staff position and sign of a key under a clef and signature, with what the measure carries.
bool StaffPlace(int32_t clef, int32_t signature, int32_t key, const CarriedAccidentals& carried,
                int32_t& slot, int32_t& accidental) {
    slot = MidiKeyToStaffPosition(clef, signature, key, accidental);
    if (slot == kNoStaffPosition || slot < kSlotStaffTop || slot > kSlotStaffBottom) return false;
    if (accidental == kAccidentalNone && carried.Carried(slot)) {
        const StaffPitchTables tables = BuildStaffPitchTables(clef, signature, 0);
        const int32_t own = tables.KeyAccidental(slot);
        accidental = own == 0 ? kAccidentalNatural : own;
    }
    return true;
}

// Numbered spelling of a key with what the measure carries; false when none sounds it. The
// notes of a numbered cell sound together: `apply` records the sign for the cells after this
// one (CarriedAccidentals::EndCell), not for the other tones of the column.
bool NumberedPlace(int32_t key, int32_t keyCode, CarriedAccidentals& carried, NumberedSpelling& out,
                   bool apply) {
    auto s = SpellNumberedKey(key, keyCode);
    if (!s) return false;
    NumberedSpelling plain = *s;
    plain.accidental = 0;
    const int32_t place = NumberedSpellingKey(plain, keyCode);
    const int32_t wanted = s->accidental;
    int32_t own = wanted;
    if (carried.Sounding(place, own) != wanted) own = wanted == 0 ? 3 : wanted;
    if (carried.Sounding(place, own) != wanted) return false;
    out = *s;
    out.accidental = own;
    if (apply) carried.ApplyInCell(place, own);
    return true;
}

// The writing pass that both conversions share, once every note of the source was found
// writable: the target is cleared (after asking when it holds notes), the undo rings start
// afresh, the target voice takes its notation, and with the measure check held off each
// source line t hands its system's target line p its lyrics and line head (`writeHead`(p) adds
// the key) and each column its barline, before `writeColumn`(column, t, p, carried) writes the
// column's items. `carried` holds the accidentals of the measure, cleared at a barline of
// either line.
template <class WriteHead, class WriteColumn>
ConversionResult WriteConvertedVoice(int32_t source, int32_t target, int32_t targetType,
                                     const ConversionOptions& options, WriteHead writeHead,
                                     WriteColumn writeColumn) {
    const int32_t count = gVoiceCount > 0 ? gVoiceCount : 1;
    const int32_t last = ScoreLastLine();
    if (!PrepareTarget(target)) return ConversionResult::TargetKept;
    ResetUndoRings();
    gVoiceInfo[target % count].notationType = targetType;
    const int32_t savedCheck = gMeasureCheckOff;
    gMeasureCheckOff = 1;
    for (int32_t t = source; t <= last; t += count) {
        const int32_t p = FirstLineOfSystem(t) + target;
        CarryLyrics(t, p, options);
        SetItemAttr(gFirstColumn, p, kLineHeadSlot, kAttrCode, kLineHeadCode);
        writeHead(p);
        CarriedAccidentals carried;
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, t)) continue;
            if (IsBarOrJumpCode(GetItemCode(column, t, kSlotBarline, 0)) ||
                IsBarOrJumpCode(GetItemCode(column, p, kSlotBarline, 0)))
                carried.Clear();
            CarryBarline(column, t, p);
            writeColumn(column, t, p, carried);
        }
    }
    gMeasureCheckOff = savedCheck;
    return ConversionResult::Done;
}

}  // namespace

std::u16string LastConversionProblemPlace() { return gProblemPlace; }

bool IsOffChordJianpuItem(int32_t column, int32_t itemNumber, int32_t line) {
    const ScoreItem* item = CellItem(column, line, itemNumber);
    if (item == nullptr) return false;
    if (item->code == kCodeGraceAfter || item->code == kCodeGraceBefore) return true;
    return item->code == kCodeJianpuNote && !IsChordSlot(item->slot);
}

ConversionResult ConvertJianpuRowToStaff(int32_t source, int32_t target, const ConversionOptions& options) {
    gProblemPlace.clear();
    const int32_t count = gVoiceCount > 0 ? gVoiceCount : 1;
    if (gVoiceInfo[source % count].notationType != kVoiceJianpu ||
        gVoiceInfo[target % count].notationType != kVoiceStaff)
        return ConversionResult::WrongTypes;
    CompilePerformanceOrder(0);
    const int32_t last = ScoreLastLine();
    const int32_t keyCode = GetItemAttr(gFirstColumn, source, kLineHeadSlot, kAttrPitch);
    const int32_t signature = StaffSignatureOfKeyCode(keyCode);

    // Every note must have a place on the target's staff before anything is written.
    for (int32_t t = source; t <= last; t += count) {
        const int32_t p = FirstLineOfSystem(t) + target;
        const int32_t clef = GetItemAttr(gFirstColumn, p, kLineHeadSlot, kAttrPitch);
        CarriedAccidentals probe;
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, t)) continue;
            for (int32_t n = 1; n <= gCellGrid(column, t).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, t, n);
                if (item == nullptr || item->code != kCodeJianpuNote || item->pitch == 128) continue;
                int32_t slot = 0, accidental = 0;
                if (!StaffPlace(clef, signature, NumberedNoteKey(column, t, n), probe, slot, accidental)) {
                    SetProblem(column, t);
                    ShowMessage(gMsgConvertNoteUnwritable + gProblemPlace);
                    return ConversionResult::Unwritable;
                }
            }
        }
    }
    int32_t clef = 0;  // of the target line being written
    const auto writeHead = [&](int32_t p) {
        SetItemAttr(gFirstColumn, p, kLineHeadSlot, kAttrAccidental, signature);
        clef = GetItemAttr(gFirstColumn, p, kLineHeadSlot, kAttrPitch);
    };
    const auto writeColumn = [&](int32_t column, int32_t t, int32_t p, CarriedAccidentals& carried) {
        const int32_t items = gCellGrid(column, t).itemCount;
        for (int32_t n = 1; n <= items; ++n) {
            const ScoreItem* item = CellItem(column, t, n);
            if (item == nullptr) continue;
            if (item->code == kCodeJianpuNote) {
                const ScoreItem src = *item;
                int32_t code = src.duration, dots = src.dots;
                SplitDottedHalf(code, dots);
                if (!IsChordSlot(src.slot)) {  // a grace note
                    const int32_t mark = GetItemCode(column, t, kSlotGraceAnchor, 0);
                    const int32_t at = mark == kCodeGraceBefore ? column - 1
                                       : mark == kCodeGraceAfter ? column + 1 : 0;
                    int32_t slot = 0, accidental = 0;
                    if (at == 0 || src.pitch == 128 ||
                        !StaffPlace(clef, signature, NumberedNoteKey(column, t, n), carried, slot, accidental))
                        continue;
                    SetItemAttr(at, p, slot, kAttrCode, kCodeStaffNote);
                    SetItemAttr(at, p, slot, kAttrPitch, kStaffKindHead);
                    SetItemAttr(at, p, slot, kAttrAccidental, accidental);
                    SetItemAttr(at, p, slot, kAttrLayer, 3);
                    SetItemAttr(at, p, slot, kAttrDuration, 24);
                    continue;
                }
                if (src.pitch == 128) {  // a rest goes to the middle line
                    ResetSlotItem(column, p, kSlotMiddle);
                    SetItemAttr(column, p, kSlotMiddle, kAttrCode, kCodeStaffNote);
                    SetItemAttr(column, p, kSlotMiddle, kAttrPitch, kStaffKindRest);
                    SetItemAttr(column, p, kSlotMiddle, kAttrDuration, code);
                    SetItemAttr(column, p, kSlotMiddle, kAttrDots, dots);
                    SetItemAttr(column, p, kSlotMiddle, kAttrLayer, src.layer);
                    continue;
                }
                int32_t slot = 0, accidental = 0;
                StaffPlace(clef, signature, CompiledKey(column, t, n), carried, slot, accidental);
                carried.Apply(slot, accidental);
                ResetSlotItem(column, p, slot);
                SetItemAttr(column, p, slot, kAttrCode, kCodeStaffNote);
                SetItemAttr(column, p, slot, kAttrPitch, kStaffKindHead);
                SetItemAttr(column, p, slot, kAttrDuration, code);
                SetItemAttr(column, p, slot, kAttrAccidental, accidental);
                SetItemAttr(column, p, slot, kAttrGroup, src.group);
                SetItemAttr(column, p, slot, kAttrText, src.text);
                SetItemAttr(column, p, slot, kAttrLayer, src.layer);
                SetItemAttr(column, p, slot, kAttrDots, dots);
                CheckMeasureStaff(column, p, slot);
            } else if (!IsExcludedCode(item->code)) {
                CopyItemByType(column, item->slot, p, column, item->slot, t);
            }
        }
    };
    const ConversionResult written =
        WriteConvertedVoice(source, target, kVoiceStaff, options, writeHead, writeColumn);
    if (written != ConversionResult::Done) return written;
    ExpandCompactArcCodes(target);
    MarkScoreModified();
    RedrawCurrentPage(0);
    return ConversionResult::Done;
}

ConversionResult ConvertStaffRowToJianpu(int32_t source, int32_t target, const ConversionOptions& options) {
    gProblemPlace.clear();
    const int32_t count = gVoiceCount > 0 ? gVoiceCount : 1;
    if (gVoiceInfo[source % count].notationType != kVoiceStaff ||
        gVoiceInfo[target % count].notationType != kVoiceJianpu)
        return ConversionResult::WrongTypes;
    CompilePerformanceOrder(0);
    const int32_t last = ScoreLastLine();
    const int32_t keyCode =
        KeySignatureToKeyCode(GetItemAttr(gFirstColumn, source, kLineHeadSlot, kAttrAccidental));

    // Each staff note must have a numbered spelling and a chord slot before anything is written.
    for (int32_t t = source; t <= last; t += count) {
        CarriedAccidentals probe;
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, t)) continue;
            if (IsBarOrJumpCode(GetItemCode(column, t, kSlotBarline, 0))) probe.Clear();
            int32_t tones = 0;
            for (int32_t slot = kSlotStaffBottom; slot >= kSlotStaffTop; --slot) {
                const int32_t n = LocateItemBySlot(column, t, slot);
                if (n == 0) continue;
                const ScoreItem* item = CellItem(column, t, n);
                if (item == nullptr || item->code != kCodeStaffNote || item->layer == 3) continue;
                NumberedSpelling s;
                const bool rest = item->pitch == kStaffKindRest;
                if (++tones > 5 || (!rest && !NumberedPlace(CompiledKey(column, t, n), keyCode, probe, s, true))) {
                    SetProblem(column, t);
                    ShowMessage(gMsgConvertNoteUnwritable + gProblemPlace);
                    return ConversionResult::Unwritable;
                }
            }
            probe.EndCell();
        }
    }
    const auto writeHead = [&](int32_t p) {
        SetItemAttr(gFirstColumn, p, kLineHeadSlot, kAttrPitch, keyCode);
    };
    const auto writeColumn = [&](int32_t column, int32_t t, int32_t p, CarriedAccidentals& carried) {
        int32_t counter = 29;
        for (int32_t slot = 57; slot >= kSlotStaffTop; --slot) {
            if (slot == kSlotBarline) continue;
            const int32_t n = LocateItemBySlot(column, t, slot);
            if (n == 0) continue;
            const ScoreItem* found = CellItem(column, t, n);
            if (found == nullptr || found->layer == 3) continue;
            const ScoreItem src = *found;
            if (src.code == kCodeStaffNote && slot <= kSlotStaffBottom) {
                counter -= 6;
                NumberedSpelling s;
                if (src.pitch == kStaffKindRest) s = NumberedSpelling{128, 0, 0};
                else NumberedPlace(CompiledKey(column, t, n), keyCode, carried, s, true);
                int32_t code = src.duration, dots = src.dots;
                SplitDottedHalf(code, dots);
                ResetSlotItem(column, p, counter);
                SetItemAttr(column, p, counter, kAttrCode, kCodeJianpuNote);
                SetItemAttr(column, p, counter, kAttrPitch, s.degree);
                SetItemAttr(column, p, counter, kAttrAccidental, s.accidental);
                SetItemAttr(column, p, counter, kAttrOctave, s.octave);
                SetItemAttr(column, p, counter, kAttrDuration, code);
                SetItemAttr(column, p, counter, kAttrGroup, src.group);
                SetItemAttr(column, p, counter, kAttrDots, dots);
                if (IsArcTag(src.text) && src.text.size() >= 4) {
                    const std::u16string marks = GetItemText(column, p, counter, kAttrText);
                    SetItemAttr(column, p, counter, kAttrText,
                                SetJianpuArcMark(marks, MapTupletTagName(std::u16string_view(src.text).substr(1, 3)), 1, 0));
                } else if (GetItemText(column, p, counter, kAttrText).empty()) {
                    SetItemAttr(column, p, counter, kAttrText, src.text);
                }
                SetItemAttr(column, p, counter, kAttrLayer, src.layer);
                CheckMeasureJianpu(column, p, counter);
            } else if (!IsExcludedCode(src.code)) {
                int32_t at = slot;
                if (IsArcTag(src.text) && src.text.size() >= 4) {
                    at = kSlotMiddle;
                    if (GetItemCode(column, p, at, 0) == 0) SetItemAttr(column, p, at, kAttrCode, src.code);
                    const std::u16string marks = GetItemText(column, p, at, kAttrText);
                    SetItemAttr(column, p, at, kAttrText,
                                SetJianpuArcMark(marks, MapTupletTagName(std::u16string_view(src.text).substr(1, 3)), 1, 0));
                } else {
                    SetItemAttr(column, p, at, kAttrCode, src.code);
                    SetItemAttr(column, p, at, kAttrText, src.text);
                    SetItemAttr(column, p, at, kAttrPitch, src.pitch);
                    SetItemAttr(column, p, at, kAttrGroup, src.group);
                    SetItemAttr(column, p, at, kAttrLayer, src.layer);
                    SetItemAttr(column, p, at, kAttrColour, static_cast<double>(src.color));
                    SetItemAttr(column, p, at, kAttrFineOffset, src.fineOffset);
                }
            }
        }
        carried.EndCell();
    };
    const ConversionResult written =
        WriteConvertedVoice(source, target, kVoiceJianpu, options, writeHead, writeColumn);
    if (written != ConversionResult::Done) return written;
    MarkScoreModified();
    RedrawCurrentPage(0);
    return ConversionResult::Done;
}

}  // namespace notarion
