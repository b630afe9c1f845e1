/*
 * Fills the form registry with one factory per terminal family, each building its form under the
 * parent widget it is given, then adds the terminal counts to the status area; the registry holds
 * only these factories, so no form exists until one is opened.
 */
#include "OrvTerminalForms.h"

#include "OrvCapInfoForm.h"
#include "OrvFAlarmInfoForm.h"
#include "OrvM02InfoForm.h"
#include "OrvM04InfoForm.h"
#include "OrvM12InfoForm.h"
#include "OrvMicGroupInfoForm.h"
#include "OrvMicInfoForm.h"
#include "OrvPlayerInfoForm.h"
#include "OrvTerminalStatusBar.h"
#include "OrvTtsInfoForm.h"

#include <OrvFormNames.h>
#include <OrvFormRegistry.h>

namespace {

template <class Form> void registerOne(const char *name)
{
    // The stored lambda captures nothing and builds a fresh Form on each call.
    OrvFormRegistry::registerForm(name, [](QWidget *parent) { return new Form(parent); });
}

} // namespace

void orvRegisterTerminalForms()
{
    registerOne<OrvPlayerInfoForm>(OrvFormNames::Player);
    registerOne<OrvMicInfoForm>(OrvFormNames::Mic);
    registerOne<OrvTtsInfoForm>(OrvFormNames::Tts);
    registerOne<OrvCapInfoForm>(OrvFormNames::Capture);
    registerOne<OrvM02InfoForm>(OrvFormNames::M02);
    registerOne<OrvM04InfoForm>(OrvFormNames::M04);
    registerOne<OrvM12InfoForm>(OrvFormNames::M12);
    registerOne<OrvFAlarmInfoForm>(OrvFormNames::FAlarm);
    registerOne<OrvMicGroupInfoForm>(OrvFormNames::MicGroup);
    OrvTerminalStatusBar::registerInStatusArea();
}
