#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <Pelko_commonUseLib/serveroperwidget.h>

namespace PELKO_DIGITALMATRIX_MODULE {

// The bar of the Linux decoder page's selected server: connect, edit and
// delete; all behaviour is the shared server bar's.
class PELKO_DIGITALMATRIX_EXPORT DigitalMatrixServerOperWidget
    : public COMMONUSELIB::ServerOperWidget
{
    Q_OBJECT

public:
    explicit DigitalMatrixServerOperWidget(QWidget *parent = nullptr);
};

} // namespace PELKO_DIGITALMATRIX_MODULE
