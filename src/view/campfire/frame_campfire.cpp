/*
 * Runs the campfire screen: the shared fire's level and score, the player's own score and rewards,
 * and a list of woods that are held to throw them in. Held pieces are counted in staged_, which
 * lowers the numbers on display, and flush sends them to InfoCampfire in batches while carried_
 * records what is on its way. One frame callback drives both the hold and the periodic fetch of
 * the fire. onClose stops that callback and the looping sound that open started.
 */
#include "view/campfire/frame_campfire.h"

#include "base/json.h"
#include "base/value.h"
#include "model/campfire/info_campfire.h"
#include "model/item/info_item.h"
#include "model/online/online_camp.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/pop_msg.h"
#include "ui/style.h"
#include "view/chat/frame_chat.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/hud/frame_main_bard.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <algorithm>

namespace {

constexpr double kCellWidth = 145;
constexpr int kQuietFrames = 2;
constexpr double kFlushSeconds = 0.5;
constexpr int kPollFrames = 61;
constexpr double kSegmentGap = 5;
constexpr double kLit = 255;
constexpr double kDim = 50;
constexpr double kWoodScale = 0.5;
constexpr int kFullLight = 255;
constexpr Unseeded::Range kWoodSpeed{8, 12};
constexpr Unseeded::Range kWoodHeight{30, 60};
constexpr int kThrowAction = 3001;
constexpr const char* kBonfire = "bonfire";

// Stock and staged pieces change at different moments, hence the clamp: 3 held with 5 staged shows
// 0, not -2.
std::int64_t shownCount(std::int64_t held, std::int64_t staged) {
    return std::max<std::int64_t>(0, held - staged);
}

}

// ---- The wood list

LIST_campfire::LIST_campfire(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_campfire",
                   .extent = kCellWidth,
                   .direction = ListDirection::DIRECTION_HORIZONTAL,
                   .isBounc = false}) {}

void LIST_campfire::onCellInit(UILayout& ui, const Item& woodID, int) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
    // The pointer may be unset, and a wood without an entry counts as nothing staged.
    const std::int64_t staging = staged && staged->contains(woodID) ? staged->at(woodID) : 0;
    slot->setAlwaysShowNumber(true);
    slot->setDrop({DropType::ITEM, ItemCount{woodID, shownCount(InfoItem::getNum(woodID), staging)}});
    ui.show("selected", false);
    ui.show("label_in", opening);
    ui.show("label_ready", !opening);
}

// Refills just the cells that have a UI at the moment and leaves the list's items alone. Going
// through onCellInit, it also hides the "selected" mark.
void LIST_campfire::refreshCounts() {
    for (int index = 1; index <= getItemCount(); ++index) {
        if (const Ref<UILayout> ui = getCellUI(index)) onCellInit(*ui, getData(index), index);
    }
}

void LIST_campfire::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
}

// ---- The screen

void FRAME_campfire::open(const Ref<ClipOnMap>& npc) {
    const auto screen = make<FRAME_campfire>();
    screen->npc_ = npc;
    screen->openBeside(npc, kDim, {});
    screen->showBard();
    Sound::playSound(kBonfire, {.isLoop = true});
}

FRAME_campfire::FRAME_campfire() : SidePanel("frame_campfire") {
    // initUI takes the list's items from these keys, so a wood without its zero entry here would
    // get no cell.
    for (const Row& wood : CsvParser::getCsvList("campfire_wood")) staged_[static_cast<int>(wood.integer("id"))] = 0;
}

// Staged pieces include those already sent but not yet answered: 7 staged with 4 carried leaves 3
// to send.
std::int64_t FRAME_campfire::unsent(int woodID) const {
    const auto staged = staged_.find(woodID);
    const auto carried = carried_.find(woodID);
    return (staged == staged_.end() ? 0 : staged->second) - (carried == carried_.end() ? 0 : carried->second);
}

void FRAME_campfire::initUI() {
    coverScreen()->setOpacity(0);
    blockTouches("bg");
    list_ = createListOnFlag<LIST_campfire>("flag_list");
    // The list reads the screen's own map through this pointer, so a changed count needs no more
    // than refreshCounts. Set before setItems, as the cells look at it when they are filled.
    list_->staged = &staged_;
    list_->opening = true;
    list_->addTouch([this](const auto& touch) {
        if (touch.state == engine::TouchPhase::Began) return startHold(touch.data);
        if (touch.state == engine::TouchPhase::Ended || touch.state == engine::TouchPhase::Cancelled) endHold();
    });
    std::vector<int> woods;
    for (const auto& [id, count] : staged_) woods.push_back(id);
    list_->setItems(woods);
    buildLevelBar();
    rewards_ = createListOnFlag<RewardList>("flag_reward");
    createLabelOnFlag("flag_desc", flag("flag_desc").text, {.wrap = true});
    button("hint", [] {
        POP_msg::open(Localization::getLoneText("FRAME_campfire"), {.align = Style::left});
    })->setTapGroup("button_click");
    addEnterFrame("poll", [this] {
        // The fetch runs on frames 61, 122 and so on, while a held cell is served on every frame.
        if (++pollFrames_ % kPollFrames == 0) poll();
        holdFrame();
    });
    const auto chat = make<FRAME_chat>(false);
    const UIFlag& place = flag("flag_chat");
    // Scales the chat evenly to the flag's width: content 600 wide on a flag of 300 gives 0.5.
    const double scale = place.width / chat->getContentSize().width;
    chat->setScale(scale);
    chat->setPosition(place.x, place.y);
    addChild(chat, 1);
}

void FRAME_campfire::refresh() {
    showFire();
    showTitleAndRewards();
}

void FRAME_campfire::subscribe() {
    // Subscribed before the season check and the first fetch, so that a change they bring about is
    // not missed.
    ManagerInfo::onDataChange(this, InfoCampfire::kTopic, [this](const auto&) { showFire(); });
    InfoCampfire::checkSeason();
    poll();
}

void FRAME_campfire::poll() {
    InfoCampfire::getInfo(safeFunc([this](const auto&) {
        showFire();
        showTitleAndRewards();
    }));
}

void FRAME_campfire::buildLevelBar() {
    levels_ = CsvParser::getMaxID("campfire_level").value_or(1);
    const UIFlag& place = flag("flag_bar");
    // The last segment has no gap after it, so one gap is added before dividing: a width of 495
    // with 10 levels gives a step of 50 and segments of 45, the last ending exactly at 495.
    const double step = (place.width + kSegmentGap) / levels_;
    const auto first = component("bar");
    first->setSize(step - kSegmentGap, {});
    first->setPos(place.x, {});
    segments_ = {first};
    for (const auto& copy : duplicateComponent("bar", levels_ - 1, step, 0)) segments_.push_back(copy);
    for (int i = 1; i <= std::ssize(segments_); ++i) {
        const auto& segment = segments_[i - 1];
        // The share runs up to 1, so the top segment is fully red: with 10 levels the first gets
        // 0.1.
        segment->setColor(Style::getColorBetween(Style::golden, Style::red, static_cast<double>(i) / levels_));
        // Stays hidden until showFire has the shared fire's data.
        segment->setVisible(false);
    }
}

void FRAME_campfire::showFire() {
    list_->refreshCounts();
    const proto::campfireInfo& own = InfoCampfire::getData();
    createLabelOnFlag("flag_my_score", StringUtil::simplifyNumber(static_cast<double>(*own.score)));
    show("label_zero", own.score <= 0);
    rewards_->setVisible(own.score > 0);
    const auto& fire = InfoCampfire::getGsData();
    // The player's own score above needs no shared data; without it the level, the totals and the
    // bar are left as they were.
    if (!fire) return;
    createLabelOnFlag("flag_level", *fire->info.level);
    // A fixed number, when set, takes precedence over the fire's own count; the score below
    // follows the same rule.
    createLabelOnFlag("flag_user_num", fire->fixed_user_num.value_or(*fire->info.user_num));
    createLabelOnFlag("flag_score",
                      StringUtil::simplifyNumber(static_cast<double>(fire->fixed_score.value_or(*fire->info.score))));
    for (int i = 1; i <= std::ssize(segments_); ++i) {
        const auto& segment = segments_[i - 1];
        segment->setVisible(true);
        // At level 3, segments 1 to 3 are lit and the rest are dimmed but still visible.
        segment->setOpacity(i <= fire->info.level ? kLit : kDim);
    }
}

void FRAME_campfire::showTitleAndRewards() {
    const auto& fire = InfoCampfire::getGsData();
    // Until the shared fire is known, the name comes from the base id in the player's own data.
    const std::int64_t campfire = fire ? *fire->info.base_id : *InfoCampfire::getData().base_id;
    createLabelOnFlag("flag_name", CsvParser::getCsvData("campfire", campfire).text("name"));
    rewards_->setItems(InfoCampfire::getRewards());
}

void FRAME_campfire::showBard() {
    const auto bard = Npc::getInstance(MiscConfig::bard_npc);
    const MapEventRef spot = MapEventManager::getEventByTagOne("campfire_bard");
    const Ref<Map> map = Map::current.lock();
    // If the bard, the spot or the map is absent, the lines are skipped along with the move.
    if (!bard || !spot || !map) return;
    const MapPoint at = map->tileToMap(*MapEventManager::getEventCenterTile(spot));
    bard->draw(at.x, at.y);
    const Row row = InfoCampfire::getCSV();
    if (row && row.isSet("bard") && FRAME_main_bard::main_bard) {
        FRAME_main_bard::main_bard.lock()->playLines(static_cast<int>(row.integer("bard")));
    }
}

void FRAME_campfire::onClose() {
    removeEnterFrame("poll");
    // Draws the bard back at its own x and y, which relies on the draw in showBard having left
    // those fields unchanged.
    if (const auto bard = Npc::getInstance(MiscConfig::bard_npc)) bard->draw(bard->x, bard->y);
    // The sound was started as a loop and would otherwise play on after the screen is gone.
    Sound::stopSound(kBonfire);
}

// ---- Holding a cell: the first two frames stage nothing, then a piece each frame.

void FRAME_campfire::startHold(int woodID) {
    holding_ = woodID;
    holdFrames_ = 0;
    holdStaged_ = false;
    // Starting the clock at the touch puts the first timed batch more than half a second into the
    // hold.
    flushClock_ = Time::time();
}

void FRAME_campfire::holdFrame() {
    if (!holding_) return;
    const int woodID = *holding_;
    if (++holdFrames_ <= kQuietFrames) return;
    stage(woodID);
    holdStaged_ = true;
    // Groups the pieces of a long hold into one request per half second or so: at 60 frames a
    // second, about 30 pieces each.
    if (Time::time() - flushClock_ > kFlushSeconds) {
        flushClock_ = Time::time();
        flush(woodID);
    }
    // With the whole stock staged the hold ends by itself. Clearing holding_ makes the later
    // endHold return early, so the rest is flushed here.
    if (staged_[woodID] >= InfoItem::getNum(woodID)) {
        holding_.reset();
        flush(woodID);
    }
}

void FRAME_campfire::endHold() {
    if (!holding_) return;
    const int woodID = *std::exchange(holding_, std::nullopt);
    // A touch released within the two quiet frames has staged nothing yet, so a short tap counts
    // as exactly one piece.
    if (!holdStaged_) stage(woodID);
    flush(woodID);
    list_->setUnselected();
}

void FRAME_campfire::stage(int woodID) {
    // Capped at the stock: with 5 held, a sixth call leaves 5, and with none held it leaves 0,
    // which flush then ignores.
    staged_[woodID] = std::min(staged_[woodID] + 1, InfoItem::getNum(woodID));
    list_->refreshCounts();
}

void FRAME_campfire::flush(int woodID) {
    const std::int64_t n = unsent(woodID);
    if (n <= 0) return;
    // Added before the request, so that another flush ahead of the answer does not send the same
    // pieces again, and the answer finds the amount that it takes off.
    carried_[woodID] += n;
    InfoCampfire::addWood(woodID, n, safeFunc([this, woodID, n](const auto&) {
                              // Takes off this batch alone, because the hold may have gone on: 30
                              // sent with 42 staged by now leaves 12. The clamp covers a failed
                              // batch that has set both counts to 0 in the meantime.
                              staged_[woodID] = std::max<std::int64_t>(0, staged_[woodID] - n);
                              carried_[woodID] = std::max<std::int64_t>(0, carried_[woodID] - n);
                              list_->refreshCounts();
                          }),
                          safeFunc([this, woodID](const std::string&) {
                              // A failure ends a hold on the same wood and drops everything staged
                              // for it, other batches included, so the cell shows the full stock
                              // again.
                              if (holding_ == woodID) holding_.reset();
                              staged_[woodID] = 0;
                              carried_[woodID] = 0;
                              list_->refreshCounts();
                          }));
    // The action and the throw follow at once, without waiting for the answer, and happen once per
    // batch whatever its size.
    OnlineCamp::doAction(kThrowAction, Json::encode(Value::object({{"id", woodID}})));
    throwWood(woodID);
}

void FRAME_campfire::throwWood(int woodID) {
    const MapEventRef fire = MapEventManager::getEventByTagOne("sit_face");
    const auto player = Player::current.lock();
    const Ref<Map> map = Map::current.lock();
    // Only the animation depends on these; the batch has already been handed to the model.
    if (!fire || !player || !map) return;
    const auto wood = make<DropItem>();
    wood->setDrop({DropType::ITEM, ItemCount{woodID, 1}});
    wood->setScale(kWoodScale);
    wood->fixedLight = kFullLight;
    wood->display(map, player->x, player->y);
    const int speed = kWoodSpeed.draw();
    const int height = kWoodHeight.draw();
    // The callback belongs to the wood's own jump, so a strong reference in it could keep the wood
    // alive through itself.
    wood->jump(MapEventManager::getEventCenter(fire), speed, height, [weak = Weak<DropItem>(wood)] {
        if (const auto landed = weak.lock()) landed->removeFromParent();
    });
}
