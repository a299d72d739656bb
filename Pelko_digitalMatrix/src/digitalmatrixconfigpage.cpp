/*
 * Builds a configuration page that stacks an x86 matrix page and a Linux one, and pairs them with
 * a picture hint that offers to add a server. Which of these is shown follows the server kind read
 * from DigitalMatrixInteractionPort, read again at start-up, after an add and after either page
 * reports that its servers are all deleted. A server added from the hint goes by signal to the
 * page of its kind, which does the storing; this class keeps no copy of the server data.
 */
#include <Pelko_digitalMatrix/digitalmatrixconfigpage.h>

#include <Pelko_digitalMatrix/digitalmatrix.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>
#include <Pelko_digitalMatrix/modifydigitalmatrixserverdlg.h>

#include "serverkindpages_p.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace PELKO_DIGITALMATRIX_MODULE {

DigitalMatrixConfigPage::DigitalMatrixConfigPage(QWidget *parent) : QWidget(parent)
{
    setupUi();
    init();
}

DigitalMatrixConfigPage::~DigitalMatrixConfigPage() = default;

DigitalMatrix *DigitalMatrixConfigPage::x86Page() const
{
    return m_x86Page;
}

LinuxDigitalMatrixPage *DigitalMatrixConfigPage::linuxPage() const
{
    return m_linuxPage;
}

void DigitalMatrixConfigPage::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__DigitalMatrixConfigPage"));
    resize(542, 399);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(6);
    m_layout->setContentsMargins(11, 11, 11, 11);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // Both pages are created without a parent; addWidget hands them to the stack, which then owns
    // and deletes them. The order of the two addWidget calls fixes the indexes, x86 at 0 and Linux
    // at 1, and slotAddServerBtClicked relies on those numbers.
    m_x86Page = new DigitalMatrix();
    m_x86Page->setObjectName(QStringLiteral("page"));
    m_stack->addWidget(m_x86Page);
    m_linuxPage = new LinuxDigitalMatrixPage();
    m_linuxPage->setObjectName(QStringLiteral("page_2"));
    m_stack->addWidget(m_linuxPage);
    m_layout->addWidget(m_stack);
    setWindowTitle(tr("DigitalMatrixConfigPage"));
    m_stack->setCurrentIndex(1);
    QMetaObject::connectSlotsByName(this);
}

void DigitalMatrixConfigPage::init()
{
    // The hint has to exist first, since both the page choice and the first connect below use
    // m_pictureHint.
    initPictureHint();
    showPageByServerTypeAlreadyConfig();
    connect(m_pictureHint, &COMMONUSELIB::PictureHintWidget::addServerBtClicked, this,
            &DigitalMatrixConfigPage::slotAddServerBtClicked);
    connect(this, &DigitalMatrixConfigPage::signalAddLinuxDigitalMatrixServerFromPictureHint,
            m_linuxPage, &LinuxDigitalMatrixPage::slotAddDigitalMatrixServer);
    connect(this, &DigitalMatrixConfigPage::signalAddX86DigitalMatrixServerFromPictureHint,
            m_x86Page, &DigitalMatrix::slotAddServerFromPictrueHint);
    connect(m_x86Page, &DigitalMatrix::signalX86MatrixServerDeleteAll, this,
            &DigitalMatrixConfigPage::slotMatrixServerDeleteAll);
    connect(m_linuxPage, &LinuxDigitalMatrixPage::signalLinuxMatrixServerDeleteAll, this,
            &DigitalMatrixConfigPage::slotMatrixServerDeleteAll);
}

void DigitalMatrixConfigPage::initPictureHint()
{
    m_pictureHint = addPictureHint(COMMONUSELIB::PictureHintWidget::MatrixConfig, this);
}

void DigitalMatrixConfigPage::showPictureHint()
{
    setPictureHintShown(true, m_pictureHint, m_stack, m_layout);
}

void DigitalMatrixConfigPage::hidePictureHint()
{
    setPictureHintShown(false, m_pictureHint, m_stack, m_layout);
}

void DigitalMatrixConfigPage::showPageByServerTypeAlreadyConfig()
{
    showPageOfServerKind(DigitalMatrixInteractionPort::instance()->configuredServerKind(),
                         m_pictureHint, m_stack, m_layout);
}

void DigitalMatrixConfigPage::slotAddServerBtClicked()
{
    // The dialog is gone before the hand-over: the receiving page's wait
    // lets events in, and this page may be destroyed meanwhile.
    const std::optional<DigitalMatrixServerInfo> added =
        ModifyDigitalMatrixServerDlg::askServer(this);
    // An empty result ends here, with the stack and the hint left as they were.
    if (!added)
        return;
    const DigitalMatrixServerInfo info = *added;
    const QPointer<DigitalMatrixConfigPage> alive(this);
    // Kind 1 selects index 0, the x86 page; every other value, for example 0 or 2, falls through
    // to the Linux page at index 1.
    if (info.kind == 1) {
        m_stack->setCurrentIndex(0);
        emit signalAddX86DigitalMatrixServerFromPictureHint(info);
    } else {
        m_stack->setCurrentIndex(1);
        emit signalAddLinuxDigitalMatrixServerFromPictureHint(info);
    }
    // The connections are direct within the GUI thread, so the receiving slot has returned by now.
    // If the page was destroyed during it, the QPointer reads null and no member may be touched.
    if (!alive)
        return;
    // The receiving page stores the server; a refused one leaves the hint.
    showPageByServerTypeAlreadyConfig();
}

void DigitalMatrixConfigPage::slotMatrixServerDeleteAll()
{
    showPageByServerTypeAlreadyConfig();
}

} // namespace PELKO_DIGITALMATRIX_MODULE
