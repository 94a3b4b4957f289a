#pragma once
// Test helpers for the bridge, the saved keys and the app layer: log capture, a throw-away save
// store and writable folder, and a clean bridge.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace bridgetest {

// Collects every log line while alive (lines may come from other threads).
class LogCapture {
public:
    LogCapture() {
        m_previous = eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~LogCapture() { eng::setLogSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    size_t count(const std::string& line) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return size_t(std::count(m_lines.begin(), m_lines.end(), line));
    }
    bool has(const std::string& line) const { return count(line) > 0; }
    // A line that starts with prefix.
    bool hasPrefix(const std::string& prefix) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    eng::LogSink m_previous;
};

// A fresh temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "match3-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // Ends in '/'.
    std::string path() const { return m_path + "/"; }

private:
    std::string m_path;
};

// A save store of its own in a temporary folder, which is also the writable folder.
class TempStore {
public:
    TempStore() {
        eng::FileUtils::getInstance()->setWritablePath(m_folder.path());
        eng::UserDefault::getInstance()->open(m_folder.path() + "store.sqlite");
    }
    ~TempStore() { eng::UserDefault::destroyInstance(); }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;
    // Ends in '/'.
    std::string folder() const { return m_folder.path(); }

private:
    TempFolder m_folder;
};

// Leaves the bridge without handlers, queue, sent list, sink or observer.
inline void resetBridge() {
    eng::Bridge* bridge = eng::Bridge::getInstance();
    bridge->reset();
    bridge->setOutgoingSink(nullptr);
    bridge->setIncomingObserver(nullptr);
}

} // namespace bridgetest
