/*
 * Runs the chat screen: it shows the stack of one channel, adds messages as they arrive, and sends
 * text and duel invitations through OnlineChat. initUI() creates the message list first, since the
 * later steps fill and scroll it, and the tabs last, since choosing one may switch the channel. A
 * text that is sent is not put into the list here; messages come in through onAdded(). The mute
 * state, the text length and the send points each have their own refresh method, called at the
 * start and again on their own events.
 */
#include "view/chat/frame_chat.h"

#include "engine/action.h"
#include "engine/edit_box.h"
#include "model/item/info_item.h"
#include "model/user/info_user.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_confirm.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "view/chat/frame_chat_lang.h"
#include "view/chat/frame_chat_select.h"
#include "view/chat/list_chat.h"
#include "view/common/tab_list.h"
#include "view/notice/pop_notify.h"
#include "world/map/map.h"

namespace action = engine::action;
using OnlineChat::CHANNEL;
using OnlineChat::TYPE;

namespace {

// Opening and closing use the same key, so that closing takes back the very offset that opening
// set.
constexpr const char* kMapOffset = "ui_open";
constexpr double kSlideSeconds = 0.1;
constexpr double kMapShiftFrames = 12;
// The closing slide ends this much short of the full width: a panel 600 wide moves 500.
constexpr double kCloseShort = 100;
/// Below this width the screen has no room for the length counter.
constexpr double kCounterWidth = 700;
constexpr double kEmptyDepth = 2000;
constexpr double kRingWidth = 2;
constexpr int kSongNotice = 300001;
constexpr int kSongNoticeSeconds = 10;
constexpr double kTabHeight = 85;

/// "&hero&", "&pet&" and "&card&", a player's id, a comma and a record's id, open that record. They are never sent.
bool lookUp(const std::string& text) {
    constexpr std::string_view kinds[] = {"&hero&", "&pet&", "&card&"};
    for (const std::string_view kind : kinds) {
        if (!text.starts_with(kind)) continue;
        const std::vector<std::string> ids = StringUtil::split(text.substr(kind.size()), ",");
        const auto number = [](const std::string& part) -> std::optional<std::int64_t> {
            // Digits alone, and 18 at most, so that stoll cannot throw: the largest such number
            // fits into 64 bits. Signs and spaces are refused as well.
            if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 18)
                return std::nullopt;
            return std::stoll(part);
        };
        // A malformed command counts as handled, so it stays out of the chat: "&pet&12,34" opens
        // pet 34 of player 12, while "&pet&12" does nothing.
        if (ids.size() != 2 || !number(ids[0]) || !number(ids[1])) return true;
        const std::int64_t user = *number(ids[0]);
        const std::int64_t id = *number(ids[1]);
        if (kind == "&hero&") LIST_chat::openHero(user, id, false);
        if (kind == "&pet&") LIST_chat::openPet(user, id);
        if (kind == "&card&") LIST_chat::openCard(user, id);
        return true;
    }
    return false;
}

}

/// The channel tabs of the full form.
class LIST_chat_channel final : public ListOf<OnlineChat::ChannelTab> {
public:
    explicit LIST_chat_channel(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_chat_channel", .extent = kTabHeight, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& tab, int) override {
        // Each cell starts unselected; onCellSelected() then marks the chosen one.
        labelTab(ui, tab.name);
        showTabSelected(ui, false);
    }
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { showTabSelected(ui, selected); }
};

void FRAME_chat::open(Callback<void()> onClose) {
    const auto screen = make<FRAME_chat>(true);
    const auto panel = screen->component("bg");
    const double width = panel->width;
    // Held weakly, because the map may be gone by the time the pop-up closes.
    const Weak<Map> map = Map::current;
    // Half the panel's width brings the map's centre to the middle of what stays uncovered: a
    // panel of 600 shifts it by 300.
    if (map) map->setPositionOffsetTween(kMapOffset, -width / 2, 0, kMapShiftFrames);
    // The panel starts one width to the right and moves back by the same width, so it ends where
    // the layout put it.
    panel->setPositionX(panel->getPosition().x + width);
    panel->runAction(action::moveBy(kSlideSeconds, {-width, 0}, engine::Ease::OutSine));
    // Weak as well, so that the close callback does not keep the screen alive.
    const Weak<FRAME_chat> self = screen;
    PopManager::open(screen, {.onClose =
                                  [map, self, width, onClose] {
                                      onClose();
                                      if (map) map->setPositionOffsetTween(kMapOffset, 0, 0, kMapShiftFrames);
                                      if (const auto shown = self.lock())
                                          shown->component("bg")->runAction(
                                              action::moveBy(kSlideSeconds, {width - kCloseShort, 0}));
                                  },
                              .animType = PopManager::ANIM_TYPE::FADE});
}

// Just the full form is of the pop-up type; the embedded one passes none.
FRAME_chat::FRAME_chat(bool isSolo)
    : UI_base(isSolo ? "frame_chat_solo" : "frame_chat", isSolo ? std::optional(BIG_TYPE::POP) : std::nullopt),
      isSolo_(isSolo) {}

void FRAME_chat::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_chat>("flag_list", isSolo_);
    list_->onTapElse = [this] {
        // PopManager::close() names no screen, so the embedded form, being a child of another
        // screen, must not call it.
        if (!isSolo_) PopManager::close();
    };
    list_->on(List::kScroll, [this](double) { refreshEmpty(); });
    // Covers the part of the list's area that has no messages, so that a tap there closes the full
    // form too.
    const auto empty = tapArea("empty_bg", [this] {
        if (!isSolo_) PopManager::close();
    });
    empty->setDepth(kEmptyDepth);
    initControls();
    showStack(OnlineChat::getChannel());
    list_->scrollToMax();
    // Paired with the call in onExit(), under the same reason.
    OnlineChat::setOnline(OnlineChat::kReasonScreen, true);
    // Comes after the list is filled, because initTabs() may call setChannel(), which needs list_.
    if (isSolo_) initTabs();
}

void FRAME_chat::initControls() {
    createEditBoxOnComponent("chat_eb", [this](engine::EditEvent event, engine::EditBox&) {
        if (event == engine::EditEvent::Changed) refreshLength();
        if (event == engine::EditEvent::Return) say();
    });
    button("bt_say", [this] { say(); });
    button("bt_mute", [this] { showMuted(); });
    const std::pair<const char*, TYPE> attachments[] = {
        {"bt_equip", TYPE::EQUIP}, {"bt_card", TYPE::CARD},   {"bt_hero", TYPE::HERO},
        {"bt_pet", TYPE::PET},     {"bt_emoji", TYPE::EMOJI},
    };
    for (const auto& [tag, type] : attachments) button(tag, [this, type] { tapAttachment(type); });
    button("bt_battle", [this] {
        // The mute is tested at the tap, before the player is asked to spend anything.
        if (InfoUser::isMute()) return showMuted();
        postDuel();
    });
    button("bt_setup", [] { FRAME_chat_lang::open(); });
    // refreshLength() checks whether the flag exists, so removing it here also turns the counter
    // off.
    if (const auto counter = getFlagByTag("flag_msg_len"); counter && component("bg")->width < kCounterWidth) {
        removeFlagByTag("flag_msg_len");
    }
}

void FRAME_chat::postDuel() {
    const int item = OnlineChat::battleItem();
    const std::string name = CsvParser::getCsvData("item", item).text("name");
    // Without the item the player gets an alert and is not asked at all.
    if (InfoItem::getNum(item) < 1) return Alert::open(StringUtil::replace(getSrcText("{1}不足#none"), name));
    POP_notice::open(
        StringUtil::replace(getSrcText("是否花费[color={1}][{2}x1][/color]邀请战斗？"), Style::goldenStr, name),
        {.confirmFunc = [] { OnlineChat::addBattle(); }});
}

void FRAME_chat::initTabs() {
    tabs_ = createListOnFlag<LIST_chat_channel>("flag_channel");
    tabs_->setSelectEnabled(true);
    tabs_->setTapGroup();
    const std::vector<OnlineChat::ChannelTab> channels = OnlineChat::getChannels();
    tabs_->setItems(channels);
    tabs_->addTap([this](const auto& tap) {
        // Tapping the tab of the current channel does not join it again.
        if (tap.data.channel != OnlineChat::getChannel()) setChannel(tap.data.channel);
    });
    const auto current = std::ranges::find(channels, OnlineChat::getChannel(), &OnlineChat::ChannelTab::channel);
    // Tab indices start at 1: a channel found at offset 2 selects tab 3, and one that is not
    // listed falls back to tab 1.
    const int selected = current == channels.end() ? 1 : static_cast<int>(current - channels.begin()) + 1;
    tabs_->setSelectedIndex(selected);
    // After that fallback the channel has to change too, or the marked tab and the messages would
    // disagree.
    if (channels[selected - 1].channel != OnlineChat::getChannel()) setChannel(channels[selected - 1].channel);
}

void FRAME_chat::refresh() {
    refreshLength();
    startCooldown();
    refreshMute();
}

void FRAME_chat::subscribe() {
    notify::safeRegister(this, OnlineChat::kChatAdd, [this](const OnlineChat::Added& added) { onAdded(added); });
    notify::safeRegister(this, OnlineChat::kChatCd, [this] { startCooldown(); });
    ManagerInfo::onDataChange(this, InfoUser::kTopic, [this] { refreshMute(); });
}

void FRAME_chat::onExit() {
    UI_base::onExit();
    OnlineChat::setOnline(OnlineChat::kReasonScreen, false);
}

void FRAME_chat::setChannel(CHANNEL channel) {
    // The new messages show at once, before the join is answered; the callback below undoes this
    // on failure.
    showStack(channel);
    list_->scrollToMax();
    OnlineChat::join(channel, {}, safeFunc([this](const std::string&) {
                         // The current channel has stayed: show it again, so that nothing is sent where it is not seen.
                         selectTab(OnlineChat::getChannel());
                         showStack(OnlineChat::getChannel());
                         list_->scrollToMax();
                     }));
}

void FRAME_chat::selectTab(CHANNEL channel) {
    // The embedded form has no tabs.
    if (!tabs_) return;
    const auto& tabs = tabs_->items();
    const auto found = std::ranges::find(tabs, channel, &OnlineChat::ChannelTab::channel);
    if (found != tabs.end()) tabs_->setSelectedIndex(static_cast<int>(found - tabs.begin()) + 1);
}

void FRAME_chat::showStack(CHANNEL channel) {
    list_->setItems(OnlineChat::getStack(channel));
    // Another stack means another total height, so the empty area must be measured anew.
    refreshEmpty();
}

void FRAME_chat::onAdded(const OnlineChat::Added& added) {
    for (const auto& message : added.messages) {
        // Songs are handled before the channel filter, so one posted in another channel plays too.
        // Batches not marked as new play nothing.
        if (!added.isNew || OnlineChat::typeOf(*message) != TYPE::SONG) continue;
        const Row song = CsvParser::findCsvData("item", message->id);
        // The notice appears only when the item exists, names a track and the music did start.
        if (song && !song.text("use_value1").empty() && Sound::playMusicOnce(song.text("use_value1"))) {
            POP_notify::add(kSongNotice, kSongNoticeSeconds, {*message->user_info->nickname, song.text("name")});
        }
    }
    std::vector<Ref<const OnlineChat::Message>> shown;
    for (const auto& message : added.messages) {
        if (OnlineChat::channelOf(*message) == OnlineChat::getChannel()) shown.push_back(message);
    }
    if (shown.empty()) return;
    // Must be read before addItems(), which changes the range. A list too short to scroll also
    // counts as being at its end. A player who has scrolled up to read stays there.
    const bool wasAtEnd = list_->isMax() || list_->getMinMax().max <= list_->getMinMax().min;
    list_->addItems(shown);
    if (wasAtEnd) list_->scrollToMax(true);
    refreshEmpty();
}

void FRAME_chat::say() {
    const auto box = getEditBoxByTag("chat_eb");
    const std::string text = box->getText();
    // Counts characters, not bytes: a Chinese character takes three bytes in UTF-8 but counts as
    // one.
    if (static_cast<int>(StringUtil::utf8len(text)) > CsvParser::getConfig("chat_msg_max").integer()) {
        return Alert::open(getSrcText("字数超出限制"));
    }
    // A lookup command ends here and its text stays in the box.
    if (text.empty() || lookUp(text)) return;
    // The box is emptied in the callback, not at once, so the text is still there if the message
    // does not go through.
    OnlineChat::addMsg(text, safeFunc([this](const auto&) {
                           getEditBoxByTag("chat_eb")->setText("");
                           refreshLength();
                       }));
}

void FRAME_chat::refreshLength() {
    if (!getFlagByTag("flag_msg_len")) return;
    const auto length = static_cast<int>(StringUtil::utf8len(getEditBoxByTag("chat_eb")->getText()));
    const int most = CsvParser::getConfig("chat_msg_max").integer();
    // A length equal to the limit keeps the normal colour, matching say(), which refuses only what
    // is longer.
    createLabelOnFlag("flag_msg_len", fmt::format("{}/{}", length, most),
                      {.color = length > most ? Style::disableColor : Style::lightColor, .noLocal = true});
}

// The two buttons replace each other: while muted, the one shown explains the mute instead of
// sending.
void FRAME_chat::refreshMute() {
    const bool muted = InfoUser::isMute();
    show("bt_say", !muted);
    show("bt_mute", muted);
}

void FRAME_chat::showMuted() {
    const auto end = static_cast<double>(InfoUser::getMuteTime());
    POP_confirm::openBig(
        StringUtil::replace(getSrcText("因发表不当言论被多次举报，限制聊天\\n解除时间：{1}"), Time::showDate(end)),
        {.style = {.align = Style::left}});
}

void FRAME_chat::tapAttachment(TYPE type) {
    if (InfoUser::isMute()) return showMuted();
    FRAME_chat_select::open(type, isSolo_);
}

// Runs showCooldown() on every frame until it removes itself; the next kChatCd starts it again.
void FRAME_chat::startCooldown() {
    addEnterFrame("chat_cd_loop", [this](double) { showCooldown(); });
}

void FRAME_chat::showCooldown() {
    const OnlineChat::Cooldown cd = OnlineChat::getCD();
    createLabelOnFlag("flag_times", std::to_string(cd.free), {.noLocal = true});
    // The ring shows what is left to wait: a progress of 0.25 draws three quarters of it.
    drawCircleByTag("flag_circle", 1 - cd.progress, kRingWidth);
    // Both conditions are needed: the points must be full and the running recovery finished, or
    // the display would freeze too early.
    if (cd.free == cd.max && cd.progress >= 1) removeEnterFrame("chat_cd_loop");
}

void FRAME_chat::refreshEmpty() {
    const auto empty = component("empty_bg");
    const UIFlag& area = flag("flag_list");
    // The height that the messages leave free: an area of 800 with 300 of messages gives 500. At
    // zero or less the messages fill the area and the component is hidden.
    const double left = area.height - list_->totalHeight();
    empty->setVisible(left > 0);
    if (left <= 0) return;
    empty->setSize({}, left);
    empty->setPos({}, area.y);
}
