#pragma once
// The tool-bar button pictures on Qt, and the main window's side of the extended symbol sets:
// the icons drawn from the active set's face, the set toggle and the group tooltips.
#include <QIcon>
#include <QImage>
#include <QList>
#include <map>
#include <memory>

#include "app/button_pictures.h"
#include "render/ext_symbols.h"

class QAction;
class QMainWindow;

namespace notarion {

class QtImageDevice;

// The freedesktop icon theme the set-up installs (tango-icon-theme).
inline constexpr char kIconTheme[] = "Tango";
// Makes the standard icons come from the desktop's theme where it has them, else from kIconTheme.
void UseIconTheme();

// The 24 x 22 pixel picture of a button (kept once made); a theme icon as the theme draws it.
QIcon ButtonIcon(const ButtonPicture& picture);

// The symbol tool bars of a main window: icons drawn on a 16 x 16 pixel canvas, kept by
// character code, shown on the buttons a121 .. a340 of Toolbar1_3 .. Toolbar1_14.
class QtSymbolToolbars : public SymbolToolbarWindow {
public:
    explicit QtSymbolToolbars(QMainWindow& form);
    ~QtSymbolToolbars() override;

    void ShowSetToggle(bool pressed, int32_t image) override;
    void PressButton(int32_t button, int32_t mode) override;
    void SetToolTip(std::u16string_view key, std::u16string_view text) override;
    void ClearIcons() override;
    OutputDevice* IconCanvas() override;
    void StoreIcon(int32_t characterCode, const OutputDevice& canvas) override;
    void ShowButtonIcon(int32_t toolbar, std::u16string_view key, int32_t image) override;

    // The icon kept for a character code (a null image when none).
    QImage Icon(int32_t characterCode) const;
    // Draws the icons of the base symbol buttons a101 .. a120 from the start-up glyph table;
    // false while the table is still empty (nothing is drawn then).
    bool ShowBaseSymbolIcons();

private:
    // The actions of button `key` on Toolbar1(toolbar); none when the bar is missing.
    QList<QAction*> ButtonActions(int32_t toolbar, const QString& key) const;

    QMainWindow& form_;
    std::unique_ptr<QtImageDevice> canvas_;
    std::map<int32_t, QImage> icons_;
};

}  // namespace notarion
