#pragma once

#include "OrvScheme.h"

#include <mutex>
#include <optional>
#include <vector>

class OrvManageCenter;
class OrvQtViewCtrl;
class OrvSchemeManage;
class OrvViewBaseCtr;

// The schemes kept for the views: one list per scheme kind (absent until its first list reply),
// the last added or updated scheme, and one view-update interface per kind. Listeners run on the
// session worker and notify the views through queued signals; the views read on the GUI thread.
//
// View updates per kind (OrvQtViewSignal of viewController(kind)): haveTerminals() after a new
// list, addTerminal() after a scheme was appended (current() names it), updateTerminal(id)
// after a scheme was overwritten, delTerminal(id) after a delete.
class SchemeStore
{
public:
    // Must be built on the GUI thread (its controllers' signal objects live there). Registers
    // its listeners with the centre's scheme manager when there is one.
    explicit SchemeStore(OrvManageCenter *center);
    ~SchemeStore();
    SchemeStore(const SchemeStore &) = delete;
    SchemeStore &operator=(const SchemeStore &) = delete;

    // The process-wide store on the centre of the last task install, created on first use.
    static SchemeStore *instance();

    // (Re)registers the four listeners with the scheme manager of center.
    void bind(OrvManageCenter *center);

    // A copy of the kind's list, true when it exists. When it does not, sends the kind's list
    // request (again every 10 ms while busy) and returns false; the list then arrives through
    // the refresh notification. Kinds outside 0..3: false, nothing sent.
    bool list(int kind, std::vector<OrvScheme> *out);
    // The first scheme of that kind with that Id.
    bool find(int id, int kind, OrvScheme *out) const;
    OrvScheme current() const;

    // Blocking requests (GUI thread), repeated every 100 ms while busy: the RequestResult, -1
    // without a scheme manager. add copies the scheme into current() when accepted; toggle
    // inverts Enable in the caller's record first (0 becomes 1, anything else 0).
    int add(const OrvScheme &scheme, int kind);
    int modify(const OrvScheme &scheme, int kind);
    int toggle(OrvScheme *scheme, int kind);
    int remove(const OrvScheme &scheme, int kind);

    // The view-update interface of a kind; nullptr outside 0..3. Views connect to its signal
    // object through OrvCreateViewCtrMgr::connect.
    OrvQtViewCtrl *viewController(int kind) const;
    // Replaces the view-update interface of a kind (tests); not owned.
    void setViewInterface(int kind, OrvViewBaseCtr *view);

    // Listener bodies (session worker).
    void onList(const std::vector<OrvScheme> &list, int kind);
    void onAdded(const OrvScheme &scheme, int kind);
    void onUpdated(const OrvScheme &scheme, int kind);
    void onDeleted(int id, int kind);

private:
    OrvSchemeManage *manage() const;
    // Puts scheme in the kind's list (when the list exists); true when it overwrote one with
    // the same Id.
    bool putLocked(const OrvScheme &scheme, int kind);
    OrvViewBaseCtr *view(int kind) const;

    OrvManageCenter *m_center;
    mutable std::mutex m_mutex;
    std::optional<std::vector<OrvScheme>> m_lists[SchemeKindCount]; // under m_mutex
    OrvScheme m_current;                                            // under m_mutex
    OrvQtViewCtrl *m_controllers[SchemeKindCount] = {};
    OrvViewBaseCtr *m_views[SchemeKindCount] = {}; // under m_mutex
};
