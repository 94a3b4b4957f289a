#include "engine/platform/Base64.h"

#include <array>

namespace eng {
namespace {

constexpr int kSkip = -2;
constexpr int kBad = -1;

constexpr std::array<int, 256> makeTable() {
    std::array<int, 256> table{};
    for (int& entry : table) {
        entry = kBad;
    }
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(digits[i])] = i;
    }
    for (char space : {' ', '\t', '\n', '\r', '\f', '\v'}) {
        table[static_cast<unsigned char>(space)] = kSkip;
    }
    return table;
}

constexpr std::array<int, 256> kTable = makeTable();

} // namespace

bool base64Decode(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        int value = kTable[static_cast<unsigned char>(c)];
        if (value == kSkip) {
            continue;
        }
        // Digits after padding, or anything outside the alphabet, mean the text is not base64.
        if (value == kBad || padding > 0) {
            out.clear();
            return false;
        }
        bits = (bits << 6) | uint32_t(value);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // A group of two or three digits carries one or two more bytes; a single digit carries none.
    if (count == 1 || padding > 2) {
        out.clear();
        return false;
    }
    if (count == 2) {
        out.push_back(uint8_t(bits >> 4));
    } else if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    return true;
}

} // namespace eng
