#pragma once

#include "OrvLevel.h"

#include <mutex>
#include <optional>
#include <vector>

class OrvManageCenter;
class OrvQtViewCtrl;
class OrvViewBaseCtr;

// The console's copy of the server's level table, for lookups by type. The listener runs on
// the session worker and refreshes the view (haveTerminals() of viewController()); lookups come
// from the GUI thread.
class LevelStore
{
public:
    // Must be built on the GUI thread. Registers its listener with the centre's level manager.
    explicit LevelStore(OrvManageCenter *center);
    ~LevelStore();
    LevelStore(const LevelStore &) = delete;
    LevelStore &operator=(const LevelStore &) = delete;

    // The process-wide store on the centre of the last task install, created on first use.
    static LevelStore *instance();
    void bind(OrvManageCenter *center);

    // Replaces the list with a copy of levels, then refreshes the view.
    void set(const std::vector<OrvLevel> &levels);
    // Copies the first entry of that type into out: 0, or -1 when none matches or no list
    // was ever delivered.
    int find(int type, OrvLevel *out) const;

    OrvQtViewCtrl *viewController() const { return m_controller; }
    // Replaces the view interface (tests); not owned.
    void setViewInterface(OrvViewBaseCtr *view);

private:
    OrvManageCenter *m_center = nullptr;
    mutable std::mutex m_mutex;
    std::optional<std::vector<OrvLevel>> m_levels; // under m_mutex
    OrvQtViewCtrl *m_controller;
    OrvViewBaseCtr *m_view; // under m_mutex
};
