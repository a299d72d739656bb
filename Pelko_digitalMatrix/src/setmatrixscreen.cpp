/*
 * Asks for the rows and columns of a screen wall and closes with acceptance only when the
 * arrangement fits the number of screens. Form builds the widgets and keeps pointers to them; the
 * dialog connects, fills and reads them. Text set by setValues or typed by the user passes through
 * slotTextChanaged, which trims it, and slotOKClicked reads it back through rows() and columns().
 * The numbers live in the widgets' texts alone, so the count shown in the label is also the limit
 * that OK checks against.
 */
#include <Pelko_digitalMatrix/setmatrixscreen.h>

#include "dialogparts_p.h"

#include <Pelko_commonUseLib/messagebox.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// Largest row or column count. The product of the two sides is limited separately, in
// slotOKClicked.
constexpr int MaxSide = 18;
constexpr int LabelGap = 8;

// Takes up spare width: a pair of equal ones centres what lies between them. The layout given the
// item through addItem owns it.
QSpacerItem *expanding(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QSpacerItem *fixed(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

// At least the form's width: a longer translation widens the label instead of
// being cut.
QLabel *makeLabel(QWidget *parent, const char *name, const QSize &size, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(size.width());
    label->setFixedHeight(size.height());
    label->setAlignment(alignment);
    return label;
}

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedSize(200, 23);
    return edit;
}

QWidget *makeRow(QWidget *parent, const char *name)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    return row;
}

} // namespace

// Holds the widgets without owning them: each is a child of the dialog or of one of its row
// widgets.
struct setMatrixScreen::Form
{
    QLabel *titleLabel = nullptr;
    QLabel *label = nullptr;
    QLabel *numberLabel = nullptr;
    QLabel *label2 = nullptr;
    QLineEdit *rowEdt = nullptr;
    QLabel *label3 = nullptr;
    QLineEdit *columnEdt = nullptr;
    QPushButton *okBtn = nullptr;
    QPushButton *cancelBtn = nullptr;

    void setupUi(QDialog *dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__setMatrixScreen"));
        dialog->resize(350, 220);
        dialog->setMaximumSize(350, 220);
        auto *outer = new QGridLayout(dialog);
        outer->setObjectName(QStringLiteral("gridLayout_3"));
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);

        QWidget *title = makeRow(dialog, "widget");
        title->setFixedHeight(30);
        auto *titleGrid = new QGridLayout(title);
        titleGrid->setObjectName(QStringLiteral("gridLayout"));
        titleGrid->setSpacing(0);
        titleGrid->setContentsMargins(0, 0, 0, 0);
        titleLabel = new QLabel(title);
        titleLabel->setObjectName(QStringLiteral("_titleLabel"));
        // Column 1 stays empty and, with zero spacing, takes no room; the equal spacers in columns
        // 0 and 3 centre the title.
        titleGrid->addItem(expanding(146, 20), 0, 0);
        titleGrid->addWidget(titleLabel, 0, 2);
        titleGrid->addItem(expanding(146, 20), 0, 3);

        QWidget *counts = makeRow(dialog, "widget_3");
        auto *countsGrid = new QGridLayout(counts);
        countsGrid->setObjectName(QStringLiteral("gridLayout_5"));
        countsGrid->setSpacing(0);
        countsGrid->setContentsMargins(0, 10, 0, 0);
        // Created without a parent: the addLayout calls below hand this line and rowLine to
        // countsGrid, which then owns them.
        auto *screenLine = new QHBoxLayout;
        screenLine->setObjectName(QStringLiteral("horizontalLayout_2"));
        screenLine->setSpacing(0);
        screenLine->setContentsMargins(0, 0, 0, 8);
        label = makeLabel(counts, "label", QSize(130, 23), Qt::AlignRight | Qt::AlignVCenter);
        numberLabel = makeLabel(counts, "_numberLabel", QSize(60, 25), Qt::AlignCenter);
        screenLine->addItem(expanding(40, 20));
        screenLine->addWidget(label);
        screenLine->addWidget(numberLabel);
        screenLine->addItem(expanding(40, 20));
        auto *rowLine = new QHBoxLayout;
        rowLine->setObjectName(QStringLiteral("horizontalLayout"));
        rowLine->setSpacing(0);
        label2 = makeLabel(counts, "label_2", QSize(100, 25), Qt::AlignCenter);
        rowEdt = makeEdit(counts, "_rowEdt");
        rowLine->addItem(expanding(35, 20));
        rowLine->addWidget(label2);
        rowLine->addWidget(rowEdt);
        rowLine->addItem(expanding(45, 20));
        countsGrid->addLayout(screenLine, 0, 0);
        countsGrid->addLayout(rowLine, 1, 0);

        QWidget *columnRow = makeRow(dialog, "widget_4");
        auto *columnGrid = new QGridLayout(columnRow);
        columnGrid->setObjectName(QStringLiteral("gridLayout_4"));
        columnGrid->setSpacing(0);
        columnGrid->setContentsMargins(0, 0, 0, 0);
        label3 = makeLabel(columnRow, "label_3", QSize(100, 25), Qt::AlignCenter);
        columnEdt = makeEdit(columnRow, "_columnEdt");
        columnGrid->addItem(expanding(35, 20), 0, 0);
        columnGrid->addWidget(label3, 0, 1);
        columnGrid->addWidget(columnEdt, 0, 2);
        columnGrid->addItem(expanding(45, 20), 0, 3);

        QWidget *buttons = makeRow(dialog, "widget_2");
        auto *buttonGrid = new QGridLayout(buttons);
        buttonGrid->setObjectName(QStringLiteral("gridLayout_2"));
        buttonGrid->setSpacing(0);
        buttonGrid->setContentsMargins(0, 0, 0, 0);
        okBtn = new QPushButton(buttons);
        okBtn->setObjectName(QStringLiteral("_OKBtn"));
        okBtn->setFixedSize(66, 26);
        okBtn->setDefault(true);
        cancelBtn = new QPushButton(buttons);
        cancelBtn->setObjectName(QStringLiteral("_cancelBtn"));
        cancelBtn->setFixedSize(66, 26);
        buttonGrid->addItem(expanding(199, 20), 0, 0);
        buttonGrid->addWidget(okBtn, 0, 1);
        buttonGrid->addItem(fixed(20, 20), 0, 2);
        buttonGrid->addWidget(cancelBtn, 0, 3);
        buttonGrid->addItem(fixed(40, 28), 0, 4);

        // Listed from top to bottom. The rows get equal stretch, but the title still keeps its
        // fixed height of 30.
        QWidget *const rows[] = {title, counts, columnRow, buttons};
        for (int row = 0; row < 4; ++row) {
            outer->addWidget(rows[row], row, 0);
            outer->setRowStretch(row, 1);
        }
        // Each call puts its second widget right after its first, so the chain has to be built
        // from front to back.
        QWidget::setTabOrder(rowEdt, columnEdt);
        QWidget::setTabOrder(columnEdt, okBtn);
        QWidget::setTabOrder(okBtn, cancelBtn);
        // Must come before the widths are worked out, since a label's size hint depends on its
        // text.
        retranslateUi(dialog);
        // The row and column fields line up, a little apart from their labels.
        const int labelWidth =
            qMax(label2->sizeHint().width(), label3->sizeHint().width()) + LabelGap;
        // Hints of 110 and 90 give a labelWidth of 118, which both labels get; hints of 80 and 85
        // give 93, and both keep their minimum of 100.
        for (QLabel *side : {label2, label3})
            side->setMinimumWidth(qMax(side->minimumWidth(), labelWidth));
    }

    // Uses the dialog's tr(), as Form has no translation context of its own. numberLabel is left
    // out because it shows data, not a translated text.
    void retranslateUi(QDialog *dialog)
    {
        dialog->setWindowTitle(setMatrixScreen::tr("Dialog"));
        titleLabel->setText(setMatrixScreen::tr("Matrix Setting"));
        label->setText(setMatrixScreen::tr("The Number of Screen:"));
        label2->setText(setMatrixScreen::tr("Row Number:"));
        label3->setText(setMatrixScreen::tr("Column Number:"));
        okBtn->setText(setMatrixScreen::tr("OK"));
        cancelBtn->setText(setMatrixScreen::tr("Cancel"));
    }
};

setMatrixScreen::setMatrixScreen(QWidget *parent)
    : COMMONUSELIB::MoveableDialog(parent), ui(new Form)
{
    // Has to run first: the pointers in ui are null until then.
    ui->setupUi(this);
    // Set before the dialog is shown, because changing the flags of a visible window hides it. On
    // Windows the translucent background also depends on the frameless flag.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(ui->okBtn, &QPushButton::clicked, this, &setMatrixScreen::slotOKClicked);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    setProperty("onelineeditdlg", true);
    ui->okBtn->setProperty("blueButton", true);
    ui->cancelBtn->setProperty("blueButton", true);
    // Until setValues is called the count reads 0, which slotOKClicked takes as unknown.
    ui->numberLabel->setText(QStringLiteral("0"));
    // One validator for both fields. Qt's own lets 19 to 99 be typed (as
    // a step towards a number in range); this one refuses them at once.
    m_validator = new RangeIntValidator(0, MaxSide, this);
    for (QLineEdit *edit : {ui->rowEdt, ui->columnEdt}) {
        // A line edit does not own its validator; the dialog does, as its parent.
        edit->setValidator(m_validator);
        // Unlike textEdited, textChanged is also emitted for setText, so values from setValues are
        // trimmed like typed ones.
        connect(edit, &QLineEdit::textChanged, this, &setMatrixScreen::slotTextChanaged);
    }
}

setMatrixScreen::~setMatrixScreen()
{
    // Frees only the struct of pointers; the widgets are destroyed afterwards as children of the
    // dialog.
    delete ui;
}

// The validator does not stop setText, hence the clamping: 25 becomes 18 and -3 becomes 0. A 0 is
// then trimmed away by slotTextChanaged, so the field ends up empty, which rows() and columns()
// still read as 0. The screen count is shown as given and capped only when OK is clicked.
void setMatrixScreen::setValues(int rows, int columns, int screens)
{
    // The fields hold what could be typed in them.
    ui->rowEdt->setText(QString::number(qBound(0, rows, MaxSide)));
    ui->columnEdt->setText(QString::number(qBound(0, columns, MaxSide)));
    ui->numberLabel->setText(QString::number(screens));
}

// Empty or non-numeric text gives 0, which slotOKClicked refuses. The field keeps its text when
// the dialog closes, so the result can be read afterwards.
int setMatrixScreen::rows() const
{
    return ui->rowEdt->text().toInt();
}

int setMatrixScreen::columns() const
{
    return ui->columnEdt->text().toInt();
}

void setMatrixScreen::slotOKClicked()
{
    const int rowCount = rows();
    const int columnCount = columns();
    const int screens = ui->numberLabel->text().toInt();
    // A decoder that reported no screen count (an all-zero layout) still gets
    // a wall: any arrangement up to the most screens a wall has.
    const int most = screens > 0 ? qMin(screens, MaxScreens) : MaxScreens;
    // Fewer screens than available are allowed: with 4 of them, 1 x 3 and 2 x 2 pass but 2 x 3
    // does not. The product is taken in 64 bits so that it cannot overflow.
    if (rowCount > 0 && columnCount > 0 && qint64(rowCount) * columnCount <= most) {
        accept();
        return;
    }
    // The dialog stays open with both fields unchanged, so the numbers can be corrected.
    COMMONUSELIB::MessageBox::warning(this, tr("Error"), tr("Please input correct value!"),
                                      COMMONUSELIB::MessageBox::Ok);
}

// Cuts one character at a time through nested calls: 007 becomes 07, then 7. The parameter is a
// copy, so a nested call does not change the text the outer one goes on testing.
void setMatrixScreen::slotTextChanaged(QString text)
{
    // Both fields share this slot, and sender() tells which one changed; it is null when the slot
    // is called directly.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    // The empty check also ends the nesting: a lone 0 is cut to empty text, which arrives here.
    if (!edit || text.isEmpty())
        return;
    // Each setText runs this slot again on the new text, so every leading
    // zero goes.
    if (text.startsWith(QLatin1Char('0')))
        edit->setText(text.mid(1));
    if (text.endsWith(QLatin1Char(',')) || text.endsWith(QLatin1Char('+')))
        edit->setText(text.left(text.size() - 1));
}

} // namespace PELKO_DIGITALMATRIX_MODULE
