/*
 * Builds one row of push buttons with a prompt label and turns each button's click into a signal
 * of the widget, so the row itself carries out none of the operations. The constructor first
 * creates the widgets in setupUi and then calls init, which sets the starting visibility and makes
 * the connections; the order matters because init uses the pointers that setupUi stores in the
 * Form. Later calls of setMatrixStatus switch the row between its normal and its arranging look.
 */
#include <Pelko_digitalMatrix/matrixoperbuttonswt.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace PELKO_DIGITALMATRIX_MODULE {

// Plain pointers to widgets that belong to the Qt parent chain, so the struct owns none of them.
// They stay null until setupUi has run.
struct MatrixOperButtonsWt::Form
{
    QPushButton *configMatrixBt = nullptr;
    QPushButton *undoLayoutBt = nullptr;
    QPushButton *clearChannelsBt = nullptr;
    QPushButton *saveConfigBt = nullptr;
    QPushButton *backStepBt = nullptr;
    QPushButton *cancelBt = nullptr;
    QPushButton *rebootBt = nullptr;
    QPushButton *upgradeBt = nullptr;
    QPushButton *resetBt = nullptr;
    QLabel *operPromptLabel = nullptr;

    // Leaves out the prompt label, and returns null pointers if it is called before setupUi has
    // filled the fields.
    QList<QPushButton *> buttons() const
    {
        return {configMatrixBt, undoLayoutBt, clearChannelsBt, saveConfigBt, backStepBt,
                cancelBt,       rebootBt,     upgradeBt,       resetBt};
    }
};

MatrixOperButtonsWt::MatrixOperButtonsWt(QWidget *parent) : QWidget(parent), m_form(new Form)
{
    setupUi();
    init();
}

MatrixOperButtonsWt::~MatrixOperButtonsWt()
{
    // Frees only the struct with its pointers. The buttons and the label are descendants of this
    // widget and go when the QWidget base is destroyed, after this body.
    delete m_form;
}

void MatrixOperButtonsWt::setupUi()
{
    setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__MatrixOperButtonsWt"));
    setWindowTitle(QStringLiteral("MatrixOperButtonsWt"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    outer->addWidget(body);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);

    // Parents each button to the inner body widget, whose layout places it, and sets an object
    // name equal to the field's name.
    auto button = [body](const char *name, const QString &text) {
        auto *made = new QPushButton(text, body);
        made->setObjectName(QLatin1String(name));
        // At least 100 px, wider where the style's padding leaves the text
        // too little room.
        made->setMinimumWidth(100);
        made->setFixedHeight(26);
        made->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return made;
    };
    Form *f = m_form;
    f->configMatrixBt = button("configMatrixBt", tr("Config Matrix"));
    f->undoLayoutBt = button("undoLayoutBt", tr("Undo Layout"));
    f->clearChannelsBt = button("clearChannelsBt", tr("Clear Channels"));
    f->saveConfigBt = button("saveConfigBt", tr("Save Config"));
    f->backStepBt = button("backStepBt", tr("Back Step"));
    f->cancelBt = button("cancelBt", tr("Cancel"));
    f->rebootBt = button("rebootBt", tr("Reboot"));
    f->upgradeBt = button("upgradeBt", tr("Upgrade"));
    f->resetBt = button("resetBt", tr("Reset"));
    f->operPromptLabel = new QLabel(body);
    f->operPromptLabel->setObjectName(QStringLiteral("operPromptLabel"));
    QFont font = f->operPromptLabel->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setBold(false);
    f->operPromptLabel->setFont(font);

    row->addSpacing(20);
    for (QPushButton *left : {f->configMatrixBt, f->undoLayoutBt, f->clearChannelsBt,
                              f->saveConfigBt, f->backStepBt, f->cancelBt})
        row->addWidget(left);
    // The stretch takes all spare width, which keeps the six buttons before it at the left edge
    // and pushes the last three and the prompt to the right.
    row->addStretch();
    for (QPushButton *right : {f->rebootBt, f->upgradeBt, f->resetBt})
        row->addWidget(right);
    row->addWidget(f->operPromptLabel);
    row->addSpacing(10);
}

void MatrixOperButtonsWt::init()
{
    Form *f = m_form;
    setFixedHeight(34);
    f->operPromptLabel->setText(tr("Drag the numbers to match with physical screen numbers"));
    f->operPromptLabel->setProperty("pelko_grayYaHei", true);
    for (QPushButton *button : f->buttons())
        button->setProperty("shortButton", true);
    // This is the same look that setMatrixStatus(0) gives, so the row is consistent before any
    // status arrives. The casts are needed because the braced list mixes buttons and a label and
    // must have one element type.
    for (QWidget *hidden :
         {static_cast<QWidget *>(f->saveConfigBt), static_cast<QWidget *>(f->backStepBt),
          static_cast<QWidget *>(f->cancelBt), static_cast<QWidget *>(f->operPromptLabel),
          static_cast<QWidget *>(f->undoLayoutBt)})
        hidden->hide();

    connect(f->configMatrixBt, &QPushButton::clicked, this,
            &MatrixOperButtonsWt::signalConfigMatrixBtClicked);
    connect(f->undoLayoutBt, &QPushButton::clicked, this,
            &MatrixOperButtonsWt::signalUndoLayoutBtClicked);
    connect(f->clearChannelsBt, &QPushButton::clicked, this,
            &MatrixOperButtonsWt::signalClearChannelsBtClicked);
    connect(f->saveConfigBt, &QPushButton::clicked, this,
            &MatrixOperButtonsWt::signalSaveConfigBtClicked);
    connect(f->backStepBt, &QPushButton::clicked, this,
            &MatrixOperButtonsWt::signalBackStepBtClicked);
    connect(f->cancelBt, &QPushButton::clicked, this, &MatrixOperButtonsWt::signalCancelBtClicked);
    connect(f->rebootBt, &QPushButton::clicked, this, &MatrixOperButtonsWt::signalRebootBtClicked);
    connect(f->upgradeBt, &QPushButton::clicked, this,
            &MatrixOperButtonsWt::signalUpgradeBtClicked);
    connect(f->resetBt, &QPushButton::clicked, this, &MatrixOperButtonsWt::signalResetBtClicked);
}

// Status 0 shows Config Matrix and Clear Channels; status 1 hides those two and shows Save Config,
// Back Step, Cancel and the prompt instead. Any other value leaves these widgets as they were.
// Reboot, Upgrade and Reset are not touched for any status.
void MatrixOperButtonsWt::setMatrixStatus(int status)
{
    Form *f = m_form;
    if (status == 0 || status == 1) {
        const bool arranging = status == 1;
        f->configMatrixBt->setVisible(!arranging);
        f->clearChannelsBt->setVisible(!arranging);
        f->saveConfigBt->setVisible(arranging);
        f->backStepBt->setVisible(arranging);
        f->cancelBt->setVisible(arranging);
        f->operPromptLabel->setVisible(arranging);
    }
    // Stands outside the condition, so the undo button is hidden for every status, unknown values
    // included.
    f->undoLayoutBt->hide();
}

} // namespace PELKO_DIGITALMATRIX_MODULE
