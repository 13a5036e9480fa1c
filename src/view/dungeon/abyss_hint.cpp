/*
 * Adds a tip panel to the curtain when the dungeon model says that the abyss is being entered or
 * left. `addToCurtain` checks those flags, and the local `open` looks up a tip, picks the layout
 * with or without a head and fills in the text.
 */
#include "view/dungeon/abyss_hint.h"
#include "base/ref.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "model/story/lines_manager.h"
#include "runtime/icon_manager.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/question.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

namespace AbyssHint {
namespace {

constexpr int kDepth = 100;

std::string withTagsFilled(const std::string& text) {
    const auto fill = [](const std::string&, bool embedded, const std::string& tag) {
        return ManagerInfo::parseTag(tag, !embedded);
    };
    return StringUtil::replaceTag(text, fill, {});
}

void open(bool isEnter, engine::Node& container, int seed) {
    const Row hint = LinesManager::getAbyssHint(isEnter, InfoDungeon::getAbyssMaxLevel(), seed);
    // Without a matching tip the curtain stays as it is: the panel is made only after this check.
    if (!hint) return;
    const auto panel = UIManager::getUI("pop_abyss_hint");
    container.addChild(panel, kDepth);

    const bool hasHead = hint.has("head");
    panel->show("bg", !hasHead);
    panel->show("bg_head", hasHead);
    if (hasHead) {
        panel->createIconOnFlag("flag_head", IconManager::getHead(hint.text("head"), hint.integer("emoji", 1)),
                                {.fit = SCALE_TYPE::LARGE, .depth = kDepth, .align = ALIGN_TYPE::BOTTOM});
    }
    panel->createUbbOnFlag(hasHead ? "flag_text_head" : "flag_text", withTagsFilled(hint.text("text")),
                           {.align = Style::left, .valign = Style::vbottom, .wrap = true}, true);
}

}

void addToCurtain(engine::Node& curtain, int seed) {
    // If both flags were set, the tip for entering would be chosen, since only `isAbyssEnter` is
    // passed on.
    if (InfoDungeon::isAbyssEnter || InfoDungeon::isAbyssExit) open(InfoDungeon::isAbyssEnter, curtain, seed);
}

}
