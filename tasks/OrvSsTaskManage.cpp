/*
 * Turns the console's sound-source requests into packets and turns the server's answers into
 * OrvSsTaskEvent values for one listener. The list query and the typed task posts are built by the
 * static builders and sent through the centre. Replies to list and delete become events with codes
 * 247 and 251. Each row of a "SqlConfig_soundsource" push becomes its own 250 event, and this is
 * how add, modify, start and stop results arrive.
 */
#include "OrvSsTaskManage.h"

#include "OrvTaskKinds.h"

#include <OrvCommandRequest.h>
#include <OrvJson.h>
#include <OrvManageCenter.h>

// Registers the six kinds 247 and 249 to 253; 248 is not among them.
OrvSsTaskManage::OrvSsTaskManage(OrvManageCenter *center)
    : OrvBaseMgr("SoundSource",
                 {TaskKinds::SsTaskList, TaskKinds::SsTaskAdd, TaskKinds::SsTaskModify,
                  TaskKinds::SsTaskDelete, TaskKinds::SsTaskStart, TaskKinds::SsTaskStop}),
      m_center(center)
{}

std::string OrvSsTaskManage::buildListRequest(int cseq)
{
    return OrvCommandRequest::configQuery(cseq, "SoundSourceList", "select * from soundsource");
}

std::string OrvSsTaskManage::buildTaskRequest(int cseq, int action, const SoundSourceTask &task)
{
    const char *type = orv::task::ssTaskPacketType(action);
    // An unknown action yields an empty packet; sendAction already refuses such actions before
    // sending.
    if (!type)
        return std::string();
    return OrvCommandRequest::typedPost(cseq, type,
                                        orv::writeJson(orv::task::ssTaskBody(task, action)));
}

int OrvSsTaskManage::requestList()
{
    if (!m_center)
        return -1;
    return m_center->request(OrvManageCenter::SsTaskManage, TaskKinds::SsTaskList,
                             buildListRequest);
}

int OrvSsTaskManage::sendAction(const SoundSourceTask &task, int action)
{
    if (!m_center || !orv::task::ssTaskPacketType(action))
        return -1;
    // The request kind is 249 plus the action, so a delete is sent as 251, the kind the reply
    // handlers check.
    return m_center->request(OrvManageCenter::SsTaskManage, TaskKinds::SsTaskActionBase + action,
                             [&](int cseq) { return buildTaskRequest(cseq, action, task); });
}

void OrvSsTaskManage::onReplySuccess(RequestKind kind, const std::string &body)
{
    if (kind == TaskKinds::SsTaskList) {
        OrvSsTaskEvent event;
        event.code = TaskKinds::SsTaskList;
        // A list that fails to parse or has no rows raises no event, so the console keeps its
        // previous list.
        if (orv::task::parseSoundSourceRows(body, &event.tasks) && !event.tasks.empty())
            listener.call(event);
    } else if (kind == TaskKinds::SsTaskDelete) {
        OrvSsTaskEvent event;
        event.code = TaskKinds::SsTaskDelete;
        // accepted stays true here; the data manager still treats a non-empty body as a failed
        // delete.
        event.text = body;
        listener.call(event);
    }
    // Add, modify, start and stop are followed by a push of the changed row.
}

int OrvSsTaskManage::onReplyFailure(RequestKind kind, const std::string &body)
{
    if (kind == TaskKinds::SsTaskDelete) {
        OrvSsTaskEvent event;
        event.code = TaskKinds::SsTaskDelete;
        event.text = body;
        event.accepted = false;
        listener.call(event);
    }
    // The listener hears about the refused delete first; the base class then decides the return
    // value.
    return OrvBaseMgr::onReplyFailure(kind, body);
}

bool OrvSsTaskManage::onPush(const std::string &key, const std::string &body)
{
    if (key != "SqlConfig_soundsource")
        return OrvBaseMgr::onPush(key, body);
    std::vector<SoundSourceTask> rows;
    // The key is taken even when the rows do not parse; nothing is forwarded in that case.
    if (orv::task::parseSoundSourceRows(body, &rows)) {
        for (SoundSourceTask &row : rows) {
            OrvSsTaskEvent event;
            event.code = TaskKinds::SsTaskModify;
            event.tasks.push_back(std::move(row));
            listener.call(event);
        }
    }
    return true;
}
