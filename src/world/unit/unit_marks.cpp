// What is shown around a unit: auras, attached nodes, tints, its speech balloon and the marks of aiming.
#include "base/utf8.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "engine/sliced_sprite.h"
#include "runtime/global.h"
#include "runtime/looper.h"
#include "runtime/math_util.h"
#include "runtime/misc_config.h"
#include "runtime/ports/hud.h"
#include "runtime/shader.h"
#include "runtime/ubb.h"
#include "ui/animation.h"
#include "ui/clear_place.h"
#include "ui/labels.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/story/guide_manager.h"
#include "world/unit/npc.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

namespace {

using engine::Node;
using std::numbers::pi;

/// Those who speak, the first to speak first: a balloon keeps clear of those spoken before it, which keep their place.
std::vector<Weak<Unit>> speakers;

const LabelStyle kSpeechStyle{.size = 20, .color = engine::Color{79, 55, 42}, .outline = 0, .offsetY = 2};
constexpr engine::Size kBalloonPadding{20, 10};
constexpr engine::Size kLeastBalloon{60, 40};
constexpr double kBalloonAboveHead = 5;
constexpr double kBalloonFadeSeconds = 0.2;
constexpr double kBalloonMargin = 4;
/// How far words over a head may rise above the place just over it, and still be seen as its own.
constexpr double kNearHead = 100;
/// How wide a speaker's figure is taken to be at least.
constexpr double kLeastSpeakerWidth = 40;
constexpr double kTailOffset = 10;
constexpr double kTailInset = 16;
/// How far the tail's root lies inside the balloon's edge.
constexpr double kTailRoot = 5;
/// Words are broken into lines only for a room at least this wide, into lines a little longer than even, so that a
/// word that does not break evenly does not make one more line; a room that changes by less keeps its lines.
constexpr double kLeastWrap = 120;
constexpr double kEvenLineSlack = 1.2;
constexpr double kRewrapStep = 8;
/// Words over a head break into at most this many lines to stay clear of those beside the speaker.
constexpr int kMostLinesOverHead = 4;

const std::string kSkillPointer = "skill_pointer";
const std::map<std::string, int> footsZOrders{{kSkillPointer, 100}};
constexpr double kFootScale = 1.2;

/// One piece for each character, in the style that the markup gives it.
std::vector<GroupPiece> piecesOf(const Ubb::Parsed& parsed, const LabelStyle& style) {
    const Ubb::Style plain{*style.color, *style.size};
    Ubb::Style running = plain;
    std::vector<GroupPiece> pieces;
    for (const auto& character : Utf8::characters(parsed.text)) {
        Ubb::style(parsed.at(static_cast<int>(pieces.size()) + 1), running, plain);
        pieces.emplace_back(character, style.with({.size = running.size, .color = running.color, .noLocal = true}));
    }
    return pieces;
}

bool hasMarkup(const std::string& text) {
    return Ubb::parse(text).text != text;
}

/// Plain words may be broken into lines of at most `wrapAt`, their middle at `middle`, where one line's stands.
LabelGroup speechLabels(const std::string& text, const LabelStyle& style, std::optional<double> wrapAt = {},
                        double middle = 0) {
    if (hasMarkup(text)) {
        return UIManager::createLabelGroup({0, 3, 0, 0}, piecesOf(Ubb::parse(text), style),
                                           {.align = Style::left_in_center, .valign = Style::vtop, .yspace = 15});
    }
    const LabelStyle centred = LabelStyle{.align = Style::center}.with(style);
    if (!wrapAt) {
        const auto label = UIManager::createLabel({0, 4, 0, 0}, text, centred);
        return {.labels = {label}, .width = label->width, .height = label->height};
    }
    const auto label = UIManager::createLabel({-*wrapAt / 2, 0, *wrapAt, 0}, text,
                                              centred.with({.valign = Style::vcenter, .wrap = true}));
    label->setPositionY(middle);
    return {.labels = {label}, .width = label->width, .height = label->height};
}

Ref<Node> balloonBox(engine::Size size) {
    const auto box = make<engine::SlicedSprite>("#map_assets_say_ballon");
    constexpr double kCap = 20;
    constexpr double kStretched = 2;
    const engine::Size picture = box->getContentSize();
    box->setCaps({kCap, picture.width - kCap - kStretched, kCap, picture.height - kCap - kStretched});
    box->setContentSize({std::max(size.width, kLeastBalloon.width), std::max(size.height, kLeastBalloon.height)});
    box->setCascade(true);

    const auto tail = box->add<engine::Sprite>("#map_assets_say_ballon_tail");
    tail->setAnchor({0.5, 1});
    tail->setPosition(box->getContentSize().width / 2 + kTailOffset, kTailRoot);
    return box;
}

/// The tail points at the speaker wherever the words stand: down from the foot of words over it, and up from the top
/// of words that had to go below it, `across` from the box's left.
void pointTail(engine::Node& box, double across, bool isBelow) {
    const auto children = box.getChildren();
    if (children.empty()) return;
    const Ref<engine::Node>& tail = children.front();
    const double height = box.getContentSize().height;
    tail->setPosition(across, isBelow ? height - kTailRoot : kTailRoot);
    tail->setScaleY(isBelow ? -1 : 1);
}

/// Waves between 20 and 220, in 32 frames.
double shineOpacity(double frame) {
    constexpr double kHalfWave = 16;
    constexpr double kQuarter = kHalfWave / 2;
    const double half = std::floor(frame / kHalfWave);
    const double fromCrest = (frame - kQuarter - kHalfWave * half) / kQuarter;
    const double level = (1 - fromCrest * fromCrest) * (std::fmod(half, 2) == 0 ? 1 : -1);
    return (level + 1) * 100 + 20;
}

}

Ref<Effect> Unit::addAura(const std::string& name, double depthOffset, std::optional<double> forceScale,
                          const Ref<Node>& customLayer) {
    if (global.noEffect) return {};
    removeLastingEffect(name);
    const auto effect = make<Effect>();
    effect->load(name);
    if (effect->clipType == CLIP_TYPE::SPINE) effect->refreshSpine();

    const auto flattened = (customLayer ? customLayer : map->shadowLayer)->add<Node>();
    flattened->setCascadeOpacity(true);
    flattened->addChild(effect);
    const double across =
        forceScale.value_or(getFootWidth() / map->ptPerTile * effect->param["effect_scale"].number(1));
    flattened->setScaleX(across);
    flattened->setScaleY(across / 2);

    // One that was held more than once is still there.
    removeLastingEffect(name, true);
    last_effects[name] = {.clip = effect, .wrapper = flattened, .zOffset = depthOffset};
    draw();
    return effect;
}

void Unit::addUI(const std::string& uiTag, const Ref<Node>& node, int onLayer, int depth) {
    removeUI(uiTag);
    const auto holder = make<Node>();
    holder->addChild(node);
    layerOf(*map.lock(), onLayer).addChild(holder, depth);
    additionalUI[uiTag] = holder;
    draw();
}

void Unit::removeUI(const std::string& uiTag) {
    if (const auto removed = additionalUI.extract(uiTag)) removed.mapped()->removeFromParent();
}

double Unit::setBmpY() {
    const double offset = EffectHolder::setBmpY();
    for (const auto& [uiTag, holder] : additionalUI) {
        holder->setPosition(drawX, -drawY + getZ());
        holder->setDepth(depthAt(drawY));
    }
    refreshSayBallon(drawX, drawY);
    return offset;
}

void Unit::setOpacity(double value) {
    EffectHolder::setOpacity(value);
    for (const auto& [avatarLayer, piece] : avatarMap) piece.node()->setOpacity(value);
}

void Unit::addColor(const std::string& colorTag, engine::Color color) {
    if (!colorStack_) colorStack_.emplace();
    if (colorStack_->try_emplace(colorTag, color).second) updateColor();
}

void Unit::removeColor(const std::string& colorTag) {
    if (colorStack_ && colorStack_->erase(colorTag) > 0) updateColor();
}

void Unit::updateColor() {
    if (!colorStack_) return;
    const auto mixed = [this](std::uint8_t engine::Color::* channel) {
        if (colorStack_->empty()) return 255.0;
        const auto count = static_cast<double>(colorStack_->size());
        double sum = 0;
        for (const auto& [colorTag, color] : *colorStack_) sum += color.*channel;
        return std::round(std::pow(sum / count / 255, 1 / count) * 255);
    };
    const engine::Color tint{mixed(&engine::Color::r), mixed(&engine::Color::g), mixed(&engine::Color::b)};
    bmp->setColor(tint);
    for (const auto& [avatarLayer, piece] : avatarMap) piece.picture()->setColor(tint);
}

void Unit::say(const std::string& text, double frames) {
    say(text, frames, {});
}

void Unit::say(const std::string& text, double frames, const LabelStyle& style, engine::Vec2 offset) {
    removeSay(true);
    Balloon& balloon = sayBallon.emplace(
        Balloon{.node = make<Node>(), .offset = offset, .text = text, .style = kSpeechStyle.with(style)});
    balloon.node->setCascade(true);
    fillBalloon({});
    balloon.lineWidth = balloon.width;
    balloon.lineHeight = balloon.height;
    speakers.emplace_back(refOf(this));

    if (map) {
        map->highLayer->addChild(balloon.node);
        refreshSayBallon(drawX, drawY);
        // A screen that closes in on a character must not blow its words up with the map.
        balloon.node->setUpdate([self = weakOf(this)](double) {
            if (self) self->refreshSayBallon(self->drawX, self->drawY);
        });
    } else {
        addChild(balloon.node);
        balloon.node->setPosition(0, getTotalHeight() + balloon.height / 2 + kBalloonAboveHead);
    }
    balloon.node->setOpacity(0);
    balloon.node->runAction(engine::action::fadeIn(kBalloonFadeSeconds));
    if (frames <= 0) return;
    const auto close = [this] { removeSay(); };
    balloon.closeTimer =
        map ? MapFrameManager::setTimeout(close, frames, this) : Looper::setTimeout(close, frames, this);
}

void Unit::fillBalloon(std::optional<double> wrapAt) {
    Balloon& balloon = *sayBallon;
    if (balloon.box) balloon.box->removeFromParent();
    for (const auto& label : balloon.labels) label->removeFromParent();
    const LabelGroup speech = speechLabels(
        balloon.text, balloon.style,
        wrapAt ? std::optional<double>(*wrapAt - kBalloonPadding.width) : std::optional<double>(), balloon.lineMiddle);
    balloon.width = speech.width + kBalloonPadding.width;
    balloon.height = speech.height + kBalloonPadding.height;
    balloon.box = balloonBox({balloon.width, balloon.height});
    balloon.node->addChild(balloon.box);
    balloon.labels = speech.labels;
    for (const auto& label : speech.labels) balloon.node->addChild(label);
    balloon.wrappedAt = wrapAt;
    if (!wrapAt && !speech.labels.empty()) balloon.lineMiddle = speech.labels.front()->getPosition().y;
}

void Unit::refreshSayBallon(double atDrawX, double atDrawY) {
    if (!sayBallon || !map || staysAside()) return;
    const double facing = pi - MathUtil::floorMod(pi - angle, 2 * pi);
    const double top = -atDrawY + getTotalHeight() + z + zOffset * map->config.scale.unit;
    const double scale = 1 / std::max(map->viewZoom, 1.0);
    const auto place = [&] {
        sayBallon->box->setScaleX(facing >= -3 * pi / 4 && facing <= pi / 4 ? 1 : -1);
        sayBallon->node->setScale(scale);
        sayBallon->node->setPosition(engine::Vec2{atDrawX, top + (sayBallon->height / 2 + kBalloonAboveHead) * scale} +
                                     sayBallon->offset);
        sayBallon->node->setDepth(depthAt(atDrawY));
    };
    place();
    // Words laid out again in lines of another width are placed once more. Where the new layout finds no place and
    // asks for another, as for the one that it left, they take that one and stay in it until the next frame, placed
    // for it: they had stood where the other layout was placed, as low as their speaker's hair.
    if (keepBalloonInView()) {
        place();
        if (keepBalloonInView()) {
            place();
            keepBalloonInView(false);
        }
    }
    // A speaker whose head has gone past the view's foot is out of sight, and so are its words: they stood cut by the
    // foot over a head just under it. They show again once the head is back in the view.
    sayBallon->node->setVisible(toScreen({0, getTotalHeight()}).y >= 0);
    sayBallon->node->setColor(lightOver(engine::drawnBox(*sayBallon->node)));
}

namespace {

/// What a balloon never covers, as it is drawn over the map: the buttons of the open ring, the panel and notes of a
/// screen open beside a character, the notices shown for a moment, the HUD's strips and the buttons and chat strip
/// along its foot. A hero's words after a fight stood over the title of the banner of the quest that it finished.
std::vector<engine::Rect> hudObstacles() {
    std::vector<engine::Rect> boxes = ports::openRingBoxes();
    std::ranges::copy(ports::shownNotices(), std::back_inserter(boxes));
    std::ranges::copy(ports::openPanelNotes(), std::back_inserter(boxes));
    std::ranges::copy(ports::openPanelBoxes(), std::back_inserter(boxes));
    const HudArea hud = ports::hudArea(HudArea::Only::Strips);
    std::ranges::copy(hud.strips, std::back_inserter(boxes));
    std::ranges::copy(hud.bottomRow, std::back_inserter(boxes));
    return boxes;
}

/// What a balloon leaves clear: the HUD's obstacles and the name plates of the player and of the other players shown.
std::vector<engine::Rect> balloonObstacles() {
    std::vector<engine::Rect> boxes = hudObstacles();
    const Ref<Player> player = Player::current.lock();
    if (player && player->titleLabel && player->titleLabel->isShown()) boxes.push_back(*player->plateOnScreen());
    std::ranges::copy(OnlineCamp::plateBoxes(), std::back_inserter(boxes));
    return boxes;
}

/// Who stands near a speaker on its map, whose figures its words leave in sight where there is room: the rest of the
/// party, and the characters with the marks of their tasks over them; and the faces, which its words cover nowhere
/// that they can help it, and stand off from, so as not to crowd them: the characters', and the party's for the words
/// of one outside it, as a keeper who speaks to the party. The heroes of the party stand shoulder to shoulder, and the
/// words of one may come as near the heads beside it as to its own, though over none of them, where they read as that
/// hero's: the mage's words lay on the warrior's face beside him. Where one stands straight over its head, as
/// the heroes of a file do, words over the speaker would stand over that hero's head and read as his, and the stretch
/// above that face counts as a face too: the words go beside the speaker's head, their foot, where the tail points
/// from, below that face, and beside that stretch. The marks of the way that the party is led along count as faces:
/// a villager's words lay over the first arrow of the way that the lesson asked a newcomer to follow. So do the things
/// kept on a tile of their own, as the camp's fire, whose flames Lily's words lay over after the tour.
struct FiguresBeside {
    std::vector<engine::Rect> figures;
    std::vector<engine::Rect> faces;
    /// The faces over the speaker's head together, with the room about them, where any stand there.
    std::optional<engine::Rect> overHead;
};

/// The least box that holds both.
engine::Rect boxAround(const engine::Rect& one, const engine::Rect& other) {
    const double left = std::min(one.x, other.x), bottom = std::min(one.y, other.y);
    return {left, bottom, std::max(one.right(), other.right()) - left, std::max(one.top(), other.top()) - bottom};
}

/// The room that words leave about a face.
constexpr double kRoomAboutFace = 8;

engine::Rect withRoomAbout(const engine::Rect& face) {
    return {face.x - kRoomAboutFace, face.y - kRoomAboutFace, face.width + 2 * kRoomAboutFace,
            face.height + 2 * kRoomAboutFace};
}

FiguresBeside figuresBeside(const Unit& speaker) {
    constexpr double kLeastFigureWidth = 40;
    FiguresBeside beside;
    const Ref<Map> map = speaker.map.lock();
    if (!map) return beside;
    const std::vector<Ref<Hero>> party = TeamManager::getTeam();
    const bool isOfParty = std::ranges::any_of(party, [&](const Ref<Hero>& hero) { return hero.get() == &speaker; });
    const engine::Vec2 head = speaker.toScreen({0, speaker.getTotalHeight()});
    const double viewHeight = engine::Director::viewSize().height;
    for (const Ref<Hero>& hero : party) {
        if (!hero || hero.get() == &speaker || hero->map.lock() != map) continue;
        const auto figure = hero->figureOnScreen(kLeastFigureWidth);
        if (!figure) continue;
        beside.figures.push_back(*figure);
        const engine::Rect own = hero->faceOnScreen(kLeastFigureWidth).value_or(*figure);
        const engine::Rect face = withRoomAbout(own);
        const bool isOverHead = face.x <= head.x && head.x <= face.right() && face.center().y > head.y;
        if (!isOfParty) {
            beside.faces.push_back(face);
        } else if (isOverHead) {
            beside.faces.push_back({face.x, face.y, face.width, std::max(face.height, viewHeight - face.y)});
            beside.overHead = beside.overHead ? boxAround(*beside.overHead, face) : face;
        } else {
            beside.faces.push_back(own);
        }
    }
    // A newcomer looks for the way's marks and taps them.
    std::ranges::copy(GuideManager::markBoxes(), std::back_inserter(beside.faces));
    // And at the camp's fire, and whatever else is kept on a tile of its own.
    for (const Ref<Npc>& thing : Npc::all()) {
        if (thing.get() == &speaker || thing->npcType != Npc::TYPE::NPC || !thing->data.isSet("building") ||
            thing->size > 1 || !thing->one || !thing->bmp || thing->map.lock() != map || thing->isHidden() ||
            !thing->isShown())
            continue;
        // Words over one who stands beside it lie near it in any place, and keep over their speaker's head.
        const engine::Rect drawn = thing->bmp->getPaintedScreenBox();
        const bool isNear = head.x > drawn.x - drawn.width && head.x < drawn.right() + drawn.width &&
                            head.y > drawn.y - drawn.height && head.y < drawn.top() + drawn.height;
        if (!isNear) beside.faces.push_back(drawn);
    }
    for (const Ref<Npc>& character : Npc::all()) {
        // Only those who turn to face the way they look count, the keepers of a building's stall or post among them:
        // a building, whose figure is as large as much of the view, and a prop, as the camp's fire, are drawn one way.
        if (character.get() == &speaker || character->npcType != Npc::TYPE::NPC || character->map.lock() != map ||
            character->one)
            continue;
        const auto figure = character->figureWithMarks(kLeastFigureWidth);
        if (!figure) continue;
        beside.figures.push_back(*figure);
        beside.faces.push_back(withRoomAbout(character->faceOnScreen(kLeastFigureWidth).value_or(*figure)));
    }
    return beside;
}

/// The stretch across the view, at the height of `box`, between the nearest obstacles either side of its middle.
std::pair<double, double> roomAcross(const engine::Rect& box, const std::vector<engine::Rect>& obstacles,
                                     engine::Size view) {
    double left = kBalloonMargin;
    double right = view.width - kBalloonMargin;
    const double middle = box.center().x;
    for (const engine::Rect& one : obstacles) {
        if (one.top() <= box.y || one.y >= box.top()) continue;
        if (one.right() <= middle) left = std::max(left, one.right() + kBalloonMargin);
        if (one.x >= middle) right = std::min(right, one.x - kBalloonMargin);
    }
    return {left, right};
}

/// Those on the speaker's map whose words were shown before its own, and are shown still.
std::vector<Ref<Unit>> earlierSpeakers(const Unit& speaker) {
    std::vector<Ref<Unit>> found;
    for (const Weak<Unit>& weak : speakers) {
        const Ref<Unit> other = weak.lock();
        if (!other) continue;
        if (other.get() == &speaker) break;
        if (other->sayBallon && !other->sayBallon->isAside && other->map.lock().get() == speaker.map.lock().get())
            found.push_back(other);
    }
    return found;
}

/// The balloons on the speaker's map that were there before its own.
std::vector<engine::Rect> earlierBalloons(const Unit& speaker) {
    std::vector<engine::Rect> boxes;
    for (const Ref<Unit>& other : earlierSpeakers(speaker)) boxes.push_back(other->sayBallon->box->getScreenBox());
    return boxes;
}

/// How far the stretch from `low` to `high` moves to lie between `least` and `most`; one longer than that starts at
/// `least`.
double intoStretch(double low, double high, double least, double most) {
    if (high - low > most - least) return least - low;
    return low < least ? least - low : high > most ? most - high : 0.0;
}

/// Where a balloon goes and what it keeps clear of.
struct BalloonPlace {
    /// The move, absent where none clears even the HUD.
    std::optional<engine::Vec2> move;
    /// Whether the move clears all while the words stay over the speaker's head.
    bool isClearOverHead = false;
    /// Whether it clears the HUD, the earlier balloons and the characters' faces, over the head and within reach of it.
    bool isNearHead = false;
    /// Whether, where it is not near the head, it clears those beside the speaker's head.
    bool isBesideHead = false;
    /// Whether, where it is not beside the head, it clears them beside the head past a face beside it.
    bool isPastFaceBeside = false;
    /// The HUD, the earlier balloons and the figures near; the HUD, the earlier balloons and the characters' faces.
    std::vector<engine::Rect> all;
    std::vector<engine::Rect> near;
    /// The faces of the characters near.
    std::vector<engine::Rect> faces;
    /// The faces over the speaker's head, which words beside the head stand below and beside.
    std::optional<engine::Rect> faceOverHead;
};

/// The boxes that keep a balloon of that box over the head at `head`, with its tail, `tailInset` in from either side,
/// over the head; within reach of it too, where `isNear`. They stand where the head does, whatever the box's layout
/// and wherever it was moved to, so that words judged in one layout are judged alike in another; a box whose foot
/// lies a little under the head's place stays as low.
std::vector<engine::Rect> overHeadWalls(const engine::Rect& box, engine::Vec2 head, double tailInset, bool isNear,
                                        engine::Size view) {
    std::vector<engine::Rect> walls{{0, 0, view.width, std::min(head.y, box.y)}};
    const double least = head.x + tailInset - box.width;
    const double most = head.x - tailInset + box.width;
    if (least > 0) walls.push_back({0, 0, least, view.height});
    if (most < view.width) walls.push_back({most, 0, view.width - most, view.height});
    if (isNear) {
        const double ceiling = head.y + box.height + kNearHead;
        walls.push_back({0, ceiling, view.width, std::max(0.0, view.height - ceiling)});
    }
    return walls;
}

/// The boxes that keep a balloon of that box beside the speaker's head, whose face is `face`: its foot between the
/// face's middle and the top of the head, or `footAtMost` where that is lower, and its near end within a tail's reach
/// of the face's side, and `farther` beyond it, so that its tail, drawn at that end, points down at the head from
/// beside it.
std::vector<engine::Rect> besideHeadWalls(const engine::Rect& box, const engine::Rect& face, double tailInset,
                                          double footAtMost, double farther, engine::Size view) {
    const double floor = face.center().y;
    const double ceiling = std::max(floor, std::min(face.top(), footAtMost)) + box.height;
    const double least = face.x - box.width - tailInset - farther;
    const double most = face.right() + box.width + tailInset + farther;
    // The margin that the balloon keeps from what it stands clear of is no part of these bounds: where a face over the
    // head leaves the foot no more room than the middle of the speaker's face, the words stand there.
    const double low = floor - kBalloonMargin, high = ceiling + kBalloonMargin;
    std::vector<engine::Rect> walls{{0, 0, view.width, std::max(0.0, low)},
                                    {0, high, view.width, std::max(0.0, view.height - high)}};
    if (least > 0) walls.push_back({0, 0, least, view.height});
    if (most < view.width) walls.push_back({most, 0, view.width - most, view.height});
    return walls;
}

/// The move that stands a balloon of that box beside the speaker's head, clear of its face and of `kept`; absent where
/// none does, or the speaker shows no face. Where faces stand over the head, the foot stands below them, and the near
/// end reaches from their side where that lies farther out than the face's, as a taller hero's over a shorter one's.
/// With `farther`, the near end may stand that much farther out still, past a face beside the head.
std::optional<engine::Vec2> besideHead(const Unit& speaker, const engine::Rect& box, std::vector<engine::Rect> kept,
                                       double tailInset, const std::optional<engine::Rect>& faceOverHead,
                                       engine::Size view, double farther = 0) {
    const auto own = speaker.faceOnScreen(kLeastSpeakerWidth);
    if (!own) return {};
    kept.push_back(*own);
    engine::Rect reach = *own;
    if (faceOverHead) {
        const double left = std::min(own->x, faceOverHead->x);
        reach = {left, own->y, std::max(own->right(), faceOverHead->right()) - left, own->height};
    }
    const double footAtMost = faceOverHead ? faceOverHead->y : std::numeric_limits<double>::infinity();
    std::ranges::copy(besideHeadWalls(box, reach, tailInset, footAtMost, farther, view), std::back_inserter(kept));
    return ClearPlace::moveClear(box, kept, view, kBalloonMargin);
}

/// A building's picture as it is drawn, absent for any other speaker: its figure from its feet to its head leaves
/// out most of a building as wide as the market stall, whose words lay over its counter.
std::optional<engine::Rect> buildingPicture(const Unit& speaker) {
    const auto* building = dynamic_cast<const Npc*>(&speaker);
    if (!building || !building->data.isSet("building") || !building->bmp || !building->isShown()) return {};
    return building->bmp->getPaintedScreenBox();
}

/// The speaker's figure on the screen, a building's picture.
std::optional<engine::Rect> speakerOnScreen(const Unit& speaker) {
    if (const std::optional<engine::Rect> picture = buildingPicture(speaker)) return picture;
    return speaker.figureOnScreen(kLeastSpeakerWidth);
}

/// The shortest move that takes a box clear of `kept` and of the building that speaks, where the view has room for
/// that, else clear of `kept` alone: words that find no place by a building's top go where they leave it in sight.
std::optional<engine::Vec2> clearOfItsSpeaker(const Unit& speaker, const engine::Rect& box,
                                              std::vector<engine::Rect> kept, engine::Size view) {
    if (const std::optional<engine::Rect> own = buildingPicture(speaker)) {
        kept.push_back(*own);
        if (const auto move = ClearPlace::moveClear(box, kept, view, kBalloonMargin)) return move;
        kept.pop_back();
    }
    return ClearPlace::moveClear(box, kept, view, kBalloonMargin);
}

/// The HUD comes first, then the speaker's head, then the earlier balloons and the characters' faces, then the
/// figures near: where no place over the head is clear of all, the words may lie over a figure within reach of the
/// head, but not over a face, then beside the head, then beside it past a face beside it, then go where the earlier
/// balloons leave room, then lie over an earlier balloon or a name plate. Where no place over the head is left them,
/// they go the shortest way clear of the faces and of a building that speaks them, and cover one only where nothing
/// else in the view is clear of the HUD.
BalloonPlace placeBalloon(const Unit& speaker, const engine::Rect& placed, const std::vector<engine::Rect>& obstacles,
                          engine::Size view, engine::Vec2 head, double tailInset) {
    FiguresBeside beside = figuresBeside(speaker);
    std::vector<engine::Rect> balloons = earlierBalloons(speaker);
    const bool isAfterOthers = !balloons.empty();
    std::ranges::copy(obstacles, std::back_inserter(balloons));
    BalloonPlace place{
        .all = beside.figures, .near = balloons, .faces = std::move(beside.faces), .faceOverHead = beside.overHead};
    std::ranges::copy(balloons, std::back_inserter(place.all));
    std::ranges::copy(place.faces, std::back_inserter(place.all));
    std::ranges::copy(place.faces, std::back_inserter(place.near));
    const auto withFaces = [&](std::vector<engine::Rect> boxes) {
        std::ranges::copy(place.faces, std::back_inserter(boxes));
        return boxes;
    };
    const auto overHead = [&](std::vector<engine::Rect> kept, bool isNear) {
        std::ranges::copy(overHeadWalls(placed, head, tailInset, isNear, view), std::back_inserter(kept));
        return ClearPlace::moveClear(placed, kept, view, kBalloonMargin);
    };
    place.move = overHead(place.all, true);
    place.isClearOverHead = place.move.has_value();
    if (!place.move) place.move = overHead(place.near, true);
    place.isNearHead = place.move.has_value();
    // Faces or words that stand just over the head, as a party's over a short speaker's, leave no room within reach of
    // it: the words go beside the head, where a way clear of them anywhere would take them under the speaker's feet.
    if (!place.move) {
        place.move = besideHead(speaker, placed, place.near, tailInset, place.faceOverHead, view);
        place.isBesideHead = place.move.has_value();
    }
    // Where a neighbour's face stands beside the head too, as in a party that stands close, the words go past it at
    // the head's height before they go under the head, over the speaker's own body: the archer's words, with the
    // mage's head over his and the warrior's beside it, stood over his chest.
    if (!place.move) {
        place.move = besideHead(speaker, placed, place.near, tailInset, place.faceOverHead, view, kNearHead);
        place.isPastFaceBeside = place.move.has_value();
    }
    // Words that go elsewhere for an earlier balloon leave their speaker in sight.
    if (!place.move && isAfterOthers) {
        std::vector<engine::Rect> withSpeaker = place.near;
        if (const auto own = speakerOnScreen(speaker)) withSpeaker.push_back(*own);
        place.move = ClearPlace::moveClear(placed, withSpeaker, view, kBalloonMargin);
    }
    if (!place.move && isAfterOthers) {
        std::vector<engine::Rect> withFigures = beside.figures;
        std::ranges::copy(obstacles, std::back_inserter(withFigures));
        place.move = overHead(withFigures, false);
    }
    // Words that no place near the head leaves clear of the name plates may lie over them, but not over the HUD.
    std::vector<engine::Rect> hud = hudObstacles();
    std::ranges::copy(earlierBalloons(speaker), std::back_inserter(hud));
    if (!place.move) place.move = overHead(withFaces(hud), true);
    if (!place.move) place.move = clearOfItsSpeaker(speaker, placed, withFaces(obstacles), view);
    if (!place.move) place.move = overHead(hud, true);
    if (!place.move) place.move = ClearPlace::moveClear(placed, obstacles, view, kBalloonMargin);
    return place;
}

/// Whether a balloon of that box, moved into the view, finds a place over the head at `head` clear of `kept`, with
/// its tail, `tailInset` in from either side, still over the head; within reach of it too, where `isNear`.
bool fitsOverHead(const engine::Rect& box, const std::vector<engine::Rect>& kept, engine::Vec2 head, double tailInset,
                  bool isHeadInView, bool isNear) {
    const engine::Size view = engine::Director::viewSize();
    const double down = isHeadInView ? std::min(0.0, view.height - kBalloonMargin - box.top()) : 0.0;
    const engine::Rect shifted{box.x + intoStretch(box.x, box.right(), kBalloonMargin, view.width - kBalloonMargin),
                               box.y + down, box.width, box.height};
    std::vector<engine::Rect> clearOf = kept;
    std::ranges::copy(overHeadWalls(shifted, head + engine::Vec2{0, down}, tailInset, isNear, view),
                      std::back_inserter(clearOf));
    return ClearPlace::moveClear(shifted, clearOf, view, kBalloonMargin).has_value();
}
}

namespace {

/// Moves the speaker's balloon, drawn at `scale` in `parent`, by `move` on the screen, and points its tail at the
/// speaker from where it now stands: words below the speaker's middle, as those that no room over the head is left
/// for, point up at it.
void moveBalloon(Unit& speaker, const engine::Node& parent, engine::Vec2 move, double scale) {
    auto& balloon = *speaker.sayBallon;
    double back = 0;
    if (move.x != 0 || move.y != 0) {
        const engine::Vec2 from = balloon.node->toScreen({});
        const engine::Vec2 local = parent.toLocal(from + move) - parent.toLocal(from);
        balloon.node->setPosition(balloon.node->getPosition() + local);
        back = -local.x / std::max(1e-6, scale) * balloon.box->getScaleX();
    }
    const double middle = speaker.toScreen({0, speaker.getTotalHeight() / 2}).y;
    const double width = balloon.box->getContentSize().width;
    pointTail(*balloon.box, std::clamp(width / 2 + kTailOffset + back, kTailInset, width - kTailInset),
              balloon.box->getScreenBox().center().y < middle);
}

}

/// A balloon beside an edge of the view moves inside it, and its tail still points at the speaker; one over a head
/// beyond the top edge stays with it. Where it would lie
/// under the HUD's strips, an open ring's buttons or a player's name plate, it moves clear of them, to the nearest
/// place that the view has room for, and clear of the figures near it too where there is room for that. Words that
/// find no place over the head clear of all at their width break into more lines, narrower, where that finds one with
/// the tail still over the head; they widen again once a wider balloon finds one too.
bool Unit::keepBalloonInView(bool mayLayOut) {
    const Ref<Node> parent = sayBallon->node->getParent();
    if (!parent) return false;
    const engine::Rect box = sayBallon->box->getScreenBox();
    const engine::Size view = engine::Director::viewSize();
    // Only the top edge can cut a balloon over a head off, and it comes down only for a head that is in sight.
    const double scale = std::abs(sayBallon->node->getScale());
    const engine::Vec2 head = sayBallon->node->getPosition() - engine::Vec2{0, (sayBallon->height / 2) * scale};
    const bool isHeadInView = parent->toScreen(head).y <= view.height;
    const engine::Vec2 inView{intoStretch(box.x, box.right(), kBalloonMargin, view.width - kBalloonMargin),
                              isHeadInView ? std::min(0.0, view.height - kBalloonMargin - box.top()) : 0.0};
    const engine::Rect placed{box.x + inView.x, box.y + inView.y, box.width, box.height};
    const std::vector<engine::Rect> obstacles = balloonObstacles();
    const engine::Vec2 justOver = parent->toScreen(head);
    const double headX = justOver.x;
    const double tailInset = kTailInset * box.width / std::max(1e-6, sayBallon->width);
    const BalloonPlace place =
        placeBalloon(*this, placed, obstacles, view, justOver + engine::Vec2{0, inView.y}, tailInset);
    const auto fits = [&](const engine::Rect& other) {
        return fitsOverHead(other, place.all, justOver, tailInset, isHeadInView, true);
    };
    const auto fitsNear = [&](const engine::Rect& other) {
        return fitsOverHead(other, place.near, justOver, tailInset, isHeadInView, true);
    };
    std::optional<std::optional<double>> overHead = linesOverHead(box, fits, place.isClearOverHead);
    if (!overHead && !place.isClearOverHead) overHead = linesOverHead(box, fitsNear, place.isNearHead);
    if (!overHead && !place.isNearHead) {
        // Over a name plate if need be, as the words may lie when nothing else near the head is clear.
        std::vector<engine::Rect> hud = hudObstacles();
        std::ranges::copy(place.faces, std::back_inserter(hud));
        const auto fitsWithoutThem = [&](const engine::Rect& other) {
            return fitsOverHead(other, hud, justOver, tailInset, isHeadInView, true);
        };
        if (makeRoomNearHead(box, headX, tailInset, fitsWithoutThem)) return true;
        // Beside the head, in lines narrow enough for the room on either side of it.
        const auto fitsBeside = [&](const engine::Rect& other) {
            return besideHead(*this, other, place.near, tailInset, place.faceOverHead, view).has_value();
        };
        overHead = linesOverHead(box, fitsBeside, place.isBesideHead);
        const auto fitsPastFace = [&](const engine::Rect& other) {
            return besideHead(*this, other, place.near, tailInset, place.faceOverHead, view, kNearHead).has_value();
        };
        if (!overHead && !place.isBesideHead) overHead = linesOverHead(box, fitsPastFace, place.isPastFaceBeside);
    }
    const std::optional<double> lines = overHead.value_or(linesFor(placed, obstacles, place.move.has_value()));
    if (mayLayOut && lines != sayBallon->wrappedAt) {
        fillBalloon(lines);
        return true;
    }
    moveBalloon(*this, *parent, inView + place.move.value_or(engine::Vec2{}), scale);
    return false;
}

/// Words said beside others, under a strip of the HUD, may find the room near their speaker's head, the only place
/// where they read as its own, taken by those said before: the earlier words there step aside for the later, which are
/// what is being said now, where that leaves the later a place over the head. They come back once the later have been
/// said, for what is left of their time.
bool Unit::makeRoomNearHead(const engine::Rect& box, double headX, double tailInset,
                            const std::function<bool(const engine::Rect&)>& fits) {
    const std::vector<Ref<Unit>> earlier = earlierSpeakers(*this);
    if (earlier.empty() || (!fits(box) && !linesOverHead(box, fits, false))) return false;
    // Within reach over the head: as wide as the words on one line either side of the tail, as high as their tallest
    // layout can rise.
    const double perUnit = box.width / std::max(1e-6, sayBallon->width);
    const double wide = std::max(box.width, sayBallon->lineWidth * perUnit) - tailInset;
    double tall = box.height;
    if (sayBallon->narrower && !sayBallon->narrower->empty())
        tall = std::max(tall, sayBallon->narrower->back().second.height * perUnit);
    const engine::Rect reach{headX - wide, box.y, 2 * wide, kNearHead + tall};
    bool isMade = false;
    for (const Ref<Unit>& other : earlier) {
        const engine::Rect words = other->sayBallon->box->getScreenBox();
        const engine::Rect common = words.intersection(reach);
        if (common.width <= 0 || common.height <= 0) continue;
        other->stepAsideFor(*this);
        isMade = true;
    }
    return isMade;
}

void Unit::stepAsideFor(Unit& later) {
    Balloon& balloon = *sayBallon;
    balloon.isAside = true;
    balloon.asideFor = weakOf(&later);
    balloon.asideForWords = later.sayBallon->node;
    balloon.node->stopAllActions();
    balloon.node->setVisible(false);
}

bool Unit::staysAside() {
    Balloon& balloon = *sayBallon;
    if (!balloon.isAside) return false;
    const Ref<Unit> later = balloon.asideFor.lock();
    const Ref<engine::Node> words = balloon.asideForWords.lock();
    if (later && later->sayBallon && words && later->sayBallon->node == words) return true;
    balloon.isAside = false;
    balloon.asideFor = {};
    balloon.asideForWords = {};
    balloon.node->setVisible(true);
    balloon.node->setOpacity(0);
    balloon.node->runAction(engine::action::fadeIn(kBalloonFadeSeconds));
    return false;
}

/// Where no place clears the obstacles for words on one line, as between two panels that frame the speaker, they break
/// into even lines that fit the room between the obstacles beside it; they go back to one line once it fits again.
std::optional<double> Unit::linesFor(const engine::Rect& placed, const std::vector<engine::Rect>& obstacles,
                                     bool isClear) const {
    const Balloon& balloon = *sayBallon;
    if (hasMarkup(balloon.text)) return {};
    const double perUnit = placed.width / std::max(1e-6, balloon.width);
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect oneLine{placed.center().x - balloon.lineWidth * perUnit / 2, placed.y,
                               balloon.lineWidth * perUnit, balloon.lineHeight * perUnit};
    const bool fitsOnOneLine =
        balloon.wrappedAt ? ClearPlace::moveClear(oneLine, obstacles, view, kBalloonMargin).has_value() : isClear;
    if (fitsOnOneLine) return {};
    const auto [left, right] = roomAcross(oneLine, obstacles, view);
    const double room = (right - left) / perUnit;
    if (room >= balloon.lineWidth || room < kLeastWrap) return {};
    const double words = balloon.lineWidth - kBalloonPadding.width;
    const double lines = std::ceil(words / (room - kBalloonPadding.width));
    const double even = std::min(room, words / lines * kEvenLineSlack + kBalloonPadding.width);
    if (balloon.wrappedAt && std::abs(*balloon.wrappedAt - even) < kRewrapStep) return balloon.wrappedAt;
    return even;
}

/// Where the words find no place over the speaker's head at their width, the widest of their narrower layouts that
/// `fits` there; where they have one, the widest wider layout that fits as well, or the width they have. Absent where
/// no narrower layout fits, or the words hold markup.
std::optional<std::optional<double>>
Unit::linesOverHead(const engine::Rect& box, const std::function<bool(const engine::Rect&)>& fits, bool isClear) {
    Balloon& balloon = *sayBallon;
    if (hasMarkup(balloon.text)) return {};
    if (!balloon.narrower) {
        balloon.narrower.emplace();
        const double words = balloon.lineWidth - kBalloonPadding.width;
        for (int lines = 2; lines <= kMostLinesOverHead; ++lines) {
            const double wrapAt = words / lines * kEvenLineSlack + kBalloonPadding.width;
            if (wrapAt < kLeastWrap || wrapAt >= balloon.lineWidth) continue;
            const LabelGroup speech = speechLabels(balloon.text, balloon.style, wrapAt - kBalloonPadding.width);
            const engine::Size size{speech.width + kBalloonPadding.width, speech.height + kBalloonPadding.height};
            if (!balloon.narrower->empty() && balloon.narrower->back().second.height >= size.height) continue;
            balloon.narrower->emplace_back(wrapAt, size);
        }
    }
    const double perUnit = box.width / std::max(1e-6, balloon.width);
    const auto fitsAt = [&](engine::Size size) {
        return fits({box.center().x - size.width * perUnit / 2, box.y, size.width * perUnit, size.height * perUnit});
    };
    const double now = balloon.wrappedAt.value_or(balloon.lineWidth);
    if (isClear) {
        if (balloon.wrappedAt && fitsAt({balloon.lineWidth, balloon.lineHeight})) return std::optional<double>();
        for (const auto& [wrapAt, size] : *balloon.narrower)
            if (wrapAt > now + kRewrapStep && fitsAt(size)) return wrapAt;
        return balloon.wrappedAt;
    }
    for (const auto& [wrapAt, size] : *balloon.narrower)
        if (wrapAt < now - kRewrapStep && fitsAt(size)) return wrapAt;
    return {};
}

void Unit::removeSay(bool noFade) {
    const auto balloon = std::exchange(sayBallon, {});
    if (!balloon) return;
    std::erase_if(speakers, [this](const Weak<Unit>& weak) {
        const Ref<Unit> speaker = weak.lock();
        return !speaker || speaker.get() == this;
    });
    if (map) {
        MapFrameManager::clearTimeout(balloon->closeTimer);
    } else {
        Looper::clearTimeout(balloon->closeTimer);
    }
    if (noFade) return balloon->node->removeFromParent();
    using namespace engine::action;
    balloon->node->stopAllActions();
    balloon->node->runAction(sequence({fadeOut(kBalloonFadeSeconds), removeSelf()}));
}

void Unit::openSkillSelect(const SkillSelectParams& params, bool isFriend) {
    if (const auto pointer = openFoot(kSkillPointer)) {
        pointer->setColor({255, 97, 0});
        pointer->setOpacity(200);
        const double restScale = pointer->getScale();
        pointer->setScale(restScale * 1.5);
        pointer->runAction(engine::action::scaleTo(0.1, restScale, engine::Ease::OutSine));
        addLastingEffect(MiscConfig::effect_targetMark)->playNext();
    }
    stopShine();
    skillSelectSnapshoot_ = getSnapshot();
    Shader::custom(skillSelectSnapshoot_, isFriend ? "add_red_1" : "add_1");
    skillSelectSnapshoot_->setPosition(getPosition());
    getParent()->addChild(skillSelectSnapshoot_, getDepth() + 1);
    Looper::startLoop(this, &Unit::shineLoop);
    dispatchEvent({std::string(kSelect.name.text()), Payload(Select{true, params})});
}

void Unit::closeSkillSelect(const SkillSelectParams& params) {
    closeFoot(kSkillPointer);
    removeLastingEffect(MiscConfig::effect_targetMark);
    stopShine();
    dispatchEvent({std::string(kSelect.name.text()), Payload(Select{false, params})});
}

void Unit::shineLoop(const Tick& tick) {
    skillSelectSnapshoot_->setOpacity(shineOpacity(tick.frame));
}

void Unit::stopShine() {
    if (!skillSelectSnapshoot_) return;
    Looper::stopLoop(this, &Unit::shineLoop);
    std::exchange(skillSelectSnapshoot_, nullptr)->removeFromParent();
}

Ref<engine::Sprite> Unit::openFoot(const std::string& name) {
    if (footsMap.contains(name)) return {};
    const auto foot = make<engine::Sprite>("#map_assets_" + name);
    foot->setScale(getFootWidth() / map->ptPerTile * kFootScale);
    const auto depth = footsZOrders.find(name);
    map->lowLayer->addChild(foot, depth == footsZOrders.end() ? 0 : depth->second);
    footsMap[name] = foot;
    draw();
    return foot;
}

void Unit::closeFoot(const std::string& name) {
    if (const auto removed = footsMap.extract(name)) removed.mapped()->removeFromParent();
}
