#pragma once

class OrvManageCenter;
class OrvTerminalGroupManage;

// Creates every terminal family manager and puts it into its slot of the centre (done once at
// start-up, before the worker starts). The list managers' process-wide instances work on the
// centre of the last install.
void orvInstallTerminalManagers(OrvManageCenter *center);

// The centre of the last install, or nullptr.
OrvManageCenter *orvTerminalCenter();

// The terminal group holder created with the centre's managers (the centre has no slot for it).
OrvTerminalGroupManage *orvTerminalGroupManage(const OrvManageCenter *center);
