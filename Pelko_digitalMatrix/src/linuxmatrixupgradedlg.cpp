/*
 * Builds a small modal-style form that asks for an upgrade source and sends the request to the
 * decoder. The constructor creates the widgets first and then wires them, since the wiring uses
 * the pointers just stored. The chosen type drives the address field: USB empties and disables it,
 * while HTTP and FTP prefill their scheme. Saving runs in a fixed order of address check, operator
 * confirmation, request and reply, and each step can stop and leave the dialog open for another
 * try.
 */
#include <Pelko_digitalMatrix/linuxmatrixupgradedlg.h>

#include "decoderwait_p.h"
#include "dialogparts_p.h"

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// The combo's items in order, by upgrade type code.
constexpr LinuxMatrixUpgradeDlg::UpgradeType TypeOfIndex[] = {LinuxMatrixUpgradeDlg::UsbUpgrade,
                                                              LinuxMatrixUpgradeDlg::HttpUpgrade,
                                                              LinuxMatrixUpgradeDlg::FtpUpgrade};
// Derived from the array, so the range checks follow it when a type is added. The combo's texts
// are listed separately in setupUi() and must keep the same order.
constexpr int TypeCount = int(sizeof TypeOfIndex / sizeof TypeOfIndex[0]);

// The address field takes long download addresses.
constexpr int UrlMaxLength = 100000;

} // namespace

LinuxMatrixUpgradeDlg::LinuxMatrixUpgradeDlg(QWidget *parent) : COMMONUSELIB::MoveableDialog(parent)
{
    setupUi();
    init();
}

LinuxMatrixUpgradeDlg::~LinuxMatrixUpgradeDlg() = default;

void LinuxMatrixUpgradeDlg::setupUi()
{
    DialogFrame frame(this, "PELKO_DIGITALMATRIX_MODULE__LinuxMatrixUpgradeDlg", "Form",
                      QSize(360, 240), 40, false);
    QVBoxLayout *column = frame.column;
    // The frame helper is local to this method, so the title label is kept in a member for init()
    // to fill in.
    m_title = frame.title;

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget_content"));
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(20, 25, 40, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(18);
    auto *typeLabel = new QLabel(tr("Type:"), content);
    typeLabel->setObjectName(QStringLiteral("upgradeTypeLabel"));
    typeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_upgradeType = new QComboBox(content);
    m_upgradeType->setObjectName(QStringLiteral("upgradeType"));
    m_upgradeType->setFixedHeight(26);
    // Filling the empty combo selects item 0, USB. No slot is connected yet, so nothing reacts to
    // that selection.
    m_upgradeType->addItems({tr("USB"), tr("HTTP"), tr("FTP")});
    auto *urlLabel =
        new QLabel(QStringLiteral("<html><head/><body><p>URL:</p></body></html>"), content);
    urlLabel->setObjectName(QStringLiteral("urlLabel"));
    urlLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_urlLineEt = new QLineEdit(content);
    m_urlLineEt->setObjectName(QStringLiteral("urlLineEt"));
    m_urlLineEt->setFixedSize(225, 26);
    m_urlLineEt->setMaxLength(UrlMaxLength);
    // Matches the initial USB selection by hand, because slotUpgradeTypeCurIndexChanged() only
    // runs on later changes.
    m_urlLineEt->setEnabled(false);
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(m_upgradeType, 0, 1);
    grid->addWidget(urlLabel, 1, 0);
    grid->addWidget(m_urlLineEt, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    column->addWidget(content, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_bottom"));
    bottom->setFixedHeight(60);
    auto *buttonRow = new QHBoxLayout(bottom);
    buttonRow->setContentsMargins(20, 0, 20, 10);
    buttonRow->setSpacing(20);
    m_saveBt = makeBlueButton(bottom, "saveBt", QSize(75, 26));
    m_saveBt->setText(tr("Save"));
    m_cancleBt = makeBlueButton(bottom, "cancleBt", QSize(75, 26));
    m_cancleBt->setText(tr("Cancel"));
    buttonRow->addStretch();
    buttonRow->addWidget(m_saveBt);
    buttonRow->addWidget(m_cancleBt);
    buttonRow->addStretch();
    column->addWidget(bottom);

    typeLabel->setProperty("pelko_grayYaHei", true);
    urlLabel->setProperty("pelko_grayYaHei", true);
}

void LinuxMatrixUpgradeDlg::init()
{
    makeWhiteFrameless(this, Qt::Dialog);
    m_upgradeType->setProperty("whitecombobox", true);
    m_title->setText(tr("Linux matrix upgrade"));

    connect(m_saveBt, &QPushButton::clicked, this, &LinuxMatrixUpgradeDlg::slotSaveBtClicked);
    connect(m_cancleBt, &QPushButton::clicked, this, &LinuxMatrixUpgradeDlg::slotCancleBtClicked);
    // The overload is named explicitly because Qt 5 also has a version of this signal that carries
    // the item text.
    connect(m_upgradeType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LinuxMatrixUpgradeDlg::slotUpgradeTypeCurIndexChanged);
}

// Maps the combo position to a type code through TypeOfIndex. With no selection the index is -1,
// which falls back to UsbUpgrade.
int LinuxMatrixUpgradeDlg::getUpgradeType() const
{
    const int index = m_upgradeType->currentIndex();
    return index >= 0 && index < TypeCount ? TypeOfIndex[index] : UsbUpgrade;
}

bool LinuxMatrixUpgradeDlg::isValidAddress(int upgradeType, const QString &address)
{
    if (upgradeType != HttpUpgrade && upgradeType != FtpUpgrade)
        return true;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (upgradeType == FtpUpgrade)
        return scheme == QLatin1String("ftp");
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString LinuxMatrixUpgradeDlg::sentAddress(const QString &address)
{
    if (address.isEmpty())
        return address;
    // The encoded form holds only ASCII, so the Latin-1 conversion loses nothing; an "é" in the
    // path becomes "%C3%A9". Parsing is strict, as in isValidAddress(), so both read the text the
    // same way.
    return QString::fromLatin1(QUrl(address, QUrl::StrictMode).toEncoded());
}

void LinuxMatrixUpgradeDlg::slotSaveBtClicked()
{
    const int type = getUpgradeType();
    // USB sends an empty address, whatever the field holds.
    const QString address = type == UsbUpgrade ? QString() : m_urlLineEt->text();
    if (!isValidAddress(type, address)) {
        showFieldTip(m_urlLineEt,
                     type == FtpUpgrade ? tr("ftp format is wrong!") : tr("http format is wrong!"));
        return;
    }
    const QString source = type == UsbUpgrade ? tr("USB") : address;
    // Any answer but Ok returns before the decoder is asked.
    if (COMMONUSELIB::MessageBox::infomation(
            this, tr("Prompt"), tr("Do you want to upgrade matrix server from %1?").arg(source),
            COMMONUSELIB::MessageBox::Ok | COMMONUSELIB::MessageBox::Cancel) !=
        COMMONUSELIB::MessageBox::Ok)
        return;
    // The decoder takes the address as ASCII: what GBK cannot hold goes
    // percent-encoded, so it is the address the operator confirmed. The
    // dialog stays open when the operator leaves the wait before the decoder
    // has the request.
    const DecoderReply reply = askDecoder(
        this,
        DigitalMatrixInteractionPort::instance()->upgradeBaseServer(type, sentAddress(address)));
    // Handled before the refusal test. If the decoder already has the request, the dialog closes
    // with LeftTaken instead of Accepted, so the caller can tell the two apart.
    if (reply.left()) {
        if (reply.leftTaken())
            done(LeftTaken);
        return;
    }
    if (reply.refused()) {
        COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"), tr("Linux matrix upgrade fail!"),
                                             COMMONUSELIB::MessageBox::Ok);
        // The dialog stays open with the type and address intact, so the operator can correct them
        // and save again.
        return;
    }
    accept();
}

void LinuxMatrixUpgradeDlg::slotCancleBtClicked()
{
    reject();
}

void LinuxMatrixUpgradeDlg::slotUpgradeTypeCurIndexChanged(int index)
{
    // Qt reports -1 when the selection is cleared, which must not index the array.
    if (index < 0 || index >= TypeCount)
        return;
    switch (TypeOfIndex[index]) {
    case UsbUpgrade:
        m_urlLineEt->clear();
        m_urlLineEt->setEnabled(false);
        break;
    case HttpUpgrade:
        // Replaces the whole text, so an address typed for FTP is lost on switching to HTTP, and
        // the other way round.
        m_urlLineEt->setText(QStringLiteral("http://"));
        m_urlLineEt->setEnabled(true);
        break;
    case FtpUpgrade:
        m_urlLineEt->setText(QStringLiteral("ftp://"));
        m_urlLineEt->setEnabled(true);
        break;
    }
}

} // namespace PELKO_DIGITALMATRIX_MODULE
