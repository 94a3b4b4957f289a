#include "AppLayerChoice.h"

#include "Options.h"

namespace host {

std::unique_ptr<AppLayer> makeAppLayer(const Options& options, bool windowed) {
    return options.appLayer == AppLayerKind::Stdio ? makeStdioAppLayer() : makeDesktopAppLayer(windowed);
}

} // namespace host
