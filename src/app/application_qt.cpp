#include "app/application.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/fonts_qt.h"
#include "platform/msgbox_qt.h"

namespace notarion {

int RunApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QtMessageBoxes boxes;
    SetDefaultMessageBoxes(&boxes);
    QtFontCatalog fonts;
    SetDefaultFontCatalog(&fonts);

    QMainWindow window;
    window.setObjectName("Form1");
    window.setWindowTitle(QStringLiteral("Notarion"));
    window.resize(1024, 768);
    window.show();
    int rc = app.exec();
    SetDefaultMessageBoxes(nullptr);
    SetDefaultFontCatalog(nullptr);
    return rc;
}

}  // namespace notarion
