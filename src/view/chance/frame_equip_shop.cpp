/*
 * Lays out a shop's offers as a fan of cards and sells them one at a time, at prices worked out
 * from the number already bought. A tap leads to askToBuy, which checks the price, puts up the
 * mask and asks for confirmation; an accepted purchase goes to onBought, which marks the offer,
 * sends its card away and has the reward shown. shopList_ records what is sold, while cards_ holds
 * the cards still on sale. Positions count from 1, so an offer's index in shopList_ is its
 * position less 1.
 */
#include "view/chance/frame_equip_shop.h"
#include "model/dungeon/dungeon_where.h"

#include "engine/action.h"
#include "model/card/info_card.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_services.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/story/lines_manager.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "world/unit/npc.h"

#include <cmath>
#include <numbers>

namespace {

namespace action = engine::action;
using engine::Ease;
using std::numbers::pi;

constexpr std::array kCurrencies{1, 2};
constexpr double kRadius = 800;
constexpr double kFlyOffRadius = 1500;
constexpr double kAngleStep = pi / 14;
// Half of the fan's spread to the left of upright, so that the fan is symmetrical. Five cards
// would start at pi / 2 + 2 * pi / 14, about 116 degrees, and the third would stand at 90; the
// division by 2.0 keeps the half step of an even number.
constexpr double kFirstAngle = pi / 2 + (GameConfig::equip_shop_num - 1) / 2.0 * kAngleStep;
constexpr double kMoveSeconds = 0.25;
constexpr double kRewardDelay = 0.2;
constexpr double kCloseDelay = 0.1;
constexpr double kInfoPadding = 20;
constexpr ChancePopUp::Camera kCamera{.focusOffset = {-275, -275}, .frames = 15};

// Position 1 is the leftmost card, and each further one lies a step to the right.
double angleOf(int position) {
    return kFirstAngle - (position - 1) * kAngleStep;
}

bool canPay(const ItemCount& price) {
    return InfoItem::getNum(price.base_id) >= price.num;
}

/// What a purchase has given.
class FRAME_equip_reward final : public UI_base {
public:
    static void open(rewardInfo reward, int costCount, Callback<void()> onClose) {
        PopManager::open(make<FRAME_equip_reward>(std::move(reward), costCount),
                         {.onClose = std::move(onClose), .animType = PopManager::ANIM_TYPE::FADE});
    }

    FRAME_equip_reward(rewardInfo reward, int costCount)
        : UI_base("frame_chance_equip_reward", BIG_TYPE::POP), reward_(std::move(reward)), costCount_(costCount) {}

private:
    static constexpr double kSlideHeight = 500;
    static constexpr double kSlideSeconds = 0.15;

    void initUI() override {
        coverScreen();
        blockTouches("bg");
        // Read before the pop-up is moved up, because the slide has to end here.
        const engine::Vec2 home = getPosition();
        setPositionY(home.y + kSlideHeight);
        runAction(action::sequence(
            {action::moveTo(kSlideSeconds, home, Ease::OutSine), action::call([this] { hide("mask"); })}));

        const auto slot = widgetOnFlag<DropSlot>("flag_icon", "slot_01");
        slot->setDrop(reward_);
        slot->setDetailEnabled(true);
        const GroupPiece name = styledName();
        createLabelOnFlag("flag_name", name.text, name.style);
        if (reward_.equip()) {
            replaceLabelOnFlag("flag_score", {InfoEquip::getScore(*reward_.equip())});
        } else {
            removeLabelOnFlag("flag_score");
        }
        showTip(name);
    }

    // Equipment has a display name and colour of its own. Anything else takes its name from
    // DropManager, empty if there is none, and only a card is coloured, by its quality.
    GroupPiece styledName() const {
        if (reward_.equip()) {
            const auto shown = InfoEquip::getNameDisplay(*reward_.equip());
            return {shown.name, {.color = shown.color}};
        }
        const std::string name = DropManager::getName(reward_).value_or(DropManager::Name()).name;
        const auto card = reward_.record<proto::cardInfo>();
        return {name,
                card ? LabelStyle{.color = InfoHero::getQualityColor(InfoCard::getQuality(*card))} : LabelStyle()};
    }

    void showTip(const GroupPiece& name) {
        // The count already includes this purchase, since onBought marks the offer before the
        // reward is shown.
        const bool isLast = costCount_ == GameConfig::equip_shop_num;
        auto tip =
            StringUtil::split(LinesManager::getAction(isLast ? "equip_shop_tips_empty" : "equip_shop_tips"), ";");
        // The text is split into the parts around the count and the name. Resizing adds empty
        // parts or drops surplus ones, so the three indexes below are valid whatever the text
        // holds.
        tip.resize(3);
        const LabelGroup line =
            createLabelGroupOnFlag("flag_info", {tip[0], costCount_, tip[1], name, tip[2]}, {.align = Style::center});
        component("info_bg")->setSize(line.width + kInfoPadding, {}, true);
    }

    const rewardInfo reward_;
    const int costCount_;
};

}

void FRAME_equip_shop::open(const Ref<Npc>& npc, int eventIndex, std::vector<proto::equipOffer> shopList, int bestID) {
    make<FRAME_equip_shop>(npc, eventIndex, std::move(shopList), bestID)->present(kCamera);
}

FRAME_equip_shop::FRAME_equip_shop(const Ref<Npc>& object, int eventIndex, std::vector<proto::equipOffer> shopList,
                                   int bestID)
    : ChancePopUp("frame_chance_equip_shop", object), eventIndex_(eventIndex), bestID_(bestID),
      shopList_(std::move(shopList)) {}

void FRAME_equip_shop::initUI() {
    // The loop reads one entry for each place in the shop, so the list is brought to that length
    // first. An offer with id 0 or one already bought gets no card.
    shopList_.resize(GameConfig::equip_shop_num);
    for (int position = 1; position <= GameConfig::equip_shop_num; ++position) {
        if (shopList_[position - 1].id != 0 && shopList_[position - 1].fin == 0) addCard(position);
    }
    coverScreen()->setDepth(kLabelDepth);
    hide("mask");
    showGreeting();
}

// Runs again after a purchase because the number bought enters into the prices; one that the
// player cannot pay turns red.
void FRAME_equip_shop::refresh() {
    for (const auto& [position, card] : cards_) {
        for (const int currency : kCurrencies) {
            const ItemCount price = priceOf(currency);
            card->createIconOnFlag(fmt::format("flag_icon_{}", currency), IconManager::getItemIcon(price.base_id),
                                   {.fit = SCALE_TYPE::SMALL});
            card->createLabelOnFlag(fmt::format("flag_cost_{}", currency), price.num,
                                    canPay(price) ? LabelStyle() : LabelStyle{.color = Style::red});
        }
    }
}

void FRAME_equip_shop::addCard(int position) {
    const auto card = cards_[position] = UIManager::getUI("cell_chance_equip_shop");
    // The depth rises with the position, so each card lies over the one to its left.
    addChild(card, kListDepth + position);
    expose(fmt::format("card[{}]", position), card);
    card->setContentSize({card->width, card->height});
    // With the anchor in the middle, placeCard positions and turns the card about its centre.
    card->setAnchor({0.5, 0.5});
    card->createLabelOnFlag("flag_name", position);
    card->blockTouches("bg");
    for (const int currency : kCurrencies)
        card->button(fmt::format("bt_buy_{}", currency), [=, this] { askToBuy(position, currency); });
    const auto slot = card->widgetOnFlag<DropSlot>("flag_icon", "slot_01");
    slot->setDrop({DropType::ITEM, ItemCount{toInteger(shopList_[position - 1].id), 1}});
    slot->setDetailEnabled(true);

    // The card runs this action itself, so a plain pointer is enough, and a counted reference
    // would make the card hold itself. The share goes from the first card's angle at 0 to this
    // card's own at 1.
    const auto fanOut = [this, position, fanned = card.get()](double share) {
        placeCard(*fanned, kRadius, std::lerp(kFirstAngle, angleOf(position), share));
    };
    // Puts the card in the fan at once, before the action takes its first step.
    fanOut(0);
    card->runAction(action::progress(kMoveSeconds, fanOut, Ease::OutQuad));
}

// The circle's centre lies kRadius below the flag, so at 800 and pi / 2 a card sits exactly on the
// flag, unturned. One step to the left, at pi / 2 + pi / 14, its rotation is 90 - 102.9, about
// -12.9 degrees.
void FRAME_equip_shop::placeCard(UILayout& card, double radius, double angle) const {
    const engine::Vec2 top = flag("flag_shop").center();
    card.setPosition(top.x + radius * std::cos(angle), top.y - kRadius + radius * std::sin(angle));
    card.setRotation(90 - angle * 180 / pi);
}

void FRAME_equip_shop::showGreeting() {
    constexpr double kRaise = 5;
    const RichText greeting = createUbbOnFlag("flag_info", LinesManager::getAction("equip_shop_" + npc->data.key()),
                                              {.align = Style::center, .valign = Style::vbottom});
    const auto band = component("info_bg");
    band->setSize(greeting.width + kInfoPadding, greeting.height + kInfoPadding);
    // Centred by the width just set, so the size has to come first.
    band->setPos(flag("flag_info").center().x - band->width / 2, band->y + kRaise);
}

int FRAME_equip_shop::countBought() const {
    return std::ranges::count_if(shopList_, [](const proto::equipOffer& offer) { return offer.fin == 1; });
}

// Depends on the number bought so far, so a price must not be kept across a purchase.
ItemCount FRAME_equip_shop::priceOf(int currency) const {
    return InfoDungeon::getEquipShopPrice(bestID_, InfoDungeon::getLevel(), currency, countBought());
}

void FRAME_equip_shop::askToBuy(int position, int currency) {
    // A sold card can still be tapped while it flies off, but it has already left cards_.
    if (!cards_.contains(position)) return;
    const ItemCount price = priceOf(currency);
    if (!canPay(price)) return Alert::open(getSrcText("没有足够货币"));
    // Covers the shop while the purchase is open. Cancelling or a failed request lifts the mask
    // through unmask, a completed purchase in onBought or showReward.
    show("mask");
    const auto unmask = [self = refOf(this)] { self->hide("mask"); };
    const auto buy = [=, self = refOf(this)] {
        const auto bought = [=](const proto::chanceResult& reply) { self->onBought(position, reply); };
        InfoDungeon::buyEquipShop(self->eventIndex_, position, currency, bought, unmask);
    };
    const std::string currencyName = CsvParser::getCsvData("item", price.base_id).text("name");
    POP_notice::open(StringUtil::replace(getSrcText("要花费[color={1}][{2}x{3}][/color]购买吗？"), Style::goldenStr,
                                         currencyName, price.num),
                     {.confirmFunc = buy, .cancelFunc = unmask});
}

void FRAME_equip_shop::onBought(int position, const proto::chanceResult& reply) {
    // Marked first, because the new prices, the tip and the test for a sold-out shop all count
    // these marks.
    shopList_[position - 1].fin = 1;
    // Leaves the map at once, so refresh passes the card over. The action below removes it from
    // the screen when its flight ends.
    const Ref<UILayout> card = cards_.extract(position).mapped();
    // The card keeps its angle and moves straight outwards: halfway its radius is 1150.
    const auto flyOff = [this, position, flying = card.get()](double share) {
        placeCard(*flying, std::lerp(kRadius, kFlyOffRadius, share), angleOf(position));
    };
    card->runAction(action::sequence({action::progress(kMoveSeconds, flyOff, Ease::OutQuad), action::removeSelf()}));
    // Without a reward no pop-up follows, so the prices and the mask are dealt with here;
    // otherwise showReward does both after the delay.
    if (reply.rewards.empty()) {
        refresh();
        return hide("mask");
    }
    // The reward is copied because the reply is only borrowed for this call, and the delay
    // outlasts it.
    runAfter(kRewardDelay, [this, reward = reply.rewards.at(0)] { showReward(reward); });
}

void FRAME_equip_shop::showReward(const proto::serverReward& reward) {
    // Runs when the reward's pop-up closes, so the player sees the last purchase before the shop
    // itself goes.
    const auto closeIfSoldOut = safeFunc([this] {
        if (countBought() == GameConfig::equip_shop_num) runAfter(kCloseDelay, [this] { closeSelf(); });
    });
    if (const auto entry = DropManager::getRewardInfo(reward))
        FRAME_equip_reward::open(*entry, countBought(), closeIfSoldOut);
    refresh();
    hide("mask");
}
