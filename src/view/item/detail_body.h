#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}
class UI_base;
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

/// One for each button of an open type, in order. Each is given what to pass to `PopManager::closeTo`.
using Actions = std::vector<Callback<void(const Ref<engine::Node>& popUp)>>;

struct ButtonOptions {
    /// What each shown button is clipped to.
    std::string clipFlag;
    /// Each button is put just above this component.
    std::string aboveTag;
};

/// Hides every button of `all`, then shows those of `shown`: a tap on the i-th calls the i-th action, when there is
/// one, with `popUp()`. Returns whether any shows.
bool showButtons(UI_base& detail, const std::vector<std::string>& all, const std::vector<std::string>& shown,
                 const Actions& actions, Callback<Ref<engine::Node>()> popUp, const ButtonOptions& options = {});

/// The same, from a table of the buttons of each open type.
template <class Type>
bool showButtons(UI_base& detail, const std::map<Type, std::vector<std::string>>& table, Type openType,
                 const Actions& actions, Callback<Ref<engine::Node>()> popUp, const ButtonOptions& options = {}) {
    std::vector<std::string> all;
    for (const auto& [type, tags] : table) all.insert(all.end(), tags.begin(), tags.end());
    return showButtons(detail, all, table.at(openType), actions, std::move(popUp), options);
}

/// What a detail's buttons hand on: the container of a pair, else the detail itself.
Ref<engine::Node> popUpOf(UI_base& detail, const Weak<engine::Node>& container);

/// Opens two details as one pop-up, in a container that it returns: the offered one on the right, the compared one
/// on the left.
Ref<engine::Node> openPair(const Ref<UI_base>& offered, const Ref<UI_base>& compared);

}
