/*
 * Runs the dialog in which a source is picked for a monitor, from a view page or a group page.
 * Form builds the widgets; the constructor wires them and ends in group-only mode, with the view
 * page and the page buttons hidden. Set asks the connection check first, then signals the page on
 * show. When a page reports that it finished, the dialog closes and passes the report on. The
 * monitor index and the connection check go to both pages, so either can act.
 */
#include <Pelko_digitalMatrix/setchannelsource.h>

#include "matrixgrouptree.h"

#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>
#include <Pelko_digitalMatrix/matrixviewtree.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariant>

#include <utility>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

QSpacerItem *spacer(int width, int height, QSizePolicy::Policy horizontal,
                    QSizePolicy::Policy vertical)
{
    return new QSpacerItem(width, height, horizontal, vertical);
}

QGridLayout *bareGrid(QWidget *owner, const char *name)
{
    auto *grid = new QGridLayout(owner);
    grid->setObjectName(QLatin1String(name));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

QWidget *namedWidget(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *pageButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedHeight(30);
    return button;
}

} // namespace

// Holds pointers only: the widgets belong to the dialog through their Qt parents, so deleting the
// Form frees none of them.
struct SetChannelSource::Form
{
    QWidget *widget = nullptr;
    QLabel *titleLabel = nullptr;
    QPushButton *closeBtn = nullptr;
    QWidget *widget2 = nullptr;
    QPushButton *viewBtn = nullptr;
    QPushButton *groupBtn = nullptr;
    MatrixViewTree *viewWdt = nullptr;
    MatrixGroupTree *groupWdt = nullptr;
    QPushButton *setBtn = nullptr;

    void setupUi(QDialog *dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__SetChannelSource"));
        dialog->setFixedSize(490, 460);
        QGridLayout *outer = bareGrid(dialog, "gridLayout_2");

        widget = namedWidget(dialog, "widget");
        widget->setFixedHeight(35);
        QGridLayout *titleGrid = bareGrid(widget, "gridLayout");
        titleLabel = new QLabel(widget);
        titleLabel->setObjectName(QStringLiteral("_titleLabel"));
        closeBtn = new QPushButton(widget);
        closeBtn->setObjectName(QStringLiteral("_closeBtn"));
        closeBtn->setFixedSize(18, 18);
        closeBtn->setText(QString());
        // The left 27 pixels match the 18-pixel close button plus the 9 pixels to its right, so
        // the equal stretches centre the title on the dialog.
        titleGrid->addItem(spacer(27, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
        titleGrid->addItem(spacer(250, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
        titleGrid->addWidget(titleLabel, 0, 2);
        titleGrid->addItem(spacer(250, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
        titleGrid->addWidget(closeBtn, 0, 4);
        titleGrid->addItem(spacer(9, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 5);
        outer->addWidget(widget, 0, 0, 1, 2);

        widget2 = namedWidget(dialog, "widget_2");
        widget2->setFixedWidth(160);
        QGridLayout *pageGrid = bareGrid(widget2, "gridLayout_3");
        viewBtn = pageButton(widget2, "_viewBtn");
        groupBtn = pageButton(widget2, "_groupBtn");
        pageGrid->addItem(spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
        pageGrid->addWidget(viewBtn, 1, 0);
        pageGrid->addWidget(groupBtn, 2, 0);
        pageGrid->addItem(spacer(20, 201, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
        outer->addWidget(widget2, 1, 0);

        auto *column = new QVBoxLayout;
        column->setObjectName(QStringLiteral("verticalLayout"));
        QWidget *pages = namedWidget(dialog, "widget_3");
        QGridLayout *pagesGrid = bareGrid(pages, "gridLayout_4");
        viewWdt = new MatrixViewTree(pages);
        viewWdt->setObjectName(QStringLiteral("_viewWdt"));
        groupWdt = new MatrixGroupTree(pages);
        groupWdt->setObjectName(QStringLiteral("_groupWdt"));
        // The pages have cells side by side. A hidden widget takes no layout space, so the page on
        // show fills the area as long as the other is hidden.
        pagesGrid->addWidget(viewWdt, 0, 0);
        pagesGrid->addWidget(groupWdt, 0, 1);
        column->addWidget(pages);
        QWidget *bottom = namedWidget(dialog, "widget_4");
        bottom->setFixedHeight(45);
        QGridLayout *bottomGrid = bareGrid(bottom, "gridLayout_5");
        setBtn = new QPushButton(bottom);
        setBtn->setObjectName(QStringLiteral("_setBtn"));
        setBtn->setFixedSize(75, 26);
        setBtn->setDefault(true);
        bottomGrid->addItem(spacer(413, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
        bottomGrid->addWidget(setBtn, 0, 2);
        bottomGrid->addItem(spacer(25, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
        column->addWidget(bottom);
        outer->addLayout(column, 1, 1);

        dialog->setWindowTitle(SetChannelSource::tr("Dialog"));
        titleLabel->setText(SetChannelSource::tr("Set Source"));
        viewBtn->setText(SetChannelSource::tr("View"));
        groupBtn->setText(SetChannelSource::tr("Group"));
        setBtn->setText(SetChannelSource::tr("Set"));
        // Connects slots by object name: "_setBtn" leads to on__setBtn_clicked, hence the double
        // underscore. It searches the children that exist now, so it must follow their creation
        // and naming; renaming a button without its slot still compiles but loses the connection.
        QMetaObject::connectSlotsByName(dialog);
    }
};

SetChannelSource::SetChannelSource(QWidget *parent)
    : COMMONUSELIB::MoveableDialog(parent), ui(new Form)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // A disabled button marks the page on show. showGroupModeOnly replaces this starting state at
    // the end of the constructor.
    ui->viewBtn->setEnabled(false);
    ui->groupWdt->hide();
    ui->viewBtn->setProperty("faketabbutton", true);
    ui->groupBtn->setProperty("faketabbutton", true);
    ui->titleLabel->setProperty("childWidgetTitleLabel", true);
    ui->closeBtn->setProperty("closebutton", true);
    ui->setBtn->setProperty("blueButton", true);
    connect(ui->closeBtn, &QPushButton::clicked, this, &QDialog::close);

    connect(this, &SetChannelSource::sigViewSetSource, ui->viewWdt, &MatrixViewTree::slotSetSource);
    connect(this, &SetChannelSource::sigGroupSetSource, ui->groupWdt,
            &MatrixGroupTree::slotSetSource);
    connect(ui->viewWdt, &MatrixViewTree::sigSpliteButtonClicked, this,
            &SetChannelSource::sigSpliteButtonClicked);
    // Group replies arrive through a shared object and reach the tree even while the dialog is
    // hidden; Qt drops the connection when the tree is destroyed.
    connect(DigitalMatrixConfigSignals::instance(), &DigitalMatrixConfigSignals::signalGroupRes,
            ui->groupWdt, &MatrixGroupTree::slotGroupRes);
    // The dialog closes before the wall page hears that the choice went out.
    connect(ui->viewWdt, &MatrixViewTree::sigSetViewFinished, this, &QDialog::close);
    connect(ui->viewWdt, &MatrixViewTree::sigSetViewFinished, this,
            &SetChannelSource::sigSetViewFinished);
    // Qt calls slots in the order they were connected, so here too close has to be connected
    // before the relay.
    connect(ui->groupWdt, &MatrixGroupTree::sigSetGroupFinished, this, &QDialog::close);
    connect(ui->groupWdt, &MatrixGroupTree::sigSetGroupFinished, this,
            &SetChannelSource::sigSetGroupFinished);
    showGroupModeOnly();
}

SetChannelSource::~SetChannelSource()
{
    delete ui;
}

void SetChannelSource::setMonitorIndex(int index)
{
    m_monitorIndex = index;
    ui->viewWdt->setMonitorIndex(index);
    ui->groupWdt->setMonitorIndex(index);
}

void SetChannelSource::setConnectionCheck(std::function<int()> connection)
{
    // After the move `connection` no longer holds a dependable value, so the pages are given the
    // member.
    m_connection = std::move(connection);
    ui->groupWdt->setConnectionCheck(m_connection);
    ui->viewWdt->setConnectionCheck(m_connection);
}

MatrixViewTree *SetChannelSource::viewPage() const
{
    return ui->viewWdt;
}

MatrixGroupTree *SetChannelSource::groupPage() const
{
    return ui->groupWdt;
}

// Hiding widget2 gives its 160 pixels to the page. Hiding the view page also steers Set, which
// picks the group page whenever the view page is hidden. viewBtn is hidden on its own as well, so
// showing widget2 again would bring back groupBtn alone.
void SetChannelSource::showGroupModeOnly()
{
    ui->viewBtn->hide();
    ui->viewWdt->hide();
    ui->viewBtn->setEnabled(true);
    ui->groupBtn->setEnabled(false);
    ui->viewWdt->setVisible(false);
    ui->groupWdt->setVisible(true);
    ui->widget2->hide();
}

// Swaps the pages and the button states together, so that one page is on show: on__setBtn_clicked
// relies on this, as it looks at the view page alone.
void SetChannelSource::on__viewBtn_clicked(bool)
{
    ui->viewBtn->setEnabled(false);
    ui->groupBtn->setEnabled(true);
    ui->viewWdt->show();
    ui->groupWdt->hide();
}

void SetChannelSource::on__groupBtn_clicked(bool)
{
    ui->viewBtn->setEnabled(true);
    ui->groupBtn->setEnabled(false);
    ui->viewWdt->hide();
    ui->groupWdt->show();
}

// Leaves the dialog open: it closes once a page reports that it finished. A check that was not set
// lets the click through, while one that returns 0 makes it do nothing.
void SetChannelSource::on__setBtn_clicked()
{
    // Both pages send to the decoder from here on: with no decoder
    // connected, nothing goes out.
    if (m_connection && m_connection() == 0)
        return;
    // isVisible is false while the dialog itself is hidden: ask the page's
    // own flag instead, so the choice follows the page on show.
    if (ui->viewWdt->isHidden())
        emit sigGroupSetSource();
    else
        emit sigViewSetSource();
}

} // namespace PELKO_DIGITALMATRIX_MODULE
