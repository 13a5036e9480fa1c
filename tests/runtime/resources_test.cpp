/*
 * Checks that Resources::getFinalRes returns the file from the first search path that holds it,
 * even if an earlier call found another or nothing.
 */
#include "runtime/resources.h"

#include "driver/engine_fixture.h"
#include "engine/files.h"

using namespace engine;

using ResourcesTest = EngineFixture;

/// Found files are remembered, so a change of the files must be seen all the same.
TEST_F(ResourcesTest, AFileFoundOnceGivesWayToOneThatIsWrittenBeforeIt) {
    const std::string root = scratchFolder();
    ASSERT_TRUE(files::write(root + "/old/res/a.png", "old"));
    files::setSearchPaths({root + "/new", root + "/old"});
    EXPECT_EQ(Resources::getFinalRes("res/a.png"), root + "/old/res/a.png");
    EXPECT_EQ(Resources::getFinalRes("res/b.png"), "");

    // Both earlier answers are now stale: a.png was found in the old folder and b.png nowhere, so
    // neither a hit nor a miss may stick.
    ASSERT_TRUE(files::write(root + "/new/res/a.png", "new") && files::write(root + "/new/res/b.png", "new"));
    EXPECT_EQ(Resources::getFinalRes("res/a.png"), root + "/new/res/a.png");
    EXPECT_EQ(Resources::getFinalRes("res/b.png"), root + "/new/res/b.png");

    files::setSearchPaths({root + "/old"});
    EXPECT_EQ(Resources::getFinalRes("res/a.png"), root + "/old/res/a.png");
}
