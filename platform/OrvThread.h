#pragma once

#include <functional>
#include <thread>

namespace orv {

// Starts body on a new thread. The handle may be joined or detached by the caller.
std::thread startThread(std::function<void()> body);

void sleepMs(int ms);

} // namespace orv
