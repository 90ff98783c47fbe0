/*
 * Turns the results of a batch of bot games into a Markdown page and two SVG charts, all built as
 * strings and handed back in one BalanceReport. balance_report drives the work: it streams the
 * text and the table, lets typical_game choose one game to show in detail, then draws that game's
 * curves and a bar chart of the victory times. Both charts are written through Svg, which appends
 * elements in paint order, with Panel turning ticks and values into pixels. The same median feeds
 * the table, the sentences, the choice of game and the mark on the victory chart. No state
 * outlives a call.
 */
#include "balance_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "world/tuning.h"

namespace rerador {

namespace {

// A double, so that dividing a tick count by it keeps the fraction; game_chart rounds that
// fraction up to a whole minute.
constexpr double TICKS_PER_MINUTE = TICKS_PER_SECOND * 60.0;
constexpr std::int32_t LEVEL_AXIS_TOP = FIELD_HEIGHT;  // px
// The bars are aligned to multiples of this width counted from tick 0, not from the earliest
// victory.
constexpr double VICTORY_BAR_TICKS =
    30.0 * TICKS_PER_SECOND;  // width of a bar of the victory chart

// Chart layout, px.
constexpr int CHART_W = 900;
// Every panel shares these two edges, so equal ticks line up vertically between panels with the
// same x_max. The room on the left holds the value labels, which end 6 px before the plot.
constexpr int PLOT_LEFT = 70;
constexpr int PLOT_RIGHT = 860;

// Colours of the curves and marks.
constexpr const char* INK = "#222";
constexpr const char* GRID = "#ddd";
// The legend takes its swatches from the same constants as the curves and dots, so a colour
// changed here stays true in both.
constexpr const char* SCORE_INK = "#1f5fa8";
constexpr const char* FLOOD_INK = "#8a5a00";
constexpr const char* TANK_INK = "#2e8b3e";
constexpr const char* MEAL_INK = "#e08a00";
constexpr const char* HIT_INK = "#c8102e";
constexpr const char* EVENT_INK = "#6a3d9a";

// Rounds to the given number of decimals, none by default: fmt(12.34, 1) gives "12.3". A result
// longer than the buffer would be cut short, not overflow.
std::string fmt(double value, int decimals = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Rounds to whole seconds before splitting them, so the seconds part never shows 60: 59.6 s
// becomes 60 s and prints as "1:00", and 95 s prints as "1:35".
std::string minutes(std::int32_t ticks)
{
    const auto seconds = static_cast<std::int32_t>(std::lround(ticks / double(TICKS_PER_SECOND)));
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

// A little SVG writer: every call appends one element.
class Svg {
public:
    // Opens the root element, which stays open until finish. The view box equals the size in
    // pixels, so one unit is one pixel, and the white background comes first because later
    // elements paint over earlier ones.
    Svg(int width, int height)
    {
        out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\""
             << height << "\" viewBox=\"0 0 " << width << ' ' << height
             << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
             << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    }
    void line(double x1, double y1, double x2, double y2, const char* colour, bool dashed = false)
    {
        out_ << "<line x1=\"" << fmt(x1, 1) << "\" y1=\"" << fmt(y1, 1) << "\" x2=\"" << fmt(x2, 1)
             << "\" y2=\"" << fmt(y2, 1) << "\" stroke=\"" << colour << '"'
             << (dashed ? " stroke-dasharray=\"5,4\"" : "") << "/>\n";
    }
    // Joins the points in the order given; an empty list leaves an element that draws nothing.
    void polyline(const std::vector<std::pair<double, double>>& points, const char* colour)
    {
        out_ << "<polyline fill=\"none\" stroke-width=\"1.5\" stroke=\"" << colour
             << "\" points=\"";
        for (const auto& [x, y] : points) {
            out_ << fmt(x, 1) << ',' << fmt(y, 1) << ' ';
        }
        out_ << "\"/>\n";
    }
    // x and y are the top left corner, so a bar that stands on an axis must pass its upper edge
    // and a height reaching down to the axis.
    void rect(double x, double y, double w, double h, const char* colour)
    {
        out_ << "<rect x=\"" << fmt(x, 1) << "\" y=\"" << fmt(y, 1) << "\" width=\"" << fmt(w, 1)
             << "\" height=\"" << fmt(h, 1) << "\" fill=\"" << colour << "\"/>\n";
    }
    void dot(double x, double y, double r, const char* colour)
    {
        out_ << "<circle cx=\"" << fmt(x, 1) << "\" cy=\"" << fmt(y, 1) << "\" r=\"" << fmt(r, 1)
             << "\" fill=\"" << colour << "\"/>\n";
    }
    // y is the baseline of the words, and anchor says which part of them sits at x: "start",
    // "middle" or "end". The words are written as they are, so a label must not hold characters
    // that XML reserves, such as & or <.
    void text(double x, double y, const std::string& words, const char* anchor = "start",
              const char* colour = INK)
    {
        out_ << "<text x=\"" << fmt(x, 1) << "\" y=\"" << fmt(y, 1) << "\" text-anchor=\"" << anchor
             << "\" fill=\"" << colour << "\">" << words << "</text>\n";
    }
    // Call it once, after the last element: each call appends another closing tag to the same
    // stream.
    std::string finish()
    {
        out_ << "</svg>\n";
        return out_.str();
    }

private:
    // Holds the document so far; the order of the calls is the order of painting.
    std::ostringstream out_;
};

// Maps data to a plot's box: x in ticks, y in the panel's own unit.
struct Panel {
    // top is the smaller number, as y grows downwards in SVG.
    double top, bottom;  // px
    // Must be above zero, like x_max, since the mapping divides by it.
    double y_max;        // value at the top
    double x_max;        // ticks at the right edge
    // Tick 0 falls on PLOT_LEFT and x_max on PLOT_RIGHT; half of x_max gives 70 + 790 / 2 = 465.
    // Nothing is clamped, so a tick past x_max lands outside the plot.
    double x(double tick) const
    {
        return PLOT_LEFT + (PLOT_RIGHT - PLOT_LEFT) * tick / x_max;
    }
    // Subtracts from bottom to make larger values stand higher. In a panel from 60 to 280, half of
    // y_max gives 280 - 220 / 2 = 170. Values out of range are not clamped here; draw_curve does
    // that itself.
    double y(double value) const
    {
        return bottom - (bottom - top) * value / y_max;
    }
};

// Draws a grid line and label every y_step and every minute, then the two axes in ink. The axes
// come last so that they cover the pale grid lines at zero, and callers draw the axes before the
// curves for the same reason.
void draw_axes(Svg& svg, const Panel& p, double y_step, const std::string& label)
{
    for (double v = 0; v <= p.y_max + 0.5; v += y_step) {
        svg.line(PLOT_LEFT, p.y(v), PLOT_RIGHT, p.y(v), GRID);
        svg.text(PLOT_LEFT - 6, p.y(v) + 4, fmt(v), "end");
    }
    for (double t = 0; t <= p.x_max; t += TICKS_PER_MINUTE) {
        svg.line(p.x(t), p.top, p.x(t), p.bottom, GRID);
        svg.text(p.x(t), p.bottom + 15, fmt(t / TICKS_PER_MINUTE) + " min", "middle");
    }
    svg.line(PLOT_LEFT, p.bottom, PLOT_RIGHT, p.bottom, INK);
    svg.line(PLOT_LEFT, p.top, PLOT_LEFT, p.bottom, INK);
    svg.text(PLOT_LEFT, p.top - 8, label);
}

template <typename Field>
void draw_curve(Svg& svg, const Panel& p, const BotGame& game, Field field, const char* colour)
{
    std::vector<std::pair<double, double>> points;
    for (const BotSample& s : game.samples) {
        // Clamping keeps the curve inside its panel when a sample goes below 0 or above the axis.
        // The explicit double lets fields of different number types share this template.
        points.emplace_back(p.x(s.tick), p.y(std::clamp<double>(field(s), 0, p.y_max)));
    }
    svg.polyline(points, colour);
}

// The score just after a tick: the first sample taken after it.
double score_after(const BotGame& game, std::int32_t tick)
{
    // Relies on samples being in rising tick order. With samples at ticks 100 and 200, a meal at
    // tick 100 takes the score of the sample at 200, since the one at 100 is not strictly later.
    for (const BotSample& s : game.samples) {
        if (s.tick > tick) {
            return s.score;
        }
    }
    // No sample follows the event, so the final score is the nearest later value.
    return game.final_score;
}

// One dashed line runs from the top of the upper panel to the bottom of the lower one, across the
// gap. Its x comes from the upper panel alone, so both panels must have the same x_max.
void draw_event(Svg& svg, const Panel& top, const Panel& bottom, std::int32_t tick,
                const std::string& label)
{
    svg.line(top.x(tick), top.top, top.x(tick), bottom.bottom, EVENT_INK, true);
    svg.text(top.x(tick) + 4, top.top + 12, label, "start", EVENT_INK);
}

// Entries start 130 px apart from the left edge, at 70, 200, 330, 460 and 590, whatever the length
// of their words; a longer label or a sixth entry has to fit that spacing.
void draw_legend(Svg& svg, double y)
{
    struct Entry {
        const char* colour;
        const char* words;
    };
    const Entry entries[] = {{SCORE_INK, "score"},
                             {FLOOD_INK, "flood level"},
                             {TANK_INK, "troll's tank"},
                             {MEAL_INK, "troll meal"},
                             {HIT_INK, "target hit"}};
    double x = PLOT_LEFT;
    for (const Entry& e : entries) {
        svg.rect(x, y - 9, 12, 10, e.colour);
        svg.text(x + 16, y, e.words);
        x += 130;
    }
}

// Stacks the score panel over the level panel on one time axis, so that a meal or a hit can be
// read against both. Grid, curves, dots and event lines are drawn in that order, each over the
// ones before.
std::string game_chart(const BotGame& game)
{
    Svg svg(CHART_W, 640);
    // Rounds the end up to a whole minute so the last grid line falls on the right edge: a game of
    // 7.3 minutes gets an axis of 8.
    const double x_max = std::ceil(game.end_tick / TICKS_PER_MINUTE) * TICKS_PER_MINUTE;
    // The axis reaches at least the victory score, which keeps a lost game in proportion, and goes
    // higher when the final score passes it.
    const Panel score_panel{60, 280, std::max<double>(VICTORY_SCORE, game.final_score), x_max};
    const Panel level_panel{330, 570, LEVEL_AXIS_TOP, x_max};
    svg.text(PLOT_LEFT, 24,
             "Seed " + std::to_string(game.seed) + ": one game of the bot, " +
                 ending_name(game.ending) + " after " + minutes(game.end_tick));
    draw_axes(svg, score_panel, 8000, "score, points");
    draw_axes(svg, level_panel, 50, "flood level and tank level, px");
    svg.line(PLOT_LEFT, level_panel.y(FLOOD_DEFEAT_LEVEL), PLOT_RIGHT,
             level_panel.y(FLOOD_DEFEAT_LEVEL), FLOOD_INK, true);
    svg.text(PLOT_RIGHT, level_panel.y(FLOOD_DEFEAT_LEVEL) - 4, "flood defeat", "end", FLOOD_INK);
    svg.line(PLOT_LEFT, level_panel.y(MEAL_LEVEL), PLOT_RIGHT, level_panel.y(MEAL_LEVEL), TANK_INK,
             true);
    svg.text(PLOT_RIGHT, level_panel.y(MEAL_LEVEL) + 14, "meal line", "end", TANK_INK);
    draw_curve(
        svg, score_panel, game, [](const BotSample& s) { return s.score; }, SCORE_INK);
    draw_curve(
        svg, level_panel, game, [](const BotSample& s) { return s.tank_level; }, TANK_INK);
    draw_curve(
        svg, level_panel, game, [](const BotSample& s) { return s.flood_level; }, FLOOD_INK);
    // A meal is marked on the score curve, at the height the score has reached once the meal is
    // counted.
    for (std::int32_t tick : game.meal_ticks) {
        svg.dot(score_panel.x(tick), score_panel.y(score_after(game, tick)), 4, MEAL_INK);
    }
    // Hits sit at the fixed level the flood drops to, not at a sampled one, so all of them lie on
    // one row.
    for (std::int32_t tick : game.hit_ticks) {
        svg.dot(level_panel.x(tick), level_panel.y(HIT_FLOOD_LEVEL), 3.5, HIT_INK);
    }
    // A negative unlock_tick means the cannon was never unlocked in this game.
    if (game.unlock_tick >= 0) {
        draw_event(svg, score_panel, level_panel, game.unlock_tick, "Reradortor unlocked");
    }
    // A game stopped by the tick limit has no ending of its own to mark.
    if (game.ending != BotEnding::tick_limit) {
        draw_event(svg, score_panel, level_panel, game.end_tick, ending_name(game.ending));
    }
    draw_legend(svg, 615);
    return svg.finish();
}

// Keeps the order of the games, so the result is not sorted by time.
std::vector<double> victory_ticks(const std::vector<BotGame>& games)
{
    std::vector<double> ticks;
    for (const BotGame& game : games) {
        if (game.ending == BotEnding::victory) {
            ticks.push_back(game.victory_tick);
        }
    }
    return ticks;
}

// Victories per bar, from the bar that holds the earliest to the latest's.
std::vector<int> victories_per_bar(const std::vector<double>& ticks, double first_bar)
{
    // ticks must not be empty, as the largest element is dereferenced, and first_bar must be the
    // bar of the earliest, or an index would fall below zero. With bars of 30 s, victories at 95 s
    // and 130 s lie in bars 3 and 4; first_bar is 3, so the counts are {1, 1}. Bars without a
    // victory in between stay as zeros.
    const double last_bar =
        std::floor(*std::max_element(ticks.begin(), ticks.end()) / VICTORY_BAR_TICKS);
    std::vector<int> counts(static_cast<std::size_t>(last_bar - first_bar) + 1, 0);
    for (double t : ticks) {
        ++counts[static_cast<std::size_t>(std::floor(t / VICTORY_BAR_TICKS) - first_bar)];
    }
    return counts;
}

std::string victory_chart(const std::vector<BotGame>& games)
{
    const std::vector<double> ticks = victory_ticks(games);
    Svg svg(CHART_W, 360);
    svg.text(PLOT_LEFT, 24,
             "Time to victory across " + std::to_string(games.size()) + " seeds (" +
                 std::to_string(ticks.size()) + " victories); games per bar of " +
                 fmt(VICTORY_BAR_TICKS / TICKS_PER_SECOND) + " s, a dot per game");
    // Leaves before the searches for a smallest and largest tick, which need at least one; the
    // chart is still a complete document with its title.
    if (ticks.empty()) {
        svg.text(PLOT_LEFT, 60, "No game reached the victory.");
        return svg.finish();
    }
    const double first_bar =
        std::floor(*std::min_element(ticks.begin(), ticks.end()) / VICTORY_BAR_TICKS);
    const std::vector<int> counts = victories_per_bar(ticks, first_bar);
    // At least 1, because the first bar holds the earliest victory; the panel can therefore divide
    // by it.
    const int most = *std::max_element(counts.begin(), counts.end());
    const Panel p{60, 280, static_cast<double>(most),
                  VICTORY_BAR_TICKS * static_cast<double>(counts.size())};
    // The panel counts its ticks from the first bar, so absolute ticks need origin taken off
    // before p.x, and the labels add it back.
    const double origin = first_bar * VICTORY_BAR_TICKS;  // ticks at the left edge
    for (int c = 0; c <= most; ++c) {
        svg.line(PLOT_LEFT, p.y(c), PLOT_RIGHT, p.y(c), GRID);
        svg.text(PLOT_LEFT - 6, p.y(c) + 4, std::to_string(c), "end");
    }
    // Runs one step past the last bar, because n bars have n + 1 edges to label; only the label is
    // drawn on that extra step.
    for (std::size_t i = 0; i <= counts.size(); ++i) {
        const double at = VICTORY_BAR_TICKS * static_cast<double>(i);
        if (i < counts.size()) {
            // The width of one bar is where its right edge would fall if it started at the left
            // edge. Taking 4 px off and shifting by 2 leaves a gap of 2 px on each side: with 10
            // bars, 79 px become 75.
            svg.rect(p.x(at) + 2, p.y(counts[i]), p.x(VICTORY_BAR_TICKS) - PLOT_LEFT - 4,
                     p.bottom - p.y(counts[i]), SCORE_INK);
        }
        svg.text(p.x(at), p.bottom + 32, minutes(static_cast<std::int32_t>(origin + at)), "middle");
    }
    // The dots show the exact times within the bars, in a row between the axis and the time
    // labels.
    for (double t : ticks) {
        svg.dot(p.x(t - origin), p.bottom + 12, 3, INK);
    }
    // The median lies between the earliest and the latest victory, so its line stays within the
    // bars.
    const double middle = median(ticks);
    svg.line(p.x(middle - origin), p.top - 14, p.x(middle - origin), p.bottom + 18, EVENT_INK,
             true);
    svg.text(p.x(middle - origin) + 4, p.top - 4,
             "median " + minutes(static_cast<std::int32_t>(middle)), "start", EVENT_INK);
    svg.line(PLOT_LEFT, p.bottom, PLOT_RIGHT, p.bottom, INK);
    svg.text(PLOT_LEFT, p.bottom + 60, "time of play until the victory, minutes:seconds");
    return svg.finish();
}

// A defeat is given as the tick before end_tick, while the time column of the table uses end_tick
// itself. Endings other than victory and the tick limit count as defeats and are named in
// parentheses.
std::string end_cell(const BotGame& game)
{
    switch (game.ending) {
        case BotEnding::victory:
            return "victory at " + std::to_string(game.victory_tick);
        case BotEnding::tick_limit:
            return "still playing at " + std::to_string(game.end_tick);
        default:
            return std::string("defeat at ") + std::to_string(game.end_tick - 1) + " (" +
                   ending_name(game.ending) + ")";
    }
}

// Ends right after the last row with no blank line, because medians_row is appended as one more
// row of the same Markdown table. Both must keep the same eight columns in the same order.
std::string table(const std::vector<BotGame>& games)
{
    std::ostringstream md;
    md << "| seed | unlock tick | end (tick) | time | final score | troll meals | hits | bites |\n"
       << "|---:|---:|---|---:|---:|---:|---:|---:|\n";
    for (const BotGame& g : games) {
        md << "| " << g.seed << " | " << (g.unlock_tick >= 0 ? std::to_string(g.unlock_tick) : "—")
           << " | " << end_cell(g) << " | " << minutes(g.end_tick) << " | " << g.final_score
           << " | " << g.meal_ticks.size() << " | " << g.hit_ticks.size() << " | " << g.bites
           << " |\n";
    }
    return md.str();
}

template <typename Field>
std::string median_of(const std::vector<BotGame>& games, Field field,
                      bool (*counts)(const BotGame&))
{
    // Only games that counts accepts take part, so a game that never unlocked the cannon does not
    // pull the median down with its negative tick.
    std::vector<double> values;
    for (const BotGame& g : games) {
        if (counts(g)) {
            values.push_back(field(g));
        }
    }
    // Checked before median is called, which returns 0 for an empty list; that would read as a
    // real tick 0.
    return values.empty() ? "—" : fmt(median(values));
}

// Each cell is a median taken by itself, so the row as a whole need not match any single game.
std::string medians_row(const std::vector<BotGame>& games)
{
    const auto all = [](const BotGame&) { return true; };
    const auto unlocked = [](const BotGame& g) { return g.unlock_tick >= 0; };
    const auto won = [](const BotGame& g) { return g.ending == BotEnding::victory; };
    const std::string victory = median_of(
        games, [](const BotGame& g) { return g.victory_tick; }, +won);
    // The time is worked out from the printed tick, and the dash has to be tested first because
    // std::stoi throws on text without a number.
    return "| **median** | " +
           median_of(
               games, [](const BotGame& g) { return g.unlock_tick; }, +unlocked) +
           " | victory at " + victory + " | " +
           (victory == "—" ? std::string("—") : minutes(std::stoi(victory))) + " | " +
           median_of(
               games, [](const BotGame& g) { return g.final_score; }, +all) +
           " | " +
           median_of(
               games, [](const BotGame& g) { return g.meal_ticks.size(); }, +all) +
           " | " +
           median_of(
               games, [](const BotGame& g) { return g.hit_ticks.size(); }, +all) +
           " | " +
           median_of(
               games, [](const BotGame& g) { return g.bites; }, +all) +
           " |\n";
}

// Shared by the games with and without the cannon. Each comparison adds 0 or 1 to its count.
std::string summary(const std::vector<BotGame>& games)
{
    int won = 0, energy = 0, flood = 0, limit = 0;
    // -1 stands for no unlock seen yet. The low mark needs a test for it, as std::min would keep
    // the -1; the high mark does not, since every real tick is larger.
    std::int32_t unlock_low = -1, unlock_high = -1;
    for (const BotGame& g : games) {
        won += g.ending == BotEnding::victory;
        energy += g.ending == BotEnding::energy;
        flood += g.ending == BotEnding::flood;
        limit += g.ending == BotEnding::tick_limit;
        if (g.unlock_tick >= 0) {
            unlock_low = unlock_low < 0 ? g.unlock_tick : std::min(unlock_low, g.unlock_tick);
            unlock_high = std::max(unlock_high, g.unlock_tick);
        }
    }
    std::ostringstream md;
    md << "Out of " << games.size() << " games: " << won << " victories, " << energy
       << " defeats because the energy ran out, " << flood << " because the field flooded, "
       << limit << " called off at the tick limit. ";
    // The range is left out when no game unlocked the cannon.
    if (unlock_low >= 0) {
        md << "The Reradortor was unlocked between tick " << unlock_low << " and tick "
           << unlock_high << " (" << minutes(unlock_low) << " to " << minutes(unlock_high) << ").";
    }
    md << "\n";
    return md.str();
}

}  // namespace

// Takes its list by value, as it sorts it. An even count gives the mean of the middle two: {3, 9,
// 5, 1} sorts to 1, 3, 5, 9 and gives (3 + 5) / 2 = 4. An empty list gives 0, so callers for whom
// 0 would mislead must check first.
double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Returns the index of the game whose end lies closest to the median end. When at least one game
// was won, only won games count, both for the median and for the choice. With wins ending at 100,
// 200, 400 and 500 the median is 300; 200 and 400 are equally close and the earlier in the list is
// taken. An empty list gives 0, which is then no valid index.
std::size_t typical_game(const std::vector<BotGame>& games)
{
    bool any_victory = false;
    for (const BotGame& g : games) {
        any_victory = any_victory || g.ending == BotEnding::victory;
    }
    std::vector<double> ends;
    for (const BotGame& g : games) {
        if (!any_victory || g.ending == BotEnding::victory) {
            ends.push_back(g.end_tick);
        }
    }
    const double middle = median(ends);
    std::size_t best = 0;
    double best_gap = -1;
    for (std::size_t i = 0; i < games.size(); ++i) {
        // Must be the same filter as the one for ends, or a lost game could be chosen by its
        // distance to the median of the won ones.
        if (any_victory && games[i].ending != BotEnding::victory) {
            continue;
        }
        const double gap = std::abs(games[i].end_tick - middle);
        // A negative best_gap means no candidate yet; the strict comparison keeps the first of
        // equals.
        if (best_gap < 0 || gap < best_gap) {
            best = i;
            best_gap = gap;
        }
    }
    return best;
}

namespace {

// The three medians are taken separately and may come from different games. The end tick loses its
// fraction, so a median of 1000.5 is shown as 1000.
std::string medians_sentence(const std::vector<BotGame>& games)
{
    std::vector<double> ends, scores, meals;
    for (const BotGame& g : games) {
        ends.push_back(g.end_tick);
        scores.push_back(g.final_score);
        meals.push_back(static_cast<double>(g.meal_ticks.size()));
    }
    const auto end = static_cast<std::int32_t>(median(ends));
    return "game over at tick " + std::to_string(end) + " (" + minutes(end) + "), " +
           fmt(median(scores)) + " points, " + fmt(median(meals)) + " troll meals.";
}

// Where a game's points came from: units emptied at the dumps, meals, hits.
std::string points_origin(const std::vector<BotGame>& games)
{
    std::vector<double> dumped, meals, hits;
    for (const BotGame& g : games) {
        const double from_meals = MEAL_POINTS * static_cast<double>(g.meal_ticks.size());
        const double from_hits = HIT_POINTS * static_cast<double>(g.hit_ticks.size());
        // At least 1, so a game that ended with no points does not divide by zero.
        const double total = std::max(1, g.final_score);
        meals.push_back(100 * from_meals / total);
        hits.push_back(100 * from_hits / total);
        // A remainder, not a count: whatever meals and hits do not explain is put down to the
        // dumps, so a new source of points would land here too. Of 40000 points with 10000 from
        // meals and 6000 from hits, the shares are 25, 15 and 60 percent.
        dumped.push_back(100 * (g.final_score - from_meals - from_hits) / total);
    }
    // The three medians are independent, so the printed shares need not add up to 100.
    return "Where the points come from (medians over the seeds): " + fmt(median(dumped)) +
           " % from units emptied at the dumps, " + fmt(median(meals)) + " % from troll meals, " +
           fmt(median(hits)) + " % from target hits.\n";
}

}  // namespace

// games must hold at least one game, since the typical one is indexed without a check. Its seeds
// are taken to run upwards without gaps from first_seed, and the second list to come from the same
// seeds; the text says so, but nothing here tests it. That second list only feeds a summary and a
// sentence of medians.
BalanceReport balance_report(const std::vector<BotGame>& games,
                             const std::vector<BotGame>& games_without_cannon,
                             std::int32_t tick_limit, std::uint32_t first_seed)
{
    BalanceReport report;
    const std::uint32_t last_seed = first_seed + static_cast<std::uint32_t>(games.size()) - 1;
    std::ostringstream md;
    // The figures come from constants and arguments and follow a change of tuning, but the
    // description of the bot's play is fixed text and has to be edited when the bot changes. The
    // step between seeds is printed as the difference of the clocks of seeds 1 and 0.
    md << "# Balance\n\n"
       << "How hard Rerador is, measured by its bot: a player that holds keys only from what the\n"
       << "screen shows (the character, the flood's edge, the open dump, the bucket figure, the\n"
       << "energy, air and stomach bars, the cannon, the target and the score) and plays through\n"
       << "the game's own world step and keyboard commands. It scoops part of a bucket per trip,\n"
       << "carries it to the open dump, eats while it scoops, and once the Reradortor is unlocked\n"
       << "keeps the barrel on the target and fires whenever the bar is full.\n\n"
       << "This page and its charts are written by one command, from the build folder:\n\n"
       << "    cmake --build build --target balance\n\n"
       << "Seeds " << first_seed << " to " << last_seed << ", one game each, to the victory, a "
       << "defeat or " << tick_limit << " ticks (" << minutes(tick_limit) << "), played through "
       << "the headless driver. A seed fixes the wall clock at the start (" << seeded_wall_clock(0)
       << " + " << seeded_wall_clock(1) - seeded_wall_clock(0) << " × (seed mod " << SEEDED_CLOCKS
       << ") seconds, a second in the past, so that its recording verifies; it then runs "
       << "with the ticks), from which the target's jumps are drawn, and the bot's own generator "
       << "(how full it fills the bucket on each trip, a hesitation before each shot). Ticks are "
       << "logic ticks, " << TICKS_PER_SECOND << " to a second; the box screens are answered with "
       << "Enter at once. One seed's game can be replayed tick by tick, with the world's state "
       << "printed every N ticks, by `build/rerador-headless --data build/data --bot SEED "
       << "--ticks T --every N`.\n\n"
       << "## Results\n\n"
       << summary(games) << "\n"
       << table(games) << medians_row(games) << "\n"
       << "Troll meals are worth " << MEAL_POINTS << " points each, hits " << HIT_POINTS
       << "; bites are the character's own.\n"
       << "Medians of ticks count only the games that reached that point.\n\n"
       << points_origin(games) << "\n"
       << "The bot reacts within a tick and aims to the degree; a person will likely need\n"
       << "longer than these times.\n\n"
       << "## Without the Reradortor\n\n"
       << "The same seeds, played by the same bot except that it never fires the cannon:\n\n"
       << summary(games_without_cannon) << "\n"
       << "Their medians: " << medians_sentence(games_without_cannon) << "\n\n";
    const BotGame& typical = games[typical_game(games)];
    // The image links use the chart names a new BalanceReport starts with, so the charts must be
    // saved under those names beside the page.
    md << "## A typical game\n\n"
       << "Seed " << typical.seed
       << ", the game whose end lies closest to the median. The flood drops to " << HIT_FLOOD_LEVEL
       << " at each hit; a meal takes " << MEAL_SIZE << " from the tank.\n\n"
       << "![Score, flood level and tank level of seed " << typical.seed << "]("
       << report.game_chart_name << ")\n\n"
       << "## Time to victory\n\n"
       << "![Distribution of the time to victory across the seeds](" << report.victory_chart_name
       << ")\n";
    report.markdown = md.str();
    // Draws the same game that the text above names, so the seed in the page and the one in the
    // chart's title agree.
    report.game_chart = game_chart(typical);
    report.victory_chart = victory_chart(games);
    return report;
}

}  // namespace rerador
