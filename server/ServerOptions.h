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
    ServiceLimits limits;
    bool help = false;
    bool version = false;
    // The hidden mode of the replay workers (see RunVerifier).
    bool replayWorker = false;
};

// Parses the command line (without the program's name); false with a message on a mistake.
bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error);
std::string serverUsage();

} // namespace server
