#pragma once

#include "devtools/sheet/sheet_list.h"
#include "ui/ui_base.h"

namespace proto {
struct serverReward;
}

#include <map>
#include <string>
#include <vector>

/// One editor of the console's tool row: its rows, read anew at every refresh, and its columns. `init`, where there
/// is one, prepares what the rows are read from and calls back once they can be.
struct SheetEditor {
    Callback<std::vector<Value>()> getData;
    SheetColumns columns;
    Callback<void(Callback<void()> ready)> init;
};

/// The editors by the code of their console button.
const std::map<std::string, SheetEditor, std::less<>>& sheetEditors();

/// A developer window that shows one editor's rows as a grid, above the console. It is not a pop-up of the stack.
class FRAME_sheet final : public UI_base {
public:
    /// The editor opened last, while it is in the scene.
    static inline Weak<FRAME_sheet> instance;

    /// A code without an editor opens nothing.
    static void open(const std::string& code);
    static void close();
    /// Of the open editor, if any: after every request that changed what it shows.
    static void refreshOpen();
    /// Shows the rewards above the window, which goes back above the console once they close; or says that nothing
    /// fell.
    static void showRewards(const std::vector<proto::serverReward>& rewards);

    FRAME_sheet(std::string code, const SheetEditor& editor);

    void refreshSheet();
    const std::vector<Value>& data() const { return data_; }

private:
    void initUI() override;
    void onExit() override;
    void jump();

    std::string code_;
    const SheetEditor& editor_;
    std::vector<Value> data_;
    bool isRead_ = false;
    Ref<UILayout> header_;
    Ref<SheetList> list_;
};
