/*
 * Answers the questions that analytics asks about the player by reading the game's models at the
 * moment of each call. Nothing is kept here: analyticsModels hands out one object without state,
 * whose getters forward to the user, order, hero, equipment, dungeon, item and guide models, and
 * team joins the heroes with the pieces they wear.
 */
#include "base/not_built.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "model/user/info_user.h"
#include "runtime/ports.h"

namespace runtime::ports {
namespace {

class Models final : public AnalyticsModels {
public:
    Account account() const override { return {InfoUser::getID(), InfoUser::getOriginalID(), InfoUser::getServerID()}; }

    std::optional<std::string> nickName() const override { return InfoUser::getData().nickname.optional(); }

    std::int64_t paidHundredths() const override { return InfoOrder::getTotalPay100(); }

    std::optional<int> arenaLevel() const override {
        NOT_BUILT("InfoArena: the division");
        return std::nullopt;
    }

    std::optional<double> teamScore() const override { return InfoHero::getTeamScore(); }

    std::vector<Hero> team() const override {
        std::vector<Hero> summaries;
        for (const HeroRef& hero : InfoHero::getTeam()) {
            // The reference leads into the vector and stays good only until the next emplace_back,
            // so a hero's pieces are filled in before the loop moves on.
            Hero& summary = summaries.emplace_back(Hero{hero->id, hero->base_id, hero->quality, hero->level});
            for (const auto& piece : InfoEquip::getEquipListOnHero(hero->id)) summary.equips.push_back(piece->id);
        }
        return summaries;
    }

    std::optional<int> abyssMaxLevel() const override { return InfoDungeon::getAbyssMaxLevel(); }

    int abyssMaxLayer() const override { return InfoDungeon::getAbyssMaxLayer(); }

    std::optional<std::int64_t> itemCount(std::int64_t baseId) const override {
        return InfoItem::getNum(static_cast<int>(baseId));
    }

    bool isMainGuideFinished() const override { return InfoGuide::isFin(); }
};

}

const AnalyticsModels& analyticsModels() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const Models models;
    return models;
}

}
