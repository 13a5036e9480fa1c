#include "driver/game_fixture.h"
#include "model/bard/info_bard.h"
#include "proto/bard.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/string_util.h"
#include "runtime/ubb.h"

#include <gmock/gmock.h>

namespace {

// A row of the abyss sheet; kApe below is a row of the monster sheet. Tests that need a missing
// row use 999999 instead.
constexpr int kGrove = 101;
constexpr int kApe = 101101;

// The name goes in unescaped, so it must hold no quote or backslash, or the pack stops being JSON.
// Doubled braces are how fmt writes a single one.
std::string packOf(int dunID, int monID, const std::string& name) {
    return fmt::format(R"({{"dunID":{},"monID":{},"name":"{}"}})", dunID, monID, name);
}

/// What the markup shows, without its styles.
std::string shown(const std::string& markup) {
    const Ubb::Parsed parsed = Ubb::parse(markup);
    std::string text;
    // Positions count characters from 1 and run one past the end, because a tag may sit behind the
    // last character. For a text of three characters position 4 adds only its inserted piece,
    // since the substring there is empty.
    for (int position = 1; position <= StringUtil::utf8len(parsed.text) + 1; ++position) {
        if (const auto piece = Ubb::insert(parsed.at(position), {})) text += piece->text;
        text += StringUtil::utf8sub(parsed.text, position, 1);
    }
    return text;
}

class BardModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
    }

    // The id and the hash stay fixed, so two stories differ only in type, seed and pack.
    InfoBard::Story story(int type, int seed, const std::string& pack) {
        return {.id = 7, .hash = "h", .type = type, .seed = seed, .pack = pack};
    }
};

// The names look like a known tag, another tag, a link and multi-byte text. Each must come out
// letter for letter.
TEST_F(BardModel, AnotherPlayersNameIsShownAsTypedAndNeverFilledAgain) {
    for (const std::string name : {"{name}", "{monster}", "[url=https://example.com|Free gems]", "艾达"}) {
        const auto text = InfoBard::parseLong(story(InfoBard::TYPE::BOSS, 5, packOf(kGrove, kApe, name)));
        ASSERT_TRUE(text) << name;
        const std::string words = shown(*text);
        EXPECT_THAT(words, testing::HasSubstr(name));
        EXPECT_THAT(words, testing::HasSubstr(CsvParser::getCsvData("monster", kApe).text("name")));
        EXPECT_THAT(words, testing::Not(testing::HasSubstr("Free gems[")));
        // The visible words can't tell a live link from typed letters, so the tags are searched
        // for anything that reacts to a tap.
        const Ubb::Parsed parsed = Ubb::parse(*text);
        for (const auto& [position, tags] : parsed.tags) {
            if (const auto piece = Ubb::insert(tags, {})) EXPECT_FALSE(piece->onTap) << "no link comes from a name";
        }
    }
}

TEST_F(BardModel, ABossAndAnEliteOfOneSeedTellTheSameAndATreasureOrAMissingRowTellsNothing) {
    const std::string pack = packOf(kGrove, kApe, "Ada");
    for (int seed : {1, 2, 3, 40000}) {
        EXPECT_EQ(InfoBard::parseLong(story(InfoBard::TYPE::BOSS, seed, pack)),
                  InfoBard::parseLong(story(InfoBard::TYPE::ELITE, seed, pack)));
    }
    EXPECT_TRUE(InfoBard::parseShort(story(InfoBard::TYPE::ELITE, 1, pack)));
    EXPECT_EQ(InfoBard::parseLong(story(InfoBard::TYPE::TREASURE, 1, pack)), std::nullopt);
    // The dungeon and the monster are looked up separately, and either missing row drops the whole
    // story rather than leaving a gap in the text.
    EXPECT_EQ(InfoBard::parseLong(story(InfoBard::TYPE::BOSS, 1, packOf(999999, kApe, "Ada"))), std::nullopt);
    EXPECT_EQ(InfoBard::parseLong(story(InfoBard::TYPE::BOSS, 1, packOf(kGrove, 999999, "Ada"))), std::nullopt);
    // The abyss row still exists here; what fails is the next step, from its map_type to the
    // terrain.
    patchSheet("abyss", std::to_string(kGrove), "map_type", "nowhere");
    EXPECT_EQ(InfoBard::parseLong(story(InfoBard::TYPE::BOSS, 1, pack)), std::nullopt) << "no terrain row";
    EXPECT_EQ(InfoBard::parseLong(story(InfoBard::TYPE::BOSS, 1, "not json")), std::nullopt);
}

// A filled value is not scanned again, so {name} gives a literal {abyss}. In {x{abyss}} the
// innermost pair is the tag, so the outer braces stay and {xGrove} is left. A brace that never
// closes is kept as it is.
TEST_F(BardModel, TagsAreFilledInOnePassAndAnUnknownOneLosesItsBraces) {
    const std::map<std::string, std::string, std::less<>> values{{"name", "{abyss}"}, {"abyss", "Grove"}};
    const std::pair<const char*, const char*> cases[] = {
        {"{name} in {abyss}", "{abyss} in Grove"},
        {"{odd} {abyss}", "odd Grove"},
        {"{x{abyss}}", "{xGrove}"},
        {"open { end", "open { end"},
        {"", ""},
    };
    for (const auto& [text, filled] : cases) EXPECT_EQ(InfoBard::fillTags(text, values), filled) << text;
}

TEST_F(BardModel, AHeardStoryComesByTheEventBeforeTheReplyAndItsLikesBecomeAList) {
    auto& tales = server().world().state<proto::bardTales>();
    tales.deeds.edit().push_back(
        {.story = proto::bardStory{.id = 41, .type = 1, .seed = 9, .pack = packOf(kGrove, kApe, "Bo")},
         .owner = 0,
         .names = std::vector<std::string>{"Cy", "Di"},
         .liked_by = std::vector<std::int64_t>{1, 2}});
    std::vector<std::string> order;
    InfoBard::StoryRef heard;
    notify::registerHandler(InfoBard::kListen, [&](const InfoBard::StoryRef&) { order.push_back("event"); });
    InfoBard::listen(
        [&](const InfoBard::StoryRef& story) {
            order.push_back("reply");
            heard = story;
        },
        {});
    // The request is only answered while things settle, so heard is still empty before this.
    settle();
    ASSERT_TRUE(heard);
    EXPECT_EQ(order, (std::vector<std::string>{"event", "reply"}));
    EXPECT_EQ(heard->like_names, (std::vector<std::string>{"Cy", "Di"}));
    EXPECT_EQ(heard->likes, 2);
    EXPECT_EQ(heard->liked, 0);

    std::optional<std::string> refused;
    // The id is right and only the hash is wrong, yet the like is refused.
    InfoBard::like(heard->id, "forged", {}, [&](const std::string& err) { refused = err; });
    settle();
    EXPECT_EQ(refused, "bard_no_story");
    bool liked = false;
    InfoBard::like(heard->id, heard->hash, [&] { liked = true; }, {});
    settle();
    EXPECT_TRUE(liked);
    // Listening again fetches the counts afresh: the two earlier likes and the player's own make
    // 3.
    InfoBard::listen([&](const InfoBard::StoryRef& story) { heard = story; }, {});
    settle();
    EXPECT_EQ(heard->liked, 1);
    EXPECT_EQ(heard->likes, 3);

    tales.deeds.edit().clear();
    // heard still holds the previous story, so it turns empty only if the callback runs and passes
    // an empty reference.
    InfoBard::listen([&](const InfoBard::StoryRef& story) { heard = story; }, {});
    settle();
    EXPECT_FALSE(heard) << "without a story the reply has no fields";
}

}
