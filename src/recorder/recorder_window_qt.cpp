/*
 * Puts the recorder model on screen as a Qt dialog, together with an effects dialog and the small
 * pictures both draw on. A user event calls a model method, and ShowModel then copies the model's
 * state back into the widgets. While it copies, syncing_ or loading_ is set so that the signals
 * this causes are not taken for user input. Captions reach their widgets by object name, so the
 * names given here must equal the model's keys. A timer lets the model draw into images that the
 * pictures then paint. One window at most is kept by OpenRecorderWindow.
 */
#include "recorder/recorder_window_qt.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/device_qt.h"
#include "platform/qt_text.h"
#include "recorder/format_chooser_qt.h"

namespace notarion {

namespace {

// A name without a caption gives an empty string, which the ShowModel loops take as a sign to
// leave the widget's text as it is.
QString Caption(const std::map<std::u16string, std::u16string>& captions, std::u16string_view name) {
    const auto it = captions.find(std::u16string(name));
    return it == captions.end() ? QString() : Q(it->second);
}

// The object name is what ShowModel later uses to find the label's caption, so it is more than a
// debugging aid.
QLabel* NamedLabel(const QString& name, QWidget* parent, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Static because SetDefaultFormatChooser is handed a bare pointer to it, which has to outlive any
// single window.
QtFormatChooser& QtChooser() {
    static QtFormatChooser chooser;
    return chooser;
}

// The QPointer turns null by itself when the window is destroyed, so a closed window is not
// mistaken for an open one.
QPointer<录音Frm>& OpenWindow() {
    static QPointer<录音Frm> window;
    return window;
}

}  // namespace

// ---- pictures ----

RecorderPicture::RecorderPicture(const QString& name, int width, int height, QWidget* parent)
    : QWidget(parent), device_(std::make_unique<QtImageDevice>(width, height, 15.0)) {
    setObjectName(name);
    // The widget is exactly as large as its image, so paintEvent can draw it unscaled from the
    // corner.
    setFixedSize(width, height);
    device_->Clear(Colour{0, 0, 0});
}

// Defined where device_qt.h is included, because unique_ptr needs the complete device type to
// delete it.
RecorderPicture::~RecorderPicture() = default;

// Drawing on the device changes only the image; the caller has to call update() on the widget to
// bring it to the screen.
OutputDevice& RecorderPicture::Device() { return *device_; }

void RecorderPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, device_->Picture());
}

// ---- effects dialog ----

录音Rec2::录音Rec2(QWidget* parent) : QDialog(parent) {
    // Builds the pages without their values and most of their texts. Prepare fills these in from
    // the effects, so it has to run before the dialog is shown.
    setObjectName(QStringLiteral("录音Rec2"));
    auto* layout = new QVBoxLayout(this);
    strip_ = new QTabBar(this);
    strip_->setObjectName(QStringLiteral("strip"));
    for (int i = 0; i < 4; ++i) strip_->addTab(QString());
    layout->addWidget(strip_);
    auto* stack = new QStackedWidget(this);
    layout->addWidget(stack);
    // The pages stand in the order of the tabs, as one index serves both: echo, phase shift,
    // equaliser, amplifier.
    const char16_t* pageNames[] = {u"picReverb", u"picShift", u"picEQ", u"picAmpl"};
    for (int i = 0; i < 4; ++i) {
        pages_[static_cast<size_t>(i)] = new QWidget(stack);
        pages_[static_cast<size_t>(i)]->setObjectName(Q(pageNames[i]));
        stack->addWidget(pages_[static_cast<size_t>(i)]);
    }
    // Connected once the tabs exist, since adding the first tab already emits currentChanged. The
    // page follows the tab held by the model rather than the one clicked.
    connect(strip_, &QTabBar::currentChanged, this, [this, stack](int tab) {
        model_.strip_Click(tab);
        stack->setCurrentIndex(model_.selectedTab);
    });

    // Makes a slider from its entry in EffectSliders(). The entry is picked by the enumerator's
    // value, so the table has to keep the order of the enumeration.
    auto makeSlider = [this](EffectSlider s, QWidget* page) {
        const auto& info = EffectSliders()[static_cast<size_t>(s)];
        auto* slider = new QSlider(Qt::Horizontal, page);
        slider->setObjectName(Q(info.name));
        slider->setRange(info.minimum, info.maximum);
        slider->setPageStep(5);
        slider->setSingleStep(1);
        slider->setMinimumWidth(220);
        // Connected after setRange, which can move the value into the new range and emit the
        // signal on its own.
        connect(slider, &QSlider::valueChanged, this, [this, s](int v) {
            if (loading_) return;
            model_.Slider_Scroll(s, v);
            // The label is created after its slider, hence the null test. Its text comes from the
            // model, which has just processed the new value.
            if (s == EffectSlider::AmplDB && lblAmplDB_) lblAmplDB_->setText(Q(model_.lblAmplDB));
        });
        sliders_[static_cast<size_t>(s)] = slider;
        return slider;
    };

    // Echo.
    {
        QWidget* page = pages_[0];
        auto* g = new QGridLayout(page);
        g->addWidget(NamedLabel(QStringLiteral("lblReverbFactor"), page), 0, 0);
        g->addWidget(makeSlider(EffectSlider::ReverbAmp, page), 0, 1, 1, 3);
        g->addWidget(NamedLabel(QStringLiteral("lblReverbLen"), page), 1, 0);
        g->addWidget(NamedLabel(QStringLiteral("lbl1ms"), page, QStringLiteral("1 ms")), 1, 1);
        g->addWidget(makeSlider(EffectSlider::ReverbLen, page), 1, 2);
        g->addWidget(NamedLabel(QStringLiteral("lbl1000ms"), page, QStringLiteral("1000 ms")), 1, 3);
        g->setRowStretch(2, 1);
    }
    // Phase shift.
    {
        QWidget* page = pages_[1];
        auto* g = new QGridLayout(page);
        const std::pair<const char*, EffectSlider> rows[] = {
            {"lblShDry", EffectSlider::ShDry},         {"lblShWet", EffectSlider::ShWet},
            {"lblShFb", EffectSlider::ShFb},           {"lblSwpRt", EffectSlider::ShSwpRate},
            {"lblShSwpRange", EffectSlider::ShSwpRange}, {"lblShFreq", EffectSlider::ShFreq}};
        int r = 0;
        for (const auto& [label, slider] : rows) {
            QString text;
            // Only these two labels get a text here; the others stay empty until ShowModel finds a
            // caption for their names.
            if (QString(label) == QStringLiteral("lblShDry")) text = QStringLiteral("Dry:");
            if (QString(label) == QStringLiteral("lblShWet")) text = QStringLiteral("Wet:");
            g->addWidget(NamedLabel(QString::fromLatin1(label), page, text), r, 0);
            // The row number advances here, after the label and the slider have both used it.
            g->addWidget(makeSlider(slider, page), r++, 1);
        }
    }
    // Equaliser: the band sliders are made when the dialog is loaded from the effects.
    {
        QWidget* page = pages_[2];
        auto* v = new QVBoxLayout(page);
        auto* row = new QHBoxLayout();
        // Prepare finds the row again by this name to add the band sliders.
        row->setObjectName(QStringLiteral("eqRow"));
        v->addLayout(row);
        v->addWidget(NamedLabel(QStringLiteral("lbl12DB"), page, QStringLiteral("[-12;12] dB")));
        picEQAmp_ = new RecorderPicture(QStringLiteral("picEQAmp"), 330, 90, page);
        v->addWidget(picEQAmp_);
    }
    // Amplifier.
    {
        QWidget* page = pages_[3];
        auto* g = new QGridLayout(page);
        g->addWidget(NamedLabel(QStringLiteral("lblAmplBy"), page), 0, 0);
        g->addWidget(makeSlider(EffectSlider::AmplDB, page), 0, 1);
        lblAmplDB_ = NamedLabel(QStringLiteral("lblAmplDB"), page);
        g->addWidget(lblAmplDB_, 0, 2);
        g->setRowStretch(1, 1);
    }
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // Closing only ends exec(). There is nothing to apply, because each slider movement has
    // already gone to the model.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// Loads the dialog from the effects without showing it; ShowEx adds the modal loop.
void 录音Rec2::Prepare(录音数字信号类& effects) {
    // Comes first because the number of bands is read from the model below.
    model_.ShowEx(effects);
    // The band sliders and their labels, one per band.
    auto* row = findChild<QHBoxLayout*>(QStringLiteral("eqRow"));
    // The band sliders are built on the first call only; later calls reuse them and just load new
    // values.
    if (row && eqSliders_.empty()) {
        for (int i = 0; i < model_.Bands(); ++i) {
            auto* col = new QVBoxLayout();
            auto* s = new QSlider(Qt::Vertical, pages_[2]);
            s->setObjectName(QStringLiteral("sldEQ_%1").arg(i));
            s->setRange(录音Rec2Model::kBandMin, 录音Rec2Model::kBandMax);
            s->setPageStep(5);
            s->setMinimumHeight(110);
            // The lowest value (-12, a boost of 12 dB) at the top.
            s->setInvertedAppearance(true);
            // Keys and wheel are turned round as well, so that up still moves the handle upwards
            // on the flipped scale.
            s->setInvertedControls(true);
            // Lets eventFilter see the right mouse button on this slider.
            s->installEventFilter(this);
            // The band index is captured by value, so each slider keeps its own. The curve is
            // redrawn at once with every change.
            connect(s, &QSlider::valueChanged, this, [this, i](int v) {
                if (loading_) return;
                model_.sldEQ_Scroll(i, v);
                DrawCurve();
            });
            auto* l = NamedLabel(QStringLiteral("lblEQID_%1").arg(i), pages_[2]);
            col->addWidget(s, 0, Qt::AlignHCenter);
            col->addWidget(l, 0, Qt::AlignHCenter);
            row->addLayout(col);
            // Position i in both lists is band i; eventFilter and ShowModel depend on it.
            eqSliders_.push_back(s);
            eqLabels_.push_back(l);
        }
    }
    ShowModel();
}

// Blocks until the dialog is closed, so the effects must live at least that long.
void 录音Rec2::ShowEx(录音数字信号类& effects) {
    Prepare(effects);
    exec();
}

// Going through the tab bar emits currentChanged, by which the model and the visible page follow.
void 录音Rec2::SelectTab(int tab) { strip_->setCurrentIndex(tab); }

// Passes a right-button release on a band slider to the model and shows the result. Returning true
// ends the event there; everything else goes on to QDialog.
bool 录音Rec2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        for (size_t i = 0; i < eqSliders_.size(); ++i)
            if (watched == eqSliders_[i]) {
                model_.sldEQ_RightMouseUp(static_cast<int32_t>(i));
                ShowModel();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// The model draws into the image, and update() then asks Qt to repaint the widget.
void 录音Rec2::DrawCurve() {
    model_.DrawEqualizerCurve(picEQAmp_->Device());
    picEQAmp_->update();
}

void 录音Rec2::ShowModel() {
    // Keeps the setValue calls below from being sent back to the model as user changes.
    loading_ = true;
    setWindowTitle(Caption(model_.captions, u"录音Rec2"));
    // Labels without a caption, such as "1 ms", keep the text they were built with.
    for (auto* l : findChildren<QLabel*>()) {
        const QString c = Caption(model_.captions, l->objectName().toStdU16String());
        if (!c.isEmpty()) l->setText(c);
    }
    if (auto* close = findChild<QPushButton*>(QStringLiteral("cmdClose")))
        close->setText(Caption(model_.captions, u"cmdClose"));
    for (int i = 0; i < 4; ++i) strip_->setTabText(i, Q(model_.tabCaptions[static_cast<size_t>(i)]));
    for (const auto& info : EffectSliders())
        sliders_[static_cast<size_t>(info.slider)]->setValue(model_.SliderValue(info.slider));
    lblAmplDB_->setText(Q(model_.lblAmplDB));
    // Bounded by both lists, since no sliders exist before the first Prepare and the model may
    // hold fewer values.
    for (size_t i = 0; i < eqSliders_.size() && i < model_.eqValues.size(); ++i) {
        eqSliders_[i]->setValue(model_.eqValues[i]);
        eqLabels_[i]->setText(Q(model_.eqLabels[i]));
    }
    // This signal is not held back by loading_: its slot is what turns the stack to the model's
    // page.
    strip_->setCurrentIndex(model_.selectedTab);
    loading_ = false;
    // Drawn once at the end, because the slider slots that would draw the curve were held back
    // during the load.
    DrawCurve();
}

// ---- recorder window ----

录音Frm::录音Frm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("录音Frm"));
    // Installed before Form_Load creates the encoder, so the chooser is in place for any format
    // choice made through this window.
    SetDefaultFormatChooser(&QtChooser());
    auto* grid = new QGridLayout(this);

    frmInp_ = new QGroupBox(this);
    frmInp_->setObjectName(QStringLiteral("frmInp"));
    auto* inp = new QGridLayout(frmInp_);
    inp->addWidget(NamedLabel(QStringLiteral("lblDev"), frmInp_), 0, 0);
    cboDev_ = new QComboBox(frmInp_);
    cboDev_->setObjectName(QStringLiteral("cboDev"));
    inp->addWidget(cboDev_, 0, 1, 1, 2);
    inp->addWidget(NamedLabel(QStringLiteral("lblLine"), frmInp_), 1, 0);
    inp->addWidget(NamedLabel(QStringLiteral("lblVol"), frmInp_), 2, 0);
    lblVolPer_ = NamedLabel(QStringLiteral("lblVolPer"), frmInp_, QStringLiteral("100%"));
    inp->addWidget(lblVolPer_, 2, 2);
    grid->addWidget(frmInp_, 0, 0);
    cboRecLine_ = new QComboBox(this);
    cboRecLine_->setObjectName(QStringLiteral("cboRecLine"));
    sldVol_ = new QSlider(Qt::Horizontal, this);
    sldVol_->setObjectName(QStringLiteral("sldVol"));
    // The slider uses the model's own scale, 0 to 65535, so its value is passed on without
    // conversion.
    sldVol_->setRange(0, 录音FrmModel::kVolumeSliderMax);
    sldVol_->setPageStep(2000);
    sldVol_->setSingleStep(1);
    // Adding them to this layout makes the line list and the slider children of frmInp_, although
    // they were created on the dialog.
    inp->addWidget(cboRecLine_, 1, 1, 1, 2);
    inp->addWidget(sldVol_, 2, 1);

    frmOut_ = new QGroupBox(this);
    frmOut_->setObjectName(QStringLiteral("frmOut"));
    auto* out = new QGridLayout(frmOut_);
    txtFile_ = new QLineEdit(frmOut_);
    txtFile_->setObjectName(QStringLiteral("txtFile"));
    auto* browse = new QPushButton(QStringLiteral("..."), frmOut_);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    browse->setFixedWidth(36);
    out->addWidget(txtFile_, 0, 0, 1, 3);
    out->addWidget(browse, 0, 3);
    out->addWidget(NamedLabel(QStringLiteral("lblWAVFmt"), frmOut_), 1, 0);
    txtWAVFmt_ = new QLineEdit(frmOut_);
    txtWAVFmt_->setObjectName(QStringLiteral("txtWAVFmt"));
    txtWAVFmt_->setReadOnly(true);
    txtWAVFmt_->setMinimumWidth(190);
    auto* selFmt = new QPushButton(QStringLiteral("..."), frmOut_);
    selFmt->setObjectName(QStringLiteral("cmdSelFmt"));
    selFmt->setFixedWidth(36);
    out->addWidget(txtWAVFmt_, 1, 1, 1, 2);
    out->addWidget(selFmt, 1, 3);
    out->addWidget(NamedLabel(QStringLiteral("lblSamplerate"), frmOut_), 2, 0);
    cboSamplerate_ = new QComboBox(frmOut_);
    cboSamplerate_->setObjectName(QStringLiteral("cboSamplerate"));
    cboSamplerate_->setEditable(true);
    // Length and validator keep the entry to short numbers, but 0, 99999 or an empty text can
    // still occur. The model's check for 1 to 96000 catches those.
    cboSamplerate_->lineEdit()->setMaxLength(5);
    cboSamplerate_->setValidator(new QIntValidator(0, 99999, cboSamplerate_));
    out->addWidget(cboSamplerate_, 2, 1);
    chkStereo_ = new QCheckBox(frmOut_);
    chkStereo_->setObjectName(QStringLiteral("chkStereo"));
    out->addWidget(chkStereo_, 2, 2);
    grid->addWidget(frmOut_, 1, 0);

    auto* effects = new QGroupBox(this);
    effects->setObjectName(QStringLiteral("frmEffects"));
    auto* fx = new QGridLayout(effects);
    for (int i = 0; i < 4; ++i) {
        chkFX_[static_cast<size_t>(i)] = new QCheckBox(effects);
        chkFX_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("chkFX_%1").arg(i));
        fx->addWidget(chkFX_[static_cast<size_t>(i)], i / 2, i % 2);
        // The signal toggled also fires when ShowModel calls setChecked, hence the syncing_ test.
        // The index i is the model's box number and with it the bit of the effect.
        connect(chkFX_[static_cast<size_t>(i)], &QCheckBox::toggled, this, [this, i](bool on) {
            if (!syncing_) model_.chkFX_Click(i, on ? 1 : 0);
        });
    }
    auto* fxOpts = new QPushButton(effects);
    fxOpts->setObjectName(QStringLiteral("cmdFXOpts"));
    fx->addWidget(fxOpts, 0, 2, 2, 1);
    grid->addWidget(effects, 2, 0);

    cmdDo_ = new QPushButton(this);
    cmdDo_->setObjectName(QStringLiteral("cmdDo"));
    cmdDo_->setMinimumHeight(34);
    grid->addWidget(cmdDo_, 3, 0);

    auto* right = new QVBoxLayout();
    picAmpl_ = new RecorderPicture(QStringLiteral("picAmpl"), 300, 110, this);
    picFreq_ = new RecorderPicture(QStringLiteral("picFreq"), 300, 110, this);
    right->addWidget(picAmpl_);
    right->addWidget(picFreq_);
    auto* meters = new QGridLayout();
    meters->addWidget(NamedLabel(QStringLiteral("lblVUchL"), this), 0, 0);
    picVUL_ = new RecorderPicture(QStringLiteral("picVUL"), 230, 12, this);
    meters->addWidget(picVUL_, 0, 1);
    meters->addWidget(NamedLabel(QStringLiteral("lblVUchR"), this), 1, 0);
    picVUR_ = new RecorderPicture(QStringLiteral("picVUR"), 230, 12, this);
    meters->addWidget(picVUR_, 1, 1);
    right->addLayout(meters);
    right->addStretch(1);
    grid->addLayout(right, 0, 1, 4, 1);

    sbar_ = new QStatusBar(this);
    sbar_->setObjectName(QStringLiteral("sbar"));
    sbar_->setSizeGripEnabled(false);
    auto* panel1 = NamedLabel(QStringLiteral("sbar_1"), sbar_);
    auto* panel2 = NamedLabel(QStringLiteral("sbar_2"), sbar_);
    sbar_->addWidget(panel1, 1);
    sbar_->addWidget(panel2, 1);
    grid->addWidget(sbar_, 4, 0, 1, 2);

    // The model is loaded before any signal of these controls is connected, so filling them can't
    // call back into it.
    model_.Form_Load();
    // Adding the first entry changes the edit text; once connected, that would be written to the
    // model.
    for (const auto& item : model_.cboSamplerateItems) cboSamplerate_->addItem(Q(item));

    // The signal activated comes only from a choice by the user, not from setCurrentIndex in
    // ShowModel, so no syncing_ test is needed.
    connect(cboDev_, &QComboBox::activated, this, [this](int i) { model_.cboDev_Click(i); ShowModel(); });
    connect(cboRecLine_, &QComboBox::activated, this, [this](int i) { model_.cboRecLine_Click(i); ShowModel(); });
    // Only the percentage is refreshed here; a full ShowModel would rebuild the line list with
    // every step of a drag.
    connect(sldVol_, &QSlider::valueChanged, this, [this](int v) {
        if (syncing_) return;
        model_.sldVol_Scroll(v);
        lblVolPer_->setText(Q(model_.lblVolPer));
    });
    // textEdited is not emitted by setText, so ShowModel doesn't trigger it.
    connect(txtFile_, &QLineEdit::textEdited, this, [this](const QString& t) { model_.txtFile = t.toStdU16String(); });
    connect(browse, &QPushButton::clicked, this, [this] { model_.cmdBrowse_Click(); ShowModel(); });
    connect(selFmt, &QPushButton::clicked, this, [this] { model_.cmdSelFmt_Click(); ShowModel(); });
    // Picking an entry runs the format choice as well, whereas typing, handled below, only stores
    // the text. A typed rate is checked when a format is chosen or the recording starts.
    connect(cboSamplerate_, &QComboBox::textActivated, this, [this](const QString& t) {
        model_.cboSamplerate_Click(t.toStdU16String());
        ShowModel();
    });
    connect(cboSamplerate_, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (!syncing_) model_.cboSamplerateText = t.toStdU16String();
    });
    // clicked, unlike toggled, ignores setChecked and therefore needs no syncing_ test.
    connect(chkStereo_, &QCheckBox::clicked, this, [this](bool on) { model_.chkStereo_Click(on); ShowModel(); });
    connect(fxOpts, &QPushButton::clicked, this, [this] {
        // The dialog lives only for this call and edits the model's own effects, so its settings
        // remain after it closes.
        录音Rec2 dialog(this);
        dialog.ShowEx(model_.Effects());
    });
    connect(cmdDo_, &QPushButton::clicked, this, [this] { model_.cmdDo_Click(); ShowModel(); });

    tmrVis_ = new QTimer(this);
    tmrVis_->setObjectName(QStringLiteral("tmrVis"));
    // 25 ms gives about 40 frames a second for the pictures and the status panels.
    tmrVis_->setInterval(25);
    connect(tmrVis_, &QTimer::timeout, this, &录音Frm::Tick);
    tmrVis_->start();
    // Runs last, when all the widgets it fills exist.
    ShowModel();
}

// Covers a window destroyed without being closed; after closeEvent the model is already unloaded
// and this does nothing.
录音Frm::~录音Frm() { model_.Form_Unload(); }

void 录音Frm::closeEvent(QCloseEvent* event) {
    // Ends a running recording while the window still exists. A timer tick during this finds
    // either a recording or an idle model, because IsRecording() copes with a capture object that
    // is gone.
    model_.Form_Unload();
    tmrVis_->stop();
    QDialog::closeEvent(event);
}

// Advances the display by one frame. The pictures are repainted only during a recording, as the
// model leaves them alone otherwise. The panels are set each time, but the costly ShowModel runs
// only when the button text has changed.
void 录音Frm::Tick() {
    const bool wasRecording = model_.IsRecording();
    model_.tmrVis_Timer(picAmpl_->Device(), picFreq_->Device(), picVUL_->Device(), picVUR_->Device());
    if (wasRecording) {
        picAmpl_->update();
        picFreq_->update();
        picVUL_->update();
        picVUR_->update();
    }
    // A recording that stopped by itself (a write error) shows its idle state.
    if (cmdDo_->text() != Q(model_.cmdDoCaption)) ShowModel();
    sbar_->findChild<QLabel*>(QStringLiteral("sbar_1"))->setText(Q(model_.sbarPanels[0]));
    sbar_->findChild<QLabel*>(QStringLiteral("sbar_2"))->setText(Q(model_.sbarPanels[1]));
}

// Copies the whole model into the widgets; the event slots call it after each change that may
// touch more than one control.
void 录音Frm::ShowModel() {
    // Silences the slots of signals that also fire on changes made by code: the volume, the effect
    // boxes and the rate text.
    syncing_ = true;
    setWindowTitle(Caption(model_.captions, u"录音Frm"));
    // The search covers children only, so the window's own title is set separately above.
    for (auto* w : findChildren<QWidget*>()) {
        const QString c = Caption(model_.captions, w->objectName().toStdU16String());
        if (c.isEmpty()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(c);
        else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(c);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(c);
    }
    // The button's text changes with the recording and is therefore held outside the captions.
    cmdDo_->setText(Q(model_.cmdDoCaption));
    // The devices are listed once at load, so a differing count means that the box is still
    // unfilled.
    if (cboDev_->count() != static_cast<int>(model_.cboDevItems.size())) {
        cboDev_->clear();
        for (const auto& d : model_.cboDevItems) cboDev_->addItem(Q(d));
    }
    cboDev_->setCurrentIndex(model_.cboDevIndex);
    // The lines depend on the chosen device, so this list is rebuilt each time. Clearing drops the
    // selection, which is why the index is set afterwards.
    cboRecLine_->clear();
    for (const auto& l : model_.cboRecLineItems) cboRecLine_->addItem(Q(l));
    cboRecLine_->setCurrentIndex(model_.cboRecLineIndex);
    sldVol_->setValue(model_.sldVolValue);
    lblVolPer_->setText(Q(model_.lblVolPer));
    // Setting an equal text would needlessly move the cursor while the user edits the file name.
    if (txtFile_->text() != Q(model_.txtFile)) txtFile_->setText(Q(model_.txtFile));
    txtWAVFmt_->setText(Q(model_.txtWAVFmt));
    // Shows the start of a format text that is too long for the field.
    txtWAVFmt_->setCursorPosition(0);
    cboSamplerate_->setEditText(Q(model_.cboSamplerateText));
    chkStereo_->setChecked(model_.chkStereo);
    for (size_t i = 0; i < chkFX_.size(); ++i) chkFX_[i]->setChecked(model_.chkFX[i] != 0);
    // While recording the device and the whole output group are fixed; the line list and the
    // volume, though drawn in the input frame, stay usable.
    cboDev_->setEnabled(model_.settingFramesEnabled);
    frmOut_->setEnabled(model_.settingFramesEnabled);
    sbar_->findChild<QLabel*>(QStringLiteral("sbar_1"))->setText(Q(model_.sbarPanels[0]));
    sbar_->findChild<QLabel*>(QStringLiteral("sbar_2"))->setText(Q(model_.sbarPanels[1]));
    syncing_ = false;
}

// Opens the recorder window or, if one is open, brings it to the front. In the second case modal
// has no effect: the window stays as it was first opened.
void OpenRecorderWindow(QWidget* owner, bool modal) {
    QPointer<录音Frm>& window = OpenWindow();
    if (window) {
        window->raise();
        window->activateWindow();
        if (modal && !window->isModal()) return;  // already open modeless: one instance
        return;
    }
    window = new 录音Frm(owner);
    // Closing deletes the window, which clears the QPointer and lets the next call create a new
    // one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // With WA_DeleteOnClose set, exec() deletes the dialog before it returns, so the window must
    // not be used after the call.
    if (modal) {
        window->exec();
    } else {
        window->show();
    }
}

// Null while no recorder window is open.
录音Frm* RecorderWindow() { return OpenWindow().data(); }

}  // namespace notarion
