/*
 * Translates between game records and the JSON packs that chat links carry. The packOf() functions
 * write a name and an "info" array; read() parses such a pack, and fill() picks by message type
 * the function that rebuilds the record. Values are known by their position alone, so each
 * packOf() and its reader must keep the same order. A pack that fails a check leaves the link
 * without an entry, but with whatever name could be read and the default colour.
 */
#include "view/chat/chat_link.h"

#include "base/json.h"
#include "base/value.h"
#include "model/card/info_card.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "proto/records/card.h"
#include "proto/records/equip.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/csv_parser.h"
#include "runtime/spine_helper.h"
#include "ui/style.h"

#include <algorithm>
#include <memory>

namespace {

using OnlineChat::TYPE;

/// The pieces that a hero's link lists: the weapon and the armour.
constexpr int kShownPositions[] = {1, 5};
/// Sockets that a piece can have.
constexpr int kMostGems = 3;

/// The numbers of a pack's "info", in order; absent when one is of another kind.
std::optional<std::vector<std::int64_t>> numbersOf(const Value& info, std::size_t count) {
    // Longer arrays pass, because gems or a list of worn pieces may follow the fixed numbers.
    if (!info.isArray() || info.size() < count) return std::nullopt;
    std::vector<std::int64_t> numbers;
    for (std::size_t at = 0; at < count; ++at) {
        // One bad value rejects the whole pack, since skipping it would shift all later positions.
        if (!info[at].isInteger()) return std::nullopt;
        numbers.push_back(info[at].integer());
    }
    return numbers;
}

std::optional<proto::equipInfo> equipOf(const Value& info) {
    const auto numbers = numbersOf(info, 6);
    // Order: base_id, quality, enhance_level, socket count, dust_id, excellent, then the gems. An
    // unknown base_id rejects the piece; an unknown dust or gem only becomes 0.
    if (!numbers || !ChatLinks::hasRow("equip", (*numbers)[0])) return std::nullopt;
    const auto& n = *numbers;
    proto::equipInfo piece{.base_id = n[0], .quality = n[1], .excellent = n[5], .enhance_level = n[2]};
    piece.dust_id = ChatLinks::hasRow("equip_dust", n[4]) ? n[4] : 0;
    // The sockets are as many as the gems that follow, whatever the count says.
    const int sockets = std::clamp(static_cast<int>(n[3]), 0, std::min<int>(kMostGems, info.size() - 6));
    piece.slot = sockets;
    for (int socket = 1; socket <= sockets; ++socket) {
        // Sockets count from 1 and the first gem is at index 6, hence the 5.
        const Value& gem = info[5 + socket];
        // A bad gem leaves its socket at 0 rather than being skipped, so that later gems keep
        // their sockets.
        piece.gem[socket] = gem.isInteger() && ChatLinks::hasRow("item", gem.integer()) ? gem.integer() : 0;
    }
    return piece;
}

std::optional<proto::cardInfo> cardOf(const Value& info) {
    const auto numbers = numbersOf(info, 3);
    if (!numbers || !ChatLinks::hasRow("card", (*numbers)[0])) return std::nullopt;
    return proto::cardInfo{.base_id = (*numbers)[0], .level = (*numbers)[1], .star = (*numbers)[2]};
}

/// A worn piece as the hero's look needs it.
std::optional<proto::equipInfo> wornOf(const Value& worn) {
    if (!worn.isObject() || !worn["base_id"].isInteger() || !ChatLinks::hasRow("equip", worn["base_id"].integer())) {
        return std::nullopt;
    }
    // Just base_id and the illusion come from the pack; the other fields set here get fixed
    // values.
    proto::equipInfo piece{.base_id = worn["base_id"].integer(), .quality = 0, .level = 1, .drop_level = 1};
    for (int affix = 1; affix <= 5; ++affix) piece.prefix[affix] = piece.suffix[affix] = 0;
    piece.slot = 0;
    piece.dust_id = 0;
    // An unknown illusion is dropped without losing the piece.
    if (worn["illusion"].isInteger() && ChatLinks::hasRow("illusion", worn["illusion"].integer())) {
        piece.illusion = worn["illusion"].integer();
    }
    return piece;
}

std::optional<proto::heroInfo> heroOf(const Value& info, const std::string& name) {
    const auto numbers = numbersOf(info, 4);
    // Order: base_id, quality, level, gender, body, hair and, optionally, the worn pieces. Quality
    // comes before level here, unlike in the record.
    if (!numbers || !ChatLinks::hasRow("hero", (*numbers)[0]) || info.size() < 6 || !info[4].isText() ||
        !info[5].isText()) {
        return std::nullopt;
    }
    const std::string body = info[4].text();
    const std::string hair = info[5].text();
    // Both names are free text from another client, so they must pass this check before they
    // become part of the hero.
    if (!SpineHelper::isPlainModelName(body) || !SpineHelper::isPlainModelName(hair)) return std::nullopt;
    const auto& n = *numbers;
    proto::heroInfo hero{.base_id = n[0], .level = n[2], .quality = n[1], .name = name, .gender = n[3]};
    hero.body = body;
    hero.hair = hair;
    std::vector<proto::equipInfo> worn;
    // A missing list, or a value that is no array, still gives a valid hero, only without worn
    // pieces.
    if (info.size() > 6 && info[6].isArray()) {
        for (const Value& entry : info[6].items()) {
            // The limit counts accepted pieces, not entries: of three entries with an unknown
            // first one, the second and third are kept.
            if (worn.size() == std::size(kShownPositions)) break;
            if (const auto piece = wornOf(entry)) worn.push_back(*piece);
        }
    }
    hero.showEquips = worn;
    return hero;
}

std::optional<proto::petInfo> petOf(const Value& info, const std::string& name) {
    const auto numbers = numbersOf(info, 3);
    if (!numbers || !ChatLinks::hasRow("pet", (*numbers)[0])) return std::nullopt;
    return proto::petInfo{.base_id = (*numbers)[0], .level = (*numbers)[2], .quality = (*numbers)[1], .name = name};
}

// Copies the record to the heap, so that the link can hold it after the caller's local value is
// gone.
template <class Record>
Ref<const Record> shared(const Record& record) {
    return Ref<const Record>(std::make_shared<Record>(record));
}

// A failed rebuild changes nothing in the link. Heroes and pets take link.name as input and then
// replace it, so it must be set before this call.
void fill(ChatLink& link, TYPE type, const Value& info) {
    switch (type) {
    case TYPE::EQUIP:
        if (const auto piece = equipOf(info)) {
            link.entry = rewardInfo{DropType::EQUIP, EquipRef(shared(*piece))};
            link.color = InfoEquip::getQualityColor(*piece);
        }
        break;
    case TYPE::CARD:
        if (const auto card = cardOf(info)) {
            link.entry = rewardInfo{DropType::CARD, shared(*card)};
            link.color = InfoHero::getQualityColor(InfoCard::getQuality(*card));
        }
        break;
    case TYPE::HERO:
        if (const auto hero = heroOf(info, link.name)) {
            link.entry = rewardInfo{DropType::HERO, HeroRef(shared(*hero))};
            link.name = InfoHero::getName(*hero);
            link.color = InfoHero::getQualityColor(*hero->quality);
        }
        break;
    case TYPE::PET:
        if (const auto pet = petOf(info, link.name)) {
            link.entry = rewardInfo{DropType::PET, shared(*pet)};
            // Gives the name to show and whether it is the default one, which decides the font.
            const InfoPet::Name shown = InfoPet::getNameDefault(*pet);
            link.name = shown.name;
            link.isOwnFont = shown.isDefault;
            link.color = InfoHero::getQualityColor(*pet->quality);
        }
        break;
    default: break;
    }
}

Value infoOf(std::initializer_list<Value> values) {
    return Value::array(values);
}

std::string packText(const std::string& name, Value info) {
    return Json::encode(Value::object({{"name", name}, {"info", std::move(info)}}));
}

}

namespace ChatLinks {

bool hasRow(std::string_view sheet, std::int64_t id) {
    // The order matters: the sheet is looked for before the row, and ids of 0 or less end the test
    // at once.
    return id > 0 && CsvParser::hasSheet(sheet) && static_cast<bool>(CsvParser::findCsvData(sheet, id));
}

ChatLink read(const OnlineChat::Message& message) {
    // These defaults are what a caller gets back when the pack does not parse.
    ChatLink link{.color = Style::lightColor};
    const std::optional<Value> pack = Json::tryDecode(*message.pack);
    if (!pack || !pack->isObject()) return link;
    // Must come before fill(), which builds heroes and pets with this name.
    if ((*pack)["name"].isText()) link.name = (*pack)["name"].text();
    fill(link, OnlineChat::typeOf(message), (*pack)["info"]);
    return link;
}

std::string packOf(const proto::equipInfo& piece) {
    Value info =
        infoOf({*piece.base_id, *piece.quality, *piece.enhance_level, *piece.slot, *piece.dust_id, *piece.excellent});
    // The array is taken apart because the number of gems varies: two sockets make 6 + 2 = 8
    // values.
    std::vector<Value> items = info.items();
    for (int socket = 1; socket <= std::clamp<int>(piece.slot, 0, kMostGems); ++socket) {
        items.emplace_back(*piece.gem.get(socket));
    }
    return packText(InfoEquip::getNameDisplay(piece).name, Value(items));
}

std::string packOf(const proto::cardInfo& card) {
    return packText(InfoCard::getNameDisplay(card), infoOf({*card.base_id, *card.level, *card.star}));
}

std::string packOf(const proto::heroInfo& hero) {
    std::vector<Value> worn;
    for (const int position : kShownPositions) {
        const EquipRef piece = InfoEquip::getEquipOnHero(hero, position);
        // An empty position is left out, so the list holds no more than two entries and does not
        // tell which position a piece came from.
        if (!piece) continue;
        Value entry = Value::object({{"base_id", *piece->base_id}});
        // The key is written just for a real illusion; wornOf() takes its absence as none.
        if (piece->illusion.has() && piece->illusion != 0)
            entry = Value::object({{"base_id", *piece->base_id}, {"illusion", *piece->illusion}});
        worn.push_back(std::move(entry));
    }
    // The worn pieces go in as one nested array at index 6, where heroOf() expects them.
    return packText(*hero.name, infoOf({*hero.base_id, *hero.quality, *hero.level, *hero.gender, *hero.body, *hero.hair,
                                        Value(worn)}));
}

std::string packOf(const proto::petInfo& pet) {
    return packText(*pet.name, infoOf({*pet.base_id, *pet.quality, *pet.level}));
}

}
