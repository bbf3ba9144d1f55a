/*
 * Runs the jukebox background as plain state: mouse, key and timer calls change the mode and the
 * positions that the window draws. AddPicture puts files into numbered slots, and PicChange,
 * called repeatedly, scrolls two boxes upward and refills the one that has left the top. The mode,
 * speed and full-view values are globals outside the object, so Setup derives the visible state
 * from them when the window loads.
 */
#include "keyboard/jukebox_background.h"

#include <algorithm>
#include <cstdlib>

#include "model/settings.h"
#include "platform/file_dialog.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gJukeboxPicMode = 0;
int32_t gJukeboxPicStep = 5;
int32_t gJukeboxKeyCount = 0;
int32_t gJukeboxFullView = 0;
int32_t (*JukeboxPictureHeight)(const std::u16string& file) = nullptr;

namespace {
constexpr char16_t kPictureFilter[] = u"Graphic Files (*.BMP;*.Gif;*.JPG)|*.BMP;*.GIF;*.JPG|All Files(*.*)|*.*";
constexpr int32_t kOutOfSight = 9999;
constexpr int32_t kOverlap = 25;

int32_t HeightOf(const std::u16string& file) {
    return JukeboxPictureHeight ? JukeboxPictureHeight(file) : -1;
}
}  // namespace

void JukeboxBackground::ShowBoxes(bool boxes) {
    boxesVisible = boxes;
    figure1Visible = figure2Visible = !boxes;
}

void JukeboxBackground::TitleMouseUp(int32_t button) {
    if (button == 1) {
        FileDialogRequest request;
        request.title = gTitleOpenBackground;
        request.filter = kPictureFilter;
        request.filterIndex = 1;
        const auto chosen = CurrentFileDialogs().ShowOpen(request);
        if (chosen) AddPicture(*chosen);
        return;
    }
    // Clicks lead from 1 to 2 to 3; the next makes 4, which wraps to 1, so mode 0 does not come
    // back this way.
    ++gJukeboxPicMode;
    if (gJukeboxPicMode >= 4) {
        gJukeboxPicMode = 1;
        ShowBoxes(true);
    } else if (gJukeboxPicMode == 3) {
        ShowBoxes(false);
    }
}

bool JukeboxBackground::AddPicture(const std::u16string& file) {
    if (HeightOf(file) < 0) return false;
    // Runs from slot 5 down, because going up would copy slot 1 into all the others. The picture
    // in slot 5 drops out.
    for (int32_t slot = 5; slot >= 2; --slot) picFiles[static_cast<size_t>(slot)] = picFiles[static_cast<size_t>(slot - 1)];
    picFiles[1] = file;
    picCount = std::min(picCount + 1, 5);
    NextPicPos();
    gJukeboxPicMode = 1;
    ShowBoxes(true);
    return true;
}

void JukeboxBackground::NextPicPos() {
    ++picPos;
    if (picPos > 5 || picFiles[static_cast<size_t>(picPos)].empty()) picPos = 1;
}

void JukeboxBackground::Label1_Click(int32_t index) {
    if (index == 0) gJukeboxPicStep = std::min(gJukeboxPicStep + 1, 10);
    else gJukeboxPicStep = std::max(gJukeboxPicStep - 1, 1);
}

void JukeboxBackground::FillBox(int32_t box, int32_t top, int32_t slot) {
    SlideRecord& r = picRecords[static_cast<size_t>(box)];
    r.top = top;
    r.left = 0;
    r.file = picFiles[static_cast<size_t>(slot)];
    r.height = std::max(HeightOf(r.file), 0);
}

void JukeboxBackground::PicChange() {
    if (slideState == 0) {
        if (picCount < 1) return;
        picPos = 1;
        upperBox = 0;
        lowerBox = 1;
        slideState = 1;
        FillBox(upperBox, 0, 1);
        picRecords[static_cast<size_t>(lowerBox)].top = kOutOfSight;
        return;
    }
    if (picCount < 2) return;
    if (slideState == 1) {
        slideState = 2;
        FillBox(1, picRecords[0].top + picRecords[0].height, 1);
        return;
    }
    SlideRecord& upper = picRecords[static_cast<size_t>(upperBox)];
    SlideRecord& lower = picRecords[static_cast<size_t>(lowerBox)];
    // A height of 4000 at step 5 gives 4000 / 400 = 10 twips a call, so the picture passes in 400
    // calls. Both boxes move by the same amount and stay joined.
    const int32_t d = upper.height / (gJukeboxPicStep * 80);
    lower.top -= d;
    upper.top -= d;
    if (upper.height + upper.top <= 0) {
        NextPicPos();
        // The box that left the top is refilled under the other, 25 twips into it, and then the
        // two swap roles. The fill must come before the swap, while upperBox still names the box
        // that left.
        FillBox(upperBox, lower.top + lower.height - kOverlap, picPos);
        std::swap(upperBox, lowerBox);
    }
}

void JukeboxBackground::FigureStep() {
    float& phase = gSettingsFloats[kSettingJukeboxFigurePhase];
    phase = phase == 0.0f ? 1.0f : 0.0f;
    if (gJukeboxPicMode == 0 || gJukeboxPicMode == 3) {
        figure1Visible = phase == 1.0f;
        figure2Visible = phase == 0.0f;
    }
}

void JukeboxBackground::Setup() {
    ShowBoxes(!(gJukeboxPicMode == 0 || gJukeboxPicMode == 3));
    for (SlideRecord& r : picRecords)
        if (!r.file.empty()) r.height = std::max(HeightOf(r.file), 0);
    fullView = gJukeboxFullView == 1;
}

// The first key twice makes the count 2 * 56 = 112, which lets the second key toggle the view. A
// third press makes 168, so the second key then just resets the count.
void JukeboxBackground::KeyDown(int32_t key) {
    if (key == kFullViewFirstKey) {
        gJukeboxKeyCount += key;
    } else if (key == kFullViewSecondKey && gJukeboxKeyCount == 2 * kFullViewFirstKey) {
        gJukeboxFullView = gJukeboxFullView == 1 ? 0 : 1;
        gJukeboxKeyCount = 0;
    } else {
        gJukeboxKeyCount = 0;
    }
    fullView = gJukeboxFullView == 1;
}

}  // namespace notarion
