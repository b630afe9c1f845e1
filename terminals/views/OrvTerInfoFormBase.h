#pragma once

#include "OrvTerTableModel.h"
#include "OrvTerTableWidgetStr.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <vector>

class OrvTerBaseCtr;
class OrvTerTableNotice;
class QTimer;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

// What every terminal info form shares: the title, the filter box, the table, the refresh,
// edit and delete buttons, the list request when first shown, the show-all / update-row /
// delete-row slots the family's list manager signals drive, and the removal flow. A family form
// says how to read, draw, remove and edit its records.
//
// Actions work on the selected rows only, never on the current row alone; the controls that
// need a selection are disabled while there is none. Delete is also disabled while a selected
// terminal is online (its tooltip names them), and its confirmation names what goes.
class OrvTerInfoFormBase : public QWidget
{
    Q_OBJECT

public:
    explicit OrvTerInfoFormBase(QWidget *parent = nullptr);
    ~OrvTerInfoFormBase() override;

    OrvTerBaseCtr *controller() const { return m_ctrl; }
    QTableView *tableView() const { return m_view; }
    QLineEdit *filterEdit() const { return m_filter; }
    QPushButton *refreshButton() const { return m_btnRefresh; }
    QPushButton *editButton() const { return m_btnEdit; }
    QPushButton *deleteButton() const { return m_btnDelete; }
    QPushButton *newButton() const { return m_btnNew; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *statusLabel() const { return m_status; }
    // Whether the list was asked for (first show or refresh).
    bool listRequested() const { return m_requested; }
    // How many times the table was filled from the registry.
    int showAllCount() const { return m_showAllCount; }
    // The last list request was not accepted (no show-all followed it).
    bool listFailed() const { return m_listFailed; }
    // No list has come yet and none failed: the table says it is loading.
    bool isLoading() const { return m_showAllCount == 0 && !m_listFailed; }
    // Asks for the list again after a failure; shown only then.
    QPushButton *retryButton() const { return m_btnRetry; }
    // The notice over the rows while they are loading or could not be read.
    OrvTerTableNotice *tableNotice() const { return m_notice; }

public slots:
    void slot_showAll();
    void slot_updateRow(int id);
    void slot_deleteRow(int id);
    void slot_edit();
    void slot_delete();
    void slot_refresh();
    void slot_filter(const QString &text);

protected:
    // Family side. Rows are built from the list manager's records.
    virtual int requestList() = 0;
    virtual QVector<OrvTerRow> buildAllRows() = 0;
    // false when the registry holds no record with that id.
    virtual bool buildRow(int id, OrvTerRow *row) = 0;
    // The record's status for the removal flow; false when the registry holds none.
    virtual bool recordStatus(int id, int *status) = 0;
    virtual int removeRecord(int id) = 0;
    // Opens the family's dialog on a copy of the record; nothing when there is none.
    virtual void editRecord(int id) = 0;
    virtual void newRecord() {}
    // Families whose records have no online state (groups) remove without the offline check.
    virtual bool removalNeedsOffline() const { return true; }
    // The record's name as the table shows it; the id when the registry holds none.
    virtual QString recordName(int id) { return QString::number(id); }
    // The confirmation of a removal, naming what goes ("Delete 3 terminal(s): a, b, c").
    virtual QString deleteQuestion(const QStringList &names) const;
    // Narrows the controls further than the selection does (an action that cannot apply to a
    // selected record); runs after every selection change and every change of the records.
    virtual void restrictActions() {}

    void showEvent(QShowEvent *event) override;
    // Enter edits the current row's terminal, Delete removes the selected ones.
    bool eventFilter(QObject *watched, QEvent *event) override;

    void setTitle(const QString &title);
    void setColumns(const std::vector<OrvTerTableWidgetStr::Column> &columns);
    // Shows the "New" button (forms whose records the operator creates).
    void enableNew();
    // Family controls go into the row under the table, left of the buttons.
    QHBoxLayout *toolRow() const { return m_toolRow; }
    // A control that acts on the selected rows: enabled only while a row is selected.
    void addSelectionAction(QWidget *control);
    // Called whenever the selection may have changed, after the controls were updated.
    virtual void onSelectionChanged() {}
    // Names of these records, in their order.
    QStringList namesOf(const QVector<int> &ids);
    // The selected records that are online (status not 0), for actions that need them offline.
    QVector<int> onlineOf(const QVector<int> &ids);
    // One-button message titled "Tips".
    void tips(const QString &text);
    void updateStatusText();

    // Column of a head in this form's table; -1 when it has none.
    int columnOf(OrvTerTableWidgetStr::Column column) const;

private:
    void setupTableBehaviour();
    void showListState();
    void saveColumnsNow();

    void onDoubleClicked(const QModelIndex &index);
    void selectionChangedHere();
    // Enables the selection actions for the current selection and the records' states.
    void updateActions();
    void watchRecordStates();

    OrvTerBaseCtr *m_ctrl = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_status = nullptr;
    QLineEdit *m_filter = nullptr;
    QPushButton *m_btnRefresh = nullptr;
    QPushButton *m_btnNew = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QHBoxLayout *m_toolRow = nullptr;
    std::vector<OrvTerTableWidgetStr::Column> m_columns;
    std::vector<QWidget *> m_selectionActions;
    bool m_requested = false;
    int m_showAllCount = 0;
    bool m_listFailed = false;
    QPushButton *m_btnRetry = nullptr;
    OrvTerTableNotice *m_notice = nullptr;
    QTimer *m_saveColumns = nullptr;
};
