#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace COMMONUSELIB {
class PictureHintWidget;
}

namespace PELKO_DIGITALMATRIX_MODULE {

class DigitalMatrix;
class LinuxDigitalMatrixPage;

// The module's page in the "Digital Matrix" tab: the X86 wall page and the
// Linux decoder page in a stack, and a picture hint in their place while no
// decoder server is configured. The kind of the first decoder server chooses
// the page; a server added from the hint goes to the page of its kind, which
// stores it. When a page loses its last server the choice is made again.
class PELKO_DIGITALMATRIX_EXPORT DigitalMatrixConfigPage : public QWidget
{
    Q_OBJECT

public:
    explicit DigitalMatrixConfigPage(QWidget *parent = nullptr);
    ~DigitalMatrixConfigPage() override;

    DigitalMatrix *x86Page() const;
    LinuxDigitalMatrixPage *linuxPage() const;

signals:
    void signalAddX86DigitalMatrixServerFromPictureHint(
        const DigitalMatrixServerInfo &digitalMatrixServerInfo);
    void signalAddLinuxDigitalMatrixServerFromPictureHint(
        const DigitalMatrixServerInfo &digitalMatrixServerInfo);

public slots:
    void slotAddServerBtClicked();
    void slotMatrixServerDeleteAll();

private:
    void setupUi();
    void init();
    void initPictureHint();
    void showPictureHint();
    void hidePictureHint();
    void showPageByServerTypeAlreadyConfig();

    QVBoxLayout *m_layout = nullptr;
    QStackedWidget *m_stack = nullptr;
    DigitalMatrix *m_x86Page = nullptr;
    LinuxDigitalMatrixPage *m_linuxPage = nullptr;
    COMMONUSELIB::PictureHintWidget *m_pictureHint = nullptr;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
