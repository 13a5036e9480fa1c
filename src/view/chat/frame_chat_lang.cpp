/*
 * Shows the pop-up for chat settings: the languages to receive, the blocked players and a switch
 * for duel invitations. Languages and switch are written to Cookie at each tap, so there is no
 * step for saving; the blocked players are changed through OnlineChat. initUI() creates the lists
 * and restores the languages, while refresh() fills the blocked players and draws the switch.
 */
#include "view/chat/frame_chat_lang.h"

#include "model/chat/online_chat.h"
#include "runtime/cookie.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_base.h"
#include "ui/ui_manager.h"
#include "view/common/head_slot.h"
#include "view/common/lang_list.h"
#include "view/common/tiny_hint.h"

namespace {

constexpr double kLangCell = 90;
constexpr double kBlackCell = 60;
constexpr double kBlackSpace = 3;

class LIST_chat_black final : public ListOf<proto::chatBlack> {
public:
    explicit LIST_chat_black(const engine::Rect& box)
        : ListOf(
              box,
              {.cell = "cell_chat_black", .extent = kBlackCell, .topSpace = kBlackSpace, .bottomSpace = kBlackSpace}) {}

    // Must be set before a remove button is tapped; ChatSettings does so before it fills the list.
    Callback<void(std::int64_t userID)> onRemove;

private:
    void onCellInit(UILayout& ui, const Item& entry, int) override {
        const proto::chatUser& user = entry.user_info;
        ui.widgetOnFlag<HeadSlot>("flag_head")->setHead({user.head, user.head_frame});
        ui.createLabelOnFlag("flag_name", *user.nickname, Style::getFontLang(user.nicklang).with({.noLocal = true}));
        // Copied out, because the button's handler runs long after the reference to the entry has
        // ended.
        const std::int64_t id = user.user_id;
        ui.button("bt_remove", [this, id](engine::Vec2) { onRemove(id); });
    }
};

class ChatSettings final : public UI_base {
public:
    ChatSettings() : UI_base("frame_chat_lang", BIG_TYPE::POP) {}

private:
    void initUI() override {
        blockTouches("bg");
        closeButton();
        langs_ = createListOnFlag<LIST_select_lang>(
            "flag_list", LIST_select_lang::Options{.cell = "cell_select_lang_chat", .extent = kLangCell});
        langs_->useHolder();
        langs_->setTapGroup();
        langs_->setMultiSelectEnabled(true);
        langs_->setItems(Localization::getLangList());
        langs_->addTap([this](const auto&) { storeLanguages(); });
        // Needs the items set above, since it matches the stored keys against them.
        selectStored();

        black_ = createListOnFlag<LIST_chat_black>("flag_black");
        black_->useHolder("holder_black");
        black_->onRemove = [this](std::int64_t id) {
            // The list is reloaded in the callback, so a player disappears from it only after the
            // removal has gone through.
            OnlineChat::addBlack(id, false, safeFunc([this] {
                                     Alert::open(getSrcText("移除成功"));
                                     black_->setItems(OnlineChat::getBlackList(), true);
                                 }));
        };

        button("button_tower", [this] {
            // Stores the opposite of the current state, then redraws the switch from what was
            // stored.
            Cookie::set("chatLessTower", lessTower() ? 0 : 1, true);
            refresh();
        });
        const auto hint = tapArea("hint_tower", [this](engine::Vec2) {
            TinyHint::open(component("hint_tower")->getPosition(), getSrcText("同一玩家的邀请5分钟内不再显示"));
        });
        hint->setTapGroup("bg_click");
    }

    void refresh() override {
        show("selected_tower", lessTower());
        black_->setItems(OnlineChat::getBlackList(), true);
    }

    // Without a stored value the default of 1 applies, so the switch starts on.
    static bool lessTower() { return Cookie::get("chatLessTower").integer(1) == 1; }

    /// The stored choice, or every language when it names none of those listed.
    void selectStored() {
        const Value stored = Cookie::get("chatLangMap");
        std::vector<int> chosen;
        for (int index = 1; index <= std::ssize(langs_->items()); ++index) {
            // Goes through the listed languages, not the stored keys, so a stored key that is no
            // longer listed is ignored.
            if (stored.isObject() && stored.has(langs_->getData(index).key())) chosen.push_back(index);
        }
        if (chosen.empty()) {
            for (int index = 1; index <= std::ssize(langs_->items()); ++index) chosen.push_back(index);
        }
        // Cleared first, so that nothing outside the chosen set stays selected.
        langs_->setUnselectedMulti();
        langs_->setSelectedMulti(chosen);
    }

    void storeLanguages() {
        const std::vector<int> chosen = langs_->getSelectedMulti();
        if (chosen.empty()) {
            // The tap has already unselected the last language. The cookie still holds the earlier
            // choice, so reading it again brings that language back.
            selectStored();
            return Alert::open(getSrcText("至少开启一种语言"));
        }
        Value map = Value::object();
        // Only the presence of a key counts when the map is read here; the 1 is just a filler.
        for (const int index : chosen) map.set(langs_->getData(index).key(), 1);
        Cookie::set("chatLangMap", std::move(map), true);
    }

    Ref<LIST_select_lang> langs_;
    Ref<LIST_chat_black> black_;
};

}

namespace FRAME_chat_lang {

void open() {
    PopManager::open(make<ChatSettings>());
}

}
