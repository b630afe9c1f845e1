#pragma once

class OrvManageCenter;

// Creates every task manager and puts it into its slot of the centre: broadcasts 3, regions 4,
// levels 5, play tasks 6, plan tasks 13, sound-source tasks 15, schemes 18. Done once at
// start-up, before the worker starts. The process-wide stores and list managers work on the
// centre of the last install.
void orvInstallTaskManagers(OrvManageCenter *center);

// The centre of the last install, or nullptr.
OrvManageCenter *orvTasksCenter();

// Creates the scheme store and the level store (GUI thread) and registers their listeners with
// center's managers, so that level and scheme pushes are kept from the login on. Usable as an
// OrvViewHub wiring.
void orvBindTaskStores(OrvManageCenter *center);
