// POST /v1/runs: a finished level's recording, replayed and accepted or refused.
#include "api/BoardNames.h"
#include "net/Sha256.h"
#include "api/HttpJson.h"
#include "api/Service.h"
#include "daily/DailyLevels.h"
#include "runs/LevelCatalog.h"
#include "runs/RunBody.h"
#include "runs/RunVerifier.h"

namespace server {
namespace {

// Serves a new run (201) and a repeated one (200, duplicate true, replayMs 0), so a client reads
// the same members in both cases.
void writeAccepted(httplib::Response& res, int status, const RunRecord& run, std::optional<int64_t> rank,
                   bool duplicate, double replayMs) {
    sendObject(res, status, [&](JsonWriter& w) {
        w.Key("accepted");
        w.Bool(true);
        writeText(w, "run", run.id);
        writeText(w, "board", run.board);
        w.Key("ranked");
        // A lost run is stored with ranked set like a won one, so the win has to be asked for here
        // as well.
        w.Bool(run.ranked && run.won);
        w.Key("rank");
        rank ? w.Int64(*rank) : w.Null();
        w.Key("duplicate");
        w.Bool(duplicate);
        w.Key("replayMs");
        w.Double(replayMs);
    });
}

} // namespace

void Service::addRunRoutes(httplib::Server& server) {
    server.Post("/v1/runs", guarded([this](const httplib::Request& req, httplib::Response& res) {
                    std::optional<Account> me = authenticate(req, res);
                    rapidjson::Document doc;
                    if (!me || !readBody(req, res, doc)) {
                        return;
                    }
                    RunBody body;
                    std::string why;
                    // readRunBody gives its reason in why, which goes to the client as the
                    // message.
                    if (!readRunBody(doc, body, why)) {
                        sendError(res, 400, "bad_run", why);
                        return;
                    }
                    const host::runs::Run& run = body.run;
                    // A run sent again (its answer was lost on the way) is answered as before.
                    if (std::optional<RunRecord> known = m_storage.runById(run.id)) {
                        // This lookup stands before the hourly limit and the replay, so a run sent
                        // again uses up neither and is answered even when no verifier is set. The
                        // id alone is not enough: the run must belong to the same account.
                        if (known->account != me->id) {
                            sendError(res, 409, "run_id_taken", "another account sent a run with that id");
                            return;
                        }
                        // Everything but the rank comes from the stored record, not from the body
                        // just sent. The rank is looked up anew and may have moved since the first
                        // answer.
                        writeAccepted(res, 200, *known, m_storage.rankOf(known->board, me->id), true, 0);
                        return;
                    }
                    if (m_storage.countRunsSince(me->id, now() - 3600) >= m_limits.runsPerHour) {
                        sendError(res, 429, "too_many_runs",
                                  "at most " + std::to_string(m_limits.runsPerHour) + " runs an hour");
                        return;
                    }
                    if (!m_verifier || !m_catalog) {
                        sendError(res, 503, "no_replays", "this server does not check runs");
                        return;
                    }
                    // mapPath stays empty for a level of the worlds, and furthest stays 0 for a
                    // daily run.
                    std::string board, expectedDigest, mapPath;
                    int normalSeconds = 0, furthest = 0;
                    if (run.level) {
                        board = levelBoard(run.level->world, run.level->level);
                        expectedDigest = m_catalog->digest(run.level->world, run.level->level);
                        normalSeconds = m_catalog->seconds(run.level->world, run.level->level);
                        // Puts the levels of all worlds in one order, 30 to a world: 1-30 gives
                        // 60, 2-1 gives 61 and 2-5 gives 65.
                        furthest = run.level->world * 30 + run.level->level;
                    } else {
                        // From here on body.daily is dereferenced without a test, so readRunBody
                        // must accept a body only if it names a level or a day.
                        const int64_t today = now() / 86400;
                        // A run of yesterday's level may arrive after midnight (a game that was
                        // offline); older days are closed.
                        if (*body.daily != today && *body.daily != today - 1) {
                            sendError(res, 422, "day_closed", "only today's and yesterday's level take runs");
                            return;
                        }
                        std::string error;
                        std::optional<DailyLevel> daily = m_daily ? m_daily->level(*body.daily, error) : std::nullopt;
                        if (!daily) {
                            sendError(res, 503, "no_daily", "the day's level is not available: " + error);
                            return;
                        }
                        // The replay takes the daily map as a file, so a map that cannot be
                        // written ends the request before the verifier is asked.
                        mapPath = m_daily->mapFile(*daily);
                        if (mapPath.empty()) {
                            sendError(res, 503, "no_daily", "the day's level cannot be written for its replay");
                            return;
                        }
                        board = dailyBoard(*body.daily);
                        expectedDigest = net::sha256Hex(daily->map);
                        normalSeconds = daily->seconds;
                    }
                    // Checked before the replay, which costs far more than comparing two texts and
                    // could not reproduce the run on a different map.
                    if (run.mapDigest != expectedDigest) {
                        sendError(res, 409, "map_differs",
                                  "the run was played on another version of the level than this server's");
                        return;
                    }
                    // A replay alone would not show this: a run played with extra seconds can be
                    // reproduced faithfully and still not be comparable with the others on its
                    // board.
                    if (run.timeLimit != normalSeconds) {
                        sendError(res, 422, "not_normal_time",
                                  "the run had " + std::to_string(run.timeLimit) + " seconds; only the level's own " +
                                      std::to_string(normalSeconds) + " are ranked");
                        return;
                    }
                    // The verifier gets the request's raw text, not the parsed run, together with
                    // the level's own seconds.
                    ReplayOutcome replay = m_verifier->replay(req.body, mapPath, normalSeconds);
                    // Busy and Failed say nothing about the run, so they answer 503 and are
                    // logged; Refused is about the recording itself and answers 422. Only Replayed
                    // goes on.
                    switch (replay.kind) {
                    case ReplayOutcome::Kind::Busy:
                    case ReplayOutcome::Kind::Failed:
                        std::fprintf(stderr, "match3-server: replay of run %s: %s\n", run.id.c_str(),
                                     replay.message.c_str());
                        sendError(res, 503, "replay_unavailable", replay.message);
                        return;
                    case ReplayOutcome::Kind::Refused:
                        sendError(res, 422, "bad_recording", replay.message);
                        return;
                    case ReplayOutcome::Kind::Replayed:
                        break;
                    }
                    // The result the client claims counts only if the replay ends the same way,
                    // with the same time limit and on the same map. The message describes only the
                    // two ends, so they can read alike when another of the three differs.
                    if (replay.end != run.end || replay.timeLimit != run.timeLimit || replay.digest != run.mapDigest) {
                        sendError(res, 422, "replay_differs",
                                  "replayed, the level was " + host::runs::describe(replay.end) + "; the run says " +
                                      host::runs::describe(run.end));
                        return;
                    }
                    // The claimed numbers can be stored because they have just been found equal to
                    // the replayed ones. The values are given by position and must follow the
                    // order of RunRecord's fields.
                    RunRecord record{run.id,        me->id,        board,         run.end.won,
                                     run.end.stars, run.end.score, run.end.secondsLeft, run.timeLimit,
                                     true,          run.mapDigest, now()};
                    // 0 goes along for a lost run and for a daily one, so neither carries a
                    // furthest level.
                    m_storage.recordRun(record, run.end.won ? furthest : 0);
                    // The rank is asked for after recordRun, so that it takes this run into
                    // account.
                    writeAccepted(res, 201, record, m_storage.rankOf(board, me->id), false, replay.milliseconds);
                }));
}

} // namespace server
