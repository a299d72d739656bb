/*
 * Builds the message box and turns the way it is closed into a button flag. The static functions
 * all go through ask(), which takes the pending cancel flag and then either hands the request to
 * an active ModalResponder or runs a box with exec(). The constructor creates buttons from one
 * table, kButtons, and works out in advance what Escape will answer. Clicks and reject() both end
 * in done() with a flag, so the caller gets the same kind of answer either way.
 */
#include <cfgparser/pelkomessagebox.h>

#include <cfgparser/systemconfig.h>
#include <uiparts/modalresponder.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace PARSERCFG {

namespace {

// Holds the choice made by setCancelFlag() until the next ask() takes it. It is shared by the
// whole process, whichever parent the box has.
bool g_cancelFlag = false;

// Ties a flag to the object name and the label of its button. The constructor creates buttons
// under these names and button() finds them by the same names.
struct ButtonSpec
{
    PelkomessageBox::StandardButton flag;
    const char *objectName;
    // Source text only; the constructor translates it when a box is built, so the context in the
    // table must remain the class name.
    const char *text;
};

// Left to right: the confirming choices first, Cancel last.
const ButtonSpec kButtons[] = {
    {PelkomessageBox::Ok, "_okBtn", QT_TRANSLATE_NOOP("PARSERCFG::PelkomessageBox", "OK")},
    {PelkomessageBox::Yes, "_yesBtn", QT_TRANSLATE_NOOP("PARSERCFG::PelkomessageBox", "Yes")},
    {PelkomessageBox::Save, "_saveBtn", QT_TRANSLATE_NOOP("PARSERCFG::PelkomessageBox", "Save")},
    {PelkomessageBox::Discard, "_discardBtn",
     QT_TRANSLATE_NOOP("PARSERCFG::PelkomessageBox", "Don't Save")},
    {PelkomessageBox::No, "_noBtn", QT_TRANSLATE_NOOP("PARSERCFG::PelkomessageBox", "No")},
    {PelkomessageBox::Cancel, "_cancelBtn",
     QT_TRANSLATE_NOOP("PARSERCFG::PelkomessageBox", "Cancel")},
};

// What Escape answers: Cancel where the box offers it, else the declining No,
// else the only button; 0 (Escape does nothing) when the operator must choose
// between buttons none of which declines.
int escapeAnswer(int shown, bool cancelFlag)
{
    // With the cancel flag the answer is Cancel even if no Cancel button is shown. A box with 266
    // (2 + 8 + 256) gets here by its own Cancel button.
    if (cancelFlag || (shown & PelkomessageBox::Cancel))
        return PelkomessageBox::Cancel;
    if (shown & PelkomessageBox::No)
        return PelkomessageBox::No;
    // Clearing the lowest set bit leaves 0 when just one flag is set. For 1 that is 1 & 0 = 0, so
    // Escape answers 1; for Save and Discard it is 264 & 263 = 256, so Escape answers nothing. The
    // caller makes sure that shown is not 0.
    const bool single = (shown & (shown - 1)) == 0;
    return single ? shown : 0;
}

QString iconName(PelkomessageBox::Icon icon)
{
    switch (icon) {
    case PelkomessageBox::Warning:
        return QStringLiteral("warning");
    case PelkomessageBox::Error:
        return QStringLiteral("error");
    case PelkomessageBox::Information:
        break;
    }
    // Information and any value outside the enum end here, so the name is never empty. It serves
    // both the picture file, as in "msgbox_error.png", and the responder's request.
    return QStringLiteral("information");
}

} // namespace

PelkomessageBox::PelkomessageBox(Icon icon, const QString &title, const QString &text,
                                 short buttons, bool cancelFlag, QWidget *parent)
    : UI_PARTS::MoveableDialog(parent)
{
    setObjectName(QStringLiteral("PARSERCFG__PelkomessageBox"));
    setProperty("modelChildWidget", true);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(title);
    setMinimumWidth(360);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("_titleLabel"));
    titleLabel->setProperty("childWindowTitleLabel", true);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(titleLabel, 1);
    if (cancelFlag) {
        auto *close = new QPushButton(this);
        close->setObjectName(QStringLiteral("_closeBtn"));
        close->setFixedSize(20, 20);
        close->setToolTip(tr("Close"));
        // Answers Cancel directly, the same value that Escape gives under this flag.
        connect(close, &QPushButton::clicked, this, [this] { done(Cancel); });
        titleRow->addWidget(close);
    }

    auto *iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("_iconLabel"));
    iconLabel->setFixedSize(48, 48);
    iconLabel->setScaledContents(true);
    iconLabel->setPixmap(QPixmap(SystemConfig::instance()->stylePath() +
                                 QStringLiteral("images/msgbox_%1.png").arg(iconName(icon))));
    auto *textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("_textLabel"));
    textLabel->setWordWrap(true);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(iconLabel, 0, Qt::AlignTop);
    body->addWidget(textLabel, 1);

    // A box without a known button still needs a way out.
    int shown = buttons & (Ok | Cancel | Save | No | Yes | Discard);
    // For example, 0 and 4 contain none of the known flags, so both lead to an OK button.
    if (shown == 0)
        shown = Ok;
    // Computed from shown, not from buttons, so that Escape also works on the substituted OK
    // button.
    m_escapeAnswer = escapeAnswer(shown, cancelFlag);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    bool first = true;
    for (const ButtonSpec &spec : kButtons) {
        if (!(shown & spec.flag))
            continue;
        auto *button = new QPushButton(tr(spec.text), this);
        button->setObjectName(QLatin1String(spec.objectName));
        button->setProperty("blueButton", true);
        button->setProperty("standardButton", int(spec.flag));
        // Only the first button shown becomes the default. The table order decides which: Save for
        // 266, Yes for 192.
        button->setDefault(first);
        first = false;
        const int flag = spec.flag;
        // The flag is captured by value and becomes the result that exec() returns.
        connect(button, &QPushButton::clicked, this, [this, flag] { done(flag); });
        buttonRow->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 16);
    layout->setSpacing(14);
    layout->addLayout(titleRow);
    layout->addLayout(body, 1);
    layout->addLayout(buttonRow);
}

PelkomessageBox::~PelkomessageBox() = default;

// Finds the button through its object name. A flag from the table that this box does not show
// gives null as well, because findChild() then finds nothing.
QPushButton *PelkomessageBox::button(StandardButton flag) const
{
    for (const ButtonSpec &spec : kButtons) {
        if (spec.flag == flag)
            return findChild<QPushButton *>(QLatin1String(spec.objectName));
    }
    return nullptr;
}

// Ends the box with a flag in place of the usual rejected result, which callers could not match to
// a button. When the stored answer is 0 the request is ignored and the box stays open.
void PelkomessageBox::reject()
{
    // Escape and a close request of the window system.
    if (m_escapeAnswer != 0)
        done(m_escapeAnswer);
}

int PelkomessageBox::warning(QWidget *parent, const QString &title, const QString &text,
                             short buttons)
{
    return ask(Warning, parent, title, text, buttons);
}

int PelkomessageBox::error(QWidget *parent, const QString &title, const QString &text,
                           short buttons)
{
    return ask(Error, parent, title, text, buttons);
}

int PelkomessageBox::infomation(QWidget *parent, const QString &title, const QString &text,
                                short buttons)
{
    return ask(Information, parent, title, text, buttons);
}

void PelkomessageBox::setCancelFlag(bool cancel)
{
    g_cancelFlag = cancel;
}

int PelkomessageBox::ask(Icon icon, QWidget *parent, const QString &title, const QString &text,
                         short buttons)
{
    // The flag is taken and cleared before anything is shown. exec() runs an event loop in which
    // another box may be asked for, and that one must not inherit it; the responder path uses it
    // up too.
    const bool cancelFlag = g_cancelFlag;
    g_cancelFlag = false;
    if (UI_PARTS::ModalResponder *responder = UI_PARTS::ModalResponder::active()) {
        UI_PARTS::ModalRequest request;
        request.kind = UI_PARTS::ModalRequest::MessageBox;
        request.icon = iconName(icon);
        request.title = title;
        request.text = text;
        // The responder sees the buttons as the caller gave them, without the mask and the OK
        // fallback of the constructor.
        request.buttons = buttons;
        request.cancelFlag = cancelFlag;
        request.parent = parent;
        return responder->answer(request);
    }
    PelkomessageBox box(icon, title, text, buttons, cancelFlag, parent);
    return box.exec();
}

} // namespace PARSERCFG
