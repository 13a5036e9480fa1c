/*
 * Shows one artifact in a pop-up and takes its lock, forging, star, attribute-change and dismissal
 * requests. The three openers meet in present, which wraps the screen in a container node and
 * gives that to PopManager. The parts are built once in initUI; after that refreshDetail redraws
 * the header, the badge and the tab in view from artifactInfo_. Forging and star requests do not
 * redraw on success: the data-change subscription of a NORMAL screen does, after fetching the
 * current record. The change tab edits pending_, a local draft that confirmChange hands on.
 */
#include "view/artifact/frame_artifact.h"

#include "model/abyss/info_abyss_reward.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "runtime/app.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "runtime/sheet_util.h"
#include "runtime/spine_helper.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/artifact/artifact_change.h"
#include "view/card/list_card_tag.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/common/sample_cell.h"
#include "view/item/detail_body.h"

#include <fmt/format.h>

using enum FRAME_artifact::OPEN_TYPE;
using UI_TYPE = FRAME_artifact::UI_TYPE;

namespace {

constexpr double kPreviewShift = 50;
// An opacity out of 255, for the dismiss button of a locked artifact and for the backgrounds
// behind the attributes.
constexpr double kDimmed = 100;
constexpr double kDismissScale = 1.5;
constexpr int kPanelDepth = 100;
constexpr int kPicDepth = 500;
constexpr int kBadgeDepth = 100;
// The width of flag_badge at which the badge's pieces keep their own scale: a flag 45 wide draws
// them at half size.
constexpr double kBadgeDesign = 90;
// The star tab's costs stand in two columns, so four of them fill two rows of 40. A fifth starts a
// third row, and the rows then shrink to 31, which makes 93 in place of 120.
constexpr std::size_t kManyCosts = 4;
constexpr double kCostRow = 40;
constexpr double kTightCostRow = 31;
constexpr double kForgeCostRow = 35;

/// The slot's attribute, as its row of "artifact_attr" words it, on one line.
std::string describeOneLine(const AttrValue& attr) {
    return StringUtil::replace(ArtifactChange::describe(attr), "\n", " ");
}

// The lower of the sheet's highest ID and the abyss limit. Without a highest ID the cap is at most
// 0, so an artifact of level 0 or more shows as finished rather than open to forging.
int levelCap() {
    return std::min(CsvParser::getMaxID("artifact_exp").value_or(0), InfoAbyssReward::getArtifactMax().level);
}

// The lowest of three limits: the cost sheet's highest ID, the abyss limit and the artifact's own
// maximum. With 10, 8 and 6 the cap is 6.
int starCap(const proto::artifactInfo& artifact) {
    const int cap =
        std::min(CsvParser::getMaxID("artifact_star_cost").value_or(0), InfoAbyssReward::getArtifactMax().star);
    // The artifact's own maximum comes last, since it differs between artifacts while the other
    // two hold for all of them.
    return std::min(cap, InfoArtifact::getStar(artifact).max);
}

}

// ---- The star list

using StarRow = FRAME_artifact::StarRow;

// A list whose rows differ in height. The same showTexts both measures a row on a sample cell and
// writes it into the real one, so a change to the text layout there keeps the cell's height and
// its contents in step.
class LIST_artifact_star final : public ListOf<StarRow> {
public:
    explicit LIST_artifact_star(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_artifact_star", .extent = 120, .topSpace = 8, .noEmptyText = true}) {}

private:
    // These and the literals 1 and 2 are the values of StarRow::type; cellOf, paddingOf and
    // onCellInit all branch on them, so a new type needs a place in each.
    static constexpr int kNext = 3;
    static constexpr int kNote = 4;
    static constexpr double kStarScale = 0.8;
    /// What the note's background has beyond its text.
    static constexpr double kNoteBackground = 42;

    static std::string cellOf(int type) {
        switch (type) {
        case 2: return "cell_artifact_star2";
        case kNext: return "cell_artifact_nostar";
        case kNote: return "cell_artifact_attr";
        default: return "cell_artifact_star";
        }
    }
    /// What a row has beyond the height of its texts.
    static double paddingOf(int type) {
        // Indexed by type - 1, with the type clamped to 1 to 4: a row of type 2 whose texts sum to
        // 100 is 180 high, and a type of 9 would read the note's 45.
        constexpr double kPadding[] = {105, 80, 30, 45};
        return kPadding[std::clamp(type, 1, kNote) - 1];
    }
    // Each gathered row pairs the star that unlocks a line with that line's text. The other
    // methods read the two under the names "star" and "desc".
    static std::vector<Row> lines(const proto::artifactInfo& artifact) {
        return SheetUtil::getColumnList(InfoArtifact::getStarCSV(artifact), {"desc_unlock_star_", "desc_"},
                                        {"star", "desc"});
    }
    // Numbered flags count from 1: three lines give label_desc_1 to label_desc_3. The note has a
    // single flag without a number.
    static std::vector<std::string> textTags(int type, std::size_t lineCount) {
        if (type == kNote) return {"label_desc"};
        std::vector<std::string> tags;
        for (std::size_t i = 1; i <= lineCount; ++i) tags.push_back(fmt::format("label_desc_{}", i));
        return tags;
    }

    std::string getCellName(int row) override { return cellOf(getData(row).type); }
    /// The texts are laid out on a hidden sample cell of the row's type, once for each type and star row.
    engine::Size getCellSize(int row) override {
        const StarRow& data = getData(row);
        const Row star = InfoArtifact::getStarCSV(*data.info);
        // A star row that is not found counts as ID 0. Whether the note is matched is no part of
        // the key, because it changes the colour of the text and not its height.
        const auto key = std::make_pair(data.type, star ? star.id() : 0);
        auto known = heights_.find(key);
        if (known == heights_.end()) {
            UILayout& sample = sampleCell(*this, cellOf(data.type));
            // The height passed in moves the texts but does not enter their sum, so the sample's
            // own height serves for measuring. What is kept is the sum without the padding, which
            // is added on return.
            known = heights_.emplace(key, showTexts(sample, data, sample.getContentSize().height)).first;
        }
        return {cellSize.width, known->second + paddingOf(data.type)};
    }

    void onExit() override {
        // The scene takes the sample cells with it when it changes; a list that merely leaves lets them go now.
        if (!MyApp::sceneChanging()) dropSamples();
        heights_.clear();
        ListOf::onExit();
    }
    // Finds the samples among the list's own children by their layout's name. The loop runs over
    // types 1 to kNote and so covers each name that cellOf can give.
    void dropSamples() {
        for (int type = 1; type <= kNote; ++type) {
            for (const auto& child : getChildren()) {
                if (const auto cell = child.as<UILayout>(); cell && cell->ui_title == cellOf(type))
                    cell->removeFromParent();
            }
        }
    }

    /// Writes the row's texts from the top of a cell of that height down, each under the last, and gives their
    /// summed height.
    static double showTexts(UILayout& ui, const StarRow& row, double height) {
        const proto::artifactInfo& artifact = *row.info;
        // A note has no star lines, so the list stays empty for it; textOf and styleOf must
        // therefore deal with the note before they index it.
        const std::vector<Row> all = row.type == kNote ? std::vector<Row>{} : lines(artifact);
        const std::vector<std::string> tags = textTags(row.type, all.size());
        double top = 0;
        double sum = 0;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            UIFlag& place = ui.flag(tags[i]);
            // The flag goes back to its place in the layout first, because this function has moved
            // it if the cell was filled before, and the first flag's place gives the starting
            // distance.
            place.restore();
            // The distance from the cell's top is taken from the layout and kept in the taller
            // cell. With a layout 120 high and the flag's top at 80 it is 40, so in a cell of 200
            // the first text begins at 160; if that text is 30 high, the next begins at 130.
            if (i == 0) top = ui.getContentSize().height - place.top();
            place.y = height - top - place.height;
            const double textHeight = ui.createLabelOnFlag(tags[i], textOf(row, all, i), styleOf(row, all, i))->height;
            sum += textHeight;
            top += textHeight;
        }
        // A cell filled before may hold more lines than this row has. The loop clears the labels
        // after the last line and ends at the first number for which the layout has no flag.
        for (std::size_t i = tags.size() + 1; row.type != kNote && ui.getFlagByTag(fmt::format("label_desc_{}", i));
             ++i) {
            ui.removeLabelOnFlag(fmt::format("label_desc_{}", i));
        }
        return sum;
    }
    static std::string textOf(const StarRow& row, const std::vector<Row>& all, std::size_t i) {
        if (row.type == kNote) {
            return StringUtil::replace(getSrcText("装备角色与饰物强化的技能不匹配时，造成的伤害增加{1}%"),
                                       InfoArtifact::getStarCSV(*row.info).text("unactivated_dmgadd"));
        }
        return fmt::format("     {} {}", all[i].text("star"), all[i].text("desc"));
    }
    static LabelStyle styleOf(const StarRow& row, const std::vector<Row>& all, std::size_t i) {
        // The note is golden when the skill does not match, which is when its bonus applies. A
        // line is golden once unlocked: at star 3, a line for star 3 is golden and one for star 4
        // keeps the default colour.
        const bool isGold = row.type == kNote ? !row.isMatched : row.info->star >= all[i].integer("star");
        LabelStyle style{.valign = Style::vtop, .wrap = true, .noLocal = true};
        if (isGold) style.color = Style::golden;
        return style;
    }

    void onCellInit(UILayout& ui, const StarRow& row, int index) override {
        // The same height that getCellSize gives the list, so that the texts, placed downwards
        // from it, end inside the cell.
        const double height = getCellSize(index).height;
        keepFromTop(ui, height);
        const double texts = showTexts(ui, row, height);
        const auto bg = ui.component("bg");
        bg->setSize(std::nullopt, texts + (row.type == kNote ? kNoteBackground : paddingOf(row.type)));
        bg->setPos(std::nullopt, height - bg->height);
        bg->setVisible(false);
        if (row.type == kNote) return;
        // The stars take their height from the flags that showTexts has just moved, so this has to
        // come after it.
        showStars(ui, row);
        // The name and the skill's icon belong to the present star alone, types 1 and 2.
        if (row.type == kNext) return;
        const Row kind = InfoArtifact::getKind(*row.info);
        ui.createLabelOnFlag("flag_name", kind.text("desc"), {.noLocal = true});
        ui.createIconOnFlag("flag_slot", IconManager::getSkillIcon(kind["target_skill"]), {.fit = SCALE_TYPE::SMALL});
    }

    /// Puts what stands at the top of the layout as far from the top of the grown cell.
    static void keepFromTop(UILayout& ui, double height) {
        // How much the cell has grown beyond its layout: 120 grown to 200 gives 80, and a flag at
        // 70 moves to 150, still as far from the top.
        const double rise = height - ui.getContentSize().height;
        for (const char* tag : {"flag_slot", "flag_name", "label_name"}) {
            if (!ui.getFlagByTag(tag)) continue;
            UIFlag& place = ui.flag(tag);
            // Without this a cell that is filled a second time would add the rise to a flag that
            // has already risen.
            place.restore();
            place.y += rise;
            // The layout's own text was drawn where the flag stood.
            if (!place.originalLabel.empty()) ui.createLabelOnFlag(tag, place.originalLabel);
        }
        if (ui.hasComponent("arrow")) {
            const auto arrow = ui.component("arrow");
            // Counted from the original position for the same reason as the flags above: repeated
            // filling must not add up.
            arrow->setPos(std::nullopt, arrow->originalY + rise);
        }
    }

    /// Each line's star stands beside the line's top, lit for an unlocked line and greyed for a locked one.
    static void showStars(UILayout& ui, const StarRow& row) {
        const std::vector<Row> all = lines(*row.info);
        // Runs over the stars that the layout has, not over the lines, so that stars without a
        // line are hidden, also in a cell that showed more lines before.
        for (std::size_t i = 1; ui.hasComponent(fmt::format("star_{}", i)); ++i) {
            const auto star = ui.component(fmt::format("star_{}", i));
            star->setVisible(i <= all.size());
            if (i > all.size()) continue;
            const UIFlag& line = ui.flag(fmt::format("label_desc_{}", i));
            star->setScale(kStarScale);
            star->setPos(std::nullopt, line.top() - star->originalHeight);
            const bool isLit = row.info->star >= all[i - 1].integer("star");
            star->setColor(isLit ? Style::white : Style::font1);
            // Both colour and shader are set in either case, since a cell that greyed its star
            // earlier may now show an unlocked line.
            isLit ? Shader::recover(star) : Shader::gray(star);
        }
    }

    // Summed text heights without padding, by row type and star row ID. Emptied on exit, so they
    // are measured anew if the list is shown again.
    std::map<std::pair<int, int>, double> heights_;
};

// ---- Opening

void FRAME_artifact::open(const ArtifactRef& artifactInfo, OPEN_TYPE openType, Actions actions) {
    // NORMAL is the one type that shows the tabs, follows data changes and can count as owned.
    present(artifactInfo, UI_TYPE::NORMAL, openType, std::move(actions));
}

void FRAME_artifact::openCopy(const ArtifactRef& artifactInfo, const HeroRef& copyHero, OPEN_TYPE openType,
                              Actions actions) {
    // The hero is kept because isMatched then judges the skill against that hero, and not with a
    // null pointer as for the other two openers.
    present(artifactInfo, UI_TYPE::COPY, openType, std::move(actions), copyHero);
}

void FRAME_artifact::openPreview(const ArtifactRef& artifactInfo, OPEN_TYPE openType, Actions actions) {
    present(artifactInfo, UI_TYPE::PREVIEW, openType, std::move(actions));
}

void FRAME_artifact::present(const ArtifactRef& artifactInfo, UI_TYPE uiType, OPEN_TYPE openType, Actions actions,
                             const HeroRef& copyHero) {
    const auto container = make<engine::Node>();
    container->setCascadeOpacity(true);
    UIManager::markContainer(container);
    const auto screen = container->add<FRAME_artifact>(artifactInfo, uiType, openType, std::move(actions), copyHero);
    // The container holds the screen as its child, so the screen keeps just a weak reference back;
    // a strong one would keep both alive for good. The buttons get a function that locks it when
    // called, not the container itself.
    screen->container_ = container;
    if (uiType == UI_TYPE::PREVIEW) {
        // The shift follows the scale of the interface: at a scale of 1.5 the preview stands 75
        // further right.
        screen->setPosition(screen->getPosition() + engine::Vec2{kPreviewShift * UIManager::getBigScale(), 0});
    }
    PopManager::open(container);
}

FRAME_artifact::FRAME_artifact(ArtifactRef artifactInfo, UI_TYPE uiType, OPEN_TYPE openType, Actions actions,
                               HeroRef copyHero)
    : UI_base("frame_artifact", BIG_TYPE::POP), artifactInfo_(std::move(artifactInfo)), uiType_(uiType),
      openType_(openType), actions_(std::move(actions)), copyHero_(std::move(copyHero)) {}

bool FRAME_artifact::isMatched() const {
    return InfoArtifact::checkHeroSkill(*artifactInfo_, copyHero_ ? copyHero_.get() : nullptr);
}

// The order matters: initPanels makes current_ and candidates_, which setItems and resetAttr use
// further down, and the panels that refreshDetail switches between.
void FRAME_artifact::initUI() {
    blockTouches("bg");
    initButtons();
    initPanels();
    initLock();
    tabs_ = createListOnFlag<LIST_card_tag>("flag_tag_list");
    tabs_->setTapGroup();
    tabs_->setListener([this](UILayout&, const CardTag& tag, int) { setTab(tag.index); });
    // Forging, stars and changes are for an artifact that the player holds: a reward's or a case's sample has only its
    // information, as one inside a run does.
    tabs_->setItems(LIST_card_tag::tabsFor(InfoDungeon::inNoSafe() || !isOwned(), {"锻造", "升星", "更换"}));
    tabs_->setVisible(uiType_ == UI_TYPE::NORMAL);
    candidates_->setItems(ArtifactChange::candidates(*artifactInfo_));
    resetAttr();
    // A preview has no visible tabs. tab_ still has its initial 1, so this one call shows the
    // information panel.
    if (uiType_ == UI_TYPE::PREVIEW) return refreshDetail();
    tabs_->setSelectedIndex(1);
    setTab(1);
}

void FRAME_artifact::initButtons() {
    DetailBody::showButtons(*this, FRAME_card::buttonsOf(), openType_, actions_, [this] { return container_.lock(); },
                            {.clipFlag = "flag_button_mask", .aboveTag = "bg"});
}

bool FRAME_artifact::isOwned() const {
    // The last condition can change while the screen is open: once InfoArtifact no longer finds
    // the ID, the artifact stops counting as owned. That is why the tap handlers ask again instead
    // of relying on the check made when the screen was built.
    return uiType_ == UI_TYPE::NORMAL && artifactInfo_->id.has() && InfoArtifact::getInfo(artifactInfo_->id);
}

void FRAME_artifact::initLock() {
    const auto lock = component("lock");
    lock->setDepth(kLabelDepth + 1);
    if (openType_ == LOOK) {
        // Made transparent and not hidden, because refreshHeader calls show on the lock at every
        // refresh and would bring a hidden one back. The early return also leaves both controls
        // without handlers.
        lock->setOpacity(0);
        return hide("bt_dismiss");
    }
    component("bt_dismiss")->setScale(kDismissScale);
    // Only an artifact that the player holds can be locked or dismissed: a copy or a sample shows its lock inert.
    if (!isOwned()) return hide("bt_dismiss");
    button("lock", [this] {
        if (!isOwned()) return;
        InfoArtifact::lock(artifactInfo_->id, safeFunc([this](const auto&) { refreshDetail(); }));
    });
    tapArea("bt_dismiss", [this] { dismiss(); });
}

void FRAME_artifact::initPanels() {
    // All four panels lie on the same flag, and refreshDetail lets one be seen. Tab numbers count
    // from 1 and panels_ from 0: information is panels_[0], forging 1, stars 2 and change 3.
    for (int tab = 1; tab <= 4; ++tab) {
        panels_.push_back(createUIOnFlag("flag_right", fmt::format("frame_artifact_{}", tab), {.zorder = kPanelDepth}));
        expose(fmt::format("panel_{}", tab), panels_.back());
    }
    infoStars_ = panels_[0]->createListOnFlag<LIST_artifact_star>("flag_list");
    upStars_ = panels_[2]->createListOnFlag<LIST_artifact_star>("flag_list");
    forgeCost_ = panels_[1]->createListOnFlag<CostList>("flag_cost", "cell_cost", kForgeCostRow);
    starCost_ = panels_[2]->createListOnFlag<CostList>("flag_cost", "cell_cost", kCostRow);
    starCost_->setCols(2);
    panels_[1]->button("bt_use", [this] { forge(false); });
    panels_[2]->button("bt_use", [this] { forge(true); });
    initChangeTab();
}

void FRAME_artifact::subscribe() {
    if (uiType_ != UI_TYPE::NORMAL) return;
    ManagerInfo::onDataChange(this, InfoArtifact::kTopic, [this] {
        // This comes first because it replaces artifactInfo_ with the current record, from which
        // the two calls after it read. The last of them drops a choice on the change tab that was
        // not confirmed yet.
        refreshDetail();
        candidates_->setItems(ArtifactChange::candidates(*artifactInfo_));
        resetAttr();
    });
}

void FRAME_artifact::setTab(int index) {
    tab_ = index;
    refreshDetail(true);
}

// ---- Showing

void FRAME_artifact::refreshDetail(bool fromTab) {
    if (uiType_ == UI_TYPE::NORMAL && artifactInfo_->id.has()) {
        // If the ID is no longer found, the last known record stays, so there is still something
        // to draw. Copies and previews skip the lookup and keep the record they were opened with.
        if (const ArtifactRef current = InfoArtifact::getInfo(artifactInfo_->id)) artifactInfo_ = current;
    }
    refreshHeader();
    for (int tab = 1; tab <= 4; ++tab) panels_[tab - 1]->setVisible(tab == tab_);
    // Switching tabs changes nothing that the badge depends on, so its skeletons stay as they are;
    // other refreshes rebuild them, as the match may have changed.
    if (!fromTab || badge_.empty()) refreshBadge();
    // The change tab has no call here: resetAttr and the subscription fill its lists whether or
    // not it is in view.
    if (tab_ == 1) showInfoTab();
    if (tab_ == 2) showForgeTab();
    if (tab_ == 3) showStarTab();
}

void FRAME_artifact::refreshHeader() {
    const proto::artifactInfo& artifact = *artifactInfo_;
    const Row kind = InfoArtifact::getKind(artifact);
    show("lock", artifact.id.has());
    // Frames count from 1: an unlocked artifact with 0 shows frame 1, a locked one with 1 shows
    // frame 2.
    component("lock")->setFrame(static_cast<int>(artifact.locked) + 1);
    if (openType_ != LOOK) component("bt_dismiss")->setOpacity(artifact.locked == 1 ? kDimmed : 255);
    // From the star in unlock_star on, that star included, the second picture replaces the first.
    const bool isAwake = artifact.star >= kind.integer("unlock_star");
    createIconOnFlag("flag_pic", IconManager::getArtifactPic(kind.text(isAwake ? "pic_2" : "pic_1")),
                     {.fit = SCALE_TYPE::SMALL})
        ->setDepth(kPicDepth);
    createLabelOnFlag("flag_name", kind.text("name"),
                      {.color = InfoHero::getQualityColor(kind.integer("quality")), .noLocal = true});
    replaceLabelGroupOnFlag("flag_level", {{LabelText(*artifact.level), {.color = Style::font3}}});

    const InfoArtifact::Stars stars = InfoArtifact::getStar(artifact);
    // The copies of the last refresh go first; otherwise each refresh would lay another row of
    // stars over the old one.
    clearDuplicated("star");
    show("star", stars.shown > 0);
    if (stars.shown > 0) {
        component("star")->setFrame(stars.tier);
        const double pitch = component("star")->width;
        // The layout's own star is the first of the row, so one fewer is copied: three stars are
        // the original and two copies, one star's width apart.
        for (const auto& copy : duplicateComponent("star", stars.shown - 1, pitch, 0, Style::center))
            copy->setFrame(stars.tier);
    }
    replaceLabelOnFlag("flag_score", {InfoArtifact::getScore(artifact)});
}

void FRAME_artifact::refreshBadge() {
    for (const auto& node : badge_) node->removeFromParent();
    badge_.clear();
    const UIFlag& place = flag("flag_badge");
    const double scale = place.width / kBadgeDesign;
    for (const SpineHelper::SetPiece& piece : SpineHelper::createUI(isMatched() ? "artifact_ui1" : "artifact_ui2")) {
        piece.skeleton->setScale(piece.scale * scale);
        // Centres the piece on the flag and lowers it by its offset at the same scale. On a flag
        // 45 wide, a piece with scale 0.8 and offset 10 is drawn at 0.4 and 5 below the centre.
        piece.skeleton->setPosition(place.x + place.width / 2, place.y + place.height / 2 - piece.yoff * scale);
        // The common base is added to each piece's own layer, so the pieces keep their order among
        // themselves.
        addChild(piece.skeleton, piece.layer + kBadgeDepth);
        badge_.push_back(piece.skeleton);
    }
    expose("badge", badge_.empty() ? Ref<engine::Node>() : badge_.front());
}

void FRAME_artifact::showInfoTab() {
    UILayout& panel = *panels_[0];
    const auto attrs = InfoArtifact::getAttrs(*artifactInfo_);
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        panel.createLabelOnFlag(fmt::format("flag_attr_{}", i + 1), describeOneLine(attrs[i]), {.noLocal = true});
        // Asked for first, since component is meant for parts that the layout has, and a
        // background need not exist for each attribute.
        if (panel.hasComponent(fmt::format("attr_bg_{}", i + 1)))
            panel.component(fmt::format("attr_bg_{}", i + 1))->setOpacity(kDimmed);
    }
    // Two rows: the present star as type 1, then the note as type 4 with the match that decides
    // its colour.
    infoStars_->setItems({{1, artifactInfo_}, {4, artifactInfo_, isMatched()}});
}

void FRAME_artifact::showForgeTab() {
    UILayout& panel = *panels_[1];
    const proto::artifactInfo& artifact = *artifactInfo_;
    const int cap = levelCap();
    panel.replaceLabelOnFlag("flag_max", {cap});
    const auto attrs = InfoArtifact::getAttrs(artifact);
    const bool isBelow = artifact.level < cap;
    // The preview of the next level is made on a copy, so the record that the rest of the screen
    // shows keeps its level.
    proto::artifactInfo next = artifact;
    next.level += 1;
    const auto nextAttrs = InfoArtifact::getAttrs(next);
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        const std::string up = fmt::format("flag_up_{}", i + 1);
        panel.createLabelOnFlag(fmt::format("flag_attr_{}", i + 1), describeOneLine(attrs[i]), {.noLocal = true});
        if (!isBelow) {
            // The panel is reused, so a rise written while the artifact was still below the cap
            // has to be taken away once it gets there.
            panel.removeLabelOnFlag(up);
            continue;
        }
        const Row row = CsvParser::getCsvData("artifact_attr", attrs[i].attr.name());
        // What one level adds: from 12.5 to 14 the label reads 1.50, followed by the sheet's
        // text_add. An attribute missing from the next level's list counts as no rise.
        const double rise = i < nextAttrs.size() ? nextAttrs[i].value - attrs[i].value : 0;
        panel.replaceLabelOnFlag(up, {fmt::format("{:.2f}{}", rise, row.text("text_add"))});
    }
    forgeCost_->setItems(isBelow ? InfoArtifact::getLvupCost(artifact).value_or(std::vector<ItemCount>())
                                 : std::vector<ItemCount>());
    panel.show("bt_use", isBelow);
    panel.show("bt_over", !isBelow);
}

void FRAME_artifact::showStarTab() {
    UILayout& panel = *panels_[2];
    const proto::artifactInfo& artifact = *artifactInfo_;
    const bool isBelow = artifact.star < starCap(artifact);
    std::vector<StarRow> rows{{2, artifactInfo_}};
    std::vector<ItemCount> cost;
    if (isBelow) {
        proto::artifactInfo next = artifact;
        next.star += 1;
        // A row holds a reference to its artifact, so the raised copy needs an object of its own
        // that lives as long as the list uses it.
        rows.push_back({3, make<proto::artifactInfo>(next)});
        cost = InfoArtifact::getStarupCost(artifact).value_or(std::vector<ItemCount>());
    }
    upStars_->setItems(std::move(rows));
    starCost_->setCellSize({starCost_->cellSize.width, cost.size() > kManyCosts ? kTightCostRow : kCostRow});
    starCost_->setItems(cost);
    // Below the cap the panel offers the button; at the cap bt_over takes its place and both the
    // next star's row and the costs are absent.
    panel.show("bt_use", isBelow);
    panel.show("bt_over", !isBelow);
}

// ---- Requests

void FRAME_artifact::forge(bool isStar) {
    const auto cost = isStar ? InfoArtifact::getStarupCost(*artifactInfo_) : InfoArtifact::getLvupCost(*artifactInfo_);
    // A cost that cannot be determined is treated like one that the player cannot pay: the alert
    // opens and no request is sent.
    if (!cost || !InfoItem::checkCost(*cost)) return Alert::open(getSrcText("消耗物品不足"));
    const ArtifactId id = artifactInfo_->id;
    if (isStar) return InfoArtifact::starup(id, [] { Alert::open(getSrcText("升星成功")); });
    InfoArtifact::lvup(id, [] { Alert::open(getSrcText("锻造成功")); });
}

void FRAME_artifact::dismiss() {
    if (!isOwned()) return;
    if (artifactInfo_->locked == 1) return Alert::open(getSrcText("饰物已锁定"));
    // The reference to the screen is held by the callbacks, so it stays alive while the question
    // is open and the request is under way.
    FRAME_dismiss::open(artifactInfo_, [self = refOf(this)] {
        InfoArtifact::dismiss(self->artifactInfo_->id, [self](const proto::artifact_dismiss::Reply& reply) {
            if (reply.rewards.get().empty()) return;
            POP_reward::openMixed(
                reply.rewards,
                [self] {
                    // The container may be gone by the time the rewards are closed; then the weak
                    // reference gives nothing and there is nothing left to close.
                    if (const auto container = self->container_.lock()) PopManager::closeTo(container);
                },
                getSrcText("返还物品"));
        });
    });
}

// ---- The change tab

void FRAME_artifact::initChangeTab() {
    // Two lists work together here: current_ shows the slots with the draft in them, candidates_
    // what a slot can change to. A slot has to be picked first.
    UILayout& panel = *panels_[3];
    current_ = panel.createListOnFlag<LIST_artifact_attr_change>("flag_list", false);
    current_->setTapGroup();
    current_->addTap([this](const auto& tap) { selectAttr(tap.index); });
    candidates_ = panel.createListOnFlag<LIST_artifact_attr_change>("flag_list_change", true);
    candidates_->setTapGroup();
    candidates_->addTap([this](const auto& tap) { selectAttrChange(tap.index); });
    panel.button("bt_use", [this] { confirmChange(); });
}

void FRAME_artifact::resetAttr() {
    pending_.clear();
    // Each slot starts with its entry equal to its original attribute, which is how confirmChange
    // recognises that nothing was chosen.
    for (const AttrValue& attr : InfoArtifact::getAttrs(*artifactInfo_)) pending_.push_back({attr, attr.attr});
    selectedSlot_.reset();
    candidates_->setSelectedIndex(std::nullopt);
    // Comes last, as it draws both the draft and the selection that were just reset.
    showPending();
}

void FRAME_artifact::showPending() {
    std::vector<ArtifactChange::Entry> entries;
    for (const PendingAttr& slot : pending_) entries.push_back({slot.entry, slot.originalAttr});
    current_->setItems(std::move(entries), true);
    current_->setSelectedIndex(selectedSlot_);
}

void FRAME_artifact::selectAttr(int index) {
    if (selectedSlot_ == index) return;
    // Picking another slot throws the draft away, so at most one slot differs from its original.
    // Tapping the same slot again returns above and keeps its draft. The reset also clears
    // selectedSlot_, so the new index must be set after it.
    resetAttr();
    selectedSlot_ = index;
    current_->setSelectedIndex(index);
    candidates_->setSelectedIndex(std::nullopt);
}

void FRAME_artifact::selectAttrChange(int index) {
    if (!selectedSlot_) return Alert::open(getSrcText("请选择要更换的属性"));
    candidates_->setSelectedIndex(index);
    // List positions count from 1 and pending_ from 0, so slot 2 is element 1. originalAttr stays
    // untouched for the comparison in confirmChange.
    pending_.at(static_cast<std::size_t>(*selectedSlot_ - 1)).entry = candidates_->getData(index).attr;
    showPending();
}

void FRAME_artifact::confirmChange() {
    if (!selectedSlot_) return Alert::open(getSrcText("未选择新属性"));
    const PendingAttr& slot = pending_.at(static_cast<std::size_t>(*selectedSlot_ - 1));
    // Compares the attribute and not its value: a candidate with the attribute that the slot
    // already has counts as no choice.
    if (slot.entry.attr == slot.originalAttr) return Alert::open(getSrcText("未选择新属性"));
    FRAME_artifact_attr_change::open(artifactInfo_, *selectedSlot_, slot.entry.attr, slot.entry.value);
}
