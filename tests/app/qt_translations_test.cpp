// Qt's own buttons and dialogs follow the interface script through Qt's translations.
#include "app/qt_translations_qt.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "app/language_switch.h"
#include "app_fixture.h"

namespace notarion {
namespace {

class QtTranslationsTest : public AppTest {
protected:
    // The hook and the translations outlive a single test, so both are put back before the base
    // teardown.
    void TearDown() override {
        FollowScriptInQtTexts = saved_;
        UseQtTranslationsForScript(-1);
        AppTest::TearDown();
    }
    // Each call builds a new box, never shown, so the button takes its text from the translations
    // in force at that moment.
    static QString YesButtonText() {
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    }
    // Read when the fixture is constructed, so it holds the hook from before the test body calls
    // InstallQtTranslations.
    void (*saved_)() = FollowScriptInQtTexts;
};

TEST_F(QtTranslationsTest, StandardButtonsFollowEachScriptChange) {
    InstallQtTranslations();
    struct Case {
        int32_t language;
        QString save, yes;
    };
    // Script 0 comes round again after 1, so a translation left over from script 1 would show as
    // 儲存 where 保存 is expected.
    for (const Case& c : {Case{0, QStringLiteral("保存"), QStringLiteral("是(&Y)")},
                          Case{1, QStringLiteral("儲存"), QStringLiteral("是(&Y)")},
                          Case{0, QStringLiteral("保存"), QStringLiteral("是(&Y)")}}) {
        SCOPED_TRACE(c.language);
        gLanguage = c.language;
        ApplyForm1Texts();
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), c.save);
        EXPECT_EQ(YesButtonText(), c.yes);
    }
    // With -1 no translation answers, and translate() gives back its source text.
    EXPECT_TRUE(UseQtTranslationsForScript(-1));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Save"));
}

}  // namespace
}  // namespace notarion
