#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

class QGridLayout;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

namespace PELKO_DIGITALMATRIX_MODULE {

class MatrixManageWidget;

namespace Ui {

// The fixed widget tree of the X86 wall page: the wall (_virtualServerWdt)
// over a bar 39 pixels high with the server and wall buttons. setupUi
// connects the page's slots by name: on__serverSelectBtn_clicked(bool),
// on__turnShowBtn_clicked(bool) and on__resetLayout_clicked(); the page
// connects every other button itself. All widgets are the page's children.
class PELKO_DIGITALMATRIX_EXPORT DigitalMatrix
{
public:
    QVBoxLayout *verticalLayout;
    QWidget *_matrixWidget;
    QGridLayout *gridLayout_2;
    MatrixManageWidget *_virtualServerWdt;
    QWidget *_controlWdt;
    QGridLayout *gridLayout_3;
    QWidget *widget;
    QGridLayout *gridLayout_4;
    QPushButton *_deleteServerBtn;
    QPushButton *_serverDogBtn;
    QPushButton *_editServerBtn;
    QPushButton *_connectMatrixBtn;
    QSpacerItem *horizontalSpacer;
    QPushButton *_turnShowBtn;
    QPushButton *_serverSelectBtn;
    QSpacerItem *horizontalSpacer_2;
    QSpacerItem *horizontalSpacer_3;
    QPushButton *_addServerBtn;
    QPushButton *_resetLayout;
    QSpacerItem *horizontalSpacer_4;
    QPushButton *_setSourceBtn;
    QPushButton *_saveMatrixSettingBtn;
    QPushButton *_clearSourceBtn;
    QSpacerItem *horizontalSpacer_5;
    QPushButton *_MatrixSettingBtn;

    void setupUi(QWidget *page);
    void retranslateUi(QWidget *page);
};

} // namespace Ui
} // namespace PELKO_DIGITALMATRIX_MODULE
