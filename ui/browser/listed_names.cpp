#include "ui/browser/listed_names.h"

#include "core/paths/paths.h"

#include <QListWidget>

namespace listed_names {
namespace {
// Set only on rows whose text differs from the name: a folder of thousands stays one addItems.
constexpr int kExactNameRole = Qt::UserRole;
} // namespace

void fill(QListWidget *list, const QStringList &names)
{
    QStringList shown = names;
    QList<int> escaped;
    for (int i = 0; i < names.size(); ++i) {
        if (paths::hasEscapes(names.at(i))) {
            shown[i] = paths::display(names.at(i));
            escaped.append(i);
        }
    }
    list->clear();
    list->addItems(shown);
    for (const int i : std::as_const(escaped))
        list->item(i)->setData(kExactNameRole, names.at(i));
}

QString nameOf(const QListWidgetItem *item)
{
    if (!item)
        return {};
    const QVariant exact = item->data(kExactNameRole);
    return exact.isValid() ? exact.toString() : item->text();
}

} // namespace listed_names
