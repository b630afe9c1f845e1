#pragma once

#include "OrvTermListBase.h"
#include "OrvTerminal.h"

#include <QObject>

#include <mutex>
#include <string>
#include <vector>

class OrvTerminalManage;

// Registry of amplifiers and play terminals, sorted by terminalId. Lives on the GUI thread;
// deliveries arrive on the session worker and reach the views through queued signals.
class OrvPlayTermListMgr : public QObject, public OrvTermListBase<OrvTerminal, true>
{
    Q_OBJECT

public:
    explicit OrvPlayTermListMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvPlayTermListMgr() override;

    // The process-wide instance on the installed centre, created on first use (GUI thread).
    static OrvPlayTermListMgr *instance();

    // Registry operations: 0 success, -1 failure.
    int fillList(std::vector<OrvTerminal> rows); // replace all, sorted
    int addOne(const OrvTerminal &t);            // -1 before the first fill
    int removeOne(int terminalId);               // local only; -1 when unknown

    // Requests (GUI thread): RequestResult, -1 without centre or manager. Busy answers are sent
    // again; on success the registry follows and playTermChanged is emitted.
    int requestList();                          // "TerminalList"; gotPlayTermList
    int setPower(int terminalId, int power);    // "IpAmpPower" 1 on / 0 off; -1 when unknown
    int updateTerminal(const OrvTerminal &t);   // "IpAmpSet" name and volume
    int updateThresholds(const OrvTerminal &t); // "PlayTermConfig" thresholds
    int speakerCheck(int terminalId);           // "IpAmpSpkCheck"
    int requestReread();                        // "Terminal": rows come back one by one
    int removeTerminal(int terminalId);         // "RemoveDevice"; removed locally on success
    // "IpAmpDefault" / "IpAmpTransport": one packet for all of ids; on success every listed
    // amplifier the registry holds takes the values and playTermChanged is emitted for it. An
    // empty list sends nothing and answers 0.
    int setDefaults(const std::vector<int32_t> &ids, int power, int volume, int isDefault);
    int setTransport(const std::vector<int32_t> &ids, int tcp);

    // The server's answer to the last removal (text of the reply body, and whether it accepted).
    std::string lastRemoveAnswer() const;
    bool lastRemoveAccepted() const;

signals:
    void gotPlayTermList();
    void playTermChanged(int terminalId);
    void delTermError();

private:
    OrvTerminalManage *attach();
    void onList(RequestKind kind, std::vector<OrvTerminal> &rows);
    void onUpdate(OrvTerminal &t);
    void onWriteReply(RequestKind kind, bool ok, const std::string &body);

    mutable std::mutex m_answerMutex;
    std::string m_removeAnswer;    // under m_answerMutex
    bool m_removeAccepted = false; // under m_answerMutex
};
