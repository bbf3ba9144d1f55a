#include "layout/page_clipboard_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace notarion {

int32_t CopyPictureToClipboard(const QImage& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (picture.isNull() || clipboard == nullptr) return 0;
    // The clipboard keeps its own copy; later drawing on the picture does not change it.
    clipboard->setImage(picture.copy());
    return 0;
}

int32_t CopyPictureToClipboard(QWidget& pictureBox) {
    const QPixmap shot = pictureBox.grab();
    if (shot.isNull()) return 0;
    return CopyPictureToClipboard(shot.toImage());
}

}  // namespace notarion
