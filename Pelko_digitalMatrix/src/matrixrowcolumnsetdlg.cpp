/*
 * Asks for the row and column count of a matrix and closes with accept only when both values fit.
 * A caller fills the fields with setRowColumn, runs the dialog and reads the result with
 * getRowColumn. Typing is limited by validators, while the OK slot checks the values again,
 * because text set from code passes the validators by. The constructor calls setupUi before init,
 * since init works on the widgets that setupUi creates.
 */
#include <Pelko_digitalMatrix/matrixrowcolumnsetdlg.h>

#include "dialogparts_p.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QVariant>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// Rows and columns of a Linux decoder's wall.
constexpr int MinSide = 1;
// Sides of up to 4 allow 4 * 4 = 16 cells at most; m_maxCellsCount can set a lower limit on the
// product.
constexpr int MaxSide = 4;

} // namespace

MatrixRowColumnSetDlg::MatrixRowColumnSetDlg(QWidget *parent) : COMMONUSELIB::MoveableDialog(parent)
{
    setupUi();
    init();
}

MatrixRowColumnSetDlg::~MatrixRowColumnSetDlg() = default;

void MatrixRowColumnSetDlg::setupUi()
{
    DialogFrame frame(this, "PELKO_DIGITALMATRIX_MODULE__MatrixRowColumnSetDlg", "Dialog",
                      QSize(350, 180), 35, false);
    // The frame object is local to this function, so the column layout and the title label it made
    // are picked up here for use below and in init.
    QVBoxLayout *column = frame.column;
    m_titleLabel = frame.title;
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(20, 10, 60, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto label = [this](const char *name, const QString &text) {
        auto *made = new QLabel(text, this);
        made->setObjectName(QLatin1String(name));
        made->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return made;
    };
    auto edit = [this](const char *name) {
        auto *made = new QLineEdit(this);
        made->setObjectName(QLatin1String(name));
        made->setFixedHeight(26);
        return made;
    };
    m_rowLabel = label("rowLabel", tr("Row Number:"));
    m_rowLineEt = edit("rowLineEt");
    m_columnLabel = label("columnLabel", tr("Column Number:"));
    m_columnLineEt = edit("columnLineEt");
    grid->addWidget(m_rowLabel, 0, 0);
    grid->addWidget(m_rowLineEt, 0, 1);
    grid->addWidget(m_columnLabel, 1, 0);
    grid->addWidget(m_columnLineEt, 1, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch();

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 15);
    buttonRow->setSpacing(30);
    m_cancleBt = makeBlueButton(this, "cancleBt", QSize(75, 26));
    m_cancleBt->setText(tr("Cancel"));
    m_okBt = makeBlueButton(this, "okBt", QSize(75, 26));
    m_okBt->setText(tr("Next"));
    buttonRow->addStretch();
    buttonRow->addWidget(m_cancleBt);
    buttonRow->addWidget(m_okBt);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
}

void MatrixRowColumnSetDlg::init()
{
    makeWhiteFrameless(this, Qt::Dialog);
    m_titleLabel->setText(tr("Matrix Setting"));
    m_rowLabel->setProperty("pelko_grayYaHei", true);
    m_columnLabel->setProperty("pelko_grayYaHei", true);
    // Each edit gets a validator of its own with the same limits that slotOKBtClicked tests.
    for (QLineEdit *edit : {m_rowLineEt, m_columnLineEt})
        edit->setValidator(new RangeIntValidator(MinSide, MaxSide, edit));

    connect(m_okBt, &QPushButton::clicked, this, &MatrixRowColumnSetDlg::slotOKBtClicked);
    connect(m_cancleBt, &QPushButton::clicked, this, &MatrixRowColumnSetDlg::slotCancleBtClicked);
}

void MatrixRowColumnSetDlg::setRowColumn(int rows, int columns)
{
    m_rowLineEt->setText(QString::number(rows));
    m_columnLineEt->setText(QString::number(columns));
}

// Either pointer may be null when the caller wants only one side. Text that is empty or not a
// number comes back as 0, which lies below MinSide, so the OK slot treats it as not entered.
void MatrixRowColumnSetDlg::getRowColumn(int *rows, int *columns)
{
    if (rows)
        *rows = m_rowLineEt->text().toInt();
    if (columns)
        *columns = m_columnLineEt->text().toInt();
}

void MatrixRowColumnSetDlg::slotOKBtClicked()
{
    int rows = 0;
    int columns = 0;
    getRowColumn(&rows, &columns);
    // Typing cannot leave a side outside 1 to 4, but setRowColumn can (a
    // decoder reporting no wall): such a side counts as not entered.
    if (rows < MinSide || rows > MaxSide) {
        showFieldTip(m_rowLineEt, tr("Please enter row count!"));
        return;
    }
    if (columns < MinSide || columns > MaxSide) {
        showFieldTip(m_columnLineEt, tr("Please enter column count!"));
        return;
    }
    // Runs after both range checks, so the product is between 1 and 16 and cannot overflow. With a
    // limit of 12, for example, 3 by 4 passes and 4 by 4 gets the tip. The tip stands at the
    // column field although either side could be reduced.
    if (rows * columns > m_maxCellsCount) {
        showFieldTip(m_columnLineEt, tr("The max cells count is:%1!").arg(m_maxCellsCount));
        return;
    }
    // Reached only when no check returned early; each failed check leaves the dialog open with a
    // single tip, the row's first.
    accept();
}

void MatrixRowColumnSetDlg::slotCancleBtClicked()
{
    reject();
}

} // namespace PELKO_DIGITALMATRIX_MODULE
