#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <Pelko_commonUseLib/moveabledialog.h>

class QIntValidator;
class QLabel;
class QLineEdit;
class QPushButton;

namespace PELKO_DIGITALMATRIX_MODULE {

// Asks how the physical screens of an X86 decoder's wall are arranged: rows
// and columns (0 to 18 each) whose product the decoder's screen count must
// hold, and never more than MaxScreens. Run with exec(), read rows() and
// columns() when accepted.
class PELKO_DIGITALMATRIX_EXPORT setMatrixScreen : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    // The most screens a wall may have (also one of unknown screen count).
    static constexpr int MaxScreens = 64;

    explicit setMatrixScreen(QWidget *parent = nullptr);
    ~setMatrixScreen() override;

    // Rows and columns outside 0 to 18 are taken as the nearest of them.
    void setValues(int rows, int columns, int screens);
    // Each field as a decimal number, 0 when it is none.
    int rows() const;
    int columns() const;

public slots:
    void slotOKClicked();
    // Drops a leading "0" and a trailing "," or "+" from the field that sent
    // it.
    void slotTextChanaged(QString text);

private:
    struct Form;
    Form *ui = nullptr;
    QIntValidator *m_validator = nullptr;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
