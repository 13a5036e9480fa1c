/*
 * Turns the JSON text in which other players' heroes arrive into hero records, leaving out what
 * does not hold up. Text that does not decode gives an empty result, and each look goes through a
 * wrapper that catches Error, so one bad hero does not cost the rest of the team. The hero's own
 * fields are converted first and the equipment is added slot by slot.
 */
#include "model/online/online_camp.h"

#include "base/error.h"
#include "base/json.h"
#include "base/wire/record.h"
#include "runtime/csv_parser.h"
#include "runtime/spine_helper.h"

namespace OnlineCamp {
namespace {

/// A team on a shared map has at most this many heroes.
constexpr std::size_t kTeamSize = 3;
/// Pieces are kept under the slots "1" to this.
constexpr int kEquipSlots = 9;
constexpr int kSkillChoices = 5;

std::optional<proto::equipInfo> decodePiece(const Value& piece) {
    if (!piece.isObject()) return std::nullopt;
    const auto equip = proto::fromValue<proto::equipInfo>(piece);
    if (!CsvParser::findCsvData("equip", *equip.base_id)) return std::nullopt;
    return equip;
}

std::vector<proto::equipInfo> decodeEquips(const Value& equips) {
    std::vector<proto::equipInfo> pieces;
    for (int slot = 1; slot <= kEquipSlots; ++slot) {
        const Value& piece = equips[std::to_string(slot)];
        // A slot that holds no object is skipped, but an Error raised while converting a piece is
        // not caught here and drops the whole hero.
        if (const auto equip = decodePiece(piece)) pieces.push_back(*equip);
    }
    return pieces;
}

std::optional<proto::heroInfo> decodeHero(const Value& look) {
    if (!look.isObject()) return std::nullopt;
    Value bare = look;
    // The equipment is keyed by slot, so it is taken out of the copy and converted apart from the
    // other fields.
    bare.erase("equips");
    proto::heroInfo hero = proto::fromValue<proto::heroInfo>(bare);
    if (!CsvParser::findCsvData("hero", *hero.base_id)) return std::nullopt;
    if (!SpineHelper::isPlainModelName(*hero.body) || !SpineHelper::isPlainModelName(*hero.hair)) return std::nullopt;
    if (look.has("equips")) {
        if (!look["equips"].isObject()) return std::nullopt;
        hero.equips = decodeEquips(look["equips"]);
    }
    hero.level = 1;
    hero.quality = 0;
    for (int n = 1; n <= kSkillChoices; ++n) hero.skill_enc[n] = 0;
    return hero;
}

/// What comes from another player is checked, and a look of the wrong kind counts as none.
std::optional<proto::heroInfo> tryDecodeHero(const Value& look) {
    try {
        return decodeHero(look);
    } catch (const Error&) {
        return std::nullopt;
    }
}

}

std::vector<proto::heroInfo> decodeAppear(const std::string& appear) {
    const std::optional<Value> decoded = Json::tryDecode(appear);
    if (!decoded || !decoded->isObject() || !(*decoded)["team"].isArray()) return {};
    std::vector<proto::heroInfo> team;
    for (const Value& look : (*decoded)["team"].items()) {
        // Counts decoded heroes, not looks: with one bad look among four, the other three still
        // make the team.
        if (team.size() == kTeamSize) break;
        if (auto hero = tryDecodeHero(look)) team.push_back(std::move(*hero));
    }
    return team;
}

std::optional<proto::heroInfo> decodeLook(const std::string& look) {
    const std::optional<Value> decoded = Json::tryDecode(look);
    return decoded ? tryDecodeHero(*decoded) : std::nullopt;
}

}
