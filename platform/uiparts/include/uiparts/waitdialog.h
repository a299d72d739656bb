#pragma once

#include <uiparts/uiparts_global.h>

#include <QDialog>
#include <QPointer>

class QLabel;

namespace UI_PARTS {

// The process-wide wait dialog shown around blocking calls.
//
// showWaitDialog never blocks: it shows the dialog (application-modal, centred
// on the main window) and returns true only when this call showed it; while
// it is already shown it only updates the text and returns false. So only the
// caller that showed it hides it again, with closeWaitDialog() or hide().
// GUI thread only.
class UIPARTS_EXPORT WaitDialog : public QDialog
{
    Q_OBJECT

public:
    static WaitDialog *instance();
    // Deletes the dialog; a later instance() makes a new one.
    static void release();

    // The dialog centres on and belongs to this window (may be null).
    void setMainWindow(QWidget *mainWindow);
    QWidget *mainWindow() const;

    void setTitle(const QString &title);
    QString title() const;
    QString text() const;

    bool showWaitDialog(const QString &text = QString());
    void closeWaitDialog();

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit WaitDialog(QWidget *parent = nullptr);
    ~WaitDialog() override;

    void centre();

    QPointer<QWidget> m_mainWindow;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_textLabel = nullptr;
};

} // namespace UI_PARTS
