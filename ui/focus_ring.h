#pragma once

#include <QFocusFrame>

// A frame over a control's edge while it has the keyboard focus, for controls the style marks no
// focus on. Two lines: the outer one in the theme's highlight colour where that stands out from
// the control's background by the 3:1 a mark that is not text needs, else in black or white; the
// inner one in black or white against the outer, so the frame shows on whatever the style paints
// under it. A focus frame, so screen readers leave it out of the window's tree.
class FocusRing : public QFocusFrame
{
    Q_OBJECT
public:
    static constexpr int kLine = 1;

    // The ring lives and dies with target.
    static FocusRing *attach(QWidget *target);

    QColor outerColour() const;
    QColor innerColour() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit FocusRing(QWidget *target);
    void follow();

    QWidget *m_target;
};
