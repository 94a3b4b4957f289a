#pragma once
// The panels of playing with others, for an app layer that speaks to the game service: the
// friends panel (the player's code, friends, messages to accept), the number pad that keys in a
// friend's code, and the day's level. They show what the app layer sends (app/PanelRequests.h)
// and answer with the game's bridge actions, the way a phone's social service is spoken to.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "menus/LeaderboardPanel.h"

namespace eng {
class MenuItem;
class Node;
}
class DialogPage;
class SorvantileUtil;

// Tags of the panels (children of the screen) and of their buttons.
constexpr int TAG_FRIENDS_PANEL = 7300;
constexpr int TAG_NUMBER_PAD = 7301;
constexpr int TAG_DAILY_PANEL = 7302;
constexpr int TAG_FRIENDS_CLOSE = 7310;
constexpr int TAG_FRIENDS_ADD = 7311;
constexpr int TAG_FRIENDS_ASK = 7312;
constexpr int TAG_FRIENDS_ACCEPT = 7320; // + the message's row, 0 to 2
constexpr int TAG_FRIENDS_HEART = 7330;  // + the friend's row, 0 to 3
constexpr int TAG_PAD_DIGIT = 7340;      // + the digit
constexpr int TAG_PAD_DELETE = 7350;
constexpr int TAG_PAD_OK = 7351;
constexpr int TAG_PAD_CLOSE = 7352;
constexpr int TAG_DAILY_PLAY = 7360;
constexpr int TAG_DAILY_CLOSE = 7361;

// The action of the title's daily button, sent to the app layer's advertisement group as the
// ranking button's is: the app layer answers with the day's panel.
constexpr const char* DAILY_ACTION = "showDaily";

// The name the game gives the friends panel as the social actions' "to_be_called": the app
// layer shows the panel again once the action is done.
constexpr const char* FRIENDS_PANEL_CALL = "showFriends";

struct FriendsInfo {
    std::string code;
    std::string name;
    std::string note;
    struct Friend {
        std::string id, name;
    };
    std::vector<Friend> friends;
    struct Message {
        std::string rid, uid, uname, action;
    };
    std::vector<Message> messages;
};

// The rows the panels show at most.
constexpr size_t FRIEND_ROWS = 4;
constexpr size_t MESSAGE_ROWS = 3;
constexpr size_t DAILY_ROWS = 5;

struct DailyInfo {
    int64_t day = 0;
    std::string date;
    int seconds = 0;
    // The day's map file, as the app layer wrote it.
    std::string path;
    // The day's board: scores.
    std::vector<ServiceBoard::Row> rows;
};

// The object whose bridge group speaks for the panels: the application's, which lives as long
// as the game.
SorvantileUtil* panelSpeaker();
// The title's friends button: logs in first when no login is active.
void askForFriendsPanel();

void showFriendsPanel(eng::Node* screen, FriendsInfo info);
void showNumberPad(eng::Node* screen);
void showDailyPanel(eng::Node* screen, DailyInfo info);

// A button of the blank picture with text written on it, added to page.
eng::MenuItem* addWordButton(DialogPage* page, const std::string& text, int tag, float dx, float fromTop,
                             float width, const std::function<void()>& pressed);
// Takes the panel with tag off screen, kept alive until the frame ends: a panel's own button may
// be what opens the one that replaces it.
void removePanel(eng::Node* screen, int tag);
// "123 456 789" for a code of digits.
std::string groupedCode(const std::string& digits);
