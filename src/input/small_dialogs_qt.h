#pragma once
// The windows of the small editing dialogs: Form8 (key), Sezi2 (credits and title), Form10
// (text) and 设置跳转 (volta numbers). Each applies its captions when it loads and forwards its
// events to its model.
#include <QDialog>

#include "input/small_dialogs.h"

class QLineEdit;
class QPushButton;

namespace notarion {

class Form8 : public QDialog {
public:
    explicit Form8(QWidget* parent = nullptr);
    Form8Model& Model() { return model_; }
    void done(int result) override;

private:
    Form8Model model_;
    bool confirmed_ = false;
};

class Sezi2 : public QDialog {
public:
    explicit Sezi2(QWidget* parent = nullptr);
    Sezi2Model& Model() { return model_; }

private:
    Sezi2Model model_;
    QLineEdit* text_[3] = {};
};

class Form10 : public QDialog {
public:
    explicit Form10(QWidget* parent = nullptr);
    // Shows the form's state (the text and font kept from the last use).
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // The font chooser of Command2; tests replace it.
    static bool (*ChooseFont)(QWidget* parent, Form10State& state);

private:
    QLineEdit* text1_ = nullptr;
};

class 设置跳转 : public QDialog {
public:
    explicit 设置跳转(QWidget* parent = nullptr);
    设置跳转Model& Model() { return model_; }
    void showEvent(QShowEvent* event) override;

private:
    设置跳转Model model_;
};

// Modal showings: the key tool, the credits menu, the text tool (at a point of the screen)
// and the volta tool.
// True when a key was chosen with "确   定"; closed from its title bar, nothing is chosen.
bool ShowForm8Modal(QWidget* parent);
void ShowSezi2Modal(QWidget* parent);
void ShowForm10Modal(QWidget* parent, QPoint topLeft);
void Show设置跳转Modal(QWidget* parent);

}  // namespace notarion
