#pragma once
// Modal message boxes. The program asks through this layer only; tests answer from a script.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

// YesNoDefaultNo: Yes and No with No as the default button (Enter answers No).
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoDefaultNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Warning, Critical };

// Answers, numbered as stored answers and the callers compare them: OK 1, Cancel 2, Yes 6, No 7.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual int Show(std::u16string_view text, std::u16string_view title, MsgButtons buttons,
                     MsgIcon icon) = 0;
};

// The boxes in use; a Qt backend by default once the application runs, the script in tests.
MessageBoxes& CurrentMessageBoxes();
// nullptr restores the default. Gives back the boxes set before (nullptr: none), so that a
// caller can put them back.
MessageBoxes* SetMessageBoxes(MessageBoxes* boxes);
// The boxes used when none is set: the application installs its Qt boxes here.
void SetDefaultMessageBoxes(MessageBoxes* boxes);

// The application title: the caption of a box asked for without one. The application keeps it
// equal to its title in the script in force.
void SetApplicationTitle(std::u16string_view title);
const std::u16string& ApplicationTitle();

// AskYesNoCancel shows the exclamation icon, and Enter answers Cancel, for every caller.
int ShowMessage(std::u16string_view text, std::u16string_view title = {},
                MsgIcon icon = MsgIcon::Information);
int AskYesNo(std::u16string_view text, std::u16string_view title = {});
int AskYesNoCancel(std::u16string_view text, std::u16string_view title = {});
int AskOkCancel(std::u16string_view text, std::u16string_view title = {});

// Test double: records every box and answers from a queue (then with a default answer).
class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        std::u16string text;
        std::u16string title;
        MsgButtons buttons;
        MsgIcon icon;
    };
    int Show(std::u16string_view text, std::u16string_view title, MsgButtons buttons,
             MsgIcon icon) override;
    void QueueAnswer(int answer) { answers_.push_back(answer); }
    int defaultAnswer = 0;  // 0: OK for an OK box, Yes for a question
    std::vector<Shown> shown;

private:
    std::deque<int> answers_;
};

// Installs a scripted double for the lifetime of the object.
class ScopedMessageBoxes {
public:
    ScopedMessageBoxes() { SetMessageBoxes(&boxes); }
    ~ScopedMessageBoxes() { SetMessageBoxes(nullptr); }
    ScriptedMessageBoxes boxes;
};

}  // namespace notarion
