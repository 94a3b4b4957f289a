/*
 * Picks the app layer from the options: None gives null, and for the desktop kind an empty
 * hostDefault means that makeDesktopAppLayer is used.
 */
#include "AppLayerChoice.h"

#include "Options.h"

namespace host {

std::unique_ptr<AppLayer> makeAppLayer(const Options& options, const AppLayerMaker& hostDefault) {
    switch (options.appLayer) {
    case AppLayerKind::Stdio:
        return makeStdioAppLayer();
    case AppLayerKind::None:
        return nullptr;
    case AppLayerKind::Desktop:
        break;
    }
    return hostDefault ? hostDefault() : makeDesktopAppLayer();
}

} // namespace host
