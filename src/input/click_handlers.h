#pragma once
// The click handlers of the symbol, barline, block, arc, text and user-symbol tools. Each takes
// the clicked (column, line, slot), may rewrite the slot, and the tool code; the click dispatch
// has opened the undo step and runs the measure pass and the redraw afterwards.
#include <cstdint>
#include <string_view>

namespace notarion {

// Block state beyond the block editor's own: set to 0 by every paste.
extern int32_t gBlockPendingStep;

void PlaceSymbolByTool(int32_t& column, int32_t& line, int32_t& slot, int32_t tool);
void PlaceBarlineByTool(int32_t& column, int32_t& line, int32_t& slot, int32_t tool);
// Block copy (two clicks), paste, insert and delete of columns; then the arc slot of insert
// mode.
void BlockCommandByTool(int32_t& column, int32_t& line, int32_t& slot, int32_t tool);
int32_t BlockOperationByTool(int32_t column, int32_t line, int32_t slot, int32_t tool);
// While an arc's first point is placed, insert mode goes on with that point's slot.
void ApplyArcModeSlot(int32_t column, int32_t line, int32_t& slot);
void ArcClickByTool(int32_t& column, int32_t& line, int32_t& slot, int32_t tool);
// Dot, grace note, text item, eraser, key change, connecting-line removal, grouping range.
void TextAndSpecialByTool(int32_t& column, int32_t& line, int32_t& slot, int32_t tool);
void PlaceUserSymbol(int32_t& column, int32_t& line, int32_t& slot, int32_t tool);

// Attribute 2 of the item in the slot.
void SetItemCode(int32_t column, int32_t line, int32_t slot, int32_t code);
// Attribute 4 of the item in the slot and of every item of the cell with a code.
void SetItemTextAllNotes(int32_t column, int32_t line, int32_t slot, std::u16string_view text);
// The input cursor's picture goes back on the page: the pointer tracking must not paste back
// the area it saved.
void BlitInputCursor();

// The text of a text item: text, font name, bold, italic and size, each followed by "~". A "~"
// typed into the text is stored as the full-width "～" so that it cannot split the fields.
std::u16string TextItemString(std::u16string_view text, std::u16string_view fontName, bool bold,
                              bool italic, double size);

void ResetClickHandlers();

}  // namespace notarion
