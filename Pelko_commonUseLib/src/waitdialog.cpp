#include <Pelko_commonUseLib/waitdialog.h>

#include <uiparts/modalresponder.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QSpacerItem>
#include <QTimer>

namespace COMMONUSELIB {

namespace {

// A wait that passes no time-out of its own ends after this long.
constexpr int kDefaultTimeoutMs = 15000;

bool isBlockedInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::MouseTrackingChange:
        return true;
    default:
        return false;
    }
}

} // namespace

WaitDialog *WaitDialog::s_waitDialog = nullptr;

struct WaitDialog::Form
{
    QLabel *titleLabel = nullptr;
    QLabel *gifLabel = nullptr;

    void setupUi(QDialog *dialog)
    {
        dialog->setObjectName(QStringLiteral("COMMONUSELIB__WaitDialog"));
        dialog->setFixedSize(280, 190);
        dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        dialog->setWindowTitle(QCoreApplication::translate("COMMONUSELIB::WaitDialog", "Dialog"));

        auto *grid = new QGridLayout(dialog);
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);
        titleLabel = new QLabel(dialog);
        titleLabel->setObjectName(QStringLiteral("titleLabel"));
        titleLabel->setFixedHeight(41);
        titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        titleLabel->setAlignment(Qt::AlignCenter);
        titleLabel->setText(QCoreApplication::translate("COMMONUSELIB::WaitDialog", "TextLabel"));
        grid->addWidget(titleLabel, 0, 0);
        grid->addItem(new QSpacerItem(20, 52, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
        auto *row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("horizontalLayout"));
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gifLabel = new QLabel(dialog);
        gifLabel->setObjectName(QStringLiteral("gifLabel"));
        gifLabel->setFixedSize(36, 36);
        gifLabel->setText(QCoreApplication::translate("COMMONUSELIB::WaitDialog", "TextLabel"));
        row->addWidget(gifLabel);
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        grid->addLayout(row, 2, 0);
        grid->addItem(new QSpacerItem(20, 52, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    }
};

WaitDialog::WaitDialog() : MoveableDialog(nullptr), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    init();
}

WaitDialog::~WaitDialog()
{
    // Deleted while shown: the application must not keep filtering through it.
    QCoreApplication::instance()->removeEventFilter(this);
    if (s_waitDialog == this)
        s_waitDialog = nullptr;
}

void WaitDialog::init()
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    auto *movie = new QMovie(QStringLiteral(":/waitDlg/rolling.gif"), QByteArray(), this);
    m_form->gifLabel->setMovie(movie);
    movie->start();
}

WaitDialog *WaitDialog::getInstance()
{
    if (!s_waitDialog)
        s_waitDialog = new WaitDialog;
    return s_waitDialog;
}

void WaitDialog::release()
{
    delete s_waitDialog;
    s_waitDialog = nullptr;
}

void WaitDialog::showWaitDialog(const QString &notice, const QUuid &flag, int timeoutMs)
{
    if (!notice.isEmpty())
        setNotice(notice);
    if (m_waits.contains(flag))
        return;
    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("_waitTimeoutTimer"));
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &WaitDialog::slotWaitTimeout);
    m_waits.insert(flag, timer);
    timer->start(timeoutMs);
    if (isVisible())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    show();
    if (UI_PARTS::ModalResponder *responder = UI_PARTS::ModalResponder::active())
        responder->waitShown(m_form->titleLabel->text(), QString());
    QCoreApplication::processEvents();
}

void WaitDialog::showWaitDialog(const QString &notice, bool withTimeout)
{
    showWaitDialog(notice, QUuid(), kDefaultTimeoutMs);
    if (!withTimeout)
        m_waits.value(QUuid())->stop();
}

void WaitDialog::showWaitDialog(const QString &notice, int timeoutMs)
{
    showWaitDialog(notice, QUuid(), timeoutMs);
}

void WaitDialog::hideWaitDialog(const QUuid &flag)
{
    QTimer *timer = m_waits.take(flag);
    if (!timer)
        return;
    delete timer;
    closeIfIdle();
}

void WaitDialog::dropWaitDialog(const QUuid &flag)
{
    QTimer *timer = m_waits.take(flag);
    if (!timer)
        return;
    delete timer;
    closeIfIdle(false);
}

void WaitDialog::closeIfIdle(bool processEvents)
{
    if (!m_waits.isEmpty() || !isVisible())
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    hide();
    if (UI_PARTS::ModalResponder *responder = UI_PARTS::ModalResponder::active())
        responder->waitHidden();
    if (processEvents)
        QCoreApplication::processEvents();
}

void WaitDialog::setNotice(const QString &notice)
{
    m_form->titleLabel->setText(notice);
    if (isVisible()) {
        if (UI_PARTS::ModalResponder *responder = UI_PARTS::ModalResponder::active())
            responder->waitRetitled(notice);
    }
}

void WaitDialog::slotWaitTimeout()
{
    auto *timer = qobject_cast<QTimer *>(sender());
    const QUuid flag = m_waits.key(timer);
    // A wait ended or replaced meanwhile has no timer here any more.
    if (!timer || m_waits.value(flag) != timer)
        return;
    m_waits.remove(flag);
    timer->deleteLater();
    closeIfIdle();
    emit signalWaitTimeout(flag);
}

bool WaitDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this)
        return false;
    return isBlockedInput(event->type());
}

void WaitDialog::paintEvent(QPaintEvent *event)
{
    paintStyleSheetBackground(this);
    QWidget::paintEvent(event);
}

RequestWait::~RequestWait()
{
    if (m_shown)
        WaitDialog::getInstance()->dropWaitDialog(m_flag);
}

std::optional<bool> RequestWait::run(QObject *owner, const QString &notice,
                                     const std::function<bool()> &call)
{
    const QPointer<QObject> alive(owner);
    m_shown = true;
    WaitDialog::getInstance()->showWaitDialog(notice, m_flag, m_timeoutMs);
    if (!alive)
        return std::nullopt;
    const bool result = call();
    if (!alive)
        return std::nullopt;
    return result;
}

void RequestWait::hide()
{
    m_shown = false;
    WaitDialog::getInstance()->hideWaitDialog(m_flag);
}

} // namespace COMMONUSELIB
