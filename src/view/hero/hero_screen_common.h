#pragma once

#include <initializer_list>
#include <string>

class UILayout;

/// What the sources of `FRAME_hero` share.
namespace HeroScreen {

/// Above the labels and the skill panel, so that a dragged slot passes over them.
inline constexpr int kSlotDepth = 1010;
/// The panels that cover the hero, and the side strip.
inline constexpr int kCoverDepth = 1200;
inline constexpr double kSlideSeconds = 0.1;
inline constexpr const char* kPutOnSound = "equip_on";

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

using Tags = std::initializer_list<const char*>;
/// These take components and flags alike. What is already drawn on a flag stays where it is.
void widen(UILayout& ui, Tags tags, double amount);
void moveRight(UILayout& ui, Tags tags, double amount);

}
