/*
 * Fetches stories from the server and turns the record of a boss or an elite into text. For the
 * text, the JSON pack leads to the abyss and monster rows and the abyss to its terrain;
 * LinesManager then supplies a line, and fillTags puts the names into it. No story is stored here:
 * a reply becomes a record that is announced and handed to the caller.
 */
#include "model/bard/info_bard.h"

#include "base/json.h"
#include "model/story/lines_manager.h"
#include "net/connection.h"
#include "proto/bard.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "runtime/ubb.h"

#include <map>

namespace InfoBard {
namespace {

/// Every story told from a record, of a boss and of an elite alike.
constexpr int kRecordStory = 1;
constexpr const char* kShortText = "text_1";
constexpr const char* kLongText = "text_2";

std::optional<std::vector<std::string>> namesOf(const Field<std::string>& text) {
    if (!text.has()) return std::nullopt;
    // Empty text means a list without names, which is not the same as an absent one.
    if (text->empty()) return std::vector<std::string>{};
    const std::optional<Value> decoded = Json::tryDecode(*text);
    if (!decoded || !decoded->isArray()) return std::nullopt;
    std::vector<std::string> names;
    // An element that is not text is kept in its JSON form, so the number 7 becomes the name "7".
    for (const Value& name : decoded->items()) names.push_back(name.isText() ? name.text() : Json::encode(name));
    return names;
}

StoryRef storyOf(const proto::bardStory& reply) {
    // The id alone tells a story from an empty reply.
    if (!reply.id.has()) return {};
    return make<Story>(Story{.id = reply.id,
                             .hash = reply.hash,
                             .type = static_cast<int>(*reply.type),
                             .seed = reply.seed,
                             .pack = reply.pack,
                             .like_names = namesOf(reply.like_names),
                             .likes = reply.likes,
                             .liked = static_cast<int>(*reply.liked)});
}

std::optional<std::string> parse(const Story& story, const char* column) {
    if (story.type != TYPE::BOSS && story.type != TYPE::ELITE) return std::nullopt;
    const std::optional<Value> pack = Json::tryDecode(story.pack);
    if (!pack || !pack->isObject()) return std::nullopt;
    const Row abyss = CsvParser::findCsvData("abyss", (*pack)["dunID"].integer());
    if (!abyss) return std::nullopt;
    const Row monster = CsvParser::findCsvData("monster", (*pack)["monID"].integer());
    const Row terrain = CsvParser::findCsvData("abyss_terrain", abyss.text("map_type"));
    if (!monster || !terrain) return std::nullopt;
    // The seed comes from the record, not from a draw made here. The long and the short text ask
    // with the same arguments and differ only in the column they read.
    const Row line =
        LinesManager::getBard(kRecordStory, static_cast<int>(story.seed), {.map_type = abyss.text("map_type")});
    if (!line) return std::nullopt;
    const Value& name = (*pack)["name"];
    // The name is made plain so that markup in it has no effect. One that is neither text nor a
    // number becomes empty.
    return fillTags(line.text(column), {{"name", Ubb::plain(name.isText() || name.isNumber() ? name.text() : "")},
                                        {"abyss", terrain.text("name")},
                                        {"monster", monster.text("name")}});
}

}

void listen(OnStory onSuccess, OnError onFailure) {
    Connection::request(
        proto::bard_listen{},
        [=](const proto::bard_listen::Reply& reply) {
            const StoryRef story = storyOf(reply);
            // Listeners and the caller receive the same record, which may be absent.
            notify::dispatch(kListen, story);
            onSuccess(story);
        },
        onFailure);
}

void like(std::int64_t id, const std::string& hash, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::bard_like{.id = id, .hash = hash}, onSuccess, onFailure);
}

std::optional<std::string> parseLong(const Story& story) {
    return parse(story, kLongText);
}

std::optional<std::string> parseShort(const Story& story) {
    return parse(story, kShortText);
}

std::string fillTags(std::string_view text, const std::map<std::string, std::string, std::less<>>& values) {
    std::string filled;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        // Without a closing brace ahead there are no more tags, and the rest is copied as it
        // stands. A closing brace before the first opening one is plain text too.
        if (close == std::string_view::npos) break;
        // The innermost tag: a brace that opens again before this one closes starts the tag.
        const std::size_t inner = text.rfind('{', close);
        // In "{a{name}" the closing brace is at 7 and the search back from it finds 2, so "{a" is
        // copied and "name" is the tag. The search finds at least the brace at open, so inner
        // never falls before at.
        filled += text.substr(at, inner - at);
        const std::string_view tag = text.substr(inner + 1, close - inner - 1);
        const auto found = values.find(tag);
        filled += found == values.end() ? std::string(tag) : found->second;
        at = close + 1;
    }
    filled += text.substr(std::min(at, text.size()));
    return filled;
}

}
