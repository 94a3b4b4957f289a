#include "bot/ImageWarmUp.h"

#include <filesystem>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture2D.h"

namespace host::bot {

int warmUpImages(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    eng::FileUtils::getInstance()->setSearchPaths({assetsDir});
    eng::TextureCache* cache = eng::Director::getInstance()->getTextureCache();
    int decoded = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(assetsDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string extension = it->path().extension().string();
        if (it->is_regular_file() && (extension == ".png" || extension == ".jpg")) {
            decoded += cache->addImage(fs::relative(it->path(), assetsDir).string()) ? 1 : 0;
        }
    }
    return decoded;
}

} // namespace host::bot
