#pragma once
#include <memory>

#include "applayer/AppLayer.h"

namespace host {

struct Options;

// The app layer --app-layer asks for (null for "none"). Headless, the desktop layer shows no
// dialogs.
std::unique_ptr<AppLayer> makeAppLayer(const Options& options, bool windowed);

} // namespace host
