/*
 * Exercises the sample records from two sides: what the proto types do at run time (merging,
 * access by name, JSON, batch parts) and what the schema tools generate or refuse. The schema
 * tests go through modelOf, which turns two texts into one resolved model.
 */
#include "proto/sample.h"
#include "proto/sample_extra.h"
#include "tools/records/generate.h"
#include "tools/records/join.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

// Both texts are parsed before resolve runs, because a record of the first may name one that only
// the second declares, as b:B does below. The labels "first" and "second" are what error messages
// put before the line number.
records::Model modelOf(const std::string& first, const std::string& second) {
    records::Model model;
    records::parse(model, "first", first, "first");
    records::parse(model, "second", second, "second");
    records::resolve(model);
    return model;
}

}

TEST(Records, MergeCopiesWhatIsPresentAndNamesIt) {
    proto::sampleAll record{.number = 1, .text = "kept", .gear = proto::sampleGear{.id = 4, .level = 2}, .gem = {7, 8}};
    // Presence decides, not value: number 0 and the empty list made by edit() still overwrite,
    // while the unset text stays "kept". gear is replaced whole, so its level 2 is gone.
    proto::sampleAll push{.number = 0, .gear = proto::sampleGear{.id = 5}, .class_ = 3};
    push.numbers.edit();
    push.gem[2] = 9;

    EXPECT_THAT(merge(record, push), ElementsAre("number", "gear", "numbers", "class", "gem2"));
    EXPECT_EQ(toJson(record), R"({"number":0,"text":"kept","gear":{"id":5},"numbers":[],"class":3,"gem1":7,"gem2":9})");

    const proto::sampleAll before = record;
    merge(record, record);
    EXPECT_EQ(record, before);

    proto::samplePurse purse{.owner = "Ada"};
    // The source may be of another type: coins is the one field the purse takes, and "oops"
    // reaches nothing in it.
    EXPECT_THAT(merge(purse, proto::sample_query::Reply{{.coins = 5}, "oops"}), ElementsAre("coins"));
    EXPECT_EQ(toJson(purse), R"({"coins":5,"owner":"Ada"})");
}

TEST(Records, FieldsAreReachedByNameAndByNumber) {
    proto::sampleAll record;
    setField(record, "score_2", "12");
    // Values are converted on the way in: the text "12" becomes 12, and 4.9 is cut to 4.
    setField(record, "score", 4.9);
    EXPECT_EQ(record.score_[2], 12);
    EXPECT_EQ(getField(record, "score").integer(), 4);
    EXPECT_TRUE(getField(record, "unheard_of").isNull());
    EXPECT_FALSE(record.score_.get(3).has());
    EXPECT_THROW(record.score_[3], Error);

    EXPECT_THROW(setField(record, "unheard_of", 1), Error);
    EXPECT_THROW(setField(record, "score", "4x"), Error);
    // A refused value leaves the old one in place.
    EXPECT_EQ(record.score, 4);
    setField(record, "score", nullptr);
    EXPECT_FALSE(hasField(record, "score"));
    EXPECT_THROW(proto::fromJson<proto::sampleAll>(R"({"children":[3]})"), Error);
}

TEST(Records, ABatchCarriesTheRepliesOfOtherFeatures) {
    const auto batch =
        proto::fromJson<proto::sample_batch::Reply>(R"({"sample_gear_query":{"list":[{"id":3,"pos":1}]}})");
    EXPECT_EQ(batch.parts.get<proto::sample_gear_query>().list.at(0).id, 3);
    EXPECT_THAT([&] { batch.parts.get<proto::sample_query>(); }, ThrowsMessage<Error>("sample_query"));
}

TEST(Records, JoiningABatchChangesNoHeaderOfItsFeature) {
    const std::string owner = "tags 1..9  batch login";
    auto alone = records::generate(modelOf(owner, "tags 10..19"));
    const records::Model joined = modelOf(owner, "tags 10..19  request pet_query -> { count } in login");

    EXPECT_EQ(records::generate(joined)["first.h"], alone["first.h"]);
    // pet_query is the first request in the range 10..19, so it gets tag 10.
    EXPECT_THAT(records::joinSchemas(joined).clientToServer, HasSubstr("pet_query 10 : pet_query_reply"));
}

TEST(Records, MistakesInSchemasNameTheirPlace) {
    // Each case below clashes with something here: the tags up to 9, the name taken, the unsent
    // state S, or A, whose field b needs the second text.
    const std::string first = "tags 1..9  request taken  record A { b:B }  state S {}";
    const std::pair<const char*, const char*> cases[] = {
        {"tags 9..19", "overlap those at first:1"},
        {"request lost", "no \"tags\" line"},
        {"tags 10..10  request a  request b", "outside the range"},
        {"tags 10..19  push taken", "already declared at first:1"},
        {"tags 10..19  request a in nothing", "no batch nothing"},
        {"record C { gem2  gem[1..3] }", "the field gem2 is already declared"},
        {"record C { d:D }", "no record D"},
        {"record C { c:C }", "C holds itself"},
        {"record C { s:S }", "never sent"},
        {"record C { a:A }", "circle of features"},
        {"record C { a:", "expected a name"},
    };
    for (const auto& [second, problem] : cases) {
        const std::string text = std::string("record B {}\n") + second;
        EXPECT_THAT([&] { modelOf(first, text); },
                    ThrowsMessage<Error>(testing::AllOf(HasSubstr("second:2"), HasSubstr(problem))));
    }
}
