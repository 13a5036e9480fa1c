// The furnace, which makes coins over time.
#include "model/building/info_building.h"
#include "model/drop/reward_info.h"
#include "model/furnace/info_furnace.h"
#include "model/item/item_count.h"
#include "proto/dungeon.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "view/furnace/frame_furnace_detail.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_main_resource.h"
#include "view/hud/loot_throw.h"
#include "view/ring/coin_pieces.h"
#include "view/ring/ring_parts.h"
#include "world/map/map_point.h"

namespace Rings {
namespace {

using GameConfig::coin_item;
using InfoBuilding::TAG::FURNACE;

constexpr int kPlugInFeature = 10070;
constexpr double kBackdropOpacity = 100;
// Below the usual shadow depth of 99, and so well under the coin icon at 100.
constexpr int kCoinShadowDepth = 90;

/// Shuts the furnace again after a harvest.
TimeoutId idleTimer;

// Called once as the ring opens. What is drawn here stays as it was then, while refresh keeps
// stock and time current.
void showYield(UILayout& face) {
    face.component("bg1")->setOpacity(kBackdropOpacity);
    face.replaceLabelOnFlag("flag_mine", {InfoFurnace::getMineNum()});
    showItem(face, coin_item, {.flag = "flag_shadow", .opacity = kBackdropOpacity, .depth = kCoinShadowDepth});
    // The percentages come in hundredths: a season value of 1500 and a plug-in value of 500 give
    // 15 + 5, shown as (+20%).
    const double bonus = InfoFurnace::getSeasonPercent() / 100 + InfoFurnace::getPlugInPercent() / 100;
    // A bonus of 0 is still written, as (+0%), but in the plain style.
    const LabelStyle bonusStyle = bonus > 0 ? LabelStyle{.size = 16, .color = Style::deepGreen} : LabelStyle{};
    face.createLabelGroupOnFlag("flag_speed",
                                {InfoFurnace::getSpeed().perHour, {fmt::format("(+{}%)", bonus), bonusStyle}},
                                {.align = Style::right});
}

/// A label is costly to draw, and these change once in a second.
void showChanged(UILayout& face, const char* tag, const std::string& text) {
    if (face.flag(tag).text != text) face.createLabelOnFlag(tag, text, {.noLocal = true});
}

// Runs on every frame of the ring, so it redraws a label only when its text differs and moves just
// the bar each time.
void refresh(const Ring& ring) {
    const auto cash = InfoFurnace::getCash();
    // A stock below 0 is shown as 0.
    const double stock = std::max(0.0, static_cast<double>(cash.stock));
    const double untilFull = InfoFurnace::getTime().left;
    showChanged(ring->face(2), "flag_cash", StringUtil::simplifyNumber(stock));
    showChanged(ring->face(1), "flag_time", untilFull > 0 ? Time::format(untilFull) : getSrcText("已满"));
    // A stock of 300 with a max of 1200 fills a quarter; 1500 is held at a full bar. Without a
    // capacity the bar is empty, which also avoids a division by 0.
    ring->face(1).setBarProgressByTag("progress", cash.max > 0 ? std::min(1.0, stock / cash.max) : 0);
}

void flyCoins(Owner furnace, std::int64_t coins) {
    constexpr double kIdleFrames = 12;
    std::vector<LootThrow::Coin> pieces;
    for (const auto piece : splitCoins(coins)) pieces.push_back({{DropType::ITEM, ItemCount{coin_item, piece}}});

    // It shuts when it has finished opening and the coins have flown, in either order.
    const auto onOneDone = [link = Weak<Npc>(furnace), pending = make<int>(2)] {
        // The counter is shared by all copies of this callback. The first of the two ends brings
        // it from 2 to 1 and returns, the second brings it to 0 and goes on. The weak link lets
        // the furnace vanish meanwhile.
        if (--*pending > 0 || !link) return;
        // A closing still pending from an earlier harvest is dropped, so that just one timer is
        // left to shut the door.
        Looper::clearTimeout(idleTimer);
        idleTimer = Looper::setTimeout([link] { link->setAction("idle"); }, kIdleFrames, link.lock().get());
    };
    if (const auto hud = FRAME_dungeon::instance.lock()) {
        hud->loot->flyCoins(furnace->getCenter(), pieces, onOneDone);
    } else {
        // With no HUD no coins fly, so their half is reported at once; otherwise the count would
        // stay at 1 and the furnace would never shut.
        onOneDone();
    }
    furnace->setAction("open", 1, [onOneDone](Clip& door) {
        door.setAction("opened");
        onOneDone();
    });
}

// The coin display is locked before the request goes out. It is unlocked here wherever no coins
// will fly: on an empty reply, when the furnace has gone, or through the second callback given to
// the model.
void harvest(Owner furnace) {
    if (InfoFurnace::getCash().stock <= 0) return Alert::open(getSrcText("没有可提取的金币"));
    InfoBuilding::playOpenSfx(FURNACE);
    if (FRAME_main_resource::current) FRAME_main_resource::current->lockResource(coin_item);
    // The resource bar is looked up again, since it may have closed between the request and the
    // reply.
    const auto unlock = [] {
        if (FRAME_main_resource::current) FRAME_main_resource::current->unlockResource(coin_item);
    };
    const auto collect = [furnace, unlock](const auto& reply) {
        if (reply.num <= 0 || furnace->isCleanedUp()) return unlock();
        flyCoins(furnace, reply.num);
    };
    InfoFurnace::harvest(collect, unlock);
}

}

Ring NAV_furnace(Owner npc) {
    const Ring ring = openRing(npc, "nav_furnace", {[npc] { harvest(npc); }});
    // The bar has to exist before the first refresh sets its progress.
    ring->face(1).createBarByTag("progress", COLOR::HIGH, true);
    showYield(ring->face(2));
    ring->setAction(2, [] { FRAME_furnace_detail::open(); });
    ring->setBuildingLvupIndex(3);
    offerPlugIns(ring, 4, kPlugInFeature);
    // Fills labels and bar right away, before the first frame callback comes round.
    refresh(ring);
    ring->addEnterFrame("fresh", [ring] { refresh(ring); });
    return ring;
}

}
