#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <Pelko_commonUseLib/moveabledialog.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace PELKO_DIGITALMATRIX_MODULE {

// Asks for the rows and columns of a Linux decoder's wall, each 1 to 4 and
// at most four cells in all. Run with exec(); read with getRowColumn() when
// accepted. Refusals are tool tips at the field.
class PELKO_DIGITALMATRIX_EXPORT MatrixRowColumnSetDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    explicit MatrixRowColumnSetDlg(QWidget *parent = nullptr);
    ~MatrixRowColumnSetDlg() override;

    void setRowColumn(int rows, int columns);
    // Each field read as a decimal number, 0 when it is none.
    void getRowColumn(int *rows, int *columns);

public slots:
    void slotOKBtClicked();
    void slotCancleBtClicked();

private:
    void setupUi();
    void init();

    int m_maxCellsCount = 4;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_rowLabel = nullptr;
    QLabel *m_columnLabel = nullptr;
    QLineEdit *m_rowLineEt = nullptr;
    QLineEdit *m_columnLineEt = nullptr;
    QPushButton *m_okBt = nullptr;
    QPushButton *m_cancleBt = nullptr;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
