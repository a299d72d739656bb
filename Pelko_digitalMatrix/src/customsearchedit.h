#pragma once

#include "moduleshared_p.h"

#include <QLineEdit>

namespace PELKO_MODULE_NAMESPACE {

// The search field of the channel trees: shows the grey hint "Search ..." as
// its text until it first gets the focus, and asks for a search on every
// change of its text and whenever it loses the focus.
class PELKO_MODULE_SHARED_EXPORT CustomSearchEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CustomSearchEdit(QWidget *parent = nullptr);

    // The last text that was not the hint; empty at first.
    QString searchText() const;

    // The translated hint, under this class's context in the module's
    // catalog (each module defines it, so that its catalog finds the text).
    static QString hintText();

signals:
    void sigDoSearch();
    // For the owners' connections; the edit itself never emits it.
    void sigLostFocus();

public slots:
    // Keeps the text as the search text and asks for a search, unless the
    // text is exactly the hint.
    void slottextChanged(const QString &text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_searchText;
    bool m_hintShown = true;
};

} // namespace PELKO_MODULE_NAMESPACE
