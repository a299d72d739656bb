#include <modulehost/dialogkeys.h>
#include <modulehost/presetpage.h>

#include <modulehost/playerviewcore.h>

#include "ptzwidgets_p.h"

#include <codepage/codepage.h>
#include <uiparts/startlabel.h>

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>

namespace MODULEHost {

namespace {

// The camera keeps at most 255 presets.
constexpr int MaxPresets = 255;
// A preset name takes at most 24 bytes in the 8-bit code page.
constexpr int MaxPresetNameBytes = 24;

// The longest start of text that fits in MaxPresetNameBytes of GBK, cut at a
// character boundary by the code page's own rule; a NUL ends the name.
QString fitPresetName(const QString &typed)
{
    const QString text = typed.left(typed.indexOf(QChar(0)));
    const QByteArray utf8 = text.toUtf8();
    // GBK never needs more bytes than UTF-8 for the same text.
    QByteArray gbk(utf8.size() + 1, '\0');
    if (!utf8ToAnsi(utf8.constData(), gbk.data(), gbk.size()))
        return QString();
    const int length = int(qstrlen(gbk.constData()));
    const int kept = ansiFitLength(gbk.constData(), length, MaxPresetNameBytes);
    if (kept == length)
        return text;
    // Each GBK character stands for one character of the text (one that GBK
    // lacks became '?'), so the kept bytes tell how many characters stay.
    gbk.truncate(kept);
    QByteArray keptUtf8(kept * 3 + 1, '\0');
    if (ansiToUtf8(gbk.constData(), keptUtf8.data(), keptUtf8.size()) == 0)
        return QString();
    const int characters = QString::fromUtf8(keptUtf8.constData()).toUcs4().size();
    int end = 0;
    for (int i = 0; i < characters && end < text.size(); ++i) {
        const bool pair = end + 1 < text.size() && text.at(end).isHighSurrogate() &&
                          text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

} // namespace

PTZPresetWidget::PTZPresetWidget(QWidget *parent) : QWidget(parent)
{
    auto *callBtn = ptz_p::barButton(this, QStringLiteral("_callBtn"), tr("Call Preset"), "call");
    m_addBtn = ptz_p::barButton(this, QStringLiteral("_addBtn"), tr("Add Preset"), "add");
    auto *deleteBtn =
        ptz_p::barButton(this, QStringLiteral("_deleteBtn"), tr("Delete Preset"), "delete");
    m_table = ptz_p::buildTabPage(this, QMargins(4, 3, 4, 3), 6, {callBtn, m_addBtn, deleteBtn},
                                  QStringLiteral("_presetTableWidget"), {30, 100});
    m_table->setTabKeyNavigation(false);
    m_table->setDropIndicatorShown(false);

    connect(callBtn, &QPushButton::clicked, this, &PTZPresetWidget::slotCallPreset);
    connect(m_addBtn, &QPushButton::clicked, this, &PTZPresetWidget::slotAddPreset);
    connect(deleteBtn, &QPushButton::clicked, this, &PTZPresetWidget::slotDelPreset);
}

PTZPresetWidget::~PTZPresetWidget() = default;

void PTZPresetWidget::clearPresets()
{
    m_table->setRowCount(0);
}

void PTZPresetWidget::setPresets(const QMap<int, QByteArray> &presets)
{
    for (auto it = presets.cbegin(); it != presets.cend(); ++it)
        appendPresetRow(it.key(), it.value());
}

void PTZPresetWidget::appendPresetRow(int id, const QByteArray &name)
{
    ptz_p::appendTextRow(m_table, {QString::number(id), QString::fromUtf8(name)});
}

void PTZPresetWidget::slotCallPreset()
{
    const int row = m_table->currentRow();
    if (row < 0)
        return;
    PlayerViewCore::instance()->CallPreset(m_table->item(row, 0)->text().toInt());
}

void PTZPresetWidget::slotAddPreset()
{
    if (m_table->rowCount() >= MaxPresets) {
        QToolTip::showText(m_addBtn->mapToGlobal(QPoint(0, 0)),
                           tr("Not more than 255 preset points!"));
        return;
    }
    AddPresetDlg dialog;
    dialog.exec();
}

void PTZPresetWidget::slotDelPreset()
{
    // No confirmation: the player core ignores ids it does not know.
    for (int row : ptz_p::selectedRowsDescending(m_table)) {
        PlayerViewCore::instance()->delOnePreset(m_table->item(row, 0)->text().toInt());
        m_table->removeRow(row);
    }
}

void PTZPresetWidget::paintEvent(QPaintEvent *event)
{
    ptz_p::paintStyledBackground(this);
    QWidget::paintEvent(event);
}

AddPresetDlg::AddPresetDlg(QWidget *parent) : UI_PARTS::MoveableDialog(parent)
{
    setObjectName(QStringLiteral("MODULEHost__AddPresetDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(350, 180);
    setProperty("onelineeditdlg", true);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("widget"));
    titleBar->setFixedHeight(30);
    auto *titleRow = new QHBoxLayout(titleBar);
    // The strip is only 30 high: no room for margins above and below.
    titleRow->setContentsMargins(9, 0, 9, 0);
    titleRow->addItem(new QSpacerItem(18, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *title = new QLabel(tr("Add Preset"), titleBar);
    title->setObjectName(QStringLiteral("_titleLabel"));
    titleRow->addWidget(title);
    titleRow->addItem(new QSpacerItem(18, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *closeBtn = new QPushButton(titleBar);
    closeBtn->setObjectName(QStringLiteral("_closeBtn"));
    closeBtn->setFixedSize(18, 18);
    titleRow->addWidget(closeBtn);
    column->addWidget(titleBar);

    auto *nameRow = new QHBoxLayout;
    nameRow->addStretch();
    auto *nameLabel = new UI_PARTS::StartLabel(tr("Preset Name:"), this);
    nameLabel->setObjectName(QStringLiteral("_nameLabel"));
    nameLabel->setFixedHeight(25);
    nameRow->addWidget(nameLabel);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("_nameEdit"));
    m_nameEdit->setFixedSize(200, 23);
    // No name that fits has more UTF-16 units (a character takes at least one
    // GBK byte and at most two units); the field never lays out a long paste.
    m_nameEdit->setMaxLength(2 * MaxPresetNameBytes);
    nameRow->addWidget(m_nameEdit);
    nameRow->addStretch();
    column->addLayout(nameRow);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    auto *okBtn = ptz_p::textButton(this, QStringLiteral("_okBtn"), tr("OK"), 66, 26, "blueButton");
    auto *cancelBtn =
        ptz_p::textButton(this, QStringLiteral("_cancelBtn"), tr("Cancel"), 66, 26, "blueButton");
    buttonRow->addWidget(okBtn);
    buttonRow->addWidget(cancelBtn);
    buttonRow->addStretch();
    column->addLayout(buttonRow);

    connect(m_nameEdit, &QLineEdit::textChanged, this, &AddPresetDlg::textChanged);
    connect(okBtn, &QPushButton::clicked, this, &AddPresetDlg::slotSureClicked);
    connect(cancelBtn, &QPushButton::clicked, this, &AddPresetDlg::close);
    connect(closeBtn, &QPushButton::clicked, this, &AddPresetDlg::close);
    installEventFilter(this);
    setFocus();
}

AddPresetDlg::~AddPresetDlg() = default;

void AddPresetDlg::textChanged(const QString &text)
{
    const QString fitted = fitPresetName(text);
    if (fitted != text)
        m_nameEdit->setText(fitted);
}

void AddPresetDlg::slotSureClicked()
{
    // A name of blanks is a name.
    const QByteArray name = m_nameEdit->text().toUtf8();
    if (name.isEmpty()) {
        QToolTip::showText(m_nameEdit->mapToGlobal(QPoint(0, 0)), tr("Preset Name can't be empty!"),
                           m_nameEdit);
        return;
    }
    PlayerViewCore::instance()->addOnePreset(name);
    close();
}

bool AddPresetDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && handleDialogKey(this, event, [this] { slotSureClicked(); }))
        return true;
    return UI_PARTS::MoveableDialog::eventFilter(watched, event);
}

} // namespace MODULEHost
