/*
 * Shows a small frameless dialog that asks for a one-line description and is accepted only when
 * that line is not empty. Each change of the text goes through handleDescribeText(), which cuts it
 * to a byte limit and strips two forbidden characters, so the line edit settles on cleaned text
 * that describeText() then returns. Cancel, the close button and Escape all end in reject(). The
 * constructor builds the widgets first, because the focus and the connections after it need them.
 */
#include <Pelko_alarm/handlealarmdlg.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextCodec>
#include <QToolTip>
#include <QVBoxLayout>

namespace PELKO_ALARM_MODULE {

namespace {

// The line edit's own limit, in characters; the byte limit is checked as
// the text changes.
constexpr int DescribeMaxLength = 100;

// Counts encoded bytes, not characters: in GBK an ASCII letter takes one byte and a Chinese
// character two, so "a中" gives 3. The codec is looked up on the first call only and belongs to Qt,
// so it must not be deleted.
int gbkLength(const QString &text)
{
    static QTextCodec *const gbk = QTextCodec::codecForName("GBK");
    return gbk->fromUnicode(text).size();
}

// Drops the last character, a surrogate pair whole.
void chopCharacter(QString &text)
{
    // The size test comes first so that at(size - 2) is never read on a text of one unit. Chopping
    // one unit off a surrogate pair would leave a lone high surrogate behind.
    const int size = text.size();
    text.chop(size >= 2 && text.at(size - 1).isLowSurrogate() && text.at(size - 2).isHighSurrogate()
                  ? 2
                  : 1);
}

QSpacerItem *spacer(int w, int h, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return new QSpacerItem(w, h, horizontal, vertical);
}

} // namespace

QString handleDescribeText(const QString &text, bool *forbidden)
{
    QString out = text;
    // Each pass measures the shortened text again, since the characters differ in their number of
    // bytes.
    while (gbkLength(out) > HandleDescribeMaxBytes)
        chopCharacter(out);
    // Looked for after the cut, so a quote that the cut already dropped is not reported. Removing
    // characters only shortens the text, so the byte limit still holds afterwards. A short "it's"
    // becomes "its" with found set to true.
    const bool found = out.contains(QLatin1Char('\'')) || out.contains(QLatin1Char('\\'));
    if (found) {
        out.remove(QLatin1Char('\''));
        out.remove(QLatin1Char('\\'));
    }
    // Callers that only want the cleaned text may pass null. Otherwise the flag is written in both
    // cases, so it needs no starting value.
    if (forbidden)
        *forbidden = found;
    return out;
}

HandleAlarmDlg::HandleAlarmDlg(QWidget *parent) : COMMONUSELIB::MoveableDialog(parent)
{
    setupUi();
    // Without a system frame there is no native title bar, so the title row and close button from
    // setupUi() take its place.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("pelko_handleAlarmDlg", true);
    m_describeLineEt->setFocus();
    connect(m_handleBt, &QPushButton::clicked, this, &HandleAlarmDlg::slotHandleBtClicked);
    connect(m_cancleBt, &QPushButton::clicked, this, &HandleAlarmDlg::slotCancleBtClicked);
    connect(m_closeBt, &QPushButton::clicked, this, &HandleAlarmDlg::slotCloseBtClicked);
    // textChanged also fires for text set by code, unlike textEdited, so such text is cleaned too.
    connect(m_describeLineEt, &QLineEdit::textChanged, this, &HandleAlarmDlg::slotNameTextChanged);
}

void HandleAlarmDlg::setupUi()
{
    setObjectName(QStringLiteral("PELKO_ALARM_MODULE__HandleAlarmDlg"));
    setFixedSize(350, 180);
    setWindowTitle(tr("Dialog"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    // Only the left margin keeps the layout's default value; the others are fixed here.
    verticalLayout->setContentsMargins(verticalLayout->contentsMargins().left(), 0, 9, 0);

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("widget_title"));
    auto *titleLayout = new QHBoxLayout(titleWidget);
    titleLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tr("Handle"), titleWidget);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setProperty("pelko_handleAlarmTitle", true);
    m_closeBt = new QPushButton(titleWidget);
    m_closeBt->setObjectName(QStringLiteral("closeBt"));
    m_closeBt->setFixedSize(18, 18);
    m_closeBt->setProperty("pelko_closeBt", true);
    // This fixed spacer offsets the 18 pixel close button at the other end, so the two expanding
    // spacers leave the title close to the middle.
    titleLayout->addItem(spacer(26, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    titleLayout->addItem(spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleLayout->addWidget(title);
    titleLayout->addItem(spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleLayout->addWidget(m_closeBt);
    verticalLayout->addWidget(titleWidget);
    verticalLayout->addItem(spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Minimum));

    auto *describeRow = new QHBoxLayout;
    describeRow->setObjectName(QStringLiteral("horizontalLayout"));
    describeRow->setContentsMargins(5, describeRow->contentsMargins().top(),
                                    describeRow->contentsMargins().right(),
                                    describeRow->contentsMargins().bottom());
    auto *caption = new QLabel(tr("Describe:"), this);
    caption->setObjectName(QStringLiteral("label"));
    caption->setFixedSize(90, 25);
    QFont captionFont = caption->font();
    captionFont.setFamily(QStringLiteral("微软雅黑"));
    caption->setFont(captionFont);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_describeLineEt = new QLineEdit(this);
    m_describeLineEt->setObjectName(QStringLiteral("describeLineEt"));
    m_describeLineEt->setFixedSize(200, 23);
    // This limit can't replace the one in bytes: 100 Chinese characters fit it but take 200 bytes
    // in GBK.
    m_describeLineEt->setMaxLength(DescribeMaxLength);
    m_describeLineEt->setProperty("pelko_handleAlarmDescribe", true);
    describeRow->addWidget(caption);
    describeRow->addWidget(m_describeLineEt);
    describeRow->addItem(spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(describeRow);
    verticalLayout->addItem(spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonRow->setSpacing(0);
    m_handleBt = new QPushButton(tr("Handle"), this);
    m_handleBt->setObjectName(QStringLiteral("handleBt"));
    m_cancleBt = new QPushButton(tr("Cancel"), this);
    m_cancleBt->setObjectName(QStringLiteral("cancleBt"));
    for (QPushButton *button : {m_handleBt, m_cancleBt}) {
        button->setFixedSize(66, 26);
        button->setProperty("pelko_blueButton", true);
        // Enter in the line edit must not press a button of its own accord.
        button->setAutoDefault(false);
    }
    // The expanding spacer takes the spare width and pushes both buttons to the right, where the
    // last fixed spacer keeps them off the edge.
    buttonRow->addItem(spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(m_handleBt);
    buttonRow->addItem(spacer(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttonRow->addWidget(m_cancleBt);
    buttonRow->addItem(spacer(25, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    verticalLayout->addLayout(buttonRow);
    verticalLayout->addItem(spacer(20, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
}

QString HandleAlarmDlg::describeText() const
{
    return m_describeLineEt->text();
}

void HandleAlarmDlg::showFieldTip(const QString &text)
{
    // QToolTip expects global coordinates, so the line edit's top left corner is mapped first.
    QToolTip::showText(m_describeLineEt->mapToGlobal(QPoint(0, 0)), text, m_describeLineEt);
}

void HandleAlarmDlg::slotHandleBtClicked()
{
    // Typing nothing but a quote ends here as well, because the text was already cleaned to empty.
    // The dialog then stays open for another try.
    if (m_describeLineEt->text().isEmpty()) {
        showFieldTip(tr("Describe can't be empty!"));
        return;
    }
    accept();
}

void HandleAlarmDlg::slotCancleBtClicked()
{
    reject();
}

void HandleAlarmDlg::slotCloseBtClicked()
{
    reject();
}

void HandleAlarmDlg::slotNameTextChanged(const QString &lineEditStr)
{
    bool forbidden = false;
    // For "a'b" the tip appears and setText("ab") enters this slot again; "ab" comes back
    // unchanged with no forbidden character, so the second run ends it.
    const QString cleaned = handleDescribeText(lineEditStr, &forbidden);
    if (forbidden)
        showFieldTip(tr("Input can't be ' or \\ !"));
    // Setting the text runs this slot again, which then finds nothing to do.
    if (cleaned != lineEditStr)
        m_describeLineEt->setText(cleaned);
}

void HandleAlarmDlg::keyPressEvent(QKeyEvent *event)
{
    // Once: the base dialog would reject a second time.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    MoveableDialog::keyPressEvent(event);
}

} // namespace PELKO_ALARM_MODULE
