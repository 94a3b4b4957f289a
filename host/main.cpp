// match3: parses the command line and hands over to the part of the program that was asked for.
#include <cstdio>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

#include "CheckCommand.h"
#include "Options.h"
#include "StoreCommand.h"
#include "WindowRun.h"
#include "bot/BotCommand.h"
#include "driver/HeadlessRun.h"

namespace {

int usageError(const std::string& message) {
    std::fprintf(stderr, "match3: %s\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures (up to 8 MB each) always get pages of their own, given back when they are freed;
    // otherwise glibc raises the threshold after the first one freed and later pictures stay in
    // the heap, which keeps the memory of every picture a screen ever let go.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    host::OptionsResult parsed = host::parseOptions(args);
    if (!parsed.ok()) {
        return usageError(parsed.error);
    }
    const host::Options& options = parsed.options;
    if (options.help) {
        std::fputs(host::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("match3 %s\n", MATCH3_VERSION);
        return 0;
    }
    switch (options.subcommand) {
    case host::Subcommand::Store:
        return host::runStoreCommand(options, stdout, stderr);
    case host::Subcommand::Bot:
        return host::runBotCommand(options, stdout, stderr);
    case host::Subcommand::Check:
        return host::runCheckCommand(options, stdout, stderr);
    case host::Subcommand::None:
        break;
    }
    return options.headless ? host::runHeadless(options) : host::runWindow(options);
}
