/*
 * Gives the shared server selection and server operation widgets class types of this module; both
 * constructors only pass the parent on.
 */
#include <Pelko_digitalMatrix/digitalmatrixserveroperwidget.h>
#include <Pelko_digitalMatrix/matrixserverselwidget.h>

namespace PELKO_DIGITALMATRIX_MODULE {

MatrixServerSelWidget::MatrixServerSelWidget(QWidget *parent)
    : COMMONUSELIB::ServerSelWidget(parent)
{
}

DigitalMatrixServerOperWidget::DigitalMatrixServerOperWidget(QWidget *parent)
    : COMMONUSELIB::ServerOperWidget(parent)
{
}

} // namespace PELKO_DIGITALMATRIX_MODULE
