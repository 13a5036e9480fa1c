/*
 * Lets players edit their profile card by dragging choices onto it. A tab selects what the list
 * offers; heads and frames are dropped anywhere on the card, while medals, fish, heroes and pets
 * are dropped on a numbered place, either on the card or in the editor's larger row. A drop does
 * not change the card directly: it goes to InfoUser or InfoUserShow, and their change notices, or
 * the callback given to setHead, make buildCard replace the whole card. buildCard ends in
 * refreshChoices, so the list and the editor follow the same data.
 */
#include "view/user/frame_user_head.h"
#include "view/manual/frame_manual_fish.h"

#include "model/arena/info_arena.h"

#include "engine/director.h"
#include "model/drop/drop_manager.h"
#include "model/fishing/info_fishing.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/pet/info_pet.h"
#include "model/user/info_user.h"
#include "model/user/info_user_show.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_base.h"
#include "ui/ui_manager.h"
#include "view/chat/pop_user_info.h"
#include "view/common/drop_slot.h"
#include "view/common/side_panel.h"
#include "view/common/tab_list.h"

#include <algorithm>

namespace {

constexpr double kHeadDesignWidth = 960;
constexpr double kChoiceWidth = 120;
constexpr int kMostExtraColumns = 2;
constexpr int kHeadColumns = 4;
constexpr double kListSpace = 5;
constexpr double kHeadRow = 145;
constexpr double kChoiceRow = 120;
constexpr int kTabs = 6;
constexpr int kHeadTab = 1;
constexpr int kFrameTab = 2;
// The item types handed to InfoItem::getWareList for the first three tabs. They are separate from
// the tab numbers above.
constexpr int kHeadType = 18;
constexpr int kFrameType = 19;
constexpr int kMedalType = 20;

struct Tab {
    int index = 0;
    const char* label = "";
};

// The index must equal the position plus one, since refreshChoices finds a tab's label at
// kTabList[tab_ - 1].
constexpr Tab kTabList[kTabs] = {{1, "头像"}, {2, "头像框"}, {3, "勋章"}, {4, "鱼"}, {5, "冒险者"}, {6, "宠物"}};

/// A choice of a tab: the thing, with a caption under it.
struct Choice {
    // What the slot draws and what a tap shows in detail.
    rewardInfo entry;
    // Source text, translated when the cell is drawn; empty for choices without a caption.
    std::string caption;
    // Passed on to InfoUser::setHead, which is told whether the chosen frame comes from the arena.
    bool isArenaFrame = false;
    // The id sent when the choice is dropped: an item's base id, a fish row's id, or the id of a
    // hero or pet, depending on the tab.
    std::int64_t id = 0;
};

/// The card's kind for the showcase tabs 3 to 6, and the showcase model's.
int cardKindOf(int tab) {
    // The first three entries are fillers for 0 and the two head tabs, so that a tab number can be
    // used as the index directly.
    constexpr int kinds[] = {
        0, 0, 0, POP_user_info::MEDAL, POP_user_info::FISH, POP_user_info::HERO, POP_user_info::PET};
    return kinds[tab];
}

/// A tab grows by its share of the extra columns; both its faces take the width of the chosen one.
void widenTab(UILayout& ui, double extra) {
    // The width is worked out from the original one, so initialising a tab again does not add the
    // extra a second time.
    const double width = ui.component("selected")->originalWidth + extra;
    for (const char* face : {"selected", "unselected"}) ui.component(face)->setSize(width, {});
}

class LIST_user_head final : public ListOf<Choice> {
public:
    LIST_user_head(const engine::Rect& box, int cols)
        : ListOf(box, {.cell = "cell_user_head",
                       .extent = kChoiceRow,
                       .cols = cols,
                       .topSpace = kListSpace,
                       .bottomSpace = kListSpace}) {}

    // Heads and frames use another cell with a taller row, 145 against 120. refreshChoices calls
    // this before setItems, so that the new choices are laid out with the cell and row height
    // meant for them.
    void setType(int tab) {
        type_ = tab;
        const bool isHead = tab == kHeadTab || tab == kFrameTab;
        setCellName(isHead ? "cell_user_head_frame" : "cell_user_head");
        setCellSize({rect.width, isHead ? kHeadRow : kChoiceRow});
    }

private:
    void onCellInit(UILayout& ui, const Item& choice, int) override {
        ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop(choice.entry);
        // Not every cell layout needs to have a place for a caption, so it is looked for first. An
        // empty caption is written as it is, without a look-up in the translations.
        if (ui.getFlagByTag("flag_desc")) {
            ui.createLabelOnFlag("flag_desc", choice.caption.empty() ? "" : getSrcText(choice.caption));
        }
    }
    // A drag picks up the slot alone, not the caption below it.
    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }

    int type_ = kHeadTab;
};

class ProfileEditor final : public UI_base {
public:
    ProfileEditor() : UI_base("frame_user_head", BIG_TYPE::POP) {}

private:
    void initUI() override {
        blockTouches("bg");
        coverScreen("mask");
        closeButton();
        // The spare width goes first to whole extra columns of 120, at most two. What remains is
        // split evenly beside the card and the editor: with 320 to spare and two columns taken,
        // 320 - 240 = 80 is left and both move right by 40.
        const double spare = std::max(getBigWidth(), engine::Director::viewSize().width) - kHeadDesignWidth;
        const int extra = ScreenWidth::extraColumns(*this, kChoiceWidth, kMostExtraColumns);
        ScreenWidth::widenLeft(*this, {"bg", "bg1", "mask", "flag_list", "flag_tab"}, extra * kChoiceWidth);
        for (const char* tag : {"flag_user", "flag_user_select"}) flag(tag).x += (spare - extra * kChoiceWidth) / 2;

        list_ = createListOnFlag<LIST_user_head>("flag_list", kHeadColumns + extra);
        list_->setTapGroup();
        list_->useHolder();
        list_->setPickable(true, {.oneDirection = true});
        list_->addTap([this](const auto& tap) { openChoice(tap.data); });
        list_->addPick([this](const auto& pick) { onPick(pick.data.id, pick.data, pick.point, pick.state); });

        // Read after widenLeft, which was given "flag_tab" as well, so the tabs divide the widened
        // strip and not the one from the layout.
        const double tabWidth = flag("flag_tab").width / kTabs;
        tabs_ = createListOnFlag<TabList<Tab>>(
            "flag_tab",
            TabList<Tab>::Options{.cellName = "cell_user_head_tab",
                                  .cellSpace = tabWidth,
                                  .onSelect = [this](UILayout&, const Tab& tab, int) { selectTab(tab.index); },
                                  .onCellInit =
                                      [extra](UILayout& ui, const Tab& tab) {
                                          // Two extra columns add 240 to the strip, so each of the
                                          // six tabs grows by 40.
                                          widenTab(ui, extra * kChoiceWidth / kTabs);
                                          labelTab(ui, getSrcText(tab.label));
                                      },
                                  .datas = {std::begin(kTabList), std::end(kTabList)},
                                  .direction = ListDirection::DIRECTION_HORIZONTAL});

        editor_ = createUIOnFlag("flag_user_select", "pop_user_info_select");
        editor_->setVisible(false);
        editorRow_ = editor_->createListOnFlag<LIST_user_info>("flag_list", true);
        editorRow_->setPickable(true);
        editorRow_->addTap([this](const auto& tap) { openShown(tap.data); });
        editorRow_->addPick([this](const auto& pick) { onEditorPick(pick.data, pick.point, pick.state); });
        expose("editor", editor_);

        // There is no card yet, so refreshChoices returns early if selecting the tab calls it. The
        // first filling of the list is left to buildCard, which comes next and needs list_ and
        // editor_ to exist.
        tabs_->setSelectedIndex(kHeadTab);
        buildCard(false);
    }

    // Both topics ask for the same rebuild under the one key "card", as the card shows data from
    // both models.
    void subscribe() override {
        ManagerInfo::onDataChange(this, InfoUserShow::kTopic,
                                  [this] { delayCall("card", [this] { buildCard(true); }); });
        ManagerInfo::onDataChange(this, InfoUser::kTopic, [this] { delayCall("card", [this] { buildCard(true); }); });
    }

    // Replaces the card instead of updating it, so nothing should hold on to an old card_ or its
    // rows. The switch effect is left out on the first build, where there is no earlier card to
    // change from.
    void buildCard(bool isChange) {
        if (card_) card_->removeFromParent();
        card_ = make<POP_user_info>(InfoUserShow::getUserInfo(), *InfoUser::getID(), true);
        const UIFlag& place = flag("flag_user");
        // The card hangs from the top of its place, so a change in its height moves only its lower
        // edge: with the top at 500, a card 420 high is put at 80.
        card_->setPosition(place.x, place.top() - card_->height);
        addChild(card_, kListDepth + 1);
        expose("card", card_);
        if (isChange) Style::switchEffect(card_, true);
        refreshChoices();
    }

    void selectTab(int tab) {
        tab_ = tab;
        refreshChoices();
    }

    // Brings the editor and the list in line with tab_ and the current user data. It is reached
    // from tab selection and from buildCard, and does nothing until both the list and the card
    // exist.
    void refreshChoices() {
        if (!list_ || !card_) return;
        editor_->createLabelOnFlag("flag_name", getSrcText(kTabList[tab_ - 1].label), {.color = Style::font3});
        const bool isShowcase = tab_ > kFrameTab;
        if (isShowcase) {
            editorRow_->setItems(POP_user_info::showcaseOf(InfoUserShow::getUserInfo(), cardKindOf(tab_)));
            editor_->setVisible(true);
            Style::switchEffect(editor_, true);
        } else if (editor_->isVisible()) {
            // The editor is hidden in the callback handed to the effect, since hiding it at once
            // would leave nothing to be seen of the effect.
            Style::switchEffect(editor_, false, safeFunc([this] { editor_->setVisible(false); }));
        }
        list_->setType(tab_);
        list_->setItems(choicesOf(tab_));
    }

    static std::vector<Choice> itemChoices(int type) {
        std::vector<Choice> choices;
        for (const rewardInfo& entry : InfoItem::getWareList({type})) {
            choices.push_back({.entry = entry, .id = entry.item().base_id});
        }
        return choices;
    }

    // Gathers a tab's choices, with the default head or frame first and the owned ones last. An
    // unknown tab gives an empty list.
    static std::vector<Choice> choicesOf(int tab) {
        std::vector<Choice> choices;
        switch (tab) {
        case kHeadTab:
            // The default is added by hand with a count of 1, so it is offered even when the
            // player owns no heads.
            choices.push_back(
                {{DropType::ITEM, ItemCount{GameConfig::default_head, 1}}, "默认", false, GameConfig::default_head});
            for (Choice& owned : itemChoices(kHeadType)) choices.push_back(std::move(owned));
            return choices;
        case kFrameTab:
            choices.push_back({{DropType::ITEM, ItemCount{GameConfig::default_head_frame, 1}},
                               "默认",
                               false,
                               GameConfig::default_head_frame});
            // The arena frame comes from the player's current division, not from the owned items.
            // It is left out when the arena is not active, when there is no division row, or when
            // that row names no frame.
            if (InfoArena::isActived()) {
                const Row division = InfoArena::getDivision({}, InfoArena::getMyArea());
                if (const std::optional<int> frame = division ? division.integerIf("frame_id") : std::nullopt) {
                    choices.push_back({{DropType::ITEM, ItemCount{*frame, 1}}, "竞技场", true, *frame});
                }
            }
            for (Choice& owned : itemChoices(kFrameType)) choices.push_back(std::move(owned));
            return choices;
        case 3: return itemChoices(kMedalType);
        case 4:
            for (const Row& fish : InfoFishing::getHeadList()) {
                const ItemCount item{static_cast<int>(fish.integer("item_id")), 1};
                // The slot shows the item that stands for the fish, while the id keeps the fish's
                // own row id; openChoice and the drop need the latter.
                choices.push_back({{DropType::ITEM, item}, "", false, fish.id()});
            }
            return choices;
        case 5:
            for (const HeroRef& hero : InfoHero::getAll())
                choices.push_back({{DropType::HERO, hero}, "", false, hero->id});
            return choices;
        case 6:
            for (const auto& pet : InfoPet::getAll()) choices.push_back({{DropType::PET, pet}, "", false, pet->id});
            return choices;
        default: return choices;
        }
    }

    void openChoice(const Choice& choice) {
        if (tab_ == 4) return FRAME_manual_fish_detail::open(static_cast<int>(choice.id));
        DropManager::popDetail(choice.entry);
    }

    void openShown(const ShowcaseEntry& entry) {
        // An empty place has nothing to show in detail.
        if (!entry.shown) return;
        if (tab_ == 4) return FRAME_manual_fish_detail::open(static_cast<int>(entry.id));
        DropManager::popDetail(*entry.shown);
    }

    /// The place under the finger: the card's row of the tab's kind first, then the editor's.
    std::optional<int> placeAt(engine::Vec2 finger) const {
        // The card may have no row of this kind, in which case the editor's row alone is tested.
        if (const auto row = card_->showcase(cardKindOf(tab_))) {
            if (const auto hit = row->hitTestCell(finger)) return hit->index;
        }
        if (const auto hit = editorRow_->hitTestCell(finger)) return hit->index;
        return std::nullopt;
    }

    // The card's row and the editor's row stand for the same places, so both mark the same index,
    // whichever of them the finger is over. No place clears the mark in both.
    void highlight(std::optional<int> place) {
        for (const auto& row : {card_->showcase(cardKindOf(tab_)), editorRow_}) {
            if (!row) continue;
            if (place)
                row->setSelectedIndex(*place);
            else
                row->setUnselected();
        }
    }

    bool overCard(engine::Vec2 finger) const { return card_->hitTestByComponent("bg", finger, true); }

    // Handles each state of a drag from the list: until the release it only shows where the choice
    // would land, and the release sends it. A release off the target returns before
    // stopPickAnimation and changes nothing.
    void onPick(std::int64_t id, const Choice& choice, engine::Vec2 finger, engine::TouchPhase state) {
        const bool isReleased = state == engine::TouchPhase::Ended;
        if (tab_ <= kFrameTab) {
            // The card's frame shows while the finger is over it and goes away on release, whether
            // or not the drop counts.
            card_->show("selected", !isReleased && overCard(finger));
            if (!isReleased || !overCard(finger)) return;
            list_->stopPickAnimation();
            const auto rebuild = safeFunc([this] { buildCard(true); });
            // The head is the first argument and the frame the second; the one that is not being
            // changed is passed as nullopt.
            if (tab_ == kHeadTab) return InfoUser::setHead(id, std::nullopt, false, rebuild);
            return InfoUser::setHead(std::nullopt, id, choice.isArenaFrame, rebuild);
        }
        const std::optional<int> place = placeAt(finger);
        highlight(isReleased ? std::nullopt : place);
        if (!isReleased || !place) return;
        list_->stopPickAnimation();
        // Showcase kinds count from 1 where tabs count from 3, so medals go out as 1 and pets as
        // 4.
        InfoUserShow::setUserInfo(tab_ - 2, *place, id);
    }

    // Dragging something already shown moves it to the place under the finger. Unlike onPick, a
    // release outside both rows is sent as well, with place 0 in place of an index.
    void onEditorPick(const ShowcaseEntry& entry, engine::Vec2 finger, engine::TouchPhase state) {
        const bool isReleased = state == engine::TouchPhase::Ended;
        const std::optional<int> place = placeAt(finger);
        highlight(isReleased ? std::nullopt : place);
        if (!isReleased) return;
        editorRow_->stopPickAnimation();
        InfoUserShow::setUserInfo(tab_ - 2, place.value_or(0), entry.id);
    }

    // Needs a valid value before any tab is chosen, because refreshChoices and the drag handlers
    // index by it.
    int tab_ = kHeadTab;
    Ref<LIST_user_head> list_;
    Ref<TabList<Tab>> tabs_;
    Ref<UILayout> editor_;
    // Belongs to the editor_ layout and is made together with it in initUI, so refreshChoices can
    // use it without a test of its own.
    Ref<LIST_user_info> editorRow_;
    Ref<POP_user_info> card_;
};

}

namespace FRAME_user_head {

void open() {
    PopManager::open(make<ProfileEditor>());
}

}
