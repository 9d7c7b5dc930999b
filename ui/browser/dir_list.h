#pragma once

#include <QHash>
#include <QListWidget>

class Drives;

// The folder list: the open folder's ancestors from the root down, the open folder itself, then
// its subfolders. It remembers each drive's current folder (the folder last shown on it) for the
// session.
class DirList : public QListWidget
{
    Q_OBJECT
public:
    explicit DirList(QWidget *parent = nullptr);

    // Where the drives come from. Without it the root is the only drive and is always ready.
    void setDrives(Drives *drives);

    QString Path() const { return m_path; }
    // Writing a drive's root moves to that drive's current folder (its root when the remembered
    // folder has gone); any other path opens that folder. Raises Change on success; on failure
    // returns false with the system's reason and keeps the folder shown.
    bool setPath(const QString &path, QString *error = nullptr);
    // Opens exactly folder, a drive's root included.
    bool openFolder(const QString &folder, QString *error = nullptr);
    // Shows folder with the subfolders read from it elsewhere; raises Change.
    void showFolder(const QString &folder, const QStringList &subfolders);
    // The folder last shown on the drive at root, else root itself.
    QString currentFolderOf(const QString &root) const { return m_driveFolders.value(root, root); }

    // The folder an entry stands for.
    QString folderAt(int row) const;
    // How many entries are the open folder and its ancestors.
    int ancestorCount() const { return static_cast<int>(m_ancestors.size()); }

signals:
    void Change();
    // The user asked to open an entry (double-click or Enter).
    void OpenRequested(const QString &folder);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringList driveRoots() const;

    Drives *m_drives = nullptr;
    QString m_path;
    QStringList m_ancestors;
    QHash<QString, QString> m_driveFolders; // drive root -> current folder
};
