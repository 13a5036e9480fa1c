#pragma once

#include "model/drop/reward_info.h"
#include "net/reply.h"
#include "runtime/event_name.h"
#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <array>
#include <optional>
#include <vector>

class AttrSet;
class BagArrangement;
class CostList;
class DropSlot;
class Hero;
class LIST_bag;
class LIST_bag_tag;
class LIST_hero_detail;
class LIST_hero_perk;
class LIST_hero_story;
enum class BagTabKind : std::uint8_t;

/// One hero and what it wears. The full variant has the player's heroes in a strip at the left and a bag at the right,
/// from which things are put on; the detail variant only shows a record, which may be another player's.
///
/// Its members for paths are "heroList", "flag_tag_list", "flag_bag_list", "equip_1" to "equip_4", and "flag_belt", the
/// skill panel.
class FRAME_hero final : public UI_base {
public:
    /// A hero has reached the highest level.
    static constexpr EventName kLevelUpMax{"hero_lvup_max"};

    enum class OPEN_TYPE : std::uint8_t {
        HERO = 1,
        /// Starts on the tab of the carried bag, if there is one.
        BAG,
        /// The detail variant has the button "bt_show".
        SHOW,
        /// Another player's hero.
        LOOK,
    };

    struct Options {
        OPEN_TYPE openType = OPEN_TYPE::HERO;
        /// What "bt_show" does.
        Callback<void(FRAME_hero&)> onShow;
        /// For another player's hero: the share that its own pets give.
        std::shared_ptr<const AttrSet> customPetAttr;
    };

    static Ref<FRAME_hero> open(const HeroRef& heroInfo, OPEN_TYPE openType = OPEN_TYPE::HERO);
    static void openDetail(const HeroRef& heroInfo, OPEN_TYPE openType = OPEN_TYPE::HERO);
    static void openDetail(const HeroRef& heroInfo, Options options);

    /// A screen that embeds the detail variant makes and places it itself.
    FRAME_hero(HeroRef heroInfo, Options options, bool isDetail);

    const HeroRef& heroInfo() const { return heroInfo_; }
    void setHero(const HeroRef& heroInfo);
    /// Shows the hero again as the roster has it now, if it has.
    void refreshDetail();

private:
    static constexpr int EQUIP_PAGE = 4;
    /// The equipment positions in the slots of page 0, then of page 1.
    static constexpr std::array EQUIP_POS{1, 2, 3, 4, 6, 7, 8, 5};
    /// Has a panel of its own on page 1.
    static constexpr int kWingPos = 9;
    static constexpr int kCardPos = 1;

    using Pick = ListOf<rewardInfo>::Event;
    /// What a button of a detail pop-up does. It is given the pop-up.
    using PopUpAction = Callback<void(const Ref<engine::Node>&)>;
    /// Sends a request with these callbacks.
    using Request = Callback<void(OnSuccess, OnError)>;
    class ItemUse;

    // ---- The frame and the hero panel (frame_hero.cpp)

    void init() override;
    void initUI() override;
    void subscribe() override;
    void onClose();
    void onExit() override;

    void initPanels();
    void initHeader();
    void initSideStrip();
    void refreshLiuhai();
    void refreshExp();
    void showAttributes();
    void showSkill();
    void showRenameArea(const engine::Rect& name);
    void rename();
    void dismiss();

    // ---- What the hero wears (frame_hero_slots.cpp)

    static bool isEquipEnhanced(const proto::equipInfo& piece);
    /// The page slot, from 1, that shows a position other than the wing's.
    static int pageSlotOf(int pos);
    int positionIn(int pageSlot) const;
    bool inEquipPage(int pos) const;
    void refreshEquips();
    void refreshPageSlot(int pageSlot);
    void showWorn(DropSlot& slot, int pos);
    void refreshCard();
    void refreshArtifact();
    void refreshSigils();
    Ref<engine::Node> drawSigil();
    void clearSigil();

    // ---- Taps on what it wears, and dragging it off (frame_hero_wearing.cpp)

    void initSlots();
    void initEquipSlot(const Ref<DropSlot>& slot, const Callback<int()>& position, bool isShow);
    void initCardSlot(bool isArtifact);
    EquipRef pieceAt(int pos, bool isShow) const;
    bool checkCardDrag(bool isArtifact) const;
    void onEquipTap(int pos, bool isShow);
    void onCardTap();
    void onArtifactTap();
    void onSigilTap();
    void onEquipDragMoved(int pos, engine::Vec2 point);
    void onEquipDragOver(int pos, engine::Vec2 point, bool fromShow);
    void onCardDragMoved(engine::Vec2 point, bool isArtifact);
    void onCardDragOver(engine::Vec2 point, bool isArtifact);
    bool isOverHero(engine::Vec2 point) const;
    bool isOverShowSlot(int pos, engine::Vec2 point) const;
    Ref<DropSlot> slotOf(int pos, bool isShow) const;
    /// Without a point, nothing of that position is highlighted.
    void highlightEquip(int pos, std::optional<engine::Vec2> point);
    void highlightCard(bool isArtifact, bool isOn);
    std::optional<int> emptyBagSlotAt(engine::Vec2 point) const;
    /// These two wait for the bag's unsent moves.
    void putOnByDrag(const Request& request);
    void takeOffByDrag(const Request& request);
    /// An action that closes its pop-up once the request has succeeded.
    PopUpAction closingAction(const Request& request, const std::string& sound = {});

    // ---- The bag side (frame_hero_bag.cpp)

    void initBagSide();
    void widenBagSide();
    /// Tells the tutorial's words what of the screen to leave in sight.
    void keepClearOfTheWords();
    void refreshTagList();
    void onTabTap(int index);
    bool isTab(BagTabKind kind) const;
    void refreshBagList();
    std::vector<rewardInfo> listEquips();
    std::vector<rewardInfo> listEntries(BagTabKind kind);
    bool hasSelectedTab() const;
    void reloadBagList();
    void refreshBaseButton();
    void setCompareBase(bool isOn);
    void refreshHeroList();
    void refreshHeroListSelected();
    std::optional<int> getBagListHitIndex(engine::Vec2 point) const;
    void onPickMoved(const Pick& pick);
    void onPickEnded(const Pick& pick);
    void dropOnHero(const rewardInfo& entry, engine::Vec2 point);
    void dropInBag(const rewardInfo& entry, engine::Vec2 point);
    /// Throws away what is in the slot, provided that it is still `shown` when the player confirms.
    void dropBagAt(int bagIndex, const rewardInfo& shown, Callback<void()> onComplete = {});
    static bool canDrop(int bagIndex);

    // ---- Taps on the bag's entries (frame_hero_entries.cpp)

    void onEntryTap(const rewardInfo& entry);
    void openEquip(const rewardInfo& entry);
    void openItem(const rewardInfo& entry);
    void openConvertible(const rewardInfo& entry);
    void openUsable(const rewardInfo& entry);
    void openCard(const rewardInfo& entry);
    void openArtifact(const rewardInfo& entry);
    bool offersDrop(const rewardInfo& entry) const;
    PopUpAction dropAction(const rewardInfo& entry);

    // ---- The biography and the potential (frame_hero_panels.cpp)

    void initStandItemBar();
    void closeSpPeak();
    void showSp();
    void initSp();
    void refreshStand();
    void showStandItem();
    void clearStand();
    void standLeft();
    void standRight();
    void zoomSpStand();
    std::string standPicture() const;
    bool isStandLocked() const;
    void showPeak();
    void initPeak();

    HeroRef heroInfo_;
    const Options options_;
    const bool isDetail_;
    int equipPage_ = 0;
    /// What a wide screen adds to the bag side.
    double moreWidth_ = 0;
    Ref<Hero> unit_;

    Ref<UILayout> skillUI_;
    Ref<UILayout> wingUI_;
    Ref<engine::Node> skillGroup_;
    Ref<engine::Node> sigilDisk_;
    std::array<Ref<DropSlot>, EQUIP_PAGE> equipSlots_;
    std::array<Ref<DropSlot>, EQUIP_PAGE> showEquipSlots_;
    Ref<DropSlot> wingSlot_;
    Ref<DropSlot> cardSlot_;
    Ref<DropSlot> artifactSlot_;
    bool isHeroEquipEnhanced_ = false;
    bool isBagEquipEnhanced_ = false;

    // Absent in the detail variant.
    Ref<UILayout> listUI_;
    Ref<LIST_hero_detail> heroList_;
    Ref<LIST_bag_tag> bagTagList_;
    Ref<LIST_bag> bagList_;
    Ref<BagArrangement> bag_;
    Ref<UILayout> standItemUI_;

    // Made when they are first shown.
    Ref<LIST_hero_story> spList_;
    Ref<UILayout> standUI_;
    Ref<UILayout> peakUI_;
    Ref<UILayout> peakAttrUI_;
    Ref<LIST_hero_perk> perkList_;
    Ref<CostList> peakCost_;
    Row spCsv_;
    int standIndex_ = 0;
    int standIndexMax_ = 0;
};
