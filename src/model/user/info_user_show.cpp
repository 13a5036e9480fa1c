/*
 * Keeps which id stands in each place of the showcases, in one map by kind and place, and builds
 * the player's card from it. A query replaces the map, and a push overwrites only the places that
 * it names. The map holds bare ids: level, quality, weight and the like are read from the hero,
 * pet and fishing models whenever the card is built, so the card shows their present state.
 */
#include "model/user/info_user_show.h"

#include "base/json.h"
#include "base/value.h"
#include "model/arena/info_arena.h"
#include "model/fishing/info_fishing.h"
#include "model/hero/info_hero.h"
#include "model/home/info_home.h"
#include "model/likes/info_likes.h"
#include "model/load_then.h"
#include "model/online/online_camp.h"
#include "model/pet/info_pet.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "runtime/manager_info.h"
#include "runtime/ports/map_state.h"

#include <algorithm>
#include <map>

namespace InfoUserShow {
namespace {

/// By kind and place.
std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> shown;

// An entry with id 0 is stored like any other, and that is how a place is emptied. Places that are
// not named keep their ids.
void take(const proto::showList& entries) {
    for (const proto::showEntry& entry : entries.list) shown[{entry.type, entry.index}] = entry.id;
}

// Gives exactly kPlaces ids, with 0 for an empty place: 7 in place 1 and 9 in place 3 give 7, 0,
// 9. Reading a place that the map lacks adds it with 0, which means the same.
std::vector<std::int64_t> idsOf(int kind) {
    std::vector<std::int64_t> ids;
    for (int place = 1; place <= kPlaces; ++place) ids.push_back(shown[{kind, place}]);
    return ids;
}

// The record's `id` is written as "_id", the others under their own names. The fields are looked
// up by text, so a renamed field of the record must be renamed in the lists below too.
std::string summaryOf(wire::RecordView record, std::initializer_list<std::string_view> fields) {
    Value summary = Value::object({{"_id", proto::getField(record, "id")}});
    for (const std::string_view field : fields) summary.set(field, proto::getField(record, field));
    return Json::encode(summary);
}

std::string describeHero(std::int64_t id) {
    const auto hero = InfoHero::getHero(id);
    return hero ? summaryOf(*hero, {"level", "body", "hair", "quality", "base_id"}) : "";
}

std::string describePet(std::int64_t id) {
    const auto pet = InfoPet::getPet(id);
    return pet ? summaryOf(*pet, {"level", "quality", "base_id"}) : "";
}

// Here the id is that of the species and not of a single catch, so it goes out as "base_id" and
// there is no "_id".
std::string describeFish(std::int64_t id) {
    const auto best = InfoFishing::getBestWeight(static_cast<int>(id));
    if (!best) return "";
    return Json::encode(Value::object({{"weight", best->best_weight}, {"count", best->count}, {"base_id", id}}));
}

// The text at position n belongs to place n + 1. Empty places give empty texts instead of being
// left out, so that the later ones do not move up.
std::vector<std::string> describeAll(int kind, std::string (*describe)(std::int64_t)) {
    std::vector<std::string> texts;
    for (const std::int64_t id : idsOf(kind)) texts.push_back(id != 0 ? describe(id) : "");
    return texts;
}

}

void init() {
    Connection::listen<proto::user_show_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::user_show_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::showList& all) {
    // Places that the reply does not name must end up empty, which take alone would not do.
    shown.clear();
    take(all);
}

void sync(const proto::showList& changed) {
    take(changed);
    ManagerInfo::dataChange(InfoUserShow::kTopic);
    // Only medals are seen by others on the map or in a room, so a push without one ends here,
    // after the listeners have been told.
    if (std::ranges::none_of(*changed.list, [](const auto& entry) { return entry.type == TYPE::MEDAL; })) return;
    if (OnlineCamp::isOnline()) ports::refreshPlayerTitle();
    if (OnlineCamp::inRoom()) OnlineCamp::updateMedals();
}

void setUserInfo(int kind, int index, std::int64_t id, OnReply<proto::user_show_set> onSuccess, OnError onFailure) {
    Connection::request(proto::user_show_set{{.type = kind, .index = index, .id = id}}, onSuccess, onFailure);
}

// Empty places are left out, unlike in idsOf: 7, 0, 9 becomes 7, 9, so a position in the result is
// not a place number.
std::vector<int> getMedals() {
    std::vector<int> medals;
    for (const std::int64_t id : idsOf(TYPE::MEDAL)) {
        if (id != 0) medals.push_back(static_cast<int>(id));
    }
    return medals;
}

proto::publicCard getUserInfo() {
    proto::publicCard card{InfoUser::getUserInfo()};
    card.nickname = InfoUser::getNickName();
    card.nicklang = InfoUser::getNickAndLang().nicklang;
    card.arena_points = InfoArena::selfPoints();
    // The medals go as bare ids with 0 for an empty place; the other three kinds go as JSON texts.
    card.medal_arr = idsOf(TYPE::MEDAL);
    card.fish_arr = describeAll(TYPE::FISH, describeFish);
    card.hero_arr = describeAll(TYPE::HERO, describeHero);
    card.pet_arr = describeAll(TYPE::PET, describePet);
    // Without a guild its three fields stay unset, and the guild's info is not read.
    if (InfoUnion::hasUnion()) {
        const Ref<const proto::unionInfo> guild = InfoUnion::getUnionInfo();
        card.union_id = guild->union_id;
        card.union_name = guild->union_name;
        card.union_lang = guild->lang;
    }
    card.home_map_id = InfoHome::getMapID();
    card.home_is_public = InfoHome::isPublic() ? 1 : 0;
    card.likes = InfoLikes::countLikes();
    return card;
}

}
