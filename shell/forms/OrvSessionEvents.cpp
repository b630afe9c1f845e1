/*
 * Builds the one instance on first call and never frees it.
 */
#include "OrvSessionEvents.h"

OrvSessionEvents *OrvSessionEvents::instance()
{
    static auto *events = new OrvSessionEvents; // never destroyed
    return events;
}
