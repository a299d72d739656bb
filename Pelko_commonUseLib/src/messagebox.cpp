/*
 * Builds a frameless message box and returns the button the user pressed, or gets the answer from
 * an active ModalResponder without building one. The static calls go through ask, which fills a
 * box with setMsgBoxShowInfo, places its buttons with setButtonRole and runs it with exec. A
 * button's value travels as a dynamic property: setButtonRole stores it on the push button, and
 * buttonClicked reads it back into m_clickedButton, which ask returns. The buttons must be placed
 * before exec, since init leaves them all hidden.
 */
#include <Pelko_commonUseLib/messagebox.h>

#include <uiparts/modalresponder.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVariant>

namespace COMMONUSELIB {

namespace {

// Ties a flag bit to its label. The label is only marked for translation here; setButtonRole looks
// it up in the context QObject when it places the button, so the translators installed at that
// moment count.
struct ButtonRole
{
    MessageBox::StandardButton flag;
    const char *text;
};

// The order in which set flags take the free places, left to right.
const ButtonRole kButtonRoles[] = {
    {MessageBox::Ok, QT_TRANSLATE_NOOP("QObject", "Ok")},
    {MessageBox::Open, QT_TRANSLATE_NOOP("QObject", "Open")},
    {MessageBox::Yes, QT_TRANSLATE_NOOP("QObject", "Yes")},
    {MessageBox::Cancel, QT_TRANSLATE_NOOP("QObject", "Cancel")},
    {MessageBox::Save, QT_TRANSLATE_NOOP("QObject", "Save")},
    {MessageBox::Help, QT_TRANSLATE_NOOP("QObject", "Help")},
    {MessageBox::Close, QT_TRANSLATE_NOOP("QObject", "Close")},
    {MessageBox::No, QT_TRANSLATE_NOOP("QObject", "No")},
};

// A value other than the three gives an empty string, which setMsgBoxShowInfo takes as no picture
// to set.
QString pictureOf(MessageBox::MessageIcon icon)
{
    switch (icon) {
    case MessageBox::Warning:
        return QStringLiteral(":/messageBox/warning");
    case MessageBox::Information:
        return QStringLiteral(":/messageBox/info");
    case MessageBox::Error:
        return QStringLiteral(":/messageBox/error");
    }
    return QString();
}

QString responderIconName(MessageBox::MessageIcon icon)
{
    switch (icon) {
    case MessageBox::Warning:
        return QStringLiteral("warning");
    case MessageBox::Information:
        return QStringLiteral("information");
    case MessageBox::Error:
        // Error shares the final return with a value outside the three, so the responder gets a
        // name in either case.
        break;
    }
    return QStringLiteral("error");
}

QFont yaHei(int pointSize)
{
    QFont font(QString::fromUtf8("微软雅黑"), pointSize);
    font.setWeight(QFont::Normal);
    font.setBold(false);
    return font;
}

QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(71, 26);
    return button;
}

} // namespace

// Holds plain pointers into the widget tree. Qt's parent ownership deletes the widgets with the
// dialog, so Form itself must not.
struct MessageBox::Form
{
    QWidget *titleBar = nullptr;
    QLabel *titleIcon = nullptr;
    QLabel *title = nullptr;
    QLabel *iconLabel = nullptr;
    QLabel *text = nullptr;
    QWidget *buttonBar = nullptr;
    QPushButton *first = nullptr;
    QPushButton *second = nullptr;
    QPushButton *third = nullptr;

    void setupUi(QDialog *dialog);
};

void MessageBox::Form::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("COMMONUSELIB__MessageBox"));
    dialog->setFixedSize(320, 190);
    dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    dialog->setWindowTitle(QCoreApplication::translate("COMMONUSELIB::MessageBox", "Widget"));

    // Three rows without spacing or margins share the fixed height of 190: 35 for the title bar,
    // 48 for the button bar and the remaining 107 for the body.
    auto *grid = new QGridLayout(dialog);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    titleBar = new QWidget(dialog);
    titleBar->setObjectName(QStringLiteral("widget"));
    titleBar->setFixedHeight(35);
    auto *titleGrid = new QGridLayout(titleBar);
    titleGrid->setObjectName(QStringLiteral("gridLayout"));
    titleGrid->setHorizontalSpacing(4);
    titleGrid->setVerticalSpacing(0);
    titleGrid->setContentsMargins(15, 3, 0, 0);
    titleIcon = new QLabel(titleBar);
    titleIcon->setObjectName(QStringLiteral("titleicon"));
    titleIcon->setFixedSize(32, 32);
    titleIcon->setAlignment(Qt::AlignCenter);
    titleGrid->addWidget(titleIcon, 0, 0);
    titleGrid->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    title = new QLabel(titleBar);
    title->setObjectName(QStringLiteral("title"));
    title->setFixedHeight(25);
    title->setMinimumWidth(25);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title->setFont(yaHei(16));
    title->setAlignment(Qt::AlignCenter);
    titleGrid->addWidget(title, 0, 2);
    titleGrid->addItem(new QSpacerItem(17, 29, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
    grid->addWidget(titleBar, 0, 0);

    auto *body = new QHBoxLayout;
    body->setObjectName(QStringLiteral("horizontalLayout_4"));
    body->setSpacing(0);
    const QMargins defaults = body->contentsMargins();
    // Margins of 12 above and below leave 83 of the body's 107 pixels, enough for the 50 pixel
    // icon.
    body->setContentsMargins(defaults.left(), 12, defaults.right(), 12);
    body->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    iconLabel = new QLabel(dialog);
    iconLabel->setObjectName(QStringLiteral("iconlabel"));
    iconLabel->setFixedSize(50, 50);
    body->addWidget(iconLabel);
    body->addItem(new QSpacerItem(24, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    text = new QLabel(dialog);
    text->setObjectName(QStringLiteral("text"));
    text->setMaximumWidth(5555);
    text->setFont(yaHei(9));
    body->addWidget(text);
    body->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    grid->addLayout(body, 1, 0);

    buttonBar = new QWidget(dialog);
    buttonBar->setObjectName(QStringLiteral("_messageBoxButtonWidget"));
    buttonBar->setFixedHeight(48);
    auto *barGrid = new QGridLayout(buttonBar);
    barGrid->setObjectName(QStringLiteral("gridLayout_2"));
    barGrid->setSpacing(0);
    barGrid->setContentsMargins(0, 0, 0, 0);
    auto *barRow = new QHBoxLayout;
    barRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    barRow->setSpacing(0);
    // Takes the spare width and so pushes the buttons to the right. Three buttons of 71 with two
    // gaps of 8 need 229, and the fixed 24 at the right makes 253 of the dialog's 320, which
    // leaves 67 here.
    barRow->addItem(new QSpacerItem(18, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(8);
    buttons->setContentsMargins(0, 0, 0, 0);
    first = makeButton(buttonBar, "firstbutton");
    second = makeButton(buttonBar, "secondbutton");
    third = makeButton(buttonBar, "thirdbutton");
    buttons->addWidget(first);
    buttons->addWidget(second);
    buttons->addWidget(third);
    barRow->addLayout(buttons);
    barRow->addItem(new QSpacerItem(24, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    barGrid->addLayout(barRow, 0, 0);
    grid->addWidget(buttonBar, 2, 0);
}

MessageBox::MessageBox(QWidget *parent) : MoveableDialog(parent), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    init();
}

// Defined here because unique_ptr can delete Form only where the type is complete.
MessageBox::~MessageBox() = default;

void MessageBox::init()
{
    // setWindowFlags replaces the whole set, so the frameless flag given by the MoveableDialog
    // constructor is repeated.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_TranslucentBackground);

    setProperty("pelko_messageBox", true);
    m_form->title->setProperty("pelko_modifyServerTitle", true);
    m_form->titleIcon->setProperty("pelko_messageBoxIcon", true);
    m_form->text->setProperty("pelko_messageBoxText", true);
    m_form->text->setWordWrap(true);
    m_form->text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The key is the place from left to right. setButtonRole fills the places in this order, and
    // the three click slots pass the same numbers.
    m_buttonPlaces = {{0, m_form->first}, {1, m_form->second}, {2, m_form->third}};
    for (QPushButton *button : qAsConst(m_buttonPlaces)) {
        button->setProperty("pelko_blueButton", true);
        // An explicit hide outlasts showing the dialog, so a place without a role stays out of
        // sight.
        button->hide();
    }
    connect(m_form->first, &QPushButton::clicked, this, &MessageBox::slotFirstBtClicked);
    connect(m_form->second, &QPushButton::clicked, this, &MessageBox::slotSecondBtClicked);
    connect(m_form->third, &QPushButton::clicked, this, &MessageBox::slotThirdBtClicked);
}

// Walks the role table rather than the bits, so the table decides the order. With room for two, Ok
// | Cancel puts Ok at place 0 and Cancel at place 1 of a new box and leaves the third button
// hidden. m_placedButtons is kept between calls, so a second call goes on at the next free place.
void MessageBox::setButtonRole(short buttons)
{
    for (const ButtonRole &role : kButtonRoles) {
        // Flags beyond the limit get no button. The limit must not exceed the three places,
        // because value() gives a null pointer for a missing place and the button is used
        // unchecked below.
        if (m_placedButtons >= m_mostButtons)
            break;
        if (!(buttons & role.flag))
            continue;
        QPushButton *button = m_buttonPlaces.value(m_placedButtons);
        button->setProperty("standardButton", int(role.flag));
        button->setText(QCoreApplication::translate("QObject", role.text));
        ++m_placedButtons;
    }
    for (int place = 0; place < m_placedButtons; ++place)
        m_buttonPlaces.value(place)->show();
}

void MessageBox::setMsgBoxShowInfo(const QString &title, const QString &text, MessageIcon icon)
{
    m_form->title->setText(title);
    m_form->text->setText(text);
    const QString picture = pictureOf(icon);
    if (!picture.isEmpty())
        m_form->iconLabel->setPixmap(QPixmap(picture));
}

void MessageBox::buttonClicked(int place)
{
    // Under QDialog::exec, accept() only asks the event loop to end. exec returns after this slot
    // is done, so the value set next is in place when ask reads it.
    accept();
    m_clickedButton =
        StandardButton(m_buttonPlaces.value(place)->property("standardButton").toInt());
}

void MessageBox::slotFirstBtClicked()
{
    buttonClicked(0);
}

void MessageBox::slotSecondBtClicked()
{
    buttonClicked(1);
}

void MessageBox::slotThirdBtClicked()
{
    buttonClicked(2);
}

MessageBox::StandardButton MessageBox::ask(MessageIcon icon, QWidget *parent, const QString &title,
                                           const QString &text, short buttons)
{
    UI_PARTS::ModalResponder *responder = UI_PARTS::ModalResponder::active();
    // A responder without a dialog handler answers the request directly, and no window is made.
    // With a handler the call falls through to the real box, which MoveableDialog::exec then hands
    // to runDialog.
    if (responder && !responder->hasDialogHandler()) {
        UI_PARTS::ModalRequest request;
        request.kind = UI_PARTS::ModalRequest::MessageBox;
        request.icon = responderIconName(icon);
        request.title = title;
        request.text = text;
        request.buttons = buttons;
        request.parent = parent;
        return StandardButton(responder->answer(request));
    }
    MessageBox box(parent);
    box.setMsgBoxShowInfo(title, text, icon);
    box.setButtonRole(buttons);
    box.exec();
    return box.m_clickedButton;
}

// This call and the two after it differ only in the icon, which picks both the picture in the box
// and the icon name in the responder's request.
MessageBox::StandardButton MessageBox::warning(QWidget *parent, QString title, QString text,
                                               short buttons)
{
    return ask(Warning, parent, title, text, buttons);
}

MessageBox::StandardButton MessageBox::infomation(QWidget *parent, QString title, QString text,
                                                  short buttons)
{
    return ask(Information, parent, title, text, buttons);
}

MessageBox::StandardButton MessageBox::critical(QWidget *parent, QString title, QString text,
                                                short buttons)
{
    return ask(Error, parent, title, text, buttons);
}

} // namespace COMMONUSELIB
