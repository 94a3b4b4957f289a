#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Texts.h"
#include "applayer/AppLayer.h"
#include "applayer/LocalLeaderboard.h"
#include "applayer/OfflineSocialService.h"

struct UserActionRequest;

namespace service {
class ServiceClient;
}

// Carries out the game's bridge actions on the desktop, windowed or headless alike. The desktop
// has no dialogs, store or leaderboard service of its own, so it has the game show its panels:
// the exit prompt for "showExit", the local leaderboard for the ranking button, and, where a
// phone would open the store (rating, more games), the game's home page in the browser when the
// host can open one, else a short note.
class DesktopAppLayer : public AppLayer {
public:
    // The notes go to the game in English; it shows them in the player's language.
    // TRANSLATORS: a note over the title or the result page after Rate, on a computer; one or two
    // lines of about 30 letters each.
    static constexpr const char* RATING_NOTE = toTranslate("Rating opens the store on a phone");
    // TRANSLATORS: a note over the title after More games, on a computer; one or two lines of
    // about 30 letters each.
    static constexpr const char* MORE_GAMES_NOTE = toTranslate("More games open in the store on a phone");
    // TRANSLATORS: a note over the title after the daily level's button, when the game plays
    // without its online service; one or two lines of about 30 letters each.
    static constexpr const char* NO_SERVICE_NOTE = toTranslate("The daily level is played online");
    // TRANSLATORS: a note over the title after the friends button, when the game plays without
    // its online service; one or two lines of about 30 letters each.
    static constexpr const char* NO_FRIENDS_NOTE = toTranslate("Friends are played online");

    // With a serverUrl the social actions, the leaderboard, the levels' runs and the daily level
    // go to the game service there; without one the offline stand-ins answer as before.
    DesktopAppLayer(std::string writablePath, std::string loginName, std::string serverUrl = "");
    ~DesktopAppLayer() override;

    bool start() override;
    void stop() override;
    std::function<void(host::runs::Run run)> runSink() override;
    void settle() override;

    // The outgoing sink: one bridge text, main thread.
    void handleOutgoing(const std::string& json);
    // The event code of every action carried out so far, in order.
    const std::vector<std::string>& handledActions() const { return m_handled; }
    // Rating and more games open homePage with open (a window: SDL's URL opener) instead of the
    // note; an empty page, no opener or a failed opening leave the note. Only an http:// or
    // https:// address is ever handed to the opener: anything else (a file:/ path, a program, an
    // option) is refused with a log line and the notes stay.
    void setHomePageOpener(std::string homePage, std::function<bool(const std::string& url)> open);
    // An http:// or https:// address with a host and no spaces or control characters.
    static bool isWebAddress(const std::string& url);
    OfflineSocialService& socialService() { return m_social; }
    LocalLeaderboard& leaderboard() { return m_leaderboard; }
    // The game service's client, or null without --server.
    service::ServiceClient* serviceClient() { return m_service.get(); }

private:
    void carryOut(const UserActionRequest& request);
    // Posts a request for the game's panels; it arrives at the next frame.
    static void askTheGame(std::string message);
    // Opens the home page, or shows the note when it cannot.
    void openHomePageOr(const char* note);

    OfflineSocialService m_social;
    LocalLeaderboard m_leaderboard;
    // Shared, so that the page's build (which has no client) destroys it without knowing it.
    std::shared_ptr<service::ServiceClient> m_service;
    std::vector<std::string> m_handled;
    bool m_started = false;
    std::string m_homePage;
    std::function<bool(const std::string&)> m_openUrl;
};

// The account's login name ($USER), or "player" when it is unset or not valid UTF-8.
std::string desktopLoginName();
