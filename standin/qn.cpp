// The questionnaire, on the world server's HTTP side. Its paths name no player, so the stand-in keeps one set of
// answers for the whole server.

#include "proto/qn.h"
#include "base/json.h"
#include "base/value.h"
#include "runtime/cell.h"

#include "standin/frame/refusal.h"
#include "standin/frame/server.h"
#include <algorithm>

namespace standin {

// Both handlers work on the list in the world's state and hold a reference to the server, which
// must outlive them.
void addQn(Server& server) {
    server.web().onPath("/qn/query", [&server](const WebRequest&) {
        Value list = Value::array();
        for (const auto& answer : *server.world().state<proto::qnAnswers>().list) {
            list.push(Value::object({{"qn_id", *answer.qn_id}, {"content", *answer.content}}));
        }
        return WebAnswer{.body = Json::encode(Value::object({{"list", list}}))};
    });
    server.web().onPath("/qn/commit", [&server](const WebRequest& request) {
        const std::optional<double> id = toNumber(request.fields["qn_id"].text());
        // A missing or non-numeric id is answered like one below 1, with an error in the JSON
        // body. A fraction is cut off further down, so 3.7 is filed under 3.
        if (!id || *id < 1) return WebAnswer{.body = Json::encode(Value::object({{"err", "bad_request"}}))};
        auto& list = server.world().state<proto::qnAnswers>().list.edit();
        const auto found =
            std::ranges::find(list, static_cast<std::int64_t>(*id), [](const auto& a) { return *a.qn_id; });
        const proto::qnAnswer answer{.qn_id = static_cast<std::int64_t>(*id),
                                     .content = request.fields["content"].text()};
        // A repeated commit replaces the earlier answer in its place, so there is one entry for an
        // id and the query lists them in the order of their first commit.
        if (found == list.end()) {
            list.push_back(answer);
        } else {
            *found = answer;
        }
        return WebAnswer{.body = "{}"};
    });
}

}
