#include "view/hud/mana_bar.h"

#include "model/modao/info_modao.h"
#include "runtime/misc_config.h"
#include "ui/ui_layout.h"

using MiscConfig::MP_BLOCK;

/// One of the three pictures of a block. Its place and width are given against the block's own.
struct ManaBar::Part {
    const char* tag;
    double extraWidth;
    double shift;
    int depth;
};

namespace {

constexpr int kBlocksInRow = 5;
/// Rows above this would climb over the screen; a larger maximum shows as full rows.
constexpr int kMostRows = 4;
constexpr int kMostBlocks = kBlocksInRow * kMostRows;
constexpr double kGap = 2;
constexpr double kRowHeight = 20;
constexpr int kMarkerDepth = 1000;

/// How much of the block, counted from 0, an amount of mana covers.
double shareOf(double mana, std::size_t block) {
    return std::clamp(mana / MP_BLOCK - static_cast<double>(block), 0.0, 1.0);
}

}

std::vector<Ref<UIComponent>> ManaBar::layOut(const Part& part, int count) {
    const UIFlag& box = layout_.flag("flag_mana");
    const double blockWidth = (box.width - kGap * (kBlocksInRow - 1)) / kBlocksInRow;
    const auto copies = layout_.duplicateComponent(part.tag, count - 1, 0, 0);
    for (int i = 0; const auto& copy : copies) {
        const auto [row, column] = std::div(i++, kBlocksInRow);
        copy->setSize(blockWidth + part.extraWidth, {});
        copy->setAnchor({0, 0.5});
        copy->setScaleX(1);
        copy->setPosition(box.x + column * (blockWidth + kGap) + part.shift,
                          copies.front()->originalY + copy->height / 2 + row * kRowHeight);
        copy->setDepth(part.depth);
    }
    return copies;
}

void ManaBar::updateModaoMax() {
    if (isHideModao) return;
    clearModaoBlock();
    layout_.component("mana_right")->setScaleX(-1);
    layout_.hide("mana_hightlight");
    layout_.component("mana_hightlight")->setDepth(kMarkerDepth);

    const double most = InfoModao::getMpMax();
    // Compared as doubles: the maximum comes from the server and may lie far beyond an int, or be no number.
    const double needed = std::ceil(most / MP_BLOCK);
    const int count = needed < kMostBlocks ? std::max(1, static_cast<int>(needed)) : kMostBlocks;
    const double growth = kRowHeight * ((count - 1) / kBlocksInRow);
    // The bar and its end caps are drawn over the map: a tap on them is not one on the ground behind it, which walks
    // the party.
    const auto background = layout_.blockTouches("mana_bg");
    background->setSize({}, background->originalHeight + growth);
    for (const char* tag : {"mana_left", "mana_right"}) {
        layout_.blockTouches(tag)->setPos({}, layout_.component(tag)->originalY + growth / 2);
    }

    const auto shadows = layOut({"mana_shadow", 0, 0, 90}, count);
    shadows.back()->setScaleX(shareOf(most, shadows.size() - 1));
    manaLights = layOut({"mana_light", 14, -7, 100}, count);
    manaBlocks = layOut({"mana_block", -6, 3, 100}, count);
}

void ManaBar::updateModaoMana(double mana) {
    if (isHideModao) return;
    const auto marker = layout_.component("mana_hightlight");
    marker->setVisible(false);
    for (std::size_t i = 0; i < manaBlocks.size(); ++i) {
        const double share = shareOf(mana, i);
        const auto& block = manaBlocks[i];
        block->setVisible(share > 0);
        block->setScaleX(share);
        manaLights[i]->setVisible(share == 1);
        if (share == 0 || share == 1) continue;
        marker->setVisible(true);
        marker->setPosition(block->getPosition() + engine::Vec2{block->width * share, 0});
    }
}

void ManaBar::clearModaoBlock() {
    for (const char* tag : {"mana_block", "mana_light", "mana_shadow"}) layout_.clearDuplicated(tag);
    manaBlocks.clear();
    manaLights.clear();
}

void ManaBar::hideModaoUI() {
    if (std::exchange(isHideModao, true)) return;
    clearModaoBlock();
    for (const char* part : {"bg", "block", "shadow", "light", "left", "right", "hightlight"}) {
        layout_.removeComponentByTag(std::string("mana_") + part);
    }
}
