#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

// SHA-256 of a byte string: map digests in runs, and the hashes of account secrets on the
// service. Small and self-contained so that the page's build has it too.
std::array<uint8_t, 32> sha256(std::string_view bytes);
// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// Lower-case hexadecimal of bytes.
std::string hexText(const uint8_t* bytes, size_t size);

// Compares two texts in a time that depends on their lengths only, never on where they differ
// (secrets and their hashes).
bool sameInConstantTime(std::string_view a, std::string_view b);

// size random bytes from the system's generator as hexadecimal text; empty when the system
// has none to give.
std::string randomHex(size_t size);

} // namespace net
