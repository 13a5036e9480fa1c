#pragma once

#include <string>

struct LabelGroup;

/// What the dialogue, the narration and the hints do alike with their texts.
namespace StoryText {

/// Fills the tags in braces, such as "{nickname}", with markup where they do not stand inside another.
std::string expand(const std::string& text);
/// Fades all labels in together.
void fadeIn(const LabelGroup& text, double seconds);
/// Ends the typing.
void showWhole(const LabelGroup& text);

}
