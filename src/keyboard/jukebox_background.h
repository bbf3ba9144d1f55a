#pragma once
// The background of the jukebox: two dancing figures that take turns while music plays, or a
// slow upward slide show of up to five chosen pictures in two boxes, and a hidden full view
// that shows the background alone. Pictures are measured through a hook the window installs
// (tests give fake heights); everything here is state that the window shows.
#include <array>
#include <cstdint>
#include <string>

namespace notarion {

// Background mode: 0 figures, 1 slide show running, 2 slide show frozen, 3 figures.
extern int32_t gJukeboxPicMode;
// Slowness of the slide show, 1 to 10 (default 5).
extern int32_t gJukeboxPicStep;
extern int32_t gJukeboxKeyCount;
extern int32_t gJukeboxFullView;

// Settings float #918: the figures' animation phase, 0 or 1.
inline constexpr int kSettingJukeboxFigurePhase = 918;

// The keys of the full view: the first digit twice, then the second (documented in the README).
inline constexpr int32_t kFullViewFirstKey = '8';
inline constexpr int32_t kFullViewSecondKey = '9';

// Height in twips of the picture in a file, or a negative number when it is no picture. The
// window installs the real measure; without one nothing is a picture.
extern int32_t (*JukeboxPictureHeight)(const std::u16string& file);

struct SlideRecord {
    int32_t top = 0;
    int32_t left = 0;
    std::u16string file;
    int32_t height = 0;  // of the picture shown, in twips
};

class JukeboxBackground {
public:
    // Release of a mouse button over the title plate: the left button (1) chooses a picture,
    // any other cycles the mode.
    void TitleMouseUp(int32_t button);
    // Adds a chosen picture file to the history (after the dialog): false when it cannot be read.
    bool AddPicture(const std::u16string& file);
    // Label1(0) slower, Label1(1) faster.
    void Label1_Click(int32_t index);
    // One slide show step (the 56 ms timer while the mode is 1).
    void PicChange();
    // The figure step of the status poll while music plays.
    void FigureStep();
    // The set-up when the window loads.
    void Setup();
    // A key pressed in the window: the full-view sequence.
    void KeyDown(int32_t key);
    // True while the 56 ms timer steps the slide show.
    bool SlideTimerOn() const { return gJukeboxPicMode == 1; }

    std::array<std::u16string, 7> picFiles{};  // slots 1 to 5, newest in 1
    int32_t picCount = 0;
    int32_t picPos = 0;
    int32_t slideState = 0;
    int32_t upperBox = 0, lowerBox = 1;
    std::array<SlideRecord, 3> picRecords{};   // one per Picture1 box
    // What the window shows.
    bool figure1Visible = true, figure2Visible = true;
    bool boxesVisible = false;
    bool fullView = false;  // buttons, title plate and Picture2 hidden, window maximised

private:
    void ShowBoxes(bool boxes);
    void FillBox(int32_t box, int32_t top, int32_t slot);
    void NextPicPos();
};

}  // namespace notarion
