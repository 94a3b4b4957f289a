#pragma once
// Intrusive reference counting. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the current pool, which drops it at the end of the frame.

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Inline: every RefPtr copy, child and running action goes through these.
    void retain() {
        if (m_referenceCount == 0) [[unlikely]] {
            referenceOfDestroyedObject("retain of a destroyed object");
        }
        ++m_referenceCount;
    }
    // Drops one reference; the object is deleted when none is left.
    void release() {
        if (m_referenceCount == 0) [[unlikely]] {
            referenceOfDestroyedObject("release of a destroyed object");
        }
        if (--m_referenceCount == 0) {
            delete this;
        }
    }
    // Gives the creator's reference to the autorelease pool. Returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;

private:
    // Reports a retain or release of an object with no reference left (through the assert hook).
    static void referenceOfDestroyedObject(const char* message);
    unsigned m_referenceCount = 1;
};

} // namespace eng
