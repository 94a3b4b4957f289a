#pragma once
// Which log lines reach the outputs when lines repeat. A peer that floods the game with bad
// messages, or a text full of characters the font lacks, makes one place in the code log the
// same line hundreds of thousands of times; the outputs (terminal, log file, the lines kept for
// dumps) get the first of them and then one line that counts the rest.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// Lines are alike when they come from one format (one place in the code). A format of
// conversions and punctuation only ("%s", "%s: %s") says nothing of its own: its lines are
// alike only when they are the same text. A burst of a kind lasts until QUIET_FRAMES frames pass
// without one; within it, the same text is shown once and at most SHOWN_PER_BURST different
// texts are shown, the rest counted. When the burst ends, one line says how many were counted:
// "... 793,648 more like it: <the first line of the burst>". A burst that goes on for
// LONGEST_BURST frames is summed up and starts again, so a flood that never stops is still heard
// of. Not thread-safe: the log calls it under its lock.
class LogRepeats {
public:
    static constexpr size_t SHOWN_PER_BURST = 10;
    static constexpr long QUIET_FRAMES = 60;
    static constexpr long LONGEST_BURST = 60 * 60;
    // Kinds followed at once; lines of kinds beyond them are shown as they come.
    static constexpr size_t MOST_KINDS = 512;

    struct Summary {
        std::string line;
        bool warning = false;
    };

    // Whether a line of format is shown (true) or counted (false).
    bool admit(const char* format, const std::string& line, bool warning);
    // A frame has ended: the summaries of the bursts that are over.
    std::vector<Summary> frameEnded();
    // Every burst ends now (the output changes or the program ends): their summaries.
    std::vector<Summary> endAll();

private:
    struct Burst {
        std::vector<size_t> shown; // hashes of the texts shown
        size_t counted = 0;
        long firstFrame = 0;
        long lastFrame = 0;
        bool warning = false;
        std::string first; // the start of the burst's first line, for its summary
    };
    static Summary summaryOf(const Burst& burst);

    std::unordered_map<std::string, Burst> m_bursts;
    long m_frame = 0;
};

// "793,648".
std::string withThousands(size_t n);

} // namespace eng
