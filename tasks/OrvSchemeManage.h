#pragma once

#include "OrvScheme.h"
#include "OrvTaskCallback.h"

#include <OrvBaseMgr.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

class OrvManageCenter;

// Request manager of timer plans and the other scheme kinds: builds the "TimerPlan" requests,
// parses the timer plan rows, the XML scheme messages and the scheme delete messages, and hands
// the results to the scheme store's four listeners. Handlers run on the session worker.
class OrvSchemeManage : public OrvBaseMgr
{
public:
    enum Operation { OpList = 0, OpAdd = 1, OpModify = 2, OpDelete = 3 };

    using ListListener = OrvTaskCallback<std::vector<OrvScheme> &, int>; // list, kind
    using SchemeListener = OrvTaskCallback<OrvScheme &, int>;            // scheme, kind
    using DeleteListener = OrvTaskCallback<int, int>;                    // Id, kind

    explicit OrvSchemeManage(OrvManageCenter *center);

    // 79 + operation + 4 kind; -1 outside the ranges.
    static RequestKind kindOf(int operation, int schemeKind);

    static std::string buildList(int cseq); // the same query for every kind
    static std::string buildAdd(int cseq, const OrvScheme &scheme);
    static std::string buildModify(int cseq, const OrvScheme &scheme);
    static std::string buildDelete(int cseq, const OrvScheme &scheme);

    // Blocking requests (GUI thread): the RequestResult, -1 without a centre or for a kind
    // outside 0..3.
    int requestList(int schemeKind);
    int add(const OrvScheme &scheme, int schemeKind);
    int modify(const OrvScheme &scheme, int schemeKind);
    // Inverts Enable in the caller's record (0 becomes 1, anything else 0), then modifies.
    int toggle(OrvScheme *scheme, int schemeKind);
    int remove(const OrvScheme &scheme, int schemeKind);

    // Copies of what the manager holds: the last timer plan list and the last XML scheme.
    std::vector<OrvScheme> currentList() const;
    OrvScheme currentScheme() const;

    // OrvBaseMgr
    void onReplySuccess(RequestKind kind, const std::string &body) override;
    bool onPush(const std::string &key, const std::string &body) override;
    bool onSetMessage(const std::string &text) override;
    int onDeleteMessage(const std::string &text, int id) override;

    ListListener listListener;
    SchemeListener addedListener;
    SchemeListener updatedListener;
    DeleteListener deletedListener;

private:
    int send(RequestKind kind, const std::string &action, const OrvScheme &scheme);

    OrvManageCenter *m_center;
    mutable std::mutex m_mutex;
    std::vector<OrvScheme> m_list; // under m_mutex
    OrvScheme m_current;           // under m_mutex
    // What the console last sent per kind, for the reply that confirms it.
    std::optional<OrvScheme> m_sentModify[SchemeKindCount]; // under m_mutex
    std::optional<OrvScheme> m_sentDelete[SchemeKindCount]; // under m_mutex
};
