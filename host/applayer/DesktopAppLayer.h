#pragma once
#include <memory>
#include <string>
#include <vector>

#include "applayer/AppLayer.h"
#include "applayer/Dialogs.h"
#include "applayer/LocalLeaderboard.h"
#include "applayer/OfflineSocialService.h"

struct UserActionRequest;

// Carries out the game's bridge actions on the desktop. With dialogs the exit prompt asks
// "Quit the game?" and ends the director on yes, and the ranking button shows the local
// leaderboard; without (headless) both are only logged and recorded.
class DesktopAppLayer : public AppLayer {
public:
    DesktopAppLayer(std::unique_ptr<Dialogs> dialogs, std::string writablePath, std::string loginName);
    ~DesktopAppLayer() override;

    bool start() override;
    void stop() override;

    // The outgoing sink: one bridge text, main thread.
    void handleOutgoing(const std::string& json);
    // The event code of every action carried out so far, in order.
    const std::vector<std::string>& handledActions() const { return m_handled; }
    OfflineSocialService& socialService() { return m_social; }
    LocalLeaderboard& leaderboard() { return m_leaderboard; }

private:
    void carryOut(const UserActionRequest& request);
    void askToQuit();
    void showLeaderboard();

    std::unique_ptr<Dialogs> m_dialogs;
    OfflineSocialService m_social;
    LocalLeaderboard m_leaderboard;
    std::vector<std::string> m_handled;
    bool m_started = false;
};

// The account's login name ($USER), or "player" when it is unset or not valid UTF-8.
std::string desktopLoginName();
