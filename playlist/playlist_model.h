#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The playlist: track paths in play order and the one current (selected) entry, -1 for none.
// Every change of the current index is reported through Click, as the list box would.
class PlaylistModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int count() const { return static_cast<int>(m_items.size()); }
    QString item(int index) const;
    const QStringList &items() const { return m_items; }

    void append(const QString &path);
    void append(const QStringList &paths);
    void insert(int index, const QString &path);
    void removeAt(int index);
    void clear();

    int currentIndex() const { return m_current; }
    // Selects index (-1: none) and reports it as a Click.
    void setCurrentIndex(int index);
    QString currentText() const { return item(m_current); }

signals:
    void Click(int index);

private:
    QStringList m_items;
    int m_current = -1;
};
