#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "applayer/UserActionRequest.h"

// Answers the game's social actions without a network, the way the phone's login service would,
// from a worker thread (in a build without threads, at once on the main thread): replies are
// posted to the bridge and reach the game at the next frame.
// "fb_getState" is answered with the session state (1 logged in, 0 not), "fb_login" with a user
// record for the desktop account and its picture, "fb_getMsgInfo" with the messages of
// <writable>/messages.json (a JSON array of message objects) if that file exists. The other
// social actions are logged.
class OfflineSocialService {
public:
    static constexpr const char* MESSAGES_FILE = "messages.json";
    static constexpr const char* PICTURE_FILE = "fb_userpic.png";

    // writablePath ends in '/'; loginName is the name the user record reports.
    OfflineSocialService(std::string writablePath, std::string loginName);
    ~OfflineSocialService();
    OfflineSocialService(const OfflineSocialService&) = delete;
    OfflineSocialService& operator=(const OfflineSocialService&) = delete;

    static bool handles(const std::string& eventCode);
    void start();
    // Answers what is queued, then joins the worker.
    void stop();
    // Queues one social action (any thread).
    void submit(const UserActionRequest& request);
    // Blocks until every action submitted so far has been answered.
    void waitUntilIdle();

private:
    void run();
    void answer(const UserActionRequest& request);
    std::string messageListText() const;
    void ensurePicture() const;

    const std::string m_writablePath;
    const std::string m_loginName;
    bool m_loggedIn = false; // the answering thread only
    bool m_answersAtOnce = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<UserActionRequest> m_requests;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};
