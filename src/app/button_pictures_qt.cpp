/*
 * Turns button descriptions into icons and puts them on the main window's tool bars. ButtonIcon
 * paints or loads each distinct picture once per process and then serves it from a cache.
 * QtSymbolToolbars finds actions by object name; its symbol pictures are drawn on one reused
 * canvas, copied by StoreIcon under a character code and put on a button by ShowButtonIcon, so
 * storing must come before showing.
 */
#include "app/button_pictures_qt.h"

#include <QAction>
#include <algorithm>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QToolBar>

#include "input/button_dispatch.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "platform/qt_text.h"
#include "platform/screen.h"

namespace notarion {

namespace {

constexpr int kPictureWidth = 24;
constexpr int kPictureHeight = 22;
constexpr int kIconPixels = 16;  // the symbol-set canvas: 240 twips at 15 twips per pixel
const QColor kButtonFace(236, 236, 236);
const QColor kInk(40, 40, 40);

// The leading letter keeps the kinds apart: a text "i1" becomes "ti1" and cannot meet a theme
// icon's key. A theme icon's fallback words are not part of its key.
QString CacheKey(const ButtonPicture& picture) {
    switch (picture.kind) {
        case ButtonPicture::Kind::MusicGlyph: return QStringLiteral("g%1").arg(picture.glyph);
        case ButtonPicture::Kind::ThemeIcon: return QStringLiteral("i") + QString::fromLatin1(picture.themeName);
        case ButtonPicture::Kind::Text: break;
    }
    return QStringLiteral("t") + Q(picture.text);
}

// The music glyph at the size that fits its ink into the picture, centred.
void PaintGlyph(QPainter& painter, char32_t glyph) {
    const QString text = QString::fromUcs4(&glyph, 1);
    QFont font(Q(kMusicFontFamily));
    font.setPixelSize(20);
    QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    // A glyph without ink would make the scale below divide by zero.
    if (ink.isEmpty()) return;
    // The ink measured at 20 pixels must fit 18 by 18, and the cap of 1.6 stops small signs from
    // growing too large. Ink of 9 by 30 gives min(1.6, 2, 0.6) = 0.6, so the font becomes 12
    // pixels.
    const double scale = std::min({1.6, (kPictureWidth - 6) / ink.width(), (kPictureHeight - 4) / ink.height()});
    font.setPixelSize(std::max(6, static_cast<int>(20 * scale)));
    // Measured again because the final size is cut to a whole number and has a floor of 6.
    ink = QFontMetricsF(font).tightBoundingRect(text);
    painter.setFont(font);
    // Centres the ink itself, since a music glyph may lie far above or below its baseline.
    const QPointF origin(kPictureWidth / 2.0 - ink.center().x(), kPictureHeight / 2.0 - ink.center().y());
    painter.drawText(origin, text);
}

void PaintText(QPainter& painter, const std::u16string& text) {
    const QString words = Q(text);
    const bool twoRows = words.contains(QLatin1Char('\n'));
    QFont font = painter.font();
    // Starting size: 9 for two rows or more than three characters, 10 for two or three, 13 for
    // one. The loop tests sizes down to 7; 6 is taken unmeasured as the last resort.
    int pixels = twoRows || words.size() > 3 ? 9 : words.size() > 1 ? 10 : 13;
    // Smaller until the widest row fits the button.
    for (; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        double widest = 0;
        for (const QString& row : words.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(row));
        if (widest <= kPictureWidth - 2) break;
    }
    font.setPixelSize(pixels);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, kPictureWidth, kPictureHeight), Qt::AlignCenter, words);
}

}  // namespace

// The static initialiser runs this body once per process, so later calls cost nothing.
void UseIconTheme() {
    // The desktop's own theme where it has the standard actions; the Tango theme (installed by
    // the set-up) otherwise, also where no desktop names a theme (a bare X server, offscreen).
    static const bool done = [] {
        // Without a desktop's platform theme Qt looks only in its resources: add the system's
        // icon folders ($XDG_DATA_DIRS/icons).
        QStringList paths = QIcon::themeSearchPaths();
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
        const QString data = dirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : QString::fromLocal8Bit(dirs);
        for (const QString& dir : data.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString icons = dir + QStringLiteral("/icons");
            if (!paths.contains(icons)) paths.append(icons);
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon(QStringLiteral("document-open")))
            QIcon::setThemeName(QString::fromLatin1(kIconTheme));
        // Set even when the desktop's theme is kept, so that an icon missing there can still be
        // found.
        QIcon::setFallbackThemeName(QString::fromLatin1(kIconTheme));
        return true;
    }();
    (void)done;
}

QIcon ButtonIcon(const ButtonPicture& picture) {
    // Entries are never dropped: a theme icon found once stays the same if the desktop's theme
    // changes later.
    static std::map<QString, QIcon> made;
    const QString key = CacheKey(picture);
    if (const auto it = made.find(key); it != made.end()) return it->second;
    if (picture.kind == ButtonPicture::Kind::ThemeIcon) {
        UseIconTheme();
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(picture.themeName));
        if (!icon.isNull()) return made[key] = icon;
        // Without the theme the button shows its words.
        return made[key] = ButtonIcon(ButtonPicture{ButtonPicture::Kind::Text, picture.text, 0, nullptr});
    }
    QPixmap pixmap(kPictureWidth, kPictureHeight);
    pixmap.fill(kButtonFace);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(kInk);
    if (picture.kind == ButtonPicture::Kind::MusicGlyph) PaintGlyph(painter, picture.glyph);
    else PaintText(painter, picture.text);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return made[key] = QIcon(pixmap);
}

QtSymbolToolbars::QtSymbolToolbars(QMainWindow& form) : form_(form) {}
QtSymbolToolbars::~QtSymbolToolbars() = default;

void QtSymbolToolbars::ShowSetToggle(bool pressed, int32_t image) {
    // Every action of this name in the window is updated, whichever tool bar holds it.
    for (QAction* action : form_.findChildren<QAction*>(QStringLiteral("a61"))) {
        action->setCheckable(true);
        action->setChecked(pressed);
        action->setIcon(ButtonIcon(PictureOfButton(1, u"a61", {}, image)));
    }
}

void QtSymbolToolbars::PressButton(int32_t button, int32_t mode) {
    int32_t code = button;
    int32_t index = mode;
    // The qualifier selects the free function; without it the method would call itself. Changes to
    // the two local copies would not reach the caller.
    notarion::PressButton(code, index);
}

void QtSymbolToolbars::SetToolTip(std::u16string_view key, std::u16string_view text) {
    for (QAction* action : form_.findChildren<QAction*>(Q(key))) action->setToolTip(Q(text));
}

QList<QAction*> QtSymbolToolbars::ButtonActions(int32_t toolbar, const QString& key) const {
    QList<QAction*> found;
    auto* bar = form_.findChild<QToolBar*>(QStringLiteral("Toolbar1_%1").arg(toolbar));
    // A missing bar gives an empty list, so the callers' loops simply do nothing.
    if (bar == nullptr) return found;
    for (QAction* action : bar->actions())
        if (action->objectName() == key) found.push_back(action);
    return found;
}

void QtSymbolToolbars::ClearIcons() {
    for (int32_t b = kFirstSetSymbolButton; b <= kLastSymbolButton; ++b)
        for (QAction* action : ButtonActions(SymbolButtonToolbar(b), QStringLiteral("a%1").arg(b)))
            action->setIcon(QIcon());
    // The stored pictures go too, so ShowButtonIcon sets no icon until StoreIcon has filled them
    // again. Buttons below kFirstSetSymbolButton keep theirs.
    icons_.clear();
}

OutputDevice* QtSymbolToolbars::IconCanvas() {
    const double tpp = gScreenTwipsPerPixel > 0 ? static_cast<double>(gScreenTwipsPerPixel) : 15.0;
    // Created on first request and kept, so a later change of the screen scale does not affect it.
    // The pointer returned stays owned by this object.
    if (!canvas_) canvas_ = std::make_unique<QtImageDevice>(kIconPixels, kIconPixels, tpp);
    return canvas_.get();
}

void QtSymbolToolbars::StoreIcon(int32_t characterCode, const OutputDevice& canvas) {
    // Only drawings on this object's own canvas are accepted.
    if (!canvas_ || &canvas != canvas_.get()) return;
    // A deep copy, because the next symbol is drawn on the same canvas.
    icons_[characterCode] = canvas_->Picture().copy();
}

void QtSymbolToolbars::ShowButtonIcon(int32_t toolbar, std::u16string_view key, int32_t image) {
    // Images count from 1: image 1 is the character kFirstIconCharacter.
    const int32_t characterCode = image + kFirstIconCharacter - 1;
    const auto it = icons_.find(characterCode);
    for (QAction* action : ButtonActions(toolbar, Q(key))) {
        action->setCheckable(true);
        // Without a stored picture the action keeps the icon it has, though it has become
        // checkable.
        if (it != icons_.end()) action->setIcon(QIcon(QPixmap::fromImage(it->second)));
    }
}

bool QtSymbolToolbars::ShowBaseSymbolIcons() {
    OutputDevice* canvas = IconCanvas();
    bool drawn = false;
    for (int32_t b = kFirstSymbolButton; b < kFirstSetSymbolButton; ++b) {
        // A button for which nothing is drawn keeps its icon; the result is true once at least one
        // was drawn.
        if (!DrawBaseSymbolIcon(canvas, b)) continue;
        drawn = true;
        const QIcon icon(QPixmap::fromImage(canvas_->Picture().copy()));
        for (QAction* action : ButtonActions(SymbolButtonToolbar(b), QStringLiteral("a%1").arg(b)))
            action->setIcon(icon);
    }
    return drawn;
}

QImage QtSymbolToolbars::Icon(int32_t characterCode) const {
    const auto it = icons_.find(characterCode);
    // An unknown code gives a null image, which callers can test with isNull.
    return it != icons_.end() ? it->second : QImage();
}

}  // namespace notarion
