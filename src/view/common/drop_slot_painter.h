#pragma once

#include "runtime/row.h"
#include "view/common/drop_slot.h"

/// Draws the entry of a slot that has just been cleared. Only for the slot's own sources.
class DropSlot::Painter {
public:
    Painter(DropSlot& slot, const SlotMode& mode) : slot_(slot), mode_(mode) {}

    void paint();
    void showColor(engine::Color color);
    void showStars(int count, bool isPeak);

    static std::string gemFlag(int socket);

private:
    void paintItem(const ItemCount& item);
    void paintEquip(const proto::equipInfo& piece);
    void paintHero(const proto::heroInfo& hero);
    void paintGwarHero(const proto::heroInfo& hero);
    void paintPet(const proto::petInfo& pet);
    void paintMonster(const ShownMonster& monster);
    void paintCard(const proto::cardInfo& card);
    void paintSigil(const proto::sigilInfo& sigil);
    void paintArtifact(const proto::artifactInfo& artifact);
    void paintRow(int id);
    void paintEmoji(const Row& emoji);

    void showIcon(const std::string& picture);
    /// `draw` gets the size of the icon's place, and the scale at which a head fills it.
    void showPortrait(const Callback<Ref<engine::Node>(engine::Size, double baseScale)>& draw);
    void showName(const std::string& name);
    void showCount(const Cell& num);
    void showSaved(const Field<std::int64_t>& saved);
    void showEnhanceLevel(const proto::equipInfo& piece);
    void showSockets(const proto::equipInfo& piece);
    void showHeroDetails(const proto::heroInfo& hero);
    void showSkillBadge(const proto::heroInfo& hero);
    /// What cards, sigils and artifacts have in common.
    template <class Gear>
    void showGear(const Gear& gear, const Row& row, int quality, bool isWorn);

    DropSlot& slot_;
    const SlotMode mode_;
};
