#pragma once

#include <QComboBox>

class Drives;

// The drive list: mounted volumes, shown by their mount roots.
class DriveList : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveList(QWidget *parent = nullptr);

    // Where the drives come from; reads them at once. Without it the list holds the root alone.
    void setDrives(Drives *drives);
    // Reads the drives again, keeping the selected one; raises no change.
    void refreshDrives();

    QString Drive() const { return currentData().toString(); }
    // Selects the drive whose root is root, or else the drive that holds that folder; a change of
    // the selection raises Change, as the user's choice does.
    void setDrive(const QString &root);
    QStringList roots() const;

    // Volumes mounted since the last look show up when the list is opened.
    void showPopup() override;

signals:
    void Change();

private:
    Drives *m_drives = nullptr;
};
