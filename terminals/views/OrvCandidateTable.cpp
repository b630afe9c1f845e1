/*
 * Fills a table of tickable rows from candidates and a stored order, and derives the book string
 * from the ticked rows in table order. The first column's item carries the id under Qt::UserRole
 * and the token under kTokenRole; book(), rowId() and rowOf() all read these. m_saved holds the
 * book at the last setRows or markSaved, and isChanged compares against it. Filling and swapping
 * block the table's signals. changed() therefore comes only from an operator's tick through
 * itemChanged or once per moveRow.
 */
#include "OrvCandidateTable.h"

#include <OrvTermRows.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <unordered_map>

namespace {
// Role for the book token on the first column's item; Qt::UserRole holds the id.
constexpr int kTokenRole = Qt::UserRole + 1;
} // namespace

OrvCandidateTable::OrvCandidateTable(const QStringList &headers, QWidget *parent) : QWidget(parent)
{
    m_table = new QTableWidget(0, headers.size(), this);
    m_table->setObjectName(QStringLiteral("fTblCandidates"));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setDefaultSectionSize(120);
    m_table->setColumnWidth(0, 200);

    m_up = new QPushButton(tr("Move Up"), this);
    m_up->setObjectName(QStringLiteral("fBtnUp"));
    m_up->setAutoDefault(false);
    m_down = new QPushButton(tr("Move Down"), this);
    m_down->setObjectName(QStringLiteral("fBtnDown"));
    m_down->setAutoDefault(false);

    auto *buttons = new QVBoxLayout();
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    connect(m_up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    // Only the first column is checkable, so only a tick change there is reported. Editing is off,
    // so text changes do not arrive here.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 0)
            emit changed();
    });
}

void OrvCandidateTable::setRows(const std::vector<OrvCandidateRow> &rows,
                                const std::vector<int32_t> &booked)
{
    std::unordered_map<int32_t, size_t> place; // id -> position in the book
    place.reserve(booked.size());
    // emplace keeps the first position of a repeated id, so a duplicate in booked takes one slot
    // and leaves a null gap that is skipped later.
    for (size_t i = 0; i < booked.size(); ++i)
        place.emplace(booked[i], i);

    // Booked rows by their book position, then the others in candidate order; one pass each.
    std::vector<const OrvCandidateRow *> inBook(booked.size(), nullptr);
    std::vector<const OrvCandidateRow *> order;
    order.reserve(rows.size());
    for (const OrvCandidateRow &row : rows) {
        auto it = place.find(row.id);
        // Only the first candidate with a booked id fills its slot. A later candidate with the
        // same id is left for the unbooked pass.
        if (it != place.end() && !inBook[it->second])
            inBook[it->second] = &row;
    }
    // Example: booked {7,3,9} and candidates with ids 3,5,7 give inBook [row7,row3,null]. order
    // becomes row7, row3, then row5, and bookedShown is 2. Id 9 has no candidate and drops out.
    for (const OrvCandidateRow *row : inBook) {
        if (row)
            order.push_back(row);
    }
    const size_t bookedShown = order.size();
    for (const OrvCandidateRow &row : rows) {
        auto it = place.find(row.id);
        // The address test lets a second candidate with a booked id still appear, unticked, after
        // the booked rows.
        if (it == place.end() || inBook[it->second] != &row)
            order.push_back(&row);
    }

    // Blocks itemChanged while rebuilding, so filling the rows emits no changed().
    const QSignalBlocker blocker(m_table);
    m_table->setSortingEnabled(false);
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(order.size()));
    const int columns = m_table->columnCount();
    for (int r = 0; r < static_cast<int>(order.size()); ++r) {
        const OrvCandidateRow &row = *order[static_cast<size_t>(r)];
        for (int c = 0; c < columns; ++c) {
            // Rows with fewer cells than columns get empty text; surplus cells are ignored.
            auto *item = new QTableWidgetItem(c < row.cells.size() ? row.cells[c] : QString());
            if (c == 0) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                // The first bookedShown rows are exactly the booked ones, so only they start
                // ticked.
                item->setCheckState(static_cast<size_t>(r) < bookedShown ? Qt::Checked
                                                                         : Qt::Unchecked);
                item->setData(Qt::UserRole, row.id);
                item->setData(kTokenRole, QString::fromStdString(row.token));
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            m_table->setItem(r, c, item);
        }
    }
    // The freshly filled state becomes the baseline for isChanged.
    m_saved = book();
}

std::string OrvCandidateTable::book() const
{
    std::vector<std::string> tokens;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QTableWidgetItem *item = m_table->item(r, 0);
        if (item && item->checkState() == Qt::Checked)
            tokens.push_back(item->data(kTokenRole).toString().toStdString());
    }
    return orvJoinBook(tokens);
}

bool OrvCandidateTable::isChanged() const
{
    // Compares joined strings, so moving only unticked rows is no change, while swapping two
    // ticked rows is.
    return book() != m_saved;
}

void OrvCandidateTable::markSaved()
{
    m_saved = book();
}

int OrvCandidateTable::rowCount() const
{
    return m_table->rowCount();
}

int OrvCandidateTable::rowId(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, 0);
    // A missing item gives 0.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int OrvCandidateTable::rowOf(int32_t id) const
{
    for (int r = 0; r < m_table->rowCount(); ++r) {
        // Linear scan; the first row with the id wins.
        if (rowId(r) == id)
            return r;
    }
    return -1;
}

bool OrvCandidateTable::isTicked(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, 0);
    return item && item->checkState() == Qt::Checked;
}

void OrvCandidateTable::setTicked(int row, bool ticked)
{
    if (QTableWidgetItem *item = m_table->item(row, 0))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool OrvCandidateTable::moveRow(int row, int delta)
{
    const int target = row + delta;
    // Example: row 0 with delta -1 gives target -1 and is rejected. A delta of 0 is rejected too,
    // so nothing is emitted.
    if (row < 0 || row >= m_table->rowCount() || target < 0 || target >= m_table->rowCount() ||
        delta == 0)
        return false;
    const int step = delta > 0 ? 1 : -1;
    // Adjacent swaps shift the rows in between by one. Example: row 1 with delta 2 swaps (1,2)
    // then (2,3), and the row lands at 3.
    for (int r = row; r != target; r += step)
        swapRows(r, r + step);
    m_table->setCurrentCell(target, 0);
    // Emitted once after all swaps, because swapRows blocks the table's own signals.
    emit changed();
    return true;
}

QAbstractButton *OrvCandidateTable::upButton() const
{
    return m_up;
}

QAbstractButton *OrvCandidateTable::downButton() const
{
    return m_down;
}

void OrvCandidateTable::moveCurrent(int delta)
{
    // currentRow is -1 when there is no current row, which moveRow rejects.
    moveRow(m_table->currentRow(), delta);
}

void OrvCandidateTable::swapRows(int a, int b)
{
    const QSignalBlocker blocker(m_table);
    for (int c = 0; c < m_table->columnCount(); ++c) {
        // Both items are taken out before either is set, so setItem never deletes an item that is
        // still needed.
        QTableWidgetItem *first = m_table->takeItem(a, c);
        QTableWidgetItem *second = m_table->takeItem(b, c);
        m_table->setItem(a, c, second);
        m_table->setItem(b, c, first);
    }
}
