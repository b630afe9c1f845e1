/*
 * Edits one fire-alarm channel: a checked name, a sound-source task and two switches. The task
 * list comes from a function object held in a static that is created on first use and never freed,
 * set once through setTaskProvider. channel() overlays the controls on a copy of the channel given
 * to the constructor. onConfirm sends that result with writeChannel only when one of the four
 * fields differs.
 */
#include "OrvFAlarmChannelDialog.h"

#include <OrvFAlarmListMgr.h>
#include <OrvNameLimit.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QValidator>

namespace {

// The channel list separates channels with "!!!" and a name from its task with "#$%": a name
// holding either would split the list, so neither can be typed or pasted.
class ChannelNameValidator : public OrvNameLengthValidator
{
public:
    using OrvNameLengthValidator::OrvNameLengthValidator;
    State validate(QString &input, int &pos) const override
    {
        // Returning Invalid refuses the whole edit, so a paste containing either separator is
        // dropped. Other input goes on to the length check.
        if (input.contains(QLatin1String("!!!")) || input.contains(QLatin1String("#$%")))
            return Invalid;
        return OrvNameLengthValidator::validate(input, pos);
    }
};

OrvFAlarmChannelDialog::TaskProvider &provider()
{
    // Created on first call and never deleted, so the reference returned stays valid for the rest
    // of the run.
    static OrvFAlarmChannelDialog::TaskProvider *p = new OrvFAlarmChannelDialog::TaskProvider;
    return *p;
}

} // namespace

void OrvFAlarmChannelDialog::setTaskProvider(TaskProvider p)
{
    provider() = std::move(p);
}

std::vector<OrvTaskChoice> OrvFAlarmChannelDialog::taskChoices()
{
    // An empty std::function tests false, so an empty list is returned instead of the call
    // throwing.
    return provider() ? provider()() : std::vector<OrvTaskChoice>();
}

std::string OrvFAlarmChannelDialog::taskName(const std::vector<OrvTaskChoice> &tasks, int32_t id)
{
    // 0 returns empty before the search, even if a listed task had id 0.
    if (id == 0)
        return std::string();
    for (const OrvTaskChoice &t : tasks) {
        if (t.id == id)
            return t.name;
    }
    return std::string();
}

OrvFAlarmChannelDialog::OrvFAlarmChannelDialog(const OrvFAlarmChannel &channel, QWidget *parent)
    : OrvTerDialogFrame(parent), m_channel(channel)
{
    setTitle(tr("Channel Setting"));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("fEditChannelName"));
    OrvNameLimit::apply(m_name, kMaxNameLength);
    // The validator is parented to the line edit, so Qt deletes it with the edit.
    m_name->setValidator(new ChannelNameValidator(kMaxNameLength, OrvNameLimit::Utf8Bytes, m_name));
    m_name->setText(QString::fromStdString(channel.name));
    m_name->setMinimumWidth(240);
    form->addRow(tr("通道名称："), m_name);

    m_task = new QComboBox(this);
    m_task->setObjectName(QStringLiteral("fComboTask"));
    m_task->addItem(tr("No Task"), 0);
    // A channel with no task (0) is matched by the "No Task" item.
    bool listed = channel.sourceId == 0;
    for (const OrvTaskChoice &t : taskChoices()) {
        m_task->addItem(QString::fromStdString(t.name), t.id);
        listed = listed || t.id == channel.sourceId;
    }
    if (!listed) // a task the list does not know: keep it selectable by its id
        m_task->addItem(QString::number(channel.sourceId), channel.sourceId);
    // After the fallback item, findData always finds the id. Example: sourceId 42 unknown to the
    // provider adds an item "42" with data 42, and that item is selected.
    m_task->setCurrentIndex(m_task->findData(channel.sourceId));
    form->addRow(tr("任务选择："), m_task);

    m_trigger = new QCheckBox(tr("Trigger the broadcast"), this);
    m_trigger->setObjectName(QStringLiteral("fChkTrigger"));
    m_trigger->setChecked(channel.triggerSwitch != 0);
    form->addRow(QString(), m_trigger);
    m_stop = new QCheckBox(tr("Stop the playing broadcast"), this);
    m_stop->setObjectName(QStringLiteral("fChkStop"));
    m_stop->setChecked(channel.stopPlay != 0);
    form->addRow(QString(), m_stop);

    body()->addLayout(form);
    body()->addStretch(1);
    resize(420, 260);
}

OrvFAlarmChannelDialog::~OrvFAlarmChannelDialog() = default;

OrvFAlarmChannel OrvFAlarmChannelDialog::channel() const
{
    OrvFAlarmChannel c = m_channel;
    c.name = m_name->text().toStdString();
    // Reads the item data, so the fallback item hands back the original id unchanged.
    c.sourceId = m_task->currentData().toInt();
    c.triggerSwitch = m_trigger->isChecked() ? 1 : 0;
    c.stopPlay = m_stop->isChecked() ? 1 : 0;
    return c;
}

void OrvFAlarmChannelDialog::onConfirm()
{
    if (m_name->text().isEmpty()) {
        showTips(tr("The name cannot be empty!"));
        return;
    }
    const OrvFAlarmChannel c = channel();
    // With nothing changed, the dialog closes as accepted without sending; retyping the same name
    // also counts as no change.
    if (c.name == m_channel.name && c.sourceId == m_channel.sourceId &&
        c.triggerSwitch == m_channel.triggerSwitch && c.stopPlay == m_channel.stopPlay) {
        accept();
        return;
    }
    // A non-zero return is a failure. The dialog stays open, so the operator can retry or cancel.
    if (OrvFAlarmListMgr::instance()->writeChannel(c) != 0) {
        showTips(tr("Setting Error!"));
        return;
    }
    accept();
}
