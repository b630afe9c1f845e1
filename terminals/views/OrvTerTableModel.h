#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// One table row: the record's id and the texts of its cells.
struct OrvTerRow
{
    enum Tone { Normal = 0, Offline = 1, Alert = 2 };

    int id = 0;
    QVector<QString> cells;
    int tone = Normal;
    // What the filter box matches: name, id and address, lower case.
    QString filterKey;
    // The terminal's display name, for messages about it.
    QString name;
    // Why an Alert row is in alarm, in the operator's words; empty otherwise.
    QString alarm;

    bool operator==(const OrvTerRow &o) const
    {
        return id == o.id && tone == o.tone && cells == o.cells && alarm == o.alarm;
    }
    bool operator!=(const OrvTerRow &o) const { return !(*this == o); }
};

// The rows of a terminal table. Rows are found by id through a hash, so redrawing one record
// costs the same with ten rows as with ten thousand; only a removal renumbers the rows after it.
// Column 0 carries the record id in Qt::UserRole. The tooltip of a cell is its whole text, and
// for a row in alarm also the cause.
class OrvTerTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kIdRole = Qt::UserRole;
    // The cause of an alarmed row (every cell); invalid for other rows.
    static constexpr int kAlarmRole = Qt::UserRole + 1;

    explicit OrvTerTableModel(QObject *parent = nullptr);

    void setHeads(const QStringList &heads);
    // The column whose cells carry the online / offline icon; -1 for none.
    void setStatusColumn(int column) { m_statusColumn = column; }

    // Replaces every row (one reset).
    void resetRows(QVector<OrvTerRow> rows);
    // Rewrites the row with that id, or appends it when the table has none. Signals exactly
    // that one row, and nothing at all when its texts did not change. Returns the row.
    int putRow(OrvTerRow row);
    // Removes the row with that id; false when there is none.
    bool removeId(int id);
    void clearRows();

    int rowOfId(int id) const { return m_rowOfId.value(id, -1); }
    int idOfRow(int row) const;
    const OrvTerRow *rowAt(int row) const;
    QString filterKey(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList m_heads;
    QVector<OrvTerRow> m_rows;
    QHash<int, int> m_rowOfId;
    int m_statusColumn = -1;
};
