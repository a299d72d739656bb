/*
 * Shows a popup with start, pause and stop buttons, each beside an icon label, and turns a click
 * into the matching signal. Form lays the icons and buttons out in two separate grids that share
 * the same row order. setStartVisible decides whether start or pause is offered, while stop stays
 * available. After a click the slots emit the action, hide the panel and then emit
 * sigHideTurnButton; losing the focus does the last two without an action.
 */
#include <Pelko_digitalMatrix/turncontrolwidget.h>

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// The form's texts are translated in the panel's context.
QString translated(const char *text)
{
    return QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::TurnControlWidget", text);
}

} // namespace

// Pointers only: the panel and its two column widgets own the children and layouts.
struct TurnControlWidget::Form
{
    QGridLayout *gridLayout_3;
    QWidget *_leftWgt;
    QGridLayout *gridLayout;
    QLabel *labelStartTurnShow;
    QLabel *labelPauseTurnShow;
    QLabel *labelStopTurnShow;
    QWidget *_rightWgt;
    QGridLayout *gridLayout_2;
    QPushButton *_startTurnShowBtn;
    QPushButton *_pauseTurnShowBtn;
    QPushButton *_closeTurnShowBtn;

    void setupUi(QWidget *panel)
    {
        if (panel->objectName().isEmpty())
            panel->setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__TurnControlWidget"));
        panel->resize(110, 60);
        // The height range fits the icon column: three rows need 5 + 20 + 5 + 20 + 5 + 20 + 5 =
        // 80, and the two left after setStartVisible need 55, which the minimum of 60 covers.
        panel->setMinimumSize(110, 60);
        panel->setMaximumSize(110, 80);
        panel->setStyleSheet(QString());
        gridLayout_3 = new QGridLayout(panel);
        gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
        gridLayout_3->setSpacing(0);
        gridLayout_3->setContentsMargins(0, 0, 0, 0);

        _leftWgt = new QWidget(panel);
        _leftWgt->setObjectName(QStringLiteral("_leftWgt"));
        // The icon width of 21 plus margins of 5 on both sides; the buttons get the other 79 of
        // the 110.
        _leftWgt->setFixedWidth(31);
        gridLayout = new QGridLayout(_leftWgt);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setHorizontalSpacing(0);
        gridLayout->setVerticalSpacing(5);
        gridLayout->setContentsMargins(5, 5, 5, 5);
        // Needs _leftWgt and its grid to exist already. The row given here has to equal the row of
        // the matching button, since nothing else ties the two columns together.
        const auto icon = [this](const char *name, int row) {
            auto *label = new QLabel(_leftWgt);
            label->setObjectName(QLatin1String(name));
            label->setFixedSize(21, 20);
            gridLayout->addWidget(label, row, 0);
            return label;
        };
        labelStartTurnShow = icon("labelStartTurnShow", 0);
        labelPauseTurnShow = icon("labelPauseTurnShow", 1);
        labelStopTurnShow = icon("labelStopTurnShow", 2);
        gridLayout_3->addWidget(_leftWgt, 0, 0);

        _rightWgt = new QWidget(panel);
        _rightWgt->setObjectName(QStringLiteral("_rightWgt"));
        gridLayout_2 = new QGridLayout(_rightWgt);
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
        gridLayout_2->setSpacing(0);
        gridLayout_2->setContentsMargins(0, 0, 0, 0);
        const auto button = [this](const char *name, int row) {
            auto *b = new QPushButton(_rightWgt);
            b->setObjectName(QLatin1String(name));
            // Keeps the focus on the panel during a press; otherwise focusOutEvent would hide it
            // before the click is complete.
            b->setFocusPolicy(Qt::NoFocus);
            // A push button normally has a fixed height; Preferred lets the buttons grow to fill
            // the column, whose grid has no spacing or margins.
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            gridLayout_2->addWidget(b, row, 0);
            return b;
        };
        _startTurnShowBtn = button("_startTurnShowBtn", 0);
        _pauseTurnShowBtn = button("_pauseTurnShowBtn", 1);
        _closeTurnShowBtn = button("_closeTurnShowBtn", 2);
        gridLayout_3->addWidget(_rightWgt, 0, 1);

        retranslateUi(panel);
        // Finds children by object name, so it has to follow their creation. The button clicks are
        // connected in the constructor.
        QMetaObject::connectSlotsByName(panel);
    }

    // The words are on the buttons only; the icon labels carry no text.
    void retranslateUi(QWidget *panel)
    {
        panel->setWindowTitle(
            translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::TurnControlWidget", "Form")));
        labelStartTurnShow->setText(QString());
        labelPauseTurnShow->setText(QString());
        labelStopTurnShow->setText(QString());
        _startTurnShowBtn->setText(translated(
            QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::TurnControlWidget", "start")));
        _pauseTurnShowBtn->setText(translated(
            QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::TurnControlWidget", "pause")));
        _closeTurnShowBtn->setText(
            translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::TurnControlWidget", "stop")));
    }
};

TurnControlWidget::TurnControlWidget(QWidget *parent) : QWidget(parent), m_form(new Form)
{
    m_form->setupUi(this);
    // Popup turns the panel into a separate window even with a parent, and a press outside closes
    // it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    connect(m_form->_startTurnShowBtn, &QPushButton::clicked, this,
            &TurnControlWidget::slotStartTurn);
    connect(m_form->_pauseTurnShowBtn, &QPushButton::clicked, this,
            &TurnControlWidget::slotPauseTurn);
    connect(m_form->_closeTurnShowBtn, &QPushButton::clicked, this,
            &TurnControlWidget::slotStopTurn);
}

TurnControlWidget::~TurnControlWidget()
{
    // Frees the struct alone; the widgets are deleted as children of the panel.
    delete m_form;
}

// Offers start when true and pause when false, switching each button together with its icon so
// that the two columns keep the same rows. Hidden widgets take no room in a grid, so the remaining
// rows move up. Until the first call all three rows are visible.
void TurnControlWidget::setStartVisible(bool start)
{
    m_form->_startTurnShowBtn->setVisible(start);
    m_form->labelStartTurnShow->setVisible(start);
    m_form->_pauseTurnShowBtn->setVisible(!start);
    m_form->labelPauseTurnShow->setVisible(!start);
}

// The action goes out before the panel hides, so a directly connected receiver runs while it is
// still visible. sigHideTurnButton comes last and tells that the panel is gone. The pause and stop
// slots keep the same order.
void TurnControlWidget::slotStartTurn()
{
    emit sigStartTurn();
    hide();
    emit sigHideTurnButton();
}

void TurnControlWidget::slotPauseTurn()
{
    emit sigPauseTurn();
    hide();
    emit sigHideTurnButton();
}

void TurnControlWidget::slotStopTurn()
{
    emit sigStopTurn();
    hide();
    emit sigHideTurnButton();
}

// Leaving the panel counts as closing it without a choice: no action signal is sent, only the
// notice that it has been hidden.
void TurnControlWidget::focusOutEvent(QFocusEvent *event)
{
    hide();
    emit sigHideTurnButton();
    QWidget::focusOutEvent(event);
}

void TurnControlWidget::paintEvent(QPaintEvent *event)
{
    // Needed because a QWidget subclass does not draw a style sheet background on its own.
    COMMONUSELIB::paintStyleSheetBackground(this);
    QWidget::paintEvent(event);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
