/*
 * Shows an area tree beside a map, lets the map fill the screen, and opens one small video dialog
 * for a double-clicked channel point. Double clicks arrive as a signal of the shared store, not
 * from the map widget directly. Both the full-screen switch and the dialog's placement hang on
 * m_fullScreenMode, so it is updated before placeDialog reads it. Escape leaves full screen by two
 * routes: the event filter on the map, and the dialog's own signal when the dialog has the focus.
 */
#include <modulehost/electroicmapviewpage.h>
#include <modulehost/mapoper.h>
#include <modulehost/maptree.h>
#include <modulehost/mapview.h>

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

namespace MODULEHost {

// The button is a child of the map, so m_mapView must be initialised before it; the order of
// declaration in the class decides that, not this list.
ElectroicMapViewPage::ElectroicMapViewPage(QWidget *parent)
    : QWidget(parent), m_groupTree(new MapTree), m_mapView(new MapView),
      m_mapLayout(new QGridLayout), m_showFullScreenBt(new QPushButton(m_mapView))
{
    setObjectName(QStringLiteral("MODULEHost__ElectroicMapViewPage"));
    resize(796, 562);
    setWindowTitle(QStringLiteral("Form"));

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_mapLayout->setObjectName(QStringLiteral("gridLayout_2"));
    m_groupTree->setObjectName(QStringLiteral("groupTree"));
    m_mapLayout->addWidget(m_groupTree, 0, 0);
    m_mapLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    m_mapView->setObjectName(QStringLiteral("mapView"));
    m_mapLayout->addWidget(m_mapView, 0, 2);
    m_mapLayout->setColumnStretch(0, 1);
    m_mapLayout->setColumnStretch(2, 4);
    // Tree and map were made without a parent; joining the page's layout here makes them children
    // of the page.
    gridLayout->addLayout(m_mapLayout, 0, 0);

    // The full-screen button floats in the map's top-right corner.
    auto *overMap = new QGridLayout(m_mapView);
    overMap->setObjectName(QStringLiteral("gridLayout_3"));
    auto *verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_showFullScreenBt->setObjectName(QStringLiteral("showFullScreenBt"));
    m_showFullScreenBt->setFixedSize(84, 26);
    m_showFullScreenBt->setText(tr("Full Screen"));
    horizontalLayout->addWidget(m_showFullScreenBt);
    horizontalLayout->addItem(new QSpacerItem(60, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    overMap->addLayout(verticalLayout, 0, 0);

    auto *bottomWdt = new QWidget(this);
    bottomWdt->setObjectName(QStringLiteral("_bottomWdt"));
    // 16777215 is Qt's QWIDGETSIZE_MAX: the width stays free and only the height is held, to one
    // pixel.
    bottomWdt->setMaximumSize(16777215, 1);
    gridLayout->addWidget(bottomWdt, 1, 0);
    bottomWdt->setProperty("bottomwidget", true);

    m_mapView->installEventFilter(this);
    connect(MapOper::instance(), &MapOper::signalChannelPointDoubleClicked, this,
            &ElectroicMapViewPage::channelPointDoubleClicked);
    m_showFullScreenBt->setCursor(Qt::ArrowCursor);
    m_showFullScreenBt->setProperty("shortButton", true);
    // Connects on_showFullScreenBt_clicked through the button's object name, so the name must be
    // set and the button must already descend from the page.
    QMetaObject::connectSlotsByName(this);
}

ElectroicMapViewPage::~ElectroicMapViewPage()
{
    // The dialog and its player end before the page's own parts go.
    delete m_dialog;
}

bool ElectroicMapViewPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mapView && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Also runs outside full screen, where it only puts an open dialog back in its corner.
        quitFullScreen();
        event->accept();
    }
    // The map still gets the event.
    return QWidget::eventFilter(watched, event);
}

void ElectroicMapViewPage::channelPointDoubleClicked(QString channelUid)
{
    // A channel the operator may not watch opens nothing, and leaves an open
    // dialog on its channel.
    if (m_dialog) {
        if (m_dialog->setChannel(channelUid))
            m_currentChannelUid = channelUid;
        return;
    }
    // Owned here until the channel is accepted, so a refused one destroys the dialog before it was
    // ever shown.
    auto dialog = std::make_unique<LinkChannelViewDlg>(this);
    if (!dialog->setChannel(channelUid))
        return;
    m_currentChannelUid = channelUid;
    m_dialog = dialog.release();
    connect(m_dialog, &LinkChannelViewDlg::KeyEscRelease, this, [this] {
        if (m_fullScreenMode)
            quitFullScreen();
    });
    connect(m_dialog, &QDialog::finished, this, &ElectroicMapViewPage::dialogEnded);
    placeDialog();
}

void ElectroicMapViewPage::on_showFullScreenBt_clicked()
{
    if (m_fullScreenMode)
        return;
    m_mapLayout->removeWidget(m_mapView);
    // Read while the map still sits in the page, so that it fills the screen the page is on.
    QScreen *screen = m_mapView->screen();
    // Changing the flags hides the widget, so a show call has to follow.
    m_mapView->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Covers the screen also where no window manager makes it full screen.
    m_mapView->setGeometry(screen->geometry());
    m_mapView->showFullScreen();
    m_mapView->activateWindow();
    // Without the focus the map would get no key releases, and Escape would not reach eventFilter.
    m_mapView->setFocus();
    m_fullScreenMode = true;
    m_showFullScreenBt->hide();
    if (m_dialog)
        placeDialog();
}

void ElectroicMapViewPage::quitFullScreen()
{
    if (m_fullScreenMode) {
        m_mapView->setWindowFlags(Qt::Widget);
        m_mapView->setWindowState(Qt::WindowNoState);
        // The same cell as in the constructor, whose column stretch applies again.
        m_mapLayout->addWidget(m_mapView, 0, 2);
        m_mapView->show();
        m_fullScreenMode = false;
        m_showFullScreenBt->show();
    }
    // An open dialog goes back to the page's corner.
    if (m_dialog)
        placeDialog();
}

// Needs an open dialog; callers check m_dialog first.
void ElectroicMapViewPage::placeDialog()
{
    QWidget *owner = m_fullScreenMode ? static_cast<QWidget *>(m_mapView) : this;
    // The full-screen map covers its screen, so the screen's corner is the map's.
    const QSize area = m_fullScreenMode ? m_mapView->screen()->size() : size();
    if (m_dialog->parentWidget() != owner)
        m_dialog->setParent(owner);
    // Bottom-right corner: a 415 x 305 dialog on a 796 x 562 page goes to (381, 257).
    m_dialog->move(area.width() - m_dialog->width(), area.height() - m_dialog->height());
    // A change of parent hides the dialog, so it is shown again each time.
    m_dialog->show();
    m_dialog->raise();
}

void ElectroicMapViewPage::dialogEnded()
{
    m_currentChannelUid.clear();
    // The dialog is still emitting finished here, so its deletion waits for the event loop; the
    // pointer is cleared at once, and the next double click builds a new dialog.
    if (m_dialog)
        m_dialog->deleteLater();
    m_dialog = nullptr;
}

} // namespace MODULEHost
