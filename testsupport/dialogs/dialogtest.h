#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>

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

// For the preview programs: saves the whole screen once the dialog has been
// shown and painted (1.5 s after this call), then rejects it.
inline void shootAndClose(QDialog &dialog, const QString &file)
{
    QTimer::singleShot(1500, &dialog, [&dialog, file] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        dialog.reject();
    });
}

// For the preview programs, made after the application: the output folder
// (argument 1, created when missing; the current folder without it) and, with
// "zh_cn" as argument 2, the client's Chinese translation from
// <program dir>/languages.
class Preview
{
public:
    Preview(int argc, char *argv[])
        : m_folder(argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath()
                            : QDir::currentPath())
    {
        QDir().mkpath(m_folder);
        if (argc < 3 || QByteArray(argv[2]) != "zh_cn")
            return;
        if (!m_translator.load(QStringLiteral("pelkoclient_zh_cn"),
                               QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/languages")))
            std::fprintf(stderr, "the Chinese translation could not be loaded\n");
        QCoreApplication::installTranslator(&m_translator);
    }

    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
    QTranslator m_translator;
};

} // namespace dialogtest
