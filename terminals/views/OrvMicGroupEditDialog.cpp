/*
 * Edits one call service group, or creates one when the dialog is built without a record. build
 * lays out the name, ring rule and ring time above a table of talk stations, where each row has a
 * tick on its id cell, plus a Select All box that shows whether every row is ticked. fillMembers
 * lists the group's members first, then the other stations. setAllTicked and memberTicked keep
 * m_ticked and the Select All box in step, and m_filling makes the per-item handler ignore bulk
 * changes. onConfirm reads the controls back through edited and sends an add, or a modify when
 * something changed.
 */
#include "OrvMicGroupEditDialog.h"

#include "OrvTerNames.h"

#include <OrvMicGroupListMgr.h>
#include <OrvMicListMgr.h>
#include <OrvNameLimit.h>
#include <OrvTerminalTexts.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// This is the number of ring rules offered. The combo index is stored directly as callWaitRule.
constexpr int kRuleCount = 5;

} // namespace

OrvMicGroupEditDialog::OrvMicGroupEditDialog(QWidget *parent)
    : OrvTerDialogFrame(parent), m_new(true)
{
    setTitle(tr("Mic Group New"));
    build();
}

OrvMicGroupEditDialog::OrvMicGroupEditDialog(const OrvCallServiceGroup &copy, QWidget *parent)
    : OrvTerDialogFrame(parent), m_new(false), m_group(copy)
{
    setTitle(OrvTerNames::titled(tr("Mic Group Edit"), {OrvTerNames::of(copy.name, copy.groupId)}));
    build();
}

OrvMicGroupEditDialog::~OrvMicGroupEditDialog() = default;

void OrvMicGroupEditDialog::build()
{
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("fEditName"));
    OrvNameLimit::apply(m_name, kMaxNameLength);
    m_name->setText(QString::fromStdString(m_group.name));
    form->addRow(tr("Name:"), m_name);

    m_rule = new QComboBox(this);
    m_rule->setObjectName(QStringLiteral("fComboRule"));
    for (int rule = 0; rule < kRuleCount; ++rule)
        m_rule->addItem(tr(orvRingRuleText(rule)));
    // A stored rule outside 0..4 is clamped for display, and confirming saves the clamped value;
    // for example, rule 7 shows and saves as 4.
    m_rule->setCurrentIndex(qBound(0, m_group.callWaitRule, kRuleCount - 1));
    form->addRow(tr("Rule:"), m_rule);

    m_ringTime = new QSpinBox(this);
    m_ringTime->setObjectName(QStringLiteral("fSpinRingTime"));
    // The upper bound grows to fit a stored ring time above kMaxRingTime, so that value shows
    // unclipped; for example, 1200 gives a range of 0..1200. The range is set before the value for
    // the same reason.
    m_ringTime->setRange(0, qMax(kMaxRingTime, m_group.ringTime));
    m_ringTime->setSuffix(QStringLiteral(" s"));
    m_ringTime->setValue(m_group.ringTime);
    form->addRow(tr("Ring Time:"), m_ringTime);
    body()->addLayout(form);

    m_selectAll = new QCheckBox(tr("Select All"), this);
    m_selectAll->setObjectName(QStringLiteral("fChkSelectAll"));
    body()->addWidget(m_selectAll);

    m_table = new QTableWidget(0, ColCount, this);
    m_table->setObjectName(QStringLiteral("fTableMembers"));
    m_table->setHorizontalHeaderLabels({tr("ID"), tr("Name"), tr("IP")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumHeight(240);
    body()->addWidget(m_table, 1);

    // clicked is used rather than toggled because it fires only on user action. The setChecked
    // calls in fillMembers, setAllTicked and memberTicked therefore do not call setAllTicked
    // again.
    connect(m_selectAll, &QCheckBox::clicked, this, &OrvMicGroupEditDialog::setAllTicked);
    connect(m_table, &QTableWidget::itemChanged, this, &OrvMicGroupEditDialog::memberTicked);

    fillMembers();
    resize(520, 560);
}

// The group's members come first, in the group's order (the "Fixed Order" rule rings them so),
// then the other talk stations by id.
void OrvMicGroupEditDialog::fillMembers()
{
    OrvMicListMgr *stations = OrvMicListMgr::instance();
    // When the station registry is empty, a list request is made first. The records read on the
    // next line are whatever the registry holds at that moment.
    if (stations->count() == 0)
        stations->requestList();
    std::vector<OrvMic> all = stations->records();
    // A stable sort by id puts the non-member rows in id order.
    std::stable_sort(all.begin(), all.end(),
                     [](const OrvMic &a, const OrvMic &b) { return a.terminalId < b.terminalId; });
    // byId points into all, so all must stay unchanged while these pointers and the rows built
    // from them are in use.
    std::unordered_map<int32_t, const OrvMic *> byId;
    byId.reserve(all.size());
    for (const OrvMic &m : all)
        byId.emplace(m.terminalId, &m);

    struct Row
    {
        int32_t id;
        const OrvMic *station; // nullptr: a member the registry does not hold
        bool ticked;
    };
    std::vector<Row> rows;
    rows.reserve(all.size() + m_group.members.size());
    std::unordered_set<int32_t> members;
    // A duplicated member id gets one row, at its first position. A member the registry lacks
    // still gets a ticked row with an empty IP.
    for (int32_t id : m_group.members) {
        if (!members.insert(id).second)
            continue;
        auto it = byId.find(id);
        rows.push_back({id, it == byId.end() ? nullptr : it->second, true});
    }
    // For example, members 5 and 2 with stations 1, 2, 3 and 5 give ticked rows 5 and 2, then
    // unticked rows 1 and 3.
    for (const OrvMic &m : all) {
        if (!members.count(m.terminalId))
            rows.push_back({m.terminalId, &m, false});
    }

    // While this is set, memberTicked ignores the itemChanged signals raised as items are placed.
    m_filling = true;
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(static_cast<int>(rows.size()));
    m_ticked = 0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const Row &row = rows[static_cast<size_t>(r)];
        auto *idItem = new QTableWidgetItem(QString::number(row.id));
        // The id is kept in UserRole. tickedMembers reads it from there, not from the cell text.
        idItem->setData(Qt::UserRole, row.id);
        // Only the id cell can be ticked, and no cell can be edited.
        idItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        idItem->setCheckState(row.ticked ? Qt::Checked : Qt::Unchecked);
        m_ticked += row.ticked ? 1 : 0;
        m_table->setItem(r, ColId, idItem);
        m_table->setItem(r, ColName, new QTableWidgetItem(OrvTerNames::station(row.id)));
        m_table->setItem(r, ColIp,
                         new QTableWidgetItem(row.station ? QString::fromStdString(row.station->ip)
                                                          : QString()));
    }
    m_table->setColumnWidth(ColId, 110);
    m_table->setColumnWidth(ColName, 200);
    m_table->setUpdatesEnabled(true);
    m_filling = false;
    // Select All is ticked only when at least one row exists and every row is ticked.
    m_selectAll->setChecked(m_ticked > 0 && m_ticked == m_table->rowCount());
}

void OrvMicGroupEditDialog::setAllTicked(bool ticked)
{
    m_filling = true;
    m_table->setUpdatesEnabled(false);
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->item(r, ColId)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    m_table->setUpdatesEnabled(true);
    m_filling = false;
    // The count is set directly, without a recount, because every row was just given the same
    // state.
    m_ticked = ticked ? m_table->rowCount() : 0;
    // With no rows, clicking Select All leaves the box unticked.
    m_selectAll->setChecked(ticked && m_ticked > 0);
}

void OrvMicGroupEditDialog::memberTicked(QTableWidgetItem *item)
{
    if (m_filling || !item || item->column() != ColId)
        return;
    // Each tick change triggers a full recount of the table.
    int ticked = 0;
    for (int r = 0; r < m_table->rowCount(); ++r)
        ticked += m_table->item(r, ColId)->checkState() == Qt::Checked ? 1 : 0;
    m_ticked = ticked;
    m_selectAll->setChecked(m_ticked > 0 && m_ticked == m_table->rowCount());
}

std::vector<int32_t> OrvMicGroupEditDialog::tickedMembers() const
{
    std::vector<int32_t> ids;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QTableWidgetItem *item = m_table->item(r, ColId);
        // Ids are collected in table order, so the group keeps the member order shown.
        if (item->checkState() == Qt::Checked)
            ids.push_back(item->data(Qt::UserRole).toInt());
    }
    return ids;
}

OrvCallServiceGroup OrvMicGroupEditDialog::edited() const
{
    // The copy starts from the loaded record, so groupId and any field not shown here pass through
    // unchanged.
    OrvCallServiceGroup g = m_group;
    g.name = m_name->text().toStdString();
    g.callWaitRule = m_rule->currentIndex();
    g.ringTime = m_ringTime->value();
    g.members = tickedMembers();
    return g;
}

void OrvMicGroupEditDialog::onConfirm()
{
    if (m_name->text().isEmpty()) {
        showTips(tr("The name cannot be empty!"));
        return;
    }
    const OrvCallServiceGroup g = edited();
    OrvMicGroupListMgr *groups = OrvMicGroupListMgr::instance();
    if (m_new) {
        // A nonzero result counts as failure and keeps the dialog open.
        if (groups->addGroup(g) != 0) {
            showTips(tr("Add Error!"));
            return;
        }
        accept();
        return;
    }
    // An edit with nothing changed closes without a request. A stored member list with duplicates
    // never compares equal, because tickedMembers lists each id once, so such a list is always
    // sent as a modify.
    if (g.name == m_group.name && g.callWaitRule == m_group.callWaitRule &&
        g.ringTime == m_group.ringTime && g.members == m_group.members) {
        accept();
        return;
    }
    if (groups->modifyGroup(g) != 0) {
        showTips(tr("Edit Error!"));
        return;
    }
    accept();
}
