#pragma once

#include <optional>
#include <string>
#include <vector>

/// The live activities. Changes are told as "actv".
namespace InfoActv {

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
