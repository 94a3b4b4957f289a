/*
 * Reports counting errors through the assert hook, and hands a caller's existing reference to the
 * pool without adding one.
 */
#include "engine/base/Ref.h"

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"

namespace eng {

Ref::~Ref() = default;

void Ref::referenceOfDestroyedObject(const char* message) {
    assertFailed("m_referenceCount > 0", message, __FILE__, __LINE__);
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

} // namespace eng
