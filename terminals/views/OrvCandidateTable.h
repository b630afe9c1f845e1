#pragma once

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QAbstractButton;
class QPushButton;
class QTableWidget;

// One terminal, region or task a book may name: its id, the texts of its row (the first is the
// name, shown next to the tick) and the token it stands for in the book string.
struct OrvCandidateRow
{
    int32_t id = 0;
    QStringList cells;
    std::string token;
};

// A book edited as a list of candidates with ticks: the ticked rows, in the order the table
// shows them, make the book. The rows already in the book come first in their stored order, so
// the table always shows the order that would be written; the operator moves the current row
// with the up and down buttons.
class OrvCandidateTable : public QWidget
{
    Q_OBJECT

public:
    explicit OrvCandidateTable(const QStringList &headers, QWidget *parent = nullptr);

    // booked: the ids of the stored book in its order; ids without a candidate are dropped
    // (the table cannot show them), repeated ids count once. The result is the saved state.
    void setRows(const std::vector<OrvCandidateRow> &rows, const std::vector<int32_t> &booked);

    // Tokens of the ticked rows in table order, joined by single blanks.
    std::string book() const;
    // True when book() differs from the state of setRows() or of the last markSaved().
    bool isChanged() const;
    void markSaved();

    int rowCount() const;
    int rowId(int row) const;
    int rowOf(int32_t id) const; // -1 when absent
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // Moves the row by delta places (within the table) and makes it current; false when it
    // cannot move.
    bool moveRow(int row, int delta);

    QTableWidget *table() const { return m_table; }
    QAbstractButton *upButton() const;
    QAbstractButton *downButton() const;

signals:
    void changed();

private:
    void moveCurrent(int delta);
    void swapRows(int a, int b);

    QTableWidget *m_table = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    std::string m_saved;
};
