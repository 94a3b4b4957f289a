#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace eng {

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

AutoreleasePool::~AutoreleasePool() {
    drain();
}

void AutoreleasePool::drain() {
    // A bounded number of rounds: a destructor that keeps autoreleasing must not hang the caller.
    for (int round = 0; round < 16 && !m_objects.empty(); ++round) {
        clear();
    }
}

void AutoreleasePool::addObject(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::clear() {
    // Releasing may destroy objects whose destructors autorelease others; those wait for the next clear.
    std::vector<Ref*> releasing = std::move(m_objects);
    m_objects = std::move(m_spare);
    m_objects.clear();
    for (Ref* object : releasing) {
        object->release();
    }
    releasing.clear();
    m_spare = std::move(releasing);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace eng
