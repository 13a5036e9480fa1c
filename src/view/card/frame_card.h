#pragma once

#include "model/card/info_card.h"
#include "runtime/frame_looper.h"
#include "ui/ui_base.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class LIST_card_buff;
class LIST_card_mat;
class LIST_card_mat_growth;
class LIST_card_mat_limit;
class LIST_card_mat_star;
class LIST_card_tag;

/// The pop-up of one card. The player's own card also has its upgrade tabs: level and limit, star, growth. The opener
/// chooses the buttons and does what they ask for; the lock and the upgrades are the screen's own.
class FRAME_card final : public UI_base {
public:
    enum class OPEN_TYPE : std::uint8_t { NONE, EQUIPON, EQUIPOFF, PICK, DROP, REMOVE, DROP_EQUIPON, SHOW, LOOK };
    enum class UI_TYPE : std::uint8_t {
        /// The player's card, with the tabs and a refresh on every change of a card.
        NORMAL,
        /// A card of another player's hero: the first tab only.
        COPY,
        /// A sample, a reward or someone else's card: the face and its buffs.
        PREVIEW,
    };

    /// One for each button, in order. Each is given what to pass to `PopManager::closeTo`.
    using Actions = std::vector<Callback<void(const Ref<engine::Node>& popUp)>>;
    /// The buttons of each open type, which the artifact screen shares.
    static const std::map<OPEN_TYPE, std::vector<std::string>>& buttonsOf();

    /// A record to show, with what the client adds to it.
    struct Shown {
        template <std::convertible_to<CardRef> Record>
        Shown(Record cardInfo, bool keepData = false) : cardInfo(std::move(cardInfo)), keepData(keepData) {}

        CardRef cardInfo;
        /// Shown as given and never read again from the model: a card exchange's preview of a card after the swap,
        /// which has the card's id but the other card's progress.
        bool keepData = false;
    };

    static void open(const Shown& record, OPEN_TYPE openType = OPEN_TYPE::NONE, Actions actions = {});
    static void openCopy(const Shown& record, OPEN_TYPE openType = OPEN_TYPE::NONE, Actions actions = {});
    static void openPreview(const Shown& record, OPEN_TYPE openType = OPEN_TYPE::NONE, Actions actions = {});

    /// What one attribute slot of a card is worth. Absent for a slot that the card's kind leaves empty.
    struct ValuePack {
        double percent = 0;
        double flat = 0;
        std::int64_t growth = 0;
        std::int64_t limit = 0;
        /// The kind's growth times the card's, in thousandths.
        double rate = 0;
    };
    static constexpr int kSlots = 3;
    static std::optional<ValuePack> getValuePack(const proto::cardInfo& card, int slot);

    FRAME_card(const Shown& record, UI_TYPE uiType, OPEN_TYPE openType, Actions actions);

    /// Reads the record again, and redraws the face, the buffs and the current tab.
    void refreshDetail();
    void setTab(int index);

private:
    /// What a snapshot keeps of each filled slot.
    using Snapshot = std::array<std::optional<ValuePack>, kSlots + 1>;

    void initUI() override;
    void refresh() override { refreshDetail(); }
    void subscribe() override;
    void onExit() override;

    // ---- The whole screen (frame_card.cpp)

    static void present(const Shown& record, UI_TYPE uiType, OPEN_TYPE openType, Actions actions);
    static CardRef completed(const CardRef& cardInfo);
    void refreshOpenType();
    void makePanels();
    void showFixedFace();
    void initLock();
    void refreshLock();
    void showPanels();
    void refreshFace();
    void refreshBuffs();
    bool isOwned() const;
    bool isPreview() const { return uiType_ == UI_TYPE::PREVIEW; }
    static Snapshot makeGrowthBase(const proto::cardInfo& card);
    static void refreshGrowth(UILayout& panel, const proto::cardInfo& card, const Snapshot* snapshot = nullptr);
    static void refreshGrowthBase(UILayout& panel, const proto::cardInfo& card, const Snapshot* snapshot = nullptr);
    /// Sends an upgrade unless one is on its way; `send` is given what ends the wait, with a toast on success.
    void guarded(const Callback<void(OnSuccess, OnError)>& send, const std::string& successText,
                 Callback<void()> afterSuccess = {});

    // ---- Level and limit (frame_card_level.cpp)

    enum class LvupStep : std::uint8_t { STONES = 1, LIMIT, OVER };
    LvupStep getLvupStep() const;
    void initLvupUI();
    void refreshLvupUI();
    void showLvupAttributes(LvupStep step);
    std::int64_t getStoneUse(int stoneID) const;
    void onStoneTap(const ItemCount& held, UILayout& cell, engine::Vec2 point);
    void changeStoneUse(int stoneID, int by);
    void onStoneUseChange();
    std::int64_t chosenExp() const;
    void refreshFire();
    void expUpdate(double addedExp);
    void confirmLevelUp();
    void confirmLimitUp();

    // ---- Star and growth (frame_card_star.cpp)

    void initStarUI();
    void refreshStarupUI();
    void confirmStarUp();
    void initGrowthUI();
    void refreshGrowthUI();
    void onGrowthTap(int index, UILayout& cell, engine::Vec2 point);
    bool hasRoomFor(int index) const;
    void refreshGrowthProp();
    void confirmGrowth();
    void sendGrowth(std::optional<CardId> material, std::optional<int> item);

    CardRef cardInfo_;
    const bool keepData_;
    const UI_TYPE uiType_;
    const OPEN_TYPE openType_;
    const Actions callbackStack;
    /// What stands on the pop-up stack, and what the buttons' callbacks are given to close.
    Weak<engine::Node> container_;
    std::optional<int> index_;
    bool requestLocked = false;

    Ref<LIST_card_tag> tabs_;
    Ref<UILayout> face_;
    Ref<UILayout> info_;
    Ref<UILayout> level_;
    Ref<UILayout> star_;
    Ref<UILayout> growth_;
    Ref<UILayout> limit_;
    Ref<LIST_card_buff> buffs_;

    // The level tab's state.
    Ref<LIST_card_mat> stones_;
    Ref<LIST_card_mat_limit> limitCost_;
    std::map<int, std::int64_t> stoneUseMap;
    bool isTop_ = false;
    double preExp = 0;
    TweenId expTween_;
    Snapshot snapshot_;

    // The star and growth tabs' state.
    Ref<LIST_card_mat_star> starCost_;
    Ref<LIST_card_mat_growth> materials_;
    /// A row number, which a growth that used up its card leaves pointing at the next one.
    std::optional<int> growthChoice_;
};
