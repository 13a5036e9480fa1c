/*
 * Checks the text side of the runtime: placeholders and tags, numbers and dates by language, Ubb
 * markup, dialogue clauses, configuration text and serialized literals. For markup, render() walks
 * through the parsed text as a label would and writes down the changes of style, so expected
 * results are plain strings. Names and colours in the markup come from sheets that a test provides
 * first. Much of the input is malformed on purpose: it has to come back as text or as null.
 */
#include "driver/runtime_fixture.h"
#include "engine/desktop_host.h"
#include "runtime/conf_parser.h"
#include "runtime/obj_util.h"
#include "runtime/serialize.h"
#include "runtime/time.h"
#include "runtime/ubb.h"

#include "base/json.h"

#include <cstdint>
#include <limits>

using namespace StringUtil;

namespace {

using RuntimeText = RuntimeFixture;

// The same moment is 01:05 in UTC, so the device's clock is eight hours ahead.
constexpr double kSeventhOfMarch = 1709773500; // 2024, 09:05 on the test's device
const Ubb::Style kPlain{engine::kBlack, 20};

/// The text as a label would build it, with "<r,g,b size>" wherever the style changes.
std::string render(std::string_view markup) {
    const Ubb::Parsed parsed = Ubb::parse(markup);
    Ubb::Style running = kPlain;
    // The style of the last text written, not of the last tag, so a change with no text after it
    // leaves no mark.
    Ubb::Style shown = kPlain;
    std::string result;
    const auto emit = [&](const std::string& text, const Ubb::Style& style) {
        if (text.empty()) return;
        if (style.color != shown.color || style.size != shown.size) {
            result += fmt::format("<{},{},{} {}>", style.color.r, style.color.g, style.color.b, style.size);
        }
        shown = style;
        result += text;
    };
    // Positions count characters from 1 and go one past the end, where tags after the last
    // character stand: in "got [item=1]" the insert is at 5. The character there is empty, and
    // emit() skips it.
    for (int position = 1; position <= utf8len(parsed.text) + 1; ++position) {
        // The style comes first, then the insert, then the character, so an insert starts from the
        // style that holds at its place.
        Ubb::style(parsed.at(position), running, kPlain);
        if (const auto piece = Ubb::insert(parsed.at(position), running)) emit(piece->text, piece->style);
        emit(utf8sub(parsed.text, position, 1), running);
    }
    return result;
}

}

TEST_F(RuntimeText, PlaceholdersAreFilled) {
    // %d cuts 3.9 to 3, and the last %d has no value left and stays as written.
    EXPECT_EQ(format("%d/%02d %s %s %.1f%% %d", 3.9, 7, 2.5, "x", 12.34), "3/07 2.5 x 12.3% %d");
    // C's printf would take "% o" for a conversion; here it is plain text.
    EXPECT_EQ(format("50% of %d", "many"), "50% of many");
    // The arguments are filled in one after the other. The {2} that came in with the first is
    // replaced by 10 as well, but its {1} is not looked at again.
    EXPECT_EQ(replace("{1}/{2}/{3}", "{1}{2}", 10), "{1}10/10/{3}");
    // The number on a piece tells which argument filled it. A brace that opens no placeholder
    // stays in the text.
    EXPECT_EQ(replaceArr("得到{1}个{{2}{x}{", 5, "金币"),
              (std::vector<Piece>{{"得到"}, {"5", 1}, {"个{"}, {"金币", 2}, {""}, {"{"}}));
}

TEST_F(RuntimeText, TagsNestButNeverRunAway) {
    // Some of these tags lead back to themselves: "name" gives its own text, and "a" and "b" give
    // each other. Filling must stop there and leave the braces standing.
    const Tags tags{{"n", 2},        {"hero2", "Ada"}, {"greeting", "hi {hero2}"}, {"name", "{name}"}, {"a", "{b}"},
                    {"b", "{a}{a}"}, {"none", ""}};
    const std::pair<const char*, const char*> cases[] = {
        {"{hero{n}}", "Ada"},   {"{greeting}!", "hi Ada!"},       {"{odd} {n} {", "{odd} 2 {"},
        {"{none}{n}{n}", "22"}, {"{name} is {n}", "{name} is 2"}, {"{a}", "{a}{a}"},
    };
    for (const auto& [text, filled] : cases) EXPECT_EQ(replaceTag(text, tags), filled);

    std::string calls;
    const auto watch = [&](const std::string&, bool embedded, const std::string& tag) {
        calls += fmt::format("{}:{} ", tag, embedded);
        return std::nullopt;
    };
    // A tag that the function does not answer leaves its bare name, so "inner" becomes part of the
    // outer tag, which is asked for second and is not embedded.
    EXPECT_EQ(replaceTag("{outer{inner}}", watch, {}), "outerinner");
    EXPECT_EQ(calls, "inner:true outerinner:false ");
    // Every answer holds two new tags, so the text would double without end if filling had no
    // limit.
    const auto everNew = [](const std::string& tag, bool, const std::string&) {
        return "{" + tag + "x}{" + tag + "y}";
    };
    EXPECT_LT(replaceTag("{a}", everNew, {}).size(), 100'000);
}

TEST_F(RuntimeText, NumbersDatesAndDurationsFollowTheLanguage) {
    speak("cn");
    // Values are cut, not rounded: 99999 gives 9.9 and 3599.5 seconds give 59:59. 90061 seconds
    // are a day, an hour, a minute and a second, and formatHour leaves out the day. The largest
    // time comes out as about 2^53 seconds, up to which a double holds every whole number.
    const std::pair<std::string, const char*> chinese[] = {
        {simplifyNumber(99999), "9.9万"},
        {simplifyNumber(1e8), "1亿"},
        {ymdtFormat(kSeventhOfMarch), "2024年3月7日 09点05分"},
        {Time::showDate(kSeventhOfMarch), "2024-03-07 09:05"},
        {Time::showPassed(300), "刚刚"},
        {Time::showPassed(360), "6分钟前"},
        {Time::showMin(86400, true), "1天0小时0分"},
        {Time::showMin(86400), "1天0小时"},
        {Time::showMin(7200, true), "2小时"},
        {Time::showSec(-5), "0秒"},
        // Until a time at the end of 64 bits, which no clock reaches.
        {Time::showMin(static_cast<double>(std::numeric_limits<std::int64_t>::max())), "104249991374天7小时"},
        {Time::formatHour(90061), "1:01:01"},
        {Time::format(3599.5), "59:59"},
        {Time::formatMinite(3600), "60:00"},
        {utf8sub("一二三🙂五", 2, 3), "二三🙂"},
    };
    for (const auto& [shown, expected] : chinese) EXPECT_EQ(shown, expected);

    speak("en");
    EXPECT_EQ(simplifyNumber(999), "999");
    EXPECT_EQ(simplifyNumber(1599), "1.5 K");
    EXPECT_EQ(ymdFormat(kSeventhOfMarch), "2024-3-7");
    EXPECT_EQ(Time::showSec(90061), "1d 1h 1m 1s");
}

TEST_F(RuntimeText, MarkupStylesAndInserts) {
    provideSheet("item", "id,name,quality\n1,Sword,2");
    provideSheet("hero_quality", "id,color\n2,0&comma;9&comma;0");
    // [/color] goes back to the plain colour but leaves the size at 30. An unreadable quality
    // changes nothing, while one that is not in the sheet gives white. Of two inserts at the same
    // place only the later one shows, and its style ends with it, so the "!" is black again.
    const std::pair<const char*, const char*> cases[] = {
        {"甲[color=255,0,0]A[color=0,255,0][size=30]B[/color]C", "甲<255,0,0 20>A<0,255,0 30>B<0,0,0 30>C"},
        {"a\\n[quality=2]b[quality=x]c[quality=7]d", "a\n<0,9,0 20>bc<255,255,255 20>d"},
        {"got [item=1]", "got <0,9,0 20>Sword"},
        {"[item=1][sheet:item.quality=1]!", "<255,199,132 20>2<0,0,0 20>!"},
        {"[time=1709773500]", "3.7 09:05"},
    };
    for (const auto& [markup, shown] : cases) EXPECT_EQ(render(markup), shown);

    // Both an opening and a closing interval stand before "a", and the opening one counts there.
    // The closing one before "b" gives the default of 0.5, and past the end there is no tag and so
    // no value.
    const auto typed = Ubb::parse("[sleep=1][interval=0.1][/interval]a[/interval]b");
    EXPECT_EQ(Ubb::sleep(typed.at(1)), 1);
    EXPECT_EQ(Ubb::interval(typed.at(1), 0.5), 0.1);
    EXPECT_EQ(Ubb::interval(typed.at(2), 0.5), 0.5);
    EXPECT_EQ(Ubb::interval(typed.at(3), 0.5), std::nullopt);
}

TEST_F(RuntimeText, MalformedMarkupShowsAsText) {
    provideSheet("item", "id,name\n1,Sword");
    // A tag that is unclosed, out of range, without a match in its sheet or with a path as its
    // sheet is shown whole, so the output equals the input.
    for (const char* markup :
         {"[abc [color=1,2,3]x", "[color=1,2,3", "[color=1,2]x", "[color=1,2,x]x", "[color=1,2,999]x", "[size=1e9]x",
          "[size=]x", "[sleep=-1]x", "[interval=nan]x", "[time=1e300]", "[item=999]", "[sheet:nothing.name=1]",
          "[sheet:../data/item.name=1]", "[sheet:item.odd=1]", "[sheet:item]", "[url=http://a]"}) {
        EXPECT_EQ(render(markup), markup);
    }
}

TEST_F(RuntimeText, PlainTextIsShownAsItStands) {
    provideSheet("item", "id,name\n1,Sword");
    for (const std::string typed : {"[url=https://a|Tap me]", "{name}", "[item=1][color=255,0,0]x", "", "名字]["}) {
        // What a player typed must come out unchanged inside the colour around it, and its own
        // tags must not act.
        EXPECT_EQ(render("[color=0,0,255]<" + Ubb::plain(typed) + ">[/color]!"),
                  "<0,0,255 20><" + typed + "><0,0,0 20>!")
            << typed;
        EXPECT_FALSE(Ubb::insert(Ubb::parse(Ubb::plain(typed)).at(1), kPlain)->onTap);
    }
    EXPECT_EQ(render("[plain=6g]"), "[plain=6g]") << "only what `plain` makes is read as plain text";
    EXPECT_EQ(render("[plain=616]"), "[plain=616]");
}

TEST_F(RuntimeText, OnlyWebLinksOpen) {
    for (const std::string link : {"file:///etc/passwd", "javascript:http://", "https://example.com/a"}) {
        const auto piece = Ubb::insert(Ubb::parse("[url=" + link + "|Visit]").at(1), kPlain).value();
        EXPECT_EQ(piece.text, "Visit");
        // Each link can be tapped, but only the https one reaches the host.
        piece.onTap();
    }
    EXPECT_EQ(engine::desktop_host::callsTo("OpenURL"), Value::Array{"https://example.com/a"});
}

TEST_F(RuntimeText, DialoguesSplitIntoClauses) {
    using Ubb::Jump, Ubb::Question;
    EXPECT_EQ(Ubb::parseClause("你好||world[qa=Yes^No]d1^d2[/qa]bye[dialog=d3]"),
              (std::vector<Ubb::Clause>{"你好", "world", Question{{"Yes", "No"}, {"d1", "d2"}}, "bye", Jump{"d3"}}));
    // An empty target is kept, so answers and targets still pair up. The jump straight after the
    // question is dropped, while the one above has "bye" in between.
    EXPECT_EQ(Ubb::parseClause("[qa=a^b]d1^[/qa][dialog=dropped]"),
              (std::vector<Ubb::Clause>{Question{{"a", "b"}, {"d1", ""}}}));
}

TEST_F(RuntimeText, ConfigurationTextNestsAndConverts) {
    const Value parsed =
        ConfParser::parse("a = 007\r\nb.c=true\nb.d=TRUE\n//x=1\n // y=1\nurl=a?b=c\nnone=\na2=1\na2.b=2");
    // "007" becomes 7, and only the lower-case "true" becomes a boolean. "//" hides a line only at
    // its very start. The value with a second "=" and the empty one are left out, and a2 turns
    // from a number into an object when a2.b arrives.
    EXPECT_EQ(Json::encode(parsed), R"({"a":7,"b":{"c":true,"d":"TRUE"},"// y":1,"a2":{"b":2}})");

    Value target = Json::decode(R"({"a":2,"off":false,"map":{"w":3}})");
    // Only keys that the target already has are covered, so "z" and "h" are dropped, and the text
    // "5" becomes a number like the 2 it replaces. "off" keeps its false.
    ObjUtil::deepCoverValue(Json::decode(R"({"a":"5","z":1,"off":true,"map":{"w":4,"h":1}})"), target);
    EXPECT_EQ(Json::encode(ObjUtil::deepObjToKV(target, "_", "config")),
              R"({"config_a":5,"config_off":false,"config_map_w":4})");
}

TEST_F(RuntimeText, LiteralsRoundTripAndNothingRuns) {
    using namespace Serialize;
    EXPECT_EQ(serialize(Json::decode(R"({"b":1,"a":"x"})")), "{\n    [\"a\"]=\"x\",\n    [\"b\"]=1,\n}");
    // The list has eleven entries, so the order must also hold once the indices have two digits.
    const Value record = Json::decode(R"({"t":"q\"\\\n\r1","list":[1,2,3,4,5,6,7,8,9,10,{"on":false}],"n":-1.5})");
    EXPECT_EQ(unserialize("return " + serialize(record).value()), record);
    EXPECT_EQ(unserialize("{a = 'x'; b = {1, 2}}"), Json::decode(R"({"a":"x","b":[1,2]})"));
    // Only literals are read: calls, sums and unclosed text give null, and so must a hundred
    // thousand open braces, which could exhaust the stack of a reader that nests without a limit.
    for (const std::string& text : {std::string(100'000, '{'), std::string("os.exit(1)"), std::string("{a=f()}"),
                                    std::string("1+1"), std::string("'open"), std::string()}) {
        EXPECT_TRUE(unserialize(text).isNull()) << text.substr(0, 20);
    }
}
