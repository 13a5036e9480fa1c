#pragma once

#include <initializer_list>
#include <string>

class UILayout;
struct LabelText;
namespace engine {
struct Color;
}
namespace InfoHero {
struct Rank;
}

/// What the sources of `FRAME_hero` share.
namespace HeroScreen {

/// Above the labels and the skill panel, so that a dragged slot passes over them.
inline constexpr int kSlotDepth = 1010;
/// The panels that cover the hero, and the side strip.
inline constexpr int kCoverDepth = 1200;
inline constexpr double kSlideSeconds = 0.1;
inline constexpr const char* kPutOnSound = "equip_on";
/// A growth grade written before its growth value stands out at this size; the value takes its flag's style.
inline constexpr double kGradeSize = 24;

/// Values of the column `type` of "item".
inline constexpr int kCardItemType = 2;
inline constexpr int kUsableItemType = 3;

/// Whether the server has switched these on.
bool hasSigils();
bool hasArtifacts();

/// Says at how many stars a hero can wear an artifact.
void tellArtifactOpensAt(int jobLevel);

/// "equip_3"
std::string numbered(const char* tag, int number);

/// On the flag: the grade in its colour at `kGradeSize`, a space, and the growth value in `growthColor`. The flag's
/// layout must hold the longest grade so: a group that does not fit is shrunk whole.
void showGradeWithGrowth(UILayout& ui, const std::string& tag, const InfoHero::Rank& rank, const LabelText& growth,
                         engine::Color growthColor);

using Tags = std::initializer_list<const char*>;
/// These take components and flags alike. What is already drawn on a flag stays where it is.
void widen(UILayout& ui, Tags tags, double amount);
void moveRight(UILayout& ui, Tags tags, double amount);

}
