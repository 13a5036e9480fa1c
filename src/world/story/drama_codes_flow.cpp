#include "base/json.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/guide/info_guide.h"
#include "runtime/notify.h"
#include "runtime/string_util.h"
#include "runtime/ta_helper.h"
#include "ui/alert.h"
#include "world/story/drama_code.h"
#include "world/story/drama_manager.h"

namespace DramaManager {
namespace {

struct NamedCall {
    std::string_view name;
    void (*run)(const Value& arguments);
};

int firstInteger(const Value& arguments) {
    return toInteger(arguments[0].number());
}

/// All that "global_call" can reach.
constexpr NamedCall kNamedCalls[] = {
    {"Alert.open", [](const Value& arguments) { Alert::open(arguments[0].text()); }},
    {"InfoDungeon.enterCamp", [](const Value&) { InfoDungeon::enterCamp(); }},
    {"InfoDungeon.jumpToEnter", [](const Value&) { InfoDungeon::jumpToEnter(); }},
    {"InfoGuide.skipStep", [](const Value& arguments) { InfoGuide::skipStep(firstInteger(arguments)); }},
    {"TaHelper.taGuideDetail", [](const Value& arguments) { TaHelper::taGuideDetail(firstInteger(arguments)); }},
};

/// "(1, 'two', true)" as a list; absent unless it holds literals only.
std::optional<Value> parseLiterals(std::string_view text) {
    if (text.empty()) return Value::array();
    if (!text.ends_with(')')) return std::nullopt;
    std::string list = fmt::format("[{}]", text.substr(1, text.size() - 2));
    if (list.find('"') == std::string::npos) std::ranges::replace(list, '\'', '"');
    const auto literals = Json::tryDecode(list);
    const auto isLiteral = [](const Value& value) { return value.isNumber() || value.isText() || value.isBool(); };
    return literals && std::ranges::all_of(literals->items(), isLiteral) ? literals : std::nullopt;
}

void globalCall(const Args& args) {
    const std::string text = StringUtil::trim(args.text(0));
    const std::size_t nameEnd = std::min(text.find('('), text.size());
    const auto call = std::ranges::find(kNamedCalls, StringUtil::trim(text.substr(0, nameEnd)), &NamedCall::name);
    const auto arguments = parseLiterals(text.substr(nameEnd));
    if (call == std::end(kNamedCalls) || !arguments) throw Unresolved{"the call " + text};
    call->run(*arguments);
}

void freeze(const Args&) {
    setFreeze(true);
}

void handOver(const Args& args) {
    const Start next{.name = args.text(0), .superName = getRealName()};
    over(false);
    start(next);
}

void pauseNotify(const Args& args) {
    const std::string& event = args.text(0);
    const auto arguments = args.has(1) ? StringUtil::split(args.text(1), ",") : std::vector<std::string>();
    setFreeze(true);
    showCurtain(false);
    notify::dispatch(EventName(event), Payload(arguments));
}

constexpr Code kDramaCodesFlowCodes[] = {
    {"freeze", freeze, OnSkip::kStop},
    {"continue", freeze, OnSkip::kStop},
    {"drama", handOver},
    {"drama-over", [](const Args&) { over(true); }},
    {"go-branch", [](const Args& args) { goBranch(args.text(0)); }, OnSkip::kStop},
    {"go-trunk", [](const Args&) { backToTrunk(); }},
    {"pause-notify", pauseNotify, OnSkip::kStop},
    {"global_call", globalCall},
};

}

std::span<const Code> flowCodes() {
    return kDramaCodesFlowCodes;
}

}
