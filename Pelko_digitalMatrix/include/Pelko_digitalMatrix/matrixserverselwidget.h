#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <Pelko_commonUseLib/serveroperwidget.h>

namespace PELKO_DIGITALMATRIX_MODULE {

// The Linux decoder page's row of server buttons with the add button; all
// behaviour is the shared selector's.
class PELKO_DIGITALMATRIX_EXPORT MatrixServerSelWidget : public COMMONUSELIB::ServerSelWidget
{
    Q_OBJECT

public:
    explicit MatrixServerSelWidget(QWidget *parent = nullptr);
};

} // namespace PELKO_DIGITALMATRIX_MODULE
