/*
 * Runs a rest at a campfire: the party sits down, is healed in pulses, talks, and walks on. A
 * Campfire carries the rest from light through seatParty and beginHealing to stop, windDown and
 * two calls of release, while FRAME_fire is the screen with the cancel button. Its static start
 * and stop reach the current rest through the weak campfire. HP and mana are only shown as risen
 * during the rest; stop sends the number of pulses with the item's use, and windDown refreshes
 * both.
 */
#include "view/dungeon/frame_fire.h"

#include "engine/action.h"
#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "model/mirror/info_mirror.h"
#include "model/modao/info_modao.h"
#include "model/story/lines_manager.h"
#include "net/connection.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "ui/alert.h"
#include "ui/layer_config.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/pop_read.h"
#include "world/battle/war_machine.h"
#include "world/clip/effect.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_utils.h"
#include "world/unit/team_manager.h"

#include <cmath>

namespace {

constexpr char kLock[] = "camp_fire";
constexpr int kFireWalkLevel = 2;
constexpr double kFireScale = 0.75;
constexpr double kLightStrength = 0.8;
constexpr double kLightRadius = 3;
constexpr engine::Color kLightColor{195, 116, 36};
constexpr Map::LightConfig kNight{.min = 0.2, .radius = 0.5};
constexpr double kZoom = 1.25;
constexpr double kLeastPreparation = 60;
constexpr double kWindDownFrames = 60;
constexpr double kBarHeight = 40;
constexpr double kScreenFadeSeconds = 0.5;

constexpr Unseeded::Range kBeforeFirstLine{160, 200};
constexpr Unseeded::Range kBetweenLines{240, 360};
constexpr Unseeded::Range kBetweenLinesAlone{320, 400};

/// One rest, from the lighting of the fire until the party walks on. Its loops keep it alive.
class Campfire final : public Object {
public:
    Campfire(Ref<Tile> tile, int itemID, std::optional<int> bagIndex)
        : centerTile_(std::move(tile)), itemData_(CsvParser::getCsvData("item", itemID)), bagIndex_(bagIndex) {}

    /// Until the item's use has been answered.
    bool isOpening() const { return opening_ && !fireEffect_->isCleanedUp(); }

    void light() {
        const MapPoint center = Map::current->tileToMap(centerTile_);
        fireEffect_ = make<Effect>();
        fireEffect_->load(MiscConfig::campfire_effect);
        fireEffect_->setScale(kFireScale);
        fireEffect_->setCustomLight(kLightStrength, kLightRadius, kLightColor);
        fireEffect_->display(Map::current.lock(), center.x, center.y);
        fireEffect_->playOnce("start");
        // When the map goes down during the rest, release may not be reached to clear this flag,
        // so the fire's own end does it.
        fireEffect_->addNodeListener(engine::NodeEvent::Cleanup, [] { Map::NO_UNIT_BLOCK = false; });

        Map::NO_UNIT_BLOCK = true;
        Player::current->setGoDirectionLocked(kLock, true);
        Player::current->lockTrain(true);
        centerTile_->setForceWalk(kLock, kFireWalkLevel);

        const double preparation = seatParty();
        Unit::setFocusUnit({});
        Map::current->setLightConfig(kNight);
        Map::current->tweenViewZoom(kZoom, preparation);
        Map::current->tweenScrollTo(center.x, center.y, {.frames = preparation});
        Map::current->tweenFov(center.x, center.y, preparation);
        // Healing waits until the view and the last hero are there. stop has to clear this
        // timeout, or a rest broken off early would begin after its end.
        beginning_ = Looper::setTimeout([self = refOf(this)] { self->beginHealing(); }, preparation);
        ui_ = FRAME_fire::open();
    }

    void stop() {
        // The cancel button and both loops can end the rest, so only the first call counts.
        if (std::exchange(isStopping_, true)) return;
        Looper::clearTimeout(beginning_);
        Looper::clearLoop(this);
        POP_read::close();
        const std::optional<int> slot = slotToUse();
        if (!slot) return windDown();
        const auto answered = [self = refOf(this)] { self->windDown(); };
        // A use that goes down with the line is never answered, nor refused: the rest ends all the same, and the
        // reconnect brings back what the server holds of the party and the bag.
        lineWatch_ = notify::registerHandler(Connection::kStateChanged, [self = refOf(this)](const std::string& state) {
            if (state == "Closed") self->windDown();
        });
        // The count is 0 when the rest ends before its first pulse. The watch is set before this,
        // so that it is in place however soon the answer comes.
        InfoItem::use(itemData_.id(), 1, *slot, {}, answered, answered, Value::object({{"count", pulses_}}));
    }

private:
    /// Returns the frames that the last hero needs to get there.
    double seatParty() {
        double preparation = kLeastPreparation;
        TileSet taken;
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            hero->speed = std::max(0.0, hero->data.number("speed") * (1 + hero->attrs["battle_speed"] / 100));
            const std::optional<Path> way = MapUtils::findCampfireSeat(*hero, centerTile_, taken);
            if (way && way->empty()) continue;
            // The seat is marked so that the next hero looks elsewhere. A hero without a way sits
            // down where he stands and takes that tile.
            taken.insert(way ? way->back() : hero->tile);
            if (way) hero->goPath(*way);
            // 4 tiles of 40 points at a speed of 2 points a frame take 80 frames, which outlasts
            // the least of 60. A speed clamped to 0 would divide by zero, so it does not count.
            if (way && hero->moving && hero->speed > 0)
                preparation = std::max(preparation, way->size() * Map::current->ptPerTile / hero->speed);
            seating_.push_back(hero);
        }
        Looper::startLoop(this, &Campfire::seatLoop);
        return preparation;
    }

    void seatLoop() {
        std::erase_if(seating_, [this](const Ref<Hero>& hero) {
            if (hero->moving) return false;
            hero->faceToTile(centerTile_);
            hero->setAction("sit");
            return true;
        });
        if (seating_.empty()) Looper::stopLoop(this, &Campfire::seatLoop);
    }

    void beginHealing() {
        // The first pulse comes after a full interval, not at once.
        pulseCountdown_ = itemData_.integer("use_value2");
        Looper::startLoop(this, &Campfire::healLoop);
        Looper::startLoop(this, &Campfire::chatLoop);
        POP_read::open(getSrcText("篝火"), 1)->setPositionY(kBarHeight);
        chatCountdown_ = kBeforeFirstLine.draw();
        // heal matches these by index, so they follow the order of the team.
        for (const Ref<Hero>& hero : TeamManager::getTeam()) startHp_.push_back(hero->battleData.hp);
        startMana_ = InfoModao::getMp().current;
        if (ui_) ui_->show();
    }

    void healLoop(const Tick& tick) {
        if (WarMachine::on()) return stop();
        const int length = itemData_.integer("use_value3");
        // Frames are stepped one by one, so a long tick does not swallow a pulse. The bound
        // includes length itself, which lets a pulse on the last frame happen: with an interval of
        // 60 and a length of 300 they come at 60, 120, 180, 240 and 300, which makes 5.
        for (int frame = 0; frame < tick.sharp && frameCount_ <= length; ++frame) {
            if (pulseCountdown_ <= 0) pulse();
            --pulseCountdown_;
            ++frameCount_;
        }
        // Only the healing ends here. The party sits and talks on until stop is called.
        if (frameCount_ > length) Looper::stopLoop(this, &Campfire::healLoop);
        POP_read::setPercent(length > 0 ? std::clamp(1 - static_cast<double>(frameCount_) / length, 0.0, 1.0) : 0);
    }

    /// Each pulse counts from the start, so that roundings do not add up.
    void pulse() {
        ++pulses_;
        pulseCountdown_ = itemData_.integer("use_value2");
        const Row mirror = InfoMirror::getCurrent(InfoMirror::kCampfire);
        const auto total = [&](const char* column) { return mirror ? pulses_ * mirror.number(column) : 0; };
        heal(pulses_ * itemData_.number("use_value1") + total("value1"), total("value2"));
        if (total("value3") > 0 && total("value4") > 0) restoreMana(total("value3"), total("value4"));
    }

    void heal(double percent, double extra) const {
        const auto team = TeamManager::getTeam();
        for (std::size_t i = 0; i < std::min(team.size(), startHp_.size()); ++i) {
            Hero& hero = *team[i];
            const double maxHp = hero.attrs["hp"];
            const double cap = std::floor(maxHp * (1 - InfoDungeon::getHeroHPLose(hero.info->id) / 100));
            // With 350 HP and 1 percent a pulse, two pulses give floor(7) = 7, where rounding each
            // 3.5 down would give 6.
            const double hp = std::min(cap, startHp_[i] + std::floor(maxHp * percent / 100 + extra));
            const double gain = hp - hero.battleData.hp;
            if (gain <= 0) continue;
            hero.getEffectGen()->castEffect(itemData_.text("use_effect"));
            hero.fakeHp(hp);
            hero.jumpWord(std::to_string(std::lround(gain)), "font_heal_");
        }
    }

    void restoreMana(double percent, double extra) const {
        const auto [current, max] = InfoModao::getMp();
        const double mana = std::min(max, startMana_ + std::floor(max * percent / 100 + extra));
        if (mana <= current) return;
        InfoModao::fakeMp(mana);
        fireEffect_->jumpWord(std::to_string(std::lround(mana - current)), "font_mana_");
    }

    void chatLoop(const Tick& tick) {
        if (WarMachine::on()) return stop();
        chatCountdown_ -= tick.sharp;
        if (chatCountdown_ > 0) return;
        const auto team = TeamManager::getTeam();
        const int count = std::ssize(team);
        // Drawn before the test for an empty team, so that the loop waits again rather than trying
        // each tick.
        chatCountdown_ = (count > 1 ? kBetweenLines : kBetweenLinesAlone).draw();
        if (count == 0) return;
        const bool avoidsLast = lastSpeaker_ && count > 1;
        // The offset runs from 1 to count - 1 and so does not lead back to the last speaker: with
        // 4 heroes, speaker 2 and an offset of 3, (2 + 3) % 4 gives 1. The remainder also fits an
        // old index to a team that has shrunk.
        lastSpeaker_ =
            avoidsLast ? (*lastSpeaker_ + Unseeded::nextInt(1, count - 1)) % count : Unseeded::nextInt(0, count - 1);

        // A party that took a way out sits on until the next map comes, and the run that its lines are drawn for is
        // over.
        const Row run = InfoDungeon::getDungeonCSV().run;
        if (!run) return;
        Hero& speaker = *team[*lastSpeaker_];
        const std::string mapType = run.text("map_type");
        const auto line =
            LinesManager::getCampfire(speaker.data.integer("class"), mapType, InfoDungeon::getLevel(), lastLine_);
        if (!line.row) return;
        speaker.say(line.row.text("text"), line.time);
        lastLine_ = line.row.id();
    }

    std::optional<int> slotToUse() const {
        // The slot may hold something else by now, so it counts only while it still has this item.
        // Otherwise the slot that getItemUseIndex finds for it will do.
        const auto held = bagIndex_ ? InfoBag::getBagInfo(*bagIndex_) : nullptr;
        const bool isStillThere = held && held->type == DropType::ITEM && held->item_id == itemData_.id();
        return isStillThere ? bagIndex_ : InfoBag::getItemUseIndex(itemData_.id());
    }

    void windDown() {
        // The handler holds this rest, so leaving it registered would keep the rest alive.
        notify::unregister(Connection::kStateChanged, std::exchange(lineWatch_, 0));
        // The answer, the lost line and a rest without an item all lead here. The exchange lets
        // one of them through, and start accepts a new fire from then on.
        if (!std::exchange(opening_, false)) return;
        if (fireEffect_->isCleanedUp()) return; // the map has gone meanwhile
        InfoModao::refreshMp(false);
        TeamManager::refreshTeamHp();
        Map::current->recoverConfig();
        if (const auto scene = DungeonScene::running()) scene->recoverLight();
        returnView();

        for (const Ref<Hero>& hero : TeamManager::getTeam()) hero->setAction("idle");
        Player::current->lockTrain(false);
        TeamManager::regroup([self = refOf(this)] {
            Player::current->setGoDirectionLocked(kLock, true); // regrouping has cleared every lock
            self->release();
        });
    }

    void returnView() {
        const MapPoint player = Player::current->position();
        Map::current->tweenViewZoom(1, kWindDownFrames);
        Map::current->tweenFov(player.x, player.y, kWindDownFrames);
        Map::current->tweenScrollTo(player.x, player.y, {.frames = kWindDownFrames});
        const auto fade = [fire = fireEffect_](double left) {
            // The root keeps the fire bright at first and lets it drop at the end: with 0.25 left
            // it still has half its strength. The max keeps the root off negative values.
            const double share = std::sqrt(std::max(0.0, left));
            fire->setCustomLight(kLightStrength * share, kLightRadius * share, kLightColor);
            fire->setOpacity(share * 255);
            fire->draw();
        };
        const auto gone = [self = refOf(this)] {
            Unit::setFocusUnit(Player::current.lock());
            self->fireEffect_->removeFromParent();
            self->centerTile_->setForceWalk(kLock, 0);
            self->release();
        };
        Looper::tween(kWindDownFrames, 1, 0, "linear", gone, fade);
    }

    /// The party walks on when both the view and the heroes are back.
    void release() {
        // returnView and regroup each release once, in either order, and the second one frees the
        // party.
        if (--locks_ > 0) return;
        Map::NO_UNIT_BLOCK = false;
        Player::current->setGoDirectionLocked(kLock, false);
        WarMachine::normalSpeed();
        if (ui_) ui_->close();
    }

    const Ref<Tile> centerTile_;
    const Row itemData_;
    const std::optional<int> bagIndex_;
    Ref<Effect> fireEffect_;
    Weak<FRAME_fire> ui_;
    bool opening_ = true;
    HandlerId lineWatch_ = 0;
    bool isStopping_ = false;
    int locks_ = 2;
    TimeoutId beginning_;
    std::vector<Ref<Hero>> seating_;

    int frameCount_ = 0;
    int pulseCountdown_ = 0;
    int pulses_ = 0;
    std::vector<double> startHp_;
    double startMana_ = 0;

    int chatCountdown_ = 0;
    int lastLine_ = 0;
    std::optional<int> lastSpeaker_;
};

// Weak, so a finished rest goes away by itself and stop then finds nothing.
Weak<Campfire> campfire;

}

void FRAME_fire::start(const Ref<Tile>& tile, int itemID, std::optional<int> bag_index) {
    if (campfire && campfire->isOpening()) return Alert::open(getSrcText("无法重复升起篝火"));
    // This reference keeps the rest alive until light has given it to the timeout and the loops.
    const auto rest = make<Campfire>(tile, itemID, bag_index);
    campfire = rest;
    rest->light();
}

void FRAME_fire::stop() {
    if (const auto rest = campfire.lock()) rest->stop();
}

Ref<FRAME_fire> FRAME_fire::open() {
    const auto screen = make<FRAME_fire>();
    LayerConfig::addToScene(screen, LayerConfig::sys);
    return screen;
}

void FRAME_fire::initUI() {
    coverScreen();
    setCascadeOpacity(true);
    // Unseen and with the cancel button not yet wired while the party sits down; show sees to both
    // once healing begins.
    setOpacity(0);
}

void FRAME_fire::show() {
    hide("mask");
    runAction(engine::action::fadeIn(kScreenFadeSeconds, engine::Ease::OutQuad));
    button("bt_cancel", [this] { cancel(); });
}

void FRAME_fire::cancel() {
    component("bt_cancel")->removeTouchable();
    // Named in full, since show() of this class hides the one that takes a tag.
    UILayout::show("mask");
    // A fade-in still running would work against the fade-out.
    stopAllActions();
    runAction(engine::action::fadeOut(kScreenFadeSeconds, engine::Ease::OutQuad));
    stop();
}
