#pragma once

#include "model/arena/arena_copy.h"
#include "model/hero/hero_ref.h"
#include "model/pet/pet_ref.h"
#include "proto/arena.h"
#include "rules/tile_pos.h"
#include "ui/ui_base.h"
#include "world/map/map_point.h"

#include <array>
#include <map>
#include <optional>
#include <string>

class Effect;
class LIST_arena_ready;
class LIST_arena_ready_tag;
class Tile;
class Unit;
struct rewardInfo;

/// The two arena formations, attack and defence, which the player of the top area sets on the camp map beside the
/// arena: heroes and pets are dragged from a list onto the ready area. A side is the player's own placement, or a
/// fallback: the current team on the attack side, the copy of the last attack on the defence side. A placement that
/// the server has stored is shown through its team copy, as mirror units, until the player rebuilds it.
///
/// Its members for paths are "flag_tag_list", "flag_list" and, on the map, the units by tile tag through `units()`.
class FRAME_arena_ready final : public UI_base {
public:
    enum SIDE : int { ATTACK = 1, DEFENCE = 2 };

    /// One side: whether it is the player's own placement, and its heroes and pets by tile tag.
    struct SideData {
        int custom = 0;
        std::map<std::string, HeroId> heroMap;
        std::map<std::string, PetId> petMap;

        bool operator==(const SideData&) const = default;
    };

    /// What the request sends for a side.
    struct Serialized {
        int custom = 0;
        std::vector<proto::arenaSpot> hero;
        std::vector<std::int64_t> pet;
    };

    /// A unit that stands on the map, and what it shows.
    struct Shown {
        Ref<Unit> unit;
        HeroRef hero;
        PetRef pet;
        /// A mirror unit shows a stored copy, and remembers it.
        Ref<const TeamCopy> copy;
        /// Of a live hero: what the placement's pets lend it.
        std::shared_ptr<const AttrSet> petShare;
    };

    /// Asks for both formations, and opens once they are there. `navUI` is hidden while it is open. `beforeOpen` runs
    /// just before it opens, and not at all when the formations cannot be had.
    static void open(std::optional<int> defaultSide = {}, const Ref<engine::Node>& navUI = {},
                     Callback<void()> onClose = {}, Callback<void()> beforeOpen = {});

    FRAME_arena_ready(int side, const proto::arena_get_formation::Reply& reply, Ref<engine::Node> navUI);

    int side() const { return side_; }
    int tab() const { return tab_; }
    const SideData& sideData(int side) const { return sideData_.at(side); }
    bool isChanged(int side) const { return changedData_.at(side); }
    bool isModified(int side) const { return modifiedData_.at(side); }
    const std::map<std::string, Shown>& units() const { return formation_; }
    int heroCount() const { return heroCount_; }
    int petCount() const { return petCount_; }
    const TileRect& area() const { return area_; }
    /// The tile of pet spot `spot`, from 1.
    std::string petSpotTag(int spot) const;

    const ArenaCopy& getDefaultDefence() const { return copy_; }
    std::map<std::string, HeroId> getDefaultHeroMap() const;
    std::map<std::string, PetId> getDefaultPetMap() const;
    Serialized serialize(std::optional<SideData> customData = {}) const;
    /// The current side's map of the selected tab, and its largest size.
    const std::map<std::string, std::int64_t>& getCurrentMap() const;
    std::pair<int, int> getCurrentCount() const;
    /// Where the unit's id stands in the current map; empty if nowhere.
    std::string findUnitTag(const Shown& shown) const;

    // ---- What the touch handling works with (frame_arena_ready_touch.cpp)

    struct PickPos {
        MapPoint unit;
        MapPoint arrow;
        Ref<Tile> tile;
    };
    PickPos getPickPos(double x, double y, double yOffset) const;

private:
    void initUI() override;
    void refresh() override;
    void onOpen();
    void onClose();
    void loadSides();

    void refreshFormation();
    void refreshList(bool keepOffset = false);
    void refreshConfirm();
    void refreshSide(bool animated);
    void refreshEnabledTiles(bool clear = false);
    void refreshCounts();
    void showMirror(const ArenaCopy& copy);
    void showLive();
    void placeUnit(const std::string& tag, Shown shown);
    Ref<UILayout> labelOn(const std::string& tag, const std::string& layout);
    void clearUnits();

    void selectTab(int tab);
    void switchSide();
    void toggleCustom();
    void resetSide();
    void defaultSide();
    void confirm();
    void save(const Serialized& sent);
    void onSaved(int side, const SideData& sent, const proto::arena_set_formation::Reply& reply);

    std::map<std::string, std::int64_t>& currentMap();
    bool isCustom() const { return sideData_.at(side_).custom == 1; }
    std::string tagOf(int column, int row) const;

    // ---- Touches (frame_arena_ready_touch.cpp)

    void initMapControl();
    void onMapTouch(engine::TouchPhase phase, engine::Vec2 point);
    void onPickBegan(const rewardInfo& entry, engine::Vec2 point);
    void onPickMoved(engine::Vec2 point);
    void onPickEnded(const rewardInfo& entry, engine::Vec2 point);
    bool isValidDrop(engine::Vec2 point, const PickPos& aimed) const;
    void showMoving(Unit& unit, Effect& arrow, engine::Vec2 point, const PickPos& aimed);
    void markTile(const Ref<Tile>& tile);
    void placeEntry(const rewardInfo& entry, const std::string& tag);
    void addEntry(std::int64_t id, const std::string& tag);
    void askToClearMirror(Callback<void()> onConfirm, Callback<void()> onDecline = {});
    void endDrag(engine::Vec2 point);
    void tapUnit(const Shown& shown);
    /// The picked slot is back in its cell at once.
    void stopListReturn();
    Ref<Effect> makeArrow(MapPoint at) const;

    struct PickData {
        Ref<Unit> unit;
        Ref<Effect> effect;
    };
    struct DragData {
        engine::Vec2 start;
        std::optional<Shown> unit;
        bool dragging = false;
        bool dragOut = false;
        Ref<Effect> effect;
    };

    int side_;
    int tab_ = 1;
    std::array<SideData, 3> sideData_{};
    std::array<SideData, 3> defaultData_{};
    std::array<bool, 3> changedData_{};
    std::array<bool, 3> modifiedData_{};
    ArenaCopy copy_;
    std::array<ArenaCopy, 3> sideCopies_{};
    std::vector<proto::arenaFormation> formations_;

    std::map<std::string, Shown> formation_;
    Ref<engine::Node> readyUI_;
    int heroCount_ = 0;
    int petCount_ = 0;
    std::map<std::string, Ref<Tile>> enabledTilesMap_;
    TileRect area_;
    std::array<std::string, 3> petSpots_;

    Weak<engine::Node> navUI_;
    Ref<LIST_arena_ready_tag> tagList_;
    Ref<LIST_arena_ready> list_;

    std::optional<PickData> pickData_;
    Ref<Tile> pickPretile_;
    std::optional<DragData> dragData_;
};

/// One hero or pet of a stored team, on its copy card.
class FRAME_arena_ready_copy final : public UI_base {
public:
    enum class TYPE : int { HERO = 1, PET = 2 };

    /// `copyInfo` is a `heroInfo` for `HERO` and a `petInfo` for `PET`, with its name written in.
    static void open(TYPE type, const std::variant<HeroRef, PetRef>& copyInfo, const Ref<const TeamCopy>& copy);

    FRAME_arena_ready_copy(TYPE type, std::variant<HeroRef, PetRef> copyInfo, Ref<const TeamCopy> copy);

private:
    void initUI() override;

    TYPE type_;
    std::variant<HeroRef, PetRef> copyInfo_;
    Ref<const TeamCopy> copy_;
};
