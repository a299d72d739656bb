/*
 * Asks for the turn show time in seconds and accepts it only within MinSeconds to MaxSeconds.
 * setupUi creates the widgets, init sets their behaviour and connections, and the constructor then
 * enters the current value. The Set button checks the field and either accepts or shows a tip
 * beside it, while Cancel, the close button and Escape reject. The caller reads the result with
 * turnShowTime() after acceptance.
 */
#include <Pelko_digitalMatrix/turnshowtimesetdlg.h>

#include "dialogparts_p.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QVariant>

namespace PELKO_DIGITALMATRIX_MODULE {

TurnShowTimeSetDlg::TurnShowTimeSetDlg(int seconds, QWidget *parent)
    : COMMONUSELIB::MoveableDialog(parent)
{
    // Must precede init(), which uses the widget pointers assigned here.
    setupUi();
    init();
    // Entered as given, since setText is not stopped by the validator: a value of 90 is shown, and
    // Set then refuses it.
    m_turnShowTimeLineEt->setText(QString::number(seconds));
}

TurnShowTimeSetDlg::~TurnShowTimeSetDlg() = default;

void TurnShowTimeSetDlg::setupUi()
{
    DialogFrame frame(this, "PELKO_DIGITALMATRIX_MODULE__TurnShowTimeSetDlg", "Dialog",
                      QSize(350, 180), 35, true);
    QVBoxLayout *column = frame.column;
    // The frame is a local object, so the pointers needed later are copied into members.
    m_title = frame.title;
    m_closeBt = frame.closeBt;

    auto *inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(10, 0, 10, 0);
    inputRow->setSpacing(6);
    auto *timeLabel = new QLabel(tr("Turn Show Time:"), this);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    timeLabel->setFixedSize(100, 25);
    timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = timeLabel->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    timeLabel->setFont(font);
    m_turnShowTimeLineEt = new QLineEdit(this);
    m_turnShowTimeLineEt->setObjectName(QStringLiteral("turnShowTimeLineEt"));
    m_turnShowTimeLineEt->setFixedSize(140, 23);
    m_turnShowTimeLineEt->setMaxLength(100);
    auto *unitLabel = new QLabel(tr("S"), this);
    unitLabel->setObjectName(QStringLiteral("unitLabel"));
    unitLabel->setFixedSize(20, 25);
    // Written out here and again in the tip of slotSetBtClicked; both have to change along with
    // MinSeconds and MaxSeconds.
    auto *rangeLabel = new QLabel(QStringLiteral("(5-60)"), this);
    rangeLabel->setObjectName(QStringLiteral("unitLabel_2"));
    rangeLabel->setFixedSize(40, 25);
    inputRow->addWidget(timeLabel);
    inputRow->addWidget(m_turnShowTimeLineEt);
    inputRow->addWidget(unitLabel);
    inputRow->addWidget(rangeLabel);
    inputRow->addStretch();
    column->addStretch();
    column->addLayout(inputRow);
    column->addStretch();

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 20);
    buttonRow->setSpacing(30);
    m_setBt = makeBlueButton(this, "setBt", QSize(66, 26));
    m_setBt->setText(tr("Set"));
    // Enter then works like a click on Set.
    m_setBt->setDefault(true);
    m_cancleBt = makeBlueButton(this, "cancleBt", QSize(66, 26));
    m_cancleBt->setText(tr("Cancel"));
    buttonRow->addStretch();
    buttonRow->addWidget(m_setBt);
    buttonRow->addWidget(m_cancleBt);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
}

void TurnShowTimeSetDlg::init()
{
    makeWhiteFrameless(this, Qt::Window);
    m_title->setText(tr("Turn Show Time Set"));
    m_turnShowTimeLineEt->setProperty("pelko_handleAlarmDescribe", true);
    // Requested before the dialog is shown, so the field has the focus when it opens and typing
    // can start at once.
    m_turnShowTimeLineEt->setFocus();
    m_turnShowTimeLineEt->setValidator(new RangeIntValidator(MinSeconds, MaxSeconds, this));

    connect(m_setBt, &QPushButton::clicked, this, &TurnShowTimeSetDlg::slotSetBtClicked);
    connect(m_cancleBt, &QPushButton::clicked, this, &TurnShowTimeSetDlg::slotCancleBtClicked);
    connect(m_closeBt, &QPushButton::clicked, this, &TurnShowTimeSetDlg::slotCloseBtClicked);
}

// Gives 0 for empty or non-numeric text. The field keeps what was typed even after a rejection, so
// the value counts only if the dialog was accepted.
int TurnShowTimeSetDlg::turnShowTime() const
{
    return m_turnShowTimeLineEt->text().toInt();
}

// Empty text is tested first because it would convert to 0 and bring the range tip instead of the
// request to enter a time.
void TurnShowTimeSetDlg::slotSetBtClicked()
{
    if (m_turnShowTimeLineEt->text().isEmpty()) {
        showFieldTip(m_turnShowTimeLineEt, tr("Please enter turn show time!"));
        return;
    }
    const int seconds = turnShowTime();
    // Checked here again because the field can hold a number outside the range, such as one passed
    // to the constructor. A refused value leaves the dialog open.
    if (seconds >= MinSeconds && seconds <= MaxSeconds) {
        accept();
        return;
    }
    showFieldTip(m_turnShowTimeLineEt, tr("Turn show time range is:5-60!"));
}

void TurnShowTimeSetDlg::slotCancleBtClicked()
{
    reject();
}

void TurnShowTimeSetDlg::slotCloseBtClicked()
{
    reject();
}

void TurnShowTimeSetDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        reject();
    // Runs for Escape as well, so the base class sees each key press.
    MoveableDialog::keyPressEvent(event);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
