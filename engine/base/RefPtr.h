/*
 * Keeps one counted reference on a Ref while the pointer is set: taking a raw pointer and copying
 * retain, moving hands the reference over with the count unchanged, and reset() releases it.
 */
#pragma once
#include <utility>

namespace eng {

// Owning pointer to a Ref: retains what it is given, releases on reset or destruction.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_ptr(p) {
        if (m_ptr)
            m_ptr->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_ptr) {}
    RefPtr(RefPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(T* p) {
        // Retained before the release: assigning the object already held, with a count of 1, goes
        // 1, 2, 1 instead of reaching 0 and deleting it.
        if (p)
            p->retain();
        reset();
        m_ptr = p;
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.m_ptr; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            reset();
            m_ptr = std::exchange(other.m_ptr, nullptr);
        }
        return *this;
    }

    void reset() {
        // Cleared before release(), so a destructor that reaches back to this pointer finds null.
        if (m_ptr)
            std::exchange(m_ptr, nullptr)->release();
    }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const T* p) const { return m_ptr == p; }

private:
    T* m_ptr = nullptr;
};

} // namespace eng
