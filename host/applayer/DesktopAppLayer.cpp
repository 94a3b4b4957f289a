/*
 * Answers the game's bridge on a computer. Once started, the layer is the bridge's outgoing sink:
 * each text is parsed into a request, its event code noted, and the code compared with the known
 * actions to pick who deals with it. That is a log line, the local leaderboard, the offline social
 * service, the home page opener or, when a server was named, the service client. Panels and notes
 * go back to the game as incoming bridge messages. Start and stop bracket all this, and the sink
 * is installed only between them.
 */
#include "applayer/DesktopAppLayer.h"

#include <rapidjson/encodings.h>
#include <rapidjson/stream.h>
#include <rapidjson/stringbuffer.h>

#include <cctype>
#include <cstdlib>

#include "applayer/PanelMessages.h"
#include "applayer/UserActionRequest.h"
#include "menus/OnlinePanels.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/platform/FileUtils.h"
#include "runs/Run.h"
#ifndef __EMSCRIPTEN__
#include "applayer/service/ServiceClient.h"
#endif

namespace {

bool isAdvertisement(const std::string& action) {
    for (const char* name :
         {"showAdmobB", "showAdmobI", "showFull", "hideAdmobB", "hideAdmobI", "showChartboostI"}) {
        if (action == name) {
            return true;
        }
    }
    return false;
}

// Validate consumes one encoded character per call and needs an output to copy it to, which is
// thrown away. A sequence cut off at the end of the text meets the terminating zero, which is no
// continuation byte, so it fails instead of reading on.
bool isValidUtf8(const std::string& text) {
    rapidjson::StringStream stream(text.c_str());
    rapidjson::StringBuffer copy;
    while (stream.Tell() < text.size()) {
        if (!rapidjson::UTF8<>::Validate(stream, copy)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string desktopLoginName() {
    const char* user = std::getenv("USER");
    // An empty name counts as unset too.
    if (!user || !*user || !isValidUtf8(user)) {
        return "player";
    }
    return user;
}

DesktopAppLayer::DesktopAppLayer(std::string writablePath, std::string loginName, std::string serverUrl)
    : m_social(writablePath, loginName) {
#ifndef __EMSCRIPTEN__
    // A null client is how the rest of the class knows that it plays without a service, so an
    // empty address must not create one.
    if (!serverUrl.empty()) {
        m_service = std::make_shared<service::ServiceClient>(serverUrl, writablePath);
    }
#else
    (void)serverUrl;
#endif
}

// The sink holds a bare pointer to this object, so it has to be gone from the bridge before the
// members are destroyed.
DesktopAppLayer::~DesktopAppLayer() {
    stop();
}

bool DesktopAppLayer::start() {
    if (m_started) {
        return true;
    }
    m_social.start();
#ifndef __EMSCRIPTEN__
    if (m_service) {
        eng::log("app: playing with the game service at %s", m_service->url().c_str());
        m_service->start();
    }
#endif
    // Installed last, so that the first request finds the social service and the client already
    // started.
    eng::Bridge::getInstance()->setOutgoingSink([this](const std::string& json) { handleOutgoing(json); });
    m_started = true;
    return true;
}

void DesktopAppLayer::stop() {
    if (!m_started) {
        return;
    }
    // The reverse of the start: with the sink gone first, no new request can come in for a service
    // that is being stopped.
    eng::Bridge::getInstance()->setOutgoingSink(nullptr);
    m_social.stop();
#ifndef __EMSCRIPTEN__
    if (m_service) {
        m_service->stop();
    }
#endif
    m_started = false;
}

void DesktopAppLayer::handleOutgoing(const std::string& json) {
    UserActionRequest request;
    if (parseUserActionRequest(json, request)) {
        // Noted before the action is chosen, so unknown actions are in the list as well; a text
        // that does not parse leaves no entry.
        m_handled.push_back(request.eventCode);
        carryOut(request);
    }
}

// The first matching branch wins, so the order matters: the branches that need the client stand
// before the offline ones for the same actions, which are reached only when there is no client.
void DesktopAppLayer::carryOut(const UserActionRequest& request) {
    const std::string& action = request.eventCode;
    if (isAdvertisement(action)) {
        eng::log("app: %s (ad not shown on the desktop)", action.c_str());
    } else if (action == "Rating" || action == "ShowStar") {
        eng::log("app: %s (no store page to rate on the desktop)", action.c_str());
        openHomePageOr(RATING_NOTE);
    } else if (action == "More") {
        eng::log("app: More (no more-games page on the desktop)");
        openHomePageOr(MORE_GAMES_NOTE);
    } else if (action == "RelaxedWin") {
        eng::log("app: RelaxedWin %s (won on a relaxed clock: no leaderboard entry)", request.info.c_str());
    } else if (action == "showExit") {
        eng::log("app: showExit (the game asks in its own prompt)");
        askTheGame(panelmessages::exitPrompt());
    } else if (action == "GoogleSbLeader") {
        // Results go into the local list with or without a service, which is why that list can be
        // handed to the client when the boards are asked for.
        if (request.hasInfo) {
            m_leaderboard.submit(request.info);
        } else {
            eng::log("app: GoogleSbLeader without a value");
        }
#ifndef __EMSCRIPTEN__
    } else if (m_service && action == "GoogleJia") {
        // The local list still answers while the service cannot be reached.
        m_service->showBoards(m_leaderboard.entries());
    } else if (m_service && action == ::DAILY_ACTION) {
        m_service->showDaily();
    } else if (m_service && OfflineSocialService::handles(action)) {
        m_service->social(request);
#endif
    } else if (action == ::DAILY_ACTION) {
        eng::log("app: %s (no game service: play with --server URL)", action.c_str());
        askTheGame(panelmessages::notice(NO_SERVICE_NOTE));
    } else if (action == "GoogleJia") {
        std::vector<LocalLeaderboard::Entry> board = m_leaderboard.entries();
        eng::log("app: GoogleJia (the local leaderboard, %zu results, in the game's panel)", board.size());
        askTheGame(panelmessages::leaderboard(board));
    } else if (OfflineSocialService::handles(action)) {
        if (request.toBeCalled == FRIENDS_PANEL_CALL) {
            // The note comes on top of the request, which is still submitted below like any other
            // social action.
            askTheGame(panelmessages::notice(NO_FRIENDS_NOTE));
        }
        m_social.submit(request);
    } else {
        eng::log("app: unknown action \"%s\"", action.c_str());
    }
}

bool DesktopAppLayer::isWebAddress(const std::string& url) {
    // Without "://" this takes the whole text as the scheme; the check after the loop turns that
    // away before the scheme's length is used to cut the text. Lower case is for the comparison
    // only, so "HTTP" passes as "http".
    std::string scheme = url.substr(0, url.find("://"));
    for (char& c : scheme) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (url.find("://") == std::string::npos || (scheme != "http" && scheme != "https")) {
        return false;
    }
    // The 3 is the length of "://": for "http" the rest starts at index 7. The host then runs to
    // the first "/", "?" or "#", or to the end when there is none.
    const std::string rest = url.substr(scheme.size() + 3);
    const size_t hostEnd = rest.find_first_of("/?#");
    const std::string host = rest.substr(0, hostEnd);
    // An "@" here would put a user name in front of the real host. Later in the address, after the
    // host, it is accepted.
    if (host.empty() || host.find('@') != std::string::npos) {
        return false;
    }
    // Only the characters an address may hold as it is (RFC 3986: letters, digits, "-._~", the
    // delimiters and "%" escapes): nothing a shell or the opener's script could take for its own.
    const std::string allowed = "-._~:/?#[]@!$&'()*+,;=%";
    // Taken as unsigned because isalnum is undefined for negative values, which bytes above 127
    // would be where char is signed.
    for (unsigned char c : url) {
        if (!std::isalnum(c) && allowed.find(char(c)) == std::string::npos) {
            return false;
        }
    }
    return true;
}

void DesktopAppLayer::setHomePageOpener(std::string homePage,
                                        std::function<bool(const std::string& url)> open) {
    // Cleared first, so a refused address also removes one set earlier. The opener is stored
    // either way, but without a page it is not called.
    m_homePage.clear();
    if (!homePage.empty() && !isWebAddress(homePage)) {
        eng::warn("app: the home page %s is no http:// or https:// address; Rate and More show their notes",
                  eng::payloadExcerpt(homePage).c_str());
    } else {
        m_homePage = std::move(homePage);
    }
    m_openUrl = std::move(open);
}

// The early return after a successful opening is the only way past the note; a missing page, a
// missing opener and an opener that returns false all end at the last line.
void DesktopAppLayer::openHomePageOr(const char* note) {
    if (!m_homePage.empty() && m_openUrl) {
        if (m_openUrl(m_homePage)) {
            eng::log("app: opened %s in the browser", m_homePage.c_str());
            return;
        }
        eng::log("app: the browser could not open %s", m_homePage.c_str());
    }
    askTheGame(panelmessages::notice(note));
}

// Waits for both workers, since an answer may be pending with either one.
void DesktopAppLayer::settle() {
    m_social.waitUntilIdle();
#ifndef __EMSCRIPTEN__
    if (m_service) {
        m_service->waitUntilIdle();
    }
#endif
}

std::function<void(host::runs::Run run)> DesktopAppLayer::runSink() {
#ifndef __EMSCRIPTEN__
    if (m_service) {
        // The function captures this layer, so it must not be called once the layer is destroyed.
        return [this](host::runs::Run run) {
            int64_t day = 0;
            // The daily check comes first, so a run on a daily map is sent with its day even if it
            // has a level too. A run that is neither daily nor has a level is dropped.
            if (m_service->dailyDay(run.mapPath, day)) {
                m_service->submitRun(run.id, host::runs::runJson(run, day));
            } else if (run.level) {
                m_service->submitRun(run.id, host::runs::runJson(run));
            }
        };
    }
#endif
    return {};
}

// Only queues the message: the bridge delivers it at the start of the next frame, so a reply
// posted from within the sink does not re-enter the game while it is still sending.
void DesktopAppLayer::askTheGame(std::string message) {
    eng::Bridge::getInstance()->postIncoming(std::move(message));
}

std::unique_ptr<AppLayer> makeDesktopAppLayer(const std::string& serverUrl) {
    return std::make_unique<DesktopAppLayer>(eng::FileUtils::getInstance()->getWritablePath(),
                                             desktopLoginName(), serverUrl);
}
