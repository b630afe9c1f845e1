#pragma once

#include "OrvPlayTask.h"
#include "OrvTaskCallback.h"

#include <OrvBaseMgr.h>

#include <mutex>
#include <string>
#include <vector>

// What the XML task managers share: the task list, the current task, the element names of
// their family and seven listener slots. Accepted replies of the family's seven kinds parse a
// list or a single task and then reach the listener the kind selects; a push keyed by the
// single-task name replaces the current task; a delete message naming it goes to the
// notification listener. Handlers run on the session worker; listeners get copies.
class OrvTaskBaseManage : public OrvBaseMgr
{
public:
    struct Names
    {
        std::string single;    // single-task name: push key, delete text, single reply root
        std::string list;      // list reply root
        std::string terminals; // terminal list name
        std::string deleted;   // delete reply root
    };

    OrvTaskBaseManage(Names names, RequestKind base);

    // Calls the listener selected by kind - base: 0 list, 1 first task, 2 second task, 3
    // nothing, 4 first flag, 5 second flag, 6 third task. False when kind is not owned.
    virtual bool dispatch(RequestKind kind, int flag);
    virtual bool isSingleReply(const std::string &body) const;
    virtual bool isListReply(const std::string &body) const;
    virtual bool isDeleteReply(const std::string &body) const;
    virtual bool ownsKind(RequestKind kind) const;

    const Names &names() const { return m_names; }
    RequestKind base() const { return m_base; }
    std::vector<OrvPlayTask> taskList() const;
    OrvPlayTask currentTask() const;

    // OrvBaseMgr
    void onReplySuccess(RequestKind kind, const std::string &body) override;
    // Taken when the key is the single-task name: exactly, or as Packet-Type with no subtype
    // ("Task_"), which is how such a push reaches the routing.
    bool onPush(const std::string &key, const std::string &body) override;
    void onDeleteHook(int id) override;

    OrvTaskCallback<std::vector<OrvPlayTask> &> listListener;
    OrvTaskCallback<OrvPlayTask &> taskListener1;
    OrvTaskCallback<OrvPlayTask &> taskListener2;
    OrvTaskCallback<OrvPlayTask &> taskListener3;
    OrvTaskCallback<int> flagListener1;
    OrvTaskCallback<int> flagListener2;
    OrvTaskCallback<int> notifyListener;

protected:
    // List reply: replaces the list when the body has the list element.
    void parseList(const std::string &body);
    // Single reply or push: the root with the single-task name and each following element.
    bool parseSingle(const std::string &body);

private:
    bool hasRoot(const std::string &body, const std::string &name) const;

    Names m_names;
    RequestKind m_base;
    mutable std::mutex m_mutex;
    std::vector<OrvPlayTask> m_tasks; // under m_mutex
    OrvPlayTask m_current;            // under m_mutex
};
