/*
 * Reads and writes record identifiers kept in a table's items, through a QPointer, so a deleted
 * table makes every call return -1 instead of touching it.
 */
#include "OrvDataViewCtrl.h"

#include <QTableWidget>
#include <QTableWidgetItem>

// Ties the header's plain 256 to Qt::UserRole so the two cannot drift apart.
static_assert(OrvDataViewCtrl::kIdRole == Qt::UserRole, "identifiers live in Qt::UserRole");

OrvDataViewCtrl::OrvDataViewCtrl(QTableWidget *table) : m_table(table) {}

int OrvDataViewCtrl::idOfRow(int row) const
{
    if (!m_table)
        return -1;
    const QTableWidgetItem *item = m_table->item(row, 0);
    if (!item)
        return -1;
    const QVariant id = item->data(kIdRole);
    return id.isValid() ? id.toInt() : -1;
}

int OrvDataViewCtrl::idOfCurrentRow() const
{
    if (!m_table)
        return -1;
    const int row = m_table->currentRow();
    return row < 0 ? -1 : idOfRow(row);
}

int OrvDataViewCtrl::rowOfId(int id) const
{
    if (!m_table)
        return -1;
    const int rows = m_table->rowCount();
    // Linear scan from the top, so with duplicate identifiers the upper row wins.
    for (int row = 0; row < rows; ++row) {
        const QTableWidgetItem *item = m_table->item(row, 0);
        if (!item)
            continue;
        const QVariant stored = item->data(kIdRole);
        if (stored.isValid() && stored.toInt() == id)
            return row;
    }
    return -1;
}

int OrvDataViewCtrl::setId(int row, int column, int id)
{
    if (!m_table || row < 0 || column < 0 || row >= m_table->rowCount() ||
        column >= m_table->columnCount())
        return -1;
    // setId may write any column, but idOfRow() and rowOfId() read column 0 only.
    QTableWidgetItem *item = m_table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_table->setItem(row, column, item);
    }
    item->setData(kIdRole, id);
    return 0;
}
