#pragma once

// Shared pieces of the task tests: a Qt application for queued signals, a way to run code on a
// second thread as the session worker would, and a wire fixture that connects a real centre to
// a bare peer and answers each request through the centre's own dispatcher.
#include "../common/LoopbackPeer.h"

#include <MessageFramer.h>
#include <OrvJson.h>
#include <OrvManageCenter.h>
#include <OrvServerRequest.h>
#include <OrvTaskInstall.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "../common/QtTestEnv.h"

namespace tasktest {

using orvtest::processUntil;

// Lets queued signals that are already posted arrive.
inline void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline void onWorker(const std::function<void()> &fn)
{
    std::thread t(fn);
    t.join();
}

inline std::vector<std::string> splitMessages(const std::string &bytes)
{
    std::vector<std::string> out;
    MessageFramer framer;
    framer.feed(bytes, [&out](std::string_view m) { out.emplace_back(m); });
    return out;
}

inline Json::Value bodyJson(const std::string &message)
{
    OrvServerRequest r;
    r.parse(message);
    Json::Value v;
    EXPECT_TRUE(orv::parseJson(r.body, &v)) << message;
    return v;
}

inline std::vector<std::string> memberNames(const Json::Value &v)
{
    return v.isObject() ? v.getMemberNames() : std::vector<std::string>();
}

// Signals as the test thread receives them: connected with the automatic type, so emissions
// on another thread arrive queued, as they do in the views.
class SignalLog : public QObject
{
public:
    struct Entry
    {
        std::string tag;
        int number = 0;
        QString text;
    };

    template <class Sender, class Signal>
    void watch(Sender *sender, Signal signal, const std::string &tag)
    {
        QObject::connect(sender, signal, this, [this, tag](auto... args) { add(tag, args...); });
    }
    int count(const std::string &tag) const
    {
        int n = 0;
        for (const Entry &e : entries)
            n += e.tag == tag;
        return n;
    }
    std::vector<int> numbers(const std::string &tag) const
    {
        std::vector<int> out;
        for (const Entry &e : entries) {
            if (e.tag == tag)
                out.push_back(e.number);
        }
        return out;
    }
    const Entry &last(const std::string &tag) const
    {
        static const Entry none;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->tag == tag)
                return *it;
        }
        return none;
    }

    std::vector<Entry> entries;

private:
    void add(const std::string &tag) { record({tag, 0, QString()}); }
    void add(const std::string &tag, int number) { record({tag, number, QString()}); }
    void add(const std::string &tag, const QString &text) { record({tag, 0, text}); }
    void record(Entry e)
    {
        EXPECT_EQ(QThread::currentThread(), thread()); // delivered on the receiver's thread
        entries.push_back(std::move(e));
    }
};

// A centre with the task managers installed, connected to a peer that plays the server. Each
// answer() queues the reply to the next request; one responder thread (standing in for the
// session worker) waits for each request in turn and feeds its reply, then any further
// messages, to the centre's dispatcher.
class TaskWire
{
public:
    TaskWire()
    {
        orvInstallTaskManagers(&center);
        center.setServer("127.0.0.1", peer.port());
        connected = center.connect() == 0;
        if (connected)
            center.setState(StateLoggedIn);
        m_responder = std::thread([this] { respond(); });
    }
    ~TaskWire()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_responder.join();
        center.close();
    }

    void answer(bool ok, const std::string &body, const std::vector<std::string> &after = {})
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back({ok, body, after});
        }
        m_cv.notify_all();
    }
    // Waits until every queued answer was given (or its request never came).
    void join()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::seconds(5), [this] { return m_queue.empty() && !m_busy; });
    }
    std::vector<std::string> messages() { return splitMessages(peer.received()); }

    static std::string push(const std::string &type, const std::string &subtype,
                            const std::string &body)
    {
        std::string m = "POST DBP/1.0\r\nCSeq: 1\r\nPacket-Type:" + type + "\r\n";
        if (!subtype.empty())
            m += "Packet-Subtype:" + subtype + "\r\n";
        m += "Content-Length:" + std::to_string(body.size()) + "\r\n\r\n" + body;
        return m;
    }

    LoopbackPeer peer;
    OrvManageCenter center;
    bool connected = false;

private:
    struct Answer
    {
        bool ok;
        std::string body;
        std::vector<std::string> after;
    };

    void respond()
    {
        size_t index = 0;
        for (;;) {
            Answer a;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cv.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_stop)
                    return;
                a = m_queue.front();
                m_queue.pop_front();
                m_busy = true;
            }
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            std::vector<std::string> seen;
            while ((seen = messages()).size() <= index && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (seen.size() > index) {
                OrvServerRequest r;
                r.parse(seen[index++]);
                std::string reply = a.ok ? "DBP/1.0 200 OK\r\n" : "DBP/1.0 400 FAILED\r\n";
                reply += "CSeq: " + std::to_string(r.cseq) + "\r\n";
                if (!a.body.empty())
                    reply += "Content-Length:" + std::to_string(a.body.size()) + "\r\n";
                reply += "\r\n" + a.body;
                center.onMessage(reply);
                for (const std::string &m : a.after)
                    center.onMessage(m);
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_busy = false;
            }
            m_cv.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Answer> m_queue; // under m_mutex
    bool m_busy = false;        // under m_mutex
    bool m_stop = false;        // under m_mutex
    std::thread m_responder;
};

} // namespace tasktest
