/*
 * Checks how table rows turn into picture paths and colours, and what comes back when the row, the
 * cell or the file is missing. The fixture writes small sheets and empty picture files, since
 * these lookups need a picture to exist, not to load.
 */
#include "runtime/icon_manager.h"

#include "driver/engine_fixture.h"
#include "engine/files.h"
#include "runtime/csv_parser.h"
#include "runtime/resources.h"

#include <gmock/gmock.h>

using namespace IconManager;
using testing::EndsWith;

namespace {

class IconManagerTest : public EngineFixture {
protected:
    void provideSheet(const std::string& name, std::string_view text) {
        CsvParser::noCompress = true;
        provideFile("res/data/" + name + ".csv", text);
    }

    void providePictures(std::initializer_list<std::string> names) {
        for (const std::string& name : names) provideFile("res/image/pic/" + name + ".png", "");
    }
};

}

TEST_F(IconManagerTest, MissingRowsAndPicturesGiveTheDefault) {
    provideSheet("item", "id,pic\n1,test_sword\n2,test_nowhere\n");
    provideSheet("skill", "id,pic\n1,test_nowhere\n");
    provideSheet("head", "id,emoji_1,emoji_2\n1,test_calm,test_glad\n");
    provideSheet("bp", "id,icon\n1,\n");
    providePictures({"equip/icon/test_sword", "head/test_calm", "head/test_glad"});

    EXPECT_THAT(getItemIcon(1), EndsWith("/image/pic/equip/icon/test_sword.png"));
    // Item 2 has a row whose picture does not exist and item 3 has no row; both end at the same
    // default.
    EXPECT_THAT(getItemIcon(2), EndsWith("/image/pic/0.png"));
    EXPECT_THAT(getItemIcon(3), EndsWith("/image/pic/0.png"));
    EXPECT_THAT(getSkillMinicon(1), EndsWith("/image/pic/minicon_default.png"));
    EXPECT_THAT(getHead(1), EndsWith("/test_calm.png"));
    EXPECT_THAT(getHead(1, 2), EndsWith("/test_glad.png"));
    // An empty cell here gives no path at all instead of a default picture.
    EXPECT_EQ(getBpIcon(1), std::nullopt);
}

TEST_F(IconManagerTest, AnUpdatedPictureTakesThePackagedOnesPlaceAndItsRectangle) {
    providePictures({"item/icon/test_coin"});
    // Neither the carriage return nor the broken second line may spoil the valid entry, whose last
    // number is the height.
    provideFile("res/image/rects.txt", "pic/item/icon/test_coin.png,1,2,30,40\r\nbroken line\n");
    const std::string updated = engine::files::writableFolder() + "upd/coin.png";
    Resources::updatedFilesMap["res/image/pic/item/icon/test_coin.png"] = updated;

    EXPECT_EQ(getItemPic("test_coin"), updated);
    // The updated path lies in the writable folder, yet it finds the rectangle listed under the
    // packaged name.
    EXPECT_EQ(getImageRect(updated).value().h, 40);
    EXPECT_FALSE(getImageRect(getItemPic("test_nowhere")));
}

TEST_F(IconManagerTest, AGuildFlagTakesDefaultsForEmptyFields) {
    provideSheet("union_flag", "id,pic\n1000,test_cloth\n1001,\n2000,test_lion\n");
    provideSheet("union_flag_color",
                 "id,color_1,color_2\n1000,1&comma;2&comma;3,4&comma;5&comma;6\n2000,7&comma;8&comma;9,\n");
    providePictures({"union/flag/test_cloth", "union/flag/test_lion"});

    // With no fields set, the background comes from row 1000 and the emblem from row 2000.
    const UnionFlag plain = getUnionFlag({});
    EXPECT_THAT(plain.background.value(), EndsWith("/test_cloth.png"));
    EXPECT_THAT(plain.emblem, EndsWith("/test_lion.png"));
    EXPECT_EQ(plain.backgroundColor2, engine::Color(4, 5, 6));
    EXPECT_EQ(plain.emblemColor, engine::Color(7, 8, 9));

    // Row 1001 exists without a picture, so there is no background, and it has no row of colours.
    // Row 5 does not exist, so the emblem falls back to the default picture.
    const UnionFlag odd = getUnionFlag({.icon1 = 1001, .icon2 = 5, .icon3 = 1001});
    EXPECT_FALSE(odd.background || odd.backgroundColor1);
    EXPECT_THAT(odd.emblem, EndsWith("/image/pic/0.png"));
}
