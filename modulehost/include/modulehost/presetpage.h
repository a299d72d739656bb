#pragma once

#include <modulehost/modulehost_global.h>

#include <uiparts/moveabledialog.h>

#include <QByteArray>
#include <QMap>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace MODULEHost {

// The "Preset" tab: the presets of the selected window's camera by id and name.
// It calls, adds and deletes presets through the player core; the table shows
// the core's map as of the last refresh, minus the rows deleted since.
class MODULEHOST_EXPORT PTZPresetWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PTZPresetWidget(QWidget *parent = nullptr);
    ~PTZPresetWidget() override;

    void clearPresets();
    // One row per entry in ascending id order; names are UTF-8.
    void setPresets(const QMap<int, QByteArray> &presets);
    void appendPresetRow(int id, const QByteArray &name);

public slots:
    void slotCallPreset();
    // Refused with a tool tip while the table holds 255 presets.
    void slotAddPreset();
    void slotDelPreset();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_addBtn;
    QTableWidget *m_table;
};

// Asks for a preset name (not empty, at most 24 bytes in the 8-bit code page)
// and adds the preset at the camera's current position.
class MODULEHOST_EXPORT AddPresetDlg : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    explicit AddPresetDlg(QWidget *parent = nullptr);
    ~AddPresetDlg() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void slotSureClicked();
    // Cuts the last characters until the name fits in 24 bytes.
    void textChanged(const QString &text);

private:
    QLineEdit *m_nameEdit;
};

} // namespace MODULEHost
