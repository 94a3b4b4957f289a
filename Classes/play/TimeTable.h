#pragma once
#include <string>

// What the time table says about one level.
enum class TimeTableEntry {
    Found,   // seconds holds the level's time
    NoTime,  // the level is listed without a whole-number "time": it runs, and the first tick ends it
    Missing, // the table is unreadable or does not list the level: the level cannot be loaded
};

// Looks a level up in the time table's text ({"world1": {"worldItem1": {"time": 90}, ...}, ...}).
// For anything but Found, problem ends a sentence about the table ("has no object \"world4\"").
TimeTableEntry readTimeLimit(const std::string& json, int world, int level, int& seconds,
                             std::string& problem);
