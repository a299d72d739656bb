/*
 * An IPv4 entry made of four line edits with dots between them. A field takes up to three digits,
 * so 300 can be typed and is refused only by isipvalid(). A full field passes the focus on through
 * textEdited, while eventFilter() handles dots, arrows and Backspace at the field borders.
 * settext() and clear() both go through setFields(), which mutes the signals of the single fields
 * and emits sigIPChange at most once.
 */
#include <uiparts/myipaddredit.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyleOption>

namespace UI_PARTS {

namespace {

// One field of a valid address: 0 to 255 without leading zeros.
const QRegularExpression &fieldPattern()
{
    // The alternatives cover 250 to 255, 200 to 249, 100 to 199 and 0 to 99 in turn.
    static const QRegularExpression re(QStringLiteral("^(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)$"));
    return re;
}

// What a field takes while typing: up to three digits. A value past 255 stays
// as typed, so that the form refuses the address with a word instead of the
// editor changing it silently.
const QRegularExpression &typedPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\d{0,3}$"));
    return re;
}

// A field that cannot take another digit: three digits, or a lone 0.
bool fieldIsFull(const QString &text)
{
    // After 26 a third digit may still follow, so two digits wait; after 0 it would only make a
    // leading zero.
    return text.size() == 3 || text == QLatin1String("0");
}

} // namespace

MyIpAddrEdit::MyIpAddrEdit(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    auto *validator = new QRegularExpressionValidator(typedPattern(), this);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            auto *dot = new QLabel(QStringLiteral("."), this);
            dot->setObjectName(QStringLiteral("ipDot%1").arg(i));
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
        auto *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("ipPart%1").arg(i + 1));
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(3);
        field->setValidator(validator);
        field->installEventFilter(this);
        layout->addWidget(field, 1);
        m_fields[i] = field;
        // textEdited comes from user input only, so filling the fields by setText() never moves
        // the focus.
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            if (i < 3 && fieldIsFull(text)) {
                m_fields[i + 1]->setFocus();
                m_fields[i + 1]->selectAll();
            }
        });
        // textChanged also follows setText(), hence the m_filling check.
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!m_filling)
                emit sigIPChange();
        });
    }
    setFocusProxy(m_fields[0]);
}

MyIpAddrEdit::~MyIpAddrEdit() = default;

QString MyIpAddrEdit::text() const
{
    QStringList parts;
    bool any = false;
    for (QLineEdit *field : m_fields) {
        parts << field->text();
        any = any || !field->text().isEmpty();
    }
    // Four empty fields give an empty string, not three dots; a lone 5 in the first gives "5...".
    return any ? parts.join(QLatin1Char('.')) : QString();
}

void MyIpAddrEdit::settext(const QString &text)
{
    // An empty string splits into one empty part, so it passes the checks and blanks all four
    // fields.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    QStringList fields;
    bool ok = parts.size() <= 4;
    for (const QString &part : parts) {
        if (!ok)
            break;
        if (part.isEmpty()) {
            fields << QString();
            continue;
        }
        bool isNumber = false;
        const int value = part.toInt(&isNumber);
        // toInt() would take "+1" as 1, so the first character must be a digit. Storing the number
        // instead of the typed part turns 010 into 10.
        ok = isNumber && part.size() <= 3 && value >= 0 && value <= 255 && part.at(0).isDigit();
        fields << QString::number(value);
    }
    if (!ok)
        fields.clear();
    setFields(fields);
}

bool MyIpAddrEdit::isipvalid() const
{
    for (QLineEdit *field : m_fields) {
        if (!fieldPattern().match(field->text()).hasMatch())
            return false;
    }
    return true;
}

void MyIpAddrEdit::clear()
{
    setFields(QStringList());
}

void MyIpAddrEdit::setFields(const QStringList &parts)
{
    // Comparing the whole text before and after keeps setting the same address again silent.
    const QString before = text();
    m_filling = true;
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(i < parts.size() ? parts.at(i) : QString());
    m_filling = false;
    if (text() != before)
        emit sigIPChange();
}

bool MyIpAddrEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    int index = -1;
    for (int i = 0; i < 4; ++i) {
        if (m_fields[i] == watched)
            index = i;
    }
    if (index < 0)
        return QWidget::eventFilter(watched, event);

    QLineEdit *field = m_fields[index];
    const auto *key = static_cast<QKeyEvent *>(event);
    // With a selection, Backspace has text to delete and must stay in this field even at position
    // 0.
    const bool atStart = field->cursorPosition() == 0 && !field->hasSelectedText();
    const bool atEnd = field->cursorPosition() == field->text().size();
    switch (key->key()) {
    case Qt::Key_Period:
        if (index < 3 && !field->text().isEmpty()) {
            m_fields[index + 1]->setFocus();
            m_fields[index + 1]->selectAll();
        }
        return true; // a dot never enters a field
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        if (index > 0 && atStart) {
            m_fields[index - 1]->setFocus();
            m_fields[index - 1]->end(false);
            // Left ends here. Backspace goes on to the old field, where nothing stands before the
            // cursor, so the first press only moves and the next one deletes.
            return key->key() == Qt::Key_Left;
        }
        break;
    case Qt::Key_Right:
        if (index < 3 && atEnd) {
            m_fields[index + 1]->setFocus();
            m_fields[index + 1]->home(false);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MyIpAddrEdit::paintEvent(QPaintEvent *event)
{
    // A plain QWidget subclass shows a style sheet background only if it draws PE_Widget itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

} // namespace UI_PARTS
