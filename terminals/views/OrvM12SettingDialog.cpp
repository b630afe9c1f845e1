/*
 * Edits one m12 terminal's name and its three candidate books in a tabbed dialog. The constructor
 * builds the controls and records the shown name as the saved one. loadBooks then asks the manager
 * for each book's lists, and fills and enables only the tabs whose requests were accepted. accept
 * checks the name and writes it only when it differs from the saved one. It then writes each
 * loaded tab whose table reports a change, in call, broadcast, sound-source order. Each successful
 * write advances the saved name or marks its table saved, so a retry after a partial failure
 * resends only what is still unsaved.
 */
#include "OrvM12SettingDialog.h"

#include "OrvCandidateTable.h"
#include "OrvTalkCandidates.h"
#include "OrvTerNames.h"

#include <OrvM12ListMgr.h>
#include <OrvTermKinds.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <unordered_set>

OrvM12SettingDialog::OrvM12SettingDialog(const OrvM12 &copy, QWidget *parent)
    : OrvTalkDialogBase(parent), m_m12(copy)
{
    buildUi();
    m_name->setText(QString::fromStdString(m_m12.name));
    // The saved name is read back from the edit rather than from the record, so an untouched edit
    // compares equal in accept.
    m_savedName = m_name->text();
    loadBooks();
}

OrvM12SettingDialog::~OrvM12SettingDialog() = default;

void OrvM12SettingDialog::buildUi()
{
    setObjectName(QStringLiteral("OrvM12SettingDialog"));
    setTitle(OrvTerNames::titled(tr("M12 Terminal Settings"),
                                 {OrvTerNames::of(m_m12.name, m_m12.terminalId, TermPrefix::M12)}));
    resize(640, 520);

    m_name = addNameRow(tr("Name"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("fTabBooks"));
    m_call = new OrvCandidateTable({tr("Name"), tr("Type"), tr("ID")}, m_tabs);
    m_call->setObjectName(QStringLiteral("fWgtCall"));
    m_broadcast = new OrvCandidateTable({tr("Region"), tr("ID")}, m_tabs);
    m_broadcast->setObjectName(QStringLiteral("fWgtBroadcast"));
    m_soundSource = new OrvCandidateTable({tr("Name"), tr("Source Type"), tr("ID")}, m_tabs);
    m_soundSource->setObjectName(QStringLiteral("fWgtSoundSource"));
    // Tabs are inserted at their Tab values, so m_loaded and the three arrays in accept use the
    // same index for the same book.
    m_tabs->insertTab(CallTab, m_call, tr("Call Book"));
    m_tabs->insertTab(BroadcastTab, m_broadcast, tr("Broadcast"));
    m_tabs->insertTab(SoundSourceTab, m_soundSource, tr("Sound Source"));
    bodyLayout()->addWidget(m_tabs, 1);
}

void OrvM12SettingDialog::loadBooks()
{
    OrvM12ListMgr *mgr = OrvM12ListMgr::instance();
    const int id = m_m12.terminalId;
    // A tab whose lists could not be read stays disabled: writing it would replace a book the
    // dialog never saw.
    const bool callOk =
        mgr->requestBookList(TermKinds::M12CallCandidates, id) == RequestAccepted &&
        mgr->requestBookList(TermKinds::M12CallList, id) == RequestAccepted;
    // The call tab needs both the candidate list and the stored list. The && skips the second
    // request when the first is refused.
    if (callOk) {
        m_call->setRows(
            OrvTalkCandidates::callRows(mgr->candidateList(TermKinds::M12CallCandidates), id),
            OrvTalkCandidates::bookIds(mgr->bookList(TermKinds::M12CallList), id));
    }
    // Broadcast candidates come from regionRows without any manager request; only the stored
    // region list is read.
    const bool regionOk = mgr->requestBookList(TermKinds::M12RegionList, id) == RequestAccepted;
    if (regionOk) {
        m_broadcast->setRows(
            OrvTalkCandidates::regionRows(),
            OrvTalkCandidates::bookIds(mgr->bookList(TermKinds::M12RegionList), id));
    }
    const bool sourceOk = mgr->requestBookList(TermKinds::M12SsTaskList, id) == RequestAccepted;
    if (sourceOk) {
        // soundSourceRows fills both out-vectors: offered holds the rows listed by default, and
        // all holds the pool that booked ids are picked from.
        std::vector<OrvCandidateRow> offered, all;
        OrvTalkCandidates::soundSourceRows(&offered, &all);
        const std::vector<int32_t> booked =
            OrvTalkCandidates::bookIds(mgr->bookList(TermKinds::M12SsTaskList), id);
        // A stored task of another category stays listed (and ticked) after the offered ones.
        std::unordered_set<int32_t> offeredIds;
        for (const OrvCandidateRow &r : offered)
            offeredIds.insert(r.id);
        // Rows are the offered ones first, then any picked booked row whose id is not among them.
        // With offered ids 1 and 2 and booked ids 2 and 7, a picked 7 lands after 1 and 2, and 2
        // is not repeated.
        std::vector<OrvCandidateRow> rows = offered;
        for (const OrvCandidateRow &r : OrvTalkCandidates::pick(all, booked)) {
            if (!offeredIds.count(r.id))
                rows.push_back(r);
        }
        m_soundSource->setRows(rows, booked);
    }
    // Which tabs were read is kept for accept. A disabled, unread tab is skipped there even if its
    // table reports a change.
    m_loaded = {callOk, regionOk, sourceOk};
    m_call->setEnabled(callOk);
    m_broadcast->setEnabled(regionOk);
    m_soundSource->setEnabled(sourceOk);
}

void OrvM12SettingDialog::accept()
{
    const QString name = m_name->text();
    // An empty name is refused before anything is sent, and focus goes back to the edit.
    if (name.isEmpty()) {
        showTips(tr("The name cannot be empty!"));
        m_name->setFocus();
        return;
    }
    OrvM12ListMgr *mgr = OrvM12ListMgr::instance();
    const int id = m_m12.terminalId;

    // If the name write is refused, no book is sent and m_m12 keeps the old name. On success, the
    // record and the saved name both advance, so the next confirm does not resend it.
    if (name != m_savedName) {
        OrvM12 m12 = m_m12;
        m12.name = name.toStdString();
        if (mgr->writeName(m12) != RequestAccepted) {
            showTips(tr("Setting Error!"));
            return;
        }
        m_m12 = m12;
        m_savedName = name;
    }

    // These three arrays run in parallel and are indexed by Tab.
    OrvCandidateTable *const tables[3] = {m_call, m_broadcast, m_soundSource};
    const RequestKind kinds[3] = {TermKinds::M12CallBook, TermKinds::M12RegionBook,
                                  TermKinds::M12SsTaskBook};
    const QString failures[3] = {tr("Setting Call List Error!"), tr("Setting Region List Error!"),
                                 tr("Setting Ss Task List Error!")};
    bool failed = false;
    for (size_t i = 0; i < 3; ++i) {
        if (!m_loaded[i] || !tables[i]->isChanged())
            continue;
        if (mgr->writeBook(kinds[i], id, tables[i]->book()) == RequestAccepted) {
            tables[i]->markSaved();
        } else {
            // A refused book shows its own message, and the loop goes on to the next book.
            showTips(failures[i]);
            failed = true;
        }
    }
    // The base QDialog::accept is named explicitly, because a plain accept() here would call this
    // override again. The dialog closes only when no book failed.
    if (!failed)
        QDialog::accept();
}
