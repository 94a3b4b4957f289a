#pragma once
#include <optional>
#include <string>
#include <vector>

namespace service {

// The account on one game service: its id and secret, as the service gave them.
struct ServiceAccount {
    std::string id;
    std::string secret;
    std::string bearer() const { return "Bearer " + id + "." + secret; }
};

// The accounts of the services this save folder has played with, in "service-account.json"
// ({"http://HOST:PORT": {"id": ..., "secret": ...}}), readable by the player alone. Not in the
// key-value store: the secret must never reach a state dump, a recording or `match3 store list`.
class AccountFile {
public:
    explicit AccountFile(std::string saveFolder) : m_path(std::move(saveFolder) + "service-account.json") {}
    std::optional<ServiceAccount> load(const std::string& url) const;
    // Written whole through a temporary file; false with a log line when it cannot be.
    bool save(const std::string& url, const ServiceAccount& account) const;

private:
    std::string m_path;
};

// The runs waiting for the service, one file each in "runs/" of the save folder, kept until the
// service has answered for them: a game that quits, crashes or has no network loses none, and a
// run the service has already taken is answered as such when it comes again.
class RunQueue {
public:
    explicit RunQueue(std::string saveFolder) : m_folder(std::move(saveFolder) + "runs/") {}
    // Writes one submission (its JSON body) to the queue; false with a log line when it cannot be.
    bool add(const std::string& runId, const std::string& body) const;
    // The waiting runs' files, oldest first.
    std::vector<std::string> waiting() const;
    static bool read(const std::string& file, std::string& body);
    // The service took the run (or had it already).
    void done(const std::string& file) const;
    // The service refused the run: kept aside in runs/refused/ with the reason, never sent again.
    void refused(const std::string& file, const std::string& reason) const;

private:
    std::string m_folder;
};

} // namespace service
