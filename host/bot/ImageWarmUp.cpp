/*
 * Walks the assets folder and loads its .png and .jpg files into the texture cache by their paths
 * relative to that folder.
 */
#include "bot/ImageWarmUp.h"

#include <filesystem>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture2D.h"

namespace host::bot {

int warmUpImages(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    // Must come before the loading below, which passes relative names.
    eng::FileUtils::getInstance()->setSearchPaths({assetsDir});
    eng::TextureCache* cache = eng::Director::getInstance()->getTextureCache();
    int decoded = 0;
    std::error_code ec;
    // With the error code the walk ends quietly on a failure instead of throwing, and the images
    // loaded so far stay.
    for (auto it = fs::recursive_directory_iterator(assetsDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A file that cannot be looked at is left to the play that needs it.
        std::error_code fileError;
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file(fileError) || (extension != ".png" && extension != ".jpg")) {
            continue;
        }
        const fs::path relative = fs::relative(it->path(), assetsDir, fileError);
        if (!fileError) {
            decoded += cache->addImage(relative.string()) ? 1 : 0;
        }
    }
    return decoded;
}

} // namespace host::bot
