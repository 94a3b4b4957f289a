#pragma once
// Files that arrive while the game runs. A host that brings the game's files in by screen (a page
// downloading them) installs a waiter; the game asks for a screen's files before it builds that
// screen, and goes on once they are there. Without a waiter (the desktop, the headless driver)
// every file is there and the game goes on at once.
#include <functional>
#include <string>

namespace eng::screenfiles {

struct Request {
    // The screen about to be built ("title", "play", ...); "" for the screen showing.
    std::string screen;
    // The language folder its files come from ("lang/de/"; "" for the common files alone).
    std::string languageFolder;
};

// Whether a request's files are all there. A waiter that answers false owes a call to arrived()
// once more of them have come.
using Waiter = std::function<bool(const Request&)>;
void setWaiter(Waiter waiter);

// Runs then at once when the request's files are there, else from the arrived() that completes
// them. A newer request replaces one still waiting (the player's last choice wins), and one
// whose files are there drops it.
void whenReady(const Request& request, std::function<void()> then);
// The same for a screen in the language in use.
void whenScreenReady(const std::string& screen, std::function<void()> then);
// Whether a request is waiting for its files.
bool waiting();
// Whether a file is not there yet but a host brings files in (it may come later; without a
// waiter every file is there from the start, and a missing one is missing for good).
bool comesLater(const std::string& path);

// The host: files have come. A waiting request is asked about again (and run when its files are
// all there); then every listener is told (the sound looks again for what it could not find).
void arrived();
// Returns an id for stopListening.
int listenForArrivals(std::function<void()> listener);
void stopListening(int id);

} // namespace eng::screenfiles
