/*
 * Stores raw pointers in a std::vector and pairs each slot with one reference, so an object stays
 * alive while it is listed. Adding and copying retain, erasing and clearing release, and moves and
 * swap() carry the references along with the counts unchanged. An object listed twice holds two
 * references.
 */
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace eng {

// A vector that holds a reference on every element it contains.
template <class T> class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& other) : m_items(other.m_items) { retainAll(); }
    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            // The copy retains the new elements before the old ones go, so an element in both
            // vectors does not drop to zero. The old ones are released when copy leaves the scope.
            RefVector copy(other);
            swap(copy);
        }
        return *this;
    }
    RefVector(RefVector&& other) noexcept : m_items(std::move(other.m_items)) {}
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) {
            clear();
            m_items = std::move(other.m_items);
        }
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* item) {
        // item must not be null: it is dereferenced here, unlike in RefPtr.
        item->retain();
        m_items.push_back(item);
    }
    // Removes the element at index and releases it.
    void erase(size_t index) {
        T* item = m_items[index];
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        // Released last, once the slot is gone, because the destructor this may run can look at
        // the vector again.
        item->release();
    }
    // Removes the first occurrence of item.
    void eraseObject(T* item) {
        auto it = std::find(m_items.begin(), m_items.end(), item);
        if (it != m_items.end())
            erase(static_cast<size_t>(it - m_items.begin()));
    }
    void clear() {
        // Emptied first, so destructors run by release() see an empty vector and cannot disturb
        // the loop over old.
        std::vector<T*> old;
        old.swap(m_items);
        for (T* item : old)
            item->release();
    }
    bool contains(const T* item) const {
        return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
    }
    T* at(size_t index) const { return m_items[index]; }
    T* operator[](size_t index) const { return m_items[index]; }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void swap(RefVector& other) noexcept { m_items.swap(other.m_items); }
    const std::vector<T*>& items() const { return m_items; }
    typename std::vector<T*>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_items.end(); }

private:
    void retainAll() {
        for (T* item : m_items)
            item->retain();
    }
    std::vector<T*> m_items;
};

} // namespace eng
