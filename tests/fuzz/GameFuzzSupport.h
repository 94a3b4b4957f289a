#pragma once
// Set-up of the fuzz targets that reach the game's social state: each input starts with an empty
// message list, an empty store and no messages sent.
#include "bridge/FaceBookUtil.h"
#include "engine/bridge/Bridge.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

inline void resetSocialState() {
    FaceBookUtil::resetInstanceForTests();
    eng::UserDefault::getInstance()->reset();
    eng::Bridge::getInstance()->clearSent();
    tearDown();
}

} // namespace fuzz
