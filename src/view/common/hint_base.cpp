/*
 * Stacks nodes downwards and stretches the background after each one; the layout's own line stays
 * hidden and serves as the pattern for the separators.
 */
#include "view/common/hint_base.h"

void Hint_base::initUI() {
    hide("line");
}

void Hint_base::addContent(const Ref<engine::Node>& node) {
    const UIFlag& content = flag("flag_content");
    const double start = content.top();
    const double top = currentY_.value_or(start);
    const double nodeHeight = node->getContentSize().height;

    node->setPositionY(top - node->getAnchor().y * nodeHeight);
    if (!node->getParent()) addChild(node, kListDepth);
    if (currentY_) duplicateComponentByTag("line")->setPos({}, top);

    const double space = content.y - component("line")->y;
    // With a start of -20, a node 100 high and a space of 10, the next top is -130. The bottom is
    // then -140, and the background rises 140 from there to the origin.
    currentY_ = top - nodeHeight - space;
    const double bottom = *currentY_ + start / 2;
    component("bg")->setSize({}, -bottom);
    component("bg")->setPos({}, bottom);
}
