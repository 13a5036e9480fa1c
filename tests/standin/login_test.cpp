/*
 * Registers and logs in over a real connection, then looks at the secret that the server keeps for
 * the account. A record of the older kind is written straight into the state to check that a
 * successful login, and no refused one, replaces it.
 */
#include "base/md5.h"
#include "driver/server_fixture.h"
#include "model/user/login_flow.h"
#include "net/connection.h"
#include "proto/login.h"

namespace {

class StandInLogin : public ServerFixture {
protected:
    /// The error of a login, empty when it succeeds.
    template <wire::Request M>
    std::string logIn(const std::string& name, const std::string& password) {
        // The password travels as its MD5. The signature is computed from the request, so it is
        // filled in last.
        proto::loginRequest request{.username = name, .password = Md5::hex(password), .appBuild = "1"};
        request.magi = InfoUser::signatureOf(request);
        std::optional<std::string> err;
        Connection::request(M{request}, [&](const auto& reply) { err = reply.err; });
        // A text of its own, since an empty one would mean success.
        if (!waitUntil([&] { return err.has_value(); })) return "(no answer)";
        return *err;
    }

    proto::loginSecret& secretOf(const std::string& name) {
        return server().findAccount(name)->state<proto::loginSecret>();
    }
};

}

TEST_F(StandInLogin, PasswordsAreKeptDerivedAndAnOlderKindIsReplacedAtTheFirstLogin) {
    connectAs();
    EXPECT_EQ(logIn<proto::auth_register>("ada", "secret"), "");
    // A copy, so that the later comparison is with the record as it was at registration.
    const proto::loginSecret kept = secretOf("ada");
    EXPECT_EQ(kept.rounds, 2);
    // An MD5 in hex has only 32 characters.
    EXPECT_EQ(kept.hash->size(), 64);
    EXPECT_NE(kept.hash, Md5::hex(*kept.salt + Md5::hex("secret")));
    EXPECT_EQ(logIn<proto::auth_login>("ada", "secret"), "");
    EXPECT_EQ(logIn<proto::auth_login>("ada", "secrets"), "login_fail_password");
    EXPECT_EQ(toJson(secretOf("ada")), toJson(kept)) << "a login keeps what is already of the present kind";

    // As accounts were kept before: a salted MD5, with no rounds.
    server().createAccount("bob");
    // Rounds is left out and stays 0, which marks the older kind.
    secretOf("bob") = {.salt = "pepper", .hash = Md5::hex("pepper" + Md5::hex("hunter2"))};
    EXPECT_EQ(logIn<proto::auth_login>("bob", "hunter"), "login_fail_password");
    EXPECT_EQ(secretOf("bob").rounds, 0) << "a refused login changes nothing";
    EXPECT_EQ(logIn<proto::auth_login>("bob", "hunter2"), "");
    EXPECT_EQ(secretOf("bob").rounds, 2);
    EXPECT_NE(secretOf("bob").salt, "pepper");

    // The replaced record has to work after being saved and loaded too.
    restartServer();
    connectAs();
    EXPECT_EQ(logIn<proto::auth_login>("bob", "hunter2"), "");
    EXPECT_EQ(logIn<proto::auth_login>("bob", "hunter"), "login_fail_password");
}
