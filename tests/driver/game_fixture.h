#pragma once

#include "driver/server_fixture.h"
#include "model/drop/reward_info.h"
#include "model/hero/hero_ref.h"
#include "runtime/cell.h"

#include <array>
#include <set>
#include <utility>

class Tile;

/// The real application beside the stand-in. Most journeys prepare `account()`, call `logIn()` and open their screen:
///
///     account().state<proto::tavernInfo>().count = 9;
///     logIn();
///     FRAME_tavern::open();
class GameFixture : public ServerFixture {
public:
    /// The player's account at the stand-in, which is made on first use. It is that of the host's channel login.
    standin::Account& account();

    /// Starts the application in an empty scene and logs in by the real messages, which load every model. It passes
    /// by the login screen, and forgets the requests so far.
    void logIn();
    /// Loads every model again, after the test has changed the account.
    void reload();

    /// Gives the account a warrior, a ranger and a mage of that level, before the login.
    void hireParty(int level = 1);
    /// The same for any account, such as a second player's.
    static void hireParty(standin::Account& account, int level = 1);
    /// What `standInCamp` does to the account before the login.
    static void prepareForCamp(standin::Account& account);
    /// Marks every sign-in day claimed, unless the test has set the sign-ins' records, so that no pop-up of theirs
    /// opens over the camp.
    static void quietSignIns(standin::Account& account);
    /// Logs in, with a party unless the account has one, and waits until it stands in the camp.
    void standInCamp();
    /// The same, for an account past the tutorial's last step that has come down to that layer of the abyss.
    void standInCampPastTheTutorial(int layer = 1);
    /// From the camp into that layer of the abyss, without the screens between. The account must have reached it.
    void standInAbyss(int layer = 1);
    /// From the camp into the Boar Wood's first star, as the tutorial's lesson of the wild map leads a new player,
    /// until the party stands on its first floor.
    void enterBoarWood();
    /// Waits until the party stands on a new map.
    void awaitParty();
    /// Walks to that character of the map, and lets its ring open: then `tap("frame_dungeon.nav_forge.button_1")`.
    /// The game walks the party there, unless `walksByTaps`.
    void walkUpTo(int npcID);
    /// Up to that character by taps on the ground along the way, as a player walks, until its ring is open.
    void walkByTapsUpTo(int npcID);
    /// Walks the party up to a piece of the home's furniture, whose ring then opens.
    void walkUpToDevice(int deviceID);
    /// Taps the farthest tile of the way to `goal` that the player sees and the view shows clear of the HUD, until
    /// `hasArrived` or a battle begins; `eachFrame` looks at every frame of the walk.
    void walkByTapsTo(const Ref<Tile>& goal, const std::function<bool()>& hasArrived,
                      const std::function<void()>& eachFrame = {});
    /// Whether something drawn over the map, such as a button of the HUD, takes a touch at that point of the screen.
    bool isCoveredOverTheMap(engine::Vec2 point) const;
    /// Whether a player sees the point of the view as ground to tap: `room` inside the view's edges and from what the
    /// HUD draws, not in a narrow gap between two of its buttons.
    static bool isOpenGround(engine::Vec2 point, double room);
    /// How many marks of taps on the current map have turned red, to say that no way leads there.
    static long refusedTapMarks();
    /// The tiles of the current map that the party has revealed, as x, y.
    static std::set<std::pair<int, int>> revealedTiles();
    /// The eight places that many tiles from one, along the map's axes and then its diagonals, as offsets in x and y:
    /// those that a journey walks the party up to something from.
    static std::array<std::pair<int, int>, 8> waysAround(int tiles);

    /// Starts the application as the hot update does, and waits for its first scene.
    void launch();
    /// Waits until the scene of that name runs and its curtain has opened.
    [[nodiscard]] testing::AssertionResult reachesScene(const std::string& name);

    void setLanguage(const std::string& lang) override;

    /// The row of a list of things (a `ListOf<rewardInfo>`, or a grid of pieces under their heroes' names) that shows
    /// what `matches`, brought into the window: "frame_bag.flag_list[7]".
    std::string rowOf(const std::string& list, const std::function<bool(const rewardInfo&)>& matches);
    /// The same for the record of that id (a piece, a card ...), and for the thing of that row of its sheet.
    std::string rowOfRecord(const std::string& list, std::int64_t id);
    std::string rowOfKind(const std::string& list, int baseID);
    /// The row of a list of heroes that shows that hero.
    std::string rowOfHero(const std::string& list, HeroId id);

    /// Gives one cell of a packaged sheet another value, for the client and the stand-in alike.
    void patchSheet(const std::string& sheet, const std::string& id, const std::string& column, const Cell& value);

protected:
    void SetUp() override;
    void TearDown() override;
    /// Adds what holds the player and ends by itself: a banner, and a story script that plays on, neither frozen nor
    /// under something for the player to answer. A pop-up, a question, a dialogue or a hint waits for the player, so
    /// the screen rests with it open: that is what a journey that taps its way to a pop-up waits for.
    std::vector<std::string> whatRuns() const override;

    /// The host's configuration: direct mode against the stand-in, unless the test says otherwise before it starts.
    Value config = Value::object();
    /// Whom the host's channel login names.
    std::string userId = "tester";
    /// Whether the fixture's walks go by taps on the ground, as a player's do, rather than by the game's own walk.
    bool walksByTaps = false;

private:
    void load(const std::function<void(const Callback<void()>&, const Callback<void()>&)>& start);
};
