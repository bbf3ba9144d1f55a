// The key menu of the electronic keyboard's conversion dialog: the key chooser Form8 comes up
// modally over the dialog, and the key picked there is the one the performance is converted in.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/keyboard_host_qt.h"
#include "keyboard/form4.h"
#include "keyboard/keyboard_host.h"
#include "keyboard/keyboard_window_qt.h"
#include "layout/key_names.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

class KeyChooserTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallKeyboardHost();
    }
    void TearDown() override {
        // Closed as the user closes it: the dialog unloads and is deleted.
        if (Form4* form = Form4Window()) form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetKeyboardHost(nullptr);
        WorldTest::TearDown();
    }
    // What the user does in the chooser once it is up: the named buttons in order (none closes
    // it from its title bar). `owner` receives the window it was shown over.
    static void ArmChooser(std::vector<QString> buttons, QWidget** owner) {
        QTimer::singleShot(0, [buttons, owner] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("Form8"));
            *owner = dialog->parentWidget();
            // A picture of the chooser as it comes up, in the build folder.
            dialog->grab().save(QStringLiteral(NOTARION_BINARY_TEST_DIR "/key_chooser_form8.png"));
            for (const QString& name : buttons) {
                auto* button = dialog->findChild<QPushButton*>(name);
                ASSERT_NE(button, nullptr) << name.toStdString();
                QTest::mouseClick(button, Qt::LeftButton);
            }
            if (dialog->isVisible()) dialog->close();
        });
    }
};

TEST_F(KeyChooserTest, TheKeyPickedInTheChooserIsTheConversionKey) {
    ShowForm4Window(true, nullptr);
    ASSERT_NE(Form4Window(), nullptr);
    struct Case {
        const char* button;
        int32_t key, spelling;
    };
    const Case cases[] = {
        {"Command1_1", 7, 0},    // 1=G
        {"Command1_0", -1, 1},   // 1=bC
        {"Command1_11", 6, 1},   // 1=#F
        {"Command1_14", 0, 0},   // 1=C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        gForm4.keyChosen = false;
        QWidget* owner = nullptr;
        ArmChooser({QString::fromLatin1(c.button), QStringLiteral("Command2")}, &owner);
        qca12Click();
        EXPECT_EQ(owner, Form4Window()) << "shown over the conversion dialog";
        EXPECT_TRUE(gForm4.keyChosen);
        EXPECT_EQ(gForm4.chosenKey, c.key);
        EXPECT_EQ(gChosenKeyCode, c.key);
        EXPECT_EQ(gChosenKeySpelling, c.spelling);
        EXPECT_EQ(gKeyChooserFromForm4, 1);
    }
}

TEST_F(KeyChooserTest, ConfirmingWithoutAKeyButtonChoosesC) {
    gChosenKeyCode = 5;
    QWidget* owner = nullptr;
    ArmChooser({QStringLiteral("Command2")}, &owner);
    qca12Click();
    EXPECT_EQ(gForm4.chosenKey, 0);
    EXPECT_EQ(gChosenKeySpelling, 0);
}

}  // namespace
}  // namespace notarion
