#pragma once

// What a data holder tells its view: the whole list changed, a record was added, removed or
// updated. Called on the session worker thread; implementations must not touch widgets.
class OrvViewBaseCtr
{
public:
    virtual ~OrvViewBaseCtr() = default;
    virtual void notifyListChanged() = 0;
    virtual void notifyAdded(int id) = 0;
    virtual void notifyRemoved(int id) = 0;
    virtual void notifyUpdated(int id) = 0;
};
