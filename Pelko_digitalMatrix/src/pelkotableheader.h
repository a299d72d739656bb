#pragma once

#include "moduleshared_p.h"

#include <QHeaderView>

class QCheckBox;

namespace PELKO_MODULE_NAMESPACE {
namespace private_impl {

// The horizontal header of the module's check-box tables. A checkable header
// carries an "All" box over section 0 (its table connects the box) and gives
// section 0 a fixed 65 pixels, the others equal shares that fill the width; a
// plain one sizes three sections 3:1:2 around a 40-pixel middle. Every section
// is fixed: the user cannot resize them.
class PELKO_MODULE_SHARED_EXPORT PelkoTableHeader : public QHeaderView
{
    Q_OBJECT

public:
    PelkoTableHeader(Qt::Orientation orientation, QWidget *parent, bool checkable);

    // Null when the header is not checkable.
    QCheckBox *checkBox() const { return m_checkBox; }

    // The box's text, under this class's context in the module's catalog
    // (each module defines it, so that its catalog finds the text).
    static QString allText();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeCheckBox();

    QCheckBox *m_checkBox = nullptr;
    const bool m_checkable;
};

} // namespace private_impl
} // namespace PELKO_MODULE_NAMESPACE
