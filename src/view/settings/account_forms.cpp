#include "view/settings/account_forms.h"

#include "engine/edit_box.h"
#include "model/user/info_user.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/sfz.h"
#include "runtime/sound.h"
#include "ui/alert.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "view/common/pop_reward.h"

#include <cctype>

bool checkNickname(const std::string& name, std::string_view misfit) {
    if (!StringUtil::checkNameLegal(name)) return false;
    const int length = StringUtil::utf8len(name);
    if (length >= GameConfig::user_nickname_len_min && length <= GameConfig::user_nickname_len_max) return true;
    Alert::open(getSrcText(misfit));
    return false;
}

void FRAME_nickname::open(Callback<void()> onComplete) {
    PopManager::open(make<FRAME_nickname>(std::move(onComplete)));
}

void FRAME_nickname::initUI() {
    // The story waits for the name, so nothing else may close this.
    noCloseByKey = true;
    coverScreen();
    blockTouches("bg");
    replaceLabelOnFlag("flag_nickname_len", {GameConfig::user_nickname_len_min, GameConfig::user_nickname_len_max});
    createEditBoxOnComponent("eb_nickname");
    button("confirm_pb", [this] { confirm(); });
}

// The box is the form's only field: what is typed before any tap is the name, not lost.
void FRAME_nickname::onEnter() {
    UI_base::onEnter();
    getEditBoxByTag("eb_nickname")->beginEditing();
}

void FRAME_nickname::confirm() {
    const auto accepted = [self = refOf(this)] {
        std::exchange(self->onComplete_, {})();
        self->closeSelf();
    };
    // The server took a name whose reply went down with the line: the reconnect brought it back, and asking again would
    // only be refused.
    if (!InfoUser::getData().nickname->empty()) return accepted();
    // The tap on the button took the keyboard from the box: a refused name gives it back, so that the next name typed
    // lands in the box instead of nowhere, and marks it, so that the next name replaces it rather than follows it.
    const Ref<engine::EditBox> box = getEditBoxByTag("eb_nickname");
    const auto retry = [box](const auto&...) {
        if (!box->isRunning()) return;
        box->beginEditing();
        box->selectAll();
    };
    const std::string name = box->getText();
    if (!checkNickname(name, "名字长度不符合要求")) return retry();
    InfoUser::setNickname(name, accepted, retry);
}

void FRAME_redeem::open() {
    PopManager::open(make<FRAME_redeem>());
}

void FRAME_redeem::initUI() {
    blockTouches("bg");
    closeButton();
    createEditBoxOnComponent("eb_input");
    button("confirm_pb", [this] { confirm(); });
}

void FRAME_redeem::confirm() {
    const std::string code = getEditBoxByTag("eb_input")->getText();
    if (code.empty()) return Alert::open(getSrcText("请输入兑换码"));
    InfoUser::redeem(code, [self = refOf(this)](const auto& reply) {
        POP_reward::openMixed(reply.rewards, [self] { self->closeSelf(); });
    });
}

void POP_realname::open() {
    const auto form = make<POP_realname>();
    LayerConfig::addToScene(form, LayerConfig::sys);
    PopManager::popinAnim(form);
}

void POP_realname::initUI() {
    blockTouches("mask");
    blockTouches("bg");
    createEditBoxOnComponent("eb_name");
    createEditBoxOnComponent("eb_sfz");
    button("bt_confirm", [this] { confirm(); });
    button("bt_close", [this] {
        Sound::playSound("ui_close");
        PopManager::fadeoutAnim(refOf(this));
    });
}

void POP_realname::confirm() {
    const std::string name = getEditBoxByTag("eb_name")->getText();
    std::string number = getEditBoxByTag("eb_sfz")->getText();
    for (char& letter : number) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (name.empty()) return Alert::open(getSrcText("请输入真实姓名"));
    if (number.empty()) return Alert::open(getSrcText("请输入身份证号"));
    if (SFZ::verify(number) != SFZ::ERR::SUCCESS) return Alert::open(getSrcText("身份证号码错误"));
    InfoUser::checkRealname(name, number);
}
