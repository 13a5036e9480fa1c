#pragma once

#include "devtools/panels/quality_test.h"

/// The developer's drop test: the server rolls the quality of many equipment drops at a level and a magic find, and
/// the chart shows the share of each quality.
class POP_drop_test final : public QualityTest {
public:
    static Ref<POP_drop_test> open();

    POP_drop_test();

private:
    void initUI() override;
    void test();
};
