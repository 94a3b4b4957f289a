#pragma once
#include <functional>
#include <memory>

#include "applayer/AppLayer.h"
#include "applayer/Dialogs.h"

namespace host {

struct Options;

// Makes the host's own app layer for the default kind from the dialogs.
using AppLayerMaker = std::function<std::unique_ptr<AppLayer>(std::unique_ptr<Dialogs> dialogs)>;

// The app layer --app-layer asks for (null for "none"). The default kind is the host's own when
// it has one, else the desktop layer with the dialogs given (null dialogs: it shows none).
std::unique_ptr<AppLayer> makeAppLayer(const Options& options, std::unique_ptr<Dialogs> dialogs,
                                       const AppLayerMaker& hostDefault);

} // namespace host
