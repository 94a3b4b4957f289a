// match3: parses the command line and hands over to the part of the program that was asked for.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

#include "CheckCommand.h"
#include "Options.h"
#include "StoreCommand.h"
#include "SystemLanguage.h"
#include "WindowRun.h"
#include "bot/BotCommand.h"
#include "driver/HeadlessRun.h"

namespace {

int usageError(const std::string& message) {
    std::fprintf(stderr, "match3: %s\n", message.c_str());
    return 2;
}

// A command whose output is its answer (a list, a value, the help, check's summary) has failed
// when that output was lost (a full disk, /dev/full): exit status 1 at least, as the system's own
// tools do.
int keptOutput(int code) {
    const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) || std::ferror(stderr);
    if (!lost) {
        return code;
    }
    std::fprintf(stderr, "match3: the output could not be written: %s\n", std::strerror(errno));
    return code == 0 ? 1 : code;
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures (up to 8 MB each) always get pages of their own, given back when they are freed;
    // otherwise glibc raises the threshold after the first one freed and later pictures stay in
    // the heap, which keeps the memory of every picture a screen ever let go.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // One heap for every thread: the picture decoder's worker, the sound and the service threads
    // allocate little and seldom, and a heap of their own kept 0.7 MB that the main one reuses.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    host::OptionsResult parsed = host::parseOptions(args);
    if (!parsed.ok()) {
        return usageError(parsed.error);
    }
    host::Options& options = parsed.options;
    options.systemLanguages = host::systemLanguages(std::getenv);
    if (options.help) {
        std::fputs(host::usageText().c_str(), stdout);
        return keptOutput(0);
    }
    if (options.version) {
        std::printf("match3 %s\n", MATCH3_VERSION);
        return keptOutput(0);
    }
    switch (options.subcommand) {
    case host::Subcommand::Store:
        return keptOutput(host::runStoreCommand(options, stdout, stderr));
    case host::Subcommand::Bot:
        return keptOutput(host::runBotCommand(options, stdout, stderr));
    case host::Subcommand::Check:
        return keptOutput(host::runCheckCommand(options, stdout, stderr));
    case host::Subcommand::None:
        break;
    }
    return options.headless ? host::runHeadless(options) : host::runWindow(options);
}
