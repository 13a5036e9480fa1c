/*
 * Switches a tab's look by what its layout has: two backgrounds are swapped, a lone "bg" changes
 * its frame, and the two faces are swapped independently of that where both exist.
 */
#include "view/common/tab_list.h"

void showTabSelected(UILayout& ui, bool selected) {
    if (ui.hasComponent("bg") && ui.hasComponent("bg_selected")) {
        ui.show("bg_selected", selected);
        ui.show("bg", !selected);
    } else if (ui.hasComponent("bg")) {
        ui.component("bg")->setFrame(selected ? 2 : 1);
    }
    if (ui.hasComponent("selected") && ui.hasComponent("unselected")) {
        ui.show("selected", selected);
        ui.show("unselected", !selected);
    }
}

void labelTab(UILayout& ui, const std::string& caption) {
    for (const char* face : {"selected", "unselected"}) ui.component(face)->addLabel(caption);
}
