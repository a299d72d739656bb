/*
 * One box of an address: it takes up to three digits and moves the focus to the next box when its
 * part is complete or a period is typed, and back on Backspace when empty.
 */
#include "iplineedit_p.h"

#include <QIntValidator>
#include <QKeyEvent>

namespace COMMONUSELIB {

namespace {

void focusAndSelect(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
}

} // namespace

IpLineEdit::IpLineEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(3);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setValidator(new QIntValidator(0, 255, this));
    // textEdited comes from typing only, so setText does not move the focus.
    connect(this, &QLineEdit::textEdited, this, &IpLineEdit::slotTextEdit);
}

void IpLineEdit::slotTextEdit(QString text)
{
    int pos = 0;
    if (QIntValidator(0, 255).validate(text, pos) != QValidator::Acceptable || text.size() <= 1)
        return;
    // 25 may still become 250; 26 and above, or three digits, cannot grow.
    const bool complete = text.size() >= 3 || text.toInt() >= 26;
    if (complete && m_next)
        focusAndSelect(m_next);
}

void IpLineEdit::keyPressEvent(QKeyEvent *event)
{
    // An empty box does not pass the focus on, so two periods in a row cannot skip it.
    if (event->key() == Qt::Key_Period && m_next && !text().isEmpty())
        focusAndSelect(m_next);
    else if (event->key() == Qt::Key_Backspace && m_previous && text().isEmpty())
        m_previous->setFocus();
    QLineEdit::keyPressEvent(event);
}

void IpLineEdit::focusInEvent(QFocusEvent *event)
{
    selectAll();
    QLineEdit::focusInEvent(event);
}

} // namespace COMMONUSELIB
