#pragma once

#include <initializer_list>
#include <string>

class UILayout;

/// What the detail pop-ups of items and equipment share.
namespace DetailBody {

/// Clears the lower edge of the `backgrounds` for the buttons, and lifts the unique text above them.
/// The list's flag gives up `listLoss`.
void makeRoomForButtons(UILayout& ui, std::initializer_list<const char*> backgrounds, const std::string& listFlag,
                        double listLoss);
/// Shows the text on "flag_unique" and "unique_bg", at the expense of the list's flag. An empty one hides the band.
void showUnique(UILayout& ui, const std::string& text, const std::string& listFlag);

inline constexpr double kButtonBand = 87;

}
