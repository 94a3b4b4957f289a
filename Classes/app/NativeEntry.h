#pragma once

class GameApplication;

// The native start-up entry: logs one line under the tag "main" and creates the one application
// object of the process, which the caller keeps until the process ends.
GameApplication* nativeInit();
