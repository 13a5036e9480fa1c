/*
 * Shows a player's public card, with head, name, arena division, guild and showcase rows, and lets
 * the viewer visit the home, open showcased things or ask for a check of the account. open fetches
 * the card and builds the pop-up from the reply. The showcase places come as text written by
 * another client, so each is parsed and matched against the local tables before it is drawn; what
 * fails becomes an empty place. Taps on heroes and pets fetch the full record by the id kept in
 * the entry. The limits of the check are kept in cookies and stored after a successful request.
 */
#include "view/chat/pop_user_info.h"
#include "view/chat/chat_link.h"
#include "view/manual/frame_manual_fish.h"

#include "base/json.h"
#include "model/arena/info_arena.h"
#include "model/chat/online_chat.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_where.h"
#include "model/fishing/info_fishing.h"
#include "model/home/info_home.h"
#include "model/service/info_service.h"
#include "model/user/info_user.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/spine_helper.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_msg.h"
#include "ui/pop_notice.h"
#include "view/common/drop_slot.h"
#include "view/common/floating_pop_up.h"
#include "view/common/head_slot.h"
#include "view/hero/frame_hero.h"
#include "view/pet/frame_pet.h"
#include "view/service/frame_report.h"

#include <cmath>

namespace {

constexpr double kEmptyOpacity = 100;
constexpr double kCodeSize = 20;
constexpr double kUnionCodeGap = 10;
constexpr double kSmallCell = 60;
constexpr double kBigCell = 120;
constexpr int kPlaces = 3;

/// A JSON object of a showcase place, or absent when it is empty or not one.
std::optional<Value> objectOf(const std::string& text) {
    // Empty text, broken JSON and JSON of another kind, such as a list or a number, all end as an
    // empty place.
    if (text.empty()) return std::nullopt;
    std::optional<Value> value = Json::tryDecode(text);
    if (!value || !value->isObject()) return std::nullopt;
    return value;
}

/// Whole numbers only: another player's client wrote them.
std::optional<std::int64_t> numberAt(const Value& object, std::string_view key) {
    const Value& value = object[key];
    return value.isInteger() ? std::optional(value.integer()) : std::nullopt;
}

// The place must name a known hero, an id and packed models, or it stays empty. A missing level
// falls back to 1 and a missing quality to 0, as those do not stop the hero from being drawn.
ShowcaseEntry heroEntry(const Value& place) {
    const auto base = numberAt(place, "base_id");
    const auto id = numberAt(place, "_id");
    if (!base || !id || !ChatLinks::hasRow("hero", *base)) return {.kind = POP_user_info::HERO};
    // The hero is drawn in its own looks: its body is its model, named by the other player's client.
    const std::string body = place["body"].text();
    const std::string hair = place["hair"].text();
    // Both names come from outside, so they are accepted only if they belong to packed models; one
    // unknown name empties the place.
    if (!SpineHelper::isPackedModel(body) || !SpineHelper::isPackedModel(hair)) return {.kind = POP_user_info::HERO};
    auto hero = std::make_shared<proto::heroInfo>();
    hero->id = *id;
    hero->base_id = *base;
    hero->level = numberAt(place, "level").value_or(1);
    hero->quality = numberAt(place, "quality").value_or(0);
    hero->body = body;
    hero->hair = hair;
    return {.kind = POP_user_info::HERO, .shown = rewardInfo{DropType::HERO, HeroRef(hero)}, .id = *id};
}

// Follows heroEntry without the looks, as the row of the pet is enough here.
ShowcaseEntry petEntry(const Value& place) {
    const auto base = numberAt(place, "base_id");
    const auto id = numberAt(place, "_id");
    if (!base || !id || !ChatLinks::hasRow("pet", *base)) return {.kind = POP_user_info::PET};
    auto pet = std::make_shared<proto::petInfo>();
    pet->id = *id;
    pet->base_id = *base;
    pet->level = numberAt(place, "level").value_or(1);
    pet->quality = numberAt(place, "quality").value_or(0);
    return {.kind = POP_user_info::PET, .shown = rewardInfo{DropType::PET, Ref<const proto::petInfo>(pet)}, .id = *id};
}

/// A fish shows the item of its row; it is a king from the configured share of its species' greatest weight.
ShowcaseEntry fishEntry(const Value& place) {
    // The species number is the fish's id too, as no separate id is read. Two rows must exist: the
    // fish's own and that of the item it is shown as.
    const auto base = numberAt(place, "base_id");
    if (!base || !ChatLinks::hasRow("fishing_fish", *base)) return {.kind = POP_user_info::FISH};
    const Row fish = CsvParser::getCsvData("fishing_fish", *base);
    const auto item = static_cast<int>(fish.integer("item_id"));
    if (!ChatLinks::hasRow("item", item)) return {.kind = POP_user_info::FISH};
    // A species whose greatest weight is 0 has no kings.
    const double most = InfoFishing::getMaxWeight(static_cast<int>(*base));
    const Value& weight = place["weight"];
    const double kingShare = CsvParser::getConfig("fish_king_percent").number();
    // With a share of 80 and a greatest weight of 50, a fish of 42 reaches 84 and is a king, while
    // one of 39 reaches 78 and is not. The test of the greatest weight comes first and so keeps 0
    // out of the division.
    const bool isKing = most > 0 && weight.isNumber() && kingShare <= weight.number() / most * 100;
    // The parsed object is kept in the entry, because the fish's detail opens from it instead of
    // fetching a record.
    return {.kind = POP_user_info::FISH,
            .shown = rewardInfo{DropType::ITEM, ItemCount{item, 1}},
            .id = *base,
            .isKing = isKing,
            .place = place};
}

// showcaseOf passes 0 for a place past the end of the medals, which relies on the item table
// having no row 0.
ShowcaseEntry medalEntry(std::int64_t id) {
    if (!ChatLinks::hasRow("item", id)) return {.kind = POP_user_info::MEDAL};
    return {.kind = POP_user_info::MEDAL,
            .shown = rewardInfo{DropType::ITEM, ItemCount{static_cast<int>(id), 1}},
            .id = id};
}

void placeNear(const Ref<POP_user_info>& card, engine::Vec2 pos) {
    placeNearPoint(*card, pos);
    openFloating(card);
}

}

// ---- The showcase rows

LIST_user_info::LIST_user_info(const engine::Rect& rect, bool isBig)
    : ListOf(rect, {.cell = isBig ? "cell_user_info_select" : "cell_user_info",
                    .extent = isBig ? kBigCell : kSmallCell,
                    .direction = ListDirection::DIRECTION_HORIZONTAL,
                    .isBounc = false,
                    .noEmptyText = true}),
      isBig_(isBig) {}

// Empty places stay in the row, cleared and faded to 100 of 255. The mark of selection is hidden
// on every draw, and onCellSelected alone turns it on.
void LIST_user_info::onCellInit(UILayout& ui, const Item& entry, int) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", isBig_ ? "slot_01" : "slot_04");
    if (entry.shown)
        slot->setDrop(*entry.shown);
    else
        slot->clearDrop();
    slot->setOpacity(entry.shown ? 255 : kEmptyOpacity);
    ui.show("king", entry.isKing);
    ui.show("selected", false);
}

void LIST_user_info::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
}

// An empty place has nothing to carry, so it cannot be picked up.
bool LIST_user_info::checkPickable(UILayout&, const Item& entry, engine::Vec2) {
    return entry.shown.has_value();
}

Ref<engine::Node> LIST_user_info::getPickNode(UILayout& ui) {
    return ui.getMember("flag_slot");
}

// ---- The card

void POP_user_info::open(engine::Vec2 pos, std::int64_t userID) {
    OnlineChat::getUserInfo(userID, [pos, userID](const proto::chat_get_user_info::Reply& reply) {
        placeNear(make<POP_user_info>(reply, userID), pos);
    });
}

// An inner card is given no pop-up type, as it is part of another view. The data is taken by value
// and moved in, so the card owns its copy.
POP_user_info::POP_user_info(proto::publicCard data, std::int64_t userID, bool isInner)
    : UI_base("pop_user_info", isInner ? std::nullopt : std::optional(BIG_TYPE::POP), isInner), data_(std::move(data)),
      userID_(userID) {}

// Gives exactly three entries whatever the card holds: a player with one hero yields that hero and
// two empty places. An empty entry still carries its kind.
std::vector<ShowcaseEntry> POP_user_info::showcaseOf(const proto::publicCard& card, int kind) {
    std::vector<ShowcaseEntry> places;
    for (int place = 0; place < kPlaces; ++place) {
        const auto at = static_cast<std::size_t>(place);
        const auto text = [at](const Field<std::vector<std::string>>& list) {
            return at < list->size() ? (*list)[at] : std::string();
        };
        std::optional<Value> object;
        switch (kind) {
        // Medals are plain ids and not JSON, so their entry is finished here and the object
        // handling below is skipped.
        case MEDAL: places.push_back(medalEntry(at < card.medal_arr->size() ? (*card.medal_arr)[at] : 0)); continue;
        case FISH: object = objectOf(text(card.fish_arr)); break;
        case HERO: object = objectOf(text(card.hero_arr)); break;
        case PET: object = objectOf(text(card.pet_arr)); break;
        default: break;
        }
        if (!object) {
            places.push_back({.kind = kind});
            continue;
        }
        places.push_back(kind == FISH ? fishEntry(*object) : kind == HERO ? heroEntry(*object) : petEntry(*object));
    }
    return places;
}

Ref<LIST_user_info> POP_user_info::showcase(int kind) const {
    // The array is indexed by the number of the kind, so its order has to follow the enum, with no
    // row at 0.
    const char* flags[] = {"", "flag_fish", "flag_medal", "flag_hero", "flag_pet"};
    return getMember(flags[kind]).as<LIST_user_info>();
}

void POP_user_info::initUI() {
    blockTouches("bg");
    for (const auto& [flagTag, kind] :
         {std::pair{"flag_medal", MEDAL}, {"flag_fish", FISH}, {"flag_hero", HERO}, {"flag_pet", PET}}) {
        const auto row = createListOnFlag<LIST_user_info>(flagTag);
        row->setTapGroup();
        row->addTap([this](const auto& tap) { tapEntry(tap.data); });
        row->setItems(showcaseOf(data_, kind));
    }
    // The button needs both a home map and the public mark. This holds for the own card as well.
    const bool showsHome = data_.home_map_id != 0 && data_.home_is_public == 1;
    const bool isOwn = userID_ == InfoUser::getID();
    // The server takes no visit of one's own home: the own card's button goes home as the home's gate does.
    button("bt_home", [this, isOwn] {
        if (InfoDungeon::inDungeon()) return Alert::open(getSrcText("在地城中不能执行此操作"));
        if (isOwn) return InfoHome::enterOwn();
        InfoHome::visit(userID_);
    })->setVisible(showsHome);
    const auto checkButton = button("bt_check", [this, isOwn] {
        // On the own card the button stays in place, faded, and a tap on it does nothing.
        if (!isOwn) check();
    });
    if (isOwn) checkButton->setOpacity(kEmptyOpacity);
    hide("selected");
}

// Draws what comes straight from the card's data; the showcase rows and buttons are set up in
// initUI.
void POP_user_info::refresh() {
    widgetOnFlag<HeadSlot>("flag_head")->setHead({data_.head, data_.head_frame});
    createLabelGroupOnFlag("flag_name",
                           {{*data_.nickname + " ", Style::getFontLang(data_.nicklang)},
                            {"#" + InfoUser::encodeID(userID_), {.size = kCodeSize}}},
                           {.align = Style::left, .style = {.noLocal = true}});
    showDivision();
    createLabelOnFlag("flag_likes", std::to_string(*data_.likes), {.noLocal = true});
    showUnion();
}

void POP_user_info::showDivision() {
    const Row division =
        InfoArena::getDivision(static_cast<int>(*data_.arena_points), static_cast<int>(*data_.arena_ranking_level));
    // Points and rank that match no division leave the arena flags untouched.
    if (!division) return;
    createLabelOnFlag("flag_arena", division.text("name"));
    createIconOnFlag("flag_arena_icon", IconManager::getArenaDivisionIcon(division.key()), {.fit = SCALE_TYPE::SMALL});
    createIconOnFlag("flag_arena_star", IconManager::getArenaDivisionStar(division.key()), {.fit = SCALE_TYPE::SMALL});
}

void POP_user_info::showUnion() {
    // An absent id and an id of 0 both mean no guild. The labels are removed so that none remains
    // from an earlier draw.
    if (!data_.union_id.has() || data_.union_id == 0) {
        removeLabelOnFlag("flag_union_name");
        removeLabelOnFlag("flag_union_code");
        return;
    }
    const auto name = createLabelOnFlag("flag_union_name", *data_.union_name,
                                        Style::getFontLang(data_.union_lang).with({.noLocal = true}));
    UIFlag& code = flag("flag_union_code");
    code.restore();
    // The code follows the name's real width: a name at 100 that is 80 wide puts the code at 100 +
    // 80 + 10 = 190. The flag is restored first and the name is drawn before it, since its width
    // is needed here.
    code.x = flag("flag_union_name").x + name->getContentSize().width + kUnionCodeGap;
    createLabelOnFlag("flag_union_code", InfoUser::encodeID(data_.union_id), {.noLocal = true});
}

// Medals and fish open from what the entry already holds. A hero or pet in the entry has little
// more than its looks and level, so the full record is fetched by its id, not its base id.
void POP_user_info::tapEntry(const ShowcaseEntry& entry) {
    if (!entry.shown) return;
    switch (entry.kind) {
    case MEDAL: return DropManager::popDetail(*entry.shown);
    case FISH: return FRAME_manual_fish_detail::openOnline(entry.place, userID_);
    case HERO:
        return OnlineChat::getHeroInfo(userID_, entry.id, [](const auto& reply) {
            auto hero = std::make_shared<proto::heroInfo>(reply.data);
            // These parts arrive beside the hero in the reply and must be on the record before the
            // view opens.
            hero->equips = reply.equips;
            hero->cards = reply.cards;
            hero->sigils = reply.sigils;
            FRAME_hero::openDetail(HeroRef(hero), FRAME_hero::OPEN_TYPE::LOOK);
        });
    case PET:
        return OnlineChat::getPetInfo(userID_, entry.id, [](const auto& reply) {
            FRAME_pet::openDetail(PetRef(std::make_shared<proto::petInfo>(reply.data)),
                                  {.openType = FRAME_pet::OPEN_TYPE::LOOK, .keepData = true});
        });
    default: return;
    }
}

// Two limits apply: a number of checks per day over all players, and one check per day for each
// player. The time of the last check is kept once overall and once under a key with the player's
// id.
void POP_user_info::check() {
    const int limit = static_cast<int>(CsvParser::getConfig("check_user_daily_times").integer());
    const std::string ownKey = "check_" + std::to_string(userID_);
    int count = static_cast<int>(CookieReport::get("check_times").integer(0));
    const Value last = CookieReport::get("check_time");
    const Value lastOfPlayer = CookieReport::get(ownKey);
    if (!DEV_MODE) {
        // The reset has to come before the comparison. With a limit of 3 and 3 checks stored, a
        // new day sets the count to 0 and the check goes on; on the same day it is refused. A
        // developer build skips this whole block.
        if (!last.isNull() && Time::checkDayPassed(last.number())) count = 0;
        if (count >= limit) return Alert::open(getSrcText("已经达到校验次数上限"));
        if (!lastOfPlayer.isNull() && !Time::checkDayPassed(lastOfPlayer.number())) {
            return Alert::open(getSrcText("对每个账号每天只能校验1次"));
        }
    }
    // The limit fills the {1} in the translated text, so the question names the configured number.
    const std::string question = StringUtil::replace(
        getSrcText("是否要申请校验该游戏账号数据？\\n对每个账号每天只能校验1次\\n每天最多{1}次"), limit);
    // Nothing is stored until the request has succeeded, so a refused check leaves the day's count untouched.
    POP_notice::open(question, {.confirmFunc = [card = data_, user = userID_, count] {
                         // The card, the player's id and the count are passed on as copies, so
                         // neither the question nor the reply needs this pop-up to be open still.
                         InfoService::reportCheat(user, [card, user, count](const auto& reply) {
                             const auto now = static_cast<std::int64_t>(Time::now());
                             // Continues from the count after the reset: 1 earlier check today is
                             // stored as 2, and the first of a new day as 1.
                             CookieReport::set("check_times", count + 1);
                             CookieReport::set("check_time", now);
                             CookieReport::set("check_" + std::to_string(user), now, true);
                             // A result of 1 opens the report, which takes the card and the token
                             // of this reply. Any other result ends with a message of thanks, and
                             // it has used up one check all the same.
                             if (reply.check_result == 1) return FRAME_report_cheat::open(card, reply.token);
                             POP_msg::open(getSrcText("经初步检查，该游戏账号没有异常，感谢您的热心协助"));
                         });
                     }});
}
