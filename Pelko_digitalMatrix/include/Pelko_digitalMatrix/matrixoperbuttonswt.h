#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <QWidget>

class QLabel;
class QPushButton;

namespace PELKO_DIGITALMATRIX_MODULE {

// The Linux decoder page's button bar above the cell views: nine buttons and
// a prompt, shown by the page's mode. It turns clicks into signals; the page
// does the work.
class PELKO_DIGITALMATRIX_EXPORT MatrixOperButtonsWt : public QWidget
{
    Q_OBJECT

public:
    explicit MatrixOperButtonsWt(QWidget *parent = nullptr);
    ~MatrixOperButtonsWt() override;

    // 0 channel mode, 1 arrangement mode; any other status only keeps Undo
    // Layout hidden, as every call does.
    void setMatrixStatus(int status);

signals:
    void signalConfigMatrixBtClicked();
    void signalUndoLayoutBtClicked();
    void signalClearChannelsBtClicked();
    void signalSaveConfigBtClicked();
    void signalBackStepBtClicked();
    void signalCancelBtClicked();
    void signalRebootBtClicked();
    void signalUpgradeBtClicked();
    void signalResetBtClicked();

private:
    struct Form;

    void setupUi();
    void init();

    Form *m_form = nullptr;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
