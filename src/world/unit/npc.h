#pragma once

#include "model/farm/farm_tile.h"
#include "model/item/item_count.h"
#include "rules/map_event.h"
#include "world/unit/unit.h"

class DropItem;
struct rewardInfo;
namespace proto {
struct droppedItem;
struct relicTaken;
}

/// Whatever the player walks up to and uses without fighting it: characters, chests, shrines, doors and the like.
///
/// Make one, call the entry point of exactly one kind, and display it. A missing row is an `Error`.
class Npc : public Unit {
public:
    enum class TYPE {
        NPC = 1,
        PET = 2,
        GATHER = 3,
        RELIC = 4,
        SHRINE = 5,
        DOOR = 6,
        CHANCE = 7,
        DEVICE = 8,
        HERO_TEMPLETE = 10,
        MOONCARD_CHEST = 11,
    };
    /// The `type` of a relic's row. Any other is a plain relic.
    struct RELIC_TYPE {
        enum : int { BLOOD = 1, GAP = 2, TROPHY = 9 };
    };
    /// The `type`s of a chance object's row that change how it looks, or how long it can be used.
    struct CHANCE_TYPE {
        enum : int {
            HEALER = 1,
            MINE = 7,
            ENDLESS = 10,
            GLADIATOR = 11,
            TRAPPED_CHEST = 13,
            GUARDED_CHEST = 14,
            GUIDE_PET = 16,
            RUNE = 17,
        };
    };
    enum class HatchState { Locked, Empty, Incubating };

    Npc();

    // ---- Look-ups (npc.cpp). Of two objects with one id they find the later.

    static Ref<Npc> getByEvent(int ofEvent);
    static Ref<Npc> getInstance(const TextId& baseId) { return find(TYPE::NPC, baseId); }
    static Ref<Npc> getPet(const TextId& baseId) { return find(TYPE::PET, baseId); }
    static Ref<Npc> getGather(const TextId& baseId) { return find(TYPE::GATHER, baseId); }
    static Ref<Npc> getShrine(const TextId& baseId) { return find(TYPE::SHRINE, baseId); }
    static Ref<Npc> getChance(const TextId& baseId) { return find(TYPE::CHANCE, baseId); }
    static Ref<Npc> getDoor(const TextId& baseId) { return find(TYPE::DOOR, baseId); }
    static Ref<Npc> getDevice(const TextId& baseId) { return find(TYPE::DEVICE, baseId); }
    static Ref<Npc> getHeroTemplete(const TextId& baseId) { return find(TYPE::HERO_TEMPLETE, baseId); }
    /// All that exist, oldest first.
    static std::vector<Ref<Npc>> all();
    /// The box of a character's figure on the screen with the marks of its task over it, at least `leastWidth` across;
    /// absent while it is off the map or not shown.
    std::optional<engine::Rect> figureWithMarks(double leastWidth) const;
    /// The box that a building of more than one tile is drawn in on the screen, by the part of its picture that has
    /// pixels, with the scenery that the map stands on its own ground straight behind its middle, up to two tiles
    /// back, as the crystal over the camp gate's arch on its dais, which is seen as part of it; its picture's box alone
    /// for anything else. Absent while it is off the map or not shown.
    std::optional<engine::Rect> buildingOnScreen() const;
    /// The object seen and ready to be used (a character, a chest, a shrine, the bonfire, a building ...) and not one
    /// that is walked over (a door), whose figure, or the rune that floats over it, covers that point of the screen; of
    /// several, the one in front.
    static Ref<Npc> objectAt(engine::Vec2 screen);
    static inline Weak<Npc> mooncardChest;

    /// The dialogue of a stage in a group of "stage_dialog".
    static std::optional<std::string> getStageDialog(const TextId& group, int stageIndex);

    // ---- What all kinds share (npc.cpp)

    void setData(const Row& row) override;
    void display(const Ref<Map>& onMap, std::optional<double> atX = {}, std::optional<double> atY = {},
                 const Ref<engine::Node>& customLayer = {}) override;
    void retile() override;
    void removeFromMap() override;
    void onTileUnitChanged(const Ref<Unit>& unit, bool added) override;
    void wake() override;
    void sleep() override;
    void stop(int code = StopCode::kNone) override;
    bool go(double toX, double toY, const WalkCheck& checkUnit = {}) override;

    void setHidden(const std::string& reason, bool hidden) override;
    void refreshBlock();

    /// Keeps facing the unit until `focusRelease`.
    void focusTo(const Ref<Unit>& player);
    void focusRelease();
    void setNoFocusToPlayer(bool never) { noFocusToPlayer = never; }
    /// In degrees. It turns back to a free angle when the player leaves, and never leaves a fixed one.
    void setFreeAngle(double degrees);
    void setFixedAngle(double degrees);

    /// The player has come near.
    void onNear();
    /// Its lines in turn.
    std::optional<std::string> getRumor();

    /// Stops the player, facing it.
    void holdPlayer();
    /// It has been used up: its ring closes.
    void leaveNearList();
    /// Plays the effect string in that column of its row.
    void castRowEffect(const char* column);

    // ---- Whether it can be used, and how that shows (npc_state.cpp)

    /// By the rules of its kind, whatever the node shows.
    bool isVisible() const;
    bool isInteractive() const;
    /// False once another member of its event set has been chosen.
    bool checkEventsetIndex() const;
    void refreshEventset();
    void refreshOpened(bool animated = false);
    void refreshLight(std::optional<MapPoint> at = {}) override;

    // ---- Over its head (npc_signs.cpp)

    void refreshCost();
    /// Only the first cost is shown.
    void showCost(const std::vector<ItemCount>& costList);
    void closeCost();

    /// The one of the highest priority is shown.
    void addHeadIcon(const std::string& iconModel, int iconPriority = 0);
    void removeHeadIcon(const std::string& iconModel);
    void refreshHeadIcon();

    void setGatherHudVisible(bool shown);
    /// From 0 to 1.
    void hudSetGather(double percent);
    void refreshShadow(bool renew = false) override;
    double setBmpY() override;

    // ---- Shrines, chance objects and doors (npc_shrine.cpp)

    void setShrineID(const TextId& baseId, const MapEventRef& event = {});
    void openShrine(std::optional<int> memberIndex = {});
    /// The first shrine's lesson, unless it has been played: its ring calls this once it shows the shrine's own button,
    /// which the lesson frames, so that no other object's button stands where the lesson points.
    void armShrineLesson();
    bool hasShrineLesson() const;
    void stopShrine() { stopRead(); }

    /// Counts `time` map frames while a button is held. `onUpdate` gets the progress, from 0 to 1.
    void startRead(double time, Done onComplete, Callback<void(double progress)> onUpdate = {});
    /// True if it was counting.
    bool stopRead();

    void setChanceID(const TextId& baseId, const MapEventRef& event = {});
    bool isGladiator() const;
    void refreshGladiator();
    bool checkChance();
    void openChance();

    void setDoorID(const TextId& baseId, const MapEventRef& event);
    /// A shut door that alone keeps a way from leading between the tiles, for a mover of that walk level and size.
    bool barsTheWay(const Ref<Tile>& from, const Ref<Tile>& to, int moverWalkLevel, int moverSize);

    // ---- Gathering points, and loot that comes out of any object (npc_gather.cpp)

    void setGatherID(const TextId& baseId, const MapEventRef& event = {});
    void openGather(std::optional<int> memberIndex = {});

    /// Opens the loot screen, which calls `onClose` however it is closed.
    using OpenLootScreen = Callback<void(const Done& onClose)>;
    /// The screen comes `frames` after the lid has begun to open, or at once where there is none to open.
    void openLid(double frames, const OpenLootScreen& openScreen, const Done& onClose);

    static std::vector<ItemCount> itemsOf(const std::vector<proto::droppedItem>& dropped);
    /// They fly to the resource strip, or are strewn on the ground to be picked up.
    void popItems(const std::vector<ItemCount>& items, bool forceGround = false);
    /// They rise one after another; then the reward pop-up opens, and `onComplete` runs when it closes.
    void popMultiDrop(const std::vector<rewardInfo>& dropList, Done onComplete = {});
    void popDrop(const rewardInfo& entry);
    void flyToResource(const rewardInfo& entry, const Done& onComplete = {});

    // ---- Relics and heroes for hire (npc_relic.cpp)

    /// `overTime` is the server time at which it vanishes.
    void setRelicID(const TextId& baseId, int ofEvent, int index, std::optional<double> overTime = {});
    void openRelic() { openRelic(eventIndex, relicIndex); }
    /// A gladiator arena opens its final relic this way.
    void openRelic(int ofEvent, int index);
    void relicDestroy(bool animated = false);

    void setHeroTempleteID(const TextId& baseId, const MapEventRef& event);
    void hireHero();
    void refreshHeroTemplete();
    void updateAvatar() override;

    // ---- The camp and the home (npc_camp.cpp, npc_plots.cpp)

    void setID(const TextId& baseId, const MapEventRef& event = {}, bool isUnregistered = false);
    void refreshBuilding(bool animated = false);
    /// Each call adds one count of its task's mark, and `removeTask` takes one away.
    void refreshTaskAndFestival();
    void removeTask();

    void refreshFarmTile(bool animated = false);
    void refreshHatch(bool animated = false);

    void setMooncardChest(const MapEventRef& event);
    void refreshMooncardChest(bool animated = false);
    void setDeviceID(const TextId& baseId);
    void setPetID(const TextId& baseId);

    // ---- State

    TYPE npcType = TYPE::NPC;
    std::string baseID;
    MapEventRef eventData; ///< absent for relics, and for what no map event made
    bool noAddInstance = false;
    int priority = 0; ///< of several near objects, the highest opens its ring
    int warn = 0;     ///< how many tiles away it notices heroes
    bool blockLocked = false;
    std::optional<bool> beforeHide; ///< whether it blocked when a story hid it
    bool noFocusToPlayer = false;
    std::optional<double> fixedAngle;
    std::optional<double> freeAngle;

    /// All members of its event set; empty outside one.
    std::vector<Weak<Npc>> eventsetArr;
    std::optional<int> eventsetIndex; ///< from 1
    std::string eventsetButtonName;

    bool gathering = false; ///< `startRead` is counting
    bool getGatherLock = false;
    Ref<DropItem> runeItem;
    std::optional<bool> doorOpening;

    int eventIndex = 0; ///< of a relic
    int relicIndex = 0;
    std::optional<double> relicOverTime;
    bool getRelicLock = false;

    std::optional<int> buildingTag;
    std::optional<int> farmPos;
    std::optional<FarmTile> farmInfo; ///< as last shown
    bool isHarvest = false;
    std::optional<double> nextLoopFrame; ///< of the map clock, at which the plot looks again
    std::optional<int> hatchPos;
    HatchState hatchState = HatchState::Locked;
    int deviceItem = 0; ///< the item that a device was placed from
    Value eventInfo;    ///< of a pet that a map event made
    Value feedData;     ///< of a pet at home

    Ref<engine::Sprite> costIcon;
    std::string headIcon;

protected:
    void setUp() override;
    void onExit() override;
    void onCleanup() override;

private:
    struct HeadIcon {
        std::string model;
        int priority = 0;
    };
    struct GatherHud {
        Ref<engine::Node> node;
        Ref<engine::Sprite> background;
        Ref<engine::Sprite> bar;
        double width = 0;
    };

    static Ref<Npc> find(TYPE kind, const TextId& baseId);
    void become(TYPE kind, const TextId& baseId, const MapEventRef& event = {});
    Row rowOf(const char* sheet) const;
    /// Unless the guide has been played.
    void armFreeGuide(int guide, std::optional<int> distance = {});
    void watchForGuide(int guide, std::optional<int> distance = {}, bool force = false);
    void listenAround(const Ref<Tile>& before, const Ref<Tile>& after);
    void turnToFocus();
    void stopFacing();
    void turnTo(double radians);

    int eventFin() const;
    bool isCharacterVisible() const;
    bool isCharacterInteractive() const;
    bool isChanceInteractive() const;
    bool isChanceDone() const;
    bool hasTaskOrFestival() const;
    std::optional<int> chosenMember() const;
    void refreshChance(bool animated);
    void showUsedUp(bool isUsedUp, bool animated);
    void playChange(const std::string& change, const std::string& state, bool animated);

    void floatCost();
    void beatCost();

    void showShrineSkin();
    void shrineEffect();
    void displayChance();
    void refreshDoor(bool animated);
    /// Lets walkers through its tiles or keeps them out.
    void setDoorWalk(bool isOpen);

    void openGatherBag(std::optional<int> memberIndex);
    void onGathered();
    void strewNext(std::vector<rewardInfo> entries);
    void riseNext(const std::vector<rewardInfo>& dropList, std::size_t index, const Done& onComplete);
    Ref<DropItem> showDrop(const rewardInfo& entry, double dropScale, MapPoint at, bool hasShadow);

    void relicTimeCountdown();
    void openTrophy(int ofEvent, int index);
    void onRelicTaken(int relicType, const proto::relicTaken& reply);
    void requestHero();

    void displayCharacter();
    void showBuildingChange(bool animated, const std::string& hint);
    bool refreshFarmTileLoop(bool animated);
    void pollFarmTile(const Tick& tick);
    void showHarvest(const Row& crop);
    void showCrop(const Row& crop, bool hasJustRipened);
    void showHatched();
    void showEgg(int petID, bool animated, HatchState before);
    void refreshHatchProgress();
    /// Raises a task's mark above the player's name plate while the plate would cover it, and back once it is clear.
    void keepMarksOverPlate();
    /// What a task's mark of that box on the screen adds to the character's depth.
    double markDepthBehindParty(const engine::Rect& mark) const;

    Tile::UnitListener onUnitNear_;
    Weak<Unit> focusUnit_;
    HandlerId focusListener_ = 0;
    bool nearEffect_already_ = false;
    bool isLeaving_ = false;
    std::size_t nextRumor_ = 0;
    Done checkGuideFree_;
    std::vector<HeadIcon> headIconQueue_;
    std::optional<GatherHud> gatherHud_;
    LoopId readLoop_;
};
