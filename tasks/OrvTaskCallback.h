#pragma once

#include <OrvCallbackSlot.h>

// The task managers' listener slots are the session's callback slots.
template <class... Args> using OrvTaskCallback = OrvCallbackSlot<Args...>;
