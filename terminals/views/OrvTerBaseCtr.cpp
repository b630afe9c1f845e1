/*
 * Drives a terminal table view through a source OrvTerTableModel and a sort/filter proxy that the
 * view actually shows. Callers name rows by record id. The controller maps ids to view rows
 * through the proxy, and view rows back to ids through kIdRole data on column 0. showAll and
 * setHeads keep the operator's selection across a refill: m_refilling mutes the intermediate
 * selection notices, and selectionChanged fires once, only if the selected ids differ. Column
 * widths are measured from the heads and a sample of rows until a non-empty sample has been
 * measured or keepColumnWidths marks them as set.
 */
#include "OrvTerBaseCtr.h"

#include "OrvTerTableKit.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace {

// Rows measured for the column widths; the rest of a big table is not looked at.
constexpr int kSizeSample = 64;
// Added to every measured text width. kMaxColumnWidth caps each column at 320 pixels, so one long
// name cannot widen its column past that.
constexpr int kCellPadding = 24;
constexpr int kMaxColumnWidth = 320;

// Lets through the rows whose filter key holds the needle.
class OrvTerFilterProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setNeedle(const QString &needle)
    {
        m_needle = needle;
        // invalidateFilter runs filterAcceptsRow again over every source row with the new needle.
        invalidateFilter();
    }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const int order =
            OrvTerTableKit::compareCells(left.data().toString(), right.data().toString());
        if (order != 0)
            return order < 0;
        // Equal cells go by registry order: one fixed order, so equal rows do not swap places.
        return left.row() < right.row();
    }

    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        if (m_needle.isEmpty())
            return true;
        // The constructor sets the OrvTerTableModel as the source model; this cast relies on it
        // staying so. Rows from makeRow carry a lower-cased key, and setFilter lowers the needle,
        // so matching ignores case for them.
        auto *model = static_cast<const OrvTerTableModel *>(sourceModel());
        return model->filterKey(sourceRow).contains(m_needle);
    }

private:
    QString m_needle;
};

} // namespace

OrvTerBaseCtr::OrvTerBaseCtr(QTableView *view, QObject *parent)
    : QObject(parent), m_view(view), m_model(new OrvTerTableModel(this)),
      m_proxy(new OrvTerFilterProxy(this))
{
    // The model and proxy are wired even without a view. Every view-dependent method below checks
    // m_view first.
    m_proxy->setSourceModel(m_model);
    if (!m_view)
        return;
    m_view->setModel(m_proxy);
    // Registry order until the operator clicks a head; the proxy then keeps the rows sorted
    // as pushed rows change, arrive and leave.
    m_proxy->setSortRole(Qt::DisplayRole);
    // Section -1 marks no column as sorted, so rows show in model order until a header is clicked.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setSortingEnabled(true);
    m_view->setItemDelegate(new OrvTerCellDelegate(m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Fixed row heights: the view never measures rows it does not show.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(28);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The columns keep the widths of their contents; the room left over stays empty rather than
    // widening whichever column happens to be last.
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    // A reset clears the selection without a word, and removed rows leave it quietly.
    const auto note = [this] {
        if (!m_refilling)
            emit selectionChanged();
    };
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, note);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, note);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, note);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, note);
}

OrvTerBaseCtr::~OrvTerBaseCtr() = default;

void OrvTerBaseCtr::setHeads(const QStringList &heads, int statusColumn)
{
    // Forms set their heads while they are built: no word about a selection that cannot change.
    const QVector<int> selected = selectedIds();
    // The model change runs muted. Clearing m_sized makes sizeColumns measure the new heads even
    // if the widths were already set.
    m_refilling = true;
    m_model->setStatusColumn(statusColumn);
    m_model->setHeads(heads);
    m_refilling = false;
    m_sized = false;
    sizeColumns();
    if (selectedIds() != selected)
        emit selectionChanged();
}

OrvTerRow OrvTerBaseCtr::makeRow(int id, QVector<QString> cells, int tone, const QString &name,
                                 const QString &ip)
{
    OrvTerRow row;
    row.id = id;
    row.cells = std::move(cells);
    row.tone = tone;
    row.name = name;
    // The key is "name\nid\nip" in lower case. The newline keeps a needle from matching across
    // fields: with name "ab" and id 12, the needle "b1" does not match.
    row.filterKey =
        (name + QLatin1Char('\n') + QString::number(id) + QLatin1Char('\n') + ip).toLower();
    return row;
}

void OrvTerBaseCtr::showAll(QVector<OrvTerRow> rows)
{
    // The operator's selection outlives a new list: exactly the rows chosen stay chosen, and
    // the current row comes back without selecting anything.
    const QVector<int> selected = selectedIds();
    const int current = idOfCurrentRow();
    // The earlier updates state is restored, so a caller that had already turned updates off keeps
    // them off.
    const bool updates = m_view && m_view->updatesEnabled();
    if (m_view)
        m_view->setUpdatesEnabled(false);
    m_refilling = true; // one word about the selection afterwards, and only when it changed
    m_model->resetRows(std::move(rows));
    // Widths are measured only until a sample with rows has been taken, or after keepColumnWidths.
    if (!m_sized)
        sizeColumns();
    if (m_view) {
        restoreSelection(selected, current);
        m_view->setUpdatesEnabled(updates);
    }
    m_refilling = false;
    if (selectedIds() != selected)
        emit selectionChanged();
}

void OrvTerBaseCtr::restoreSelection(const QVector<int> &ids, int current)
{
    QItemSelectionModel *selection = m_view ? m_view->selectionModel() : nullptr;
    if (!selection)
        return;
    QItemSelection rows;
    // Index of the last proxy column. qMax keeps it at 0 when there are no columns, so the
    // selection range stays valid.
    const int last = qMax(0, m_proxy->columnCount() - 1);
    for (int id : ids) {
        const int row = rowOfId(id);
        if (row >= 0)
            rows.select(m_proxy->index(row, 0), m_proxy->index(row, last));
    }
    // ClearAndSelect replaces the whole selection. Ids whose rows were removed or are hidden by
    // the filter are dropped.
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
    const int currentRow = current >= 0 ? rowOfId(current) : -1;
    if (currentRow >= 0)
        selection->setCurrentIndex(m_proxy->index(currentRow, 0), QItemSelectionModel::NoUpdate);
}

void OrvTerBaseCtr::updateRow(OrvTerRow row)
{
    // No selection handling is needed here: the proxy's removal and layout signals reach the note
    // lambda.
    m_model->putRow(std::move(row));
}

bool OrvTerBaseCtr::deleteRow(int id)
{
    return m_model->removeId(id);
}

int OrvTerBaseCtr::idOfRow(int viewRow) const
{
    if (viewRow < 0 || viewRow >= m_proxy->rowCount())
        return -1;
    // The id is read from kIdRole of column 0. An invalid variant gives -1, as does a row outside
    // the proxy.
    const QVariant id = m_proxy->index(viewRow, 0).data(OrvTerTableModel::kIdRole);
    return id.isValid() ? id.toInt() : -1;
}

int OrvTerBaseCtr::idOfCurrentRow() const
{
    if (!m_view)
        return -1;
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? idOfRow(current.row()) : -1;
}

bool OrvTerBaseCtr::hasSelection() const
{
    return m_view && m_view->selectionModel() && m_view->selectionModel()->hasSelection();
}

int OrvTerBaseCtr::idOfSelection() const
{
    if (!m_view || !m_view->selectionModel())
        return -1;
    const QModelIndex current = m_view->currentIndex();
    // The current row counts only when it is actually selected. Otherwise the first selected row
    // from the top is used.
    if (current.isValid() && m_view->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return idOfRow(current.row());
    const QVector<int> ids = selectedIds();
    return ids.isEmpty() ? -1 : ids.front();
}

QVector<int> OrvTerBaseCtr::selectedIds() const
{
    QVector<int> ids;
    if (!m_view || !m_view->selectionModel())
        return ids;
    // selectedRows(0) lists only rows with every column selected, in no set order. Sorting by view
    // row gives ids from the top down.
    QModelIndexList rows = m_view->selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    ids.reserve(rows.size());
    for (const QModelIndex &index : rows) {
        const int id = idOfRow(index.row());
        if (id >= 0)
            ids.push_back(id);
    }
    return ids;
}

int OrvTerBaseCtr::rowOfId(int id) const
{
    const int source = m_model->rowOfId(id);
    if (source < 0)
        return -1;
    // The source row is mapped through the proxy. The index is invalid when the filter hides the
    // row.
    const QModelIndex index = m_proxy->mapFromSource(m_model->index(source, 0));
    return index.isValid() ? index.row() : -1;
}

void OrvTerBaseCtr::selectIds(const QVector<int> &ids)
{
    if (!m_view || !m_view->selectionModel())
        return;
    QItemSelection selection;
    const int last = qMax(0, m_proxy->columnCount() - 1);
    int first = -1;
    for (int id : ids) {
        const int row = rowOfId(id);
        if (row < 0)
            continue;
        selection.select(m_proxy->index(row, 0), m_proxy->index(row, last));
        if (first < 0)
            first = row;
    }
    // Unknown or hidden ids are skipped. The current row becomes the first found id in the order
    // of ids, not necessarily the top row.
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (first >= 0) {
        m_view->selectionModel()->setCurrentIndex(m_proxy->index(first, 0),
                                                  QItemSelectionModel::NoUpdate);
    }
}

void OrvTerBaseCtr::setFilter(const QString &text)
{
    // The text is trimmed and lowered before comparing, so "  Hall " and "hall" are the same
    // needle and do not refilter.
    const QString needle = text.trimmed().toLower();
    if (needle == m_filter)
        return;
    m_filter = needle;
    static_cast<OrvTerFilterProxy *>(m_proxy)->setNeedle(needle);
}

int OrvTerBaseCtr::rowCount() const
{
    return m_model->rowCount();
}

int OrvTerBaseCtr::visibleRowCount() const
{
    return m_proxy->rowCount();
}

void OrvTerBaseCtr::sizeColumns()
{
    if (!m_view)
        return;
    const int columns = m_model->columnCount();
    // At most the first 64 rows in model order are sampled, whatever the view's sort.
    const int rows = std::min(m_model->rowCount(), kSizeSample);
    const QFontMetrics cellMetrics(m_view->font());
    const QFontMetrics headMetrics(m_view->horizontalHeader()->font());
    QHeaderView *header = m_view->horizontalHeader();
    // m_sizing lets header resize handlers tell these resizes apart from the operator's.
    m_sizing = true;
    for (int c = 0; c < columns; ++c) {
        int width = headMetrics.horizontalAdvance(
                        m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) +
                    kCellPadding;
        for (int r = 0; r < rows; ++r) {
            const OrvTerRow *row = m_model->rowAt(r);
            // Rows with fewer cells than this column are skipped for it.
            if (row && c < row->cells.size())
                width =
                    std::max(width, cellMetrics.horizontalAdvance(row->cells[c]) + kCellPadding);
        }
        // Only row 0's decoration is checked. If that row has an icon, room for it is added: with
        // an icon size of 20 the column grows by 26, and with no icon size it grows by 22.
        if (m_model->data(m_model->index(0, c), Qt::DecorationRole).isValid())
            width += m_view->iconSize().width() > 0 ? m_view->iconSize().width() + 6 : 22;
        header->resizeSection(c, std::min(width, kMaxColumnWidth));
    }
    m_sizing = false;
    // An empty table leaves m_sized false, so the first showAll that brings rows measures again.
    m_sized = rows > 0;
}
