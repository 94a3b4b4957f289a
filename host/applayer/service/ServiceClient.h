#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "applayer/LocalLeaderboard.h"
#include "applayer/UserActionRequest.h"
#include "applayer/service/HttpTransport.h"
#include "applayer/service/ServiceFiles.h"

namespace service {

// The desktop app layer's side of the game service: the social actions, the leaderboard, the
// runs and the daily level go to the service over HTTP from a thread of its own, never the
// game's, and the answers come back to the game as bridge messages at a later frame. The account
// is made on first use and kept in the save folder (AccountFile); runs wait in the save folder
// (RunQueue) until the service has answered for each, and are tried again while it cannot be
// reached (after 5 seconds, doubling up to 5 minutes, and at every start).
class ServiceClient {
public:
    // url: http://HOST:PORT; saveFolder ends in '/'. A new account takes the name the service
    // gives ("Player 1234"): the computer's login name is never shown to other players.
    ServiceClient(std::string url, std::string saveFolder);
    ~ServiceClient();
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    void start();
    // Finishes the work begun (no new request goes out) and joins the thread.
    void stop();

    // fb_getState, fb_login, fb_logout, fb_getMsgInfo, fb_sendSheart, fb_askLives, fb_inviteFb,
    // fb_delMsg.
    void social(const UserActionRequest& request);
    // The ranking button: the service's boards, or the local one (read now, on the main thread)
    // while the service cannot be reached.
    void showBoards(std::vector<LocalLeaderboard::Entry> local);
    // The title's daily button: today's level, written into the save folder, in the game's panel.
    void showDaily();
    // A finished level: queued in the save folder at once (main thread), then sent.
    void submitRun(const std::string& runId, const std::string& body);
    // Blocks until every job queued so far is done, runs due to be sent included.
    void waitUntilIdle();
    const std::string& url() const { return m_url; }
    // The day of a daily level's map file as showDaily wrote it; false for any other map.
    bool dailyDay(const std::string& mapPath, int64_t& day) const;

private:
    using Job = std::function<void()>;
    void queue(Job job);
    void run();
    // The worker's own: the account, made on first use; none when the service cannot be reached.
    std::optional<ServiceAccount> account();
    // Sends the waiting runs until one cannot go; schedules the next try.
    void sendRuns();
    void answerSocial(const UserActionRequest& request);
    void showFriends(const std::string& group, const std::string& note);

    const std::string m_url;
    const std::string m_saveFolder;
    // Where the game's tile sets are, for the daily map's folder.
    std::string m_tileSetFolder;
    AccountFile m_accounts;
    RunQueue m_runs;
    // The worker's alone.
    std::unique_ptr<HttpTransport> m_http;
    std::optional<ServiceAccount> m_account;
    bool m_loggedIn = false;
    std::chrono::seconds m_retryAfter{5};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::optional<std::chrono::steady_clock::time_point> m_nextRunTry;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace service
