#include "world/story/pop_hint.h"

#include "engine/action.h"
#include "engine/director.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/ports/hud.h"
#include "runtime/sheet_util.h"
#include "ui/clear_place.h"
#include "ui/layer_config.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_base.h"
#include "ui/ui_manager.h"
#include "world/battle/war_machine.h"
#include "world/clip/drop_item.h"
#include "world/story/drama_manager.h"
#include "world/story/story_text.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>

using engine::Rect;
using engine::Vec2;

namespace {

constexpr double kHintLetterSeconds = 0.025;
constexpr double kHintFadeSeconds = 0.1;
constexpr double kOverWaitSeconds = 0.2;
constexpr double kMoveSeconds = 0.3;
/// How often a shown bubble looks whether the view has brought what it keeps clear of under it.
constexpr double kLookAgainSeconds = 0.1;
/// Closer than this, a bubble stands where it was sent.
constexpr double kStillGap = 0.5;
/// A text of this height makes the bubble grow by all that it has beyond `kRoomForText`.
constexpr double kTallText = 78;
constexpr double kRoomForText = 65;
constexpr double kTargetGap = 30;
/// Of the bubble's distance from the middle of the screen, what is left after it has been pulled in.
constexpr double kPull = 0.75;
constexpr double kEdgeGap = 50;
/// How far a bubble keeps below the top of the view, from its lower edge.
constexpr double kRoomAbove = 150;
/// Between an anchored bubble and what it keeps clear of, and the view's edges.
constexpr double kClearGap = 12;
/// An anchored bubble narrows no further for lack of room: below that its words would stand a word a line.
constexpr double kLeastWidth = 320;
/// A panel wider and taller than this share of the view is no obstacle: the bubble has nowhere else to go.
constexpr double kMostOfTheView = 0.9;
constexpr int kHintHeadDepth = 100;
/// The bubble's border, which the portrait leaves whole.
constexpr double kHeadBorder = 4;
constexpr double kOptionHeight = 90;
/// A hero's figure is at least this wide, however narrow its feet.
constexpr double kLeastFigureWidth = 44;
/// A piece of loot's figure is at least this wide.
constexpr double kLeastLootWidth = 30;
/// Farther than this from its target, a bubble beside it no longer reads as its words.
constexpr double kBesideReach = 80;
/// How much narrower each width is that a bubble tries to stand nearer its target.
constexpr double kNarrowingStep = 20;

struct KeptClear {
    Weak<engine::Node> screen;
    Callback<std::vector<Rect>()> boxes;
    /// What the words leave where they find room, and may cover where they find none.
    Callback<std::vector<Rect>()> spared;
};

/// Whether the words look for a place clear of what the screen on top spares as well as of what it keeps.
enum class Spared : bool { Kept, Covered };
std::vector<KeptClear> keptClear;

Row hintRow(const TextId& id) {
    const Row row = CsvParser::findCsvData("hint", id);
    return row ? row : Row::of({{"text", id.text()}});
}

/// The node's content box on the screen, less its anchor, as the bubble stands beside it.
Rect rectOf(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    const Vec2 toAnchor{node.getAnchor().x * size.width, node.getAnchor().y * size.height};
    return {node.getParent()->toScreen(node.getPosition()) - toAnchor, size};
}

Vec2 anchorOf(const Row& row) {
    const auto parts = StringUtil::split(row.text("anchor"), ",");
    return {Cell(parts[0]).number(0.5), parts.size() > 1 ? Cell(parts[1]).number(0.5) : 0.5};
}

/// The middle of a bubble that stands diagonally beside the target, towards the middle of the screen.
Vec2 centreBeside(const Rect& target, engine::Size bubble) {
    const Vec2 middle = engine::Director::viewSize().center();
    const Vec2 reach = bubble.center() + Vec2(kTargetGap, kTargetGap);
    const Vec2 beside{target.center().x < middle.x ? target.right() + reach.x : target.x - reach.x,
                      target.center().y < middle.y ? target.top() + reach.y : target.y - reach.y};
    return middle + (beside - middle) * kPull;
}

class Bubble final : public UI_base {
public:
    Bubble() : UI_base("pop_hint", BIG_TYPE::BOTTOM) {}

    /// `pointedAt` is the node that the target is the box of, if any: the bubble follows it while it comes to rest, as
    /// a pop-up that slides in under its words.
    void showHint(const Rect& target, const Row& row, const POP_hint::Options& options, bool isNew,
                  const Ref<engine::Node>& pointedAt = {}) {
        POP_hint::isOver = false;
        stopAllActions();
        const bool isMirrored = target.center().x < engine::Director::viewSize().width / 2;
        const std::string text = options.isTest && options.testText ? *options.testText : row.text("text");
        const bool isFull = !row.isSet("head");
        const double width =
            nearerWidth(target, row, options, text, isMirrored, widthFor(target, row, options, text, isMirrored));
        const double growth = arrange(width, isMirrored, text, isFull, options.isTest, true);
        showHead(row, growth, isMirrored);
        const Vec2 position = clearPlaceFor(target, row, options, growth);
        if (isNew) {
            setPosition(position);
        } else {
            runAction(engine::action::moveTo(kMoveSeconds, position, engine::Ease::OutSine));
        }
        shown_ = Shown{.target = target,
                       .row = row,
                       .options = options,
                       .text = text,
                       .isMirrored = isMirrored,
                       .growth = growth,
                       .at = position,
                       .headsUnder = headsUnder(boxAt(position)),
                       .over = PopManager::topScreen(),
                       .pointedAt = pointedAt};
        // The view may still be moving, as it turns to the spoils after a fight, and the screen over the one that the
        // words speak of may still be closing, as the answer to a tap comes some frames later: the words make way.
        if ((isAnchored(row, options) || pointedAt) && !options.isTest)
            runEvery(kLookAgainSeconds, [this] { lookAgain(); });
        if (options.isTest || row.integer("emotion") != 1) return;
        // A shake ends where it began, so it waits for the move.
        runAfter(isNew ? 0 : kMoveSeconds, [this] { Style::makeShock(refOf(this)); });
    }

    void setTap(Callback<void()> handler) {
        const auto box = component("bg");
        box->removeTap();
        if (!handler) return box->removeTouchable();
        box->toTouchable();
        box->addTap([handler = std::move(handler)] {
            if (POP_hint::isOver) handler();
        });
    }

private:
    /// Returns the text's height.
    double setText(const std::string& source, bool isFull, bool isTest) {
        for (const char* tag : {"flag_text", "flag_text_full"}) {
            removeLabelOnFlag(tag);
            removeLabelGroupOnFlag(tag);
        }
        const RichText text =
            createUbbOnFlag(isFull ? "flag_text_full" : "flag_text", StoryText::expand(source),
                            {.align = Style::left, .valign = Style::vtop, .wrap = true}, Localization::isAlphabet());
        if (isTest) return POP_hint::textHeight = text.height;

        double typing = 0;
        if (Localization::isAlphabet()) {
            StoryText::fadeIn(text, kHintFadeSeconds);
        } else {
            typing = animateUbb(text, {.defaultInterval = kHintLetterSeconds, .defaultLineInterval = 0});
        }
        runAfter(typing + kOverWaitSeconds, [] { POP_hint::isOver = true; });
        return text.height;
    }

    void showHead(const Row& row, double growth, bool isMirrored) {
        if (!row.isSet("head")) {
            head_.clear();
            return removeIconOnFlag("flag_head");
        }
        UIFlag& place = flag("flag_head");
        place.y -= growth;
        place.height += growth;
        if (head_ == row.text("head") && headAt_ == place.origin()) return;
        head_ = row.text("head");
        headAt_ = place.origin();
        const std::string picture = IconManager::getHead(head_, row.integer("emoji"));
        const IconOptions options{.fit = SCALE_TYPE::LARGE, .depth = kHintHeadDepth, .align = ALIGN_TYPE::BOTTOM};
        auto portrait = createIconOnFlag("flag_head", picture, options);
        // Covering its place, grown with words of many lines, the portrait spreads sideways as much as it grows: in a
        // narrowed bubble it would reach out of the bubble and over the words. It then fills the room between them.
        const double room = roomForHead(place);
        if (portrait && portrait->fittedSize.width > room) {
            const Rect grown = place;
            place.x = place.center().x - room / 2;
            place.width = room;
            portrait = createIconOnFlag(
                "flag_head", picture, {.fit = SCALE_TYPE::SMALL, .depth = kHintHeadDepth, .align = ALIGN_TYPE::BOTTOM});
            static_cast<Rect&>(place) = grown;
        }
        if (portrait) portrait->setFlippedX(isMirrored);
    }

    /// As wide as the portrait may be about its place's middle: as far as the words on one side, and the bubble's
    /// edge, less its border, on the other.
    double roomForHead(const Rect& place) {
        const Rect& words = flag("flag_text");
        const double middle = place.center().x;
        const double toWords = middle > words.center().x ? middle - words.right() : words.x - middle;
        const double toEdge = std::min(middle, component("bg")->width - middle) - kHeadBorder;
        return 2 * std::max(place.width / 2, std::min(toWords, toEdge));
    }

    /// Lays the bubble out at that width, with its text, and returns how much taller than built the text makes it.
    double arrange(double width, bool isMirrored, const std::string& text, bool isFull, bool isTest, bool isShown) {
        const auto box = component("bg");
        const double narrower = box->originalWidth - width;
        for (const char* tag : {"flag_text", "flag_text_full", "flag_head"}) flag(tag).restore();
        flag("flag_text").width -= narrower;
        flag("flag_text_full").width -= narrower;
        flag("flag_head").x -= narrower;
        if (isMirrored) {
            for (const char* tag : {"flag_text", "flag_head"}) flag(tag).x = width - flag(tag).right();
        }
        const double height = setText(text, isFull, isTest || !isShown);
        const double growth = height >= kTallText ? height - kRoomForText : 0;
        box->setSize(width, box->originalHeight + growth);
        box->setPos({}, box->originalY - growth);
        return growth;
    }

    /// An anchored bubble that finds no clear place at its built width narrows to the widest column that the view
    /// leaves free beside what it must keep clear of, if that is not too narrow for its words. One that would stand
    /// over the head of a character in sight, anchored or beside its target, narrows to the widest column that leaves
    /// those heads clear too. A test measures the words at the built width, whatever stands open under its panel.
    double widthFor(const Rect& target, const Row& row, const POP_hint::Options& options, const std::string& text,
                    bool isMirrored) {
        const double built = component("bg")->originalWidth;
        if (options.isTest) return built;
        const bool isAnchoredHere = isAnchored(row, options);
        const std::vector<Rect> obstacles = isAnchoredHere ? obstaclesFor(target, options) : besideObstacles(target);
        const engine::Size view = engine::Director::viewSize();
        const bool isFull = !row.isSet("head");
        const double growth = arrange(built, isMirrored, text, isFull, options.isTest, false);
        const Rect box = boxAt(placeFor(target, row, options.isCenter) + Vec2(0, growth));
        if (ClearPlace::moveClear(box, obstacles, view, kClearGap)) {
            // Where the words at their width would stand over a character's head, they narrow to the widest column
            // that leaves every head clear, or else those of the ones who stroll about or keep a post.
            const Characters characters = charactersInSight();
            std::vector<Rect> withFaces = obstacles;
            std::ranges::copy(characters.faces, std::back_inserter(withFaces));
            if (withFaces.size() == obstacles.size() || ClearPlace::moveClear(box, withFaces, view, kClearGap))
                return built;
            std::vector<Rect> withHeads = obstacles;
            for (size_t index = 0; index < characters.faces.size(); ++index) {
                if (!characters.isKeeper[index]) withHeads.push_back(characters.faces[index]);
            }
            const auto columnOf = [&](const std::vector<Rect>& kept) -> std::optional<double> {
                const auto column = ClearPlace::widestColumn(kept, view, component("bg")->height, kClearGap);
                if (!column || column->second - column->first < kLeastWidth) return std::nullopt;
                return std::min(built, column->second - column->first);
            };
            if (const auto width = columnOf(withFaces)) return *width;
            if (ClearPlace::moveClear(box, withHeads, view, kClearGap)) return built;
            return columnOf(withHeads).value_or(built);
        }
        if (!isAnchoredHere) return built;
        const auto column = ClearPlace::widestColumn(obstacles, view, component("bg")->height, kClearGap);
        if (!column || column->second - column->first < kLeastWidth) return built;
        return std::min(built, column->second - column->first);
    }

    /// A bubble beside its target that finds its clear place at that width out of reach of the target, as the party
    /// stands between them, narrows step by step until it finds one within reach, if it does before it grows too
    /// narrow for its words.
    double nearerWidth(const Rect& target, const Row& row, const POP_hint::Options& options, const std::string& text,
                       bool isMirrored, double width) {
        if (options.isTest || isAnchored(row, options) || !(target.width > 0 && target.height > 0)) return width;
        const bool isFull = !row.isSet("head");
        const auto reaches = [&](double tried) {
            const double growth = arrange(tried, isMirrored, text, isFull, false, false);
            return gapBetween(boxAt(clearPlaceFor(target, row, options, growth)), target) <= kBesideReach;
        };
        if (reaches(width)) return width;
        for (double tried = width - kNarrowingStep; tried >= kLeastWidth; tried -= kNarrowingStep) {
            if (reaches(tried)) return tried;
        }
        return width;
    }

    /// How far apart the boxes stand, corner to corner where they stand apart both ways.
    static double gapBetween(const Rect& one, const Rect& other) {
        const double across = std::max({0.0, one.x - other.right(), other.x - one.right()});
        const double upOrDown = std::max({0.0, one.y - other.top(), other.y - one.top()});
        return std::hypot(across, upOrDown);
    }

    static bool isAnchored(const Row& row, const POP_hint::Options& options) {
        return options.isCenter || row.isSet("anchor");
    }

    /// The party's figures, and in a fight every fighter's, while no screen stands over the map.
    static std::vector<Rect> partyInSight() {
        std::vector<Rect> figures;
        if (const auto screen = PopManager::top(); screen && screen->isShown()) return figures;
        // The player walks alone before the first hire.
        std::vector<Ref<Hero>> party = TeamManager::getUnits();
        if (const Ref<Player> player = Player::current.lock();
            player && std::ranges::find(party, player) == party.end())
            party.emplace_back(player);
        for (const Ref<Hero>& hero : party) {
            if (!hero) continue;
            if (const auto figure = hero->figureOnScreen(kLeastFigureWidth)) figures.push_back(*figure);
        }
        // In a fight the words leave every fighter in sight, the enemies that a lesson asks to aim at too.
        if (!WarMachine::on()) return figures;
        for (const auto& unit : WarMachine::getUnits()) {
            if (!unit) continue;
            if (const auto figure = unit->figureOnScreen(kLeastFigureWidth)) figures.push_back(*figure);
        }
        return figures;
    }

    /// What a fight left for the party in sight, while no screen stands over the map: the loot lying about, and the
    /// chests, drops of life and portals that a beaten pack leaves once they have appeared.
    static std::vector<Rect> lootInSight() {
        std::vector<Rect> figures;
        if (const auto screen = PopManager::top(); screen && screen->isShown()) return figures;
        for (const Ref<ClipOnMap>& clip : ClipOnMap::getUnitList({"dropItem"})) {
            const auto drop = clip.as<DropItem>();
            if (!drop || drop->alreadyRemoved || drop->getLocked) continue;
            if (const auto figure = drop->figureOnScreen(kLeastLootWidth)) figures.push_back(*figure);
        }
        for (const Ref<Npc>& left : Npc::all()) {
            if (left->npcType != Npc::TYPE::RELIC || left->isHidden() || !left->getParent()) continue;
            if (const auto figure = left->figureOnScreen(kLeastLootWidth)) figures.push_back(*figure);
        }
        return figures;
    }

    /// The buttons of the ring open on the map, and their bubbles, while no screen stands over the map.
    static std::vector<Rect> ringInSight() {
        if (const auto screen = PopManager::top(); screen && screen->isShown()) return {};
        return ports::openRingBoxes();
    }

    /// What the words speak of where they point at a button of the ring open on the map: the unit the ring is for, as
    /// the gate whose Descend the gate's lesson points at. Its words once lay over the arch's upper half.
    static std::optional<Rect> ringUnitSpokenOf(const Rect& target) {
        if (!(target.width > 0 && target.height > 0)) return std::nullopt;
        const std::vector<Rect> ring = ringInSight();
        if (std::ranges::none_of(ring, [&](const Rect& button) { return meets(button, target); })) return std::nullopt;
        return ports::openRingUnitBox();
    }

    /// What moves under a shown bubble with the view: the party, the loot, the buttons of the ring open beside them
    /// (the spoils' words ask for the chest's Take) and what the words speak of.
    static std::vector<Rect> onTheMapInSight() {
        std::vector<Rect> figures = partyInSight();
        std::ranges::move(lootInSight(), std::back_inserter(figures));
        std::ranges::move(ringInSight(), std::back_inserter(figures));
        if (const auto subject = subjectInSight()) figures.push_back(*subject);
        return figures;
    }

    /// The characters in sight while no screen stands over the map: whole, with the marks of their tasks over them,
    /// and their heads alone, from the chin up to the top of those marks.
    struct Characters {
        std::vector<Rect> figures;
        std::vector<Rect> faces;
        /// Of the faces, those of the keepers of buildings.
        std::vector<bool> isKeeper;
    };

    /// Those who keep a post of their own, as the gatekeeper beside the gate, and those who stroll about, as Lily, with
    /// their figures and faces; and those who keep a building of the camp standing on a tile of their own, as the
    /// traveller and the bard, with their faces in both, as the words may stand over their bodies beside the stalls.
    static Characters charactersInSight() {
        Characters found;
        if (const auto screen = PopManager::top(); screen && screen->isShown()) return found;
        for (const Ref<Npc>& character : Npc::all()) {
            if (character->npcType != Npc::TYPE::NPC || !character->isVisible() || !character->getParent()) continue;
            const bool isKeeper = character->data.isSet("building");
            // A building itself stands on more than one tile, and a thing kept on a tile of its own, as the camp's fire
            // or the nest, is drawn one way only: neither has a head to keep in sight.
            if (isKeeper && (character->size > 1 || character->one)) continue;
            const auto figure = character->figureWithMarks(kLeastFigureWidth);
            if (!figure) continue;
            const auto face = character->faceOnScreen(kLeastFigureWidth);
            const Rect head = face ? Rect{figure->x, face->y, figure->width, figure->top() - face->y} : *figure;
            found.faces.push_back(head);
            found.isKeeper.push_back(isKeeper);
            found.figures.push_back(isKeeper ? head : *figure);
        }
        return found;
    }

    /// Whether the boxes meet over more than a rounding of their edges.
    static bool meets(const Rect& box, const Rect& other) {
        const Rect common = box.intersection(other);
        return common.width > 0.5 && common.height > 0.5;
    }

    /// Where no place is clear of the obstacles and every character's face: of the places clear of the obstacles and
    /// of all the faces but one or two, the one that covers the fewest heads of those who stroll about or keep a post,
    /// then the fewest of the rest (the keepers' heads, the figures), then the nearest.
    std::optional<Vec2> leastCoveringMove(Vec2 position, const std::vector<Rect>& obstacles,
                                          const Characters& characters, engine::Size view) const {
        const std::vector<Rect>& faces = characters.faces;
        const Rect box = boxAt(position);
        std::optional<Vec2> best;
        std::tuple<int, int, double> bestScore{};
        const auto consider = [&](const std::vector<size_t>& left) {
            std::vector<Rect> kept = obstacles;
            for (size_t index = 0; index < faces.size(); ++index) {
                if (std::ranges::find(left, index) == left.end()) kept.push_back(faces[index]);
            }
            const auto move = ClearPlace::moveClear(box, kept, view, kClearGap);
            if (!move) return;
            const Rect moved{box.x + move->x, box.y + move->y, box.width, box.height};
            int heads = 0;
            int rest = 0;
            for (size_t index = 0; index < faces.size(); ++index) {
                if (meets(moved, faces[index])) ++(characters.isKeeper[index] ? rest : heads);
            }
            rest += static_cast<int>(
                std::ranges::count_if(characters.figures, [&](const Rect& figure) { return meets(moved, figure); }));
            const std::tuple<int, int, double> score{heads, rest, std::hypot(move->x, move->y)};
            if (best && score >= bestScore) return;
            best = *move;
            bestScore = score;
        };
        for (size_t one = 0; one < faces.size(); ++one) {
            consider({one});
            for (size_t other = one + 1; other < faces.size(); ++other) consider({one, other});
        }
        consider({});
        return best;
    }

    /// The figure of the map object that the words speak of, as the shrine whose nearness began the lesson, while it
    /// stands in sight.
    static std::optional<Rect> subjectInSight() {
        const std::optional<MapPoint> place = DramaManager::getPresetUnit();
        if (!place) return std::nullopt;
        if (const auto screen = PopManager::top(); screen && screen->isShown()) return std::nullopt;
        for (const Ref<Npc>& object : Npc::all()) {
            if (object->isVisible() && object->getParent() && object->position() == *place)
                return object->figureOnScreen(kLeastFigureWidth);
        }
        return std::nullopt;
    }

    /// The panel of the screen on top, unless it is about as large as the view, which leaves a bubble nowhere else to
    /// go.
    static std::optional<Rect> topPanel() {
        const auto screen = PopManager::topScreen();
        if (!screen || !screen->hasComponent("bg") || !screen->isShown()) return std::nullopt;
        const Rect panel = screen->getComponentByTag("bg")->getScreenBox();
        const engine::Size view = engine::Director::viewSize();
        if (panel.width >= view.width * kMostOfTheView && panel.height >= view.height * kMostOfTheView)
            return std::nullopt;
        return panel;
    }

    /// The panel on top, where the target lies in it: a bubble beside a button of a pop-up leaves what the pop-up
    /// says in sight where the view has room beside it.
    static std::optional<Rect> panelAround(const Rect& target) {
        const auto panel = topPanel();
        if (!panel || !(target.width > 0 && target.height > 0)) return std::nullopt;
        const Rect common = panel->intersection(target);
        if (common.width <= 0 || common.height <= 0) return std::nullopt;
        return panel;
    }

    /// What a bubble beside its target leaves clear: the target, the HUD's strips, the party, the buttons of the ring
    /// open beside them, what the words speak of and what the screen on top keeps clear, as the wild map's counters and
    /// the names of its spots.
    static std::vector<Rect> besideObstacles(const Rect& target) {
        std::vector<Rect> boxes = ports::hudArea(HudArea::Only::Strips).strips;
        if (target.width > 0 && target.height > 0) boxes.push_back(target);
        std::ranges::move(partyInSight(), std::back_inserter(boxes));
        std::ranges::move(ringInSight(), std::back_inserter(boxes));
        if (const auto subject = subjectInSight()) boxes.push_back(*subject);
        std::ranges::move(keptClearOnTop(), std::back_inserter(boxes));
        return boxes;
    }

    /// What an anchored bubble leaves clear: what its row points at, the panel of the screen on top, the HUD's strips
    /// and whatever else of it draws over the map (as the quick bar's slots), the party, what a fight left lying about
    /// and what the words speak of.
    static std::vector<Rect> obstaclesFor(const Rect& target, const POP_hint::Options& options,
                                          Spared spared = Spared::Kept) {
        const HudArea hud = ports::hudArea();
        std::vector<Rect> boxes = hud.strips;
        std::ranges::copy(hud.parts, std::back_inserter(boxes));
        if (!options.isCenter && target.width > 0 && target.height > 0) boxes.push_back(target);
        std::ranges::move(onTheMapInSight(), std::back_inserter(boxes));
        if (const auto panel = topPanel()) boxes.push_back(*panel);
        std::ranges::move(keptClearOnTop(spared), std::back_inserter(boxes));
        return boxes;
    }

    /// What the screen on top keeps clear: the pop-up on top, or with none open a screen that stands in for the map;
    /// and what it spares, unless the words may cover that.
    static std::vector<Rect> keptClearOnTop(Spared spared = Spared::Kept) {
        std::vector<Rect> boxes;
        std::erase_if(keptClear, [](const KeptClear& kept) { return !kept.screen.lock(); });
        const auto top = PopManager::topScreen();
        if (top && !top->isShown()) return boxes;
        for (const KeptClear& kept : keptClear) {
            const Ref<engine::Node> screen = kept.screen.lock();
            if (top ? screen.get() != top.get() : !screen->isShown()) continue;
            std::ranges::move(kept.boxes(), std::back_inserter(boxes));
            if (kept.spared && spared == Spared::Kept) std::ranges::move(kept.spared(), std::back_inserter(boxes));
        }
        return boxes;
    }

    /// The bubble's box on the screen with the bubble at that position.
    Rect boxAt(Vec2 position) const {
        const auto box = component("bg");
        return {position.x + box->x, position.y + box->y, box->width, box->height};
    }

    /// By its row's anchor or beside its target; then it moves to the nearest place clear of its obstacles and of the
    /// characters in sight, or of their faces and marks, or failing that to the place clear of its obstacles that
    /// covers the fewest faces, if the view has one, and otherwise at least off its target, which a bubble never
    /// covers. A bubble beside a target in a pop-up first looks for a place that also leaves the pop-up's panel clear.
    Vec2 clearPlaceFor(const Rect& target, const Row& row, const POP_hint::Options& options, double growth) const {
        const Vec2 position = placeFor(target, row, options.isCenter) + Vec2(0, growth);
        const bool isAnchoredHere = isAnchored(row, options);
        const std::vector<Rect> obstacles = isAnchoredHere ? obstaclesFor(target, options) : besideObstacles(target);
        const engine::Size view = engine::Director::viewSize();
        const Characters characters = charactersInSight();
        std::vector<Rect> withFigures = obstacles;
        std::ranges::copy(characters.figures, std::back_inserter(withFigures));
        std::vector<Rect> withFaces = obstacles;
        std::ranges::copy(characters.faces, std::back_inserter(withFaces));
        std::vector<const std::vector<Rect>*> tries{&withFigures, &withFaces};
        std::vector<Rect> withPanel = withFigures;
        if (const auto panel = panelAround(target); panel && !isAnchoredHere) {
            withPanel.push_back(*panel);
            tries.insert(tries.begin(), &withPanel);
        }
        // Words that point at a button of the open ring leave what it is for in sight too, where the view has room.
        std::vector<Rect> withItsUnit = withFigures;
        if (const auto unit = ringUnitSpokenOf(target)) {
            withItsUnit.push_back(*unit);
            tries.insert(tries.begin(), &withItsUnit);
        }
        for (const std::vector<Rect>* kept : tries) {
            if (const auto move = ClearPlace::moveClear(boxAt(position), *kept, view, kClearGap))
                return position + *move;
        }
        // With no room beside all that the screen on top keeps clear, the words cover what it spares, as the hero
        // screen's attributes, rather than what it keeps, as the places of his gear, skills and cards.
        if (isAnchoredHere) {
            const std::vector<Rect> kept = obstaclesFor(target, options, Spared::Covered);
            const auto move = kept.size() < obstacles.size()
                                  ? ClearPlace::moveClear(boxAt(position), kept, view, kClearGap)
                                  : std::nullopt;
            if (move) return position + *move;
        }
        if (const auto move = leastCoveringMove(position, obstacles, characters, view)) return position + *move;
        if (options.isCenter || !(target.width > 0 && target.height > 0)) return position;
        return position + ClearPlace::moveClear(boxAt(position), {target}, view, kClearGap).value_or(Vec2{});
    }

    Vec2 placeFor(const Rect& target, const Row& row, bool isCenter) const {
        const engine::Size view = engine::Director::viewSize();
        const engine::Size size = component("bg")->rect().size();
        const Vec2 anchor = anchorOf(row);
        const Vec2 byAnchor{view.width * anchor.x, view.height * anchor.y};
        // A row that points at a target and names an anchor keeps its bubble clear of what lies beside the target.
        const Vec2 centre = isCenter              ? target.center() - view.center() + byAnchor
                            : row.isSet("anchor") ? byAnchor
                                                  : centreBeside(target, size);
        const Vec2 corner = centre - size.center();
        return {std::max(kEdgeGap, std::min(corner.x, view.width - size.width - kEdgeGap)),
                std::max(kEdgeGap, std::min(corner.y, view.height - kRoomAbove))};
    }

    /// Unless it is on its way somewhere or shaking: moves the bubble beside what it points at once that has moved,
    /// lays an anchored bubble out again once another screen has come on top, and moves it to a clear place once the
    /// party, the loot, what the words speak of or another character's head has come under it, or, for one beside its
    /// target, once an open ring's button has.
    void lookAgain() {
        if (!shown_ || !isShown()) return;
        const Vec2 now = getPosition();
        if (std::hypot(now.x - shown_->at.x, now.y - shown_->at.y) > kStillGap) return;
        if (hasTargetMoved())
            return moveTo(clearPlaceFor(shown_->target, shown_->row, shown_->options, shown_->growth));
        // A ring that opens under words beside their target sends them aside too.
        if (!isAnchored(shown_->row, shown_->options)) {
            const Rect box = boxAt(now);
            if (std::ranges::any_of(ringInSight(), [&](const Rect& button) { return meets(box, button); }))
                moveTo(clearPlaceFor(shown_->target, shown_->row, shown_->options, shown_->growth));
            return;
        }
        if (PopManager::topScreen() != shown_->over.lock()) return layOutAgain();
        const std::vector<Rect> moving = onTheMapInSight();
        const Rect box = boxAt(now);
        const bool isCovering = std::ranges::any_of(moving, [&](const Rect& figure) {
            const Rect common = box.intersection(figure);
            return common.width > 0 && common.height > 0;
        });
        // One who strolls about may come under the words: they move once more heads lie under them than where they
        // were placed, not while one stays there because no place was clear of it.
        const int heads = headsUnder(box);
        if (!isCovering && heads <= shown_->headsUnder) {
            shown_->headsUnder = heads;
            return;
        }
        const Vec2 place = clearPlaceFor(shown_->target, shown_->row, shown_->options, shown_->growth);
        shown_->headsUnder = headsUnder(boxAt(place));
        moveTo(place);
    }

    /// How many heads of those who stroll about or keep a post the box covers.
    static int headsUnder(const Rect& box) {
        const Characters characters = charactersInSight();
        int heads = 0;
        for (size_t index = 0; index < characters.faces.size(); ++index) {
            if (!characters.isKeeper[index] && meets(box, characters.faces[index])) ++heads;
        }
        return heads;
    }

    void moveTo(Vec2 place) {
        const Vec2 now = getPosition();
        if (std::hypot(place.x - now.x, place.y - now.y) <= kStillGap) return;
        shown_->at = place;
        runAction(engine::action::moveTo(kMoveSeconds, place, engine::Ease::OutSine));
    }

    /// Takes the box of the node pointed at as the target where it stands elsewhere than when last measured.
    bool hasTargetMoved() {
        const auto node = shown_->pointedAt.lock();
        if (!node || !node->getParent()) return false;
        const Rect box = rectOf(*node);
        const Rect& was = shown_->target;
        if (std::abs(box.x - was.x) <= kStillGap && std::abs(box.y - was.y) <= kStillGap &&
            std::abs(box.width - was.width) <= kStillGap && std::abs(box.height - was.height) <= kStillGap)
            return false;
        shown_->target = box;
        return true;
    }

    /// At the width and in the place that the screen now on top leaves, with the words written out.
    void layOutAgain() {
        Shown& shown = *shown_;
        shown.over = PopManager::topScreen();
        const bool isFull = !shown.row.isSet("head");
        const double width = widthFor(shown.target, shown.row, shown.options, shown.text, shown.isMirrored);
        shown.growth = arrange(width, shown.isMirrored, shown.text, isFull, false, false);
        showHead(shown.row, shown.growth, shown.isMirrored);
        const Vec2 now = getPosition();
        shown.at = clearPlaceFor(shown.target, shown.row, shown.options, shown.growth);
        shown.headsUnder = headsUnder(boxAt(shown.at));
        if (std::hypot(shown.at.x - now.x, shown.at.y - now.y) <= kStillGap) return setPosition(shown.at);
        runAction(engine::action::moveTo(kMoveSeconds, shown.at, engine::Ease::OutSine));
    }

    /// What the bubble was last shown for, and where it was sent.
    struct Shown {
        Rect target;
        Row row;
        POP_hint::Options options;
        std::string text;
        bool isMirrored = false;
        double growth = 0;
        Vec2 at;
        /// The heads of the characters in sight that it covers there.
        int headsUnder = 0;
        /// The screen that stood on top.
        Weak<UILayout> over;
        Weak<engine::Node> pointedAt;
    };

    std::string head_;
    Vec2 headAt_;
    std::optional<Shown> shown_;
};

class LIST_hint_option final : public ListOf<Row> {
public:
    explicit LIST_hint_option(const Rect& box)
        : ListOf(box, {.cell = "cell_hint_option", .extent = kOptionHeight, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Row& option, int) override {
        ui.component("bg")->addLabel(option.text("name"));
    }
};

class OptionBubble final : public UI_base {
public:
    OptionBubble(Row row, Callback<void(int index)> onChoice)
        : UI_base("pop_hint_option", BIG_TYPE::POP), row_(std::move(row)), onChoice_(std::move(onChoice)) {}

private:
    void initUI() override {
        coverScreen();
        const RichText text = createUbbOnFlag("flag_text", StoryText::expand(row_.text("text")),
                                              {.align = Style::center, .valign = Style::vcenter, .wrap = true});
        animateUbb(text, {.defaultInterval = Localization::isAlphabet() ? kHintLetterSeconds / 2 : kHintLetterSeconds,
                          .defaultLineInterval = 0});

        const auto options = SheetUtil::getColumnList(row_, {"option_", "option_next_"}, {"name", "next"});
        makeRoom(kOptionHeight * static_cast<double>(options.size()));
        const auto list = createListOnFlag<LIST_hint_option>("flag_list");
        list->setTapGroup();
        list->addTap([this](const auto& tap) { onChoice_(tap.index); });
        list->setItems(options);
        if (row_.integer("emotion") == 1) Style::makeShock(refOf(this));
    }

    void makeRoom(double listHeight) {
        flag("flag_list").y -= listHeight;
        flag("flag_list").height = listHeight;
        const auto box = component("bg1");
        box->setSize({}, box->height + listHeight);
        box->setPos({}, box->y - listHeight);
        setPositionY(getPosition().y + listHeight / 2);
    }

    Row row_;
    Callback<void(int index)> onChoice_;
};

Weak<Bubble> ui;

}

namespace POP_hint {

namespace {

void show(const Rect& worldRect, const TextId& id, const Options& options, const Ref<engine::Node>& pointedAt) {
    auto bubble = ui.lock();
    const bool isNew = !bubble || bubble->isCleanedUp();
    if (isNew) {
        ui = bubble = make<Bubble>();
        LayerConfig::addToScene(bubble, LayerConfig::hint);
    }
    bubble->setTap({});
    bubble->showHint(worldRect, hintRow(id), options, isNew, pointedAt);
}

}

void open(const Rect& worldRect, const TextId& id, const Options& options) {
    show(worldRect, id, options, {});
}

void openOnNode(const Ref<engine::Node>& node, const TextId& id) {
    if (!node || !node->getParent()) return;
    show(rectOf(*node), id, {}, node);
}

void openOnRect(const engine::Node& parent, const Rect& rect, const TextId& id) {
    open({parent.toScreen(rect.origin()), rect.size()}, id);
}

void openOnCenter(const TextId& id) {
    open({engine::Director::viewSize().center(), {}}, id, {.isCenter = true});
}

void onTap(Callback<void()> handler) {
    if (const auto bubble = ui.lock()) bubble->setTap(std::move(handler));
}

void close() {
    if (const auto bubble = ui.lock()) bubble->removeFromParent();
}

std::optional<Rect> shownBox() {
    const auto bubble = ui.lock();
    if (!bubble || bubble->isCleanedUp() || !bubble->isShown()) return std::nullopt;
    return bubble->component("bg")->getScreenBox();
}

void keepClearOn(const Ref<engine::Node>& screen, Callback<std::vector<Rect>()> kept,
                 Callback<std::vector<Rect>()> spared) {
    keptClear.push_back({.screen = screen, .boxes = std::move(kept), .spared = std::move(spared)});
}

}

void POP_hint_option::open(const TextId& id, Callback<void(std::optional<int>)> onSelect) {
    // The stack's animation places the container, so the bubble keeps its own offset.
    const auto container = make<engine::Node>();
    container->setCascadeOpacity(true);
    UIManager::markContainer(container);
    const auto chosen = std::make_shared<std::optional<int>>();
    container->add<OptionBubble>(hintRow(id), [chosen, container = Weak<engine::Node>(container)](int index) {
        *chosen = index;
        PopManager::closeTo(container.lock());
    });
    PopManager::open(container, {.onClose = [chosen, onSelect] { onSelect(*chosen); }});
}
