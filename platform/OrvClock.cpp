#include "OrvClock.h"

#include <ctime>

namespace orv {

namespace {
class SystemClock : public Clock
{
public:
    int64_t nowSeconds() const override { return static_cast<int64_t>(std::time(nullptr)); }
};
} // namespace

Clock &systemClock()
{
    static Clock *clock = new SystemClock; // never destroyed: no teardown races with workers
    return *clock;
}

} // namespace orv
