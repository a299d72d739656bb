/*
 * Shows the dialog for entering or editing a Windows storage server and returns the entries as a
 * StorageServerInfo whose kind is constant. The constructor builds the widgets and their texts,
 * then connects them and loads the known Windows servers, and last copies in the record to edit,
 * if there is one. That order has to stay, because each step uses what the one before prepared.
 * Save compares the fields with existingServers and accepts the dialog when they pass; the caller
 * then fetches the result with storageServerInfo().
 */
#include <Pelko_storage/modifyx86storageserverdlg.h>

#include "serverdialogform_p.h"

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

namespace {

// The account system's type of a Windows storage server, and the kind this
// dialog returns for it.
constexpr int WindowsStorageServerType = 1;
constexpr int WindowsStorageKind = 1;
// The server's own field sizes.
constexpr int NameMaxLength = 10;
constexpr int CredentialMaxLength = 16;
// The highest port that fits in 16 bits.
constexpr int MaxPort = 65535;
} // namespace

// Gives the methods access to the widgets without owning them; the widgets belong to their Qt
// parents.
struct ModifyX86StorageServerDlg::Form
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
};

// Builds the field block first and then the frame around it. The title and button pointers stay
// null until the frame exists, so nothing before that point may use them.
void ModifyX86StorageServerDlg::setupUi()
{
    namespace form = ServerDialogForm;
    Form *f = ui;
    setObjectName(QStringLiteral("PELKO_STORAGE_MODULE__ModifyX86StorageServerDlg"));
    setFixedSize(360, 420);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget_content"));
    content->setFixedHeight(280);
    auto *rows = new QVBoxLayout(content);
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);
    f->nameLabel = form::makeLabel(content, "nameLabel", 50);
    f->serverName = form::makeEdit(content, "serverName", NameMaxLength);
    f->ipLabel = form::makeLabel(content, "ipLabel", 80);
    f->ipFrame = form::makeIpFrame(content);
    f->serverTypeLabel = form::makeLabel(content, "serverTypeLabel", 50);
    // storageServerInfo takes the kind from WindowsStorageKind, not from this box.
    f->serverType =
        form::makeTypeBox(content, {QStringLiteral("R2740-3E"), QStringLiteral("R2740-3EU")});
    f->portLabel = form::makeLabel(content, "portLabel", 50);
    f->serverPort = form::makeEdit(content, "serverPort", 0);
    f->userLabel = form::makeLabel(content, "userLabel", 50);
    f->user = form::makeEdit(content, "user", CredentialMaxLength);
    f->passwordLabel = form::makeLabel(content, "passwordLabel", 0);
    f->password = form::makeEdit(content, "password", CredentialMaxLength);
    f->password->setEchoMode(QLineEdit::Password);

    // Carries the layout's object name with each pair, because the names do not follow the order
    // on screen: the type row comes third but is named horizontalLayout_6.
    struct Row
    {
        const char *name;
        QLabel *label;
        QWidget *field;
    };
    const Row fieldRows[] = {{"horizontalLayout", f->nameLabel, f->serverName},
                             {"horizontalLayout_2", f->ipLabel, f->ipFrame},
                             {"horizontalLayout_6", f->serverTypeLabel, f->serverType},
                             {"horizontalLayout_3", f->portLabel, f->serverPort},
                             {"horizontalLayout_4", f->userLabel, f->user},
                             {"horizontalLayout_5", f->passwordLabel, f->password}};
    for (const Row &row : fieldRows) {
        // The last argument is false for the IP row and true for the other five.
        QHBoxLayout *line = form::makeRow(row.label, row.field, row.field != f->ipFrame);
        line->setObjectName(QLatin1String(row.name));
        rows->addLayout(line);
    }

    // The frame object lives only until the end of this method, so the pointers needed later are
    // copied out of it.
    const form::Frame frame(this, content);
    f->title = frame.title;
    f->saveBt = frame.saveBt;
    f->cancleBt = frame.cancleBt;

    // The calls form one chain, each starting where the last ended, as Qt requires. The type box
    // is not part of it.
    QWidget::setTabOrder(f->serverName, f->ipFrame);
    QWidget::setTabOrder(f->ipFrame, f->serverPort);
    QWidget::setTabOrder(f->serverPort, f->user);
    QWidget::setTabOrder(f->user, f->password);
    QWidget::setTabOrder(f->password, f->saveBt);
    QWidget::setTabOrder(f->saveBt, f->cancleBt);

    // Comes last because it writes to the buttons, which are set just above.
    retranslateUi();
}

void ModifyX86StorageServerDlg::retranslateUi()
{
    setWindowTitle(QStringLiteral("Form"));
    ui->nameLabel->setText(COMMONUSELIB::requiredFieldText(tr("Name:")));
    ui->ipLabel->setText(COMMONUSELIB::requiredFieldText(tr("IPAddress:")));
    ui->serverTypeLabel->setText(tr("Type:"));
    ui->portLabel->setText(COMMONUSELIB::requiredFieldText(tr("Port:")));
    // Sets a value, not just a caption: calling retranslateUi again after the dialog is filled
    // would replace the typed or loaded port with 59876.
    ui->serverPort->setText(QStringLiteral("59876"));
    ui->userLabel->setText(COMMONUSELIB::requiredFieldText(tr("User:")));
    // The password has no required mark, in line with Save, which does not check it.
    ui->passwordLabel->setText(
        QStringLiteral("<html><head/><body><p>%1</p></body></html>").arg(tr("Password:")));
    ui->saveBt->setText(tr("Save"));
    ui->cancleBt->setText(tr("Cancel"));
}

ModifyX86StorageServerDlg::ModifyX86StorageServerDlg(QWidget *parent, const StorageServerInfo *info)
    : COMMONUSELIB::MoveableDialog(parent), ui(new Form)
{
    // setServerInfo must come last: it overwrites the default port from setupUi and removes an
    // entry from the list that initDialog loads.
    setupUi();
    initDialog();
    setServerInfo(info);
}

ModifyX86StorageServerDlg::~ModifyX86StorageServerDlg()
{
    // Frees the struct alone; the base class deletes the child widgets afterwards.
    delete ui;
}

void ModifyX86StorageServerDlg::initDialog()
{
    // The dialog is not visible yet; Qt remembers the choice and gives this field the focus when
    // the window becomes active.
    ui->serverName->setFocus();
    ui->title->setText(QObject::tr("Add Storage Server"));
    // slotSaveBtClicked calls this validator through the edit without a null test, so it has to be
    // installed before Save can be clicked.
    ui->serverPort->setValidator(new COMMONUSELIB::IntValidator(0, MaxPort, ui->serverPort));
    loadExistingServers();

    connect(ui->saveBt, &QPushButton::clicked, this, &ModifyX86StorageServerDlg::slotSaveBtClicked);
    connect(ui->cancleBt, &QPushButton::clicked, this,
            &ModifyX86StorageServerDlg::slotCancleBtClicked);
    // Connected before setServerInfo runs, so a loaded name, user or password is filtered like
    // typed text.
    for (QLineEdit *edit : {ui->user, ui->password, ui->serverName})
        connect(edit, &QLineEdit::textChanged, this,
                &ModifyX86StorageServerDlg::slotLineEtTextChanged);
}

void ModifyX86StorageServerDlg::loadExistingServers()
{
    // Without the clear, a repeated call would append each server a second time.
    existingServers.clear();
    for (const UServerInfo &server : DATACore::UserManagerCore::instance()->GetServers(QString())) {
        // Servers of other types are dropped here, so the name and IP checks on Save do not
        // compare against them.
        if (server.type == WindowsStorageServerType)
            existingServers.append(server);
    }
}

// A null record means a new server, and the fields keep their defaults. No handler depends on the
// order in which the fields are set here.
void ModifyX86StorageServerDlg::setServerInfo(const StorageServerInfo *info)
{
    if (!info)
        return;
    ui->title->setText(QObject::tr("Edit Storage Server"));
    ui->serverName->setText(info->name);
    ui->ipFrame->setIp(info->ip);
    ui->serverPort->setText(QString::number(info->port));
    ui->user->setText(info->user);
    ui->password->setText(info->password);
    editGuid = info->guid;
    // Takes the edited server out of the list, so that it does not clash with itself when its name
    // or IP is kept. The guid identifies it even if the user then changes both.
    for (int i = 0; i < existingServers.size(); ++i) {
        if (existingServers[i].guid == info->guid) {
            existingServers.removeAt(i);
            break;
        }
    }
}

StorageServerInfo ModifyX86StorageServerDlg::storageServerInfo() const
{
    StorageServerInfo info;
    info.guid = editGuid;
    info.name = ui->serverName->text();
    info.ip = ui->ipFrame->getIp();
    info.port = ui->serverPort->text().toInt();
    info.type = WindowsStorageKind;
    info.user = ui->user->text();
    info.password = ui->password->text();
    return info;
}

// Stops at the first field that fails, shows the tip there and leaves the dialog open with the
// entries intact.
void ModifyX86StorageServerDlg::slotSaveBtClicked()
{
    const QString name = ui->serverName->text();
    const QString ip = ui->ipFrame->getIp();
    // A name made of blanks alone is refused; the comparison below and the result use the text
    // untrimmed.
    if (name.trimmed().isEmpty()) {
        COMMONUSELIB::showFieldTip(ui->serverName,
                                   QObject::tr("Please enter storage server name!"));
        return;
    }
    if (ip.isEmpty() || ip == QLatin1String("0.0.0.0")) {
        COMMONUSELIB::showFieldTip(ui->ipFrame, QObject::tr("Please enter storage server ip!"));
        return;
    }
    // The validator lets a number of the top's length pass while it is typed
    // (70000 for 65535): only a port in range is saved.
    QString port = ui->serverPort->text();
    // validate() takes text and cursor by non-const reference, so it works on local copies and
    // cannot change the edit.
    int cursor = 0;
    // Intermediate is refused as well as Invalid, which is why the result is compared with
    // Acceptable.
    if (port.isEmpty() ||
        ui->serverPort->validator()->validate(port, cursor) != QValidator::Acceptable) {
        COMMONUSELIB::showFieldTip(ui->serverPort,
                                   QObject::tr("Please enter storage server port!"));
        return;
    }
    if (ui->user->text().isEmpty()) {
        COMMONUSELIB::showFieldTip(ui->user, QObject::tr("Please enter user name!"));
        return;
    }
    // An exact match of either name or IP is enough to refuse. Within one entry the name is tested
    // first, so a server that shares both is reported by its name.
    for (const UServerInfo &server : qAsConst(existingServers)) {
        if (server.name == name) {
            COMMONUSELIB::showFieldTip(ui->serverName,
                                       QObject::tr("The name of server has exsit!"));
            return;
        }
        if (server.ip == ip) {
            COMMONUSELIB::showFieldTip(ui->ipFrame, QObject::tr("The IP of server has exsit!"));
            return;
        }
    }
    // Closes the dialog with the Accepted result; the widgets keep their contents for
    // storageServerInfo().
    accept();
}

void ModifyX86StorageServerDlg::slotCancleBtClicked()
{
    // There is nothing to undo, as the edits exist only in the widgets.
    reject();
}

void ModifyX86StorageServerDlg::slotLineEtTextChanged(QString)
{
    // Setting the cleaned text calls this slot once more, with clean text.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    // The text is read from the edit, not from the signal's argument, so the check sees what the
    // field holds now. The tip appears only when the helper returns true, so the repeated call
    // with clean text does not show it again.
    if (edit && COMMONUSELIB::removeQuoteAndBackslash(edit, edit->text()))
        COMMONUSELIB::showFieldTip(edit, QObject::tr("Input can't be ' or \\ !"));
}

} // namespace PELKO_STORAGE_MODULE
