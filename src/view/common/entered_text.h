#pragma once

#include "ui/style.h"

#include <string>

/// A text that a player entered, such as a guild's name: in the font of the language it was entered in, and never
/// translated. `style` adds to it.
LabelStyle enteredTextStyle(const std::string& lang, const LabelStyle& style = {});
