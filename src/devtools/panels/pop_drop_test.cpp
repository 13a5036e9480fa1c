/*
 * Sends the typed loop count, magic find and equipment level to the server and charts the quality
 * counts it returns. The inherited push() and redraw() take the reply, while test() handles
 * checking, the input mask and both outcomes.
 */
#include "devtools/panels/pop_drop_test.h"

#include "engine/edit_box.h"
#include "model/gm/info_gm.h"
#include "runtime/cell.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/layer_config.h"

Ref<POP_drop_test> POP_drop_test::open() {
    const auto popUp = make<POP_drop_test>();
    LayerConfig::addToScene(popUp, LayerConfig::curtain);
    return popUp;
}

POP_drop_test::POP_drop_test() : QualityTest("pop_drop_test") {}

void POP_drop_test::initUI() {
    createEditBoxOnComponent("eb_equip_level")->setText("30");
    createEditBoxOnComponent("eb_mf")->setText("0");
    createEditBoxOnComponent("eb_loop")->setText("100000");
    QualityTest::initUI();
    button("bt_test", [this] { test(); });
}

void POP_drop_test::test() {
    const auto loop = sentNumber("eb_loop");
    const auto mf = sentNumber("eb_mf");
    const auto level = sentNumber("eb_equip_level");
    // The three checks run before the return, so several bad fields raise an alert each in one
    // press.
    if (!loop) Alert::open(getSrcText("循环次数不对"));
    if (!mf) Alert::open(getSrcText("mf不对"));
    if (!level) Alert::open(getSrcText("装备等级不对"));
    if (!loop || !mf || !level) return;
    maskIn();
    // The callbacks hold this reference so that the panel still exists when the reply comes. Both
    // must call maskOut() to match maskIn().
    const auto self = refOf(this);
    InfoGM::dropTest(
        toInteger64(*loop), toInteger64(*mf), toInteger64(*level),
        [self](const proto::gm_drop_test::Reply& reply) {
            self->push(*reply.results);
            self->redraw();
            maskOut();
        },
        [self](const std::string&) {
            self->redraw();
            maskOut();
        });
}
