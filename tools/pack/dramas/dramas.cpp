/*
 * Turns each script block of the drama sources into a JSON file of timed events. The block's head
 * gives the name and options, and its body is read line by line, with "wait" moving the time on
 * and any other word becoming an event at the current time. While events are read, Chinese text is
 * handed to the text tables, and the rows and scripts they name are registered with the pack as
 * required. Errors carry the place of the line at fault.
 */
#include "tools/pack/dramas/dramas.h"

#include "base/json.h"
#include "tools/pack/pack.h"
#include "tools/pack/sheets/sheets.h"

#include <algorithm>

namespace pack {
namespace {

/// The codes whose first parameter is a row of the sheet of the same name.
constexpr std::string_view kRowCodes[] = {"dialog", "aside", "hint"};
/// The codes whose first parameter is another script.
constexpr std::string_view kScriptCodes[] = {"drama", "go-branch"};

std::string pathOf(std::string_view name) {
    // Whatever follows a colon is cut off: "feast:2" and "feast" both give res/drama/feast.json.
    return fmt::format("res/drama/{}.json", name.substr(0, name.find(':')));
}

std::string readParameter(Pack& pack, const std::string& word, const Place& place) {
    if (!hasChinese(word)) return unquoted(word);
    const Phrase phrase = parsePhrase(word);
    // The script keeps the source phrase, and the English goes to the text tables under it. A word
    // without Chinese is only freed of its quotes.
    pack.texts().addSourceText({phrase.source, pack.texts().englishOf(phrase, place)}, place);
    return phrase.source;
}

Value readEvent(Pack& pack, const std::vector<std::string>& parts, const Place& place) {
    const std::string& code = parts.front();
    Value params = Value::array();
    for (auto word = parts.begin() + 1; word != parts.end(); ++word) params.push(readParameter(pack, *word, place));
    if (std::ranges::count(kRowCodes, code) > 0) pack.sheets().requireRow(code, params[0].text(), place);
    if (std::ranges::count(kScriptCodes, code) > 0) pack.require({pathOf(params[0].text())}, place);
    return Value::object({{"code", code}, {"param", params}});
}

void readTimeline(Pack& pack, const std::vector<Line>& lines, Value& script) {
    // Ordered by position, so the groups come out in time order. Lines with no wait between them
    // share a group and keep their order in it.
    std::map<int, Value> groups;
    int position = 0;
    for (const Line& line : lines) {
        const std::vector<std::string> parts = words(line.text);
        if (parts.front() == "wait") {
            // A missing or surplus word gives 0, which fails the same check as a wait of 0 or
            // less.
            const int frames = parts.size() == 2 ? parseInteger(parts[1], line.place) : 0;
            if (frames <= 0) failAt(line.place, "\"wait\" takes a number of frames");
            position += frames;
            continue;
        }
        groups[position].push(readEvent(pack, parts, line.place));
        // The rest of a frame still runs after its script has ended: here it would, and again after the return.
        if (parts.front() == "go-branch") ++position;
    }
    // The end is where the last wait leads, not the last event: an event, "wait 30", an event and
    // "wait 20" give groups at 0 and 30 and a max of 50.
    script.set("max", position);
    script.set("events", Value::array());
    for (const auto& [at, group] : groups)
        script.edit("events").push(Value::object({{"position", at}, {"group", group}}));
}

void buildDrama(Pack& pack, const Block& block) {
    const Place& place = block.head.place;
    const std::vector<std::string> head = words(block.head.text);
    if (head.size() < 2 || head.front() != "script") failAt(place, "a script begins with \"script\" and its name");

    Value script;
    std::string param;
    for (auto word = head.begin() + 2; word != head.end(); ++word) {
        const Option option = parseOption(*word);
        if (option.name == "map") {
            script.set("mapName", option.value);
        } else if (option.name == "is_drama" || option.name == "ui_clear" || option.name == "pop_lock") {
            // These options are passed on as written, one to a line, and are not checked further
            // here.
            param += *word + "\n";
        } else {
            failAt(place, "a script has no option \"{}\"", option.name);
        }
    }
    script.set("param", param);
    readTimeline(pack, block.body, script);
    pack.write(pathOf(head[1]), Json::encode(script), place);
}

}

void buildDramas(Pack& pack) {
    for (const SourceFile& file : pack.sources("*/dramas/*.drama")) {
        for (const Block& block : file.blocks()) buildDrama(pack, block);
    }
}

}
