#include "OrvTerminalForms.h"

#include "OrvCapInfoForm.h"
#include "OrvFAlarmInfoForm.h"
#include "OrvM02InfoForm.h"
#include "OrvM04InfoForm.h"
#include "OrvM12InfoForm.h"
#include "OrvMicGroupInfoForm.h"
#include "OrvMicInfoForm.h"
#include "OrvPlayerInfoForm.h"
#include "OrvTtsInfoForm.h"

// The main window lives in the shell, which links this library into the console.
#include "../../shell/InfoCenterMgr.h"

namespace {

template <class Form> void registerOne(InfoCenterMgr::FormSlot slot)
{
    InfoCenterMgr::registerForm(slot, [](QWidget *parent) { return new Form(parent); });
}

} // namespace

void orvRegisterTerminalForms()
{
    registerOne<OrvPlayerInfoForm>(InfoCenterMgr::PlayerForm);
    registerOne<OrvMicInfoForm>(InfoCenterMgr::MicForm);
    registerOne<OrvTtsInfoForm>(InfoCenterMgr::TtsForm);
    registerOne<OrvCapInfoForm>(InfoCenterMgr::CaptureForm);
    registerOne<OrvM02InfoForm>(InfoCenterMgr::M02Form);
    registerOne<OrvM04InfoForm>(InfoCenterMgr::M04Form);
    registerOne<OrvM12InfoForm>(InfoCenterMgr::M12Form);
    registerOne<OrvFAlarmInfoForm>(InfoCenterMgr::FAlarmForm);
    registerOne<OrvMicGroupInfoForm>(InfoCenterMgr::MicGroupForm);
}
