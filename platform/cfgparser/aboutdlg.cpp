/*
 * Builds the about dialog entirely in its constructor: a title, a logo beside three lines of text,
 * and an OK button that closes it. The logo comes from the current style folder of SystemConfig
 * and the version from the application object. Both are read once, so the application version must
 * be set before the dialog is created.
 */
#include <cfgparser/aboutdlg.h>

#include <cfgparser/systemconfig.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace PARSERCFG {

AboutDlg::AboutDlg(QWidget *parent) : UI_PARTS::MoveableDialog(parent)
{
    // Style sheet selectors and findChild() can match object names and dynamic properties, so
    // renaming one can silently lose its styling.
    setObjectName(QStringLiteral("PARSERCFG__AboutDlg"));
    setProperty("modelChildWidget", true);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("About"));
    // The size is fixed, so the dialog cannot grow with its texts; the long ones wrap instead.
    setFixedSize(420, 260);

    auto *title = new QLabel(tr("About"), this);
    title->setObjectName(QStringLiteral("_titleLabel"));
    title->setProperty("childWindowTitleLabel", true);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("_logoLabel"));
    logo->setFixedSize(64, 64);
    // A picture of any size is stretched to the 64 by 64 label; a missing file leaves the label
    // blank.
    logo->setScaledContents(true);
    logo->setPixmap(
        QPixmap(SystemConfig::instance()->stylePath() + QStringLiteral("images/about_logo.png")));
    auto *product = new QLabel(tr("Brenlow Pelko Ostrel"), this);
    product->setObjectName(QStringLiteral("_productLabel"));
    // Translated names may be longer than the line the box offers.
    product->setWordWrap(true);
    auto *version = new QLabel(tr("Version %1").arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("_versionLabel"));
    auto *copyright = new QLabel(tr("Copyright (C) Brenlow. All rights reserved."), this);
    copyright->setObjectName(QStringLiteral("_copyrightLabel"));
    copyright->setWordWrap(true);

    auto *texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(copyright);
    // Takes up the spare height, so the lines stay together at the top.
    texts->addStretch(1);
    auto *body = new QHBoxLayout;
    body->setSpacing(18);
    body->addWidget(logo, 0, Qt::AlignTop);
    // The texts get all width the logo leaves: 420 less margins of 36, the logo's 64 and the
    // spacing of 18 makes 302.
    body->addLayout(texts, 1);

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("_okBtn"));
    ok->setProperty("blueButton", true);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    // Passing this installs the layout on the dialog, which already owns the widgets as their
    // parent; nothing needs deleting by hand.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 16);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
}

AboutDlg::~AboutDlg() = default;

} // namespace PARSERCFG
