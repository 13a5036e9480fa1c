#include "view/item/detail_body.h"

#include "ui/ui_layout.h"

namespace DetailBody {
namespace {

constexpr double kUniqueMargin = 20;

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
    cutBottom(ui.flag(listFlag), listLoss);
}

void showUnique(UILayout& ui, const std::string& text, const std::string& listFlag) {
    ui.show("unique_bg", !text.empty());
    if (text.empty()) return;
    const double height = ui.createLabelOnFlag("flag_unique", text, {.valign = Style::vbottom, .wrap = true})->height;
    const auto band = ui.component("unique_bg");
    band->setSize({}, band->height + height - kUniqueMargin);
    cutBottom(ui.flag(listFlag), height + kUniqueMargin);
}

}
