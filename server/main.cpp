// match3-server: opens the store, migrates it, and serves the API until SIGINT or SIGTERM.
#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "Folders.h"
#include "ServerOptions.h"
#include "api/Service.h"
#include "api/TimedServer.h"
#include "daily/DailyLevels.h"
#include "daily/PriceWorker.h"
#include "runs/LevelCatalog.h"
#include "runs/ReplayWorker.h"
#include "runs/RunVerifier.h"
#include "storage/Storage.h"

namespace {

// Returns the code so that main() can report and leave in one statement. Code 2 is for options,
// the data folder and the assets; 1 is for failures of the database, the temporary folder or the
// server.
int fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "match3-server: %s\n", message.c_str());
    return code;
}

// XDG_DATA_HOME counts only as an absolute path. With HOME unset or empty too, the result is
// "./.local/share/match3-server".
std::string defaultDataDir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/') {
        return std::string(data) + "/match3-server";
    }
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/match3-server";
}

// A folder in /tmp made when asked for and removed with the object, whichever way main() ends.
class TemporaryFolder {
public:
    // mkdtemp writes the chosen name over the X's, so the template has to be an array of its own.
    // The path stays empty both when no folder was asked for and when making it failed; main()
    // tells the two apart by the database URL.
    explicit TemporaryFolder(bool make) {
        char name[] = "/tmp/match3-server-XXXXXX";
        if (make && mkdtemp(name)) {
            m_path = name;
        }
    }
    ~TemporaryFolder() {
        if (!m_path.empty()) {
            // With an error code the removal reports failure without throwing, and an exception
            // leaving a destructor would end the program.
            std::error_code ec;
            std::filesystem::remove_all(m_path, ec);
        }
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The server's own workers: one process per replay or price, started by the server.
    if (!args.empty() && args[0] == "replay-worker") {
        return server::runReplayWorker(args);
    }
    // Taken before the server's options are parsed, because a worker has flags of its own.
    // DailyLevels::make() starts this mode through tools.game, which is this same program.
    if (!args.empty() && args[0] == "price-map") {
        return server::runPriceWorker(args);
    }
    server::ServerOptions options;
    std::string error;
    if (!server::parseServerOptions(args, options, error)) {
        return fail(error, 2);
    }
    if (options.help) {
        std::fputs(server::serverUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("match3-server %s\n", MATCH3_VERSION);
        return 0;
    }
    // The data folder is needed only without a database URL; with one, dataDir may stay empty and
    // is not used below.
    if (options.databaseUrl.empty()) {
        if (options.dataDir.empty()) {
            options.dataDir = defaultDataDir();
        }
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        if (ec) {
            return fail("cannot make the data folder " + options.dataDir + ": " + ec.message(), 2);
        }
    }
    // The signals are taken by one thread of their own, which stops the server.
    sigset_t stopSignals;
    // Blocked before any thread is started, since threads inherit the mask. Left unblocked in one
    // of them, a SIGTERM could end the process there instead of waiting for sigwait.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a pipe or socket whose other end is gone then returns an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<server::Storage> storage;
    int schema = 0;
    try {
        storage = std::make_unique<server::Storage>(
            server::openPool(options.databaseUrl, options.dataDir, size_t(options.threads)));
        schema = storage->migrate();
    } catch (const server::StorageError& e) {
        return fail(e.what());
    }
    server::Service service(*storage, options.limits);
    service.trustProxy(options.behindProxy);
    service.allowOrigin(options.allowOrigin);

    // Runs are replayed by this very program in worker processes.
    char self[4096];
    // readlink does not end the text with a zero, so the string is built from the returned length.
    // If the link cannot be read, the name the program was started by has to do.
    ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string program = selfLength > 0 ? std::string(self, size_t(selfLength)) : std::string(argv[0]);
    const std::string assets = options.assetsDir.empty() ? host::defaultAssetsDir() : options.assetsDir;
    server::LevelCatalog catalog;
    if (!catalog.load(assets, error)) {
        return fail("the game's assets: " + error + " (give them with --assets DIR)", 2);
    }
    const int cores = int(std::thread::hardware_concurrency());
    // Half the cores unless the option is set: 8 cores give 4 workers. hardware_concurrency may
    // return 0 when it does not know, and the result is then 1.
    const int replayWorkers = options.replayWorkers > 0 ? options.replayWorkers : std::max(1, cores / 2);
    server::RunVerifier verifier(program, assets, replayWorkers);
    // The service keeps these addresses, so both objects stay in main()'s scope until the server
    // has stopped.
    service.setRunVerifier(&verifier, &catalog);
    server::DailyLevels::Tools tools;
    tools.generator = options.levelGenerator.empty() ? std::string(MATCH3_SOURCE_DIR "/tools/levels/make_levels.py")
                                                     : options.levelGenerator;
    tools.game = program;
    tools.assetsDir = assets;
    // Over PostgreSQL the day's maps for the replays go to a folder of this process alone.
    TemporaryFolder dailyMaps(!options.databaseUrl.empty());
    // With a database URL a folder was asked for, so an empty path means that it could not be
    // made.
    if (!options.databaseUrl.empty() && dailyMaps.path().empty()) {
        return fail("cannot make a folder in /tmp for the daily level's replays");
    }
    tools.folder = options.databaseUrl.empty() ? options.dataDir + "/daily" : dailyMaps.path();
    tools.plays = options.dailyPlays;
    tools.jobs = std::max(1, replayWorkers);
    // The tools are passed by value, so every field has to be set before this line.
    server::DailyLevels daily(*storage, tools);
    service.setDailyLevels(&daily);

    server::TimedServer http;
    const size_t threads = size_t(options.threads);
    // The library owns the pool returned here and deletes it when listening ends.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // A request's line and headers may take 64 KiB beside the body.
    http.setRequestLimits(std::chrono::seconds(5), options.limits.maxBodyBytes + 64 * 1024);
    // TimedServer reads these three for each connection: up to 5 s for a write to become possible,
    // 2 s idle between requests, and 1000 requests before it closes.
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(2);
    http.set_keep_alive_max_count(1000);
    // Small answers go out at once, not after the client's delayed acknowledgement.
    http.set_tcp_nodelay(true);
    // Comes after the service's setters and before listening, so that no request meets a server
    // without routes.
    service.install(http);
    if (options.reusePort) {
        // This takes the place of the library's own socket options, so SO_REUSEADDR is set here
        // along with the port sharing.
        http.set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            setsockopt(sock, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
        });
    }

    int port = options.port;
    // Port 0 lets the system choose, and the call returns the chosen port or a negative number.
    // The other branch also turns failure into -1, so one test below covers both.
    if (port == 0) {
        port = http.bind_to_any_port(options.listenAddress);
    } else if (!http.bind_to_port(options.listenAddress, port)) {
        port = -1;
    }
    if (port <= 0) {
        return fail("cannot listen on " + options.listenAddress + ":" + std::to_string(options.port));
    }
    // Holds http by reference, so the thread must be joined before http goes out of scope.
    // Stopping the server makes listen_after_bind() return.
    std::thread stopper([&http, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        http.stop();
    });
    std::printf("match3-server: listening on http://%s:%d (%s, schema %d)\n", options.listenAddress.c_str(), port,
                storage->kind().c_str(), schema);
    // Output to a pipe or file is buffered, so without this a program waiting for the line,
    // perhaps to learn the chosen port, would not see it yet.
    std::fflush(stdout);
    bool served = http.listen_after_bind();
    // Wakes the stopper when the server ended for another reason.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // A std::thread destroyed without being joined ends the program, so this comes before either
    // return.
    stopper.join();
    return served ? 0 : fail("the server stopped with an error");
}
