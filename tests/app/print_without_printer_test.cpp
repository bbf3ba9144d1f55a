// Printing on a system without a printer: Qt's print dialog prints to a PDF file, so the precise
// print reaches that dialog and the start-up says nothing about a missing printer.
#include <QComboBox>
#include <QDialog>
#include <QPrintDialog>
#include <QPrinterInfo>

#include "main_window_fixture.h"
#include "platform/device.h"
#include "platform/device_qt.h"
#include "render/render_device.h"

namespace notarion {
namespace {

class PrintWithoutPrinterTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        SetPrinterProbe(&QtPrinterAvailable);
    }
    void TearDown() override {
        SetPrinterProbe(nullptr);
        MainWindowTest::TearDown();
    }
};

TEST_F(PrintWithoutPrinterTest, PrecisePrintOffersAPdfFileAndStartUpGivesNoPrinterNotice) {
    // The test machine has no system printer: exactly the case in question.
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty());
    TestPrinterAvailable();
    EXPECT_TRUE(boxes.boxes.shown.empty());

    struct Seen {
        bool startPage = false, printDialog = false, offersPdf = false;
    };
    static Seen seen;
    seen = Seen{};
    static std::function<void()> answer;
    answer = [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            QTimer::singleShot(10, [] { answer(); });
            return;
        }
        if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            seen.printDialog = true;
            for (QComboBox* printers : print->findChildren<QComboBox*>())
                for (int i = 0; i < printers->count(); ++i)
                    if (printers->itemText(i).contains(QStringLiteral("PDF"))) seen.offersPdf = true;
            print->reject();
            return;
        }
        if (modal->objectName() == QStringLiteral("指定页码")) seen.startPage = true;
        static_cast<QDialog*>(modal)->accept();
        QTimer::singleShot(10, [] { answer(); });
    };
    QTimer::singleShot(0, [] { answer(); });
    精密打印_Click();
    EXPECT_TRUE(seen.printDialog);
    EXPECT_TRUE(seen.offersPdf);
    for (const auto& box : boxes.boxes.shown) EXPECT_NE(box.text, gMsgNoPrinter);
}

}  // namespace
}  // namespace notarion
