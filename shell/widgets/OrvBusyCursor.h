#pragma once

// The busy cursor over the whole application while a blocking request has waited longer than
// kDelayMs: short requests do not flicker, long ones do not look like a hung window. Feed it the
// session's blocking-wait notices (OrvNetManage::setBlockingWaitHook); nested waits count.
namespace OrvBusyCursor {

constexpr int kDelayMs = 300;

// true when a wait starts, false when it ends; ignored off the GUI thread and without a
// QApplication.
void onBlockingWait(bool waiting);

} // namespace OrvBusyCursor
