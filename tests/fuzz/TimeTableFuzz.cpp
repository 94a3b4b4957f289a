// The time table: any text gives a level's seconds, a level without a time, or a refusal that
// says what is wrong.
#include "fuzz/FuzzSupport.h"
#include "play/TimeTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string json = fuzz::text(data, size);
    // The first level, the last, and one no table lists.
    const int levels[][2] = {{1, 1}, {3, 30}, {0, -1}};
    for (const auto& [world, level] : levels) {
        int seconds = 0;
        std::string problem;
        if (readTimeLimit(json, world, level, seconds, problem) != TimeTableEntry::Found) {
            fuzz::check(!problem.empty(), "a level the table cannot give is explained");
        }
    }
    return 0;
}
