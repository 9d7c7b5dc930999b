#pragma once

#include <QStringList>

class QListWidget;
class QListWidgetItem;

// File and folder names in a list: each row shows the name as text (bytes that are no UTF-8 as
// U+FFFD), and the name itself, exactly as the system holds it, is what the program reads back.
namespace listed_names {

// Replaces the list's rows by names, in order.
void fill(QListWidget *list, const QStringList &names);
// The exact name of a row; empty for none.
QString nameOf(const QListWidgetItem *item);

} // namespace listed_names
