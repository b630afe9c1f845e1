// Manager-to-view bridge: notifications from the worker thread reach GUI-thread receivers queued.
#include <OrvCreateViewCtrMgr.h>
#include <OrvQtViewCtrl.h>
#include <OrvQtViewSignal.h>
#include <OrvViewHub.h>

#include <QThread>
#include <QtTest>

#include <thread>

// Records every slot call by name, together with the thread it ran on, so a test can check order
// and thread in one pass.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QStringList calls;
    QList<QThread *> threads;
public slots:
    void onList() { record("list"); }
    void onAdded() { record("added"); }
    void onRemoved(int id) { record(QString("removed %1").arg(id)); }
    void onUpdated(int id) { record(QString("updated %1").arg(id)); }

private:
    // The two lists are appended together, so calls[i] and threads[i] always describe the same
    // call.
    void record(const QString &call)
    {
        calls << call;
        threads << QThread::currentThread();
    }
};

class TstBridge : public QObject
{
    Q_OBJECT
private slots:
    void workerNotificationsArriveQueuedOnTheGuiThread()
    {
        auto &factory = OrvCreateViewCtrMgr::instance();
        std::unique_ptr<OrvQtViewCtrl> ctrl(factory.createController());
        QVERIFY(ctrl);
        Receiver r;
        // The array index is the kind passed to connect. The loop below pairs kind 0 with onList,
        // 1 with onAdded, 2 with onRemoved and 3 with onUpdated.
        const char *slotNames[] = {SLOT(onList()), SLOT(onAdded()), SLOT(onRemoved(int)),
                               SLOT(onUpdated(int))};
        for (int kind = 0; kind < 4; ++kind)
            QCOMPARE(factory.connect({ctrl.get(), &r, slotNames[kind], kind}), 0);

        // The notifications come from a plain std::thread that has no Qt event loop. Joining
        // before any check ensures all four emissions have already happened.
        std::thread worker([&] {
            ctrl->notifyListChanged();
            ctrl->notifyAdded(5);
            ctrl->notifyRemoved(6);
            ctrl->notifyUpdated(7);
        });
        worker.join();
        QVERIFY(r.calls.isEmpty()); // nothing runs on the worker
        // QTRY_COMPARE spins the GUI event loop until the queued calls are delivered. The expected
        // list also fixes their order and the ids passed along.
        QTRY_COMPARE(r.calls, (QStringList{"list", "added", "removed 6", "updated 7"}));
        for (QThread *t : r.threads)
            QCOMPARE(t, QThread::currentThread());
    }

    void connectRules()
    {
        auto &factory = OrvCreateViewCtrMgr::instance();
        QCOMPARE(factory.createController(1), nullptr);
        std::unique_ptr<OrvQtViewCtrl> ctrl(factory.createController());
        Receiver r;
        QCOMPARE(factory.connect({nullptr, &r, SLOT(onList()), 0}), -1);
        QCOMPARE(factory.connect({ctrl.get(), &r, nullptr, 0}), -1);
        // A kind outside 0..3 connects nothing and still succeeds.
        QCOMPARE(factory.connect({ctrl.get(), &r, SLOT(onList()), 7}), 0);
        // Since the kind-7 connect wired nothing, this notification must leave calls empty even
        // after 50 ms of event processing.
        ctrl->notifyListChanged();
        QTest::qWait(50);
        QVERIFY(r.calls.isEmpty());
    }

    void renewedSignalDropsOldConnections()
    {
        std::unique_ptr<OrvQtViewCtrl> ctrl(OrvCreateViewCtrMgr::instance().createController());
        Receiver r;
        OrvCreateViewCtrMgr::instance().connect({ctrl.get(), &r, SLOT(onUpdated(int)), 3});
        // renewSignal comes after the connect, so the notifyUpdated below must reach nobody. Kind
        // 3 is the updated slot, which would otherwise record "updated 1".
        ctrl->renewSignal();
        ctrl->notifyUpdated(1);
        QTest::qWait(50);
        QVERIFY(r.calls.isEmpty());
    }

    void hubWiresHoldersWithTheCentre()
    {
        // create with a null argument must register the hub as the object instance() returns, and
        // the hub must already hold a first controller.
        OrvViewHub *hub = OrvViewHub::create(nullptr);
        QCOMPARE(OrvViewHub::instance(), hub);
        QVERIFY(hub->firstController());
        int calls = 0;
        hub->wire([&](OrvManageCenter *) { ++calls; });
        QCOMPARE(calls, 0); // no centre: nothing to register with
    }
};

QTEST_MAIN(TstBridge)
#include "tst_bridge.moc"
