/*
 * Shows stage texts in rows as tall as the text needs, with star and text toned down on stages
 * that aren't enabled. Measuring and drawing share showText, so a change to its style or width
 * reaches both.
 */
#include "view/pet/list_pet_skill_detail.h"

#include "runtime/shader.h"
#include "runtime/string_util.h"
#include "ui/ui_manager.h"

namespace {

constexpr const char* kSkillDetailCell = "cell_pet_skill_detail";
constexpr double kSkillDetailPadding = 20;
constexpr double kDimmedOpacity = 150;
constexpr double kStarScale = 0.75;
constexpr double kStarLift = 15;

}

LIST_pet_skill_detail::LIST_pet_skill_detail(const engine::Rect& box)
    : ListOf(box, {.cell = kSkillDetailCell, .extent = 85}) {}

engine::Size LIST_pet_skill_detail::getCellSize(int row) {
    // Made at the first measurement and kept, so later rows reuse one cell.
    if (!sample_) sample_ = UIManager::getUI(kSkillDetailCell);
    return {rect.width, showText(*sample_, getData(row)) + kSkillDetailPadding};
}

void LIST_pet_skill_detail::onCellInit(UILayout& ui, const Item& stage, int index) {
    const auto star = ui.component("star");
    star->setScale(kStarScale);
    star->setPositionY(showText(ui, stage) / 2 + kStarLift);
    stage.enabled ? Shader::recover(star) : Shader::gray(star);

    const auto line = ui.component("line");
    // The line keeps its left inset on the right too: a row 300 wide with x at 10 gives 280.
    line->setSize(rect.width - 2 * line->x, {});
    line->setVisible(index < std::ssize(items()));
}

double LIST_pet_skill_detail::showText(UILayout& ui, const Item& stage) const {
    UIFlag& place = ui.flag("flag_desc");
    // Starts from the original width, so repeated calls on the sample don't add up.
    place.width = place.originalWidth + rect.width - ui.width;
    const LabelStyle style{
        .align = Style::left, .valign = Style::vbottom, .wrap = true, .opacity = stage.enabled ? 255 : kDimmedOpacity};
    return ui.createLabelOnFlag("flag_desc", StringUtil::expandLineBreaks(stage.desc), style)->height;
}
