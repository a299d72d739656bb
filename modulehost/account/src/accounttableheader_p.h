#pragma once

#include <QHeaderView>

class QCheckBox;

namespace MODULEHost {
namespace private_impl {

// The account table's header: fixed sections that fill the width (65 pixels
// for the check column, the rest shared), and, when checkable, a check-all
// box over the first section.
class AccountTableHeader : public QHeaderView
{
    Q_OBJECT

public:
    AccountTableHeader(Qt::Orientation orientation, QWidget *parent, bool checkable);

    QCheckBox *checkBox() const { return m_checkBox; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitSections();

    QCheckBox *m_checkBox = nullptr;
};

} // namespace private_impl
} // namespace MODULEHost
