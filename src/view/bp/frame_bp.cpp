/*
 * Builds the pass window on one shared pass record and keeps it up to date. `initUI` lays out the
 * frame, the tabs and the showcase once, then runs the refresh steps; `subscribe` runs those steps
 * again whenever the pass or its tasks change. Pages are built when their tab is first shown and
 * are then only hidden or shown, while the paid offer is thrown away and rebuilt on each refresh.
 * The heat hint at the end is a popup of its own that reads the same record and draws the sheet's
 * heat steps along a bar.
 */
#include "view/bp/frame_bp.h"

#include "engine/clip_node.h"
#include "engine/sprite.h"
#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "proto/card.h"
#include "proto/pet.h"
#include "runtime/color_util.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/bp/frame_bp_achieve.h"
#include "view/bp/frame_bp_main.h"
#include "view/card/frame_card.h"
#include "view/common/drop_slot.h"
#include "view/common/slot_row.h"
#include "view/hero/frame_hero_preview.h"
#include "view/pet/frame_pet.h"
#include "world/map/map.h"
#include "world/unit/hero.h"
#include "world/unit/pet.h"

#include <algorithm>
#include <cmath>

using Localization::getSrcText;

namespace {

constexpr double kTabHeight = 105;
constexpr double kPictureOpacity = 100;
constexpr double kLevelSize = 24;
constexpr double kHeatSize = 20;
/// Between the heat's label and its hint button, which has no margin of its own to lap over the label with.
constexpr double kHintGap = 5;
constexpr double kSlotGap = 10;
// Caps the enlargement, so that a small model is not blown up to the whole height of the showcase.
constexpr double kMostUnitScale = 2;
constexpr double kStageWidth = 96, kStageHeight = 48;
/// The width of a unit whose shadow is drawn at its own size.
constexpr double kShadowWidth = 64;
constexpr int kShowDepth = 1000;
constexpr double kRepeatSeconds = 60;
constexpr double kHintMargin = 10;
constexpr double kMarkRise = 10;
// A tap on the showcase walks through these in order. "idle" has to stay first: `initShow` starts
// the unit with it while `action_` is still 0.
constexpr const char* kShowActions[] = {"idle",  "walk",  "idle_w", "idle_a", "idle_m", "attack",
                                        "atk_w", "atk_a", "atk_m",  "skill",  "cast"};
constexpr int kShowActionCount = static_cast<int>(std::size(kShowActions));

// The values are those of the "show_type" column of the "bp" sheet, so they must change together
// with the sheet.
enum SHOW_TYPE { SHOW_PET = 1, SHOW_HERO = 2, SHOW_CARD = 3 };

Row passRow(const proto::bpInfo& pass) {
    return CsvParser::findCsvData("bp", *pass.base_id);
}

/// A heat step's name, in its colour when it has one.
LabelStyle heatStyle(const Row& heat, double size) {
    LabelStyle style{.size = size};
    if (!heat.text("color").empty()) style.color = ColorUtil::getC3B(heat.text("color"));
    return style;
}

// Sheet texts carry a line break as the two characters backslash and n; labels need the real one.
std::string withLineBreaks(const std::string& text) {
    return StringUtil::replaceAll(text, "\\n", "\n");
}

// This and `countAchieve` share one signature so that `TABS` can hold either as a plain function
// pointer.
int countMain(const proto::bpInfo& pass) {
    return InfoBp::countRedot(pass);
}

// The pass is ignored here: the count of the tasks is not taken from the pass record.
int countAchieve(const proto::bpInfo&) {
    return InfoBpAchieve::countRedot();
}

}

// `showPage` finds a tab at position type - 1, and the selected index of the list is used as the
// type. Types must therefore run from 1 in the order of this table.
const std::array<FRAME_bp::Tab, 2> FRAME_bp::TABS{{{"奖励", 1, countMain}, {"任务", 2, countAchieve}}};

/// The tabs of the window, each with the red dot of what it has to claim for the pass.
class LIST_bp_tag final : public ListOf<FRAME_bp::Tab> {
public:
    explicit LIST_bp_tag(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_bp_tag", .extent = kTabHeight, .isBounc = false}) {}

    // Has to come before `setItems`, because the cells read the pass for their red dots. Without a
    // pass the dots stay hidden.
    void setBpData(InfoBp::Pass pass) { pass_ = std::move(pass); }

private:
    // Both looks of the tab get the label, since `onCellSelected` only switches which one is
    // visible. The old label goes first because the same cell is filled again on each refresh.
    void onCellInit(UILayout& ui, const FRAME_bp::Tab& tab, int) override {
        if (ui.hasComponent("redot")) ui.show("redot", pass_ && tab.countRedot(*pass_) > 0);
        const std::string label = withLineBreaks(getSrcText(tab.label));
        for (const char* tag : {"selected", "unselected"}) {
            ui.component(tag)->removeLabel();
            ui.component(tag)->addLabel(label);
        }
    }

    void onCellSelected(UILayout& ui, const FRAME_bp::Tab&, bool selected, bool) override {
        ui.show("selected", selected);
        ui.show("selected_arrow", selected);
        ui.show("unselected", !selected);
    }

    InfoBp::Pass pass_;
};

void FRAME_bp::open(std::optional<int> defaultTab) {
    if (const InfoBp::Pass pass = InfoBp::getCurrent())
        PopManager::open(make<FRAME_bp>(pass, defaultTab.value_or(1)), {.maskOpacity = 100});
}

int FRAME_bp::countRedot() {
    const InfoBp::Pass pass = InfoBp::getCurrent();
    if (!pass) return 0;
    int count = 0;
    for (const Tab& tab : TABS) count += tab.countRedot(*pass);
    return count;
}

FRAME_bp::FRAME_bp(InfoBp::Pass pass, int defaultTab)
    : UI_base("frame_bp", BIG_TYPE::POP), pass_(std::move(pass)), selected_(defaultTab) {}

// The order matters: `tabs_` must exist before `refreshTab` fills it, and `checkRefresh` comes
// before the tabs and pages read the tasks. The bar and the offer do not depend on the tabs and
// come last.
void FRAME_bp::initUI() {
    blockTouches("bg");
    blockTouches("bg_tag")->setOpacity(0);
    closeButton();
    const Row row = passRow(*pass_);
    const auto picture =
        createPicOnFlag("pic_mask", IconManager::getBpPic(row.text("pic")), SCALE_TYPE::LARGE, kLabelDepth - 1);
    if (picture) {
        picture->setOpacity(kPictureOpacity);
        // It covers its flag and is cut to it.
        const auto clip = make<engine::RectClip>(flag("pic_mask").rect());
        clip->setCascade(true);
        addChild(clip, kLabelDepth - 1);
        picture->moveToParent(*clip);
    }
    createLabelOnFlag("flag_title", row.text("name"));

    tabs_ = createListOnFlag<LIST_bp_tag>("flag_tag_list");
    tabs_->setTapGroup("list_click");
    tabs_->setSelectEnabled(true);
    tabs_->addTap([this](const auto& tap) {
        // A tap on the tab already shown changes nothing. Indices count from 1, like the types in
        // `TABS`.
        if (tap.index == selected_) return;
        selected_ = tap.index;
        showPage();
    });
    initShow(row);

    InfoBpAchieve::checkRefresh();
    refreshTab();
    tabs_->setSelectedIndex(selected_);
    showPage();
    refreshTop();
    refreshPay();
}

void FRAME_bp::subscribe() {
    // Both topics refresh everything, because the tabs' dots draw on the pass and on the tasks
    // alike. `showPage` does not refill a page that is already built: the pages listen to the data
    // themselves.
    for (const DataTopic& topic : {InfoBp::kTopic, InfoBpAchieve::kTopic}) {
        ManagerInfo::onDataChange(this, topic, [this] {
            refreshTab();
            refreshTop();
            refreshPay();
            showPage();
        });
    }
}

// ---- The showcase

void FRAME_bp::initShow(const Row& row) {
    // Types 1 and 2 put a living unit on a small stage, type 3 shows a card picture, and another
    // value leaves just the name and the buttons.
    const int type = row.integer("show_type");
    const int showID = row.integer("show_id");
    // Hidden first and shown again only for a card, so that a unit does not stand inside an empty
    // card frame.
    hide("card_border");
    hide("card_bg");
    if (type == SHOW_PET || type == SHOW_HERO) {
        if (type == SHOW_PET) {
            const auto pet = make<Pet>();
            pet->setInfo(make<proto::petInfo>(
                proto::petInfo{.base_id = showID, .level = 1, .quality = row.integer("show_quality")}));
            unit_ = pet;
        } else {
            const auto hero = make<Hero>();
            hero->setHeroTempleteID(showID);
            unit_ = hero;
        }
        Map::loadAssets(); // for the shadow, also in a scene without a map
        const engine::Rect area = flag("flag_unit").rect();
        // At least 1, so that a model that reports no height does not lead to a division by zero
        // below.
        const double height = std::max(1.0, unit_->getActionHeight("idle"));
        // Fits the height of the idle pose into the flag. With a flag 200 high, a unit of 400 is
        // drawn at 0.5, while one of 50 would need 4 and gets 2.
        const double scale = std::min(kMostUnitScale, area.height / height);
        const auto stage = make<Map>(kStageWidth, kStageHeight, true);
        stage->config.scale.unit = scale;
        // The stage lies half the drawn height below the centre of the flag, so the figure is
        // centred and not its feet. A unit 50 high at scale 2 stands 50 below the centre.
        stage->setPosition({area.center().x, area.center().y - scale * height / 2});
        unit_->setAngle(0);
        unit_->display(stage);
        // The unit's own shadow is replaced by a sprite on the stage, whose size is worked out
        // here.
        unit_->setShadowEnabled(false);
        const auto shadow = stage->add<engine::Sprite>("#map_assets_shadow");
        shadow->setAnchor({0.5, 0.5});
        // The root makes the shadow grow more slowly than the unit: a drawn width of 64 gives 1,
        // and 256 gives 2 rather than 4. The lower bound keeps a negative width out of the root.
        shadow->setScale(std::sqrt(std::max(0.0, unit_->width * scale) / kShadowWidth));
        unit_->setAction("idle");
        unit_->randomizeFrame();
        addChild(stage, kShowDepth);
        expose("unit", unit_);
    } else if (type == SHOW_CARD) {
        show("card_border");
        show("card_bg");
        const Row card = CsvParser::findCsvData("card", showID);
        component("card_border")->setColor(InfoHero::getQualityColor(card.integer("quality")));
        createPicOnFlag("flag_card", IconManager::getCardPic(TextId(showID)), SCALE_TYPE::LARGE);
    }
    createLabelOnFlag("flag_show_name", row.text("show_name"));
    // The row is copied into the handler, since the caller's row is gone by the time of the tap.
    button("bt_detail", [this, row](engine::Vec2) { openShowDetail(row); })->setTapGroup("button_click");
    tapArea("show_bg", [this](engine::Vec2) { onShowTap(); })->setTapGroup("bg_click");
}

// Opens the detail window that fits the showcase. The player need not own the thing shown: a pet
// or card record is made up here from the sheet, at level 1, and handed over.
void FRAME_bp::openShowDetail(const Row& row) {
    const int showID = row.integer("show_id");
    switch (row.integer("show_type")) {
    case SHOW_PET: {
        proto::petInfo pet{.base_id = showID, .level = 1, .exp = 1, .quality = row.integer("show_quality")};
        const Row petRow = CsvParser::findCsvData("pet", showID);
        // The column name is put together from the attribute, as in "hp_growth_range". Columns
        // that are missing, empty or without a number are passed over and leave the seed unset; of
        // the attributes found, just hp, atk and def have a seed to fill.
        for (const std::string_view attr : CombatAttr::attrs) {
            const std::string column = fmt::format("{}_growth_range", attr);
            if (!petRow.isSet(column) || petRow.text(column).empty()) continue;
            const auto seed = SheetUtil::getNumber(petRow[column]);
            if (!seed) continue;
            const auto value = static_cast<std::int64_t>(*seed);
            if (attr == "hp") pet.hp_seed = value;
            if (attr == "atk") pet.atk_seed = value;
            if (attr == "def") pet.def_seed = value;
        }
        FRAME_pet::openDetail(make<proto::petInfo>(pet));
        break;
    }
    case SHOW_HERO:
        // Only a hero of the sheet with a special form has a preview; a template without a row has none.
        if (const Row hero = CsvParser::findCsvData("hero", showID); hero && !hero.text("sp_id").empty())
            FRAME_hero_preview::open(showID);
        break;
    case SHOW_CARD: {
        proto::cardInfo card{};
        card.exp = 1;
        card.level = 1;
        card.level_limit = 1;
        card.star = 1;
        card.base_id = showID;
        FRAME_card::openPreview(make<proto::cardInfo>(card));
        break;
    }
    default: break;
    }
}

/// The next action of the list that the unit's model has, after at most a whole round.
void FRAME_bp::onShowTap() {
    // A card showcase, or one of unknown type, has no unit, and the tap does nothing.
    if (!unit_) return;
    int next = action_;
    // The step wraps from the last action, index 10, to 0. If the model has none of the others,
    // the eleventh step lands on the starting action again, so `next` is a valid index in either
    // case.
    for (int step = 0; step < kShowActionCount; ++step) {
        next = (next + 1) % kShowActionCount;
        if (unit_->hasAction(kShowActions[next])) break;
    }
    action_ = next;
    unit_->setAction(kShowActions[action_]);
}

// ---- Tabs and pages

void FRAME_bp::refreshTab() {
    // The pass goes in before the items that read it, and the selection is set again after the
    // items were replaced.
    tabs_->setBpData(pass_);
    tabs_->setItems({TABS.begin(), TABS.end()}, true);
    tabs_->setSelectedIndex(selected_);
}

void FRAME_bp::showPage() {
    // A tab number outside the table is pulled to the nearest one: 0 gives the first tab, 5 gives
    // the second.
    const Tab& tab = TABS[std::clamp(selected_, 1, static_cast<int>(TABS.size())) - 1];
    // The lookup makes an empty entry on the first visit, and the reference lets the new page be
    // stored straight into it. A later visit finds the page there and skips the building.
    Ref<UILayout>& page = pages_[tab.type];
    if (!page) {
        if (tab.type == 1)
            page = make<FRAME_bp_main>(pass_);
        else
            page = make<FRAME_bp_achieve>(pass_);
        const engine::Rect box = flag("flag_iframe").rect();
        page->setPosition(box.x, box.y);
        addChild(page, kLabelDepth + 10);
        expose(fmt::format("page_{}", tab.type), page);
    }
    // Exactly one built page is visible afterwards; the others keep their state while hidden.
    for (const auto& [type, built] : pages_) built->setVisible(type == tab.type);
}

// ---- The top bar

void FRAME_bp::refreshTop() {
    createBarByTag("exp_bar");
    // A pass still counts as running in the very second of its end, as the comparison is strict.
    const bool ended = *pass_->etime < Time::now();
    if (ended) {
        // Once the pass has ended, the countdown gives up its label and its frame callback.
        // Clearing `timing_` lets a later refresh start it again if the end has moved into the
        // future.
        removeLabelOnFlag("flag_time");
        removeEnterFrame("time");
        timing_ = false;
    } else if (!timing_) {
        // The flag keeps repeated refreshes from registering the callback again. The direct call
        // below fills the label at once instead of a frame later.
        timing_ = true;
        addEnterFrame("time", [this] { showTime(); });
        showTime();
    }
    const InfoBp::Level level = InfoBp::getPassLevel(*pass_);
    replaceLabelOnFlag("flag_level", {level.level}, {.size = kLevelSize, .color = Style::font3});
    // The top level reads full, and a level without a total reads empty rather than dividing by
    // zero. Otherwise `left` 30 of `total` 120 gives 0.25.
    setBarProgressByTag("exp_bar", level.top ? 1 : level.total > 0 ? static_cast<double>(level.left) / level.total : 0);
    if (level.top)
        replaceLabelOnFlag("flag_exp", {"--", "--"});
    else
        replaceLabelOnFlag("flag_exp", {level.left, level.total});
    show("label_ended", ended);
    // The button is optional in the layout, hence the test before it is touched. It is hidden
    // after the end of the pass and gets its handler only while the pass runs.
    if (hasComponent("bt_exp")) {
        show("bt_exp", !ended);
        if (!ended) button("bt_exp", [this](engine::Vec2) { buyExp(); })->setTapGroup("button_click");
    }
}

// Runs every frame, so the label is replaced only when the formatted text differs from the last
// one. The lower bound holds the countdown at zero if the end passes between two refreshes.
void FRAME_bp::showTime() {
    const std::string text = Time::showMin(std::max(0.0, static_cast<double>(*pass_->etime) - Time::now()));
    if (shownTime_ == text) return;
    shownTime_ = text;
    replaceLabelOnFlag("flag_time", {text});
}

void FRAME_bp::buyExp() {
    const Row row = passRow(*pass_);
    const std::int64_t expNum = row.integer64("exp_num");
    const int itemID = row.integer("exp_item");
    const std::int64_t price = row.integer64("exp_item_num");
    const std::string itemName = CsvParser::getCsvData("item", itemID).text("name");
    // What the pass can still take up, never below zero. With a maximum of 1000, 950 held and 100
    // on sale, the room is 50: 50 are gained and 50 are lost, and the question names both.
    const std::int64_t room = std::max<std::int64_t>(0, InfoBp::getPassExpMax(*pass_) - InfoBp::getExp(*pass_));
    const std::int64_t gained = std::min(room, expNum);
    const std::int64_t lost = expNum - gained;
    const std::string highlight = ColorUtil::getUbb(Style::font3);
    // The arguments fill the numbered places by position, so their order must match the texts. The
    // second text is used only when exp would be lost and needs two arguments more.
    const std::string question =
        lost == 0 ? StringUtil::replace(
                        getSrcText("确认是花费[color={1}][{2}x{3}][/color]购买[color={4}]{5}[/color]点笔记经验吗？"),
                        Style::goldenStr, itemName, price, highlight, gained)
                  : StringUtil::replace(getSrcText("确认是花费[color={1}][{2}x{3}][/color]购买[color={4}]{5}[/"
                                                   "color]点笔记经验吗(溢出[color={6}]{7}[/color]点不予返还)？"),
                                        Style::goldenStr, itemName, price, highlight, gained, highlight, lost);
    // The item count is read on confirming, because it can change while the question is open. The
    // handler keeps copies of the values and does not need this window.
    POP_notice::open(question, {.confirmFunc = [itemID, itemName, price] {
                         if (InfoItem::getNum(itemID) >= price) return InfoBp::buyExp();
                         Alert::open(itemName + getSrcText("不足"));
                     }});
}

// ---- The offer of the paid tier

void FRAME_bp::refreshPay() {
    // The old offer is taken out first, since a change of state can call for a different layout
    // and not just other contents.
    if (mini_) mini_->removeFromParent();
    const bool paid = InfoBp::isPaid(*pass_);
    // The next special reward is looked up only for a paid pass. Unpaid gives the purchase offer,
    // paid with a special reward ahead gives that reward, and paid without one gives the plain
    // layout.
    const std::optional<Row> special = paid ? InfoBp::getNextSpReward(*pass_) : std::nullopt;
    const char* layout = !paid ? "bp_mini_first" : special ? "bp_mini_sp" : "bp_mini_nosp";
    mini_ = createUIOnFlag("flag_mini", layout, {.zorder = kLabelDepth + 20});
    expose("mini", mini_);
    UILayout& mini = *mini_;

    const InfoBp::Heat heat = InfoBp::getHeat(*pass_);
    const auto label = mini.replaceLabelOnFlag("flag_heat", {heat.row.text("name")}, heatStyle(heat.row, kHeatSize));
    const auto hint = mini.component("hint");
    if (label && hint) {
        const engine::Rect text = label->getBoundingBox();
        // Half the width is added because the position is that of the hint's middle. A label
        // ending at 100 and a hint 30 wide put it at 120, so its left edge is at 105.
        hint->setPosition(text.right() + kHintGap + hint->width / 2, hint->getPosition().y);
    }
    mini.button("hint", [this](engine::Vec2) { FRAME_bp_hint::open(pass_); })->setTapGroup("button_click");

    if (paid && special) {
        mini.replaceLabelOnFlag("label_pay", {special->integer("pass_level")}, {.color = Style::font3});
        const auto rewards = itemsOfColumns(*special, "pay_reward_", "pay_num_");
        for (const auto& slot : placeSlotRow(mini, "flag_sp", rewards, "slot_01", kSlotGap))
            slot->setDetailEnabled(true);
    } else if (!paid) {
        const Row row = passRow(*pass_);
        const auto samples = SheetUtil::getColumnList(row, {"sample_item_", "sample_num_"}, {"base_id", "num"});
        for (std::size_t index = 0; index < samples.size(); ++index) {
            const std::string tag = fmt::format("flag_sample_{}", index + 1);
            // Flags are numbered from 1, and the first one missing ends the loop: the layout
            // decides how many samples are shown, however many the sheet lists.
            if (!mini.getFlagByTag(tag)) break;
            const auto slot = mini.widgetOnFlag<DropSlot>(tag, "slot_04");
            slot->setDrop(
                {DropType::ITEM, ItemCount{samples[index].integer("base_id"), samples[index].integer64("num")}});
            slot->setAlwaysShowNumber(true);
            slot->setDetailEnabled(true);
        }
        // The price comes from the current heat step, not from the pass row, so it can differ from
        // one heat step to another.
        const std::string price = InfoOrder::getCost(heat.row.text("rmb_type"), heat.row.id());
        if (!global.pay_open)
            mini.createLabelOnFlag("flag_rmb_cost", getSrcText("暂未开放"));
        else
            mini.replaceLabelOnFlag("flag_rmb_cost", {price, InfoOrder::getCurrencyCode()});
        if (!global.pay_open) Shader::gray(mini.component("bt_pay"));
        mini.button("bt_pay",
                    [this, heatRow = heat.row](engine::Vec2) {
                        // Asked again at the tap, because the pass may have been paid since this
                        // offer was drawn. The copied heat row makes the order go by the same step
                        // as the price on display.
                        if (!InfoBp::isPaid(*pass_)) InfoOrder::order(heatRow, {}, kRepeatSeconds);
                    })
            ->setTapGroup("button_click");
    }
}

// ---- The heat hint

void FRAME_bp_hint::open(const InfoBp::Pass& pass) {
    PopManager::open(make<FRAME_bp_hint>(pass));
}

FRAME_bp_hint::FRAME_bp_hint(InfoBp::Pass pass) : UI_base("frame_bp_hint", BIG_TYPE::POP), pass_(std::move(pass)) {}

void FRAME_bp_hint::initUI() {
    blockTouches("bg");
    closeButton();
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setSpace(kHintMargin, kHintMargin);
    desc->setUbbEnabled(true);
    // The text is taken from the sheet by this window's name and may hold colour tags, which is
    // why they are enabled before it is set.
    desc->setText(withLineBreaks(Localization::getLoneText("FRAME_bp_hint")));

    const InfoBp::Heat heat = InfoBp::getHeat(*pass_);
    replaceLabelOnFlag("flag_current", {heat.row.text("name")}, heatStyle(heat.row, kHeatSize));
    replaceLabelOnFlag("flag_heat", {heat.heat}, {.color = Style::font3});

    const auto rows = CsvParser::getCsvList("bp_heat");
    createBarByTag("bar");
    // A scale of one step has no room either: it reads full.
    if (rows.size() < 2) return setBarProgressByTag("bar", 1);
    // The scale runs past the last step by the distance between the first two, so that the last
    // mark does not sit at the very end. Steps at 0, 100 and 300 give 400, with the last mark at
    // three quarters.
    const std::int64_t maxHeat = rows[1].integer64("num") - rows[0].integer64("num") + rows.back().integer64("num");
    // A scale without room fills the bar rather than divide by nothing.
    setBarProgressByTag(
        "bar", maxHeat <= 0 ? 1 : static_cast<double>(std::min(maxHeat, heat.heat)) / static_cast<double>(maxHeat));
    // The marks divide by the same number, so a scale without room gets none.
    if (maxHeat <= 0) return;
    const engine::Rect bar = flag("flag_bar").rect();
    for (const Row& row : rows) {
        const std::int64_t num = row.integer64("num");
        // A step at zero would fall on the bar's left end and is left without a mark or a name.
        if (num <= 0) continue;
        // The step's share of the bar: on a bar from 50 and 400 wide, 100 of 400 lies at 150.
        const double x = bar.x + bar.width * static_cast<double>(num) / static_cast<double>(maxHeat);
        // The name's box is as wide as the bar but centred on the step, which leaves long names
        // room on both sides.
        const auto name =
            createLabel({x - bar.width / 2, bar.y, bar.width, bar.height}, row.text("name"), heatStyle(row, kHeatSize));
        const auto mark = UIManager::getUI("com_bp_hint");
        // Anchored at the middle of its lower edge, so that it points at the step and stands above
        // the bar.
        mark->setAnchor({0.5, 0});
        mark->setPosition(x, bar.top() + kMarkRise);
        mark->replaceLabelOnFlag("flag_num", {num});
        addChild(mark, kLabelDepth + 1);
        expose(fmt::format("mark_{}", row.id()), mark);
    }
}
