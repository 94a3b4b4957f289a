#pragma once
// Test helpers of the platform layer, on top of the shared log capture and temporary folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/bridge_support.h"

namespace platform_test {

using bridgetest::LogCapture;
using bridgetest::TempFolder;

// Every captured line, one per line, for failure messages.
inline std::string joined(const LogCapture& log) {
    std::string out;
    for (const std::string& line : log.lines()) {
        out += line + "\n";
    }
    return out;
}

inline bool anyLineContains(const LogCapture& log, const std::string& text) {
    for (const std::string& line : log.lines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The lines that start with prefix.
inline std::vector<std::string> linesStartingWith(const LogCapture& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

inline std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        out.push_back(entry.path().filename().string());
    }
    return out;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace platform_test
