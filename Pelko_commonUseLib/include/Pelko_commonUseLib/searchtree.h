#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QWidget>

#include <memory>

class QTreeWidget;

namespace COMMONUSELIB {

// A search field and button above a tree. A search (a click on the button,
// or Return released in the field) hides the items whose column-0 text does
// not contain the search text, case-insensitively, and keeps the matches,
// their ancestors (shown and expanded) and their whole subtrees visible.
// Typing alone does not filter; clearing the field shows every item again.
// Owners fill and read the tree through getTreeWidget().
class COMMONUSELIB_EXPORT SearchTree : public QWidget
{
    Q_OBJECT

public:
    explicit SearchTree(QWidget *parent = nullptr);
    ~SearchTree() override;

    QTreeWidget *getTreeWidget();
    bool isSearchLineEtHasFocus();

protected slots:
    virtual void slotSearchButtonClicked();

protected:
    virtual void showAllItems();
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void slotSearchLineEdtTextChanged(const QString &text);

private:
    struct Form;

    void initSearchTree();

    std::unique_ptr<Form> m_form;
    bool m_textEdited = false;
};

} // namespace COMMONUSELIB
