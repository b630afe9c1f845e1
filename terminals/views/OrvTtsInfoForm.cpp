/*
 * Shows text-to-speech units as table rows built from their records and kept current by the
 * manager's list, change and removal signals. A unit is renamed through a modal name dialog, and
 * the new name goes back through the manager.
 */
#include "OrvTtsInfoForm.h"

#include "OrvTerBaseCtr.h"
#include "OrvTerNames.h"

#include <BaseSetNameDialog.h>

namespace {
using Str = OrvTerTableWidgetStr;
}

OrvTtsInfoForm::OrvTtsInfoForm(QWidget *parent) : OrvTerFormOf(parent)
{
    setObjectName(QStringLiteral("OrvTtsInfoForm"));
    setTitle(tr("TTS Terminal List"));
    setColumns({Str::ColName, Str::ColCode, Str::ColIp, Str::ColStatus, Str::ColVersion});
    connect(m_mgr, &OrvTtsListMgr::gotTTsList, this, &OrvTtsInfoForm::slot_showAll);
    connect(m_mgr, &OrvTtsListMgr::TTsChanged, this, &OrvTtsInfoForm::slot_updateRow);
    connect(m_mgr, &OrvTtsListMgr::TTsDeleted, this, &OrvTtsInfoForm::slot_deleteRow);
}

OrvTtsInfoForm::~OrvTtsInfoForm() = default;

OrvTerRow OrvTtsInfoForm::rowOf(const OrvTts &tts)
{
    const QString name = QString::fromStdString(tts.name);
    const QString ip = QString::fromStdString(tts.ip);
    // The cells follow the column order set in the constructor: name, id as code, IP, status text
    // and version; status 0 styles the row offline.
    return OrvTerBaseCtr::makeRow(tts.terminalId,
                                  {name, QString::number(tts.terminalId), ip,
                                   Str::ttsStatus(tts.status), QString::fromStdString(tts.ver)},
                                  tts.status == 0 ? OrvTerRow::Offline : OrvTerRow::Normal, name,
                                  ip);
}

void OrvTtsInfoForm::openEditor(const OrvTts &copy)
{
    BaseSetNameDialog dialog(this);
    dialog.setTitle(
        OrvTerNames::titled(dialog.title(), {OrvTerNames::of(copy.name, copy.terminalId)}));
    // The dialog speaks the local 8-bit code page; records hold UTF-8.
    dialog.setName(QString::fromStdString(copy.name).toLocal8Bit().constData());
    if (dialog.exec() != QDialog::Accepted)
        return;
    OrvTts renamed = copy;
    renamed.name = QString::fromLocal8Bit(dialog.name()).toStdString();
    // An empty or unchanged name sends nothing, so pressing OK without an edit costs no request.
    if (renamed.name.empty() || renamed.name == copy.name)
        return;
    // Any nonzero result from writeName counts as a failure and shows the error tip.
    if (m_mgr->writeName(renamed) != 0)
        tips(tr("Setting Error!"));
}
