/*
 * Shows the live video of one area in a frameless, movable dialog. While the dialog is hidden, the
 * area and an optional device are only stored; showing it starts a short timer whose slot hands
 * them to the video panel. The close button and Escape both go through close(), so closeEvent can
 * tell the owner which area's dialog has gone.
 */
#include <Pelko_electronicMap/areavideoviewdlg.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace PELKO_ELECTRONICMAP_MODULE {

namespace {

// The panel links after the show has been handled, so its windows exist.
constexpr int LinkDelayMs = 10;

} // namespace

AreaVideoViewDlg::AreaVideoViewDlg(const QString &title, QWidget *parent)
    : COMMONUSELIB::MoveableDialog(parent)
{
    setupUi();
    m_titleLabel->setText(title);
    setCursor(Qt::ArrowCursor);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setProperty("onelineeditdlg", true);
    connect(m_closeBtn, &QPushButton::clicked, this, &AreaVideoViewDlg::slotCloseBtClicked);
}

AreaVideoViewDlg::~AreaVideoViewDlg() = default;

void AreaVideoViewDlg::setupUi()
{
    setObjectName(QStringLiteral("PELKO_ELECTRONICMAP_MODULE__AreaVideoViewDlg"));
    setWindowTitle(QStringLiteral("AreaVideoViewDlg"));
    resize(741, 502);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("_titleLabel"));
    // The title ends at x 701, clear of the close button, which covers 710 to 728.
    m_titleLabel->setGeometry(0, 0, 701, 30);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Plain text, so that a name containing markup is shown literally.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_closeBtn = new QPushButton(this);
    m_closeBtn->setObjectName(QStringLiteral("_closeBtn"));
    m_closeBtn->setGeometry(710, 10, 18, 18);
    m_closeBtn->setFixedSize(18, 18);
    m_closeBtn->setFocusPolicy(Qt::NoFocus);
    m_videoPanel = new EleMapChannelVideoPanel(this);
    m_videoPanel->setObjectName(QStringLiteral("videoPanel"));
    m_videoPanel->setGeometry(0, 30, 741, 471);
}

void AreaVideoViewDlg::setAreaUid(const QString &areaUid)
{
    setAreaUidAndDeviceID(areaUid, QString());
}

// A visible dialog switches its link at once; a hidden one waits for showEvent. An empty deviceID
// makes slotConnectVideo link the whole area.
void AreaVideoViewDlg::setAreaUidAndDeviceID(const QString &areaUid, const QString &deviceID)
{
    m_areaUid = areaUid;
    m_deviceID = deviceID;
    if (isVisible())
        slotConnectVideo();
}

void AreaVideoViewDlg::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

void AreaVideoViewDlg::slotConnectVideo()
{
    if (m_deviceID.isEmpty())
        m_videoPanel->setCurLinkAreaUid(m_areaUid);
    else
        m_videoPanel->setLinkAreaOneChannel(m_areaUid, m_deviceID);
}

void AreaVideoViewDlg::slotCloseBtClicked()
{
    close();
}

void AreaVideoViewDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape closes as the close button does, so the page lets the dialog go.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AreaVideoViewDlg::moveEvent(QMoveEvent *event)
{
    // A child widget gets no move event when only its window moves, so the panel has to be told.
    m_videoPanel->parentMoved();
    COMMONUSELIB::MoveableDialog::moveEvent(event);
}

void AreaVideoViewDlg::closeEvent(QCloseEvent *event)
{
    reject();
    // Announced once per showing: the page deletes the dialog on it.
    if (!m_closed) {
        // Set before the emit, so that a further close event during the signal does not announce
        // again.
        m_closed = true;
        emit signalAreaVideoViewDlgClosed(m_areaUid);
    }
    event->accept();
}

void AreaVideoViewDlg::showEvent(QShowEvent *event)
{
    // Arms the announcement again for a dialog that is shown after having been closed.
    m_closed = false;
    QTimer::singleShot(LinkDelayMs, this, &AreaVideoViewDlg::slotConnectVideo);
    COMMONUSELIB::MoveableDialog::showEvent(event);
}

} // namespace PELKO_ELECTRONICMAP_MODULE
