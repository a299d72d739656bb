#pragma once

#include <QDialog>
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

// For the preview programs: with "zh_cn" as the language argument, installs
// the client's Chinese translation from <program dir>/languages.
inline void installPreviewLanguage(QTranslator &translator, const char *language)
{
    if (!language || QByteArray(language) != "zh_cn")
        return;
    if (!translator.load(QStringLiteral("pelkoclient_zh_cn"),
                         QCoreApplication::applicationDirPath() + QStringLiteral("/languages")))
        std::fprintf(stderr, "the Chinese translation could not be loaded\n");
    QCoreApplication::installTranslator(&translator);
}

} // namespace dialogtest
