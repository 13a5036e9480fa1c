// What holds for all players: parameters, languages and world values. A test sets them in the world's state.

#include "standin/world.h"

#include "proto/lang.h"
#include "proto/params.h"
#include "proto/world.h"
#include "runtime/csv_parser.h"
#include "standin/frame/server.h"

namespace standin {
namespace {

// Answers a query from the world's state, the same for each account. The state is read at every
// request, so a value set later is seen at once.
template <class Query, class State>
void answerWithWorldState(Server& server) {
    server.on<Query>([&server](Account&, const Query&, typename Query::Reply& reply) {
        proto::merge(reply, server.world().state<State>());
    });
}

// Stand in while the world's state has no list; the area value is the highest id in its table.
std::vector<proto::worldValue> openingValues() {
    return {{.id = "abyss_area", .value = CsvParser::getMaxID("abyss_area")},
            {.id = "arena_ranking_level_B", .value = 20},
            {.id = "arena_ranking_level_A", .value = 40}};
}

}

std::int64_t worldValueOf(Server& server, std::string_view id) {
    // A list that is set replaces the opening values as a whole: if it holds one value, the others
    // read 0.
    for (const proto::worldValue& value : server.world().state<proto::worldList>().list.valueOr(openingValues())) {
        if (value.id == id) return value.value;
    }
    return 0;
}

void addWorld(Server& server) {
    answerWithWorldState<proto::params_query, proto::paramList>(server);
    answerWithWorldState<proto::lang_query, proto::langList>(server);
    server.on<proto::world_query>([&server](Account&, const auto&, auto& reply) {
        // Uses the same fallback as `worldValueOf`, so client and server agree.
        reply.list = server.world().state<proto::worldList>().list.valueOr(openingValues());
    });
}

}
