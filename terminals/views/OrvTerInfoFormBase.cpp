/*
 * Implements the shared terminal list form. The constructor builds a title/filter/refresh row, a
 * table driven through OrvTerBaseCtr, a tool row with New/Edit/Delete, and a status row with
 * Retry. On first show the form queues slot_refresh, which calls the family's requestList(); a
 * nonzero result marks the list as failed. The list manager's signals then drive slot_showAll,
 * slot_updateRow and slot_deleteRow, which build rows through the family hooks and refresh the
 * status text. Selection changes and model data changes both pass through updateActions. Column
 * widths and sort are saved with a debounce under the form's objectName.
 */
#include "OrvTerInfoFormBase.h"

#include "OrvTerBaseCtr.h"
#include "OrvTerTableKit.h"
#include "OrvTerWriteFeedback.h"
#include "OrvTerNames.h"

#include <BaseMessageDialog.h>
#include <OrvSessionEvents.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A null icon leaves the button without one; every button gets the same 80-pixel minimum width.
QPushButton *makeButton(const QString &text, const char *icon, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    if (icon)
        b->setIcon(QIcon(QLatin1String(icon)));
    b->setMinimumWidth(80);
    return b;
}

} // namespace

OrvTerInfoFormBase::OrvTerInfoFormBase(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    auto *top = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("formTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 1);
    m_title->setFont(titleFont);
    top->addWidget(m_title);
    top->addStretch();
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filterEdit"));
    m_filter->setPlaceholderText(tr("Search name, ID or IP"));
    m_filter->setClearButtonEnabled(true);
    m_filter->addAction(QIcon(QStringLiteral(":/images/search.png")), QLineEdit::LeadingPosition);
    m_filter->setMinimumWidth(220);
    top->addWidget(m_filter);
    m_btnRefresh = makeButton(tr("Refresh"), ":/images/refresh.png", "refreshButton", this);
    top->addWidget(m_btnRefresh);
    layout->addLayout(top);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("terminalTable"));
    // From here on, row, selection and filter state are read from this controller, not from the
    // view.
    m_ctrl = new OrvTerBaseCtr(m_view, this);
    layout->addWidget(m_view, 1);

    auto *bottom = new QHBoxLayout;
    m_toolRow = new QHBoxLayout;
    m_toolRow->setSpacing(6);
    bottom->addLayout(m_toolRow);
    bottom->addStretch();
    m_btnNew = makeButton(tr("New"), ":/images/add.png", "newButton", this);
    // New stays hidden until a family form calls enableNew().
    m_btnNew->hide();
    m_btnEdit = makeButton(tr("Edit"), ":/images/edit.png", "editButton", this);
    m_btnDelete = makeButton(tr("Delete"), ":/images/delete.png", "deleteButton", this);
    bottom->addWidget(m_btnNew);
    bottom->addWidget(m_btnEdit);
    bottom->addWidget(m_btnDelete);
    layout->addLayout(bottom);

    auto *statusRow = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusText"));
    statusRow->addWidget(m_status);
    m_btnRetry = new QPushButton(tr("Retry"), this);
    m_btnRetry->setObjectName(QStringLiteral("retryButton"));
    // Retry stays hidden until showListState finds a failed list.
    m_btnRetry->hide();
    statusRow->addWidget(m_btnRetry);
    statusRow->addStretch();
    layout->addLayout(statusRow);

    connect(m_filter, &QLineEdit::textChanged, this, &OrvTerInfoFormBase::slot_filter);
    connect(m_btnRefresh, &QPushButton::clicked, this, &OrvTerInfoFormBase::slot_refresh);
    connect(m_btnNew, &QPushButton::clicked, this, [this] { newRecord(); });
    connect(m_btnEdit, &QPushButton::clicked, this, &OrvTerInfoFormBase::slot_edit);
    connect(m_btnDelete, &QPushButton::clicked, this, &OrvTerInfoFormBase::slot_delete);
    connect(m_view, &QTableView::doubleClicked, this, &OrvTerInfoFormBase::onDoubleClicked);
    connect(m_ctrl, &OrvTerBaseCtr::selectionChanged, this,
            &OrvTerInfoFormBase::selectionChangedHere);
    // Registering these makes both start disabled, because nothing is selected yet, and makes them
    // follow updateActions afterwards.
    addSelectionAction(m_btnEdit);
    addSelectionAction(m_btnDelete);
    setupTableBehaviour();
    // Logged in again after a loss: what changed meanwhile was never pushed, so a list already
    // shown is asked for again (one never shown is asked for when it first shows).
    connect(OrvSessionEvents::instance(), &OrvSessionEvents::sessionRestored, this, [this] {
        // A form never shown has no list yet; its first showEvent asks for one.
        if (m_requested)
            slot_refresh();
    });
    watchRecordStates();
    // With no show-all yet and no failure, isLoading() holds, so the form starts in the loading
    // state.
    updateStatusText();
}

void OrvTerInfoFormBase::setupTableBehaviour()
{
    OrvTerTableKit::installBusyCursor();
    OrvTerWriteFeedback::install();
    // Every selection change passes this form to OrvTerWriteFeedback::noteActiveForm.
    connect(m_ctrl, &OrvTerBaseCtr::selectionChanged, this,
            [this] { OrvTerWriteFeedback::noteActiveForm(this); });

    m_notice = new OrvTerTableNotice(m_view);
    connect(m_notice, &OrvTerTableNotice::retry, this, &OrvTerInfoFormBase::slot_refresh);
    connect(m_btnRetry, &QPushButton::clicked, this, &OrvTerInfoFormBase::slot_refresh);
    // The filter routes the view's key presses through eventFilter for Enter and Delete.
    m_view->installEventFilter(this);

    // The operator's widths and sort are kept a moment after the last change, not per pixel.
    m_saveColumns = new QTimer(this);
    // The single-shot timer restarts on each change, so a drag that fires many resizes saves once,
    // 500 ms after the last one.
    m_saveColumns->setSingleShot(true);
    m_saveColumns->setInterval(500);
    connect(m_saveColumns, &QTimer::timeout, this, &OrvTerInfoFormBase::saveColumnsNow);
    QHeaderView *header = m_view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] {
        // Resizes made while the controller reports sizing() do not start a save.
        if (!m_ctrl->sizing())
            m_saveColumns->start();
    });
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { m_saveColumns->start(); });
}

void OrvTerInfoFormBase::saveColumnsNow()
{
    // Stopping first keeps a pending timeout from saving a second time.
    m_saveColumns->stop();
    OrvTerTableKit::saveColumns(m_view->horizontalHeader(), objectName());
}

bool OrvTerInfoFormBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Any modifier other than the keypad flag passes the key on, so Ctrl+Delete keeps its
        // default handling while keypad Enter still edits.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return QWidget::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_btnEdit->isEnabled())
                slot_edit();
            // The key is consumed even when Edit is disabled, so it never reaches the view.
            return true;
        case Qt::Key_Delete:
            if (m_btnDelete->isEnabled())
                slot_delete();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

OrvTerInfoFormBase::~OrvTerInfoFormBase()
{
    // Flushes a save still pending when the form is destroyed; a resize made just before closing
    // would otherwise be lost.
    if (m_saveColumns->isActive())
        saveColumnsNow();
}

void OrvTerInfoFormBase::setTitle(const QString &title)
{
    m_title->setText(title);
}

void OrvTerInfoFormBase::setColumns(const std::vector<OrvTerTableWidgetStr::Column> &columns)
{
    m_columns = columns;
    // The status column index is -1 when the form's columns have no ColStatus.
    m_ctrl->setHeads(OrvTerTableWidgetStr::heads(columns),
                     columnOf(OrvTerTableWidgetStr::ColStatus));
    // When saved widths were restored, keepColumnWidths is called on the controller after them.
    if (OrvTerTableKit::restoreColumns(m_view->horizontalHeader(), objectName()))
        m_ctrl->keepColumnWidths();
}

int OrvTerInfoFormBase::columnOf(OrvTerTableWidgetStr::Column column) const
{
    const auto it = std::find(m_columns.begin(), m_columns.end(), column);
    // The position in m_columns is the table column, because the heads are built from the same
    // vector in the same order.
    return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin());
}

void OrvTerInfoFormBase::addSelectionAction(QWidget *control)
{
    m_selectionActions.push_back(control);
    control->setEnabled(m_ctrl->hasSelection());
}

void OrvTerInfoFormBase::selectionChangedHere()
{
    // The controls are updated before the family hook, so onSelectionChanged sees them already
    // set.
    updateActions();
    onSelectionChanged();
}

void OrvTerInfoFormBase::watchRecordStates()
{
    // A selected terminal going online or offline changes what may be done with it. A new list
    // is looked at once its selection is back (slot_showAll), not while the reset cleared it.
    connect(m_ctrl->model(), &QAbstractItemModel::dataChanged, this,
            &OrvTerInfoFormBase::updateActions);
}

void OrvTerInfoFormBase::updateActions()
{
    const bool selected = m_ctrl->hasSelection();
    for (QWidget *control : m_selectionActions)
        control->setEnabled(selected);
    // Removing an online terminal is refused by the server: say why before the operator tries.
    const QVector<int> online =
        selected && removalNeedsOffline() ? onlineOf(m_ctrl->selectedIds()) : QVector<int>();
    if (!online.isEmpty()) {
        m_btnDelete->setEnabled(false);
        m_btnDelete->setToolTip(tr("Terminal can not be removed without offline!") +
                                QLatin1Char('\n') + OrvTerNames::list(namesOf(online)));
    } else {
        m_btnDelete->setToolTip(QString());
    }
    // The family hook runs last, so its settings override those made above.
    restrictActions();
}

QStringList OrvTerInfoFormBase::namesOf(const QVector<int> &ids)
{
    QStringList names;
    names.reserve(ids.size());
    for (int id : ids)
        names << recordName(id);
    return names;
}

QVector<int> OrvTerInfoFormBase::onlineOf(const QVector<int> &ids)
{
    QVector<int> online;
    for (int id : ids) {
        int status = 0;
        // A record missing from the registry is not counted as online.
        if (recordStatus(id, &status) && status != 0)
            online.push_back(id);
    }
    return online;
}

QString OrvTerInfoFormBase::deleteQuestion(const QStringList &names) const
{
    return tr("Delete %1 terminal(s): %2").arg(names.size()).arg(OrvTerNames::list(names));
}

void OrvTerInfoFormBase::enableNew()
{
    m_btnNew->show();
}

void OrvTerInfoFormBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show requests the list; later shows of the same form do nothing here.
    if (m_requested)
        return;
    m_requested = true;
    // The sort the operator left the form with, now that the form is whole.
    const QHeaderView *header = m_view->horizontalHeader();
    // The stored sort section is checked against the column count before it is applied, since it
    // may be -1 or out of range.
    if (header->sortIndicatorSection() >= 0 && header->sortIndicatorSection() < header->count())
        m_view->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
    // The request blocks while it waits; let the form paint first.
    QTimer::singleShot(0, this, &OrvTerInfoFormBase::slot_refresh);
}

void OrvTerInfoFormBase::slot_refresh()
{
    m_requested = true;
    // Clearing the failure first drops the failure message while the blocking request runs. The
    // form shows Loading... only if no list has arrived yet.
    if (m_listFailed) { // asked again: loading, not failed, while it waits
        m_listFailed = false;
        updateStatusText();
    }
    // A zero result only means the request went out; the counts change when slot_showAll follows.
    m_listFailed = requestList() != 0;
    updateStatusText();
}

void OrvTerInfoFormBase::slot_showAll()
{
    m_listFailed = false;
    // The first show-all ends the loading state for good, because isLoading() needs this count to
    // be 0.
    ++m_showAllCount;
    m_ctrl->showAll(buildAllRows());
    // The actions are updated here, once the rebuilt table has its selection back.
    updateActions();
    updateStatusText();
}

void OrvTerInfoFormBase::slot_updateRow(int id)
{
    OrvTerRow row;
    // A failed build means the registry no longer holds the record, so its row goes.
    if (buildRow(id, &row))
        m_ctrl->updateRow(std::move(row));
    else
        m_ctrl->deleteRow(id);
    updateStatusText(); // a new row, or a row the filter now keeps or hides
}

void OrvTerInfoFormBase::slot_deleteRow(int id)
{
    // The status text changes only when a row was actually removed.
    if (m_ctrl->deleteRow(id))
        updateStatusText();
}

void OrvTerInfoFormBase::slot_edit()
{
    const int id = m_ctrl->idOfSelection();
    if (id >= 0)
        editRecord(id);
}

void OrvTerInfoFormBase::onDoubleClicked(const QModelIndex &index)
{
    // An invalid index, such as a double-click below the last row, edits nothing.
    if (!index.isValid())
        return;
    const int id = m_ctrl->idOfRow(index.row());
    if (id >= 0)
        editRecord(id);
}

void OrvTerInfoFormBase::slot_delete()
{
    const QVector<int> ids = m_ctrl->selectedIds();
    if (ids.isEmpty())
        return;
    // Refused before asking: the operator learns which ones are still online.
    const QVector<int> stillOnline = removalNeedsOffline() ? onlineOf(ids) : QVector<int>();
    if (!stillOnline.isEmpty()) {
        tips(tr("Terminal can not be removed without offline!") + QLatin1Char('\n') +
             OrvTerNames::list(namesOf(stillOnline)));
        return;
    }
    {
        // The scope destroys the question dialog before any record is removed.
        BaseMessageDialog ask(tr("Tips"), deleteQuestion(namesOf(ids)), 0, this);
        if (ask.exec() != QDialog::Accepted)
            return;
    }
    // Each message is shown once however many rows it concerns.
    bool online = false;
    bool failed = false;
    for (int i = ids.size() - 1; i >= 0; --i) {
        const int id = ids[i];
        int status = 0;
        // Each record is checked again, because it may have been removed or changed state while
        // the question was open.
        if (!recordStatus(id, &status)) {
            m_ctrl->deleteRow(id); // removed meanwhile
            continue;
        }
        if (removalNeedsOffline() && status != 0) {
            online = true;
            continue;
        }
        // Only a zero result removes the row locally. For example, with three ids where one
        // vanished, one went online and one failed, only the vanished row goes, and each of the
        // two messages is shown once.
        if (removeRecord(id) == 0)
            m_ctrl->deleteRow(id);
        else
            failed = true;
    }
    updateStatusText();
    if (online)
        tips(tr("Terminal can not be removed without offline!"));
    if (failed)
        tips(tr("Delete Error!"));
}

void OrvTerInfoFormBase::slot_filter(const QString &text)
{
    // The counts are refreshed because the filter changes how many rows are shown.
    m_ctrl->setFilter(text);
    updateStatusText();
}

void OrvTerInfoFormBase::tips(const QString &text)
{
    BaseMessageDialog message(tr("Tips"), OrvTerWriteFeedback::withReason(text),
                              BaseMessageDialog::ConfirmOnly, this);
    message.exec();
}

void OrvTerInfoFormBase::updateStatusText()
{
    // The notice and Retry are set from the same state before the text is set.
    showListState();
    if (isLoading()) {
        m_status->setText(tr("Loading..."));
        return;
    }
    QString text;
    const int all = m_ctrl->rowCount();
    const int shown = m_ctrl->visibleRowCount();
    // With 40 rows and a filter keeping 5, the text reads "Shown: 5 of 40".
    if (m_ctrl->filter().isEmpty())
        text = tr("Total: %1").arg(all);
    else
        text = tr("Shown: %1 of %2").arg(shown).arg(all);
    // The failure note follows the counts, so rows kept from an earlier list still show their
    // count.
    if (m_listFailed)
        text += QStringLiteral("    ") + tr("The list could not be read from the server.");
    m_status->setText(text);
}

void OrvTerInfoFormBase::showListState()
{
    m_btnRetry->setVisible(m_listFailed);
    // Rows already shown stay readable after a failed refresh; only the message says so.
    if (isLoading())
        m_notice->showLoading();
    else if (m_listFailed && m_ctrl->rowCount() == 0)
        m_notice->showFailed();
    else
        m_notice->hide();
}
