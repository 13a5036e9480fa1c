#pragma once

#include "runtime/icon_manager.h"
#include "ui/ui_base.h"

/// A guild's banner: cloth, pattern, emblem and frame.
class UnionFlag final : public UI_base {
public:
    explicit UnionFlag(const engine::Rect& rect, std::string uiName = "union_flag");

    void setFlag(const IconManager::FlagChoice& choice);
    /// For the flags that are set from now on.
    void setNoFrame(bool noFrame) { noFrame_ = noFrame; }
    void clear();

    const engine::Rect size;

private:
    void initUI() override;
    void showLayer(const std::string& flagTag, const std::string& picture, int depth,
                   std::optional<engine::Color> tint = {});

    bool noFrame_ = false;
};
