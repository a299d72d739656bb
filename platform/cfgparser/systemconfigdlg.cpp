/*
 * Edits three entries of the INI file that SystemConfig names: the record path and two stream
 * choices. The constructor copies them into the widgets, and from then on the widgets hold the
 * pending state. Typed path text passes through slotPathEdited, which filters it, while
 * slotBrowseClicked fills the field from a folder picker. The file is touched only by
 * slotSaveClicked, which creates it if needed, writes all three entries and accepts the dialog
 * once the write has succeeded.
 */
#include <cfgparser/systemconfigdlg.h>

#include <cfgparser/pelkomessagebox.h>
#include <cfgparser/systemconfig.h>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

namespace PARSERCFG {

namespace {

// The part before the slash is the INI group. The spelling vidoCode is part of the file format:
// changed here alone, stored choices would go unread and the box would show Main Stream.
const QString kPathKey = QStringLiteral("Storage/path");
const QString kVideoKey = QStringLiteral("Stream/vidoCode");
const QString kMatrixKey = QStringLiteral("Stream/matrixCode");

// The item data, not the translated label, is what gets saved. Only "2" selects the second entry;
// "1", a missing key or a stray value such as "sub" all give index 0.
QComboBox *streamBox(QWidget *parent, const QString &objectName, const QString &value)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setProperty("whitecombobox", true);
    box->addItem(systemconfigdlg::tr("Main Stream"), QStringLiteral("1"));
    box->addItem(systemconfigdlg::tr("Sub Stream"), QStringLiteral("2"));
    box->setCurrentIndex(value == QLatin1String("2") ? 1 : 0);
    return box;
}

// QSettings would create the file readable by everyone; a file that exists
// keeps its mode through every later write.
void createOwnerOnly(const QString &path)
{
    // Without O_TRUNC, entries already in the file survive. The mode counts only when the call
    // creates the file. A failed open is not reported here; slotSaveClicked judges the outcome by
    // the status of QSettings.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

systemconfigdlg::systemconfigdlg(QWidget *parent) : UI_PARTS::MoveableDialog(parent)
{
    setObjectName(QStringLiteral("PARSERCFG__systemconfigdlg"));
    // Dynamic properties like this one are hooks for style sheet selectors. They are set before
    // the dialog is shown, since Qt does not restyle a widget when such a property changes later.
    setProperty("modelChildWidget", true);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("System Config"));
    setFixedSize(480, 280);

    const QSettings settings(SystemConfig::instance()->configFile(), QSettings::IniFormat);

    auto *title = new QLabel(tr("System Config"), this);
    title->setObjectName(QStringLiteral("_titleLabel"));
    title->setProperty("childWindowTitleLabel", true);

    m_pathEdit = new QLineEdit(settings.value(kPathKey).toString(), this);
    m_pathEdit->setObjectName(QStringLiteral("_pathEdit"));
    m_pathEdit->setPlaceholderText(tr("./RecordDir/"));
    // textEdited fires for user input but not for setText(), so the slot can write the cleaned
    // text back without calling itself again.
    connect(m_pathEdit, &QLineEdit::textEdited, this, &systemconfigdlg::slotPathEdited);
    auto *browse = new QPushButton(tr("Browse..."), this);
    browse->setObjectName(QStringLiteral("_browseBtn"));
    browse->setProperty("shortButton", true);
    connect(browse, &QPushButton::clicked, this, &systemconfigdlg::slotBrowseClicked);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(browse);

    m_videoStream =
        streamBox(this, QStringLiteral("_videoStreamBox"), settings.value(kVideoKey).toString());
    m_matrixStream =
        streamBox(this, QStringLiteral("_matrixStreamBox"), settings.value(kMatrixKey).toString());

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(14);
    const auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setProperty("childWindowEditLabel", true);
        return l;
    };
    form->addRow(label(tr("Record Path:")), pathRow);
    form->addRow(label(tr("Live Stream:")), m_videoStream);
    form->addRow(label(tr("Video Wall Stream:")), m_matrixStream);

    auto *save = new QPushButton(tr("Save"), this);
    save->setObjectName(QStringLiteral("_saveBtn"));
    save->setProperty("blueButton", true);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &systemconfigdlg::slotSaveClicked);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("_cancelBtn"));
    cancel->setProperty("blueButton", true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 16);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
}

systemconfigdlg::~systemconfigdlg() = default;

void systemconfigdlg::slotSaveClicked()
{
    // Has to come before QSettings writes: the mode is fixed when the file is created.
    createOwnerOnly(SystemConfig::instance()->configFile());
    QSettings settings(SystemConfig::instance()->configFile(), QSettings::IniFormat);
    const QString path = m_pathEdit->text().trimmed();
    // A blank path removes the key instead of storing an empty one, so readers see it as not
    // configured.
    if (path.isEmpty())
        settings.remove(kPathKey);
    else
        settings.setValue(kPathKey, path);
    settings.setValue(kVideoKey, m_videoStream->currentData());
    settings.setValue(kMatrixKey, m_matrixStream->currentData());
    // Forces the write now, so that status() can report a failure while the dialog is still open.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        PelkomessageBox::warning(this, tr("System Config"),
                                 tr("Save config fail! Please check the file permission."));
        // The dialog stays open with the input intact, ready for another try.
        return;
    }
    accept();
}

void systemconfigdlg::slotBrowseClicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Record Path"),
                                                             SystemConfig::instance()->storePath());
    // A cancelled picker returns an empty string, which must not wipe the field.
    if (!folder.isEmpty())
        m_pathEdit->setText(folder);
}

void systemconfigdlg::slotPathEdited(const QString &text)
{
    // Text without either character is left alone, because setText() would move the cursor to the
    // end on every keystroke.
    if (!text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('\\')))
        return;
    QString cleaned = text;
    cleaned.remove(QLatin1Char('\'')).remove(QLatin1Char('\\'));
    m_pathEdit->setText(cleaned);
    QToolTip::showText(m_pathEdit->mapToGlobal(QPoint(0, 0)), tr("Input can't be ' or \\ !"),
                       m_pathEdit);
}

} // namespace PARSERCFG
