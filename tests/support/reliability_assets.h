#pragma once
// Assets folders for tests that break or change some of the game's files: links to the real
// assets, with chosen files replaced or left out.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

// Every file of the assets folder, relative to it, sorted.
inline std::vector<std::string> assetFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MATCH3_ASSETS)) {
        if (entry.is_regular_file()) {
            files.push_back(std::filesystem::relative(entry.path(), MATCH3_ASSETS).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fills root with links to every asset; a file named in `replaced` gets the bytes given instead,
// or is left out for nullopt.
inline void buildAssetFarm(const std::string& root,
                           const std::map<std::string, std::optional<std::string>>& replaced) {
    for (const std::string& file : assetFiles()) {
        std::filesystem::path target = std::filesystem::path(root) / file;
        std::filesystem::create_directories(target.parent_path());
        auto change = replaced.find(file);
        if (change == replaced.end()) {
            std::filesystem::create_symlink(std::filesystem::path(MATCH3_ASSETS) / file, target);
        } else if (change->second) {
            std::ofstream(target, std::ios::binary) << *change->second;
        }
    }
}

// A JPEG whose frame header declares width x height instead (its data stays what it was).
inline std::string withJpegSize(std::string jpeg, int width, int height) {
    size_t frame = jpeg.find("\xFF\xC0");
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width);
    return jpeg;
}

} // namespace reliability
