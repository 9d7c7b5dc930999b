#pragma once

#include "app/main_controls.h"

#include <QObject>
#include <QPoint>

class WindowContext;

// The drive, folder and file lists working together, and the file-options popup.
class Browser : public QObject
{
    Q_OBJECT
public:
    Browser(WindowContext &context, const MainControls &controls, QObject *parent = nullptr);

    void Drive1_Change();
    void Dir1_Change();
    // The user opens a folder of the folder list.
    void Dir1_DblClick(const QString &folder);
    void Drive1_KeyDown(int keyCode);
    void Dir1_KeyDown(int keyCode);
    // MouseDown of Dir1, File1 and lblMP3display; button as the program counts them: 1 left,
    // 2 right, 4 middle, added up when several are down.
    void FileOptions_MouseDown(int button, const QPoint &globalPos);
    void mnuRefresh_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showReason(const QString &reason);

    WindowContext &m_ctx;
    const MainControls m_ui;
};
