// How far an account has come: its chapter, the features that it has been shown, and its gather marks.

#include "standin/progress.h"

#include "proto/chapter.h"
#include "proto/function.h"
#include "proto/gather.h"
#include "runtime/csv_parser.h"
#include "standin/frame/server.h"

#include <algorithm>

namespace standin {
namespace {

/// The state lists the features that have been introduced.
bool isGuided(Account& account, std::int64_t tag) {
    return std::ranges::any_of(*account.state<proto::functionList>().list,
                               [tag](const proto::functionInfo& feature) { return feature.tag == tag; });
}

// A tag that is already listed is not stored again but is still pushed, so the push covers the
// whole request.
void guide(Account& account, const proto::function_guide& request, proto::function_guide::Reply&) {
    proto::function_sync push;
    for (const proto::functionTag& entry : request.tag_arr) {
        require(bool(CsvParser::findCsvData("function_open", entry.tag)), "function_unknown");
        const proto::functionInfo feature{.tag = entry.tag, .guided = 1};
        if (!isGuided(account, entry.tag)) account.state<proto::functionList>().list.edit().push_back(feature);
        push.list.edit().push_back(feature);
    }
    account.push(push);
}

}

void markGathered(Account& account, int gatherID) {
    auto& marks = account.state<proto::gatherList>().list.edit();
    // Tested before the append, so the list holds an id at most once.
    require(std::ranges::none_of(marks, [=](const auto& mark) { return mark.gather_id == gatherID; }), "gather_used");
    marks.push_back({.gather_id = gatherID});
    account.push(proto::gather_sync{{.list = std::vector{marks.back()}}});
}

// Adds just the features that the list lacks, so earlier entries stay and a second run changes
// nothing. Nothing is pushed; a later function_query shows the result.
void introduceFeatures(Account& account) {
    auto& features = account.state<proto::functionList>().list.edit();
    for (const Row& row : CsvParser::getCsvRaw("function_open")) {
        if (!isGuided(account, row.id())) features.push_back({.tag = row.id(), .guided = 1});
    }
}

void addProgress(Server& server) {
    // The chapter query answers with the state as it is, so a new account needs its first chapter
    // written here.
    server.onNewAccount([](Account& account) { account.state<proto::chapterInfo>() = {.chapter_id = 1, .max_id = 1}; });
    server.answerWithState<proto::chapter_query, proto::chapterInfo>();
    server.answerWithState<proto::gather_query, proto::gatherList>();

    server.on<proto::function_query>([](Account& account, const auto&, auto& reply) {
        // The state holds only introduced features, so the answer is built from the sheet: with
        // rows 1, 2 and 3 and a state that lists 2, the flags are 0, 1 and 0.
        for (const Row& row : CsvParser::getCsvRaw("function_open")) {
            reply.list.edit().push_back({.tag = row.id(), .guided = isGuided(account, row.id()) ? 1 : 0});
        }
    });
    server.on<proto::function_guide>(guide);
}

}
