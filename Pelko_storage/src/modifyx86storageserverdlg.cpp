#include <Pelko_storage/modifyx86storageserverdlg.h>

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
constexpr int MaxPort = 65535;
const QSize FieldSize(225, 26);

QLabel *makeLabel(QWidget *parent, const char *name, int width)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (width > 0)
        label->setFixedSize(width, 26);
    else
        label->setFixedHeight(26);
    return label;
}

QLineEdit *makeEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedSize(FieldSize);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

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

void ModifyX86StorageServerDlg::setupUi()
{
    Form *f = ui;
    setObjectName(QStringLiteral("PELKO_STORAGE_MODULE__ModifyX86StorageServerDlg"));
    setFixedSize(360, 420);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("widget_title"));
    titleWidget->setFixedHeight(35);
    auto *titleGrid = new QGridLayout(titleWidget);
    titleGrid->setObjectName(QStringLiteral("gridLayout_2"));
    titleGrid->setSpacing(0);
    titleGrid->setContentsMargins(0, 0, 0, 0);
    f->title = new QLabel(titleWidget);
    f->title->setObjectName(QStringLiteral("title"));
    f->title->setFixedHeight(35);
    f->title->setAlignment(Qt::AlignCenter);
    titleGrid->addWidget(f->title, 0, 0);
    grid->addWidget(titleWidget, 0, 0);
    grid->addItem(new QSpacerItem(20, 25, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget_content"));
    content->setFixedHeight(280);
    auto *rows = new QVBoxLayout(content);
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);

    f->nameLabel = makeLabel(content, "nameLabel", 50);
    f->serverName = makeEdit(content, "serverName", NameMaxLength);
    f->ipLabel = makeLabel(content, "ipLabel", 80);
    f->ipFrame = new COMMONUSELIB::IpAddressFrame(content);
    f->ipFrame->setObjectName(QStringLiteral("ipFrame"));
    f->ipFrame->setFixedHeight(26);
    f->ipFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    f->ipFrame->setFocusPolicy(Qt::NoFocus);
    f->ipFrame->setFrameShape(QFrame::StyledPanel);
    f->ipFrame->setFrameShadow(QFrame::Raised);
    f->serverTypeLabel = makeLabel(content, "serverTypeLabel", 50);
    f->serverType = new QComboBox(content);
    f->serverType->setObjectName(QStringLiteral("serverType"));
    f->serverType->setFixedSize(FieldSize);
    f->serverType->setEnabled(false);
    f->serverType->setFocusPolicy(Qt::NoFocus);
    // Storage server models: names, not texts to translate.
    f->serverType->addItem(QStringLiteral("R2740-3E"));
    f->serverType->addItem(QStringLiteral("R2740-3EU"));
    f->portLabel = makeLabel(content, "portLabel", 50);
    f->serverPort = makeEdit(content, "serverPort", 0);
    f->userLabel = makeLabel(content, "userLabel", 50);
    f->user = makeEdit(content, "user", CredentialMaxLength);
    f->passwordLabel = makeLabel(content, "passwordLabel", 0);
    f->password = makeEdit(content, "password", CredentialMaxLength);
    f->password->setEchoMode(QLineEdit::Password);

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
        auto *line = new QHBoxLayout();
        line->setObjectName(QLatin1String(row.name));
        line->setSpacing(0);
        if (row.field != f->ipFrame)
            line->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        line->addWidget(row.label);
        line->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        line->addWidget(row.field);
        line->addItem(new QSpacerItem(45, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        rows->addLayout(line);
    }
    grid->addWidget(content, 2, 0);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_bottom"));
    auto *buttons = new QGridLayout(bottom);
    buttons->setObjectName(QStringLiteral("gridLayout_4"));
    buttons->setHorizontalSpacing(6);
    buttons->setVerticalSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addItem(new QSpacerItem(147, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    f->saveBt = new QPushButton(bottom);
    f->saveBt->setObjectName(QStringLiteral("saveBt"));
    f->saveBt->setMinimumSize(75, 26);
    f->saveBt->setDefault(true);
    buttons->addWidget(f->saveBt, 0, 1);
    f->cancleBt = new QPushButton(bottom);
    f->cancleBt->setObjectName(QStringLiteral("cancleBt"));
    f->cancleBt->setMinimumSize(75, 26);
    buttons->addWidget(f->cancleBt, 0, 2);
    buttons->addItem(new QSpacerItem(39, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
    grid->addWidget(bottom, 3, 0);
    grid->setRowStretch(0, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 5);
    grid->setRowStretch(3, 2);

    QWidget::setTabOrder(f->serverName, f->ipFrame);
    QWidget::setTabOrder(f->ipFrame, f->serverPort);
    QWidget::setTabOrder(f->serverPort, f->user);
    QWidget::setTabOrder(f->user, f->password);
    QWidget::setTabOrder(f->password, f->saveBt);
    QWidget::setTabOrder(f->saveBt, f->cancleBt);

    retranslateUi();
    f->serverType->setCurrentIndex(0);
}

void ModifyX86StorageServerDlg::retranslateUi()
{
    setWindowTitle(QStringLiteral("Form"));
    ui->nameLabel->setText(COMMONUSELIB::requiredFieldText(tr("Name:")));
    ui->ipLabel->setText(COMMONUSELIB::requiredFieldText(tr("IPAddress:")));
    ui->serverTypeLabel->setText(tr("Type:"));
    ui->portLabel->setText(COMMONUSELIB::requiredFieldText(tr("Port:")));
    ui->serverPort->setText(QStringLiteral("59876"));
    ui->userLabel->setText(COMMONUSELIB::requiredFieldText(tr("User:")));
    ui->passwordLabel->setText(
        QStringLiteral("<html><head/><body><p>%1</p></body></html>").arg(tr("Password:")));
    ui->saveBt->setText(tr("Save"));
    ui->cancleBt->setText(tr("Cancel"));
}

ModifyX86StorageServerDlg::ModifyX86StorageServerDlg(QWidget *parent, const StorageServerInfo *info)
    : COMMONUSELIB::MoveableDialog(parent), ui(new Form)
{
    setupUi();
    initDialog();
    setServerInfo(info);
}

ModifyX86StorageServerDlg::~ModifyX86StorageServerDlg()
{
    delete ui;
}

void ModifyX86StorageServerDlg::initDialog()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("pelko_whiteBodyWidget", true);
    ui->saveBt->setProperty("pelko_blueButton", true);
    ui->cancleBt->setProperty("pelko_blueButton", true);
    for (QLabel *label : {ui->nameLabel, ui->ipLabel, ui->serverTypeLabel, ui->portLabel,
                          ui->userLabel, ui->passwordLabel})
        label->setProperty("pelko_grayYaHei", true);
    ui->ipFrame->setProperty("pelko_ipBox", true);
    ui->serverType->setProperty("whitecombobox", true);
    ui->title->setProperty("pelko_modifyServerTitle", true);
    ui->serverName->setFocus();
    ui->title->setText(QObject::tr("Add Storage Server"));
    ui->serverPort->setValidator(new COMMONUSELIB::IntValidator(0, MaxPort, ui->serverPort));
    loadExistingServers();

    connect(ui->saveBt, &QPushButton::clicked, this, &ModifyX86StorageServerDlg::slotSaveBtClicked);
    connect(ui->cancleBt, &QPushButton::clicked, this,
            &ModifyX86StorageServerDlg::slotCancleBtClicked);
    for (QLineEdit *edit : {ui->user, ui->password, ui->serverName})
        connect(edit, &QLineEdit::textChanged, this,
                &ModifyX86StorageServerDlg::slotLineEtTextChanged);
}

void ModifyX86StorageServerDlg::loadExistingServers()
{
    existingServers.clear();
    for (const UServerInfo &server : DATACore::UserManagerCore::instance()->GetServers(QString())) {
        if (server.type == WindowsStorageServerType)
            existingServers.append(server);
    }
}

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

void ModifyX86StorageServerDlg::slotSaveBtClicked()
{
    const QString name = ui->serverName->text();
    const QString ip = ui->ipFrame->getIp();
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
    int cursor = 0;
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
    accept();
}

void ModifyX86StorageServerDlg::slotCancleBtClicked()
{
    reject();
}

void ModifyX86StorageServerDlg::slotLineEtTextChanged(QString)
{
    // Setting the cleaned text calls this slot once more, with clean text.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (edit && COMMONUSELIB::removeQuoteAndBackslash(edit, edit->text()))
        COMMONUSELIB::showFieldTip(edit, QObject::tr("Input can't be ' or \\ !"));
}

} // namespace PELKO_STORAGE_MODULE
