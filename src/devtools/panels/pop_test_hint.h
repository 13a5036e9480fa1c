#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

#include <string>
#include <vector>

class FRAME_main_guide;
class POP_dialog;
class LIST_test_hint;

/// A developer's side panel for reading the rows of "hint", "dialog" or "guide" in the real widgets, one at a time
/// or in an automatic pass that stops where a text is too tall, beside their source texts and with a text edited on
/// the spot.
class POP_test_hint final : public UI_base {
public:
    static void open(const std::string& title);
    static void close();
    /// Closes a panel of any sheet, else opens one.
    static void switchOpen(const std::string& title);
    static bool isOpen();

    explicit POP_test_hint(std::string title);

private:
    void initUI() override;
    /// Shows the row at that position, with the replacement in place of its text.
    void showCurrent(int position, std::optional<std::string> replacement = {});
    void onDialogEvent(POP_dialog& box, const std::string& event);
    void toggleAuto();
    void autoStep();
    void pause();
    void setAutoLabel(std::string_view text);
    void select(int position);
    void closeShown();
    const Row& row(int position) const;

    std::string title_;
    std::vector<Row> rows_;
    int position_ = 1;
    /// The row shown or tapped last.
    int selected_ = 1;
    bool automatic_ = false;
    bool dialogueRunning_ = false;
    Ref<FRAME_main_guide> banner_;
    Ref<LIST_test_hint> list_;
};
