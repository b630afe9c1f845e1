/*
 * Maps form names to factories behind one mutex; lookups copy the factory out under the lock, so
 * has and create never run a factory while holding it.
 */
#include "OrvFormRegistry.h"

#include <map>
#include <mutex>

namespace OrvFormRegistry {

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

Factory find(const std::string &name)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.factories.find(name);
    // An unknown name yields an empty Factory, which has turns into false and create into nullptr.
    return it == r.factories.end() ? Factory() : it->second;
}

} // namespace

void registerForm(const std::string &name, Factory factory)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // An empty factory erases the name, so has then reports false.
    if (factory)
        r.factories[name] = std::move(factory);
    else
        r.factories.erase(name);
}

bool has(const std::string &name)
{
    return static_cast<bool>(find(name));
}

QWidget *create(const std::string &name, QWidget *parent)
{
    // Called outside the lock: a form may register further forms while it is built.
    const Factory factory = find(name);
    return factory ? factory(parent) : nullptr;
}

} // namespace OrvFormRegistry
