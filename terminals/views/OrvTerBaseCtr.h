#pragma once

#include "OrvTerTableModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVector>

class QSortFilterProxyModel;

// The controller of a terminal table: fills it, redraws one record, removes one record, reads
// the ids of rows, and filters the rows by name, id or address. Rows are addressed by the
// record id everywhere; view rows only appear where the operator's selection is read.
class OrvTerBaseCtr : public QObject
{
    Q_OBJECT

public:
    explicit OrvTerBaseCtr(QTableView *view, QObject *parent = nullptr);
    ~OrvTerBaseCtr() override;

    void setHeads(const QStringList &heads, int statusColumn = -1);

    // Builds one row: cells in column order, the id in column 0.
    static OrvTerRow makeRow(int id, QVector<QString> cells, int tone, const QString &name,
                             const QString &ip);

    // Replaces all rows. Column widths follow a sample of the rows, not all of them.
    void showAll(QVector<OrvTerRow> rows);
    // Redraws (or appends) the row of that record.
    void updateRow(OrvTerRow row);
    // Removes the row of that record; false when the table has none.
    bool deleteRow(int id);

    // Ids of view rows (what the operator sees, after filtering); -1 when there is none.
    int idOfRow(int viewRow) const;
    // Ids of the selected rows, from the top row down.
    QVector<int> selectedIds() const;
    bool hasSelection() const;
    // The record an action on one terminal acts on: the current row when it is selected, else
    // the first selected row; -1 without a selection. The current row alone is no choice of
    // the operator's: after a removal it sits on a neighbour nobody picked.
    int idOfSelection() const;
    // View row of a record; -1 when it has none or the filter hides it.
    int rowOfId(int id) const;
    // Selects the rows of these records (tests and the operator's shortcuts).
    void selectIds(const QVector<int> &ids);

    void setFilter(const QString &text);
    QString filter() const { return m_filter; }

    QTableView *view() const { return m_view; }
    OrvTerTableModel *model() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }
    int rowCount() const;        // every row
    int visibleRowCount() const; // rows the filter lets through

    // Widths of the columns from the heads and the first rows.
    void sizeColumns();
    // The widths were set otherwise (the operator's, remembered): rows do not change them.
    void keepColumnWidths() { m_sized = true; }
    // Sizing in progress: header resizes are not the operator's.
    bool sizing() const { return m_sizing; }

signals:
    // The selected rows may be others now: the operator chose, or rows came or went.
    void selectionChanged();

private:
    int idOfCurrentRow() const;
    void restoreSelection(const QVector<int> &ids, int current);

    QPointer<QTableView> m_view;
    OrvTerTableModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QString m_filter;
    bool m_sized = false;
    bool m_refilling = false; // inside showAll
    bool m_sizing = false;    // inside sizeColumns
};
