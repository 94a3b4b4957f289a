/*
 * Joins an asset's folder and a relative name by pushing the parts of both onto one stack, where
 * ".." pops the last part. The work is purely on text; no file is looked up.
 */
#include "engine/platform/AssetPath.h"

#include <vector>

namespace eng {
namespace {

// Appends the parts of path to parts, folding "." and ".."; false when ".." has nothing to undo.
bool appendParts(const std::string& path, std::vector<std::string>& parts) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) {
                // For "tmx/" + "../../a.png" the first ".." removes "tmx" and the second finds
                // nothing left, so the name is refused.
                return false;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return true;
}

} // namespace

bool resolveAssetPath(const std::string& baseDir, const std::string& name, std::string& out) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    std::vector<std::string> parts;
    // The folder goes first so that the name's ".." can undo its parts. An empty result, as from
    // "tmx/" + "..", names no file.
    if (!appendParts(baseDir, parts) || !appendParts(name, parts) || parts.empty()) {
        return false;
    }
    // Splitting drops the leading slash of an absolute folder, so it is put back here.
    std::string joined = !baseDir.empty() && baseDir[0] == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        joined += (i ? "/" : "") + parts[i];
    }
    out = joined;
    return true;
}

} // namespace eng
