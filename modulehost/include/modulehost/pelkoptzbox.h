#pragma once

#include <modulehost/modulehost_global.h>

#include <QWidget>

namespace MODULEHost {

class PTZConfigTabWid;

// The live view's pan-tilt-zoom panel: a direction pad, the aperture, focus and
// zoom buttons and two assist switches, which command the camera of the
// selected window while held, and below them the preset and patrol tabs.
//
// The button slots are bound by object name (on_<button>_pressed), so the
// buttons' object names are part of the interface.
class MODULEHOST_EXPORT PelkoptzBox : public QWidget
{
    Q_OBJECT

public:
    explicit PelkoptzBox(QWidget *parent = nullptr);
    ~PelkoptzBox() override;

    // Loads the player core's presets and patrol into the tabs, or empties and
    // disables the tabs; the command buttons stay as they are.
    void updatePtzData(bool hasData);

public slots:
    // Enables the whole panel for state 2 only.
    void slotPTZStateChanged(int state);

private slots:
    void on__cloudupBtn_pressed();
    void on__cloudupBtn_released();
    void on__clouddownBtn_pressed();
    void on__clouddownBtn_released();
    void on__cloudleftBtn_pressed();
    void on__cloudleftBtn_released();
    void on__cloudrightBtn_pressed();
    void on__cloudrightBtn_released();
    void on__cloudcentreBtn_pressed();
    void on__cloudcentreBtn_released();
    void on__apertureaddBtn_pressed();
    void on__apertureaddBtn_released();
    void on__aperturereduceBtn_pressed();
    void on__aperturereduceBtn_released();
    void on__focusaddBtn_pressed();
    void on__focusaddBtn_released();
    void on__focusreduceBtn_pressed();
    void on__focusreduceBtn_released();
    void on__zoomaddBtn_pressed();
    void on__zoomaddBtn_released();
    void on__zoomreduceBtn_pressed();
    void on__zoomreduceBtn_released();
    void on__assistLeft_clicked();
    void on__assistRight_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();

    PTZConfigTabWid *m_advanceSetting = nullptr;
    bool assistLeftOn = false;
    bool assistRightOn = false;
};

} // namespace MODULEHost
