#pragma once
// Games that play with the game service in end-to-end tests: each is the real program, headless,
// on a save folder of its own, driven by scripts; a level is won the way the bot would win it,
// one move at a time, each move chosen from a dump of the board the script reached so far.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bot/MoveChooser.h"
#include "support/host_json.h"
#include "support/host_process.h"

namespace servicegames {

// The last dump a run printed (one line of JSON on standard output).
inline rapidjson::Document lastDump(const hostproc::Result& r) {
    std::istringstream lines(r.out);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '{') {
            last = line;
        }
    }
    return hostjson::parse(last);
}

// Every text shown under node, in tree order.
inline void texts(const rapidjson::Value& node, std::vector<std::string>& out) {
    if (node.HasMember("text") && node["text"].IsString()) {
        out.push_back(node["text"].GetString());
    }
    if (node.HasMember("children") && node["children"].IsArray()) {
        for (const auto& child : node["children"].GetArray()) {
            texts(child, out);
        }
    }
}

inline std::string allText(const rapidjson::Document& dump) {
    std::vector<std::string> found;
    if (dump.IsObject() && dump.HasMember("nodes") && dump["nodes"].IsObject()) {
        texts(dump["nodes"], found);
    }
    std::string joined;
    for (const std::string& t : found) {
        joined += t + "\n";
    }
    return joined;
}

// "tap X Y" on the middle of the node with the tag (the test fails when none shows).
inline std::string tapTag(const rapidjson::Document& dump, int tag) {
    if (dump.IsObject() && dump.HasMember("nodes") && dump["nodes"].IsObject()) {
        if (const rapidjson::Value* found = hostjson::findTag(dump["nodes"], tag)) {
            const auto& at = (*found)["worldCenter"];
            return "tap " + std::to_string(at[0].GetDouble()) + " " + std::to_string(at[1].GetDouble());
        }
    }
    ADD_FAILURE() << "no node with tag " << tag << " shows";
    return "frames 1";
}

// The bot's view of the board in a dump.
inline host::bot::BoardSnapshot snapshotOf(const rapidjson::Value& game) {
    host::bot::BoardSnapshot board;
    const auto& rows = game["board"];
    for (const auto& cell : game["cells"].GetArray()) {
        int x = cell["x"].GetInt(), y = cell["y"].GetInt();
        int colour = rows[9 - y].GetString()[x] - '0';
        auto& c = board.at(x, y);
        c.colour = colour;
        c.movable = cell["onBoard"].GetBool() && colour > 0 && !cell["ice"].GetBool() && !cell["wall"].GetBool();
        c.target = cell["bg"].GetInt() > 0;
    }
    return board;
}

// A cell's centre on the play screen of an 800 x 1280 frame.
inline std::string cellPoint(int x, int y) {
    return std::to_string(90 * x + 85) + " " + std::to_string(90 * y + 213);
}

class Game {
public:
    Game(std::string folder, std::string server, long seed)
        : m_folder(std::move(folder)), m_server(std::move(server)), m_seed(seed) {
        std::filesystem::create_directories(m_folder);
    }

    // Runs the game on its save folder with the script (and "dump -" after it).
    hostproc::Result play(const std::vector<std::string>& lines, const std::vector<std::string>& extra = {}) {
        std::string script;
        for (const std::string& l : lines) {
            script += l + "\n";
        }
        script += "dump -\n";
        std::vector<std::string> args{"--headless", "--save-dir", m_folder, "--seed", std::to_string(m_seed)};
        if (!m_server.empty()) {
            args.insert(args.end(), {"--server", m_server});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--script", "-"});
        hostproc::Result r = hostproc::match3(args, script);
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
        return r;
    }

    // Opens the level, lifts the goal tip and moves as the bot would until the level is over.
    // Returns the final dump's "game" (score, stars, timeLeft...), as JSON text.
    // throughMenus: from the title, Play, world 1 and its first level, as a player opens 1-1.
    rapidjson::Document winLevel(const std::string& level, bool throughMenus = false) {
        if (throughMenus) {
            return playToEnd({"frames 30", "tap 400 540", "wait 0.3", "tap 236 945", "wait 0.3", "tap 145 980"}, {});
        }
        return playToEnd({}, {"--level", level});
    }

    // The level that opening (script lines) or options open, played to its end as the bot would.
    rapidjson::Document playToEnd(const std::vector<std::string>& opening, const std::vector<std::string>& options) {
        std::vector<std::string> lines = opening;
        lines.insert(lines.end(), {"wait 1", "tap 400 640", "wait 1.5"});
        for (int step = 0; step < 200; ++step) {
            rapidjson::Document dump = lastDump(play(lines, options));
            if (!dump.IsObject() || !dump.HasMember("game")) {
                ADD_FAILURE() << "no dump";
                return rapidjson::Document();
            }
            const auto& game = dump["game"];
            if (!game.IsObject() || game["resultPageCount"].GetInt() > 0) {
                // The result page shows: the run went out with the frame after it.
                return dump;
            }
            if (game["levelOver"].GetBool()) {
                lines.push_back("wait 3");
                continue;
            }
            std::optional<host::bot::Swap> swap;
            if (!game["settlePending"].GetBool()) {
                swap = host::bot::chooseSwap(snapshotOf(game));
            }
            if (swap) {
                lines.push_back("drag " + cellPoint(swap->fromX, swap->fromY) + " " + cellPoint(swap->toX, swap->toY) +
                                " 1");
            }
            lines.push_back("wait 1.5");
        }
        ADD_FAILURE() << "the level did not end";
        return rapidjson::Document();
    }

    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_server;
    long m_seed;
};

} // namespace servicegames
