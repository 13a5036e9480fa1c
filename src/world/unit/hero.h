#pragma once

#include "runtime/event_name.h"
#include "runtime/icon_manager.h"
#include "world/unit/hero_base.h"

namespace proto {
struct equipInfo;
struct hero_add_exp;
}

/// The guild that a title shows.
struct TitleUnion {
    std::int64_t union_id = 0; ///< 0 for none
    IconManager::FlagChoice union_icon;
};

/// A hero of the player's team on the map, or any hero on a screen. It follows its record, its equipment and its cards,
/// and carries its health from battle to battle through a run.
class Hero : public HeroBase {
public:
    /// A hero casts by itself, or no longer.
    static constexpr EventName kAutoSkillOn{"auto_skill_on"};

    static constexpr double kTitleGap = 20;

    explicit Hero(std::string_view type = UnitType::kHero) : HeroBase(type) {}

    /// Unless `noDust`, a substitute in a dust stage is raised to its sample. Raises `kInfoSet`.
    void setInfo(const HeroRef& heroInfo, bool noDust = false);
    /// A hero of "hero_templete", over which the fields of `exData` are laid. Without `isBattle` it is only for show.
    void setHeroTempleteID(int templeteID, const HeroRef& exData = {}, bool isBattle = false);
    void onAddExp(const proto::hero_add_exp& gain);

    /// Also tells the server.
    void setAutoSkill(bool isAuto) override;
    void refreshAutoSkill();
    /// A hero shows no skill icons of its own.
    void refreshSkillHud() {}

    void refreshBattleData() override;
    /// Takes its health from the run, unless a battle is running or ending.
    void refreshHp() override;
    /// Shows health that the server has yet to confirm.
    void fakeHp(double hp);

    void onBattleStart(int battleSeed) override;
    void onBattleOver() override;
    void die(bool isBattleOver = false) override;
    /// Lies down as a corpse, without anything that a death sets off.
    void recoverDead();
    void setHudVisible(bool shown, std::optional<engine::Color> color = {}, bool noSkillbar = false) override;

    // ---- The name plate over its head (hero_title.cpp). Medals are item ids.

    void setTitle(const std::string& nickname, const std::string& nicklang, int abyssLevel, double gap = kTitleGap,
                  const std::vector<int>& medalArr = {}, const TitleUnion& union_info = {});
    void setTitleStr(const std::string& str, double gap = kTitleGap, const std::vector<int>& medalArr = {},
                     const std::string& lang = {}, const TitleUnion& union_info = {});
    void clearTitle();
    /// How high above its feet the name plate ends, medals included; 0 without one.
    double titleTop() const;
    /// The name plate's box on the screen with its guild flag and medals, which go where its line goes; absent without
    /// one.
    std::optional<engine::Rect> plateOnScreen() const;
    /// On a map the plate stands in its high layer, over every prop, following the hero's place, visibility and
    /// opacity.
    double setBmpY() override;
    void setVisible(bool shown) override;
    void setOpacity(double value) override;

    std::set<std::int64_t> currentEquipMap;
    std::set<std::int64_t> currentCardMap;
    std::vector<CombatAttr::DustBuff> dustBuffArr;
    bool isTemplete = false;
    int baseID = 0; ///< of a template

    /// The model of the emoji that it shows last.
    std::string preEmojiModel;

    Ref<engine::Node> titleLabel;
    Ref<engine::Node> titleMedals;
    Ref<engine::Node> titleUnion;
    /// What holds the plate's parts: in the high layer of the hero's map, or the hero itself off a map.
    Ref<engine::Node> titlePlate;

protected:
    void setUp() override;
    void onEnter() override;
    void onExit() override;
    void onCleanup() override;
    int defaultStance() const override { return recordedStance(); }
    /// Whether `other` walks with this hero, whose plate it may stand under: the player's party has every hero of
    /// its kind on the map.
    virtual bool isOfParty(const ClipOnMap& other) const;

private:
    void placeTitle();
    /// How far the player's plate rises over its own place to stand over the heads of the party that it would lie on.
    double riseOverParty(const Map& onMap) const;
    /// The depth among the units behind the nearest hero of another party whose figure reaches over the plate, risen
    /// by `rise`.
    std::optional<int> depthUnderOthers(const Map& onMap, double rise = 0) const;
    void rebuild();
    std::vector<Ref<const proto::equipInfo>> collectPieces();
    Row withEquipLooks(Row row);
    void takeCards();
    double healthInRun() const;
    void addDustBuffs();
    void addPerkBuffs();
    void addMutationBuff();
};
