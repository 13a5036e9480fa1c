/*
 * Builds three login notices from plain `UI_base` layouts, with lambdas in place of subclasses.
 * Two of them go straight onto a layer of the scene. The announcement goes through `PopManager`
 * instead, and holds the back key for as long as it is up.
 */
#include "view/login/login_notices.h"

#include "model/user/info_user.h"
#include "runtime/app.h"
#include "runtime/localization.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/text_area.h"

namespace {

constexpr double kTextMargin = 10;
constexpr double kThumbSpace = 5;

}

void FRAME_cadpa::open() {
    const auto notice = make<UI_base>("frame_cadpa", BIG_TYPE::POP);
    // The handler sits on a part of the notice itself, so it holds a raw pointer and not a
    // reference that would keep its own owner alive.
    notice->blockTouches("mask")->addTap([screen = notice.get()] { screen->removeFromParent(); });
    // Keeps a tap on the panel from reaching the mask, which would close the notice.
    notice->blockTouches("bg");
    LayerConfig::addToScene(notice, LayerConfig::aside);
}

void FRAME_publish::open(const std::string& text, Callback<void()> onClose) {
    const auto notice = make<UI_base>("frame_publish", BIG_TYPE::POP);
    notice->blockTouches("bg");
    notice->button("close_pb", [screen = notice.get()] { screen->closeSelf(); });
    const auto area = notice->createTextAreaOnFlag("flag_text");
    area->setUbbEnabled(true);
    area->setSpace(kTextMargin, kTextMargin);
    area->setHolders({notice->component("holder")}, false, kThumbSpace);
    area->setText(text, {.color = Style::font3, .align = Style::left, .noLocal = true});

    // A change of scene takes the pop-up away without closing it.
    notice->addNodeListener(engine::NodeEvent::Exit, MyApp::clearKeyBackCallback);
    // Closing and leaving the scene both free the back key, but only closing runs `onClose`.
    const auto onClosed = [onClose] {
        MyApp::clearKeyBackCallback();
        onClose();
    };
    PopManager::open(notice, {.onClose = onClosed});
    MyApp::setKeyBackCallback([] { PopManager::close(); });
}

void FRAME_register_closed::open() {
    const auto notice = make<UI_base>("frame_register_closed", BIG_TYPE::POP);
    notice->blockTouches("mask");
    notice->blockTouches("bg");
    Question::showMessage(*notice, getSrcText("注册功能已关闭，您可以退出登录然后使用其他账号登录游戏"),
                          {.align = Style::left, .valign = Style::vcenter});
    // The button only asks; the logout waits for the confirmation.
    notice->button("bt_logout",
                   [] { POP_notice::open(getSrcText("确认退出当前账号吗？"), {.confirmFunc = InfoUser::logOut}); });
    LayerConfig::addToScene(notice, LayerConfig::sys);
    PopManager::popinAnim(notice);
}
