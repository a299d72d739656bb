/*
 * Shows a frameless dialog in which a storage server of either model is entered or edited, and
 * hands the result back as a StorageServerInfo. The constructor builds the widgets, then styles
 * and connects them and loads the known servers, and last fills in the record to edit, if one is
 * given; the later steps rely on the earlier ones. Save checks the fields against
 * m_existingServers and accepts the dialog only when they all pass. Nothing is stored here: the
 * caller reads the entries through storageServerInfo().
 */
#include <Pelko_storage/modifystorageserverdlg.h>

#include "serverdialogfields_p.h"

#include <Pelko_commonUseLib/fieldinput.h>
#include <Pelko_commonUseLib/intvalidator.h>
#include <Pelko_commonUseLib/ipaddressframe.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace PELKO_STORAGE_MODULE {

using COMMONUSELIB::showFieldTip;

namespace {

// Model positions; the kind of a server is its index + 1.
constexpr int WindowsModelIndex = 0;
constexpr int LinuxModelIndex = 1;
// QLineEdit counts UTF-16 units, not bytes, so ten Chinese characters fit as well as ten Latin
// letters.
constexpr int NameMaxLength = 10;
constexpr int TextMaxLength = 16;
constexpr int MaxPort = 65535;

// Any index other than the Windows one gets 6002, even -1 for no selection, so the caller has to
// filter the index first.
QString defaultPort(int modelIndex)
{
    return modelIndex == WindowsModelIndex ? QStringLiteral("59876") : QStringLiteral("6002");
}

} // namespace

// Plain pointers to the dialog's widgets. Qt's parent chain owns the widgets themselves; this
// struct only gives the methods access to them.
struct ModifyStorageServerDlg::Form
{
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
    QPushButton *saveBt = nullptr;
    QPushButton *cancleBt = nullptr;

    // The captions that share one style. The title is left out because initDialog gives it a
    // property of its own.
    QList<QLabel *> labels() const
    {
        return {nameLabel, ipLabel, serverTypeLabel, portLabel, userLabel, passwordLabel};
    }
};

ModifyStorageServerDlg::ModifyStorageServerDlg(QWidget *parent, const StorageServerInfo *info)
    : COMMONUSELIB::MoveableDialog(parent), m_form(new Form)
{
    // The order matters: initDialog connects widgets that setupUi makes, and setServerInfo needs
    // both the loaded server list and the connected model handler.
    setupUi();
    initDialog();
    setServerInfo(info);
}

ModifyStorageServerDlg::~ModifyStorageServerDlg()
{
    // Frees just the struct. The widgets are still alive here and go with the base class, which
    // deletes its children.
    delete m_form;
}

// Stacks four rows in a grid of one column: title bar, gap, field block and buttons. The texts and
// the starting model are set at the end, before any signal is connected.
void ModifyStorageServerDlg::setupUi()
{
    Form *f = m_form;
    setObjectName(QStringLiteral("PELKO_STORAGE_MODULE__ModifyStorageServerDlg"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(360, 420);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // One pixel inside: the title bar paints its background, which would
    // hide the dialog's border.
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(0);

    auto *widgetTitle = new QWidget(this);
    widgetTitle->setObjectName(QStringLiteral("widget_title"));
    widgetTitle->setFixedHeight(35);
    auto *titleGrid = new QGridLayout(widgetTitle);
    titleGrid->setObjectName(QStringLiteral("gridLayout_2"));
    titleGrid->setContentsMargins(0, 0, 0, 0);
    f->title = new QLabel(widgetTitle);
    f->title->setObjectName(QStringLiteral("title"));
    f->title->setFixedHeight(35);
    f->title->setAlignment(Qt::AlignCenter);
    titleGrid->addWidget(f->title, 0, 0);
    grid->addWidget(widgetTitle, 0, 0);
    grid->addItem(new QSpacerItem(20, 25, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget_content"));
    content->setFixedHeight(280);
    auto *rows = new QVBoxLayout(content);
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setContentsMargins(0, 0, 0, 0);
    // A width of 0 leaves the label as wide as its text needs, as for the password label.
    auto label = [content](const char *name, int width) {
        auto *made = new QLabel(content);
        made->setObjectName(QLatin1String(name));
        made->setFixedHeight(26);
        if (width > 0)
            made->setFixedWidth(width);
        made->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return made;
    };
    // A maxLength of 0 keeps QLineEdit's own limit. The port uses this, since its validator bounds
    // it instead.
    auto lineEdit = [content](const char *name, int maxLength) {
        auto *made = new QLineEdit(content);
        made->setObjectName(QLatin1String(name));
        made->setFixedSize(225, 26);
        if (maxLength > 0)
            made->setMaxLength(maxLength);
        return made;
    };
    f->nameLabel = label("nameLabel", 50);
    f->serverName = lineEdit("serverName", NameMaxLength);
    f->ipLabel = label("ipLabel", 80);
    f->ipFrame = new COMMONUSELIB::IpAddressFrame(content);
    f->ipFrame->setObjectName(QStringLiteral("ipFrame"));
    f->ipFrame->setFixedHeight(26);
    f->ipFrame->setFocusPolicy(Qt::NoFocus);
    f->ipFrame->setFrameShape(QFrame::StyledPanel);
    f->ipFrame->setFrameShadow(QFrame::Raised);
    f->serverTypeLabel = label("serverTypeLabel", 50);
    f->serverType = new QComboBox(content);
    f->serverType->setObjectName(QStringLiteral("serverType"));
    f->serverType->setFixedSize(225, 26);
    f->serverType->setFocusPolicy(Qt::NoFocus);
    // Server models: names, not texts to translate.
    f->serverType->addItem(QStringLiteral("R2740-3E"));
    // The order of the two items must match WindowsModelIndex and LinuxModelIndex, because the
    // saved type and the default port are both worked out from the index.
    f->serverType->addItem(QStringLiteral("R2740-3EU"));
    f->portLabel = label("portLabel", 50);
    f->serverPort = lineEdit("serverPort", 0);
    f->userLabel = label("userLabel", 50);
    f->user = lineEdit("user", TextMaxLength);
    f->passwordLabel = label("passwordLabel", 0);
    f->password = lineEdit("password", TextMaxLength);
    f->password->setEchoMode(QLineEdit::Password);

    // The order of the pairs is the order of the rows on screen.
    const QList<QPair<QLabel *, QWidget *>> fields = {{f->nameLabel, f->serverName},
                                                      {f->ipLabel, f->ipFrame},
                                                      {f->serverTypeLabel, f->serverType},
                                                      {f->portLabel, f->serverPort},
                                                      {f->userLabel, f->user},
                                                      {f->passwordLabel, f->password}};
    for (const auto &field : fields) {
        auto *row = new QHBoxLayout;
        // The other fields have a fixed width of 225, so a leading stretch takes the spare room
        // and pushes them to the right. The IP frame has no fixed width and takes the spare room
        // itself, through stretch factor 1 below.
        if (field.first != f->ipLabel)
            row->addStretch();
        row->addWidget(field.first);
        row->addSpacing(10);
        row->addWidget(field.second, field.first == f->ipLabel ? 1 : 0);
        row->addSpacing(45);
        rows->addLayout(row);
    }
    grid->addWidget(content, 2, 0);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_bottom"));
    auto *buttons = new QGridLayout(bottom);
    buttons->setObjectName(QStringLiteral("gridLayout_4"));
    buttons->setHorizontalSpacing(6);
    buttons->setVerticalSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer on the left and the fixed one of 39 pixels on the right hold both
    // buttons near the right edge.
    buttons->addItem(new QSpacerItem(147, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    f->saveBt = new QPushButton(bottom);
    f->saveBt->setObjectName(QStringLiteral("saveBt"));
    f->saveBt->setMinimumSize(75, 26);
    // Enter in a line edit then triggers Save, with all its checks.
    f->saveBt->setDefault(true);
    f->cancleBt = new QPushButton(bottom);
    f->cancleBt->setObjectName(QStringLiteral("cancleBt"));
    f->cancleBt->setMinimumSize(75, 26);
    buttons->addWidget(f->saveBt, 0, 1);
    buttons->addWidget(f->cancleBt, 0, 2);
    buttons->addItem(new QSpacerItem(39, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
    grid->addWidget(bottom, 3, 0);
    grid->setRowStretch(0, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 5);
    grid->setRowStretch(3, 2);

    // Each call starts from the widget the one before ended with; Qt needs the chain in this order
    // to give the intended sequence. The model box is absent because it takes no focus.
    QWidget::setTabOrder(f->serverName, f->ipFrame);
    QWidget::setTabOrder(f->ipFrame, f->serverPort);
    QWidget::setTabOrder(f->serverPort, f->user);
    QWidget::setTabOrder(f->user, f->password);
    QWidget::setTabOrder(f->password, f->saveBt);
    QWidget::setTabOrder(f->saveBt, f->cancleBt);

    f->nameLabel->setText(COMMONUSELIB::requiredFieldText(tr("Name:")));
    f->ipLabel->setText(COMMONUSELIB::requiredFieldText(tr("IPAddress:")));
    f->serverTypeLabel->setText(tr("Type:"));
    f->portLabel->setText(COMMONUSELIB::requiredFieldText(tr("Port:")));
    // Written out here because slotCurServerTypeChanged is not connected yet, so choosing the
    // Linux model below does not fill in the port.
    f->serverPort->setText(defaultPort(LinuxModelIndex));
    f->userLabel->setText(COMMONUSELIB::requiredFieldText(tr("User:")));
    // No required mark here, and Save accepts an empty password. The text is escaped because the
    // label shows it as HTML, where a translation with < or & would be read as markup.
    f->passwordLabel->setText(QStringLiteral("<html><head/><body><p>%1</p></body></html>")
                                  .arg(tr("Password:").toHtmlEscaped()));
    f->saveBt->setText(tr("Save"));
    f->cancleBt->setText(tr("Cancel"));
    f->serverType->setCurrentIndex(LinuxModelIndex);
}

void ModifyStorageServerDlg::initDialog()
{
    Form *f = m_form;
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // On Windows a translucent background takes effect only on a frameless window, so this goes
    // together with the flag above.
    setAttribute(Qt::WA_TranslucentBackground);
    // Dynamic properties, which style sheet selectors can match. A misspelt name still compiles
    // and simply matches nothing.
    setProperty("pelko_whiteBodyWidget", true);
    f->saveBt->setProperty("pelko_blueButton", true);
    f->cancleBt->setProperty("pelko_blueButton", true);
    for (QLabel *label : f->labels())
        label->setProperty("pelko_grayYaHei", true);
    f->ipFrame->setProperty("pelko_ipBox", true);
    f->serverType->setProperty("whitecombobox", true);
    f->title->setProperty("pelko_modifyServerTitle", true);
    f->title->setText(QObject::tr("Add Storage Server"));
    // The port edit is the validator's parent and deletes it along with itself.
    f->serverPort->setValidator(new COMMONUSELIB::IntValidator(0, MaxPort, f->serverPort));
    loadExistingServers();

    connect(f->saveBt, &QPushButton::clicked, this, &ModifyStorageServerDlg::slotSaveBtClicked);
    connect(f->cancleBt, &QPushButton::clicked, this, &ModifyStorageServerDlg::slotCancleBtClicked);
    // Connected after setupUi has chosen the first model and before setServerInfo chooses the
    // record's, so only the second choice can run the handler.
    connect(f->serverType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ModifyStorageServerDlg::slotCurServerTypeChanged);
    // The port is not in this list, as its validator already filters the input. setServerInfo runs
    // later, so texts loaded from a record pass through the same slot as typed ones.
    for (QLineEdit *edit : {f->user, f->password, f->serverName})
        connect(edit, &QLineEdit::textChanged, this,
                &ModifyStorageServerDlg::slotLineEtTextChanged);
}

void ModifyStorageServerDlg::loadExistingServers()
{
    // Replaces the list, so a second call would bring back the entry that setServerInfo takes out.
    m_existingServers = DATACore::UserManagerCore::instance()->GetServersByType(LinuxStorageServer);
}

// Turns the dialog from adding to editing. With a null record it returns at once, and the title,
// the default port and the full server list stay as initDialog left them.
void ModifyStorageServerDlg::setServerInfo(const StorageServerInfo *info)
{
    if (!info)
        return;
    Form *f = m_form;
    f->title->setText(QObject::tr("Edit Storage Server"));
    f->serverName->setText(info->name);
    f->ipFrame->setIp(info->ip);
    f->user->setText(info->user);
    f->password->setText(info->password);
    // The model first: its handler sets the model's default port, which the
    // record's own port then replaces.
    f->serverType->setCurrentIndex(info->type == 1 ? WindowsModelIndex : LinuxModelIndex);
    // The model of an existing server is fixed; its index can still be read from the disabled box.
    f->serverType->setEnabled(false);
    f->serverPort->setText(QString::number(info->port));
    m_editGuid = info->guid;
    // The edited server leaves the list, or saving it with its name or IP unchanged would be
    // refused as a duplicate. It is found by guid, and the loop stops after the removal, which
    // shifts the later indexes.
    for (int i = 0; i < m_existingServers.size(); ++i) {
        if (m_existingServers[i].guid == info->guid) {
            m_existingServers.removeAt(i);
            break;
        }
    }
}

// Fixes the model at the current choice for a dialog that is adding a server. storageServerInfo
// still reports it, since disabling the box keeps its index.
void ModifyStorageServerDlg::lockServerType()
{
    m_form->serverType->setEnabled(false);
}

// Reads the fields as they stand, without checking them, so the result is meant to be used after
// the dialog was accepted. For a new server the guid is whatever m_editGuid started with.
StorageServerInfo ModifyStorageServerDlg::storageServerInfo() const
{
    StorageServerInfo info;
    info.guid = m_editGuid;
    info.name = m_form->serverName->text();
    info.ip = m_form->ipFrame->getIp();
    // toInt gives 0 for an empty text; Save has already dealt with the port by then.
    info.port = m_form->serverPort->text().toInt();
    // Index 0 gives type 1 and index 1 gives type 2, the reverse of the choice made in
    // setServerInfo.
    info.type = m_form->serverType->currentIndex() + 1;
    info.user = m_form->user->text();
    info.password = m_form->password->text();
    return info;
}

// The checks run from top to bottom and the first failure ends the slot, with a tip at the field
// concerned and the dialog still open.
void ModifyStorageServerDlg::slotSaveBtClicked()
{
    Form *f = m_form;
    const QString name = f->serverName->text();
    const QString ip = f->ipFrame->getIp();
    // Trimming serves this test only: a name of three blanks is refused, while blanks around a
    // real name are kept.
    if (name.trimmed().isEmpty()) {
        showFieldTip(f->serverName, QObject::tr("Please enter storage server name!"));
        return;
    }
    // An address of all zeros counts as not filled in.
    if (ip.isEmpty() || ip == QLatin1String("0.0.0.0")) {
        showFieldTip(f->ipFrame, QObject::tr("Please enter storage server ip!"));
        return;
    }
    if (!ServerDialogFields::holdsAcceptablePort(f->serverPort)) {
        showFieldTip(f->serverPort, QObject::tr("Please enter storage server port!"));
        return;
    }
    if (f->user->text().isEmpty()) {
        showFieldTip(f->user, QObject::tr("Please enter user name!"));
        return;
    }
    // For each server the name is compared before the IP, and the first clash is the one shown. If
    // the first entry has the same IP and the second the same name, the tip is about the IP. Names
    // are compared with case, so "Store" and "store" differ.
    for (const UServerInfo &server : qAsConst(m_existingServers)) {
        if (server.name == name) {
            showFieldTip(f->serverName, QObject::tr("The name of server has exsit!"));
            return;
        }
        if (server.ip == ip) {
            showFieldTip(f->ipFrame, QObject::tr("The IP of server has exsit!"));
            return;
        }
    }
    accept();
}

void ModifyStorageServerDlg::slotCancleBtClicked()
{
    reject();
}

// Changing the model overwrites the port, even one typed by hand. Index -1, sent when nothing is
// selected, is ignored; defaultPort would answer it with 6002.
void ModifyStorageServerDlg::slotCurServerTypeChanged(int index)
{
    if (index == WindowsModelIndex || index == LinuxModelIndex)
        m_form->serverPort->setText(defaultPort(index));
}

void ModifyStorageServerDlg::slotLineEtTextChanged(QString text)
{
    // sender() is set only while a signal is being delivered. In a direct call it is null, and the
    // test below then skips everything.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (edit && COMMONUSELIB::removeQuoteAndBackslash(edit, text))
        showFieldTip(edit, QObject::tr("Input can't be ' or \\ !"));
}

} // namespace PELKO_STORAGE_MODULE
