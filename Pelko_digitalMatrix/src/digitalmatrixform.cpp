/*
 * Builds a page in code: a MatrixManageWidget filling the upper part and, below it, a control bar
 * of fixed height holding the buttons. setupUi creates the widgets and nested layouts, has
 * retranslateUi fill in the texts, and last connects the page's slots by object name.
 * retranslateUi uses the button pointers that setupUi stores, so setupUi has to run first. The
 * widgets belong to their Qt parents and go with the page.
 */
#include <Pelko_digitalMatrix/digitalmatrixform.h>

#include <Pelko_digitalMatrix/matrixmanagewidget.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace PELKO_DIGITALMATRIX_MODULE {
namespace Ui {

namespace {

// The bar's height: its buttons are 39 pixels high.
constexpr int BarHeight = 39;
constexpr int WallButtonWidth = 73;
// Equal to Qt's QWIDGETSIZE_MAX; given as a maximum it means no limit in that direction.
constexpr int QtMaxSize = 16777215;

// The form's texts are translated in the page's context.
QString translated(const char *text)
{
    // The context must match the one in the QT_TRANSLATE_NOOP calls below, or the lookup misses;
    // without a translation the source text comes back.
    return QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", text);
}
QPushButton *makeButton(QWidget *parent, const char *name, int width, int height)
{
    auto *button = new QPushButton(parent);
    // connectSlotsByName finds the button by this name, so renaming one here also means renaming
    // its slots.
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(width, height);
    // A click leaves the keyboard focus where it was, and Tab passes the button by.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QSpacerItem *fixedSpacer(int width)
{
    return new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

// 40 is only the preferred width: the spacer can shrink below it and takes up spare width.
QSpacerItem *expandingSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

void DigitalMatrix::setupUi(QWidget *page)
{
    // A name the caller has already given the page is kept.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__DigitalMatrix"));
    page->resize(1397, 550);
    verticalLayout = new QVBoxLayout(page);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    _matrixWidget = new QWidget(page);
    _matrixWidget->setObjectName(QStringLiteral("_matrixWidget"));
    QSizePolicy preferred(QSizePolicy::Preferred, QSizePolicy::Preferred);
    preferred.setHorizontalStretch(0);
    preferred.setVerticalStretch(0);
    _matrixWidget->setSizePolicy(preferred);
    gridLayout_2 = new QGridLayout(_matrixWidget);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);

    _virtualServerWdt = new MatrixManageWidget(_matrixWidget);
    _virtualServerWdt->setObjectName(QStringLiteral("_virtualServerWdt"));
    gridLayout_2->addWidget(_virtualServerWdt, 0, 0);

    _controlWdt = new QWidget(_matrixWidget);
    _controlWdt->setObjectName(QStringLiteral("_controlWdt"));
    // Equal minimum and maximum heights pin the bar, so extra height goes to the wall: a 550 pixel
    // page leaves it 550 - 39 = 511, as there are no margins or spacing between them.
    _controlWdt->setMinimumSize(0, BarHeight);
    _controlWdt->setMaximumSize(QtMaxSize, BarHeight);
    gridLayout_3 = new QGridLayout(_controlWdt);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(0);
    gridLayout_3->setContentsMargins(0, 0, 0, 0);

    widget = new QWidget(_controlWdt);
    widget->setObjectName(QStringLiteral("widget"));
    // Exactly what its row needs: four buttons of 31, three gaps of 4 and the right margin of 9
    // give 124 + 12 + 9 = 145. Another button or a wider gap means changing this too.
    widget->setMinimumSize(145, 0);
    widget->setMaximumSize(145, QtMaxSize);
    widget->setStyleSheet(QString());
    gridLayout_4 = new QGridLayout(widget);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setHorizontalSpacing(4);
    // -1: the style's default margin.
    gridLayout_4->setContentsMargins(0, -1, 9, -1);

    // The column sets the place on screen, not the order of creation: connect, server switch,
    // edit, delete from left to right.
    _deleteServerBtn = makeButton(widget, "_deleteServerBtn", 31, 26);
    gridLayout_4->addWidget(_deleteServerBtn, 0, 3);
    _serverDogBtn = makeButton(widget, "_serverDogBtn", 31, 26);
    _serverDogBtn->setCheckable(true);
    _serverDogBtn->setChecked(false);
    gridLayout_4->addWidget(_serverDogBtn, 0, 1);
    _editServerBtn = makeButton(widget, "_editServerBtn", 31, 26);
    gridLayout_4->addWidget(_editServerBtn, 0, 2);
    _connectMatrixBtn = makeButton(widget, "_connectMatrixBtn", 31, 26);
    gridLayout_4->addWidget(_connectMatrixBtn, 0, 0);
    gridLayout_3->addWidget(widget, 1, 14);

    // The bar's items all sit in row 1, ordered by column. Columns 4 and 12 hold the expanding
    // spacers, which keep the wall buttons of columns 6 to 11 together between the server controls
    // on the left and the small buttons on the right. The fixed items take 893 pixels, so at a
    // width of 1397 the two spacers share 504.
    horizontalSpacer = fixedSpacer(70);
    gridLayout_3->addItem(horizontalSpacer, 1, 13);
    _turnShowBtn = makeButton(_controlWdt, "_turnShowBtn", WallButtonWidth, BarHeight);
    _turnShowBtn->setCheckable(true);
    gridLayout_3->addWidget(_turnShowBtn, 1, 9);
    _serverSelectBtn = makeButton(_controlWdt, "_serverSelectBtn", 165, 33);
    _serverSelectBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _serverSelectBtn->setCheckable(false);
    gridLayout_3->addWidget(_serverSelectBtn, 1, 1);
    horizontalSpacer_2 = fixedSpacer(40);
    gridLayout_3->addItem(horizontalSpacer_2, 1, 0);
    horizontalSpacer_3 = fixedSpacer(2);
    gridLayout_3->addItem(horizontalSpacer_3, 1, 2);
    _addServerBtn = makeButton(_controlWdt, "_addServerBtn", 33, 33);
    gridLayout_3->addWidget(_addServerBtn, 1, 3);
    _resetLayout = makeButton(_controlWdt, "_resetLayout", WallButtonWidth, BarHeight);
    _resetLayout->setEnabled(true);
    _resetLayout->setCheckable(false);
    gridLayout_3->addWidget(_resetLayout, 1, 11);
    horizontalSpacer_4 = expandingSpacer();
    gridLayout_3->addItem(horizontalSpacer_4, 1, 4);
    _setSourceBtn = makeButton(_controlWdt, "_setSourceBtn", WallButtonWidth, BarHeight);
    gridLayout_3->addWidget(_setSourceBtn, 1, 10);
    _saveMatrixSettingBtn =
        makeButton(_controlWdt, "_saveMatrixSettingBtn", WallButtonWidth, BarHeight);
    // Lifts only the height limit set by makeButton; the minimum of 73 by 39 stays, so the width
    // is still exactly 73.
    _saveMatrixSettingBtn->setMaximumSize(WallButtonWidth, QtMaxSize);
    _saveMatrixSettingBtn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    gridLayout_3->addWidget(_saveMatrixSettingBtn, 1, 6);
    _clearSourceBtn = makeButton(_controlWdt, "_clearSourceBtn", WallButtonWidth, BarHeight);
    gridLayout_3->addWidget(_clearSourceBtn, 1, 8);
    horizontalSpacer_5 = expandingSpacer();
    gridLayout_3->addItem(horizontalSpacer_5, 1, 12);
    _MatrixSettingBtn = makeButton(_controlWdt, "_MatrixSettingBtn", WallButtonWidth, BarHeight);
    _MatrixSettingBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout_3->addWidget(_MatrixSettingBtn, 1, 7);

    gridLayout_2->addWidget(_controlWdt, 1, 0);
    verticalLayout->addWidget(_matrixWidget);

    // Needs every button to exist already, as it sets their texts without checking the pointers.
    retranslateUi(page);
    // Has to follow the naming of the widgets: it searches the page's children and connects slots
    // named on_<object>_<signal>. The names' leading underscore doubles up, as in
    // on__addServerBtn_clicked.
    QMetaObject::connectSlotsByName(page);
}

// Creates nothing, so it can be called again after a language change.
void DigitalMatrix::retranslateUi(QWidget *page)
{
    // The macro only marks the literal for Qt's translation tools and yields it unchanged;
    // translated() does the lookup at run time.
    page->setWindowTitle(
        translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", "Form")));
    _deleteServerBtn->setToolTip(translated(
        QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", "Delete server")));
    _deleteServerBtn->setText(QString());
    _serverDogBtn->setToolTip(translated(
        QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", "server switch")));
    _serverDogBtn->setText(QString());
    _editServerBtn->setToolTip(
        translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", "Edit server")));
    _editServerBtn->setText(QString());
    // Cleared on each call, so a tool tip set elsewhere must be set again afterwards.
    _connectMatrixBtn->setToolTip(QString());
    _connectMatrixBtn->setText(QString());
    _turnShowBtn->setText(
        translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", "turnshow")));
    // Likewise, a text shown on this button is lost here and has to be restored after a
    // retranslation.
    _serverSelectBtn->setText(QString());
    _addServerBtn->setText(QString());
    _resetLayout->setText(
        translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", "reset")));
    _setSourceBtn->setText(
        translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", "setsource")));
    _saveMatrixSettingBtn->setText(
        translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", "Save")));
    _clearSourceBtn->setText(
        translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", "clearSource")));
    _MatrixSettingBtn->setText(
        translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::DigitalMatrix", "EditMatrix")));
}

} // namespace Ui
} // namespace PELKO_DIGITALMATRIX_MODULE
