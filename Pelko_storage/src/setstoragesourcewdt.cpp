/*
 * Builds a frameless dialog around a MatrixGroupTree and leaves the real work to that tree.
 * Callers fill it through appendGroupRes, clearGroupRes and loadTree, which pass straight through.
 * The OK button starts the tree's slotSetSource, and the tree's finish signal is sent on as the
 * dialog's own. Neither step closes the dialog here; the close button does.
 */
#include <Pelko_storage/setstoragesourcewdt.h>

#include "matrixgrouptree.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace PELKO_STORAGE_MODULE {

// Plain pointers to widgets that belong to their Qt parents. Deleting the struct in the destructor
// frees no widget.
struct setStorageSourceWdt::Form
{
    QLabel *_titleLabel = nullptr;
    QPushButton *_closeBtn = nullptr;
    MatrixGroupTree *_sourceChannelTree = nullptr;
    QPushButton *_setBtn = nullptr;
};

// Stacks three rows without gaps: the title bar takes 35 and the button bar 45 of the 400 pixels,
// which leaves 320 for the tree. retranslateUi comes last because it writes to the label and
// button made here.
void setStorageSourceWdt::setupUi()
{
    setObjectName(QStringLiteral("PELKO_STORAGE_MODULE__setStorageSourceWdt"));
    setFixedSize(380, 400);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("widget"));
    titleBar->setFixedHeight(35);
    auto *titleGrid = new QGridLayout(titleBar);
    titleGrid->setObjectName(QStringLiteral("gridLayout"));
    titleGrid->setSpacing(0);
    const QMargins margins = titleGrid->contentsMargins();
    titleGrid->setContentsMargins(margins.left(), 0, 0, 0);
    // The fixed 27 on the left matches the close button's 18 plus the 9 after it, so the two
    // expanding spacers hold the title near the middle.
    titleGrid->addItem(new QSpacerItem(27, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    titleGrid->addItem(new QSpacerItem(126, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0,
                       1);
    ui->_titleLabel = new QLabel(titleBar);
    ui->_titleLabel->setObjectName(QStringLiteral("_titleLabel"));
    titleGrid->addWidget(ui->_titleLabel, 0, 2);
    titleGrid->addItem(new QSpacerItem(125, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0,
                       3);
    ui->_closeBtn = new QPushButton(titleBar);
    ui->_closeBtn->setObjectName(QStringLiteral("_closeBtn"));
    ui->_closeBtn->setFixedSize(18, 18);
    titleGrid->addWidget(ui->_closeBtn, 0, 4);
    titleGrid->addItem(new QSpacerItem(9, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 5);
    grid->addWidget(titleBar, 0, 0);

    ui->_sourceChannelTree = new MatrixGroupTree(this);
    ui->_sourceChannelTree->setObjectName(QStringLiteral("_sourceChannelTree"));
    grid->addWidget(ui->_sourceChannelTree, 1, 0);

    auto *bottomBar = new QWidget(this);
    bottomBar->setObjectName(QStringLiteral("widget_2"));
    bottomBar->setFixedHeight(45);
    auto *bottomGrid = new QGridLayout(bottomBar);
    bottomGrid->setObjectName(QStringLiteral("gridLayout_2"));
    bottomGrid->setSpacing(0);
    bottomGrid->setContentsMargins(0, 0, 0, 0);
    bottomGrid->addItem(new QSpacerItem(274, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0,
                        0);
    ui->_setBtn = new QPushButton(bottomBar);
    ui->_setBtn->setObjectName(QStringLiteral("_setBtn"));
    ui->_setBtn->setFixedSize(75, 26);
    // QDialog clicks its default button on Enter, so Enter can start slotSetSource as well.
    ui->_setBtn->setDefault(true);
    bottomGrid->addWidget(ui->_setBtn, 0, 1);
    bottomGrid->addItem(new QSpacerItem(25, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    grid->addWidget(bottomBar, 2, 0);

    retranslateUi();
}

void setStorageSourceWdt::retranslateUi()
{
    // A frameless window shows no title bar, so the text seen in the dialog is the label's.
    setWindowTitle(QStringLiteral("Dialog"));
    ui->_titleLabel->setText(tr("Set Resource"));
    ui->_setBtn->setText(tr("OK"));
}

setStorageSourceWdt::setStorageSourceWdt(QWidget *parent)
    : COMMONUSELIB::MoveableDialog(parent), ui(new Form)
{
    setupUi();
    // Replaces the window flags as a whole and hides a visible widget, so it belongs before the
    // first show.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Style sheet selectors can match dynamic properties; set before the first show, they need no
    // repolish.
    ui->_titleLabel->setProperty("childWidgetTitleLabel", true);
    ui->_closeBtn->setProperty("closebutton", true);
    ui->_setBtn->setProperty("blueButton", true);
    ui->_sourceChannelTree->setStorageMode();
    connect(ui->_closeBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->_setBtn, &QPushButton::clicked, ui->_sourceChannelTree,
            &MatrixGroupTree::slotSetSource);
    connect(ui->_sourceChannelTree, &MatrixGroupTree::sigsetStorageRecordResFinish, this,
            &setStorageSourceWdt::sigsetStorageRecordResFinish);
}

setStorageSourceWdt::~setStorageSourceWdt()
{
    delete ui;
}

void setStorageSourceWdt::appendGroupRes(_ST_ChnInfo record)
{
    ui->_sourceChannelTree->appendGroupRes(record);
}

void setStorageSourceWdt::clearGroupRes()
{
    ui->_sourceChannelTree->clearGroupRes();
}

void setStorageSourceWdt::loadTree()
{
    ui->_sourceChannelTree->loadTree();
}

} // namespace PELKO_STORAGE_MODULE
