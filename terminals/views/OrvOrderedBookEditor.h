#pragma once

#include "OrvCandidateTable.h"

#include <QWidget>

#include <string>
#include <vector>

class QAbstractButton;
class QPushButton;
class QTableWidget;

// A book whose order the operator sets: a list to choose from on the left and the book on the
// right. A double-click on the left (or "Add" with a selection) appends to the book, "Move Up"
// and "Move Down" swap the current book row with its neighbour, "Delete" (or a double-click on
// the right) takes it out. Every row of the book, in order, is written.
class OrvOrderedBookEditor : public QWidget
{
    Q_OBJECT

public:
    OrvOrderedBookEditor(const QString &offerTitle, const QString &chosenTitle,
                         const QStringList &headers, QWidget *parent = nullptr);

    // offer: what may be added; chosen: the stored book in its order. The result is the saved
    // state.
    void setRows(const std::vector<OrvCandidateRow> &offer,
                 const std::vector<OrvCandidateRow> &chosen);

    std::string book() const; // tokens of every book row in order, single blanks between
    bool isChanged() const;
    void markSaved();

    // Appends the offered row; false when it is out of range or already in the book (a book
    // names each target once).
    bool appendOffer(int offerRow);
    void appendSelected();
    bool moveRow(int row, int delta);
    bool removeRow(int row);

    int offerCount() const;
    int offerId(int row) const;
    int chosenCount() const;
    int chosenId(int row) const;

    QTableWidget *offerTable() const { return m_offer; }
    QTableWidget *chosenTable() const { return m_chosen; }

signals:
    void changed();

private:
    static void setRow(QTableWidget *table, int row, const OrvCandidateRow &data);
    void appendUnchecked(int offerRow);
    void swapRows(int a, int b);

    QTableWidget *m_offer = nullptr;
    QTableWidget *m_chosen = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_delete = nullptr;
    std::string m_saved;
};
