#pragma once
// The jukebox window `Form2` on Qt: it shows the state of the jukebox model and forwards every
// event to it (clicks, drags onto the figures and the title plate, pointer moves, keys, the
// 500 ms status poll and the 56 ms slide show timer).
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

namespace notarion {

class Form2Window : public QWidget {
public:
    Form2Window();
    ~Form2Window() override;
    // Shows the model's state on the widgets.
    void Sync();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The pointer at this point of the window: the corner areas show or hide what lies there.
    void PointerAt(QPoint at);
    void FillDir1();
    std::array<QPushButton*, 50> songs_{};
    QPushButton* title_ = nullptr;   // SSCommand4
    QPushButton* loop_ = nullptr;    // SSCommand5
    QComboBox* drive1_ = nullptr;
    QListWidget* dir1_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    QLabel* panel1_ = nullptr;
    std::array<QLabel*, 2> figures_{};
    std::array<QLabel*, 2> boxes_{};
    std::array<QLabel*, 2> speed_{};
    QLabel* picture2_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    bool syncing_ = false;
};

// Opens the jukebox (the main window's menu entry): one window, not modal.
void ShowJukeboxWindow();
Form2Window* JukeboxWindow();
// Ends the window before the application goes (the jukebox's values stay).
void DestroyJukeboxWindow();
// A picture of one of the two dancing figures (frame 0 or 1).
QPixmap DancingFigure(int frame, int width, int height);
// Installs the picture measure of the background (Qt image reader).
void InstallJukeboxPictures();

}  // namespace notarion
