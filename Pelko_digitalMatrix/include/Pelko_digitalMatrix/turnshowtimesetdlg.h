#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <Pelko_commonUseLib/moveabledialog.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace PELKO_DIGITALMATRIX_MODULE {

// Asks for the interval of a cell's turn show, 5 to 60 seconds. Run with
// exec(); after an accepted run the caller reads turnShowTime() and sends it
// to the decoder itself. Refusals are tool tips at the field.
class PELKO_DIGITALMATRIX_EXPORT TurnShowTimeSetDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    static constexpr int MinSeconds = 5;
    static constexpr int MaxSeconds = 60;

    // Shows `seconds` as it is, even outside the range.
    explicit TurnShowTimeSetDlg(int seconds, QWidget *parent = nullptr);
    ~TurnShowTimeSetDlg() override;

    // The field read as a decimal number; 0 when it is none.
    int turnShowTime() const;

public slots:
    void slotSetBtClicked();
    void slotCancleBtClicked();
    void slotCloseBtClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    void init();

    QLabel *m_title = nullptr;
    QPushButton *m_closeBt = nullptr;
    QLineEdit *m_turnShowTimeLineEt = nullptr;
    QPushButton *m_setBt = nullptr;
    QPushButton *m_cancleBt = nullptr;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
