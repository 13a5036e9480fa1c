#include "driver/update_fixture.h"

#include "engine/files.h"
#include "runtime/config.h"

void UpdateFixture::SetUp() {
    GameFixture::SetUp();
    IS_64 = true;
    config.set("is_update", true);
    config.set("res_url", fmt::format("http://{}/resources/", server().web().address()));
    config.set("server_host", "127.0.0.1");
    config.set("server_port", server().port());
}

void UpdateFixture::publish(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(engine::files::write(serverOptions.folder + "/resources/" + name, bytes));
    // Every call writes the same version, so several files can be published as one update.
    ASSERT_TRUE(engine::files::write(serverOptions.folder + "/resources/version", "version=1.10.0.0\r\n"));
}
