/*
 * Fills a widget with one of three pictures, chosen by the widget's width. The constructor loads
 * all three, under names built from the parent's object name and the UI language. resizeEvent()
 * picks one and paintEvent() stretches it over the widget.
 */
#include <modulehost/picturewidget.h>

#include <toolmanager/pelkotoolmanager.h>

#include <QPainter>
#include <QResizeEvent>

namespace {

// Widths at which the picture drawn for a smaller screen would be scaled up too far.
constexpr int MediumFromWidth = 1300;
constexpr int LargeFromWidth = 1501;

QString baseNameFor(const QWidget *parent)
{
    QString name = QStringLiteral("://images/");
    // Read once, at construction, so the parent needs its object name before this widget is made.
    const QString parentName = parent ? parent->objectName() : QString();
    // The alarm configuration shows the e-map's pictures.
    name += parentName == QLatin1String("MODULEHost__AlarmConfig")
                ? QStringLiteral("MODULEHost__ElectroicMap")
                : parentName;
    const bool chinese =
        PelkoToolExt::PelkoToolManager::instance()->uiLanguages() == QLatin1String("zh_cn");
    name += chinese ? QStringLiteral("_cn") : QStringLiteral("_en");
    return name;
}

} // namespace

PictureWidget::PictureWidget(QWidget *parent)
    : QWidget(parent), m_baseName(baseNameFor(parent)),
      m_small(new QPixmap(m_baseName + QStringLiteral("_1024768.jpg"))),
      m_medium(new QPixmap(m_baseName + QStringLiteral("_1440900.jpg"))),
      m_large(new QPixmap(m_baseName + QStringLiteral("_16801050.jpg"))), m_current(m_small)
{
}

PictureWidget::~PictureWidget()
{
    // m_current points to one of these three and is not deleted itself.
    delete m_small;
    delete m_medium;
    delete m_large;
}

void PictureWidget::resizeEvent(QResizeEvent *event)
{
    const int width = event->size().width();
    // Width 1299 takes the small picture, 1300 to 1500 the medium one, 1501 and more the large
    // one.
    m_current = width < MediumFromWidth ? m_small : width < LargeFromWidth ? m_medium : m_large;
    QWidget::resizeEvent(event);
}

void PictureWidget::paintEvent(QPaintEvent *)
{
    // A picture that failed to load is null and is not drawn.
    if (m_current->isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(QRect(1, 0, width() - 2, height() + 1), *m_current);
}
