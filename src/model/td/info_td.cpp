#include "model/td/info_td.h"

#include "model/hero/info_hero.h"
#include "model/user/info_user.h"
#include "net/connection.h"

#include <algorithm>
#include <set>
#include <string>

namespace InfoTD {
namespace {

/// Slot number to hero id; a slot without an entry is empty.
std::map<int, HeroId> slots;
/// The slots as the server last accepted them, in `slotText` form; absent until then.
std::optional<std::string> saved;
DeployMap deployMap;
/// The player of the last login, whose the slots are.
std::optional<std::int64_t> slotsOwner;

/// One text for each slot map, so that two maps compare as their texts do.
std::string slotText(const std::map<int, HeroId>& map) {
    std::string text;
    for (const auto& [slot, heroId] : map) text += std::to_string(slot) + ':' + std::to_string(heroId) + ';';
    return text;
}

bool namesHero(HeroId heroId) {
    return static_cast<bool>(InfoHero::getHero(heroId));
}

}

void init() {
    // A client starts with no slots and no saved copy; they then last for the whole run, logins included.
    slots.clear();
    saved.reset();
    deployMap.clear();
    slotsOwner.reset();
}

void checkPlayer(OnSuccess onSuccess, OnError /*onFailure*/) {
    const Field<std::int64_t> player = InfoUser::getID();
    if (player.has()) {
        if (slotsOwner && *slotsOwner != *player) {
            slots.clear();
            saved.reset();
        }
        slotsOwner = *player;
    }
    onSuccess();
}

void query(OnReply<proto::td_query> onSuccess, OnError onFailure) {
    Connection::request(
        proto::td_query{},
        [onSuccess](const proto::td_query::Reply& reply) {
            slots.clear();
            // A hero stands in one slot, as `setHeroPrepare` keeps it: a copy that names it twice keeps the first.
            std::set<HeroId> placed;
            for (int slot = 1; slot <= kSlotCount; ++slot) {
                const Field<std::int64_t>& heroId = reply.hero[slot];
                if (!heroId.has() || *heroId == 0 || !namesHero(*heroId)) continue;
                if (placed.insert(*heroId).second) slots[slot] = *heroId;
            }
            saved = slotText(slots);
            onSuccess(reply);
        },
        onFailure);
}

void update(OnReply<proto::td_update> onSuccess, OnError onFailure) {
    std::string text = slotText(slots);
    if (saved == text) return;
    proto::td_update request;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const auto found = slots.find(slot);
        request.hero[slot] = found != slots.end() && namesHero(found->second) ? found->second : 0;
    }
    Connection::request(
        std::move(request),
        [onSuccess, text = std::move(text)](const proto::td_update::Reply& reply) {
            saved = text;
            onSuccess(reply);
        },
        onFailure);
}

void finishStage(int result, OnReply<proto::td_finish_stage> onSuccess, OnError onFailure) {
    Connection::request(proto::td_finish_stage{.result = result, .hash = ""}, onSuccess, onFailure);
}

// ---- The deploy map

void reset() {
    deployMap.clear();
}

void setDeploy(int deployIndex, HeroId heroId) {
    deployMap[deployIndex] = heroId;
}

const DeployMap& getDeployMap() {
    return deployMap;
}

std::optional<HeroId> getDeploy(std::optional<int> deployIndex) {
    if (!deployIndex) return std::nullopt;
    const auto found = deployMap.find(*deployIndex);
    if (found == deployMap.end()) return std::nullopt;
    return found->second;
}

void removeDeploy(int deployIndex) {
    deployMap.erase(deployIndex);
}

std::optional<int> getHeroDeploy(HeroId heroId) {
    const auto found = std::ranges::find(deployMap, heroId, [](const auto& entry) { return entry.second; });
    if (found == deployMap.end()) return std::nullopt;
    return found->first;
}

// ---- The prepared slots

void setHeroPrepare(int slot, HeroId heroId) {
    std::erase_if(slots, [heroId](const auto& entry) { return entry.second == heroId; });
    slots[slot] = heroId;
}

std::optional<HeroId> getHeroPrepare(int slot) {
    const auto found = slots.find(slot);
    if (found == slots.end()) return std::nullopt;
    return found->second;
}

std::optional<bool> removeHeroPrepare(HeroId heroId) {
    if (std::erase_if(slots, [heroId](const auto& entry) { return entry.second == heroId; }) == 0) return std::nullopt;
    return true;
}

int countHeroPrepare() {
    return static_cast<int>(slots.size());
}

int countHeroReady(int heroNum) {
    int count = 0;
    for (const auto& [slot, heroId] : slots) {
        if (slot >= 1 && slot <= heroNum && namesHero(heroId)) ++count;
    }
    return count;
}

}
