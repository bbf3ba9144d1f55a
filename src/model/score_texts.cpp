/*
 * Holds the open score's texts and drawing options as globals and counts its changes.
 * CountScoreChange runs the waiting work first, then raises the count, then tells the watcher, so
 * the watcher reads the new count. MarkScoreModified sets its flag before all this, so the waiting
 * work already sees gScoreModified as 1.
 */
#include "model/score_texts.h"

namespace notarion {

int32_t gScoreModified = 0;
uint64_t gScoreEditCount = 0;

void MarkScoreModified() {
    gScoreModified = 1;
    CountScoreChange();
}

namespace {
void (*gBeforeScoreChange)() = nullptr;
void (*gScoreChangeWatcher)() = nullptr;
}  // namespace

void CountScoreChange() {
    BeforeScoreChange();
    ++gScoreEditCount;
    if (gScoreChangeWatcher != nullptr) gScoreChangeWatcher();
}

void SetBeforeScoreChange(void (*work)()) { gBeforeScoreChange = work; }

void SetScoreChangeWatcher(void (*watcher)()) { gScoreChangeWatcher = watcher; }

void BeforeScoreChange() {
    if (gBeforeScoreChange == nullptr) return;
    void (*const work)() = gBeforeScoreChange;
    // The slot is emptied before the call: work that itself reaches CountScoreChange is not run
    // again without end, and work that installs a successor does not lose it.
    gBeforeScoreChange = nullptr;
    work();
}
std::u16string gScoreFilePath;
std::u16string gScoreTitle;
std::u16string gComposerText;
std::u16string gLyricistText;
std::u16string gHeaderLong;
int32_t gInfoWindowOff = 0;
std::u16string gBackgroundPicture;
std::u16string gVariantTable[40];

std::u16string gMidiWriteValue;
std::u16string gMidiCopyrightText;
std::u16string gMidiWriteBuffer;

float gFontZoom = 1.0f;
int32_t gRepeatDrawStep = 8;
int32_t gArcStyle = 0;
std::u16string gTimbreMarkTexts[40];
int32_t gScoreHeaderFlag = 0;
int32_t gLyricsOff = 0;
int32_t gShowTimbre = 0;

int16_t gBarNumberStyle = 0;
int32_t gBarNumberInterval = 0;
int32_t gBarNumberBoxOff = 0;

int32_t gArcIdCounter = 0;

}  // namespace notarion
