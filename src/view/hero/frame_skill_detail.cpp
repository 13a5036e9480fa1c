/*
 * Fills a pop-up for one skill from its row in the "skill" table: icon, name, a list of
 * descriptions and two optional figures. The hero plays no part in the layout and is only handed
 * on to `InfoHero::getSkillDescList`, so it may be absent.
 */
#include "view/hero/frame_skill_detail.h"

#include "runtime/csv_parser.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/pet/list_pet_skill_detail.h"

namespace {

constexpr double kListSpace = 13;

}

void FRAME_skill_detail::open(int skillID, const HeroRef& heroInfo) {
    PopManager::open(make<FRAME_skill_detail>(skillID, heroInfo));
}

FRAME_skill_detail::FRAME_skill_detail(int skillID, HeroRef heroInfo)
    : UI_base("frame_skill_detail", BIG_TYPE::POP), skillID_(skillID), heroInfo_(std::move(heroInfo)) {}

void FRAME_skill_detail::initUI() {
    blockTouches("bg");
    const Row skill = CsvParser::getCsvData("skill", skillID_);
    widgetOnFlag<DropSlot>("flag_icon", "com_slot_1")->setDrop({DropType::SKILL, RowId{skillID_}});
    createLabelOnFlag("flag_name", skill.text("name"));

    const auto list = createListOnFlag<LIST_pet_skill_detail>("flag_list");
    list->setSpace(kListSpace, kListSpace);
    list->useHolder();
    list->setItems(InfoHero::getSkillDescList(skillID_, heroInfo_.get()));

    // Each name yields three keys: "cd" reads the column "cd_show", toggles "cd_icon" and writes
    // on "flag_cd". An empty text hides the icon, and the label made for it is blank.
    for (const std::string figure : {"cd", "range"}) {
        const std::string text = skill.text(figure + "_show");
        show(figure + "_icon", !text.empty());
        createLabelOnFlag("flag_" + figure, text);
    }
}
