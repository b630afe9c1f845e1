#pragma once

#include "OrvTermListBase.h"
#include "OrvTerminal.h"

#include <QObject>

#include <mutex>
#include <vector>

class OrvM02Manage;

// Registry of mic02 paging panels and the button-call bindings of the panel being edited.
class OrvM02ListMgr : public QObject, public OrvTermListBase<OrvMic>
{
    Q_OBJECT

public:
    explicit OrvM02ListMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvM02ListMgr() override;

    static OrvM02ListMgr *instance();

    int requestList();                      // 228; gotM02List
    int requestButtonCalls(int terminalId); // 233; gotM02BtnCallList, then buttonCalls()
    int writeSettings(const OrvMic &panel); // "ModTalkTerminal"; m02Changed
    // "M02ButtonCall"; on success the bindings become buttonCalls(), m02BtnCallChanged.
    int writeButtonCalls(int terminalId, const std::vector<OrvMicBtnCall> &bindings);
    // "RemoveDevice"; m02Deleted, and m02BtnCallDeleted when its bindings were held.
    int removeTerminal(int terminalId);

    std::vector<OrvMicBtnCall> buttonCalls() const;

signals:
    void gotM02List();
    void m02Changed(int terminalId);
    void m02Deleted(int terminalId);
    void gotM02BtnCallList();
    void m02BtnCallChanged();
    void m02BtnCallDeleted();

private:
    OrvM02Manage *attach();
    void onList(RequestKind kind, std::vector<OrvMic> &rows);
    void onUpdate(OrvMic &panel);

    mutable std::mutex m_callMutex;
    int m_callPanel = 0;                // under m_callMutex: the panel of m_calls
    std::vector<OrvMicBtnCall> m_calls; // under m_callMutex
};
