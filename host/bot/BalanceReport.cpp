/*
 * Turns finished sets of bot plays into text: a JSON document, a self-contained HTML page and two
 * plain tables for the terminal. The page is put together in reading order from prose, an SVG
 * chart and tables, and the number of sets decides its parts: a second set adds the held-out
 * section, a third the comparison with a person. Several functions read the same index in every
 * set's levels, so the sets must hold the same levels in the same order, and there must be at
 * least one set. Nothing here keeps state or writes files; callers get strings.
 */
#include "bot/BalanceReport.h"

#include <algorithm>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "bot/RunJson.h"
#include "bot/TimeTuner.h"
#include "engine/base/Log.h"

namespace host::bot {
namespace {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Writes one level as a JSON object, its summary first and then its single runs. The runs passed
// in are those of the whole set, so the level picks out its own by world and level number.
void writeLevel(JsonWriter& out, const LevelSummary& s, const std::vector<RunResult>& runs) {
    out.StartObject();
    // The whole-number figures share one loop and come out in the order listed here, which keeps
    // the text the same for the same figures.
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
    // The position in the array is the number of stars: the first entry counts wins with none, the
    // fourth wins with three.
    for (int n : s.starsOnWins) {
        out.Int(n);
    }
    out.EndArray();
    out.Key("meanStars");
    out.Double(s.meanStars);
    out.Key("meanSecondsLeft");
    // Without a win there are no seconds left to average, so null is written; a 0 would read like
    // a win at the last moment.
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
        // Every level goes through all runs of the set: 90 levels with 100 runs each make 90 *
        // 9000 = 810,000 comparisons. The runs keep the order they have in the set.
        if (r.world == s.world && r.level == s.level) {
            writeRun(out, r);
        }
    }
    out.EndArray();
    out.EndObject();
}

// Makes text fit for element content and double-quoted attributes. Each character is looked at
// once, so the ampersand of an entity just added is not replaced again. An apostrophe passes
// through as it is, so an attribute filled with the result needs double quotes.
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

// A paragraph of prose broken into lines of about width characters at spaces outside its tags, so
// that the report reads and diffs as text.
std::string wrapProse(const std::string& html, size_t width = 100) {
    std::string out;
    out.reserve(html.size() + html.size() / width);
    size_t lineStart = 0;
    bool inTag = false;
    for (char c : html) {
        // A bare less-than sign in the prose would count as the start of a tag and hold back
        // breaks until the next greater-than sign, so text put into the prose is escaped
        // beforehand.
        inTag = c == '<' ? true : c == '>' ? false : inTag;
        // The break comes at the first space after the line has reached the width, so lines run a
        // little over 100 characters rather than under. The newline takes the place of the space,
        // and a browser shows both as the same gap.
        if (c == ' ' && !inTag && out.size() - lineStart >= width) {
            out += '\n';
            lineStart = out.size();
            continue;
        }
        out += c;
        // A newline already in the text starts the count afresh, so the next break is measured
        // from there.
        if (c == '\n') {
            lineStart = out.size();
        }
    }
    return out;
}

std::string levelName(const LevelSummary& s) {
    return eng::format("%d-%d", s.world, s.level);
}

// Win rate as bars coloured by world (with a second set: the first set's as paler bars beside
// them), mean stars as lines on their own scale, the least a level may win marked; a third set's
// win rate as a grey line.
std::string chartSvg(const std::vector<PlaySet>& sets) {
    // The first set fixes the levels and their order. The other sets are read at the same index
    // below, so one with fewer levels would be read past its end.
    const std::vector<LevelSummary>& levels = sets[0].levels;
    // Sizes are in SVG units: left and right leave room for the scale labels, bottom for the level
    // names and the legend. With 90 levels the width is 48 + 10 * 90 + 40 = 988.
    const double barWidth = 10, left = 48, right = 40, top = 16, height = 240, bottom = 54;
    const double width = left + barWidth * double(levels.size()) + right;
    const char* worldColours[] = {"#7cc46b", "#e0a43c", "#c8607a"};
    const char* paleColours[] = {"#c9e7c1", "#f2d7a6", "#e9bcc7"};
    std::string svg = eng::format("<svg viewBox=\"0 0 %.0f %.0f\" width=\"%.0f\" height=\"%.0f\" "
                                  "role=\"img\" aria-label=\"Win rate and mean stars of every level\">\n",
                                  width, top + height + bottom, width, top + height + bottom);
    svg += "<style>text{font:11px sans-serif;fill:#333}.axis{stroke:#999;stroke-width:1}"
           ".grid{stroke:#ddd;stroke-width:1}.floor{stroke:#b00;stroke-dasharray:4 3}</style>\n";
    // Five grid lines carry both scales, per cent on the left and stars on the right. In SVG y
    // grows downwards, so the share is taken from 1: 75 % lies at 16 + 240 * 0.25 = 76, and its
    // right label is 2.25.
    for (int pct = 0; pct <= 100; pct += 25) {
        double y = top + height * (1 - pct / 100.0);
        svg += eng::format("<line class=\"grid\" x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\"/>"
                           "<text x=\"%.0f\" y=\"%.1f\" text-anchor=\"end\">%d%%</text>"
                           "<text x=\"%.0f\" y=\"%.1f\">%.2f</text>\n",
                           left, y, width - right, y, left - 4, y + 4, pct, width - right + 4, y + 4,
                           3.0 * pct / 100);
    }
    // The floor uses the same mapping as the grid, so a bar that ends below the dashes belongs to
    // a level the tables mark as low.
    double floorY = top + height * (1 - UNSEEN_WIN_RATE_FLOOR);
    svg += eng::format("<line class=\"floor\" x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\"/>\n", left,
                       floorY, width - right, floorY);
    // The set the bars are coloured for: the held-out one when there is one.
    const size_t main = sets.size() > 1 ? 1 : 0;
    // One list of points per set, filled level by level, so that the lines can be drawn after all
    // bars and lie on top of them.
    std::vector<std::string> stars(sets.size()), rates(sets.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const double x = left + barWidth * double(i);
        // Adding 3 before the remainder keeps the index from going negative for world 0: (0 - 1 +
        // 3) % 3 = 2. Worlds 1 to 3 take the colours 0 to 2, and world 4 starts again at 0.
        const int world = (levels[i].world - 1 + 3) % 3;
        // Only the first two sets get bars; the third appears as a line alone.
        for (size_t k = 0; k < sets.size() && k < 2; ++k) {
            const LevelSummary& s = sets[k].levels[i];
            const double barHeight = height * s.winRate();
            const bool pale = sets.size() > 1 && k == 0;
            // One unit stays free on either side of a level's 10. A single set's bar is 8 wide;
            // with two sets each bar is 4 wide, starting at x + 1 and x + 5.
            const double w = sets.size() > 1 ? (barWidth - 2) / 2 : barWidth - 2;
            // The title inside the rectangle shows as a tooltip in browsers, which gives the exact
            // figures. A win rate of 0.9 makes a bar 216 high whose top is at 256 - 216 = 40.
            svg += eng::format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\">"
                               "<title>%s, %s: %.0f%% won, %.2f stars</title></rect>\n",
                               x + 1 + w * double(k), top + height - barHeight, w, barHeight,
                               pale ? paleColours[world] : worldColours[world], levelName(s).c_str(),
                               escapeHtml(sets[k].label).c_str(), 100 * s.winRate(), s.meanStars);
        }
        for (size_t k = 0; k < sets.size(); ++k) {
            const LevelSummary& s = sets[k].levels[i];
            // Ten points a line.
            const char* gap = i == 0 ? "" : i % 10 == 0 ? "\n" : " ";
            // Points sit in the middle of the level's slot. Stars are divided by 3, the most a win
            // can give, so both scales share the full height: a mean of 1.5 stars lies at 16 + 240
            // * 0.5 = 136, the same as a win rate of 50 %.
            stars[k] += eng::format("%s%.1f,%.1f", gap, x + barWidth / 2, top + height * (1 - s.meanStars / 3));
            rates[k] += eng::format("%s%.1f,%.1f", gap, x + barWidth / 2, top + height * (1 - s.winRate()));
        }
        // Draws the divider between two worlds and also forces a level name below it. The test of
        // i comes first because levels[i - 1] does not exist for the first level.
        const bool newWorld = i > 0 && levels[i].world != levels[i - 1].world;
        if (newWorld) {
            svg += eng::format("<line class=\"axis\" x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\"/>\n", x,
                               top, x, top + height + 4);
        }
        // The first level of each world and every tenth, but never two names side by side.
        if (i == 0 || newWorld || (levels[i].level % 10 == 0 && levels[i].level < 30)) {
            // A world of 30 levels is named at 1, 10 and 20. Level 30 goes without, since the next
            // world's first name would stand right beside it.
            svg += eng::format("<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\">%s</text>\n",
                               x + barWidth / 2, top + height + 14, levelName(levels[i]).c_str());
        }
    }
    // The set that main points to gets the thick solid line, the other a thin dashed one. With a
    // single set main is 0, so its only line is the solid one.
    for (size_t k = 0; k < sets.size() && k < 2; ++k) {
        svg += eng::format(
            "<polyline fill=\"none\" stroke=\"#2a4d9b\" stroke-width=\"%s\"%s points=\"%s\"/>\n",
            k == main ? "2" : "1", k == main ? "" : " stroke-dasharray=\"3 2\"", stars[k].c_str());
    }
    // This line shares the left scale with the bars, so it can be compared with their tops
    // directly.
    if (sets.size() > 2) {
        svg += "<polyline fill=\"none\" stroke=\"#555\" stroke-width=\"1\" points=\"" + rates[2] + "\"/>\n";
    }
    svg += eng::format("<line class=\"axis\" x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\"/>\n", left,
                       top + height, width - right, top + height);
    // The legend, a line for the bars and one for the lines.
    std::vector<std::string> legend;
    // The entry about the lines has to be pushed last in both branches, because the grey line and
    // the red dashes are added to legend.back() afterwards.
    if (sets.size() > 1) {
        legend.push_back("bars: win rate (left scale), " + sets[0].label + " pale, " + sets[1].label +
                         " coloured by world");
        legend.push_back("blue lines: mean stars (right scale), dashed for " + sets[0].label);
    } else {
        legend.push_back("bars: win rate (left scale), colour by world");
        legend.push_back("blue line: mean stars (right scale)");
    }
    if (sets.size() > 2) {
        legend.back() += "; grey line: win rate, " + sets[2].label;
    }
    legend.back() += eng::format("; red dashes: %.0f %% win rate", 100 * UNSEEN_WIN_RATE_FLOOR);
    // The two lines stand 30 and 44 below the chart, inside the 54 kept free for them. A third
    // would land at 58, outside the picture, so a new entry needs a larger bottom.
    for (size_t i = 0; i < legend.size(); ++i) {
        svg += eng::format("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", left,
                           top + height + 30 + 14 * double(i), escapeHtml(legend[i]).c_str());
    }
    svg += "</svg>\n";
    return svg;
}

// The table for a report with a single set. It has room for figures that setsTableHtml leaves out,
// such as the spread of stars, moves and failures.
std::string tableHtml(const std::vector<LevelSummary>& levels) {
    std::string html = "<table>\n<thead><tr><th>Level</th><th>Time (s)</th><th>Won</th><th>0&#9733;</th>"
                       "<th>1&#9733;</th><th>2&#9733;</th><th>3&#9733;</th><th>Mean stars</th>"
                       "<th>Mean s left</th><th>Min s left</th><th>Mean score</th><th>Mean moves</th>"
                       "<th>Mean new boards</th><th>Hung / failed</th></tr></thead>\n<tbody>\n";
    for (const LevelSummary& s : levels) {
        // This string fills two columns: it closes one cell and opens the next, so the single slot
        // it gets in the row below becomes mean and least seconds left. Without a win both columns
        // show a dash.
        std::string left = s.wins ? eng::format("%.1f</td><td>%d", s.meanSecondsLeft, s.minSecondsLeft)
                                  : std::string("&ndash;</td><td>&ndash;");
        html += eng::format("<tr%s><td>%s</td><td>%d</td><td>%.0f%%</td><td>%d</td><td>%d</td><td>%d</td>"
                            "<td>%d</td><td>%.2f</td><td>%s</td><td>%.0f</td><td>%.1f</td><td>%.2f</td>"
                            "<td>%d / %d</td></tr>\n",
                            s.winRate() < UNSEEN_WIN_RATE_FLOOR ? " class=\"low\"" : "", levelName(s).c_str(),
                            s.timeLimit, 100 * s.winRate(), s.starsOnWins[0], s.starsOnWins[1],
                            s.starsOnWins[2], s.starsOnWins[3], s.meanStars, left.c_str(), s.meanScore,
                            s.meanMoves, s.meanReplacements, s.hangs, s.failures);
    }
    html += "</tbody>\n</table>\n";
    return html;
}

// Each world's first and last five levels side by side, for every set: a world should end harder
// than it began.
std::string worldTrendHtml(const std::vector<PlaySet>& sets) {
    constexpr size_t SPAN = 5;
    std::string html = "<table>\n<thead><tr><th>World</th>";
    for (const PlaySet& set : sets) {
        // With one set there is nothing to tell apart, so the headings go without its label.
        const std::string label = sets.size() > 1 ? escapeHtml(set.label) + ": " : "";
        html += "<th>" + label +
                "first levels: won</th><th>mean stars</th><th>last levels: won</th>"
                "<th>mean stars</th>";
    }
    html += "</tr></thead>\n<tbody>\n";
    const std::vector<LevelSummary>& levels = sets[0].levels;
    // Steps from world to world: start is the first level of one, end is one past its last. The
    // levels must be grouped by world, because a world split into two groups would get two rows.
    for (size_t start = 0; start < levels.size();) {
        size_t end = start;
        while (end < levels.size() && levels[end].world == levels[start].world) {
            ++end;
        }
        // In a world with fewer than ten levels the two spans overlap: of 7 levels, 1 to 5 are set
        // against 3 to 7. With five or fewer both spans are the whole world and show the same
        // figures. The span is at least 1, so mean does not divide by zero.
        const size_t span = std::min(SPAN, end - start);
        html += eng::format("<tr><td>%d</td>", levels[start].world);
        for (const PlaySet& set : sets) {
            // A plain mean of the levels' own figures, in which every level weighs the same
            // however many plays it had. The last parameter is generic so that one function serves
            // both win rate and stars.
            auto mean = [&](size_t from, size_t to, auto figure) {
                double sum = 0;
                for (size_t i = from; i < to; ++i) {
                    sum += figure(set.levels[i]);
                }
                return sum / double(to - from);
            };
            auto winRate = [](const LevelSummary& s) { return s.winRate(); };
            auto stars = [](const LevelSummary& s) { return s.meanStars; };
            html += eng::format("<td>%.0f%%</td><td>%.2f</td><td>%.0f%%</td><td>%.2f</td>",
                                100 * mean(start, start + span, winRate), mean(start, start + span, stars),
                                100 * mean(end - span, end, winRate), mean(end - span, end, stars));
        }
        html += "</tr>\n";
        start = end;
    }
    html += "</tbody>\n</table>\n";
    return html;
}

// Every level with each set's figures side by side.
std::string setsTableHtml(const std::vector<PlaySet>& sets) {
    std::string html = "<table>\n<thead><tr><th>Level</th><th>Time (s)</th>";
    for (const PlaySet& set : sets) {
        html += "<th>" + escapeHtml(set.label) +
                ": won</th><th>mean stars</th><th>mean s left</th><th>min s left</th>";
    }
    html += "</tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < sets[0].levels.size(); ++i) {
        // The name and the time are shown once per row and come from the first set, so a set
        // played under another limit would not show it here.
        const LevelSummary& first = sets[0].levels[i];
        html += eng::format("<tr><td>%s</td><td>%d</td>", levelName(first).c_str(), first.timeLimit);
        for (const PlaySet& set : sets) {
            const LevelSummary& s = set.levels[i];
            std::string left = s.wins ? eng::format("%.1f</td><td>%d", s.meanSecondsLeft, s.minSecondsLeft)
                                      : std::string("&ndash;</td><td>&ndash;");
            // Only the cell of the set concerned is marked, not the row as in tableHtml, since a
            // level may be low in one set and not in another.
            html += eng::format("<td%s>%.0f%%</td><td>%.2f</td><td>%s</td>",
                                s.winRate() < UNSEEN_WIN_RATE_FLOOR ? " class=\"low\"" : "",
                                100 * s.winRate(), s.meanStars, left.c_str());
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n";
    return html;
}

// The figures of a whole set.
struct SetFigures {
    int wins = 0, runs = 0, below = 0;
    // Points into the levels of the set given to figuresOf, so that set has to outlive this struct
    // and keep its levels unchanged. It stays null for a set without levels, and the methods below
    // then give 0 and a dash.
    const LevelSummary* lowest = nullptr;
    double meanStars = 0;

    double winRate() const { return runs ? double(wins) / runs : 0; }
    double lowestWinRate() const { return lowest ? lowest->winRate() : 0; }
    std::string lowestName() const { return lowest ? levelName(*lowest) : "-"; }
};

// Sums up a set in one pass. The win rate is taken over all plays, but mean stars is the mean of
// the levels' means: of two levels with 10 and 30 runs, the second counts for three quarters of
// the win rate and for half of the stars.
SetFigures figuresOf(const PlaySet& set) {
    SetFigures f;
    for (const LevelSummary& s : set.levels) {
        f.wins += s.wins;
        f.runs += s.runs;
        f.below += s.winRate() < UNSEEN_WIN_RATE_FLOOR ? 1 : 0;
        f.meanStars += s.meanStars / double(set.levels.size());
        // The strict comparison keeps the earliest level when several share the lowest win rate.
        if (!f.lowest || s.winRate() < f.lowest->winRate()) {
            f.lowest = &s;
        }
    }
    return f;
}

std::string setSentence(const PlaySet& set, const ReportSettings& settings) {
    const SetFigures f = figuresOf(set);
    // The numbers are filled in before the text is wrapped, so the breaks fit the final words. The
    // strings made inside the call live until the whole expression ends, which keeps their c_str()
    // pointers valid while the text is formatted.
    return wrapProse(eng::format(
        "<p><b>%s</b>: %d plays of each of %zu levels by the bot with the seeds of <code>--seed %ld</code>; "
        "it "
        "looks at a resting board for %.2g s before each move%s. %d of %d plays won (%.1f %%), mean stars "
        "%.2f; the lowest level, %s, won %.0f %%; %d level%s below %.0f %%.</p>\n",
        escapeHtml(set.label).c_str(), set.runs, set.levels.size(), set.seed, set.thinkSeconds,
        settings.timeLimit ? eng::format(", every level with %d s", *settings.timeLimit).c_str() : "", f.wins,
        f.runs, 100 * f.winRate(), f.meanStars, f.lowestName().c_str(), 100 * f.lowestWinRate(), f.below,
        f.below == 1 ? "" : "s", 100 * UNSEEN_WIN_RATE_FLOOR));
}

// How the time table was made and how it holds on seeds the tuning never saw.
std::string heldOutHtml(const std::vector<PlaySet>& sets) {
    // The meaning comes from the position alone: index 0 is the tuned set, index 1 the one with
    // other seeds. The caller makes sure that both exist.
    const SetFigures tuned = figuresOf(sets[0]), unseen = figuresOf(sets[1]);
    std::string html = "<h2>Plays the tuning never saw</h2>\n";
    // Most figures come from the tuner's own constants and functions, so the prose follows them.
    // The 80 % and the 100 plays are typed into the sentence, though, and belong to
    // confidentWins(0.8, 100); likewise aimFor({3, 30}) stands for the end of the last world.
    // Change each pair together.
    html += wrapProse(eng::format(
        "<p>The time table is tuned on the plays of the first set (<code>match3 bot --runs %d --seed %ld "
        "--tune FILE</code>): every level is played with %d s, a limit no level needs, and gets the "
        "shortest time that gives the win rate aimed for it (%.0f %% at the start of the first world, "
        "falling through each world to %.0f %% at the end of the last) and its share of three-star wins. "
        "The time carries a margin for plays the tuning never saw: the aimed win rate is reached with "
        "%.0f %% confidence judged from the tuning plays alone, so a level aimed at 80 %% gets the time of "
        "the %dth fastest of 100 plays rather than the 80th. Without the margin a level with a long tail of "
        "slow wins keeps its aim only on the plays it was tuned on.</p>\n",
        sets[0].runs, sets[0].seed, TUNING_TIME_LIMIT, 100 * aimFor({1, 1}).winRate,
        100 * aimFor({3, 30}).winRate, 100 * TUNING_CONFIDENCE, confidentWins(0.8, 100)));
    // Each set names its own lowest level, so the two win rates compared here may belong to
    // different levels.
    html += wrapProse(eng::format(
        "<p>The second set's seeds are none of the first's. On them the lowest level, %s, wins %.0f %% (on "
        "the "
        "tuning plays the lowest, %s, %.0f %%), and %.1f %% of all plays are won (%.1f %% on the tuning "
        "plays).</p>\n",
        unseen.lowestName().c_str(), 100 * unseen.lowestWinRate(), tuned.lowestName().c_str(),
        100 * tuned.lowestWinRate(), 100 * unseen.winRate(), 100 * tuned.winRate()));
    return html;
}

// The summary of the same level in another set (the level itself when the set lacks it).
const LevelSummary& sameLevel(const PlaySet& set, const LevelSummary* level) {
    // The result refers either into the set or to the level passed in, so both must outlive it.
    // The level is read without a check and must not be null.
    for (const LevelSummary& s : set.levels) {
        if (s.world == level->world && s.level == level->level) {
            return s;
        }
    }
    return *level;
}

// The bot's win rates against a person's: the held-out plays made more slowly.
std::string personHtml(const PlaySet& quick, const PlaySet& slow) {
    // The two sets should share their seeds, so that the difference in figures comes from the
    // thinking time.
    const SetFigures q = figuresOf(quick), w = figuresOf(slow);
    std::string html = "<h2>The bot and a person</h2>\n";
    // The slow set's lowest level is looked up again in the quick set, so both percentages are
    // about the same level; w.lowest is tested first because sameLevel reads through it. The last
    // ending carries the verb as well: one level gives "level wins", several give "levels win".
    // How the bot picks a move and the star limits are typed into the prose and have to be kept in
    // step with the game by hand.
    html += wrapProse(eng::format(
        "<p>The bot is a plain heuristic. Once the board has come to rest it looks at it for its thinking "
        "time, then makes the swap that clears the most targets, then the one that clears the most tiles, "
        "then the lowest. It never misses a swap that is on the board and never tires, but it never plans a "
        "move ahead or sets up a line of four or five on purpose. Its win rates are those of a quick, "
        "attentive player who takes the most obvious good move; a person who needs %.2g s to find a move "
        "plays like the bot with <code>--think %.2g</code>. Time spent looking is what a person pays for: "
        "the same seeds played with %.2g s a move instead of %.2g s win %.1f %% of the plays instead of "
        "%.1f %%, with mean stars %.2f instead of %.2f; its hardest level, %s, wins %.0f %% (%.0f %% at "
        "%.2g s a move), and %d level%s less than %.0f %%. A person as quick as the bot who also sees "
        "lines of four and five coming wins more often than it; one who looks longer, or misses moves, "
        "less. The stars, at 20, 12 and 6 s left, are where a slower player feels it first.</p>\n",
        slow.thinkSeconds, slow.thinkSeconds, slow.thinkSeconds, quick.thinkSeconds, 100 * w.winRate(),
        100 * q.winRate(), w.meanStars, q.meanStars, w.lowestName().c_str(), 100 * w.lowestWinRate(),
        w.lowest ? 100 * sameLevel(quick, w.lowest).winRate() : 0.0, quick.thinkSeconds, w.below,
        w.below == 1 ? " wins" : "s win", 100 * UNSEEN_WIN_RATE_FLOOR));
    return html;
}

// Writes its keys into an object the caller has already opened and will close. That lets the first
// set sit at the top of the document while the others each get an object of their own.
void writeSet(JsonWriter& out, const PlaySet& set, const ReportSettings& settings) {
    out.Key("runs");
    out.Int(set.runs);
    out.Key("seed");
    out.Int64(set.seed);
    out.Key("thinkSeconds");
    out.Double(set.thinkSeconds);
    out.Key("timeLimit");
    // Null says that no common limit was set for the levels; the time of each level stands in its
    // own summary.
    settings.timeLimit ? out.Int(*settings.timeLimit) : out.Null();
    out.Key("levels");
    out.StartArray();
    for (const LevelSummary& s : set.levels) {
        writeLevel(out, s, set.results);
    }
    out.EndArray();
}

} // namespace

std::string reportJson(const std::vector<PlaySet>& sets, const ReportSettings& settings) {
    rapidjson::StringBuffer buffer;
    JsonWriter out(buffer);
    out.SetIndent(' ', 2);
    // RapidJSON cuts the digits after the third rather than rounding them: 2/3 is written as
    // 0.666.
    out.SetMaxDecimalPlaces(3);
    out.StartObject();
    // The first set's keys stand at the top level whether or not other sets follow, so a reader
    // that knows only one set finds them in the same place.
    writeSet(out, sets[0], settings);
    if (sets.size() > 1) {
        out.Key("otherSets");
        out.StartArray();
        for (size_t i = 1; i < sets.size(); ++i) {
            out.StartObject();
            out.Key("label");
            out.String(sets[i].label.c_str());
            writeSet(out, sets[i], settings);
            out.EndObject();
        }
        out.EndArray();
    }
    out.EndObject();
    return std::string(buffer.GetString()) + "\n";
}

// Builds the page from top to bottom. The sets are told apart by position, first the tuned one,
// then the held-out one, then the slower one; their labels are only shown, not read.
std::string reportHtml(const std::vector<PlaySet>& sets, const ReportSettings& settings) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>match3 balance report</title>\n<style>\n"
                       "body{font:14px/1.4 sans-serif;margin:2em;color:#222;max-width:1100px}\n"
                       "table{border-collapse:collapse;margin-top:1em}th,td{padding:2px 8px;text-align:right;"
                       "border-bottom:1px solid #eee}th{background:#f4f4f4;position:sticky;top:0}\n"
                       "td:first-child,th:first-child{text-align:left}tr.low td,td.low{background:#fde8e8}\n"
                       "code{background:#f4f4f4;padding:1px 4px}\n</style>\n</head>\n<body>\n"
                       "<h1>Balance report</h1>\n";
    for (const PlaySet& set : sets) {
        html += setSentence(set, settings);
    }
    // The star limits are typed into this sentence, and personHtml repeats them, so a change has
    // to be made in both. The command may hold paths and is therefore escaped.
    html += wrapProse("<p>Stars from the seconds left on a win: more than 20 give three, more than 12 two, "
                      "more than 6 one. Regenerate this page with <code>" +
                      escapeHtml(settings.command) + "</code>.</p>\n");
    html += chartSvg(sets);
    if (sets.size() > 1) {
        html += heldOutHtml(sets);
    }
    if (sets.size() > 2) {
        html += personHtml(sets[1], sets[2]);
    }
    html += "<h2>Each world from its first five levels to its last five</h2>\n" + worldTrendHtml(sets);
    // Several sets share a table with fewer figures for each, a single one gets the full table.
    html += "<h2>Every level</h2>\n" + (sets.size() > 1 ? setsTableHtml(sets) : tableHtml(sets[0].levels));
    html += "</body>\n</html>\n";
    return html;
}

// The heading is spaced by hand to match the widths in the format below, so a change to a column
// has to be made in both.
std::string summaryText(const std::vector<LevelSummary>& levels) {
    std::string text = "level  time  won   stars 0/1/2/3   mean*  left(mean/min)  score  moves  new boards\n";
    for (const LevelSummary& s : levels) {
        // Without a win the least seconds left is printed as 0, unlike the dash on the page. The
        // note on hung and failed plays is added only where there are some, so ordinary lines keep
        // their length.
        text += eng::format(
            "%-5s  %4d  %3.0f%%  %3d/%3d/%3d/%3d   %4.2f   %6.1f/%4d   %6.0f  %5.1f  %5.2f%s\n",
            levelName(s).c_str(), s.timeLimit, 100 * s.winRate(), s.starsOnWins[0], s.starsOnWins[1],
            s.starsOnWins[2], s.starsOnWins[3], s.meanStars, s.meanSecondsLeft, s.wins ? s.minSecondsLeft : 0,
            s.meanScore, s.meanMoves, s.meanReplacements,
            s.hangs || s.failures ? eng::format("  (%d hung, %d failed)", s.hangs, s.failures).c_str() : "");
    }
    return text;
}

// The columns carry numbers in place of labels, which would be too wide: won2 and mean*2 belong to
// the set that the closing lines list as 2.
std::string sideBySideText(const std::vector<PlaySet>& sets) {
    std::string text = "level  time";
    for (size_t k = 0; k < sets.size(); ++k) {
        text += eng::format("   won%zu  mean*%zu", k + 1, k + 1);
    }
    text += "\n";
    for (size_t i = 0; i < sets[0].levels.size(); ++i) {
        text += eng::format("%-5s  %4d", levelName(sets[0].levels[i]).c_str(), sets[0].levels[i].timeLimit);
        for (const PlaySet& set : sets) {
            const LevelSummary& s = set.levels[i];
            text += eng::format("   %3.0f%%   %5.2f", 100 * s.winRate(), s.meanStars);
        }
        text += "\n";
    }
    // The key to the column numbers, with each set's overall figures. It counts from 1, as the
    // heading does.
    for (size_t k = 0; k < sets.size(); ++k) {
        const SetFigures f = figuresOf(sets[k]);
        text += eng::format("%zu: %s (seed %ld, %d plays, %.2g s a move): %.1f %% won, lowest %s %.0f %%\n",
                            k + 1, sets[k].label.c_str(), sets[k].seed, sets[k].runs, sets[k].thinkSeconds,
                            100 * f.winRate(), f.lowestName().c_str(), 100 * f.lowestWinRate());
    }
    return text;
}

} // namespace host::bot
