/*
 * Keeps the fire-alarm registry in step with its manager and reports changes through Qt signals.
 * attach registers the list, update and write-reply listeners once per owner, and each request
 * calls it first. After a name or channel write, the apply lambdas change only the fields that
 * request carried on the stored entry, without reloading the list.
 */
#include "OrvFAlarmListMgr.h"

#include "OrvFAlarmManage.h"
#include "OrvTermRows.h"
#include "OrvTerminalInstall.h"

OrvFAlarmListMgr::OrvFAlarmListMgr(OrvManageCenter *center, QObject *parent)
    : QObject(parent), OrvTermListBase(center)
{
    attach();
}

OrvFAlarmListMgr::~OrvFAlarmListMgr()
{
    if (auto *m = manage<OrvFAlarmManage>(OrvManageCenter::FAlarmManage)) {
        m->listDelivery.clear(this);
        m->terminalUpdate.clear(this);
        m->writeReply.clear(this);
    }
}

OrvFAlarmListMgr *OrvFAlarmListMgr::instance()
{
    static OrvFAlarmListMgr *mgr = new OrvFAlarmListMgr(orvTerminalCenter());
    return mgr;
}

OrvFAlarmManage *OrvFAlarmListMgr::attach()
{
    auto *m = manage<OrvFAlarmManage>(OrvManageCenter::FAlarmManage);
    if (!m)
        return nullptr;
    if (m->listDelivery.owner() != this) {
        m->listDelivery.set(this, [this](RequestKind k, std::vector<OrvFAlarm> &rows) {
            // Only FAlarmList rows fill the registry; the family's other kinds are ignored here.
            if (k != TermKinds::FAlarmList)
                return;
            m_registry.fill(std::move(rows));
            emit gotFAlarmList();
        });
    }
    if (m->terminalUpdate.owner() != this) {
        m->terminalUpdate.set(this, [this](OrvFAlarm &alarm) {
            const int id = alarm.terminalId;
            if (m_registry.put(std::move(alarm)) != Registry::NotCreated)
                emit fAlarmChanged(id);
        });
    }
    if (m->writeReply.owner() != this) {
        m->writeReply.set(
            this, [this](RequestKind k, bool ok, const std::string &) { writeReplied(k, ok); });
    }
    return m;
}

bool OrvFAlarmListMgr::channelNameValid(const std::string &name)
{
    // Example: "Exit!!!" or "A#$%B" is rejected, while "Hall 1" and an empty name pass.
    return name.find("!!!") == std::string::npos && name.find("#$%") == std::string::npos;
}

int OrvFAlarmListMgr::requestList()
{
    OrvFAlarmManage *m = attach();
    if (!m)
        return -1;
    return orv::retryWhileBusy([m] { return m->requestList(); }, orv::kListRetryMs);
}

int OrvFAlarmListMgr::writeName(const OrvFAlarm &alarm)
{
    OrvFAlarmManage *m = attach();
    if (!m)
        return -1;
    return writeAndApply(
        TermKinds::FAlarmName, [&] { return m->writeName(alarm); },
        [this, alarm] {
            // modify returns false for an Id that is not stored, and then no signal is emitted.
            const bool stored = m_registry.modify(alarm.terminalId, [&](OrvFAlarm &a) {
                // Only name and triggerType are copied; the other stored fields are kept.
                a.name = alarm.name;
                a.triggerType = alarm.triggerType;
            });
            if (stored)
                emit fAlarmChanged(alarm.terminalId);
        },
        orv::kWriteRetryMs);
}

int OrvFAlarmListMgr::writeChannel(const OrvFAlarmChannel &channel)
{
    OrvFAlarmManage *m = attach();
    // A rejected name returns the same -1 as a missing manager, and nothing is sent.
    if (!m || !channelNameValid(channel.name))
        return -1;
    return writeAndApply(
        TermKinds::FAlarmTrigger, [&] { return m->writeChannel(channel); },
        [this, channel] {
            // The channel index selects both the entry in the broadcast text and the bits in the
            // two masks; any nonzero switch value sets the bit.
            const int i = channel.index;
            const bool stored = m_registry.modify(channel.terminalId, [&](OrvFAlarm &a) {
                a.broadcast =
                    orvSetFAlarmChannelText(a.broadcast, i, channel.name, channel.sourceId);
                a.broadcastTrigger =
                    orvSetChannelBit(a.broadcastTrigger, i, channel.triggerSwitch != 0);
                a.stopBroadcast = orvSetChannelBit(a.stopBroadcast, i, channel.stopPlay != 0);
            });
            if (stored)
                emit fAlarmChanged(channel.terminalId);
        },
        orv::kWriteRetryMs);
}

int OrvFAlarmListMgr::removeTerminal(int terminalId)
{
    OrvFAlarmManage *m = attach();
    OrvFAlarm alarm;
    // An unknown Id returns -1 without a request.
    if (!m || !m_registry.get(terminalId, &alarm))
        return -1;
    return writeAndApply(
        TermKinds::RemoveDevice, [&] { return m->remove(alarm); },
        [this, terminalId] {
            // alarmDeleted is emitted only when the registry's remove returns 0.
            if (m_registry.remove(terminalId) == 0)
                emit alarmDeleted(terminalId);
        },
        orv::kWriteRetryMs);
}
