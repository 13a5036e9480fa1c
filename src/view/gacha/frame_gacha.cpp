/*
 * Runs a draw from the option list to the result pop-up. `gacha` checks the stores and picks the
 * way to pay, and `doGacha` sends the request under a cover over the whole view. The reply slides
 * the panel away; a boat then carries the prizes along the map and they jump ashore, where the
 * next tap lifts them and opens the result. From there the player leaves or draws again with the
 * panel still away. Every way out has to undo the cover and the lock of the back key.
 */
#include "view/gacha/frame_gacha.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/card/info_card.h"
#include "model/drop/drop_manager.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "ui/pop_msg.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/gacha/frame_gacha_preview.h"
#include "view/gacha/frame_gacha_result.h"
#include "view/pay/frame_paygift.h"
#include "view/pay/frame_season_guide.h"
#include "world/clip/clip_on_map.h"
#include "world/clip/drop_item.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/unit/hero.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace action = engine::action;

namespace {

// One frame in seconds. Actions and `runAfter` take seconds, so frame counts are multiplied by
// this; the map's tweens take the frame counts as they are.
constexpr double kFrame = 1.0 / 60;
constexpr double kSlideSeconds = 0.2;
constexpr double kFadeFrames = 30;
constexpr double kShowMaskOpacity = 50;
constexpr double kMaskOpacity = 100;
constexpr MapLightConfig kShowLight{0.4, 1.5};
constexpr double kItemScale = 0.6;
constexpr double kItemLight = 0.2;
constexpr double kItemLightRadius = 1.5;
constexpr double kBoatLight = 255;
constexpr double kBoatRise = 16;
constexpr double kTravelFrames = 120;
constexpr double kTravelZoom = 1.2;
constexpr double kQuake = 10;
constexpr double kLandingDelay = 0.5;
constexpr double kShowFrames = 60;
constexpr double kShowZoom = 1.3;
constexpr double kJumpGap = 1.0 / 8;
constexpr double kJumpPace = 20;
constexpr int kArcLeast = 60;
constexpr int kArcMost = 90;
constexpr int kFadeDelayMost = 30;
constexpr double kResultDelay = 0.7;
constexpr double kHeroHoldAfterTap = 1;
constexpr double kRecoverFrames = 15;
constexpr double kRecoverZoomFrames = 20;
constexpr double kDimmed = 200;
// The key of the map offset. Setting it, easing it back and clearing it on close must all use this
// one name to act on the same offset.
constexpr const char* kShowOffset = "FRAME_gacha.animation";
constexpr double kShadowOpacity = 100;
/// The room that the name's backing keeps on either side of it.
constexpr double kNameMargin = 8;
constexpr int kFreeDrawPerk = 5;
constexpr double kGuideWidth = 230;
constexpr double kGuideHeight = 128;
constexpr double kGuideGap = 10;

// Codes that the column "check_max" of "gacha_group" lists for the stores that must have room
// before a draw.
constexpr int kEquipStore = 1;
constexpr int kCardStore = 10;
constexpr int kHighCardQuality = 3;

constexpr const char* kFillQuestion = "[color={1}][{2}][/color]不足，是否花费[color={3}][{4}x{5}][/color]补足？";
constexpr const char* kBuyQuestion = "[color={1}][{2}][/color]不足，是否花费[color={3}][{4}x{5}][/color]购买？";
constexpr const char* kGoToShop = "[color={1}][{2}][/color]不足，是否前往商城购买？";

std::string itemName(int itemID) {
    return CsvParser::getCsvData("item", itemID).text("name");
}

MapPoint centerOf(const char* tag) {
    return MapEventManager::getEventCenter(MapEventManager::getEventByTagOne(tag));
}

MapPoint lerp(MapPoint from, MapPoint to, double t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

/// Every tile of the event's rectangle, by its centre.
std::vector<MapPoint> tilesOf(const Map& map, const char* tag) {
    std::vector<MapPoint> spots;
    const MapEventRef event = MapEventManager::getEventByTagOne(tag);
    // Without the event the list is empty, and `loadBoat` lets the prizes land where the boat
    // stops.
    if (!event) return spots;
    for (int column = event->x; column < event->x + event->w; ++column) {
        for (int row = event->y; row < event->y + event->h; ++row) spots.push_back(map.tileToMap(column, row));
    }
    return spots;
}

}

/// The draw options. A tap on the draw button's place draws, whichever of its two buttons shows there.
class LIST_gacha final : public ListOf<Row> {
public:
    explicit LIST_gacha(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_gacha", .extent = 145, .topSpace = 5, .bottomSpace = 5}) {}

private:
    void onCellInit(UILayout& ui, const Row& option, int) override {
        ui.component("guide_bg")->setOpacity(0);
        const auto buy = ui.component("bt_buy");
        buy->removeLabel();
        buy->addLabel(option.text("button_name"));
        // Decides which of the two buttons shows. `gacha` asks the same question again at the tap,
        // so the button shown here doesn't fix how the draw is paid.
        const bool isFree = InfoOrder::checkFreeGacha(option.id());
        ui.show("redot", isFree);
        ui.show("bt_free", isFree);
        ui.show("bt_buy", !isFree);

        const auto name = ui.createLabelOnFlag("flag_name", option.text("name"));
        const auto nameBg = ui.component("bg_name");
        // A name 100 wide gets a backing of 116. Only the width is given.
        if (name) nameBg->setSize(name->getContentSize().width + 2 * kNameMargin, {});

        const int costID = option.integer("cost_id");
        const std::int64_t costNum = option.integer64("cost_num");
        ui.createIconOnFlag("flag_cost_icon", IconManager::getItemIcon(option["cost_id"]), {.fit = SCALE_TYPE::SMALL});
        // Red when the player holds less than the price, the same comparison by which `gacha`
        // turns down a plain paid draw.
        ui.replaceLabelOnFlag("label_cost_num", {costNum},
                              InfoItem::getNum(costID) < costNum ? LabelStyle{.color = Style::red} : LabelStyle());

        const auto picture = ui.createPicOnFlag("pic_mask", IconManager::getGachaPic(option.id()), SCALE_TYPE::LARGE);
        // Pictures stay darkened until `tapOption` brightens the one whose preview is open.
        if (picture) picture->setColor({kDimmed, kDimmed, kDimmed});
        ui.show("selected", false);
    }
};

/// The currencies that the options use, and what their draws turn into.
class LIST_gacha_cost final : public ListOf<int> {
public:
    explicit LIST_gacha_cost(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_gacha_cost",
                       .extent = 140,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false,
                       .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const int& itemID, int) override {
        const std::string icon = IconManager::getItemIcon(itemID);
        // The shadow is the same icon, painted black and made partly transparent.
        if (const auto shadow = ui.createIconOnFlag("flag_shadow", icon, {.fit = SCALE_TYPE::SMALL})) {
            shadow->setColor(engine::kBlack);
            shadow->setOpacity(kShadowOpacity);
        }
        ui.createIconOnFlag("flag_icon", icon, {.fit = SCALE_TYPE::SMALL});
        ui.createLabelOnFlag("flag_num", StringUtil::simplifyNumber(static_cast<double>(InfoItem::getNum(itemID))));
    }
};

void FRAME_gacha::open(const Ref<ClipOnMap>& npc, std::optional<int> festivalID) {
    make<FRAME_gacha>(npc, festivalID)->openBeside(npc);
}

FRAME_gacha::FRAME_gacha(const Ref<ClipOnMap>& npc, std::optional<int> festivalID)
    : SidePanel("frame_gacha"), npc_(npc), festivalID_(festivalID) {
    // Kept as a point, so that `recoverUI` can scroll back to it after the show.
    if (npc) npcCenter_ = npc->getCenter();
}

FRAME_gacha::~FRAME_gacha() = default;

void FRAME_gacha::initUI() {
    coverScreen();
    blockTouches("bg");
    // The show's cover moves with the screen, which slides away by the width of its panel's mask: it reaches as far
    // again to the left, so that while the prizes lie on the shore a tap anywhere on the view is the show's.
    const auto cover = tapArea("big_mask", [this] { onBigMaskTap(); });
    // With a mask 500 wide, a cover from 0 to 1000 becomes one from -500 to 1000. After the screen
    // has slid 500 to the right it still covers 0 to 1000.
    const double slide = component("mask")->width;
    cover->setPos(cover->x - slide, {});
    cover->setSize(cover->width + slide, {});
    show("big_mask", false);
    // How far the middle of the space left of the panel lies from the middle of the view: with the
    // panel at 800 and a view 1280 wide, 400 - 640 = -240. The show shifts the map by the negative
    // of this, since the panel no longer takes up that room.
    screenOffset_ = component("bg")->x / 2 - engine::Director::viewSize().width / 2;

    list_ = createListOnFlag<LIST_gacha>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([this](const auto& tap) { tapOption(tap.data, tap.ui, list_->toScreen(tap.point)); });
    costList_ = createListOnFlag<LIST_gacha_cost>("flag_cost");
    costList_->setTapGroup("list_click");
    costList_->addTap([](const auto& tap) {
        DropManager::popDetail({DropType::ITEM, ItemCount{tap.data, InfoItem::getNum(tap.data)}});
    });

    // Loaded here ahead of the first `refresh`, because the first option's group decides whether a
    // score bar is built.
    options_ = InfoGacha::getList(festivalID_);
    if (!options_.empty()) chosen_ = options_.front();
    const Row first = chosen_;
    if (first && first.isSet("group") && InfoGacha::hasScoreReward(first.integer("group"))) buildScore();
    // The month card's guide card, for its daily free single draw, beside the panel.
    if (!festivalID_) {
        guide_ = make<FRAME_season_guide>(InfoOrder::kMoonID, kFreeDrawPerk);
        addChild(guide_, UILayout::kListDepth + 1);
        expose("guide", guide_);
        // The view turns and zooms to the keeper as the screen opens, and the party moves on the screen with it.
        placeGuide();
        // Placed anew on each frame while the panel is in its place. Once it is away the tip just
        // slides and fades along with it.
        addEnterFrame("guide_place", [this](double) {
            if (!isPanelAway_) placeGuide();
        });
    }
}

/// The month card's tip stands beside the panel's top, or beside its foot where the party that walked up to the keeper
/// stands under the top: of the two, the place that covers less of the heroes and their name plates.
void FRAME_gacha::placeGuide() {
    if (!guide_) return;
    std::vector<engine::Rect> party;
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (const auto figure = hero->figureOnScreen(0)) party.push_back(*figure);
        if (hero->titleLabel && hero->titleLabel->isShown()) party.push_back(hero->titleLabel->getScreenBox());
    }
    const auto panel = component("bg");
    const double x = panel->x - kGuideWidth - kGuideGap;
    double leastCovered = std::numeric_limits<double>::max();
    double bestY = 0;
    for (const double y : {panel->y + panel->height - kGuideHeight, panel->y}) {
        // The tip is moved to each candidate place in turn, as its box on the screen can be
        // measured only where it stands. The last call below puts it at the better one.
        guide_->setPosition({x, y});
        const engine::Rect tip = guide_->component("bg")->getScreenBox();
        double covered = 0;
        for (const engine::Rect& part : party) {
            const engine::Rect common = tip.intersection(part);
            // Both sides are checked, because two negative ones would multiply to a positive area.
            if (common.width > 0 && common.height > 0) covered += common.width * common.height;
        }
        // A strict comparison, so on a tie the first candidate, beside the panel's top, wins. With
        // nobody in the way the tip stays there.
        if (covered < leastCovered) {
            leastCovered = covered;
            bestY = y;
        }
    }
    guide_->setPosition({x, bestY});
}

void FRAME_gacha::buildScore() {
    score_ = make<UILayout>("frame_gacha_score");
    const UIFlag& place = flag("flag_score");
    addChild(score_, UILayout::kListDepth + 1);
    score_->setPosition({place.x, place.y});
    expose("score", score_);
    score_->blockTouches("bg");
    // The bar must exist before `refreshScore` sets its progress.
    score_->createBarByTag("bar");
    score_
        ->button("hint",
                 [] {
                     const std::vector<std::string> lines{"根据每次抽卡结果提升进度", "绿色：中幅提升进度",
                                                          "蓝色：小幅提升进度",       "紫色：不提升进度",
                                                          "橙色：清空进度",           "十连按10次计算"};
                     std::string text;
                     for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + getSrcText(line);
                     POP_msg::open(text, {.align = Style::left});
                 })
        ->setTapGroup("button_click");
}

// Reads the options again and rebuilds both lists, but leaves `chosen_` alone, so a draw under way
// keeps the option it was started with.
void FRAME_gacha::refresh() {
    options_ = InfoGacha::getList(festivalID_);
    std::vector<int> currencies;
    const auto add = [&currencies](const Row& option, const char* column) {
        if (!option.isSet(column)) return;
        const int item = option.integer(column);
        // Keeps the order of first appearance and drops repeats: options that use items 1 and 2,
        // then 1 and 3, give 1, 2, 3.
        if (std::ranges::find(currencies, item) == currencies.end()) currencies.push_back(item);
    };
    for (const Row& option : options_) {
        add(option, "zuan_id");
        add(option, "cost_id");
        add(option, "convert_item");
    }
    list_->setItems(options_);
    costList_->setItems(currencies);
    refreshScore();
}

// The bar follows the group of the first option, the same one that decided in `initUI` whether the
// bar is built.
void FRAME_gacha::refreshScore() {
    if (!score_ || options_.empty()) return;
    const int group = options_.front().integer("group");
    const double most = CsvParser::getCsvData("gacha_group", group).number("score_max");
    // A group without a maximum gives an empty bar instead of a division by zero, and a score
    // above the maximum counts as full.
    const double fraction =
        most > 0 ? std::clamp(static_cast<double>(InfoGacha::getScore(group)) / most, 0.0, 1.0) : 0.0;
    score_->setBarProgressByTag("bar", fraction);
    // Cut to two decimals, not rounded: 2 of 3 shows 66.66%, and 100% appears only when the bar is
    // full.
    score_->createLabelOnFlag("flag_progress", fmt::format("{}%", std::floor(fraction * 10000) / 100));
}

void FRAME_gacha::subscribe() {
    // Items change the colour of the prices and the numbers held, draws change the score, and
    // orders change whether a draw is free.
    for (const DataTopic topic : {InfoItem::kTopic, InfoGacha::kTopic, InfoOrder::kTopic}) {
        ManagerInfo::onDataChange(this, topic, [this] { refresh(); });
    }
    // A line lost before the reply hears nothing more: the draw counts as refused.
    notify::safeRegister(this, Connection::kStateChanged, [this](const std::string& state) {
        if (isRequesting_ && (state == "Closed" || state == "Failed")) onRefused();
    });
}

// Checks the draw button first, then the cost, which opens the item's details; a tap elsewhere on
// the cell opens the preview.
void FRAME_gacha::tapOption(const Row& option, const Ref<UILayout>& cell, engine::Vec2 point) {
    if (cell->hitTestByComponent("bt_buy", point, true)) {
        // Returns before `chosen_` changes, as the show and the result of the pending draw still
        // read it.
        if (isRequesting_) return;
        chosen_ = option;
        UIManager::callTapGroup("button_click");
        return gacha();
    }
    UIManager::callTapGroup("button_click");
    if (cell->hitTestByComponent("bg_cost", point, true)) {
        return DropManager::popDetail(
            {DropType::ITEM, ItemCount{option.integer("cost_id"), option.integer64("cost_num")}});
    }
    // The preview calls this again when it closes. By then the list may have dropped the cell, so
    // it is held weakly, and the option's id is copied.
    const auto brighten = [weakCell = Weak<UILayout>(cell), id = option.id()](bool isSelected) {
        const Ref<UILayout> shown = weakCell.lock();
        if (!shown) return;
        shown->show("selected", isSelected);
        const double tone = isSelected ? 255 : kDimmed;
        const auto picture = shown->createPicOnFlag("pic_mask", IconManager::getGachaPic(id), SCALE_TYPE::LARGE);
        if (picture) picture->setColor({tone, tone, tone});
    };
    brighten(true);
    FRAME_gacha_preview::open(option, [brighten] { brighten(false); });
}

// Checks the stores, then finds the way to pay. `onConfirm` runs only if a draw is really sent;
// `noFree` leaves out the free draw, as the result screen's repeat does.
void FRAME_gacha::gacha(Callback<void()> onConfirm, bool noFree) {
    const Row option = chosen_;
    if (!option) return;
    const Row drawGroup = CsvParser::findCsvData("gacha_group", option.integer("group"));
    // A text of "1,10" checks equipment first and cards second, and the first full store ends the
    // attempt. An empty text yields code 0, which matches neither store.
    for (const std::string& code : StringUtil::split(drawGroup.text("check_max"), ",")) {
        const int store = std::atoi(code.c_str());
        if (store == kEquipStore) {
            const auto [owned, most] = InfoEquip::count();
            if (owned >= most) return Alert::open(getSrcText("装备数量达到上限，请先处理"));
        }
        if (store == kCardStore) {
            const auto [owned, most] = InfoCard::count();
            if (owned >= most) return Alert::open(getSrcText("卡片数量达到上限，请先处理"));
        }
    }
    if (!noFree && InfoOrder::checkFreeGacha(option.id())) return drawFor(InfoGacha::FREE, onConfirm);

    // With a price of 10 and a "fill_cost" of 20, holding 10 draws at once, holding 4 offers the
    // missing 6 for 120, and holding none offers the whole draw for "zuan_num". Where the needed
    // columns are not set, the player is told what is short.
    const int costID = option.integer("cost_id");
    const std::int64_t costNum = option.integer64("cost_num");
    const std::int64_t owned = InfoItem::getNum(costID);
    const bool hasZuan = option.isSet("zuan_id");
    if (owned >= costNum) return drawFor(InfoGacha::COST, onConfirm);
    if (owned >= 1 && hasZuan && option.isSet("fill_cost")) {
        const std::int64_t price = std::max<std::int64_t>(0, costNum - owned) * option.integer64("fill_cost");
        return askToPay(option.integer("zuan_id"), price, kFillQuestion, InfoGacha::FILL, onConfirm);
    }
    if (owned >= 1) return sayShort(costID);
    if (hasZuan && option.isSet("zuan_num")) {
        return askToPay(option.integer("zuan_id"), option.integer64("zuan_num"), kBuyQuestion, InfoGacha::BUY,
                        onConfirm);
    }
    sayShort(costID);
}

void FRAME_gacha::askToPay(int zuanID, std::int64_t price, const char* question, InfoGacha::COST_TYPE costType,
                           const Callback<void()>& onConfirm) {
    // Both questions take the same five values in this order: colour, item that is short, colour,
    // item to pay with, price.
    const std::string text =
        StringUtil::replace(getSrcText(question), Style::goldenStr, itemName(chosen_.integer("cost_id")),
                            Style::goldenStr, itemName(zuanID), price);
    POP_notice::open(text, {.confirmFunc = safeFunc([this, zuanID, price, costType, onConfirm] {
                                // The balance is checked on confirmation and not before the
                                // question, so it counts what the player holds at that moment.
                                if (InfoItem::getNum(zuanID) < price) return sayShort(zuanID);
                                drawFor(costType, onConfirm);
                            })});
}

void FRAME_gacha::sayShort(int itemID) {
    // Without a gift to sell there is nothing to offer, and a plain message is enough. Otherwise
    // the gift's id is copied into the callback, so a later change of `chosen_` doesn't alter
    // which one opens.
    if (!chosen_.isSet("gift_id")) return Alert::open(itemName(itemID) + getSrcText("不足"));
    // Built through the localisation like the questions above, so that it reads in the player's language.
    POP_notice::open(StringUtil::replace(getSrcText(kGoToShop), Style::goldenStr, itemName(itemID)),
                     {.confirmFunc = [gift = chosen_.integer("gift_id")] { FRAME_paygift::open(gift); }});
}

void FRAME_gacha::drawFor(InfoGacha::COST_TYPE costType, const Callback<void()>& onConfirm) {
    // The request goes out first, so the cover is up before `onConfirm` closes the old result
    // screen.
    doGacha(costType);
    onConfirm();
}

// Sets up everything that has to hold while the draw runs: the cover, the request flag, the
// back-key lock and the hold on hero pop-ups. The hold is taken before the request, so it is in
// force when the new heroes arrive.
void FRAME_gacha::doGacha(InfoGacha::COST_TYPE costType) {
    show("big_mask", true);
    isRequesting_ = true;
    // From the draw on the back key cannot close the screen, which holds the new heroes' pop-ups.
    noCloseByKey = true;
    isHoldingHeroes_ = true;
    InfoHero::setHeroDropLocked(true);
    InfoGacha::gacha(chosen_.id(), costType, safeFunc([this](const proto::gacha_gacha::Reply& reply) {
                         // A reply that comes after a lost connection was already counted as a
                         // refusal is dropped, because `onRefused` has cleared the flag. The error
                         // callback checks it for the same reason.
                         if (isRequesting_) onDrawn(reply);
                     }),
                     safeFunc([this](const std::string&) {
                         if (isRequesting_) onRefused();
                     }));
}

// Undoes what `doGacha` set up, and leaves the screen ready for another try.
void FRAME_gacha::onRefused() {
    isRequesting_ = false;
    show("big_mask", false);
    noCloseByKey = false;
    releaseHeroHold();
    // A draw again from the result screen comes while the panel is away for the last show.
    if (isPanelAway_) {
        recoverUI();
        Sound::musicOn();
    }
}

void FRAME_gacha::onDrawn(const proto::gacha_gacha::Reply& reply) {
    isRequesting_ = false;
    reply_ = reply;
    // Read only while the panel is at home. In a repeated draw it already stands one mask width to
    // the right, and taking that as home would push it further out with each draw.
    if (!isPanelAway_) homeX_ = getPosition().x;
    isPanelAway_ = true;
    runAction(
        action::moveTo(kSlideSeconds, {homeX_ + component("mask")->width, getPosition().y}, engine::Ease::OutSine));
    for (const Ref<UILayout>& part : {score_, guide_}) {
        if (!part) continue;
        // Hidden after the fade and not before, so that it can be seen fading. The reference is
        // weak, as the part may be gone by then.
        part->runAction(action::sequence({action::fadeOut(kSlideSeconds), action::call([weak = Weak<UILayout>(part)] {
                                              if (const auto faded = weak.lock()) faded->setVisible(false);
                                          })}));
    }
    // Half a second of fading to full cover, then the show is set up behind it while the mask
    // fades out again. Camera jumps and the change of light are thus not seen.
    POP_mask::open(kFadeFrames * kFrame, 255, {.onComplete = safeFunc([this] {
                                                   goods_ = makeGoods();
                                                   POP_mask::open(kFadeFrames * kFrame, 0);
                                                   playBoat();
                                               })});
}

// Splits stacks of items, so that each unit gets its own figure: 3 of one item become three goods
// of 1. Other goods pass as they are. The shuffled list is kept in `goods_` for both the boat and
// the result screen.
std::vector<proto::serverReward> FRAME_gacha::makeGoods() const {
    std::vector<proto::serverReward> goods;
    for (const proto::serverReward& good : *reply_.goods) {
        if (good.type != DropType::ITEM) {
            goods.push_back(good);
            continue;
        }
        for (std::int64_t n = 0; n < good.item_num; ++n) {
            proto::serverReward one = good;
            one.item_num = 1;
            goods.push_back(one);
        }
    }
    return Random::randomOrder(goods);
}

void FRAME_gacha::playBoat() {
    const Ref<Map> map = Map::current.lock();
    noCloseByKey = true;
    Sound::playSound("anim_gacha");
    Sound::stopMusic();
    PopManager::setMaskOpacity(kShowMaskOpacity);
    // A repeated draw starts from an empty stage: a boat or prizes left from the last show would
    // mix with the new ones.
    clearAnimation();
    // No prize has been loaded at this point, so without a map `boatOver` takes its empty branch
    // and brings the screen back.
    if (!map) return boatOver();
    // A second show before the panel came back must not take the first one's light for the map's.
    if (!savedLight_) savedLight_ = map->getLightConfig();
    map->setLightConfig(kShowLight);
    const MapPoint start = centerOf("gacha_boat_start");
    const MapPoint stop = centerOf("gacha_boat_stop");
    loadBoat(map, start, stop);

    boat_ = make<Effect>();
    boat_->load(chosen_.text("boat_model"));
    boat_->setForceLight(kBoatLight);
    boat_->display(map, start.x, start.y);
    boat_->setAction("qianjin");
    map->setPositionOffset(kShowOffset, -screenOffset_, 0);
    map->tweenViewZoom(kTravelZoom, kFadeFrames);
    const Weak<Map> weakMap = map;
    const auto sailTo = [this, weakMap, start, stop](double t) {
        const Ref<Map> shown = weakMap.lock();
        // The map or the boat may go away during the voyage, and then the remaining steps do
        // nothing.
        if (!shown || !boat_) return;
        const MapPoint at = lerp(start, stop, t);
        // View and lit area follow the boat, and the prizes are drawn again with it at each step.
        shown->scrollTo(at.x, at.y);
        shown->setFov(at.x, at.y);
        drawBoatAt(at);
    };
    boat_->runAction(action::sequence(
        {action::progress(kTravelFrames * kFrame, sailTo, engine::Ease::OutQuad), action::call([this, stop] {
             drawBoatAt(stop);
             // The impact animation plays once and turns to idle, while `boatOver` starts right
             // away without waiting for it.
             boat_->setAction("zhuangji", 1, [this](auto&&...) {
                 if (boat_) boat_->setAction("idle");
             });
             boatOver();
         })}));
}

/// One drop item for each good, beside the boat, each with its landing spot: every tile of the shore once, in a new
/// random order, before any tile is used again.
void FRAME_gacha::loadBoat(const Ref<Map>& map, MapPoint start, MapPoint stop) {
    std::vector<MapPoint> pool;
    const std::vector<MapPoint> spots = tilesOf(*map, "gacha_show");
    for (const proto::serverReward& good : goods_) {
        const auto entry = DropManager::getRewardInfo(good);
        // A good that can't be resolved is left out, so `dropItems_` may be shorter than `goods_`.
        // Counting the landings therefore goes by `dropItems_`.
        if (!entry) continue;
        const auto item = make<DropItem>();
        item->setDrop(*entry);
        const double dx = Unseeded::nextInt(-32, 16) + Unseeded::next();
        const double dy = Unseeded::nextInt(-48, 128) + Unseeded::next();
        // With 3 tiles and 5 prizes, the first three take one tile each and the fourth starts a
        // newly shuffled round. If there are no tiles, the pool stays empty and the boat's stop is
        // used.
        if (pool.empty()) pool = Random::randomOrder(spots);
        const MapPoint landing = pool.empty() ? stop : pool.back();
        if (!pool.empty()) pool.pop_back();
        item->display(map, start.x + dx, start.y + dy);
        item->setScale(kItemScale);
        item->setCustomLight(kItemLight, kItemLightRadius);
        if (entry->type == DropType::CARD) {
            const int quality = InfoCard::getQuality(*entry->record<proto::cardInfo>());
            if (quality >= kHighCardQuality) item->addEffect("@card_quality_" + std::to_string(quality));
        }
        // The offset from the boat is stored with the item, so that `drawBoatAt` keeps the cargo
        // in the same arrangement all the way.
        dropItems_.push_back({item, {dx, dy}, landing});
    }
}

// Only the boat is raised by `kBoatRise`; the prizes keep their own offsets from the unraised
// point.
void FRAME_gacha::drawBoatAt(MapPoint at) {
    boat_->draw(at.x, at.y - kBoatRise, true);
    for (const Shown& drop : dropItems_) drop.item->draw(at.x + drop.offset.x, at.y + drop.offset.y, true);
}

void FRAME_gacha::boatOver() {
    MapEffect::quake(kQuake);
    runAfter(kLandingDelay, [this] {
        // With nothing to land there will be no tap and no result screen, so the music, the back
        // key, the panel and the hero pop-ups are all given back here.
        if (dropItems_.empty()) {
            Sound::musicOn();
            noCloseByKey = false;
            recoverUI();
            releaseHeroHold();
            return;
        }
        if (const Ref<Map> map = Map::current.lock()) {
            const MapPoint show = centerOf("gacha_show");
            map->tweenScrollTo(show.x, show.y, {.frames = kShowFrames});
            map->tweenViewZoom(kShowZoom, kShowFrames);
            map->setFov(show.x, show.y);
        }
        // Reset before the first jump is scheduled, or landings of the last show would count
        // towards this one.
        landed_ = 0;
        for (std::size_t i = 0; i < dropItems_.size(); ++i) {
            // The prizes leave an eighth of a second apart: the first after 0.125 seconds, the
            // tenth after 1.25.
            runAfter(static_cast<double>(i + 1) * kJumpGap, [this, i] {
                // The show may have been cleared between scheduling and jump, which leaves the
                // index past the end.
                if (i >= dropItems_.size()) return;
                const double arc = Unseeded::nextInt(kArcLeast, kArcMost);
                dropItems_[i].item->jump(dropItems_[i].landing, kJumpPace, arc, [this] {
                    // Only the last landing makes the cover react to a tap, so the prizes can't be
                    // lifted while some are still in the air.
                    if (++landed_ == static_cast<int>(dropItems_.size())) isReady_ = true;
                });
            });
        }
    });
}

void FRAME_gacha::onBigMaskTap() {
    if (!isReady_) return;
    // Cleared at once, so a second tap can't open a second result screen.
    isReady_ = false;
    for (const Shown& drop : dropItems_) {
        // Each prize waits up to half a second of its own before it rises. The callback holds the
        // item itself, since the list is emptied right after this loop.
        drop.item->runAfter(Unseeded::nextInt(1, kFadeDelayMost) * kFrame,
                            [item = drop.item] { item->fadeUp({}, 20, 10, 100); });
    }
    dropItems_.clear();
    runAfter(kResultDelay, [this] { showResult(); });
    // The result opens after 0.7 seconds and the held hero pop-ups are let go at 1, so they come
    // after it.
    runAfter(kHeroHoldAfterTap, [this] { releaseHeroHold(); });
}

void FRAME_gacha::showResult() {
    FRAME_gacha_result::open(goods_, *reply_.converts, *reply_.heros, chosen_,
                             safeFunc([this](FRAME_gacha_result& result, int choice) { onResult(result, choice); }));
}

// Leaving closes the result and brings the panel back. Another draw leaves the panel away, with
// the show's light and offset still on the map.
void FRAME_gacha::onResult(FRAME_gacha_result& result, int choice) {
    show("big_mask", false);
    noCloseByKey = false;
    clearAnimation();
    if (choice == FRAME_gacha_result::CONFIRM) {
        PopManager::closeTo(refOf(&result));
        Sound::musicOn();
        return recoverUI();
    }
    // The result closes only once the new draw is sent. If a full store, a lack of currency or a
    // declined question stops the draw, it stays open.
    gacha([result = refOf(&result)] { PopManager::closeTo(result); }, true);
}

// Takes the map and the panel from the show back to normal: mask, offset, camera, zoom, light and
// sight, then the slide home. Both a finished show and a refused repeat end here.
void FRAME_gacha::recoverUI() {
    PopManager::setMaskOpacity(kMaskOpacity);
    show("big_mask", false);
    if (const Ref<Map> map = Map::current.lock()) {
        const Weak<Map> weakMap = map;
        // Eases the shift out over 15 frames: halfway through, half of it is left. The starting
        // value and a weak map are captured, so nothing of the screen is read.
        runAction(action::progress(kRecoverFrames * kFrame, [weakMap, from = -screenOffset_](double t) {
            if (const auto shifted = weakMap.lock()) shifted->setPositionOffset(kShowOffset, from * (1 - t), 0);
        }));
        map->tweenScrollTo(npcCenter_.x, npcCenter_.y, {.frames = kRecoverZoomFrames});
        map->tweenViewZoom(kZoom, kRecoverZoomFrames);
        // Emptied as it is given back, so that the next show saves the map's light afresh.
        if (savedLight_) map->setLightConfig(*std::exchange(savedLight_, {}));
        if (const auto player = Player::current.lock()) map->setFov(player->x, player->y, true, true);
    }
    if (isPanelAway_) {
        isPanelAway_ = false;
        runAction(action::moveTo(kSlideSeconds, {homeX_, getPosition().y}, engine::Ease::OutSine));
    }
    for (const Ref<UILayout>& part : {score_, guide_}) {
        if (!part) continue;
        part->setVisible(true);
        // The parts were faded out and hidden, so they are made visible at zero opacity and then
        // faded in together with the slide.
        part->setOpacity(0);
        part->runAction(action::fadeIn(kSlideSeconds));
    }
}

void FRAME_gacha::clearAnimation() {
    if (boat_) {
        // The voyage is an action of the boat and has to stop before the boat leaves the map. The
        // member is emptied too, which the voyage's callbacks check.
        boat_->stopAllActions();
        std::exchange(boat_, {})->removeFromParent();
    }
    // Off the map, and no longer drawn: leaving its tiles alone would keep a prize on the shore.
    for (const Shown& drop : std::exchange(dropItems_, {})) drop.item->removeFromParent();
    isReady_ = false;
}

void FRAME_gacha::releaseHeroHold() {
    // The timer after the tap, a refusal, an empty show and the closing of the screen can all come
    // here. Only the first call after a draw unlocks; further ones leave the model's lock alone.
    if (!std::exchange(isHoldingHeroes_, false)) return;
    InfoHero::setHeroDropLocked(false);
}

void FRAME_gacha::onClose() {
    clearAnimation();
    // The back key may close the screen before the show; the new heroes' pop-ups must not stay held.
    releaseHeroHold();
    if (const Ref<Map> map = Map::current.lock()) {
        // Left to the map's own tween, unlike in `recoverUI`, where an action of this screen does
        // it, because the screen is closing.
        map->setPositionOffsetTween(kShowOffset, 0, 0, 1);
        // Still set only if the show was cut short; after `recoverUI` it is empty and the light is
        // left as it is.
        if (savedLight_) map->setLightConfig(*std::exchange(savedLight_, {}));
    }
    PopManager::setMaskOpacity(kMaskOpacity);
    Sound::musicOn();
}
