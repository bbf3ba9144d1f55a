#pragma once
// The page number at the foot of the page and the texts of the main window's status panels,
// both refreshed at the end of every complete page redraw. The texts are made here; the window
// shows them through the StatusPanels port, which it installs when it exists.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

// The status panels of the main window, numbered from 1.
class StatusPanels {
public:
    virtual ~StatusPanels() = default;
    virtual void SetPanelText(int panel, std::u16string_view text) = 0;
};

// Test double and default: keeps the text of every panel and the order of the writes.
class RecordingStatusPanels : public StatusPanels {
public:
    void SetPanelText(int panel, std::u16string_view text) override;
    // The text last written to a panel; empty when it was never written.
    std::u16string Text(int panel) const;
    std::map<int, std::u16string> texts;
    std::vector<int> writes;  // panel numbers in the order they were written
};

// The panels in use; without an installed window, a recording set that only keeps the texts.
StatusPanels& CurrentStatusPanels();
void SetStatusPanels(StatusPanels* panels);  // nullptr restores the default
// The panels used when none is set: the main window installs its own here.
void SetDefaultStatusPanels(StatusPanels* panels);

// Installs a recording double for the lifetime of the object.
class ScopedStatusPanels {
public:
    ScopedStatusPanels() { SetStatusPanels(&panels); }
    ~ScopedStatusPanels() { SetStatusPanels(nullptr); }
    ScopedStatusPanels(const ScopedStatusPanels&) = delete;
    ScopedStatusPanels& operator=(const ScopedStatusPanels&) = delete;
    RecordingStatusPanels panels;
};

// STAND-IN: the start-page dialog (指定页码) replaces this with its own value. The first page
// number of a print that starts its numbering elsewhere; 0 when none is set.
extern int32_t gStartPage;

// A number as the status bar and the page foot write it: one blank in place of a plus sign,
// no trailing zeros (72 gives " 72", 72.5 gives " 72.5").
std::u16string StatusNumber(double value);

// Panels 2 to 6: tempo, time signature, number of voices, current page, number of pages.
void RefreshStatusBar();
// The page number at the foot of the page on the current drawing target; nothing on a print
// that numbers its pages from a start page of its own.
void DrawPageNumber();

}  // namespace notarion
