#include "platform/fonts_qt.h"

#include <QFontDatabase>
#include <QStringList>

namespace notarion {

std::vector<std::u16string> QtFontCatalog::InstalledFontNames() {
    std::vector<std::u16string> out;
    for (const QString& f : QFontDatabase::families()) out.push_back(f.toStdU16String());
    return out;
}

}  // namespace notarion
