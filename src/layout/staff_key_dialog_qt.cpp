#include "layout/staff_key_dialog_qt.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/paths.h"

namespace notarion {

namespace {

// Family of the music font, added to the application once.
QString MusicFontFamily() {
    static const QString family = [] {
        const auto path = MusicFontDir() / "bravura.otf";
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path.string()));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id)
                                             : QStringList();
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

// Clef glyph of the music font and the staff line (0 top .. 4 bottom) its reference point
// sits on, per clef code 0 to 6.
struct ClefPicture {
    char32_t glyph;
    double line;
};
constexpr ClefPicture kClefPictures[7] = {
    {0xE050, 3},  // treble: G on the second line from the bottom
    {0xE05C, 2},  // C clef on the middle line
    {0xE062, 1},  // bass: F on the fourth line
    {0xE069, 2},  // percussion, open rectangle
    {0xE05C, 3},  // C clef on the second line
    {0xE05C, 1},  // C clef on the fourth line
    {0xE069, 2},  // percussion, two bars (drawn below)
};

}  // namespace

QPixmap ClefButtonPicture(int button, int width, int height) {
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    const double space = height / 7.0;
    const double top = (height - 4 * space) / 2;
    for (int i = 0; i < 5; ++i) {
        const double y = top + i * space;
        painter.drawLine(QPointF(2, y), QPointF(width - 2, y));
    }
    const int clef = button - StaffKeyDialogModel::kFirstClefButton;
    if (clef < 0 || clef > 6) return picture;
    const double x = width * 0.3;
    if (clef == 6) {  // two vertical bars over the middle lines
        painter.fillRect(QRectF(x, top + space, space * 0.35, 2 * space), Qt::black);
        painter.fillRect(QRectF(x + space * 0.8, top + space, space * 0.35, 2 * space), Qt::black);
        return picture;
    }
    if (clef == 3) {  // an open rectangle over the middle lines
        painter.setPen(QPen(Qt::black, space * 0.3));
        painter.drawRect(QRectF(x, top + space, space * 1.2, 2 * space));
        return picture;
    }
    QFont font(MusicFontFamily());
    // The music font's em is four staff spaces.
    font.setPixelSize(static_cast<int>(4 * space + 0.5));
    painter.setFont(font);
    const ClefPicture& p = kClefPictures[clef];
    painter.drawText(QPointF(x, top + p.line * space), QString::fromUcs4(&p.glyph, 1));
    return picture;
}

五线谱调号::五线谱调号(QWidget* parent) : QDialog(parent) {
    setObjectName("五线谱调号");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* clefRow = new QHBoxLayout;
    constexpr int kPictureWidth = 44;
    constexpr int kPictureHeight = 56;
    for (int index = StaffKeyDialogModel::kFirstClefButton;
         index <= StaffKeyDialogModel::kLastClefButton; ++index) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString("Command1_%1").arg(index));
        const QPixmap picture = ClefButtonPicture(index, kPictureWidth, kPictureHeight);
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        button->setCheckable(true);
        button->setAutoExclusive(true);
        connect(button, &QToolButton::clicked, this, [this, index] {
            model_.Command1_Click(index);
        });
        clefButtons_[index - StaffKeyDialogModel::kFirstClefButton] = button;
        clefRow->addWidget(button);
    }
    layout->addLayout(clefRow);

    auto* lower = new QHBoxLayout;
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    for (int i = 0; i < StaffKeyDialogModel::kListCount; ++i) list1_->addItem(QString());
    connect(list1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        model_.List1_Click(list1_->row(item));
    });
    lower->addWidget(list1_);
    auto* side = new QVBoxLayout;
    check1_ = new QCheckBox(this);
    check1_->setObjectName("Check1");
    connect(check1_, &QCheckBox::clicked, this, [this](bool checked) {
        model_.Check1_Click(checked ? 1 : 0);
    });
    side->addWidget(check1_);
    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    label1_->setWordWrap(true);
    side->addWidget(label1_);
    side->addStretch();
    lower->addLayout(side);
    layout->addLayout(lower);

    model_.Form_Load();
    ShowModel();
}

void 五线谱调号::ShowModel() {
    setWindowTitle(QString::fromStdU16String(model_.caption));
    check1_->setText(QString::fromStdU16String(model_.check1Caption));
    check1_->setChecked(model_.check1Value == 1);
    label1_->setText(QString::fromStdU16String(model_.label1Caption));
    for (int i = 0; i < StaffKeyDialogModel::kListCount; ++i) {
        list1_->item(i)->setText(QString::fromStdU16String(model_.list1Items[static_cast<size_t>(i)]));
    }
    // Room for every entry without scrolling.
    list1_->setMinimumHeight(list1_->sizeHintForRow(0) * StaffKeyDialogModel::kListCount +
                             2 * list1_->frameWidth() + 2);
}

}  // namespace notarion
