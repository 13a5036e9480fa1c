/*
 * Implements the `ports` functions by handing each call to the model that knows the answer, so
 * callers can depend on the ports header alone. Values that may be missing come back as an empty
 * `Cell` or `nullopt`, which callers have to test. `analyticsModels` offers a similar set of
 * answers through one shared object. No player data is stored here.
 */
#include "runtime/ports/models.h"

#include "base/wire/record.h"
#include "model/arena/info_arena.h"
#include "model/attr/combat_attr.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/info_dungeon.h"
#include "model/equip/info_equip.h"
#include "model/gm/info_gm.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/lang/info_lang.h"
#include "model/order/info_order.h"
#include "model/story/lines_manager.h"
#include "model/user/info_user.h"
#include "model/user/login_flow.h"
#include "model/vars/info_vars.h"

namespace ports {

std::string playerLanguage() {
    return InfoVars::get("language").text();
}

void setPlayerLanguage(const std::string& lang) {
    // Before login the call does nothing, and the choice is not stored.
    if (InfoUser::isLogin) InfoVars::set("language", lang);
}

bool isLanguageClosed(const std::string& lang) {
    return !InfoLang::getOpen(lang);
}

std::string nickName() {
    return InfoUser::getNickName();
}

// The hero's own record goes first, and the row of its job fills in for a field that is null
// there. Without a hero the cell is empty.
Cell playerHeroField(std::string_view field) {
    const HeroRef hero = InfoHero::getHero();
    if (!hero) return {};
    const Value own = proto::getField(*hero, field);
    if (own.isNull()) return InfoHero::getJob(*hero)[field];
    // The record and the sheets use different value types, so the field is carried over as a
    // number or else as text.
    return own.isNumber() ? Cell(own.number()) : Cell(own.text());
}

Cell playerEquipField(const std::vector<int>& equipIds, std::string_view field) {
    const Row equip = InfoEquip::getEquipForPlayer(equipIds);
    return equip ? equip[field] : Cell();
}

// The id is read as text: "12" gives 12, and one that is not a number gives `nullopt`.
std::optional<int> currentDungeonId() {
    const Cell id = Cell::parse(InfoDungeon::getID());
    return id.isNumber() ? std::optional(id.integer()) : std::nullopt;
}

// A model missing from this list goes on serving what it has cached.
void clearTextCaches() {
    LinesManager::clearCache();
    CombatAttr::clearCache();
    InfoOrder::clearCache();
    InfoDungeon::clearCache();
}

bool isKick() {
    return InfoUser::isKick;
}

void afterLogin() {
    InfoUser::afterLogin();
}

void reportFailedCheck(int code) {
    InfoUser::report(code);
}

void sendError(const std::string& tag, const std::string& content) {
    InfoGM::sendError(tag, content);
}

namespace {

// Has no fields: each call reads the models anew, so a caller that keeps the object still gets
// current values.
class Models final : public AnalyticsModels {
public:
    Account account() const override { return {InfoUser::getID(), InfoUser::getOriginalID(), InfoUser::getServerID()}; }

    std::optional<std::string> nickName() const override { return InfoUser::getData().nickname.optional(); }

    std::int64_t paidHundredths() const override { return InfoOrder::getTotalPay100(); }

    std::optional<int> arenaLevel() const override {
        // Without arena data there is no division to look up, so the level is absent rather than
        // 0.
        if (!InfoArena::getData()) return std::nullopt;
        return InfoArena::getDivision({}, InfoArena::getMyArea()).id();
    }

    std::optional<double> teamScore() const override { return InfoHero::getTeamScore(); }

    std::vector<Hero> team() const override {
        std::vector<Hero> summaries;
        for (const HeroRef& hero : InfoHero::getTeam()) {
            // The reference stays valid because the vector grows again only after this hero's
            // equipment has been added.
            Hero& summary = summaries.emplace_back(Hero{hero->id, hero->base_id, hero->quality, hero->level});
            for (const auto& piece : InfoEquip::getEquipListOnHero(hero->id)) summary.equips.push_back(piece->id);
        }
        return summaries;
    }

    std::optional<int> abyssMaxLevel() const override { return InfoDungeon::getAbyssMaxLevel(); }

    int abyssMaxLayer() const override { return InfoDungeon::getAbyssMaxLayer(); }

    std::optional<std::int64_t> itemCount(std::int64_t baseId) const override {
        // The id is narrowed to `int`, so callers must pass one that fits.
        return InfoItem::getNum(static_cast<int>(baseId));
    }

    bool isMainGuideFinished() const override { return InfoGuide::isFin(); }
};

}

const AnalyticsModels& analyticsModels() {
    // Built on the first call and alive until the program ends, so the returned reference may be
    // kept.
    static const Models models;
    return models;
}

}
