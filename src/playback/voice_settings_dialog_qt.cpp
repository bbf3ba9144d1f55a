/*
 * Puts the voice settings model on screen as a Qt dialog and turns user actions into calls on that
 * model. Build creates the widgets once; after that a handler passes its row or value to
 * OpenDlgModel() and then calls ShowModel, which copies the whole model state back, so the
 * controls end up showing what the model holds rather than what was clicked. Programmatic updates
 * must not look like user input, which the showing_ flag and the signal blockers prevent. Load has
 * to run before the form is shown, since it brings in the texts and the measure's settings.
 * Closing goes through closeEvent, where the model does its final work.
 */
#include "playback/voice_settings_dialog_qt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt_text.h"
#include "texts/captions_qt.h"
#include "texts/playback_captions.h"

namespace notarion {

namespace {

// The one live form, or null. The constructor sets it and the destructor clears it, so
// VoiceSettingsForm can tell whether a form has to be made.
OpenDlg* gForm = nullptr;

// Object name of one control out of a numbered set: "VScroll8" with 3 gives "VScroll8_3". The
// index counts from 0, like the model's rows and beats.
QString VoiceIndexed(const char* name, int i) { return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i); }

// Names a widget and hands back the same pointer with its own type, so that creation, naming and
// adding to a layout fit in one expression. The names are also lookup keys: Build finds "Label2"
// again by its name.
template <class W>
W* VoiceNamed(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The drum-staff panel Picture1: the five staff lines and the staff positions 12 to 34 as short
// lines, with the arrow Label17 "->" at the position chosen with VScroll7.
class DrumStaffPanel : public QWidget {
public:
    explicit DrumStaffPanel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Picture1"));
        setMinimumSize(90, 150);
    }
    // Set by ShowModel, which must also call update(), because changing this field does not
    // repaint anything by itself.
    int position = VoiceSettingsDialog::kDrumPositionStart;

protected:
    // Draws everything anew from the current size and position, with the short lines first so that
    // the black staff lines lie over them at 12 to 20. Odd positions have no line of their own,
    // because they are the spaces between two lines.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The 22 steps from 12 to 34 plus two units of margin above and below make 26. At a height
        // of 130 a unit is 5 pixels, so position 12 lies at y 10, position 34 at 120 and the start
        // position 23 at 65, the middle. Larger positions are lower on the panel.
        const double unit = height() / 26.0;  // one line unit: half a staff space
        auto y = [&](int pos) { return (pos - 10) * unit; };
        p.setPen(QPen(Qt::gray, 1));
        for (int pos = VoiceSettingsDialog::kDrumPositionFirst; pos <= VoiceSettingsDialog::kDrumPositionLast; pos += 2)
            p.drawLine(QPointF(width() * 0.45, y(pos)), QPointF(width() * 0.65, y(pos)));
        p.setPen(QPen(Qt::black, 1));
        for (int pos = 12; pos <= 20; pos += 2)
            p.drawLine(QPointF(width() * 0.35, y(pos)), QPointF(width() - 4, y(pos)));
        p.setPen(QPen(Qt::red, 1));
        // The text box is 16 pixels high and starts 8 above the line, which centres the arrow on
        // the position. It ends at x 32, near the left edge and away from the lines at ordinary
        // widths.
        p.drawText(QRectF(2, y(position) - 8, 30, 16), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("->"));
    }
};

// The notation types of the menu, in its order, with the item names.
struct NotationItem {
    // Serves both as the action's object name and as its first text.
    const char* name;
    // The number handed to NotationChosen. It is neither the item's place in the menu nor
    // consecutive, so the menu must carry it along with each item.
    int32_t type;
};
constexpr NotationItem kNotationItems[] = {
    {"jp", 1}, {"jjzp", 11}, {"jgp", 12}, {"lgp", 13}, {"wxp", 5}, {"wxpgp", 51}, {"lxp", 6},
};

// A horizontal bar with its range already set. Setting the range can move the value, so callers
// connect valueChanged only afterwards.
QScrollBar* ValueBar(QWidget* parent, const QString& name, int lo, int hi) {
    auto* bar = VoiceNamed(new QScrollBar(Qt::Horizontal, parent), name);
    bar->setRange(lo, hi);
    bar->setMinimumWidth(90);
    return bar;
}

}  // namespace

// Build comes first, so all widgets exist before the form is published through gForm and can be
// reached by VoiceSettingsForm.
OpenDlg::OpenDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OpenDlg"));
    Build();
    auditionTimer_ = new QTimer(this);
    // The model decides when the note is due; the timer only asks. With a 1000 ms note and a tick
    // every 50 ms, the release comes up to about 50 ms late, or more if the event loop is busy.
    // The timer runs as long as the form exists, even while it is hidden.
    auditionTimer_->setInterval(50);
    connect(auditionTimer_, &QTimer::timeout, this, [] { OpenDlgModel().ReleaseAuditionIfDue(); });
    auditionTimer_->start();
    gForm = this;
}

OpenDlg::~OpenDlg() {
    // The comparison keeps an older form from clearing the pointer when a newer one has replaced
    // it.
    if (gForm == this) gForm = nullptr;
}

void OpenDlg::Build() {
    auto* top = new QVBoxLayout(this);
    top->setSpacing(4);

    // Voices: rows 0 to 7 on the left, 8 to 15 on the right.
    auto* voices = new QGroupBox(this);
    auto* grid = new QGridLayout(voices);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    top->addWidget(VoiceNamed(new QLabel(this), QStringLiteral("SSPanel4_3")));
    top->addWidget(voices);
    // The two columns of voices fit a screen 1024 pixels wide: the headings of the bracket
    // boxes wrap over their narrow columns instead of widening them.
    for (int side = 0; side < 2; ++side) {
        // Each half takes ten grid columns: 0 to 8 hold the controls of a row and 9 is left empty.
        // The right half therefore starts at column 10.
        const int c0 = side * 10;
        int column = c0 + 4;
        // The headings follow the order of the boxes below them: Check2, Check1, Check3, that is
        // group one, group two and the piano brace.
        for (const char* heading : {"Label18", "Label20", "Label16"}) {
            auto* label = VoiceNamed(new QLabel(voices), VoiceIndexed(heading, side));
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            // Two characters a line, three lines: "乐器/分组/一".
            label->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("乐器")) + 4);
            label->setMinimumHeight(3 * fontMetrics().lineSpacing());
            grid->addWidget(label, 0, column++);
        }
        if (side == 0) {
            auto* heading = VoiceNamed(new QLabel(voices), QStringLiteral("SSPanel4_1"));
            heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            grid->addWidget(heading, 0, c0 + 7, 1, 2);
        }
    }
    // The narrowest the buttons of a row may become and still show the longest of their texts
    // ("简节奏谱", "10演奏方式").
    const int notationWidth = fontMetrics().horizontalAdvance(QStringLiteral("简节奏谱")) + 12;
    const int styleWidth = fontMetrics().horizontalAdvance(QStringLiteral("10演奏方式")) + 12;
    for (int r = 0; r < VoiceSettingsDialog::kRows; ++r) {
        RowWidgets& w = rows_[r];
        const int line = 1 + r % 8;
        const int c0 = (r / 8) * 10;
        w.option = VoiceNamed(new QRadioButton(voices), VoiceIndexed("SSOption1", r));
        w.notation = VoiceNamed(new QPushButton(voices), VoiceIndexed("SSPanel1", r));
        w.notation->setFlat(true);
        w.notation->setMinimumWidth(notationWidth);
        w.name = VoiceNamed(new QLabel(voices), VoiceIndexed("SSPanel2", r));
        w.name->setMinimumWidth(100);
        w.name->setFrameShape(QFrame::Panel);
        w.name->setFrameShadow(QFrame::Sunken);
        w.style = VoiceNamed(new QPushButton(voices), VoiceIndexed("SSPanel3", r));
        w.style->setFlat(true);
        w.style->setMinimumWidth(styleWidth);
        w.check2 = VoiceNamed(new QCheckBox(voices), VoiceIndexed("Check2", r));
        w.check1 = VoiceNamed(new QCheckBox(voices), VoiceIndexed("Check1", r));
        w.check3 = VoiceNamed(new QCheckBox(voices), VoiceIndexed("Check3", r));
        w.volume = VoiceNamed(new QSlider(Qt::Horizontal, voices), VoiceIndexed("VScroll8", r));
        w.volume->setRange(0, 120);
        w.volume->setMinimumWidth(40);
        w.volume->setMaximumWidth(80);
        w.volumeLabel = VoiceNamed(new QLabel(voices), VoiceIndexed("Label15", r));
        w.volumeLabel->setMinimumWidth(24);
        grid->addWidget(w.option, line, c0 + 0);
        grid->addWidget(w.notation, line, c0 + 1);
        grid->addWidget(w.name, line, c0 + 2);
        grid->addWidget(w.style, line, c0 + 3);
        grid->addWidget(w.check2, line, c0 + 4, Qt::AlignHCenter);
        grid->addWidget(w.check1, line, c0 + 5, Qt::AlignHCenter);
        grid->addWidget(w.check3, line, c0 + 6, Qt::AlignHCenter);
        grid->addWidget(w.volume, line, c0 + 7);
        grid->addWidget(w.volumeLabel, line, c0 + 8);
        // The empty column 9 becomes the gap between the two halves.
        if (r < 8) grid->setColumnMinimumWidth(9, 14);

        // The clicked signal comes from the user's click and not from setChecked, so ShowModel can
        // move the selection without selecting a row in the model again. The row number is
        // captured by value because r changes with the loop.
        connect(w.option, &QRadioButton::clicked, this, [this, r] {
            if (showing_) return;
            OpenDlgModel().SelectRow(r);
            ShowModel();
        });
        connect(w.notation, &QPushButton::clicked, this, [this, r] { OpenNotationMenu(r); });
        connect(w.style, &QPushButton::clicked, this, [this, r] {
            OpenDlgModel().CycleStyle(r);
            ShowModel();
        });
        const std::pair<QCheckBox*, BracketBox> boxes[] = {
            {w.check1, BracketBox::Check1}, {w.check2, BracketBox::Check2}, {w.check3, BracketBox::Check3}};
        for (const auto& entry : boxes) {
            // Copied out of the array so the handler can hold it by value; the boxes array is gone
            // when this pass of the loop ends, long before a click arrives.
            const BracketBox which = entry.second;
            connect(entry.first, &QCheckBox::clicked, this, [this, r, which](bool checked) {
                OpenDlgModel().BracketClicked(r, which, checked);
                ShowModel();
            });
        }
        // Unlike clicked, valueChanged also fires when code sets the value. Without the guard and
        // the blocker in ShowModel, a refresh would come back here as a change by the user.
        connect(w.volume, &QSlider::valueChanged, this, [this, r](int v) {
            if (showing_) return;
            OpenDlgModel().VolumeChanged(r, v);
            ShowModel();
        });
    }

    // Beat accents, the instrument lists and the drum panel.
    auto* middle = new QHBoxLayout();
    top->addLayout(middle);
    auto* beatBox = new QVBoxLayout();
    beatBox->addWidget(VoiceNamed(new QLabel(this), QStringLiteral("SSPanel4_0")));
    auto* beats = new QGridLayout();
    beats->setHorizontalSpacing(2);
    for (int b = 0; b < VoiceSettingsDialog::kBeats; ++b) {
        // Beats are numbered from 1 for the reader, while the object names and the model count
        // from 0.
        auto* number = VoiceNamed(new QLabel(QString::number(b + 1), this), VoiceIndexed("Label12", b));
        beats_[b] = VoiceNamed(new QSlider(Qt::Vertical, this), VoiceIndexed("VScroll1", b));
        beats_[b]->setRange(0, 120);
        beats_[b]->setMinimumHeight(110);
        beatLabels_[b] = VoiceNamed(new QLabel(this), VoiceIndexed("Label6", b));
        beats->addWidget(number, 0, b, Qt::AlignHCenter);
        beats->addWidget(beats_[b], 1, b, Qt::AlignHCenter);
        beats->addWidget(beatLabels_[b], 2, b, Qt::AlignHCenter);
        connect(beats_[b], &QSlider::valueChanged, this, [this, b](int v) {
            if (showing_) return;
            OpenDlgModel().BeatChanged(b, v);
            ShowModel();
        });
    }
    beatBox->addLayout(beats);
    middle->addLayout(beatBox);
    list1_ = VoiceNamed(new QListWidget(this), QStringLiteral("List1"));
    list2_ = VoiceNamed(new QListWidget(this), QStringLiteral("List2"));
    list1_->setMinimumWidth(190);
    list2_->setMinimumWidth(230);
    middle->addWidget(list1_);
    middle->addWidget(list2_);
    // The row number itself is the program number, so the list items must stay in program order,
    // starting at 0. Selecting a row from code does not raise itemClicked, so ShowModel can
    // highlight the current instrument without choosing it again.
    connect(list1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        OpenDlgModel().ChooseInstrument(list1_->row(item));
        ShowModel();
    });
    // Here the row is the percussion key minus 35: the first row stands for key 35 and row 3 for
    // key 38. Sorting or inserting items would shift the sounds.
    connect(list2_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        OpenDlgModel().ChoosePercussion(list2_->row(item));
        ShowModel();
    });
    auto* drum = new QVBoxLayout();
    drumPanel_ = new DrumStaffPanel(this);
    drumPosition_ = VoiceNamed(new QScrollBar(Qt::Vertical, this), QStringLiteral("VScroll7"));
    drumPosition_->setRange(VoiceSettingsDialog::kDrumPositionFirst, VoiceSettingsDialog::kDrumPositionLast);
    auto* drumRow = new QHBoxLayout();
    drumRow->addWidget(drumPanel_);
    drumRow->addWidget(drumPosition_);
    drum->addLayout(drumRow);
    middle->addLayout(drum);
    connect(drumPosition_, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        OpenDlgModel().SetDrumPosition(v);
        ShowModel();
    });

    // Tempo, octave, meter; the measure records; the buttons.
    auto* bottom = new QGridLayout();
    top->addLayout(bottom);
    // Adds one column with caption, bar and value label below each other. The bar and label
    // parameters are references to the member pointers, so the call also fills the members that
    // ShowModel uses later.
    auto addBar = [&](int col, const char* caption, QScrollBar*& bar, const char* barName, QLabel*& label,
                      const char* labelName, int lo, int hi) {
        bottom->addWidget(VoiceNamed(new QLabel(this), QString::fromLatin1(caption)), 0, col);
        bar = ValueBar(this, QString::fromLatin1(barName), lo, hi);
        bottom->addWidget(bar, 1, col);
        label = VoiceNamed(new QLabel(this), QString::fromLatin1(labelName));
        bottom->addWidget(label, 2, col, Qt::AlignHCenter);
    };
    addBar(0, "Label1", tempo_, "VScroll3", tempoLabel_, "Label11", 20, 600);
    // Qt's default page step is 10; with 30, the span from 20 to 600 is crossed in about twenty
    // page steps.
    tempo_->setPageStep(30);
    addBar(1, "Label3", octave_, "VScroll5", octaveLabel_, "Label8", -3, 3);
    addBar(2, "Label5", numerator_, "VScroll6", numeratorLabel_, "Label10", 1, 16);
    addBar(3, "Label4", denominator_, "VScroll2", denominatorLabel_, "Label9", 1, 16);
    addBar(4, "Label2", hiddenVolume_, "VScroll4", hiddenVolumeLabel_, "Label7", 0, 100);
    // These controls are hidden but still exist, because ShowModel writes to the bar and its label
    // on each refresh. addBar keeps no pointer to the caption, so it is looked up by name; the
    // lookup works only after the addBar call for "Label2" and would give null if that name
    // changed.
    for (QWidget* hidden : {static_cast<QWidget*>(hiddenVolume_), static_cast<QWidget*>(hiddenVolumeLabel_),
                            findChild<QWidget*>(QStringLiteral("Label2"))})
        hidden->setVisible(false);
    // Connected after the range was set on purpose: a new bar stands at 0, and the range 20 to 600
    // moves it to 20. Had the handler been connected already, that move would have reached the
    // model as a tempo change.
    connect(tempo_, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        OpenDlgModel().TempoChanged(v);
        ShowModel();
    });
    connect(octave_, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        OpenDlgModel().OctaveChanged(v);
        ShowModel();
    });
    connect(numerator_, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        OpenDlgModel().NumeratorChanged(v);
        ShowModel();
    });
    connect(denominator_, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        OpenDlgModel().DenominatorChanged(v);
        ShowModel();
    });
    connect(hiddenVolume_, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        OpenDlgModel().HiddenVolumeChanged(v);
        ShowModel();
    });

    auto* records = new QGroupBox(this);
    auto* recordRow = new QGridLayout(records);
    recordRow->addWidget(VoiceNamed(new QLabel(records), QStringLiteral("SSPanel4_2")), 0, 0, 1, 2);
    // No range is given here, because the last measure depends on the score; ShowModel takes it
    // from the model each time.
    measure_ = VoiceNamed(new QScrollBar(Qt::Horizontal, records), QStringLiteral("HScroll1"));
    measure_->setMinimumWidth(160);
    command4_ = VoiceNamed(new QPushButton(records), QStringLiteral("Command4"));
    recordRow->addWidget(measure_, 1, 0);
    recordRow->addWidget(command4_, 1, 1);
    auto* recordButtons = new QHBoxLayout();
    auto* command6 = VoiceNamed(new QPushButton(records), QStringLiteral("Command6_0"));
    auto* command7 = VoiceNamed(new QPushButton(records), QStringLiteral("Command7"));
    auto* command3 = VoiceNamed(new QPushButton(records), QStringLiteral("Command3"));
    auto* command5 = VoiceNamed(new QPushButton(records), QStringLiteral("Command5"));
    for (QPushButton* b : {command6, command7, command3, command5}) recordButtons->addWidget(b);
    recordRow->addLayout(recordButtons, 2, 0, 1, 2);
    // Spans the three lines of the bar columns, so the record box stands beside them at full
    // height.
    bottom->addWidget(records, 0, 5, 3, 1);
    connect(measure_, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        OpenDlgModel().MeasureChanged(v);
        ShowModel();
    });
    connect(command6, &QPushButton::clicked, this, [this] { OpenDlgModel().GoLeft(); ShowModel(); });
    connect(command7, &QPushButton::clicked, this, [this] { OpenDlgModel().GoRight(); ShowModel(); });
    connect(command3, &QPushButton::clicked, this, [this] { OpenDlgModel().Apply(); ShowModel(); });
    connect(command5, &QPushButton::clicked, this, [this] { OpenDlgModel().Clear(); ShowModel(); });

    auto* buttons = new QHBoxLayout();
    top->addLayout(buttons);
    check4_ = VoiceNamed(new QCheckBox(this), QStringLiteral("Check4"));
    check5_ = VoiceNamed(new QCheckBox(this), QStringLiteral("Check5"));
    command8_ = VoiceNamed(new QPushButton(this), QStringLiteral("Command8"));
    auto* command2 = VoiceNamed(new QPushButton(this), QStringLiteral("Command2"));
    auto* command1 = VoiceNamed(new QPushButton(this), QStringLiteral("Command1"));
    buttons->addWidget(check4_);
    buttons->addWidget(check5_);
    buttons->addStretch();
    buttons->addWidget(command8_);
    buttons->addWidget(command2);
    buttons->addWidget(command1);
    connect(check4_, &QCheckBox::clicked, this, [this](bool on) { OpenDlgModel().Check4Clicked(on); ShowModel(); });
    connect(check5_, &QCheckBox::clicked, this, [this] { OpenDlgModel().Check5Clicked(); ShowModel(); });
    connect(command8_, &QPushButton::clicked, this, [this] { OpenDlgModel().SwitchPage(); ShowModel(); });
    connect(command2, &QPushButton::clicked, this, [] { OpenDlgModel().Silence(); });
    // Goes through close() and not hide(), so the button takes the same path through closeEvent as
    // the window frame and Escape.
    connect(command1, &QPushButton::clicked, this, [this] { close(); });

    // The notation menu; its last entry is hidden.
    notationMenu_ = VoiceNamed(new QMenu(this), QStringLiteral("tcsbsdcj"));
    for (const NotationItem& item : kNotationItems) {
        QAction* action = notationMenu_->addAction(QString::fromLatin1(item.name));
        action->setObjectName(QString::fromLatin1(item.name));
        // The type travels with the action, so reading the answer depends neither on the item's
        // position nor on its text.
        action->setData(item.type);
        if (item.type == 6) action->setVisible(false);
    }
}

// exec waits in an event loop of its own, so the audition timer keeps ticking while the menu is
// open. It returns null when the menu is dismissed, which is passed on as 0, the value for no
// choice.
void OpenDlg::OpenNotationMenu(int row) {
    QAction* chosen = notationMenu_->exec(QCursor::pos());
    OpenDlgModel().NotationChosen(row, chosen ? chosen->data().toInt() : 0);
    ShowModel();
}

// Prepares the form for a measure but does not show it. The order matters: ShowModel selects list
// rows by index and adds none, so the lists need their items before it runs, and the model must be
// loaded before its state is copied.
void OpenDlg::Load(int32_t measure) {
    list1_->clear();
    list2_->clear();
    QtCaptionResolver resolver(this);
    (void)ApplyWindowTexts(OpenDlgCaptions(), resolver);
    OpenDlgModel().Load(measure);
    ShowModel();
}

// Copies the model into the widgets in one direction only; nothing is read back from them. It may
// be called after any model change, as it has no effect on the model. The flag is cleared on the
// last line, so an early return added in between would leave the guarded handlers ignoring the
// user.
void OpenDlg::ShowModel() {
    showing_ = true;
    const VoiceSettingsDialog& m = OpenDlgModel();
    for (int r = 0; r < VoiceSettingsDialog::kRows; ++r) {
        const auto& row = m.rows[static_cast<size_t>(r)];
        RowWidgets& w = rows_[r];
        // Only the slider needs blocking, since the buttons and boxes are connected through
        // clicked, which setChecked and setText do not raise. The blocker lasts for one pass of
        // the loop.
        const QSignalBlocker block(w.volume);
        w.option->setText(Q(row.option));
        w.option->setChecked(r == m.selectedRow);
        w.notation->setText(Q(row.notation));
        w.name->setText(Q(row.name));
        w.style->setText(Q(row.style));
        w.check1->setChecked(row.check1);
        w.check2->setChecked(row.check2);
        w.check3->setChecked(row.check3);
        w.volume->setValue(row.volume);
        w.volumeLabel->setText(Q(row.volumeLabel));
        for (QWidget* c : {static_cast<QWidget*>(w.option), static_cast<QWidget*>(w.notation),
                           static_cast<QWidget*>(w.name), static_cast<QWidget*>(w.style),
                           static_cast<QWidget*>(w.volume), static_cast<QWidget*>(w.check1),
                           static_cast<QWidget*>(w.check2), static_cast<QWidget*>(w.check3)})
            c->setEnabled(row.enabled);
    }
    for (int b = 0; b < VoiceSettingsDialog::kBeats; ++b) {
        const QSignalBlocker block(beats_[b]);
        beats_[b]->setValue(m.beat[static_cast<size_t>(b)]);
        beats_[b]->setEnabled(m.beatEnabled[static_cast<size_t>(b)]);
        beatLabels_[b]->setText(Q(m.beatLabel[static_cast<size_t>(b)]));
    }
    const std::pair<QScrollBar*, int32_t> bars[] = {{tempo_, m.tempo},
                                                     {octave_, m.octave},
                                                     {numerator_, m.numerator},
                                                     {denominator_, m.denominator},
                                                     {hiddenVolume_, m.hiddenVolume},
                                                     {drumPosition_, m.drumPosition}};
    for (const auto& [bar, value] : bars) {
        // Blocking stops the signal but not the redraw, so the bar still moves. A value outside
        // the range set in Build would be clamped on the bar without the model hearing of it.
        const QSignalBlocker block(bar);
        bar->setValue(value);
    }
    tempoLabel_->setText(Q(m.tempoLabel));
    octaveLabel_->setText(Q(m.octaveLabel));
    numeratorLabel_->setText(Q(m.numeratorLabel));
    denominatorLabel_->setText(Q(m.denominatorLabel));
    hiddenVolumeLabel_->setText(Q(m.hiddenVolumeLabel));
    {
        const QSignalBlocker block(measure_);
        // The range must come before the value, because setValue clamps to the range in force:
        // with an old maximum of 10, measure 14 would end up as 10. The blocker covers both calls,
        // since shrinking the range can move the value too, and that would call MeasureChanged.
        measure_->setRange(0, m.measureMax);
        measure_->setValue(m.measure);
    }
    command4_->setText(Q(m.command4));
    command8_->setText(Q(m.command8));
    check4_->setChecked(m.check4);
    list1_->setEnabled(m.list1Enabled);
    list2_->setEnabled(m.list2Enabled);
    // An index of -1 means no entry, and the highlight then stays where it was. The check against
    // count covers a list with fewer items than the index requires.
    if (m.list1Index >= 0 && m.list1Index < list1_->count()) list1_->setCurrentRow(m.list1Index);
    if (m.list2Index >= 0 && m.list2Index < list2_->count()) list2_->setCurrentRow(m.list2Index);
    drumPanel_->setVisible(m.drumPanelShown);
    drumPosition_->setVisible(m.drumPanelShown);
    // The cast holds because Build assigns a DrumStaffPanel to drumPanel_. The position is a plain
    // field, so the repaint has to be requested separately.
    static_cast<DrumStaffPanel*>(drumPanel_)->position = m.drumPosition;
    drumPanel_->update();
    showing_ = false;
}

void OpenDlg::reject() {
    // A dialog's Escape only hides it: the closing steps (the opening's record, the program
    // changes, the main window or the wizard shown again) would not run.
    close();
}

// Does not call QDialog's own closeEvent, which would call reject() on a visible dialog and so
// lead back to close(). The model finishes its work while the window is still open, and the event
// is then accepted unconditionally, so closing cannot be refused.
void OpenDlg::closeEvent(QCloseEvent* event) {
    OpenDlgModel().Close();
    event->accept();
}

// Creates the form on first use and again after DestroyVoiceSettingsForm. The result of new is not
// stored here because the constructor puts it into gForm. The form has no parent, so no other
// widget deletes it.
OpenDlg& VoiceSettingsForm() {
    if (!gForm) new OpenDlg();
    return *gForm;
}

// The destructor resets gForm, and deleting null does nothing, so calling this twice or without a
// form is harmless. References obtained from VoiceSettingsForm are invalid afterwards.
void DestroyVoiceSettingsForm() { delete gForm; }

}  // namespace notarion
