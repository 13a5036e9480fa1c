#pragma once

#include "runtime/event_name.h"

#include <optional>
#include <string>
#include <vector>

/// The live activities. Changes are told as "actv".
namespace InfoActv {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"actv"};

/// The red dot of an activity has changed.
inline constexpr EventName kRedot{"actv_redot"};

/// Its texts are for `Localization::getTextByLang`.
struct Activity {
    int id = 0;
    std::string title;
    std::string banner; ///< the address of its picture
    std::optional<double> shop_time;
};

/// By id.
std::vector<Activity> getViewList();

}
