#pragma once
#include <new>
#include <utility>

namespace eng {

// Two-phase construction: allocate, construct, run init(args...). On success the object is handed
// out autoreleased; when init() returns false it is destroyed and null is returned.
template <class T, class... Args> T* create(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// The same for classes whose constructor only their own factories may call:
//   return createWith(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(path); });
template <class T, class InitFn> T* createWith(T* object, InitFn&& initialise) {
    if (object && initialise(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace eng
