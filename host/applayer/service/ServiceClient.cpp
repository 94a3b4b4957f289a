/*
 * Carries out the game's requests to the game service on one worker thread, in the order they were
 * asked for. Public calls pack their arguments into a job for m_jobs; a finished level is instead
 * written to the save folder and m_nextRunTry marks it as due. run() takes the jobs one by one,
 * sends due runs when no job is left, and the jobs post their results to the bridge. m_mutex
 * guards the queue, its flags and the replacing of m_http, and is released while a job runs. The
 * account, the login flag and the retry delay are touched by the worker's code alone and so have
 * no lock. Nothing is sent before start().
 */
#include "applayer/service/ServiceClient.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>

#include "app/PanelRequests.h"
#include "app/Texts.h"
#include "applayer/PanelMessages.h"
#include "applayer/SocialReplies.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/bridge/JsonMembers.h"
#include "engine/platform/FileUtils.h"
#include "runs/DailyMaps.h"

namespace service {
namespace {

// Upper bound for the pause between two tries at sending runs; sendRuns() doubles the pause up to
// here.
constexpr auto LONGEST_RETRY = std::chrono::minutes(5);

// The notes and the boards' tabs go to the game in English (the page sends the same texts); it
// shows them in the player's language.
// TRANSLATORS: a note over the screen when the game service does not answer; one or two lines of
// about 30 letters each.
constexpr const char* UNREACHABLE_NOTE = toTranslate("The game service cannot be reached; try again later.");
// TRANSLATORS: the note at the foot of the friends panel after HEART; one line of about 40 letters.
constexpr const char* HEART_SENT_NOTE = toTranslate("A heart is on its way.");
// TRANSLATORS: the note at the foot of the friends panel after ASK LIVES; one line of about 40
// letters.
constexpr const char* LIVES_ASKED_NOTE = toTranslate("Your friends have been asked for lives.");
// TRANSLATORS: the note at the foot of the friends panel after a message was accepted; one line of
// about 40 letters.
constexpr const char* DONE_NOTE = toTranslate("Done.");
// TRANSLATORS: a note over the title when the day's level cannot be written into the player's
// save folder; one or two lines of about 30 letters each.
constexpr const char* DAILY_NOT_KEPT_NOTE = toTranslate("The daily level cannot be kept in the save folder.");
// TRANSLATORS: a tab of the leaderboard panel, the board of every player; about 10 letters fit.
constexpr const char* EVERYONE_TAB = toTranslate("Everyone");
// TRANSLATORS: a tab of the leaderboard panel, the board of the player and their friends; about 10
// letters fit.
constexpr const char* FRIENDS_TAB = toTranslate("Friends");
// TRANSLATORS: a tab of the leaderboard panel, today's board of the daily level; about 10 letters
// fit.
constexpr const char* DAILY_TAB = toTranslate("Daily");
// TRANSLATORS: a tab of the leaderboard panel, yesterday's board of the daily level; about 10
// letters fit.
constexpr const char* YESTERDAY_TAB = toTranslate("Yesterday");

void post(std::string message) {
    eng::Bridge::getInstance()->postIncoming(std::move(message));
}

// Turns one part of a parsed answer back into JSON text, so that it can be handed on to the game
// as it came. The size is passed explicitly, so the text does not depend on a terminating zero.
std::string bodyText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    value.Accept(w);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Builds a flat object whose values are all strings, in the order given: {"action", "heart"} and
// {"to", "7"} become {"action":"heart","to":"7"}. The writer escapes quotes and control
// characters, so text typed by the player cannot break out of its value.
std::string jsonObject(std::initializer_list<std::pair<const char*, std::string>> members) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    for (const auto& [key, value] : members) {
        w.Key(key);
        w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The answer's JSON object, or none (a network failure, or not JSON).
std::optional<rapidjson::Document> jsonOf(const HttpResult& r) {
    // Only the transport and the body decide here, not the HTTP status: an error answer with an
    // object as its body is returned as well, and problem() needs that to read the service's
    // "message". Pointers found in the document are valid only as long as the returned document
    // lives.
    if (!r) {
        return std::nullopt;
    }
    rapidjson::Document d;
    eng::json::parse(d, r->body);
    if (d.HasParseError() || !d.IsObject()) {
        return std::nullopt;
    }
    return d;
}

// What went wrong, for the log and the player's note.
std::string problem(const HttpResult& r) {
    // Without an answer there is no status to read, so this case has to come first. With one, the
    // text is for example "the game service answered 404: no such player", or ends after the
    // number when the body holds no message.
    if (!r) {
        return "the game service cannot be reached (" + r.problem() + ")";
    }
    std::string message;
    if (auto d = jsonOf(r)) {
        eng::json::readString(*d, "message", message);
    }
    return "the game service answered " + std::to_string(r->status) + (message.empty() ? "" : ": " + message);
}

// Builds one tab of the leaderboard panel from a board answer. Rows keep the service's order, and
// the row whose id equals myId is marked as the player's. A missing "top" gives a board without
// rows.
panelmessages::Board boardOf(const rapidjson::Document& d, const std::string& title, const std::string& kind,
                             const std::string& myId) {
    panelmessages::Board board{title, kind, {}};
    if (const rapidjson::Value* top = eng::json::findArray(d, "top")) {
        for (const rapidjson::Value& row : top->GetArray()) {
            panelmessages::Board::Row r;
            std::string id;
            const rapidjson::Value* rank = eng::json::findMember(row, "rank");
            const rapidjson::Value* value = eng::json::findMember(row, "value");
            // A rank or value that is missing or no integer becomes 0; the row is kept, so one odd
            // field does not lose the player's line.
            r.rank = rank && rank->IsInt64() ? rank->GetInt64() : 0;
            r.value = value && value->IsInt64() ? value->GetInt64() : 0;
            eng::json::readString(row, "name", r.name);
            eng::json::readString(row, "id", id);
            r.me = id == myId;
            board.rows.push_back(std::move(r));
        }
    }
    // The player's own row when it is not among the first: the row of the ten around it.
    const rapidjson::Value* around = eng::json::findArray(d, "around");
    bool shown = false;
    for (const auto& r : board.rows) {
        shown = shown || r.me;
    }
    // Looked up only when no row is marked yet, otherwise the player would stand in the list
    // twice. With ranks 1 to 10 in "top" and the player at 57, row 57 is appended after the tenth.
    if (around && !shown) {
        for (const rapidjson::Value& row : around->GetArray()) {
            std::string id;
            eng::json::readString(row, "id", id);
            if (id == myId) {
                panelmessages::Board::Row r;
                const rapidjson::Value* rank = eng::json::findMember(row, "rank");
                const rapidjson::Value* value = eng::json::findMember(row, "value");
                r.rank = rank && rank->IsInt64() ? rank->GetInt64() : 0;
                r.value = value && value->IsInt64() ? value->GetInt64() : 0;
                eng::json::readString(row, "name", r.name);
                r.me = true;
                board.rows.push_back(std::move(r));
            }
        }
    }
    return board;
}

} // namespace

// m_accounts and m_runs are built from the member m_saveFolder, as the parameter has been moved
// from by then. That works because m_saveFolder is declared before them, and members are
// initialised in the order of declaration.
ServiceClient::ServiceClient(std::string url, std::string saveFolder)
    : m_url(std::move(url)), m_saveFolder(std::move(saveFolder)), m_accounts(m_saveFolder),
      m_runs(m_saveFolder) {
    // The folder of the tile sets is found through one known file in it. It is looked up here
    // once, so the worker later reads only a finished string and does not call FileUtils itself.
    eng::FileUtils* files = eng::FileUtils::getInstance();
    m_tileSetFolder = eng::FileUtils::directoryOf(files->fullPathForFilename("tmx/ground.tsx"));
}

// Takes the same "daily/" folder that showDaily() writes to; the two must stay equal, or the day's
// map is no longer recognised. Reads only a constant member, so no lock is needed.
bool ServiceClient::dailyDay(const std::string& mapPath, int64_t& day) const {
    return host::runs::dailyDayOf(m_saveFolder + "daily/", mapPath, day);
}

// The worker uses the members below it, so it has to be joined before they go. Destroying a thread
// that is still joinable would also end the program.
ServiceClient::~ServiceClient() {
    stop();
}

// A second call while the worker exists does nothing. After stop() the client can be started
// again, which is why m_stopping is set back. The lock is held until m_worker is assigned, so the
// new thread, which takes the same mutex first, cannot get ahead of that.
void ServiceClient::start() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker.joinable()) {
        return;
    }
    m_stopping = false;
    // Runs left from earlier sessions go first.
    m_nextRunTry = std::chrono::steady_clock::now();
    m_worker = std::thread([this] { run(); });
}

void ServiceClient::stop() {
    {
        // The transport is stopped under the lock because run() creates and destroys m_http under
        // it. If the worker has not opened it yet, m_http is null, and the worker sees m_stopping
        // at its first turn of the loop.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_worker.joinable()) {
            return;
        }
        m_stopping = true;
        // A request under way ends now; a run it carried is still in the save folder.
        if (m_http) {
            m_http->stop();
        }
    }
    m_wake.notify_all();
    // Joined without the lock: the worker needs m_mutex to come back from its job and leave the
    // loop, so holding it here would block both threads for good.
    m_worker.join();
}

// Hands a job to the worker. Jobs run singly and in the order they were queued, so a later one can
// build on what an earlier one did, such as a login. Jobs queued before start() stay in m_jobs
// until the worker runs.
void ServiceClient::queue(Job job) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

// A retry planned for later does not count as work: after a failed send with the next try 5
// seconds ahead this returns at once, with the run still in the save folder. It also returns when
// no worker has been started. Must not be called from a job, since m_busy stays true until that
// job ends.
void ServiceClient::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto runsDue = [this] { return m_nextRunTry && *m_nextRunTry <= std::chrono::steady_clock::now(); };
    m_idle.wait(lock, [&] { return (m_jobs.empty() && !m_busy && !runsDue()) || !m_worker.joinable(); });
}

// The worker's loop. m_mutex is held throughout except while waiting and while a job runs, so the
// test for work and the falling asleep are one step and no wake-up is lost between them.
void ServiceClient::run() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_http = openHttpTransport(m_url, HttpTimeouts{});
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        auto due = [this] {
            return m_nextRunTry && *m_nextRunTry <= std::chrono::steady_clock::now();
        };
        // Every wake-up goes back to the top and tests afresh, so a spurious one, a new job, a
        // passed retry time and a stop are all handled the same way. Waiters in waitUntilIdle()
        // are told before each sleep.
        if (m_jobs.empty() && !m_stopping && !due()) {
            m_idle.notify_all();
            if (m_nextRunTry) {
                m_wake.wait_until(lock, *m_nextRunTry);
            } else {
                m_wake.wait(lock);
            }
            continue;
        }
        // Tested before a job is taken, so after stop() at most the job already under way is
        // finished.
        if (m_stopping) {
            // What is queued is on disk already; the next session sends it.
            m_jobs.clear();
            break;
        }
        Job job;
        // Jobs go before due runs, so a player waiting for a panel is not held up by a queue of
        // old runs.
        if (!m_jobs.empty()) {
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        } else {
            // Cleared before the runs are sent, not after: a submitRun() during the sending sets
            // the time again, and clearing it afterwards would wipe that out and leave the new run
            // lying.
            m_nextRunTry.reset();
            job = [this] { sendRuns(); };
        }
        // Set before the lock is released, so waitUntilIdle() cannot see an empty queue and take
        // the popped job for done. The lock must be off during the job, because sendRuns() and
        // queue() take the same mutex, which is not recursive.
        m_busy = true;
        lock.unlock();
        job();
        lock.lock();
        m_busy = false;
    }
    // Reached with the lock held again, as stop() may look at m_http until it is reset.
    m_idle.notify_all();
    m_http.reset();
}

// Looks in memory, then in the save folder, and only then asks the service for a new account. A
// failure is not remembered, so the next job that needs an account tries again. Uses m_http and
// unlocked members, hence to be called from jobs only.
std::optional<ServiceAccount> ServiceClient::account() {
    if (m_account) {
        return m_account;
    }
    if ((m_account = m_accounts.load(m_url))) {
        return m_account;
    }
    HttpResult r = m_http->post("/v1/accounts", {}, "{}", "application/json");
    auto d = jsonOf(r);
    ServiceAccount made;
    // Only a 201 with both an id and a secret counts as an account; a half-filled one must not be
    // saved, because later sessions would load it instead of asking anew.
    if (!r || r->status != 201 || !d || !eng::json::readString(*d, "id", made.id) ||
        !eng::json::readString(*d, "secret", made.secret)) {
        eng::warn("service: no account: %s", problem(r).c_str());
        return std::nullopt;
    }
    // The result of save() does not matter here: the account is kept in m_account either way and
    // serves for the rest of this session.
    m_accounts.save(m_url, made);
    eng::log("service: made an account on %s", m_url.c_str());
    m_account = made;
    return m_account;
}

// The file is written before the time is set, so the worker finds the run when it wakes. Setting
// the time to now also cuts short a longer pause left from earlier failures.
void ServiceClient::submitRun(const std::string& runId, const std::string& body) {
    m_runs.add(runId, body);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nextRunTry = std::chrono::steady_clock::now();
    }
    m_wake.notify_all();
}

// Sends the files in the order waiting() gives them. Each ends in one of three ways: kept by the
// service and removed, refused and put aside, or left in place, which stops the pass so that the
// later ones do not overtake it.
void ServiceClient::sendRuns() {
    std::vector<std::string> files = m_runs.waiting();
    if (files.empty()) {
        return;
    }
    std::optional<ServiceAccount> me = account();
    // Without an account the loop ends at its first turn, before me is used, and the retry below
    // is scheduled as for an unreachable service.
    bool blocked = !me;
    for (const std::string& file : files) {
        if (blocked) {
            break;
        }
        std::string body;
        // A run that cannot be read would fail at every try, so it is put aside and the ones
        // behind it still go out.
        if (!RunQueue::read(file, body)) {
            m_runs.refused(file, "the queued run cannot be read");
            continue;
        }
        HttpResult r = m_http->post("/v1/runs", {{"Authorization", me->bearer()}}, body, "application/json");
        if (r && (r->status == 200 || r->status == 201)) {
            auto d = jsonOf(r);
            const rapidjson::Value* rank = d ? eng::json::findMember(*d, "rank") : nullptr;
            eng::log("service: the run was verified and kept%s",
                     rank && rank->IsInt64() ? eng::format(" (rank %lld)", (long long)rank->GetInt64()).c_str() : "");
            // An accepted run shows that the service is up, so the next failure starts again with
            // the short pause.
            m_runs.done(file);
            // 5 seconds, whatever the pause had grown to before.
            m_retryAfter = std::chrono::seconds(5);
        } else if (r && r->status >= 400 && r->status < 500 && r->status != 408 && r->status != 429) {
            // A 4xx would come back the same for the same body, so the run leaves the queue. 408
            // (timeout) and 429 (too many requests) are about the moment, not the run; they fall
            // to the branch below, as do 5xx answers and network failures.
            eng::warn("service: the run was refused: %s", problem(r).c_str());
            m_runs.refused(file, problem(r));
        } else {
            eng::log("service: the run waits in the save folder: %s", problem(r).c_str());
            blocked = true;
        }
    }
    if (blocked) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The pause is used first and doubled afterwards, giving 5, 10, 20, 40, 80 and 160
        // seconds, then 300 because 320 is above the limit. The lock covers m_nextRunTry, which
        // submitRun() sets from another thread.
        m_nextRunTry = std::chrono::steady_clock::now() + m_retryAfter;
        m_retryAfter = std::min<std::chrono::seconds>(m_retryAfter * 2, LONGEST_RETRY);
    }
}

// The request is copied into the job, as the caller's object may be gone when the worker gets to
// it.
void ServiceClient::social(const UserActionRequest& request) {
    queue([this, request] { answerSocial(request); });
}

// Answers one social action on the worker. Logging out and asking for the state come first because
// they need neither account nor network; the rest needs an account. Login and the message list
// reply to the game's group, while the other actions end in a note or a refreshed friends panel.
void ServiceClient::answerSocial(const UserActionRequest& request) {
    const std::string& action = request.eventCode;
    const std::string& group = request.toGroup;
    if (action == "fb_logout") {
        m_loggedIn = false;
        eng::log("app: fb_logout (the account stays in the save folder)");
        return;
    }
    if (group.empty()) {
        eng::log("app: %s has no \"to_group\"; nobody to answer", action.c_str());
        return;
    }
    // Answered from m_loggedIn alone, which starts as false in each session and becomes true only
    // after a successful fb_login, even when an account is already in the save folder.
    if (action == "fb_getState") {
        post(socialreplies::status(group, m_loggedIn ? 1 : 0));
        return;
    }
    std::optional<ServiceAccount> me = account();
    if (!me) {
        post(panelmessages::notice(UNREACHABLE_NOTE));
        // A login gets a status reply on failure too, besides the note, so the game is told that
        // it is not logged in.
        if (action == "fb_login") {
            post(socialreplies::status(group, 0));
        }
        return;
    }
    HttpHeaders auth{{"Authorization", me->bearer()}};
    std::string note;
    if (action == "fb_login") {
        HttpResult r = m_http->get("/v1/me", auth);
        auto d = jsonOf(r);
        std::string name;
        if (!r || r->status != 200 || !d || !eng::json::readString(*d, "name", name)) {
            eng::warn("service: %s", problem(r).c_str());
            post(socialreplies::status(group, 0));
            return;
        }
        m_loggedIn = true;
        post(socialreplies::user(group, me->id, name, ""));
        if (request.toBeCalled == panelrequests::SHOW_FRIENDS) {
            showFriends(group, "");
        }
        return;
    }
    if (action == "fb_getMsgInfo") {
        HttpResult r = m_http->get("/v1/messages", auth);
        auto d = jsonOf(r);
        const rapidjson::Value* list = d ? eng::json::findArray(*d, "list") : nullptr;
        if (!r || r->status != 200 || !list) {
            eng::warn("service: %s", problem(r).c_str());
            return;
        }
        post(socialreplies::messageList(group, bodyText(*list)));
        // The same request can ask for the friends panel as a follow-up; it is posted after the
        // reply, not instead of it.
        if (request.toBeCalled == panelrequests::SHOW_FRIENDS) {
            showFriends(group, "");
        }
        return;
    }
    // Sends the request that belongs to the action and sets note to the text for success; the
    // caller replaces that text when the request fails. The last part takes whatever is left over,
    // so the check for known action names has to stand before the call.
    auto send = [&]() -> HttpResult {
        if (action == "fb_sendSheart") {
            note = HEART_SENT_NOTE;
            return m_http->post("/v1/messages", auth, jsonObject({{"action", "heart"}, {"to", request.info}}),
                                "application/json");
        }
        if (action == "fb_askLives") {
            note = LIVES_ASKED_NOTE;
            return m_http->post("/v1/messages", auth, jsonObject({{"action", "askLives"}}), "application/json");
        }
        if (action == "fb_inviteFb") {
            // A code keyed in asks that player; the id of a player who asked accepts them.
            const bool byCode = request.info.find_first_not_of("0123456789 -") == std::string::npos;
            HttpResult r = m_http->post("/v1/friends", auth,
                                             jsonObject({{byCode ? "code" : "id", request.info}}), "application/json");
            auto d = jsonOf(r);
            std::string status, name;
            if (d) {
                eng::json::readString(*d, "status", status);
                if (const rapidjson::Value* player = eng::json::findObject(*d, "player")) {
                    eng::json::readString(*player, "name", name);
                }
            }
            // The service's "status" tells whether the friendship already holds or has only been
            // asked for.
            note = status == "friends" || status == "already_friends" ? "You and " + name + " are friends."
                                                                      : "Asked " + name + " to be friends.";
            return r;
        }
        // fb_delMsg: a rid is letters, digits and dashes (the service's own); anything else is
        // no message of the service.
        note = DONE_NOTE;
        // An empty text or one with a slash, for example "x/y", is replaced by "-", so the path
        // keeps its form with exactly one part after /v1/messages/.
        const std::string rid =
            request.info.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") ==
                        std::string::npos && !request.info.empty()
                ? request.info
                : "-";
        return m_http->remove(("/v1/messages/" + rid).c_str(), auth);
    };
    if (action != "fb_sendSheart" && action != "fb_askLives" && action != "fb_inviteFb" && action != "fb_delMsg") {
        eng::log("app: %s (not a social action of the game service)", action.c_str());
        return;
    }
    HttpResult r = send();
    if (!r || r->status >= 300) {
        note = problem(r);
        eng::warn("service: %s: %s", action.c_str(), note.c_str());
    }
    if (request.toBeCalled == panelrequests::SHOW_FRIENDS) {
        showFriends(group, note);
    } else {
        post(panelmessages::notice(note));
    }
}

// Fetches the player, the friends and the messages anew and posts them as one panel, with the note
// at its foot. Called after an action, it therefore shows the lists as the action left them. All
// three answers are needed; if one is missing, a note is posted and no half-filled panel appears.
void ServiceClient::showFriends(const std::string& group, const std::string& note) {
    (void)group;
    std::optional<ServiceAccount> me = account();
    if (!me) {
        return;
    }
    HttpHeaders auth{{"Authorization", me->bearer()}};
    auto meAnswer = jsonOf(m_http->get("/v1/me", auth));
    auto friendsAnswer = jsonOf(m_http->get("/v1/friends", auth));
    auto messagesAnswer = jsonOf(m_http->get("/v1/messages", auth));
    if (!meAnswer || !friendsAnswer || !messagesAnswer) {
        post(panelmessages::notice(UNREACHABLE_NOTE));
        return;
    }
    panelmessages::FriendsPanel panel;
    panel.note = note;
    eng::json::readString(*meAnswer, "code", panel.code);
    eng::json::readString(*meAnswer, "name", panel.name);
    if (const rapidjson::Value* list = eng::json::findArray(*friendsAnswer, "friends")) {
        for (const rapidjson::Value& f : list->GetArray()) {
            panelmessages::FriendsPanel::Friend one;
            eng::json::readString(f, "id", one.id);
            eng::json::readString(f, "name", one.name);
            panel.friends.push_back(std::move(one));
        }
    }
    if (const rapidjson::Value* list = eng::json::findArray(*messagesAnswer, "list")) {
        for (const rapidjson::Value& m : list->GetArray()) {
            panelmessages::FriendsPanel::Message message;
            eng::json::readString(m, "rid", message.rid);
            eng::json::readString(m, "uid", message.uid);
            eng::json::readString(m, "uname", message.uname);
            eng::json::readString(m, "action", message.action);
            panel.messages.push_back(std::move(message));
        }
    }
    post(panelmessages::friends(panel));
}

// The local entries are moved into the job, so the worker has its own list and does not touch the
// game's data. Without an account the boards are still asked for, but with no Authorization header
// and no friends tab.
void ServiceClient::showBoards(std::vector<LocalLeaderboard::Entry> local) {
    queue([this, local = std::move(local)] {
        std::optional<ServiceAccount> me = account();
        HttpHeaders auth;
        if (me) {
            auth.emplace_back("Authorization", me->bearer());
        }
        const std::string myId = me ? me->id : "";
        // This first board decides between service and local list. The later ones are optional:
        // one that brings no JSON object just leaves its tab out.
        auto everyone = jsonOf(m_http->get("/v1/boards/furthest", auth));
        if (!everyone) {
            eng::log("app: GoogleJia: the game service cannot be reached; the local leaderboard instead");
            post(panelmessages::leaderboard(local));
            return;
        }
        std::vector<panelmessages::Board> boards{boardOf(*everyone, EVERYONE_TAB, "furthest", myId)};
        if (me) {
            if (auto friends = jsonOf(m_http->get("/v1/boards/furthest?scope=friends", auth))) {
                boards.push_back(boardOf(*friends, FRIENDS_TAB, "furthest", myId));
            }
        }
        if (auto today = jsonOf(m_http->get("/v1/boards/daily/today", auth))) {
            boards.push_back(boardOf(*today, DAILY_TAB, "score", myId));
        }
        if (auto yesterday = jsonOf(m_http->get("/v1/boards/daily/yesterday", auth))) {
            boards.push_back(boardOf(*yesterday, YESTERDAY_TAB, "score", myId));
        }
        eng::log("app: GoogleJia (the game service's boards, %zu of them)", boards.size());
        post(panelmessages::boards(boards));
    });
}

// Fetches the day's level, writes it to disk and only then posts the panel, since the panel names
// the map by its path. The level itself is asked for without an account; the account serves only
// the board shown beside it.
void ServiceClient::showDaily() {
    queue([this] {
        HttpResult r = m_http->get("/v1/daily", {});
        auto d = jsonOf(r);
        panelmessages::DailyPanel panel;
        std::string map;
        const rapidjson::Value* day = d ? eng::json::findMember(*d, "day") : nullptr;
        if (!r || r->status != 200 || !day || !day->IsInt64() || !eng::json::readString(*d, "map", map)) {
            post(panelmessages::notice("The daily level needs the game service: " + problem(r)));
            return;
        }
        panel.day = day->GetInt64();
        eng::json::readString(*d, "date", panel.date);
        eng::json::readInt(*d, "seconds", panel.seconds);
        // The day's map beside copies of the game's tile sets, like any map file.
        const std::string folder = m_saveFolder + "daily/";
        std::string error;
        bool copied = host::runs::copyTileSets(m_tileSetFolder, folder, error);
        panel.path = host::runs::dailyMapPath(folder, panel.day);
        {
            // An earlier file of the same day is overwritten. The flush makes a full disk show up
            // here, before the game is given the path, and the inner block closes the file before
            // the panel goes out.
            std::ofstream out(panel.path, std::ios::binary | std::ios::trunc);
            out << map;
            if (!out.flush() || !copied) {
                post(panelmessages::notice(DAILY_NOT_KEPT_NOTE));
                return;
            }
        }
        std::optional<ServiceAccount> me = account();
        HttpHeaders auth;
        if (me) {
            auth.emplace_back("Authorization", me->bearer());
        }
        // Asked for by the number of the day and not as "today", so the board belongs to the map
        // just written even if the day changes between the two requests. Without an answer the
        // panel goes out with its board left empty.
        if (auto board = jsonOf(m_http->get(("/v1/boards/daily/" + std::to_string(panel.day)).c_str(), auth))) {
            panel.board = boardOf(*board, "Daily", "score", me ? me->id : "");
        }
        post(panelmessages::daily(panel));
    });
}

} // namespace service
