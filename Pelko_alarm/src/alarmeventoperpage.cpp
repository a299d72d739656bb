/*
 * Holds the latest and history alarm pages in two tabs and covers them with a picture hint until
 * the alarm server has accepted the login. The hub's connection and login signals switch between
 * the two states: a failed connection or login disables the page and shows the hint, a good login
 * enables it and shows the tabs. A signal from the contact bridge brings the latest alarms to the
 * front.
 */
#include <Pelko_alarm/alarmeventoperpage.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/historyalarmcheckpage.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmcheckform_p.h"

#include <Pelko_commonUseLib/picturehintwidget.h>
#include <Pelko_contactBridge/contactsignals.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QGridLayout>
#include <QTabWidget>

namespace PELKO_ALARM_MODULE {

struct AlarmEventOperPage::Form
{
    QGridLayout *gridLayout = nullptr;
    QTabWidget *tabWidget = nullptr;

    void setupUi(QWidget *page)
    {
        setupPageForm(page, "PELKO_ALARM_MODULE__AlarmEventOperPage", QSize(672, 635),
                      "AlarmEventOperPage");
        gridLayout = new QGridLayout(page);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(0);
        // The style's own top margin is kept while the other three go to zero.
        const int top = gridLayout->contentsMargins().top();
        gridLayout->setContentsMargins(0, top, 0, 0);
        tabWidget = new QTabWidget(page);
        tabWidget->setObjectName(QStringLiteral("tabWidget"));
        gridLayout->addWidget(tabWidget, 0, 0);
    }
};

AlarmEventOperPage::AlarmEventOperPage(QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    init();
}

// Defined here, where Form is complete; the unique_ptr cannot delete a type that is only declared.
AlarmEventOperPage::~AlarmEventOperPage() = default;

// The hint widget is made first because showPictureHint at the end uses it. The page starts
// disabled and covered, as no login result has come yet.
void AlarmEventOperPage::init()
{
    initPictureHint();
    // Must stay the first tab: slotShowLatestAlarmCheckPage selects it by index 0. addTab gives
    // the pages their parent.
    m_form->tabWidget->addTab(new LatestAlarmCheckPage, tr("Latest Alarm"));
    m_form->tabWidget->addTab(new HistoryAlarmCheckPage, tr("History Alarm"));
    setEnabled(false);
    connect(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmServerConnectResult,
            this, &AlarmEventOperPage::slotAlarmServerConnectResult);
    connect(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmServerLoginResult, this,
            &AlarmEventOperPage::slotAlarmServerLoginResult);
    connect(PELKO_CONTACTBRIDGE::ContactSignals::instance(),
            &PELKO_CONTACTBRIDGE::ContactSignals::signalShowLatestAlarmCheckPage, this,
            &AlarmEventOperPage::slotShowLatestAlarmCheckPage);
    showPictureHint();
}

void AlarmEventOperPage::initPictureHint()
{
    // An exact comparison: any language text other than "zh_cn" gets the English picture.
    const bool chinese =
        PelkoToolExt::PelkoToolManager::instance()->uiLanguages() == QLatin1String("zh_cn");
    m_pictureHintWidget =
        new COMMONUSELIB::PictureHintWidget(COMMONUSELIB::PictureHintWidget::AlarmConfig,
                                            chinese ? COMMONUSELIB::PictureHintWidget::Chinese
                                                    : COMMONUSELIB::PictureHintWidget::English,
                                            this);
    m_pictureHintWidget->setObjectName(QStringLiteral("pictureHintWidget"));
    m_pictureHintWidget->hideAddButton();
    // The hint shares the grid with the tabs. A hidden widget takes no room in a layout, so
    // showing one and hiding the other lets it fill the page.
    m_form->gridLayout->addWidget(m_pictureHintWidget);
}

void AlarmEventOperPage::showPictureHint()
{
    m_pictureHintWidget->show();
    m_form->tabWidget->hide();
    m_form->gridLayout->setContentsMargins(0, 0, 0, 0);
}

void AlarmEventOperPage::hidePictureHint()
{
    m_pictureHintWidget->hide();
    m_form->tabWidget->show();
    m_form->gridLayout->setContentsMargins(0, 9, 0, 0);
}

// A good connection changes nothing yet, so after a lost one the page stays covered until the next
// good login.
void AlarmEventOperPage::slotAlarmServerConnectResult(ConnType_t result)
{
    if (result == CONN_OK)
        return; // the login result decides
    setEnabled(false);
    showPictureHint();
}

// Any result but RET_OK brings the hint back, also on a page that was in use.
void AlarmEventOperPage::slotAlarmServerLoginResult(ReturnCode_t result)
{
    const bool loggedIn = result == RET_OK;
    setEnabled(loggedIn);
    if (loggedIn)
        hidePictureHint();
    else
        showPictureHint();
}

void AlarmEventOperPage::slotShowLatestAlarmCheckPage()
{
    m_form->tabWidget->setCurrentIndex(0);
}

} // namespace PELKO_ALARM_MODULE
