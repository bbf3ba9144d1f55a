#pragma once
// The layout centre's commands that read and write score files: its template buttons and its
// apply button. The window asks for the file names with its own dialogs and passes them here.
// None of these commands changes the score's modified mark: the layout centre's window sets it
// on closing when the layout it leaves differs from the one it showed.
#include <cstdint>
#include <functional>
#include <string>

namespace notarion {

// Built-in templates by button index: 5 "标准模板", 2 "平滑弧线", 3 "紧凑模板", 0 "老年模板"; their
// files in the program's resource folder. Empty for another index.
std::u16string BuiltInTemplatePath(int32_t index);

// "标准模板" ... "老年模板" and "还原模板" (index 7: the layout stored in the score's own file):
// reads the layout part of the file, refills the dialog, applies it and redraws. False when the
// file could not be read (the reader has said why); the layout is then unchanged.
bool LoadTemplateByIndex(int32_t index);

// The file name the save-template dialog proposes: the score's path with ".mmb", else the
// title, else "曲名没有设置.mmb".
std::u16string ProposedTemplateName();

// "保存模板": asks before replacing an existing file, writes the layout part only. False when
// the user declined or the write failed (reported by the writer).
bool SaveLayoutTemplate(const std::u16string& path);

// "调入模板": into a numbered score the layout part of the file; into a staff score the whole
// file as the score, after `askSaveFirst` agreed (a retired staff file is refused with a
// message). Then the dialog is refilled, applied and the page redrawn.
bool LoadLayoutTemplate(const std::u16string& path, const std::function<bool()>& askSaveFirst);

// "应用新的纸张设置": apply, measure widths from the row, the dialog unchanged afterwards.
bool ApplyLayoutCentre();

}  // namespace notarion
