#include <Pelko_commonUseLib/waitdialog.h>

#include <uiparts/modalresponder.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>

#include <private/qguiapplication_p.h>

#include <utility>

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

bool isMouseInput(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

bool isWithin(QObject *watched, const QWidget *widget)
{
    auto *watchedWidget = qobject_cast<QWidget *>(watched);
    return widget && watchedWidget &&
           (watchedWidget == widget || widget->isAncestorOf(watchedWidget));
}

} // namespace

QPointer<QAction> WaitDialog::s_exitAction;
QPointer<QWidget> WaitDialog::s_closeButton;

WaitDialog *WaitDialog::s_waitDialog = nullptr;

struct WaitDialog::Form
{
    QLabel *titleLabel = nullptr;
    QLabel *gifLabel = nullptr;
    QPushButton *cancelButton = nullptr;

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
        grid->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
        // Only while a wait that may be cancelled runs.
        auto *cancelRow = new QHBoxLayout;
        cancelRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        cancelButton = new QPushButton(dialog);
        cancelButton->setObjectName(QStringLiteral("_waitCancelButton"));
        cancelButton->setText(QCoreApplication::translate("COMMONUSELIB::WaitDialog", "Cancel"));
        cancelButton->setFocusPolicy(Qt::NoFocus);
        cancelButton->hide();
        cancelRow->addWidget(cancelButton);
        cancelRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        grid->addLayout(cancelRow, 4, 0);
        grid->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed), 5, 0);
    }
};

WaitDialog::WaitDialog() : MoveableDialog(nullptr), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    init();
}

WaitDialog::~WaitDialog()
{
    // Deleted while shown: the application must not keep filtering through
    // it, and the dialogs it waited over block again.
    releaseInput();
    if (s_waitDialog == this)
        s_waitDialog = nullptr;
}

void WaitDialog::init()
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Not modal: the application-wide filter keeps input from the rest,
    // and lets the way to the Exit through, which a modal window would block.
    setModal(false);
    m_cancel = m_form->cancelButton;
    connect(m_cancel, &QPushButton::clicked, this, &WaitDialog::cancelWaits);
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

WaitDialog *WaitDialog::existingInstance()
{
    return s_waitDialog;
}

void WaitDialog::setExitRoute(QAction *exitAction, QWidget *closeButton)
{
    s_exitAction = exitAction;
    s_closeButton = closeButton;
}

void WaitDialog::release()
{
    delete s_waitDialog;
    s_waitDialog = nullptr;
}

void WaitDialog::showWaitDialog(const QString &notice, const QUuid &flag, int timeoutMs)
{
    startWait(notice, flag, timeoutMs);
}

void WaitDialog::startWait(const QString &notice, const QUuid &flag, int timeoutMs)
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
    // Without a time-out the timer only holds the wait's place.
    if (timeoutMs >= 0)
        timer->start(timeoutMs);
    if (m_engaged)
        return;
    engage();
    if (UI_PARTS::ModalResponder *responder = UI_PARTS::ModalResponder::active())
        responder->waitShown(m_form->titleLabel->text(), QString());
    QCoreApplication::processEvents();
}

void WaitDialog::engage()
{
    m_engaged = true;
    QGuiApplicationPrivate *gui = QGuiApplicationPrivate::instance();
    m_lifted.clear();
    for (QWindow *modal : gui->modalWindowList)
        m_lifted.append(modal);
    // Over the dialog it waits in, or centred on the screen as ever.
    if (!m_lifted.isEmpty()) {
        if (QWidget *over = QApplication::activeModalWidget())
            move(over->frameGeometry().center() - rect().center());
    }
    for (const QPointer<QWindow> &modal : qAsConst(m_lifted))
        QGuiApplicationPrivate::hideModalWindow(modal);
    QCoreApplication::instance()->installEventFilter(this);
    show();
}

void WaitDialog::disengage()
{
    releaseInput();
    hide();
}

void WaitDialog::releaseInput()
{
    if (!m_engaged)
        return;
    m_engaged = false;
    QCoreApplication::instance()->removeEventFilter(this);
    // The lifted dialogs block again, below any modal window shown meanwhile
    // (the Exit's question stays answerable).
    QGuiApplicationPrivate *gui = QGuiApplicationPrivate::instance();
    const QList<QPointer<QWindow>> lifted = std::exchange(m_lifted, {});
    bool restored = false;
    for (const QPointer<QWindow> &modal : lifted) {
        if (modal && modal->isVisible() && modal->modality() != Qt::NonModal &&
            !gui->modalWindowList.contains(modal)) {
            gui->modalWindowList.append(modal);
            restored = true;
        }
    }
    if (restored) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows)
            QGuiApplicationPrivate::updateBlockedStatus(window);
    }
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

void WaitDialog::showCancellableWait(const QString &notice, const QUuid &flag)
{
    m_cancellable.insert(flag);
    showCancel();
    // Its caller bounds it.
    startWait(notice, flag, -1);
}

void WaitDialog::showCancel()
{
    m_cancel->setVisible(!m_cancellable.isEmpty());
}

void WaitDialog::cancelWaits()
{
    // Each owner ends its own wait; a handler may begin or end others.
    const QList<QUuid> flags = m_cancellable.values();
    for (const QUuid &flag : flags) {
        if (m_cancellable.contains(flag))
            emit signalWaitCancelled(flag);
    }
}

void WaitDialog::hideWaitDialog(const QUuid &flag)
{
    QTimer *timer = m_waits.take(flag);
    m_cancellable.remove(flag);
    showCancel();
    if (!timer)
        return;
    delete timer;
    closeIfIdle();
}

void WaitDialog::dropWaitDialog(const QUuid &flag)
{
    QTimer *timer = m_waits.take(flag);
    m_cancellable.remove(flag);
    showCancel();
    if (!timer)
        return;
    delete timer;
    closeIfIdle(false);
}

void WaitDialog::closeIfIdle(bool processEvents)
{
    if (!m_waits.isEmpty() || !m_engaged)
        return;
    disengage();
    if (UI_PARTS::ModalResponder *responder = UI_PARTS::ModalResponder::active())
        responder->waitHidden();
    if (processEvents)
        QCoreApplication::processEvents();
}

void WaitDialog::reject()
{
    cancelWaits();
}

void WaitDialog::closeEvent(QCloseEvent *event)
{
    // Its waits end it, not the window system.
    event->ignore();
}

void WaitDialog::hideEvent(QHideEvent *event)
{
    // However it was hidden, its hold on input goes with it.
    releaseInput();
    MoveableDialog::hideEvent(event);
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
    m_cancellable.remove(flag);
    showCancel();
    timer->deleteLater();
    closeIfIdle();
    emit signalWaitTimeout(flag);
}

bool WaitDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only input and shortcuts are judged; any other event (some go to
    // objects not fully made yet) passes untouched.
    if (!isBlockedInput(event->type()) && event->type() != QEvent::Shortcut)
        return false;
    // The window system's input comes to a window first, which hands it on
    // to the widget it is for: that widget's event is judged below. Held
    // here, no click would reach Cancel, the way to the Exit or a question.
    if (watched->isWindowType())
        return false;
    if (isQuestionOnTop(watched))
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isExitKey(key)) {
            // Its window may not be the active one: the action is triggered
            // here, once the key's handling is over.
            QMetaObject::invokeMethod(s_exitAction.data(), &QAction::trigger, Qt::QueuedConnection);
            return true;
        }
        // An open menu (the Exit's) closes on Escape first.
        if (key->key() == Qt::Key_Escape && !m_cancellable.isEmpty() &&
            !QApplication::activePopupWidget()) {
            cancelWaits();
            return true;
        }
    }
    if (isExitRoute(watched, event))
        return false;
    // No other shortcut acts while a wait shows.
    if (event->type() == QEvent::Shortcut)
        return true;
    return isBlockedInput(event->type()) && !isWithin(watched, this);
}

bool WaitDialog::isQuestionOnTop(QObject *watched) const
{
    // The modal windows that were up are lifted: any modal one now was put up
    // on top of the wait.
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != this && isWithin(watched, modal);
}

bool WaitDialog::isExitKey(const QKeyEvent *key)
{
    QAction *exit = s_exitAction;
    if (!exit || exit->shortcut().isEmpty())
        return false;
    const QKeySequence pressed(int(key->modifiers()) | key->key());
    return pressed.matches(exit->shortcut()) == QKeySequence::ExactMatch;
}

bool WaitDialog::isExitRoute(QObject *watched, QEvent *event)
{
    if (isWithin(watched, s_closeButton))
        return isBlockedInput(event->type());
    QAction *exit = s_exitAction;
    if (!exit)
        return false;
    if (event->type() == QEvent::Shortcut)
        return watched == exit;
    const QList<QWidget *> holders = exit->associatedWidgets();
    for (QWidget *holder : holders) {
        auto *menu = qobject_cast<QMenu *>(holder);
        if (!menu)
            continue;
        // The menu that holds the Exit, open or opening.
        if (isWithin(watched, menu))
            return isBlockedInput(event->type());
        // Its entry in the menu bar, and no other entry of the bar.
        for (QWidget *barHolder : menu->menuAction()->associatedWidgets()) {
            auto *bar = qobject_cast<QMenuBar *>(barHolder);
            if (bar && watched == bar && isMouseInput(event->type()))
                return bar->actionAt(static_cast<QMouseEvent *>(event)->pos()) ==
                       menu->menuAction();
        }
    }
    return false;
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
