#include <uiparts/waitdialog.h>

#include <uiparts/modalresponder.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QVariant>

namespace UI_PARTS {

namespace {

WaitDialog *g_instance = nullptr;

} // namespace

WaitDialog::WaitDialog(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("UI_PARTS__WaitDialog"));
    setProperty("modelChildWidget", true);
    setAttribute(Qt::WA_TranslucentBackground);
    // Input to the rest of the client waits with the operator.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(320, 120);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("_waitTitleLabel"));
    m_titleLabel->setProperty("childWindowTitleLabel", true);
    auto *busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("_waitProgress"));
    busy->setRange(0, 0); // a running indicator without a known end
    busy->setTextVisible(false);
    busy->setFixedHeight(8);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("_waitTextLabel"));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(m_titleLabel);
    layout->addWidget(busy);
    layout->addWidget(m_textLabel, 1);
}

WaitDialog::~WaitDialog()
{
    if (g_instance == this)
        g_instance = nullptr;
}

WaitDialog *WaitDialog::instance()
{
    if (!g_instance)
        g_instance = new WaitDialog;
    return g_instance;
}

void WaitDialog::release()
{
    delete g_instance;
    g_instance = nullptr;
}

void WaitDialog::setMainWindow(QWidget *mainWindow)
{
    if (m_mainWindow == mainWindow)
        return;
    const bool wasShown = isVisible();
    m_mainWindow = mainWindow;
    setParent(mainWindow, windowFlags());
    if (wasShown) {
        centre();
        show();
    }
}

QWidget *WaitDialog::mainWindow() const
{
    return m_mainWindow;
}

void WaitDialog::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
    if (isVisible()) {
        if (ModalResponder *responder = ModalResponder::active())
            responder->waitRetitled(title);
    }
}

QString WaitDialog::title() const
{
    return m_titleLabel->text();
}

QString WaitDialog::text() const
{
    return m_textLabel->text();
}

bool WaitDialog::showWaitDialog(const QString &text)
{
    if (isVisible()) {
        // Nested wait: the caller that showed the dialog keeps it.
        if (!text.isEmpty())
            m_textLabel->setText(text);
        return false;
    }
    m_textLabel->setText(text);
    centre();
    show();
    raise();
    if (ModalResponder *responder = ModalResponder::active())
        responder->waitShown(title(), text);
    return true;
}

void WaitDialog::closeWaitDialog()
{
    hide();
}

void WaitDialog::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        if (ModalResponder *responder = ModalResponder::active())
            responder->waitHidden();
    }
    QDialog::hideEvent(event);
}

void WaitDialog::closeEvent(QCloseEvent *event)
{
    // Nor may the window manager's close button.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void WaitDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape must not end a wait that its caller still relies on.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WaitDialog::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QDialog::paintEvent(event);
}

void WaitDialog::centre()
{
    QRect area;
    if (m_mainWindow && m_mainWindow->isVisible())
        area = m_mainWindow->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (!area.isEmpty())
        move(area.center() - rect().center());
}

} // namespace UI_PARTS
