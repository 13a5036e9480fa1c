/*
 * Draws the rows of a chat channel and answers taps on them. The kind of a message picks its cell
 * and height; a plain text has no fixed height, so it is laid out once in a sample cell and the
 * result is kept by text. onCellInit fills the cell through one helper per kind, each giving the
 * width its content needs, and then fits the bubble to the wider of content and name line. A tap
 * is tested against the link slot, the room, the visible buttons and at last the bubble's mask,
 * and the first hit wins. Links to equipment, cards, heroes and pets are fetched from the sender's
 * records before their view opens.
 */
#include "view/chat/list_chat.h"

#include "base/json.h"
#include "model/card/info_card.h"
#include "model/dungeon/dungeon_where.h"
#include "model/tower/info_tower.h"
#include "model/user/info_user.h"
#include "proto/records/card.h"
#include "proto/records/equip.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "ui/alert.h"
#include "ui/labels.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/card/frame_card.h"
#include "view/chat/chat_link.h"
#include "view/chat/pop_chat.h"
#include "view/common/drop_slot.h"
#include "view/common/head_slot.h"
#include "view/common/sample_cell.h"
#include "view/equip/frame_equip_detail.h"
#include "view/hero/frame_hero.h"
#include "view/item/frame_item_detail.h"
#include "view/pet/frame_pet.h"
#include "view/tower/frame_unified_room.h"
#include "world/clip/effect.h"

#include <algorithm>
#include <memory>

namespace {

using OnlineChat::Message;
using OnlineChat::TYPE;

// Serves as the list's default cell, as the cell of plain texts and as the sample in which texts
// are measured, so measured and drawn texts share one layout.
constexpr const char* kTextCell = "cell_chat_msg";
constexpr double kChatListSpace = 5;
constexpr double kEmbeddedTop = 20;
/// The bubble is this much higher than its text, and the row this much higher than the bubble.
constexpr double kBubbleOverText = 30;
constexpr double kRowOverBubble = 5;
/// A text that wraps to less than this is laid out on one line.
constexpr double kOneLine = 40;
constexpr double kLeastRow = 64;
/// Beside the wider of the name line and the content.
constexpr double kBubbleMargin = 24;
constexpr double kLeastBubble = 110;
constexpr double kEmojiScale = 1.5;
constexpr double kNameOpacity = 150;

// A height of 0 means that the row has no fixed height and getCellSize must measure its text.
struct Kind {
    const char* cell;
    double height;
};

// Both getCellName and getCellSize read this, so a row's cell and its height come from the same
// choice. A type without a branch is shown as a text.
Kind kindOf(const Message& message) {
    switch (OnlineChat::typeOf(message)) {
    case TYPE::SONG: return {"cell_chat_song", 105};
    case TYPE::EMOJI: return {"cell_chat_emoji", 85};
    case TYPE::TOWER_ROOM: return {"cell_chat_tower", 70};
    case TYPE::BATTLE: return {"cell_chat_battle", 105};
    case TYPE::BATTLE_REPLAY: return {"cell_chat_battle_replay", 85};
    case TYPE::HERO:
    case TYPE::PET:
    case TYPE::EQUIP:
    case TYPE::CARD: return {"cell_chat_equip", 105};
    default: return {kTextCell, 0};
    }
}

/// The sender as the name line shows it: its guild, its name and its code. All of it is the player's own text.
std::vector<GroupPiece> nameLine(const Message& message) {
    const proto::chatUser& sender = message.user_info;
    std::vector<GroupPiece> pieces;
    // Without a guild, or with an unnamed one, the piece is left out, so no empty brackets stand
    // before the name.
    if (message.union_info.has() && !message.union_info->union_name->empty()) {
        pieces.emplace_back(
            "[" + *message.union_info->union_name + "] ",
            Style::getFontLang(message.union_info->lang).with({.color = Style::darkColor, .opacity = kNameOpacity}));
    }
    // Guild and name each take the font of the language stored with them, which may differ within
    // one line.
    pieces.emplace_back(*sender.nickname + " ", Style::getFontLang(sender.nicklang).with({.color = Style::darkColor}));
    pieces.emplace_back("#" + InfoUser::encodeID(sender.user_id), LabelStyle{.color = Style::deepBlue});
    return pieces;
}

// The sheet is looked up only when it is present. Otherwise an empty row comes back, which tests
// false, and callers check for that.
Row towerRow(const Message& message) {
    return CsvParser::hasSheet("tower") ? CsvParser::findCsvData("tower", message.room_id) : Row();
}

Row itemRow(const Message& message) {
    return CsvParser::findCsvData("item", message.id);
}

// The message names the record by its sender and id, so the record itself is fetched. A song is an
// item of the local table instead: it opens with a count of 1, and nothing happens when the table
// has no such row.
void openLink(const Message& message) {
    const std::int64_t sender = message.user_info->user_id;
    switch (OnlineChat::typeOf(message)) {
    case TYPE::EQUIP: return LIST_chat::openEquip(sender, message.id);
    case TYPE::CARD: return LIST_chat::openCard(sender, message.id);
    case TYPE::HERO: return LIST_chat::openHero(sender, message.id);
    case TYPE::PET: return LIST_chat::openPet(sender, message.id);
    case TYPE::SONG:
        if (itemRow(message)) FRAME_item_detail::open({static_cast<int>(*message.id), 1});
        return;
    default: return;
    }
}

// The refusals come before the question, so the player is not asked to confirm a join that cannot
// go ahead. The row and the room's id are copied into the callbacks, which then no longer need the
// message.
void tapRoom(const Message& message) {
    if (InfoDungeon::inDungeon()) return Alert::open(getSrcText("在地城中不能执行此操作"));
    if (OnlineChat::isOwn(message)) return Alert::open(getSrcText("不能加入自己的房间"));
    const Row tower = towerRow(message);
    if (!tower) return;
    POP_notice::open(getSrcText("要加入这个房间吗?"), {.confirmFunc = [tower, inst = *message.id] {
                         InfoTower::join(tower.id(), inst, [tower](const auto& answer) {
                             FRAME_unified_room::open(tower, answer, false);
                         });
                     }});
}

/// What the report of a duel names in its pack: the fight, its winner, and both sides, the challenger first.
struct DuelReport {
    std::int64_t index = 0;
    std::int64_t id = 0;
    bool isWin = false;
    std::string name1, name2;
    std::int64_t level1 = 0, level2 = 0;
};

DuelReport duelReport(const Message& message) {
    // A pack that cannot be parsed is read as an empty Value, so a bad report still goes through
    // the same field reads.
    const Value pack = Json::tryDecode(*message.pack).value_or(Value());
    return {.index = pack["index"].integer(),
            .id = pack["id"].integer(),
            .isWin = pack["is_win"].integer() == 1,
            .name1 = pack["name1"].text(),
            .name2 = pack["name2"].text(),
            .level1 = pack["level1"].integer(),
            .level2 = pack["level2"].integer()};
}

/// The takes left of an invitation, its count and ring, and which of its buttons stands.
void showBattle(UILayout& ui, const Message& message) {
    ui.replaceLabelOnFlag("flag_battle", {*message.level});
    const int most = OnlineChat::battleMax();
    // With 5 takes allowed and 2 used, 3 are left and the ring is drawn to 3 / 5 = 0.6. A count
    // above the limit, such as 7 of 5, is held at 0 rather than going negative.
    const int left = std::max(0, most - static_cast<int>(*message.count));
    ui.show("bt_battle", left > 0);
    ui.show("bt_battle_disabled", left <= 0);
    // The ring is cleared before each draw, because the same cell is drawn again whenever its
    // count changes. The return below then leaves neither ring nor number on a spent invitation,
    // and keeps a limit of 0 out of the division.
    ui.clearDrawByTag("flag_circle");
    if (left <= 0 || most <= 0) return ui.removeLabelOnFlag("flag_count");
    ui.createLabelOnFlag("flag_count", std::to_string(left), {.noLocal = true});
    ui.drawCircleByTag("flag_circle", static_cast<double>(left) / most, 2, Style::golden);
}

// The challenger is the sender, so the first name takes the sender's language, while the second
// takes the language stored on the message. Returns the width that the bubble must hold, counted
// from the name flag.
double showBattleReplay(UILayout& ui, const Message& message) {
    const DuelReport report = duelReport(message);
    const LabelStyle challenger = Style::getFontLang(message.user_info->nicklang).with({.color = Style::darkColor});
    const LabelStyle defender = Style::getFontLang(message.lang).with({.color = Style::darkColor});
    const LabelGroup line =
        ui.createLabelGroupOnFlag("flag_result",
                                  {GroupPiece(report.name1 + "[" + std::to_string(report.level1) + "] ", challenger),
                                   GroupPiece(report.name2 + "[" + std::to_string(report.level2) + "] ", defender),
                                   // A green dark enough to read on the bubble, as the red of a loss does.
                                   GroupPiece(getSrcText(report.isWin ? "胜利" : "失败"),
                                              {.color = report.isWin ? Style::deepGreen : Style::disableColor})},
                                  {.align = Style::left, .style = {.noLocal = true}});
    // The button keeps its place at the right, so the bubble reaches past it however short the names are.
    const auto button = ui.component("bt_replay");
    // With the button at x 300 and 60 wide and the name flag at 70, the least is 300 + 60 - 70 =
    // 290. A line of 180 needs 240 and gets 290; a line of 250 needs 310 and gets it.
    return std::max(line.width + button->width, button->x + button->width - ui.flag("flag_name").x);
}

// The sender's name language is saved before the battle starts. The own invitation is tested
// first, so in a dungeon it still gives the message about challenging oneself.
void tapBattle(const Message& message) {
    if (OnlineChat::isOwn(message)) return Alert::open(getSrcText("不能挑战自己"));
    if (InfoDungeon::inDungeon()) return Alert::open(getSrcText("在地城中不能执行此操作"));
    OnlineChat::saveBattleLang(*message.user_info->nicklang);
    OnlineChat::battleStart(message);
}

// The pack holds just the numbers that identify the fight. Its seed, level, teams and skill record
// are fetched with them, and the replay starts when the reply arrives.
void tapReplay(const Message& message) {
    if (InfoDungeon::inDungeon()) return Alert::open(getSrcText("在地城中不能执行此操作"));
    const DuelReport report = duelReport(message);
    OnlineChat::getBattleReplay(report.index, report.id, [](const proto::chat_get_battle_replay::Reply& reply) {
        OnlineChat::startReplay(static_cast<int>(*reply.seed), static_cast<int>(*reply.attr_level), *reply.teams,
                                *reply.skill_record);
    });
}

/// Lays out a text on its cell's flag, with `extra` width, and returns the text's height.
double layOutMsgText(UILayout& ui, const Message& message, double extra) {
    UIFlag& place = ui.flag("flag_msg");
    // The flag goes back to its layout values before it is widened, so a cell that is drawn again
    // gets the extra width once and not on top of the last.
    place.restore();
    place.width += extra;
    const LabelStyle style = Style::getFontLang(message.lang).with({.color = Style::darkColor, .noLocal = true});
    bool wraps = true;
    // The wrapped label is made first to learn the height. Under 40 the text counts as a single
    // line and is measured again without wrapping.
    double height = ui.createLabelOnFlag("flag_msg", *message.msg, style.with({.wrap = true}))->height;
    if (height < kOneLine) {
        wraps = false;
        height = ui.createLabelOnFlag("flag_msg", *message.msg, style.with({.wrap = false}))->height;
    }
    place.height = height;
    // The flag has to have the text's height before this last label, since the vertical centring
    // is done within the flag.
    ui.createLabelOnFlag("flag_msg", *message.msg, style.with({.valign = Style::vcenter, .wrap = wraps}));
    return height;
}

/// Grows a text's cell to `height`: the bubble with it, and the head and name line stay at its top.
void fitRow(UILayout& ui, double height) {
    // For a layout 64 high and a row of 100 the rise is 36: head and name move up by 36, and the
    // bubble and its mask grow by 36.
    const double rise = height - ui.height;
    for (const char* tag : {"flag_head", "flag_name"}) {
        UIFlag& place = ui.flag(tag);
        place.restore();
        place.y += rise;
    }
    for (const char* tag : {"bg", "mask"}) {
        const auto part = ui.component(tag);
        // Growing from the original height, not the current one, gives the same result however
        // often the cell is reused.
        part->setSize({}, part->originalHeight + rise);
    }
}

// Gives 0 when the flag holds no placed label, and the bubble then follows the name line alone.
double textWidth(const UILayout& ui, const std::string& tag) {
    double widest = 0;
    for (const auto& label : ui.getLabelsOnFlag(tag)) {
        if (const auto placed = label.as<PlacedLabel>()) widest = std::max(widest, placed->width);
    }
    return widest;
}

/// A link's slot, rebuilt from its pack, or an empty one with the plain name. Returns the name's width.
double showLink(UILayout& ui, const Message& message) {
    // The link may come back without an entry. The slot is then cleared, as a reused cell could
    // still show the item of another message.
    const ChatLink link = ChatLinks::read(message);
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
    if (link.entry)
        slot->setDrop(*link.entry, {.look = SlotMode::Simple});
    else
        slot->clearDrop();
    const LabelStyle font = link.isOwnFont ? LabelStyle{} : Style::getFontLang(message.lang);
    ui.createLabelOnFlag(
        "flag_content_name", link.name,
        font.with({.color = link.color, .outline = 2, .outlineColor = Style::darkColor, .noLocal = true}));
    // Counted from the slot's left edge to the right edge of the name: with the slot at 70, and
    // the name at 120 and 90 wide, that is 120 + 90 - 70 = 140.
    return ui.flag("flag_content_name").width + ui.flag("flag_content_name").x - ui.flag("flag_slot").x;
}

// Works like showLink, but from the item table. An id without a row empties the slot and blanks
// both texts, so nothing of an earlier song remains in the cell.
double showSong(UILayout& ui, const Message& message) {
    const Row song = itemRow(message);
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
    if (song)
        slot->setDrop({DropType::ITEM, ItemCount{static_cast<int>(*message.id), 1}});
    else
        slot->clearDrop();
    ui.createLabelOnFlag("flag_song_name", song ? song.text("name") : "", {.noLocal = true});
    ui.createLabelOnFlag("flag_song_desc", song ? song.text("short_desc") : "", {.noLocal = true});
    return ui.flag("flag_song_name").width + ui.flag("flag_song_name").x - ui.flag("flag_slot").x;
}

void showEmoji(UILayout& ui, const Message& message) {
    // The old node goes before the look-up, so an emoji without a row leaves the flag empty
    // instead of keeping the previous one.
    ui.removeNodeOnFlag("flag_emoji");
    const Row emoji = CsvParser::findCsvData("emoji", message.id);
    if (!emoji) return;
    const auto model = make<Effect>();
    model->setScale(kEmojiScale);
    model->load(emoji.text("model"));
    ui.createNodeOnFlag("flag_emoji", model);
}

}

// The cell and extent given here are defaults; getCellName and getCellSize decide for each row. An
// embedded list starts 20 below its top, a full-screen one 5.
LIST_chat::LIST_chat(const engine::Rect& box, bool isSolo)
    : ListOf(box, {.cell = kTextCell,
                   .extent = kLeastRow,
                   .topSpace = isSolo ? kChatListSpace : kEmbeddedTop,
                   .bottomSpace = kChatListSpace,
                   .noEmptyText = true}) {}

// The reply's data is copied into a shared record of its own, which the view can hold after the
// reply is gone. The other openers do the same.
void LIST_chat::openEquip(std::int64_t userID, std::int64_t id) {
    OnlineChat::getEquipInfo(userID, id, [](const auto& reply) {
        FRAME_equip_detail::open(EquipRef(std::make_shared<proto::equipInfo>(reply.data)),
                                 FRAME_equip_detail::OPEN_TYPE::LOOK);
    });
}

void LIST_chat::openCard(std::int64_t userID, std::int64_t id) {
    OnlineChat::getCardInfo(userID, id, [](const auto& reply) {
        FRAME_card::openPreview(Ref<const proto::cardInfo>(std::make_shared<proto::cardInfo>(reply.data)),
                                FRAME_card::OPEN_TYPE::LOOK);
    });
}

// The reply carries the hero's equipment, cards and sigils beside the hero, so they are put onto
// the record before the view opens. Without the flag the reply's separate artifact is not copied
// over.
void LIST_chat::openHero(std::int64_t userID, std::int64_t id, bool withArtifact) {
    OnlineChat::getHeroInfo(userID, id, [withArtifact](const auto& reply) {
        auto hero = std::make_shared<proto::heroInfo>(reply.data);
        hero->equips = reply.equips;
        hero->cards = reply.cards;
        hero->sigils = reply.sigils;
        if (withArtifact) hero->artifact = reply.artifact;
        FRAME_hero::openDetail(HeroRef(hero), FRAME_hero::OPEN_TYPE::LOOK);
    });
}

void LIST_chat::openPet(std::int64_t userID, std::int64_t id) {
    OnlineChat::getPetInfo(userID, id, [](const auto& reply) {
        FRAME_pet::openDetail(PetRef(std::make_shared<proto::petInfo>(reply.data)),
                              {.openType = FRAME_pet::OPEN_TYPE::LOOK, .keepData = true});
    });
}

void LIST_chat::setUp() {
    ListOf::setUp();
    addTap([this](const Event& tap) { onTapCell(tap); });
    // A changed count redraws the invitation with that index in place, without reloading the list.
    // Rows count from 1. A row that has no cell at the moment is passed over, and onCellInit shows
    // its count when it gets one.
    notify::safeRegister(this, OnlineChat::kBattleCount, [this](std::int64_t index) {
        for (int row = 1; row <= getItemCount(); ++row) {
            const Message& message = *getData(row);
            if (OnlineChat::typeOf(message) != TYPE::BATTLE || message.index != index) continue;
            if (const auto ui = getCellUI(row)) showBattle(*ui, message);
        }
    });
}

std::string LIST_chat::getCellName(int row) {
    return kindOf(*getData(row)).cell;
}

engine::Size LIST_chat::getCellSize(int row) {
    // A row out of range gets an empty size before getData is asked for it.
    if (row < 1 || row > std::ssize(items())) return {};
    const Message& message = *getData(row);
    const Kind kind = kindOf(message);
    if (kind.height > 0) return {rect.width, kind.height};
    // A text 50 high gives 50 + 30 + 5 = 85. One 24 high would give 59 and is raised to 64, the
    // least row.
    return {rect.width, std::max(kLeastRow, textHeight(message) + kBubbleOverText + kRowOverBubble)};
}

// The first call for a text lays it out in the sample cell, and later calls return the stored
// number. The layout uses the same extra width as the visible cell, so that the row fits the text
// drawn in it.
double LIST_chat::textHeight(const Message& message) {
    const auto [known, isNew] = textHeights_.try_emplace(*message.msg);
    if (!isNew) return known->second;
    UILayout& sample = sampleCell(*this, kTextCell);
    known->second = layOutMsgText(sample, message, extraWidth());
    return known->second;
}

void LIST_chat::onCellInit(UILayout& ui, const Item& message, int index) {
    const double extra = extraWidth();
    const TYPE type = OnlineChat::typeOf(*message);
    // Must run before the head and the name line are drawn, because it moves the flags they are
    // placed on. Kinds of fixed height keep the layout's places.
    if (type == TYPE::MSG) fitRow(ui, getCellSize(index).height);
    ui.widgetOnFlag<HeadSlot>("flag_head")->setHead({message->user_info->head, message->user_info->head_frame});
    const LabelGroup name =
        ui.createLabelGroupOnFlag("flag_name", nameLine(*message), {.align = Style::left, .style = {.noLocal = true}});

    // The width that the content needs, set by the kind below. It stays 0 for an emoji, whose
    // bubble is not resized.
    double content = 0;
    switch (type) {
    case TYPE::MSG:
        layOutMsgText(ui, *message, extra);
        content = textWidth(ui, "flag_msg");
        break;
    case TYPE::HERO:
    case TYPE::PET:
    case TYPE::EQUIP:
    case TYPE::CARD: content = showLink(ui, *message); break;
    case TYPE::SONG: content = showSong(ui, *message); break;
    case TYPE::EMOJI: showEmoji(ui, *message); break;
    case TYPE::TOWER_ROOM: {
        const Row tower = towerRow(*message);
        // In the blue of the sender's code, which reads on the bubble where gold would fade into it.
        ui.createLabelOnFlag("flag_tower", tower ? tower.text("name") : "",
                             {.color = Style::deepBlue, .noLocal = true});
        content = textWidth(ui, "flag_tower");
        break;
    }
    case TYPE::BATTLE:
        showBattle(ui, *message);
        // Up to the ring of takes at the bubble's right.
        content = ui.flag("flag_circle").x + ui.flag("flag_circle").width - ui.flag("flag_name").x;
        break;
    case TYPE::BATTLE_REPLAY: content = showBattleReplay(ui, *message); break;
    default: break;
    }

    const auto bubble = ui.component("bg");
    const double left = ui.flag("flag_name").x - bubble->x;
    const double widest = bubble->originalWidth + (type == TYPE::EMOJI ? 0 : extra);
    // With a name line of 150, content of 200 and 10 to the left, the bubble is 200 + 10 + 24 =
    // 234 wide. With 40 and 30 it would be 74 and is raised to 110. A long line stops at the
    // original width plus the extra.
    const double width = std::clamp(std::max(name.width, content) + left + kBubbleMargin, kLeastBubble, widest);
    if (type != TYPE::EMOJI) bubble->setSize(width, {});
    // Set after the bubble, since it takes the bubble's final width and adds 10. A tap on the mask
    // opens the sender's pop-up, so this also sets how far that tap reaches.
    ui.component("mask")->setSize(bubble->width + 2 * kRowOverBubble, {});
}

// The order of the tests matters: slot and buttons come before the mask, which would otherwise
// take their taps and open the sender's pop-up.
void LIST_chat::onTapCell(const Event& tap) {
    const Message& message = *tap.data;
    const engine::Vec2 screen = toScreen(tap.point);
    // Not each kind of cell has a slot, so the flag is looked for before it is hit-tested.
    if (tap.ui->getFlagByTag("flag_slot") && tap.ui->hitTestByFlag("flag_slot", screen, true)) {
        UIManager::callTapGroup("slot_click");
        return openLink(message);
    }
    // A room takes a tap anywhere on its cell, so its sender's pop-up is not reached from here.
    if (OnlineChat::typeOf(message) == TYPE::TOWER_ROOM) return tapRoom(message);
    // A hidden button does not count as hit. A tap on a spent invitation, whose button is hidden,
    // therefore goes on to the mask.
    const auto hits = [&](const char* tag) {
        return tap.ui->hasComponent(tag) && tap.ui->component(tag)->isVisible() &&
               tap.ui->hitTestByComponent(tag, screen, true);
    };
    if (OnlineChat::typeOf(message) == TYPE::BATTLE && hits("bt_battle")) {
        UIManager::callTapGroup("button_click");
        return tapBattle(message);
    }
    if (OnlineChat::typeOf(message) == TYPE::BATTLE_REPLAY && hits("bt_replay")) {
        UIManager::callTapGroup("button_click");
        return tapReplay(message);
    }
    if (tap.ui->hitTestByComponent("mask", screen, true)) {
        UIManager::callTapGroup("button_click");
        return POP_chat::open(screen, tap.data);
    }
    onTapElse();
}
