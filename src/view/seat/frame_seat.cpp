/*
 * Stages a seat on the map: the camera moves to it, chosen figures are placed on it, and the map
 * is put back when the screen closes. The constructor reads the places, the camera's view and the
 * zoom from map events, and the lists and the emoji button built by initUI then act on the two
 * figures. The figures stand in the map and not in the screen, so onClose has to remove them
 * itself. It also has to undo what onOpen did to the steering, the title and the train. initUI
 * must run before onOpen, which slides the bars from the positions stored there.
 */
#include "view/seat/frame_seat.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "model/quick_slots/info_quick_slots.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "runtime/conf_parser.h"
#include "runtime/csv_parser.h"
#include "runtime/misc_config.h"
#include "runtime/string_util.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "view/common/drop_slot.h"
#include "view/online/frame_emoji.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/pet.h"
#include "world/unit/player.h"

namespace action = engine::action;

namespace {

/// A figure stands in the map's high layer, which the map does not take it out of by itself.
void removeFigure(Ref<Unit>& figure) {
    if (!figure) return;
    // The caller's handle is emptied first, while the local reference keeps the unit alive through
    // both removals. A second call then finds nothing to do.
    const Ref<Unit> gone = std::exchange(figure, {});
    gone->removeFromMap();
    gone->removeFromParent();
}

constexpr double kLetterbox = 65;
constexpr double kCellWidth = 90;
constexpr double kFadeSeconds = 0.2;
// The two focus times are counted in frames, while the fades around them are in seconds.
constexpr double kFocusFrames = 10;
constexpr double kFocusOutFrames = 15;
// Twenty frames at 60 a second, about 0.33 seconds. The decimal point matters: 20 / 60 in integers
// would be 0.
constexpr double kTrainFadeSeconds = 20.0 / 60;
constexpr double kJumpPace = 6;
constexpr double kJumpHeight = 25;
constexpr double kDefaultZoom = 1.5;
constexpr MapPoint kDefaultCamera{-80, -80};
constexpr const char* kSteeringLock = "transferEffect";
constexpr const char* kLayout = "frame_seat";

// Exactly two numbers are accepted: "12,-30" gives (12, -30), while "12", "1,2,3" or "a,5" gives
// no point, and the callers fall back to a zero offset.
std::optional<MapPoint> pointOf(const Value& info, std::string_view key) {
    const auto parts = StringUtil::split(info[key].text(), ",");
    if (parts.size() != 2) return std::nullopt;
    const auto x = toNumber(parts[0]);
    const auto y = toNumber(parts[1]);
    if (!x || !y) return std::nullopt;
    return MapPoint{*x, *y};
}

// An absent value stays distinct from a written 0, a difference that seat() relies on for the
// angle and the height.
std::optional<double> numberOf(const Value& info, std::string_view key) {
    const Value& value = info[key];
    if (value.isNull()) return std::nullopt;
    return toNumber(value.text());
}

FRAME_seat::Place placeOf(const MapEventRef& event) {
    const Value info = event->parsedInfo();
    return {.event = event,
            .offset = pointOf(info, "offset"),
            .angle = numberOf(info, "angle"),
            .height = numberOf(info, "height")};
}

void fadeTrain(double opacity) {
    const auto player = Player::current.lock();
    if (!player) return;
    for (const auto& unit : player->getTrainUnits()) {
        unit->runAction(action::fadeTo(kTrainFadeSeconds, opacity, engine::Ease::OutQuad));
    }
}

}

// ---- The list

LIST_seat::LIST_seat(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_seat",
                   .extent = kCellWidth,
                   .direction = ListDirection::DIRECTION_HORIZONTAL,
                   .isBounc = false}) {}

void LIST_seat::setUp() {
    ListOf::setUp();
    setSelectEnabled(true);
}

void LIST_seat::onCellInit(UILayout& ui, const Item& entry, int) {
    const bool nobody = entry.type == DropType::NONE;
    ui.show("none", nobody);
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
    slot->setVisible(!nobody);
    // An entry for nobody also clears the slot, so that no earlier drop remains in it.
    nobody ? slot->clearDrop() : slot->setDrop(entry);
    ui.show("selected", false);
}

void LIST_seat::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
}

// ---- The view

void FRAME_seat::open(const Ref<ClipOnMap>& npc) {
    const auto character = npc.as<Npc>();
    // The constructor uses the NPC and its event data without checking them, so both are settled
    // here.
    if (!character || !character->eventData) return;
    const MapEventRef view = MapEventManager::findLinkOne(character->eventData, "view_center");
    // The default layout covers a missing view event and a missing "ui" value; the test for empty
    // text below covers a value that is present but blank.
    const std::string layout = view ? view->parsedInfo()["ui"].text(kLayout) : kLayout;
    const auto screen = make<FRAME_seat>(layout.empty() ? kLayout : layout, npc);
    screen->onOpen();
    PopManager::open(screen, {.onClose =
                                  [weak = weakOf(screen.get())] {
                                      // The weak reference keeps this callback from holding the
                                      // screen alive.
                                      if (const auto self = weak.lock()) self->onClose();
                                  },
                              .animType = PopManager::ANIM_TYPE::FADE,
                              .maskOpacity = 50});
}

FRAME_seat::FRAME_seat(std::string layout, Ref<ClipOnMap> npc)
    : UI_base(std::move(layout), BIG_TYPE::BOTTOM), npc_(std::move(npc)) {
    const MapEventRef own = npc_.as<Npc>()->eventData;
    seat_ = placeOf(own);
    view_ = MapEventManager::findLinkOne(own, "view_center");
    if (const MapEventRef sub = MapEventManager::findLinkOne(own, "seat_sub")) sub_ = placeOf(sub);
    // The zoom is 1.5 both without a view event, from the member's initial value, and with one
    // that gives no usable zoom.
    if (view_) zoom_ = numberOf(view_->parsedInfo(), "zoom").value_or(kDefaultZoom);
    if (InfoUnion::hasUnion()) {
        // An empty name also stands for having no guild when the name line is built and cycled.
        if (const auto info = InfoUnion::getUnionInfo(); info && info->union_name.has()) unionName_ = *info->union_name;
    }
}

// Empty team places are skipped and the pet comes last. The order matters, because the first entry
// is seated at opening and is the one marked in the main list.
std::vector<rewardInfo> FRAME_seat::candidates() const {
    std::vector<rewardInfo> list;
    for (const HeroRef& hero : InfoHero::getTeam()) {
        if (hero) list.push_back({DropType::HERO, hero});
    }
    if (const PetRef pet = InfoPet::getPetByIndex(InfoQuickSlots::getPetIndex())) list.push_back({DropType::PET, pet});
    return list;
}

void FRAME_seat::initUI() {
    const double scale = getBigScale();
    if (scale != 1) {
        const double height = engine::Director::viewSize().height;
        // Moves the top parts to the edge of the scaled view. With a height of 720 and a scale of
        // 1.2 the raise is 600 - 720 = -120, so they go down; a scale of 0.8 gives 900 - 720 =
        // 180, upwards. Flags move too, since labels are placed on them later.
        const double raise = std::floor(height / scale) - height;
        for (const char* tag : {"top", "bg_top", "label_name", "label_name_glow", "label_name_border", "flag_name"}) {
            if (const auto part = getComponentByTag<engine::Node>(tag))
                part->setPositionY(part->getPosition().y + raise);
            if (const auto place = getFlagByTag(tag)) place->y += raise;
        }
    }
    for (const char* bar : {"top", "bottom"}) blockTouches(bar);
    component("bottom")->setScaleY(-1);
    // Stored after the correction above, as onOpen slides the bars from these points.
    topAt_ = component("top")->getPosition();
    bottomAt_ = component("bottom")->getPosition();
    initLists();
    initNameLine();
    // The two calls above fill this list, so the fade has to follow them.
    for (const auto& node : fadeList_) {
        node->setOpacity(0);
        node->runAction(action::fadeIn(kFadeSeconds, engine::Ease::OutSine));
    }
    const auto candidatesNow = candidates();
    if (!candidatesNow.empty()) seat(false, candidatesNow.front(), true);
}

void FRAME_seat::initLists() {
    const auto list = createListOnFlag<LIST_seat>("flag_list");
    list->setTapGroup();
    list->addTap([this](const auto& tap) { seat(false, tap.data, false); });
    list->setItems(candidates());
    // Indexes count from 1, so this marks the entry that initUI seats.
    list->setSelectedIndex(1);
    fadeList_.push_back(list);
    hideList_.push_back(list);
    // Only this branch creates the list that seats a second figure, which is why seat() may read
    // sub_ without a check.
    if (sub_) {
        const auto second = createListOnFlag<LIST_seat>("flag_list_sub");
        second->setTapGroup();
        second->addTap([this](const auto& tap) {
            if (tap.data.type == DropType::NONE) {
                removeFigure(second_);
                return;
            }
            seat(true, tap.data, false);
        });
        // The blank entry comes first and is the one selected, matching a second seat that starts
        // empty.
        std::vector<rewardInfo> entries{rewardInfo{}};
        for (const rewardInfo& entry : candidates()) entries.push_back(entry);
        second->setItems(entries);
        second->setSelectedIndex(1);
        fadeList_.push_back(second);
        hideList_.push_back(second);
    }
    const auto emoji = button("bt_emoji", [this] { FRAME_emoji::open([this](const Row& row) { showEmoji(row); }); });
    emoji->setTapGroup("button_click");
    fadeList_.push_back(emoji);
    hideList_.push_back(emoji);
}

void FRAME_seat::initNameLine() {
    const Value info = seat_.event->parsedInfo();
    if (info.isObject() && !info["festival"].isNull()) {
        const Row festival = CsvParser::findCsvData("festival", info["festival"].text());
        if (festival) {
            createLabelOnFlag("label_name", festival.text("name"), {.color = Style::golden, .outline = 2});
            // The festival's name fades in but is not in hideList_, so it stays when the controls
            // are hidden.
            fadeList_.push_back(component("label_name"));
        }
    }
    showName();
    tapArea("bg_top", [this] {
        // Steps through 1, 2, 3 and back to 1 with a guild (3 % 3 + 1 = 1), or between 1 and 2
        // without one.
        nameIndex_ = nameIndex_ % (unionName_.empty() ? 2 : 3) + 1;
        showName();
    })->setTapGroup("bg_click");
    tapArea("bg_bottom", [this] { toggleHidden(); })->setTapGroup("bg_click");
}

// With a guild, state 1 shows the guild and the nickname, 2 the nickname alone and 3 nothing.
// Without one, state 1 shows the nickname and 2 nothing.
void FRAME_seat::showName() {
    const std::string nickname = InfoUser::getNickName();
    std::string line;
    if (!unionName_.empty()) {
        if (nameIndex_ == 1) line = "[" + unionName_ + "]" + nickname;
        if (nameIndex_ == 2) line = nickname;
    } else if (nameIndex_ == 1) {
        line = nickname;
    }
    createLabelOnFlag("flag_name", line, {.noLocal = true});
}

void FRAME_seat::toggleHidden() {
    hidden_ = !hidden_;
    for (const auto& node : hideList_) node->setVisible(!hidden_);
}

// Replaces the figure in one of the two seats. The old one goes first, so the seat ends up empty
// if there is no map or the entry is neither a hero nor a pet.
void FRAME_seat::seat(bool isSub, const rewardInfo& entry, bool withJump) {
    Ref<Unit>& figure = isSub ? second_ : main_;
    removeFigure(figure);
    const Place& place = isSub ? *sub_ : seat_;
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    const MapPoint center = MapEventManager::getEventCenter(place.event);
    // The offset counts from the event's centre: a centre of (400, 300) with an offset of (10,
    // -20) seats the figure at (410, 280).
    const MapPoint target = center + place.offset.value_or(MapPoint{});
    if (const HeroRef hero = entry.record<proto::heroInfo>()) {
        const auto unit = make<Hero>();
        unit->setInfo(hero);
        figure = unit;
    } else if (const PetRef pet = entry.record<proto::petInfo>()) {
        const auto unit = make<Pet>();
        unit->setInfo(pet);
        figure = unit;
    } else {
        return;
    }
    figure->isBlock = false;
    // Runs on landing or at once. The figure may be replaced during its jump, so it is held
    // weakly, and the place is copied so that the callback does not depend on the screen.
    const auto sitDown = [weak = Weak<Unit>(figure), place, withJump] {
        const auto unit = weak.lock();
        if (!unit) return;
        // A written 0 is applied only with withJump, while a figure chosen from a list keeps its
        // own angle or height. A value of 90 is applied in both cases, and an absent one in
        // neither.
        const bool turns = place.angle && (withJump || *place.angle != 0);
        const bool rises = place.height && (withJump || *place.height != 0);
        if (turns) unit->setAngle(*place.angle);
        if (rises) unit->zOffset = *place.height;
        unit->setShadowEnabled(false);
        unit->setAction("sit");
        unit->draw();
    };
    const auto player = Player::current.lock();
    // The jump starts where the player stands. Without a player the figure is put straight on the
    // seat, even at opening.
    if (withJump && player) {
        figure->display(map, player->x, player->y, map->highLayer);
        figure->jump(target, kJumpPace, kJumpHeight, sitDown);
    } else {
        figure->display(map, target.x, target.y, map->highLayer);
        sitDown();
    }
}

void FRAME_seat::showEmoji(const Row& emoji) {
    const std::string model = emoji.text("model");
    const Ref<Map> map = Map::current.lock();
    for (const Ref<Unit>& figure : {second_, main_}) {
        if (!figure || !map) continue;
        if (const auto before = emojis_.find(figure.get()); before != emojis_.end()) {
            // Effects are removed by model name, so the last emoji's name is kept for each figure;
            // without this the old and the new one would show together.
            figure->removeLastingEffect(before->second, true);
        }
        emojis_[figure.get()] = model;
        if (const auto effect = figure->addLastingEffect(model, 2 * MiscConfig::EMOJI_TIME, map->highLayer)) {
            // Dividing by the zoom cancels the camera's enlargement: at a zoom of 1.5 the effect
            // gets two thirds of the configured scale and looks the same size on screen.
            effect->setScale(MiscConfig::EMOJI_SCALE / zoom_);
        }
    }
}

void FRAME_seat::onOpen() {
    cameraOffset_ = kDefaultCamera;
    if (view_) {
        // The camera focuses on the NPC, so the view's centre is turned into an offset from it. A
        // centre of (500, 400), an NPC at (450, 420) and an offset of (0, -30) give (50, -50).
        cameraOffset_ = MapEventManager::getEventCenter(view_) - npc_->position() +
                        pointOf(view_->parsedInfo(), "offset").value_or(MapPoint{});
    }
    std::vector<Ref<UIComponent>> lights;
    // Lights are numbered from 1 and the search stops at the first gap: with light_1, light_2 and
    // light_4, two are found.
    for (int n = 1; hasComponent(fmt::format("light_{}", n)); ++n)
        lights.push_back(component(fmt::format("light_{}", n)));
    for (const auto& light : lights) light->setVisible(false);
    MapUtils::focusIn(npc_, {.onComplete =
                                 [lights] {
                                     for (const auto& light : lights) {
                                         // The light's colour is multiplied by what lies behind it
                                         // and added to it, so it brightens the scene: 0.5 over
                                         // 0.4 gives 0.6, and black changes nothing.
                                         light->setBlend({engine::BlendFactor::DstColor, engine::BlendFactor::One});
                                         light->setVisible(true);
                                     }
                                 },
                             .time = kFocusFrames,
                             .zoom = zoom_,
                             .offset = cameraOffset_,
                             .moveFov = true,
                             .keepLight = true});
    if (const auto player = Player::current.lock()) {
        // The lock goes by its key, so onClose must release it with the same one.
        player->setGoDirectionLocked(kSteeringLock, true);
        player->clearTitle();
    }
    fadeTrain(0);
    component("top")->runAction(
        action::moveTo(kFadeSeconds, topAt_ - engine::Vec2{0, kLetterbox}, engine::Ease::OutSine));
    component("bottom")->runAction(
        action::moveTo(kFadeSeconds, bottomAt_ + engine::Vec2{0, kLetterbox}, engine::Ease::OutSine));
}

void FRAME_seat::onClose() {
    const auto player = Player::current.lock();
    MapUtils::focusOut(player, {.time = kFocusOutFrames, .fix = true});
    if (player) {
        player->setGoDirectionLocked(kSteeringLock, false);
        player->refreshTitle();
    }
    fadeTrain(255);
    removeFigure(main_);
    removeFigure(second_);
    const double height = engine::Director::viewSize().height;
    // The bars leave for points half a letterbox, 32.5, beyond the screen's edges and not for
    // their stored heights; only the stored x is used.
    component("top")->runAction(
        action::moveTo(kFadeSeconds, {topAt_.x, height + kLetterbox / 2}, engine::Ease::OutSine));
    component("bottom")->runAction(action::moveTo(kFadeSeconds, {bottomAt_.x, -kLetterbox / 2}, engine::Ease::OutSine));
}
