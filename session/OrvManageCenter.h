#pragma once

#include "OrvBaseMgr.h"
#include "OrvLoginNetHandle.h"
#include "OrvNetManage.h"

#include <mutex>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

// The one façade between the views and the server: owns every request manager and the login
// handler, runs the session worker that receives and dispatches server messages, and offers each
// manager's requests as plain operations.
class OrvManageCenter : public OrvNetManage
{
public:
    // Fixed order of creation, reply fan-out and push offering.
    enum ManagerSlot : int {
        TerminalManage = 0, // ipamp amplifiers and play terminals
        MicManage,          // mic11
        CapManage,          // capm03
        BroadcastManage,
        RegionManage,
        LevelManage,
        PlayTaskManage,
        LogManage,
        ServerConfigManage,
        BackupMng,
        TtsManage,          // tts01
        M02Manage,          // mic02
        M04Manage,          // mic04
        PlanManage,
        MicGroupManage,
        SsTaskManage,       // sound-source tasks
        M12Manage,
        FAlarmManage,
        SchemeManage,
        ManagerCount
    };

    using ConflictCallback = std::function<void(int, const std::string &)>;

    OrvManageCenter();
    ~OrvManageCenter() override; // stops and joins the worker

    // Installs the manager of a slot; done at start-up, before the worker starts.
    void setManager(int slot, std::unique_ptr<OrvBaseMgr> manager);
    OrvBaseMgr *manager(int slot) const;
    template <class T> T *managerAs(int slot) const { return dynamic_cast<T *>(manager(slot)); }
    OrvLoginNetHandle *loginHandler() const { return m_login.get(); }

    // Starts a session worker (one per login attempt). A previous worker is stopped and joined.
    int startWorker();
    // Makes the worker leave its loop and waits for it. A stop the console asked for is no
    // connection loss: the loss callback is not called for it.
    void stopWorker();
    // Like stopWorker, without waiting: the worker leaves its loop within a turn (or once a
    // connect under way has ended) and the state becomes closed. For a cancelled login, whose
    // window must not freeze while a connect runs out its time.
    void cancelWorker();
    bool workerRunning() const { return m_workerRunning.load(); }

    int loginStatus() const;
    std::string systemTimeText() const;
    // Sends and remembers the query with kind 298; the reply fan-out stores the time.
    int sendSystemTimeQuery();
    void setTerminalConflictCallback(ConflictCallback callback);

    // Runs one blocking request for the manager in slot: -1 when that manager is missing,
    // otherwise the RequestResult of sending build(next CSeq) with kind.
    int request(int slot, RequestKind kind, const std::function<std::string(int cseq)> &build);

    // OrvNetManage
    void run() override;
    void onConnected() override;
    void onLoginResult(bool ok) override;
    void onReplyMatched(RequestKind kind, bool ok, const std::string &body) override;
    void onUnmatchedReply(int cseq, bool ok, const std::string &body) override;
    void onMessage(std::string text) override;
    int reserved() override { return 0; }
    int sendLoginNow() override;

    // For a reply handler on the worker that has read body (the reply being dispatched) into
    // records only it keeps: frees the body before the records are filed, so a big list is not
    // held as text and as records at once. Managers after the caller see an empty body. Nothing
    // happens when body is not the reply being dispatched.
    void releaseReplyBody(const std::string &body);

    // Message classes of the dispatcher, by the first text found anywhere in a message.
    enum MessageClass { ClassOk = 0, ClassFailed, ClassPost, ClassSet, ClassDelete, ClassNone = -1 };
    static int classify(std::string_view text);

private:
    void setSystemTimeText(const std::string &text);

    std::array<std::unique_ptr<OrvBaseMgr>, ManagerCount> m_managers;
    std::unique_ptr<OrvLoginNetHandle> m_login;
    ConflictCallback m_conflict; // under m_callbackMutex
    mutable std::mutex m_callbackMutex;
    std::string m_systemTime;    // under m_callbackMutex
    std::thread m_worker;
    std::atomic<bool> m_workerRunning{false};
    std::atomic<bool> m_quietStop{false};
};

// Free-function forms of the centre operations: -1 for a null centre (login status: 0).
OrvManageCenter *OrvMC_Create();
int OrvMC_StartWorker(OrvManageCenter *center);
int OrvMC_SetServer(OrvManageCenter *center, const std::string &address, int port);
int OrvMC_SetUser(OrvManageCenter *center, const std::string &name, const std::string &password);
int OrvMC_GetState(OrvManageCenter *center);
int OrvMC_GetLoginStatus(OrvManageCenter *center);
int OrvMC_GetSystemTime(OrvManageCenter *center, std::string *text);
int OrvMC_SendSystemTimeQuery(OrvManageCenter *center);
int OrvMC_SetNetLossCallback(OrvManageCenter *center, std::function<void()> callback);
int OrvMC_SetTerminalConflictCallback(OrvManageCenter *center,
                                      OrvManageCenter::ConflictCallback callback);
