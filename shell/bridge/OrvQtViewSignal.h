#pragma once

#include <QObject>

// Lives on the GUI thread, so the forms connected to it receive its signals queued there even
// when they are emitted on the session worker.
class OrvQtViewSignal : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void haveTerminals();
    void addTerminal();
    void delTerminal(int id);
    void updateTerminal(int id);
};
