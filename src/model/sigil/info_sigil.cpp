/*
 * Keeps the player's sigils in one store, filled by loaded pages and the server's pushes, and
 * answers from it who wears what, in which position and with which colour. Requests such as
 * `equipon` leave the store alone; the change arrives through `sync` or `syncRemove`, so `init`
 * has to register these before the first push. Scores go through one optional window that its
 * users share. The shop at the end is an object of its own, built at its first use.
 */
#include "model/sigil/info_sigil.h"

#include "base/checked_math.h"
#include "model/attr/combat_attr.h"
#include "model/dungeon/dungeon_where.h"
#include "model/gear_store.h"
#include "model/shop/common_shop.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"

#include <tuple>

namespace InfoSigil {
namespace {

constexpr int kLockedPositionsShown = 2;

GearStore<sigilInfo, proto::sigil_query> sigils(InfoSigil::kTopic, DropType::SIGIL);

/// The scores worked out since `buffScoreStart`; absent outside the window.
std::optional<std::map<SigilId, std::int64_t>> scoreWindow;

// Holds the window open for one scope, so that it also closes when the work in between throws.
// There is a single window: opening another empties it, and closing either one ends it, so scopes
// must not nest.
struct ScoreWindow {
    ScoreWindow() { buffScoreStart(); }
    ~ScoreWindow() { buffScoreOver(); }
};

bool isSoldOutHere(const proto::shopItem& entry) {
    return isSoldOut(CsvParser::findCsvData("sigil_shop", entry.shop_id), entry);
}

// With `isCopy` the hero's own sigils are used even when it carries none, so the player's sigils
// never stand in for them. If two sigils name the same position, the later one wins.
std::map<int, SigilRef> wornByPosition(const proto::heroInfo& hero, bool isCopy) {
    std::map<int, SigilRef> worn;
    if (isCopy || hero.sigils.has()) {
        for (const sigilInfo& sigil : hero.sigils) worn[sigil.equip_pos] = make<sigilInfo>(sigil);
    } else {
        for (const SigilRef& sigil : sigils.wornBy(hero.id)) worn[sigil->equip_pos] = sigil;
    }
    return worn;
}

Row positionRow(int pos) {
    return CsvParser::getCsvData("sigil_set", pos);
}

int colorAt(const proto::heroInfo& hero, int pos) {
    const auto chosen = getColorMap(hero);
    const auto color = chosen.find(pos);
    return color != chosen.end() ? color->second : positionRow(pos).integer("color");
}

// The last open position is looked up once for each hero and kept for its further sigils. It is 0
// for a hero without open positions, so a sigil at position 1 or higher counts as closed; with 3,
// those from 4 on do.
std::vector<SigilId> sigilsInClosedPositions() {
    std::map<HeroId, int> openPositions;
    std::vector<SigilId> closed;
    for (const SigilRef& sigil : sigils.select()) {
        const HeroRef hero = getEquipedHero(*sigil);
        if (!hero) continue;
        if (!openPositions.contains(hero->id)) {
            const Row lastOpen = InfoHero::getSigilSet(*hero, true);
            openPositions[hero->id] = lastOpen ? lastOpen.id() : 0;
        }
        if (sigil->equip_pos > openPositions[hero->id]) closed.push_back(sigil->id);
    }
    return closed;
}

}

void init() {
    Connection::listen<proto::sigil_sync>(sync);
    Connection::listen<proto::sigil_sync_remove>(syncRemove);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    sigils.query(onSuccess, onFailure);
}

void sync(const proto::sigil_sync& push) {
    sigils.sync(push.list);
}

void syncRemove(const proto::sigil_sync_remove& push) {
    sigils.remove(push.list);
}

SigilRef getInfo(SigilId id) {
    return sigils.find(id);
}

int getQuality(const sigilInfo& sigil) {
    return sigil.quality;
}

HeroRef getEquipedHero(const sigilInfo& sigil) {
    return sigils.wearerOf(sigil);
}

bool checkHeroOpen(const proto::heroInfo& hero) {
    return CsvParser::getConfig("sigil_job_level").integer() <= InfoHero::getJob(hero).integer("job_level");
}

Board getSigilList(const proto::heroInfo& hero, bool isDisplay, bool isCopy) {
    Board board{.lastOpen = InfoHero::getSigilSet(hero, isDisplay)};
    if (!board.lastOpen) return board;

    const int open = board.lastOpen.id();
    auto worn = wornByPosition(hero, isCopy);
    for (int pos = 1; pos <= open; ++pos) {
        // `worn[pos]` yields null for a bare position. That position is left out of `sigils` but,
        // for display, still gets its place in `positions`.
        if (worn[pos]) board.sigils.push_back(worn[pos]);
        if (isDisplay) board.positions.push_back({DropType::SIGIL, positionRow(pos), worn[pos], colorAt(hero, pos)});
    }
    if (!isDisplay) return board;

    // With 3 open positions and 4 in the sheet, min(3 + 2, 4) gives 4, so one locked position
    // follows; with all 4 open the loop does not run.
    const int lastShown = std::min(open + kLockedPositionsShown, CsvParser::getMaxID("sigil_set").value_or(0));
    for (int pos = open + 1; pos <= lastShown; ++pos) {
        board.positions.push_back({.type = DropType::SIGIL, .csv = positionRow(pos), .locked = true});
    }
    return board;
}

std::map<int, int> getColorMap(const proto::heroInfo& hero) {
    std::map<int, int> colors;
    int pos = 0;
    for (const auto& entry : StringUtil::split(*hero.sigil_color, ",")) {
        // Counted before the test, so that an entry that is not a number still takes up its
        // position: "3,x,5" sets position 1 to 3 and position 3 to 5.
        ++pos;
        if (const auto color = toNumber(entry)) colors[pos] = toInteger(*color);
    }
    return colors;
}

bool checkEcho(const sigilInfo& sigil, const proto::heroInfo* hero) {
    if (!hero) hero = getEquipedHero(sigil).get();
    if (!hero || sigil.equip_pos <= 0) return false;
    return colorAt(*hero, sigil.equip_pos) == CsvParser::getCsvData("sigil", sigil.base_id).integer("color");
}

std::int64_t getScore(const sigilInfo& sigil) {
    const auto compute = [&] { return CombatAttr::getGearScore(CombatAttr::getSigilAttr(sigil).attrs); };
    // A sigil without an id, such as one from `getSampleSigil`, has no key and is worked out each
    // time. Within the window a score stays as first computed, even if the sigil changes
    // meanwhile.
    if (!scoreWindow || !sigil.id.has()) return compute();
    if (!scoreWindow->contains(sigil.id)) scoreWindow->emplace(sigil.id, compute());
    return scoreWindow->at(sigil.id);
}

void buffScoreStart() {
    scoreWindow.emplace();
}

void buffScoreOver() {
    scoreWindow.reset();
}

sigilInfo getSampleSigil(int baseID, bool isMinLevel) {
    sigilInfo sample{.base_id = baseID, .quality = 1, .ran = 0, .echo = 0, .echo_ran = 0};
    sample.level = isMinLevel ? InfoDungeon::getMinEquipLevel() : InfoDungeon::getMaxEquipLevel();
    for (int i = 1; i <= GameConfig::sigil_affix_max; ++i) {
        sample.prefix[i] = 0;
        sample.preran[i] = 0;
    }
    return sample;
}

GearCount count(bool notEquiped) {
    return sigils.count(notEquiped);
}

std::vector<SigilRef> getIsnew() {
    return sigils.select([](const sigilInfo& sigil) { return sigil.is_new == 1; });
}

std::vector<SigilRef> getUnsaved() {
    return sigils.unsaved();
}

std::vector<rewardInfo> getWareList(const RewardFilter& filter, const RewardOrder& order) {
    // Sorting can ask for the same score many times, so the window must last until `list` has
    // returned.
    const ScoreWindow window;
    return sigils.list(sigils.spare(), filter, order, [](const sigilInfo& sigil) {
        return std::tuple(Descending(*sigil.quality), Descending(*sigil.level), Descending(getScore(sigil)),
                          *sigil.base_id);
    });
}

void equipon(SigilId sigilID, HeroId heroID, int pos, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::sigil_on{.hero_id = heroID, .sigil_id = sigilID, .pos = pos}, onSuccess, onFailure);
}

void equipoff(SigilId sigilID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::sigil_off{.sigil_id = sigilID}, onSuccess, onFailure);
}

void lock(SigilId sigilID, OnReply<proto::sigil_lock> onSuccess, OnError onFailure) {
    Connection::request(proto::sigil_lock{.sigil_id = sigilID}, onSuccess, onFailure);
}

void fusion(std::vector<SigilId> ids, OnReply<proto::sigil_fusion> onSuccess, OnError onFailure) {
    Connection::request(proto::sigil_fusion{.ids = std::move(ids)}, onSuccess, onFailure);
}

void autoOff() {
    const std::vector<SigilId> closed = sigilsInClosedPositions();
    // The replies share this counter, so the notice opens once, after the last success: with three
    // sigils to take off it falls from 3 to 0. With none, no request is sent and no notice opens.
    const auto pending = make<std::size_t>(closed.size());
    for (const SigilId id : closed) {
        equipoff(id, [pending] {
            if (--*pending == 0) Alert::open(getSrcText("已将未满足装备条件的魔纹卸下至仓库"));
        });
    }
}

// ---- The shop

ShopProvider& shop() {
    static CommonShop sigilShop(
        {.name = std::string(kTopic.text()),
         .sheet = "sigil_shop",
         .requests = CommonShop::requestsOf<proto::sigil_shop_list, proto::sigil_shop_buy>(),
         .order = [](const proto::shopItem& a,
                     const proto::shopItem& b) { return !isSoldOutHere(a) && isSoldOutHere(b); },
         .isWithdrawn =
             [](const Row& goods, const proto::shopItem& entry) {
                 return isSoldOut(goods, entry) && !goods.isSet("refresh_type");
             },
         .supplyLabel = describeRestock});
    return sigilShop;
}

void clearOnReconnect() {
    shop().clearOnReconnect();
}

}
