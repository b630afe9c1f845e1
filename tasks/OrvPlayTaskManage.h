#pragma once

#include "OrvTaskBaseManage.h"

// The XML play tasks: "Task", "TaskList", "DeletePlayTask", kinds 13 to 19.
class OrvPlayTaskManage : public OrvTaskBaseManage
{
public:
    OrvPlayTaskManage();
};
