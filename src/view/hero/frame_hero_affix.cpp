/*
 * Lets the player choose one of the affixes that InfoHero lists for a hero, and spends the given
 * item to set it. initUI fills the list, and a tap on it runs refresh, which compares the choice
 * with the hero's present affix and shows the change. The button runs use, which sends the choice
 * if it differs. Both read it through affixInView, so the affix described is also the one sent.
 */
#include "view/hero/frame_hero_affix.h"

#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "view/common/drop_slot.h"
#include "view/hero/hero_display.h"

namespace {

/// Leaves the hero in view at the left.
constexpr double kShiftRight = 280;
constexpr double kLegendOpacity = 150;

struct AffixChoice {
    int id = 0;
    bool current = false;
};

}

class LIST_hero_affix final : public ListOf<AffixChoice> {
public:
    explicit LIST_hero_affix(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_hero_affix", .extent = 55, .cols = 4}) {
        setSelectEnabled(true);
    }

private:
    void onCellInit(UILayout& ui, const Item& choice, int) override {
        ui.createLabelOnFlag("flag_name", CsvParser::getCsvData("hero_affix", choice.id).text("name"));
        // Selection and first display share one handler, so a new cell starts with its background
        // already settled.
        onCellSelected(ui, choice, false, true);
    }

    void onCellSelected(UILayout& ui, const Item& choice, bool selected, bool) override {
        // Exactly one of the three parts shows, and selection wins: the hero's present affix shows
        // "current" until it is selected, then "selected".
        ui.show("selected", selected);
        ui.show("current", !selected && choice.current);
        ui.show("plain", !selected && !choice.current);
    }
};

Ref<FRAME_hero_affix> FRAME_hero_affix::open(const ItemCount& itemInfo, const HeroRef& heroInfo) {
    const auto popUp = make<FRAME_hero_affix>(itemInfo, heroInfo);
    // The shift grows with the pop-up's scale: at a scale of 1.5 it is 420.
    popUp->setPositionX(kShiftRight * popUp->getBigScale());
    HeroDisplay::openOverDarkness(popUp);
    return popUp;
}

FRAME_hero_affix::FRAME_hero_affix(const ItemCount& itemInfo, HeroRef heroInfo)
    : UI_base("frame_hero_affix", BIG_TYPE::POP), itemInfo_(itemInfo), heroInfo_(std::move(heroInfo)) {}

void FRAME_hero_affix::initUI() {
    blockTouches("bg");
    button("use_pb", [this] { use(); });
    widgetOnFlag<DropSlot>("flag_slot")->setDrop({DropType::ITEM, itemInfo_});
    createLabelOnFlag("flag_name", CsvParser::getCsvData("item", itemInfo_.base_id).text("name"));
    for (const char* legend : {"legend_selected", "legend_current"}) component(legend)->setOpacity(kLegendOpacity);

    std::vector<AffixChoice> choices;
    for (const int id : InfoHero::getAffixList(*heroInfo_)) choices.push_back({id, id == heroInfo_->affix});
    // list_ must be set before refresh or use runs, since affixInView reads through it.
    list_ = createListOnFlag<LIST_hero_affix>("flag_list");
    list_->setTapGroup();
    list_->addTap([this] { refresh(); });
    list_->setItems(std::move(choices));
}

int FRAME_hero_affix::affixInView() const {
    const auto choice = list_->getSelectedItem();
    return choice ? choice->id : static_cast<int>(heroInfo_->affix);
}

void FRAME_hero_affix::refresh() {
    // With nothing selected, affixInView falls back to the hero's own affix, so this is false and
    // the arrow and both names stay blank.
    const bool isChange = affixInView() != heroInfo_->affix;
    // The hero's own row may be empty, which gives a blank description.
    const Row inView = isChange ? CsvParser::getCsvData("hero_affix", affixInView()) : HeroDisplay::affixOf(*heroInfo_);
    createLabelOnFlag("flag_desc", inView ? inView.text("desc") : "", {.valign = Style::vcenter, .wrap = true});
    show("arrow", isChange);
    createLabelOnFlag("flag_from", isChange ? HeroDisplay::affixName(*heroInfo_) : "");
    createLabelOnFlag("flag_to", isChange ? inView.text("name") : "");
}

void FRAME_hero_affix::use() {
    if (affixInView() == heroInfo_->affix) return Alert::open(getSrcText("未选择新的性格"));
    // The pop-up stays open until this callback runs, and the callback holds its own reference to
    // it.
    InfoHero::setAffix(heroInfo_->id, affixInView(), itemInfo_.base_id, [self = refOf(this)] {
        Alert::open(getSrcText("指定性格成功"));
        self->closeSelf();
    });
}
