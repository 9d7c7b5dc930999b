#pragma once

#include <QListWidget>

// The file list: the "*.mp3" files of one folder, with extended selection.
class FileList : public QListWidget
{
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    QString Path() const { return m_path; }
    void setPath(const QString &path);
    void Refresh();
    // The current entry's name, empty when there is none.
    QString FileName() const;
    int ListCount() const { return count(); }
    QString List(int index) const;
    bool Selected(int index) const;

private:
    QString m_path;
};
