/*
 * Asks the user for the data of a decoder in a modal, frameless dialog, either for a new record or
 * to edit a given one. askServer covers the whole path: it builds the dialog, runs it and reads
 * the fields back only if it was accepted. Inside, setupUi must create the widgets before init
 * connects them, and setServerInfo fills them last, with the handlers already active. The type
 * combo governs whether user and password are shown, required and returned. m_guid and
 * m_duplicateList carry the identity of the edited record and the servers that a save is checked
 * against.
 */
#include <Pelko_digitalMatrix/modifydigitalmatrixserverdlg.h>

#include "dialogparts_p.h"
#include "serverdialogfields_p.h"

#include <Pelko_commonUseLib/fieldinput.h>
#include <Pelko_commonUseLib/intvalidator.h>
#include <Pelko_commonUseLib/ipaddressframe.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// Type combo positions; the kind of a decoder is its index + 1.
constexpr int X86TypeIndex = 0;
// Also the type that a new record starts with.
constexpr int LinuxTypeIndex = 1;
// Names, users and passwords are short fields of the decoders.
constexpr int TextMaxLength = 16;
// Upper end of the port validator's range, whose lower end is 0.
constexpr int MaxPort = 65535;

// The string is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const QString &linuxDefaultPort()
{
    static const QString port = QStringLiteral("6000");
    return port;
}

const QString &x86DefaultPort()
{
    static const QString port = QStringLiteral("9010");
    return port;
}

// The parent owns the label. The dynamic property is something a Qt style sheet can select on, so
// renaming it would detach the label from such a rule.
QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("pelko_grayYaHei", true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Equal minimum and maximum heights fix the field at 26 pixels, while its width may shrink below
// 225. The port field is built separately, because its input is limited by a validator rather than
// by TextMaxLength.
QLineEdit *makeTextEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumSize(225, 26);
    edit->setMinimumHeight(26);
    edit->setMaxLength(TextMaxLength);
    return edit;
}

} // namespace

// Bare pointers to the widgets, null until setupUi has run. The widgets belong to their Qt
// parents, so deleting this struct does not delete them.
struct ModifyDigitalMatrixServerDlg::Form
{
    QWidget *widgetTitle = nullptr;
    QLabel *title = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *serverName = nullptr;
    QLabel *ipLabel = nullptr;
    COMMONUSELIB::IpAddressFrame *ipFrame = nullptr;
    QLabel *serverTypeLabel = nullptr;
    QComboBox *serverType = nullptr;
    QLabel *portLabel = nullptr;
    QLineEdit *serverPort = nullptr;
    QLabel *userLabel = nullptr;
    QLineEdit *user = nullptr;
    QLabel *passwordLabel = nullptr;
    QLineEdit *password = nullptr;
    QWidget *widgetBottom = nullptr;
    QPushButton *saveBt = nullptr;
    QPushButton *cancleBt = nullptr;
};

// Builds the whole widget tree under the dialog. No signal is connected to the dialog's slots yet,
// so values set here do not reach the handlers.
void ModifyDigitalMatrixServerDlg::setupUi()
{
    Form *f = m_form;
    setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__ModifyDigitalMatrixServerDlg"));
    resize(362, 420);
    // Minimum and maximum leave the height fixed at 420 and the width only 2 pixels of play.
    setMinimumSize(360, 420);
    setMaximumSize(362, 420);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    f->widgetTitle = new QWidget(this);
    f->widgetTitle->setObjectName(QStringLiteral("widget_title"));
    f->widgetTitle->setFixedHeight(40);
    auto *titleRow = new QHBoxLayout(f->widgetTitle);
    titleRow->setContentsMargins(15, 0, 15, 0);
    f->title = new QLabel(f->widgetTitle);
    f->title->setObjectName(QStringLiteral("title"));
    f->title->setProperty("pelko_modifyServerTitle", true);
    titleRow->addWidget(f->title);
    titleRow->addStretch();
    column->addWidget(f->widgetTitle);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_body"));
    auto *grid = new QGridLayout(body);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(20, 25, 40, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(18);

    f->nameLabel = makeLabel(body, "nameLabel");
    f->serverName = makeTextEdit(body, "serverName");
    f->ipLabel = makeLabel(body, "ipLabel");
    f->ipFrame = new COMMONUSELIB::IpAddressFrame(body);
    f->ipFrame->setObjectName(QStringLiteral("ipFrame"));
    f->ipFrame->setFixedHeight(26);
    f->ipFrame->setMaximumWidth(225);
    f->ipFrame->setFocusPolicy(Qt::NoFocus);
    f->ipFrame->setFrameShape(QFrame::StyledPanel);
    f->ipFrame->setProperty("pelko_ipBox", true);
    f->serverTypeLabel = makeLabel(body, "serverTypeLabel");
    f->serverType = new QComboBox(body);
    f->serverType->setObjectName(QStringLiteral("serverType"));
    f->serverType->setProperty("whitecombobox", true);
    f->serverType->setFixedHeight(26);
    f->serverType->setMaximumWidth(225);
    // Decoder models: names, not texts to translate.
    f->serverType->addItem(QStringLiteral("TX5600-12HD"));
    // The order of the two entries must match X86TypeIndex and LinuxTypeIndex, since the position
    // in the combo is what the rest of the dialog tests.
    f->serverType->addItem(QStringLiteral("TX5600-4HD"));
    f->portLabel = makeLabel(body, "portLabel");
    f->serverPort = new QLineEdit(body);
    f->serverPort->setObjectName(QStringLiteral("serverPort"));
    f->serverPort->setMaximumSize(225, 26);
    f->serverPort->setMinimumHeight(26);
    f->userLabel = makeLabel(body, "userLabel");
    f->user = makeTextEdit(body, "user");
    f->passwordLabel = makeLabel(body, "passwordLabel");
    f->password = makeTextEdit(body, "password");
    f->password->setEchoMode(QLineEdit::Password);

    // The position in this list is the grid row, with the label in column 0 and the field in
    // column 1. A pair inserted here moves the later ones down without further changes.
    const QList<QPair<QLabel *, QWidget *>> rows = {{f->nameLabel, f->serverName},
                                                    {f->ipLabel, f->ipFrame},
                                                    {f->serverTypeLabel, f->serverType},
                                                    {f->portLabel, f->serverPort},
                                                    {f->userLabel, f->user},
                                                    {f->passwordLabel, f->password}};
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows[row].first, row, 0);
        grid->addWidget(rows[row].second, row, 1);
    }
    // The fields take any spare width. The empty row after the last pair, row 6 for six pairs,
    // takes the spare height and so keeps the fields together at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(rows.size(), 1);
    column->addWidget(body, 1);

    f->widgetBottom = new QWidget(this);
    f->widgetBottom->setObjectName(QStringLiteral("widget_bottom"));
    f->widgetBottom->setFixedHeight(60);
    auto *buttonRow = new QHBoxLayout(f->widgetBottom);
    buttonRow->setContentsMargins(20, 0, 20, 10);
    buttonRow->setSpacing(20);
    buttonRow->addStretch();
    f->saveBt = new QPushButton(f->widgetBottom);
    f->saveBt->setObjectName(QStringLiteral("saveBt"));
    f->saveBt->setMinimumSize(75, 26);
    // Enter presses Save as long as no other button has the focus.
    f->saveBt->setDefault(true);
    f->cancleBt = new QPushButton(f->widgetBottom);
    f->cancleBt->setObjectName(QStringLiteral("cancleBt"));
    f->cancleBt->setMinimumSize(75, 26);
    for (QPushButton *button : {f->saveBt, f->cancleBt}) {
        button->setProperty("pelko_blueButton", true);
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch();
    column->addWidget(f->widgetBottom);

    // Each call places its second widget right after its first, so the pairs have to be chained in
    // this order for the sequence to hold.
    QWidget::setTabOrder(f->serverName, f->ipFrame);
    QWidget::setTabOrder(f->ipFrame, f->serverType);
    QWidget::setTabOrder(f->serverType, f->serverPort);
    QWidget::setTabOrder(f->serverPort, f->user);
    QWidget::setTabOrder(f->user, f->password);
    QWidget::setTabOrder(f->password, f->saveBt);
    QWidget::setTabOrder(f->saveBt, f->cancleBt);

    // Fills in the captions and the Linux port. The type picked next does not run its handler, as
    // that is connected only in init, so the port set here has to fit that type.
    retranslateUi();
    f->serverType->setCurrentIndex(LinuxTypeIndex);
}

void ModifyDigitalMatrixServerDlg::retranslateUi()
{
    setWindowTitle(QStringLiteral("Form"));
    m_form->nameLabel->setText(COMMONUSELIB::requiredFieldText(tr("Name:")));
    m_form->ipLabel->setText(COMMONUSELIB::requiredFieldText(tr("IPAddress:")));
    m_form->serverTypeLabel->setText(tr("Type:"));
    m_form->portLabel->setText(COMMONUSELIB::requiredFieldText(tr("Port:")));
    // This is a value, not a caption: calling retranslateUi again would replace a port already
    // typed or loaded.
    m_form->serverPort->setText(linuxDefaultPort());
    m_form->userLabel->setText(COMMONUSELIB::requiredFieldText(tr("User:")));
    // Not marked as required, in line with the save check below, which tests the user but not the
    // password.
    m_form->passwordLabel->setText(tr("Password:"));
    m_form->saveBt->setText(tr("Save"));
    m_form->cancleBt->setText(tr("Cancel"));
}

ModifyDigitalMatrixServerDlg::ModifyDigitalMatrixServerDlg(QWidget *parent,
                                                           const DigitalMatrixServerInfo *info)
    : COMMONUSELIB::MoveableDialog(parent), m_form(new Form)
{
    setupUi();
    init();
    setServerInfo(info);
}

ModifyDigitalMatrixServerDlg::~ModifyDigitalMatrixServerDlg()
{
    delete m_form;
}

void ModifyDigitalMatrixServerDlg::init()
{
    // Replaces the window flags as a whole. Qt needs the frameless flag for a translucent
    // background on Windows, so the two settings belong together.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("pelko_whiteBodyWidget", true);
    m_form->title->setText(tr("Add DigitalMatrix Server"));
    // Restricts what can be typed. Text set from code, such as the default ports, does not pass
    // through the validator.
    m_form->serverPort->setValidator(new COMMONUSELIB::IntValidator(0, MaxPort, this));
    loadServers();

    connect(m_form->saveBt, &QPushButton::clicked, this,
            &ModifyDigitalMatrixServerDlg::slotSaveBtClicked);
    connect(m_form->cancleBt, &QPushButton::clicked, this,
            &ModifyDigitalMatrixServerDlg::slotCancleBtClicked);
    // In Qt 5 this signal also exists with a QString argument, hence the explicit choice of the
    // int version.
    connect(m_form->serverType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ModifyDigitalMatrixServerDlg::slotServerTypeComBxIndexChanged);
    // The port is left out because its validator already limits what can be typed there.
    for (QLineEdit *edit : {m_form->user, m_form->password, m_form->serverName})
        connect(edit, &QLineEdit::textChanged, this,
                &ModifyDigitalMatrixServerDlg::slotLineEtTextChanged);
}

// Builds the list for a new record, which has no guid to pass along.
void ModifyDigitalMatrixServerDlg::loadServers()
{
    m_duplicateList = ServerDialogFields::serversToAvoid(LinuxMatrixServer);
}

// A null info means a new record: the title and defaults from init stay. Otherwise the record is
// copied into the fields, and the pointer is not kept.
void ModifyDigitalMatrixServerDlg::setServerInfo(const DigitalMatrixServerInfo *info)
{
    if (!info)
        return;
    m_form->title->setText(tr("Edit DigitalMatrix Server"));
    // The type first: its handler sets the type's default port, which the
    // record's own port then replaces.
    m_form->serverType->setCurrentIndex(info->kind == 1 ? X86TypeIndex : LinuxTypeIndex);
    // The type of an existing record cannot be changed. Kind 1 selects the first entry and any
    // other kind the second, which getServerInfo returns as 2.
    m_form->serverType->setEnabled(false);
    m_form->serverName->setText(info->name);
    m_form->ipFrame->setIp(info->ip);
    m_form->serverPort->setText(QString::number(info->port));
    m_form->user->setText(info->user);
    m_form->password->setText(info->password);
    // Kept so that getServerInfo returns the record under its own guid. The list built in init
    // knew no guid, so it is built again with this one.
    m_guid = info->guid;
    m_duplicateList = ServerDialogFields::serversToAvoid(LinuxMatrixServer, info->guid);
}

// Reads the fields as they stand and checks nothing; a port text that is no number gives 0. For a
// new record the guid is whatever m_guid was initialised with.
DigitalMatrixServerInfo ModifyDigitalMatrixServerDlg::getServerInfo()
{
    DigitalMatrixServerInfo info;
    info.guid = m_guid;
    info.name = m_form->serverName->text();
    info.ip = m_form->ipFrame->getIp();
    info.port = m_form->serverPort->text().toInt();
    info.kind = m_form->serverType->currentIndex() + 1;
    // The hidden fields keep text typed before a switch to the X86 type, so their content is left
    // out here instead of being returned with the record.
    if (info.kind != 1) {
        info.user = m_form->user->text();
        info.password = m_form->password->text();
    }
    return info;
}

// Freezes the type that is selected at the moment of the call; for a new record that is the Linux
// type.
void ModifyDigitalMatrixServerDlg::disableServerType()
{
    m_form->serverType->setEnabled(false);
}

// Blocks until the dialog closes and returns no value if it was cancelled. The dialog lives on the
// stack, so the fields are read before it goes out of scope.
std::optional<DigitalMatrixServerInfo>
ModifyDigitalMatrixServerDlg::askServer(QWidget *parent, const DigitalMatrixServerInfo *info,
                                        bool fixedType)
{
    ModifyDigitalMatrixServerDlg dialog(parent, info);
    if (fixedType)
        dialog.disableServerType();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.getServerInfo();
}

void ModifyDigitalMatrixServerDlg::slotSaveBtClicked()
{
    // The texts are matched to the members of the struct by position, so their order matters.
    const ServerDialogFields::ServerFieldTips tips{tr("Please enter digital matrix server name!"),
                                                   tr("Please enter digital matrix server ip!"),
                                                   tr("Please enter digital matrix server port!"),
                                                   tr("The name of server has exsit!"),
                                                   tr("The IP of server has exsit!")};
    // The dialog closes only if this returns true; otherwise it stays open with the input intact.
    // The lambda adds the check that only this dialog needs.
    if (ServerDialogFields::acceptsServerFields(
            {m_form->serverName, m_form->ipFrame, m_form->serverPort}, tips, m_duplicateList,
            [this] {
                // The user field is hidden for the X86 type, so an empty one must pass there; only
                // the Linux type demands a name.
                if (m_form->user->text().isEmpty() &&
                    m_form->serverType->currentIndex() == LinuxTypeIndex) {
                    showFieldTip(m_form->user, tr("Please enter user name!"));
                    return false;
                }
                return true;
            }))
        accept();
}

void ModifyDigitalMatrixServerDlg::slotCancleBtClicked()
{
    reject();
}

// Shows the login fields for the Linux type only and puts in the default port of the new type. A
// port typed before is lost: 7000 becomes 9010 on a switch to X86.
void ModifyDigitalMatrixServerDlg::slotServerTypeComBxIndexChanged(int index)
{
    const bool linuxType = index == LinuxTypeIndex;
    // The casts give the elements of the braced list one common type, which the loop needs.
    for (QWidget *widget :
         {static_cast<QWidget *>(m_form->userLabel), static_cast<QWidget *>(m_form->user),
          static_cast<QWidget *>(m_form->passwordLabel), static_cast<QWidget *>(m_form->password)})
        widget->setVisible(linuxType);
    m_form->serverPort->setText(linuxType ? linuxDefaultPort() : x86DefaultPort());
}

void ModifyDigitalMatrixServerDlg::slotLineEtTextChanged(QString text)
{
    // Three fields share this slot, and sender() tells which one changed. It is null when the slot
    // is called directly, and then nothing happens.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (edit && COMMONUSELIB::removeQuoteAndBackslash(edit, text))
        showFieldTip(edit, tr("Input can't be ' or \\ !"));
}

} // namespace PELKO_DIGITALMATRIX_MODULE
