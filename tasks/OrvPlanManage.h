#pragma once

#include "OrvTaskBaseManage.h"

// The XML plan tasks: "PlanTask", "PlanTaskList", "DeletePlanTask", kinds 215 to 221.
class OrvPlanManage : public OrvTaskBaseManage
{
public:
    OrvPlanManage();
};
