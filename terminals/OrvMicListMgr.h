#pragma once

#include "OrvTermBookLists.h"
#include "OrvTermListBase.h"
#include "OrvTerminal.h"

#include <QObject>

#include <mutex>
#include <string>
#include <vector>

class OrvMicManage;

// Registry of talk stations (mic11) and the lists of the station being edited. Lives on the GUI
// thread; deliveries arrive on the session worker and reach the views through queued signals.
class OrvMicListMgr : public QObject, public OrvTermListBase<OrvMic>
{
    Q_OBJECT

public:
    explicit OrvMicListMgr(OrvManageCenter *center, QObject *parent = nullptr);
    ~OrvMicListMgr() override;

    static OrvMicListMgr *instance();

    // Requests (GUI thread): RequestResult, -1 without centre or manager or for a kind that is
    // not in the table. Busy answers are sent again.
    int requestList();                  // 262; gotMicList
    int requestStation(int terminalId); // 263; micChanged
    // 266 call book, 267 call candidates, 269 play candidates, 270 transfer, 272 monitor,
    // 274 sound-source, 276 broadcast book; the list replaces bookList(kind) /
    // candidateList(kind).
    int requestBookList(RequestKind kind, int terminalId);
    // "ModTalkTerminal"; on success the registry takes the station and micChanged is emitted.
    int writeSettings(const OrvMic &mic);
    // 268 call, 271 transfer, 273 monitor, 275 sound-source, 277 broadcast book.
    int writeBook(RequestKind kind, int terminalId, const std::string &book);
    // "RemoveDevice"; on success the station leaves the registry and micDeleted is emitted.
    int removeStation(int terminalId);

    std::vector<OrvBookEntry> bookList(RequestKind kind) const;
    std::vector<OrvCandidate> candidateList(RequestKind kind) const;
    void setStationUnderEdit(const OrvMic &mic);
    OrvMic stationUnderEdit() const;

signals:
    void gotMicList();
    void micChanged(int terminalId);
    void micDeleted(int terminalId);

private:
    OrvMicManage *attach();
    void onList(RequestKind kind, std::vector<OrvMic> &rows);
    void onUpdate(OrvMic &mic);

    OrvTermBookLists m_books;
    mutable std::mutex m_editMutex;
    OrvMic m_underEdit; // under m_editMutex
};
