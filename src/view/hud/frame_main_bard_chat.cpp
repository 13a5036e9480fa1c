/*
 * Builds the strip's chat bar, either from a message or as a prompt. contentOf turns a message
 * into styled pieces according to its type, and an empty result means that it is not shown. Both
 * kinds of bar follow one order: remove the old bar, create the new, fit its line to the strip,
 * lay out the text and let placeChatBar bring it in. chatBar_ and isPrompt_ are what refresh reads
 * to tell whether a new message may replace the bar.
 */
#include "base/json.h"
#include "engine/action.h"
#include "model/chat/online_chat.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "proto/records/equip.h"
#include "proto/records/pet.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/ui_manager.h"
#include "view/chat/chat_link.h"
#include "view/hud/frame_main_bard.h"

namespace action = engine::action;
using OnlineChat::Message;
using OnlineChat::TYPE;

namespace {

using Pieces = std::vector<GroupPiece>;

constexpr double kSwapSeconds = 0.2;
constexpr double kRise = 30;
constexpr double kMainBardChatNewBarScale = 0.8;
constexpr int kMainBardChatBarDepth = 100;
constexpr double kDefaultFontSize = 20;
constexpr const char* kCutMark = "…";

/// Adds the content a character a piece. Once there are more pieces than `cap`, a piece stops after its character and
/// each later one adds its first. A line that the cap cuts short ends with the cut mark, as one that the width cuts.
void addCapped(Pieces& pieces, const Pieces& content, double cap) {
    bool isCut = false;
    for (const GroupPiece& piece : content) {
        const std::vector<std::string> characters = StringUtil::charArray(piece.text);
        for (std::size_t index = 0; index < characters.size(); ++index) {
            pieces.emplace_back(characters[index], piece.style);
            // The count includes the pieces that were there before. With two of them, a cap of 3
            // and the content "abcd", "a" makes 3 and goes on, "b" makes 4 and stops, and the line
            // ends in "ab…".
            if (static_cast<double>(pieces.size()) <= cap) continue;
            isCut = isCut || index + 1 < characters.size();
            break;
        }
    }
    if (isCut) pieces.emplace_back(kCutMark, pieces.back().style);
}

/// A cell of a row that the message names; nothing if there is no such row.
Pieces fromSheet(std::string_view sheet, int id, const char* column, engine::Color color) {
    // A sheet or row that this client lacks gives no pieces, and the message is then passed over.
    const Row row = CsvParser::hasSheet(sheet) ? CsvParser::findCsvData(sheet, id) : Row();
    return row ? Pieces{{row.text(column), {.color = color}}} : Pieces{};
}

/// A link shows its plain name, in its quality's colour when this client knows what it names.
Pieces fromPack(const Message& message) {
    if (OnlineChat::typeOf(message) == TYPE::BATTLE_REPLAY) {
        const std::optional<Value> pack = Json::tryDecode(*message.pack);
        // A pack that cannot be decoded, or has no text in "name2", leaves the rival's name empty;
        // the challenge is still shown.
        const std::string rival = pack && pack->isObject() && (*pack)["name2"].isText() ? (*pack)["name2"].text() : "";
        return {getSrcText("挑战"), {rival, Style::getFontLang(*message.lang).with({.color = Style::mana})}};
    }
    const ChatLink link = ChatLinks::read(message);
    if (link.name.empty()) return {};
    const LabelStyle font = link.isOwnFont ? LabelStyle{} : Style::getFontLang(*message.lang);
    return {{link.name, font.with({.color = link.color})}};
}

/// Empty if the message cannot be shown.
Pieces contentOf(const Message& message) {
    switch (OnlineChat::typeOf(message)) {
    case TYPE::MSG: return {{*message.msg, Style::getFontLang(*message.lang)}};
    case TYPE::EMOJI: return fromSheet("emoji", static_cast<int>(*message.id), "name", Style::mana);
    case TYPE::BATTLE: return {{getSrcText("发起挑战邀请"), {.color = Style::mana}}};
    case TYPE::SONG: return fromSheet("item", static_cast<int>(*message.id), "short_desc", Style::mana);
    case TYPE::TOWER_ROOM: return fromSheet("tower", static_cast<int>(*message.room_id), "name", Style::golden);
    default: break;
    }
    // All remaining types are read as links, and one without a name counts as nothing to show.
    return fromPack(message);
}

}

void FRAME_main_bard::showMessage(const Message& message) {
    const Pieces content = contentOf(message);
    // Checked before the old bar is removed, so a message that cannot be shown leaves the present
    // one standing.
    if (content.empty()) return;
    removeChatBar();
    chatBar_ = UIManager::getUI("com_chat_bar");

    // No more characters are laid out than could fit.
    const UIFlag& line = fitChatLine();
    // Allows two characters per font size of width, as narrow letters take about half of it, less
    // the nickname's length. A width of 300 at size 20 gives 30, and a name of 5 leaves 25.
    const double cap = line.width / line.labelStyle.value_or(LabelStyle{}).size.value_or(kDefaultFontSize) * 2 -
                       StringUtil::utf8len(*message.user_info->nickname);
    Pieces pieces{
        {*message.user_info->nickname, Style::getFontLang(*message.user_info->nicklang).with({.color = Style::font2})},
        getSrcText(":")};
    addCapped(pieces, content, cap);
    chatBar_->createLabelGroupOnFlag(
        "flag_text", pieces,
        {.align = Style::left, .limitWidth = line.width, .limitWidthText = kCutMark, .style = {.noLocal = true}});

    placeChatBar();
}

void FRAME_main_bard::showPrompt() {
    removeChatBar();
    chatBar_ = UIManager::getUI("com_chat_bar");
    // Set after removeChatBar, which resets it. It lets refresh put the first message in the
    // prompt's place.
    isPrompt_ = true;
    const UIFlag& line = fitChatLine();
    chatBar_->createLabelGroupOnFlag("flag_text", {{getSrcText("点这里和大家聊天"), {.color = Style::font1}}},
                                     {.align = Style::left, .limitWidth = line.width, .limitWidthText = kCutMark});
    placeChatBar();
}

const UIFlag& FRAME_main_bard::fitChatLine() {
    UIFlag& line = chatBar_->flag("flag_text");
    // The smaller of the bar's own line and the strip's. Halving the difference keeps it centred:
    // 400 cut to 300 starts 50 further right. Taking the original values makes a repeated call
    // harmless.
    const double width = std::min(line.originalWidth, flag("flag_bard").width);
    line.x = line.originalX + (line.originalWidth - width) / 2;
    line.width = width;
    return line;
}

// Needs a bar whose text is already laid out. The centre anchor makes it grow from 0.8 about its
// middle while it rises 30 into place.
void FRAME_main_bard::placeChatBar() {
    const engine::Vec2 place = flag("flag_bard").center();
    chatBar_->setAnchor({0.5, 0.5});
    chatBar_->setPosition(place.x, place.y - kRise);
    chatBar_->setOpacity(0);
    chatBar_->setScale(kMainBardChatNewBarScale);
    addChild(chatBar_, kMainBardChatBarDepth);
    expose("chatBar", chatBar_);
    chatBar_->runAction(action::together({action::moveTo(kSwapSeconds, place, engine::Ease::OutSine),
                                          action::scaleTo(kSwapSeconds, 1, engine::Ease::OutSine),
                                          action::fadeIn(kSwapSeconds, engine::Ease::OutSine)}));
}

void FRAME_main_bard::removeChatBar() {
    isPrompt_ = false;
    if (!chatBar_) return;
    // chatBar_ is empty at once while the old bar fades out and removes itself, so a new bar can
    // come in during the fade.
    std::exchange(chatBar_, {})->runAction(action::sequence({action::fadeOut(kSwapSeconds), action::removeSelf()}));
}
