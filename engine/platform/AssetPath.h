#pragma once
#include <string>

namespace eng {

// Resolves a file name found inside an asset (a tile set's image, a particle texture) against the
// folder of that asset: "tmx/" + "../plist/02.png" -> "plist/02.png". The name must be relative
// and may not climb above the start of baseDir, so a data file cannot reach outside the assets.
// False (out untouched) otherwise.
bool resolveAssetPath(const std::string& baseDir, const std::string& name, std::string& out);

} // namespace eng
