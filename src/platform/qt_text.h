#pragma once
// Interface text (UTF-16 inside the program) to Qt's string, at the window boundary.
#include <QFile>
#include <QString>
#include <string_view>

#include "base/text.h"

namespace notarion {

inline QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A file name from Qt (dialogs, arguments) as the program's path text: through the file
// system's bytes, so that a name that is not UTF-8 keeps its bytes.
inline std::u16string PathTextOfQt(const QString& name) {
    return TextOfPathBytes(QFile::encodeName(name).toStdString());
}

// A path text to Qt's file name.
inline QString QtPathOfText(std::u16string_view text) {
    return QFile::decodeName(QByteArray::fromStdString(PathBytes(text)));
}

}  // namespace notarion
