#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

// A retained copy of a node's child list, for walks whose callbacks may add or remove children.
// Most nodes have a few children (a tile holds its sprite), so those are copied onto the stack
// and a walk allocates nothing; longer lists go to the heap.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : m_count(children.size()) {
        if (m_count > kOnStack) {
            m_heap.assign(children.begin(), children.end());
        } else {
            std::copy(children.begin(), children.end(), m_few);
        }
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;

    RefPtr<Node>* begin() { return m_count > kOnStack ? m_heap.data() : m_few; }
    RefPtr<Node>* end() { return begin() + m_count; }
    size_t size() const { return m_count; }
    RefPtr<Node>& operator[](size_t i) { return begin()[i]; }

private:
    static constexpr size_t kOnStack = 8;
    size_t m_count;
    RefPtr<Node> m_few[kOnStack];
    std::vector<RefPtr<Node>> m_heap;
};

} // namespace eng
