#pragma once
#include <functional>
#include <memory>
#include <string>

#include "applayer/AppLayer.h"

namespace host {

struct Options;

// Makes the host's own app layer for the default kind.
using AppLayerMaker = std::function<std::unique_ptr<AppLayer>()>;

// The game service to play with: --server, else the config file's "server = URL", else none.
std::string serverUrlOf(const Options& options);

// The app layer --app-layer asks for (null for "none"). The default kind is the host's own when
// it has one, else the desktop layer.
std::unique_ptr<AppLayer> makeAppLayer(const Options& options, const AppLayerMaker& hostDefault);

} // namespace host
