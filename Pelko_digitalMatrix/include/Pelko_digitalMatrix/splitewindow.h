#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <QWidget>

namespace PELKO_DIGITALMATRIX_MODULE {

// The X86 wall page's pop-up for splitting a monitor's picture into 1, 4, 9,
// 16, 25 or 36 video windows. It only reports the count chosen, then -1 as it
// closes (also on focus loss), so a receiver acts on counts above 0 only.
class PELKO_DIGITALMATRIX_EXPORT SpliteWindow : public QWidget
{
    Q_OBJECT

public:
    // The flag is kept for the page; the panel does not read it.
    SpliteWindow(QWidget *parent, bool flag);
    ~SpliteWindow() override;

    bool flag() const { return m_flag; }

signals:
    void sigSpliteButtonClicked(int count);

public slots:
    void slotDivideOneScreen();
    void slotDivideFourScreen();
    void slotDivideNineScreen();
    void slotDivideSixteenScreen();
    void slotDivideTwentyfiveScreen();
    void slotDivideThirtysixScreen();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Form;

    void choose(int count);

    Form *m_form;
    bool m_flag;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
