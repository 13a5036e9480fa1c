/*
 * Serves the requests on an account's artifacts and makes new ones when a reward grants them.
 * Handlers that change one artifact are registered through `onArtifact`, which finds it by the
 * request's id and hands over the account's own record. Levels, stars and attributes follow one
 * order: check, pay, change the record, push it, so a refused request leaves the artifact as it
 * was. Storage, wearing and locking go through the `Artifacts` shelf.
 */
#include "standin/artifact.h"

#include "model/artifact/info_artifact.h"
#include "model/hero/info_hero.h"
#include "model/manual/info_manual.h"
#include "standin/drop.h"
#include "standin/gear_shelf.h"
#include "standin/item.h"
#include "standin/manual.h"
#include "standin/shop_shelf.h"
#include "standin/world.h"

namespace standin {
namespace {

using proto::artifactInfo;
using Artifacts =
    GearShelf<DropType::ARTIFACT, proto::artifactState, proto::artifact_sync, proto::artifact_sync_remove>;

void putOn(Account& account, artifactInfo& artifact, const proto::artifact_on& request) {
    const proto::heroInfo& hero = heroOf(account, request.hero_id);
    require(InfoHero::isArtifactReady(hero).isOpen, "hero_not_ready");
    Artifacts::putOn(account, artifact, hero.id);
}

void takeOff(Account& account, artifactInfo& artifact, const proto::artifact_off& request) {
    // Only a worn artifact can be taken off; a `hero_id` of 0 means that nobody wears it.
    require(artifact.hero_id != 0);
    Artifacts::takeOff(account, artifact);
    // The bag slot is optional. Without one this handler places nothing in the bag itself.
    if (!request.bag_index.has()) return;
    putInBag(account, {.type = DropType::ARTIFACT, .artifact_id = artifact.id}, *request.bag_index);
}

// An absent cost means that there is no further step, so the request is refused before anything is
// paid.
void payForStep(Account& account, const std::optional<std::vector<ItemCount>>& cost) {
    require(cost.has_value(), "gear_at_max");
    pay(account, *cost);
}

/// The world's deepest area caps levels and stars; one that names no cap allows none.
void requireWithinArea(Account& account, std::int64_t next, const char* column) {
    const Row area = CsvParser::getCsvData("abyss_area", worldValueOf(account.server(), "abyss_area"));
    require(next <= area.integer(column), "gear_at_max");
}

void levelUp(Account& account, artifactInfo& artifact, const proto::artifact_lvup&) {
    // The cap is compared with the level to be reached: with a cap of 10, going from 9 to 10
    // passes and from 10 to 11 is refused. The cost below is worked out from the artifact before
    // it is raised.
    requireWithinArea(account, artifact.level + 1, "artifact_level_max");
    payForStep(account, InfoArtifact::getLvupCost(artifact));
    artifact.level += 1;
    Artifacts::push(account, artifact);
}

void starUp(Account& account, artifactInfo& artifact, const proto::artifact_starup&) {
    requireWithinArea(account, artifact.star + 1, "artifact_star_max");
    payForStep(account, InfoArtifact::getStarupCost(artifact));
    artifact.star += 1;
    Artifacts::push(account, artifact);
}

void changeAttr(Account& account, artifactInfo& artifact, const proto::artifact_change_attr& request) {
    // Slots count from 1, and the check comes before the index is used for the cost or the write.
    require(request.index >= 1 && request.index <= InfoArtifact::kSlotCount);
    const AttrId attr = rowOf("artifact_attr", request.attr).key();
    pay(account, {InfoArtifact::getChangeAttrCost(artifact, request.index, attr)});
    artifact.attr[request.index] = request.attr;
    Artifacts::push(account, artifact);
}

void dismiss(Account& account, const proto::artifact_dismiss& request, proto::artifact_dismiss::Reply& reply) {
    // A copy, not a reference, because the rewards are worked out from the artifact after its
    // record has been removed.
    const artifactInfo artifact = Artifacts::get(account, request.artifact_id);
    require(artifact.locked == 0, "gear_in_use");
    Artifacts::remove(account, artifact.id);
    reply.rewards = grant(account, InfoArtifact::getDismissItems(artifact));
}

// `Request` is deduced from the handler, so registering takes nothing but the function. These
// handlers get no reply to fill, which is why `dismiss` is registered directly.
template <class Request>
void onArtifact(Server& server, void (*handler)(Account&, artifactInfo&, const Request&)) {
    server.on<Request>([handler](Account& account, const Request& request, auto&) {
        handler(account, Artifacts::get(account, request.artifact_id), request);
    });
}

}

std::int64_t addArtifact(Account& account, int kind) {
    recordInCodex(account, InfoManual::TYPE::ARTIFACT, kind);
    return Artifacts::add(account, InfoArtifact::getSample(kind));
}

void addArtifacts(Server& server) {
    Artifacts::serve<proto::artifact_query>(server);
    serveShelf<proto::artifact_shop_list, proto::artifact_shop_buy, proto::artifactShelf>(server, "artifact_shop");
    onGrant(DropType::ARTIFACT, [](Account& account, int kind, int, const Row&) {
        return proto::serverReward{.type = DropType::ARTIFACT, .artifact_id = addArtifact(account, kind)};
    });
    onArtifact(server, putOn);
    onArtifact(server, takeOff);
    onArtifact(server, levelUp);
    onArtifact(server, starUp);
    onArtifact(server, changeAttr);
    server.on<proto::artifact_dismiss>(dismiss);
    server.on<proto::artifact_lock>(
        [](Account& account, const auto& request, auto&) { Artifacts::toggleLock(account, request.artifact_id); });
}

}
