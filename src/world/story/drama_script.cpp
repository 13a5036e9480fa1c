/*
 * Turns the JSON text of a story into a DramaScript that callers can read but not change. `load`
 * fetches the text by name and passes it to `decode`, which checks it, reads the settings and then
 * files each group of events under its frame.
 */
#include "world/story/drama_script.h"

#include "base/json.h"
#include "runtime/conf_parser.h"
#include "runtime/log.h"
#include "runtime/resources.h"

namespace {

std::vector<DramaScript::Event> readGroup(const Value& group) {
    std::vector<DramaScript::Event> events;
    for (const Value& written : group.items()) {
        DramaScript::Event& event = events.emplace_back();
        event.code = written["code"].text();
        for (const Value& param : written["param"].items()) event.param.push_back(param.text());
    }
    return events;
}

}

Ref<const DramaScript> DramaScript::load(const std::string& name) {
    const auto text = Resources::getFileString("res/drama/" + name + ".json");
    if (!text) {
        Log::warn("the story {} is missing or broken", name);
        return {};
    }
    return decode(*text, name);
}

Ref<const DramaScript> DramaScript::decode(std::string_view text, const std::string& name) {
    const auto file = Json::tryDecode(text);
    if (!file || !file->isObject()) {
        Log::warn("the story {} is missing or broken", name);
        return {};
    }

    // The text of "param" is itself a piece of configuration, so it has to go through ConfParser
    // before its keys can be read.
    const Value param = ConfParser::parse((*file)["param"].text());
    const auto script = make<DramaScript>();
    // A negative "is_drama" counts as 0, which stands for no curtain.
    script->dramaType = std::max(0, static_cast<int>(param["is_drama"].integer()));
    script->needsClearUi = param["ui_clear"].integer() == 1;
    script->locksPopUps = param["pop_lock"].integer() == 1;
    script->max = static_cast<int>((*file)["max"].integer());
    script->mapName = (*file)["mapName"].text();
    for (const Value& entry : (*file)["events"].items()) {
        // Groups with the same position do not add up: the later one replaces the earlier.
        script->timeline[static_cast<int>(entry["position"].integer())] = readGroup(entry["group"]);
    }
    return script;
}
