#include "OrvMgrMsg.h"

OrvMgrMsg &OrvMgrMsg::instance()
{
    static OrvMgrMsg *msg = new OrvMgrMsg; // never destroyed: the worker may outlive main
    return *msg;
}
