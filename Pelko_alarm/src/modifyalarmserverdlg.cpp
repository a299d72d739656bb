/*
 * Asks for the name, address and port of an alarm server, either for a new one or to edit an
 * existing one. The pointer given to the constructor decides which: null means a new server,
 * otherwise its values fill the fields. Saving checks the fields and accepts the dialog only if
 * they pass, after which the caller reads the result from serverInfo(). The guid, user and
 * password have no field here; they are kept from the given server and handed back unchanged.
 */
#include <Pelko_alarm/modifyalarmserverdlg.h>

#include <Pelko_commonUseLib/fieldinput.h>
#include <Pelko_commonUseLib/intvalidator.h>
#include <Pelko_commonUseLib/ipaddressframe.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace PELKO_ALARM_MODULE {

namespace {

// The alarm server keeps short names.
constexpr int NameMaxLength = 10;
// The highest port number that fits the 16 bits TCP and UDP give it.
constexpr int MaxPort = 65535;
// Stands in the port field of a new server; setServerInfo() replaces it when editing.
const char DefaultPort[] = "4445";

using COMMONUSELIB::showFieldTip;

// The label belongs to its parent, so callers may pass the result straight to a layout.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(COMMONUSELIB::requiredFieldText(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("pelko_grayYaHei", true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The same size as the address frame, so the three inputs line up in the grid.
    edit->setFixedSize(225, 26);
    return edit;
}

} // namespace

// The order matters: init() works on the widgets setupUi() creates, and setServerInfo() comes last
// because it replaces the title init() sets for a new server.
ModifyAlarmServerDlg::ModifyAlarmServerDlg(QWidget *parent, const AlarmServerInfo *info)
    : COMMONUSELIB::MoveableDialog(parent)
{
    setupUi();
    init();
    setServerInfo(info);
}

ModifyAlarmServerDlg::~ModifyAlarmServerDlg() = default;

void ModifyAlarmServerDlg::setupUi()
{
    setObjectName(QStringLiteral("PELKO_ALARM_MODULE__ModifyAlarmServerDlg"));
    setWindowTitle(QStringLiteral("Form"));
    resize(360, 250);
    setMinimumSize(360, 250);
    // The height is fixed at 250, while the width may vary by two pixels.
    setMaximumSize(362, 250);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("widget_title"));
    titleWidget->setFixedHeight(35);
    auto *titleGrid = new QGridLayout(titleWidget);
    titleGrid->setObjectName(QStringLiteral("gridLayout_2"));
    titleGrid->setContentsMargins(15, 0, 15, 0);
    m_title = new QLabel(titleWidget);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setProperty("pelko_grayYaHei", true);
    m_title->setProperty("pelko_modifyServerTitle", true);
    titleGrid->addWidget(m_title, 0, 0);
    column->addWidget(titleWidget);
    column->addSpacing(15);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget_content"));
    content->setFixedHeight(150);
    auto *grid = new QGridLayout(content);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setContentsMargins(20, 0, 40, 0);
    grid->setHorizontalSpacing(12);
    m_serverName = makeEdit(content, "serverName");
    m_serverName->setMaxLength(NameMaxLength);
    m_ipFrame = new COMMONUSELIB::IpAddressFrame(content);
    m_ipFrame->setObjectName(QStringLiteral("ipFrame"));
    m_ipFrame->setFixedSize(225, 26);
    m_ipFrame->setFocusPolicy(Qt::NoFocus);
    m_ipFrame->setFrameShape(QFrame::StyledPanel);
    m_ipFrame->setProperty("pelko_ipBox", true);
    m_serverPort = makeEdit(content, "serverPort");
    // Set before init() installs the validator, which in any case does not check text set by code.
    m_serverPort->setText(QLatin1String(DefaultPort));
    grid->addWidget(makeLabel(content, "nameLabel", tr("Name:")), 0, 0);
    grid->addWidget(m_serverName, 0, 1);
    grid->addWidget(makeLabel(content, "ipLabel", tr("IPAddress:")), 1, 0);
    grid->addWidget(m_ipFrame, 1, 1);
    grid->addWidget(makeLabel(content, "portLabel", tr("Port:")), 2, 0);
    grid->addWidget(m_serverPort, 2, 1);
    column->addWidget(content);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_bottom"));
    auto *buttonRow = new QGridLayout(bottom);
    buttonRow->setObjectName(QStringLiteral("gridLayout_4"));
    buttonRow->setHorizontalSpacing(6);
    buttonRow->setContentsMargins(20, 0, 20, 10);
    // The empty first column takes the spare width and pushes the buttons to the right; they start
    // in column 1 for that reason.
    buttonRow->setColumnStretch(0, 1);
    m_saveBt = new QPushButton(tr("Save"), bottom);
    m_saveBt->setObjectName(QStringLiteral("saveBt"));
    // Enter in one of the line edits presses Save.
    m_saveBt->setDefault(true);
    m_cancleBt = new QPushButton(tr("Cancel"), bottom);
    m_cancleBt->setObjectName(QStringLiteral("cancleBt"));
    int place = 1;
    for (QPushButton *button : {m_saveBt, m_cancleBt}) {
        button->setMinimumSize(75, 26);
        button->setProperty("pelko_blueButton", true);
        buttonRow->addWidget(button, 0, place++);
    }
    // Takes the height that is left: 250 less 35 for the title, 15 for the gap and 150 for the
    // fields makes 50.
    column->addWidget(bottom, 1);

    QWidget::setTabOrder(m_serverName, m_ipFrame);
    QWidget::setTabOrder(m_ipFrame, m_serverPort);
    QWidget::setTabOrder(m_serverPort, m_saveBt);
    QWidget::setTabOrder(m_saveBt, m_cancleBt);
}

void ModifyAlarmServerDlg::init()
{
    // Without the system's frame the window has no title bar, so the label in the title strip does
    // that job.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("pelko_whiteBodyWidget", true);
    m_title->setText(tr("Add Alarm Server"));
    m_serverPort->setValidator(new COMMONUSELIB::IntValidator(0, MaxPort, this));
    connect(m_saveBt, &QPushButton::clicked, this, &ModifyAlarmServerDlg::slotSaveBtClicked);
    connect(m_cancleBt, &QPushButton::clicked, this, &ModifyAlarmServerDlg::slotCancleBtClicked);
    // Just the name is watched for forbidden characters. Connected before setServerInfo() runs, so
    // a name loaded there passes through the slot as well.
    connect(m_serverName, &QLineEdit::textChanged, this,
            &ModifyAlarmServerDlg::slotLineEtTextChanged);
}

// Copies what it needs out of info and does not keep the pointer, so the caller's object may go
// once the dialog is built.
void ModifyAlarmServerDlg::setServerInfo(const AlarmServerInfo *info)
{
    // Done before the test for null, so that typing starts in the name field in both uses.
    m_serverName->setFocus();
    if (!info)
        return;
    m_title->setText(tr("Edit Alarm Server"));
    m_serverName->setText(info->name);
    m_ipFrame->setIp(info->ip);
    m_serverPort->setText(QString::number(info->port));
    // Not shown to the operator, but needed by serverInfo() to return the same server and not a
    // new one.
    m_guid = info->guid;
    m_user = info->user;
    m_password = info->password;
}

AlarmServerInfo ModifyAlarmServerDlg::serverInfo()
{
    AlarmServerInfo info;
    info.guid = m_guid;
    info.name = m_serverName->text();
    info.ip = m_ipFrame->getIp();
    // toInt() gives 0 for a text that is no number. After a successful save that cannot happen, as
    // the port was checked.
    info.port = m_serverPort->text().toInt();
    info.user = m_user;
    info.password = m_password;
    return info;
}

// Checks the fields from top to bottom and stops at the first that fails, with a tip at that field
// and the dialog left open.
void ModifyAlarmServerDlg::slotSaveBtClicked()
{
    // A name of blanks names nothing.
    if (m_serverName->text().trimmed().isEmpty()) {
        showFieldTip(m_serverName, tr("Please enter alarm server name!"));
        return;
    }
    const QString ip = m_ipFrame->getIp();
    // An address of four zeros counts as not entered.
    if (ip.isEmpty() || ip == QLatin1String("0.0.0.0")) {
        showFieldTip(m_ipFrame, tr("Please enter alarm server ip!"));
        return;
    }
    // The validator lets a number of the top's length pass while it is typed
    // (70000 for 65535): only a port in range is saved.
    QString port = m_serverPort->text();
    // validate() takes both arguments by reference and may change them, so it works on copies and
    // not on the field.
    int cursor = 0;
    if (port.isEmpty() ||
        m_serverPort->validator()->validate(port, cursor) != QValidator::Acceptable) {
        showFieldTip(m_serverPort, tr("Please enter alarm server port!"));
        return;
    }
    accept();
}

void ModifyAlarmServerDlg::slotCancleBtClicked()
{
    reject();
}

void ModifyAlarmServerDlg::slotLineEtTextChanged(QString text)
{
    // The edit is found through sender(), which is null when the slot is called directly; the test
    // below covers that.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (edit && COMMONUSELIB::removeQuoteAndBackslash(edit, text))
        showFieldTip(edit, tr("Input can't be ' or \\ !"));
}

} // namespace PELKO_ALARM_MODULE
