/*
 * Binds the play-task message names to the PlayTaskBase kind range.
 */
#include "OrvPlayTaskManage.h"

#include "OrvTaskKinds.h"

OrvPlayTaskManage::OrvPlayTaskManage()
    : OrvTaskBaseManage({"Task", "TaskList", "TaskTerminal", "DeletePlayTask"},
                        TaskKinds::PlayTaskBase)
{}
