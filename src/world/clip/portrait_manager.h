#pragma once

#include "base/ref.h"
#include "engine/geometry.h"
#include "runtime/cell.h"

#include <optional>
#include <string>

class Clip;
namespace engine {
class Node;
}
namespace wire {
struct RecordView;
}

struct PortraitOptions {
    /// Screen points for each pixel of the model. Without it 3, and for a given unit what its model says.
    std::optional<double> scale;
    double angle = 0;    ///< degrees
    engine::Vec2 offset; ///< in pixels of the model

    // Only for portraits made from a record or an id.

    bool isAnimation = false;
    /// The ticks that a picture of the animation stays beyond its first; by default the model's hold.
    std::optional<double> customFrameSkip;
    /// Tells apart heroes that differ in what the key does not name: their equipment.
    std::string customKey;

    /// Only for a given unit: draws it again even if that look is cached.
    bool force = false;
};

/// The small pictures of units that screens show. Each is drawn once in a scene, and then comes from the texture
/// cache. The result has the picture centred on its origin.
namespace PortraitManager {

/// What is in the middle of the picture: the model's portrait point, its foot point, or the point between them.
enum class TYPE { MUGSHOT = 1, STANDING, CENTER };

using Portrait = Ref<engine::Node>;
using Options = PortraitOptions;
using engine::Size;

/// The scale, to a tenth, at which a hero's head fills a picture of that width: a slot's face, or a face in a row.
double headScale(double width);

// Of a unit as it looks now. It is left as it was.

Portrait getUnitMugshot(const Ref<Clip>& unit, Size size, const Options& options = {});
Portrait getUnitStanding(const Ref<Clip>& unit, Size size, const Options& options = {});
Portrait getUnitMugshotAnimation(const Ref<Clip>& unit, Size size, const Options& options, int frame);
Portrait getUnitStandingAnimation(const Ref<Clip>& unit, Size size, const Options& options, int frame);

// Of a record or a sheet's row.

Portrait getHeroMugshot(const wire::RecordView& heroInfo, Size size, const Options& options = {});
Portrait getHeroGwarMugshot(const wire::RecordView& heroInfo, Size size, const Options& options = {});
Portrait getNpcMugshot(const TextId& npcID, Size size, const Options& options = {});
Portrait getChanceMugshot(const TextId& chanceID, Size size, const Options& options = {});

Portrait getPetType(TYPE type, const TextId& petID, Size size, const Options& options = {});
Portrait getPetMugshot(const TextId& petID, Size size, const Options& options = {});
Portrait getPetStanding(const TextId& petID, Size size, const Options& options = {});
Portrait getPetCenter(const TextId& petID, Size size, const Options& options = {});

Portrait getMonsterType(TYPE type, const TextId& monsterID, Size size, const Options& options = {});
Portrait getMonsterMugshot(const TextId& monsterID, Size size, const Options& options = {});
Portrait getMonsterStanding(const TextId& monsterID, Size size, const Options& options = {});
Portrait getMonsterCenter(const TextId& monsterID, Size size, const Options& options = {});

/// `type` is "npc", "pet", "chance" or "monster"; any other gives none.
Portrait getMixedMugshot(std::string_view type, const TextId& id, Size size, const Options& options = {});

void clearOnScene();

}
