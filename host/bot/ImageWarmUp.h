#pragma once
#include <string>

namespace host::bot {

// Decodes every image of the assets folder into the engine's texture cache of this process.
// Called once before the runs' processes are forked: each starts with the images (copied on
// write) instead of decoding them again, which is most of a short run's work. Images hold no
// game state, and a texture is the same whichever process decoded it. Returns how many images
// were decoded.
int warmUpImages(const std::string& assetsDir);

} // namespace host::bot
