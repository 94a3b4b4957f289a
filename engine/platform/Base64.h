#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// Decodes standard base64 (RFC 4648, '=' padding optional); whitespace anywhere is skipped, as
// map editors wrap their lines. False on any other character or a dangling last digit.
bool base64Decode(std::string_view text, std::vector<uint8_t>& out);

} // namespace eng
