/*
 * Fills a pop-up about one pet stage row, either its normal attack or its skill. The two static
 * openers fix the type, which picks the layout in the constructor and the filling routine in
 * initUI. Both routines share the head, and everything shown is read from the pop-up's own copy of
 * the row.
 */
#include "view/pet/frame_pet_skill_detail.h"

#include "runtime/icon_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "view/pet/list_pet_skill_detail.h"

namespace {

constexpr double kTextSpace = 13;
constexpr double kStarStep = 22;

}

void FRAME_pet_skill_detail::openAttack(const Row& stage) {
    PopManager::open(make<FRAME_pet_skill_detail>(TYPE::ATTACK, stage));
}

void FRAME_pet_skill_detail::openSkill(const Row& stage) {
    PopManager::open(make<FRAME_pet_skill_detail>(TYPE::SKILL, stage));
}

FRAME_pet_skill_detail::FRAME_pet_skill_detail(TYPE type, Row stage)
    : UI_base(type == TYPE::ATTACK ? "frame_pet_attack_detail" : "frame_pet_skill_detail", BIG_TYPE::POP), type_(type),
      stage_(std::move(stage)) {}

void FRAME_pet_skill_detail::initUI() {
    blockTouches("bg");
    type_ == TYPE::ATTACK ? showAttack() : showSkill();
}

void FRAME_pet_skill_detail::showHead(const std::string& columnPrefix, int quality) {
    createLabelOnFlag("flag_name", stage_.text(columnPrefix + "_name"));
    createIconOnFlag("flag_icon", IconManager::getSkillIconPath(stage_.text(columnPrefix + "_pic")),
                     {.fit = SCALE_TYPE::FILL});
    component("icon_border")->setColor(InfoHero::getQualityColor(quality));
}

// An attack has no grade of its own here, so the border takes the colour of quality 0, while a
// skill passes its job_level.
void FRAME_pet_skill_detail::showAttack() {
    showHead("attack", 0);
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setSpace(kTextSpace, kTextSpace);
    desc->setText(StringUtil::expandLineBreaks(stage_.text("attack_desc")));
}

void FRAME_pet_skill_detail::showSkill() {
    const int jobLevel = stage_.integer("job_level");
    showHead("skill", jobLevel);
    duplicateComponent("star", jobLevel, kStarStep, 0);

    std::vector<InfoHero::SkillDesc> texts;
    for (const Cell& text : SheetUtil::getColumnValueList(stage_, "skill_desc_")) {
        // The size is read before the push, so it is the zero-based index of this text. With
        // job_level 2, the texts at 0, 1 and 2 are enabled and those from 3 on are not.
        texts.push_back({.enabled = std::ssize(texts) <= jobLevel, .desc = std::string(text.text())});
    }
    const auto list = createListOnFlag<LIST_pet_skill_detail>("flag_list");
    list->setSpace(kTextSpace, kTextSpace);
    list->useHolder();
    list->setItems(std::move(texts));
}
