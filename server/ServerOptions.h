#pragma once
#include <string>
#include <vector>

#include "api/Service.h"

namespace server {

struct ServerOptions {
    std::string dataDir;
    std::string databaseUrl;
    std::string listenAddress = "127.0.0.1";
    int port = 8127;
    int threads = 32;
    std::string assetsDir;
    int replayWorkers = 0;
    bool behindProxy = false;
    // Several processes on one port, the kernel spreading the connections.
    bool reusePort = false;
    // A page on this origin may call the service (CORS), e.g. http://127.0.0.1:8080.
    std::string allowOrigin;
    ServiceLimits limits;
    bool help = false;
    bool version = false;
    // The level generator of the daily level, and the bot's plays to price each.
    std::string levelGenerator;
    int dailyPlays = 40;
};

// Parses the command line (without the program's name); false with a message on a mistake.
bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error);
std::string serverUsage();

} // namespace server
