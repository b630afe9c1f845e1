/*
 * Threshold dialog for amplifiers: three spin boxes show the warning temperature, fan temperature
 * and maximum volume of the given record, with -1 shown as "Not Set". By default it writes only to
 * that record's amplifier; setTargets widens this to a list and retitles the dialog. On confirm,
 * each target's registry record, or the copy if the registry lacks it, gets the three values. The
 * loop stops at the first failed write and leaves the dialog open.
 */
#include "OrvSetAmpFormCtr.h"

#include "OrvTerNames.h"
#include <OrvPlayTermListMgr.h>

#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// -1 is "not set": the box's lowest value, shown as a text.
QSpinBox *thresholdBox(QWidget *parent, const char *objectName, int max, int value,
                       const QString &unset, const QString &suffix)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    // The top is raised to a stored value above max, so a warning temperature of 180 still shows
    // as 180 rather than being cut to 150.
    box->setRange(-1, qMax(max, value));
    box->setSpecialValueText(unset);
    box->setSuffix(suffix);
    // Any stored value below -1 shows as "Not Set".
    box->setValue(qMax(-1, value));
    box->setMinimumWidth(140);
    return box;
}

} // namespace

OrvSetAmpFormCtr::OrvSetAmpFormCtr(const OrvTerminal &copy, QWidget *parent)
    : OrvTerDialogFrame(parent), m_record(copy), m_targets{copy.terminalId}
{
    setTitle(OrvTerNames::titled(tr("Threshold Setting"),
                                 {OrvTerNames::of(copy.name, copy.terminalId, TermPrefix::None)}));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);
    const QString unset = tr("Not Set");
    const QString degrees = QStringLiteral(" ℃");
    m_warnTemp = thresholdBox(this, "fSpinWarnTemp", kMaxTemperature, copy.warnTempThreshold,
                              unset, degrees);
    m_fanTemp =
        thresholdBox(this, "fSpinFanTemp", kMaxTemperature, copy.fanTempThreshold, unset, degrees);
    m_maxVol = thresholdBox(this, "fSpinMaxVol", 100, copy.maxVol, unset, QString());
    // Volume is capped at 100, and Qt moves a stored value above it down to 100.
    m_maxVol->setMaximum(100);
    form->addRow(tr("Warning Temperature:"), m_warnTemp);
    form->addRow(tr("Fan Temperature:"), m_fanTemp);
    form->addRow(tr("Max Volume:"), m_maxVol);
    body()->addLayout(form);
    body()->addStretch(1);
    resize(380, 230);
}

OrvSetAmpFormCtr::~OrvSetAmpFormCtr() = default;

void OrvSetAmpFormCtr::setTargets(const std::vector<int32_t> &terminalIds)
{
    m_targets = terminalIds;
    // The title names every amplifier the thresholds go to.
    OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
    QStringList names;
    for (int32_t id : m_targets) {
        OrvTerminal t;
        names << (amps->get(id, &t) || id != m_record.terminalId
                      ? OrvTerNames::of(t.name, id)
                      : OrvTerNames::of(m_record.name, id));
    }
    setTitle(OrvTerNames::titled(tr("Threshold Setting"), names));
}

void OrvSetAmpFormCtr::onConfirm()
{
    OrvPlayTermListMgr *amps = OrvPlayTermListMgr::instance();
    const int warn = m_warnTemp->value();
    const int fan = m_fanTemp->value();
    const int maxVol = m_maxVol->value();
    for (int32_t id : m_targets) {
        // The registry's record is the freshest (pushes may have come in meanwhile); the copy
        // stands in for an amplifier the registry does not hold.
        OrvTerminal t;
        if (!amps->get(id, &t)) {
            if (id != m_record.terminalId)
                continue; // removed meanwhile
            t = m_record;
        }
        // Amplifiers that already hold all three values are not written.
        if (t.warnTempThreshold == warn && t.fanTempThreshold == fan && t.maxVol == maxVol)
            continue;
        t.warnTempThreshold = warn;
        t.fanTempThreshold = fan;
        t.maxVol = maxVol;
        // Targets earlier in the list keep their new values when a later write fails.
        if (amps->updateThresholds(t) != 0) {
            showTips(tr("Setting Error!"));
            return;
        }
    }
    accept();
}
