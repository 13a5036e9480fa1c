#pragma once

#include "proto/union.h"
#include "rules/gwar_core.h"
#include "runtime/frame_looper.h"
#include "ui/ui_base.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class FRAME_union_formation_info;
class HeroGwar;
class Tile;

/// A lent hero on the army screen: the war's record made ready, its column (1 to 5) and line (from 1, the front),
/// and its map unit.
struct GwarArmyHero {
    gwarHero hero;
    int x = 0;
    int y = 0;
    Ref<HeroGwar> unit;
    /// The unit's move to its place.
    TweenId move;
};
using GwarArmyRef = std::shared_ptr<GwarArmyHero>;
/// Of the jobs 1 to 3, each in army order.
using GwarJobTeam = std::map<int, std::vector<GwarArmyRef>>;

/// Where a guild prepares for the guild war: its army stands on the base's army area as the battle will place it, with
/// the war's state panel, the summary of its support buffs and heroes, and a ring that opens the reserve, the support
/// buffs and the placement editor to those whose rights and the war's step allow. It owns the army being edited.
class FRAME_gwar_ready final : public UI_base {
public:
    enum BUTTON_STATE : int { NORMAL = 0, LOCKED = 1, HIDE = 2 };

    /// Checks the season first; a failed check opens nothing. `navUI` is the building's ring, hidden while it is open.
    static void open(const Ref<engine::Node>& navUI);

    FRAME_gwar_ready(const proto::unionWarSeason& season, Ref<engine::Node> navUI);

    /// Lays the job lists out as the battle places them: warriors, then mages, then archers, each job on lines of its
    /// own of at most five, their columns filled from the middle outward.
    static void arrangeTeam(GwarJobTeam& team);
    /// The tile of a column and line of the army area, and back; nothing outside the area.
    Ref<Tile> getTile(int x, int y) const;
    std::optional<std::pair<int, int>> getUnitPos(const Tile& tile) const;

    // ---- For the child screens

    void
    refreshFormation(bool isWatch,
                     Callback<void(const std::vector<GwarArmyRef>& inHeros, const std::vector<GwarArmyRef>& outHeros)>
                         onRefresh = {});
    void setAutoTeam(const std::vector<GwarArmyRef>& team);
    void onDragStart(const Ref<Tile>& tile, const Ref<HeroGwar>& unit);
    bool onPickMoved(const Ref<Tile>& tile, const Ref<HeroGwar>& unit);
    std::optional<int> onPickEnded(const Ref<Tile>& tile, const Ref<HeroGwar>& unit, bool isDrag);
    void onControlOpen();
    void onControlClose();
    /// Shows the saved support buffs again, after they were saved.
    void refreshBuff();
    /// Until it has closed.
    bool isOpen() const { return isOpen_; }

    const GwarJobTeam& jobTeam() const { return jobTeam_; }
    const GwarJobTeam& jobTemp() const { return jobTemp_; }
    const std::vector<GwarArmyRef>& outHeros() const { return outHeros_; }
    const std::vector<GwarArmyRef>& allHeros() const { return allHeros_; }
    /// Of the ring buttons 2 to 4.
    BUTTON_STATE checkButton(int index) const;
    /// The record whose unit that is, in the preview, the army or the left-out heroes.
    GwarArmyRef recordOf(const HeroGwar& unit) const;
    /// A new map unit for the record, which the map's light leaves as it is.
    static Ref<HeroGwar> makeUnit(const GwarArmyHero& record);
    /// Leaves its tiles and the map's node.
    static void takeOffMap(HeroGwar& unit);

private:
    struct RingButton {
        Ref<UIComponent> button;
        Ref<UIComponent> shadow;
        Ref<UILayout> overlay;
        int index = 0;
        bool enabled = true;
    };

    void initUI() override;
    void onOpen();
    void onClose();
    void collectTiles();
    void initButtons();
    void refreshButtons();
    void tapRing(engine::Vec2 point);
    void pressButton(int index);
    void tapMap(engine::Vec2 point);

    void makeJobTeam(const std::vector<GwarArmyRef>& records);
    void cloneJobTeam();
    void formation(bool isInit);
    void removeAllUnits();
    std::optional<int> getJobIndexBy(const Ref<Tile>& tile, const GwarArmyHero& record) const;
    void markTile(const Ref<Tile>& tile);
    void standIdle(GwarArmyHero& record) const;
    int heroCount() const;

    proto::unionWarSeason seasonData_;
    Weak<engine::Node> navUI_;
    bool isOpen_ = true;
    std::vector<GwarArmyRef> allHeros_;
    std::vector<GwarArmyRef> inHeros_;
    std::vector<GwarArmyRef> outHeros_;
    GwarJobTeam jobTeam_;
    GwarJobTeam jobTemp_;
    std::map<std::string, Ref<Tile>> enabledTilesMap_;
    std::optional<int> perInsertIndex_;
    Ref<Tile> preTile_;
    /// The unit being carried.
    Weak<HeroGwar> pickedUnit_;
    std::array<RingButton, 4> buttons_;
    /// The war's state panel.
    Ref<engine::Node> warInfo_;
    Ref<FRAME_union_formation_info> formationInfo_;
};
