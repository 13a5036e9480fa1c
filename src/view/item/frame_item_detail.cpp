/*
 * Shows one item with its description, where to get it, and the buttons of an open type. open may
 * show a preview of what the item stands for, or turn a song into one that plays itself, before it
 * makes the pop-up. initUI shapes the panel and creates the slot and the description list, which
 * refresh then fills and may fill again. Buttons are matched to actions_ by their place in
 * kControls. openType_ decides the layout at the start, while shownType_ says whose controls are
 * visible.
 */
#include "view/item/frame_item_detail.h"

#include "model/equip/info_equip.h"
#include "model/farm/info_farm.h"
#include "model/item/info_item.h"
#include "proto/card.h"
#include "proto/pet.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "ui/ui_component.h"
#include "view/card/frame_card.h"
#include "view/common/drop_slot.h"
#include "view/common/panel_fit.h"
#include "view/common/sample_cell.h"
#include "view/equip/frame_suit_detail.h"
#include "view/hero/frame_hero_preview.h"
#include "view/item/detail_body.h"
#include "view/item/list_item_detail.h"

#include <algorithm>

using OPEN_TYPE = FRAME_item_detail::OPEN_TYPE;
using enum FRAME_item_detail::OPEN_TYPE;

namespace {

/// The values of the column `show_type` that stand for something else.
enum ShowType : int { kSuit = 1, kCard, kHero, kPet };

constexpr int kSongType = 21;
constexpr int kSeedType = 3;
constexpr int kSeedSubtype = 8;
constexpr int kSeedCosts = 3;
constexpr double kUseShift = 250;
constexpr double kUseBackdropOpacity = 180;
constexpr double kUseMaskOpacity = 100;
constexpr double kShadowOpacity = 100;
constexpr double kDescSpace = 10;

// Each open type needs an entry, since at() throws without one. A button's place in its row is
// also the index of its action, so buttons come first and bars, flags and labels after them; a
// label put in front would shift the actions.
const std::map<OPEN_TYPE, std::vector<std::string>> kControls{
    {NONE, {}},
    {COMPOSE, {"bt_compose", "bar_bg", "bar", "flag_num_compose"}},
    {HATCH, {"bt_hatch"}},
    {PICK, {"bt_pick"}},
    {DROP, {"bt_drop"}},
    {REMOVE, {"bt_remove"}},
    {DROP_COMPOSE, {"bt_compose_2", "bt_drop_2"}},
    {USE, {"bt_use", "label_use_tip"}},
    {USE_DISABLED, {"bt_use_disabled", "label_use_tip"}},
    {DROP_USE, {"bt_use_2", "bt_drop_2"}},
    {COMPOSE_DISABLED, {"bt_compose_disabled", "bar_bg", "bar", "flag_num_compose"}},
    {SEPARATE, {"bt_separate"}},
    {SEPARATE_DISABLED, {"bt_separate_disabled"}},
    {DROP_SEPARATE, {"bt_separate_2", "bt_drop_2"}},
    {DROP_COMPOSE_DISABLED, {"bt_compose_disabled_2", "bt_drop_2"}},
    {DROP_SEPARATE_DISABLED, {"bt_separate_disabled_2", "bt_drop_2"}},
    {SONG, {"bt_song"}},
    {SONG_SELF, {"bt_song_self"}},
    {CHOOSE, {"bt_choose"}},
    {CHOOSE_DISABLED, {"bt_choose_disabled"}},
    {USEDROP, {"bt_usedrop", "bar_bg", "bar", "flag_num"}},
    {USEDROP_DISABLED, {"bt_usedrop_disabled", "bar_bg", "bar", "flag_num"}},
    {BUY, {"bt_buy"}},
    {GET, {"bt_get"}},
};

// Only these tags get tap handlers; the other controls are just shown and hidden.
bool isButton(const std::string& tag) {
    return tag.starts_with("bt_");
}

/// Where an item can be had: rows of "acquisition_list".
class LIST_acq final : public ListOf<Row> {
public:
    explicit LIST_acq(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_acq", .extent = 44, .topSpace = 5, .bottomSpace = 5}) {}

private:
    static constexpr double kPadding = 8;
    static constexpr double kBandOpacity = 50;

    // Used both for measuring and for drawing, so that a cell's height matches the text that is
    // wrapped in it.
    static Ref<PlacedLabel> showRoute(UILayout& ui, const Row& route) {
        return ui.createLabelOnFlag("flag_text", route.text("desc"), {.valign = Style::vbottom, .wrap = true});
    }

    engine::Size getCellSize(int row) override {
        // Text 30 high gives a cell of 30 + 2 * 8 = 46; the band in onCellInit is 38, which leaves
        // 8 between rows.
        return {rect.width, showRoute(sampleCell(*this, cellName), getData(row))->height + 2 * kPadding};
    }

    void onCellInit(UILayout& ui, const Row& route, int) override {
        ui.component("bg")->setSize({}, showRoute(ui, route)->height + kPadding);
        ui.component("bg")->setOpacity(kBandOpacity);
    }
};

// Called while the base class is being constructed, before item_ exists, and so it is given the
// row as an argument.
std::string layoutFor(const Row& item) {
    const bool holdsThings = InfoItem::isChoose(item) || InfoItem::isUsedrop(item) || item.integer("show_drop") == 1;
    return holdsThings ? "frame_item_detail_drop" : "frame_item_detail";
}

Ref<const proto::petInfo> samplePet(int baseID, int quality) {
    const Row kind = CsvParser::getCsvData("pet", baseID);
    const auto pet = make<proto::petInfo>(proto::petInfo{.base_id = baseID, .level = 1, .exp = 1, .quality = quality});
    // Pairs each column with the address of the seed that it fills. An unset column leaves its
    // seed as the record was created.
    for (const auto& [column, seed] : {std::pair{"hp_growth_range", &pet->hp_seed},
                                       {"atk_growth_range", &pet->atk_seed},
                                       {"def_growth_range", &pet->def_seed}}) {
        if (kind.isSet(column)) *seed = SheetUtil::getInteger(kind[column]);
    }
    return pet;
}

/// Opens the preview of what the item stands for, if it stands for anything.
bool openPreview(const Row& item) {
    const int shown = item.integer("show_value1");
    // Serves as the level of a suit piece or the quality of a pet, and is 1 when the column is
    // empty.
    const int grade = item.isSet("show_value2") ? item.integer("show_value2") : 1;
    switch (item.integer("show_type")) {
    case kSuit: {
        const auto piece = make<proto::equipInfo>(InfoEquip::getSampleEquip(shown));
        piece->level = grade;
        FRAME_suit_detail::open(piece);
        return true;
    }
    case kCard:
        FRAME_card::openPreview(make<proto::cardInfo>(
            proto::cardInfo{.base_id = shown, .level = 1, .exp = 1, .level_limit = 1, .star = 1}));
        return true;
    case kHero:
        // A hero without sp_id has no preview here; false lets open show the item's own pop-up
        // instead.
        if (!CsvParser::getCsvData("hero", shown).isSet("sp_id")) return false;
        FRAME_hero_preview::open(shown);
        return true;
    case kPet: DropManager::popDetail({DropType::PET, samplePet(shown, grade)}); return true;
    default: return false;
    }
}

}

FRAME_item_detail::PopUp FRAME_item_detail::open(const ItemCount& itemInfo, OPEN_TYPE openType, Actions actions) {
    const Row item = CsvParser::findCsvData("item", itemInfo.base_id);
    // Returns null for an unknown item, and also when a preview has opened in place of this
    // pop-up, so callers have to test the result.
    if (!item || openPreview(item)) return {};
    // Applies only when no open type was asked for. The item's own action then replaces whatever
    // actions were passed in.
    if (openType == NONE && item.integer("type") == kSongType && item.isSet("use_value1")) {
        openType = SONG_SELF;
        // Copies the text of the music out of the row, so the action does not depend on the local
        // item.
        actions = {[music = item.text("use_value1")](const PopUp&) {
            Sound::playMusicOnce(music, true);
            PopManager::close();
        }};
    }
    const auto popUp = make<FRAME_item_detail>(itemInfo, openType, std::move(actions));
    PopManager::open(popUp);
    return popUp;
}

// Goes straight to the pop-up, with no preview and no change for songs. The item must exist, as
// its row is read in the constructor.
FRAME_item_detail::PopUp FRAME_item_detail::openUse(const ItemCount& itemInfo, OPEN_TYPE openType, Actions actions) {
    const auto popUp = make<FRAME_item_detail>(itemInfo, openType, std::move(actions));
    popUp->setPositionX(popUp->getPosition().x + kUseShift * popUp->getBigScale());
    // Held weakly, so the closing step does nothing if the backdrop has already gone.
    const Weak<POP_mask> backdrop = POP_mask::openBackdrop(kUseBackdropOpacity, LayerConfig::sys - 2);
    const auto removeBackdrop = [backdrop] {
        if (backdrop) backdrop->removeFromParent();
    };
    PopManager::open(popUp, {.onClose = removeBackdrop, .maskOpacity = kUseMaskOpacity});
    return popUp;
}

FRAME_item_detail::PopUp FRAME_item_detail::openGrowth(const ItemCount& itemInfo, OPEN_TYPE openType, Actions actions) {
    const PopUp popUp = open(itemInfo, openType, std::move(actions));
    // setGrowth draws in slot_, which initUI creates, so it comes after the opening; there may be
    // no pop-up to draw in.
    if (popUp) popUp->setGrowth();
    return popUp;
}

FRAME_item_detail::FRAME_item_detail(const ItemCount& itemInfo, OPEN_TYPE openType, Actions actions)
    : UI_base(layoutFor(CsvParser::getCsvData("item", itemInfo.base_id)), BIG_TYPE::POP), itemInfo(itemInfo),
      item_(CsvParser::getCsvData("item", itemInfo.base_id)), openType_(openType), actions_(std::move(actions)),
      shownCount_(itemInfo.num) {}

void FRAME_item_detail::initUI() {
    blockTouches("bg");
    blockTouches("bg_acq");
    // Hides the controls of the other types, even for NONE, since on the first call no type has
    // been shown yet.
    refreshOpenType(openType_);
    if (openType_ != NONE)
        DetailBody::makeRoomForButtons(*this, {"bg2", "holder_bg"}, "flag_desc", DetailBody::kButtonBand - kDescSpace);
    DetailBody::showUnique(*this, item_.text("unique_desc"), "flag_desc");
    slot_ = widgetOnFlag<DropSlot>("flag_icon");
    desc_ = LIST_item_detail::createOn(*this);
    fitToText();
    // The growth label belongs to setGrowth alone, which puts it back.
    removeLabelOnFlag("flag_growth");
    button("bt_acq", [this] {
        // Only the flag changes here; refresh then shows or hides the routes by it.
        acqOn_ = !acqOn_;
        refresh();
    });
    initBar();
}

/// A description shorter than its place ends the panel below it: the unique band under the text goes up with the
/// panel's foot, and the whole stays in the middle. A pop-up with buttons keeps the layout's height, so that its
/// buttons stand where they stood for the item before, as the player taps from one item of the bag or a chest to the
/// next.
void FRAME_item_detail::fitToText() {
    // The list has to be filled before it can be measured.
    desc_->describe(item_);
    // A place 300 high with 180 of text and 5 of space at either end leaves a cut of 110. Zero or
    // less means that the text fills its place.
    const double cut = desc_->rect.height - (desc_->totalHeight() + desc_->topSpace + desc_->bottomSpace);
    if (cut <= 0 || openType_ != NONE) return;
    PanelFit::liftUnderFoot(*this, "flag_desc", cut);
    PanelFit::raiseFoot(*this, *desc_, "flag_desc", {"bg", "bg2", "holder_bg"}, cut);
    // A copy of the lines is set again, so that they are laid out in the list as it now stands.
    auto lines = desc_->items();
    desc_->setItems(std::move(lines));
}

void FRAME_item_detail::initBar() {
    const bool merges = openType_ == COMPOSE || openType_ == COMPOSE_DISABLED;
    // For the other types bar_ stays unattached, and its count remains 1.
    if (!merges && openType_ != USEDROP && openType_ != USEDROP_DISABLED) return;
    bar_.attach(*this, merges ? "flag_num_compose" : "flag_num");
    const auto setLimit = [this, merges] {
        const std::int64_t owned = InfoItem::getNum(itemInfo.base_id);
        if (!merges) return bar_.setLimit(owned, "item_drop_max");
        // Counts results and not pieces: 17 owned at 5 for each allow 3. The floor of 1 avoids a
        // division by zero when the row gives 0.
        bar_.setLimit(owned / std::max(1, item_.integer("compose_num")), "item_choose_max");
    };
    ManagerInfo::onDataChange(this, InfoItem::kTopic, itemInfo.base_id, setLimit);
    // Sets the first limit; the listener takes care of later changes in the number owned.
    setLimit();
}

void FRAME_item_detail::refreshOpenType(OPEN_TYPE openType) {
    // A repeated type ends here, which spares binding the buttons again. openType_ is left alone,
    // so the panel's shape and the bar stay as initUI made them.
    if (std::exchange(shownType_, openType) == openType) return;
    // Hides the controls of all types before showing any, because types share tags such as "bar"
    // and "bt_drop_2".
    for (const auto& [type, tags] : kControls) {
        for (const std::string& tag : tags) hide(tag);
    }
    const auto& tags = kControls.at(openType);
    for (size_t i = 0; i < tags.size(); ++i) {
        show(tags[i]);
        if (!isButton(tags[i])) continue;
        button(tags[i], [this, i] {
            // Looks the action up at the time of the tap; a button beyond the end of actions_ does
            // nothing.
            if (i < actions_.size()) actions_[i](refOf(this));
        });
    }
}

void FRAME_item_detail::setTouchListener(const TouchActions& listeners) {
    // Needs refreshOpenType to have run, as shownType_ is read without a check. Listeners go to
    // the controls shown now and do not move when the type changes.
    const auto& tags = kControls.at(*shownType_);
    for (size_t i = 0; i < std::min(tags.size(), listeners.size()); ++i) {
        // Places count as they do for actions. An empty listener leaves its button without touch
        // handling, and a shorter list leaves the rest alone.
        if (!listeners[i] || !isButton(tags[i])) continue;
        component(tags[i])->addTouch([this, listener = listeners[i]](engine::TouchPhase phase, engine::Vec2 point) {
            listener(refOf(this), phase, point);
        });
    }
}

void FRAME_item_detail::setNum(std::int64_t count) {
    // Only the displayed count changes; itemInfo keeps the number that the pop-up was opened with.
    shownCount_ = count;
    refresh();
}

void FRAME_item_detail::setGrowth() {
    slot_->setDrop({DropType::ITEM_GROWTH, itemInfo});
    replaceLabelOnFlag("flag_growth", {itemInfo.num});
}

void FRAME_item_detail::refresh() {
    slot_->setDrop({DropType::ITEM, ItemCount{itemInfo.base_id, shownCount_}});
    // Refills the description and learns whether the item lists drops, which the holder depends
    // on.
    const bool hasDrops = desc_->describe(item_);
    show("holder", hasDrops);
    show("holder_bg", hasDrops);
    if (hasDrops) desc_->useHolder();

    const bool isSeed = item_.integer("type") == kSeedType && item_.integer("subtype") == kSeedSubtype;
    if (isSeed) showSeedCosts();
    // Seeds show their costs and never their routes, even if the column is filled.
    const bool hasRoutes = !isSeed && item_.isSet("acquisition_list");
    showRoutes(hasRoutes);
    createLabelOnFlag("flag_name", item_.text("name"),
                      {.valign = hasRoutes ? Style::vcenter : Style::vtop, .wrap = true});
}

void FRAME_item_detail::showSeedCosts() {
    const Row recipe = InfoFarm::getShopCost(itemInfo.base_id);
    // Without a recipe the cost places are left as they are.
    if (!recipe) return;
    for (int place = 1; place <= kSeedCosts; ++place) {
        const auto tagOf = [place](std::string_view part) { return fmt::format("{}_{}", part, place); };
        // Place 2 reads the columns "cost_id_2" and "cost_num_2", and draws on "cost_bg_2" and the
        // flags with the same ending.
        const ItemCount cost{recipe.integer({"cost_id_", place}), recipe.integer64({"cost_num_", place})};
        show(tagOf("cost_bg"), cost.base_id != 0);
        // An ID of 0 means an empty place, whose background is hidden; the loop goes on, since a
        // later place may be filled.
        if (cost.base_id == 0) continue;
        const std::string picture = IconManager::getItemIcon(cost.base_id);
        const auto shadow =
            createIconOnFlag(tagOf("flag_cost_shadow"), picture, {.fit = SCALE_TYPE::FILL, .depth = kListDepth});
        shadow->setColor(Style::black);
        shadow->setOpacity(kShadowOpacity);
        createIconOnFlag(tagOf("flag_cost_icon"), picture, {.fit = SCALE_TYPE::FILL});
        createLabelOnFlag(tagOf("flag_cost_num"), cost.num);
        // A tap opens the same kind of pop-up for the cost item, which is copied because the loop
        // variable is gone by then.
        button(tagOf("cost_bg"), [cost] { open(cost); });
    }
}

void FRAME_item_detail::showRoutes(bool available) {
    const bool isOpen = available && acqOn_;
    show("bg_acq", isOpen);
    show("selected_acq", isOpen);
    // The button is made transparent and not hidden, both when there are no routes and while
    // "selected_acq" stands for the open state.
    component("bt_acq")->setOpacity(available && !acqOn_ ? 255 : 0);
    // Once the list exists it is only shown or hidden; its rows are read a single time, when the
    // routes are first opened.
    if (const auto list = getMember("flag_acq")) return list->setVisible(isOpen);
    if (!isOpen) return;

    std::vector<Row> routes;
    for (const std::string& id : StringUtil::split(item_.text("acquisition_list"), ",")) {
        // IDs without a row are left out: of "3,9" with no row 9, only the route 3 is listed.
        if (const Row route = CsvParser::findCsvData("acquisition_list", id)) routes.push_back(route);
    }
    createListOnFlag<LIST_acq>("flag_acq")->setItems(std::move(routes));
}
