#include "AppLayerChoice.h"

#include "Options.h"

namespace host {

std::unique_ptr<AppLayer> makeAppLayer(const Options& options, std::unique_ptr<Dialogs> dialogs,
                                       const AppLayerMaker& hostDefault) {
    switch (options.appLayer) {
    case AppLayerKind::Stdio:
        return makeStdioAppLayer();
    case AppLayerKind::None:
        return nullptr;
    case AppLayerKind::Desktop:
        break;
    }
    return hostDefault ? hostDefault(std::move(dialogs)) : makeDesktopAppLayer(std::move(dialogs));
}

} // namespace host
