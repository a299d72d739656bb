/*
 * Builds the widgets of a page that shows storage servers and their channels, stacked as a title
 * strip, a channel table with its buttons, and a status bar. setupUi() creates the tree, keeps the
 * pointers in members and ends by calling retranslateUi(), which fills in the texts. decorate()
 * works on those same members, so it must come after setupUi(). It tags widgets with properties
 * that a style sheet can select on, sets icons and replaces some values that setupUi() left.
 */
#include <Pelko_storage/winstorageconfigpageform.h>

#include <Pelko_storage/servertablewdt.h>
#include <Pelko_storage/storageserverbutton.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace PELKO_STORAGE_MODULE {

namespace {

// The item has no parent; the layout it is added to takes ownership and deletes it. A Fixed
// direction keeps exactly the given size, while an Expanding one treats it as a wish and takes or
// gives up room.
QSpacerItem *spacer(int width, int height, QSizePolicy::Policy horizontal,
                    QSizePolicy::Policy vertical)
{
    return new QSpacerItem(width, height, horizontal, vertical);
}

QWidget *makeWidget(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Constructing the grid with an owner installs it as that widget's layout. A widget holds one
// layout, so call this once per owner. Spacing and margins are zeroed because they would otherwise
// come from the style.
QGridLayout *makeGrid(QWidget *owner, const char *name)
{
    auto *grid = new QGridLayout(owner);
    grid->setObjectName(QLatin1String(name));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The bottom bar's texts: the client's Chinese face.
QLabel *makeBarLabel(QWidget *parent, const char *name, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont font;
    font.setFamily(QStringLiteral("微软雅黑"));
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

// The bottom bar's server buttons: fixed 31 x 26, their picture as large.
QPushButton *makeServerButton(QWidget *parent, const char *name)
{
    QPushButton *button = makeButton(parent, name);
    button->setFixedSize(31, 26);
    button->setIconSize(QSize(31, 26));
    return button;
}

} // namespace

// Call once per page. The page ends up owning the widgets, directly or through nested parents. The
// outer grid has two columns and four rows: title strip, 4-pixel gap, table area, status bar. At
// the initial height of 556 the table area gets 556 - 15 - 30 - 4 - 45 = 462 pixels, and the table
// itself 462 - 35 - 1 = 426.
void WinStorageConfigPageForm::setupUi(QWidget *page)
{
    page->setObjectName(QStringLiteral("PELKO_STORAGE_MODULE__WinStorageConfigPage"));
    page->resize(798, 556);
    gridLayout_5 = makeGrid(page, "gridLayout_5");
    // Replaces the zero margins from makeGrid() to leave 15 pixels above the title strip.
    gridLayout_5->setContentsMargins(0, 15, 0, 0);

    _titleWdt = makeWidget(page, "_titleWdt");
    _titleWdt->setFixedHeight(30);
    QGridLayout *titleGrid = makeGrid(_titleWdt, "gridLayout_4");
    titleGrid->addItem(spacer(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    _serverButtonWdt = new ButtonScrollWidget(_titleWdt);
    _serverButtonWdt->setObjectName(QStringLiteral("_serverButtonWdt"));
    // The strip takes the width that the fixed columns leave: on a 798-pixel page, 798 - 10 - 130
    // - 10 = 648.
    _serverButtonWdt->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    titleGrid->addWidget(_serverButtonWdt, 0, 1);
    _addServerBtn = makeButton(_titleWdt, "_addServerBtn");
    _addServerBtn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    _addServerBtn->setFixedWidth(130);
    _addServerBtn->setIconSize(QSize(20, 20));
    titleGrid->addWidget(_addServerBtn, 0, 2);
    titleGrid->addItem(spacer(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
    gridLayout_5->addWidget(_titleWdt, 0, 0, 1, 2);
    gridLayout_5->addItem(spacer(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    // Created without a parent; addLayout() below hands it to the outer grid. Until then it cannot
    // parent widgets, which is why tableWdt is given the page explicitly.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->addItem(spacer(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    tableWdt = makeWidget(page, "tableWdt");
    QGridLayout *tableGrid = makeGrid(tableWdt, "gridLayout_3");
    channelWdt = makeWidget(tableWdt, "channelWdt");
    channelWdt->setFixedHeight(35);
    QGridLayout *channelGrid = makeGrid(channelWdt, "gridLayout");
    channelGrid->addItem(spacer(21, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    _importSourceBtn = makeButton(channelWdt, "_importSourceBtn");
    channelGrid->addWidget(_importSourceBtn, 0, 1);
    channelGrid->addItem(spacer(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    _deleteSourceBtn = makeButton(channelWdt, "_deleteSourceBtn");
    channelGrid->addWidget(_deleteSourceBtn, 0, 3);
    // Keeps the two buttons at the left by absorbing the remaining width. The 585 is only a hint:
    // the spacer shrinks below it on a narrow page instead of forcing the page wider.
    channelGrid->addItem(spacer(585, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    // The height is fixed at 25, while the width may only vary between 84 and 85 whatever the
    // length of the translated text.
    for (QPushButton *button : {_importSourceBtn, _deleteSourceBtn}) {
        button->setMinimumSize(84, 25);
        button->setMaximumSize(85, 25);
    }
    tableGrid->addWidget(channelWdt, 0, 0);
    _sourceTableWidget = new ServerTableWdt(tableWdt, true);
    // The tests find the table by this object name, as they do the status label, the connect
    // button and the server strip, so a renamed widget must be renamed there too.
    _sourceTableWidget->setObjectName(QStringLiteral("_sourceTableWidget"));
    // Stops the user from opening a cell editor; code can still change the cells.
    _sourceTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableGrid->addWidget(_sourceTableWidget, 1, 0);
    _bottomWdt = makeWidget(tableWdt, "_bottomWdt");
    _bottomWdt->setFixedHeight(1);
    tableGrid->addWidget(_bottomWdt, 2, 0);
    horizontalLayout->addWidget(tableWdt);
    horizontalLayout->addItem(spacer(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    gridLayout_5->addLayout(horizontalLayout, 2, 0, 1, 2);

    _controlWdt = makeWidget(page, "_controlWdt");
    _controlWdt->setFixedHeight(45);
    // Built by hand instead of with makeGrid() because this bar needs 5 pixels between its
    // columns. Its items sit in row 1; row 0 stays empty and takes no height.
    auto *controlGrid = new QGridLayout(_controlWdt);
    controlGrid->setObjectName(QStringLiteral("gridLayout_2"));
    controlGrid->setHorizontalSpacing(5);
    controlGrid->setVerticalSpacing(0);
    controlGrid->setContentsMargins(0, 0, 0, 0);
    controlGrid->addItem(spacer(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    _normalIcon = new QLabel(_controlWdt);
    _normalIcon->setObjectName(QStringLiteral("_normalIcon"));
    _errorIcon = new QLabel(_controlWdt);
    _errorIcon->setObjectName(QStringLiteral("_errorIcon"));
    for (QLabel *icon : {_normalIcon, _errorIcon})
        icon->setFixedSize(24, 24);
    controlGrid->addWidget(_normalIcon, 1, 1);
    controlGrid->addWidget(_errorIcon, 1, 2);
    _errorContent = makeBarLabel(_controlWdt, "_errorContent", Qt::AlignLeft | Qt::AlignVCenter);
    // At least 160 pixels, and as wide as a longer state needs, so that it
    // shows whole; the spacer after it gives way.
    _errorContent->setMinimumWidth(160);
    _errorContent->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    controlGrid->addWidget(_errorContent, 1, 3);
    controlGrid->addItem(spacer(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 4);
    _channelcount = makeBarLabel(_controlWdt, "_channelcount", Qt::AlignCenter);
    controlGrid->addWidget(_channelcount, 1, 5);
    _channelcountshow = makeBarLabel(_controlWdt, "_channelcountshow", Qt::AlignCenter);
    // A fixed width keeps the label the same size whatever number it shows; text wider than 35
    // pixels is cut off.
    _channelcountshow->setFixedWidth(35);
    controlGrid->addWidget(_channelcountshow, 1, 6);
    // Pushes the server buttons to the right edge and gives way first when the status text grows.
    controlGrid->addItem(spacer(354, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 8);
    widget_4 = makeWidget(_controlWdt, "widget_4");
    // Only a starting width; decorate() later fixes it at 110.
    widget_4->resize(145, widget_4->height());
    auto *serverGrid = new QGridLayout(widget_4);
    serverGrid->setObjectName(QStringLiteral("gridLayout_6"));
    serverGrid->setHorizontalSpacing(4);
    serverGrid->setVerticalSpacing(6);
    // Read before being set, so that the style's top and bottom margins survive while left and
    // right become 0 and 9.
    const QMargins margins = serverGrid->contentsMargins();
    serverGrid->setContentsMargins(0, margins.top(), 9, margins.bottom());
    _connectStorageServce = makeServerButton(widget_4, "_connectStorageServce");
    serverGrid->addWidget(_connectStorageServce, 0, 0);
    _editServerBtn = makeServerButton(widget_4, "_editServerBtn");
    serverGrid->addWidget(_editServerBtn, 0, 2);
    _deleteServerBtn = makeServerButton(widget_4, "_deleteServerBtn");
    serverGrid->addWidget(_deleteServerBtn, 0, 3);
    controlGrid->addWidget(widget_4, 1, 10);
    gridLayout_5->addWidget(_controlWdt, 3, 0, 1, 2);

    // Must stay last, since it writes to buttons and labels created above.
    retranslateUi(page);
}

// Can run again after a language change, but it also puts the status text and the channel count
// back to their starting values, so the caller has to set the current ones afterwards. The context
// string must match the one in the translation catalog, otherwise the English source text is
// shown.
void WinStorageConfigPageForm::retranslateUi(QWidget *page)
{
    page->setWindowTitle(QStringLiteral("Form"));
    _addServerBtn->setText(
        QCoreApplication::translate("PELKO_STORAGE_MODULE::WinStorageConfigPage", "Add Server"));
    _importSourceBtn->setText(
        QCoreApplication::translate("PELKO_STORAGE_MODULE::WinStorageConfigPage", "Import"));
    _deleteSourceBtn->setText(
        QCoreApplication::translate("PELKO_STORAGE_MODULE::WinStorageConfigPage", "Delete"));
    _errorContent->setText(QCoreApplication::translate("PELKO_STORAGE_MODULE::WinStorageConfigPage",
                                                       "Server not connected"));
    _channelcount->setText(QCoreApplication::translate("PELKO_STORAGE_MODULE::WinStorageConfigPage",
                                                       "channel Count:"));
    // Stands only until decorate() sets the count to 0.
    _channelcountshow->setText(QStringLiteral("36"));
    _editServerBtn->setToolTip(
        QCoreApplication::translate("PELKO_STORAGE_MODULE::WinStorageConfigPage", "Edit server"));
    _deleteServerBtn->setToolTip(
        QCoreApplication::translate("PELKO_STORAGE_MODULE::WinStorageConfigPage", "Delete server"));
}

// Run it before the page is first shown: Qt does not re-evaluate style sheet rules by itself when
// a property changes on an already styled widget.
void WinStorageConfigPageForm::decorate()
{
    // Pairs each widget with the property name a style sheet selector has to spell identically,
    // letter for letter. Widgets may share a name to share a look, as both source buttons do with
    // shortButton.
    const struct
    {
        QWidget *widget;
        const char *property;
    } properties[] = {{_connectStorageServce, "connectStatus"},
                      {_addServerBtn, "storageAddServerBtn"},
                      {_editServerBtn, "storageEditServerBtn"},
                      {_deleteServerBtn, "storageDeleteServerBtn"},
                      {_controlWdt, "storageControlWdt"},
                      {channelWdt, "storageChannelWdt"},
                      {_normalIcon, "storageSereverNormalIcon"},
                      {_errorIcon, "storageSereverErrorIcon"},
                      {_sourceTableWidget, "PelkoTableWidget"},
                      {_importSourceBtn, "shortButton"},
                      {_deleteSourceBtn, "shortButton"},
                      {_errorContent, "whitetextlabel"},
                      {_channelcount, "whitetextlabel"},
                      {_channelcountshow, "whitetextlabel"},
                      {_bottomWdt, "bottomwidget"}};
    // A name the widget class does not declare becomes a dynamic property. With the value true,
    // _importSourceBtn matches a selector such as QPushButton[shortButton="true"].
    for (const auto &entry : properties)
        entry.widget->setProperty(entry.property, true);
    // Relative to the program directory, where the style's pictures lie.
    _addServerBtn->setIcon(
        QIcon(QStringLiteral("./config/qss/style_1/images/videoview_PTZ_add_pressed.png")));
    // A picture that cannot be found raises no error; the button just appears without it.
    _importSourceBtn->setIcon(QIcon(
        QStringLiteral("./config/qss/style_1/images/storageconfig_importsourceBtn_icon.png")));
    _deleteSourceBtn->setIcon(QIcon(
        QStringLiteral("./config/qss/style_1/images/storageconfig_deletesourceBtn_icon.png")));
    _channelcountshow->setText(QStringLiteral("0"));
    // Exactly the room the content needs: three buttons of 31, two gaps of 4 and the right margin
    // of 9 make 93 + 8 + 9 = 110. Adding a button or changing a size means changing this number
    // too.
    widget_4->setFixedWidth(110);
}

} // namespace PELKO_STORAGE_MODULE
