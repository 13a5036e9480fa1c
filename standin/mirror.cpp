/*
 * Raises the levels of mirror skills, either by a paid step of one level or by a developer's
 * direct setting. Both ways look up the skill by its type in the account's mirrorState, adding an
 * entry if there is none, and then push that one entry. The paid step names the row it wants to
 * reach, and the building, the level order and the price are taken from that row.
 */
#include "model/mirror/info_mirror.h"
#include "proto/gm.h"
#include "runtime/csv_parser.h"
#include "standin/building.h"
#include "standin/developer.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

namespace standin {
namespace {

void levelUp(Account& account, const proto::mirror_lvup& request, proto::mirror_lvup::Reply&) {
    const Row next = rowOf("mirror_skill", request.next_id);
    const Row step = CsvParser::getCsvData("building", next["need_building_id"]);
    require(buildingLevel(account, step.integer("tag")) >= step.integer("level"), "mirror_building_low");

    auto& skill = findOrAdd(account.state<proto::mirrorState>().list, &proto::mirrorInfo::type, next.integer("type"));
    // Steps can be neither skipped nor repeated: at level 2 only the row of level 3 passes. The
    // check stands before the payment, so a refused step costs nothing.
    require(skill.level + 1 == next.integer("level"));
    pay(account, InfoMirror::getMaterials(next));
    skill.level += 1;
    account.push(proto::mirror_sync{.list = std::vector{skill}});
}

/// The developer's level of a mirror skill: 0, or one that the sheet has for its type.
void setLevel(Account& account, const proto::gm_mirror_set_level& request, proto::gm_mirror_set_level::Reply&) {
    require(request.level == 0 || static_cast<bool>(CsvParser::getFilteredData(
                                      "mirror_skill", {{"type", request.type}, {"level", request.level}})));
    auto& skill = findOrAdd(account.state<proto::mirrorState>().list, &proto::mirrorInfo::type, *request.type);
    skill.level = *request.level;
    account.push(proto::mirror_sync{.list = std::vector{skill}});
}

}

void addMirror(Server& server) {
    server.answerWithState<proto::mirror_query, proto::mirrorState>();
    server.on<proto::mirror_lvup>(levelUp);
    onDeveloper<proto::gm_mirror_set_level>(server, setLevel);
}

}
