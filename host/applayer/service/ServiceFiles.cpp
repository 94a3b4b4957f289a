/*
 * Keeps the account and the unsent runs on disk. AccountFile holds one JSON object with an entry
 * per service URL, and RunQueue holds one file per run, whose name carries its place in the queue.
 * Both write through writeWhole() and read through readWhole(), which limits the size.
 */
#include "applayer/service/ServiceFiles.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/bridge/JsonMembers.h"

namespace service {
namespace {

// Written to FILE.part, then renamed over the file: a crash leaves the old file or the new one.
bool writeWhole(const std::string& path, const std::string& text, bool secret) {
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // The rights are narrowed while the file is still empty, so the secret is at no time in a
        // file that others may read.
        if (secret) {
            chmod(partial.c_str(), 0600);
        }
        out << text;
        out.flush();
        if (!out) {
            std::remove(partial.c_str());
            return false;
        }
    }
    // The stream is closed by the end of the block above, so the rename moves a complete file.
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

bool readWhole(const std::string& path, std::string& out, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opened at the end, so tellg() gives the size. A file over the limit is rejected whole, not
    // cut short.
    if (!in || in.tellg() < 0 || size_t(in.tellg()) > maxBytes) {
        return false;
    }
    in.seekg(0);
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

constexpr size_t MAX_ACCOUNT_FILE = 64 * 1024;
constexpr size_t MAX_RUN_FILE = 1 << 20;

} // namespace

std::optional<ServiceAccount> AccountFile::load(const std::string& url) const {
    std::string text;
    if (!readWhole(m_path, text, MAX_ACCOUNT_FILE)) {
        return std::nullopt;
    }
    rapidjson::Document d;
    eng::json::parse(d, text);
    const rapidjson::Value* entry = d.IsObject() ? eng::json::findObject(d, url.c_str()) : nullptr;
    ServiceAccount account;
    if (!entry || !eng::json::readString(*entry, "id", account.id) ||
        !eng::json::readString(*entry, "secret", account.secret)) {
        return std::nullopt;
    }
    return account;
}

// Reads the file first so that accounts for other URLs survive; a missing or broken file starts as
// an empty object.
bool AccountFile::save(const std::string& url, const ServiceAccount& account) const {
    std::string text;
    rapidjson::Document d;
    if (readWhole(m_path, text, MAX_ACCOUNT_FILE)) {
        eng::json::parse(d, text);
    }
    if (d.HasParseError() || !d.IsObject()) {
        d.SetObject();
    }
    auto& a = d.GetAllocator();
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("id", rapidjson::Value(account.id.c_str(), a), a);
    entry.AddMember("secret", rapidjson::Value(account.secret.c_str(), a), a);
    // AddMember() does not replace an existing name, so the old entry has to go first or the URL
    // would be there twice.
    d.RemoveMember(url.c_str());
    d.AddMember(rapidjson::Value(url.c_str(), a), entry, a);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    d.Accept(w);
    if (!writeWhole(m_path, std::string(buffer.GetString(), buffer.GetSize()), true)) {
        eng::warn("service: cannot write %s; the account lasts until the game ends", m_path.c_str());
        return false;
    }
    return true;
}

bool RunQueue::add(const std::string& runId, const std::string& body) const {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    // Named by the time it was played, so that the queue goes out in order.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    // Padded to 13 digits because waiting() sorts names as text: 42 becomes "0000000000042-" and
    // stands before "0000000000100-".
    const std::string path = m_folder + eng::format("%013lld-", static_cast<long long>(ms)) + runId + ".json";
    if (!writeWhole(path, body, false)) {
        eng::warn("service: cannot keep the run in %s; it is sent now or never", m_folder.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> RunQueue::waiting() const {
    std::vector<std::string> files;
    std::error_code ec;
    // If the folder does not exist, ec is set and the loop has no turns, giving an empty queue.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The ending leaves out ".part" files of an unfinished write, and the "refused" folder is
        // no regular file.
        if (entry.is_regular_file(ec) && name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool RunQueue::read(const std::string& file, std::string& body) {
    return readWhole(file, body, MAX_RUN_FILE);
}

void RunQueue::done(const std::string& file) const {
    std::remove(file.c_str());
}

// Takes a run out of the queue for good but keeps it, with the reason beside it. If it cannot be
// moved it is deleted, otherwise each later pass would send it again.
void RunQueue::refused(const std::string& file, const std::string& reason) const {
    std::error_code ec;
    const std::string aside = m_folder + "refused/";
    std::filesystem::create_directories(aside, ec);
    const std::string name = std::filesystem::path(file).filename().string();
    std::filesystem::rename(file, aside + name, ec);
    if (ec) {
        std::remove(file.c_str());
    }
    writeWhole(aside + name + ".reason", reason + "\n", false);
}

} // namespace service
