// GET /v1/daily?day=today|yesterday|DAY: the level of a UTC day.
#include <ctime>

#include "api/HttpJson.h"
#include "api/Service.h"
#include "daily/DailyLevels.h"
#include "net/Sha256.h"

namespace server {
namespace {

// Day 0 gives "1970-01-01" and day 365 "1971-01-01". The text stays empty if the time cannot be
// converted.
std::string dateOf(int64_t day) {
    std::time_t t = std::time_t(day * 86400);
    std::tm utc{};
    char text[16] = "";
    if (gmtime_r(&t, &utc)) {
        std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    }
    return text;
}

} // namespace

void Service::addDailyRoutes(httplib::Server& server) {
    server.Get("/v1/daily", guarded([this](const httplib::Request& req, httplib::Response& res) {
                   const int64_t today = now() / 86400;
                   std::string which = req.has_param("day") ? req.get_param_value("day") : "today";
                   int64_t day = today;
                   if (which == "yesterday") {
                       day = today - 1;
                   } else if (which != "today") {
                       char* end = nullptr;
                       long long n = std::strtoll(which.c_str(), &end, 10);
                       // strtoll stops at the first character it cannot use, so "12x" leaves *end
                       // at 'x' and is refused. An empty text also ends at its terminator and
                       // needs its own test. Nine characters at most keep day * 86400 in dateOf
                       // far inside 64 bits.
                       if (which.empty() || which.size() > 9 || *end || n < 1) {
                           sendError(res, 400, "bad_day", "\"day\" is today, yesterday or a day's number");
                           return;
                       }
                       day = n;
                   }
                   if (day > today) {
                       sendError(res, 404, "no_such_day", "that day has not come yet");
                       return;
                   }
                   // Tested before the day's age, so without m_daily stored older days are not
                   // served either.
                   if (!m_daily) {
                       sendError(res, 503, "no_daily", "this server makes no daily level");
                       return;
                   }
                   std::optional<DailyLevel> level;
                   std::string error;
                   // Today and yesterday are also the days POST /v1/runs takes runs for, and both
                   // routes get them from m_daily.
                   if (day >= today - 1) {
                       level = m_daily->level(day, error);
                   } else {
                       // Older days are read, never made afresh.
                       level = m_storage.daily(day);
                       // Set whether or not the day was found; it is read only when level is
                       // empty.
                       error = "that day had no level";
                   }
                   if (!level) {
                       // A recent day that is missing is the server's trouble (503); an older one
                       // simply does not exist (404).
                       sendError(res, day >= today - 1 ? 503 : 404, day >= today - 1 ? "no_daily" : "no_such_day",
                                 error);
                       return;
                   }
                   sendObject(res, 200, [&](JsonWriter& w) {
                       w.Key("day");
                       w.Int64(level->day);
                       writeText(w, "date", dateOf(level->day));
                       w.Key("seconds");
                       w.Int(level->seconds);
                       // Hash of the map's bytes as sent below. POST /v1/runs compares a run's
                       // mapDigest with the same hash, so the two must be computed alike.
                       writeText(w, "digest", net::sha256Hex(level->map));
                       writeText(w, "map", level->map);
                   });
               }));
}

} // namespace server
