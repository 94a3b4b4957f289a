#pragma once
#include <memory>
#include <string>

// The few questions and notices the app layer puts in front of the player.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // True when the player answered yes. Blocks until answered.
    virtual bool askYesNo(const std::string& title, const std::string& question) = 0;
    virtual void showText(const std::string& title, const std::string& text) = 0;
};

// Native message boxes through SDL (on top of the game's window).
std::unique_ptr<Dialogs> makeSdlDialogs();
