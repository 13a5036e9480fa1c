#include "base/json.h"
#include "base/utf8.h"
#include "driver/client_process.h"
#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/desktop_host.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/render_texture.h"
#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/caution.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/online/online_camp.h"
#include "model/user/info_user.h"
#include "proto/dungeon.h"
#include "proto/equip.h"
#include "proto/guide.h"
#include "proto/online.h"
#include "proto/tavern.h"
#include "proto/user.h"
#include "rules/room_plan.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/json_parser.h"
#include "runtime/log.h"
#include "runtime/misc_config.h"
#include "runtime/ports/hud.h"
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "runtime/whole_names.h"
#include "standin/dungeon.h"
#include "standin/guide.h"
#include "standin/hero.h"
#include "ui/list.h"
#include "ui/transition.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"
#include "view/abyss/abyss_entry.h"
#include "view/common/drop_slot.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/equip/owner_rows.h"
#include "view/guide/guide_cast.h"
#include "view/guide/hint_manager.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/quick_slots.h"
#include "view/ring/nav_base.h"
#include "view/wild/frame_wild.h"
#include "world/battle/war_machine.h"
#include "world/clip/drop_item.h"
#include "world/clip/effect.h"
#include "world/clip/portrait_manager.h"
#include "world/map/camp_utils.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/map/map_framing.h"
#include "world/map/map_top.h"
#include "world/map/tile.h"
#include "world/story/drama_manager.h"
#include "world/story/drama_references.h"
#include "world/story/guide_manager.h"
#include "world/story/pop_dialog.h"
#include "world/story/pop_hint.h"
#include "world/unit/combat_unit.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <functional>
#include <gmock/gmock.h>

#include <limits>
#include <map>
#include <optional>
#include <ranges>
#include <set>

namespace {

/// The tutorial's card lesson, its lesson of the wild map, and the way to the gate that follows them.
constexpr int kCardLesson = 10020;
/// The words that stand beside the hand that drags the card onto the warrior.
constexpr const char* kDragWords = "guide_10020_drag";
constexpr int kWildLesson = 11010;
constexpr int kGateStep = 12010;
constexpr int kGroveBoar = 101003;
constexpr int kBonfire = 10061;
constexpr int kTheGate = 10004;

/// A newcomer, who only ever touches the screen.
class FirstHourJourney : public RunFixture {
protected:
    FirstHourJourney() { skipsTutorial = false; }

    /// As one who has finished that step, and hired so many.
    void arrive(int lastStep = 0, int heroes = 0) {
        account().state<proto::guideInfo>().guide_id = lastStep;
        for (int i = 0; i < heroes; ++i) standin::addHero(account(), standin::rollHero(account(), 1));
        logIn();
        InfoDungeon::enterCamp();
        ASSERT_TRUE(reachesScene("DungeonScene"));
    }

    /// Skips the opening story, agrees to it, and types a name into the form that asks for one, not yet sent.
    void skipTheOpeningAndTypeAName(const std::string& name) {
        await("skip", [&] { return isShown("pop_drama.bt_skip"); });
        settle();
        tap("pop_drama.bt_skip");
        settle();
        tapText("OK");
        await("question", [&] { return topPopUp() == "frame_nickname"; });
        settle();
        tap("frame_nickname.eb_nickname");
        type(name);
    }

    void await(const std::string& what, const std::function<bool()>& condition) {
        if (waitUntil(condition, 15)) return;
        shot("first_hour_stuck_before_" + what);
        fail("no {} at step {}, hint {}", what, InfoGuide::getID(), HintManager::getHintID().value_or("none"));
    }

    /// Until the row's own words show in the bubble and are typed out. The bubble leaves what the row points at in
    /// sight.
    void awaitHint(const std::string& id) {
        await(id, [&] { return HintManager::getHintID() == id; });
        const Row row = CsvParser::getCsvData("hint", id);
        if (const std::string words = plainOpening(row.text("text")); !words.empty()) {
            await("bubble", [&] { return static_cast<bool>(showsText(words)); });
            await("text", [] { return POP_hint::isOver; });
        }
        settle();
        picture(id);
        expectWordsClear(id);
        expectTheArrowsWhereTheyArePromised(id);
        if (isShown("pop_hint")) {
            const auto& bubble = *find("pop_hint").as<UILayout>();
            for (const char* tag : {"flag_text", "flag_text_full"}) expectNamesWhole(linesOnFlag(bubble, tag), id);
        }
    }

    /// Words that send the player after the arrows come with the arrows on the ground: the line that taught walking
    /// once spoke of arrows that showed only three lessons later.
    void expectTheArrowsWhereTheyArePromised(const std::string& id) {
        const std::string words = CsvParser::getCsvData("hint", id).text("text");
        if (words.find("箭头") == std::string::npos && words.find("arrow") == std::string::npos) return;
        EXPECT_TRUE(waitUntil([] { return !arrowsInView().empty(); }, 3))
            << id << " speaks of arrows that are not there";
    }

    /// The tutorial's words leave what they point at in sight, and, over the map, the party.
    void expectWordsClear(const std::string& id) const {
        if (!isShown("pop_hint.bg")) return;
        const engine::Rect bubble = find("pop_hint.bg")->getScreenBox();
        const auto overlaps = [&](const engine::Rect& box) {
            const engine::Rect common = bubble.intersection(box);
            return common.width > 0 && common.height > 0;
        };
        const std::string target = HintManager::fillPointer(CsvParser::getCsvData("hint", id).text("ui_pointer"));
        if (!target.empty() && isShown(target)) {
            EXPECT_FALSE(overlaps(find(target)->getScreenBox())) << id << "'s words cover " << target;
        }
        // Over the hero screen the words leave its row of skills and cards, at the design's width too.
        if (topPopUp() == "frame_hero") {
            for (const auto& [what, box] : beltPieces())
                EXPECT_FALSE(overlaps(box)) << id << "'s words cover the hero's " << what;
        }
        if (!topPopUp().empty()) return;
        std::vector<Ref<Hero>> party = TeamManager::getUnits();
        party.emplace_back(Player::current.lock());
        for (const Ref<Hero>& hero : party) {
            if (!hero || !hero->isShown()) continue;
            const engine::Vec2 feet = hero->getParent()->toScreen(hero->getPosition());
            const double head =
                hero->getParent()->toScreen(hero->getPosition() + engine::Vec2{0, hero->getTotalHeight()}).y;
            EXPECT_FALSE(overlaps({feet.x - 20, feet.y, 40, head - feet.y}))
                << id << "'s words cover a hero at " << feet.x << ", " << feet.y;
        }
        // Nor what a fight left on the ground, which the spoils' lesson asks the player to walk up to.
        for (const auto& [what, figure] : spoilsInSight()) {
            EXPECT_FALSE(overlaps(figure)) << id << "'s words cover " << what << " at " << figure.x << ", " << figure.y;
        }
    }

    /// The loot lying in sight, and the chests and trophies that fights left.
    static std::vector<std::pair<std::string, engine::Rect>> spoilsInSight() {
        constexpr double kLeastWidth = 30;
        std::vector<std::pair<std::string, engine::Rect>> spoils;
        for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
            const auto drop = clip.as<DropItem>();
            if (!drop || drop->alreadyRemoved || drop->getLocked) continue;
            if (const auto figure = drop->figureOnScreen(kLeastWidth))
                spoils.emplace_back(fmt::format("the loot {}", drop->dropInfo.base_id), *figure);
        }
        for (const Ref<Npc>& object : Npc::all()) {
            if (object->npcType != Npc::TYPE::RELIC || !object->getParent()) continue;
            if (const auto figure = object->figureOnScreen(kLeastWidth))
                spoils.emplace_back(fmt::format("the trophy {}", object->baseID), *figure);
        }
        return spoils;
    }

    /// What the hero screen's row of skills and cards shows: its places and every word on it.
    std::vector<std::pair<std::string, engine::Rect>> beltPieces() const {
        std::vector<std::pair<std::string, engine::Rect>> pieces;
        if (!isShown("frame_hero.skillUI")) return pieces;
        for (const char* place : {"skill_mask", "card_bg", "artifact_bg", "sigil1"}) {
            const std::string path = std::string("frame_hero.skillUI.") + place;
            if (isShown(path)) pieces.emplace_back(place, find(path)->getScreenBox());
        }
        const std::function<void(const engine::Node&)> walk = [&](const engine::Node& node) {
            for (const auto& child : node.getChildren()) {
                if (!child->isVisible()) continue;
                if (const auto label = child.as<engine::Label>(); label && !label->getText().empty())
                    pieces.emplace_back(label->getText(), child->getScreenBox());
                walk(*child);
            }
        };
        walk(*find("frame_hero.skillUI"));
        return pieces;
    }

    /// The lines of the text on a layout's flag, from the top.
    static std::vector<std::string> linesOnFlag(const UILayout& layout, const std::string& tag) {
        std::map<double, std::string, std::greater<>> lines;
        for (const auto& piece : layout.getLabelsOnFlag(tag)) {
            const auto label = piece.as<engine::Label>();
            if (label && piece->isVisible()) lines[piece->getScreenBox().center().y] += label->getText();
        }
        const auto texts = std::views::values(lines);
        return {texts.begin(), texts.end()};
    }

    /// No line of the text ends inside a name that the next line goes on with.
    static void expectNamesWhole(const std::vector<std::string>& lines, const std::string& where) {
        static const std::vector<std::string> names = WholeNames::read();
        for (std::size_t line = 1; line < lines.size(); ++line) {
            for (const std::string& name : names) {
                const std::u32string letters = Utf8::decode(name);
                for (std::size_t cut = 1; cut < letters.size(); ++cut) {
                    const bool splits = lines[line - 1].ends_with(Utf8::encode(letters.substr(0, cut))) &&
                                        lines[line].starts_with(Utf8::encode(letters.substr(cut)));
                    EXPECT_FALSE(splits) << where << " breaks " << name << ": " << StringUtil::join(lines, " / ");
                }
            }
        }
    }

    /// The words of a text before its first markup or line break.
    static std::string plainOpening(const std::string& text) { return text.substr(0, text.find_first_of("[{<\\\n")); }

    void picture(const std::string& name) {
        if (isPictured_) shot("first_hour_" + name + pictureSuffix_);
    }
    void picture(ClientProcess& client, const std::string& name) {
        if (isPictured_) client.shot("first_hour_" + name + pictureSuffix_);
    }

    void read(const std::string& id) {
        awaitHint(id);
        tap(kBlankSpot);
    }

    /// Taps what the hint points at, as its row names it.
    void follow(const std::string& id) {
        awaitHint(id);
        const std::string pointer = CsvParser::getCsvData("hint", id).text("ui_pointer");
        ASSERT_FALSE(pointer.empty()) << id << " points at nothing";
        tap(HintManager::fillPointer(pointer));
    }

    void hireTheWarrior() {
        follow("guide_1020_1");
        awaitHint("guide_1020_2");
        // The keeper lets the offer be read: no bubble over what the pop-up says of the hero's skill.
        if (isShown("pop_hint.bg")) {
            const engine::Rect words = find("frame_tavern_preview.flag_skill_desc")->getScreenBox();
            const engine::Rect common = find("pop_hint.bg")->getScreenBox().intersection(words);
            EXPECT_FALSE(common.width > 0 && common.height > 0) << "the keeper's bubble covers the offer";
        }
        follow("guide_1020_2");
        // The praise asks for two more, and leaves the offers open to the tap that picks one.
        awaitHint("guide_1020_3");
        ASSERT_EQ(InfoHero::countTeam(), 1);
        EXPECT_EQ(InfoHero::getJob(*InfoHero::getTeam().at(0)).integer("class"), kWarriorClass);
    }

    /// The keeper's lesson of the first piece: the warrior's portrait, a sword from the storeroom, and put on.
    void armTheWarrior() {
        const HeroRef warrior = InfoHero::getTeam().at(0);
        for (const char* id : {"guide_1050_1", "guide_1050_2", "guide_1050_3", "guide_1050_4"}) follow(id);
        settle();
        EXPECT_EQ(InfoEquip::select([&](const proto::equipInfo& piece) { return piece.hero_id == warrior->id; }).size(),
                  1u);
        EXPECT_EQ(topPopUp(), "");
    }

    /// The card lesson: the warrior's portrait, the page of cards and the card's place are pointed at; then a
    /// finger drags the card onto him until the player does so, which puts it on, closes his screen and ends the
    /// lesson. `atStep` sees each step's words before they are followed.
    void putOnTheCard(const std::function<void(const std::string& id)>& atStep = {},
                      const std::function<void()>& atLastWords = {}) {
        const HeroRef warrior = InfoHero::getTeam().at(0);
        for (const char* id : {"guide_10020_1", "guide_10020_2", "guide_10020_3", "guide_10020_4", "guide_10020_5"}) {
            if (atStep) {
                awaitHint(id);
                atStep(id);
            }
            follow(id);
        }
        settle();
        ASSERT_EQ(topPopUp(), "frame_hero") << "a tap on the card while the keeper points at it opened its page";
        EXPECT_FALSE(HintManager::opening());
        const std::string card = "frame_hero.flag_bag_list[1].bg";
        ASSERT_TRUE(isShown(card)) << "no card on the page of cards";
        EXPECT_TRUE(isShown("frame_hero.skillUI.card_opening")) << "the card's place does not show that it is free";
        EXPECT_TRUE(isShown("frame_hero.skillUI.card_caption")) << "the card's empty place does not say what it is for";
        // The arrows that say a card fits rise beside the mark of the free place, not over it.
        const engine::Rect mark = find("frame_hero.skillUI.card_opening")->getScreenBox();
        for (int arrow = 1; arrow <= 3; ++arrow) {
            const std::string name = fmt::format("frame_hero.skillUI.card_up{}", arrow);
            ASSERT_TRUE(isShown(name)) << "no arrow says that the card fits";
            const engine::Rect common = mark.intersection(find(name)->getScreenBox());
            EXPECT_FALSE(common.width > 0.5 && common.height > 0.5)
                << "arrow " << arrow << " lies over the free place's mark by " << common.width << "x" << common.height;
        }
        // While the hand shows the drag, the words that say how stand beside it, clear of the card, its place and the
        // way between them: the last words of the chain went as the hand came, and left it to speak for itself.
        const std::string howToDrag = plainOpening(CsvParser::getCsvData("hint", kDragWords).text("text"));
        ASSERT_FALSE(howToDrag.empty()) << "no words for the drag";
        EXPECT_TRUE(waitUntil([&] { return static_cast<bool>(showsText(howToDrag)); }, 1))
            << "the hand shows the drag without its words";
        picture("card_lesson_drag");
        expectDragWordsClear(card);
        // As a finger drags: straight to the place, a few pixels at each event, so that it leaves the tap steeply
        // along the list's scroll axis. The list of one card has nothing to scroll, and the card goes with it.
        const engine::Vec2 from = centerOf(find(card));
        const engine::Vec2 to = centerOf(find("frame_hero.skillUI.card_bg"));
        constexpr double kFingerStep = 4;
        const int steps = static_cast<int>(std::ceil(std::hypot(to.x - from.x, to.y - from.y) / kFingerStep));
        press(from);
        for (int step = 1; step <= steps; ++step) moveTo(from + (to - from) * step / steps);
        release();
        if (atLastWords) {
            awaitHint("guide_10020_6");
            settle();
            atLastWords();
        }
        read("guide_10020_6");
        settle();
        EXPECT_FALSE(showsText(howToDrag)) << "the words of the drag stay once the card is on";
        EXPECT_TRUE(InfoCard::getCardOnHero(*warrior, 1)) << "the card is not on the warrior";
        EXPECT_EQ(topPopUp(), "");
        EXPECT_TRUE(InfoGuide::isAfter(kCardLesson));
    }

    /// The words beside the hand that drags the card leave the card, its place, the straight way between them that a
    /// finger takes and the hero's row of skills and cards in sight.
    void expectDragWordsClear(const std::string& card) const {
        ASSERT_TRUE(isShown("pop_hint.bg")) << "no words beside the hand";
        const engine::Rect bubble = find("pop_hint.bg")->getScreenBox();
        const auto overlaps = [&](const engine::Rect& box) {
            const engine::Rect common = bubble.intersection(box);
            return common.width > 0 && common.height > 0;
        };
        const engine::Vec2 from = find(card)->getScreenBox().center();
        const engine::Vec2 to = find("frame_hero.skillUI.card_bg")->getScreenBox().center();
        constexpr int kPoints = 50;
        for (int point = 0; point <= kPoints; ++point) {
            const engine::Vec2 at = from + (to - from) * point / kPoints;
            if (bubble.contains(at)) {
                ADD_FAILURE() << "the words of the drag lie across its way at " << at.x << ", " << at.y;
                break;
            }
        }
        EXPECT_FALSE(overlaps(find(card)->getScreenBox())) << "the words of the drag cover the card";
        for (const auto& [what, box] : beltPieces())
            EXPECT_FALSE(overlaps(box)) << "the words of the drag cover the hero's " << what;
    }

    /// The spotlight's frame in the wild map's lesson leaves the list's heading, the abyss level that opens the spots,
    /// whole.
    void expectTheSpotlightLeavesTheHeadingOfTheSpots() {
        awaitHint("guide_11010_2");
        settle();
        picture("wild_lesson");
        const engine::Rect heading = find("frame_wild.left.flag_abyss")->getScreenBox();
        for (int side = 1; side <= 4; ++side) {
            for (const std::string& part :
                 {fmt::format("pop_focus.corner_{}", side), fmt::format("pop_focus.border_{}", side)}) {
                const engine::Rect covered = heading.intersection(find(part)->getScreenBox());
                EXPECT_FALSE(covered.width > 0 && covered.height > 0)
                    << "the spotlight's " << part << " over the heading";
            }
        }
    }

    /// The wild map's lesson: its button, the list of spots and what they grow; then the Boar Wood, which the
    /// lesson opens, is fought by touches and handed in, which ends the lesson back in the camp.
    void learnTheWildMap() {
        follow("guide_11010_1");
        await("the wild map", [] { return static_cast<bool>(FRAME_wild::ui()); });
        expectTheSpotlightLeavesTheHeadingOfTheSpots();
        follow("guide_11010_2");
        follow("guide_11010_3");
        awaitHint("guide_11010_4");
        ASSERT_EQ(topPopUp(), "pop_spot") << "the lesson did not open the Boar Wood";
        // The keeper lets the spot be read and the star's rewards be seen: no bubble over them.
        const engine::Rect bubble = find("pop_hint.bg")->getScreenBox();
        const auto expectClear = [&](const std::string& path) {
            const engine::Rect covered = bubble.intersection(find(path)->getScreenBox());
            EXPECT_FALSE(covered.width > 0 && covered.height > 0) << "the keeper's bubble covers " << path;
        };
        ASSERT_TRUE(isShown("pop_spot.flag_rewards[1]")) << "the star shows no rewards";
        for (int index = 1; isShown(fmt::format("pop_spot.flag_rewards[{}]", index)); ++index)
            expectClear(fmt::format("pop_spot.flag_rewards[{}]", index));
        for (const char* part : {"pop_spot.flag_pic", "pop_spot.flag_desc", "pop_spot.flag_name"}) expectClear(part);
        awaitMap([&] { follow("guide_11010_4"); });
        EXPECT_FALSE(FRAME_wild::ui());
        picture("wild_stage");
        // Boar Wood fields what its name promises.
        const Monster::List monsters = Monster::getAllMonster();
        ASSERT_FALSE(monsters.empty());
        for (const Ref<Monster>& monster : monsters)
            EXPECT_EQ(monster->data.id(), kGroveBoar) << monster->getBattleName() << " is no boar of the wood";
        fightUntil([] { return InfoDungeon::isPassed().isPassed; });
        picture("wild_stage_won");
        expectTheTaskBoxNamesTheWayToHandTheStageIn();
        // The server empties the wood's bag as it settles the finish: behind the reward the quick bar still shows what
        // the party carried, where it read 0, 0 and 0 for 7, 1 and 1.
        const auto quickCounts = [] {
            std::map<int, std::int64_t> shown;
            for (const Ref<DropSlot>& slot : FRAME_dungeon::instance.lock()->quickSlots->quickSlots) {
                if (slot->isVisible() && slot->entry().type == DropType::ITEM)
                    shown[slot->entry().baseId()] = slot->entry().item().num;
            }
            return shown;
        };
        const std::map<int, std::int64_t> carried = quickCounts();
        ASSERT_FALSE(carried.empty()) << "the wood's quick bar holds nothing";
        tap("frame_dungeon.exitUI.bt_finish");
        settle();
        awaitMap([&] {
            tap(topPopUp() + ".bt_exit");
            settle();
            picture("wild_reward");
            EXPECT_EQ(quickCounts(), carried) << "behind the reward the quick bar lost what the party carried";
            constexpr int kGold = 100100;
            EXPECT_EQ(std::ranges::count(visibleTexts(), InfoItem::getNameDisplay(kGold).name), 1)
                << "the wood's gold and its star's are one entry";
            // The next step's goal is the abyss: nothing of it is said in the wood.
            const Row gate = CsvParser::getCsvData("guide", kGateStep);
            for (const char* column : {"text_dungeon", "text_dungeon_clear"}) {
                EXPECT_FALSE(gate.isSet(column) && showsText(gate.text(column))) << column << " shows in the wood";
            }
            closeWhatOpens();
        });
        ASSERT_TRUE(InfoDungeon::isCamp());
        EXPECT_TRUE(InfoGuide::isAfter(kWildLesson));
    }

    /// The task box keeps its words till the star is handed in, so they must also name the button that does it, whole
    /// on one line.
    void expectTheTaskBoxNamesTheWayToHandTheStageIn() {
        const std::string finish = text("frame_dungeon.exitUI.bt_finish");
        ASSERT_FALSE(finish.empty());
        const auto chip = find("frame_dungeon.headUI.com_main_guide").as<UILayout>();
        ASSERT_TRUE(chip && chip->isShown());
        const std::vector<std::string> lines = linesOnFlag(*chip, "flag_text");
        EXPECT_TRUE(
            std::ranges::any_of(lines, [&](const std::string& line) { return line.find(finish) != std::string::npos; }))
            << "with the wood cleared the task box says \"" << StringUtil::join(lines, " / ") << "\" and nothing of "
            << finish;
    }

    /// The first offer of the tavern that is not hired and that `matches`.
    void hire(const std::function<bool(const proto::tavernOffer&)>& matches) {
        settle();
        tap(rowWhere<proto::tavernOffer>(
                "frame_tavern.flag_list",
                [&](const proto::tavernOffer& offer) { return offer.hired == 0 && matches(offer); }) +
            ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "frame_tavern_preview") << "the tap on the offer opened nothing";
        constexpr int kCoins = 100100;
        const bool isFirstParty = InfoHero::getTeam().size() < 3;
        const std::int64_t gold = InfoItem::getNum(kCoins);
        if (isFirstParty) {
            EXPECT_TRUE(showsText("免费") || showsText("Free"))
                << "the first party's hire asks for a fee that the camp pays";
        }
        tap("frame_tavern_preview.bt_hire");
        settle();
        if (isFirstParty) EXPECT_EQ(InfoItem::getNum(kCoins), gold);
    }

    /// Past the wild's lesson, follows its arrows to the gate, whose lesson opens there.
    void reachTheGatesLesson() {
        arrive(kWildLesson, 3);
        followTheArrows();
        awaitHint("guide_12010_1");
    }

    /// Expects the lesson's words to leave in sight a figure that they speak of or that stands beside them.
    static void expectWordsClearOf(const engine::Rect& words, const engine::Rect& figure, const std::string& what) {
        const engine::Rect common = words.intersection(figure);
        EXPECT_FALSE(common.width > 0 && common.height > 0)
            << "the words at " << words.x << "," << words.y << " " << words.width << "x" << words.height << " over "
            << what << " at " << figure.x << "," << figure.y << " " << figure.width << "x" << figure.height;
    }

    /// Taps the farthest arrow in the middle of the screen, until the path has led to a hint.
    void followTheArrows() {
        await("path", GuideManager::isGuideMove);
        await("arrows", [] { return !arrowsInView().empty(); });
        settle();
        picture("arrows");
        for (int taps = 0; taps < 30 && !HintManager::opening(); ++taps) {
            const auto arrows = arrowsInView();
            if (arrows.empty()) {
                frames();
                continue;
            }
            walkTowards(arrows.front(), [] { return HintManager::opening(); });
        }
        await("the party to stand", [] { return !Player::current->moving; });
    }

    /// Where the arrows of the path stand in the open middle of the screen, in the order of the map's units.
    static std::vector<engine::Vec2> arrowsInView() {
        std::vector<engine::Vec2> found;
        ClipOnMap::iterateUnits([&](ClipOnMap& clip) {
            const auto mark = refOf(&clip).as<Unit>();
            if (!mark || mark->isCleanedUp() || !mark->tile || mark->tile == Player::current->tile) return;
            const auto effects = mark->attachedEffects();
            if (std::ranges::none_of(effects,
                                     [](const auto& effect) { return effect->modelName.starts_with("guide_"); }))
                return;
            const engine::Vec2 point = Map::current->mapToScreen(mark->position());
            if (isOpenGround(point)) found.push_back(point);
        });
        return found;
    }

    /// Of the path's marks in the open middle of the screen, the one nearest its end, as a newcomer taps it: the aim
    /// on the end itself when it is in sight, unless `arrowsOnly`, as one who takes the ring on the end for no arrow.
    /// Absent when none is, or the party stands on the end.
    static std::optional<engine::Vec2> furthestArrowInView(bool arrowsOnly = false) {
        const Ref<Unit> aim = aimOfThePath();
        if (!aim || aim->tile == Player::current->tile) return std::nullopt;
        std::optional<engine::Vec2> furthest;
        int least = 0;
        ClipOnMap::iterateUnits([&](ClipOnMap& clip) {
            const auto mark = refOf(&clip).as<Unit>();
            if (!isMark(mark) || mark->tile == Player::current->tile || (arrowsOnly && mark == aim)) return;
            const engine::Vec2 point = Map::current->mapToScreen(mark->position());
            // Behind a figure, drawn over the ground, the mark is not seen; and a tap there is one on the figure.
            if (!isOpenGround(point) || Npc::objectAt(point)) return;
            const auto shown = mark->attachedEffects();
            if (std::ranges::none_of(shown, [](const auto& effect) { return effect->isVisible(); })) return;
            const int apart = std::abs(mark->tile->x - aim->tile->x) + std::abs(mark->tile->y - aim->tile->y);
            if (furthest && apart >= least) return;
            furthest = point;
            least = apart;
        });
        return furthest;
    }

    /// Of the path's arrows shown where a tap walks, anywhere in the view, ahead of the party: the one nearest the
    /// way's end, as a newcomer who taps the farthest arrow in sight, or, `eachInTurn`, the next one. Never the mark on
    /// the end itself. Absent when none is, or the party stands on the end.
    static std::optional<engine::Vec2> arrowAhead(bool eachInTurn) {
        const Ref<Unit> aim = aimOfThePath();
        if (!aim || aim->tile == Player::current->tile) return std::nullopt;
        const auto toTheEnd = [&](const Tile& tile) {
            return std::abs(tile.x - aim->tile->x) + std::abs(tile.y - aim->tile->y);
        };
        const int here = toTheEnd(*Player::current->tile);
        std::optional<engine::Vec2> chosen;
        int chosenToTheEnd = 0;
        ClipOnMap::iterateUnits([&](ClipOnMap& clip) {
            const auto mark = refOf(&clip).as<Unit>();
            if (!isMark(mark) || mark == aim || toTheEnd(*mark->tile) >= here) return;
            const engine::Vec2 point = Map::current->mapToScreen(mark->position());
            if (!reachesTheMap(point) || Npc::objectAt(point)) return;
            const auto shown = mark->attachedEffects();
            if (std::ranges::none_of(shown, [](const auto& effect) { return effect->isVisible(); })) return;
            const int left = toTheEnd(*mark->tile);
            if (chosen && (eachInTurn ? left <= chosenToTheEnd : left >= chosenToTheEnd)) return;
            chosen = point;
            chosenToTheEnd = left;
        });
        return chosen;
    }

    /// The tiles of the shown marks of the way whose middle a thing kept on its tile, as the camp's fire, is drawn
    /// over: the marks lie on the ground, under all that stands on it.
    static std::set<std::string> marksUnderAProp() {
        std::set<std::string> hidden;
        ClipOnMap::iterateUnits([&](ClipOnMap& clip) {
            const auto mark = refOf(&clip).as<Unit>();
            if (!isMark(mark) || mark->tile == Player::current->tile) return;
            const auto shown = mark->attachedEffects();
            if (std::ranges::none_of(shown, [](const auto& effect) { return effect->isVisible(); })) return;
            const engine::Vec2 middle = Map::current->mapToScreen(mark->position());
            for (const Ref<Npc>& prop : Npc::all()) {
                if (!prop->data.isSet("building") || prop->size > 1 || !prop->one || !prop->bmp || !prop->isShown())
                    continue;
                if (prop->bmp->getPaintedScreenBox().contains(middle))
                    hidden.insert(fmt::format("{},{} under {}", mark->tile->x, mark->tile->y, prop->data.id()));
            }
        });
        return hidden;
    }

    static bool isMark(const Ref<Unit>& unit) {
        if (!unit || unit->isCleanedUp() || !unit->tile) return false;
        return std::ranges::any_of(unit->attachedEffects(),
                                   [](const auto& effect) { return effect->modelName.starts_with("guide_"); });
    }

    static Ref<Unit> aimOfThePath() {
        Ref<Unit> aim;
        ClipOnMap::iterateUnits([&](ClipOnMap& clip) {
            const auto mark = refOf(&clip).as<Unit>();
            if (!isMark(mark)) return;
            const auto shown = mark->attachedEffects();
            if (std::ranges::any_of(shown, [](const auto& effect) { return effect->modelName == "guide_aim"; }))
                aim = mark;
        });
        return aim;
    }

    /// Taps the ground there, and waits while the party walks, until it stands or `hasArrived`.
    void walkTowards(engine::Vec2 point, const std::function<bool()>& hasArrived) {
        tap(point);
        const auto stands = [] { return !Player::current || !Player::current->moving; };
        if (!waitUntil([&] { return hasArrived() || !stands(); }, kSetOffSeconds)) return;
        EXPECT_TRUE(waitUntil([&] { return hasArrived() || stands(); }, kLongestWalkSeconds))
            << "the party walked on for " << kLongestWalkSeconds << " s after one tap";
    }

    /// Taps the ground on the way to the nearest pack, as far as the open middle of the screen reaches, until a
    /// battle begins; then waits for its end.
    void fightTheNearestPack() {
        const auto packs = MapEventManager::getEventByTagArray("monster");
        ASSERT_FALSE(packs.empty());
        const auto distance = [](const MapEventRef& pack) {
            return Player::current->getRange(MapEventManager::getEventCenter(pack));
        };
        std::vector<MapEventRef> open;
        for (const MapEventRef& pack : packs) {
            if (InfoDungeon::getEventInfo(pack->index)->fin == 0) open.push_back(pack);
        }
        ASSERT_FALSE(open.empty());
        const MapEventRef pack = *std::ranges::min_element(open, {}, distance);
        const auto goal = [&] {
            const auto group = Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped));
            return group.empty() ? MapEventManager::getEventCenter(pack) : group.front()->position();
        };
        if (!walkByTaps(goal, [] { return WarMachine::on(); })) {
            shot("first_hour_stuck_before_pack");
            FAIL() << "no battle began on the way to the pack; on top is '" << topPopUp() << "', hint "
                   << HintManager::getHintID().value_or("none");
        }
        const auto isLesson = [] { return HintManager::getHintID() == "free_1_1"; };
        if (waitUntil([&] { return !WarMachine::on() || isLesson(); }, kLongestFight) && isLesson())
            castTheLessonsSkill();
        winBattle();
    }

    /// The first fight stops once the leader's skill is ready, if it has not been won by then: the skill is held
    /// and dragged slowly onto the marked enemy, as its lesson asks, and the praise read.
    void castTheLessonsSkill() {
        awaitHint("free_1_1");
        const auto battle = FRAME_dungeon_battle::instance.lock();
        ASSERT_TRUE(battle);
        // The words leave the fight that they ask the player to aim at in sight.
        const engine::Rect bubble = find("pop_hint.bg")->getScreenBox();
        for (const Ref<CombatUnit>& unit : WarMachine::getUnits()) {
            EXPECT_FALSE(bubble.contains(Map::current->mapToScreen(unit->position())))
                << "the bubble covers a fighter of camp " << unit->battleData.camp;
        }
        const engine::Vec2 slot = centerOf(battle->getSkillSlot(1)->component("bg"));
        // The mark on the enemy comes with the first touch.
        press(slot);
        Ref<GUIDE_cast> mark;
        await("the mark", [&] {
            for (const auto& child : battle->getChildren()) mark = mark ? mark : child.as<GUIDE_cast>();
            return static_cast<bool>(mark);
        });
        const engine::Vec2 target = battle->mapToFinger(mark->position);
        for (int step = 1; step <= kDragSteps; ++step) moveTo(slot + (target - slot) * step / kDragSteps);
        // A release that follows a move soon enough is a flick, which the lesson refuses.
        wait(kHoldBeforeRelease);
        picture("skill_lesson_aimed");
        release();
        read("free_1_2");
    }

    /// Taps the ground on the way to `goal`, as far as the open middle of the screen reaches, until `hasArrived`.
    bool walkByTaps(const std::function<MapPoint()>& goal, const std::function<bool()>& hasArrived, int most = 60) {
        for (int taps = 0; taps < most && !hasArrived(); ++taps) walkTowards(nextStep(goal()), hasArrived);
        return hasArrived();
    }

    /// In the middle of the screen, and not under a button of the open ring, which a player would not tap to walk.
    static bool isOpenGround(engine::Vec2 point) {
        if (!kOpenGround.contains(point) || !reachesTheMap(point)) return false;
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        if (!ring) return true;
        for (int index = 1; index <= ring->countButtons(); ++index) {
            const auto button = ring->component(fmt::format("button_{}", index));
            if (button->isShown() && button->getScreenBox().contains(point)) return false;
        }
        return true;
    }

    /// Whether a tap there walks: the HUD's ground, which steers the party, is the first to be offered it, and no
    /// panel or button over it.
    static bool reachesTheMap(engine::Vec2 point) {
        if (!engine::Rect({}, engine::Director::viewSize()).contains(point)) return false;
        const Ref<engine::Node> ground = FRAME_dungeon::instance->mainUI->component("bg");
        return engine::Input::topTouchable(point) == ground;
    }

    /// The farthest point of the way there that the open middle of the screen shows, as a player who sees the path
    /// would tap; where it shows none ahead of the party, as where the view stands the party at its foot, the farthest
    /// that a tap on the map reaches; straight towards the goal where there is no way.
    static engine::Vec2 nextStep(MapPoint goal) {
        const engine::Vec2 player = Map::current->mapToScreen(Player::current->position());
        std::optional<engine::Vec2> farthest, farthestReached;
        // The map's layout, not what the party has seen of it, as one who has the lie of the land in view.
        const MapSwitch unseen(Map::walkOnVislble, false);
        for (const Ref<Tile>& tile : MapUtils::getPathClose(goal.x, goal.y)) {
            if (tile == Player::current->tile) continue;
            const engine::Vec2 point = Map::current->mapToScreen(Map::current->tileToMap(tile));
            const engine::Vec2 way = point - player;
            if (std::hypot(way.x, way.y) > kLongestTap) continue;
            if (isOpenGround(point)) farthest = point;
            if (reachesTheMap(point) && !Npc::objectAt(point)) farthestReached = point;
        }
        if (farthest) return *farthest;
        if (farthestReached) return *farthestReached;
        const engine::Vec2 way = Map::current->mapToScreen(goal) - player;
        return player + way * std::min(1.0, kLongestTap / std::max(1.0, std::hypot(way.x, way.y)));
    }

    /// Walks by taps up to that character, until its ring is open.
    void walkUpByTaps(int npcID) {
        const auto isOpen = [&] {
            const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
            return ring && ring->npc.get() == Npc::getInstance(npcID).get() && !Player::current->moving;
        };
        if (walkByTaps([&] { return CampUtils::getNpcGo(npcID).value().point; }, isOpen)) return settle();
        shot("first_hour_stuck_before_" + std::to_string(npcID));
        fail("the party did not reach {}", npcID);
    }

    void readDialog() {
        await("dialog", POP_dialog::isOpening);
        const auto box = POP_dialog::getInstance();
        for (int taps = 0; taps < 20 && POP_dialog::getInstance() == box; ++taps) {
            settle();
            tap(kBlankSpot);
        }
        EXPECT_NE(POP_dialog::getInstance(), box);
    }

    /// Fights the nearest pack that is left, and reads what that teaches, until `isDone`.
    void fightUntil(const std::function<bool()>& isDone) {
        readLessons();
        for (int fights = 0; fights < kMostPacks && !isDone(); ++fights) {
            fightTheNearestPack();
            readLessons();
            expectTheChestsRingByIt();
        }
        ASSERT_TRUE(isDone());
    }

    /// The ring of the chest that a fight left, open where the party stands once its lessons are read, stands beside
    /// the chest, a figure's width and a gap at most from it, across or up and down, and over none of the party: it
    /// once stood 150 px under the chest, below an ore vein beside it.
    void expectTheChestsRingByIt() {
        constexpr double kBesideIt = 120;
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        const auto chest = ring ? ring->npc.as<Npc>() : nullptr;
        if (!chest || chest->npcType != Npc::TYPE::RELIC) return;
        const std::optional<engine::Rect> own = chest->figureOnScreen(0);
        if (!own) return;
        const std::vector<engine::Rect> buttons = ring->buttonBoxes();
        const double apart = testing_geometry::ringApart(buttons, *own);
        EXPECT_LE(apart, kBesideIt) << ring->ui_title << " stands " << apart << " px from its chest at " << own->x
                                    << "," << own->y << ", lesson " << HintManager::getHintID().value_or("none");
        bool overTheParty = false;
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            const std::optional<engine::Rect> figure = hero->figureOnScreen(0);
            for (const engine::Rect& button : buttons) {
                if (!figure || !testing_geometry::diamondOverlaps(button, *figure)) continue;
                overTheParty = true;
                ADD_FAILURE() << ring->ui_title << " lies over " << hero->data.text("name");
            }
        }
        if (apart > kBesideIt || overTheParty) shot("first_hour_chest_ring_far" + pictureSuffix_);
    }

    /// Reads the lessons that have opened, one after another.
    void readLessons() {
        settle();
        for (int lessons = 0; lessons < 8 && HintManager::getHintID(); ++lessons) {
            const std::string id = *HintManager::getHintID();
            awaitHint(id);
            tap(kBlankSpot);
            settle();
        }
    }

    /// What the camp opens on arrival: rewards and reports, each closed as a player would.
    void closeWhatOpens() {
        for (int pops = 0; pops < 6 && !topPopUp().empty(); ++pops) {
            const std::string top = topPopUp();
            picture("arrival_" + top);
            // The starter pack's line on how to close it stands where the titles of the day's other offers do.
            if (top == "frame_newgift") {
                for (const char* under : {"frame_record_week", "frame_record_month", "frame_sign_week"})
                    EXPECT_FALSE(isShown(std::string(under) + ".bg")) << under << " is drawn under the starter pack";
            }
            for (const char* button : {".bt_confirm", ".confirm_pb", ".close_pb", ".bt_close"}) {
                if (!isShown(top + button)) continue;
                tap(top + button);
                break;
            }
            if (topPopUp() == top) tapOutside();
            settle();
        }
        EXPECT_EQ(topPopUp(), "");
    }
    void closeWhatOpens(ClientProcess& client) {
        for (int pops = 0; pops < 6 && !client.topPopUp().empty(); ++pops) {
            const std::string top = client.topPopUp();
            for (const char* button : {".bt_confirm", ".confirm_pb", ".close_pb", ".bt_close"}) {
                if (client.ask("shown " + top + button) != "yes") continue;
                client.tap(top + button);
                break;
            }
            if (client.topPopUp() == top) client.tapOutside();
            client.settle();
        }
        EXPECT_EQ(client.topPopUp(), "");
    }

    static constexpr const char* kLastWords = "guide_12010_2";
    static constexpr int kForge = 10002, kAbyssGate = 10004, kGatekeeper = 10051, kGold = 100100, kNewMonster = 100001;
    static constexpr int kMostPacks = 6;
    /// Another player, Ada, comes into the camp on the tile beside the party's, leading a copy of its first hero;
    /// her leader, once the camp shows her.
    Ref<Hero> anotherPlayerBeside(const Player& player) {
        proto::campPlayer other;
        other.user_info = proto::campUser{{.user_id = kAnotherPlayer, .nickname = "Ada"}, "en"};
        other.x = player.tile->x + 1;
        other.y = player.tile->y;
        other.appear =
            Json::encode(Value::object({{"team", Value::array({proto::toValue(standin::teamOf(account()).at(0))})}}));
        other.abyss_level = 1;
        push(proto::camp_enter_push{other});
        frames(2);
        return OnlineCamp::getLeader(kAnotherPlayer);
    }

    static constexpr int kAnotherPlayer = 501;
    static constexpr int kWarriorClass = 1, kRangerClass = 2, kPriestClass = 4;
    /// How soon the party sets off after a tap on the ground, and how long one tap's walk may take at most.
    static constexpr double kSetOffSeconds = 0.5, kLongestWalkSeconds = 6;
    static constexpr double kLongestFight = 120, kHoldBeforeRelease = 0.2;
    static constexpr int kDragSteps = 60;
    static constexpr double kLongestTap = 220;
    static constexpr engine::Vec2 kBlankSpot{400, 420};
    static constexpr engine::Rect kOpenGround{250, 130, 600, 400};
    bool isPictured_ = false;
    std::string pictureSuffix_;
};

/// The whole road, once in each language.
class FirstHourJourneyInBothLanguages : public FirstHourJourney, public testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyInBothLanguages, testing::Values("cn", "en"));
}

TEST_P(FirstHourJourneyInBothLanguages, ANewcomerPlaysTheFirstHourQuitsAndGoesOn) {
    const bool isEnglish = GetParam() == "en";
    isPictured_ = true;
    if (isEnglish) {
        setLanguage("en");
        pictureSuffix_ = "_en";
    }
    config.set("is_sdk_login", true);
    launch();
    await("login screen", [] { return global.loginLoadOver; });
    settle();
    picture("brand");
    tap("frame_login.privacy.bt_gou");
    tapOutside();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    settle();
    picture("opening");
    for (int taps = 0; taps < 20 && !HintManager::opening(); ++taps) {
        tap(kBlankSpot);
        settle();
    }
    for (const char* id : {"guide_1000_1", "guide_1000_2", "guide_1000_3", "guide_1000_4"}) read(id);
    settle();
    tap("frame_nickname.eb_nickname");
    type(isEnglish ? "Ember" : "阿炬");
    tap("frame_nickname.confirm_pb");

    read("guide_1010_1");
    hireTheWarrior();
    const auto ofClass = [](int heroClass) {
        return [heroClass](const proto::tavernOffer& offer) {
            return InfoHero::getJob(offer).integer("class") == heroClass;
        };
    };
    hire(ofClass(kRangerClass));
    hire(ofClass(kPriestClass));
    EXPECT_EQ(InfoHero::countTeam(), 3);
    read("guide_1040_1");
    read("guide_1040_2");
    armTheWarrior();
    putOnTheCard();
    learnTheWildMap();

    followTheArrows();
    EXPECT_FALSE(InfoGuide::isFin());
    EXPECT_FALSE(isShown("frame_dungeon.bottomUI.bt_maruka")) << "the daily hub waits for the end of the tutorial";
    awaitHint("guide_12010_1");
    tap(ringButton());
    settle();
    tap(rowWhere<InfoDungeon::Entrance>("frame_abyss.flag_list",
                                        [](const InfoDungeon::Entrance& entrance) {
                                            return entrance.csv.integer("layer") == 1 && !entrance.isAkasa;
                                        }) +
        ".bg");
    settle();
    picture("descent");
    awaitMap([&] { tap("frame_abyss_prepare.bt_enter"); });
    EXPECT_EQ(InfoDungeon::getAbyssLayer(), 1);
    settle();
    picture("first_layer");
    // The gate's step goes on in the layer that it asks for: the task box says what to do there.
    EXPECT_FALSE(InfoGuide::isFin()) << "the tutorial ended as the party came in";
    EXPECT_EQ(text("frame_dungeon.headUI.com_main_guide.flag_text"),
              CsvParser::getCsvData("guide", kGateStep).text("text_dungeon_clear"));
    // In Chinese those few words sit on one line: broken, they left a lone tail under the box's first line.
    if (!isEnglish) {
        const auto chip = find("frame_dungeon.headUI.com_main_guide").as<UILayout>();
        ASSERT_TRUE(chip);
        const std::vector<std::string> lines = linesOnFlag(*chip, "flag_text");
        EXPECT_EQ(lines.size(), 1U) << StringUtil::join(lines, " / ");
    }
    // The strip's empty places say what they wait for: the runs' runes, and the shrines' blessings.
    EXPECT_TRUE(showsText(isEnglish ? "Runes" : "符文"));
    EXPECT_TRUE(isShown("frame_dungeon.shrineUI.shrineSlots[1].empty"));
    fightTheNearestPack();
    EXPECT_GE(InfoDungeon::getEventTimes("monster").finished, 1);
    settle();
    picture("first_win");
    if (isEnglish) EXPECT_TRUE(showsNoChinese());

    // The rest of the layer, and home with what it gave.
    fightUntil(InfoDungeon::isLayerSafe);
    picture("layer_safe");
    tap("frame_dungeon.exitUI.bt_exit_tp");
    settle();
    picture("way_home");
    tap(topPopUp() + ".bt_exit");
    await("result", [&] { return topPopUp() == "frame_dungeon_result"; });
    settle();
    picture("run_result");
    if (isEnglish) EXPECT_TRUE(showsNoChinese());
    EXPECT_NE(HintManager::getHintID().value_or(""), kLastWords) << "the tutorial's last words over the run's report";
    awaitMap([&] { tap("frame_dungeon_result.bt_confirm"); });
    ASSERT_TRUE(InfoDungeon::isCamp());
    readLessons();
    picture("home");
    EXPECT_TRUE(topPopUp().empty() || HintManager::getHintID().value_or("") != kLastWords)
        << "the tutorial's last words over " << topPopUp();
    closeWhatOpens();
    // Once what greets the party has closed, the tutorial's last words say what comes next; once.
    read(kLastWords);
    settle();
    EXPECT_EQ(HintManager::getHintID().value_or(""), "");
    EXPECT_EQ(topPopUp(), "");
    // Hidden through the tutorial, the daily hub's button now shows, and opens the day's overview.
    tap("frame_dungeon.bottomUI.bt_maruka");
    settle();
    ASSERT_EQ(topPopUp(), "frame_maruka");
    picture("daily");
    if (isEnglish) EXPECT_TRUE(showsNoChinese());
    tap("frame_maruka.close_pb");
    settle();

    // The forge's first use: a piece enhanced with what the bag holds.
    walkUpByTaps(kForge);
    picture("forge_ring");
    tap(ringButton());
    settle();
    picture("forge");
    const auto isEnhanced = [](const proto::equipInfo& piece) { return piece.enhance_level > 0; };
    EXPECT_TRUE(InfoEquip::select(isEnhanced).empty());
    // The sword that the warrior put on: the list's first piece, under his name.
    const auto& cells = find("frame_equip_enhance.list").as<ListOf<OwnerCell>>()->items();
    const auto sword = std::ranges::find(cells, OwnerCell::kEntry, &OwnerCell::kind);
    ASSERT_NE(sword, cells.end());
    tap(fmt::format("frame_equip_enhance.list[{}].flag_slot", sword - cells.begin() + 1));
    settle();
    picture("forge_piece");
    tap("frame_equip_detail.bt_enhance_main");
    settle();
    tap("frame_equip_enhance.bt_auto");
    settle();
    picture("forge_materials");
    tap("frame_equip_enhance.panel.bt_confirm");
    settle();
    picture("forge_enhanced");
    EXPECT_EQ(InfoEquip::select(isEnhanced).size(), 1);
    if (isEnglish) EXPECT_TRUE(showsNoChinese());
    while (!topPopUp().empty()) {
        tap(topPopUp() + ".close_pb");
        settle();
    }

    // The gatekeeper's task: taken, played, handed in for its reward.
    walkUpByTaps(kGatekeeper);
    picture("task_ring");
    tap("frame_dungeon.nav_task.button_1");
    readDialog();
    settle();
    picture("task");
    if (isEnglish) EXPECT_TRUE(showsNoChinese());
    awaitMap([&] { tap("frame_task_start.bt_enter_1"); });
    fightUntil([] { return InfoDungeon::isPassed().isPassed; });
    settle();
    picture("task_done");
    tap("frame_dungeon.exitUI.bt_quest_finish");
    settle();
    picture("task_finish");
    awaitMap([&] { tap("frame_task.bt_finish"); });
    closeWhatOpens();
    const std::int64_t before = InfoItem::getNum(kGold);
    walkUpByTaps(kGatekeeper);
    tap("frame_dungeon.nav_task.button_1");
    readDialog();
    settle();
    picture("task_reward");
    EXPECT_EQ(InfoItem::getNum(kGold), before + 300);
    if (isEnglish) EXPECT_TRUE(showsNoChinese());
    closeWhatOpens();

    // Out through the game's own question, and in again on the same account, in a process of its own as on the
    // player's device: the new start stands on what was stored, and on nothing that the first left behind.
    pressKey(engine::Key::Back);
    settle();
    picture("quit");
    tap("com_exit.confirm_pb");
    ASSERT_TRUE(engine::Director::isQuitting());
    ClientProcess again(*this, {.config = config, .lang = GetParam(), .userId = userId});
    again.launch();
    ASSERT_TRUE(again.waitUntil("login-shown"));
    again.settle();
    picture(again, "again");
    again.tapOutside();
    ASSERT_TRUE(again.reachesScene("DungeonScene"));
    again.settle();
    closeWhatOpens(again);
    picture(again, "again_camp");
    EXPECT_EQ(again.ask("camp"), "yes");
    EXPECT_EQ(again.ask("tutorial-done"), "yes");
    EXPECT_EQ(again.ask("hint"), "");
    EXPECT_EQ(again.ask("team"), "3");
    EXPECT_EQ(again.ask("enhanced"), "1");
    EXPECT_EQ(again.ask(fmt::format("item {}", kGold)), std::to_string(before + 300));
    if (isEnglish) EXPECT_EQ(again.ask("chinese"), "none");
    EXPECT_EQ(again.ask("abyss-map"), "frame_abyss");
    picture(again, "again_abyss");
}

TEST_F(FirstHourJourney, SkippingTheOpeningStillAsksForAName) {
    setLanguage("en");
    arrive();
    skipTheOpeningAndTypeAName("Ember");
    tap("frame_nickname.confirm_pb");
    awaitHint("guide_1010_1");
    EXPECT_TRUE(showsNoChinese());
    EXPECT_TRUE(isShown("frame_dungeon.resource")) << "the skipped opening leaves the heads-up display hidden";
}

// The server takes the name as the line is cut, before its reply: once the line is back, the form's button goes on with
// the story, where asking again would only be refused, since the player has a name.
TEST_F(FirstHourJourney, ANameTakenAsTheLineIsCutLetsTheStoryGoOn) {
    setLanguage("en");
    arrive();
    skipTheOpeningAndTypeAName("Ember");
    cutAfter<proto::user_nickname>();
    tap("frame_nickname.confirm_pb");
    await("the line cut", [&] { return topPopUp() == "pop_conn"; });
    await("the line back", [&] { return topPopUp() == "frame_nickname"; });
    settle();
    ASSERT_EQ(account().state<proto::userInfo>().nickname, "Ember");
    tap("frame_nickname.confirm_pb");
    awaitHint("guide_1010_1");
    EXPECT_FALSE(isShown("frame_nickname"));
    EXPECT_EQ(InfoUser::getData().nickname, "Ember");
}

class FirstHourJourneyNaming : public ShapedJourney<FirstHourJourney> {};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyNaming,
                         testing::Values(Shape{1136, 640}, Shape{1280, 720, true}, Shape{720, 720, true}), nameOf);

// A name that another player holds is refused by a toast, which must leave the form's title to be read, and the form
// stays with the name typed for another try.
TEST_P(FirstHourJourneyNaming, ATakenNameIsToldClearOfTheFormsTitle) {
    server().createAccount("tamsin").state<proto::userInfo>().nickname = "Tamsin";
    setLanguage("en");
    arrive();
    skipTheOpeningAndTypeAName("Tamsin");
    tap("frame_nickname.confirm_pb");
    frames(20);
    EXPECT_THAT(takeToasts(), testing::ElementsAre("That nickname is taken."));
    shot("first_hour_name_taken_" + suffix());
    const engine::Rect toast = boxOf("com_alert.bg");
    const engine::Rect title = boxOf("frame_nickname.title");
    EXPECT_LE(toast.intersection(title).width * toast.intersection(title).height, 0)
        << "the toast at " << toast.x << "," << toast.y << " " << toast.width << "x" << toast.height
        << " covers the title at " << title.x << "," << title.y << " " << title.width << "x" << title.height;
    settle();
    EXPECT_EQ(topPopUp(), "frame_nickname");
    EXPECT_EQ(text("frame_nickname.eb_nickname"), "Tamsin");
    EXPECT_TRUE(InfoUser::getData().nickname->empty());
}

TEST_F(FirstHourJourney, ALoginBeforeTheFirstHireOpensTheTavernAgain) {
    arrive(1010);
    hireTheWarrior();
    EXPECT_EQ(InfoGuide::getID(), 1020);
}

/// The first party, hired at the tavern before it has taken a step in the camp, stands in a line behind the leader as
/// the keeper praises it, where the two hired after the warrior stood on the warrior's spot and only one was seen.
class FirstHourJourneyHires : public ShapedJourney<FirstHourJourney> {};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyHires, testing::Values(Shape{1136, 640}, Shape{960, 640}), nameOf);

TEST_P(FirstHourJourneyHires, TheFirstPartyStandsApartInTheCamp) {
    arrive(1010);
    hireTheWarrior();
    for (const int heroClass : {kRangerClass, kPriestClass}) {
        hire([heroClass](const proto::tavernOffer& offer) {
            return InfoHero::getJob(offer).integer("class") == heroClass;
        });
    }
    awaitHint("guide_1040_1");
    settle();
    shot("first_hour_party_hired_" + suffix());
    expectThePartyApartInSight();
}

/// The tavern at a window's size, in a language.
struct TavernCase {
    int width;
    int height;
    bool isWindow;
    const char* language;
};

namespace {

/// The cases at each of the shapes, in Chinese and then in English.
std::vector<TavernCase> inBothLanguages(std::initializer_list<Shape> shapes) {
    std::vector<TavernCase> cases;
    for (const Shape& shape : shapes) {
        for (const char* language : {"cn", "en"})
            cases.push_back({shape.width, shape.height, shape.isWindow, language});
    }
    return cases;
}

/// A case's name: its shape and its language.
std::string nameOfTheCase(const testing::TestParamInfo<TavernCase>& info) {
    return fmt::format("{}x{}_{}", info.param.width, info.param.height, info.param.language);
}

}

class FirstHourJourneyTavern : public FirstHourJourney, public testing::WithParamInterface<TavernCase> {
protected:
    void takeSize(const TavernCase& given) {
        if (given.isWindow) {
            setWindowSize(given.width, given.height);
        } else {
            setViewSize(given.width, given.height);
        }
    }

    /// The case's language and shape, taken before the journey starts.
    const TavernCase& takeTheCase() {
        const TavernCase& given = GetParam();
        if (std::string(given.language) == "en") setLanguage("en");
        takeSize(given);
        return given;
    }

    /// Through the tavern's lesson, from its first line to its third, looking at the first and the third.
    void throughTheTavernLesson(const std::function<void(const std::string&)>& look) {
        arrive(1010);
        awaitHint("guide_1020_1");
        look("guide_1020_1");
        follow("guide_1020_1");
        awaitHint("guide_1020_2");
        follow("guide_1020_2");
        awaitHint("guide_1020_3");
        look("guide_1020_3");
    }

    /// No name of an offer, nor the odds and target buttons below the offers, lies under the keeper's bubble, which
    /// stays inside the view.
    void expectNamesClear(const std::string& id) {
        ASSERT_TRUE(isShown("pop_hint.bg")) << id;
        const engine::Rect bubble = find("pop_hint.bg")->getScreenBox();
        const engine::Size view = engine::Director::viewSize();
        EXPECT_TRUE(bubble.x >= 0 && bubble.right() <= view.width && bubble.y >= 0 && bubble.top() <= view.height)
            << id << " leaves the view: " << bubble.x << ".." << bubble.right();
        std::vector<std::string> clear{"frame_tavern.bt_prob", "frame_tavern.flag_target"};
        for (int offer = 1; offer <= 4; ++offer)
            clear.push_back(fmt::format("frame_tavern.flag_list[{}].flag_name", offer));
        for (const std::string& path : clear) {
            if (!isShown(path)) continue;
            const engine::Rect common = bubble.intersection(find(path)->getScreenBox());
            EXPECT_FALSE(common.width > 0 && common.height > 0) << id << " covers " << path;
        }
    }

    /// The spotlight's frame, at the widest of its breathing, leaves the tavern's title and its timer whole.
    void expectTheFrameOffTheTitle(const std::string& id) {
        ASSERT_TRUE(isShown("pop_focus.slot")) << id << " shows no frame";
        const auto highlight = find("pop_focus.slot");
        std::vector<engine::Rect> frame;
        for (int side = 1; side <= 4; ++side) {
            for (const std::string& part :
                 {fmt::format("pop_focus.corner_{}", side), fmt::format("pop_focus.border_{}", side)})
                frame.push_back(find(part)->getScreenBox());
        }
        // A whole breath: the highlight swells and comes back in a second.
        for (int frame_ = 0; frame_ < 60; ++frame_, frames()) frame.push_back(highlight->getScreenBox());
        for (const char* words : {"frame_tavern.flag_title", "frame_tavern.flag_time"}) {
            ASSERT_TRUE(isShown(words)) << words;
            const engine::Rect box = engine::drawnBox(*find(words));
            double deepest = 0;
            for (const engine::Rect& part : frame) {
                const engine::Rect common = box.intersection(part);
                if (common.width > 0) deepest = std::max(deepest, common.height);
            }
            EXPECT_EQ(deepest, 0) << id
                                  << fmt::format(": the spotlight's frame reaches {:.0f} px over {} at {:.0f},{:.0f} "
                                                 "{:.0f}x{:.0f}",
                                                 deepest, words, box.x, box.y, box.width, box.height);
        }
    }

    /// No piece in the hero screen's storage list lies under the keeper's bubble.
    void expectStorageClear(const std::string& id) {
        ASSERT_TRUE(isShown("pop_hint.bg")) << id;
        const engine::Rect bubble = find("pop_hint.bg")->getScreenBox();
        const auto pieces = find("frame_hero.flag_bag_list").as<ListOf<rewardInfo>>()->items().size();
        ASSERT_GT(pieces, 1u);
        for (std::size_t piece = 1; piece <= pieces; ++piece) {
            const std::string cell = fmt::format("frame_hero.flag_bag_list[{}].bg", piece);
            ASSERT_TRUE(isShown(cell)) << cell;
            const engine::Rect common = bubble.intersection(find(cell)->getScreenBox());
            EXPECT_FALSE(common.width > 0 && common.height > 0) << id << " covers storage piece " << piece;
        }
    }

    /// The keeper's portrait stands inside her bubble and off its words.
    void expectPortraitInside(const std::string& id) {
        settle();
        const auto bubble = UIManager::findScreen("pop_hint").as<UILayout>();
        ASSERT_TRUE(bubble && isShown("pop_hint.bg")) << id;
        const auto portrait = bubble->getComponentByTag("flag_head");
        ASSERT_TRUE(portrait) << id << " shows no portrait";
        const engine::Rect face = portrait->getScreenBox();
        const engine::Rect box = find("pop_hint.bg")->getScreenBox();
        EXPECT_TRUE(face.x >= box.x - 0.5 && face.right() <= box.right() + 0.5 && face.y >= box.y - 0.5 &&
                    face.top() <= box.top() + 0.5)
            << id << ": the portrait " << face.width << "x" << face.height << " at " << face.x << "," << face.y
            << " reaches out of the bubble " << box.width << "x" << box.height << " at " << box.x << "," << box.y;
        for (const auto& label : bubble->getLabelsOnFlag("flag_text")) {
            const engine::Rect common = face.intersection(label->getScreenBox());
            EXPECT_FALSE(common.width > 0.5 && common.height > 0.5)
                << id << ": the portrait lies over the words by " << common.width << "x" << common.height;
        }
    }
};

INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyTavern,
                         testing::ValuesIn(inBothLanguages({{1136, 640}, {960, 640}, {720, 720, true}})),
                         nameOfTheCase);

TEST_P(FirstHourJourneyTavern, TheKeepersBubbleLeavesEveryOffersNameClear) {
    const TavernCase& given = takeTheCase();
    throughTheTavernLesson([&](const std::string& id) {
        if (id == "guide_1020_3")
            shot(fmt::format("tavern_keeper_{}x{}_{}", given.width, given.height, given.language));
        expectNamesClear(id);
    });
}

/// The spotlight of the tavern's lesson, on the first offer and then on all four, frames the offers and leaves the
/// tavern's title and the time to its new faces readable: its frame lay over the lower half of both.
TEST_P(FirstHourJourneyTavern, TheSpotlightLeavesTheTavernsTitleAndTimerWhole) {
    takeTheCase();
    throughTheTavernLesson([&](const std::string& id) { expectTheFrameOffTheTitle(id); });
}

TEST_P(FirstHourJourneyTavern, TheOpeningKeepsTheHeadsUpDisplayBehindItsLetterbox) {
    const TavernCase& given = GetParam();
    const bool isEnglish = std::string(given.language) == "en";
    if (isEnglish) setLanguage("en");
    takeSize(given);
    arrive();
    await("narration", [&] { return isShown("pop_aside"); });
    settle();
    EXPECT_FALSE(isShown("frame_dungeon.resource")) << "the counters show under the letterbox";
    for (int taps = 0; taps < 20 && !HintManager::opening(); ++taps) {
        tap(kBlankSpot);
        settle();
    }
    for (const char* id : {"guide_1000_1", "guide_1000_2"}) {
        awaitHint(id);
        EXPECT_FALSE(isShown("frame_dungeon.resource")) << id << ": the counters show under the letterbox";
        tap(kBlankSpot);
    }
    shot(fmt::format("opening_{}x{}_{}", given.width, given.height, given.language));
    for (const char* id : {"guide_1000_3", "guide_1000_4"}) read(id);
    settle();
    tap("frame_nickname.eb_nickname");
    type(isEnglish ? "Ember" : "阿炬");
    tap("frame_nickname.confirm_pb");
    awaitHint("guide_1010_1");
    EXPECT_TRUE(isShown("frame_dungeon.resource")) << "the heads-up display stays hidden after the opening";
}

/// While the keeper names the gate of the abyss, the whole gate, the crystal over its arch too, stands between the
/// letterbox's top bar and his words, and his words stand clear of the bottom bar: the view centred the gate's foot,
/// and the bar cut the crystal's point.
TEST_P(FirstHourJourneyTavern, TheOpeningShowsTheGateWholeBetweenItsBars) {
    takeTheCase();
    arrive();
    await("narration", [&] { return isShown("pop_aside"); });
    for (int taps = 0; taps < 20 && !HintManager::opening(); ++taps) {
        tap(kBlankSpot);
        settle();
    }
    read("guide_1000_1");
    for (const char* id : {"guide_1000_2", "guide_1000_3"}) {
        awaitHint(id);
        const Ref<Npc> gate = Npc::getInstance(kTheGate);
        ASSERT_TRUE(gate && gate->bmp) << "no gate";
        const std::optional<engine::Rect> whole = gate->buildingOnScreen();
        ASSERT_TRUE(whole) << "the gate is not drawn";
        const double barFoot = find("pop_curtain.top")->getScreenBox().y;
        EXPECT_LE(whole->top(), barFoot) << id
                                         << fmt::format(": the gate reaches {:.0f} px under the top bar",
                                                        whole->top() - barFoot);
        const engine::Rect words = find("pop_hint.bg")->getScreenBox();
        EXPECT_GE(whole->y, words.top()) << id << ": the keeper's words cover the gate's foot";
        const double barTop = find("pop_curtain.bottom")->getScreenBox().top();
        EXPECT_GE(words.y, barTop) << id
                                   << fmt::format(": the keeper's words hang {:.0f} px over the bottom bar",
                                                  barTop - words.y);
        tap(kBlankSpot);
    }
}

/// From the narration's first page to the keeper's welcome, the hearth and the villagers about it stand whole under the
/// letterbox's top bar: the view centred the way in, and the bar cut the flame's top and a passer-by's head.
TEST_P(FirstHourJourneyTavern, TheOpeningShowsTheHearthWholeUnderItsTopBar) {
    constexpr int kAboutTheHearth = 4;
    takeTheCase();
    arrive();
    await("narration", [&] { return isShown("pop_aside"); });
    const Ref<Npc> fire = Npc::getInstance(kBonfire);
    ASSERT_TRUE(fire && fire->tile) << "no hearth";
    const auto expectWhole = [&](const std::string& when) {
        const double barFoot = find("pop_curtain.top")->getScreenBox().y;
        const std::optional<engine::Rect> flame = fire->figureOnScreen(0);
        ASSERT_TRUE(flame) << when << ": the hearth is not drawn";
        EXPECT_LE(flame->top(), barFoot) << when
                                         << fmt::format(": the hearth's flame reaches {:.0f} px under the top bar",
                                                        flame->top() - barFoot);
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc == fire || !npc->tile || npc->size > 1) continue;
            if (std::abs(npc->tile->x - fire->tile->x) > kAboutTheHearth ||
                std::abs(npc->tile->y - fire->tile->y) > kAboutTheHearth)
                continue;
            const std::optional<engine::Rect> figure = npc->figureOnScreen(0);
            if (!figure) continue;
            EXPECT_FALSE(figure->y < barFoot && figure->top() > barFoot)
                << when << fmt::format(": the top bar cuts the one at {},{}", npc->tile->x, npc->tile->y);
        }
    };
    for (int page = 1; page <= 20 && !HintManager::opening(); ++page) {
        settle();
        if (isShown("pop_aside")) expectWhole(fmt::format("the narration's page {}", page));
        tap(kBlankSpot);
        settle();
    }
    awaitHint("guide_1000_1");
    expectWhole("guide_1000_1");
    shot(fmt::format("opening_hearth_{}x{}_{}", GetParam().width, GetParam().height, GetParam().language));
}

/// As the keeper names the tavern, every camp character at its post that the view shows a part of, as the bard before
/// the tavern and the pedlar beside the market, stands clear of the HUD and the chat strip while her words wait: the
/// pedlar stood under Party.
class FirstHourJourneyTavernLine : public FirstHourJourneyTavern {
protected:
    /// Each camp character at its post that the band of the screen shows a part of, with its figure, and the marks over
    /// it where `withMarks`. Lily and the cat stroll, and are not of them.
    static std::vector<std::pair<Ref<Npc>, engine::Rect>> atTheirPostsIn(const engine::Rect& band, bool withMarks) {
        std::vector<std::pair<Ref<Npc>, engine::Rect>> found;
        for (const Ref<Npc>& character : Npc::all()) {
            if (character->npcType != Npc::TYPE::NPC || character->size > 1 || !character->tile) continue;
            if (!character->data.isSet("building") && character->data.isSet("patrol_step")) continue;
            const std::optional<engine::Rect> drawn =
                withMarks ? character->figureWithMarks(0) : character->figureOnScreen(0);
            const engine::Rect shown = drawn ? drawn->intersection(band) : engine::Rect{};
            if (shown.width > 0 && shown.height > 0) found.emplace_back(character, *drawn);
        }
        return found;
    }
};
INSTANTIATE_TEST_SUITE_P(
    , FirstHourJourneyTavernLine,
    testing::ValuesIn(inBothLanguages({{1136, 640}, {960, 640}, {1280, 720, true}, {720, 720, true}})), nameOfTheCase);

TEST_P(FirstHourJourneyTavernLine, TheCampsCharactersInSightStandClearOfTheHud) {
    constexpr int kLooks = 12, kFramesApart = 60;
    const TavernCase& given = takeTheCase();
    arrive(1000);
    awaitHint("guide_1010_1");
    settle();
    shot(fmt::format("tavern_line_{}x{}_{}", given.width, given.height, given.language));
    const engine::Rect view({0, 0}, engine::Director::viewSize());
    // Looked at again while the words wait for a tap.
    for (int look = 0; look < kLooks; ++look, frames(kFramesApart)) {
        ASSERT_EQ(HintManager::getHintID(), "guide_1010_1");
        const std::vector<engine::Rect> hud = ports::hudArea().drawn;
        const auto inSight = atTheirPostsIn(view, /*withMarks=*/true);
        for (const auto& [character, drawn] : inSight) {
            for (const engine::Rect& part : hud) {
                const engine::Rect common = part.intersection(drawn);
                EXPECT_FALSE(common.width > 0 && common.height > 0)
                    << "look " << look << ": " << character->data.text("name") << " at " << character->tile->x << ","
                    << character->tile->y
                    << fmt::format(" drawn at {:.0f},{:.0f} {:.0f}x{:.0f}", drawn.x, drawn.y, drawn.width, drawn.height)
                    << fmt::format(" under the HUD's part at {:.0f},{:.0f} {:.0f}x{:.0f}", part.x, part.y, part.width,
                                   part.height);
            }
        }
        EXPECT_FALSE(inSight.empty()) << "no camp character in sight";
    }
}

/// As the keeper asks the newcomer's name, every camp character at its post that shows between the letterbox's bars, as
/// the bard before the tavern, stands whole between them, with room under its feet: the bard's feet stood on the bottom
/// bar.
TEST_P(FirstHourJourneyTavernLine, TheOpeningHoldsTheCharactersInSightWholeBetweenItsBarsAsTheKeeperAsksTheName) {
    // A fortieth of the view's height, as a figure keeps off the HUD before a pack.
    const double room = engine::Director::viewSize().height / 40;
    const TavernCase& given = takeTheCase();
    arrive();
    await("narration", [&] { return isShown("pop_aside"); });
    for (int taps = 0; taps < 20 && !HintManager::opening(); ++taps) {
        tap(kBlankSpot);
        settle();
    }
    for (const char* id : {"guide_1000_1", "guide_1000_2", "guide_1000_3"}) read(id);
    awaitHint("guide_1000_4");
    shot(fmt::format("opening_name_{}x{}_{}", given.width, given.height, given.language));
    const double barTop = find("pop_curtain.bottom")->getScreenBox().top();
    const double barFoot = find("pop_curtain.top")->getScreenBox().y;
    const engine::Rect between{0, barTop, engine::Director::viewSize().width, barFoot - barTop};
    const auto inSight = atTheirPostsIn(between, /*withMarks=*/false);
    for (const auto& [character, figure] : inSight) {
        const std::string who =
            fmt::format("{} at {},{} drawn at {:.0f},{:.0f} {:.0f}x{:.0f}", character->data.text("name"),
                        character->tile->x, character->tile->y, figure.x, figure.y, figure.width, figure.height);
        EXPECT_GE(figure.y, barTop + room)
            << who << fmt::format(": its feet {:.0f} px over the bottom bar", figure.y - barTop);
        EXPECT_LE(figure.top(), barFoot) << who
                                         << fmt::format(": its head {:.0f} px under the top bar",
                                                        figure.top() - barFoot);
        EXPECT_GE(figure.x, 0) << who << ": cut by the view's left edge";
        EXPECT_LE(figure.right(), between.right()) << who << ": cut by the view's right edge";
    }
    EXPECT_FALSE(inSight.empty()) << "no camp character in sight";
}

TEST_P(FirstHourJourneyTavern, TheGearLessonLeavesEveryStoragePieceInSight) {
    const TavernCase& given = takeTheCase();
    arrive(1040, 3);
    follow("guide_1050_1");
    awaitHint("guide_1050_2");
    expectStorageClear("guide_1050_2");
    follow("guide_1050_2");
    awaitHint("guide_1050_3");
    shot(fmt::format("gear_keeper_put_on_{}x{}_{}", given.width, given.height, given.language));
    // Beside the pop-up's button, the words leave what the pop-up says of the piece in sight: its name and its rows,
    // down to the last of them. Below those the panel keeps the room that a piece of more rows fills, with its button
    // at the foot, where it stands for every piece.
    const engine::Rect panel = find("frame_equip_detail.bg")->getScreenBox();
    const auto rows = find("frame_equip_detail.flag_attr").as<List>();
    ASSERT_TRUE(rows);
    const engine::Rect list = rows->getScreenBox();
    const double lastRow = list.top() - (rows->topSpace + rows->totalHeight()) * (list.height / rows->rect.height);
    const engine::Rect said{panel.x, lastRow, panel.width, panel.top() - lastRow};
    const engine::Rect words = find("pop_hint.bg")->getScreenBox();
    const engine::Rect common = said.intersection(words);
    EXPECT_FALSE(common.width > 0 && common.height > 0)
        << "the words at " << words.x << ", " << words.y << " over what the piece's pop-up says, from " << said.y
        << " up to " << said.top();
    const engine::Rect button = find("frame_equip_detail.bt_equipon")->getScreenBox();
    const engine::Rect onButton = button.intersection(words);
    EXPECT_FALSE(onButton.width > 0 && onButton.height > 0) << "the words over the Equip button";
    follow("guide_1050_3");
    awaitHint("guide_1050_4");
    shot(fmt::format("gear_keeper_{}x{}_{}", given.width, given.height, given.language));
    expectStorageClear("guide_1050_4");
}

/// In a window the answer to the piece put on comes some frames after the tap, and the lesson's last words open while
/// the piece's pop-up still stands over the hero screen: once it has gone they leave the screen's storage and its row
/// of skills and cards in sight, as where the answer comes at once.
TEST_P(FirstHourJourneyTavern, TheGearLessonsLastWordsTakeTheirPlaceOnceThePiecesPopUpHasGone) {
    const TavernCase& given = takeTheCase();
    arrive(1040, 3);
    follow("guide_1050_1");
    follow("guide_1050_2");
    answerLater<proto::equip_on>(0.3);
    follow("guide_1050_3");
    awaitHint("guide_1050_4");
    ASSERT_EQ(topPopUp(), "frame_hero");
    shot(fmt::format("gear_keeper_late_{}x{}_{}", given.width, given.height, given.language));
    expectStorageClear("guide_1050_4");
}

/// Beside the hero screen the keeper's words narrow their bubble and take more lines, most of all in Chinese; her
/// portrait, which grows with them, still stands inside the bubble and off the words.
TEST_P(FirstHourJourneyTavern, TheKeepersPortraitStaysInsideItsBubbleThroughTheGearAndCardLessons) {
    const TavernCase& given = takeTheCase();
    arrive(1040, 3);
    for (const char* id : {"guide_1050_1", "guide_1050_2", "guide_1050_3", "guide_1050_4"}) {
        awaitHint(id);
        expectPortraitInside(id);
        if (std::string(id) == "guide_1050_4")
            shot(fmt::format("gear_keeper_portrait_{}x{}_{}", given.width, given.height, given.language));
        follow(id);
    }
    putOnTheCard([&](const std::string& id) { expectPortraitInside(id); });
}

TEST_P(FirstHourJourneyTavern, TheCardLessonLeavesTheRowOfSkillsAndCardsInSight) {
    const TavernCase& given = takeTheCase();
    isPictured_ = true;
    pictureSuffix_ = fmt::format("_{}x{}_{}", given.width, given.height, given.language);
    hireParty();
    arrive(1050);
    putOnTheCard([&](const std::string& id) {
        if (id == "guide_10020_3") shot(fmt::format("card_keeper_{}x{}_{}", given.width, given.height, given.language));
    });
}

/// The wild map's lesson at a window's size, in a language, with the shapes of the tavern's.
class FirstHourJourneyWildLesson : public FirstHourJourneyTavern {};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyWildLesson,
                         testing::ValuesIn(inBothLanguages({{960, 640}, {1280, 720}, {720, 720, true}})),
                         nameOfTheCase);

/// As the wild map's lesson begins, with the party where it came in, Lily strolls out from under the goal's box at the
/// upper left, and no stroll takes her back under it, nor under the rest of the HUD or the lesson's words: she strolled
/// under the box, which covered her head.
TEST_P(FirstHourJourneyWildLesson, LilyStrollsOutFromUnderTheGoalAndTheLessonsWords) {
    constexpr int kLily = 10052, kWalkOutFrames = 600, kStrollFrames = 1800;
    const TavernCase& given = takeTheCase();
    arrive(kCardLesson, 3);
    awaitHint("guide_11010_1");
    const auto goal = find("frame_dungeon.headUI.com_main_guide").as<UILayout>();
    ASSERT_TRUE(goal && goal->isShown()) << "no goal's box";
    const engine::Rect goalBox = goal->component("bg")->getScreenBox();
    std::vector<engine::Rect> covers = ports::hudArea().parts;
    const std::optional<engine::Rect> bubble = POP_hint::shownBox();
    ASSERT_TRUE(bubble) << "no lesson's words";
    covers.push_back(*bubble);
    const Ref<Npc> lily = Npc::getInstance(kLily);
    ASSERT_TRUE(lily && lily->eventData) << "no Lily in the camp";
    const auto overlaps = [](const engine::Rect& one, const engine::Rect& other) {
        const engine::Rect common = one.intersection(other);
        return common.width > 0 && common.height > 0;
    };
    // Her feet on a tile of her round where the goal's box covers her.
    const Ref<Map> map = Map::current.lock();
    const MapEvent& round = *lily->eventData;
    bool isUnder = false;
    for (int x = round.x; x < round.x + round.w && !isUnder; ++x) {
        for (int y = round.y; y < round.y + round.h && !isUnder; ++y) {
            const Ref<Tile> tile = map->getTile(x, y);
            if (!tile || tile->getWalk() != 0) continue;
            const MapPoint at = map->tileToMap(x, y);
            lily->draw(at.x, at.y, true);
            const std::optional<engine::Rect> figure = lily->figureOnScreen(0);
            isUnder = figure && overlaps(*figure, goalBox);
        }
    }
    ASSERT_TRUE(isUnder) << "no tile of Lily's round lies under the goal's box";
    const std::string name = fmt::format("wild_lesson_lily_{}x{}_{}", given.width, given.height, given.language);
    shot(name + "_under");
    std::set<std::string> under;
    for (int frame = 0; frame < kWalkOutFrames + kStrollFrames; ++frame) {
        frames(1);
        if (frame < kWalkOutFrames) continue;
        const std::optional<engine::Rect> figure = lily->figureOnScreen(0);
        if (!figure) continue;
        for (const engine::Rect& cover : covers) {
            if (!overlaps(*figure, cover)) continue;
            if (under.empty()) shot(name + "_again");
            under.insert(fmt::format("at {},{} under {:.0f},{:.0f} {:.0f}x{:.0f}", lily->tile->x, lily->tile->y,
                                     cover.x, cover.y, cover.width, cover.height));
            break;
        }
    }
    shot(name);
    EXPECT_THAT(under, testing::IsEmpty());
}

/// The wild map's lesson leaves what it speaks of in sight: its words once lay over the timber and ore counters along
/// the foot as they named the spots, and then over the Forest Line's level and the lake's name as they named the
/// counters.
TEST_P(FirstHourJourneyWildLesson, TheWordsLeaveTheCountersAndWhatTheSpotsSayInSight) {
    const TavernCase& given = takeTheCase();
    arrive(kCardLesson, 3);
    follow("guide_11010_1");
    await("the wild map", [] { return static_cast<bool>(FRAME_wild::ui()); });
    std::vector<std::string> kept{"frame_wild.nav.bt_exit"};
    for (int index = 1; isShown(fmt::format("frame_wild.growth_{}", index)); ++index)
        kept.push_back(fmt::format("frame_wild.growth_{}", index));
    for (const char* sheet : {"wild_spot", "fishing_spot", "tower_spot"}) {
        for (const Row& row : CsvParser::getCsvList(sheet)) {
            const std::string plate = fmt::format("frame_wild.spot_{}.plate", row.text("spot"));
            if (isShown(plate)) kept.push_back(plate);
        }
    }
    ASSERT_GE(kept.size(), 6U) << "no counters or spots on the wild map";
    for (const char* step : {"guide_11010_2", "guide_11010_3"}) {
        awaitHint(step);
        settle();
        shot(fmt::format("wild_lesson_{}_{}x{}_{}", step, given.width, given.height, given.language));
        const std::optional<engine::Rect> bubble = POP_hint::shownBox();
        ASSERT_TRUE(bubble) << "no words at " << step;
        std::vector<std::string> covered;
        for (const std::string& path : kept) {
            if (!isShown(path)) continue;
            const engine::Rect common = bubble->intersection(find(path)->getScreenBox());
            if (common.width > 0 && common.height > 0) covered.push_back(path);
        }
        EXPECT_THAT(covered, testing::IsEmpty()) << "the words of " << step << " at " << bubble->x << "," << bubble->y
                                                 << " " << bubble->width << "x" << bubble->height;
        follow(step);
    }
}

/// The wild map's first line, at each shape and in each language, with the party where it came in.
class FirstHourJourneyWildLine : public FirstHourJourneyTavern {};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyWildLine,
                         testing::ValuesIn(inBothLanguages({{1136, 640}, {960, 640}, {1280, 720}, {720, 720, true}})),
                         nameOfTheCase);

/// The line that asks for a tap on the wild map's button stands beside the button, at any shape: at 960 wide in
/// Chinese it stood over the middle of the view above the party, some 350 px from the button.
TEST_P(FirstHourJourneyWildLine, StandsBesideTheButtonItAsksToTap) {
    constexpr double kBeside = 80;
    const TavernCase& given = takeTheCase();
    arrive(kCardLesson, 3);
    awaitHint("guide_11010_1");
    shot(fmt::format("wild_lesson_line_{}x{}_{}", given.width, given.height, given.language));
    const std::optional<engine::Rect> bubble = POP_hint::shownBox();
    ASSERT_TRUE(bubble) << "no words";
    const engine::Rect button = find("frame_dungeon.bottomUI.bt_wild")->getScreenBox();
    const double across = std::max({0.0, bubble->x - button.right(), button.x - bubble->right()});
    const double upOrDown = std::max({0.0, bubble->y - button.top(), button.y - bubble->top()});
    EXPECT_LE(std::hypot(across, upOrDown), kBeside)
        << "the words at " << bubble->x << "," << bubble->y << " " << bubble->width << "x" << bubble->height
        << " stand far from the button at " << button.x << "," << button.y << " " << button.width << "x"
        << button.height;
}

/// In the wild map's lesson, where the keeper lights the spots and then a counter, a tap on the lit part goes on and a
/// tap on the map beside it is lost, as the spotlight keeps the player's touch on what it lights; so the words say
/// where to tap: "Tap to go on" had the player tap the map beside it, twice, for nothing.
TEST_P(FirstHourJourneyWildLesson, ATapOnWhatIsLitGoesOnAndATapBesideItIsLost) {
    takeTheCase();
    arrive(kCardLesson, 3);
    follow("guide_11010_1");
    await("the wild map", [] { return static_cast<bool>(FRAME_wild::ui()); });
    const engine::Size view = engine::Director::viewSize();
    for (const char* step : {"guide_11010_2", "guide_11010_3"}) {
        awaitHint(step);
        settle();
        const engine::Rect hole = find("pop_focus.5")->getScreenBox();
        const std::optional<engine::Rect> bubble = POP_hint::shownBox();
        ASSERT_TRUE(bubble) << step << " shows no words";
        std::optional<engine::Vec2> beside;
        for (const double across : {0.5, 0.7, 0.35, 0.85}) {
            for (const double up : {0.5, 0.7, 0.3}) {
                const engine::Vec2 point{view.width * across, view.height * up};
                if (!beside && !hole.contains(point) && !bubble->contains(point)) beside = point;
            }
        }
        ASSERT_TRUE(beside) << step << ": no place beside the spotlight and the words";
        for (int taps = 0; taps < 2; ++taps) {
            tap(*beside);
            settle();
        }
        EXPECT_EQ(HintManager::getHintID(), step) << "a tap beside the spotlight went on";
        EXPECT_TRUE(FRAME_wild::ui()) << "a tap beside the spotlight reached the map under it";
        tap(hole.center());
        settle();
        EXPECT_NE(HintManager::getHintID(), step) << "a tap on what is lit did not go on";
    }
}

/// The keeper's words as the card lesson begins, beside the warrior's portrait, and once the card is on, stand over no
/// camp character's head in sight, nor the mark of its task over it, wherever on her round Lily stands as they come:
/// they lay over Lily, who strolls about the camp, and her "!", as she passed where the words take their place; and,
/// with her to the left of the camp's fire, over the bard's head before the tavern, as the words took no narrower width
/// for a keeper.
TEST_P(FirstHourJourneyTavern, TheCardLessonsWordsLeaveTheCampsCharactersAndTheirMarksInSight) {
    constexpr int kLily = 10052;
    const TavernCase& given = takeTheCase();
    hireParty();
    arrive(1050);
    const auto expectHeadsClear = [&](const std::string& where) {
        const std::optional<engine::Rect> bubble = POP_hint::shownBox();
        ASSERT_TRUE(bubble) << "no lesson's words";
        int seen = 0;
        for (const Ref<Npc>& character : Npc::all()) {
            // Keepers count too, as the bard; a building stands on more than one tile, and a thing, as the camp's fire,
            // never turns.
            if (character->npcType != Npc::TYPE::NPC || character->size > 1 || character->one) continue;
            const std::optional<engine::Rect> marked = character->figureWithMarks(40);
            const std::optional<engine::Rect> face = character->faceOnScreen(40);
            if (!marked || !face) continue;
            ++seen;
            // Its head, from the chin up, and the marks over it.
            const engine::Rect figure{marked->x, face->y, marked->width, marked->top() - face->y};
            const engine::Rect common = bubble->intersection(figure);
            EXPECT_FALSE(common.width > 0.5 && common.height > 0.5)
                << where << ": the words at " << bubble->x << "," << bubble->y << " " << bubble->width << "x"
                << bubble->height << " over the head of " << character->data.text("name") << " at " << figure.x << ","
                << figure.y << " " << figure.width << "x" << figure.height;
        }
        EXPECT_GT(seen, 0) << "no camp character in sight";
    };
    // The words shown again with Lily on each tile of her round, and pictured once in each place that they take.
    TileSet round;
    const auto placeLilyAbout = [&](const std::string& name, const std::function<void()>& showWords) {
        const Ref<Npc> lily = Npc::getInstance(kLily);
        const Ref<Map> map = Map::current.lock();
        std::set<std::tuple<int, int, int>> places;
        for (const Ref<Tile>& tile : round) {
            if (tile->getWalk() != 0) continue;
            const MapPoint at = map->tileToMap(tile->x, tile->y);
            lily->draw(at.x, at.y, true);
            frames(2);
            showWords();
            settle();
            expectHeadsClear(fmt::format("{}, Lily at {},{}", name, tile->x, tile->y));
            const engine::Rect bubble = POP_hint::shownBox().value_or(engine::Rect{});
            const auto place =
                std::tuple{static_cast<int>(std::lround(bubble.x)), static_cast<int>(std::lround(bubble.y)),
                           static_cast<int>(std::lround(bubble.width))};
            if (places.insert(place).second) shot(fmt::format("{}_lily_{}_{}", name, tile->x, tile->y));
        }
        EXPECT_FALSE(places.empty()) << "Lily's round has no walkable tile";
    };
    const std::string shape = fmt::format("{}x{}_{}", given.width, given.height, given.language);
    const auto atStep = [&](const std::string& id) {
        const Ref<Npc> lily = Npc::getInstance(kLily);
        if (id == "guide_10020_1") {
            ASSERT_TRUE(lily && lily->patrolData && lily->patrolData->area) << "Lily does not stroll";
            round = *lily->patrolData->area;
            lily->stopPatrol();
            placeLilyAbout("card_lesson_begun_" + shape, [&] {
                POP_hint::openOnNode(find("frame_dungeon.headUI.heroHeads[1].touch"), "guide_10020_1");
            });
        }
        // Lily's stroll brings her to the left of the camp's fire, under the place of the words to come.
        if (id != "guide_10020_5") return;
        const engine::Size view = engine::Director::viewSize();
        const MapPoint at = Map::current.lock()->screenToMap({view.width * 0.3, view.height * 0.58}, true);
        lily->draw(at.x, at.y, true);
        ASSERT_TRUE(lily->tile && round.contains(lily->tile)) << "Lily off her round";
    };
    putOnTheCard(atStep, [&] {
        shot("card_lesson_done_" + shape);
        expectHeadsClear("Lily by the fire");
        placeLilyAbout("card_lesson_done_" + shape, [] { POP_hint::openOnCenter("guide_10020_6"); });
    });
}

TEST_F(FirstHourJourney, ALoginWithHalfAPartyLeadsBackToTheTavern) {
    arrive(1020, 2);
    // The wild map's button shows from the start, but waits for its lesson.
    tap("frame_dungeon.bottomUI.bt_wild");
    settle();
    EXPECT_THAT(takeToasts(), testing::ElementsAre("请先完成前序引导"));
    EXPECT_FALSE(FRAME_wild::ui());
    followTheArrows();
    follow("guide_1030_1");
    hire([](const proto::tavernOffer&) { return true; });
    awaitHint("guide_1040_1");
}

/// A newcomer whom the camp has not yet shown round its building sites.
class FirstHourJourneyTour : public FirstHourJourney {
protected:
    FirstHourJourneyTour() { introducesBuildings = true; }

    /// The id of the keeper's words once their bubble stands, or none when no words come.
    std::string nextWords() {
        if (!waitUntil([] { return HintManager::opening(); })) return "";
        settle();
        return HintManager::getHintID().value_or("");
    }

    /// The character of each building site that the tour is to show, by the words that it says there.
    static std::map<std::string, std::int64_t> sitesByWords() {
        std::map<std::string, std::int64_t> sites;
        for (const int tag : InfoBuilding::getBuildGuideList()) {
            if (const auto npc = InfoBuilding::getNpcByBuilding(tag))
                sites[InfoBuilding::getBuildingData(tag).current.text("build_hint")] = *npc;
        }
        return sites;
    }

    /// The characters of the map that are ringed as the goal of a guided walk is.
    static std::set<std::int64_t> ringedCharacters() {
        std::set<std::int64_t> ringed;
        for (const MapEventRef& event : MapEventManager::getEventByTagArray("npc")) {
            const Ref<Npc> npc = Npc::getByEvent(event->index);
            if (!npc) continue;
            const auto effects = npc->attachedEffects();
            if (std::ranges::any_of(effects,
                                    [](const auto& effect) { return effect->modelName == MiscConfig::guide_move_aim; }))
                ringed.insert(event->parsedInfo()["id"].integer());
        }
        return ringed;
    }
};

/// Back with two of the three hired, the camp tells no story of the tutorial at its entry, so it shows round its
/// building sites first, as it does at the first such entry of a player who plays straight on (after the first fight
/// of the wild); then it leads back to the tavern for the third hero. Other sites may stand in the view beside the one
/// that the keeper's words are about: that one is ringed while they show.
TEST_F(FirstHourJourneyTour, ALoginWithHalfAPartyIsShownRoundTheSitesAndThenLedBackToTheTavern) {
    arrive(1020, 2);
    const std::map<std::string, std::int64_t> siteOf = sitesByWords();
    std::vector<std::string> sites;
    for (std::string words = nextWords(); words.starts_with("build_") && sites.size() < 10; words = nextWords()) {
        sites.push_back(words);
        ASSERT_TRUE(siteOf.contains(words)) << words;
        EXPECT_EQ(ringedCharacters(), std::set{siteOf.at(words)}) << words;
        if (words == "build_furnace") shot("first_hour_tour_furnace");
        tapOutside();
        settle();
    }
    EXPECT_FALSE(sites.empty()) << "the camp did not show its building sites";
    EXPECT_TRUE(ringedCharacters().empty()) << "a site is still ringed after the tour";
    EXPECT_EQ(InfoGuide::getCurrent().id(), 1030) << "the tour moved the tutorial on";
    followTheArrows();
    follow("guide_1030_1");
    hire([](const proto::tavernOffer&) { return true; });
    awaitHint("guide_1040_1");
}

/// Led from the tour to the tavern across the plaza, the party walks round the bonfire: nobody stops, nor even steps,
/// in the fire, where the way on ran through it and a follower was left standing in its flames.
TEST_F(FirstHourJourneyTour, ThePartyLedFromTheTourToTheTavernWalksRoundTheBonfire) {
    setViewSize(1136, 640);
    arrive(1020, 2);
    for (std::string words = nextWords(); words.starts_with("build_"); words = nextWords()) {
        tapOutside();
        settle();
    }
    MapEventRef fire;
    for (const MapEventRef& npc : MapEventManager::getEventByTagArray("npc")) {
        if (npc->parsedInfo()["id"] == kBonfire) fire = npc;
    }
    ASSERT_TRUE(fire) << "the camp has no bonfire";
    const Ref<Tile> fireTile = Map::current->getTile(fire->x, fire->y);
    std::set<std::string> inTheFire;
    const auto arrivedOrBurnt = [&] {
        for (const Ref<Hero>& hero : TeamManager::getUnits()) {
            if (hero->tile == fireTile) inTheFire.insert(hero->getBattleName());
        }
        return HintManager::opening();
    };
    await("arrows", [] { return !arrowsInView().empty(); });
    for (int taps = 0; taps < 30 && !HintManager::opening(); ++taps) {
        const auto arrows = arrowsInView();
        if (arrows.empty()) {
            frames();
            continue;
        }
        walkTowards(arrows.front(), arrivedOrBurnt);
    }
    await("the party to stand", [] { return !Player::current->moving; });
    shot("first_hour_led_round_the_bonfire");
    EXPECT_TRUE(inTheFire.empty()) << StringUtil::join(std::vector(inTheFire.begin(), inTheFire.end()), ", ")
                                   << " walked through the fire";
}

class FirstHourJourneyAfterTheTour : public FirstHourJourneyTour,
                                     public testing::WithParamInterface<std::tuple<std::pair<int, int>, std::string>> {
};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyAfterTheTour,
                         testing::Combine(testing::Values(std::pair{1136, 640}, std::pair{960, 640},
                                                          std::pair{1280, 720}, std::pair{720, 720}),
                                          testing::Values("cn", "en")),
                         [](const auto& info) {
                             const auto& shape = std::get<0>(info.param);
                             return fmt::format("{}x{}_{}", shape.first, shape.second, std::get<1>(info.param));
                         });

/// Right after the camp's tour, Lily's words, said as the party passes her on the way to the gate, leave the way's
/// marks in sight, where they lay over the bonfire and the way's first arrow.
TEST_P(FirstHourJourneyAfterTheTour, LilysWordsLeaveTheWaysMarksInSight) {
    constexpr int kLily = 10052, kCampfire = 10061;
    const auto [shape, language] = GetParam();
    setLanguage(language);
    setWindowSize(shape.first, shape.second);
    arrive(kWildLesson, 3);
    for (std::string words = nextWords(); words.starts_with("build_"); words = nextWords()) {
        tapOutside();
        settle();
    }
    await("path", GuideManager::isGuideMove);
    await("arrows", [] { return !arrowsInView().empty(); });
    settle();
    // Where the way's marks are drawn, each by its picture.
    std::vector<engine::Rect> marks;
    ClipOnMap::iterateUnits([&](ClipOnMap& clip) {
        const auto mark = refOf(&clip).as<Unit>();
        if (!isMark(mark) || mark->tile == Player::current->tile) return;
        for (const auto& effect : mark->attachedEffects()) {
            if (effect->modelName.starts_with("guide_") && effect->isVisible() && effect->bmp)
                marks.push_back(effect->bmp->getPaintedScreenBox());
        }
    });
    ASSERT_FALSE(marks.empty()) << "no mark of the way is shown";
    const Ref<Npc> lily = Npc::getInstance(kLily);
    ASSERT_TRUE(lily && lily->isShown()) << "Lily is not in sight";
    lily->say(language == "cn" ? "我长大也要下深渊！" : "I'll go down there too, one day!", 600);
    wait(0.3);
    shot(fmt::format("first_hour_after_the_tour_{}x{}_{}", shape.first, shape.second, language));
    const engine::Rect words = lily->sayBallon->box->getScreenBox();
    const auto boxText = [](const engine::Rect& box) {
        return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", box.x, box.y, box.width, box.height);
    };
    for (const engine::Rect& mark : marks) {
        const engine::Rect common = words.intersection(mark);
        EXPECT_FALSE(common.width > 0.5 && common.height > 0.5)
            << "Lily's words at " << boxText(words) << " over a mark of the way at " << boxText(mark);
    }
    if (const Ref<Npc> fire = Npc::getInstance(kCampfire); fire && fire->bmp && fire->isShown()) {
        const engine::Rect flames = fire->bmp->getPaintedScreenBox();
        const engine::Rect common = words.intersection(flames);
        EXPECT_FALSE(common.width > 0.5 && common.height > 0.5)
            << "Lily's words at " << boxText(words) << " over the fire at " << boxText(flames);
    }
    lily->removeSay(true);
}

TEST_F(FirstHourJourney, ALoginWithAWholePartyLeadsOnToTheWildMap) {
    arrive(1030, 3);
    read("guide_1040_1");
    read("guide_1040_2");
    armTheWarrior();
    putOnTheCard();
    awaitHint("guide_11010_1");
}

TEST_F(FirstHourJourney, ALoginAfterTheNameLeadsToTheTavern) {
    arrive(1000);
    awaitHint("guide_1010_1");
}

TEST_F(FirstHourJourney, ALoginAfterSettingOutLeadsOnToTheWildMap) {
    hireParty();
    arrive(1040);
    armTheWarrior();
    putOnTheCard();
    awaitHint("guide_11010_1");
}

/// Saved at the card lesson without a card, as before the camp gave one, the account finds one at hand at its login.
TEST_F(FirstHourJourney, ALoginWithAnArmedWarriorLeadsToTheCardLesson) {
    hireParty();
    arrive(1050);
    putOnTheCard();
    awaitHint("guide_11010_1");
}

/// Saved with its card on, before the tutorial had the wild map's lesson, the account has that lesson and then the
/// gate; the lesson's end is counted once, although the tutorial goes on.
TEST_F(FirstHourJourney, ALoginWithACardOnLeadsThroughTheWildMapToTheGate) {
    CONFIG.is_ta = true;
    arrive(kCardLesson, 3);
    learnTheWildMap();
    followTheArrows();
    awaitHint("guide_12010_1");
    std::vector<std::int64_t> milestones;
    for (const Value& event : engine::desktop_host::callsTo("taTrack")) {
        if (event["trackName"].text() == "guide_detail") milestones.push_back(event["id"].integer());
    }
    EXPECT_THAT(milestones, testing::Contains(15500).Times(1)) << "the wild map's milestone was not counted";
}

TEST_F(FirstHourJourney, ALoginAfterTheWildMapLeadsStraightToTheGate) {
    arrive(kWildLesson, 3);
    followTheArrows();
    awaitHint("guide_12010_1");
    // The arrow that stays at the leader's feet points at the gate that the party has reached.
    const auto effects = Player::current->attachedEffects();
    const auto arrow = std::ranges::find_if(
        effects, [](const Ref<Effect>& effect) { return effect->modelName == MiscConfig::guide_move_aura_effect; });
    ASSERT_NE(arrow, effects.end()) << "no arrow at the leader's feet";
    const Ref<Npc> gate = Npc::getInstance(kAbyssGate);
    ASSERT_TRUE(gate);
    shot("first_hour_gate_reached");
    const engine::Vec2 toGate =
        gate->bmp->getScreenBox().center() - Map::current->mapToScreen(Player::current->position());
    // The picture points down, and a turn goes clockwise.
    const double bearing = -90 - (*arrow)->getRotation();
    const double off = std::remainder(bearing - engine::toDegrees(std::atan2(toGate.y, toGate.x)), 360);
    EXPECT_LT(std::abs(off), 60) << "the arrow points " << off << " degrees away from the gate";
}

/// The goal "Follow the arrows to the gate" walks the party to the gate when its words are tapped, as the next layer's
/// goal does after the tutorial: the tap did nothing and said nothing.
TEST_F(FirstHourJourney, TheGoalOfTheGateWalksThePartyThere) {
    setLanguage("en");
    arrive(kWildLesson, 3);
    await("path", GuideManager::isGuideMove);
    settle();
    const std::string chip = "frame_dungeon.headUI.com_main_guide";
    ASSERT_TRUE(isShown(chip));
    ASSERT_EQ(text(chip + ".flag_text"), "Follow the arrows to the gate");
    const int fromX = Player::current->tile->x, fromY = Player::current->tile->y;
    tap(chip + ".flag_text");
    EXPECT_TRUE(waitUntil([] { return Player::current->moving; }, 1)) << "the party does not set off";
    EXPECT_TRUE(waitUntil([] { return HintManager::getHintID() == "guide_12010_1"; }, 40))
        << "the party did not reach the gate's lesson";
    shot("first_hour_goal_walks_to_the_gate");
    const Ref<Npc> gate = Npc::getInstance(kTheGate);
    ASSERT_TRUE(gate && gate->tile) << "no gate in sight";
    const auto tilesFrom = [&](int x, int y) { return std::abs(x - gate->tile->x) + std::abs(y - gate->tile->y); };
    EXPECT_LT(tilesFrom(Player::current->tile->x, Player::current->tile->y), tilesFrom(fromX, fromY))
        << "the party is no nearer the gate";
}

class FirstHourJourneyGate : public FirstHourJourney, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyGate, testing::Values(1136, 960));

/// The gate's lesson, whose words point at the gate's Descend, leaves the gatekeeper at his post beside the gate in
/// sight: its bubble once lay over him, from his shoulders down.
TEST_P(FirstHourJourneyGate, TheGatesLessonLeavesTheGatekeeperInSight) {
    setViewSize(GetParam(), 640);
    reachTheGatesLesson();
    shot(fmt::format("first_hour_gate_lesson_{}", GetParam()));
    const std::optional<engine::Rect> bubble = POP_hint::shownBox();
    ASSERT_TRUE(bubble) << "no lesson's words";
    const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
    ASSERT_TRUE(keeper);
    const std::optional<engine::Rect> figure = keeper->figureOnScreen(40);
    ASSERT_TRUE(figure) << "the gatekeeper is not in sight";
    expectWordsClearOf(*bubble, *figure, "the gatekeeper");
}

class FirstHourJourneyGateRing : public FirstHourJourney, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    /// The gate's lesson open at the shape, in English at 1280 wide.
    void openTheGatesLesson() {
        const auto [width, height] = GetParam();
        if (width == 1280) setLanguage("en");
        setWindowSize(width, height);
        reachTheGatesLesson();
        settle();
    }
};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyGateRing,
                         testing::Values(std::pair{1280, 720}, std::pair{1136, 640}, std::pair{960, 640},
                                         std::pair{720, 720}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.first, info.param.second); });

/// In the gate's lesson the gate's ring, whose Descend the lesson points at, opens beside the gate: it opened some 450
/// px off to the right, over the trees at the view's edge.
TEST_P(FirstHourJourneyGateRing, TheGatesRingOpensBesideTheGateInItsLesson) {
    constexpr double kBesideIt = 120;
    const auto [width, height] = GetParam();
    openTheGatesLesson();
    shot(fmt::format("first_hour_gate_ring_{}x{}", width, height));
    const Ref<NAV_base> ring = FRAME_dungeon::instance.lock()->npcUI.lock().as<NAV_base>();
    const Ref<Npc> gate = Npc::getInstance(kAbyssGate);
    ASSERT_TRUE(ring && gate) << "no ring open, or no gate";
    ASSERT_EQ(ring->npc, gate) << "the ring that opened is not the gate's";
    const std::optional<engine::Rect> figure = gate->figureOnScreen(0);
    ASSERT_TRUE(figure) << "the gate is not in sight";
    const double apart = testing_geometry::ringApart(ring->buttonBoxes(), *figure);
    EXPECT_LE(apart, kBesideIt) << "the gate's ring opened " << apart << " px from the gate at " << figure->x << ","
                                << figure->y << " " << figure->width << "x" << figure->height;
}

/// The gate's lesson speaks of the gate whose Descend it points at, and its words leave the gate in sight: they lay
/// over the arch's upper half at 960 wide, and over its left half and the crystal at 1280 wide.
TEST_P(FirstHourJourneyGateRing, TheGatesLessonsWordsLeaveTheGateInSight) {
    const auto [width, height] = GetParam();
    openTheGatesLesson();
    shot(fmt::format("first_hour_gate_words_{}x{}", width, height));
    const std::optional<engine::Rect> words = POP_hint::shownBox();
    ASSERT_TRUE(words) << "no lesson's words";
    const Ref<Npc> gate = Npc::getInstance(kAbyssGate);
    ASSERT_TRUE(gate);
    const std::optional<engine::Rect> arch = gate->figureOnScreen(0);
    ASSERT_TRUE(arch) << "the gate is not in sight";
    expectWordsClearOf(*words, *arch, "the gate");
}

class FirstHourJourneyArrowsToDescend
    : public FirstHourJourney,
      public testing::WithParamInterface<std::tuple<std::pair<int, int>, std::string>> {};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyArrowsToDescend,
                         testing::Combine(testing::Values(std::pair{1136, 640}, std::pair{960, 640},
                                                          std::pair{1280, 720}, std::pair{720, 720}),
                                          testing::Values("cn", "en")),
                         [](const auto& info) {
                             const auto& shape = std::get<0>(info.param);
                             return fmt::format("{}x{}_{}", shape.first, shape.second, std::get<1>(info.param));
                         });

/// The lesson of the gate begun on the camp's east road, the arrows led to the step's right side; a newcomer who then
/// came down the road to the keeper's side and taps, again and again, the arrow furthest along the way that is in
/// sight stops where the gate's ring, with its Descend, opens. The last marks lay behind the keeper, who is drawn over
/// them, and the party stood at his side with his task's ring open and no arrow left to tap.
TEST_P(FirstHourJourneyArrowsToDescend, TappingTheArrowsEndsWhereTheGatesRingOpens) {
    constexpr TilePos kEastRoad{38, 17}, kBeforeTheKeeper{17, 15};
    const auto [shape, language] = GetParam();
    setLanguage(language);
    setWindowSize(shape.first, shape.second);
    arrive(kWildLesson, 3);
    await("path", GuideManager::isGuideMove);
    const auto standAt = [&](TilePos tile) {
        const MapPoint at = Map::current->tileToMap(tile.x, tile.y);
        Player::current->draw(at.x, at.y, true);
        Player::current->fillTrain();
        Player::current->checkTrain();
        settle();
    };
    // The lesson's way is drawn from where the party stands as it begins.
    standAt(kEastRoad);
    GuideManager::removeGuideMove();
    await("path", GuideManager::isGuideMove);
    standAt(kBeforeTheKeeper);
    const std::string name = fmt::format("first_hour_arrows_to_descend_{}x{}_{}", shape.first, shape.second, language);
    shot(name + "_before_the_keeper");
    int taps = 0;
    for (; taps < 30; ++taps) {
        const std::optional<engine::Vec2> furthest = furthestArrowInView();
        if (!furthest) break;
        walkTowards(*furthest, [] { return false; });
        settle();
    }
    frames(120);
    shot(name);
    const Ref<Npc> gate = Npc::getInstance(kAbyssGate);
    ASSERT_TRUE(gate && gate->tile) << "no gate in sight";
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    const auto whose = ring ? ring->npc.as<Npc>() : nullptr;
    const Tile& here = *Player::current->tile;
    EXPECT_EQ(whose, gate) << "after " << taps << " taps the party stopped at " << here.x << "," << here.y
                           << ", before the gate at " << gate->tile->x << "," << gate->tile->y << ", with "
                           << (whose ? fmt::format("the ring of {}", whose->data.id()) : "no ring") << " open";
    EXPECT_EQ(HintManager::getHintID().value_or("none"), "guide_12010_1") << "the gate's lesson did not open";
}

/// The lesson of the gate begun where the tour leaves the party, a newcomer who takes the ring at the way's end for
/// the gate's own and taps, again and again, the furthest ARROW in sight stops on the last one, where the gate's ring
/// opens. The last arrow lay two tiles short of the ring, outside the tiles round the gate, and no ring came. On the
/// way no mark lies under the camp's fire, which was drawn over the first two.
TEST_P(FirstHourJourneyArrowsToDescend, TappingOnlyTheArrowsEndsWhereTheGatesRingOpens) {
    const auto [shape, language] = GetParam();
    setLanguage(language);
    setWindowSize(shape.first, shape.second);
    arrive(kWildLesson, 3);
    await("path", GuideManager::isGuideMove);
    settle();
    std::set<std::string> hidden;
    int taps = 0;
    for (; taps < 30; ++taps) {
        std::ranges::copy(marksUnderAProp(), std::inserter(hidden, hidden.end()));
        const std::optional<engine::Vec2> furthest = furthestArrowInView(true);
        if (!furthest) break;
        walkTowards(*furthest, [] { return false; });
        settle();
    }
    frames(120);
    shot(fmt::format("first_hour_arrows_only_to_descend_{}x{}_{}", shape.first, shape.second, language));
    EXPECT_TRUE(hidden.empty()) << "marks of the way drawn under a prop: "
                                << StringUtil::join(std::vector(hidden.begin(), hidden.end()), "; ");
    const Ref<Npc> gate = Npc::getInstance(kAbyssGate);
    ASSERT_TRUE(gate && gate->tile) << "no gate in sight";
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    const auto whose = ring ? ring->npc.as<Npc>() : nullptr;
    const Tile& here = *Player::current->tile;
    EXPECT_EQ(whose, gate) << "after " << taps << " taps the party stopped at " << here.x << "," << here.y
                           << ", before the gate at " << gate->tile->x << "," << gate->tile->y << ", with "
                           << (whose ? fmt::format("the ring of {}", whose->data.id()) : "no ring") << " open";
    EXPECT_EQ(HintManager::getHintID().value_or("none"), "guide_12010_1") << "the gate's lesson did not open";
}

/// A newcomer who follows the arrows up the camp's way and stops on it a few tiles before the gate, where no ring
/// opens yet, sees the whole gate, arch and crystal, and the gatekeeper beside it with his task's mark, clear of the
/// HUD: at 720x720 and 960x640, five tiles before it, the arch lay under the counters' two rows.
TEST_P(FirstHourJourneyArrowsToDescend, ThePartyOnTheArrowsWaySeesTheGateAndItsKeeperWholeFromFiveTilesBeforeIt) {
    constexpr int kFrom = 5;
    const auto [shape, language] = GetParam();
    setLanguage(language);
    setWindowSize(shape.first, shape.second);
    arrive(kWildLesson, 3);
    await("path", GuideManager::isGuideMove);
    const Ref<Unit> aim = aimOfThePath();
    ASSERT_TRUE(aim && aim->tile) << "the way has no end";
    // The tiles of the way that a tap on its end walks, the furthest from its end first, as the party comes up.
    const MapPoint end = Map::current->tileToMap(*aim->tile);
    std::vector<std::pair<int, Ref<Tile>>> way;
    for (const Ref<Tile>& step : MapUtils::getPathClose(end.x, end.y)) {
        const int apart = std::abs(step->x - aim->tile->x) + std::abs(step->y - aim->tile->y);
        if (apart <= 2 * kFrom) way.emplace_back(apart, step);
    }
    std::ranges::sort(way, std::greater{}, [](const auto& step) { return step.first; });
    ASSERT_FALSE(way.empty());
    ASSERT_TRUE(restOn(*way.front().second));
    const Ref<Npc> gate = Npc::getInstance(kAbyssGate);
    ASSERT_TRUE(gate && gate->tile) << "no gate near the way's end";
    const int gateX = gate->tile->x, gateY = gate->tile->y, last = std::max(1, gate->size) - 1;
    const auto tilesOff = [&](const Tile& tile) {
        const auto off = [](int at, int first, int end) { return at < first ? first - at : std::max(0, at - end); };
        return std::max(off(tile.x, gateX, gateX + last), off(tile.y, gateY, gateY + last));
    };
    for (auto& step : way) step.first = tilesOff(*step.second);
    std::erase_if(way, [](const auto& step) { return step.first < 1 || step.first > kFrom; });
    ASSERT_FALSE(way.empty()) << "no step of the way within " << kFrom << " tiles of the gate";
    const std::string name = fmt::format("first_hour_way_to_the_gate_{}x{}_{}", shape.first, shape.second, language);
    std::vector<std::string> cut;
    int judged = 0;
    for (const auto& [off, tile] : way) {
        ASSERT_TRUE(restOn(*tile));
        const auto ring = FRAME_dungeon::instance->npcUI.lock();
        if (ring && ring->isShown()) break;
        ++judged;
        const engine::Size view = engine::Director::viewSize();
        const auto isClear = [&](const std::optional<engine::Rect>& box) {
            return box && box->x >= 0 && box->y >= 0 && box->right() <= view.width && box->top() <= view.height &&
                   std::ranges::none_of(ports::hudArea().parts, [&](const engine::Rect& part) {
                       const engine::Rect common = part.intersection(*box);
                       return common.width > 0 && common.height > 0;
                   });
        };
        const auto where = [](const std::optional<engine::Rect>& box) {
            return box ? fmt::format("{:.0f}..{:.0f}, {:.0f}..{:.0f}", box->x, box->right(), box->y, box->top())
                       : std::string("out of sight");
        };
        // The gate, and the gatekeeper who stands beside it with the mark of his task.
        const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
        const std::optional<engine::Rect> whole = gate->buildingOnScreen();
        const std::optional<engine::Rect> him = keeper ? keeper->figureWithMarks(0) : std::nullopt;
        if (isClear(whole) && isClear(him)) continue;
        if (cut.empty()) shot(name + "_cut");
        cut.push_back(fmt::format("{} tiles before it, at {},{}: the gate at {}, the gatekeeper at {}", off, tile->x,
                                  tile->y, where(whole), where(him)));
    }
    shot(name);
    EXPECT_GE(judged, 1) << "no step of the way judged before a ring opened";
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// How a newcomer walks the camp's way to the gate: tapping the farthest arrow in sight each time, or each in turn.
class FirstHourJourneyArrowsWalk
    : public FirstHourJourney,
      public testing::WithParamInterface<std::tuple<std::pair<int, int>, std::string, std::string>> {};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyArrowsWalk,
                         testing::Combine(testing::Values(std::pair{1136, 640}, std::pair{960, 640},
                                                          std::pair{1280, 720}, std::pair{720, 720}),
                                          testing::Values("cn", "en"), testing::Values("farthest", "each")),
                         [](const auto& info) {
                             const auto& shape = std::get<0>(info.param);
                             return fmt::format("{}x{}_{}_{}", shape.first, shape.second, std::get<1>(info.param),
                                                std::get<2>(info.param));
                         });

/// A newcomer who walks the camp's way to the gate by its arrows, from where the tour leaves the party, sees every hero
/// of the party, and none that the view shows whole under the HUD, all the way, as it walks (looked at every half
/// second) and where it stops; and from as near the gate as a party that stands sees the whole gate (four tiles where
/// the counters take two rows along the top, five where they take one), the gate and its keeper with his task's mark
/// whole and clear of the HUD too. Four tiles before it, as the party walked on, the arch was under the counters; two
/// arrows before it the party stood at the view's foot with its last hero under the chat strip.
TEST_P(FirstHourJourneyArrowsWalk, WalkingTheArrowsKeepsThePartyAndTheGateClearOfTheHud) {
    constexpr double kLook = 0.5;
    const auto [shape, language, walk] = GetParam();
    setLanguage(language);
    setWindowSize(shape.first, shape.second);
    arrive(kWildLesson, 3);
    await("path", GuideManager::isGuideMove);
    settle();
    const int from = engine::Director::viewSize().width < 1136 ? 4 : 5;
    const auto tilesToTheGate = [](const Npc& gate, const Tile& tile) {
        const int last = std::max(1, gate.size) - 1;
        const auto off = [](int at, int first, int end) { return at < first ? first - at : std::max(0, at - end); };
        return std::max(off(tile.x, gate.tile->x, gate.tile->x + last), off(tile.y, gate.tile->y, gate.tile->y + last));
    };
    const auto where = [](const engine::Rect& box) {
        return fmt::format("{:.0f}..{:.0f}, {:.0f}..{:.0f}", box.x, box.right(), box.y, box.top());
    };
    const auto isUnder = [](const engine::Rect& box, const std::vector<engine::Rect>& hud) {
        return std::ranges::any_of(hud, [&](const engine::Rect& part) {
            const engine::Rect common = part.intersection(box);
            return common.width > 0 && common.height > 0;
        });
    };
    const auto isInSight = [](const engine::Rect& box) {
        const engine::Rect shown = box.intersection({{}, engine::Director::viewSize()});
        return shown.width > 0 && shown.height > 0;
    };
    const auto isClearOf = [&](const engine::Rect& box, const std::vector<engine::Rect>& hud) {
        const engine::Size view = engine::Director::viewSize();
        return box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height && !isUnder(box, hud);
    };
    const std::string name =
        fmt::format("first_hour_arrows_walk_{}x{}_{}_{}", shape.first, shape.second, language, walk);
    std::set<std::string> faults;
    const auto look = [&](const char* how) {
        const HudArea hud = ports::hudArea();
        const Tile& here = *Player::current->tile;
        const std::size_t before = faults.size();
        const std::vector<Ref<Hero>> team = TeamManager::getTeam();
        for (std::size_t one = 0; one < team.size(); ++one) {
            const auto figure = team[one]->figureOnScreen(0);
            if (!figure || !isInSight(*figure) || (isClearOf(*figure, {}) && isUnder(*figure, hud.drawn)))
                faults.insert(
                    fmt::format("{} at {},{}: hero {} {}", how, here.x, here.y, one,
                                figure ? "under the HUD or out of sight at " + where(*figure) : "out of sight"));
        }
        const Ref<Npc> gate = Npc::getInstance(kAbyssGate);
        const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
        if (gate && gate->tile && tilesToTheGate(*gate, here) <= from) {
            const std::optional<engine::Rect> arch = gate->buildingOnScreen();
            const std::optional<engine::Rect> him = keeper ? keeper->figureWithMarks(0) : std::nullopt;
            for (const auto& [what, box] : {std::pair{"the gate", arch}, std::pair{"the gatekeeper", him}}) {
                if (!box || !isClearOf(*box, hud.parts))
                    faults.insert(fmt::format("{} at {},{}, {} tiles before the gate: {} {}", how, here.x, here.y,
                                              tilesToTheGate(*gate, here), what,
                                              box ? "under the HUD or cut at " + where(*box) : "out of sight"));
            }
        }
        if (faults.size() > before && before == 0) shot(name + "_cut");
    };
    int taps = 0;
    for (; taps < 30; ++taps) {
        const std::optional<engine::Vec2> arrow = arrowAhead(walk == "each");
        if (!arrow) break;
        tap(*arrow);
        if (!waitUntil([] { return Player::current->moving; }, kSetOffSeconds)) continue;
        for (double walked = 0; Player::current->moving && walked < kLongestWalkSeconds; walked += kLook) {
            wait(kLook);
            if (Player::current->moving) look("walking");
        }
        settle();
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); })) << "the view does not come to rest";
        look("standing");
    }
    shot(name);
    const Ref<Npc> gate = Npc::getInstance(kAbyssGate);
    ASSERT_TRUE(gate && gate->tile) << "no gate in sight";
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    EXPECT_EQ(ring ? ring->npc.as<Npc>() : nullptr, gate) << "after " << taps << " taps the gate's ring is not open";
    EXPECT_THAT(faults, testing::IsEmpty());
}

class FirstHourJourneyGateArrival : public FirstHourJourney, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    /// The backing panel of the ring open, if any: it reaches from the ring's left to the view's right edge, so the
    /// gate's ring, open beside the gate, lays it over the gatekeeper and the party.
    static Ref<engine::Node> ringPanel() {
        const auto hud = FRAME_dungeon::instance.lock();
        const Ref<NAV_base> ring = hud ? hud->npcUI.lock().as<NAV_base>() : nullptr;
        if (!ring) return nullptr;
        for (const Ref<engine::Node>& child : ring->getChildren()) {
            const auto layout = child.as<UILayout>();
            if (layout && layout->ui_title == "nav__mask" && layout->isShown()) return child;
        }
        return nullptr;
    }

    /// How much the ring's backing panel, if one is open, darkens the map behind the gatekeeper: the brightness of his
    /// box with him and the party hidden, under the panel and without it (1 where no panel is open).
    static double shadeOfThePanel(const std::function<std::vector<engine::Color>(const std::string&)>& seen,
                                  const std::function<void(bool)>& showParty, Npc& keeper) {
        const Ref<engine::Node> panel = ringPanel();
        if (!panel) return 1;
        const auto brightness = [](const std::vector<engine::Color>& colours) {
            double sum = 0;
            for (const engine::Color& colour : colours) sum += colour.r + colour.g + colour.b;
            return sum;
        };
        showParty(false);
        keeper.setVisible(false);
        const double shaded = brightness(seen("_without_both"));
        panel->setVisible(false);
        const double bare = brightness(seen("_without_both_or_panel"));
        panel->setVisible(true);
        keeper.setVisible(true);
        showParty(true);
        return bare > 0 ? std::clamp(shaded / bare, 0.25, 1.0) : 1;
    }

    /// The gatekeeper's box, point by point, as drawn with parts of the scene hidden.
    struct Pictures {
        const std::vector<engine::Color>& bareWithHim; // the map alone, and he on it
        const std::vector<engine::Color>& bare;        // the map alone
        const std::vector<engine::Color>& shown;       // all that is drawn
        const std::vector<engine::Color>& partyAlone;  // all but him
        const std::vector<engine::Color>& neither;     // all but him and the party
        const std::vector<engine::Color>& keeperAlone; // all but the party
    };
    struct Counts {
        int painted = 0, showing = 0, under = 0, through = 0;
    };

    /// Of the points that his picture paints on the bare map, those where his colours still come through; of the
    /// points where a hero is drawn over him, those where he shows. A difference counts above 30, shrunk by as much
    /// as the ring's panel shades the map.
    static Counts countWhereHeShows(const Pictures& pictures, double shade) {
        const auto differBy = [](double least) {
            return [least](const engine::Color& one, const engine::Color& other) {
                return std::abs(one.r - other.r) + std::abs(one.g - other.g) + std::abs(one.b - other.b) > least;
            };
        };
        const auto differ = differBy(30 * shade);
        Counts counts;
        for (std::size_t at = 0; at < pictures.shown.size(); ++at) {
            if (differBy(30)(pictures.bareWithHim[at], pictures.bare[at])) {
                ++counts.painted;
                counts.showing += differ(pictures.shown[at], pictures.partyAlone[at]);
            }
            if (!differ(pictures.keeperAlone[at], pictures.neither[at]) ||
                !differ(pictures.partyAlone[at], pictures.neither[at]))
                continue;
            ++counts.under;
            counts.through += differ(pictures.shown[at], pictures.partyAlone[at]);
        }
        return counts;
    }

    /// The gatekeeper shows wherever a hero of the party is drawn over him: at most points of his picture that a hero
    /// covers, his own colours still come through. The ring's backing panel darkens the keeper and the heroes alike,
    /// and with them every difference between their colours: the least difference that tells them apart shrinks by
    /// as much as the panel darkens the map behind him. Where no hero stands over him, he still shows at most of the
    /// points his picture paints on the bare map: nothing of the HUD, the ring or the party hides him.
    void expectTheGatekeeperInSight(const std::string& arrival) {
        const auto [width, height] = GetParam();
        frames(30);
        const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
        ASSERT_TRUE(keeper && keeper->isShown()) << "the gatekeeper is not in sight";
        const std::vector<Ref<Hero>> party = Player::current->getTrainUnits();
        const engine::Rect box = keeper->bmp->getScreenBox();
        const std::string name = fmt::format("first_hour_gatekeeper_{}_{}x{}", arrival, width, height);
        const auto seen = [&](const std::string& which) {
            shot(name + which);
            std::vector<engine::Color> colours;
            for (double y = box.y; y < box.top(); y += 2) {
                for (double x = box.x; x < box.right(); x += 2) colours.push_back(pixel({x, y}));
            }
            return colours;
        };
        const auto showParty = [&](bool shown) {
            for (const Ref<Hero>& hero : party) hero->setVisible(shown);
        };
        const double shade = shadeOfThePanel(seen, showParty, *keeper);
        // The points that his picture paints, on the map with the HUD, the ring and the party hidden.
        const Ref<FRAME_dungeon> hud = FRAME_dungeon::instance.lock();
        ASSERT_TRUE(hud);
        showParty(false);
        hud->setVisible(false);
        const auto bareWithHim = seen("_bare");
        keeper->setVisible(false);
        const auto bare = seen("_bare_without_him");
        keeper->setVisible(true);
        hud->setVisible(true);
        showParty(true);
        const auto shown = seen("");
        keeper->setVisible(false);
        const auto partyAlone = seen("_without_him");
        showParty(false);
        const auto neither = seen("_without_both");
        keeper->setVisible(true);
        const auto keeperAlone = seen("_alone");
        showParty(true);
        const auto [painted, showing, under, through] =
            countWhereHeShows({bareWithHim, bare, shown, partyAlone, neither, keeperAlone}, shade);
        std::string places;
        for (const Ref<Hero>& hero : party) places += fmt::format(" {},{}", hero->tile->x, hero->tile->y);
        ASSERT_GT(painted, 0) << "the gatekeeper's picture paints nothing on the bare map";
        EXPECT_GE(through, under * 3 / 4)
            << "the party at" << places << " hides the gatekeeper at " << keeper->tile->x << "," << keeper->tile->y
            << " at " << under - through << " of the " << under << " points where a hero is drawn over him"
            << " (the ring's panel shades the map to " << shade << ")";
        EXPECT_GE(showing, painted * 3 / 4)
            << "the gatekeeper at " << keeper->tile->x << "," << keeper->tile->y << " shows at " << showing
            << " of the " << painted << " points his picture paints, the party at" << places << ", " << under
            << " of them under a hero (the ring's panel shades the map to " << shade << ")";
    }
};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyGateArrival,
                         testing::Values(std::pair{1136, 640}, std::pair{960, 640}, std::pair{720, 720}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.first, info.param.second); });

/// The party that the arrows lead to the gate leaves the gatekeeper beside it in sight.
TEST_P(FirstHourJourneyGateArrival, ThePartyThatTheArrowsLeadToTheGateLeavesTheGatekeeperInSight) {
    setWindowSize(GetParam().first, GetParam().second);
    arrive(kWildLesson, 3);
    followTheArrows();
    awaitHint("guide_12010_1");
    expectTheGatekeeperInSight("by_the_arrows");
}

/// The party that walks up to the gatekeeper for his task leaves him in sight: a hero had come to a stop before him
/// and hid him.
TEST_P(FirstHourJourneyGateArrival, ThePartyThatWalksUpToTheGatekeeperLeavesHimInSight) {
    setWindowSize(GetParam().first, GetParam().second);
    skipsTutorial = true;
    hireParty();
    standInCamp();
    walkUpByTaps(kGatekeeper);
    expectTheGatekeeperInSight("up_to_him");
}

/// The task box under the heroes breaks its line before the place that it sends the party to, not inside its name.
TEST_F(FirstHourJourney, TheTaskBoxKeepsThePlaceItSendsThePartyToOnOneLine) {
    arrive(kCardLesson, 3);
    awaitHint("guide_11010_1");
    const auto chip = find("frame_dungeon.headUI.com_main_guide").as<UILayout>();
    ASSERT_TRUE(chip && chip->isShown());
    const std::vector<std::string> lines = linesOnFlag(*chip, "flag_text");
    ASSERT_GT(lines.size(), 1U) << "the box's text no longer wraps, so this shows nothing";
    EXPECT_TRUE(lines.back().ends_with("野猪林")) << StringUtil::join(lines, " / ");
    expectNamesWhole(lines, "the task box");
}

namespace {

/// How the picture in a slot fills it: the share of the slot that it covers, the share of the slot's middle, and how
/// many colours the middle shows. A face fills the middle with eyes and a mouth; a crop that missed it leaves the
/// middle bare, shows a dot, or one colour of the body. How far the picture reaches from the middle to each side tells
/// a head that the slot cuts on one side, while it leaves the other bare, from one that stands in the middle.
struct Framing {
    double covered = 0;
    double middleCovered = 0;
    std::size_t middleColours = 0;
    double left = 0;
    double right = 0;
    double up = 0;
    double down = 0;
    /// The share of each edge of the slot that the picture runs over: where it is cut off.
    double cutLeft = 0;
    double cutRight = 0;
    double cutTop = 0;
    double cutBottom = 0;

    /// An edge that the picture runs along for more than this share of it cuts it.
    static constexpr double kCut = 0.2;

    /// Wider than the slot to both sides, as a figure that faces the viewer may be: it fills the slot.
    [[nodiscard]] bool isWiderThanItsSlot() const { return cutLeft > kCut && cutRight > kCut; }

    /// Where a face is cut: a portrait shows a monster looking right, and may run out of its slot at its back and at
    /// the bottom, where its body goes on; not at its front nor at its crown, unless it is wider than the slot to both
    /// sides (a figure that faces the viewer), and then evenly. Empty where it is not.
    [[nodiscard]] std::string cutAtItsFace() const {
        constexpr double kUneven = 0.25;
        const auto at = [&] {
            return fmt::format("cut {:.2f} at the left, {:.2f} at the right, {:.2f} at the top, {:.2f} at the bottom",
                               cutLeft, cutRight, cutTop, cutBottom);
        };
        if (isWiderThanItsSlot())
            return std::abs(cutLeft - cutRight) > kUneven ? "cut unevenly at both sides: " + at() : "";
        if (cutRight > kCut) return "cut at its front: " + at();
        if (cutTop > kCut) return "cut at its crown: " + at();
        return "";
    }

    /// A face stands off the middle when it reaches less than two thirds as far to one side as to the other.
    [[nodiscard]] bool isOffCentre() const {
        constexpr double kLeast = 0.65;
        return std::min(left, right) < kLeast * std::max(left, right) ||
               std::min(up, down) < kLeast * std::max(up, down);
    }
};

/// The notices on the screen, in the order that they came.
std::vector<Ref<UILayout>> noticesUnder(const Ref<engine::Node>& node) {
    std::vector<Ref<UILayout>> found;
    for (const auto& child : node->getChildren()) {
        const auto layout = child.as<UILayout>();
        if (layout && layout->ui_title == "pop_caution_one" && layout->isShown()) found.push_back(layout);
        std::ranges::move(noticesUnder(child), std::back_inserter(found));
    }
    return found;
}

/// Where a picture's pixels reach in the part of its canvas that it is shown in, and how many of them lie on each edge
/// of it: left, right, top, bottom.
struct Reach {
    int leftmost;
    int rightmost = 0;
    int lowest;
    int highest = 0;
    std::array<int, 4> edges{};
};

Reach reachOf(const engine::Image& image, int left, int bottom, engine::Size shown) {
    const int width = static_cast<int>(shown.width);
    const int height = static_cast<int>(shown.height);
    Reach reach{.leftmost = width, .lowest = height};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (image.at(left + x, bottom + y).a == 0) continue;
            reach.leftmost = std::min(reach.leftmost, x);
            reach.rightmost = std::max(reach.rightmost, x + 1);
            reach.lowest = std::min(reach.lowest, y);
            reach.highest = std::max(reach.highest, y + 1);
            reach.edges[0] += x == 0;
            reach.edges[1] += x == width - 1;
            reach.edges[2] += y == 0;
            reach.edges[3] += y == height - 1;
        }
    }
    return reach;
}

Framing framingOf(engine::Node& picture) {
    const engine::Size size = picture.getScreenBox().size();
    const int width = static_cast<int>(std::lround(size.width));
    const int height = static_cast<int>(std::lround(size.height));
    engine::RenderTexture canvas(width, height);
    const engine::Vec2 place = picture.getPosition();
    picture.setPosition(size.width / 2, size.height / 2);
    canvas.draw(picture);
    // The picture is drawn in the middle of its node's box, which may be larger than it: it is measured in what it
    // takes of the slot, so that a picture cut by its own edge is seen to be.
    const engine::Size drawn = engine::drawnBox(picture).size();
    picture.setPosition(place);
    const engine::Image image = canvas.toImage();
    const int shownWidth = std::min(width, static_cast<int>(std::lround(drawn.width)));
    const int shownHeight = std::min(height, static_cast<int>(std::lround(drawn.height)));
    const int left = (width - shownWidth) / 2;
    const int bottom = (height - shownHeight) / 2;
    int covered = 0;
    int middle = 0;
    int middleCovered = 0;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < shownHeight; ++y) {
        for (int x = 0; x < shownWidth; ++x) {
            const engine::Pixel& pixel = image.at(left + x, bottom + y);
            const bool inMiddle =
                std::abs(x - shownWidth / 2) < shownWidth / 6 && std::abs(y - shownHeight / 2) < shownHeight / 6;
            covered += pixel.a > 0;
            middle += inMiddle;
            if (!inMiddle || pixel.a == 0) continue;
            ++middleCovered;
            colours.insert((pixel.r / 16U) << 8U | (pixel.g / 16U) << 4U | pixel.b / 16U);
        }
    }
    const Reach reach =
        reachOf(image, left, bottom, {static_cast<double>(shownWidth), static_cast<double>(shownHeight)});
    const double across = std::max(1, shownWidth);
    const double along = std::max(1, shownHeight);
    return {.covered = static_cast<double>(covered) / (across * along),
            .middleCovered = static_cast<double>(middleCovered) / std::max(1, middle),
            .middleColours = colours.size(),
            .left = across / 2 - reach.leftmost,
            .right = reach.rightmost - across / 2,
            .up = along / 2 - reach.lowest,
            .down = reach.highest - along / 2,
            .cutLeft = reach.edges[0] / along,
            .cutRight = reach.edges[1] / along,
            .cutTop = reach.edges[2] / across,
            .cutBottom = reach.edges[3] / across};
}

}

namespace {

/// Where each sample monster's face lies in its figure, in pixels of its model down from the figure's top: the top of
/// its eyes and the bottom of its chin (or of its snout or fangs, where they hang lower).
struct Face {
    std::string_view model;
    int eyes;
    int chin;
};
constexpr std::array kFaces{
    Face{"rat", 9, 15},      Face{"sporeling", 21, 30},   Face{"boar", 11, 26},     Face{"toad", 2, 13},
    Face{"leopard", 12, 22}, Face{"hornet", 13, 18},      Face{"mossback", 16, 27}, Face{"stone_giant", 24, 44},
    Face{"bat", 8, 17},      Face{"tomb_spider", 8, 19},  Face{"skeleton", 12, 28}, Face{"wisp", 11, 24},
    Face{"ghoul", 15, 29},   Face{"night_count", 17, 28}, Face{"@wyrm", 13, 26},    Face{"elder", 10, 32},
};

/// A picture as it is drawn in the middle of a canvas of its own size.
engine::Image drawnAlone(engine::Node& picture) {
    const engine::Size size = picture.getScreenBox().size();
    engine::RenderTexture canvas(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
    const engine::Vec2 place = picture.getPosition();
    picture.setPosition(size.width / 2, size.height / 2);
    canvas.draw(picture);
    picture.setPosition(place);
    return canvas.toImage();
}

/// The share of the pixels of `part` that the same place of `whole` shows alike, with `part`'s corner at (x, y).
double likeness(const engine::Image& part, const engine::Image& whole, int x, int y) {
    int alike = 0;
    for (int row = 0; row < part.height(); ++row) {
        for (int column = 0; column < part.width(); ++column) {
            const bool inside = whole.contains(x + column, y + row);
            alike += inside && part.at(column, row) == whole.at(x + column, y + row);
        }
    }
    return static_cast<double>(alike) / std::max(1, part.width() * part.height());
}

/// Which rows of the whole figure, drawn three times its size about the same point, a slot's picture shows: from its
/// top, in pixels of the model; absent where the picture is no part of such a figure.
std::optional<std::pair<double, double>> rowsShown(engine::Node& picture, const TextId& monster) {
    constexpr double kScale = 3;
    constexpr double kWhole = 450;
    constexpr int kSearch = 6;
    constexpr double kAlike = 0.98;
    const engine::Image part = drawnAlone(picture);
    const auto figure = PortraitManager::getMonsterMugshot(monster, {kWhole, kWhole}, {.scale = kScale});
    const engine::Image whole = drawnAlone(*figure);
    const int top = whole.visibleBox().y;
    const int left = (whole.width() - part.width()) / 2;
    const int upper = (whole.height() - part.height()) / 2;
    for (int dy = -kSearch; dy <= kSearch; ++dy) {
        for (int dx = -kSearch; dx <= kSearch; ++dx) {
            if (likeness(part, whole, left + dx, upper + dy) < kAlike) continue;
            return std::pair{(upper + dy - top) / kScale, (upper + dy + part.height() - top) / kScale};
        }
    }
    return std::nullopt;
}

}

/// The notice of a monster met for the first time shows it in a small slot, which frames its face.
TEST_F(FirstHourJourney, EveryMonsterIsKnownByTheFaceInItsNotice) {
    skipsTutorial = true;
    logIn();
    InfoDungeon::enterCamp();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    settle();
    // The day's pop-ups would stand over the notices in the pictures.
    closeWhatOpens();
    const auto notices = [&] { return std::ranges::count(visibleTexts(), std::string("发现新怪物")); };
    const auto rows = CsvParser::getCsvList("monster");
    constexpr std::size_t kOnScreen = 9;
    for (std::size_t first = 0; first < rows.size(); first += kOnScreen) {
        const std::size_t last = std::min(rows.size(), first + kOnScreen);
        for (std::size_t index = first; index < last; ++index) {
            notify::dispatch(kCautionPush, {.base_id = kNewMonster, .id = rows[index].id(), .time = 2});
        }
        settle();
        EXPECT_EQ(notices(), last - first);
        shot(fmt::format("first_hour_monster_notices_{}", first / kOnScreen + 1));
        const std::vector<Ref<UILayout>> shown = noticesUnder(scene());
        ASSERT_EQ(shown.size(), last - first);
        for (std::size_t index = first; index < last; ++index) {
            const auto slot = shown[index - first]->getMember("flag_icon").as<DropSlot>();
            ASSERT_TRUE(slot && slot->icon);
            const Framing framing = framingOf(*slot->icon);
            const std::string name = rows[index].text("name");
            EXPECT_TRUE(framing.covered > 0.25 && (framing.covered < 0.9 || framing.isWiderThanItsSlot()))
                << name << " covers " << framing.covered;
            EXPECT_GT(framing.middleCovered, 0.6) << name << "'s face is not in the middle of its slot";
            EXPECT_GE(framing.middleColours, 2U) << name << "'s slot shows one colour in its middle";
            EXPECT_FALSE(framing.isOffCentre())
                << name << "'s face reaches " << framing.left << " left, " << framing.right << " right, " << framing.up
                << " up and " << framing.down << " down";
            const std::string model = rows[index].text("model");
            const auto face = std::ranges::find(kFaces, std::string_view(model), &Face::model);
            ASSERT_NE(face, kFaces.end()) << model << " has no face in this table";
            const auto seen = rowsShown(*slot->icon, rows[index].id());
            ASSERT_TRUE(seen) << name << " is not shown at three times its size";
            EXPECT_TRUE(seen->first <= face->eyes && seen->second >= face->chin)
                << name << "'s slot shows rows " << seen->first << " to " << seen->second << " of its figure, its face "
                << face->eyes << " to " << face->chin;
        }
        EXPECT_TRUE(waitUntil([&] { return notices() == 0; }, 5));
    }
}

/// The entry of each layer that tells of its monster frames the monster's face in its box, as the notices do.
TEST_F(FirstHourJourney, EveryLayersEntryKnowsItsMonsterByTheFace) {
    skipsTutorial = true;
    logIn();
    InfoDungeon::enterCamp();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    settle();
    closeWhatOpens();
    std::set<std::int64_t> shown;
    for (const Row& abyss : CsvParser::getCsvList("abyss")) {
        const Row info = InfoDungeon::getAbyssInfo(abyss.integer("layer"));
        if (!info || !info.isSet("monster") || !shown.insert(info.integer("monster")).second) continue;
        const std::string name = CsvParser::getCsvData("monster", info.integer("monster")).text("name");
        FRAME_abyss_prepare::open(abyss);
        settle();
        ASSERT_EQ(topPopUp(), "frame_abyss_prepare") << name;
        shot(fmt::format("first_hour_layer_entry_{}", abyss.integer("layer")));
        const auto face = find("frame_abyss_prepare.flag_monster_icon");
        ASSERT_TRUE(face) << name << " has no portrait";
        const Framing framing = framingOf(*face);
        EXPECT_TRUE(framing.covered > 0.25 && (framing.covered < 0.9 || framing.isWiderThanItsSlot()))
            << name << " covers " << framing.covered;
        EXPECT_GT(framing.middleCovered, 0.6) << name << "'s face is not in the middle of its box";
        EXPECT_GE(framing.middleColours, 2U) << name << "'s box shows one colour in its middle";
        EXPECT_FALSE(framing.isOffCentre()) << name << "'s face reaches " << framing.left << " left, " << framing.right
                                            << " right, " << framing.up << " up and " << framing.down << " down";
        EXPECT_EQ(framing.cutAtItsFace(), "") << name;
        tap("frame_abyss_prepare.close_pb");
        settle();
    }
    EXPECT_GE(shown.size(), 3U);
}

/// Each layout of the first area's room sets, on a layer that draws from it, at each window size that the game is
/// played in: from the middle of every room on the way to the stairs, the doorway that leads on does not lie under the
/// heroes' panel; and the layout is walked from its entrance to its stairs by taps on ground of the way that the party
/// sees and that no panel takes.
namespace {

struct FloorCase {
    int layer;
    std::string set;
    int width;
    int height;
    /// Narrower than the design's shape: the window has bars, and the view keeps the design's size.
    bool isWindow;
};

class FirstHourJourneyFloors : public FirstHourJourney, public testing::WithParamInterface<FloorCase> {
protected:
    /// The rooms from the entry room to the one with the stairs.
    static std::vector<int> wayOn(const RoomPlan& plan) {
        const auto exit = std::ranges::find(plan.map, std::string("exit"), &RoomCell::type);
        if (exit == plan.map.end()) return {};
        std::vector<int> rooms{exit->index};
        while (const auto parent = plan.room(rooms.back()).parent) rooms.push_back(*parent);
        std::ranges::reverse(rooms);
        return rooms;
    }

    /// The farthest tile of the way to `goal`, within a tap's reach, that the party sees and that a tap on the ground
    /// reaches; none if the way runs only through what is hidden, off the screen or under the panels. While the party
    /// is between tiles there is no way to look along, and the answer is the party's own place.
    static std::optional<engine::Vec2> seenStep(MapPoint goal) {
        const engine::Vec2 player = Map::current->mapToScreen(Player::current->position());
        std::optional<engine::Vec2> farthest;
        const MapSwitch unseen(Map::walkOnVislble, false);
        const Path path = MapUtils::getPathClose(goal.x, goal.y);
        if (path.empty()) return player;
        for (const Ref<Tile>& tile : path) {
            const engine::Vec2 point = Map::current->mapToScreen(Map::current->tileToMap(tile));
            const engine::Vec2 way = point - player;
            if (tile->getInview() && reachesTheMap(point) && std::hypot(way.x, way.y) <= kLongestTap) farthest = point;
        }
        return farthest;
    }

    /// The room's own tile beside the plug by which `next` is entered from it.
    static std::optional<TilePos> doorwayInto(const RoomPlan& plan, int room, int next) {
        const RoomCell& into = plan.room(next);
        if (!into.entrance) return std::nullopt;
        const MapEventData& plug = *into.entrance;
        const TilePos middle{into.xOffset + plug.x + plug.w / 2, into.yOffset + plug.y + plug.h / 2};
        for (const TilePos step : {TilePos{1, 0}, TilePos{-1, 0}, TilePos{0, 1}, TilePos{0, -1}}) {
            if (plan.roomAt(middle.x + step.x, middle.y + step.y) == room)
                return TilePos{middle.x + step.x, middle.y + step.y};
        }
        return std::nullopt;
    }

    /// Stands the party on the walkable tile nearest to the middle of the room, and lets the view follow.
    void standInTheMiddle(const RoomPlan& plan, int room) {
        TilePos least{INT_MAX, INT_MAX};
        TilePos most{INT_MIN, INT_MIN};
        for (int y = 0; y < plan.shape.tileH; ++y) {
            for (int x = 0; x < plan.shape.tileW; ++x) {
                if (plan.roomAt(x, y) != room) continue;
                least = {std::min(least.x, x), std::min(least.y, y)};
                most = {std::max(most.x, x), std::max(most.y, y)};
            }
        }
        const TilePos middle{(least.x + most.x) / 2, (least.y + most.y) / 2};
        // The room's ground, whether or not the party has seen it yet.
        const MapSwitch unseen(Map::walkOnVislble, false);
        Ref<Tile> best;
        int nearest = INT_MAX;
        for (int y = least.y; y <= most.y; ++y) {
            for (int x = least.x; x <= most.x; ++x) {
                const Ref<Tile> tile = Map::current->getTile(x, y);
                const int distance = std::abs(x - middle.x) + std::abs(y - middle.y);
                if (!tile || plan.roomAt(x, y) != room || !tile->getWalkable() || distance >= nearest) continue;
                best = tile;
                nearest = distance;
            }
        }
        ASSERT_TRUE(best) << "room " << room << " has no ground in " << least.x << "," << least.y << " to " << most.x
                          << "," << most.y;
        const MapPoint point = Map::current->tileToMap(best);
        Player::current->draw(point.x, point.y, true);
        Map::current->scrollTo(point.x, point.y, true);
        Map::current->setFov(point.x, point.y, true, true);
        settle();
    }

    /// Whether the doorway lies towards the upper left of the party, where the heroes' panel covers the map. A room is
    /// wider than the screen, so each doorway seen from its middle lies towards a corner; the other corners' panels
    /// leave the ground before them open, and the walk by taps finds it.
    static bool liesUnderTheHeroes(TilePos doorway) {
        const engine::Vec2 from = Map::current->mapToScreen(Player::current->position());
        const engine::Vec2 to = Map::current->mapToScreen(Map::current->tileToMap(doorway.x, doorway.y));
        return to.x < from.x && to.y > from.y;
    }

    /// From the middle of each room on the way to the stairs, where the doorway that leads on lies.
    void lookFromEveryRoom(int layout) {
        const FloorCase& floor = GetParam();
        const RoomPlan& plan = *Map::current->top.value().rooms;
        const std::vector<int> rooms = wayOn(plan);
        ASSERT_GE(rooms.size(), 2u) << "layout " << layout << " of " << floor.set << " has no way to its stairs";
        for (auto step = rooms.begin(); step + 1 != rooms.end(); ++step) {
            standInTheMiddle(plan, *step);
            const std::optional<TilePos> doorway = doorwayInto(plan, *step, *(step + 1));
            ASSERT_TRUE(doorway) << "room " << *step << " of layout " << layout << " has no doorway on";
            if (!liesUnderTheHeroes(*doorway)) continue;
            shot(fmt::format("floor_{}_{}_{}_room_{}", floor.set, layout, sizeName(), *step));
            ADD_FAILURE() << "at " << sizeName() << ", room " << *step << " (" << step - rooms.begin() + 1
                          << " on the way) of layout " << layout << " of " << floor.set
                          << " leads on up-left, under the heroes' panel";
        }
    }

    /// From the entrance to the stairs by taps on ground of the way that the party sees and no panel takes; where
    /// there is none, the room is named once and the walk goes on as one who knows the way.
    void walkToTheStairs(int layout, std::int64_t seed) {
        const FloorCase& floor = GetParam();
        const RoomPlan& plan = *Map::current->top.value().rooms;
        const MapEventRef exit = MapEventManager::getEventByTagOne("go_next");
        ASSERT_TRUE(exit);
        const auto isThere = [&] {
            return Transition::exists() ||
                   Player::current->getRange(MapEventManager::getEventCenter(exit)) < 2 * Map::current->ptPerTile;
        };
        std::set<int> blind;
        for (int taps = 0; taps < kMostTaps && !isThere(); ++taps) {
            const MapPoint goal = MapEventManager::getEventCenter(exit);
            const std::optional<engine::Vec2> step = seenStep(goal);
            const Ref<Tile>& tile = Player::current->tile;
            const int room = plan.roomAt(tile->x, tile->y).value_or(0);
            if (!step && blind.insert(room).second) {
                shot(fmt::format("floor_{}_{}_{}_blind_{}", floor.set, layout, sizeName(), room));
                ADD_FAILURE() << "at " << sizeName() << ", in room " << room << " of layout " << layout << " of "
                              << floor.set << " no ground of the way on is in sight where a tap reaches it";
            }
            walkTowards(step.value_or(nextStep(goal)), isThere);
        }
        if (isThere()) return;
        shot(fmt::format("floor_{}_{}_{}_stuck", floor.set, layout, sizeName()));
        ADD_FAILURE() << "at " << sizeName() << ", layout " << layout << " of " << floor.set << " (seed " << seed
                      << ") does not lead on";
    }

    static std::string sizeName() { return fmt::format("{}x{}", GetParam().width, GetParam().height); }

    static constexpr int kMostTaps = 80;
};

INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyFloors,
                         testing::Values(FloorCase{3, "grove", 1136, 640, false},
                                         FloorCase{3, "grove", 960, 640, false}, FloorCase{3, "grove", 720, 720, true},
                                         FloorCase{6, "crypt", 1136, 640, false},
                                         FloorCase{6, "crypt", 960, 640, false}, FloorCase{6, "crypt", 720, 720, true}),
                         [](const auto& info) {
                             return fmt::format("{}_{}x{}", info.param.set, info.param.width, info.param.height);
                         });

}

TEST_P(FirstHourJourneyFloors, EveryRoomShowsItsWayOnWhereATapReachesIt) {
    const FloorCase& floor = GetParam();
    skipsTutorial = true;
    global.ignore = true;
    if (floor.isWindow) {
        setWindowSize(floor.width, floor.height);
    } else {
        setViewSize(floor.width, floor.height);
    }
    // The tutorial's party, whatever else the stand-in has rolled before: the way on is walked at its pace and size.
    hireParty();
    standin::reachLayer(account(), floor.layer, floor.layer);
    logIn();
    standInAbyss(floor.layer);
    const Value summary = Json::decode(JsonParser::getJsonStr("res/rantile/" + floor.set + "/summary.json", false));
    const int amount = static_cast<int>(summary["amount"].integer());
    ASSERT_GT(amount, 1);
    for (int layout = 1; layout <= amount; ++layout) {
        std::int64_t seed = 1;
        while (Random(static_cast<double>(seed)).getInt(1, amount) != layout) ++seed;
        standin::openRun(account()).run.edit().map_seeds.edit().at(0) = seed;
        InfoDungeon::recover([](const auto&) { DungeonScene::enterDungeon(); });
        awaitParty();
        // The rooms are under test, not the packs, which stand aside for the party.
        const MapSwitch throughPacks(Map::NO_UNIT_BLOCK, true);
        settle();
        shot(fmt::format("floor_{}_{}_{}", floor.set, layout, sizeName()));
        lookFromEveryRoom(layout);
        InfoDungeon::recover([](const auto&) { DungeonScene::enterDungeon(); });
        awaitParty();
        settle();
        walkToTheStairs(layout, seed);
    }
}

/// Along the way from the entrance of each layout of the first area to its stairs, the party's leader is not hidden
/// behind the scenery: wherever it stands, at least a third as much of it shows as in the open of the entry room, as
/// much as a pillar that fades in front of it leaves.
TEST_F(FirstHourJourney, ThePartyIsSeenAllAlongTheWayToTheStairs) {
    skipsTutorial = true;
    global.ignore = true;
    setViewSize(960, 640);
    hireParty();
    standin::reachLayer(account(), 3, 3);
    logIn();
    standInAbyss(3);
    const Value summary = Json::decode(JsonParser::getJsonStr("res/rantile/grove/summary.json", false));
    const int amount = static_cast<int>(summary["amount"].integer());
    // The pixels of the leader's box that change when the leader is hidden.
    const auto shownOnce = [&] {
        const Ref<Player> leader = Player::current.lock();
        const engine::Vec2 foot = leader->getParent()->toScreen(leader->getPosition());
        const engine::Vec2 head =
            leader->getParent()->toScreen(leader->getPosition() + engine::Vec2{0, leader->height});
        const double half = (head.y - foot.y) / 2;
        std::vector<engine::Color> with;
        frames(1);
        for (double y = foot.y; y < head.y; y += 2) {
            for (double x = foot.x - half; x < foot.x + half; x += 2) with.push_back(pixel({x, y}));
        }
        leader->setVisible(false);
        frames(1);
        int changed = 0;
        std::size_t at = 0;
        for (double y = foot.y; y < head.y; y += 2) {
            for (double x = foot.x - half; x < foot.x + half; x += 2) {
                const engine::Color without = pixel({x, y});
                const engine::Color seen = with[at++];
                changed +=
                    std::abs(seen.r - without.r) + std::abs(seen.g - without.g) + std::abs(seen.b - without.b) > 30;
            }
        }
        leader->setVisible(true);
        return changed;
    };
    // The view glides to frame a monster that paces near the party: the leader is looked at while the view holds still.
    // The way passes the packs, which the party fights where it meets them rather than walks through: they keep still
    // and are taken off the map as they come into sight.
    const MapSwitch still(global.ignore, true);
    const auto shown = [&] {
        std::optional<int> changed;
        EXPECT_TRUE(waitUntil([&] {
            const engine::Vec2 before = Map::current->frameShift();
            for (const Ref<Monster>& monster : Monster::getAllMonster()) monster->removeFromParent();
            changed = shownOnce();
            return Map::current->frameShift() == before;
        })) << "the view does not hold still";
        return changed.value_or(0);
    };
    for (int layout = 1; layout <= amount; ++layout) {
        std::int64_t seed = 1;
        while (Random(static_cast<double>(seed)).getInt(1, amount) != layout) ++seed;
        standin::openRun(account()).run.edit().map_seeds.edit().at(0) = seed;
        InfoDungeon::recover([](const auto&) { DungeonScene::enterDungeon(); });
        awaitParty();
        const MapSwitch throughPacks(Map::NO_UNIT_BLOCK, true);
        settle();
        for (const auto& follower : TeamManager::getTeam()) {
            if (follower != Player::current.lock()) follower->setVisible(false);
        }
        const int inTheOpen = shown();
        ASSERT_GT(inTheOpen, 20) << "the leader does not show in the entry room";
        const MapPoint goal = MapEventManager::getEventCenter(MapEventManager::getEventByTagOne("go_next"));
        Path way;
        {
            const MapSwitch unseen(Map::walkOnVislble, false);
            way = MapUtils::getPathClose(goal.x, goal.y);
        }
        ASSERT_FALSE(way.empty());
        int hidden = 0;
        for (const Ref<Tile>& tile : way) {
            const MapPoint point = Map::current->tileToMap(tile);
            Player::current->draw(point.x, point.y, true);
            Map::current->scrollTo(point.x, point.y, true);
            Map::current->setFov(point.x, point.y, true, true);
            const int seen = shown();
            if (3 * seen >= inTheOpen) continue;
            if (++hidden > 3) continue;
            shot(fmt::format("first_hour_hidden_{}_{}_{}", layout, tile->x, tile->y));
            ADD_FAILURE() << "in layout " << layout << " at " << tile->x << "," << tile->y << " only " << seen << " of "
                          << inTheOpen << " of the leader's pixels show";
        }
    }
}

/// Each pack of the first area's layers, in each layout of their rooms and at each window size that the game is played
/// in: when it sees the party and its battle begins, the whole pack stands in sight where a tap reaches the map, not
/// under a panel, so that the player sees what comes and can walk up to it by a tap.
namespace {

struct PackCase {
    int layer;
    /// The layer's row, where the layer has more than one; none for the one that the run draws.
    std::optional<int> row;
    int width;
    int height;
    bool isWindow;
};

class FirstHourJourneyPacks : public FirstHourJourney, public testing::WithParamInterface<PackCase> {
protected:
    /// Where the pack's monsters stand that a tap on the ground does not reach: off the screen or under a panel.
    static std::vector<std::string> outOfReach(const MapEventRef& pack) {
        std::vector<std::string> out;
        const auto group = Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped));
        const auto isNear = [](const auto& monster) {
            return monster && Player::current->getRange(monster->position()) < kNearby * Map::current->ptPerTile;
        };
        if (std::ranges::none_of(group, isNear)) return out;
        for (const auto& monster : group) {
            if (!monster || monster->isDead() || !monster->tile) continue;
            const engine::Vec2 foot = Map::current->mapToScreen(monster->position());
            const engine::Vec2 party = Map::current->mapToScreen(Player::current->position());
            if (!reachesTheMap(foot))
                out.push_back(fmt::format("{} at {:.0f},{:.0f} (tile {},{}; party at {:.0f},{:.0f} tile {},{})",
                                          monster->data.id(), foot.x, foot.y, monster->tile->x, monster->tile->y,
                                          party.x, party.y, Player::current->tile->x, Player::current->tile->y));
        }
        return out;
    }

    /// Walks up to every pack in turn, nearest first, as one who has the lie of the land in view; at the last frame
    /// before each battle begins, the pack that starts it must be in reach. Then its monsters fall at once.
    void approachEveryPack(const std::string& where) {
        std::set<int> left;
        int fights = 0;
        for (int tries = 0; tries < kMostPacks * 2; ++tries) {
            std::vector<MapEventRef> open;
            for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
                if (InfoDungeon::getEventInfo(pack->index)->fin == 0 && !left.contains(pack->index))
                    open.push_back(pack);
            }
            if (open.empty()) break;
            const MapEventRef pack = *std::ranges::min_element(open, {}, [](const MapEventRef& each) {
                return Player::current->getRange(MapEventManager::getEventCenter(each));
            });
            std::map<int, std::vector<std::string>> lastSeen;
            const auto step = [&] {
                if (WarMachine::on() || (Map::current && (Map::current->isBattle() || Map::current->isBattlePrepare())))
                    return true;
                if (POP_dialog::isOpening()) return true;
                if (!Map::current || !Player::current) return false;
                for (const MapEventRef& each : open) lastSeen[each->index] = outOfReach(each);
                if (Player::current->moving) return false;
                const MapSwitch unseen(Map::walkOnVislble, false);
                const MapSwitch through(Map::NO_UNIT_BLOCK, true);
                const auto group = Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped));
                const MapPoint goal = group.empty() ? MapEventManager::getEventCenter(pack) : group.front()->position();
                Player::current->go(goal.x, goal.y);
                return false;
            };
            if (!waitUntil(step, kLongestApproach)) {
                // Not a pack that the party can walk up to, as a mine's guard.
                left.insert(pack->index);
                continue;
            }
            if (POP_dialog::isOpening()) {
                // What the layer's story has to say, read as a player does before walking on.
                readDialog();
                settle();
                continue;
            }
            ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
            ++fights;
            const MapEventRef fought = WarMachine::getEventData(1);
            ASSERT_TRUE(fought);
            if (const auto& out = lastSeen[fought->index]; !out.empty()) {
                ADD_FAILURE() << where << ": pack " << fought->index << " (" << fought->info.substr(0, 4)
                              << ") sees the party with " << fmt::format("{}", fmt::join(out, ", "))
                              << " out of a tap's reach";
                shot(fmt::format("packs_{}_pack_{}", where, fought->index));
            }
            ASSERT_NO_FATAL_FAILURE(endTheFight(fought));
        }
        EXPECT_GT(fights, 0) << where << ": no pack saw the party";
    }

    /// Fells the monsters of the fight at once, and takes what it left once it is over, as a player does before
    /// walking on: loot left lying takes the taps that would walk the party over its ground.
    void endTheFight(const MapEventRef& fought) {
        ASSERT_TRUE(waitUntil(
            [&] {
                if (WarMachine::on()) WarMachine::killAllMonster(fought);
                return !WarMachine::on();
            },
            60));
        ASSERT_FALSE(WarMachine::locked());
        ASSERT_TRUE(waitUntil([] { return !Map::current->isBattle() && !WarMachine::mapLocked(); }));
        Player::current->autopickDropItem();
        settle();
    }

    static std::string sizeName() { return fmt::format("{}x{}", GetParam().width, GetParam().height); }

    /// Farther than a pack looks, in tiles: such a pack cannot be the next to see the party.
    static constexpr double kNearby = 8;
    static constexpr double kLongestApproach = 40;
};

INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyPacks,
                         testing::Values(PackCase{1, {}, 1136, 640, false}, PackCase{1, {}, 960, 640, false},
                                         PackCase{1, {}, 720, 720, true}, PackCase{2, 201, 1136, 640, false},
                                         PackCase{2, 201, 960, 640, false}, PackCase{2, 201, 720, 720, true},
                                         PackCase{2, 202, 1136, 640, false}, PackCase{2, 202, 960, 640, false},
                                         PackCase{2, 202, 720, 720, true}, PackCase{3, {}, 1136, 640, false},
                                         PackCase{3, {}, 960, 640, false}, PackCase{3, {}, 720, 720, true},
                                         PackCase{4, {}, 1136, 640, false}, PackCase{4, {}, 960, 640, false},
                                         PackCase{4, {}, 720, 720, true}),
                         [](const auto& info) {
                             return fmt::format("layer_{}{}_{}x{}", info.param.layer,
                                                info.param.row ? fmt::format("_{}", *info.param.row) : "",
                                                info.param.width, info.param.height);
                         });

}

TEST_P(FirstHourJourneyPacks, EveryPackIsInReachWhenItSeesTheParty) {
    const PackCase& given = GetParam();
    skipsTutorial = true;
    if (given.isWindow) {
        setWindowSize(given.width, given.height);
    } else {
        setViewSize(given.width, given.height);
    }
    hireParty(given.layer);
    standin::reachLayer(account(), given.layer, given.layer);
    // A layer's story plays in place of its first fight, and has journeys of its own: here every pack is fought.
    markEveryStoryPlayed();
    logIn();
    standInAbyss(given.layer);
    const std::string row = given.row ? std::to_string(*given.row) : standin::openRun(account()).run->dungeon_id.get();
    // A layer of rooms is played in each of its set's layouts; a fixed map has one.
    const std::string map = CsvParser::getCsvData("abyss", std::stoi(row)).text("map_1");
    int amount = 1;
    if (map.starts_with("#")) {
        const Value summary =
            Json::decode(JsonParser::getJsonStr("res/rantile/" + map.substr(1) + "/summary.json", false));
        amount = static_cast<int>(summary["amount"].integer());
    }
    for (int layout = 1; layout <= amount; ++layout) {
        proto::runSave& save = standin::openRun(account());
        // A new layout is a new floor: none of its packs is beaten yet.
        save.events.edit().clear();
        auto& run = save.run.edit();
        run.dungeon_id = row;
        std::int64_t seed = 1;
        while (amount > 1 && Random(static_cast<double>(seed)).getInt(1, amount) != layout) ++seed;
        if (amount > 1) run.map_seeds.edit().at(0) = seed;
        InfoDungeon::recover([](const auto&) { DungeonScene::enterDungeon(); });
        awaitParty();
        settle();
        approachEveryPack(fmt::format("layer_{}_layout_{}_{}", given.layer, layout, sizeName()));
    }
}

/// The heart of the grove's first pack guards an ember, and the party that walks up to it sees a vision on a map of its
/// own. Back where it stood, the story goes on to the fight; it neither begins again nor sends the party back to the
/// vision, whichever way the pack first saw it. The story brings a pack of its own to that fight, and what that pack
/// drops is the loot that the server lets the party pick up.
TEST_F(FirstHourJourney, TheEmbersVisionLeadsOnToTheFightWhoseLootIsPickedUp) {
    skipsTutorial = true;
    hireParty(15);
    standin::reachLayer(account(), 3, 3);
    logIn();
    standInAbyss(3);
    const auto readDialog = [&](const std::string& what) {
        await(what, POP_dialog::isOpening);
        const auto box = POP_dialog::getInstance();
        for (int taps = 0; taps < 20 && POP_dialog::getInstance() == box; ++taps) {
            settle();
            tap(engine::Vec2{568, 320});
        }
    };
    const auto isPlaying = [](const char* name) { return [name] { return DramaManager::playingName() == name; }; };
    const MapEventRef pack = MapEventManager::getEventByTagOne("monster");
    walkTo(MapEventManager::getEventCenter(pack), isPlaying("first_torch"));
    await("the ember's story", isPlaying("first_torch"));
    readDialog("the ember");
    await("the vision", isPlaying("first_torch_vision"));
    readDialog("the vision");
    await("the way back", isPlaying("first_torch"));
    await("the wake-up call", [&] { return showsText("醒醒") || showsText("嘘"); });
    shot("first_hour_ember_back");
    EXPECT_TRUE(showsText("醒醒")) << "the story begins again after its vision";
    EXPECT_FALSE(showsText("嘘"));

    const std::int64_t coins = InfoItem::getNum(GameConfig::coin_item);
    std::string logged;
    Log::setOutput([&](const std::string& line) { logged += line + "\n"; });
    const std::shared_ptr<void> restoreLog(nullptr, [](void*) { Log::setOutput({}); });
    readDialog("the wake-up call");
    const bool isWon = waitUntil(POP_dialog::isOpening, 120);
    shot("first_hour_ember_fight");
    ASSERT_TRUE(isWon) << "the fight goes on";
    readDialog("the word after the fight");
    await("the story's end", [] { return DramaManager::playingName().empty(); });
    await("the fight's report", [&] { return !requests<proto::dungeon_finish_monster>().empty(); });
    frames(10);
    Player::current->checkDropItem();
    wait(5);
    EXPECT_FALSE(requests<proto::dungeon_get_drop_item>().empty());
    EXPECT_THAT(logged, testing::Not(testing::HasSubstr("dungeon_no_such_loot")));
    EXPECT_GT(InfoItem::getNum(GameConfig::coin_item), coins);
}

/// Where the party comes from to the pack that guards the ember: the way from the floor's entry, or a spot a few tiles
/// above or below the pack as the view shows it.
enum class Approach { FromTheEntry, FromAbove, FromBelow };
struct EmberCase {
    Shape shape;
    Approach approach;
};

std::string nameOf(const EmberCase& given) {
    constexpr std::array kNames{"from_the_entry", "from_above", "from_below"};
    return fmt::format("{}_{}", nameOf({given.shape, 0}), kNames.at(static_cast<std::size_t>(given.approach)));
}

class FirstHourJourneyEmber : public FirstHourJourney, public testing::WithParamInterface<EmberCase> {
protected:
    /// A tile a party walks to the pack from, a few tiles off it and as far up or down the view as there is one.
    static Ref<Tile> startBeside(Map& map, const Ref<Tile>& pack, bool isAbove) {
        const engine::Vec2 at = map.mapToScreen(map.tileToMap(pack));
        // What the party has not seen yet counts too.
        const MapSwitch anywhere(Map::walkOnVislble, false);
        const MapSwitch throughUnits(Map::NO_UNIT_BLOCK, true);
        Ref<Tile> best;
        double bestHeight = 0;
        map.forEachTile([&](Tile& tile) {
            const double apart = std::hypot(tile.x - pack->x, tile.y - pack->y);
            if (apart < 5 || apart > 8 || tile.getWalk() != 0) return;
            const Ref<Tile> here = map.getTile(tile.x, tile.y);
            const Path way = map.findPath(here, pack);
            if (way.empty() || way.size() > 12) return;
            // Up the view, the screen's y grows.
            const double height = (map.mapToScreen(map.tileToMap(tile)) - at).y * (isAbove ? 1 : -1);
            if (!best || height > bestHeight) {
                best = here;
                bestHeight = height;
            }
        });
        return best;
    }
};

INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyEmber, testing::ValuesIn([] {
                             std::vector<EmberCase> cases;
                             for (const Shape shape : {Shape{1280, 720}, Shape{960, 640}, Shape{720, 720, true}}) {
                                 for (const Approach approach :
                                      {Approach::FromTheEntry, Approach::FromAbove, Approach::FromBelow})
                                     cases.push_back({shape, approach});
                             }
                             return cases;
                         }()),
                         [](const auto& info) { return nameOf(info.param); });

/// The ember's story looks at the pack that guards it, before the vision and back from it: the party that walked up
/// to the pack, whichever way it came, and the pack stand whole between the story's bars, the pack above the panel of
/// the words. The view once went to the pack's tile alone, and the mage who walked up from above stood with his head
/// under the upper bar; halfway to the party, it left the pack under the words.
TEST_P(FirstHourJourneyEmber, TheStoryShowsThePartyAndThePackWholeBetweenItsBars) {
    const EmberCase& given = GetParam();
    skipsTutorial = true;
    if (given.shape.isWindow) {
        setWindowSize(given.shape.width, given.shape.height);
    } else {
        setViewSize(given.shape.width, given.shape.height);
    }
    hireParty(15);
    standin::reachLayer(account(), 3, 3);
    logIn();
    standInAbyss(3);
    const auto isPlaying = [](const char* name) { return [name] { return DramaManager::playingName() == name; }; };
    const Ref<Map> map = Map::current.lock();
    const MapEventRef pack = MapEventManager::getEventByTagOne("monster");
    const MapPoint center = MapEventManager::getEventCenter(pack);
    if (given.approach != Approach::FromTheEntry) {
        const Ref<Tile> start = startBeside(*map, map->mapToTile(center), given.approach == Approach::FromAbove);
        ASSERT_TRUE(start) << "no tile to walk to the pack from";
        const MapPoint from = map->tileToMap(start);
        Player::current->draw(from.x, from.y, true);
        Player::current->fillTrain();
        Player::current->checkTrain();
        settle();
    }
    walkTo(center, isPlaying("first_torch"));
    std::set<std::string> cut;
    const auto judge = [&](const std::string& when, const std::string& picture) {
        await(when, POP_dialog::isOpening);
        settle();
        shot(fmt::format("first_hour_ember_{}_{}", picture, nameOf(given)));
        const std::optional<TilePos> preset = DramaManager::parseTilePosition("preset");
        ASSERT_TRUE(preset);
        // Up the view, the screen's y grows: the upper bar's foot and the lower bar's top.
        const double ceiling = find("pop_curtain.top")->getScreenBox().y;
        const double floor = find("pop_curtain.bottom")->getScreenBox().top();
        const engine::Rect words = find("pop_dialog.bg")->getScreenBox();
        // Who, and whether of the pack.
        std::vector<std::tuple<std::string, Ref<CombatUnit>, bool>> shown;
        for (const Ref<Hero>& hero : TeamManager::getTeam())
            shown.emplace_back(fmt::format("the hero {}", hero->data.id()), hero, false);
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (monster->isDead() || !monster->tile) continue;
            if (std::hypot(monster->tile->x - preset->x, monster->tile->y - preset->y) > 6) continue;
            shown.emplace_back(fmt::format("the monster {}", monster->data.id()), monster, true);
        }
        EXPECT_GE(shown.size(), 4U) << when << ": the party and the pack";
        for (const auto& [who, unit, isOfThePack] : shown) {
            if (!unit->bmp || !unit->isShown()) continue;
            const engine::Rect box = unit->bmp->getScreenBox();
            const engine::Rect underTheWords = words.intersection(box);
            if (isOfThePack && underTheWords.width > 0 && underTheWords.height > 0) {
                cut.insert(fmt::format("{}: {} drawn at {:.0f},{:.0f} {:.0f}x{:.0f}, under the words at {:.0f}", when,
                                       who, box.x, box.y, box.width, box.height, words.top()));
            }
            if (box.y >= floor && box.top() <= ceiling) continue;
            cut.insert(fmt::format("{}: {} drawn at {:.0f},{:.0f} {:.0f}x{:.0f}, the bars at {:.0f} and {:.0f}", when,
                                   who, box.x, box.y, box.width, box.height, floor, ceiling));
        }
    };
    const auto readDialog = [&] {
        const auto box = POP_dialog::getInstance();
        for (int taps = 0; taps < 20 && POP_dialog::getInstance() == box; ++taps) {
            settle();
            tap(engine::Vec2{568, 320});
        }
    };
    judge("the ember's words", "words");
    readDialog();
    await("the vision", isPlaying("first_torch_vision"));
    await("the vision's words", POP_dialog::isOpening);
    readDialog();
    await("the way back", isPlaying("first_torch"));
    judge("the wake-up call", "wake");
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// The chat strip at the lower edge is no empty bar while nobody has spoken: it says what a tap on it does, and the tap
/// does it.
TEST_F(FirstHourJourney, TheQuietChatStripSaysWhatATapOnItDoes) {
    setLanguage("en");
    standInCampPastTheTutorial();
    settle();
    ASSERT_TRUE(isShown("frame_main_bard.chatBar"));
    EXPECT_TRUE(showsText("Tap here to chat"));
    shot("first_hour_chat_strip");
    tap("frame_main_bard.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_chat_solo");
    shot("first_hour_chat_en");
    // Each button over the input line keeps its word at the size of the others: the longest is not squeezed.
    const auto wordOf = [&](const std::string& button) {
        const auto part = find("frame_chat_solo." + button).as<UIComponent>();
        if (!part || !part->label) fail("{} has no word", button);
        return part->label->getScreenBox();
    };
    const double height = wordOf("bt_equip").height;
    for (const char* button : {"bt_card", "bt_hero", "bt_pet", "bt_emoji", "bt_battle"})
        EXPECT_NEAR(wordOf(button).height, height, 0.5) << button << " is squeezed";
}

/// A line too long for the chat strip ends with the cut mark, whether the strip's count of characters or its width cuts
/// it: an English line used to stop after as many letters as the count allows, with nothing to say that more followed.
class FirstHourJourneyChatLines : public FirstHourJourney, public testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyChatLines, testing::Values("en", "cn"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(FirstHourJourneyChatLines, ALongLineOnTheChatStripEndsWithTheCutMark) {
    const std::string language = GetParam();
    const std::string line = language == "en" ? "Nothing warms like the camp fire after a long day"
                                              : "营地的火是一天下来最暖和的东西，大家快回来坐坐吧，明天再下去";
    setLanguage(language);
    standInCampPastTheTutorial();
    settle();
    tap("frame_main_bard.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_chat_solo");
    tap("frame_chat_solo.chat_eb");
    type(line);
    tap("frame_chat_solo.bt_say");
    settle();
    pressKey(engine::Key::Back);
    settle();
    ASSERT_EQ(topPopUp(), "");
    const std::string shown = text("frame_main_bard.chatBar");
    shot("first_hour_chat_long_line_" + language);
    EXPECT_TRUE(shown.ends_with("…")) << "the strip shows \"" << shown << "\"";
    EXPECT_TRUE(showsText(line.substr(0, 6))) << "the strip does not show the line";
    // English sets a blank after the speaker's colon, where "Brom:The tower…" ran the two together; Chinese does not.
    const std::string afterName = language == "en" ? ": Nothing" : ":营地";
    EXPECT_NE(shown.find(afterName), std::string::npos) << "the strip shows \"" << shown << "\"";
}

/// A name plate is drawn over the props of the camp that stand in front of its hero: just behind the front left
/// pillar of the abyss's gate, the pillar hid the middle of "Floor 1". The player's own plate, and another player's.
class FirstHourJourneyPlates : public FirstHourJourney, public testing::WithParamInterface<bool> {
protected:
    /// Where the plate is drawn whole, hiding it changes every column of its text but the gaps between letters; a prop
    /// over it leaves a wide band of columns that it does not change.
    void expectDrawnWhole(Hero& hero, const std::string& name) {
        const engine::Rect plate = hero.titleLabel->getScreenBox();
        const int hidden = widestBandUnchangedWithout(*hero.titleLabel, name);
        EXPECT_LT(hidden, plate.height / 2)
            << "something hides " << hidden << " px of the " << plate.width << " px plate";
    }
};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyPlates, testing::Bool(),
                         [](const auto& info) { return info.param ? "AnotherPlayers" : "Own"; });

TEST_P(FirstHourJourneyPlates, NoPropCoversANamePlate) {
    constexpr TilePos kFrontLeftPillar{10, 13};
    setLanguage("en");
    skipsTutorial = true;
    standInCamp();
    // The party's chatter may lay its words over a plate where nothing else beside the head is clear; whether a line
    // falls due during the walk is no concern of the props.
    DungeonScene::stopChat();
    walkUpTo(kAbyssGate);
    const Ref<Player> player = Player::current.lock();
    const double quarter = Map::current->ptPerTile / 4;
    const MapPoint behind =
        Map::current->tileToMap(kFrontLeftPillar.x, kFrontLeftPillar.y) - MapPoint{quarter, quarter};
    Ref<Hero> shown = player;
    if (GetParam()) {
        shown = anotherPlayerBeside(*player);
        ASSERT_TRUE(shown);
    }
    shown->draw(behind.x, behind.y, true);
    settle();
    ASSERT_TRUE(shown->titleLabel);
    expectDrawnWhole(*shown, GetParam() ? "first_hour_plate_of_another_en" : "first_hour_plate_en");
}

/// Another player's plate stands over the props but under a hero of the party whose head reaches over it: as the
/// other player's party passes just in front, its leader's plate lay over the head of the party's leader.
TEST_F(FirstHourJourney, AnotherPlayersPlateStaysUnderTheHeadOfAPartyItPasses) {
    setLanguage("en");
    skipsTutorial = true;
    standInCamp();
    const Ref<Player> player = Player::current.lock();
    const Ref<Hero> theirs = anotherPlayerBeside(*player);
    ASSERT_TRUE(theirs);
    settle();
    ASSERT_TRUE(theirs->titleLabel);

    // The other's leader steps in front of ours until its plate's line lies over our leader's head.
    const engine::Rect figure = *player->figureOnScreen(0);
    engine::Rect plate;
    for (double ahead = 0; ahead < 4 * Map::current->ptPerTile; ahead += 4) {
        theirs->draw(player->x + ahead, player->y + ahead, true);
        frames(1);
        plate = theirs->titleLabel->getScreenBox();
        if (plate.center().y < figure.top() - plate.height / 2) break;
    }
    const engine::Rect common = plate.intersection(figure);
    ASSERT_GT(common.height, plate.height / 2) << "the plate lies over the head";

    // By columns of the part of the plate over the figure.
    const auto colours = [&](const std::string& picture) {
        shot(picture);
        std::vector<std::vector<engine::Color>> columns;
        for (double x = common.x; x < common.right(); ++x) {
            columns.emplace_back();
            for (double y = common.y; y < common.top(); ++y) columns.back().push_back(pixel({x, y}));
        }
        return columns;
    };
    const auto drawn = colours("first_hour_plate_passing_en");
    theirs->titleLabel->setVisible(false);
    const auto withoutPlate = colours("first_hour_plate_passing_without_en");
    player->setVisible(false);
    const auto withoutEither = colours("first_hour_plate_passing_without_either_en");
    // Where the leader is drawn, and two pixels within its outline: the edges, and a blade turned in the hand, blend
    // with what lies behind them.
    const auto isHead = [&](std::size_t column, std::size_t row) {
        return column < drawn.size() && row < drawn[column].size() &&
               withoutPlate[column][row] != withoutEither[column][row];
    };
    constexpr std::size_t kWithin = 2;
    const auto isWithinHead = [&](std::size_t column, std::size_t row) {
        for (std::size_t step = 0; step <= kWithin; ++step) {
            if (!isHead(column - step, row) || !isHead(column + step, row) || !isHead(column, row - step) ||
                !isHead(column, row + step))
                return false;
        }
        return true;
    };
    int head = 0;
    int writtenOver = 0;
    for (std::size_t column = kWithin; column < drawn.size(); ++column) {
        for (std::size_t row = kWithin; row < drawn[column].size(); ++row) {
            if (!isWithinHead(column, row)) continue;
            ++head;
            if (drawn[column][row] != withoutPlate[column][row]) ++writtenOver;
        }
    }
    ASSERT_GT(head, 0) << "the leader's head is drawn where the plate lies";
    // A few of the figure's own pixels are see-through; the plate over the head changed more than a third.
    EXPECT_LT(writtenOver, head / 20) << "the plate is written over " << writtenOver << " of the head's " << head
                                      << " pixels";
}
