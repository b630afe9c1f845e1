/*
 * Holds a terminal table's rows in a vector, with a hash from record id to row index, and answers
 * the view's display, tooltip, colour and icon queries from each row. resetRows rebuilds both
 * containers in one reset; putRow and removeId change a single row and keep the hash in step with
 * the vector. The heads set the column count, and setStatusColumn chooses where the online and
 * offline icons appear.
 */
#include "OrvTerTableModel.h"

#include <QBrush>
#include <QColor>
#include <QIcon>

#include <utility>

namespace {

// Built once on first use and shared by every cell that shows a status.
const QIcon &onlineIcon()
{
    static const QIcon icon(QStringLiteral(":/images/online.png"));
    return icon;
}

const QIcon &offlineIcon()
{
    static const QIcon icon(QStringLiteral(":/images/offline.png"));
    return icon;
}

} // namespace

OrvTerTableModel::OrvTerTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void OrvTerTableModel::setHeads(const QStringList &heads)
{
    // With the same number of heads only the labels change, so views get a header update and keep
    // their rows. A different count changes columnCount and needs a reset.
    if (heads.size() == m_heads.size()) {
        m_heads = heads;
        if (!heads.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, heads.size() - 1);
        return;
    }
    beginResetModel();
    m_heads = heads;
    endResetModel();
}

void OrvTerTableModel::resetRows(QVector<OrvTerRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_rowOfId.clear();
    m_rowOfId.reserve(m_rows.size());
    // A repeated id keeps its first row; the registries never deliver one.
    for (int r = 0; r < m_rows.size(); ++r)
        m_rowOfId.insert(m_rows[r].id, r);
    endResetModel();
}

int OrvTerTableModel::putRow(OrvTerRow row)
{
    const int at = rowOfId(row.id);
    // Unknown id: the row is appended at the end, and its index is recorded before the row is
    // moved in.
    if (at < 0) {
        const int end = m_rows.size();
        beginInsertRows(QModelIndex(), end, end);
        m_rowOfId.insert(row.id, end);
        m_rows.push_back(std::move(row));
        endInsertRows();
        return end;
    }
    // Equality compares only id, tone, cells and alarm, so a row whose name or filterKey alone
    // changed is not stored and nothing is signalled.
    if (m_rows[at] == row)
        return at;
    m_rows[at] = std::move(row);
    // The whole row is reported, from the first column to the last; qMax keeps the end at 0 when
    // there are no heads.
    const int lastColumn = qMax(0, columnCount() - 1);
    emit dataChanged(index(at, 0), index(at, lastColumn));
    return at;
}

bool OrvTerTableModel::removeId(int id)
{
    const int at = rowOfId(id);
    if (at < 0)
        return false;
    beginRemoveRows(QModelIndex(), at, at);
    m_rows.remove(at);
    m_rowOfId.remove(id);
    // Every row after the removed one moves up by one: removing row 2 of 5 maps the ids of old
    // rows 3 and 4 to rows 2 and 3.
    for (int r = at; r < m_rows.size(); ++r)
        m_rowOfId[m_rows[r].id] = r;
    endRemoveRows();
    return true;
}

void OrvTerTableModel::clearRows()
{
    resetRows({});
}

int OrvTerTableModel::idOfRow(int row) const
{
    // Out-of-range rows, including the -1 that rowOfId gives for an unknown id, return -1 here and
    // nullptr or an empty key below.
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : -1;
}

const OrvTerRow *OrvTerTableModel::rowAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

QString OrvTerTableModel::filterKey(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].filterKey : QString();
}

int OrvTerTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int OrvTerTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_heads.size();
}

QVariant OrvTerTableModel::data(const QModelIndex &index, int role) const
{
    // Columns past the end of a row's cells are allowed and show empty text.
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const OrvTerRow &row = m_rows[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: return column < row.cells.size() ? row.cells[column] : QString();
    case Qt::ToolTipRole: {
        const QString text = column < row.cells.size() ? row.cells[column] : QString();
        if (row.alarm.isEmpty())
            return text;
        // Example: cell "Hall A" with alarm "Amp Warning" gives "Hall A" with the alarm on the
        // next line; an empty cell gives the alarm alone.
        return text.isEmpty() ? row.alarm : text + QLatin1Char('\n') + row.alarm;
    }
    case kIdRole: return column == 0 ? QVariant(row.id) : QVariant();
    // Invalid for rows without an alarm, which is how the delegate decides whether to show a
    // tooltip on a cell that fits.
    case kAlarmRole: return row.alarm.isEmpty() ? QVariant() : QVariant(row.alarm);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        if (row.tone == OrvTerRow::Offline)
            return QBrush(QColor(0x8a, 0x8a, 0x8a));
        if (row.tone == OrvTerRow::Alert)
            return QBrush(QColor(0xd0, 0x30, 0x30));
        return QVariant();
    case Qt::DecorationRole:
        // Only Offline rows get the offline icon; Normal and Alert rows both get the online icon.
        if (column == m_statusColumn)
            return row.tone == OrvTerRow::Offline ? offlineIcon() : onlineIcon();
        return QVariant();
    default: return QVariant();
    }
}

QVariant OrvTerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_heads.size())
        return m_heads[section];
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QVariant();
}
