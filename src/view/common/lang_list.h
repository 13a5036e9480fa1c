#pragma once

#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/style.h"

#include <string>

/// The pack's languages, each under its own name: the settings mark the one the game speaks, the chat's settings
/// the several that the player reads. The owner chooses single or multiple selection.
class LIST_select_lang final : public ListOf<Row> {
public:
    struct Options {
        std::string cell;
        double extent = 0;
        LabelStyle caption;
    };

    LIST_select_lang(const engine::Rect& box, Options options);

    /// The place of `lang` in the list, from 1; one past the end when it is not listed.
    int indexOf(std::string_view lang) const;

private:
    void onCellInit(UILayout& ui, const Row& lang, int) override;
    void onCellSelected(UILayout& ui, const Row&, bool selected, bool) override;

    LabelStyle caption_;
};
