/*
 * Changes the look of the piece on the anvil and shows the result on two standing figures. Without
 * a piece the list offers pieces; with one, looks_ offers the looks it can take. refreshIllusion
 * is where the panel is decided: a selected look is shown with its price, otherwise the piece's
 * present look is shown, and dressFigures puts either on the figures. confirm sends the request
 * under requestLock_, and on success the smith strikes, a flash covers the panel and the selection
 * is dropped so that the present look appears.
 */
#include "view/forge/frame_illusion.h"

#include "model/equip/info_equip.h"
#include "model/illusion/info_illusion.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "ui/alert.h"
#include "ui/animation.h"
#include "ui/pop_mask.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "world/unit/unit.h"

#include <algorithm>

namespace {

// Clothing goes on layer 2, and layers 3 to 6 are emptied before an item is put in the figure's
// hands.
constexpr int kClothingLayer = 2;
constexpr int kLastHeldLayer = 6;
constexpr double kFigureScale = 2;
constexpr double kTileOpacity = 150;
constexpr double kEmptyTileOpacity = 50;
constexpr double kFlashFrames = 10;

struct Dress {
    const char* clothing;
    /// Of the second figure.
    const char* action;
};

/// By equipment class, from 1.
constexpr std::array kDresses{Dress{"female_w_03", "idle_w"}, Dress{"female_a_03", "idle_a"},
                              Dress{"female_m_03", "idle_m"}};

Row equipOf(const Row& look) {
    return CsvParser::getCsvData("equip", look["equip_id"]);
}

/// The row of "equip" that the piece looks like now.
int wornLook(const proto::equipInfo& piece) {
    // An illusion of 0 means that none is set, and the piece then looks like its own base.
    return piece.illusion != 0 ? *piece.illusion : *piece.base_id;
}

/// 3 for "avatar_3".
int layerOf(std::string_view key) {
    // Without an underscore, find gives npos, which wraps to 0 when 1 is added, so the whole key
    // is read as the number.
    return Cell::parse(key.substr(key.find('_') + 1)).integer();
}

class LIST_illusion final : public ListOf<Row> {
public:
    explicit LIST_illusion(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_illusion", .extent = 100, .topSpace = 5, .bottomSpace = 5}) {}

private:
    // These are the same class numbers that index kDresses from 1.
    static constexpr int kSwordClass = 1;
    static constexpr int kStaffClass = 3;

    void onCellInit(UILayout& ui, const Row& look, int) override {
        const Row equip = equipOf(look);
        // A made-up piece, built just so that the slot can draw the look with its quality; it is
        // not one the player owns.
        const proto::equipInfo sample{.base_id = equip.id(), .quality = look.integer("quality"), .level = 1};
        ui.widgetOnFlag<DropSlot>("flag_slot")->setDrop({DropType::EQUIP, EquipRef(make<proto::equipInfo>(sample))});
        const double extra = rect.width - ui.width;
        for (const char* tag : {"bg", "selected"})
            ui.component(tag)->setSize(ui.component(tag)->originalWidth + extra, {});
        for (const char* tag : {"flag_avatar", "flag_name"}) ui.flag(tag).width = ui.flag(tag).originalWidth + extra;
        ui.createLabelOnFlag("flag_name", equip.text("name"));
        ui.createIconOnFlag("flag_cost_icon", IconManager::getItemIcon(look["cost_item"]), {.fit = SCALE_TYPE::SMALL});
        ui.createLabelOnFlag("flag_cost_num", look.integer64("cost_num"));
        // The model grows with the cell: a layout 400 wide in a list 500 wide gives 1.25. A list
        // narrower than the layout stays at 1, and a very wide one stops at 2.
        showModel(ui, equip, std::clamp(1 + extra / ui.width, 1.0, 2.0));
        ui.hide("selected");
    }

    static void showModel(UILayout& ui, const Row& equip, double scale) {
        // The animation is kept under "model" and reused when the cell is filled again; otherwise
        // each refill would add another on top.
        auto model = ui.getMember("model").as<Animation>();
        if (!model) ui.expose("model", model = ui.add<Animation>());
        const int kind = equip.integer("class");
        model->load(equip.text("avatar_id"));
        model->setDepth(UILayout::kListDepth);
        model->setScale(scale);
        // Classes 1 and 3 are turned by a quarter and class 1 is mirrored too. Both values are set
        // for the other classes as well, because a reused model may still carry them.
        model->setRotation(kind == kSwordClass || kind == kStaffClass ? 90 : 0);
        model->setMirror(kind == kSwordClass);
        model->setPosition(ui.flag("flag_avatar").center());
    }

    void onCellSelected(UILayout& ui, const Row&, bool selected, bool) override { ui.show("selected", selected); }
};

}

void FRAME_illusion::open(const Ref<Unit>& npc) {
    make<FRAME_illusion>(npc)->present();
}

FRAME_illusion::FRAME_illusion(Ref<Unit> npc)
    : AnvilScreen(std::move(npc), {.layout = "frame_illusion",
                                   .panel = "frame_illusion_mini",
                                   .dragHint = "将要幻化的装备拖出来",
                                   .landedLine = "选择要幻化的形象",
                                   .emptyText = "没有需要幻化的装备",
                                   .anvilDepth = -1,
                                   .holder = "holder_1"}) {}

void FRAME_illusion::initUI() {
    looks_ = createListOnFlag<LIST_illusion>("flag_list");
    expose("lookList", looks_);
    looks_->setEmptyText(getSrcText("没有可以幻化的外观"));
    looks_->setTapGroup();
    looks_->useHolder("holder_2");
    looks_->setSelectEnabled(true, true);
    // The handler ignores the event, since refreshIllusion reads the selection from the list.
    // Tapping therefore updates price and figures together.
    looks_->addTap([this] { refreshIllusion(); });
    cost_ = panel_->createListOnFlag<CostList>("flag_cost");
    panel_->button("bt_confirm", [this] { confirm(); });
    // The order matters: dressFigures and the panel's flags know the figures by number, which is
    // their place in figures_. The angles turn the two in opposite directions.
    addFigure(1, std::numbers::pi);
    addFigure(2, 0);
}

void FRAME_illusion::addFigure(int number, double angle) {
    const Row& smith = smith_.unit()->data;
    const auto figure = figures_.emplace_back(make<Unit>());
    // A smith who is drawn as part of his building names someone to stand model.
    figure->load(smith.text("figure_model", smith.text("model")));
    figure->selfUpdate();
    figure->setScale(kFigureScale);
    figure->setAngle(angle);
    // The smith's columns can offer several parts for a layer, and one is drawn with the figure's
    // own random number. A column that yields nothing leaves its layer bare.
    for (const auto& [key, choices] : Unit::avatarColumns(smith)) {
        if (const auto part = SheetUtil::getString(choices, figure->random.get()))
            figure->setAvatar(*part, layerOf(key));
    }
    figure->setPosition(panel_->flag(fmt::format("flag_avatar_{}", number)).center());
    const auto shadow = make<engine::Sprite>("#map_assets_shadow");
    shadow->setScale(0.5);
    // The negative depth puts the shadow behind the figure.
    figure->addChild(shadow, -1);
    panel_->addChild(figure, kListDepth);
}

void FRAME_illusion::subscribe() {
    // A change to equipment can alter the piece and the looks on offer, so panel and list are both
    // redrawn. A change to items below needs just the illusion part, which holds the cost.
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] {
        refresh();
        refreshList();
    });
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] { refreshIllusion(); });
}

void FRAME_illusion::refreshList() {
    if (shown()) return looks_->setItems(InfoIllusion::getIllusionList(*shown()), true);
    listPieces(InfoEquip::getIllutionList());
}

void FRAME_illusion::refreshPanel() {
    // The two lists and their holders take turns in the same place, so each pair is switched
    // together.
    const bool hasPiece = static_cast<bool>(shown());
    list_->setVisible(!hasPiece);
    show("holder_1", !hasPiece);
    looks_->setVisible(hasPiece);
    show("holder_2", hasPiece);
    refreshIllusion();
}

void FRAME_illusion::refreshIllusion() {
    const auto look = looks_->getSelectedItem();
    // A selected look outranks the piece. Leaving the piece null in that case hides the labels
    // about the present look without further checks.
    const EquipRef piece = look ? nullptr : shown();
    cost_->setVisible(look.has_value());
    panel_->show("bt_confirm", look.has_value());
    panel_->show("label_cost", look.has_value());
    panel_->show("label_current", static_cast<bool>(piece));
    panel_->show("label_current_none", piece && piece->illusion == 0);
    // Removed in every case, so the name of an earlier look does not remain beside a selected one.
    panel_->removeLabelOnFlag("flag_current_name");
    if (look) {
        cost_->setItems({{look->integer("cost_item"), look->integer64("cost_num")}});
        return dressFigures(equipOf(*look));
    }
    // With neither look nor piece the row is empty, which makes dressFigures hide the figures.
    const Row worn = piece ? CsvParser::getCsvData("equip", wornLook(*piece)) : Row();
    if (piece && piece->illusion != 0) panel_->createLabelOnFlag("flag_current_name", worn.text("name"));
    dressFigures(worn);
}

void FRAME_illusion::dressFigures(const Row& equip) {
    const int kind = equip ? equip.integer("class") : 0;
    // An empty row gives class 0 and so no dress, as does a class beyond the table. Class 2 takes
    // the second entry, kDresses[1].
    const bool hasDress = kind >= 1 && kind <= std::ssize(kDresses);
    for (int number = 1; number <= std::ssize(figures_); ++number) {
        Unit& figure = *figures_[number - 1];
        figure.setVisible(hasDress);
        panel_->component(fmt::format("tile_{}", number))->setOpacity(hasDress ? kTileOpacity : kEmptyTileOpacity);
        if (!hasDress) continue;
        figure.setAvatar(kDresses[kind - 1].clothing, kClothingLayer);
        // The layers are cleared before the item is put on, since its own layer can be among them
        // and it would be removed again. Clearing also takes away what an item of another class
        // left behind.
        for (int layer = kClothingLayer + 1; layer <= kLastHeldLayer; ++layer) figure.removeAvatar(layer);
        figure.setAvatar(equip.text("avatar_id"), layerOf(equip.text("avatar")));
        // The first figure stands at ease, and the second takes the stance that belongs to the
        // class.
        figure.setAction(number == 1 ? "idle" : kDresses[kind - 1].action);
    }
}

void FRAME_illusion::confirm() {
    const auto look = looks_->getSelectedItem();
    if (requestLock_ || !shown() || !look) return;
    // Comparing with wornLook also refuses the piece's own base when no illusion is set: base 101,
    // illusion 0 and a look with equip_id 101 count as the same.
    if (wornLook(*shown()) == look->integer("equip_id")) return Alert::open(getSrcText("当前已经是该形象，无需幻化"));
    // Set after the checks, so a refusal does not leave the screen locked. From here both
    // callbacks must release it, or no further request could be sent.
    requestLock_ = true;
    InfoIllusion::doIllusion(shown()->id, look->id(), safeFunc([this] { onSuccess(); }), safeFunc([this] {
                                 requestLock_ = false;
                                 smith_.complain();
                             }));
}

void FRAME_illusion::onSuccess() {
    requestLock_ = false;
    smith_.hammer("嚯~");
    smith_.strike(Smith::kStrikeFrames, "@zhuanzhi");
    // The selection is dropped before the redraw; in the other order the panel would still show
    // the look as an offer with its price.
    const auto showResult = safeFunc([this] {
        looks_->setUnselected();
        refreshIllusion();
    });
    // The flash waits for the strike to finish, and the panel switches in its onUp callback, so
    // the change of look falls within the flash.
    smith_.after(Smith::kStrikeFrames,
                 [showResult] { POP_mask::openFlash({.onUp = showResult, .upTime = kFlashFrames}); });
}
