/*
 * Sends the requests that put pieces on heroes, take them off or lock them, and reports a team
 * hero's changed figure to other players. Two sets of positions matter: those that alter the
 * figure through worn pieces and those that do so through shown ones. Putting on looks the hero up
 * when the reply arrives, whereas taking off must find the wearer before the request and carries
 * it along in the callback.
 */
#include "base/callback.h"
#include "model/achieve/info_first_achieve.h"
#include "model/equip/info_equip.h"
#include "model/hero/hero_ref.h"
#include "model/hero/info_hero.h"
#include "model/online/online_camp.h"
#include "net/connection.h"

#include <algorithm>

namespace InfoEquip {
namespace {

constexpr int kWeaponPos = 1;
/// From here on the positions are looks.
constexpr int kFirstLookPos = 5;
/// Taking off a shown piece beyond this position is not passed on to other players.
constexpr int kLastShownOffPos = 7;

/// 0 for a piece that is not owned.
int positionOfOwned(EquipId equipID) {
    const EquipRef piece = getInfo(equipID);
    return piece ? getRow(*piece).integer("equip_pos") : 0;
}

bool isOnFigure(int pos) {
    // Positions 2 to 4 do not alter the figure, and neither does the 0 of a piece that is not
    // owned.
    return pos == kWeaponPos || pos >= kFirstLookPos;
}

bool isInTeam(const HeroRef& hero) {
    return hero && hero->pos > 0;
}

/// `onSuccess`, after telling the other players of a team hero's new look if it `isSeen`. For what is taken off, whose
/// wearer is known only before the request.
OnSuccess withNewLook(const HeroRef& hero, bool isSeen, OnSuccess onSuccess) {
    if (!isSeen || !isInTeam(hero)) return onSuccess;
    // The hero is captured by value, so it is still at hand when the reply comes and the piece no
    // longer names it.
    return [=] {
        OnlineCamp::updateAppear(hero->id);
        onSuccess();
    };
}

}

void equipon(EquipId equipID, HeroId heroID, OnSuccess onSuccess, OnError onFailure) {
    const auto putOn = [=] {
        // Looked up at the reply and not at the call, so that the hero's current place in the team
        // counts. A hero that is gone by then skips both steps, but onSuccess still runs.
        const HeroRef hero = InfoHero::getHero(heroID);
        if (isInTeam(hero) && isOnFigure(positionOfOwned(equipID))) OnlineCamp::updateAppear(heroID);
        if (hero) InfoFirstAchieve::fxxkCheck300(heroID);
        onSuccess();
    };
    Connection::request(proto::equip_on{.hero_id = heroID, .equip_id = equipID}, putOn, onFailure);
}

void equipoff(EquipId equipID, std::optional<int> bag_index, OnSuccess onSuccess, OnError onFailure) {
    const EquipRef piece = getInfo(equipID);
    const auto takenOff =
        withNewLook(piece ? getEquipedHero(*piece) : nullptr, isOnFigure(positionOfOwned(equipID)), onSuccess);
    Connection::request(proto::equip_off{.equip_id = equipID, .bag_index = bag_index}, takenOff, onFailure);
}

void showEquipon(EquipId equipID, HeroId heroID, OnSuccess onSuccess, OnError onFailure) {
    const auto putOn = [=] {
        // Unlike in equipon, the weapon position does not count for shown pieces.
        if (isInTeam(InfoHero::getHero(heroID)) && positionOfOwned(equipID) >= kFirstLookPos) {
            OnlineCamp::updateAppear(heroID);
        }
        onSuccess();
    };
    Connection::request(proto::equip_show_on{.hero_id = heroID, .equip_id = equipID}, putOn, onFailure);
}

void showEquipoff(EquipId equipID, std::optional<int> bag_index, OnSuccess onSuccess, OnError onFailure) {
    const EquipRef piece = getInfo(equipID);
    const int pos = positionOfOwned(equipID);
    // Positions 5, 6 and 7 pass. A shown piece at 8 is reported by showEquipon but not here.
    const bool isSeen = pos >= kFirstLookPos && pos <= kLastShownOffPos;
    const auto takenOff = withNewLook(piece ? getShowEquipedHero(*piece) : nullptr, isSeen, onSuccess);
    Connection::request(proto::equip_show_off{.equip_id = equipID, .bag_index = bag_index}, takenOff, onFailure);
}

void lock(EquipId equipID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::equip_lock{.equip_id = equipID}, onSuccess, onFailure);
}

void checkEquipDuplicated() {
    std::map<std::pair<HeroId, int>, std::vector<EquipRef>> places;
    for (const EquipRef& piece : select([](const equipInfo& owned) { return owned.hero_id != 0; }))
        places[{piece->hero_id, positionOfOwned(piece->id)}].push_back(piece);

    const ScoreWindow window;
    for (auto& [place, pieces] : places) {
        // The best score comes first and stays on. Equal scores keep the order of select: with
        // scores 50, 80 and 80 for pieces 1, 2 and 3, piece 2 stays, and one request each takes
        // off 3 and 1.
        std::ranges::stable_sort(pieces, std::greater(), [](const EquipRef& piece) { return getScore(*piece); });
        for (std::size_t index = 1; index < pieces.size(); ++index) equipoff(pieces[index]->id);
    }
}

}
