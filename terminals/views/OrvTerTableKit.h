#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>

class QHeaderView;
class QLabel;
class QTableView;
class QTimer;

// The parts of a terminal table that do not depend on a family: the order of cells when a head
// is clicked, tooltips on cut cells, the widths the operator gave the columns, the notice over
// a table whose list has not come, and the busy cursor over a blocking request.
namespace OrvTerTableKit {

// Order of two cell texts as the operator reads them: numbers by value, and texts with runs of
// digits (ids, addresses, "Room 9" / "Room 10") by the value of each run. Negative when a
// comes first, 0 when they are equal.
int compareCells(const QString &a, const QString &b);

// Column widths and sort of a form, kept in config.ini under "Columns/<form>" in the working
// directory. Restoring sets the sort indicator only; the caller sorts when it is ready.
bool restoreColumns(QHeaderView *header, const QString &form);
void saveColumns(const QHeaderView *header, const QString &form);
QString columnsKey(const QString &form);

// The busy cursor over blocking requests; start-up installs it too, forms do for a console
// built without it (tests).
void installBusyCursor();

} // namespace OrvTerTableKit

// Tooltips only where they tell something: a cell whose text is cut, or a row in alarm.
class OrvTerCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Whether the cell's text is wider than the room the view gives it.
    static bool isCut(const QAbstractItemView *view, const QModelIndex &index);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

// A notice centred over a table's rows: "loading", or a list that could not be read with a
// way to ask again. Hidden while the table has its rows.
class OrvTerTableNotice : public QObject
{
    Q_OBJECT

public:
    explicit OrvTerTableNotice(QTableView *view);

    void showLoading();
    void showFailed();
    void hide();

    bool isShown() const;
    QString text() const;
    QLabel *label() const { return m_label; }

signals:
    // The operator asked for the list again.
    void retry();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QTableView> m_view;
    QLabel *m_label = nullptr;
};
