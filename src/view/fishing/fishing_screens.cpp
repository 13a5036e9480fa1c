/*
 * Builds the fishing pages: the catch of a rod, the haul of a net, the choice of a rod and the
 * pop-up of a fishing spot. The two result pages keep the reply and a callback, and share the
 * helpers that turn a fish id into its item, its weight and its record mark. The rod and spot
 * pages read their data when they are built, and pass the player's choice on to InfoFishing.
 */
#include "view/fishing/fishing_screens.h"

#include "engine/action.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/fishing/info_fishing.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/item/frame_item_detail.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr engine::Color kWeightColor{238, 199, 111};
constexpr engine::Color kWorldRecordColor{254, 174, 14};
constexpr engine::Color kClosedColor{185, 57, 57};
constexpr double kWeightSize = 32;
constexpr double kNameSize = 28;
constexpr double kWorldRecordSize = 28;
constexpr double kWeightUnit = 1000;
constexpr double kMarkDelay = 0.5;
constexpr double kMarkFade = 0.3;
constexpr double kMarkRise = 30;
constexpr double kNetRow = 165;
constexpr double kRodRow = 120;
constexpr double kCellSpace = 5;
constexpr double kDescLineSpace = 5;
constexpr double kFishSlot = 96;

// These are the values of a reply's `new_type`. entriesOf sorts by them from high to low, so their
// numbers also set the rank in a net's list.
enum NewType { kNewKind = 1, kPersonalRecord = 2, kWorldRecord = 3 };

// Goes through two tables, since a fish names its item by id. The row is empty when either lookup
// finds nothing, so callers test it before they read a column.
Row fishItem(int fishID) {
    const Row fish = CsvParser::findCsvData("fishing_fish", fishID);
    return fish ? CsvParser::findCsvData("item", fish.integer("item_id")) : Row();
}

// The g format drops trailing zeros and keeps six significant digits: 1500 reads 1.5, 2000 reads 2
// and 1234567 reads 1234.57.
std::string weightText(std::int64_t weight) {
    return fmt::format("{:g}", static_cast<double>(weight) / kWeightUnit);
}

// A fish without an item row still gets its weight, beside an empty name.
void showWeight(UILayout& ui, int fishID, std::int64_t weight) {
    const Row item = fishItem(fishID);
    ui.replaceLabelGroupOnFlag(
        "flag_name",
        {GroupPiece(weightText(weight), {.size = kWeightSize, .color = kWeightColor}),
         GroupPiece(item ? item.text("name") : std::string(), {.size = kNameSize, .color = kWeightColor})},
        {.align = Style::left});
}

/// The mark of `new_type`; false for none.
bool showMark(UILayout& ui, int newType) {
    switch (newType) {
    case kNewKind: ui.createLabelOnFlag("flag_new", getSrcText("新品种！")); return true;
    case kPersonalRecord: ui.createLabelOnFlag("flag_new", getSrcText("新的个人记录！")); return true;
    case kWorldRecord:
        ui.createLabelOnFlag("flag_new", getSrcText("刷新世界记录！"),
                             {.size = kWorldRecordSize, .color = kWorldRecordColor});
        return true;
    // Takes the label off, so that a layout filled again for another fish does not keep the
    // earlier mark.
    default: ui.removeLabelOnFlag("flag_new"); return false;
    }
}

void showFishSlot(UILayout& ui, const std::string& flag, int itemID, const std::string& style) {
    const auto slot = ui.widgetOnFlag<DropSlot>(flag, style);
    slot->setDrop({DropType::ITEM, ItemCount{itemID, 1}});
    slot->toTouchable();
    slot->addTap([itemID](engine::Vec2) { FRAME_item_detail::open(ItemCount{itemID, 1}); });
}

// Zero for a fish without an item, so that the sort in entriesOf still has a value to compare.
int quality(int fishID) {
    const Row item = fishItem(fishID);
    return item ? item.integer("quality") : 0;
}

}

// ---- The catch of a rod

void FRAME_fishing_over::open(const proto::fishingResult& reply, Callback<void()> onComplete) {
    PopManager::open(make<FRAME_fishing_over>(reply, std::move(onComplete)));
}

FRAME_fishing_over::FRAME_fishing_over(proto::fishingResult reply, Callback<void()> onComplete)
    : UI_base("frame_fishing_over", BIG_TYPE::POP), reply_(std::move(reply)), onComplete_(std::move(onComplete)) {}

void FRAME_fishing_over::initUI() {
    coverScreen();
    blockTouches("bg");
    const int fishID = static_cast<int>(*reply_.fish_id);
    if (const Row item = fishItem(fishID)) showFishSlot(*this, "flag_slot", item.id(), "slot_01");
    showWeight(*this, fishID, reply_.weight);
    // The mark is created at its final place, so it is first made clear and shifted by 30. After
    // half a second it fades in while it moves back, for example from y 170 to 200. OutBack runs a
    // little past the end before it settles there.
    if (showMark(*this, static_cast<int>(*reply_.new_type))) {
        for (const auto& label : getLabelsOnFlag("flag_new")) {
            label->setOpacity(0);
            label->setPositionY(label->getPosition().y - kMarkRise);
            label->runAction(engine::action::sequence(
                {engine::action::delay(kMarkDelay),
                 engine::action::together(
                     {engine::action::fadeIn(kMarkFade),
                      engine::action::moveBy(kMarkFade, {0, kMarkRise}, engine::Ease::OutBack)})}));
        }
    }
    // Neither handler closes the page itself; what follows is left to onComplete_.
    button("confirm_pb", [this](engine::Vec2) { onComplete_(); });
    button("close_pb", [this](engine::Vec2) { onComplete_(); });
}

// ---- The haul of a net

LIST_fishnet_over::LIST_fishnet_over(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_fishnet_over", .extent = kNetRow + kCellSpace, .topSpace = kCellSpace}) {}

void LIST_fishnet_over::onCellInit(UILayout& ui, const Item& fish, int) {
    const Row item = fishItem(fish.fish_id);
    if (item) showFishSlot(ui, "flag_slot", item.id(), "slot_01");
    showWeight(ui, fish.fish_id, fish.weight);
    showMark(ui, fish.new_type);
}

// The haul comes as three parallel arrays. The shortest sets the count, so that at() does not run
// past an end: 3 ids, 3 weights and 2 types give 2 fish.
std::vector<NetFish> FRAME_fishnet_over::entriesOf(const proto::fishingResult& reply) {
    const std::size_t count =
        std::min({reply.fish_id_arr->size(), reply.weight_arr->size(), reply.new_type_arr->size()});
    std::vector<NetFish> entries;
    for (std::size_t i = 0; i < count; ++i) {
        entries.push_back({.fish_id = static_cast<int>(reply.fish_id_arr->at(i)),
                           .new_type = static_cast<int>(reply.new_type_arr->at(i)),
                           .weight = reply.weight_arr->at(i)});
    }
    // The highest mark comes first, then the higher quality, then equal fish side by side by id
    // with the heaviest in front. Types 0, 3 and 1 thus read 3, 1, 0. Fish equal in all four keep
    // the reply's order. The comparison must stay strict, giving false for equal fish, as the sort
    // requires.
    std::ranges::stable_sort(entries, [](const NetFish& a, const NetFish& b) {
        if (a.new_type != b.new_type) return a.new_type > b.new_type;
        if (quality(a.fish_id) != quality(b.fish_id)) return quality(a.fish_id) > quality(b.fish_id);
        if (a.fish_id != b.fish_id) return a.fish_id < b.fish_id;
        return a.weight > b.weight;
    });
    return entries;
}

void FRAME_fishnet_over::open(const proto::fishingResult& reply, Callback<void()> onComplete) {
    PopManager::open(make<FRAME_fishnet_over>(reply, std::move(onComplete)));
}

FRAME_fishnet_over::FRAME_fishnet_over(proto::fishingResult reply, Callback<void()> onComplete)
    : UI_base("frame_fishnet_over", BIG_TYPE::POP), reply_(std::move(reply)), onComplete_(std::move(onComplete)) {}

void FRAME_fishnet_over::initUI() {
    coverScreen();
    blockTouches("bg");
    const auto list = createListOnFlag<LIST_fishnet_over>("flag_list");
    list->useHolder();
    list->setTapGroup();
    list->addTap([](const LIST_fishnet_over::Event& tap) {
        // A fish without an item opens nothing.
        if (const Row item = fishItem(tap.data.fish_id)) FRAME_item_detail::open(ItemCount{item.id(), 1});
    });
    list->setItems(entriesOf(reply_));
    button("confirm_pb", [this](engine::Vec2) { onComplete_(); });
    button("close_pb", [this](engine::Vec2) { onComplete_(); });
}

// ---- The rods

LIST_fishing_rod::LIST_fishing_rod(const engine::Rect& box, Callback<void(const Row&)> onChosen)
    : ListOf(box, {.cell = "cell_fishing_rod", .extent = kRodRow + kCellSpace, .topSpace = kCellSpace}),
      onChosen_(std::move(onChosen)) {}

void LIST_fishing_rod::onCellInit(UILayout& ui, const Item& rod, int) {
    const Row item = CsvParser::getCsvData("item", rod.integer("item_id"));
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::ITEM, ItemCount{item.id(), 1}});
    ui.createLabelOnFlag("flag_name", item.text("name"));
    ui.createLabelOnFlag("flag_desc", item.text("desc"));
    // There may be no rod in use, so the row is tested before its id is read. The mark and the
    // button exclude each other, so the rod in use offers no button to choose it again.
    const Row inUse = InfoFishing::getRod();
    const bool isInUse = inUse && inUse.id() == rod.id();
    ui.show("selected", isInUse);
    ui.show("confirm_pb", !isInUse);
    // The row is captured by value, because the reference passed in may not outlive this call,
    // while the handler runs at a later tap.
    ui.button("confirm_pb", [this, rod](engine::Vec2) { onChosen_(rod); });
}

void FRAME_fishing_rod::open() {
    PopManager::open(make<FRAME_fishing_rod>());
}

void FRAME_fishing_rod::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    // The page closes when setRod calls back, not at the tap, so it stays open until then.
    const auto choose = [this](const Row& rod) { InfoFishing::setRod(rod.id(), safeFunc([this] { closeSelf(); })); };
    const auto list = createListOnFlag<LIST_fishing_rod>("flag_list", choose);
    list->useHolder();
    list->setItems(InfoFishing::getRodList());
}

// ---- A spot of the wild map

LIST_fishing_fish::LIST_fishing_fish(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_fishing_fish",
                   .extent = kFishSlot + kCellSpace,
                   .direction = ListDirection::DIRECTION_HORIZONTAL,
                   .noEmptyText = true}) {}

void LIST_fishing_fish::onCellInit(UILayout& ui, const Item& itemID, int) {
    showFishSlot(ui, "flag_slot", itemID, "slot_04");
}

void POP_fishing::open(const Row& spot, engine::Vec2 offset, Callback<void()> onClose) {
    const auto pop = make<POP_fishing>(spot);
    const engine::Size design = UIManager::getDesign();
    const engine::Size size = pop->getContentSize();
    // Centres the pop-up and then shifts it: a design 1000 wide and a pop-up 400 wide give x =
    // 300, or 340 with an offset of 40.
    pop->setPosition(engine::Vec2{(design.width - size.width) / 2, (design.height - size.height) / 2} + offset);
    PopManager::open(pop, {.onClose = std::move(onClose)});
}

void POP_fishing::initUI() {
    blockTouches("bg");
    createLabelOnFlag("flag_name", spot_.text("name"));
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setSpace(0, kDescLineSpace);
    desc->setText(StringUtil::expandLineBreaks(spot_.text("desc")));
    createIconOnFlag("flag_pic", IconManager::getFishingPic(spot_.id()), {.fit = SCALE_TYPE::FILL});
    showPond();

    std::vector<int> fishes;
    // Reads fish_1, fish_2 and so on up to the first column that is missing or empty. A gap hides
    // what follows: with fish_3 empty, fish_4 is not listed.
    for (int n = 1;; ++n) {
        const std::string column = "fish_" + std::to_string(n);
        if (!spot_.has(column) || spot_.text(column).empty()) break;
        fishes.push_back(spot_.integer(column));
    }
    const auto strip = createListOnFlag<LIST_fishing_fish>("flag_fish");
    strip->setItems(fishes);

    // The id is copied into the handler, which thus needs nothing of the pop-up. The dungeon is
    // entered when enterSpot brings a run, and InfoDungeon takes that run before the scene is
    // entered.
    button("start_pb", [id = spot_.id()](engine::Vec2) {
        InfoFishing::enterSpot(id, [](const proto::dungeonRun& run) {
            InfoDungeon::enterStage(run);
            DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
        });
    });
}

void POP_fishing::showPond() {
    const int pondID = spot_.integer("pond");
    const InfoFishing::Amount amount = InfoFishing::getGlobalAmount(pondID);
    // Without a pond there are no figures and no hours, so the other two labels go as well.
    if (!amount.pond) {
        createLabelOnFlag("flag_amount", getSrcText("鱼群已经离开"), {.color = kClosedColor});
        removeLabelOnFlag("flag_count");
        removeLabelOnFlag("flag_time");
        return;
    }
    // Zero means a stock without limit. It must be tested first, or it would pass the next test, 0
    // <= count, and read as gone. With an amount of 100, a count of 30 shows 70 left and 30/100,
    // while a count of 100 or more shows the fish as gone.
    if (amount.amount == 0) {
        createLabelOnFlag("flag_amount", getSrcText("充足的鱼群"));
        removeLabelOnFlag("flag_count");
    } else if (amount.amount <= amount.count) {
        createLabelOnFlag("flag_amount", getSrcText("鱼群已经离开"), {.color = kClosedColor});
        createLabelOnFlag("flag_count",
                          StringUtil::replace(getSrcText("今日已钓：{1}/{2}"), amount.count, amount.amount));
    } else {
        createLabelOnFlag("flag_amount",
                          StringUtil::replace(getSrcText("鱼群剩余：{1}"), amount.amount - amount.count));
        createLabelOnFlag("flag_count",
                          StringUtil::replace(getSrcText("今日已钓：{1}/{2}"), amount.count, amount.amount));
    }
    const int hours = amount.pond.integer("open_time");
    // Zero means open all day, so the clock is not asked. The comma with void() drops the label
    // that the call returns, since a void function cannot return a value.
    if (hours == 0) return createLabelOnFlag("flag_time", getSrcText("全天开放")), void();
    // The hours are shown either way; the colour tells whether the pond is open at this moment.
    const bool isOpen = RefreshManager::checkOpenTime(hours, Time::now());
    createLabelOnFlag("flag_time", RefreshManager::getDesc(hours),
                      isOpen ? LabelStyle{} : LabelStyle{.color = kClosedColor});
}
