/*
 * Estimates from one set of plays how a map would turn out under other time limits, without
 * playing it again. priceMap sets broken plays aside, hands the rest to WinTimes, lets suggest
 * find the limit for the aimed win rate, and then fills a table of evenly spaced limits through
 * figuresAt. mapPriceText turns the finished MapPrice into the report and relies on the same early
 * exits: without plays, wins or a suggestion, the later fields keep their defaults and must not be
 * shown.
 */
#include "bot/MapPrice.h"

#include <algorithm>
#include <cmath>

#include "bot/TimeTuner.h"
#include "bot/WinTimes.h"
#include "engine/base/Log.h"

namespace host::bot {
namespace {

constexpr double Z95 = 1.959963985;
// At most this many limits in the table.
constexpr int MOST_ROWS = 14;
// Tried in ascending order, so the finest step that fits is taken; the last one also serves when
// none fits.
constexpr int ROW_STEPS[] = {5, 10, 15, 20, 30, 60, 120};

// Wilson's 95 % interval of a share of wins.
std::pair<double, double> wilson(int wins, int n) {
    // No plays say nothing about the rate, so the interval is the whole range; this also avoids
    // dividing by zero.
    if (n == 0) {
        return {0, 1};
    }
    // For 8 wins in 10 plays, p is 0.8, the centre about 0.717 and the half width about 0.227,
    // which gives roughly 49 % to 94 %. The centre is pulled towards one half, so the interval
    // keeps some width even at 0 or n wins.
    const double p = double(wins) / n, z2 = Z95 * Z95;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = Z95 * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

LimitFigures figuresAt(const WinTimes& plays, int seconds) {
    LimitFigures f;
    f.seconds = seconds;
    f.wins = plays.winsWithin(seconds);
    std::tie(f.winRateLow, f.winRateHigh) = wilson(f.wins, plays.plays());
    f.meanStars = plays.meanStars(seconds);
    f.threeStarWins = plays.winsWithin(seconds, THREE_STARS_ABOVE);
    return f;
}

// The limit a win that took this long calls for: a second more, and never below the shortest.
int limitAfter(int seconds) {
    return std::max(SHORTEST_TIME, seconds + 1);
}

// The aimed share's limit is a quantile of the seconds the plays took to win (a play not won took
// forever). Its distribution-free interval lies between two of the plays, chosen by ranks from
// the binomial distribution of the number of plays below the quantile.
void suggest(const WinTimes& plays, MapPrice& price) {
    const int n = plays.plays();
    const double q = price.aim;
    // Empty when too few plays won; then the whole suggestion stays unset, and callers must test
    // suggested before using suggestedLow or atSuggested.
    std::optional<int> aimed = plays.nthWin(playsFor(q, n));
    if (!aimed) {
        return;
    }
    price.suggested = limitAfter(*aimed);
    // Two-sided 95 %: 2.5 % on either side.
    const int low = rankAtOrBefore(q, n, 0.975), high = rankAtOrAfter(q, n, 0.975);
    // A rank below 1 lies before the first play, so only the shortest limit bounds it. The
    // unchecked dereference relies on low being no later than the aimed rank, whose win was just
    // found.
    price.suggestedLow = low >= 1 ? limitAfter(*plays.nthWin(low)) : SHORTEST_TIME;
    if (std::optional<int> upper = plays.nthWin(high)) {
        price.suggestedHigh = limitAfter(*upper);
    }
}

std::string percent(double share) {
    return eng::format("%.0f %%", 100 * share);
}

} // namespace

MapPrice priceMap(const std::vector<RunResult>& runs, double aim, int playedLimit) {
    MapPrice price;
    price.aim = aim;
    std::vector<RunResult> plays;
    for (const RunResult& r : runs) {
        // Broken plays say nothing about the map's difficulty; counted as losses they would push
        // the win rate down.
        if (r.outcome == Outcome::Hang || r.outcome == Outcome::Failed) {
            ++price.brokenPlays;
        } else {
            plays.push_back(r);
        }
    }
    const WinTimes times(plays);
    price.plays = times.plays();
    price.wins = times.wins();
    // Everything below needs at least one win: the median dereferences nthWin.
    if (!price.wins) {
        return price;
    }
    price.fastestWin = times.fastest();
    price.slowestWin = times.slowest();
    // The lower middle for an even count: the 3rd of 5 wins, the 2nd of 4.
    price.medianWin = *times.nthWin((price.wins + 1) / 2);
    suggest(times, price);
    if (price.suggested) {
        price.atSuggested = figuresAt(times, *price.suggested);
    }

    // From the fastest win to past the suggestion's interval (or the slowest win).
    const int from = std::min(price.fastestWin + 1, price.suggested ? price.suggestedLow : playedLimit);
    // The suggestion can lie past the slowest win when limitAfter has raised it to SHORTEST_TIME.
    int to = std::max(price.slowestWin + 1, price.suggested ? *price.suggested : 0);
    if (price.suggestedHigh) {
        to = std::max(to, *price.suggestedHigh);
    }
    // The plays were cut off at playedLimit, so they cannot tell what a longer limit would give.
    to = std::min(to, playedLimit);
    int step = ROW_STEPS[std::size(ROW_STEPS) - 1];
    for (int candidate : ROW_STEPS) {
        // The 2 allows for rounding both ends outwards. From 42 to 130, a step of 5 gives 17 + 2 =
        // 19, too many; a step of 10 gives 8 + 2 = 10, and the rows run from 40 to 130.
        if ((to - from) / candidate + 2 <= MOST_ROWS) {
            step = candidate;
            break;
        }
    }
    // At least one step, so that no row stands for 0 s.
    const int first = std::max(step, from / step * step);
    const int last = (to + step - 1) / step * step;
    for (int seconds = first; seconds <= last; seconds += step) {
        price.limits.push_back(figuresAt(times, seconds));
    }
    return price;
}

std::string mapPriceText(const MapPrice& p, const std::string& about) {
    std::string text = about + "\n";
    if (p.brokenPlays) {
        text += eng::format("%d play%s hung or failed: does the map load? (match3 check FILE.tmx)\n",
                            p.brokenPlays, p.brokenPlays == 1 ? "" : "s");
    }
    // Leaving here keeps the divisions by plays further down from dividing by zero.
    if (!p.plays) {
        return text;
    }
    if (!p.wins) {
        return text + eng::format("none of %d plays won: no time limit makes this map winnable for the bot\n",
                                  p.plays);
    }
    text += eng::format("won %d of %d plays; the wins took %d to %d s (median %d s)\n\n", p.wins, p.plays,
                        p.fastestWin, p.slowestWin, p.medianWin);
    text += " limit    won   95 % range   mean stars   three stars\n";
    for (const LimitFigures& f : p.limits) {
        const std::string range = eng::format("%.0f-%.0f %%", 100 * f.winRateLow, 100 * f.winRateHigh);
        text += eng::format("%4d s  %5s   %-10s      %4.2f        %5s\n", f.seconds,
                            percent(double(f.wins) / p.plays).c_str(), range.c_str(), f.meanStars,
                            percent(double(f.threeStarWins) / p.plays).c_str());
    }
    text += "\n";
    if (!p.suggested) {
        return text +
               eng::format("no suggested time limit: only %d of %d plays won, fewer than the %s aimed for\n",
                           p.wins, p.plays, percent(p.aim).c_str());
    }
    text += eng::format("suggested time limit for %s wins: %d s (95 %% confidence: %d to ",
                        percent(p.aim).c_str(), *p.suggested, p.suggestedLow);
    text += p.suggestedHigh
                ? eng::format("%d s, from %d plays)%s\n", *p.suggestedHigh, p.plays,
                              *p.suggested == SHORTEST_TIME ? "; no level gets less" : "")
                : std::string("more: too few plays to bound it, play it more often with --runs)\n");
    const LimitFigures& at = p.atSuggested;
    text += eng::format("with %d s: %d of %d plays won, mean stars %.2f, three stars %s\n", at.seconds,
                        at.wins, p.plays, at.meanStars, percent(double(at.threeStarWins) / p.plays).c_str());
    return text;
}

} // namespace host::bot
