#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class OrvTerInfoFormBase;

// The terminal counts of the main window's status area: online, offline and in alarm, over
// every terminal family, kept live from the list managers' list and change signals. The alarm
// count is a button: it opens the form of the first terminal in alarm with that terminal
// selected. A terminal is in alarm when its table paints it so: an online amplifier with a
// warning, an online fire-alarm interface with a short-circuited channel.
class OrvTerminalStatusBar : public QWidget
{
    Q_OBJECT

public:
    struct Counts
    {
        int online = 0;
        int offline = 0;
        int alarmed = 0;
    };
    // A terminal in alarm: the form that shows it (OrvFormNames) and its id.
    struct Alarmed
    {
        const char *form = nullptr;
        int id = -1;
    };
    using FormOpener = std::function<QWidget *(const std::string &formName)>;

    explicit OrvTerminalStatusBar(FormOpener open, QWidget *parent = nullptr);
    ~OrvTerminalStatusBar() override;

    // Counts over what the list managers hold now.
    static Counts count();
    // Every terminal in alarm: amplifiers by id, then fire-alarm interfaces by id.
    static std::vector<Alarmed> alarmed();

    Counts shown() const { return m_counts; }
    QLabel *onlineLabel() const { return m_online; }
    QLabel *offlineLabel() const { return m_offline; }
    QPushButton *alarmButton() const { return m_alarm; }

    // Registers the bar in the main window's status area.
    static void registerInStatusArea();

public slots:
    // Recounts now (the signals recount once the event loop is back).
    void recount();
    // Opens the first terminal in alarm; false when there is none or no form for it.
    bool openFirstAlarm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRecount();
    void requestEmptyLists();
    void selectWhenShown(OrvTerInfoFormBase *form, int id);

    FormOpener m_open;
    QLabel *m_online = nullptr;
    QLabel *m_offline = nullptr;
    QPushButton *m_alarm = nullptr;
    QTimer *m_recount = nullptr;
    Counts m_counts;
    bool m_requested = false;
};
