#include "runtime/spine_helper.h"

#include <gmock/gmock.h>

/// Other players' looks name models, and a name becomes a folder: only a bare name may pass.
TEST(SpineHelperTest, OnlyABareNameCountsAsAModelsName) {
    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {
        {"body_1", true},   {"hair.v2", true},   {"", true},        {"../body_1", false}, {"body_1/..", false},
        {"a/b", false},     {"a\\b", false},     {"C:hair", false}, {"..", false},        {"/etc", false},
        {"body..1", false}, {"\\\\host", false}, {"名字", true},
    };
    for (const Case& test : cases) EXPECT_EQ(SpineHelper::isPlainModelName(test.name), test.plain) << test.name;
}
