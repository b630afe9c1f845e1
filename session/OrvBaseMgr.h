#pragma once

#include "OrvMsgCheck.h"
#include "OrvTypes.h"

#include <functional>
#include <string>
#include <vector>

// The interface every request manager (and the login handler) presents to the centre. All
// handlers run on the session worker thread; managers never touch widgets.
class OrvBaseMgr
{
public:
    OrvBaseMgr(std::string name, std::vector<RequestKind> kinds);
    virtual ~OrvBaseMgr();

    // A "DBP/1.0 200 OK" reply matched one of this process's pending requests.
    virtual void onReplySuccess(RequestKind kind, const std::string &body);
    // A server push (not "TerminalConflict"), keyed Packet-Type "_" Packet-Subtype.
    // Returns true when this manager took it; the base forwards the body to onSetMessage.
    virtual bool onPush(const std::string &key, const std::string &body);
    // A server SET message; true when handled.
    virtual bool onSetMessage(const std::string &text);
    // A "DBP/1.0 400 FAILED" reply matched; returns the position of kind in the kind list
    // (the count when absent).
    virtual int onReplyFailure(RequestKind kind, const std::string &body);
    // A server DELETE message: when text equals this manager's name, the delete hook and then
    // the notification callback run with id. Returns 0 when taken, -1 otherwise.
    virtual int onDeleteMessage(const std::string &text, int id);
    virtual void onDeleteHook(int id);

    // 0 when kind is one this manager answers to, -1 otherwise.
    int hasKind(RequestKind kind) const;
    const std::vector<RequestKind> &kinds() const { return m_kinds; }
    const std::string &name() const { return m_name; }
    void setNotification(std::function<void(int)> callback) { m_notify = std::move(callback); }

protected:
    std::string m_name;
    std::vector<RequestKind> m_kinds;
    int m_result = 0;
    OrvMsgCheck m_msgCheck;
    std::function<void(int)> m_notify;
};
