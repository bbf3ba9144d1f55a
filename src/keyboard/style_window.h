#pragma once
// The percussion style window `自动打击乐风格` and its save-options window
// `自动打击风格保存选项`, as plain models that the Qt forms forward their events to. The style
// window shows one button per style of the loaded library, captures a pattern from the first
// two lines of the score, writes it to a style file, and applies the chosen style to the row's
// voice and the one below it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "keyboard/style_file.h"

namespace notarion {

// One button of the array Command1: caption, place in twips and visibility.
struct StyleButton {
    std::u16string caption;
    int32_t left = 330;
    int32_t top = 120;
    bool visible = true;
};

// The default libraries in the program's resources, by script.
inline constexpr char kSimplifiedStyleLibrary[] = "DrumStytle.Dsf";
inline constexpr char kTraditionalStyleLibrary[] = "DrumStytleF.Dsf";
inline constexpr char16_t kStyleFileFilter[] = u"Drum Stytle Files (*.dsf)|*.dsf";
inline constexpr char16_t kStyleDefaultFileName[] = u"MyStytle.dsf";

// The library used when the window loads: the program's resources for the script in force.
std::filesystem::path DefaultStyleLibraryPath();

class PercussionStyleWindowModel {
public:
    // The row of the line properties dialog: its position among the rows of the current page.
    int32_t RowDialogRowIndex = 0;

    // Load: the captions, then the default library of the script in force.
    void Form_Load();
    void 多语言支持();

    // Replaces the table by the file's styles and shows their buttons. A file that does not
    // parse is refused with a message naming it and its line; table and buttons stay as they
    // were. Skipped content is reported once. False when nothing was loaded.
    bool 从文件调入风格(const std::filesystem::path& path);
    // Buttons 0 to last show their styles' names and metres, in columns of ten.
    void 将风格名和节拍写在按钮上(int32_t last);
    // Fills CapturedStyle from lines 0 and 1 of the score; false when no column qualified (the
    // captured style then stays as it was).
    bool 从主界面取得鼓点();
    // The two writers: CapturedStyle under that name and metre, as the file's only style or
    // appended to it. The file is replaced through a temporary file; false (and a message)
    // when writing failed.
    bool 保存在新风格文件(const std::filesystem::path& path, const std::u16string& metre, const std::u16string& name);
    bool 添加在风格文件(const std::filesystem::path& path, const std::u16string& metre, const std::u16string& name);

    // Events.
    void Command1_Click(int32_t index) { SelectedStyleIndex = index; }
    void drdjfgk_Click();   // load an own library
    void zjddjyfg_Click();  // edit an own style in the score: a hint, then the window hides
    // Applies the selected style; closes the window unless the first question was refused.
    void Command2_Click();
    // Clears the pitches of the row's voice from the row's own line on down; the window stays open.
    void Command3_Click();

    // The score line of the dialog's row.
    int32_t RowLine() const;

    std::vector<PercussionStyle> StyleTable;  // styles 0 to 256
    std::vector<StyleButton> buttons{StyleButton{}};
    int32_t SelectedStyleIndex = -1;           // unset counts as style 0
    PercussionStyle CapturedStyle;
    bool captured = false;                     // a capture has taken at least one column
    std::map<std::u16string, std::u16string> texts;  // captions by control name
    // Places of the two command buttons (they move right of the last column of buttons).
    int32_t command3Left = 4830, command3Top = 3660, command2Left = 4860, command2Top = 4200;
    bool hidden = false;    // hidden by zjddjyfg, kept loaded
    bool closed = false;    // unloaded after Command2
};

class StyleSaveOptionsModel {
public:
    explicit StyleSaveOptionsModel(PercussionStyleWindowModel& styles) : styles_(styles) {}
    void Form_Load();
    void 多语言支持();
    // Append (Command1) and new file (保存): file dialog, capture, write. The window closes
    // after a save and stays open after a cancel or a refusal.
    void Command1_Click();
    void 保存_Click();

    std::u16string combo1 = u"4/4";
    std::u16string text1;
    std::map<std::u16string, std::u16string> texts;
    bool closed = false;

private:
    void Save(bool append);
    PercussionStyleWindowModel& styles_;
};

inline constexpr char16_t kStyleMetres[5][4] = {u"4/4", u"3/4", u"2/4", u"3/8", u"6/8"};

}  // namespace notarion
