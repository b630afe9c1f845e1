#pragma once

#include "OrvTaskCallback.h"
#include "SoundSourceTask.h"

#include <OrvBaseMgr.h>

#include <string>
#include <vector>

class OrvManageCenter;

// What the sound-source manager hands its listener. code 247: tasks holds the whole list;
// 250: tasks holds one changed task; 251: text is the delete reply's body and accepted tells
// whether the server accepted the delete. The listener may move out of it.
struct OrvSsTaskEvent
{
    int code = 0;
    std::vector<SoundSourceTask> tasks;
    std::string text;
    bool accepted = true;
};

// Request manager of the sound-source table: list and task requests, the list and delete
// replies, and the "SqlConfig_soundsource" pushes. Handlers run on the session worker.
class OrvSsTaskManage : public OrvBaseMgr
{
public:
    explicit OrvSsTaskManage(OrvManageCenter *center);

    static std::string buildListRequest(int cseq);
    // Empty for an unknown action.
    static std::string buildTaskRequest(int cseq, int action, const SoundSourceTask &task);

    // Blocking requests (GUI thread): the RequestResult, -1 without a centre or for an unknown
    // action.
    int requestList();
    int sendAction(const SoundSourceTask &task, int action);

    // OrvBaseMgr
    void onReplySuccess(RequestKind kind, const std::string &body) override;
    int onReplyFailure(RequestKind kind, const std::string &body) override;
    bool onPush(const std::string &key, const std::string &body) override;

    OrvTaskCallback<OrvSsTaskEvent &> listener;

private:
    OrvManageCenter *m_center;
};
