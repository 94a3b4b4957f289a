/*
 * Turns the options into a server address and an app layer, an address in the options winning over
 * the configured one.
 */
#include "AppLayerChoice.h"

#include "Options.h"
#include "applayer/service/ServiceConfig.h"

namespace host {

std::string serverUrlOf(const Options& options) {
    return options.serverUrl.empty() ? service::configuredServer() : options.serverUrl;
}

std::unique_ptr<AppLayer> makeAppLayer(const Options& options, const AppLayerMaker& hostDefault) {
    switch (options.appLayer) {
    case AppLayerKind::Stdio:
        return makeStdioAppLayer();
    case AppLayerKind::None:
        return nullptr;
    case AppLayerKind::Desktop:
        break;
    }
    // hostDefault takes no arguments, so only the desktop layer is handed the server address here.
    return hostDefault ? hostDefault() : makeDesktopAppLayer(serverUrlOf(options));
}

} // namespace host
