/*
 * Runs the fireworks: rockets climb, brake, go dark and burst into sparks, and both kinds draw
 * their trails through Emitter. In the player's show updateShow moves the sparks before the
 * rockets, so the sparks of a new burst first move in the next frame. Online bursts have no rocket
 * and fill a list of their own, which a task on the HUD steps until it is empty. The lists, the
 * queue of text lines, its lock and the wait between patterns are shared by the whole file;
 * patternWait alone carries over from show to show.
 */
#include "base/callback.h"
#include "base/ref.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/geometry.h"
#include "engine/sprite.h"
#include "model/festival/info_festival.h"
#include "runtime/cache_data.h"
#include "runtime/color_util.h"
#include "runtime/csv_parser.h"
#include "runtime/frame_looper.h"
#include "runtime/localization.h"
#include "runtime/ports/hud.h"
#include "runtime/sheet_util.h"
#include "runtime/sound.h"
#include "ui/ui_layout.h"
#include "world/clip/effect_string.h"
#include "world/clip/festival_show.h"
#include "world/clip/festival_utils.h"

#include <cmath>
#include <numbers>

namespace {

namespace act = engine::action;
using namespace FestivalShow;
using engine::Color;
using engine::Ease;
using engine::Vec2;
using FestivalUtils::Burst;
using std::numbers::pi;

constexpr int kFestivalRocketsTilesBack = 10;
constexpr double kTrailSpacing = 3;
constexpr double kDotScale = 0.8;
constexpr double kBrakingTicks = 20;
constexpr double kDarkTicks = 10;
constexpr int kPaleChannel = 150;
constexpr std::size_t kMostOnlineSparks = 50;
const std::string kTask = "hanabi_loop";

/// A point that flies and leaves a trail of fading dots.
struct Emitter {
    void fly(double ticks, engine::Node& container);
    void leaveDot(Vec2 at, engine::Node& container) const;
    /// Dims the trail to that share.
    void dim(double share);

    Thrown flight;
    Color color;
    double pOpacity = 255;
    double pTime = 0.5;
    // Starts one spacing in debt, so a trail begins only after some travel.
    double interLeft = -kTrailSpacing;
    bool isRocket = false;
    bool off = false;
};

struct Spark : Emitter {
    /// False when it has burnt out.
    bool age(double ticks);

    Color startColor;
    Color endColor;
    double lifeMax = 0;
    // Taken from lifeMax, which must therefore be declared first; the initialisers below leave
    // this member out.
    double life = lifeMax;
};

// Passes through three phases: climbing while both counters are absent, braking once boomReady is
// set, and dark once boomCount is set.
struct Rocket : Emitter {
    /// False when it is time to burst.
    bool age(double ticks, int itemID);

    double yTop = 0;
    std::optional<int> wenzi;
    std::optional<double> boomReady;
    std::optional<double> boomCount;
};

std::vector<Rocket> rockets;
std::vector<Spark> showSparks;
std::vector<Spark> onlineSparks;
std::vector<Row> lineQueue;
bool isLineLocked = false;
/// The rockets still to go before one may carry a pattern again.
int patternWait = 0;

Color mixed(Color from, Color to, double share) {
    return {std::lerp(from.r, to.r, share), std::lerp(from.g, to.g, share), std::lerp(from.b, to.b, share)};
}

void Emitter::fly(double ticks, engine::Node& container) {
    const Vec2 from = flight.position();
    flight.advance(ticks);
    flight.offset.y += flight.gSpeed * ticks;
    // A dark rocket keeps moving but leaves no more dots.
    if (off) return;

    const Vec2 move = flight.position() - from;
    const double bearing = std::atan2(move.y, move.x);
    // The remainder is carried over so that spacing does not depend on the frame rate. A first
    // move of 10 gives 10 - 3 = 7, hence two dots and 1 left; the next move of 10 gives 11, hence
    // three dots and 2 left.
    const double travel = move.length() + interLeft;
    const double dots = std::floor(travel / kTrailSpacing);
    interLeft = travel - dots * kTrailSpacing;
    for (int dot = 0; dot < dots; ++dot) {
        leaveDot(from + Vec2{std::cos(bearing), std::sin(bearing)} * (dot * kTrailSpacing), container);
    }
}

void Emitter::leaveDot(Vec2 at, engine::Node& container) const {
    const auto dot = make<engine::Sprite>("#map_assets_hanabi");
    dot->setPosition(at);
    dot->setColor(color);
    dot->setOpacity(pOpacity);
    dot->setScale(isRocket ? kDotScale * kDotScale : kDotScale);
    if (isRocket) dot->runAction(act::scaleTo(0.1, kDotScale, Ease::OutSine));
    // Each dot removes itself after fading, so no list holds it and a trail outlives its emitter.
    dot->runAction(act::sequence({act::fadeOut(pTime, Ease::OutSine), act::removeSelf()}));
    container.addChild(dot, kPieceDepth);
}

void Emitter::dim(double share) {
    pOpacity = 255 * share;
    // The lower bound keeps the fade from having no duration when the share reaches 0.
    pTime = std::max(0.01, 0.5 * share);
}

bool Spark::age(double ticks) {
    if (life <= 0) return false;
    life -= ticks;
    // The lower bound of 1 keeps the share positive after life has passed zero.
    const double share = std::max(1.0, life) / lifeMax;
    dim(share);
    // The fourth power turns the colour early: at half its life the share is 0.5, which leaves
    // only about 6% of the start colour.
    color = mixed(endColor, startColor, std::pow(share, 4));
    return true;
}

bool Rocket::age(double ticks, int itemID) {
    // The latest phase is tested first, because boomReady stays set after boomCount has been
    // started.
    if (boomCount) {
        if (*boomCount <= 0) return false;
        *boomCount -= ticks;
    } else if (boomReady && *boomReady <= 0) {
        // The sound begins with the dark phase, so it runs ahead of the burst by the length of
        // that phase.
        if (const std::string sound = InfoFestival::useItemSound(itemID, 2); !sound.empty()) Sound::playSound(sound);
        off = true;
        boomCount = kDarkTicks;
    } else if (boomReady) {
        dim(*boomReady / kBrakingTicks);
        *boomReady -= ticks;
    } else if (flight.position().y >= yTop) {
        boomReady = kBrakingTicks;
        // Until here decay is 1 and the speed constant. Over the 20 braking ticks it falls to
        // about 19%, since 0.92 to the 20th is 0.19.
        flight.decay = 0.92;
    }
    return true;
}

// ---- Patterns

struct Patterns {
    // Parallel to the weights: the same index belongs to the same pattern.
    std::vector<int> ids;
    std::vector<double> weights;
};

std::optional<int> drawPattern() {
    constexpr std::string_view kCacheKey = "FestivalUtils_wenziCache";
    // The sheet is read once; later draws use the cached lists.
    if (!CacheData::get<Patterns>(kCacheKey)) {
        Patterns patterns;
        for (const Row& row : CsvParser::getCsvList("hanabi_wenzi")) {
            // Also keeps the division below from meeting a zero.
            if (row.number("rare") <= 0) continue;
            patterns.ids.push_back(row.id());
            // A pattern with a rarity of 4 weighs 0.25, a quarter of one with a rarity of 1.
            patterns.weights.push_back(1 / row.number("rare"));
        }
        CacheData::set(kCacheKey, patterns);
    }
    const Patterns& patterns = *CacheData::get<Patterns>(kCacheKey);
    const auto position = SheetUtil::getPowerRandomIndex(patterns.weights);
    if (!position) return {};
    // The drawn position counts from 1.
    return patterns.ids[*position - 1];
}

/// The pattern's own colour, or else a pale one.
Color colorFor(std::optional<int> wenzi) {
    const Row row = wenzi ? CsvParser::getCsvData("hanabi_wenzi", *wenzi) : nullptr;
    if (!row || !row.isSet("color_1")) return randomColor(kPaleChannel);
    const Color first = ColorUtil::getC3B(row.text("color_1"));
    // With two colours given, each call picks a random blend between them.
    return row.isSet("color_2") ? mixed(first, ColorUtil::getC3B(row.text("color_2")), Unseeded::next()) : first;
}

// The burst must carry a pattern, which hanabiBoom checks before it calls this.
void burstIntoPattern(const Burst& burst, std::vector<Spark>& sparks) {
    /// A stroke's spark slows down so as to cover about this many times its first step.
    constexpr double kStrokeSteps = 15;
    const Row row = CsvParser::getCsvData("hanabi_wenzi", *burst.wenzi);
    // One turn of up to 60 degrees either way for the whole burst, so the figure is tilted but
    // keeps its shape.
    const double turn = (Unseeded::next() - 0.5) * 2 * pi / 3;
    // The sheet gives a percentage: 50 becomes 0.5 * 1.2 = 0.6. Without a scale the figure shrinks
    // to its centre.
    const double size = SheetUtil::getNumber(row["scale"]).value_or(0) / 100 * kBurstScale;
    const auto placed = [&](const std::string& text) {
        const Parameters point(text);
        const Vec2 given{point.number(1, 0), point.number(2, 0)};
        const double bearing = std::atan2(given.y, given.x) + turn;
        return Vec2{std::cos(bearing), std::sin(bearing)} * (given.length() * size);
    };
    for (const Cell& cell : SheetUtil::getColumnValueList(row, "line_")) {
        // Each cell holds one stroke as two points, such as "0,0~30,0". At size 1 its spark starts
        // at speed 2 and, with the default decay, covers about 33 in 40 ticks.
        const Parameters ends(cell.text(), "~");
        const Vec2 from = placed(ends.text(1));
        const Vec2 stroke = placed(ends.text(2)) - from;
        const Thrown flight{.center = burst.at + from,
                            .angle = std::atan2(stroke.y, stroke.x),
                            .speed = stroke.length() / kStrokeSteps,
                            .g = 0.01};
        sparks.push_back(
            {{.flight = flight, .color = burst.color, .pTime = 0.65}, burst.color, burst.color, randomWhole(40, 60)});
    }
}

void burstPlainly(const Burst& burst, std::vector<Spark>& sparks, bool isOnline) {
    // In seven bursts out of ten the sparks fade to one common colour; otherwise each has its own.
    const auto sharedEnd = Unseeded::next() < 0.7 ? std::optional(randomColor(kPaleChannel)) : std::nullopt;
    const bool isRing = SheetUtil::getInteger("1:7;2:3") == 2;
    const int count = Unseeded::nextInt(16, 20);
    const Thrown ring{.center = burst.at,
                      .radius = (Unseeded::next() * 0.3 + 0.7) * kBurstScale,
                      .speed = Unseeded::next() * 2 + 8,
                      .g = 0.03};
    for (int i = 1; i <= count; ++i) {
        Thrown flight = ring;
        double life = 0;
        if (isRing) {
            // Each spark gets its own sector: with 18 sparks, number i flies somewhere between i *
            // 20 and (i + 1) * 20 degrees, so the ring has no large gap.
            flight.angle = 2 * pi / count * (i + Unseeded::next());
            life = randomWhole(40, 50);
        } else {
            flight.angle = Unseeded::next() * 2 * pi;
            flight.speed = Unseeded::next() * 2 + 10;
            flight.g = 0.05;
            // Spreads the sparks between 0.24 and 1.2 of their path, which fills the inside of the
            // burst.
            flight.radius = ((1 - std::sin(Unseeded::next() * pi)) * 0.8 + 0.2) * kBurstScale;
            // Only in the player's own show do some sparks burn for longer.
            life = !isOnline && Unseeded::next() < 0.4 ? randomWhole(60, 70) : randomWhole(30, 40);
        }
        sparks.push_back({{flight, burst.color}, burst.color, sharedEnd.value_or(randomColor(kPaleChannel)), life});
    }
}

// ---- Each frame

void updateSparks(std::vector<Spark>& sparks, double ticks, engine::Node& container) {
    for (auto spark = sparks.begin(); spark != sparks.end();) {
        spark->fly(ticks, container);
        spark = spark->age(ticks) ? spark + 1 : sparks.erase(spark);
    }
}

// Needs a running show, since the sky is dereferenced.
void updateShow(double ticks, int itemID) {
    const auto container = sky();
    updateSparks(showSparks, ticks, *container);
    for (auto rocket = rockets.begin(); rocket != rockets.end();) {
        rocket->fly(ticks, *container);
        if (rocket->age(ticks, itemID)) {
            ++rocket;
            continue;
        }
        FestivalUtils::checkHanabiLines();
        flash();
        // Reads the rocket, so it must precede the erase. It adds only to the sparks, which leaves
        // the iterator over the rockets valid.
        FestivalUtils::hanabiBoom({rocket->flight.position(), rocket->color, rocket->wenzi});
        rocket = rockets.erase(rocket);
    }
}

std::string nextLine() {
    // Shuffled anew only when used up, so within a queue no row comes twice. An empty sheet yields
    // an empty line.
    if (lineQueue.empty()) lineQueue = Random::randomOrder(CsvParser::getCsvList("lines_hanabi"));
    if (lineQueue.empty()) return {};
    const Row row = lineQueue.front();
    lineQueue.erase(lineQueue.begin());
    return row.text(Localization::getLang());
}

}

// Leaves the online sparks alone, as they do not belong to the show.
void FestivalShow::dropRockets() {
    rockets.clear();
    showSparks.clear();
}

void FestivalShow::clearRockets() {
    dropRockets();
    onlineSparks.clear();
    lineQueue.clear();
    isLineLocked = false;
}

namespace FestivalUtils {

void startHanabi(const Ref<ClipOnMap>& unit, int itemID, const Ref<UILayout>& sky) {
    // Stopping a show takes its labels away, perhaps before their callback has released the lock;
    // left set, it would keep this show without lines.
    isLineLocked = false;
    lineQueue.clear();
    start(unit, kFestivalRocketsTilesBack, sky, kTask, [itemID](double ticks) { updateShow(ticks, itemID); });
}

void stopHanabi(const Ref<ClipOnMap>& unit) {
    stop(unit);
}

void hanabiShot() {
    const auto [width, height] = engine::Director::viewSize();
    Rocket rocket;
    rocket.isRocket = true;
    // Starts 100 below the lower edge and flies straight up at constant speed until it reaches
    // yTop.
    rocket.flight = {.center = {randomWhole(width / 5, width * 3 / 4), -100},
                     .angle = pi / 2,
                     .speed = 3 + Unseeded::next(),
                     .decay = 1};
    rocket.yTop = randomWhole(height / 3, height * 4 / 5);
    // After a rocket that may carry a pattern, a wait of 2 makes the next two plain ones.
    if (patternWait <= 0) {
        rocket.wenzi = drawPattern();
        patternWait = SheetUtil::getInteger("0:2;1:10;2:20;3:10");
    } else {
        --patternWait;
    }
    rocket.color = colorFor(rocket.wenzi);
    // Moves only while a show runs; starting one drops the rockets fired before.
    rockets.push_back(rocket);
}

void hanabiBoom(const Burst& burst, bool isOnline) {
    auto& sparks = isOnline ? onlineSparks : showSparks;
    if (burst.wenzi) return burstIntoPattern(burst, sparks);
    burstPlainly(burst, sparks, isOnline);
}

void checkHanabiLines() {
    constexpr double kReadingTime = 3;
    constexpr double kLeaveTime = 0.2;
    constexpr double kPause = 0.5;
    const auto container = sky();
    // Tested before nextLine is called, so that no line is used up while another is still being
    // read.
    if (isLineLocked || !container) return;
    const auto labels = container->createUbbOnFlag("flag_lines", nextLine()).labels;
    if (labels.empty()) return;

    // Set only once there are labels, because the last label's callback is what releases it.
    isLineLocked = true;
    const double perLabel = Localization::isAlphabet() ? 0.05 : 0.08;
    double delay = kReadingTime;
    for (const auto& label : labels) {
        // The labels leave one after another: with 20 of them at 0.05 the first goes at 3.05
        // seconds and the last at 4, the group is removed at 4.2 and the next line is allowed at
        // 4.7.
        delay += perLabel;
        label->setOpacity(220);
        label->runAction(
            act::sequence({act::delay(delay), act::together({act::moveBy(kLeaveTime, {0, 5}, Ease::OutSine),
                                                             act::fadeOut(kLeaveTime, Ease::OutSine)})}));
    }
    labels.back()->runAfter(delay + kLeaveTime, [layout = container.get()] {
        layout->removeLabelGroupOnFlag("flag_lines");
        // Runs on the layout, because the labels have just been removed.
        layout->runAfter(kPause, [] { isLineLocked = false; });
    });
}

void hanabiOnline(Ref<UILayout> hud) {
    if (!hud) hud = ports::adventureUI();
    if (!hud || onlineSparks.size() > kMostOnlineSparks) return;
    const auto [width, height] = engine::Director::viewSize();
    Burst burst{.at = {randomWhole(width / 4, width * 3 / 4), randomWhole(height / 4, height * 3 / 4)}};
    // Does not touch patternWait, so online bursts leave the order of the player's rockets
    // unchanged.
    if (Unseeded::next() < 0.5) burst.wenzi = drawPattern();
    burst.color = colorFor(burst.wenzi);
    hanabiBoom(burst, true);

    hud->addEnterFrame(kTask, [screen = hud.get()](double seconds) {
        updateSparks(onlineSparks, seconds * FrameLooper::kFramesPerSecond, *screen);
        if (onlineSparks.empty()) screen->removeEnterFrame(kTask);
    });
}

}
