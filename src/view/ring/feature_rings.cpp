// The rings that lead to the wider game: other players, the seasons, events and shops.
#include "model/arena/info_arena.h"
#include "model/artifact/info_artifact.h"
#include "model/bard/info_bard.h"
#include "model/book/info_book.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/exchange/info_exchange.h"
#include "model/festival/info_festival.h"
#include "model/fishing/info_fishing.h"
#include "model/gacha/info_gacha.h"
#include "model/manual/info_manual.h"
#include "model/manual/info_manual_monster.h"
#include "model/notice/info_notify.h"
#include "model/order/info_order.h"
#include "model/params/info_params.h"
#include "model/sigil/info_sigil.h"
#include "model/travel/info_travel.h"
#include "model/union/info_union.h"
#include "model/user/info_function.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "view/arena/frame_arena.h"
#include "view/arena/frame_arena_ready.h"
#include "view/arena/frame_arena_replay.h"
#include "view/book/frame_book.h"
#include "view/campfire/frame_campfire.h"
#include "view/card/frame_card_exchange.h"
#include "view/core/frame_core.h"
#include "view/dust/forge_displace.h"
#include "view/dust/forge_extract.h"
#include "view/dust/forge_refine.h"
#include "view/dust/forge_remake.h"
#include "view/dust/forge_replace.h"
#include "view/dust/frame_dust.h"
#include "view/dust/frame_dust_enter.h"
#include "view/dust/frame_dust_mirror.h"
#include "view/dust/frame_dust_ranking.h"
#include "view/dust/pass_hub.h"
#include "view/exchange/frame_appr.h"
#include "view/exchange/frame_exchange_buy.h"
#include "view/exchange/frame_exchange_sell.h"
#include "view/festival/frame_festival_preview.h"
#include "view/gacha/frame_gacha.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/links/bottom_bar_links.h"
#include "view/manual/frame_manual.h"
#include "view/pay/frame_mooncard.h"
#include "view/ranking/frame_ranking.h"
#include "view/ring/ring_parts.h"
#include "view/seat/frame_seat.h"
#include "view/shop/frame_any_shop.h"
#include "view/shop/frame_big_shop.h"
#include "view/shop/frame_single_shop.h"
#include "view/sigil/frame_sigil.h"
#include "view/sigil/frame_sigil_color.h"
#include "view/sigil/frame_sigil_fusion.h"
#include "view/travel/frame_travel.h"
#include "view/union/frame_union_create.h"

namespace Rings {
namespace {

// Shared by the second button of NAV_travel and the only button of NAV_wild_shop, so a change to
// how the fishing shop opens reaches both rings.
void openFishingShop(Owner npc) {
    FRAME_big_shop::open(InfoFishing::shop(), npc);
}

// NAV_gacha leaves the festival out, which passes an empty optional on to the frame; NAV_festival
// passes the id of its own festival.
void openGacha(Owner npc, std::optional<int> festivalID = {}) {
    FRAME_gacha::open(npc, festivalID);
}

// Either source is enough, and the second is asked only where the first counts nothing. NAV_bard
// shows the answer as the marker on its fourth button.
bool hasCodexNews() {
    return FRAME_manual::countRedot() > 0 || InfoManual::checkNewAll();
}

// Both the "union" parameter, at exactly 1, and the feature itself must be open. Nothing is kept
// between calls, so NAV_travel can ask again on each tap and get the state of that moment.
bool areGuildsOpen() {
    constexpr int kGuildFeature = 10500;
    return InfoParams::getValue("union") == 1 && InfoFunction::checkFuncOpen(kGuildFeature);
}

// The picture's file name comes from the "pic" column of the card's row in the rmb_member table,
// so another picture needs a change of the table, not of this code. The icon is drawn faintly, at
// an opacity of 60.
void showMonthCard(UILayout& face) {
    constexpr int kMonthCard = 1000;
    constexpr double kIconOpacity = 60;
    const std::string picture = CsvParser::getCsvData("rmb_member", kMonthCard).text("pic");
    face.createIconOnFlag("flag_icon", "image/pic/item/icon/" + picture + ".png",
                          {.fit = SCALE_TYPE::FILL, .depth = 100})
        ->setOpacity(kIconOpacity);
    // A count of days below zero is shown as 0: -2 days left gives 0, and 5 stays 5.
    face.replaceLabelOnFlag("flag_day", {std::max(0, InfoOrder::getMoonDayLeft())});
}

}

// The first button is there whenever the ring opens; the replay, shop and defence buttons depend
// on the arena being active.
Ring NAV_arena(Owner npc) {
    constexpr int kZoneWithDefence = 3;
    const Ring ring = openRing(npc, "nav_arena", {[npc] { FRAME_arena::open(npc); }});
    followRedot(ring, 1, {InfoArena::kTopic}, InfoArena::countRedot);

    // One routine sets the dot in three cases: as the ring opens, when a notice arrives, and after
    // a tap has cleared the count. It reads the count anew each time, so it needs no argument.
    const auto refreshReplay = [ring] { ring->face(2).show("redot", InfoArena::replayCount() > 0); };
    refreshReplay();
    notify::safeRegister(ring.get(), InfoNotify::kNotice, refreshReplay);
    // The count is cleared before the dot is refreshed; the other way round the dot would still
    // show the old count while the replays are open.
    ring->setAction(2, [refreshReplay, npc] {
        InfoArena::replayClear();
        refreshReplay();
        FRAME_arena_replay::open(npc);
    });
    ring->setAction(3, [npc] { FRAME_any_shop::open(InfoArena::shop(), npc); });
    // The ring stores this action in its own button, so it is held weakly here: a strong reference
    // would have the ring keep itself alive for as long as the action is stored. The frame gets
    // the ring by locking the reference at the tap.
    ring->setAction(4,
                    [weak = weakOf(ring.get())] { FRAME_arena_ready::open(FRAME_arena_ready::DEFENCE, weak.lock()); });

    // Read once as the ring is built, so the three buttons below agree with each other, and an
    // arena that opens or closes later changes them only on a new ring.
    const bool isActive = InfoArena::isActived();
    ring->setButtonVisible(2, isActive);
    ring->setButtonVisible(3, isActive);
    // The defence button asks for the zone as well: in zone 2 of an active arena buttons 2 and 3
    // show and this one does not, while in zone 3 all of them show.
    ring->setButtonVisible(4, isActive && InfoArena::getMyArea() == kZoneWithDefence);
    return ring;
}

Ring NAV_artifact(Owner npc) {
    const Ring ring = openRing(npc, "nav_artifact", {[] { FRAME_core::open(); }});
    followRedot(ring, 1, {InfoCore::kTopic}, InfoCore::countRedot);
    ring->setAction(2, [npc] { FRAME_single_shop::open(InfoArtifact::shop(), npc); });
    return ring;
}

// Each button's action goes through `facing`, so the player turns to the bard before anything
// opens; an action added here should be wrapped the same way.
Ring NAV_bard(Owner npc) {
    // Returns a new action that holds its own copies of the unit and the wrapped action, since it
    // runs at a tap, long after this function has returned.
    const auto facing = [npc](const Action& action) {
        return [npc, action] {
            facePlayerTo(*npc);
            action();
        };
    };
    // The story handed over is not used, only the fact that one has come. The main bard frame may
    // be gone by the time this is called, hence the check before it is told to pop its detail.
    const auto showStory = [](const InfoBard::StoryRef&) {
        if (FRAME_main_bard::main_bard) FRAME_main_bard::main_bard->popDetail(true);
    };
    const Ring ring = openRing(npc, "nav_bard", {facing([showStory] { InfoBard::listen(showStory, {}); })});
    ring->setButtonVisible(2, false);
    ring->setAction(2, facing([npc] { FRAME_book::open(npc); }));
    ring->setButtonVisible(3, InfoParams::getValue("bard_ranking") == 1);
    ring->setAction(3, facing([npc] { FRAME_ranking::open(npc); }));
    ring->setAction(4, facing([] { FRAME_manual::open(); }));
    // The marker depends on the book, the manual and the monster manual together, so a change in
    // one of these topics works it out again.
    ring->follow({InfoBook::kTopic, InfoManual::kTopic, InfoManualMonster::kTopic}, [ring] {
        const auto marker = ring->face(4).component("new");
        marker->setVisible(hasCodexNews());
        // The marker has a picture for each of two cases: frame 1 for the game's default language
        // and frame 2 for any other.
        marker->setFrame(Localization::getLang() == GameConfig::default_lang ? 1 : 2);
    });
    return ring;
}

Ring NAV_campfire(Owner npc) {
    return openRing(npc, "nav_campfire", {[npc] { FRAME_campfire::open(npc); }});
}

Ring NAV_dust(Owner npc) {
    const Ring ring = openRing(npc, "nav_dust");
    ring->setAction(1, [] { FRAME_dust_main::open(); });
    ring->setAction(2, [] { FRAME_dust_ranking::open(); });
    // The dot follows four topics, as the pass counts what several parts of the season bring.
    // Without a season there is no id to count for, so the count is 0 and the empty id is never
    // dereferenced.
    followRedot(ring, 3, {InfoDust::kTopic, InfoDust::kAchieveTopic, InfoDust::kPassTopic, InfoDust::kAttrManualTopic},
                [] {
                    const auto season = InfoDust::getState();
                    return season.id ? FRAME_dust_pass::countRedot(*season.id) : 0;
                });
    // The season is looked up at the tap, not when the ring opens, because it may end while the
    // ring stands open. A season with an id but in state NONE counts as closed too, and gets the
    // same alert as no season at all.
    ring->setAction(3, [] {
        const auto season = InfoDust::getState();
        if (!season.id || season.state == InfoDust::STATE::NONE) return Alert::open(getSrcText("赛季已关闭"));
        BottomBarLinks::openDustPass();
    });
    return ring;
}

Ring NAV_dust_enter(Owner npc) {
    const Ring ring = openRing(npc, "nav_dust_enter");
    // Entering needs a full team and stops here without one; the mirror on button 2 has no such
    // condition. Both read the stage at the tap, so they use the stage current then.
    ring->setAction(1, [] {
        if (!requireFullTeam()) return;
        FRAME_dust_enter::open(InfoDungeon::getStage().id);
    });
    ring->setAction(2, [npc] { FRAME_dust_mirror::open(npc, InfoDungeon::getStage().id); });
    return ring;
}

Ring NAV_dust_forge(Owner npc) {
    const Ring ring = openRing(npc, "nav_dust_forge");
    ring->setAction(1, [npc] { FRAME_dust_remake::open(npc); });
    ring->setAction(2, [npc] { FRAME_dust_replace::open(npc); });
    ring->setAction(3, [npc] { FRAME_dust_displace_enhance::open(npc); });
    ring->setAction(4, [npc] { FRAME_dust_refine::open(npc); });
    // Button 5 is a development tool: outside DEV_MODE it is both hidden and left without an
    // action.
    ring->setButtonVisible(5, DEV_MODE);
    if (DEV_MODE) ring->setAction(5, [npc] { FRAME_dust_gm::open(npc); });
    return ring;
}

Ring NAV_exchange_sell(Owner npc) {
    const Ring ring = openRing(npc, "nav_exchange_sell");
    // A shop without any decoration cannot sell yet, so the player is sent to decorate it, which
    // button 2 does. Otherwise the price is asked for first and the selling frame opens only from
    // its callback, so it does not open before the price has been answered.
    ring->setAction(1, [npc] {
        if (InfoExchange::isApprEmpty()) return Alert::open(getSrcText("请先装饰店铺"));
        InfoExchange::getPrice([npc] { FRAME_exchange_sell::open(npc); });
    });
    ring->setAction(2, [npc] { FRAME_appr::open(npc); });
    // No stall is named here, where NAV_stall opens the same frame with the stall of one seller.
    ring->setAction(3, [npc] { FRAME_exchange_buy::open(npc, std::nullopt); });
    return ring;
}

// The festival is found from the character's id once, as the ring is built. The taps keep that id
// and check again whether its shop or the festival itself is still open, since either may end
// while the ring stands open.
Ring NAV_festival(Owner npc) {
    const int festivalID = InfoFestival::getDataForNPC(npc->data.id()).id();
    const Ring ring = openRing(npc, "nav_festival");
    ring->setAction(1, [npc, festivalID] {
        const auto activity = InfoFestival::checkShopOpening(festivalID);
        if (!activity) return Alert::open(getSrcText("兑换已结束"));
        // The activity found is recorded before the shop frame opens, so that whatever reads it on
        // opening finds this festival's and not one set earlier.
        InfoFestival::setShopActvID(*activity);
        FRAME_big_shop::open(InfoFestival::shop(), npc);
    });
    ring->setAction(2, [festivalID] { FRAME_festival_preview::open(festivalID); });

    const auto gachas = InfoGacha::getList(festivalID);
    ring->setButtonVisible(3, !gachas.empty());
    // The name comes from the first gacha of the list, and taking the first of an empty list is
    // undefined, so the check must stay even though the button is hidden then.
    if (!gachas.empty()) ring->setButtonName(3, gachas.front().text("button_name"));
    ring->setAction(3, [npc, festivalID] {
        if (!InfoFestival::checkOpening(festivalID)) return Alert::open(getSrcText("活动已结束"));
        openGacha(npc, festivalID);
    });
    return ring;
}

Ring NAV_gacha(Owner npc) {
    const Ring ring = openRing(npc, "nav_gacha");
    followRedot(ring, 1, {InfoOrder::kTopic}, InfoGacha::countRedot);
    // The name follows the orders' topic, since the list may change with it. With an empty list
    // the button keeps the name it has, and a tap answers with an alert instead.
    ring->follow({InfoOrder::kTopic}, [ring] {
        const auto gachas = InfoGacha::getList();
        if (!gachas.empty()) ring->setButtonName(1, gachas.front().text("button_name"));
    });
    ring->setAction(1, [npc] {
        if (InfoGacha::getList().empty()) return Alert::open(getSrcText("当前没有可订购的货物"));
        openGacha(npc);
    });
    ring->setAction(2, [npc] { FRAME_any_shop::open(InfoGacha::shop(), npc); });
    ring->setAction(3, [npc] { FRAME_card_exchange::open(npc); });
    return ring;
}

Ring NAV_mooncard(Owner npc) {
    const Ring ring = openRing(npc, "nav_mooncard");
    // Decides only how the button looks: its name and the colour of its bar. The tap asks again,
    // as the card may have been claimed since.
    const bool isDue = InfoOrder::moonToday();
    ring->setButtonName(1, isDue ? getSrcText("领取") : getSrcText("今日已领取"));
    ring->face(1).component("progress")->setColor(isDue ? COLOR::READY : COLOR::NONE);
    ring->setAction(1, [npc] {
        if (!InfoOrder::moonToday()) return;
        // The look of the button is set only while the ring is built, so after a claim the unit is
        // refreshed and the surroundings scanned again rather than this ring being changed in
        // place.
        InfoOrder::getMoonToday([npc] {
            npc->refreshOpened(true);
            rescanNear();
        });
    });
    showMonthCard(ring->face(2));
    ring->setAction(2, [] { FRAME_mooncard::open(true); });
    return ring;
}

Ring NAV_seat(Owner npc) {
    return openRing(npc, "nav_seat", {[npc] { FRAME_seat::open(npc); }});
}

Ring NAV_sigil(Owner npc) {
    const Ring ring = openRing(npc, "nav_sigil");
    ring->setAction(1, [npc] { FRAME_sigil::open(npc); });
    ring->setAction(2, [npc] { FRAME_sigil_color::open(npc); });
    ring->setAction(3, [npc] { FRAME_sigil_fusion::open(npc); });
    ring->setAction(4, [npc] { FRAME_single_shop::open(InfoSigil::shop(), npc); });
    return ring;
}

// The seller is a unit and not an NPC's owner handle as in the other rings. The action keeps its
// own copy of the stall, so the caller's need not outlive this call.
Ring NAV_stall(const Ref<Unit>& seller, const proto::exchangeStall& stall) {
    return openRing(seller, "nav_stall", {[seller, stall] { FRAME_exchange_buy::open(seller, stall); }});
}

Ring NAV_travel(Owner npc) {
    const Ring ring = openRing(npc, "nav_travel", {[npc] { FRAME_travel::open(npc); }});
    // Set once as the ring opens; unlike the dots made with followRedot, it does not change while
    // the ring stands.
    ring->face(1).show("redot", InfoTravel::countRedot() > 0);
    ring->setAction(2, [npc] { openFishingShop(npc); });

    // With guilds open exactly one of these two holds, by whether the player has a guild; with
    // guilds closed neither does, and buttons 3 and 4 are both hidden.
    const auto mayFound = [] { return areGuildsOpen() && !InfoUnion::hasUnion(); };
    const auto mayEnter = [] { return areGuildsOpen() && InfoUnion::hasUnion(); };
    // Joining or leaving a guild while the ring is open swaps the two buttons. The taps below
    // check the same conditions again and do nothing where they no longer hold.
    ring->follow({InfoUnion::kTopic}, [=] {
        ring->setButtonVisible(3, mayFound());
        ring->setButtonVisible(4, mayEnter());
    });
    ring->setAction(3, [npc, mayFound] {
        if (mayFound()) FRAME_union_create::open(npc);
    });
    ring->setAction(4, [mayEnter] {
        if (mayEnter()) InfoUnion::enterMap(true);
    });
    return ring;
}

Ring NAV_wild_shop(Owner npc) {
    return openRing(npc, "nav_wild_shop", {[npc] { openFishingShop(npc); }});
}

}
