#include "customsearchedit.h"

namespace PELKO_MODULE_NAMESPACE {

namespace {
// The longest search text.
constexpr int MaxSearchLength = 15;
const char GreyText[] = "color:rgb(100,100,100);";
} // namespace

CustomSearchEdit::CustomSearchEdit(QWidget *parent) : QLineEdit(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setText(hintText());
    setMaxLength(MaxSearchLength);
    setObjectName(QStringLiteral("SearchEdit"));
    setStyleSheet(QLatin1String(GreyText));
    // Connected after the hint is set, so the hint is no change.
    connect(this, &QLineEdit::textChanged, this, &CustomSearchEdit::slottextChanged);
    m_hintShown = true;
}

QString CustomSearchEdit::searchText() const
{
    return m_searchText;
}

void CustomSearchEdit::slottextChanged(const QString &text)
{
    if (text == hintText())
        return;
    m_searchText = text;
    emit sigDoSearch();
}

void CustomSearchEdit::focusInEvent(QFocusEvent *event)
{
    // What is typed takes the client's own text colour: a fixed black would
    // vanish on the dark theme (and the trees rename the edit, so a rule for
    // "#SearchEdit" would not reach it there anyway).
    setStyleSheet(QString());
    if (m_hintShown) {
        clear();
        m_hintShown = false;
    }
    QLineEdit::focusInEvent(event);
}

void CustomSearchEdit::focusOutEvent(QFocusEvent *event)
{
    // The hint does not come back.
    setStyleSheet(QLatin1String(GreyText));
    emit sigDoSearch();
    QLineEdit::focusOutEvent(event);
}

} // namespace PELKO_MODULE_NAMESPACE
