#include "standin/guide.h"

#include "model/guide/info_guide.h"
#include "proto/gm.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "standin/card.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/pet.h"
#include "standin/wild.h"

namespace standin {
namespace {

/// The values of "fin_type" that are the server's to watch. "fin_value" is the layer, or the size of the team.
enum FinType : int { kReachLayer = 4, kFillTeam = 5, kWearCard = 6, kWinWildStar = 7 };

constexpr int kLastFreeGuide = 60;
/// The free guides of the side modes are numbered from here on; those below are the camp's and the abyss's.
constexpr int kFirstSideModeGuide = 30;
/// The lesson that the first area's boss's layer gives as the party comes onto it.
constexpr int kBossLayerGuide = 9;
constexpr int kFullTeamStep = 1030;
constexpr int kGiftPetQuality = 1;
/// The lesson of cards, and the card that the camp keeps for it: the cave rat's, which every class can wear.
constexpr int kCardLesson = 10020;
constexpr int kLessonCard = 5001;

proto::guideInfo& guideOf(Account& account) {
    return account.state<proto::guideInfo>();
}

Row currentStep(Account& account) {
    return CsvParser::getFilteredData("guide", {{"pre", *guideOf(account).guide_id}});
}

void moveTo(Account& account, std::int64_t stepID) {
    guideOf(account).guide_id = stepID;
    // Before the step's news, so that the lesson that comes has its card.
    keepLessonCard(account);
    account.push(proto::guide_sync{{.guide_id = stepID}});
}

/// Returns the push that tells of it.
proto::guide_sync markFree(Account& account, std::int64_t id, bool isDone) {
    require(id >= 1 && id <= kLastFreeGuide);
    const auto [field, mask] = InfoGuide::freeBitOf(static_cast<int>(id));
    auto& bits = guideOf(account).free[field];
    bits = isDone ? *bits | mask : *bits & ~mask;
    proto::guide_sync change;
    change.free[field] = bits;
    return change;
}

bool isMet(Account& account, const Row& step) {
    const int goal = step.integer("fin_value");
    switch (step.integer("fin_type")) {
    // Reaching the layer is not the end: the step goes on there, with the way down shut, till the party is home.
    case kReachLayer: return false;
    case kFillTeam: return std::ssize(teamOf(account)) >= goal;
    case kWearCard: return wearsAnyCard(account);
    case kWinWildStar: return hasWonWildStar(account);
    default: return false;
    }
}

void finish(Account& account, const proto::guide_finish& request, proto::guide_finish::Reply&) {
    // Both sides may see that a step is done.
    if (request.guide_id <= guideOf(account).guide_id) return;
    const Row step = currentStep(account);
    require(step && step.id() == request.guide_id);
    moveTo(account, step.id());
    advanceTutorial(account);
}

void hatchGift(Account& account, const proto::guide_pet_get&, proto::guide_pet_get::Reply& reply) {
    proto::guideInfo& guide = guideOf(account);
    require(guide.pet_state == InfoGuide::PetState::kHatching && account.now() >= guide.pet_time);
    reply.id = addPet(account, CsvParser::getCsvList("pet").at(0).id(), kGiftPetQuality);
    guide.pet_state = InfoGuide::PetState::kOver;
    account.push(proto::guide_sync{{.pet_state = guide.pet_state}});
}

}

void keepLessonCard(Account& account) {
    const Row step = currentStep(account);
    const std::vector<proto::heroInfo> team = teamOf(account);
    if (step && step.id() == kCardLesson && !team.empty() && !wearsAnyCard(account))
        keepCardFor(account, team.front(), kLessonCard);
}

void bringTutorialUpToDate(Account& account) {
    proto::guideInfo& guide = guideOf(account);
    // A step that the tutorial no longer has was the last of the older one, which the account has finished.
    if (guide.guide_id != 0 && !CsvParser::findCsvData("guide", static_cast<int>(*guide.guide_id)))
        guide.guide_id = *CsvParser::getMaxID("guide");
    keepLessonCard(account);
}

void startTutorial(Account& account) {
    guideOf(account) = {.guide_id = 0, .pet_state = InfoGuide::PetState::kUnfound};
    for (int id = 1; id <= kLastFreeGuide; ++id) markFree(account, id, !CsvParser::findCsvData("guide_free", id));
}

void skipTutorial(Account& account) {
    guideOf(account).guide_id = *CsvParser::getMaxID("guide");
    for (int id = 1; id <= kLastFreeGuide; ++id) markFree(account, id, true);
}

void finishFirstHourGuides(Account& account) {
    guideOf(account).guide_id = *CsvParser::getMaxID("guide");
    for (int id = 1; id < kFirstSideModeGuide; ++id) markFree(account, id, true);
}

void finishGuidesBeforeTheBoss(Account& account) {
    finishFirstHourGuides(account);
    markFree(account, kBossLayerGuide, !CsvParser::findCsvData("guide_free", kBossLayerGuide));
}

void advanceTutorial(Account& account) {
    for (Row step = currentStep(account); step && isMet(account, step); step = currentStep(account)) {
        moveTo(account, step.id());
    }
}

void finishLayerLesson(Account& account, std::int64_t layerLeft) {
    const Row step = currentStep(account);
    if (!step || step.integer("fin_type") != kReachLayer || layerLeft < step.integer("fin_value")) return;
    moveTo(account, step.id());
    advanceTutorial(account);
}

bool isHiringFirstParty(Account& account) {
    return guideOf(account).guide_id < kFullTeamStep;
}

void addGuide(Server& server) {
    server.onNewAccount(startTutorial);
    server.answerWithState<proto::guide_query, proto::guideInfo>();
    server.on<proto::guide_finish>(finish);
    server.on<proto::guide_free_finish>(
        [](Account& account, const auto& request, auto&) { account.push(markFree(account, request.guide_id, true)); });
    server.on<proto::guide_pet_get>(hatchGift);

    server.on<proto::gm_guide>([](Account& account, const auto& request, auto&) {
        const Row step = CsvParser::findCsvData("guide", request.id);
        require(account.server().options().devMode && step);
        moveTo(account, step.integer("pre"));
    });
    server.on<proto::gm_guide_free>([](Account& account, const auto& request, auto&) {
        require(account.server().options().devMode);
        account.push(markFree(account, request.id, request.is_fin == 1));
    });
}

}
