/*
 * Feeds JSON packs, as a chat message carries them, to ChatLinks::read and checks the link that
 * comes back. A pack that fails a check gives no entry but keeps the name it came with, if it
 * could be read at all. The second test looks inside accepted entries, at the counts that read
 * cuts down.
 */
#include "view/chat/chat_link.h"

#include "driver/screen_fixture.h"
#include "proto/records/equip.h"
#include "proto/records/hero.h"

namespace {

using ChatLinkTest = ScreenFixture;
using OnlineChat::TYPE;

constexpr int kSword = 211001;
constexpr int kWarrior = 100020;
constexpr int kFox = 200010;
constexpr int kCard = 5001;

OnlineChat::Message linkOf(TYPE type, std::string pack) {
    return {.type = static_cast<int>(type), .pack = std::move(pack)};
}

TEST_F(ChatLinkTest, APackThatCannotBeTrustedGivesAnEmptySlotWithItsPlainName) {
    struct Case {
        const char* what;
        TYPE type;
        std::string pack;
        bool isShown;
        std::string name;
    };
    // The ids are joined into the JSON as text, which lets one case put quotes round the same
    // number and so change nothing but its type.
    const std::string sword = std::to_string(kSword);
    const std::string warrior = std::to_string(kWarrior);
    const Case cases[] = {
        {"a piece", TYPE::EQUIP, R"({"name":"Sword","info":[)" + sword + ",2,3,0,0,0]}", true, "Sword"},
        {"no JSON", TYPE::EQUIP, "{", false, ""},
        {"a row that this client lacks", TYPE::EQUIP, R"({"name":"Odd","info":[999999,2,3,0,0,0]})", false, "Odd"},
        {"a text for a number", TYPE::EQUIP, R"({"name":"Odd","info":[")" + sword + R"(",2,3,0,0,0]})", false, "Odd"},
        {"too short an info", TYPE::CARD, R"({"name":"Card","info":[5001]})", false, "Card"},
        {"a card", TYPE::CARD, R"({"name":"Card","info":[)" + std::to_string(kCard) + ",3,2]}", true, "Card"},
        {"a pet", TYPE::PET, R"({"name":"Foxy","info":[)" + std::to_string(kFox) + ",1,4]}", true, "Foxy"},
        {"a name that is markup", TYPE::PET, R"({"name":"[color=255,0,0]{1}[/color]","info":[0,1,4]})", false,
         "[color=255,0,0]{1}[/color]"},
        {"a hero", TYPE::HERO, R"({"name":"Ada","info":[)" + warrior + R"(,1,3,1,"body_1","hair_1",[]]})", true, "Ada"},
        {"a body with a path", TYPE::HERO,
         R"({"name":"Ada","info":[)" + warrior + R"(,1,3,1,"../../etc","hair_1",[]]})", false, "Ada"},
        {"a hair with a drive", TYPE::HERO, R"({"name":"Ada","info":[)" + warrior + R"(,1,3,1,"body_1","C:hair",[]]})",
         false, "Ada"},
    };
    for (const Case& sample : cases) {
        const ChatLink link = ChatLinks::read(linkOf(sample.type, sample.pack));
        EXPECT_EQ(link.entry.has_value(), sample.isShown) << sample.what;
        // The name of a hero that is shown is not compared; a refused hero must still give its
        // plain name.
        if (!sample.isShown || sample.type != TYPE::HERO) EXPECT_EQ(link.name, sample.name) << sample.what;
    }
}

TEST_F(ChatLinkTest, SocketsAreCutToTheGemsPresentAndAHeroListsAtMostTwoPieces) {
    const std::string sword = std::to_string(kSword);
    const auto socketsOf = [&](const std::string& info) {
        const ChatLink link = ChatLinks::read(linkOf(TYPE::EQUIP, R"({"name":"S","info":[)" + info + "]}"));
        // A refused pack gives -1, which cannot be mistaken for a piece with 0 sockets.
        return link.entry ? static_cast<int>(*link.entry->equip()->slot) : -1;
    };
    // The fourth number asks for sockets and the gems follow the sixth. Asking for 3 without gems
    // gives 0, for 2 with one gem gives 1, and a negative number gives 0.
    EXPECT_EQ(socketsOf(sword + ",1,0,3,0,0"), 0) << "no gem follows";
    EXPECT_EQ(socketsOf(sword + ",1,0,2,0,0,510001"), 1);
    EXPECT_EQ(socketsOf(sword + ",1,0,-4,0,0,510001"), 0);
    // Five values follow and 99 are asked for, but the count stops at 3.
    EXPECT_EQ(socketsOf(sword + ",1,0,99,0,0,1,2,3,4,5"), 3);

    const std::string worn = R"({"base_id":)" + sword + "}";
    // Three good pieces and one whose id is a text: the hero is still accepted, with two pieces
    // listed.
    const ChatLink hero = ChatLinks::read(linkOf(TYPE::HERO, R"({"name":"Ada","info":[)" + std::to_string(kWarrior) +
                                                                 R"(,1,3,1,"b","h",[)" + worn + "," + worn + "," +
                                                                 worn + R"(,{"base_id":"x"}]]})"));
    ASSERT_TRUE(hero.entry);
    EXPECT_EQ(hero.entry->record<proto::heroInfo>()->showEquips->size(), 2);
}

}
