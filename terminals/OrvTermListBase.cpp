#include "OrvTermListBase.h"

#include <OrvThread.h>

namespace orv {

int retryWhileBusy(const std::function<int()> &attempt, int pauseMs)
{
    for (int tries = 1;; ++tries) {
        const int result = attempt();
        if (result != RequestBusy || tries >= kMaxBusyTries)
            return result;
        sleepMs(pauseMs);
    }
}

} // namespace orv
