#include "bot/BalanceReport.h"

#include <algorithm>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "bot/RunJson.h"
#include "engine/base/Log.h"

namespace host::bot {
namespace {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void writeLevel(JsonWriter& out, const LevelSummary& s, const std::vector<RunResult>& runs) {
    out.StartObject();
    for (auto [name, value] : {std::pair{"world", s.world},
                               {"level", s.level},
                               {"timeLimit", s.timeLimit},
                               {"runs", s.runs},
                               {"wins", s.wins},
                               {"losses", s.losses()},
                               {"hangs", s.hangs},
                               {"failures", s.failures}}) {
        out.Key(name);
        out.Int(value);
    }
    out.Key("winRate");
    out.Double(s.winRate());
    out.Key("starsOnWins");
    out.StartArray();
    for (int n : s.starsOnWins) {
        out.Int(n);
    }
    out.EndArray();
    out.Key("meanStars");
    out.Double(s.meanStars);
    out.Key("meanSecondsLeft");
    s.wins ? out.Double(s.meanSecondsLeft) : out.Null();
    out.Key("minSecondsLeft");
    s.wins ? out.Int(s.minSecondsLeft) : out.Null();
    out.Key("meanScore");
    out.Double(s.meanScore);
    out.Key("meanMoves");
    out.Double(s.meanMoves);
    out.Key("meanReplacements");
    out.Double(s.meanReplacements);
    out.Key("results");
    out.StartArray();
    for (const RunResult& r : runs) {
        if (r.world == s.world && r.level == s.level) {
            writeRun(out, r);
        }
    }
    out.EndArray();
    out.EndObject();
}

std::string escapeHtml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string levelName(const LevelSummary& s) {
    return eng::format("%d-%d", s.world, s.level);
}

// Win rate as bars coloured by world, mean stars as a line on its own scale, 60 % marked.
std::string chartSvg(const std::vector<LevelSummary>& levels) {
    const double barWidth = 10, left = 48, right = 40, top = 16, height = 240, bottom = 40;
    const double width = left + barWidth * double(levels.size()) + right;
    const char* worldColours[] = {"#7cc46b", "#e0a43c", "#c8607a"};
    std::string svg = eng::format("<svg viewBox=\"0 0 %.0f %.0f\" width=\"%.0f\" height=\"%.0f\" "
                                  "role=\"img\" aria-label=\"Win rate and mean stars of every level\">\n",
                                  width, top + height + bottom, width, top + height + bottom);
    svg += "<style>text{font:11px sans-serif;fill:#333}.axis{stroke:#999;stroke-width:1}"
           ".grid{stroke:#ddd;stroke-width:1}.floor{stroke:#b00;stroke-dasharray:4 3}</style>\n";
    for (int pct = 0; pct <= 100; pct += 25) {
        double y = top + height * (1 - pct / 100.0);
        svg += eng::format("<line class=\"grid\" x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\"/>"
                           "<text x=\"%.0f\" y=\"%.1f\" text-anchor=\"end\">%d%%</text>"
                           "<text x=\"%.0f\" y=\"%.1f\">%.2f</text>\n",
                           left, y, width - right, y, left - 4, y + 4, pct, width - right + 4, y + 4,
                           3.0 * pct / 100);
    }
    double floorY = top + height * 0.4;
    svg += eng::format("<line class=\"floor\" x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\"/>\n", left,
                       floorY, width - right, floorY);
    std::string stars;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelSummary& s = levels[i];
        double x = left + barWidth * double(i);
        double barHeight = height * s.winRate();
        svg += eng::format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\">"
                           "<title>%s: %.0f%% won, %.2f stars</title></rect>\n",
                           x + 1, top + height - barHeight, barWidth - 2, barHeight,
                           worldColours[(s.world - 1 + 3) % 3], levelName(s).c_str(), 100 * s.winRate(),
                           s.meanStars);
        stars += eng::format("%s%.1f,%.1f", stars.empty() ? "" : " ", x + barWidth / 2,
                             top + height * (1 - s.meanStars / 3));
        const bool newWorld = i > 0 && s.world != levels[i - 1].world;
        if (newWorld) {
            svg += eng::format("<line class=\"axis\" x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\"/>\n", x,
                               top, x, top + height + 4);
        }
        // The first level of each world and every tenth, but never two names side by side.
        if (i == 0 || newWorld || (s.level % 10 == 0 && s.level < 30)) {
            svg += eng::format("<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\">%s</text>\n",
                               x + barWidth / 2, top + height + 14, levelName(s).c_str());
        }
    }
    svg += "<polyline fill=\"none\" stroke=\"#2a4d9b\" stroke-width=\"2\" points=\"" + stars + "\"/>\n";
    svg += eng::format("<line class=\"axis\" x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\"/>\n", left,
                       top + height, width - right, top + height);
    svg += eng::format("<text x=\"%.0f\" y=\"%.0f\">bars: win rate (left scale), colour by world; "
                       "blue line: mean stars (right scale); red dashes: 60 %% win rate</text>\n",
                       left, top + height + 32);
    svg += "</svg>\n";
    return svg;
}

std::string tableHtml(const std::vector<LevelSummary>& levels) {
    std::string html = "<table>\n<thead><tr><th>Level</th><th>Time (s)</th><th>Won</th><th>0&#9733;</th>"
                       "<th>1&#9733;</th><th>2&#9733;</th><th>3&#9733;</th><th>Mean stars</th>"
                       "<th>Mean s left</th><th>Min s left</th><th>Mean score</th><th>Mean moves</th>"
                       "<th>Mean new boards</th><th>Hung / failed</th></tr></thead>\n<tbody>\n";
    for (const LevelSummary& s : levels) {
        std::string left = s.wins ? eng::format("%.1f</td><td>%d", s.meanSecondsLeft, s.minSecondsLeft)
                                  : std::string("&ndash;</td><td>&ndash;");
        html += eng::format("<tr%s><td>%s</td><td>%d</td><td>%.0f%%</td><td>%d</td><td>%d</td><td>%d</td>"
                            "<td>%d</td><td>%.2f</td><td>%s</td><td>%.0f</td><td>%.1f</td><td>%.2f</td>"
                            "<td>%d / %d</td></tr>\n",
                            s.winRate() < 0.6 ? " class=\"low\"" : "", levelName(s).c_str(), s.timeLimit,
                            100 * s.winRate(), s.starsOnWins[0], s.starsOnWins[1], s.starsOnWins[2],
                            s.starsOnWins[3], s.meanStars, left.c_str(), s.meanScore, s.meanMoves,
                            s.meanReplacements, s.hangs, s.failures);
    }
    html += "</tbody>\n</table>\n";
    return html;
}

// Each world's first and last five levels side by side: a world should end harder than it began.
std::string worldTrendHtml(const std::vector<LevelSummary>& levels) {
    constexpr size_t SPAN = 5;
    std::string html = "<table>\n<thead><tr><th>World</th><th>First levels: won</th><th>mean stars</th>"
                       "<th>Last levels: won</th><th>mean stars</th></tr></thead>\n<tbody>\n";
    for (size_t start = 0; start < levels.size();) {
        size_t end = start;
        while (end < levels.size() && levels[end].world == levels[start].world) {
            ++end;
        }
        auto mean = [&](size_t from, size_t to, auto figure) {
            double sum = 0;
            for (size_t i = from; i < to; ++i) {
                sum += figure(levels[i]);
            }
            return sum / double(to - from);
        };
        auto winRate = [](const LevelSummary& s) { return s.winRate(); };
        auto stars = [](const LevelSummary& s) { return s.meanStars; };
        const size_t span = std::min(SPAN, end - start);
        html += eng::format("<tr><td>%d</td><td>%.0f%%</td><td>%.2f</td><td>%.0f%%</td><td>%.2f</td></tr>\n",
                            levels[start].world, 100 * mean(start, start + span, winRate),
                            mean(start, start + span, stars), 100 * mean(end - span, end, winRate),
                            mean(end - span, end, stars));
        start = end;
    }
    html += "</tbody>\n</table>\n";
    return html;
}

} // namespace

std::string reportJson(const std::vector<LevelSummary>& levels, const std::vector<RunResult>& runs,
                       const ReportSettings& settings) {
    rapidjson::StringBuffer buffer;
    JsonWriter out(buffer);
    out.SetIndent(' ', 2);
    out.SetMaxDecimalPlaces(3);
    out.StartObject();
    out.Key("runs");
    out.Int(settings.runs);
    out.Key("seed");
    out.Int64(settings.seed);
    out.Key("thinkSeconds");
    out.Double(settings.thinkSeconds);
    out.Key("timeLimit");
    settings.timeLimit ? out.Int(*settings.timeLimit) : out.Null();
    out.Key("levels");
    out.StartArray();
    for (const LevelSummary& s : levels) {
        writeLevel(out, s, runs);
    }
    out.EndArray();
    out.EndObject();
    return std::string(buffer.GetString()) + "\n";
}

std::string reportHtml(const std::vector<LevelSummary>& levels, const ReportSettings& settings) {
    int wins = 0, runs = 0, below = 0;
    for (const LevelSummary& s : levels) {
        wins += s.wins;
        runs += s.runs;
        below += s.winRate() < 0.6 ? 1 : 0;
    }
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>match3 balance report</title>\n<style>\n"
                       "body{font:14px/1.4 sans-serif;margin:2em;color:#222;max-width:1100px}\n"
                       "table{border-collapse:collapse;margin-top:1em}th,td{padding:2px 8px;text-align:right;"
                       "border-bottom:1px solid #eee}th{background:#f4f4f4;position:sticky;top:0}\n"
                       "td:first-child,th:first-child{text-align:left}tr.low td{background:#fde8e8}\n"
                       "code{background:#f4f4f4;padding:1px 4px}\n</style>\n</head>\n<body>\n"
                       "<h1>Balance report</h1>\n";
    html += eng::format(
        "<p>%d plays of each of %zu levels by the bot (seed %ld; it looks at a resting board "
        "for %.2g s before each move%s). %d of %d plays won; %d levels below a 60 %% win "
        "rate.</p>\n",
        settings.runs, levels.size(), settings.seed, settings.thinkSeconds,
        settings.timeLimit ? eng::format(", every level with %d s", *settings.timeLimit).c_str() : "", wins,
        runs, below);
    html += "<p>Stars from the seconds left on a win: more than 20 give three, more than 12 two, more than "
            "6 one. Regenerate this page with <code>" +
            escapeHtml(settings.command) + "</code>.</p>\n";
    html += chartSvg(levels);
    html += "<h2>Each world from its first five levels to its last five</h2>\n" + worldTrendHtml(levels);
    html += "<h2>Every level</h2>\n" + tableHtml(levels);
    html += "</body>\n</html>\n";
    return html;
}

std::string summaryText(const std::vector<LevelSummary>& levels) {
    std::string text = "level  time  won   stars 0/1/2/3   mean*  left(mean/min)  score  moves  new boards\n";
    for (const LevelSummary& s : levels) {
        text += eng::format(
            "%-5s  %4d  %3.0f%%  %3d/%3d/%3d/%3d   %4.2f   %6.1f/%4d   %6.0f  %5.1f  %5.2f%s\n",
            levelName(s).c_str(), s.timeLimit, 100 * s.winRate(), s.starsOnWins[0], s.starsOnWins[1],
            s.starsOnWins[2], s.starsOnWins[3], s.meanStars, s.meanSecondsLeft, s.wins ? s.minSecondsLeft : 0,
            s.meanScore, s.meanMoves, s.meanReplacements,
            s.hangs || s.failures ? eng::format("  (%d hung, %d failed)", s.hangs, s.failures).c_str() : "");
    }
    return text;
}

} // namespace host::bot
