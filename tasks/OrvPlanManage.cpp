/*
 * Sets up the shared task manager with the four plan-task roots and PlanTaskBase.
 */
#include "OrvPlanManage.h"

#include "OrvTaskKinds.h"

OrvPlanManage::OrvPlanManage()
    : OrvTaskBaseManage({"PlanTask", "PlanTaskList", "TaskTerminal", "DeletePlanTask"},
                        TaskKinds::PlanTaskBase)
{}
