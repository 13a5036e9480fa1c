#pragma once

#include "base/ref.h"

#include <map>
#include <string>
#include <vector>

/// The file of a story script.
struct DramaScript {
    struct Event {
        std::string code;
        std::vector<std::string> param;
    };

    /// Absent, with a warning, for a file that is missing or no script.
    static Ref<const DramaScript> load(const std::string& name);
    /// The script that the text of a file holds; absent, with a warning, when it holds none.
    static Ref<const DramaScript> decode(std::string_view text, const std::string& name);

    /// The curtain's type; 0 for none.
    int dramaType = 0;
    /// It does not start under a pop-up.
    bool needsClearUi = false;
    bool locksPopUps = false;
    /// The last frame.
    int max = 0;
    std::string mapName;
    /// The groups of events, by frame.
    std::map<int, std::vector<Event>> timeline;
};
