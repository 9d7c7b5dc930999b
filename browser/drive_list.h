#pragma once

#include <QComboBox>

// The drive list: mounted volumes, shown by their mount roots.
class DriveList : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveList(QWidget *parent = nullptr);

    QString Drive() const { return currentText(); }
    void setDrive(const QString &root);
};
