/*
 * Capture-unit settings dialog: a name field, a volume slider and spin box that mirror each other,
 * and three sample-rate radio buttons whose group ids are the rates themselves. edited() builds a
 * record from the copy with the controls' values. onConfirm rejects an empty name, writes only
 * when something differs, and leaves the dialog open if the write fails.
 */
#include "OrvSetCapDialog.h"

#include "OrvTerNames.h"
#include <OrvCapListMgr.h>
#include <OrvNameLimit.h>

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace {

// Used both as rates and as the button ids in m_rates.
constexpr int kGeneral = 16000;
constexpr int kMedium = 24000;
constexpr int kAdvanced = 32000;

} // namespace

OrvSetCapDialog::OrvSetCapDialog(const OrvCap &copy, QWidget *parent)
    : OrvTerDialogFrame(parent), m_record(copy)
{
    setTitle(OrvTerNames::titled(tr("Capture Setting"),
                                 {OrvTerNames::of(copy.name, copy.terminalId, TermPrefix::Cap)}));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("fEditName"));
    OrvNameLimit::apply(m_name, kMaxNameLength);
    m_name->setText(QString::fromStdString(copy.name));
    m_name->setMinimumWidth(240);
    form->addRow(tr("Name:"), m_name);

    m_volume = new QSpinBox(this);
    m_volume->setObjectName(QStringLiteral("fSpinVolume"));
    m_volume->setRange(0, 100);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("fSliderVolume"));
    m_slider->setRange(0, 100);
    connect(m_volume, QOverload<int>::of(&QSpinBox::valueChanged), m_slider, &QSlider::setValue);
    connect(m_slider, &QSlider::valueChanged, m_volume, &QSpinBox::setValue);
    // Out-of-range stored volumes are clamped, so 130 shows as 100.
    m_volume->setValue(qBound(0, copy.capVol, 100));
    auto *volumeRow = new QHBoxLayout;
    volumeRow->addWidget(m_slider, 1);
    volumeRow->addWidget(m_volume);
    form->addRow(tr("Volume:"), volumeRow);

    m_rates = new QButtonGroup(this);
    m_rates->setExclusive(true);
    auto *rateRow = new QHBoxLayout;
    const struct
    {
        int rate;
        const char *text;
    } rates[] = {{kGeneral, QT_TR_NOOP("General")},
                 {kMedium, QT_TR_NOOP("Medium ")},
                 {kAdvanced, QT_TR_NOOP("Advanced")}};
    for (const auto &r : rates) {
        // The trailing space in "Medium " is trimmed off the button text.
        auto *button = new QRadioButton(tr(r.text).trimmed(), this);
        m_rates->addButton(button, r.rate);
        rateRow->addWidget(button);
    }
    rateRow->addStretch(1);
    // A rate outside the three shows as "General", as the capture table does.
    const int shown = copy.capSamplerate == kMedium || copy.capSamplerate == kAdvanced
                          ? copy.capSamplerate
                          : kGeneral;
    // shown is always one of the three ids, so the lookup finds a button.
    m_rates->button(shown)->setChecked(true);
    // Any click counts, even on the button that was already checked.
    connect(m_rates, &QButtonGroup::idClicked, this, [this](int) { m_rateChosen = true; });
    form->addRow(tr("Sample Rate:"), rateRow);

    body()->addLayout(form);
    body()->addStretch(1);
    resize(420, 250);
}

OrvSetCapDialog::~OrvSetCapDialog() = default;

QAbstractButton *OrvSetCapDialog::rateButton(int rate) const
{
    return m_rates->button(rate);
}

int OrvSetCapDialog::chosenRate() const
{
    switch (m_rates->checkedId()) {
    case kGeneral: return kGeneral;
    case kAdvanced: return kAdvanced;
    // Also covers checkedId() returning -1 when no button is checked.
    default: return kMedium;
    }
}

OrvCap OrvSetCapDialog::edited() const
{
    OrvCap cap = m_record;
    cap.name = m_name->text().toStdString();
    cap.capVol = m_volume->value();
    cap.capSamplerate = chosenRate();
    return cap;
}

void OrvSetCapDialog::onConfirm()
{
    if (m_name->text().isEmpty()) {
        showTips(tr("The name cannot be empty！"));
        return;
    }
    const OrvCap cap = edited();
    // A stored rate outside the three is kept until the operator picks one, so a dialog that
    // only shows it changes nothing; once anything else is saved, the shown rate goes with it.
    const bool rateChanged = m_rateChosen && cap.capSamplerate != m_record.capSamplerate;
    // Nothing changed, so the dialog closes without sending.
    if (cap.name == m_record.name && cap.capVol == m_record.capVol && !rateChanged) {
        accept();
        return;
    }
    if (OrvCapListMgr::instance()->writeSettings(cap) != 0) {
        showTips(tr("Setting Error!"));
        return;
    }
    accept();
}
