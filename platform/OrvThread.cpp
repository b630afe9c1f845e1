/*
 * Thin wrappers for starting a std::thread and sleeping in milliseconds.
 */
#include "OrvThread.h"

#include <chrono>

namespace orv {

std::thread startThread(std::function<void()> body)
{
    return std::thread(std::move(body));
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace orv
