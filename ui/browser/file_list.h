#pragma once

#include "platform/accessibility.h"

#include <QListWidget>

// The file list: the "*.mp3" files of one folder, with extended selection. Dragging the selected
// names offers them as full paths (text/uri-list).
class FileList : public QListWidget, public accessibility::ActivatableRows
{
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    QString Path() const { return m_path; }
    // Lists folder. When it cannot be read the list is left empty and the system's reason is
    // returned in error.
    bool setPath(const QString &path, QString *error = nullptr);
    // Reads the folder again.
    bool Refresh(QString *error = nullptr);
    // Shows the tracks of folder, read elsewhere.
    void showFolder(const QString &folder, const QStringList &names);
    // The current entry's name when it is selected, else empty.
    QString FileName() const;
    int ListCount() const { return count(); }
    QString List(int index) const;
    bool Selected(int index) const;
    // Selects the row alone and double-clicks it, for a screen reader.
    void activateRow(int row) override;

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QString m_path;
};
