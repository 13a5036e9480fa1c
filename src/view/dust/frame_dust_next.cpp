/*
 * Offers the stages of the next floor as cards, or one card with the boss's details on a boss
 * floor, and sends the choice to InfoDust; a further pop-up shows a floor's rewards. The floor and
 * whether it has a boss are settled in the constructor, which picks the layout by them, and
 * refresh then builds the cards. As the list fills its cards it measures their texts, and the
 * panel uses the tallest to cut the empty foot off the cards and fill them again. Dragging a
 * description blocks taps for a moment, so scrolling a text does not change the choice.
 */
#include "view/dust/frame_dust_next.h"

#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/manual/info_manual_monster.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/common/drop_slot.h"
#include "view/common/figures.h"
#include "view/common/item_lists.h"
#include "view/common/panel_fit.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/dust/frame_dust_boss.h"
#include "world/unit/monster.h"

#include <algorithm>

namespace {

constexpr double kDarkMask = 200;
constexpr double kStarSpace = 24;
constexpr int kMinCards = 2;
constexpr int kMaxCards = 3;
constexpr double kLargestFigure = 1.75;
/// A card keeps room for a line of description.
constexpr double kLeastDescRoom = 24;
// Kept in the global scene rather than in the pop-up, so the mark still holds for a pop-up opened
// later.
constexpr const char* kNextOver = "dustNextOver";

/// "id,count;id,count", without entries whose id or count is missing or 0.
std::vector<rewardInfo> rewardsOfCell(const Cell& cell) {
    std::vector<rewardInfo> rewards;
    for (const ItemCount& item : InfoDust::getBossRewardCell(cell)) rewards.push_back({DropType::ITEM, item});
    return rewards;
}

void showStars(UILayout& ui, int stars) {
    // The same cell can be filled again, so copies from an earlier fill go first. For 3 stars the
    // layout's own star stays and 2 copies follow at steps of 24; for 0 the star hides and a word
    // stands in its place.
    ui.clearDuplicated("star");
    if (stars <= 0) {
        ui.createLabelOnFlag("flag_desc_2", getSrcText("无"));
        ui.hide("star");
        return;
    }
    ui.replaceLabelOnFlag("flag_desc_2", {std::string()});
    ui.show("star");
    if (stars > 1) ui.duplicateComponent("star", stars - 1, kStarSpace, 0);
}

void showAttrLevels(UILayout& ui, const DustCard& card, const Row& mutation) {
    const Row gen = InfoDungeon::getDustAttrGen(card.dustID, card.level);
    if (!gen) return ui.removeLabelOnFlag("flag_desc_3");
    // A mutation raises the low end alone, and no further than the high end: bounds of 3 to 8 with
    // an addition of 2 show 5 and 8, with an addition of 7 they show 8 and 8.
    const auto bounds = SheetUtil::getMinMax(gen["attr_level"]).value_or(SheetUtil::Bounds{});
    double low = bounds.min;
    if (mutation && mutation.has("dust_attr_level_add"))
        low = std::min(low + mutation.number("dust_attr_level_add"), bounds.max);
    ui.replaceLabelOnFlag("flag_desc_3", {static_cast<int>(low), static_cast<int>(bounds.max)});
}

}

// ---- The cards

LIST_dust_next::LIST_dust_next(const engine::Rect& box, std::string cell, double width)
    : ListOf(box, {.cell = std::move(cell),
                   .extent = width,
                   .direction = ListDirection::DIRECTION_HORIZONTAL,
                   .isBounc = false}) {}

void LIST_dust_next::onCellInit(UILayout& ui, const Item& card, int index) {
    const Row stage = CsvParser::getCsvData("stage", card.stageName);
    // An ID of 0 means none and gives an empty row, which is why reads of these two rows are
    // guarded further down.
    const Row mutation = card.mutateID != 0 ? CsvParser::getCsvData("stage_mutate", card.mutateID) : Row();
    const Row terrain = card.terrainID != 0 ? CsvParser::getCsvData("stage_terrain", card.terrainID) : Row();
    const Ref<TextArea> desc = descOf(ui);
    cutFoot(ui, *desc);
    // The text area outlives a fill and addText appends, so the old text must go first.
    desc->setItems({});
    const auto add = [&desc](const Row& row) {
        desc->addText(row.text("name"), {.color = Style::golden, .noLocal = true});
        desc->addText(row.text("desc"), {.noLocal = true});
    };
    // A boss card describes the boss and a special one its stage. Any other card takes its
    // terrain, then its mutation's monster, and may end up with no text at all; emptyRoom still
    // keeps a line for it.
    if (card.isBoss) {
        if (const auto boss = InfoDust::checkBossStage(card.dustID, card.level))
            add(CsvParser::getCsvData("dust_boss", *boss));
    } else if (card.isSp) {
        add(stage);
    } else {
        if (terrain) add(terrain);
        if (mutation && mutation.isSet("monster_id"))
            add(CsvParser::getCsvData("stage_mutate_monster", mutation.integer("monster_id")));
    }
    // The first card starts the measure anew, so this relies on the cards being filled in order
    // from 1. Texts of 60, 90 and 40 leave 90.
    if (index == 1) tallestText_ = 0;
    tallestText_ = std::max(tallestText_, desc->totalHeight());
    // Read from the flag, not from the text area that cutFoot has shortened, so the room stays the
    // uncut one on every fill.
    descRoom_ = ui.flag("flag_desc").height;
    ui.createLabelOnFlag("flag_stage", stage.text("name"),
                         {.color = card.isSp ? Style::golden : Style::white, .noLocal = true});
    ui.replaceLabelOnFlag("flag_desc_1", {stage.integer("text_size")});
    // A mutation may take stars away: a stage with 1 and a mutation with -2 give 0, not -1.
    showStars(ui, std::max(0, stage.integer("reward_star") + (mutation ? mutation.integer("reward_star") : 0)));
    showAttrLevels(ui, card, mutation);
    ui.show("mark_sp", card.isSp);
    ui.show("mark_boss", card.isBoss);
    ui.show("mark_mutate", card.isMutate);
    // A refilled cell has to get its highlight back here; onCellSelected handles later changes.
    ui.show("selected", getSelectedIndex() == index);
}

double LIST_dust_next::emptyRoom() const {
    // With room for 200, a tallest text of 120 leaves 80 to cut, no text leaves 176 because of the
    // kept line, and a text of 230 leaves 0. The result is the whole cut, not what remains after
    // an earlier one.
    return std::max(0.0, descRoom_ - std::max(tallestText_, kLeastDescRoom));
}

/// The card and its highlight keep their tops, the whole cell comes down by the cut into the shorter list, and the
/// text keeps its top, as high as the room that is left.
void LIST_dust_next::cutFoot(UILayout& ui, TextArea& desc) const {
    struct Layout {
        std::vector<std::pair<Ref<UIComponent>, engine::Rect>> frames;
    };
    // The frames' first places are stored with the cell and each cut is worked out from them, so
    // repeated fills do not add up.
    Layout& layout = ui.attachment<Layout>();
    if (layout.frames.empty()) {
        for (const char* tag : {"bg", "selected"}) {
            if (const auto frame = ui.getComponentByTag<UIComponent>(tag)) {
                layout.frames.emplace_back(frame, engine::Rect{frame->x, frame->y, frame->width, frame->height});
            }
        }
    }
    // With a cut of 80, a frame at y 0 and 300 high becomes 220 high at y 80, its top still at
    // 300. Moving the cell down by 80 then puts the frame's foot at 0 in the list.
    for (const auto& [frame, place] : layout.frames) {
        frame->setSize({}, place.height - footCut_, true);
        frame->setPos({}, place.y + footCut_);
    }
    ui.setPositionY(-footCut_);
    const UIFlag& place = ui.flag("flag_desc");
    desc.setRect({place.x, place.y + footCut_, place.width, place.height - footCut_});
}

Ref<TextArea> LIST_dust_next::descOf(UILayout& ui) {
    struct Desc {
        Ref<TextArea> area;
    };
    // Each cell keeps its text area as an attachment, so the area is made and its scroll handler
    // added once, however often the cell is filled.
    Desc& desc = ui.attachment<Desc>();
    if (desc.area) return desc.area;
    desc.area = ui.createTextAreaOnFlag("flag_desc");
    desc.area->setUbbEnabled(true);
    // The card hears the same touch, and is chosen by a tap unless the text was dragged.
    desc.area->setSwallowsTouches(false);
    texts_.push_back(desc.area);
    // The block lasts until a frame after the text last moved.
    desc.area->on(List::kScroll, [this](double) {
        isTapBlocked_ = true;
        delayCall("tap_unblock", [this] { isTapBlocked_ = false; });
    });
    return desc.area;
}

bool LIST_dust_next::isTapBlocked() const {
    // The flag covers a scroll event that has just happened, the search a text that reports it is
    // still moving. Text areas that no longer exist are passed over.
    return isTapBlocked_ || std::ranges::any_of(texts_, [](const Weak<TextArea>& text) {
               const Ref<TextArea> area = text.lock();
               return area && area->isMoving();
           });
}

void LIST_dust_next::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
}

// ---- The choice

void FRAME_dust_next::open(int eventIndex) {
    PopManager::open(make<FRAME_dust_next>(eventIndex), {.maskOpacity = kDarkMask});
}

namespace {

// Runs before the base class is built, so it cannot use members and reads the season itself. The
// floor on offer is one above the current: at level 9 it checks floor 10 for a boss.
std::string layoutFor(int currLevel) {
    const InfoDust::RunSeason run = InfoDust::getData();
    if (InfoDust::checkBossStage(run.id, currLevel + 1)) return "frame_dust_next_boss";
    // The cards' layouts are named by number, so the count is held to 2 or 3: a season with 1 uses
    // the layout for 2.
    const int cards = std::clamp(InfoDust::getStageNum(run.row), kMinCards, kMaxCards);
    return "frame_dust_next_" + std::to_string(cards);
}

}

// The level is stored once, so the cards, the boss check and the request keep to the same floor
// while the pop-up is open, even if InfoDust moves on.
FRAME_dust_next::FRAME_dust_next(int eventIndex)
    : UI_base(layoutFor(InfoDust::getCurrLevel()), BIG_TYPE::POP), eventIndex_(eventIndex),
      currLevel_(InfoDust::getCurrLevel()) {
    isBoss_ = InfoDust::checkBossStage(InfoDust::getData().id, currLevel_ + 1).has_value();
}

void FRAME_dust_next::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_dust_next>("flag_list");
    // The single boss card cannot be selected, so enter sends index 1 for it without asking the
    // list.
    list_->setSelectEnabled(!isBoss_);
    // A tap chooses by the handler below, which heeds the block.
    list_->setMultiSelectEnabled(false, true);
    list_->setTapGroup();
    list_->addTap([this](const auto& tap) {
        if (!isBoss_ && !list_->isTapBlocked()) list_->setSelectedIndex(tap.index);
    });

    button("bt_enter", [this] { enter(); })->setTapGroup("button_click");
    const int item = CsvParser::getConfig("speedup_item").integer();
    const auto slot = widgetOnFlag<DropSlot>("flag_speedup_slot", "slot_04");
    slot->setDrop({DropType::ITEM, ItemCount{item, InfoItem::getNum(item)}});
    slot->setDetailEnabled(true);
    // Does nothing while a speed-up life above 1 remains. Switching on needs at least one item,
    // switching off needs none, and nothing is spent here: the flag goes out with enter.
    tapArea("speedup_bg", [this, item] {
        if (InfoDust::getSpeedupLife() > 1) return;
        if (!speedup_ && InfoItem::getNum(item) <= 0)
            return Alert::open(CsvParser::getCsvData("item", item).text("name") + getSrcText("不足"));
        speedup_ = !speedup_;
        showSpeedup();
    })->setTapGroup("bg_click");
}

void FRAME_dust_next::refresh() {
    const InfoDust::RunSeason run = InfoDust::getData();
    const auto event = InfoDungeon::getEventInfo(eventIndex_);
    // Without an event the stages are drawn with seed 1.
    const double seed = event ? event->seed : 1;
    const int level = currLevel_ + 1;
    replaceLabelOnFlag("flag_name", {level});
    std::vector<DustCard> cards;
    const int count = isBoss_ ? 1 : InfoDust::getStageNum(run.row);
    for (int index = 1; index <= count; ++index) {
        DustCard card{InfoDust::getStageName(run.record, run.row, seed, false, index, level)};
        card.dustID = run.id;
        card.level = level;
        cards.push_back(card);
    }
    if (isBoss_) {
        // The value is read unchecked, resting on isBoss_, which the constructor got from the same
        // check for this floor.
        const Row boss = CsvParser::getCsvData("dust_boss", *InfoDust::checkBossStage(run.id, level));
        const Row monster = CsvParser::getCsvData("monster", boss.integer("monster"));
        const int quality = InfoManualMonster::getQuality(monster.integer("class"));
        createLabelOnFlag("flag_boss", monster.text("name"),
                          {.color = InfoHero::getQualityColor(quality), .noLocal = true});
        standBoss(monster.id());
        // The handler holds its own copy of the row, as the local one ends with this call.
        button("bt_info", [boss] { DustBossShow::openDetail(boss); });
        createListOnFlag<RewardList>("flag_first_reward")->setItems(rewardsOfCell(boss["first_reward_display"]));
        createListOnFlag<RewardList>("flag_daily_reward")->setItems(rewardsOfCell(boss["daily_reward_display"]));
    }
    // The order matters: filling the list measures the texts for fitCards, and fitCards may fill
    // it again, so the first card is selected last. Each refresh thus returns the choice to card
    // 1.
    list_->setItems(cards);
    if (!isBoss_) fitCards(cards);
    if (!isBoss_) list_->setSelectedIndex(1);
    showSpeedup();
}

/// The cards end below the tallest of their descriptions, and the panel with them, kept in the middle of the view.
void FRAME_dust_next::fitCards(const std::vector<DustCard>& cards) {
    const double cut = list_->emptyRoom();
    // The list takes the whole cut but the panel moves by the difference from the cut already
    // made: going from 80 to 50 gives -30, and the panel grows again. Differences under 1 are
    // ignored.
    const double change = cut - list_->footCut();
    if (std::abs(change) < 1) return;
    list_->setFootCut(cut);
    PanelFit::liftUnderFoot(*this, "flag_list", change);
    PanelFit::raiseFoot(*this, *list_, "flag_list", {"bg"}, change);
    // Filled again so that every card passes through cutFoot with the new cut.
    list_->setItems(cards);
}

void FRAME_dust_next::standBoss(int monsterID) {
    const auto figure = Figures::monster(monsterID);
    const UIFlag& place = flag("flag_unit");
    figure->setScale(Figures::scaleToFit(*figure, place.height, kLargestFigure));
    // The shadow follows the figure's width: a figure twice as wide as kShadowWidth gets a scale
    // of 2.
    const double shadowScale = figure->getTotalWidth() / Figures::kShadowWidth;
    // The figure of an earlier refresh goes first, or two would stand on the flag.
    removeComponentByTag("figure");
    setComponentToTag("figure", Figures::stand(*this, figure, {place.center().x, place.y}, shadowScale));
}

void FRAME_dust_next::showSpeedup() {
    const int life = InfoDust::getSpeedupLife();
    // A life of 3 hides the switch and shows 2 as what is left; at 1 or less the switch is offered
    // and the label goes.
    const bool isOnItsOwn = life > 1;
    show("speedup_bg", !isOnItsOwn);
    show("selected_speedup", !isOnItsOwn && speedup_);
    show("label_speedup_yes", !isOnItsOwn && speedup_);
    show("label_speedup_no", !isOnItsOwn && !speedup_);
    if (isOnItsOwn) {
        replaceLabelOnFlag("flag_speedup_life", {life - 1});
    } else {
        removeLabelOnFlag("flag_speedup_life");
    }
}

void FRAME_dust_next::enter() {
    // The last handler passed to enterNext sets this mark; while it stands, no pop-up of this kind
    // sends a request.
    if (globalScene.has(kNextOver)) return;
    if (Time::time() - lastTap_ < GameConfig::request_lock_c) return;
    // Noted before the request goes out, so a second tap within the lock time is dropped even if
    // no reply has come.
    lastTap_ = Time::time();
    // The life is read again here: a switch left on counts for nothing once the life is above 1.
    const int speedup = InfoDust::getSpeedupLife() <= 1 && speedup_ ? 1 : 0;
    // Falls back to the first card when nothing is selected.
    const int index = isBoss_ ? 1 : list_->getSelectedIndex().value_or(1);
    InfoDust::enterNext(
        eventIndex_, speedup, currLevel_, index,
        [](const proto::dungeonRun& result) {
            InfoDungeon::enterStage(result);
            DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
        },
        {}, false, [] { globalScene.set(kNextOver, Value(true)); });
}

// ---- The floor's rewards

void FRAME_dust_next_reward::open(const proto::dust_next::Reply& reply, Callback<void()> onClose) {
    auto popUp = make<FRAME_dust_next_reward>(reply, std::move(onClose));
    // The close callback runs from the bt_close handler, so closing by key, which would pass it
    // by, is turned off before the pop-up opens.
    popUp->noCloseByKey = true;
    PopManager::open(popUp);
}

void FRAME_dust_next_reward::initUI() {
    coverScreen("mask");
    blockTouches("bg");
    replaceLabelOnFlag("flag_level", {*reply_.level});
    // A ranking of 0 or less means no place in the list; the text then names the list's length
    // from the config, put in for {1}.
    if (reply_.ranking > 0) {
        replaceLabelOnFlag("flag_ranking", {*reply_.ranking});
    } else {
        createLabelOnFlag("flag_ranking", StringUtil::replace(getSrcText("未进入前{1}名"),
                                                              CsvParser::getConfig("dust_ranking_num").integer()));
    }
    createListOnFlag<RewardList>("flag_reward")->setItems(DropManager::getRewardInfos(*reply_.rewards));
    button("bt_close", [this] {
        // Copied to a local first, because closing may destroy the pop-up and its member with it.
        // The callback runs after the close, so whatever it opens comes up with this pop-up
        // already dismissed.
        const Callback<void()> onClose = onClose_;
        closeSelf();
        onClose();
    });
}
