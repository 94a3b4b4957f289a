/*
 * Every call allocates another application object, so start-up calls it once.
 */
#include "app/NativeEntry.h"

#include "app/GameApplication.h"
#include "engine/base/Log.h"

GameApplication* nativeInit() {
    eng::log("main: native init");
    return new GameApplication();
}
