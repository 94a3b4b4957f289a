#pragma once
#include <cstddef>
#include <vector>

namespace eng {

class Ref;

// Holds the references handed over by autorelease() until clear(), which the director calls once
// per frame after the scheduler and actions have run.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    // Releases what is still held, so objects made after the last frame do not outlive the process.
    ~AutoreleasePool();

    void addObject(Ref* object);
    // Releases every object added since the last clear. Objects autoreleased while clearing are
    // kept for the next clear.
    void clear();
    // Clears until nothing is left (destructors may autorelease further objects).
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    // The list released last time, kept empty with its room so that a frame allocates no list.
    std::vector<Ref*> m_spare;
};

} // namespace eng
