/*
 * Common machinery of the XML task managers: each one owns seven consecutive request kinds
 * starting at its base. An accepted reply is told apart by its XML root. A list root replaces the
 * stored list, a single-task root replaces the current task, and dispatch then hands a copy to the
 * listener chosen by the kind's offset. Pushes keyed by the single-task name refresh the current
 * task and go to the third task listener. The list and current task are read and written only
 * under the mutex.
 */
#include "OrvTaskBaseManage.h"

#include "OrvTaskKinds.h"

#include <OrvMsgCheck.h>

#include <tinyxml2.h>

namespace {

// For the play tasks, base 13 gives kinds 13 to 19; for plan tasks, 215 to 221.
std::vector<RequestKind> kindRange(RequestKind base)
{
    std::vector<RequestKind> kinds;
    for (int i = 0; i < TaskKinds::TaskKindSpan; ++i)
        kinds.push_back(base + i);
    return kinds;
}

} // namespace

OrvTaskBaseManage::OrvTaskBaseManage(Names names, RequestKind base)
    : OrvBaseMgr(names.single, kindRange(base)), m_names(std::move(names)), m_base(base)
{}

bool OrvTaskBaseManage::ownsKind(RequestKind kind) const
{
    return kind >= m_base && kind < m_base + TaskKinds::TaskKindSpan;
}

bool OrvTaskBaseManage::hasRoot(const std::string &body, const std::string &name) const
{
    const char *root = OrvMsgCheck::rootName(OrvMsgCheck::classify(body));
    // A body whose class has no root name matches no name.
    return root && name == root;
}

bool OrvTaskBaseManage::isSingleReply(const std::string &body) const
{
    return hasRoot(body, m_names.single);
}

bool OrvTaskBaseManage::isListReply(const std::string &body) const
{
    return hasRoot(body, m_names.list);
}

bool OrvTaskBaseManage::isDeleteReply(const std::string &body) const
{
    return hasRoot(body, m_names.deleted);
}

std::vector<OrvPlayTask> OrvTaskBaseManage::taskList() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks;
}

OrvPlayTask OrvTaskBaseManage::currentTask() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

bool OrvTaskBaseManage::dispatch(RequestKind kind, int flag)
{
    if (!ownsKind(kind))
        return false;
    switch (kind - m_base) {
    case 0: {
        // The copy is taken under the lock and the lock is released before the call, so a listener
        // may call taskList() or currentTask() without deadlocking on the non-recursive mutex.
        std::vector<OrvPlayTask> list = taskList();
        listListener.call(list);
        break;
    }
    case 1: {
        OrvPlayTask t = currentTask();
        taskListener1.call(t);
        break;
    }
    case 2: {
        OrvPlayTask t = currentTask();
        taskListener2.call(t);
        break;
    }
    // Offset 3 is owned but reaches no listener; dispatch still returns true for it.
    case 4: flagListener1.call(flag); break;
    case 5: flagListener2.call(flag); break;
    case 6: {
        OrvPlayTask t = currentTask();
        taskListener3.call(t);
        break;
    }
    default: break;
    }
    return true;
}

void OrvTaskBaseManage::parseList(const std::string &body)
{
    tinyxml2::XMLDocument doc;
    // A body that does not parse, or has no list element, leaves the stored list unchanged.
    if (doc.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement *list = doc.FirstChildElement(m_names.list.c_str());
    if (!list)
        return;
    std::vector<OrvPlayTask> tasks;
    for (const tinyxml2::XMLElement *e = list->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        OrvPlayTask t;
        // Elements that readPlayTask rejects are skipped, so the list holds only complete tasks.
        if (orv::task::readPlayTask(e, &t))
            tasks.push_back(std::move(t));
    }
    // Built outside the lock and moved in, so readers wait only for the swap.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks = std::move(tasks);
}

bool OrvTaskBaseManage::parseSingle(const std::string &body)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement *e = doc.FirstChildElement(m_names.single.c_str());
    if (!e)
        return false;
    OrvPlayTask last;
    // Walks the root and its following siblings; when several are present, only the last becomes
    // the current task.
    for (; e; e = e->NextSiblingElement()) {
        OrvPlayTask t;
        orv::task::readPlayTask(e, &t); // a task lacking a part is still taken
        last = std::move(t);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current = std::move(last);
    return true;
}

void OrvTaskBaseManage::onReplySuccess(RequestKind kind, const std::string &body)
{
    if (!ownsKind(kind))
        return;
    // The list root is tested first; a body with neither root changes nothing but still reaches
    // dispatch.
    if (isListReply(body))
        parseList(body);
    else if (isSingleReply(body))
        parseSingle(body);
    // Reply dispatch always passes flag 1 to the flag listeners.
    dispatch(kind, 1);
}

bool OrvTaskBaseManage::onPush(const std::string &key, const std::string &body)
{
    if (key != m_names.single && key != m_names.single + "_")
        return OrvBaseMgr::onPush(key, body);
    // When parsing fails, the previous current task is still sent to taskListener3.
    parseSingle(body);
    OrvPlayTask t = currentTask();
    taskListener3.call(t);
    return true;
}

void OrvTaskBaseManage::onDeleteHook(int id)
{
    notifyListener.call(id);
}
