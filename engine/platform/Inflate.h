#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Inflates a zlib or gzip stream (detected from its header) into out. Stops with false and a
// reason when the data is damaged or would grow beyond maxSize bytes (a guard against files that
// unpack to gigabytes).
bool inflateStream(const std::vector<uint8_t>& in, size_t maxSize, std::vector<uint8_t>& out,
                   std::string& error);

} // namespace eng
