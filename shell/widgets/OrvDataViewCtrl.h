#pragma once

#include <QPointer>

class QTableWidget;

// Maps the rows of a table to record identifiers. Each row keeps its identifier as an int in
// Qt::UserRole (256) of its column 0 item.
class OrvDataViewCtrl
{
public:
    static constexpr int kIdRole = 256;

    explicit OrvDataViewCtrl(QTableWidget *table = nullptr);

    void setTable(QTableWidget *table) { m_table = table; }
    QTableWidget *table() const { return m_table; }

    // -1 when the row has no item or the item carries no identifier.
    int idOfRow(int row) const;
    // -1 when there is no current row.
    int idOfCurrentRow() const;
    // The first row from the top whose identifier is id, or -1.
    int rowOfId(int id) const;
    // Stores id in the cell, creating the cell's item when it has none.
    // Returns 0, or -1 when the cell lies outside the table.
    int setId(int row, int column, int id);

private:
    QPointer<QTableWidget> m_table;
};
