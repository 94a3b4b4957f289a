#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace host::runs {
struct Run;
}

// What an app layer takes from outside: a message longer than this is dropped with a log line,
// and once the messages it has handed to the bridge but the game has not yet taken hold this
// much, it takes no more until the game has (a peer process waits; a page's post is refused).
constexpr size_t MAX_INCOMING_MESSAGE_BYTES = 1 << 20;
constexpr size_t MAX_WAITING_INCOMING_BYTES = 4 << 20;

// The app layer answers the game's bridge: it receives every outgoing message (it installs
// itself as the bridge's outgoing sink) and may post replies, which the bridge delivers on the
// main thread at the start of the next frame.
class AppLayer {
public:
    virtual ~AppLayer() = default;
    // Installs the outgoing sink and starts the layer's thread. Main thread, after the director
    // exists and before the first frame.
    virtual bool start() = 0;
    // Removes the sink and joins the thread; nothing is posted afterwards. Safe to call twice.
    virtual void stop() = 0;
    // Where the runs of the levels played go (a client of the game service); without one no
    // run is recorded. Called on the main thread when a level's result page shows.
    virtual std::function<void(host::runs::Run run)> runSink() { return {}; }
    // Blocks until what the game has asked so far is answered (the answers posted): a scripted
    // headless run calls it before each frame, so that an answer reaches the game at the frame
    // after its request, however long the service took.
    virtual void settle() {}
};

// The desktop way: the game's own exit prompt, leaderboard panel and notes, logs for
// advertisements, a local leaderboard in the save store, and an offline stand-in for the social
// login. The stand-in keeps its files (messages.json, the user picture) in the writable folder
// as it is when this is called, so set the folder first.
// serverUrl: the game service to play with, or empty.
std::unique_ptr<AppLayer> makeDesktopAppLayer(const std::string& serverUrl = "");
// Another process plays the app layer: outgoing texts are written to stdout as one JSON line
// each, and JSON lines read from stdin are posted as incoming messages.
std::unique_ptr<AppLayer> makeStdioAppLayer();
