/*
 * Shows servers as a list of cells with an extent of 70, each labelled with its entry's "name".
 */
#include "view/common/server_select_list.h"

ServerSelectList::ServerSelectList(const engine::Rect& rect)
    : ListOf(rect, {.cell = "cell_server_select", .extent = 70, .topSpace = 5, .bottomSpace = 5}) {}

void ServerSelectList::onCellInit(UILayout& ui, const Item& server, int) {
    ui.createLabelOnFlag("flag_name", server["name"].text(), {.noLocal = true});
}
