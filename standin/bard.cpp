// The bard's stories: deeds of all players, kept in the world's state. A listener hears one of another player's at
// random, and may like it once.

#include "proto/bard.h"
#include "base/json.h"
#include "base/value.h"
#include "proto/user.h"
#include "standin/frame/server.h"
#include "standin/likes.h"

#include <algorithm>

namespace standin {
namespace {

proto::bardTales& talesOf(Server& server) {
    return server.world().state<proto::bardTales>();
}

// Mixes only the id and the seed, so the same story gives the same text each time, and `like` can
// compute it again to check a request. With id 1 and seed 0 it is 9e3779b1.
std::string hashOf(const proto::bardStory& story) {
    return fmt::format("{:x}", (*story.id * 2654435761U) ^ static_cast<std::uint64_t>(*story.seed));
}

void listen(Account& account, const proto::bard_listen&, proto::bard_listen::Reply& reply) {
    std::vector<proto::bardDeed*> told;
    for (proto::bardDeed& deed : talesOf(account.server()).deeds.edit()) {
        if (deed.owner != account.id()) told.push_back(&deed);
    }
    // With no deed of another player the reply stays as it came, without story, names or hash.
    if (told.empty()) return;
    // The roll counts from 1, the vector from 0: with three candidates, a roll of 3 picks index 2.
    const proto::bardDeed& deed = *told[static_cast<std::size_t>(account.server().roll(1, std::ssize(told)) - 1)];
    proto::merge(reply, *deed.story);
    Value names = Value::array();
    for (const std::string& name : *deed.names) names.push(name);
    // A story without likes sends an empty string, not the text of an empty array.
    reply.like_names = deed.names->empty() ? std::string() : Json::encode(names);
    reply.likes = std::ssize(*deed.liked_by);
    reply.liked = std::ranges::count(*deed.liked_by, account.id()) > 0 ? 1 : 0;
    reply.hash = hashOf(*deed.story);
}

void like(Account& account, const proto::bard_like& request, proto::bard_like::Reply&) {
    auto& deeds = talesOf(account.server()).deeds.edit();
    const auto found = std::ranges::find_if(deeds, [&](const auto& deed) { return deed.story->id == request.id; });
    // The check against end() comes first, since the hash is read through the iterator.
    require(found != deeds.end() && request.hash == hashOf(*found->story), "bard_no_story");
    require(std::ranges::count(*found->liked_by, account.id()) == 0, "bard_liked");
    // The id and the nickname are added together, so both lists stay in step; the id is what bars
    // a second like.
    found->liked_by.edit().push_back(account.id());
    found->names.edit().push_back(account.state<proto::userInfo>().nickname);
    giveLike(account, account.server().findAccount(*found->owner));
}

}

void tellDeed(Account& account, int type, int dunID, int monID, int seed) {
    const proto::userInfo& user = account.state<proto::userInfo>();
    // Starting from 0 gives the first story id 1; after ids 1, 2 and 5 the next is 6.
    std::int64_t last = 0;
    for (const proto::bardDeed& told : *talesOf(account.server()).deeds) last = std::max(last, *told.story->id);
    proto::bardDeed deed{.owner = account.id()};
    deed.story = proto::bardStory{
        .id = last + 1,
        .type = type,
        .seed = seed,
        .pack = Json::encode(Value::object({{"dunID", dunID}, {"monID", monID}, {"name", *user.nickname}}))};
    talesOf(account.server()).deeds.edit().push_back(deed);
}

void addBard(Server& server) {
    server.on<proto::bard_listen>(listen);
    server.on<proto::bard_like>(like);
}

}
