/*
 * Checks the text that the bench tools keep of their traffic: the layout of a dumped value, the
 * masking of secret fields, and the two log files. A message is tied to a session number by
 * setSession; onSend then brings the bytes for that number and onResponse the reply. The log tests
 * read the files back from the writable folder, so they judge what is on disk, while the dump
 * tests need no engine.
 */
#include "devtools/bench/bench_helper.h"
#include "driver/engine_fixture.h"
#include "engine/files.h"
#include "proto/login.h"
#include "proto/user.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class BenchLog : public EngineFixture {
protected:
    static std::string read(std::string_view name) {
        // A file that does not exist reads as empty text, so a test can compare with "" whether or
        // not anything was written.
        return engine::files::read(engine::files::writableFolder() + std::string(name)).value_or("");
    }
};

TEST(BenchDump, SortsKeysPadsThemAndStopsAtTheFourthLevel) {
    const Value record = Value::object({{"zeta", 1},
                                        {"a", "text"},
                                        {"list", Value::array({10, 20})},
                                        {"deep", Value::object({{"b", Value::object({{"c", Value::object()}})}})},
                                        {"on", true}});
    // The longest keys have four letters, six characters with their quotes, so "a" gets three
    // blanks of padding besides the one before the equals sign. Array entries are numbered from 1.
    // The record is level one, deep two and b three; c would open a fourth, so it gets the marker
    // although it is empty.
    EXPECT_EQ(BenchHelper::dump(record, "发包 cmd:x msgId:7"), "\n\"发包 cmd:x msgId:7\" = {"
                                                               "\n    \"a\"    = \"text\""
                                                               "\n    \"deep\" = {"
                                                               "\n        \"b\" = {"
                                                               "\n            c = *MAX NESTING*"
                                                               "\n        }"
                                                               "\n    }"
                                                               "\n    \"list\" = {"
                                                               "\n        1 = 10"
                                                               "\n        2 = 20"
                                                               "\n    }"
                                                               "\n    \"on\"   = true"
                                                               "\n    \"zeta\" = 1"
                                                               "\n}");
}

TEST(BenchDump, NumericKeysGoByValue) {
    Value list = Value::array();
    // Eleven entries give keys of two digits: sorted as text, 10 would come before 2.
    for (int value = 1; value <= 11; ++value) list.push(value);
    const std::string text = BenchHelper::dump(list, "t");
    EXPECT_LT(text.find("\n    2  = 2"), text.find("\n    10 = 10")) << text;
}

TEST(BenchDump, MasksEveryTokenAndPasswordAtAnyDepth) {
    bool found = false;
    const Value record =
        Value::object({{"password", "hunter2"},
                       {"order_info", Value::array({Value::object({{"token", "purchase-1"}, {"id", 3}})})},
                       {"name", "token"}});
    const Value shown = BenchHelper::masked(record, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(shown["password"].text(), BenchHelper::kMasked);
    EXPECT_EQ(shown["order_info"][0]["token"].text(), BenchHelper::kMasked);
    EXPECT_EQ(shown["order_info"][0]["id"].integer(), 3);
    EXPECT_EQ(shown["name"].text(), "token") << "only the fields of those names are secrets";
    bool none = false;
    BenchHelper::masked(Value::object({{"id", 1}}), &none);
    EXPECT_FALSE(none);
}

TEST(BenchDump, HexTextEndsWithABlank) {
    // The length is passed because the first byte is zero: built from the bare literal, the string
    // would end there and be empty.
    EXPECT_EQ(BenchHelper::hexText(std::string("\x00\x0a\xff", 3)), "00 0A FF ");
}

TEST_F(BenchLog, RequestsAndRepliesAreLoggedWithoutTheSignInOrItsSecrets) {
    BenchHelper::init();
    BenchHelper::init();
    proto::auth_login login;
    login.username = "ada";
    login.password = "secret-digest";
    // The first argument is the session number that the later onSend and onResponse calls use to
    // find this message; the 42 further down is the msgId that appears in the log.
    BenchHelper::setSession(1, "auth_login", 1, login);
    BenchHelper::onSend(1, "\x01\x02");
    proto::user_request_change_line change;
    change.line_id = 2;
    BenchHelper::setSession(2, "user_request_change_line", 42, change);
    BenchHelper::onSend(2, std::string("\x00\x03\xAB", 3));
    proto::user_request_change_line::Reply reply;
    reply.token = "one-time-token";
    reply.line_addr = "127.0.0.1:1";
    BenchHelper::onResponse(2, reply);
    // The same reply a second time must add nothing, which the count of braces below checks: one
    // opening brace for the request and one for the first reply make 2.
    BenchHelper::onResponse(2, reply);
    BenchHelper::onSend(3, "\x05");

    const std::string packages = read(BenchHelper::kPackageFile);
    // Counting the line ends fixes the length of the whole file, so an extra line for the sign-in
    // or for a repeated call would fail here.
    EXPECT_EQ(std::ranges::count(packages, '\n'), 3) << packages;
    EXPECT_THAT(packages, HasSubstr("----- bench start ----- "));
    EXPECT_THAT(packages, HasSubstr("cmd:user_request_change_line msgId:42 package:00 03 AB \n"));
    const std::string requests = read(BenchHelper::kRequestFile);
    EXPECT_THAT(requests, HasSubstr("\"发包 cmd:user_request_change_line msgId:42\" = {\n    \"line_id\" = 2\n}"));
    EXPECT_THAT(requests, HasSubstr("\"返包 cmd:user_request_change_line msgId:42\""));
    EXPECT_EQ(std::count(requests.begin(), requests.end(), '{'), 2) << "a reply is logged once: " << requests;
    for (const char* secret : {"auth_", "secret-digest", "one-time-token"}) {
        // Both files are searched at once. The "auth_" entry catches the command's name, so the
        // sign-in may not even be mentioned.
        EXPECT_THAT(requests + packages, Not(HasSubstr(secret)));
    }
}

TEST_F(BenchLog, ARequestThatCarriesASecretLeavesNoBytes) {
    proto::auth_login login;
    login.password = "secret-digest";
    // The login message goes under another command's name, so its fields and not the command must
    // decide. The readable record stays, with the password masked, but the raw bytes would contain
    // the secret and are dropped.
    BenchHelper::setSession(5, "user_bind", 9, login);
    BenchHelper::onSend(5, "\x07\x08");
    EXPECT_EQ(read(BenchHelper::kPackageFile), "");
    EXPECT_THAT(read(BenchHelper::kRequestFile), HasSubstr("\"password\" = \"******\""));
}

}
