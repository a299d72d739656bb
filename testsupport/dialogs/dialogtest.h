#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

namespace dialogtest {

// The form's child of that name and kind; a missing one stops the test, so
// a renamed field fails loudly instead of crashing on null.
template <typename T> T *field(QWidget &dialog, const char *name)
{
    T *widget = dialog.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no field %s", name);
    return widget;
}

// Destroys `target` from the events that `watched` lets in as it comes up,
// as a nested wait (a data-center request answering) would: the page under
// test is then gone while its own wait shows. Does nothing once the target
// is gone.
class DestroyWhenShown : public QObject
{
public:
    DestroyWhenShown(QWidget *watched, QWidget *target) : m_target(target)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_target) {
            const QPointer<QWidget> target = m_target;
            QMetaObject::invokeMethod(
                this, [target] { delete target.data(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> m_target;
};

// For the preview programs: saves the whole screen once the dialog has been
// shown and painted (1.5 s after this call), then rejects it.
inline void shootAndClose(QDialog &dialog, const QString &file)
{
    QTimer::singleShot(1500, &dialog, [&dialog, file] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        dialog.reject();
    });
}

// For the preview programs: the output folder (the first argument, else the
// current folder), created; with "zh_cn" as the second argument, the client's
// Chinese translation from <program dir>/languages is installed.
inline QString startPreview(int argc, char *argv[], QTranslator &translator)
{
    const QString out =
        argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : QDir::currentPath();
    QDir().mkpath(out);
    if (argc > 2 && QByteArray(argv[2]) == "zh_cn") {
        if (!translator.load(QStringLiteral("pelkoclient_zh_cn"),
                             QCoreApplication::applicationDirPath() + QStringLiteral("/languages")))
            qWarning("the Chinese translation could not be loaded");
        QCoreApplication::installTranslator(&translator);
    }
    return out;
}

} // namespace dialogtest
