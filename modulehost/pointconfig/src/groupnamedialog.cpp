/*
 * Builds a small dialog with one name field and runs the steps its subclasses share. A Design
 * gives the texts, sizes and focus behaviour; OK and the dialog keys lead to slotSureClicked,
 * where a subclass gets a confirmed name and passes its store call to applyChange. That call ends
 * in acceptance or in a message that leaves the dialog open for another try. Texts are looked up
 * under the subclass's translation context, and Cancel and the close button are left for the
 * subclass to connect.
 */
#include <modulehost/dialogkeys.h>
#include <modulehost/groupnamedialog.h>

#include "pointform_p.h"
#include "waitscope_p.h"

#include <modulehost/pointinput.h>

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>
#include <uiparts/startlabel.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace MODULEHost {

namespace {

constexpr QSize DialogSize(350, 180);
constexpr int TitleBarHeight = 30;
constexpr int CloseButtonSize = 18;
constexpr int LabelHeight = 25;
constexpr QSize NameEditSize(200, 23);
constexpr QSize ButtonSize(66, 26);

// translated() looks this file's texts up under the context of the dialog at
// hand, which lupdate cannot follow: they are filed here under each context.
[[maybe_unused]] const char *const SharedTexts[] = {
    QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg", "Dialog"),
    QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg", "OK"),
    QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg", "Cancel"),
    QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg", "Error"),
    QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg", "Group Name can't be empty!"),
    QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg", "Group already exists!"),
    QT_TRANSLATE_NOOP("MODULEHost::AddGroupDlg",
                      "Group already exists in the database (letter case aside)!"),
    QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg", "Dialog"),
    QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg", "OK"),
    QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg", "Cancel"),
    QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg", "Error"),
    QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg", "Group Name can't be empty!"),
    QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg", "Group already exists!"),
    QT_TRANSLATE_NOOP("MODULEHost::EditGroupDlg",
                      "Group already exists in the database (letter case aside)!"),
    QT_TRANSLATE_NOOP("MODULEHost::EditAreaChannelDlg", "Dialog"),
    QT_TRANSLATE_NOOP("MODULEHost::EditAreaChannelDlg", "OK"),
    QT_TRANSLATE_NOOP("MODULEHost::EditAreaChannelDlg", "Cancel"),
    QT_TRANSLATE_NOOP("MODULEHost::EditAreaChannelDlg", "Error"),
    QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Dialog"),
    QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "OK"),
    QT_TRANSLATE_NOOP("MODULEHost::ViewNameDialog", "Cancel"),
};

QPushButton *okOrCancel(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(ButtonSize);
    button->setProperty("blueButton", true);
    // The dialog's own key handling answers Return, not a default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

GroupNameDialog::GroupNameDialog(const Design &design, QWidget *parent)
    : UI_PARTS::MoveableDialog(parent), m_context(design.context), m_focusOnMove(design.focusOnMove)
{
    setObjectName(QLatin1String(design.objectName));
    setWindowTitle(translated("Dialog"));
    // The dialog watches itself, so eventFilter gets key events before the normal handlers do.
    installEventFilter(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(DialogSize);
    setProperty("onelineeditdlg", true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("widget"));
    titleBar->setFixedHeight(TitleBarHeight);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 6, 0);
    m_titleLabel = new QLabel(translated(design.title), titleBar);
    m_titleLabel->setObjectName(QStringLiteral("_titleLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    titleLayout->addWidget(m_titleLabel);
    auto *closeHolder = new QWidget(titleBar);
    closeHolder->setObjectName(QStringLiteral("widget_2"));
    // The button is in no layout and stays at the holder's top left corner; the fixed width keeps
    // room for it beside the title.
    closeHolder->setFixedWidth(CloseButtonSize);
    m_closeBtn = new QPushButton(closeHolder);
    m_closeBtn->setObjectName(QStringLiteral("_closeBtn"));
    m_closeBtn->setFixedSize(CloseButtonSize, CloseButtonSize);
    m_closeBtn->setAutoDefault(false);
    titleLayout->addWidget(closeHolder);
    layout->addWidget(titleBar);
    layout->addStretch();

    auto *nameRow = new QHBoxLayout;
    // Both kinds are used as a plain label from here on; only the look chosen by the Design
    // differs.
    m_nameLabel = design.requiredLabel ? new UI_PARTS::StartLabel(translated(design.label), this)
                                       : new QLabel(translated(design.label), this);
    m_nameLabel->setObjectName(QStringLiteral("_nameLabel"));
    // Width differs by dialog. A label of 100 and the edit of 200 take 300 of the 350 available,
    // leaving at most 50 for spacing and the stretches at both ends.
    m_nameLabel->setFixedSize(design.labelWidth, LabelHeight);
    m_nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("_nameEdit"));
    m_nameEdit->setFixedSize(NameEditSize);
    // The line edit itself enforces the limit, so no later step checks the length.
    m_nameEdit->setMaxLength(design.maxLength);
    nameRow->addStretch();
    nameRow->addWidget(m_nameLabel);
    nameRow->addWidget(m_nameEdit);
    nameRow->addStretch();
    layout->addLayout(nameRow);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    m_okBtn = okOrCancel(this, "_okBtn", translated("OK"));
    m_cancelBtn = okOrCancel(this, "_cancelBtn", translated("Cancel"));
    buttons->addStretch();
    buttons->addWidget(m_okBtn);
    buttons->addWidget(m_cancelBtn);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    connect(m_okBtn, &QPushButton::clicked, this, &GroupNameDialog::slotSureClicked);
    m_nameRefused = new pointform::RefusalTip(this, m_nameEdit);
    focusName();
    connect(m_nameEdit, &QLineEdit::textChanged, this, &GroupNameDialog::slotNameTextChanged);
}

GroupNameDialog::~GroupNameDialog() = default;

// The same text can be translated differently for each dialog: "OK" is looked up under
// MODULEHost::EditGroupDlg in one and under another context in the next. Without a matching entry
// the source text comes back, so a new shared text needs a line in SharedTexts for each context
// that uses it.
QString GroupNameDialog::translated(const char *text) const
{
    return QCoreApplication::translate(m_context, text);
}

void GroupNameDialog::focusName()
{
    m_nameEdit->setFocus(Qt::OtherFocusReason);
}

// Runs on every change of the text, including one made by a subclass through setText.
void GroupNameDialog::slotNameTextChanged(const QString &text)
{
    pointform::filterQuotes(m_nameEdit, text, pointform::quoteTip(m_context));
}

void GroupNameDialog::showNameTip(const char *text)
{
    pointform::showFieldTip(m_nameEdit, translated(text));
}

// Returns the name to use, or an empty string when the caller must stop. Permission is asked
// first, so a user who may not write gets no hint about the name; an empty field gets the tip
// passed in.
QString GroupNameDialog::confirmedName(const char *emptyText)
{
    if (!pointConfigWriteAllowed(this))
        return QString();
    const QString name = m_nameEdit->text();
    if (name.isEmpty())
        showNameTip(emptyText);
    return name;
}

QString GroupNameDialog::confirmedGroupName()
{
    const QString name = confirmedName("Group Name can't be empty!");
    // The empty case has had its tip already and must not reach the store lookup, which would gain
    // nothing and could replace that tip.
    if (!name.isEmpty() && DATACore::UserManagerCore::instance()->groupNameExists(name)) {
        showNameTip("Group already exists!");
        return QString();
    }
    return name;
}

// Runs the change at once, on the calling thread, so callers may capture locals by reference.
// Success accepts the dialog. Failure keeps it open, with a tip at the field if the store refused
// a group name, or with a message box otherwise.
void GroupNameDialog::applyChange(const char *waitTitle, const char *failText,
                                  const std::function<bool()> &change, bool groupName)
{
    // Only this attempt's refusal is shown again.
    m_nameRefused->clear();
    WaitScope wait(translated(waitTitle));
    const bool changed = change();
    // Ended before the outcome is shown, so neither the tip nor the message box competes with the
    // waiting display.
    wait.close();
    if (changed) {
        accept();
        return;
    }
    // Another program (the migration tool, a second client) added the name
    // since this client read the store, or a group holds it in other
    // letters: the store's own check.
    if (groupName && DATACore::UserManagerCore::instance()->groupNameRefused()) {
        // Shown at the name field and not in a box, since the cure is to type another name. The
        // earlier check in confirmedGroupName can pass and the store still refuse, as when "Gate"
        // is entered while the database holds "gate".
        m_nameRefused->show(
            translated("Group already exists in the database (letter case aside)!"));
        return;
    }
    PARSERCFG::PelkomessageBox::error(this, translated("Error"), translated(failText),
                                      PARSERCFG::PelkomessageBox::Ok);
}

bool GroupNameDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A handled key is reported as consumed and goes no further. OK's work is passed as a
    // callback, so the keyboard takes the same path as the button.
    if (watched == this && handleDialogKey(this, event, [this] { slotSureClicked(); }))
        return true;
    return UI_PARTS::MoveableDialog::eventFilter(watched, event);
}

// Focus returns to the name by one of two ways, chosen by m_focusOnMove: when the mouse is
// released and when the dialog is shown, or whenever the window moves. Each handler still calls
// the base, which needs the event for its own work.
void GroupNameDialog::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_focusOnMove)
        focusName();
    UI_PARTS::MoveableDialog::mouseReleaseEvent(event);
}

void GroupNameDialog::showEvent(QShowEvent *event)
{
    if (!m_focusOnMove)
        focusName();
    UI_PARTS::MoveableDialog::showEvent(event);
}

void GroupNameDialog::moveEvent(QMoveEvent *event)
{
    // The counterpart of the two handlers above: exactly one side acts for a given dialog, because
    // the flag comes from its Design.
    if (m_focusOnMove)
        focusName();
    UI_PARTS::MoveableDialog::moveEvent(event);
}

} // namespace MODULEHost
