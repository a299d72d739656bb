/*
 * Asks for the name, address and port of an X86 decoder, to add a new one or to edit a given one.
 * Form builds the widgets and holds pointers to them, initDialog adds the validator and the
 * connections, and setServerInfo then overwrites the defaults if a record was given. That order is
 * needed because each step uses what the one before has set up. A save closes the dialog only when
 * the field check passes, and matrixServerInfo reads the fields back into a record.
 */
#include <Pelko_digitalMatrix/modifyx86matrixserverdlg.h>

#include "serverdialogfields_p.h"
#include "serverdialogform_p.h"

#include <Pelko_commonUseLib/fieldinput.h>
#include <Pelko_commonUseLib/intvalidator.h>

#include <QComboBox>
#include <QGridLayout>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// Shorter than the 16 characters that ModifyDigitalMatrixServerDlg allows for a name.
constexpr int NameMaxLength = 10;
constexpr int MaxPort = 65535;
// Written into every record this dialog returns, whatever the type box shows.
constexpr int X86Kind = 1;

} // namespace

// Bare pointers, null until setupUi has run. The widgets live in the dialog's Qt tree, so the
// destructor's delete frees only this struct.
struct _ModifyDigitalMatrixServerDlg::Form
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
    QPushButton *saveBt = nullptr;
    QPushButton *cancleBt = nullptr;

    // Builds the content first and then the frame around it, which supplies the title and the two
    // buttons.
    void setupUi(QDialog *dialog)
    {
        namespace form = ServerDialogForm;
        dialog->setObjectName(
            QStringLiteral("PELKO_DIGITALMATRIX_MODULE___ModifyDigitalMatrixServerDlg"));
        dialog->resize(362, 320);
        dialog->setMinimumSize(360, 320);
        dialog->setMaximumSize(362, 320);

        auto *content = new QWidget(dialog);
        content->setObjectName(QStringLiteral("widget_content"));
        content->setFixedHeight(170);
        auto *rows = new QGridLayout(content);
        rows->setObjectName(QStringLiteral("gridLayout_3"));
        rows->setVerticalSpacing(0);
        rows->setContentsMargins(0, 0, 0, 0);
        nameLabel = form::makeLabel(content, "nameLabel", 50);
        serverName = form::makeEdit(content, "serverName", NameMaxLength);
        ipLabel = form::makeLabel(content, "ipLabel", 80);
        ipFrame = form::makeIpFrame(content);
        serverTypeLabel = form::makeLabel(content, "serverTypeLabel", 50);
        // The selection is not read back: matrixServerInfo sets the kind from X86Kind.
        serverType = form::makeTypeBox(
            content, {QStringLiteral("TX5600-12HD"), QStringLiteral("TX5600-4HD")});
        portLabel = form::makeLabel(content, "portLabel", 50);
        // The allowed range is set later, by the validator in initDialog.
        serverPort = form::makeEdit(content, "serverPort", 0);
        // Grid row 2 stays empty.
        rows->addLayout(form::makeRow(nameLabel, serverName, true), 0, 0);
        rows->addLayout(form::makeRow(ipLabel, ipFrame, false), 1, 0);
        rows->addLayout(form::makeRow(serverTypeLabel, serverType, true), 3, 0);
        rows->addLayout(form::makeRow(portLabel, serverPort, true), 4, 0);

        // The frame object is local, so its pointers are copied out here; initDialog still needs
        // the title and the buttons after this function returns.
        const form::Frame frame(dialog, content);
        title = frame.title;
        saveBt = frame.saveBt;
        cancleBt = frame.cancleBt;

        // The type box is left out of this chain: the address leads straight to the port.
        QWidget::setTabOrder(serverName, ipFrame);
        QWidget::setTabOrder(ipFrame, serverPort);
        QWidget::setTabOrder(serverPort, saveBt);
        QWidget::setTabOrder(saveBt, cancleBt);
        // Has to come after the frame, because saveBt and cancleBt are null before that.
        retranslateUi(dialog);
    }

    // Form is no QObject, so the texts are translated in the context of the dialog class.
    void retranslateUi(QDialog *dialog)
    {
        dialog->setWindowTitle(QStringLiteral("Form"));
        nameLabel->setText(
            COMMONUSELIB::requiredFieldText(_ModifyDigitalMatrixServerDlg::tr("Name:")));
        ipLabel->setText(
            COMMONUSELIB::requiredFieldText(_ModifyDigitalMatrixServerDlg::tr("IPAddress:")));
        serverTypeLabel->setText(_ModifyDigitalMatrixServerDlg::tr("Type:"));
        portLabel->setText(
            COMMONUSELIB::requiredFieldText(_ModifyDigitalMatrixServerDlg::tr("Port:")));
        // Sets a value along with the captions, so a later call would overwrite a port that was
        // typed or loaded.
        serverPort->setText(QStringLiteral("9010"));
        saveBt->setText(_ModifyDigitalMatrixServerDlg::tr("Save"));
        cancleBt->setText(_ModifyDigitalMatrixServerDlg::tr("Cancel"));
    }
};

_ModifyDigitalMatrixServerDlg::_ModifyDigitalMatrixServerDlg(QWidget *parent,
                                                             const DigitalMatrixServerInfo *info)
    : COMMONUSELIB::MoveableDialog(parent), ui(new Form)
{
    // Must come first: initDialog and setServerInfo use the pointers it fills without checking
    // them.
    ui->setupUi(this);
    initDialog();
    setServerInfo(info);
}

_ModifyDigitalMatrixServerDlg::~_ModifyDigitalMatrixServerDlg()
{
    delete ui;
}

void _ModifyDigitalMatrixServerDlg::initDialog()
{
    ui->serverName->setFocus();
    ui->title->setText(tr("Add DigitalMatrix Server"));
    // The validator belongs to the field and is deleted with it. It limits typing to 0 to 65535;
    // text set from code does not pass through it.
    ui->serverPort->setValidator(new COMMONUSELIB::IntValidator(0, MaxPort, ui->serverPort));
    loadExistingServers();

    connect(ui->saveBt, &QPushButton::clicked, this,
            &_ModifyDigitalMatrixServerDlg::slotSaveBtClicked);
    connect(ui->cancleBt, &QPushButton::clicked, this,
            &_ModifyDigitalMatrixServerDlg::slotCancleBtClicked);
    // Only the name is connected here, as the port has its validator.
    connect(ui->serverName, &QLineEdit::textChanged, this,
            &_ModifyDigitalMatrixServerDlg::slotLineEtTextChanged);
}

void _ModifyDigitalMatrixServerDlg::loadExistingServers()
{
    // Only X86 decoders: a Linux decoder may share a name or an address.
    existingServers = ServerDialogFields::serversToAvoid(X86MatrixServer);
}

// With a null info the dialog stays in its state for a new record. Otherwise the fields take the
// record's values, and the pointer is not kept.
void _ModifyDigitalMatrixServerDlg::setServerInfo(const DigitalMatrixServerInfo *info)
{
    if (!info)
        return;
    ui->title->setText(tr("Edit DigitalMatrix Server"));
    ui->serverName->setText(info->name);
    ui->ipFrame->setIp(info->ip);
    ui->serverPort->setText(QString::number(info->port));
    editGuid = info->guid;
    // Replaces the list from initDialog, which was built without a guid, by one built with the
    // guid of the edited record.
    existingServers = ServerDialogFields::serversToAvoid(X86MatrixServer, editGuid);
}

// Returns the fields without checking them; a port text that is no number becomes 0. User and
// password are not set, since this dialog has no fields for them.
DigitalMatrixServerInfo _ModifyDigitalMatrixServerDlg::matrixServerInfo() const
{
    DigitalMatrixServerInfo info;
    info.guid = editGuid;
    info.name = ui->serverName->text();
    info.ip = ui->ipFrame->getIp();
    info.port = ui->serverPort->text().toInt();
    info.kind = X86Kind;
    return info;
}

void _ModifyDigitalMatrixServerDlg::slotSaveBtClicked()
{
    const ServerDialogFields::ServerFieldTips tips{tr("Please enter digital matrix server name!"),
                                                   tr("Please enter digital matrix server ip!"),
                                                   tr("Please enter digital matrix server port!"),
                                                   tr("The name of server has exsit!"),
                                                   tr("The IP of server has exsit!")};
    // No extra check is passed, as this form has no user field to test. If the check fails, the
    // dialog stays open with the input intact.
    if (ServerDialogFields::acceptsServerFields({ui->serverName, ui->ipFrame, ui->serverPort}, tips,
                                                existingServers))
        accept();
}

void _ModifyDigitalMatrixServerDlg::slotCancleBtClicked()
{
    reject();
}

void _ModifyDigitalMatrixServerDlg::slotLineEtTextChanged(QString)
{
    // Setting the cleaned text calls this slot once more, with clean text.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    // Works on the field's current text, so the argument of the slot is left unnamed. When the
    // slot is called directly, sender() is null and nothing happens.
    if (edit && COMMONUSELIB::removeQuoteAndBackslash(edit, edit->text()))
        COMMONUSELIB::showFieldTip(edit, tr("Input can't be ' or \\ !"));
}

} // namespace PELKO_DIGITALMATRIX_MODULE
