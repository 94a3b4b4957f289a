#pragma once
#include <string>
#include <vector>

namespace server {

// The child process that prices a day's map with the bot: `match3-server price-map --assets DIR
// --map FILE --aim SHARE --plays N --jobs J` plays the map N times (the bot's own plays, each in a
// process of its own, seeds from 1) and prints {"seconds":S,"wins":W,"plays":N}: the shortest
// time limit that wins SHARE of the plays (the bot's --map suggestion), or {"error":TEXT} when too
// few plays won. Returns the exit code.
int runPriceWorker(const std::vector<std::string>& args);

} // namespace server
