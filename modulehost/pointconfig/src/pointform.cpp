/*
 * Builds the form that the add and edit dialogs share and supplies the small helpers that act on
 * its fields. build() creates the widgets row by row, stores them in the Form for the caller to
 * connect, and sets the input limits last. The widgets are children of the dialog, so Qt deletes
 * them with it and the Form owns nothing. Texts are looked up in the dialog's translation context
 * and then in the form's own. Refused or cleaned input is explained by a tool tip at the field,
 * which RefusalTip can bring back when the dialog becomes active again.
 */
#include "pointform_p.h"

#include <modulehost/pointinput.h>

#include <uiparts/myipaddredit.h>
#include <uiparts/startlabel.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace MODULEHost {
namespace pointform {

namespace {

constexpr int RowHeight = 26;
constexpr int TitleHeight = 35;
constexpr int LabelWidth = 130;
constexpr int InputWidth = 225;
constexpr int RowLeftMargin = 20;
constexpr int RowSpacing = 13;
constexpr int ButtonWidth = 75;
constexpr int ButtonGap = 16;
// Used for the edit form alone, which has no check box row above its buttons.
constexpr int EditButtonsTopMargin = 15;
// Name and account fields of the device record.
constexpr int MaxNameLength = 15;
constexpr int MaxPort = 65535;

// Required fields get a StartLabel in place of a plain QLabel; the size is the same, so the column
// stays even.
QLabel *fieldLabel(QWidget *parent, const char *name, const QString &text, bool required)
{
    QLabel *label = required ? new UI_PARTS::StartLabel(text, parent) : new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(LabelWidth, RowHeight);
    // Right-aligned, so that the required-field star stands just before the text.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Dynamic properties like this one let a style sheet pick out the widgets by role.
    label->setProperty("childWindowEditLabel", true);
    return label;
}

// Gives fields of different widget types one size, so that they line up; the frame around the
// address uses it too.
template <typename Input> Input *input(QWidget *parent, const char *name)
{
    auto *widget = new Input(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setFixedSize(InputWidth, RowHeight);
    return widget;
}

void addRow(QVBoxLayout *layout, QLabel *label, QWidget *field)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(RowLeftMargin, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(field);
    // The stretch takes the spare width and keeps the label and field at the left.
    row->addStretch();
    layout->addLayout(row);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(ButtonWidth, RowHeight);
    button->setProperty("blueButton", true);
    // The dialog's own key handling answers Return, not a default button.
    button->setAutoDefault(false);
    return button;
}

// The form's texts are looked up under the dialog's own context first; the
// translation catalog files the shared form's texts under this file's.
QString translated(const char *context, const char *text)
{
    // translate() hands the source text back when it finds nothing, so an unchanged text is taken
    // as missing. A translation that equals its source goes to the second lookup as well.
    const QString own = QCoreApplication::translate(context, text);
    if (own != QString::fromUtf8(text))
        return own;
    return QCoreApplication::translate("MODULEHost::pointform", text);
}

} // namespace

// Expects a dialog without a layout and a Form still to be filled. Rows appear in the order they
// are added here.
void build(QDialog *dialog, Form &form, Kind kind, const char *context)
{
    const bool add = kind == Kind::Add;
    auto tr = [context](const char *text) { return translated(context, text); };

    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setProperty("modelChildWidget", true);
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(RowSpacing);
    layout->setContentsMargins(0, 0, 0, 0);

    form.titleLabel = new QLabel(add ? tr("Add") : tr("Edit"), dialog);
    form.titleLabel->setObjectName(QStringLiteral("_titleLabel"));
    form.titleLabel->setFixedHeight(TitleHeight);
    form.titleLabel->setProperty("childWidgetTitleLabel", true);
    layout->addWidget(form.titleLabel);

    form.nameLabel = fieldLabel(dialog, "_nameLabel", tr("Device Name："), true);
    form.nameEdit = input<QLineEdit>(dialog, "_nameEdit");
    addRow(layout, form.nameLabel, form.nameEdit);

    form.deviceNameLabel = fieldLabel(dialog, "_deviceNameLabel", tr("VistrelID："), true);
    form.deviceNoEdit = input<QLineEdit>(dialog, "_deviceNoEdit");
    addRow(layout, form.deviceNameLabel, form.deviceNoEdit);

    form.typeLabel =
        fieldLabel(dialog, add ? "_typeLabel" : "_deviceTypeLabel", tr("Device Type："), true);
    if (add) {
        auto *types = input<QComboBox>(dialog, "_deviceType");
        // The list position is not the type number: the entries are types 0, 2, 3 and 4, so index
        // 1 is DVR, which is type 2.
        for (const int type : {0, 2, 3, 4})
            types->addItem(tr(deviceTypeName(type)));
        types->setCurrentIndex(0);
        types->setProperty("whitecombobox", true);
        form.typeField = types;
    } else {
        // To edit, the type is a line edit under the same object name, so code that reads
        // typeField has to know which kind of form it has.
        form.typeField = input<QLineEdit>(dialog, "_deviceType");
    }
    addRow(layout, form.typeLabel, form.typeField);

    form.ipLabel = fieldLabel(dialog, "_ipLabel", tr("IP Address："), false);
    form.ipBox = input<QFrame>(dialog, add ? "_ipBox" : "_IPBox");
    if (!add)
        form.ipBox->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *ipLayout = new QGridLayout(form.ipBox);
    // One pixel on each side keeps the address field from covering the frame's border.
    ipLayout->setContentsMargins(1, 1, 1, 1);
    form.ipEdit = new UI_PARTS::MyIpAddrEdit(form.ipBox);
    form.ipEdit->setObjectName(QStringLiteral("_ipEdit"));
    ipLayout->addWidget(form.ipEdit);
    addRow(layout, form.ipLabel, form.ipBox);

    form.portLabel = fieldLabel(dialog, "_protLabel", tr("Port："), false);
    form.portEdit = input<QLineEdit>(dialog, "_portEdit");
    addRow(layout, form.portLabel, form.portEdit);

    form.userNameLabel = fieldLabel(dialog, "_userNameLabel", tr("Account："), false);
    form.userNameEdit = input<QLineEdit>(dialog, "_userNameEdit");
    addRow(layout, form.userNameLabel, form.userNameEdit);

    form.passwordLabel = fieldLabel(dialog, "_passwordLabel", tr("Password："), false);
    form.passwordEdit = input<QLineEdit>(dialog, "_passwordEdit");
    form.passwordEdit->setEchoMode(QLineEdit::Password);
    addRow(layout, form.passwordLabel, form.passwordEdit);

    form.channelCountLabel = fieldLabel(dialog, "_channelCountLabel", tr("ChannelCount："), true);
    form.channelCountEdit = input<QLineEdit>(dialog, "_channelCountEdit");
    addRow(layout, form.channelCountLabel, form.channelCountEdit);

    // An edit form gets no check box, and defineCheckbox stays null there.
    if (add) {
        form.defineCheckbox = new QCheckBox(tr("Define Device Name As Group Name"), dialog);
        form.defineCheckbox->setObjectName(QStringLiteral("_defineCheckbox"));
        auto *row = new QHBoxLayout;
        // Indents the check box by 20 + 130 = 150 pixels, past the label column.
        row->setContentsMargins(RowLeftMargin + LabelWidth, 0, 0, 0);
        row->addWidget(form.defineCheckbox);
        layout->addLayout(row);
    }

    form.sureBtn = button(dialog, "_sureBtn", tr("Sure"));
    form.cancelBtn = button(dialog, "_cancelBtn", tr("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, add ? 0 : EditButtonsTopMargin, 0, 0);
    buttons->setSpacing(ButtonGap);
    // Equal stretches on both sides centre the two buttons.
    buttons->addStretch();
    buttons->addWidget(form.sureBtn);
    buttons->addWidget(form.cancelBtn);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Takes up any extra height below the buttons, so that the rows are not pulled apart.
    layout->addStretch();

    // Both limits count UTF-16 units, not bytes, so 15 accented letters fit although they take
    // more bytes in UTF-8.
    form.nameEdit->setMaxLength(MaxNameLength);
    form.userNameEdit->setMaxLength(MaxNameLength);
    // The validator holds back typing only, as setText() passes it by; isStorablePort() checks the
    // text again before it is stored.
    form.portEdit->setValidator(new QIntValidator(0, MaxPort, dialog));
    // Takes 1 to 17 ASCII characters without NUL. An eighteenth is refused as it is typed, while
    // an emptied field counts as unfinished and can still be left empty.
    form.passwordEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x{0001}-\\x{007F}]{1,17}")), dialog));
}

QString quoteTip(const char *context)
{
    // Every dialog of the form falls back to the form's own context for it.
    return translated(context,
                      QT_TRANSLATE_NOOP("MODULEHost::pointform", "Input can't be ' or \\ !"));
}

void showFieldTip(QWidget *field, const QString &text)
{
    // QToolTip wants screen coordinates, hence the mapping from the field's own corner.
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text, field);
}

// For use from a textChanged slot: a'b\c becomes abc with a tip, and setText() raises the slot
// again, where the cleaned text has nothing to remove and the calls end. setText() also moves the
// cursor to the end.
void filterQuotes(QLineEdit *field, const QString &text, const QString &tip)
{
    QString cleaned = text;
    if (!removeQuotesAndBackslashes(cleaned))
        return;
    showFieldTip(field, tip);
    field->setText(cleaned);
}

// The dialog is the parent, so the helper goes with it and needs no deleting. The field has to
// live as long.
RefusalTip::RefusalTip(QWidget *dialog, QLineEdit *field)
    : QObject(dialog), m_dialog(dialog), m_field(field)
{
    dialog->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &RefusalTip::clear);
}

void RefusalTip::show(const QString &text)
{
    // The text is kept before the window is activated, because eventFilter() repeats the tip only
    // while there is one.
    m_text = text;
    showFieldTip(m_field, m_text);
    m_dialog->activateWindow();
}

bool RefusalTip::eventFilter(QObject *watched, QEvent *event)
{
    // Shown once the change of the active window has been handled whole.
    if (watched == m_dialog && event->type() == QEvent::ActivationChange &&
        m_dialog->isActiveWindow() && !m_text.isEmpty()) {
        // Both conditions are tested again when the timer fires, since the text may have been
        // cleared or the window left by then. With this object as context, the call is dropped if
        // the object has gone.
        QTimer::singleShot(0, this, [this] {
            if (m_dialog->isActiveWindow() && !m_text.isEmpty())
                showFieldTip(m_field, m_text);
        });
    }
    // The filter just watches; the dialog still gets the event.
    return false;
}

} // namespace pointform

} // namespace MODULEHost
