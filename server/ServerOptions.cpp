#include "ServerOptions.h"

#include <charconv>

namespace server {
namespace {

bool wholeNumber(const std::string& text, long long low, long long high, long long& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

} // namespace

std::string serverUsage() {
    return R"(match3-server [options]: the game service (accounts, friends, messages, verified runs,
leaderboards, the daily level), JSON over HTTP/1.1 on /v1/...
  --data DIR             folder of the embedded database (store.sqlite); default
                         $XDG_DATA_HOME/match3-server or ~/.local/share/match3-server
  --database URL         PostgreSQL instead (postgresql://USER[:PASSWORD]@HOST:PORT/DB); several
                         servers may share it
  --listen ADDRESS       the address to listen on (default 127.0.0.1; TLS belongs to a reverse proxy)
  --port N               the port (default 8127; 0 takes a free one, printed at start)
  --threads N            request threads (default 32)
  --assets DIR           the game's assets, for replays and the daily level (default: the game's)
  --replay-workers N     runs replayed at once (default: half the processors)
  --level-generator FILE the level generator's script (default: the source tree's
                         tools/levels/make_levels.py); the daily level needs it and python3
  --daily-plays N        the bot's plays that price a day's level (default 40)
  --allow-origin ORIGIN  a page of the game on ORIGIN (http://HOST:PORT) may call the service
  --behind-proxy         a reverse proxy on this machine names the client in X-Forwarded-For
  --requests-per-minute N  requests a minute from one address (default 600)
  --account-requests-per-minute N  requests a minute of one account (default 300)
  --accounts-per-hour N  new accounts an hour from one address (default 20)
  --runs-per-hour N      runs an hour of one account (default 120)
  --reuse-port           share the port with other servers on this machine (SO_REUSEPORT)
  --version              the version
  --help                 this text
)";
}

bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool hasValue = false;
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        auto take = [&](std::string& into) {
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    error = name + " needs a value";
                    return false;
                }
                value = args[++i];
            }
            into = value;
            return true;
        };
        auto number = [&](long long low, long long high, auto& into) {
            std::string text;
            long long n = 0;
            if (!take(text)) {
                return false;
            }
            if (!wholeNumber(text, low, high, n)) {
                error = name + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high);
                return false;
            }
            into = static_cast<std::remove_reference_t<decltype(into)>>(n);
            return true;
        };
        bool ok = true;
        if (name == "--data") {
            ok = take(out.dataDir);
        } else if (name == "--database") {
            ok = take(out.databaseUrl);
        } else if (name == "--listen") {
            ok = take(out.listenAddress);
        } else if (name == "--port") {
            ok = number(0, 65535, out.port);
        } else if (name == "--threads") {
            ok = number(1, 1024, out.threads);
        } else if (name == "--assets") {
            ok = take(out.assetsDir);
        } else if (name == "--replay-workers") {
            ok = number(1, 256, out.replayWorkers);
        } else if (name == "--requests-per-minute") {
            ok = number(1, 100000000, out.limits.requestsPerMinutePerAddress);
        } else if (name == "--allow-origin") {
            ok = take(out.allowOrigin);
            if (ok && out.allowOrigin.rfind("http://", 0) != 0 && out.allowOrigin.rfind("https://", 0) != 0) {
                error = "--allow-origin takes an origin, http(s)://HOST[:PORT]";
                return false;
            }
        } else if (name == "--behind-proxy" && !hasValue) {
            out.behindProxy = true;
        } else if (name == "--help" && !hasValue) {
            out.help = true;
        } else if (name == "--version" && !hasValue) {
            out.version = true;
        } else if (name == "--account-requests-per-minute") {
            ok = number(1, 100000000, out.limits.requestsPerMinutePerAccount);
        } else if (name == "--accounts-per-hour") {
            ok = number(1, 100000000, out.limits.accountsPerHourPerAddress);
        } else if (name == "--runs-per-hour") {
            ok = number(1, 100000000, out.limits.runsPerHour);
        } else if (name == "--reuse-port" && !hasValue) {
            out.reusePort = true;
        } else if (name == "--level-generator") {
            ok = take(out.levelGenerator);
        } else if (name == "--daily-plays") {
            ok = number(4, 1000, out.dailyPlays);
        } else {
            error = "unknown option " + args[i] + " (see --help)";
            return false;
        }
        if (!ok) {
            return false;
        }
    }
    if (!out.dataDir.empty() && !out.databaseUrl.empty()) {
        error = "--data and --database name two stores; give one";
        return false;
    }
    return true;
}

} // namespace server
