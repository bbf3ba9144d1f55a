#pragma once
// The main window `Form1` on Qt: it forwards its events (resize, close, wheel, scroll bars,
// timers, menu items) to the plain functions of the main window and shows their state.
#include <QMainWindow>
#include <QPoint>
#include <QPlainTextEdit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"

class QComboBox;
class QLabel;
class QTabBar;
class QToolBar;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class QFrame;

namespace notarion {

class QtImageDevice;
class QtArcEntryView;
class QtSymbolToolbars;

class Form1Window : public QMainWindow {
public:
    Form1Window();
    ~Form1Window() override;
    // Shows the state of the main window's model on the widgets, touching only the widgets that
    // show something else: a sync that finds nothing changed costs a few comparisons.
    //
    // The one rule that brings a change to the screen: the window syncs whenever the event loop
    // (the program's, or the modal loop of a dialog or menu) has handled what was pending and is
    // about to wait for more. Whatever changed the model (an event of this window or of another,
    // a timer, posted work), the widgets show it before the program waits, as QWidget::update()
    // paints before it waits; nothing reports a change, and a handler does not sync. The few
    // handlers that cannot wait for the loop call Sync themselves and say why.
    void Sync();
    // The page picture as drawn.
    QImage PagePicture() const;
    // The font of the first text box Text1(0), kept for the box until it is made.
    void SetText1Font(const std::u16string& face, float size);
    // Called once the window is shown (the benchmark's end point).
    static void (*OnShown)();
    // Called once the window has closed: the user's exit, after the save question.
    static void (*OnClosed)();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeSize();
    void Place(QWidget* widget, const struct ControlBox& box);
    void OnTimer1();
    void OnTimer2();
    void ConnectMenus();
    bool PageMouseEvent(QEvent* event);
    void ShowPopup(const std::vector<bool>& visibleItems);
    void SyncRowControls();
    // Shows the caption of the cursor label 界面光标 (the arc entry's prompts go there too).
    void SyncPromptLabel();
    bool RowHandleEvent(QObject* watched, QEvent* event);
    bool LyricBoxEvent(QObject* watched, QEvent* event);
    // The window's key preview: every key-down and key-up meant for a widget of this window.
    bool PreviewKey(QObject* watched, QKeyEvent* event);
    // The menu entries and toolbar buttons, when what they show may have changed.
    bool ActionsChanged();
    void SyncActions();
    // The widgets that stand over the others in the window area, in their order.
    void RaiseOverlays();
    QToolBar* ToolbarNumbered(int number);
    // True when the page picture widget shows something else than when it was last painted:
    // the page as drawn, the pictures drawn over it, or the marks painted on it.
    bool PageWidgetChanged();

    class KeyPreviewFilter;
    std::unique_ptr<KeyPreviewFilter> keyPreview_;
    // A key event is routed once, not again as it passes on to the parents of its widget. The
    // event is known by its address and its time stamp: a later key event may be made at the
    // address of one whose passage ended long ago (a key released in another window).
    struct RoutedKey {
        const QKeyEvent* event = nullptr;
        quint64 timestamp = 0;
        bool Is(const QKeyEvent* e) const { return e == event && e->timestamp() == timestamp; }
    };
    RoutedKey lastKeyDown_;
    RoutedKey lastKeyUp_;

    class PagePictureWidget;
    PagePictureWidget* pic0_ = nullptr;
    QLabel* shadow_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    QScrollBar* vscroll3_ = nullptr;
    QScrollBar* hscroll1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QFrame* frame2_ = nullptr;
    QWidget* picture2_ = nullptr;
    QLineEdit* text4_ = nullptr;
    QLabel* marker_ = nullptr;
    bool markerPressedAway_ = false;  // the marker was hidden by a press on it
    QLabel* panels_[6] = {};
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QTabBar* tabs_ = nullptr;       // TabStrip1
    QLabel* speedText_ = nullptr;   // Text2
    QLineEdit* startLine_ = nullptr;  // Text3
    QComboBox* zoom_ = nullptr;     // Combo1
    QToolBar* cursorBar_ = nullptr; // Toolbar2
    std::map<int, QToolBar*> toolbars_;  // Toolbar1(i), found on first use
    std::unique_ptr<QtArcEntryView> arcView_;  // the arc prompts and the curve dialog
    std::unique_ptr<QtImageDevice> page_;
    std::unique_ptr<QtImageDevice> glyphCache_;  // Pic5
    std::unique_ptr<QtImageDevice> inputNote_;   // Pic6
    std::unique_ptr<QtSymbolToolbars> symbolToolbars_;  // icons of the extended symbol sets
    bool baseSymbolIcons_ = false;  // the base symbol buttons have their pictures
    bool syncing_ = false;  // the widgets' change signals come from the sync, not from the user
    bool inSync_ = false;   // a sync runs (a box it shows waits in a loop that must not sync again)
    // Edits of the menu entries and buttons made outside a sync (their captions, a click that
    // ticks a button): the next sync passes over them again.
    uint64_t actionEdits_ = 0;
    // The named menu entries and toolbar buttons, all made with the window and owned by it: each
    // with its name and the number of its tool bar (-1 for a menu entry).
    struct NamedAction {
        QAction* action;
        std::u16string name;
        int toolbar;
    };
    std::vector<NamedAction> namedActions_;
    struct ShownActions;
    std::unique_ptr<ShownActions> shownActions_;  // what the entries and buttons were made from
    std::vector<RowControl> shownRows_;            // the row controls as last shown
    int32_t shownRowPointer_ = -1;                 // the drag mode the handles' pointer shows
    std::vector<int64_t> shownPage_;  // what the page widget showed when last asked to paint
    QPoint lastPress_;  // the last mouse press on the page picture
    QPoint rowHandlePress_;  // where the last press on a row handle was, on the screen
    std::u16string shownPanels_[6];        // the status-bar texts the panels show
    std::optional<std::u16string> shownText2_;  // the speed text shown; none before the first sync
    std::u16string shownBackground_;  // the background picture the window area shows
    std::vector<QPushButton*> rowHandles_;  // Command1(i), on the page picture
    std::vector<QPlainTextEdit*> rowTexts_;  // Text1(i), over the page picture
    std::unique_ptr<QFont> text1Font_;  // the font the script gives Text1(0); null: its design font
};

// Work handed to the user-interface thread (the playback worker's markers, page turns and end
// of a run, the soundfont loader's report, MIDI input) runs in Qt's event loop; the main window
// shows what it changed once the loop waits again, as after any event. The program installs
// this poster at start.
void InstallWindowUiPoster();

// The one main window, created by the first new score of start-up.
Form1Window* MainForm();
Form1Window& CreateMainForm();
void DestroyMainForm();

// The program ends only when its main window closes (the user's exit, after the save question),
// never because the last visible window closed. The program turns this on at start; false
// restores Qt's default.
void EndProgramOnlyThroughExit(bool on = true);

}  // namespace notarion
