#pragma once

#include "base/ref.h"

#include <vector>

class UIComponent;
class UILayout;

/// The support caster's mana as rows of blocks, in a layout that has the template "mana_bar".
class ManaBar {
public:
    /// The layout must outlive it.
    explicit ManaBar(UILayout& layout) : layout_(layout) {}

    /// Lays the blocks out for the current maximum.
    void updateModaoMax();
    void updateModaoMana(double mana);
    void clearModaoBlock();
    /// For good: the functions above then do nothing.
    void hideModaoUI();

    bool isHideModao = false;
    std::vector<Ref<UIComponent>> manaBlocks;
    std::vector<Ref<UIComponent>> manaLights;

private:
    struct Part;
    std::vector<Ref<UIComponent>> layOut(const Part& part, int count);

    UILayout& layout_;
};
