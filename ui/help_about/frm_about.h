/*
 * Declares a fixed-size dialog that its constructor builds and fills completely, so a caller has
 * only to show it. The widgets are its children and are deleted with it.
 */
#pragma once

#include "platform/platform.h"

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

// The about box: product, version, description, and the way to System Information.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    frmAbout(const Platform &platform, const QString &mainCaption, QWidget *parent = nullptr);

    static QString versionText();

    void cmdOK_Click();
    void cmdSysInfo_Click();

    QLabel *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    // Index 0 is the white line, index 1 the grey one.
    std::array<QFrame *, 2> Line1{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

private:
    void Form_Load(const QString &mainCaption);

    Platform m_platform;
};
