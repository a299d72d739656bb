/*
 * Shows a hint picture, chosen by type and language, stretched behind a button in the bottom right
 * corner. A resize picks one of three picture sizes from the new width and sets the button's width
 * to match; the next paint loads that picture if needed and draws it. The size index, 0 to 2,
 * links the two steps: it selects both the cached picture and the resolution part of the resource
 * name.
 */
#include <Pelko_commonUseLib/picturehintwidget.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariant>

namespace COMMONUSELIB {

namespace {

// The widths at which the medium and the large picture take over; both
// limits belong to the medium picture.
constexpr int kMediumFromWidth = 1300;
constexpr int kMediumToWidth = 1500;
// The button as the form lays it out, 50 px from the right edge.
constexpr int kButtonWidth = 209;
constexpr int kButtonRightGap = 50;

// The context must be the one given to QT_TRANSLATE_NOOP at the calls, or the lookup misses and
// the English text stays.
QString trHint(const char *text)
{
    return QCoreApplication::translate("COMMONUSELIB::PictureHintWidget", text);
}

} // namespace

// The order of the resolutions is the size index: 0 small, 1 medium, 2 large. picture() reads the
// list with at(), so an index beyond it is not allowed.
const PictureHintWidget::PictureNameDict PictureHintWidget::s_pictureNameDict = {
    {QStringLiteral("1024768"), QStringLiteral("1440900"), QStringLiteral("16801050")},
    {{AlarmConfig, QStringLiteral("AlarmConfig")},
     {MatrixConfig, QStringLiteral("MatrixConfig")},
     {StorageConfig, QStringLiteral("StorageConfig")},
     {ElectronicMapConfig, QStringLiteral("ElectronicMapConfig")},
     {AccountMngr, QStringLiteral("AccountMngr")}},
    {{Chinese, QStringLiteral("_cn_")}, {English, QStringLiteral("_en_")}},
};

struct PictureHintWidget::Form
{
    QPushButton *addServerBt = nullptr;

    void setupUi(QWidget *widget)
    {
        widget->setObjectName(QStringLiteral("COMMONUSELIB__PictureHintWidget"));
        widget->resize(677, 553);
        widget->setWindowTitle(
            trHint(QT_TRANSLATE_NOOP("COMMONUSELIB::PictureHintWidget", "Form")));
        auto *column = new QVBoxLayout(widget);
        column->setObjectName(QStringLiteral("verticalLayout"));
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        // This spacer takes the spare height and the one left of the button the spare width, which
        // holds the button in the corner.
        column->addItem(new QSpacerItem(20, 452, QSizePolicy::Minimum, QSizePolicy::Expanding));
        auto *row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("horizontalLayout"));
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        addServerBt = new QPushButton(
            trHint(QT_TRANSLATE_NOOP("COMMONUSELIB::PictureHintWidget", "Add Server")), widget);
        addServerBt->setObjectName(QStringLiteral("addServerBt"));
        addServerBt->setFixedSize(kButtonWidth, 60);
        row->addWidget(addServerBt);
        row->addItem(
            new QSpacerItem(kButtonRightGap, 50, QSizePolicy::Fixed, QSizePolicy::Minimum));
        column->addLayout(row);
        column->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    }
};

PictureHintWidget::PictureHintWidget(PictureType type, PictureLanguage language, QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    init(type, language);
}

PictureHintWidget::~PictureHintWidget() = default;

void PictureHintWidget::init(PictureType type, PictureLanguage language)
{
    // Everything but the resolution is fixed here: AlarmConfig in Chinese gives
    // ":/pictureHint/AlarmConfig_cn_", and picture(0) appends "1024768". A type or language absent
    // from the tables adds an empty string.
    m_picturePrefix = QStringLiteral(":/pictureHint/") + s_pictureNameDict.typeNames.value(type) +
                      s_pictureNameDict.languageNames.value(language);
    m_currentSize = 0;
    m_form->addServerBt->setProperty("pelko_addServerBt", true);
    connect(m_form->addServerBt, &QPushButton::clicked, this,
            &PictureHintWidget::addServerBtClicked);
}

void PictureHintWidget::hideAddButton()
{
    m_form->addServerBt->hide();
}

// Each size is loaded when first asked for and then kept. The widget keeps ownership of the
// returned picture.
QPixmap *PictureHintWidget::picture(int size)
{
    std::unique_ptr<QPixmap> &slot = size == 0   ? m_smallPicture
                                     : size == 1 ? m_mediumPicture
                                                 : m_largePicture;
    // A resource that does not exist stays an empty picture, read once.
    if (!slot)
        slot = std::make_unique<QPixmap>(m_picturePrefix + s_pictureNameDict.resolutions.at(size));
    return slot.get();
}

void PictureHintWidget::paintEvent(QPaintEvent *)
{
    m_currentPicture = picture(m_currentSize);
    QPainter painter(this);
    // The picture is scaled to the widget without keeping its proportions. One column stays free
    // on the left and right, and the extra row at the bottom is clipped.
    painter.drawPixmap(QRect(1, 0, width() - 2, height() + 1), *m_currentPicture);
}

void PictureHintWidget::resizeEvent(QResizeEvent *event)
{
    const int w = event->size().width();
    // The offset is negative, so subtracting it widens the button: 209 - 50 + 50 = 209 px for the
    // small picture, 309 for the medium and 409 for the large. Widths 1300 and 1500 both still
    // count as medium.
    int offset = 0;
    if (w < kMediumFromWidth) {
        m_currentSize = 0;
        offset = -50;
    } else if (w <= kMediumToWidth) {
        m_currentSize = 1;
        offset = -150;
    } else {
        m_currentSize = 2;
        offset = -250;
    }
    // The button keeps its right edge and grows leftwards to W - 209 + offset.
    m_form->addServerBt->setFixedWidth(kButtonWidth - kButtonRightGap - offset);
    QWidget::resizeEvent(event);
}

} // namespace COMMONUSELIB
