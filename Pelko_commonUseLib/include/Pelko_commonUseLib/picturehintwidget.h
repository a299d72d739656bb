#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <memory>

class QPixmap;

namespace COMMONUSELIB {

// Shown by a module page while no server is configured: a picture that fills
// the widget and explains the page, in one of three sizes chosen by the
// widget's width (below 1300, 1300 to 1500, above 1500), with an "Add Server"
// button over its lower right part whose click the widget only reports.
class COMMONUSELIB_EXPORT PictureHintWidget : public QWidget
{
    Q_OBJECT

public:
    enum PictureType {
        AlarmConfig = 1,
        MatrixConfig = 2,
        StorageConfig = 3,
        ElectronicMapConfig = 4,
        AccountMngr = 5, // has no pictures: only the button shows
    };
    enum PictureLanguage {
        Chinese = 0,
        English = 1,
    };

    // The parts of the picture resource names:
    // ":/pictureHint/" + type + language + resolution.
    struct PictureNameDict
    {
        QStringList resolutions;
        QMap<PictureType, QString> typeNames;
        QMap<PictureLanguage, QString> languageNames;
    };

    PictureHintWidget(PictureType type, PictureLanguage language, QWidget *parent = nullptr);
    ~PictureHintWidget() override;

    void hideAddButton();

signals:
    void addServerBtClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Form;

    void init(PictureType type, PictureLanguage language);
    // The picture of a size (0 small, 1 medium, 2 large), read on first use:
    // a page that never shows its hint reads none.
    QPixmap *picture(int size);

    static const PictureNameDict s_pictureNameDict;

    std::unique_ptr<Form> m_form;
    QPixmap *m_currentPicture = nullptr;
    std::unique_ptr<QPixmap> m_smallPicture;
    std::unique_ptr<QPixmap> m_mediumPicture;
    std::unique_ptr<QPixmap> m_largePicture;
    QString m_picturePrefix;
    int m_currentSize = 0;
};

} // namespace COMMONUSELIB
