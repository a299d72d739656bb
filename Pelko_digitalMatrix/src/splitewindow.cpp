/*
 * Shows a small popup with six buttons for dividing a screen into 1, 4, 9, 16, 25 or 36 parts and
 * reports the choice through sigSpliteButtonClicked. Form lays out the buttons and their captions,
 * and the constructor connects each button to a slot that passes its count to choose(). The same
 * signal carries -1 when the panel loses the focus or is hidden, so a choice is followed by a -1
 * as the panel closes. The receiver therefore has to act on the count when it arrives and not wait
 * for the last value.
 */
#include <Pelko_digitalMatrix/splitewindow.h>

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
    // The context has to match the one in the QT_TRANSLATE_NOOP marks below: the macro only marks
    // a text for extraction, and the lookup happens here.
    return QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::SpliteWindow", text);
}

} // namespace

// Button i and label i belong together, and the same index picks the names, the captions in
// retranslateUi and the slots in the constructor. A new order has to be applied to all of them.
struct SpliteWindow::Form
{
    QPushButton *buttons[6];
    QLabel *labels[6];

    void setupUi(QWidget *panel)
    {
        if (panel->objectName().isEmpty())
            panel->setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__SpliteWindow"));
        panel->resize(119, 75);
        // The width is an exact sum: margins of 10 + 10, three buttons of 23 and two gaps of 15
        // make 119. In height, the margins and two buttons of 17 take 45 of the 75, leaving 30 for
        // the two lines of captions.
        panel->setFixedSize(119, 75);
        panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto *outer = new QGridLayout(panel);
        outer->setObjectName(QStringLiteral("gridLayout_3"));
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);

        static const char *const buttonNames[6] = {"_squareoneBtn",   "_squaretwoBtn",
                                                   "_squarethreeBtn", "_squarefourBtn",
                                                   "_squarefiveBtn",  "_squaresixBtn"};
        static const char *const labelNames[6] = {"label",   "label_2", "label_3",
                                                  "label_4", "label_5", "label_6"};
        for (int row = 0; row < 2; ++row) {
            auto *line = new QWidget(panel);
            line->setObjectName(row == 0 ? QStringLiteral("widget") : QStringLiteral("widget_2"));
            auto *grid = new QGridLayout(line);
            grid->setObjectName(row == 0 ? QStringLiteral("gridLayout")
                                         : QStringLiteral("gridLayout_2"));
            grid->setHorizontalSpacing(15);
            grid->setVerticalSpacing(0);
            grid->setContentsMargins(10, row == 0 ? 6 : 1, 10, row == 0 ? 1 : 3);
            for (int c = 0; c < 3; ++c) {
                // Counts row by row: the middle button of the second row is 1 * 3 + 1 = 4,
                // captioned 25.
                const int i = row * 3 + c;
                auto *button = new QPushButton(line);
                button->setObjectName(QLatin1String(buttonNames[i]));
                button->setFixedSize(23, 17);
                button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                // A press must not take the focus from the panel, or focusOutEvent would hide it
                // before the click is complete.
                button->setFocusPolicy(Qt::NoFocus);
                grid->addWidget(button, 0, c);
                auto *label = new QLabel(line);
                label->setObjectName(QLatin1String(labelNames[i]));
                label->setFixedWidth(23);
                QFont font = label->font();
                font.setPointSize(10);
                label->setFont(font);
                label->setAlignment(Qt::AlignCenter);
                grid->addWidget(label, 1, c);
                buttons[i] = button;
                labels[i] = label;
            }
            outer->addWidget(line, row, 0);
        }
        retranslateUi(panel);
        // Looks children up by object name, so it comes after they have been named. The clicks
        // themselves are connected in the constructor.
        QMetaObject::connectSlotsByName(panel);
    }

    void retranslateUi(QWidget *panel)
    {
        // Source texts in button order, translated only when they are set.
        static const char *const counts[6] = {
            QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::SpliteWindow", "1"),
            QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::SpliteWindow", "4"),
            QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::SpliteWindow", "9"),
            QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::SpliteWindow", "16"),
            QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::SpliteWindow", "25"),
            QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::SpliteWindow", "36")};
        panel->setWindowTitle(
            translated(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::SpliteWindow", "Form")));
        for (int i = 0; i < 6; ++i) {
            labels[i]->setText(translated(counts[i]));
            buttons[i]->setText(QString());
        }
    }
};

SpliteWindow::SpliteWindow(QWidget *parent, bool flag)
    : QWidget(parent), m_form(new Form), m_flag(flag)
{
    m_form->setupUi(this);
    // Popup makes the panel a window of its own even with a parent, and a press outside closes it,
    // which leads to hideEvent.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    using Slot = void (SpliteWindow::*)();
    // Same order as Form::buttons: entry 4 reports 25, as its caption says.
    const Slot choices[6] = {
        &SpliteWindow::slotDivideOneScreen,        &SpliteWindow::slotDivideFourScreen,
        &SpliteWindow::slotDivideNineScreen,       &SpliteWindow::slotDivideSixteenScreen,
        &SpliteWindow::slotDivideTwentyfiveScreen, &SpliteWindow::slotDivideThirtysixScreen};
    for (int i = 0; i < 6; ++i)
        connect(m_form->buttons[i], &QPushButton::clicked, this, choices[i]);
}

SpliteWindow::~SpliteWindow()
{
    // The buttons and labels are children of the panel and go with it, not with the form.
    delete m_form;
}

// The count is emitted before hide(), because hiding a visible panel runs hideEvent at once and
// that emits -1. In the reverse order the -1 would come first.
void SpliteWindow::choose(int count)
{
    emit sigSpliteButtonClicked(count);
    hide();
}

void SpliteWindow::slotDivideOneScreen()
{
    choose(1);
}

void SpliteWindow::slotDivideFourScreen()
{
    choose(4);
}

void SpliteWindow::slotDivideNineScreen()
{
    choose(9);
}

void SpliteWindow::slotDivideSixteenScreen()
{
    choose(16);
}

void SpliteWindow::slotDivideTwentyfiveScreen()
{
    choose(25);
}

void SpliteWindow::slotDivideThirtysixScreen()
{
    choose(36);
}

// Reports -1 itself, and hide() brings another through hideEvent if the panel is still visible, so
// receivers have to accept -1 more than once.
void SpliteWindow::focusOutEvent(QFocusEvent *event)
{
    emit sigSpliteButtonClicked(-1);
    hide();
    QWidget::focusOutEvent(event);
}

// Covers each way of closing the panel, including a press outside it, so that the receiver learns
// it has gone even when nothing was chosen.
void SpliteWindow::hideEvent(QHideEvent *event)
{
    emit sigSpliteButtonClicked(-1);
    QWidget::hideEvent(event);
}

void SpliteWindow::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass does not paint its style sheet background by itself, so this is done
    // explicitly.
    COMMONUSELIB::paintStyleSheetBackground(this);
    QWidget::paintEvent(event);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
