/*
 * Keeps status-widget factories by name behind a mutex; create copies them out under the lock,
 * then calls each one unlocked, in the map's name order.
 */
#include "OrvStatusRegistry.h"

#include <map>
#include <mutex>

namespace OrvStatusRegistry {

namespace {

struct Registry
{
    std::mutex mutex;
    std::map<std::string, Factory> factories;
};

Registry &registry()
{
    static auto *r = new Registry; // never destroyed
    return *r;
}

} // namespace

void registerWidget(const std::string &name, Factory factory)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (factory)
        r.factories[name] = std::move(factory);
    else
        r.factories.erase(name);
}

std::vector<QWidget *> create(QWidget *parent, const FormOpener &open)
{
    // Copying first means a factory may call registerWidget without locking a mutex this thread
    // already holds.
    std::vector<Factory> factories;
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (const auto &entry : r.factories)
            factories.push_back(entry.second);
    }
    std::vector<QWidget *> widgets;
    for (const Factory &f : factories) {
        // A factory that returns nullptr adds nothing, so the result can hold fewer widgets than
        // there are factories.
        if (QWidget *w = f(parent, open))
            widgets.push_back(w);
    }
    return widgets;
}

} // namespace OrvStatusRegistry
