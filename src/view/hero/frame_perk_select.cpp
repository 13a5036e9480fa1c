/*
 * Draws the perk tiers of a hero as list rows, and a pop-up in which one perk of a single tier is
 * chosen. A tier is open once the points earned reach its own points, and both views work this out
 * from InfoHero. They share showPerk for the icon and name. The pop-up does not change its own
 * state on a choice: it sends the choice and rebuilds its cells from the hero's data, on success
 * and whenever the hero topic changes.
 */
#include "view/hero/frame_perk_select.h"

#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"

namespace {

// The row width for which no stretching is needed; stretch works with the difference from it.
constexpr double kTierCellWidth = 300;
constexpr double kWidestStrip = 350;
constexpr double kWideLevelShift = 10;
constexpr int kPerksInTier = 3;
constexpr double kNarrowSlot = 80;
constexpr double kLockScale = 0.9;

struct PerkChoice {
    int id = 0;
    bool selected = false;
    bool open = false;
};

// Attached to the cell, so that a cell used again can remove the icons it got last time.
struct PerkParts {
    std::vector<Ref<UILayout>> parts;
};

/// The icon and the name, which are lit for the perk that is held.
Row showPerk(UILayout& ui, int perkID, bool isHeld, LabelStyle nameStyle) {
    const Row perk = CsvParser::getCsvData("hero_peak_perk", perkID);
    const auto icon =
        ui.createIconOnFlag("flag_icon", IconManager::getHeroIcon(perk.text("pic")), {.fit = SCALE_TYPE::FILL});
    if (isHeld) {
        nameStyle.color = Style::green;
    } else {
        Shader::gray(icon);
    }
    ui.createLabelOnFlag("flag_name", perk.text("name"), nameStyle);
    return perk;
}

Ref<UILayout> createPerkPart(int perkID, const ShownPerkTier& tier, double slotWidth) {
    const auto part = UIManager::getUI("com_hero_perk");
    UIFlag& name = part->flag("flag_name");
    // Centres a name box of slot width on the part. With a part 64 wide and a slot of 100, x is
    // -18, so the name reaches 18 past each side. This comes before showPerk, which places the
    // label by this flag.
    name.x = (part->width - slotWidth) / 2;
    name.width = slotWidth;
    showPerk(*part, perkID, tier.open && tier.id == perkID,
             {.size = slotWidth <= kNarrowSlot ? 16 : 18, .valign = Style::vcenter, .wrap = true});
    const auto lock = part->component("lock");
    lock->setVisible(!tier.open);
    lock->setScale(kLockScale);
    lock->setDepth(UILayout::kLabelDepth + 1);
    return part;
}

}

LIST_hero_perk::LIST_hero_perk(const engine::Rect& box) : ListOf(box, {.cell = "cell_hero_perk", .extent = 112}) {}

void LIST_hero_perk::showTiersOf(const proto::heroInfo& hero) {
    const int earned = InfoHero::getPerkPoints(hero).earned;
    std::vector<ShownPerkTier> tiers;
    // Reaching the points exactly is enough: with 10 earned, a tier of 10 is open and one of 11 is
    // locked.
    for (const auto& tier : InfoHero::getPerkList(hero)) tiers.push_back({tier, tier.points <= earned});
    setItems(std::move(tiers), true);
}

void LIST_hero_perk::onCellInit(UILayout& ui, const Item& tier, int index) {
    auto& parts = ui.attachment<PerkParts>().parts;
    // Leaves the vector empty, which the placing below relies on, since it counts the parts
    // already added.
    for (const auto& part : std::exchange(parts, {})) part->removeFromParent();
    // Both cases are set, because the cell may still be gray from a locked tier.
    tier.open ? Shader::recover(refOf(&ui)) : Shader::gray(refOf(&ui));

    // Indexes count from 1 here, so the last one equals the size.
    const engine::Rect strip = stretch(ui, index == std::ssize(items()));
    const double slotWidth = strip.width / kPerksInTier;
    for (const int perkID : tier.ids) {
        const auto part = createPerkPart(perkID, tier, slotWidth);
        // Centres each part in its slot: with slots 100 wide the centres lie 50, 150 and 250 from
        // the strip's left edge.
        part->setPosition(strip.x + slotWidth * (parts.size() + 0.5) - part->width / 2, strip.y);
        ui.addChild(parts.emplace_back(part), UILayout::kListDepth);
    }
    ui.replaceLabelOnFlag("flag_level", {tier.level}, tier.open ? LabelStyle{.color = Style::golden} : LabelStyle{});
}

/// Returns the strip of the icons.
engine::Rect LIST_hero_perk::stretch(UILayout& ui, bool isLast) const {
    const double extra = rect.width - kTierCellWidth;
    const auto line = ui.component("line");
    line->setSize(line->originalWidth + extra, {});
    line->setVisible(!isLast);

    // A copy, so the flag keeps its layout values and repeated calls do not add up. The line and
    // the level start from their original values for the same reason.
    engine::Rect strip = ui.flag("flag_perks");
    // Width beyond the limit becomes a shift to the right. In a row 400 wide, extra is 100; a
    // strip of 300 would grow to 400, so it moves by 50 and ends up 350 wide.
    const double excess = std::max(strip.width + extra - kWidestStrip, 0.0);
    strip.x += excess;
    strip.width += extra - excess;
    UIFlag& level = ui.flag("flag_level");
    level.x = level.originalX + (excess > 0 ? kWideLevelShift : 0);
    return strip;
}

// A locked perk shows neither button nor mark, an open one shows the button, and the one held
// shows the mark instead.
class LIST_perk_select final : public ListOf<PerkChoice> {
public:
    explicit LIST_perk_select(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_perk_select", .extent = 260, .direction = DIRECTION_HORIZONTAL}) {}

private:
    void onCellInit(UILayout& ui, const Item& choice, int) override {
        const LabelStyle fromTop{.valign = Style::vtop, .wrap = true};
        const Row perk = showPerk(ui, choice.id, choice.open && choice.selected, fromTop);
        ui.createLabelOnFlag("flag_desc", perk.text("desc"), fromTop);
        ui.show("bt_select", choice.open && !choice.selected);
        ui.show("held", choice.open && choice.selected);
    }
};

void FRAME_perk_select::open(const HeroRef& heroInfo, int index) {
    PopManager::open(make<FRAME_perk_select>(heroInfo, index, false));
}

void FRAME_perk_select::openLook(const HeroRef& heroInfo, int index) {
    PopManager::open(make<FRAME_perk_select>(heroInfo, index, true));
}

FRAME_perk_select::FRAME_perk_select(HeroRef heroInfo, int index, bool isLook)
    : UI_base("frame_perk_select", BIG_TYPE::POP), heroInfo_(std::move(heroInfo)), index_(index), isLook_(isLook) {}

void FRAME_perk_select::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_perk_select>("flag_list");
    list_->addTap([this](const auto& tap) {
        const auto select = tap.ui->component("bt_select");
        // The tap covers the whole cell, so it counts only on a visible button. This also keeps
        // locked and held perks, and the look mode, from sending a choice.
        if (!select->isVisible() || !select->hitTest(list_->toScreen(tap.point))) return;
        UIManager::callTapGroup("button_click", select);
        InfoHero::perkSelect(heroInfo_->id, tap.data.id, safeFunc([this] { refresh(); }));
    });
}

void FRAME_perk_select::subscribe() {
    ManagerInfo::onDataChange(this, InfoHero::kTopic, [this] { refresh(); });
}

void FRAME_perk_select::refresh() {
    const auto tiers = InfoHero::getPerkList(*heroInfo_);
    // Refers into `tiers`, which must therefore outlive it. index_ counts from 1.
    const InfoHero::PerkTier& tier = checkedAt(tiers, index_ - 1);
    // In look mode no tier counts as open, so there are no buttons or marks, and the locked sign
    // stays hidden too.
    const bool isOpen = !isLook_ && tier.points <= InfoHero::getPerkPoints(*heroInfo_).earned;
    std::vector<PerkChoice> choices;
    for (const int id : tier.ids) choices.push_back({id, !isLook_ && id == tier.id, isOpen});
    list_->setItems(std::move(choices), true);
    show("flag_locked", !isLook_ && !isOpen);
}
