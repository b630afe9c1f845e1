#pragma once

#include "OrvTerDialogFrame.h"

#include <OrvTerminal.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

// A sound-source task a fire-alarm channel can start.
struct OrvTaskChoice
{
    int32_t id = 0;
    std::string name;
};

// One input channel of a fire-alarm interface: its name, the sound-source task it starts, and
// whether it triggers that broadcast and stops the playing one. Confirm sends "SetFRTrigger".
class OrvFAlarmChannelDialog : public OrvTerDialogFrame
{
    Q_OBJECT

public:
    static constexpr int kMaxNameLength = 32;

    // The tasks come from the task subsystem; the console sets the provider at start-up
    // (GUI thread). Without one, only "no task" and the channel's own task id are offered.
    using TaskProvider = std::function<std::vector<OrvTaskChoice>()>;
    static void setTaskProvider(TaskProvider provider);
    static std::vector<OrvTaskChoice> taskChoices();
    // The name of a task, empty for 0 and for ids the provider does not know.
    static std::string taskName(const std::vector<OrvTaskChoice> &tasks, int32_t id);

    explicit OrvFAlarmChannelDialog(const OrvFAlarmChannel &channel, QWidget *parent = nullptr);
    ~OrvFAlarmChannelDialog() override;

    // The channel as the controls show it now (after an accept: as it was sent).
    OrvFAlarmChannel channel() const;

    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *taskBox() const { return m_task; }
    QCheckBox *triggerBox() const { return m_trigger; }
    QCheckBox *stopBox() const { return m_stop; }

protected:
    void onConfirm() override;

private:
    OrvFAlarmChannel m_channel;
    QLineEdit *m_name = nullptr;
    QComboBox *m_task = nullptr;
    QCheckBox *m_trigger = nullptr;
    QCheckBox *m_stop = nullptr;
};
