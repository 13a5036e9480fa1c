#pragma once

#include <initializer_list>
#include <string>
#include <vector>

/// What holds the player at this moment: whatever must end, or be answered, before a tap on the map or the HUD plays
/// on. Tutorials hold back while something they wait for is listed; tests wait for the list to empty.
namespace PlayerHold {

enum class Kind {
    Script, ///< a story script plays
    Hint,   ///< a tutorial hint shows
    Dialog, ///< a story dialogue box is open
    PopUp,  ///< a stacked pop-up, or a question or notice over everything
    Banner, ///< an overlay that goes by itself, such as a map's name or the start of a battle
    BackKey ///< the back key answers something other than the pop-ups
};

struct Hold {
    Kind kind;
    /// The script's name, the hint's row, or the layout of the pop-up or banner; "" where there is none.
    std::string name;

    bool operator==(const Hold&) const = default;
};

/// In the order of the kinds; pop-ups from the top down.
std::vector<Hold> now();
/// Whether something of these kinds holds the player.
bool isHeldBy(std::initializer_list<Kind> kinds);
/// Whether nothing does.
bool isFree();

/// "script" and so on.
const char* nameOf(Kind kind);
/// The holds in words, "script 'camp_1', pop-up 'pop_bag'", for a report; "nothing" when free.
std::string describe();

}
