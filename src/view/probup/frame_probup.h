#pragma once

#include <string>
#include <vector>

class UILayout;

/// The badge that tells of a live event's raised chances.
class FRAME_probup {
public:
    /// It shows while a bonus of one of the types runs. `title` is already translated.
    static void createOnFlag(UILayout& screen, const std::string& flagName, const std::string& title,
                             const std::vector<int>& types);
};
