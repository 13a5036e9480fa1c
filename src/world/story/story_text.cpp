/*
 * Expands the tags of a story text and drives the opacity of its labels, from hidden through a
 * fade to fully shown.
 */
#include "world/story/story_text.h"

#include "engine/action.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/labels.h"

namespace StoryText {

std::string expand(const std::string& text) {
    const auto valueOf = [](const std::string& tag, bool embedded, const std::string&) {
        // The flag is turned round: an embedded tag asks for its value without markup.
        return ManagerInfo::parseTag(tag, !embedded);
    };
    return StringUtil::replaceTag(text, valueOf, {});
}

void fadeIn(const LabelGroup& text, double seconds) {
    for (const auto& label : text.labels) {
        label->setOpacity(0);
        label->runAction(engine::action::fadeIn(seconds));
    }
}

void showWhole(const LabelGroup& text) {
    for (const auto& label : text.labels) {
        // The fade has to stop first, or its next step would overwrite the full opacity.
        label->stopAllActions();
        label->setOpacity(255);
    }
}

}
