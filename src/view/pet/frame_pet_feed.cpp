/*
 * Runs two screens for feeding pets. In the first, pets are dragged from a list onto feeding spots
 * or off them, and finished products are collected; its requests go through InfoPetFeed, whose
 * topic triggers the redraw. Its feed button opens the second, where a snack is chosen and given.
 * That screen also serves visits to another player's pet: it then works on its own copy of the
 * visit data, does not subscribe, and updates the copy itself after a reply.
 */
#include "view/pet/frame_pet_feed.h"

#include "model/drop/drop_manager.h"
#include "model/hero/info_hero.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "model/pet/info_pet.h"
#include "rules/pet_feed.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/item/frame_item_detail.h"
#include "view/pet/frame_pet.h"
#include "view/pet/frame_team_pet.h"
#include "world/map/map.h"
#include "world/unit/pet.h"

#include <numbers>

namespace {

// The width that one more column adds to the right panel, used both to count the extra columns and
// to widen the panel by them.
constexpr double kFeedColumnWidth = 130;
constexpr int kPetColumns = 2;
constexpr double kDimmed = 100;
constexpr double kLongPressSeconds = 0.3;
constexpr const char* kLongPressTask = "longPress";
constexpr const char* kCountdownTask = "countdown";
constexpr double kStageWidth = 96, kStageHeight = 48;
constexpr double kShadowScale = 0.5;
constexpr double kMostFigureScale = 2;
/// The height of a pet's figure at scale 1.
constexpr double kFigureHeight = 100;
constexpr int kFigureDepth = 1000;

const char* const kAskReplace = "该操作将导致当前宠物的满足感清空，是否继续？";
const char* const kCannotOff = "该宠物需要次日算产物后才可更换";

// The bar, the shown maximum and the check in confirm() share this value, so they agree on when a
// pet is full.
constexpr double kFull = PetFeedRules::kFullFeed;

// Anything above full is cut for display only: were full 100, then 130 would show a full bar and
// 100 of 100. Fractions are dropped, so 45.8 reads 45.
void showFeed(UILayout& ui, double feed) {
    ui.createBarByTag("bar");
    ui.setBarProgressByTag("bar", std::min(1.0, feed / kFull));
    ui.replaceLabelOnFlag("flag_percent",
                          {static_cast<std::int64_t>(std::min(feed, kFull)), static_cast<std::int64_t>(kFull)});
}

// Details need both a pet on the spot and `shown`, which is false while the cell is being dragged.
// The notice about not taking the pet off appears only where canOff() says no.
void showSpotDetails(UILayout& ui, const InfoPetFeed::Spot& spot, bool shown) {
    const PetRef pet = spot.data && spot.data->pet_id != 0 ? InfoPet::getPet(*spot.data->pet_id) : nullptr;
    const bool holds = pet && shown;
    for (const char* tag : {"bar", "bar_bg", "bt_feed"}) ui.show(tag, holds);
    ui.show("label_cannot_off", holds && !InfoPetFeed::canOff(spot.pos));
    if (holds) {
        ui.createLabelOnFlag("flag_name", InfoPet::getName(*pet),
                             {.color = InfoHero::getQualityColor(static_cast<int>(*pet->quality)), .noLocal = true});
        showFeed(ui, static_cast<double>(*spot.data->feed));
    } else {
        // The same cell is drawn again when a drag starts or the spot empties, so labels from an
        // earlier call have to go.
        ui.removeLabelOnFlag("flag_name");
        ui.removeLabelOnFlag("flag_percent");
    }
}

// Null in three cases: the spot has no data, its pet id is 0, or the model does not know the pet.
PetRef petOn(const InfoPetFeed::Spot& spot) {
    return spot.data && spot.data->pet_id != 0 ? InfoPet::getPet(*spot.data->pet_id) : nullptr;
}

}

// ---- Lists

LIST_pet_feed::LIST_pet_feed(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_pet_feed", .extent = 110, .isBounc = false}) {}

void LIST_pet_feed::onCellInit(UILayout& ui, const Item& spot, int) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    const PetRef pet = petOn(spot);
    if (pet) {
        slot->setDrop({DropType::PET, pet});
        slot->setOpacity(255);
    } else {
        // Each branch sets both drop and opacity, so a redraw leaves nothing over from the spot's
        // former state.
        slot->clearDrop();
        slot->setOpacity(kDimmed);
    }
    showSpotDetails(ui, spot, true);
    ui.show("selected", false);
}

// An empty spot cannot be dragged.
bool LIST_pet_feed::checkPickable(UILayout&, const Item& spot, engine::Vec2) {
    return static_cast<bool>(petOn(spot));
}

// Hides the details while the pet is being dragged and brings them back when the drag ends.
void LIST_pet_feed::onCellPicked(UILayout& ui, const Item& spot, bool picked) {
    showSpotDetails(ui, spot, !picked);
}

LIST_pet_feed_reward::LIST_pet_feed_reward(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_pet_feed_reward",
                   .extent = 80,
                   .cols = 5,
                   .topSpace = 2,
                   .bottomSpace = 2,
                   .leftSpace = 2,
                   .rightSpace = 2,
                   .noEmptyText = true}) {}

void LIST_pet_feed_reward::onCellInit(UILayout& ui, const Item& product, int) {
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_04")
        ->setDrop({DropType::ITEM, ItemCount{product.base_id, product.num}});
}

// `dimsMissing` separates the two uses: the list to choose from fades snacks that the player has
// run out of, the favourites list keeps them at full strength.
LIST_pet_feed_snack::LIST_pet_feed_snack(const engine::Rect& box, int cols, bool dimsMissing)
    : ListOf(box, {.cell = "cell_pet_feed_snack",
                   .extent = 100,
                   .cols = cols,
                   .topSpace = 2,
                   .bottomSpace = 2,
                   .leftSpace = 2,
                   .rightSpace = 2,
                   .noEmptyText = true}),
      dimsMissing_(dimsMissing) {}

void LIST_pet_feed_snack::onCellInit(UILayout& ui, const Item& snack, int) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_04");
    slot->setAlwaysShowNumber(true);
    slot->setDrop({DropType::ITEM, ItemCount{snack.base_id, snack.num}});
    // Writes the 0 explicitly after setDrop(), so a snack that is out of stock still shows a
    // number, and a negative count reads 0 as well.
    if (snack.num <= 0) slot->setNum(0);
    ui.show("selected", false);
    slot->setOpacity(dimsMissing_ && snack.num <= 0 ? kDimmed : 255);
}

// ---- The feeding screen

Ref<FRAME_pet_feed> FRAME_pet_feed::open(const Ref<ClipOnMap>& npc) {
    const auto screen = make<FRAME_pet_feed>();
    screen->openBeside(npc);
    return screen;
}

double FRAME_pet_feed::focusX() const {
    const auto left = component("bg1");
    const auto right = component("bg2");
    return (left->x + left->width + right->x) / 2;
}

void FRAME_pet_feed::initUI() {
    coverScreen();
    // The masks and backgrounds stop touches from reaching what lies behind the two panels.
    for (const char* tag : {"mask1", "bg1", "mask2", "bg2", "right_bg"}) blockTouches(tag);
    closeButton();
    const int extra = extraColumns(kFeedColumnWidth);
    if (extra > 0) {
        // The list's scroll thumb stands at the panel's right edge, which stays; the panel's texts stay centred on it.
        widenLeft({"mask2", "bg2", "right_bg", "flag_list", "flag_list_bg"}, extra * kFeedColumnWidth);
        // Half the added width keeps the texts centred: 2 extra columns widen the panel to the
        // left by 260, which moves its centre by 130.
        moveLeft({"title_pets", "label_drag"}, extra * kFeedColumnWidth / 2);
    }

    pets_ = createListOnFlag<LIST_team_pet>("flag_list", kPetColumns + extra);
    pets_->setTapGroup();
    pets_->useHolder();
    pets_->setEmptyText(getSrcText("没有更多宠物了"));
    pets_->setPickable(true, {.oneDirection = true});
    pets_->addTap([](const auto& tap) {
        if (tap.data) FRAME_pet::open(tap.data);
    });
    // Both lists report drags: this one puts pets on a spot, the one for the spots takes them off.
    pets_->addPick([this](const auto& pick) { onPetPick(pick); });

    spots_ = createListOnFlag<LIST_pet_feed>("flag_list_feed");
    spots_->setPickable(true);
    spots_->addTap([this](const auto& tap) { onSpotTap(tap); });
    spots_->addPick([this](const auto& pick) { onSpotPick(pick); });

    rewards_ = createListOnFlag<LIST_pet_feed_reward>("flag_list_reward");
    rewards_->setTapGroup();
    rewards_->useHolder("holder_reward");
    rewards_->addTap([](const auto& tap) { FRAME_item_detail::open(ItemCount{tap.data.base_id, tap.data.num}); });

    button("bt_reward", [] {
        InfoPetFeed::getReward([](const proto::pet_feed_reward::Reply& reply) {
            // A reply without rewards opens no pop-up.
            if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards);
        });
    })->setTapGroup("button_click");
    // Takes the place of the reward button while there is nothing to collect; refresh() shows one
    // of the two.
    button("bt_reward_disabled", [] { Alert::open(getSrcText("没有可领取的奖励")); })->setTapGroup("button_click");
}

// Feeding data redraws the whole screen, including the pet list, since that leaves out pets on a
// spot. Pet data redraws only the pet list.
void FRAME_pet_feed::subscribe() {
    ManagerInfo::onDataChange(this, InfoPetFeed::kTopic, [this] { refresh(); });
    ManagerInfo::onDataChange(this, InfoPet::kTopic, [this] { refreshPets(); });
}

void FRAME_pet_feed::refresh() {
    refreshPets();
    spots_->setItems(InfoPetFeed::getList(), true);
    const auto products = InfoPetFeed::rewardList();
    rewards_->setItems(products, true);
    show("bt_reward", !products.empty());
    show("bt_reward_disabled", products.empty());
    // The countdown runs only while there is nothing to collect. It is also called once directly,
    // so that the time appears without waiting for the next frame.
    if (products.empty()) {
        addEnterFrame(kCountdownTask, [this] { refreshCountdown(); });
        refreshCountdown();
    } else {
        removeEnterFrame(kCountdownTask);
        removeLabelOnFlag("flag_reward_time");
        // Forgetting the last text matters because refreshCountdown() skips text that has not
        // changed; otherwise the removed label might not be written again.
        countdown_.clear();
    }
}

void FRAME_pet_feed::refreshPets() {
    // Pets already on a spot are left out, so the same pet cannot be dragged onto a second one.
    const auto fed = InfoPetFeed::getFeedMap();
    pets_->setItems(InfoPet::getAll([&fed](const proto::petInfo& pet) { return !fed.contains(*pet.id); }), true);
}

void FRAME_pet_feed::refreshCountdown() {
    const double now = Time::now();
    const double left = RefreshManager::getNextTime(RefreshManager::TYPE::PET_FEED, now) - now;
    // Cut to whole seconds and never below zero: 61.8 seconds left count as 61, and a moment
    // already past as 0.
    const std::string text = Time::showSec(std::floor(std::max(0.0, left)));
    // This runs every frame, but the label is replaced only when the text differs.
    if (text == countdown_) return;
    countdown_ = text;
    replaceLabelOnFlag("flag_reward_time", {text});
}

// While the pet is dragged, the spot below it is highlighted. On release over a spot there are
// three outcomes: a question before filling an empty spot, a question before replacing a pet that
// may leave, or a refusal.
void FRAME_pet_feed::onPetPick(const ListOf<PetRef>::Event& pick) {
    const auto target = spots_->hitTestCell(pick.point);
    if (pick.state != engine::TouchPhase::Ended) {
        target ? spots_->setSelectedIndex(target->index) : spots_->setUnselected();
        return;
    }
    pets_->stopPickAnimation();
    spots_->setUnselected();
    if (!target) return;
    // The spot's number and the pet's id are copied out, because the player's answer comes later,
    // when the lists may have been redrawn.
    const int pos = target->data.pos;
    const PetId petID = pick.data->id;
    const auto put = [pos, petID] { InfoPetFeed::on(pos, petID); };
    // A spot is empty only if no pet id is recorded. One whose id the model cannot find still
    // counts as occupied and goes on to the canOff() test.
    if (!petOn(target->data) && !(target->data.data && target->data.data->pet_id != 0)) {
        POP_notice::open(getSrcText("一旦放入该宠物，需要在次日结算产物后才可更换，是否继续？"), {.confirmFunc = put});
    } else if (InfoPetFeed::canOff(pos)) {
        POP_notice::open(getSrcText(kAskReplace), {.confirmFunc = put});
    } else {
        Alert::open(getSrcText(kCannotOff));
    }
}

// Taking a pet off means releasing it outside the left panel. Inside the panel the drag has no
// effect, and the highlight on its own cell shows this.
void FRAME_pet_feed::onSpotPick(const ListOf<InfoPetFeed::Spot>::Event& pick) {
    const bool inPanel = component("mask1")->hitTest(pick.point);
    if (pick.state != engine::TouchPhase::Ended) {
        inPanel ? spots_->setSelectedIndex(pick.index) : spots_->setUnselected();
        return;
    }
    spots_->stopPickAnimation();
    spots_->setUnselected();
    if (inPanel) return;
    const int pos = pick.data.pos;
    // The same rule as for replacing: canOff() decides between the question and the refusal.
    if (InfoPetFeed::canOff(pos)) {
        POP_notice::open(getSrcText(kAskReplace), {.confirmFunc = [pos] { InfoPetFeed::off(pos); }});
    } else {
        Alert::open(getSrcText(kCannotOff));
    }
}

void FRAME_pet_feed::onSpotTap(const ListOf<InfoPetFeed::Spot>::Event& tap) {
    const PetRef pet = petOn(tap.data);
    if (!pet) return;
    const auto feedButton = tap.ui->component("bt_feed");
    // The feed button is part of the cell, so the list reports one tap for both. The point is
    // converted to the screen before the test, and a hit returns so that the pet's own screen does
    // not open too.
    if (feedButton->hitTest(spots_->toScreen(tap.point))) {
        UIManager::callTapGroup("button_click", feedButton);
        FRAME_pet_feed_feed::open(tap.data.pos);
        return;
    }
    UIManager::callTapGroup("slot_click", tap.ui->getMember("flag_slot"));
    FRAME_pet::open(pet);
}

// ---- The snack screen

Ref<FRAME_pet_feed_feed> FRAME_pet_feed_feed::open(int pos) {
    const auto screen = make<FRAME_pet_feed_feed>(pos, std::nullopt);
    PopManager::open(screen, {.animType = PopManager::ANIM_TYPE::CENTER});
    return screen;
}

Ref<FRAME_pet_feed_feed> FRAME_pet_feed_feed::openVisit(int pos, const InfoPetFeed::FedPet& visitData) {
    // confirm() changes the feed value after each visit feeding; the copy keeps that away from the
    // caller's data.
    InfoPetFeed::FedPet copy = visitData;
    // The rest of the screen reads petInfo without a test, so a missing one is built here from the
    // base id, level 1 and the quality in the feed data.
    if (!copy.petInfo) {
        const Value& feed = copy.feedData;
        copy.petInfo = make<proto::petInfo>(proto::petInfo{
            .base_id = copy.base_id, .level = 1, .quality = static_cast<std::int64_t>(feed["pet_quality"].number())});
    }
    const auto screen = make<FRAME_pet_feed_feed>(pos, std::move(copy));
    PopManager::open(screen, {.animType = PopManager::ANIM_TYPE::CENTER});
    return screen;
}

// Gives 0 if the spot has no known pet. snacks() then finds no row and returns an empty list.
int FRAME_pet_feed_feed::petRowID() const {
    if (visit_) return static_cast<int>(*visit_->petInfo->base_id);
    const auto spot = InfoPetFeed::getData(pos_);
    const PetRef pet = spot ? InfoPet::getPet(*spot->pet_id) : nullptr;
    return pet ? static_cast<int>(*pet->base_id) : 0;
}

// During a visit the value comes from the screen's own copy, which confirm() raises; otherwise it
// comes from the model.
double FRAME_pet_feed_feed::feedPoints() const {
    if (visit_) return visit_->feedData["feed"].number();
    const auto spot = InfoPetFeed::getData(pos_);
    return spot ? static_cast<double>(*spot->feed) : 0;
}

std::vector<Snack> FRAME_pet_feed_feed::snacks(bool favouritesOnly) const {
    std::vector<Snack> list;
    const Row pet = CsvParser::findCsvData("pet", petRowID());
    if (!pet) return list;
    // Columns that share these prefixes are gathered into one row per snack with an id, points and
    // a preference mark.
    for (const Row& snack :
         SheetUtil::getColumnList(pet, {"snack_id_", "snack_point_", "is_prefer_"}, {"id", "point", "prefer"})) {
        if (favouritesOnly && snack.integer("prefer") != 1) continue;
        const int id = snack.integer("id");
        // The count is the player's own stock, during a visit too, since the snacks given are the
        // player's.
        list.push_back({.base_id = id, .num = InfoItem::getNum(id), .point = snack.integer("point")});
    }
    return list;
}

void FRAME_pet_feed_feed::initUI() {
    blockTouches("bg");
    closeButton();
    // Snacks are chosen in this list, so it listens to touches for the long press and to taps for
    // the selection. The favourites are for information: a tap there only opens the item's
    // details.
    snacks_ = createListOnFlag<LIST_pet_feed_snack>("flag_list", 3, true);
    favourites_ = createListOnFlag<LIST_pet_feed_snack>("flag_list_fav", 2, false);
    for (const auto& list : {snacks_, favourites_}) list->setTapGroup();
    snacks_->addTouch([this](const auto& touch) { onSnackTouch(touch.data, touch.state); });
    snacks_->addTap([this](const auto& tap) { onSnackTap(tap.index, tap.data); });
    favourites_->addTap(
        [](const auto& tap) { DropManager::popDetail({DropType::ITEM, ItemCount{tap.data.base_id, 1}}); });
    createBarByTag("bar");
    button("bt_confirm", [this] { confirm(); })->setTapGroup("button_click");
    // The figure is made once, here; refresh() changes the lists, the bar and the selection but
    // leaves the figure alone.
    showPet();
}

void FRAME_pet_feed_feed::subscribe() {
    // The topic covers the player's own spots. A visit changes only the copy in visit_, and
    // confirm() redraws by itself.
    if (!visit_) ManagerInfo::onDataChange(this, InfoPetFeed::kTopic, [this] { refresh(); });
}

void FRAME_pet_feed_feed::showPet() {
    PetRef pet = visit_ ? visit_->petInfo : nullptr;
    if (!visit_) {
        const auto spot = InfoPetFeed::getData(pos_);
        pet = spot ? InfoPet::getPet(*spot->pet_id) : nullptr;
    }
    if (!pet) return;
    createLabelOnFlag("flag_name", InfoPet::getName(*pet),
                      {.color = InfoHero::getQualityColor(static_cast<int>(*pet->quality)), .noLocal = true});
    Map::loadAssets(); // for the shadow, in a scene without a map
    const auto area = flag("flag_unit");
    // A pet's figure displays itself on a map, so the pop-up gets a tiny one of its own as a
    // stage.
    const auto stage = make<Map>(kStageWidth, kStageHeight, true);
    // Fits the figure to the flag's height up to a limit: a height of 150 gives scale 1.5, while
    // 250 would give 2.5 and is held at 2.
    stage->config.scale.unit = std::min(kMostFigureScale, area.height / kFigureHeight);
    // Its shadow at the bottom of the flag.
    stage->setPosition({area.center().x, area.y + kStageHeight / 2});
    stage->add<engine::Sprite>("#map_assets_shadow")->setScale(kShadowScale);
    addChild(stage, kFigureDepth);
    figure_ = make<Pet>();
    figure_->setAngle(std::numbers::pi / 2);
    figure_->display(stage);
    figure_->setInfo(pet);
    // Starts the animation at a random frame.
    figure_->randomizeFrame();
}

void FRAME_pet_feed_feed::refresh() {
    // The lists are filled before the selection is checked, because the check reads the new items.
    snacks_->setItems(snacks(false), true);
    favourites_->setItems(snacks(true), true);
    // Drops a selection that no longer exists or has run out. Indices count from 1, so with 3
    // items index 3 is valid and 4 is not. The size test stands first so that getData() is not
    // asked for a missing item.
    if (selected_ && (*selected_ > std::ssize(snacks_->items()) || snacks_->getData(*selected_).num <= 0)) {
        selected_.reset();
    }
    selected_ ? snacks_->setSelectedIndex(*selected_) : snacks_->setUnselected();
    showFeed(*this, feedPoints());
    if (selected_) {
        replaceLabelOnFlag("flag_feed_value", {snacks_->getData(*selected_).point});
    } else {
        removeLabelOnFlag("flag_feed_value");
    }
}

// Tells a long press from a tap. A touch starts a timed task, and its end or cancellation removes
// it, so a short touch opens no details.
void FRAME_pet_feed_feed::onSnackTouch(const Snack& snack, engine::TouchPhase phase) {
    if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) removeEnterFrame(kLongPressTask);
    if (phase != engine::TouchPhase::Began) return;
    wasLongPress_ = false;
    // The task keeps its own copy of the snack and its own start time, so a redraw of the list
    // during the press does not affect it.
    addEnterFrame(kLongPressTask, [this, snack, began = Time::time()] {
        if (Time::time() - began <= kLongPressSeconds) return;
        // Makes onSnackTap() ignore a tap that comes from the same touch. The next touch clears
        // the mark.
        wasLongPress_ = true;
        removeEnterFrame(kLongPressTask);
        DropManager::popDetail({DropType::ITEM, ItemCount{snack.base_id, 1}});
    });
}

void FRAME_pet_feed_feed::onSnackTap(int index, const Snack& snack) {
    // A snack out of stock cannot be selected, in line with refresh(), which would drop such a
    // selection at once.
    if (wasLongPress_ || snack.num <= 0) return;
    selected_ = index;
    refresh();
}

void FRAME_pet_feed_feed::confirm() {
    // Fullness is tested first, so a pet that is full gives that message whether or not a snack is
    // selected.
    if (feedPoints() >= kFull) return Alert::open(getSrcText("满足感已到最大"));
    // Without a snack there is nothing to send.
    if (!selected_) return Alert::open(getSrcText("请先选择一种零食"));
    const Snack snack = snacks_->getData(*selected_);
    // Feeding one's own pet updates nothing here: the redraw comes through the subscription to
    // InfoPetFeed::kTopic.
    if (!visit_) return InfoPetFeed::feed(pos_, snack.base_id);
    const auto fed = safeFunc([this, points = snack.point](const proto::pet_feed_visit::Reply& reply) {
        // Adds the snack's points to the copy, since no topic brings a new value during a visit:
        // 40 with a snack of 15 becomes 55. The redraw after it also shows the reduced stock and
        // drops a selection that has run out.
        visit_->feedData.set("feed", visit_->feedData["feed"].number() + points);
        refresh();
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("访问投喂奖励"));
    });
    // The pet is named by the id in the feed data and by its sheet row, and its owner by the user
    // id that InfoHome gives.
    InfoPetFeed::feedVisit(static_cast<std::int64_t>(visit_->feedData["id"].number()),
                           static_cast<int>(*visit_->petInfo->base_id), snack.base_id, InfoHome::getUserID(), fed);
}
