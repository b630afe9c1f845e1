#pragma once

#include "OrvTermListBase.h"
#include "OrvTerminal.h"

#include <QObject>

#include <mutex>
#include <vector>

class OrvM04Manage;

// Registry of mic04 paging panels and the button call of the panel being edited.
class OrvM04ListMgr : public QObject, public OrvTermListBase<OrvMic>
{
    Q_OBJECT

public:
    explicit OrvM04ListMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvM04ListMgr() override;

    static OrvM04ListMgr *instance();

    int requestList();                      // 238; gotM04List
    int requestButtonCalls(int terminalId); // 243; then buttonCalls()
    // Variant 0 settings, 2 volume only ("IpAmpSet"), other LED; on success m04Changed.
    int writeSettings(const OrvMic &panel, int variant);
    int writeButtonCall(const OrvMicBtnCall &binding); // "M04ButtonCall"
    int removeTerminal(int terminalId);                // m04Deleted on success

    std::vector<OrvMicBtnCall> buttonCalls() const;

signals:
    void gotM04List();
    void m04Changed(int terminalId);
    void m04Deleted(int terminalId);

private:
    OrvM04Manage *attach();
    void onList(RequestKind kind, std::vector<OrvMic> &rows);
    void onUpdate(OrvMic &panel);

    mutable std::mutex m_callMutex;
    std::vector<OrvMicBtnCall> m_calls; // under m_callMutex
};
