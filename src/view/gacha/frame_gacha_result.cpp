/*
 * Shows the outcome of a draw in a pop-up and reports the player's choice through a callback.
 * open() merges the heroes and the goods into one list of prizes, and initUI() lays them out,
 * shrinks the panel around them and wires the buttons. The cost is drawn separately in refresh(),
 * which subscribe() ties to the item topic, so that its colour follows the player's stock. The
 * confirm button and the back key both send CONFIRM, and MORE asks for another draw.
 */
#include "view/gacha/frame_gacha_result.h"

#include "model/drop/drop_manager.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "runtime/app.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/manager_info.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/panel_fit.h"
#include "view/hero/frame_hero.h"

#include <algorithm>

/// The heroes first, then the goods, five to a row.
class LIST_gacha_result final : public ListOf<rewardInfo> {
public:
    static constexpr int kCols = 5;

    explicit LIST_gacha_result(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_gacha_result", .extent = 180, .cols = kCols, .isBounc = false}) {}

    /// Fewer prizes than a row stand in its middle: the row keeps its five places of a fifth each and moves right by
    /// half of the places left empty, which lie past the list's right edge.
    void setPrizes(const std::vector<rewardInfo>& entries) {
        // Three prizes leave 2 places empty, so in a list 500 wide the row moves by 500 * 2 / 5 /
        // 2 = 100. The clamp treats an empty list as one prize, and five or more prizes give no
        // shift.
        const int empty = kCols - std::clamp(static_cast<int>(entries.size()), 1, kCols);
        const double shift = rect.width * empty / kCols / 2;
        setCols(kCols, shift, -shift);
        setItems(entries);
    }

private:
    void onCellInit(UILayout& ui, const rewardInfo& entry, int) override {
        ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop(entry);
        // The record alone does not decide: the entry must also be of the hero type to get a
        // hero's name and quality colour.
        if (const HeroRef hero = entry.record<proto::heroInfo>(); hero && entry.type == DropType::HERO) {
            ui.createLabelOnFlag("flag_name", InfoHero::getName(*hero),
                                 {.color = InfoHero::getQualityColor(static_cast<int>(*hero->quality))});
            return;
        }
        const auto name = DropManager::getName(entry);
        // A name is written only with a quality above zero, since the quality chooses its colour;
        // otherwise the label is taken off the flag.
        if (name && !name->name.empty() && name->quality > 0) {
            ui.createLabelOnFlag("flag_name", name->name,
                                 {.color = InfoHero::getQualityColor(name->quality), .noLocal = true});
        } else {
            ui.removeLabelOnFlag("flag_name");
        }
    }
};

void FRAME_gacha_result::open(const std::vector<proto::serverReward>& goods,
                              const std::vector<proto::serverReward>& converts, const std::vector<std::int64_t>& heroes,
                              const Row& option, Done onComplete) {
    std::vector<rewardInfo> entries;
    for (const std::int64_t id : heroes) {
        // An id that getHero() does not find is skipped, so the list can be shorter than the ids
        // given.
        if (const HeroRef hero = InfoHero::getHero(static_cast<HeroId>(id))) entries.push_back({DropType::HERO, hero});
    }
    for (const rewardInfo& entry : DropManager::getRewardInfos(goods)) entries.push_back(entry);
    PopManager::open(make<FRAME_gacha_result>(std::move(entries), converts, option, std::move(onComplete)));
}

FRAME_gacha_result::FRAME_gacha_result(std::vector<rewardInfo> entries, std::vector<proto::serverReward> converts,
                                       Row option, Done onComplete)
    : UI_base("frame_gacha_result", BIG_TYPE::POP), entries_(std::move(entries)), converts_(std::move(converts)),
      option_(std::move(option)), onComplete_(std::move(onComplete)) {}

void FRAME_gacha_result::initUI() {
    blockTouches("mask");
    blockTouches("bg");
    list_ = createListOnFlag<LIST_gacha_result>("flag_list");
    list_->setTapGroup("list_click");
    // Heroes open their own detail screen; the other prizes go to the common detail pop-up.
    list_->addTap([](const auto& tap) {
        const HeroRef hero = tap.data.template record<proto::heroInfo>();
        if (hero && tap.data.type == DropType::HERO) return FRAME_hero::openDetail(hero);
        DropManager::popDetail(tap.data);
    });
    // The prizes must be set before the height is measured, because totalHeight() depends on the
    // rows they fill.
    list_->setPrizes(entries_);
    // Prizes that fill less than the list end above its foot, and the panel with them; the whole stays in the middle.
    if (const double cut = list_->rect.height - list_->totalHeight(); cut > 0) {
        // With a list 540 high and rows that take 180, cut is 360: the foot of the panel comes up
        // by that much.
        PanelFit::liftUnderFoot(*this, "flag_list", cut);
        PanelFit::raiseFoot(*this, *list_, "flag_list", {"bg", "list_bg"}, cut, {"mask"});
        // Set once more, so that the cells are laid out in the list as it stands after the panel
        // was changed.
        list_->setPrizes(entries_);
    }

    // The cost is copied into the tap callback, which therefore does not read option_ later.
    const int costID = option_.integer("cost_id");
    const std::int64_t costNum = option_.integer64("cost_num");
    createIconOnFlag("flag_cost_icon", IconManager::getItemIcon(option_["cost_id"]), {.fit = SCALE_TYPE::SMALL});
    button("bg_cost", [costID, costNum] {
        DropManager::popDetail({DropType::ITEM, ItemCount{costID, costNum}});
    })->setTapGroup("button_click");

    // Without converts the two labels and their background go, so that no empty strip is left in
    // the panel.
    if (converts_.empty()) {
        removeLabelOnFlag("label_convert");
        removeLabelOnFlag("label_convert_num");
        show("bg_convert", false);
    } else {
        // Only the first is shown, and it is taken for an item.
        const proto::serverReward& first = converts_.front();
        const ItemCount item{static_cast<int>(*first.item_id), *first.item_num};
        createIconOnFlag("flag_convert_icon", IconManager::getItemIcon(item.base_id), {.fit = SCALE_TYPE::SMALL});
        replaceLabelGroupOnFlag("label_convert", {{CsvParser::getCsvData("item", item.base_id).text("name"),
                                                   LabelStyle{.color = Style::font3}}});
        createLabelOnFlag("label_convert_num", item.num);
        tapArea("bg_convert", [item] { DropManager::popDetail({DropType::ITEM, item}); })->setTapGroup("bg_click");
    }

    // The screen passes itself along, which lets the callback close it or keep it open.
    button("bt_confirm", [this] { onComplete_(*this, CONFIRM); })->setTapGroup("button_click");
    button("bt_more", [this] { onComplete_(*this, MORE); })->setTapGroup("button_click");
}

void FRAME_gacha_result::refresh() {
    const std::int64_t costNum = option_.integer64("cost_num");
    // Having exactly the cost is enough: with a cost of 10, a stock of 10 keeps the normal style
    // and 9 turns the number red.
    const bool isShort = InfoItem::getNum(option_.integer("cost_id")) < costNum;
    createLabelOnFlag("label_cost_num", costNum, isShort ? LabelStyle{.color = Style::red} : LabelStyle());
}

void FRAME_gacha_result::subscribe() {
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] { refresh(); });
}

void FRAME_gacha_result::onEnter() {
    UI_base::onEnter();
    // The application holds this callback, not the screen, so it takes a weak handle and does
    // nothing once the screen is gone or cleaned up.
    MyApp::setKeyBackCallback([self = weakOf(this)] {
        if (const auto shown = self.lock(); shown && !shown->isCleanedUp()) shown->onComplete_(*shown, CONFIRM);
    });
}

void FRAME_gacha_result::onExit() {
    // Undoes what onEnter() set, so that the back key no longer reaches this screen after it has
    // left.
    MyApp::clearKeyBackCallback();
    UI_base::onExit();
}
