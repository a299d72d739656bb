/*
 * Asks the operator for the name, address and port of an electronic map server, for a new one or
 * for one that exists. The constructor builds the form, connects it and then fills in the given
 * server, if there is one. Save checks the fields in turn and accepts the dialog only when they
 * pass, so callers should read getServerInfo() after an accepted exec(). The guid has no field: it
 * is kept aside and returned unchanged, which ties an edit to its server.
 */
#include <Pelko_electronicMap/modifyelemapserverdlg.h>

#include <Pelko_commonUseLib/fieldinput.h>
#include <Pelko_commonUseLib/intvalidator.h>
#include <Pelko_commonUseLib/ipaddressframe.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace PELKO_ELECTRONICMAP_MODULE {

namespace {

// Names are short in the server lists.
constexpr int NameMaxLength = 10;
// The highest port number TCP allows, as ports have 16 bits.
constexpr int MaxPort = 65535;

// Right-aligned text in a fixed width keeps the label next to its field.
QLabel *makeLabel(QWidget *parent, const char *name, int width)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(width, 26);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setProperty("pelko_grayYaHei", true);
    return label;
}

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedSize(225, 26);
    return edit;
}

// One line of the form: [expanding space], label, 10, field, 45.
QHBoxLayout *makeLine(const char *name, QLabel *label, QWidget *field, bool leadingStretch)
{
    // The expanding spacer takes up the spare width, so the fields line up on the right although
    // the labels are 50 or 80 px wide. The fixed spacers keep their width.
    auto *line = new QHBoxLayout;
    line->setObjectName(QLatin1String(name));
    if (leadingStretch)
        line->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    line->addWidget(label);
    line->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    line->addWidget(field);
    line->addItem(new QSpacerItem(45, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    return line;
}

// Passing the parent to the constructor installs the grid as that widget's layout, so this can be
// used once per widget.
QGridLayout *makeGrid(QWidget *parent, const char *name)
{
    auto *grid = new QGridLayout(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

} // namespace

// The pointers do not own anything: the widgets belong to their Qt parents and go with the dialog.
// Being defined here, the struct can change without touching the header.
struct ModifyEleMapServerDlg::Form
{
    QLabel *title = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *serverName = nullptr;
    QLabel *ipLabel = nullptr;
    COMMONUSELIB::IpAddressFrame *ipFrame = nullptr;
    QLabel *portLabel = nullptr;
    QLineEdit *serverPort = nullptr;
    QPushButton *saveBt = nullptr;
    QPushButton *cancleBt = nullptr;
};

// A null info opens the dialog for a new server; otherwise it edits the given one. The pointer is
// not kept after construction.
ModifyEleMapServerDlg::ModifyEleMapServerDlg(QWidget *parent, const EleMapServerInfo *info)
    : COMMONUSELIB::MoveableDialog(parent), m_form(std::make_unique<Form>())
{
    setupUi();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("pelko_whiteBodyWidget", true);
    // Title for a new server; setServerInfo() replaces it when there is one to edit.
    m_form->title->setText(tr("Add Electronic Map Server"));
    m_form->serverPort->setValidator(new COMMONUSELIB::IntValidator(0, MaxPort, this));
    connect(m_form->saveBt, &QPushButton::clicked, this, &ModifyEleMapServerDlg::slotSaveBtClicked);
    connect(m_form->cancleBt, &QPushButton::clicked, this,
            &ModifyEleMapServerDlg::slotCancleBtClicked);
    // Connected before setServerInfo(), so a stored name passes through the same character check
    // as a typed one.
    connect(m_form->serverName, &QLineEdit::textChanged, this,
            &ModifyEleMapServerDlg::slotLineEtTextChanged);
    setServerInfo(info);
    m_form->serverName->setFocus();
}

// Defaulted here and not in the header, because the unique_ptr needs the complete Form to delete
// it.
ModifyEleMapServerDlg::~ModifyEleMapServerDlg() = default;

// Creates the form as four grid rows: title, gap, fields and buttons. It must run before anything
// else in the constructor, which uses the pointers set here.
void ModifyEleMapServerDlg::setupUi()
{
    Form *f = m_form.get();
    setObjectName(QStringLiteral("PELKO_ELECTRONICMAP_MODULE__ModifyEleMapServerDlg"));
    setWindowTitle(QStringLiteral("Form"));
    resize(362, 320);
    // The height is fixed at 320, while the width may vary between 360 and 362.
    setMinimumSize(360, 320);
    setMaximumSize(362, 320);
    QGridLayout *grid = makeGrid(this, "gridLayout");

    auto *widgetTitle = new QWidget(this);
    widgetTitle->setObjectName(QStringLiteral("widget_title"));
    widgetTitle->setFixedHeight(35);
    f->title = new QLabel(widgetTitle);
    f->title->setObjectName(QStringLiteral("title"));
    f->title->setFixedHeight(35);
    f->title->setAlignment(Qt::AlignCenter);
    f->title->setProperty("pelko_grayYaHei", true);
    f->title->setProperty("pelko_modifyServerTitle", true);
    makeGrid(widgetTitle, "gridLayout_2")->addWidget(f->title, 0, 0);

    auto *widgetContent = new QWidget(this);
    widgetContent->setObjectName(QStringLiteral("widget_content"));
    widgetContent->setFixedHeight(170);
    QGridLayout *content = makeGrid(widgetContent, "gridLayout_3");
    content->setVerticalSpacing(0);
    f->nameLabel = makeLabel(widgetContent, "nameLabel", 50);
    f->serverName = makeEdit(widgetContent, "serverName");
    f->serverName->setMaxLength(NameMaxLength);
    f->ipLabel = makeLabel(widgetContent, "ipLabel", 80);
    f->ipFrame = new COMMONUSELIB::IpAddressFrame(widgetContent);
    f->ipFrame->setObjectName(QStringLiteral("ipFrame"));
    f->ipFrame->setFixedSize(225, 26);
    f->ipFrame->setFrameShape(QFrame::StyledPanel);
    f->ipFrame->setFrameShadow(QFrame::Raised);
    f->ipFrame->setFocusPolicy(Qt::NoFocus);
    f->ipFrame->setProperty("pelko_ipBox", true);
    f->portLabel = makeLabel(widgetContent, "portLabel", 50);
    f->serverPort = makeEdit(widgetContent, "serverPort");
    content->addLayout(makeLine("horizontalLayout", f->nameLabel, f->serverName, true), 0, 0);
    content->addLayout(makeLine("horizontalLayout_2", f->ipLabel, f->ipFrame, true), 1, 0);
    content->addLayout(makeLine("horizontalLayout_3", f->portLabel, f->serverPort, true), 2, 0);

    auto *widgetBottom = new QWidget(this);
    widgetBottom->setObjectName(QStringLiteral("widget_bottom"));
    QGridLayout *bottom = makeGrid(widgetBottom, "gridLayout_4");
    f->saveBt = new QPushButton(widgetBottom);
    f->saveBt->setObjectName(QStringLiteral("saveBt"));
    // Makes Enter in the dialog press Save.
    f->saveBt->setDefault(true);
    f->cancleBt = new QPushButton(widgetBottom);
    f->cancleBt->setObjectName(QStringLiteral("cancleBt"));
    // The fixed spacers on both sides, 147 and 39 px, hold the two buttons towards the right.
    bottom->addItem(new QSpacerItem(147, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    bottom->addWidget(f->saveBt, 0, 1);
    bottom->addWidget(f->cancleBt, 0, 2);
    bottom->addItem(new QSpacerItem(39, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
    for (QPushButton *button : {f->saveBt, f->cancleBt}) {
        button->setMinimumSize(75, 26);
        button->setProperty("pelko_blueButton", true);
    }

    grid->addWidget(widgetTitle, 0, 0);
    grid->addItem(new QSpacerItem(20, 25, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    grid->addWidget(widgetContent, 2, 0);
    grid->addWidget(widgetBottom, 3, 0);
    // Spare height is shared out 2:1:5:2, but the title, gap and field rows hold items of fixed
    // height.
    grid->setRowStretch(0, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 5);
    grid->setRowStretch(3, 2);

    // Each pair begins with the widget that ended the pair before. Qt builds the chain call by
    // call, so another order of these lines would give another tab order.
    QWidget::setTabOrder(f->serverName, f->ipFrame);
    QWidget::setTabOrder(f->ipFrame, f->serverPort);
    QWidget::setTabOrder(f->serverPort, f->saveBt);
    QWidget::setTabOrder(f->saveBt, f->cancleBt);

    f->nameLabel->setText(COMMONUSELIB::requiredFieldText(tr("Name:")));
    f->ipLabel->setText(COMMONUSELIB::requiredFieldText(tr("IPAddress:")));
    f->portLabel->setText(COMMONUSELIB::requiredFieldText(tr("Port:")));
    // The standard HTTP port, offered for a new server; setServerInfo() overwrites it with the
    // stored port.
    f->serverPort->setText(QStringLiteral("80"));
    f->saveBt->setText(tr("Save"));
    f->cancleBt->setText(tr("Cancel"));
}

// With null the form keeps its defaults: the add title, port 80 and an empty guid.
void ModifyEleMapServerDlg::setServerInfo(const EleMapServerInfo *info)
{
    if (!info)
        return;
    m_form->title->setText(tr("Edit Electronic Map Server"));
    // A name stored elsewhere may be longer than this dialog lets one type;
    // it is shown and saved whole.
    m_form->serverName->setMaxLength(qMax(NameMaxLength, info->name.size()));
    // Must follow the new limit, because a line edit cuts its text to the maximum length. A name
    // of 14 characters would lose its last four at the limit of 10.
    m_form->serverName->setText(info->name);
    m_form->ipFrame->setIp(info->ip);
    // Text set from code is not held back by the validator, so the port is checked again on
    // saving.
    m_form->serverPort->setText(QString::number(info->port));
    // Remembered for getServerInfo(), since no field of the form holds it.
    m_guid = info->guid;
}

// Reads the fields without checking them: a port text that is no number would become 0. The checks
// are made in slotSaveBtClicked() before the dialog is accepted.
EleMapServerInfo ModifyEleMapServerDlg::getServerInfo()
{
    EleMapServerInfo info;
    info.guid = m_guid;
    info.name = m_form->serverName->text();
    info.ip = m_form->ipFrame->getIp();
    info.port = m_form->serverPort->text().toInt();
    return info;
}

// The checks run from top to bottom and stop at the first field that fails. The tip appears at
// that field and the dialog stays open with the other entries intact.
void ModifyEleMapServerDlg::slotSaveBtClicked()
{
    // A name of spaces only names nothing.
    if (m_form->serverName->text().trimmed().isEmpty()) {
        COMMONUSELIB::showFieldTip(m_form->serverName,
                                   tr("Please enter electronic map server name!"));
        return;
    }
    const QString ip = m_form->ipFrame->getIp();
    if (ip.isEmpty() || ip == QLatin1String("0.0.0.0")) {
        COMMONUSELIB::showFieldTip(m_form->ipFrame, tr("Please enter electronic map server ip!"));
        return;
    }
    // The validator lets a number above the top pass while it is typed (70000
    // for 65535): only a port in range is saved.
    QString port = m_form->serverPort->text();
    // validate() takes the text and cursor by reference and may change them, so it works on local
    // copies and not on the field.
    int cursor = 0;
    if (port.isEmpty() ||
        m_form->serverPort->validator()->validate(port, cursor) != QValidator::Acceptable) {
        COMMONUSELIB::showFieldTip(m_form->serverPort,
                                   tr("Please enter electronic map server port!"));
        return;
    }
    accept();
}

void ModifyEleMapServerDlg::slotCancleBtClicked()
{
    reject();
}

// sender() tells which line edit changed, so one slot can serve several. Called directly instead
// of through a signal, it finds no sender and does nothing. The tip appears only if the helper
// reports that it found a quote or backslash.
void ModifyEleMapServerDlg::slotLineEtTextChanged(QString text)
{
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (edit && COMMONUSELIB::removeQuoteAndBackslash(edit, text))
        COMMONUSELIB::showFieldTip(edit, tr("Input can't be ' or \\ !"));
}

} // namespace PELKO_ELECTRONICMAP_MODULE
