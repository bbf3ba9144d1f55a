#pragma once
// The electronic keyboard window FORMDZQ, its beat editor Form7 and the conversion dialog Form4
// on Qt. Each forwards its events to the keyboard model and shows gKeyboardView.
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QTimer;

namespace notarion {

class FORMDZQ : public QDialog {
public:
    explicit FORMDZQ(QWidget* parent = nullptr);
    ~FORMDZQ() override;
    // Shows the model's state on the widgets.
    void Sync();
    // Piano mode: the main window forwards its keys here.
    void ForwardKey(QKeyEvent* event, bool down);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus(QMenuBar* bar);
    void Run(void (*command)());
    std::array<QPushButton*, 51> keys_{};
    std::array<QScrollBar*, 8> sliders_{};
    std::array<QLabel*, 8> values_{};
    std::array<QLabel*, 12> names_{};
    QPushButton* command6_ = nullptr;
    QPushButton* command7_ = nullptr;
    std::array<QAction*, 5> recent_{};
    QAction* zdyjp_ = nullptr;
    QAction* yzsbzld_ = nullptr;
    QAction* fs0_ = nullptr;
    QAction* fs1_ = nullptr;
    QAction* bcsz_ = nullptr;
    QMenu* a1_ = nullptr;
    QMenu* a2_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* refresh_ = nullptr;
    QLabel* picture_ = nullptr;
    std::array<int, 51> shownKeyDown_ = MakeUnknown();
    int32_t shownColour_ = -1;
    std::u16string shownPicture_;
    bool syncing_ = false;
    static std::array<int, 51> MakeUnknown() {
        std::array<int, 51> a{};
        a.fill(-1);
        return a;
    }
    bool unloaded_ = false;
};

class Form7 : public QDialog {
public:
    explicit Form7(QWidget* parent = nullptr);
};

class Form4 : public QDialog {
public:
    explicit Form4(QWidget* parent = nullptr);
    void Sync();
    // Escape leaves the dialog as its close button does: through its unloading, which brings
    // back the keyboard and the main window it hid.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The window of the program (one instance); nullptr while unloaded.
FORMDZQ* KeyboardWindow();
// xingshang: shows the keyboard modally over `parent` and unloads it when it closes.
void ShowKeyboardWindowModal(QWidget* parent);
// Piano mode: loads the window hidden (placed above the screen) or unloads it.
void LoadKeyboardWindowHidden(bool loaded, QWidget* parent);
// The keyboard window shown again or hidden (Form4 hides it while it runs).
void ShowKeyboardWindow(bool shown);
// Form4 shown without waiting, or unloaded.
void ShowForm4Window(bool shown, QWidget* parent);
Form4* Form4Window();

}  // namespace notarion
