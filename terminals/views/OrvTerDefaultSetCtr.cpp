/*
 * Edits the default volume, default power switch and is-default flag of every amplifier in a
 * table. fill copies the list manager's records into m_ids, m_stored (the reported values) and
 * m_edited (the working copy), all indexed by table row. The volume controls, power buttons and
 * check boxes change only m_edited and redraw rows through showRow. m_showing marks updates made
 * by code, so the spin-box and cellChanged handlers ignore them. onConfirm groups the changed rows
 * by their value set, sends one setDefaults call per group, and copies each sent group into
 * m_stored.
 */
#include "OrvTerDefaultSetCtr.h"

#include <OrvPlayTermListMgr.h>
#include <OrvTerminalTexts.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>

#include <map>
#include <tuple>

OrvTerDefaultSetCtr::OrvTerDefaultSetCtr(QWidget *parent) : OrvTerDialogFrame(parent)
{
    setTitle(tr("Default Setting"));

    m_table = new QTableWidget(0, ColCount, this);
    m_table->setObjectName(QStringLiteral("fTableDefaults"));
    m_table->setHorizontalHeaderLabels(
        {tr("终端名称"), tr("默认音量"), tr("默认功放开关"), tr("是否指定默认")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumHeight(300);
    body()->addWidget(m_table, 1);

    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(tr("音量："), this));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("fSliderVolume"));
    m_slider->setRange(0, 100);
    m_volume = new QSpinBox(this);
    m_volume->setObjectName(QStringLiteral("fSpinVolume"));
    m_volume->setRange(0, 100);
    controls->addWidget(m_slider, 1);
    controls->addWidget(m_volume);
    controls->addSpacing(16);
    m_powerOn = new QPushButton(tr("电源开启"), this);
    m_powerOn->setObjectName(QStringLiteral("fBtnPowerOn"));
    m_powerOn->setAutoDefault(false);
    m_powerOff = new QPushButton(tr("电源关闭"), this);
    m_powerOff->setObjectName(QStringLiteral("fBtnPowerOff"));
    m_powerOff->setAutoDefault(false);
    controls->addWidget(m_powerOn);
    controls->addWidget(m_powerOff);
    body()->addLayout(controls);

    // The spin box and slider mirror each other. The loop ends because setValue with an unchanged
    // value emits no valueChanged.
    connect(m_volume, QOverload<int>::of(&QSpinBox::valueChanged), m_slider, &QSlider::setValue);
    connect(m_slider, &QSlider::valueChanged, m_volume, &QSpinBox::setValue);
    // Only the spin box writes to the rows; slider moves arrive through it. Writes are skipped
    // while m_showing is set, for example when selectionMoved loads a row's volume.
    connect(m_volume, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        if (!m_showing)
            setSelectedVolume(v);
    });
    connect(m_powerOn, &QPushButton::clicked, this, &OrvTerDefaultSetCtr::slot_powerOn);
    connect(m_powerOff, &QPushButton::clicked, this, &OrvTerDefaultSetCtr::slot_powerOff);
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            &OrvTerDefaultSetCtr::selectionMoved);
    connect(m_table, &QTableWidget::cellChanged, this, &OrvTerDefaultSetCtr::defaultTicked);

    // selectionMoved runs once after fill so the controls start disabled with no row selected.
    fill();
    selectionMoved();
    resize(620, 560);
}

OrvTerDefaultSetCtr::~OrvTerDefaultSetCtr() = default;

void OrvTerDefaultSetCtr::fill()
{
    OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
    // The list is requested only when empty, and its result is not checked; records gives whatever
    // is held.
    if (amps->count() == 0)
        amps->requestList();
    const std::vector<OrvTerminal> all = amps->records();
    m_ids.clear();
    m_stored.clear();
    m_ids.reserve(all.size());
    m_stored.reserve(all.size());
    for (const OrvTerminal &t : all) {
        m_ids.push_back(t.terminalId);
        // A value the server does not report shows as off, 0 and not applied.
        Defaults d;
        d.power = t.defaultPower == 1 ? 1 : 0;
        // Reported volumes are clamped, so 150 shows as 100 and -3 as 0.
        d.volume = qBound(0, t.defaultVolume, 100);
        d.isDefault = t.isDefault == 1 ? 1 : 0;
        m_stored.push_back(d);
    }
    // m_edited starts equal to m_stored, so onConfirm sends nothing for rows left untouched.
    m_edited = m_stored;

    // Creating items and setting check states fires cellChanged; m_showing makes defaultTicked
    // ignore those calls.
    m_showing = true;
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(static_cast<int>(all.size()));
    for (int row = 0; row < static_cast<int>(all.size()); ++row) {
        auto *name = new QTableWidgetItem(QString::fromStdString(all[size_t(row)].name));
        name->setData(Qt::UserRole, m_ids[size_t(row)]);
        m_table->setItem(row, ColName, name);
        m_table->setItem(row, ColVolume, new QTableWidgetItem);
        m_table->setItem(row, ColPower, new QTableWidgetItem);
        auto *applied = new QTableWidgetItem;
        // The default cell is only checkable and selectable, not editable, so cellChanged comes
        // from ticking it.
        applied->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        m_table->setItem(row, ColDefault, applied);
        showRow(row);
    }
    m_table->setColumnWidth(ColName, 220);
    m_table->setColumnWidth(ColVolume, 90);
    m_table->setColumnWidth(ColPower, 130);
    m_table->setUpdatesEnabled(true);
    m_showing = false;
}

void OrvTerDefaultSetCtr::showRow(int row)
{
    const Defaults &d = m_edited[size_t(row)];
    // The earlier m_showing is restored rather than cleared, so a call from inside fill leaves it
    // set.
    const bool showing = m_showing;
    m_showing = true;
    m_table->item(row, ColVolume)->setText(QString::number(d.volume));
    m_table->item(row, ColPower)->setText(tr(orvPowerSwitchText(d.power)));
    m_table->item(row, ColDefault)->setCheckState(d.isDefault ? Qt::Checked : Qt::Unchecked);
    m_showing = showing;
}

int OrvTerDefaultSetCtr::rowOfId(int32_t terminalId) const
{
    for (size_t row = 0; row < m_ids.size(); ++row) {
        if (m_ids[row] == terminalId)
            return static_cast<int>(row);
    }
    return -1;
}

std::vector<int> OrvTerDefaultSetCtr::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows(ColName))
        rows.push_back(index.row());
    return rows;
}

// Giving selected amplifiers a default volume or switch means they are to take it on.
void OrvTerDefaultSetCtr::setSelectedVolume(int volume)
{
    // Each selected row gets the volume and is marked as default. Setting 40 with rows 2 and 5
    // selected makes both {volume 40, isDefault 1}.
    for (int row : selectedRows()) {
        m_edited[size_t(row)].volume = volume;
        m_edited[size_t(row)].isDefault = 1;
        showRow(row);
    }
}

void OrvTerDefaultSetCtr::setSelectedPower(int power)
{
    for (int row : selectedRows()) {
        m_edited[size_t(row)].power = power;
        m_edited[size_t(row)].isDefault = 1;
        showRow(row);
    }
}

void OrvTerDefaultSetCtr::slot_powerOn()
{
    setSelectedPower(1);
}

void OrvTerDefaultSetCtr::slot_powerOff()
{
    setSelectedPower(0);
}

// The volume controls follow the first selected row; without one they have nothing to set.
void OrvTerDefaultSetCtr::selectionMoved()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(ColName);
    // The power buttons and volume controls work only with a selection.
    for (QWidget *w : std::initializer_list<QWidget *>{m_powerOn, m_powerOff, m_volume, m_slider})
        w->setEnabled(!rows.isEmpty());
    if (rows.isEmpty())
        return;
    m_showing = true;
    // Loaded under m_showing: otherwise selecting several rows would write the first row's volume
    // into all of them.
    m_volume->setValue(m_edited[size_t(rows.first().row())].volume);
    m_showing = false;
}

void OrvTerDefaultSetCtr::defaultTicked(int row, int column)
{
    // Ignores calls made by code, other columns and rows outside m_ids.
    if (m_showing || column != ColDefault || row < 0 || row >= static_cast<int>(m_ids.size()))
        return;
    // Ticking sets the flag and unticking clears it; volume and power keep their edited values.
    m_edited[size_t(row)].isDefault =
        m_table->item(row, ColDefault)->checkState() == Qt::Checked ? 1 : 0;
}

void OrvTerDefaultSetCtr::onConfirm()
{
    // One packet per set of values, each listing its amplifiers.
    std::map<std::tuple<int, int, int>, std::vector<int32_t>> packets;
    // rowsOf records which rows went into each packet, so they can be marked stored once that
    // packet is sent.
    std::map<std::tuple<int, int, int>, std::vector<size_t>> rowsOf;
    for (size_t row = 0; row < m_ids.size(); ++row) {
        const Defaults &d = m_edited[row];
        if (d == m_stored[row])
            continue;
        const auto key = std::make_tuple(d.power, d.volume, d.isDefault);
        // Rows edited to the same values share one packet. With A and B at (1, 40, 1) and C at (0,
        // 40, 1), two packets go out: [A, B] and [C], in ascending tuple order.
        packets[key].push_back(m_ids[row]);
        rowsOf[key].push_back(row);
    }
    OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
    for (const auto &p : packets) {
        const auto &[power, volume, isDefault] = p.first;
        // A nonzero result counts as failure. The tip is shown and the dialog stays open; groups
        // sent before it are already stored.
        if (amps->setDefaults(p.second, power, volume, isDefault) != 0) {
            showTips(tr("Setting Error!"));
            return;
        }
        // Sent: a second confirm after a later failure does not send these again.
        for (size_t row : rowsOf[p.first])
            m_stored[row] = m_edited[row];
    }
    // The dialog is accepted only after every packet succeeds, or at once when no row changed.
    accept();
}
