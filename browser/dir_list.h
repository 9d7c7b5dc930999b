#pragma once

#include <QListWidget>

// The folder list: the open folder's ancestors, then its subfolders.
class DirList : public QListWidget
{
    Q_OBJECT
public:
    explicit DirList(QWidget *parent = nullptr);

    QString Path() const { return m_path; }
    void setPath(const QString &path);

signals:
    void Change();

private:
    QString m_path;
};
