/*
 * Edits an ordered book by copying candidates from an offer table into a chosen table. Both tables
 * keep each row's id in UserRole and its token in kTokenRole on column 0. book joins the chosen
 * tokens from top to bottom, and that string is the whole comparison state: setRows and markSaved
 * store it in m_saved, and isChanged compares against it. Buttons and double-clicks add offered
 * rows (skipping ids already chosen), move the current chosen row one step, or remove it, each
 * emitting changed only when something happened. setRows replaces both tables without emitting
 * changed.
 */
#include "OrvOrderedBookEditor.h"

#include <OrvTermRows.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_set>

namespace {

// UserRole plus one keeps the token apart from the id stored in UserRole.
constexpr int kTokenRole = Qt::UserRole + 1;

QTableWidget *makeTable(const QStringList &headers, QAbstractItemView::SelectionMode mode,
                        const QString &name, QWidget *parent)
{
    auto *table = new QTableWidget(0, headers.size(), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(mode);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(24);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(0, 130);
    table->setColumnWidth(1, 110);
    return table;
}

QVBoxLayout *titled(const QString &title, QWidget *table)
{
    auto *column = new QVBoxLayout();
    column->setSpacing(4);
    column->addWidget(new QLabel(title, table->parentWidget()));
    column->addWidget(table, 1);
    return column;
}

} // namespace

OrvOrderedBookEditor::OrvOrderedBookEditor(const QString &offerTitle, const QString &chosenTitle,
                                           const QStringList &headers, QWidget *parent)
    : QWidget(parent)
{
    // The offer table allows picking several rows at once for Add. The chosen table allows one,
    // because Move Up, Move Down and Delete act on its current row.
    m_offer = makeTable(headers, QAbstractItemView::ExtendedSelection, QStringLiteral("fTblOffer"),
                        this);
    m_chosen =
        makeTable(headers, QAbstractItemView::SingleSelection, QStringLiteral("fTblChosen"), this);

    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off, pressing Enter in a surrounding dialog does not trigger these
        // buttons.
        b->setAutoDefault(false);
        return b;
    };
    m_add = button(tr("Add"), "fBtnAdd");
    m_up = button(tr("Move Up"), "fBtnUp");
    m_down = button(tr("Move Down"), "fBtnDown");
    m_delete = button(tr("Delete"), "fBtnDelete");

    auto *buttons = new QVBoxLayout();
    buttons->addStretch(1);
    for (QPushButton *b : {m_add, m_up, m_down, m_delete})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(titled(offerTitle, m_offer), 1);
    layout->addLayout(buttons);
    layout->addLayout(titled(chosenTitle, m_chosen), 1);

    connect(m_add, &QPushButton::clicked, this, &OrvOrderedBookEditor::appendSelected);
    // currentRow is -1 when nothing is current, and moveRow and removeRow reject that.
    connect(m_up, &QPushButton::clicked, this, [this] { moveRow(m_chosen->currentRow(), -1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveRow(m_chosen->currentRow(), 1); });
    connect(m_delete, &QPushButton::clicked, this, [this] { removeRow(m_chosen->currentRow()); });
    connect(m_offer, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { appendOffer(row); });
    connect(m_chosen, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { removeRow(row); });
}

void OrvOrderedBookEditor::setRow(QTableWidget *table, int row, const OrvCandidateRow &data)
{
    for (int c = 0; c < table->columnCount(); ++c) {
        // Missing cells become empty strings, and cells beyond the column count are dropped.
        auto *item = new QTableWidgetItem(c < data.cells.size() ? data.cells[c] : QString());
        if (c == 0) {
            item->setData(Qt::UserRole, data.id);
            item->setData(kTokenRole, QString::fromStdString(data.token));
        }
        table->setItem(row, c, item);
    }
}

void OrvOrderedBookEditor::setRows(const std::vector<OrvCandidateRow> &offer,
                                   const std::vector<OrvCandidateRow> &chosen)
{
    for (auto [table, rows] :
         {std::make_pair(m_offer, &offer), std::make_pair(m_chosen, &chosen)}) {
        // QSignalBlocker mutes the table's own signals while it is refilled. changed is not
        // emitted, because the new content becomes the saved state.
        const QSignalBlocker blocker(table);
        table->clearContents();
        table->setRowCount(static_cast<int>(rows->size()));
        for (int r = 0; r < static_cast<int>(rows->size()); ++r)
            setRow(table, r, (*rows)[static_cast<size_t>(r)]);
    }
    // The baseline is taken after filling, so isChanged is false right after setRows.
    m_saved = book();
}

std::string OrvOrderedBookEditor::book() const
{
    std::vector<std::string> tokens;
    tokens.reserve(static_cast<size_t>(m_chosen->rowCount()));
    for (int r = 0; r < m_chosen->rowCount(); ++r) {
        // A row without a column-0 item adds no token.
        if (const QTableWidgetItem *item = m_chosen->item(r, 0))
            tokens.push_back(item->data(kTokenRole).toString().toStdString());
    }
    return orvJoinBook(tokens);
}

bool OrvOrderedBookEditor::isChanged() const
{
    // book depends on order, so moving a row counts as a change, and moving it back makes this
    // false again.
    return book() != m_saved;
}

void OrvOrderedBookEditor::markSaved()
{
    m_saved = book();
}

bool OrvOrderedBookEditor::appendOffer(int offerRow)
{
    if (offerRow < 0 || offerRow >= m_offer->rowCount())
        return false;
    const int id = offerId(offerRow);
    // This is a linear search. An id already chosen gives false and emits no signal.
    for (int r = 0; r < m_chosen->rowCount(); ++r) {
        if (chosenId(r) == id)
            return false;
    }
    appendUnchecked(offerRow);
    emit changed();
    return true;
}

void OrvOrderedBookEditor::appendUnchecked(int offerRow)
{
    OrvCandidateRow data;
    data.id = offerId(offerRow);
    for (int c = 0; c < m_offer->columnCount(); ++c) {
        const QTableWidgetItem *item = m_offer->item(offerRow, c);
        data.cells << (item ? item->text() : QString());
    }
    // Column 0 is read without a null check. Callers pass only rows in range: appendOffer checks
    // first, and appendSelected uses selected rows.
    data.token = m_offer->item(offerRow, 0)->data(kTokenRole).toString().toStdString();
    // The row goes at the bottom and becomes current, so Move Up acts on it next.
    const int row = m_chosen->rowCount();
    m_chosen->setRowCount(row + 1);
    setRow(m_chosen, row, data);
    m_chosen->setCurrentCell(row, 0);
}

void OrvOrderedBookEditor::appendSelected()
{
    std::vector<int> rows;
    for (const QModelIndex &index : m_offer->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // In list order, whatever order the rows were picked in.
    std::sort(rows.begin(), rows.end());
    // present also gains the ids added in this pass, so two selected offer rows with the same id
    // add only once.
    std::unordered_set<int> present;
    for (int r = 0; r < m_chosen->rowCount(); ++r)
        present.insert(chosenId(r));
    bool added = false;
    for (int row : rows) {
        if (present.insert(offerId(row)).second) {
            appendUnchecked(row);
            added = true;
        }
    }
    // One changed signal covers the whole batch, and none is sent if every id was already chosen.
    if (added)
        emit changed();
}

bool OrvOrderedBookEditor::moveRow(int row, int delta)
{
    // The row moves by neighbouring swaps. For example, row 3 with delta -2 in five rows targets
    // row 1: it swaps 3 with 2, then 2 with 1.
    const int target = row + delta;
    if (delta == 0 || row < 0 || row >= m_chosen->rowCount() || target < 0 ||
        target >= m_chosen->rowCount())
        return false;
    const int step = delta > 0 ? 1 : -1;
    for (int r = row; r != target; r += step)
        swapRows(r, r + step);
    m_chosen->setCurrentCell(target, 0);
    emit changed();
    return true;
}

bool OrvOrderedBookEditor::removeRow(int row)
{
    if (row < 0 || row >= m_chosen->rowCount())
        return false;
    m_chosen->removeRow(row);
    emit changed();
    return true;
}

int OrvOrderedBookEditor::offerCount() const
{
    return m_offer->rowCount();
}

int OrvOrderedBookEditor::offerId(int row) const
{
    const QTableWidgetItem *item = m_offer->item(row, 0);
    // With no item in the cell this gives 0, so empty rows all read as id 0 in the duplicate
    // checks.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int OrvOrderedBookEditor::chosenCount() const
{
    return m_chosen->rowCount();
}

int OrvOrderedBookEditor::chosenId(int row) const
{
    const QTableWidgetItem *item = m_chosen->item(row, 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void OrvOrderedBookEditor::swapRows(int a, int b)
{
    for (int c = 0; c < m_chosen->columnCount(); ++c) {
        // takeItem detaches each cell so setItem can reseat it without deleting it. Whole rows
        // move, id and token included.
        QTableWidgetItem *first = m_chosen->takeItem(a, c);
        QTableWidgetItem *second = m_chosen->takeItem(b, c);
        m_chosen->setItem(a, c, second);
        m_chosen->setItem(b, c, first);
    }
}
