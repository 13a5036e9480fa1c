#pragma once

#include <optional>
#include <string>

class UILayout;

/// An activity's picture on the "pic_mask" flag of a page or of a list cell, clipped to the flag's shape and covering
/// it. The flag stays hidden until the picture has come. A page or cell is often turned to another activity, or a
/// cell to another row, before the download ends: a picture that comes after its place has asked for another address,
/// or for none, is dropped.
namespace ActvPicture {

struct Look {
    /// Absent for the picture's own.
    std::optional<double> opacity;
    /// Absent for the layout's depth for pictures; `UILayout::kLabelDepth - 1` keeps it under the labels.
    std::optional<int> depth;
};

/// Shows the picture at `url` ("" for none). Asking again for the address that the place shows or awaits changes
/// nothing, so that a refresh does not blink.
void show(UILayout& place, const std::string& url, const Look& look = {});
/// The activity's own picture, in the language shown; "" for an activity that has none or is not known.
std::string pageURL(int actvID);
/// The activity's picture in the head of its page's list (the layouts' `actv_head`), faint under the head's texts.
void showHead(UILayout& cell, int actvID);

/// The address that the place shows or awaits; "" for none.
const std::string& shownURL(UILayout& place);
/// Forgets the address, so that nothing that comes for it is drawn; for a cell given back to its list.
void forget(UILayout& place);

}
