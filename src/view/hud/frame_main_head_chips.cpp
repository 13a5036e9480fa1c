#include "engine/action.h"
#include "model/building/building_tag.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_where.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/pop_msg.h"
#include "ui/ui_component.h"
#include "view/hud/battle_head.h"
#include "view/hud/frame_main_head.h"
#include "world/battle/war_machine.h"
#include "world/map/camp_utils.h"
#include "world/unit/team_manager.h"

#include <algorithm>

namespace action = engine::action;
using engine::Ease;

namespace {

constexpr double kEggChipHeight = 125;
constexpr double kChipOpacity = 200;
constexpr int kFrontDepth = 1000;
constexpr double kPreviewPadding = 80;
constexpr double kSlideMargin = 5;
constexpr double kSlideSeconds = 0.2;

/// The step that has the player feed a hero of this quality up to this level, with items of this type.
constexpr int kFeedingStep = 7040;
constexpr int kFedQuality = 2;
constexpr int kFedLevel = 20;
constexpr int kFoodType = 3;

bool isFeedingPointless() {
    const auto isFed = [](const HeroRef& hero) { return hero->quality == kFedQuality && hero->level >= kFedLevel; };
    return std::ranges::any_of(InfoHero::getTeam(), isFed) || InfoItem::getWareList({kFoodType}).empty();
}

Row currentStep() {
    const Row step = InfoGuide::getCurrent();
    if (!step || step.id() != kFeedingStep || !isFeedingPointless()) return step;
    InfoGuide::skipStep(kFeedingStep);
    return InfoGuide::getCurrent();
}

/// The item's icon in a node of its own, which can move while the icon bounces.
Ref<engine::Node> addBouncingIcon(UILayout& chip, const TextId& itemID) {
    const auto holder = make<engine::Node>();
    holder->setCascadeOpacity(true);
    chip.addChild(holder, kFrontDepth);
    const auto icon = chip.createIconOnFlag("flag_icon", IconManager::getItemIcon(itemID), {.fit = SCALE_TYPE::FILL});
    icon->moveToParent(*holder);
    Style::makePuyo(icon, 1, icon->getScaleX());
    return holder;
}

/// The chip goes left and what must stay goes right by as much.
void slidePreview(UILayout& chip, const Ref<engine::Node>& icon, double distance, bool hiding, double seconds) {
    const Ease curve = hiding ? Ease::InBack : Ease::OutSine;
    const engine::Vec2 way{hiding ? -distance : distance, 0};
    chip.runAction(action::moveBy(seconds, way, curve));
    icon->runAction(action::moveBy(seconds, -way, curve));
    chip.component("icon_bg")->runAction(action::moveBy(seconds, -way, curve));
    for (const auto& label : chip.getLabelsOnFlag("flag_text")) {
        label->runAction(action::fadeTo(seconds, hiding ? 0 : 255, Ease::OutSine));
    }
}

}

void FRAME_main_head::refreshChips(double top) {
    if (isBattle_) return;
    const Row step = currentStep();
    for (const auto& chip : std::exchange(chips_, {})) chip->removeFromParent();
    if (const std::optional<double> hatchTime = InfoGuide::getGuidePetTime()) {
        addEggChip(*hatchTime, top);
        top -= kEggChipHeight;
    }
    if (step) return addGuideChip(step, top);
    if (InfoDungeon::inDungeon() || !InfoGuide::isFin()) return;
    if (const Row preview = InfoDungeon::getAbyssPreview()) addPreviewChip(preview, top);
}

Ref<UILayout> FRAME_main_head::addChip(const std::string& layout, double top) {
    const auto chip = chips_.emplace_back(petNode_->add<UILayout>(layout));
    chip->setPosition(0, top - chip->height);
    expose(layout, chip);
    return chip;
}

void FRAME_main_head::addEggChip(double hatchTime, double top) {
    UILayout* const chip = addChip("com_guide_pet", top).get();
    addBouncingIcon(*chip, CsvParser::getConfig("guide_pet_item"));
    chip->component("redot")->setDepth(kFrontDepth);

    const auto showTime = [chip, hatchTime] {
        const double left = hatchTime - Time::now();
        chip->show("redot", left <= 0);
        if (left <= 0) {
            chip->createLabelOnFlag("flag_time", getSrcText("可孵化"), {.color = Style::enableColor});
            chip->removeEnterFrame("time");
        } else if (const std::string text = Time::format(left); text != chip->flag("flag_time").text) {
            chip->createLabelOnFlag("flag_time", text, {.color = Style::font3});
        }
    };
    chip->addEnterFrame("time", showTime);
    showTime();

    chip->button("bg", [this, hatchTime] {
        if (WarMachine::on()) return;
        if (hatchTime > Time::now()) {
            POP_msg::open(getSrcText("等待宠物孵化中……"));
            return;
        }
        InfoGuide::getGuidePet(safeFunc([this] {
            TeamManager::refreshBattleData();
            refreshPets();
        }));
    });
}

void FRAME_main_head::addGuideChip(const Row& step, double top) {
    const auto chip = addChip("com_main_guide", top);
    const std::string text = InfoGuide::goalText(step);
    // A chip is drawn over the map: a tap on it is not one on the ground behind it, which walks the party. A goal past
    // the gate walks the party there from the camp, as the next layer's goal does after the tutorial.
    if (InfoGuide::isGoalPastTheGate(step) && !InfoDungeon::inDungeon()) {
        chip->tapArea("bg",
                      [] {
                          if (!WarMachine::on()) CampUtils::goBuilding(InfoBuilding::TAG::ABYSS);
                      })
            ->setOpacity(kChipOpacity);
    } else {
        chip->blockTouches("bg")->setOpacity(kChipOpacity);
    }
    chip->setVisible(!text.empty());
    if (!text.empty()) chip->createUbbOnFlag("flag_text", text, {.wrap = true, .yspace = 0});
}

void FRAME_main_head::addPreviewChip(const Row& preview, double top) {
    UILayout* const chip = addChip("com_abyss_preview", top).get();
    const double textWidth = chip->createLabelOnFlag("flag_text", preview.text("desc"), {.noLocal = true})->width;
    // A tap on the goal walks the party to the gate, where the way down to it begins, as a task's head walks the party
    // to its character; away from the camp there is no gate to walk to.
    chip->tapArea("bg",
                  [] {
                      if (!WarMachine::on()) CampUtils::goBuilding(InfoBuilding::TAG::ABYSS);
                  })
        ->setOpacity(kChipOpacity);
    chip->component("bg")->setSize(textWidth + kPreviewPadding, {});

    const auto icon = addBouncingIcon(*chip, preview["icon"]);
    const double distance = textWidth + kSlideMargin;
    const auto handle = chip->tapArea("icon_bg", [chip, icon, distance] {
        if (chip->hasActions()) return;
        previewHiding = !previewHiding;
        slidePreview(*chip, icon, distance, previewHiding, kSlideSeconds);
    });
    handle->setOpacity(0);
    if (previewHiding) slidePreview(*chip, icon, distance, true, 0);
}

std::vector<engine::Rect> FRAME_main_head::shownBoxes() const {
    std::vector<engine::Rect> boxes;
    for (const auto* heads : {&heroHeads_, &petHeads_}) {
        for (const Ref<BattleHead>& head : *heads) {
            if (head->isShown()) std::ranges::copy(head->shownBoxes(), std::back_inserter(boxes));
        }
    }
    for (const Ref<UILayout>& chip : chips_) {
        if (chip->isShown()) boxes.push_back(chip->component("bg")->getScreenBox());
    }
    return boxes;
}
