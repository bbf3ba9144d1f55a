// The Qt forms of the MIDI files: their controls carry the names of the captions tables, they
// forward edits to their models, and pictures of both forms in each script are written to the
// build folder (midi_formbanquan_<script>.png, midi_import_options_<script>.png) for a person to
// look at.
#include "midi/midi_forms_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "midi/midi_test_support.h"
#include "model/score_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

class MidiFormsTest : public WorldTest {};

TEST_F(MidiFormsTest, FormbanquanUndoesAnEditPastTheLimit) {
    gLanguage = 0;
    gMidiCopyrightText = std::u16string(50, u'版');
    Formbanquan form;
    auto* box = form.findChild<QLineEdit*>("txtNote_0");
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->end(false);
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("权"));
    QApplication::sendEvent(box, &key);
    EXPECT_EQ(box->text().size(), 50);
    EXPECT_EQ(form.Model().txtNote[0], std::u16string(50, u'版'));
    for (const char* name : {"Command1", "Command2", "Command3"}) EXPECT_NE(form.findChild<QPushButton*>(name), nullptr) << name;
}

TEST_F(MidiFormsTest, ImportOptionsFormForwardsTheMeterChoice) {
    gLanguage = 0;
    MidiImportOptionsDialog model;
    model.Form_Load({120, 4, 4, false, 0});
    MidiImportOptionsForm form(model);
    auto* meter = form.findChild<QComboBox*>("Combo2");
    ASSERT_NE(meter, nullptr);
    emit meter->activated(1);  // "3/4"
    EXPECT_EQ(model.options.beatsChoice, 3);
    EXPECT_EQ(form.findChild<QComboBox*>("Combo4")->count(), 3);
}

TEST_F(MidiFormsTest, PicturesOfBothFormsInEachScript) {
    for (int language : {0, 1}) {
        gLanguage = language;
        const QString script = language == 0 ? "simplified" : "traditional";
        gMidiWriteValue = u"茉莉花";
        gMidiCopyrightText = u"© 2026";
        Formbanquan texts;
        texts.show();
        const QPixmap a = texts.grab();
        ASSERT_FALSE(a.isNull());
        a.save(QString(NOTARION_BINARY_TEST_DIR) + "/midi_formbanquan_" + script + ".png");
        MidiImportOptionsDialog model;
        model.Form_Load({96, 3, 4, true, 2});
        MidiImportOptionsForm options(model);
        options.show();
        const QPixmap b = options.grab();
        ASSERT_FALSE(b.isNull());
        b.save(QString(NOTARION_BINARY_TEST_DIR) + "/midi_import_options_" + script + ".png");
    }
}

}  // namespace
}  // namespace notarion
