/*
 * Keeps each account's settings in one record: a query returns it, a set merges the request into
 * it, and ignore marks live inside it as JSON text.
 */
#include "proto/vars.h"
#include "base/json.h"
#include "standin/frame/server.h"

namespace standin {

void addVars(Server& server) {
    server.onNewAccount([](Account& account) { account.state<proto::varsInfo>().autolock = 0; });
    server.answerWithState<proto::vars_query, proto::varsInfo>();
    server.on<proto::vars_set>(
        [](Account& account, const auto& request, auto&) { proto::merge(account.state<proto::varsInfo>(), request); });

    server.on<proto::vars_set_ignore>([](Account& account, const auto& request, auto& reply) {
        Field<std::string>& record = account.state<proto::varsInfo>().ignore_record;
        // Text that does not parse starts over as an empty object; marking an index again replaces
        // its time.
        Value marks = Json::tryDecode(*record).value_or(Value::object());
        marks.set(std::to_string(*request.index), account.now());
        record = Json::encode(marks);
        reply.time = account.now();
    });
}

}
