/*
 * Splits the head of a script from the part that is played and merges it into the run's options.
 * Both takeSetup forms gather leading lines until the first that is neither set-up nor store;
 * applySetup then lays the result over the command line's options. Store lines are only collected
 * here, in order, for the caller to apply.
 */
#include "driver/ScriptSetup.h"

#include "engine/base/Log.h"

namespace host::driver {

namespace {

// Adds a set-up or store line to setup; false for any other line.
bool addToSetup(ScriptSetup& setup, const Command& c) {
    if (c.kind == CommandKind::StoreSet || c.kind == CommandKind::StoreReset) {
        setup.storeLines.push_back(c);
    } else if (c.kind == CommandKind::Seed) {
        // A repeated set-up line overwrites the earlier value, so the last one counts.
        setup.seed = c.seed;
    } else if (c.kind == CommandKind::Frame) {
        setup.frame = FrameSize{c.count, c.count2};
    } else if (c.kind == CommandKind::Level) {
        setup.level = LevelChoice{c.count, c.count2};
    } else if (c.kind == CommandKind::AppLayer) {
        setup.appLayer = c.text == "stdio"  ? AppLayerKind::Stdio
                         : c.text == "none" ? AppLayerKind::None
                                            : AppLayerKind::Desktop;
    } else {
        return false;
    }
    return true;
}

} // namespace

// For store, seed, frames, store, the first two lines are taken. The last store line stays in
// commands and is carried out during play.
ScriptSetup takeSetup(std::vector<Command>& commands) {
    ScriptSetup setup;
    size_t n = 0;
    while (n < commands.size() && addToSetup(setup, commands[n])) {
        ++n;
    }
    commands.erase(commands.begin(), commands.begin() + static_cast<long>(n));
    return setup;
}

ScriptSetup takeSetup(ScriptReader& reader) {
    ScriptSetup setup;
    Command c;
    // Peeking first leaves the line that ends the head unread, so play starts with it.
    while (reader.peek(c) && addToSetup(setup, c)) {
        reader.next(c);
    }
    return setup;
}

Options applySetup(const Options& options, const ScriptSetup& setup) {
    Options merged = options;
    if (setup.seed) {
        // Logged only when the command line gave a seed too and it differs. Level and app layer
        // replace theirs without a message.
        if (options.seed && *options.seed != *setup.seed) {
            eng::log("driver: the script's seed %ld replaces --seed %ld", *setup.seed, *options.seed);
        }
        merged.seed = setup.seed;
    }
    if (setup.frame) {
        if (options.frame &&
            (options.frame->width != setup.frame->width || options.frame->height != setup.frame->height)) {
            eng::log("driver: the script's frame %dx%d replaces --frame %dx%d", setup.frame->width,
                     setup.frame->height, options.frame->width, options.frame->height);
        }
        merged.frame = setup.frame;
    }
    if (setup.level) {
        merged.level = setup.level;
    }
    if (setup.appLayer) {
        merged.appLayer = *setup.appLayer;
    }
    return merged;
}

} // namespace host::driver
