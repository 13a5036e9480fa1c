/*
 * Turns notices into lines of text that pile up from one edge of a clipped box and leave after
 * their time. Notices come from the static add, from the server event or from addItems, and all
 * pass through addOne, which filters them by type and builds the line. arrange then runs on each
 * frame, moving lines towards their places and retiring old ones, until the column is empty. Tower
 * invitations can also be tapped to join the room.
 */
#include "view/notice/pop_notify.h"

#include "engine/action.h"
#include "engine/clip_node.h"
#include "model/dungeon/dungeon_where.h"
#include "model/tower/info_tower.h"
#include "model/user/info_user.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/tower/frame_unified_room.h"

#include <algorithm>

namespace action = engine::action;

namespace {

constexpr int kDefaultStaySeconds = 5;
constexpr double kBackdropPadding = 5;
constexpr double kPartingOpacity = 100;
constexpr double kPartingSeconds = 0.2;
constexpr int kIconDepth = 100;

// Where an invitation's texts name its tower and its room.
constexpr std::size_t kTowerText = 1;
constexpr std::size_t kRoomText = 2;

Weak<POP_notify> instance;

/// Absent when the invitation names no tower that the player may enter.
Row towerOf(const std::vector<Cell>& texts) {
    // The size is checked before the text is read. A player whose highest level is 29 gets an
    // empty row for a tower with unlock_level 30, and addOne then drops the invitation.
    if (texts.size() <= kTowerText || !CsvParser::hasSheet("tower")) return {};
    const Row tower = CsvParser::findCsvData("tower", texts[kTowerText]);
    return tower && InfoDungeon::getAbyssMaxLevel() >= tower.integer("unlock_level") ? tower : Row();
}

void joinRoom(const Row& tower, std::int64_t room) {
    InfoTower::join(tower.id(), room, [tower](const auto& answer) { FRAME_unified_room::open(tower, answer, false); });
}

void askToJoin(const Row& tower, const Cell& roomText) {
    // A room text that is not a number makes the tap do nothing.
    if (!roomText.numberIf()) return;
    const std::int64_t room = roomText.integer64();
    const std::string question = getSrcText("要加入[color={1}]{2}[/color]房间吗?");
    // The colour fills {1} and the encoded room id {2}; the join itself uses the plain number.
    POP_notice::open(StringUtil::replace(question, Style::goldenStr, InfoUser::encodeID(room)),
                     {.confirmFunc = [=] { joinRoom(tower, room); }});
}

}

void POP_notify::add(int notice_id, std::optional<int> time, std::vector<std::string> replace) {
    const auto column = instance.lock();
    // Without a living column the notice is dropped, not kept for later.
    if (column && !column->isCleanedUp()) column->addOne({notice_id, time, std::move(replace)});
}

POP_notify::POP_notify(const engine::Rect& rect, std::vector<int> typeArr)
    : UI_base("pop_notify", BIG_TYPE::BOTTOM), rect_(rect), typeMap_(std::move(typeArr)) {}

void POP_notify::initUI() {
    // The latest column to be set up replaces any earlier one as the target of the static add.
    instance = refOf(this);
    setPosition(rect_.origin());
    // Starts at 0, 0 because the column itself has just been moved to the origin of the box.
    clip_ = make<engine::RectClip>(engine::Rect(0, 0, rect_.width + 1, rect_.height + 1));
    addChild(clip_);
}

void POP_notify::subscribe() {
    notify::safeRegister(this, InfoNotify::kNotice, [this](const proto::noticeInfo& notice) {
        if (actived_) addOne(notice);
    });
}

void POP_notify::addItems(const std::vector<InfoNotify::DatedNotice>& items) {
    for (const auto& item : items) addOne(item.data, item.time);
}

void POP_notify::addOne(const proto::noticeInfo& data, std::optional<double> customCreateTime) {
    const Row row = CsvParser::getCsvData("notify", data.notice_id);
    // Drops notices whose id has no row, and those of a type this column was not made for.
    if (!row || std::ranges::count(typeMap_, row.integer("type")) == 0) return;
    std::vector<Cell> texts;
    for (const std::string& text : data.replace) texts.emplace_back(Localization::getTextByLang(text));

    Row tower;
    if (row.integer("type") == InfoNotify::kTowerInvitation) {
        tower = towerOf(texts);
        if (!tower) return;
        // The tower's id gives way to its name for display. This has to follow towerOf, which
        // looks the tower up by that id.
        texts[kTowerText] = tower.text("name");
    }
    const auto ui = makeLine(row, texts);
    // An invitation without a room text is still shown, but cannot be tapped.
    if (tower && texts.size() > kRoomText)
        ui->tapArea("bg1", [tower, room = texts[kRoomText]] { askToJoin(tower, room); });
    clip_->addChild(ui);
    // A carried-over line keeps its first creation time: with a stay of 5 seconds, one made 3
    // seconds ago has 2 left.
    lines_.push_back(
        {ui, customCreateTime.value_or(Time::now()), static_cast<double>(data.time.valueOr(kDefaultStaySeconds))});
    // Registered with each line, because arrange takes itself off when the column is empty.
    addEnterFrame("arrange", [this] { arrange(); });
}

Ref<UILayout> POP_notify::makeLine(const Row& row, const std::vector<Cell>& texts) const {
    const auto ui = UIManager::getUI(uiName_);
    ui->setPositionY(upDown_ ? rect_.height : 0);
    // Lets the parting fade, which runs on the line as a whole, reach the text and icon as well.
    ui->setCascadeOpacity(true);
    ui->component("bg1")->setSize(rect_.width, {});
    const RichText text = ui->createUbbOnFlag("flag_text", StringUtil::replaceWith(row.text("text"), texts),
                                              {.align = Style::left, .valign = Style::vcenter});
    // The backdrop hugs the text but never outgrows the box: a text 120 wide at x 30 gives 155,
    // and one 400 wide in a box of 300 gives 300.
    ui->component("bg")->setSize(std::min(text.width + ui->flag("flag_text").x + kBackdropPadding, rect_.width), {});
    if (row.isSet("icon")) {
        ui->createIconOnFlag("flag_icon", IconManager::getMiscIcon(row.text("icon")),
                             {.fit = SCALE_TYPE::FILL, .depth = kIconDepth});
    }
    return ui;
}

void POP_notify::arrange() {
    std::erase_if(lines_, [](const Line& line) { return line.ui->isCleanedUp(); });
    if (lines_.empty()) return removeEnterFrame("arrange");
    // Counts the lines newer than the current one, as the newest is at the back. Three lines with
    // a spacing of 32 aim at 64, 32 and 0; coming in from the top of a box 96 high, they aim at 0,
    // 32 and 64.
    auto newer = static_cast<double>(lines_.size());
    for (Line& line : lines_) {
        --newer;
        const double aim = upDown_ ? rect_.height - spaceY_ * (newer + 1) : spaceY_ * newer;
        // Covers half of the remaining way on each frame: from 0 towards 32 it passes 16, 24 and
        // 28.
        line.ui->setPositionY((line.ui->getPosition().y + aim) / 2);
        const bool isOut = upDown_ ? aim < 0 : aim > rect_.height;
        // A line leaves when its time is up or when newer ones have pushed its aim out of the box.
        // The removed flag keeps the fade from starting again on every frame; the line holds its
        // place until removeSelf has run and the erase above finds it cleaned up.
        if (line.removed || (!isOut && Time::now() - line.createTime <= line.stayTime)) continue;
        line.removed = true;
        line.ui->runAction(action::sequence({action::fadeTo(kPartingSeconds, kPartingOpacity), action::removeSelf()}));
    }
}
