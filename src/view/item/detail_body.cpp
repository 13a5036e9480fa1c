/*
 * Holds the layout steps, button wiring and pairing that detail pop-ups have in common, as free
 * functions without state. makeRoomForButtons and showUnique both shorten the list's flag, and
 * their cuts add up. They therefore belong before the list is created on that flag. Button taps
 * reach the caller's actions by position, together with the pop-up to close.
 */
#include "view/item/detail_body.h"

#include "ui/pop_manager.h"
#include "ui/ui_base.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

namespace DetailBody {
namespace {

constexpr double kUniqueMargin = 20;
constexpr double kPairShift = 220;

// Moves the lower edge up and leaves the upper one: y 100 and height 300, cut by 87, become 187
// and 213, and the top stays at 400.
void cutBottom(UIFlag& flag, double amount) {
    flag.y += amount;
    flag.height -= amount;
}

}

void makeRoomForButtons(UILayout& ui, std::initializer_list<const char*> backgrounds, const std::string& listFlag,
                        double listLoss) {
    for (const char* tag : backgrounds) {
        const auto background = ui.component(tag);
        background->setSize({}, background->height - kButtonBand);
        background->setPos({}, background->y + kButtonBand);
    }
    const auto band = ui.component("unique_bg");
    band->setPos({}, band->y + kButtonBand);
    ui.flag("flag_unique").y += kButtonBand;
    // The loss is the caller's choice and may differ from kButtonBand, for a list that can reach a
    // little nearer to the buttons.
    cutBottom(ui.flag(listFlag), listLoss);
}

void showUnique(UILayout& ui, const std::string& text, const std::string& listFlag) {
    ui.show("unique_bg", !text.empty());
    if (text.empty()) return;
    const double height = ui.createLabelOnFlag("flag_unique", text, {.valign = Style::vbottom, .wrap = true})->height;
    const auto band = ui.component("unique_bg");
    // The band grows by the text's height less the margin, while the list gives up the height plus
    // the margin: a text 50 high adds 30 to the band and takes 70 from the list.
    band->setSize({}, band->height + height - kUniqueMargin);
    cutBottom(ui.flag(listFlag), height + kUniqueMargin);
}

bool showButtons(UI_base& detail, const std::vector<std::string>& all, const std::vector<std::string>& shown,
                 const Actions& actions, Callback<Ref<engine::Node>()> popUp, const ButtonOptions& options) {
    for (const std::string& tag : all) {
        if (!options.aboveTag.empty())
            detail.component(tag)->setDepth(detail.component(options.aboveTag)->getDepth() + 1);
        // Everything is hidden before anything is shown, so a tag that is in both lists ends up
        // visible.
        detail.hide(tag);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        detail.show(shown[i]);
        if (!options.clipFlag.empty()) detail.createMaskByFlag(shown[i], options.clipFlag);
        // actions is held by reference, so the caller's vector must outlive the buttons. popUp is
        // called at the tap, so it may return a container that was set after this call.
        detail.button(shown[i], [&actions, popUp, i] {
            if (i < actions.size()) actions[i](popUp());
        });
    }
    return !shown.empty();
}

Ref<engine::Node> popUpOf(UI_base& detail, const Weak<engine::Node>& container) {
    return container ? container.lock() : Ref<engine::Node>(refOf(&detail));
}

Ref<engine::Node> openPair(const Ref<UI_base>& offered, const Ref<UI_base>& compared) {
    const auto container = make<engine::Node>();
    container->setCascadeOpacity(true);
    UIManager::markContainer(container);
    container->addChild(offered);
    container->addChild(compared);
    // The shift follows the pop-up scale: at 1.5 each detail moves 330 from where it stood, in
    // opposite directions.
    const engine::Vec2 shift{kPairShift * UIManager::getBigScale(), 0};
    offered->setPosition(offered->getPosition() + shift);
    compared->setPosition(compared->getPosition() - shift);
    PopManager::open(container);
    return container;
}

}
