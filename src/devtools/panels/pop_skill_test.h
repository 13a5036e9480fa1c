#pragma once

#include "runtime/ports/devtools.h"
#include "ui/ui_base.h"

#include <string>

/// A developer's side panel of the skill-test stage: who casts and who is struck, by unit texts ("hero:" and a
/// "hero_templete" row, or "monster:" and a "monster" row), the skill to cast and a test buff to switch on either
/// unit. The stage's trigger handling opens it, rebuilds the units when their texts change, and closes it.
class POP_skill_test final : public UI_base {
public:
    static void open(const Ref<MapEvent>& event, Callback<void()> onRefresh);
    static void close();
    static bool isOpening();
    static void setUnits(const ports::SkillTestUnits& units);
    static void clearUnits();

    explicit POP_skill_test(Callback<void()> onRefresh);

    /// Moves the id to the newest place of the list under that key, which keeps the 20 newest.
    static void pushHistory(const std::string& key, int id);

private:
    void initUI() override;
    void field(const std::string& tag, const std::string& key, bool changesUnits);
    void pickUnit(const std::string& fieldTag, const std::string& key, const std::string& sheet);
    void pickRow(const std::string& fieldTag, const std::string& key, const std::string& sheet,
                 const std::string& historyKey, bool fromHistory);
    void setText(const std::string& fieldTag, const std::string& key, const std::string& text);
    void refreshUnitsLater();
    void cast();
    void switchBuff(int which);

    Callback<void()> onRefresh_;
    ports::SkillTestUnits units_;
    bool buffOn_[2] = {false, false};
};
