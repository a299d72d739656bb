#pragma once

#include <modulehost/modulehost_global.h>

#include <QPixmap>
#include <QWidget>

// Shows a compiled-in hint picture, chosen by the parent's object name and the
// user-interface language, in the size that suits the widget's width.
class MODULEHOST_EXPORT PictureWidget : public QWidget
{
    Q_OBJECT

public:
    // The parent must be set and named.
    explicit PictureWidget(QWidget *parent);
    ~PictureWidget() override;

    // The resource name the pictures start with (without the size and ".jpg").
    QString pictureBaseName() const { return m_baseName; }
    // The picture in use (may be null when the resource is missing).
    const QPixmap *currentPicture() const { return m_current; }
    const QPixmap *smallPicture() const { return m_small; }
    const QPixmap *mediumPicture() const { return m_medium; }
    const QPixmap *largePicture() const { return m_large; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_baseName;
    QPixmap *m_small;
    QPixmap *m_medium;
    QPixmap *m_large;
    QPixmap *m_current;
};
