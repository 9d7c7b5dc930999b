#pragma once

#include "platform/platform.h"

#include <QDialog>
#include <QList>

class QAction;
class QLabel;
class QMenu;
class QTimer;

// The help window: grows open from its title bar, shrinks shut on every close.
class frmHelp : public QDialog
{
    Q_OBJECT
public:
    // Outer heights in twips.
    static constexpr int kOpeningStart = 324;
    static constexpr int kClosingStart = 2944;
    static constexpr int kTravel = 2630;
    static constexpr int kStep = 20;

    explicit frmHelp(const Platform &platform, QWidget *parent = nullptr);

    static QString helpText();

    // Every height the window was given, in twips, in order.
    const QList<int> &heightHistory() const { return m_heights; }
    bool isClosing() const { return m_closing; }

    void Timer1_Timer();
    void mnuClose_Click();

    QLabel *lblAppName = nullptr;
    QLabel *lblHelp = nullptr;
    QLabel *lblInfo = nullptr;
    QTimer *Timer1 = nullptr;
    QMenu *mnuPopup = nullptr;
    QAction *mnuClose = nullptr;

signals:
    // After each height setting, before events are pumped.
    void heightSet(int twips);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_Unload();
    void lblHelp_MouseDown(QMouseEvent *event);
    // Makes the help text no taller than height, down to a smallest size.
    void fitHelpText(int height);
    void setHeightTwips(int twips);

    Platform m_platform;
    QList<int> m_heights;
    bool m_closing = false;
    bool m_abandoned = false; // hidden by the program: no more animation steps
};
