/*
 * Rerolls the growth of a hero, sets the rolled values beside the present ones and lets the player
 * keep or drop them. setHero redraws the side panel, and previewData_ decides which of its two
 * views is seen: the plain one while it is empty, the comparison once it is filled. So
 * previewData_ must be set or cleared before setHero or refreshDetail runs. Drawing the comparison
 * also works out hasUp_, which decides whether leaving or saving asks the player first. preview
 * and save share requestLocked_, so they cannot overlap.
 */
#include "view/hero/frame_hero_wash.h"

#include "model/attr/combat_attr.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/pop_notice.h"
#include "view/common/drop_slot.h"
#include "view/hero/hero_display.h"
#include "view/hero/hero_screen_common.h"
#include "view/hero/list_hero_transfer.h"
#include "world/unit/hero.h"

#include <cmath>

using HeroScreen::numbered;

namespace {

constexpr double kFigureScale = 2;

Row qualityOf(const proto::heroInfo& hero) {
    return CsvParser::getCsvData("hero_quality", hero.quality);
}

// Rounds down, so 104.2 and 104.8 both show as 104. A small rise in growth can therefore leave
// this number as it was.
double bodyValue(const proto::heroInfo& hero, std::string_view attr) {
    return std::floor(CombatAttr::getBodyAttr(hero)[attr]);
}

/// The grade, and after it the growth value in `color`.
void showGrowth(UILayout& view, const std::string& tag, const proto::heroInfo& hero, std::string_view attr,
                engine::Color color) {
    HeroScreen::showGradeWithGrowth(view, tag, InfoHero::getAttrRank(hero, attr), InfoHero::getGrowthValue(hero, attr),
                                    color);
}

}

void FRAME_hero_wash::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_hero_wash>(npc)->openBeside(npc);
}

std::vector<HeroRef> FRAME_hero_wash::getHeroReady() {
    return heroesInOrder([](const proto::heroInfo& hero) { return qualityOf(hero).integer("is_growth_refresh") == 1; },
                         [](const proto::heroInfo&) { return 0; });
}

FRAME_hero_wash::FRAME_hero_wash(Ref<ClipOnMap> npc) : VeteranRosterScreen("frame_hero_wash", std::move(npc)) {}

FRAME_hero_wash::~FRAME_hero_wash() = default;

void FRAME_hero_wash::initUI() {
    tapArea("close_mask", [this] { askToClose(); });
    button("close_pb", [this] { askToClose(); });
    initPanels(createListOnFlag<LIST_hero_transfer_attr>("flag_list"), "没有可以洗练的冒险者", "frame_hero_wash_side");
    list_->setMultiSelectEnabled(false, true);
    list_->addTap([this](const auto& tap) { onHeroTap(tap.data); });
    plainView_ = side_->createUIOnFlag("flag_prop", "com_hero_wash");
    compareView_ = side_->createUIOnFlag("flag_prop_up", "com_hero_wash_up");
    side_->button("wash_pb", [this] { preview(); });
    side_->button("again_pb", [this] { preview(); });
    side_->button("save_pb", [this] { askToSave(); });

    refreshList();
    // setHero dereferences its hero, so with an empty list the side panel is hidden and setHero is
    // not reached.
    if (list_->items().empty()) return side_->setVisible(false);
    setHero(list_->items().front());
}

void FRAME_hero_wash::refreshList() {
    list_->setItems(getHeroReady());
    selectCellOf(heroInfo_);
}

// Hands the list its own items again and does not ask getHeroReady, so the heroes and their order
// stay as they are.
void FRAME_hero_wash::refreshListItems() {
    list_->setItems(list_->items(), true);
}

void FRAME_hero_wash::onHeroTap(const HeroRef& hero) {
    dropPreview("当前有属性提升，是否放弃并切换冒险者？", "切换", [this, hero] {
        setHero(hero);
        switchEffect(true);
    });
}

void FRAME_hero_wash::askToClose() {
    dropPreview("当前有属性提升，是否放弃并退出？", "退出", [this] { closeSelf(); });
}

void FRAME_hero_wash::dropPreview(const char* question, const char* answer, Callback<void()> then) {
    const auto drop = [this, then] {
        // Cleared before `then` runs, because `then` may call setHero, which would otherwise draw
        // this preview on the next hero.
        previewData_.reset();
        then();
    };
    // hasUp_ dates from the last redraw and is not cleared along with previewData_, so both are
    // tested.
    if (!previewData_ || !hasUp_) return drop();
    POP_notice::open(
        getSrcText(question),
        {.confirmFunc = safeFunc(drop), .confirmDesc = getSrcText(answer), .confirmButtonStyle = BUTTON_STYLE::RED});
}

void FRAME_hero_wash::setHero(const HeroRef& hero) {
    heroInfo_ = hero;
    selectCellOf(hero);
    HeroDisplay::showStars(*side_, *hero);
    // The figure is created once; a later hero is put on the same figure by dress.
    if (!unit_) {
        unit_ = HeroDisplay::createFigure(*side_, kFigureScale);
        unit_->setAngle(engine::toRadians(90));
    }
    HeroDisplay::dress(*unit_, hero);
    HeroDisplay::showName(*side_, *hero);
    HeroDisplay::showJobLine(*side_, *hero);
    showCost();

    const bool hasPreview = previewData_.has_value();
    plainView_->setVisible(!hasPreview);
    compareView_->setVisible(hasPreview);
    refreshPropUI(hasPreview ? *compareView_ : *plainView_);
    side_->show("wash_pb", !hasPreview);
    side_->show("again_pb", hasPreview);
    side_->show("save_pb", hasPreview);
}

// Looks the hero up again by id to show its present data. If it is not found, the panel stays as
// it was.
void FRAME_hero_wash::refreshDetail() {
    if (const HeroRef hero = InfoHero::getHero(heroInfo_->id)) setHero(hero);
}

void FRAME_hero_wash::showCost() {
    const Row quality = qualityOf(*heroInfo_);
    const int item = quality.integer("growth_refresh_item_1");
    const int needed = quality.integer("growth_refresh_item_num_1");
    const std::int64_t held = InfoItem::getNum(item);

    const auto slot = side_->widgetOnFlag<DropSlot>("flag_slot");
    slot->setDrop({DropType::ITEM, ItemCount{item, 1}});
    slot->setDetailEnabled(true);
    side_->createLabelOnFlag("flag_item_desc", CsvParser::getCsvData("item", item).text("short_desc"));
    // Holding exactly the needed amount is enough: with 5 needed, 4 is shown in red and 5 is not.
    const LabelStyle heldStyle = held < needed ? LabelStyle{.color = Style::red} : LabelStyle{};
    side_->replaceLabelGroupOnFlag("flag_item_num", {{StringUtil::simplifyNumber(held), heldStyle}, needed});
}

void FRAME_hero_wash::refreshPropUI(UILayout& view) {
    // Starts from false on each redraw, so a rise found in an earlier roll does not linger;
    // showPreview sets it again.
    hasUp_ = false;
    for (int number = 1; const std::string_view attr : CombatAttr::attrs) {
        view.createLabelOnFlag(numbered("flag_attr_", number), CombatAttr::getAttrName(attr));
        view.createLabelOnFlag(numbered("flag_value_", number), bodyValue(*heroInfo_, attr));
        showGrowth(view, numbered("flag_growth_", number++), *heroInfo_, attr, Style::font3);
    }
    view.createLabelOnFlag("flag_score", InfoHero::getScore(*heroInfo_));
    if (previewData_) showPreview(view);
}

void FRAME_hero_wash::showPreview(UILayout& view) {
    // The roll is merged into a copy, so heroInfo_ keeps the present values to compare with.
    proto::heroInfo rolled = *heroInfo_;
    proto::merge(rolled, *previewData_);
    const auto showCompared = [&view](const std::string& tag, double before, double after) {
        view.createLabelOnFlag(tag, after, {.color = Style::getPropColor(before, after)});
    };
    for (int number = 1; const std::string_view attr : CombatAttr::attrs) {
        showCompared(numbered("flag_new_value_", number), bodyValue(*heroInfo_, attr), bodyValue(rolled, attr));
        const double before = InfoHero::getGrowthValue(*heroInfo_, attr);
        const double after = InfoHero::getGrowthValue(rolled, attr);
        showGrowth(view, numbered("flag_new_growth_", number++), rolled, attr, Style::getPropColor(before, after));
        // One risen growth value is enough, even if others fall: 1.2 to 1.3 counts, 1.2 to 1.2
        // does not. Body values and the score have no say.
        if (after > before) hasUp_ = true;
    }
    showCompared("flag_new_score", InfoHero::getScore(*heroInfo_), InfoHero::getScore(rolled));
}

void FRAME_hero_wash::preview() {
    // A tap during a running request is dropped, not queued.
    if (std::exchange(requestLocked_, true)) return;
    const HeroId id = heroInfo_->id;
    const auto hold = [this, id](const Preview& reply) {
        // Unlocked before the check of the id, or the early return would leave both preview and
        // save blocked.
        requestLocked_ = false;
        // The player may have turned to another hero meanwhile.
        if (heroInfo_->id != id) return;
        previewData_ = reply;
        refreshDetail();
    };
    InfoHero::washPreview(id, safeFunc(hold), safeFunc([this] { requestLocked_ = false; }));
}

void FRAME_hero_wash::askToSave() {
    // The reverse of dropPreview: here the player is asked when the roll brings no rise.
    if (hasUp_) return save();
    POP_notice::open(getSrcText("当前没有属性提升，是否确定要保存结果？"),
                     {.confirmFunc = safeFunc([this] { save(); })});
}

void FRAME_hero_wash::save() {
    if (std::exchange(requestLocked_, true)) return;
    // Keeps the hero that is being saved, since a tap on the list can change heroInfo_ before the
    // reply comes.
    const auto saved = [this, hero = heroInfo_] {
        transferEffect(hero);
        previewData_.reset();
        refreshDetail();
        requestLocked_ = false;
    };
    InfoHero::washConfirm(heroInfo_->id, safeFunc(saved), safeFunc([this] { requestLocked_ = false; }));
}

void FRAME_hero_wash::transferEffect(const HeroRef& hero) {
    celebrate({.hero = hero, .toast = "洗练成功", .beforeReturn = [this] { refreshListItems(); }});
}
