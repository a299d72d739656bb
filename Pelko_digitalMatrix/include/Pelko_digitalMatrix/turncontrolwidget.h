#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <QWidget>

namespace PELKO_DIGITALMATRIX_MODULE {

// The X86 wall page's pop-up that starts, pauses or stops the turn show of
// the current monitor. Each choice, and a focus loss, closes it and ends with
// sigHideTurnButton, on which the page unchecks its turn-show button.
class PELKO_DIGITALMATRIX_EXPORT TurnControlWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TurnControlWidget(QWidget *parent = nullptr);
    ~TurnControlWidget() override;

    // Offers start (true) or pause (false); stop is always offered.
    void setStartVisible(bool start);

signals:
    void sigStartTurn();
    void sigPauseTurn();
    void sigStopTurn();
    void sigHideTurnButton();

public slots:
    void slotStartTurn();
    void slotPauseTurn();
    void slotStopTurn();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Form;

    Form *m_form;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
