// The name plate over a player's hero.
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "model/drop/reward_info.h"
#include "proto/dungeon.h"
#include "runtime/localization.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/screens.h"
#include "runtime/string_util.h"
#include "ui/clear_place.h"
#include "ui/labels.h"
#include "world/battle/caster.h"
#include "world/map/map.h"
#include "world/map/map_point.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTitleDepth = 100;
constexpr double kTitleSize = 16;
constexpr double kLineHeight = 24;
constexpr double kLineWidth = 400;
constexpr double kFlagSide = 52;
constexpr double kShiftForFlag = 5;
constexpr double kMedalSide = 35;
constexpr double kMedalOverlap = 2;
/// Taken from the depth of a plate in the high layer, which holds the words said over the map too: as a plate among
/// the units would be, it lies under all of them, however near the viewer its hero stands.
constexpr int kUnderWords = 1 << 24;
/// Kept between the player's plate and the view's edges.
constexpr double kPlateMargin = 6;
constexpr double kOpaque = 255;

/// Centred on its origin.
Ref<engine::Node> medalRow(const std::vector<int>& medals) {
    const auto row = make<engine::Node>();
    constexpr double kStep = kMedalSide - kMedalOverlap;
    double at = -kStep * static_cast<double>(medals.size() - 1) / 2;
    for (const int itemID : medals) {
        const auto icon = row->add<engine::Sprite>(IconManager::getItemIcon(itemID));
        icon->setScaleX(kMedalSide / icon->getContentSize().width);
        icon->setScaleY(kMedalSide / icon->getContentSize().height);
        icon->setPosition(at, 0);
        at += kStep;
    }
    return row;
}

}

void Hero::setTitle(const std::string& nickname, const std::string& nicklang, int abyssLevel, double gap,
                    const std::vector<int>& medalArr, const TitleUnion& union_info) {
    // Before the player has chosen a name the plate tells only the floor, with no separator left hanging.
    const std::string pattern = nickname.empty() ? getSrcText("{1}层") : getSrcText("{1}层·{2}");
    const std::string text = StringUtil::replaceTag(pattern, {{"1", abyssLevel}, {"2", nickname}});
    setTitleStr(text, gap, medalArr, nicklang, union_info);
}

void Hero::setTitleStr(const std::string& str, double gap, const std::vector<int>& medalArr, const std::string& lang,
                       const TitleUnion& union_info) {
    clearTitle();
    const double middle = getTotalHeight() + gap;
    const bool hasFlag = union_info.union_id != 0;
    const double shift = hasFlag ? kShiftForFlag : 0;

    LabelStyle style{.size = kTitleSize,
                     .color = Style::golden,
                     .align = Style::center,
                     .outline = 1,
                     .outlineColor = engine::kBlack,
                     .noLocal = true};
    if (!lang.empty()) {
        style.lang = lang;
        style.font = Localization::getFont(lang);
    }
    titlePlate = make<engine::Node>();
    titlePlate->setCascade(true);
    titlePlate->setOpacity(opacity);
    // Another hero may step in front of the plate or away from it while this one stands still.
    titlePlate->setUpdate([self = weakOf(this)](double) {
        if (self) self->placeTitle();
    });
    placeTitle();
    const auto label =
        UIManager::createLabel({shift - kLineWidth / 2, middle - kLineHeight / 2, kLineWidth, kLineHeight}, str, style);
    titlePlate->addChild(titleLabel = label, kTitleDepth);

    if (hasFlag) {
        // The flag is twice as high as the name's line: it stands on the line's foot and rises above it, since hung
        // from the line's middle it would reach down over the figure's head.
        const double left = shift - label->getContentSize().width / 2 - kFlagSide;
        titleUnion = ports::makeUnionFlag({left, middle - kLineHeight / 2, kFlagSide, kFlagSide}, union_info);
        titlePlate->addChild(titleUnion, kTitleDepth);
    }
    if (!medalArr.empty()) {
        titleMedals = medalRow(medalArr);
        titleMedals->setPosition(0, middle + (kLineHeight + kMedalSide) / 2);
        titlePlate->addChild(titleMedals, kTitleDepth);
    }
}

double Hero::titleTop() const {
    if (titleMedals) return titleMedals->getPosition().y + kMedalSide / 2;
    if (titleLabel) return titleLabel->getPosition().y + kLineHeight;
    return 0;
}

std::optional<engine::Rect> Hero::plateOnScreen() const {
    if (!titleLabel) return std::nullopt;
    engine::Rect box = titleLabel->getScreenBox();
    for (const Ref<engine::Node>& part : {titleUnion, titleMedals}) {
        if (!part || !part->isVisible()) continue;
        const engine::Rect other = engine::drawnBox(*part);
        if (other.width <= 0 || other.height <= 0) continue;
        const double left = std::min(box.x, other.x);
        const double bottom = std::min(box.y, other.y);
        box = {left, bottom, std::max(box.right(), other.right()) - left, std::max(box.top(), other.top()) - bottom};
    }
    return box;
}

void Hero::clearTitle() {
    for (Ref<engine::Node>* part : {&titleLabel, &titleMedals, &titleUnion, &titlePlate}) {
        if (*part) std::exchange(*part, {})->removeFromParent();
    }
}

namespace {

// The player's own plate, where any of it is in sight, stays whole in the view, as where a screen turns the view to a
// character and leaves the party at a side of it; and while such a screen lays notes over the map, as the abyss's gate
// screen its cards' badges, it moves the shortest way that leaves it clear of them too, so that the name is read.
void keepPlateInSight(Hero& hero, const engine::Node& holder) {
    const Ref<Player> player = Player::current.lock();
    const Ref<engine::Node>& titleLabel = hero.titleLabel;
    if (!titleLabel || !hero.titlePlate || player.get() != &hero || !hero.isVisible()) return;
    const std::vector<engine::Rect> notes = ports::openPanelNotes();
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect box = titleLabel->getScreenBox();
    // A plate wholly out of the view goes with its hero, unseen.
    if (box.right() <= 0 || box.x >= view.width || box.top() <= 0 || box.y >= view.height) return;
    const auto inside = [](double low, double high, double most) {
        return low < kPlateMargin ? kPlateMargin - low : high > most - kPlateMargin ? most - kPlateMargin - high : 0.0;
    };
    const engine::Vec2 inView{inside(box.x, box.right(), view.width), inside(box.y, box.top(), view.height)};
    const engine::Rect placed{box.x + inView.x, box.y + inView.y, box.width, box.height};
    const engine::Vec2 move =
        notes.empty() ? inView
                      : inView + ClearPlace::moveClear(placed, notes, view, kPlateMargin).value_or(engine::Vec2{});
    if (move.x == 0 && move.y == 0) return;
    const engine::Vec2 from = hero.titlePlate->toScreen({});
    hero.titlePlate->setPosition(hero.getPosition() + holder.toLocal(from + move) - holder.toLocal(from));
}

}

// A plate among the units would be covered by every prop in front of its hero (an arch, a bonfire, a roof), so on a map
// it stands in the high layer, which is drawn over them, at the hero's place; a plate further back stays behind one
// nearer the viewer. But it is no more than a word over its hero: where the figure of another party's hero reaches
// over it, the plate stands among the units just behind that hero, so that a party passing by is not written over.
void Hero::placeTitle() {
    if (!titlePlate) return;
    const Ref<Map> onMap = map.lock();
    const bool isOnMap = onMap && onMap->highLayer && getParent();
    const double rise = isOnMap ? riseOverParty(*onMap) : 0;
    const std::optional<int> under = isOnMap ? depthUnderOthers(*onMap, rise) : std::nullopt;
    engine::Node& holder = !isOnMap ? *this : under ? *getParent() : *onMap->highLayer;
    if (titlePlate->getParent().get() != &holder) {
        if (titlePlate->getParent()) {
            titlePlate->moveToParent(holder);
        } else {
            holder.addChild(titlePlate);
        }
    }
    const bool isOwn = &holder == this;
    titlePlate->setPosition(isOwn ? engine::Vec2{} : getPosition() + engine::Vec2{0, rise});
    if (!isOwn) keepPlateInSight(*this, holder);
    const int depth = isOwn ? 0 : under.value_or(depthAt(drawY) - kUnderWords);
    if (titlePlate->getDepth() != depth) titlePlate->setDepth(depth);
    titlePlate->setVisible(isVisible());
    // Drawn see-through over a figure that it hides, the hero takes its plate along: the plate, which stands over the
    // units, lay whole on the face of a character that the hero stood straight before.
    titlePlate->setOpacity(opacity * (1 - veil() * (1 - kSeeThroughOpacity / kOpaque)));
    titlePlate->setColor(isOwn ? engine::kWhite : lightOver(engine::drawnBox(*titlePlate)));
}

// Compared where the units stand, in their layer: the plate's line of text against the figures, feet to head, of the
// heroes beside it. A depth one less than a hero's is drawn just behind it.
std::optional<int> Hero::depthUnderOthers(const Map& onMap, double rise) const {
    if (!titleLabel || !Map::isDrawn || !isVisible()) return std::nullopt;
    const engine::Vec2 at = getPosition();
    const double halfWidth = titleLabel->getContentSize().width / 2 + (titleUnion ? kFlagSide : 0);
    const double bottom = at.y + rise + titleLabel->getPosition().y;
    const double top = at.y + rise + titleTop();
    const Ref<engine::Node> layer = getParent();
    std::optional<int> depth;
    // Every plate asks this of every hero on every frame, and in a crowd few figures reach the plate: where they stand
    // is asked first, as it costs the least.
    for (const ClipOnMap* clip : ClipOnMap::viewUnitList({UnitType::kHero, UnitType::kOnlinePlayer})) {
        const ClipOnMap& other = *clip;
        const engine::Vec2 feet = other.getPosition();
        if (feet.y >= top || feet.y + other.getTotalHeight() <= bottom) continue;
        if (std::abs(feet.x - at.x) >= halfWidth + other.getFootWidth() / 2) continue;
        if (other.getParent() != layer || !other.isShown() || other.map.lock().get() != &onMap) continue;
        if (isOfParty(other)) continue;
        depth = std::min(depth.value_or(other.getDepth()), other.getDepth());
    }
    if (!depth) return std::nullopt;
    --*depth;
    // Just behind that hero the plate lies behind all that stands in front of it too: where a prop of the map there, as
    // the camp's fire or a torch's flame, would cover the plate's line, the plate stays over the props, as plates do,
    // and over the hero.
    const engine::Vec2 low = layer->toScreen({at.x - halfWidth, bottom});
    const engine::Vec2 high = layer->toScreen({at.x + halfWidth, top});
    const engine::Rect line{std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                            std::abs(high.y - low.y)};
    for (const Ref<engine::Node>& child : layer->getChildren()) {
        if (child->getDepth() <= *depth || !child->isVisible()) continue;
        const auto* clip = dynamic_cast<const ClipOnMap*>(child.get());
        if (!clip || clip->type == UnitType::kHero || clip->type == UnitType::kOnlinePlayer) continue;
        const engine::Rect common = engine::drawnBox(*child).intersection(line);
        if (common.width > 0 && common.height > 0) return std::nullopt;
    }
    if (onMap.isSceneryOver(*depth, line)) return std::nullopt;
    return depth;
}

namespace {

/// A character of the map with a face, as the gatekeeper or a child who strolls: not a building, nor a thing kept on a
/// tile of its own, as the camp's fire.
bool isCharacter(const ClipOnMap& clip) {
    const auto* const character = dynamic_cast<const Npc*>(&clip);
    if (!character || character->npcType != Npc::TYPE::NPC) return false;
    return !character->data.isSet("building") || (character->size <= 1 && !character->one);
}

}

// The player's plate stands over the units, and a hero of the party who walks just behind the leader has its face at
// the height of the leader's plate, which was written over it. The plate rises over the heads of the party's heroes
// that its line would lie on, the lowest first, and keeps over the highest the room it keeps over its own hero's head.
// So it does over the map's characters: the floor's line lay over the gatekeeper's face where he stood before the
// leader at the gate.
double Hero::riseOverParty(const Map& onMap) const {
    if (!titleLabel || !Map::isDrawn || !isVisible() || Player::current.lock().get() != this) return 0;
    const engine::Vec2 at = getPosition();
    const double halfWidth = titleLabel->getContentSize().width / 2 + (titleUnion ? kFlagSide : 0);
    const double bottom = at.y + titleLabel->getPosition().y;
    const double height = titleTop() - titleLabel->getPosition().y;
    const double overHead = bottom - (at.y + getTotalHeight());
    // The head and the feet of each hero of the party across the plate's width.
    std::vector<std::pair<double, double>> heads;
    for (const ClipOnMap* clip : ClipOnMap::viewUnitList({UnitType::kHero, "npc"})) {
        const ClipOnMap& other = *clip;
        if (&other == this || !(clip->type == UnitType::kHero ? isOfParty(other) : isCharacter(other))) continue;
        if (other.getParent() != getParent() || !other.isShown() || other.map.lock().get() != &onMap) continue;
        const engine::Vec2 feet = other.getPosition();
        if (std::abs(feet.x - at.x) >= halfWidth + other.getFootWidth() / 2) continue;
        heads.emplace_back(feet.y + other.getTotalHeight(), feet.y);
    }
    std::ranges::sort(heads);
    double rise = 0;
    for (const auto& [head, feet] : heads) {
        const double low = bottom + rise;
        if (feet >= low + height || head + overHead <= low) continue;
        rise = head + overHead - bottom;
    }
    return rise;
}

bool Hero::isOfParty(const ClipOnMap& other) const {
    return &other == this || other.type == UnitType::kHero;
}

double Hero::setBmpY() {
    const double offset = HeroBase::setBmpY();
    placeTitle();
    return offset;
}

void Hero::setVisible(bool shown) {
    HeroBase::setVisible(shown);
    if (titlePlate) titlePlate->setVisible(shown);
}

// A hero that fades out of the way, as the party while the home is furnished, takes its plate with it.
void Hero::setOpacity(double value) {
    HeroBase::setOpacity(value);
    if (titlePlate) titlePlate->setOpacity(value);
}

void Hero::onEnter() {
    HeroBase::onEnter();
    placeTitle();
}

void Hero::onExit() {
    // The plate leaves with its hero, and stands again wherever the hero enters next.
    if (titlePlate && titlePlate->getParent().get() != this) titlePlate->detach();
    HeroBase::onExit();
}

void Hero::onCleanup() {
    clearTitle();
    HeroBase::onCleanup();
}
