// The activity picture of a page's head: drawn when it comes, unless its place has asked for another address since.
#include "view/actv/actv_picture.h"

#include "driver/game_fixture.h"
#include "engine/files.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

#include <fmt/format.h>

namespace {

// Serves the same picture under two paths, at once under /quick/ and after a second under /slow/,
// so that a test decides which of two requests is answered last.
class ActvHeadPicture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const std::string body = engine::files::read("image/pic/actv/hunt_page.png").value_or("");
        // A missing picture ends the set-up here, or empty answers would look like pictures that
        // were dropped.
        ASSERT_FALSE(body.empty());
        // The body is copied into both handlers, which run long after this function has returned.
        server().web().onPath("/slow/", [body](const standin::WebRequest&) {
            return standin::WebAnswer{.body = body, .delaySeconds = 1};
        });
        server().web().onPath("/quick/",
                              [body](const standin::WebRequest&) { return standin::WebAnswer{.body = body}; });
        logIn();
    }

    std::string address(const std::string& path) {
        // The slash after the port is added here, so paths are given without one: "quick/a.png".
        return fmt::format("http://127.0.0.1:{}/{}", server().web().port(), path);
    }

    /// Until the slow picture has been answered, and a little after.
    void awaitTheSlowOne() {
        // A failure leaves this helper but not the test that called it.
        ASSERT_TRUE(waitUntil(
            [this] {
                return std::ranges::count_if(webRequests(), [](const standin::WebRequest& request) {
                           return request.path.starts_with("/slow/");
                       }) > 0;
            },
            5));
        // Three seconds at sixty frames a second, well over the one second that the answer is held
        // back.
        frames(3 * 60);
    }

    static Ref<engine::Node> pictureOf(const UILayout& cell) {
        return cell.getComponentByTag<engine::Node>("pic_mask__pic");
    }
};

TEST_F(ActvHeadPicture, APictureThatComesAfterItsCellAskedForAnotherIsDropped) {
    struct Case {
        const char* name;
        /// What the cell shows next, while the slow picture is on its way; "" for none.
        std::string next;
        bool forget;
    };
    const Case cases[] = {
        {"turned to an activity without a picture", "", false},
        {"turned to another picture, which came at once", address("quick/b.png"), false},
        {"given back to its list", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<UILayout> cell = UIManager::getUI("cell_probup_first");
        // The case's place in the array makes the address, slow/0.png to slow/2.png, so no case
        // can be served by a picture that an earlier one fetched. This needs c to be a reference
        // into the array.
        const std::string slow = address(fmt::format("slow/{}.png", &c - cases));
        ActvPicture::show(*cell, slow);
        EXPECT_FALSE(cell->component("pic_mask")->isVisible()) << "hidden until it comes";
        if (c.forget) {
            ActvPicture::forget(*cell);
        } else {
            ActvPicture::show(*cell, c.next);
        }
        // The quick picture has to be in place before it is remembered, or its own arrival would
        // be taken for the late one's.
        if (!c.next.empty()) ASSERT_TRUE(waitUntil([&cell] { return static_cast<bool>(pictureOf(*cell)); }, 5));
        // Empty in the two cases without a next picture, where the cell must still have none at
        // the end.
        const Ref<engine::Node> before = pictureOf(*cell);
        awaitTheSlowOne();
        EXPECT_EQ(pictureOf(*cell), before) << "the late picture drew nothing";
        EXPECT_EQ(cell->component("pic_mask")->isVisible(), !c.next.empty());
    }
}

TEST_F(ActvHeadPicture, ARefreshForTheSameAddressKeepsWhatIsShown) {
    const Ref<UILayout> cell = UIManager::getUI("cell_probup_first");
    ActvPicture::show(*cell, address("quick/a.png"));
    ASSERT_TRUE(waitUntil([&cell] { return static_cast<bool>(pictureOf(*cell)); }, 5));
    const Ref<engine::Node> shown = pictureOf(*cell);
    // Counted after the picture has come, so that a single further request for the same address
    // shows. The node must also be the same one, not an equal one drawn again.
    const size_t asked = webRequests().size();
    ActvPicture::show(*cell, address("quick/a.png"));
    frames(10);
    EXPECT_EQ(pictureOf(*cell), shown);
    EXPECT_TRUE(cell->component("pic_mask")->isVisible());
    EXPECT_EQ(webRequests().size(), asked);
}

}
