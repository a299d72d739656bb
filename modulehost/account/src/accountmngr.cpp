/*
 * Builds the account page: a tab widget with the user and role pages, over which a picture and a
 * "Next Step" button can be laid. Switching tabs reloads the page that comes to the front. The
 * picture and the button are outside the layout, so resize and paint events both place them by
 * hand. A click on the button asks the data center to create its client and, on success, uncovers
 * the tabs.
 */
#include <modulehost/accountmngr.h>

#include <modulehost/formusermanagertabview.h>
#include <modulehost/formuserroletabview.h>
#include <modulehost/picturewidget.h>

#include <cfgparser/systemconfig.h>
#include <logkeeper/qlogger.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QDebug>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

namespace MODULEHost {

// ---- FormAccountTabView ----------------------------------------------------

FormAccountTabView::FormAccountTabView(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("MODULEHost__FormAccountTabView"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    addTab(FormUserManagerTabView::instance(), tr("User Manager"));
    addTab(FormUserRoleTabView::instance(), tr("User Role"));
    // Connected only after both tabs are in, because adding the first tab already changes the
    // current index and would trigger a reload during construction.
    connect(this, &QTabWidget::currentChanged, this, &FormAccountTabView::currentPageChange);
}

void FormAccountTabView::currentPageChange(int param_page_index)
{
    // Index 1 is the role page because of the order of the addTab calls; every other index reloads
    // the accounts.
    if (param_page_index == 1) {
        FormUserRoleTabView::instance()->reloadRoles(tr(""));
        FormUserRoleTabView::instance()->refreshPage();
    } else {
        FormUserManagerTabView::instance()->reloadAccounts();
    }
}

// ---- AccountMngr -----------------------------------------------------------

AccountMngr::AccountMngr(QWidget *parent) : IToolView(parent)
{
    setObjectName(QStringLiteral("MODULEHost__AccountMngr"));
    resize(850, 491);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tabs start 9 pixels below the top.
    layout->addItem(new QSpacerItem(20, 9, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_tabs = new FormAccountTabView(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(m_tabs);
    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("widget"));
    layout->addWidget(m_bottom);

    nextStepButtonInit();
    backgroundViewInit();
    // The flag only tells doScale whether to place the button. Whether the picture and the button
    // are visible is set separately, by the show and hide methods.
    if (DATACore::UserManagerCore::instance()->isLoggedIn()) {
        m_showNextButton = true;
        hideSvgViewPage();
    } else {
        m_showNextButton = false;
    }
    qDebug() << "AccountMngr";
}

AccountMngr::~AccountMngr() = default;

QString AccountMngr::displayName() const
{
    // The table must have an entry under exactly this name, since the result is dereferenced
    // directly.
    return toolViewDisplayName(*toolViewInfo("MODULEHost::AccountMngr"));
}

QString AccountMngr::descriptionName() const
{
    return toolViewDescriptionName(*toolViewInfo("MODULEHost::AccountMngr"));
}

QString AccountMngr::icon() const
{
    // The parts are joined without a separator, so the style path has to end with a slash.
    return PARSERCFG::SystemConfig::instance()->stylePath() +
           QStringLiteral("images/icon_tab_account_mngr.png");
}

TABFLAG AccountMngr::tabFlag() const
{
    return TAB_ACCOUNT_MNGR;
}

void AccountMngr::nextStepButtonInit()
{
    m_nextStepButton = new QPushButton(this);
    m_nextStepButton->setProperty("nextstepbutton", true);
    m_nextStepButton->setObjectName(QStringLiteral("nextStepButton"));
    m_nextStepButton->setText(tr("Next Step"));
    connect(m_nextStepButton, &QPushButton::clicked, this, &AccountMngr::slotNextStepButtonclick);
}

void AccountMngr::backgroundViewInit()
{
    // Created after the button and therefore stacked above it, which is why doScale raises the
    // button again.
    m_picturePage = new PictureWidget(this);
    m_bottom->setProperty("bottomwidget", true);
}

void AccountMngr::showSvgViewPage()
{
    m_picturePage->show();
    m_nextStepButton->show();
}

void AccountMngr::hideSvgViewPage()
{
    m_picturePage->hide();
    m_nextStepButton->hide();
}

// Both button sides derive from the view's height, and the integer divisions truncate before the
// multiplication. A view of 850 x 491 gives width 4 * 81 / 3 = 108, height 4 * 24 / 3 = 32, left 5
// * 141 - 54 = 651 and top 412, cut down from about 412.9.
QRect AccountMngr::nextStepButtonGeometry(const QSize &view)
{
    const int w = view.width();
    const int h = view.height();
    const int buttonWidth = (4 * (h / 6)) / 3;
    const int buttonHeight = (4 * (h / 20)) / 3;
    const int left = 5 * (w / 6) - buttonWidth / 2;
    const int top = int((h / 663.0) * 331.0 * 23.0 / 30.0 + double(h / 2) - 20.0);
    return QRect(left, top, buttonWidth, buttonHeight);
}

void AccountMngr::doScale()
{
    m_picturePage->setGeometry(rect());
    if (!m_showNextButton)
        return;
    m_nextStepButton->setGeometry(nextStepButtonGeometry(size()));
    m_nextStepButton->raise();
}

void AccountMngr::paintEvent(QPaintEvent *event)
{
    // A plain QWidget subclass has to draw this primitive itself for a style sheet background to
    // appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    doScale();
    QWidget::paintEvent(event);
}

void AccountMngr::resizeEvent(QResizeEvent *event)
{
    doScale();
    IToolView::resizeEvent(event);
}

void AccountMngr::slotNextStepButtonclick()
{
    QLogger::LogInfo(tr("Account Page clicked NextStepButton"));
    // On failure the picture and the button stay as they are, so the user can click again.
    if (DATACore::UserManagerCore::instance()->BizPelkoClient_Create_Success()) {
        hideSvgViewPage();
        QLogger::LogInfo(tr("BizPelkoClientLib dll export success"));
    } else {
        QLogger::LogInfo(tr("BizPelkoClientLib dll export fail"));
    }
}

} // namespace MODULEHost
