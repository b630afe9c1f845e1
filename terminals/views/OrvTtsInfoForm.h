#pragma once

#include "OrvTerFormOf.h"

#include <OrvTerminal.h>
#include <OrvTtsListMgr.h>

// The text-to-speech unit table; a unit is renamed through the common name dialog.
class OrvTtsInfoForm : public OrvTerFormOf<OrvTtsListMgr, OrvTts>
{
    Q_OBJECT

public:
    explicit OrvTtsInfoForm(QWidget *parent = nullptr);
    ~OrvTtsInfoForm() override;

    static OrvTerRow rowOf(const OrvTts &tts);

protected:
    OrvTerRow rowFor(const OrvTts &tts) const override { return rowOf(tts); }
    // Name dialog; an accepted new name is sent with "TTs01Name".
    void openEditor(const OrvTts &copy) override;
    int removeRecord(int id) override { return m_mgr->removeTerminal(id); }
};
