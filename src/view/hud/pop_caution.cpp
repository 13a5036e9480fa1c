#include "view/hud/pop_caution.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/caution.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "view/common/drop_slot.h"

#include <cmath>

namespace action = engine::action;

namespace {

constexpr int kColumns = 3;
constexpr double kColumnStep = 240;
constexpr double kRowStep = 100;
constexpr double kFadeSeconds = 0.2;
constexpr int kIconDepth = 100;

std::string lineOf(const std::optional<std::string>& given, const std::string& pattern,
                   const std::vector<Cell>& values) {
    if (given) return *given;
    return values.empty() ? pattern : StringUtil::replaceWith(pattern, values);
}

rewardInfo entryOf(int type, int id) {
    if (type == DropType::MONSTER) return {type, ShownMonster{.base_id = id, .level = 1}};
    if (type == DropType::ITEM) return {type, ItemCount{id, 1}};
    return {type, RowId{id}};
}

}

void POP_caution::subscribe() {
    notify::safeRegister(this, kCautionPush, [this](const Caution& caution) { push(caution); });
}

void POP_caution::push(const Caution& caution) {
    const Row row = CsvParser::findCsvData("caution", caution.base_id);
    if (!row) return;
    const auto ui = add<UILayout>("pop_caution_one");
    const GroupParams oneLine{.align = Style::left, .limitWidth = ui->flag("flag_text").width, .limitWidthText = "…"};
    ui->createTextOnFlag("flag_text", lineOf(caution.text, row.text("text"), caution.replace), oneLine);
    ui->createTextOnFlag("flag_mini_text", lineOf(caution.sub_text, row.text("sub_text"), caution.mini_replace),
                         oneLine);
    if (caution.icon) {
        ui->createIconOnFlag("flag_icon", *caution.icon, {.fit = SCALE_TYPE::SMALL, .depth = kIconDepth});
    } else {
        ui->widgetOnFlag<DropSlot>("flag_icon", "slot_04")
            ->setDrop(entryOf(row.integer("icon_type"), static_cast<int>(caution.id)), {.no_level = true});
    }
    ui->setAnchor({0.5, 0.5});
    ui->setOpacity(0);
    notices_.push_back({.ui = ui, .leaveTime = Time::time() + caution.time});
    placeRows();
    addEnterFrame("arrange", [this] { arrange(); });
}

double POP_caution::firstX() const {
    const double middle = std::max(getBigWidth(), engine::Director::viewSize().width) / 2;
    return middle - (std::min<double>(notices_.size(), kColumns) - 1) / 2 * kColumnStep;
}

void POP_caution::placeRows() {
    rowShift_ = 0;
    if (!room_ || notices_.empty()) return;
    const double columns = std::min<double>(notices_.size(), kColumns);
    const double rows = std::ceil(static_cast<double>(notices_.size()) / kColumns);
    const double halfWidth = notices_.front().ui->width / 2;
    const engine::Rect rowsBox{firstX() - halfWidth, firstRowY_ - (rows - 1) * kRowStep - kHalfHeight,
                               (columns - 1) * kColumnStep + 2 * halfWidth, (rows - 1) * kRowStep + 2 * kHalfHeight};
    const engine::Affine toScreen = getTransformToScreen();
    if (toScreen.d <= 0) return;
    KeepClear::Room room = room_();
    room.lowest = std::max(room.lowest, engine::Director::viewSize().height / 2);
    rowShift_ = KeepClear::verticalShift(toScreen.bounds(rowsBox), room) / toScreen.d;
}

void POP_caution::arrange() {
    std::erase_if(notices_, [](const Notice& notice) { return notice.ui->isCleanedUp(); });
    if (notices_.empty()) return removeEnterFrame("arrange");

    const double left = firstX();
    const double firstRow = firstRowY_ + rowShift_;
    for (int index = 0; Notice & notice : notices_) {
        const int row = index / kColumns;
        expose("notices[" + std::to_string(index + 1) + "]", notice.ui);
        const engine::Vec2 place{left + index++ % kColumns * kColumnStep, firstRow - row * kRowStep};
        if (std::exchange(notice.isNew, false)) {
            notice.ui->setPosition(place.x, place.y + kRowStep);
            notice.ui->runAction(action::fadeIn(kFadeSeconds));
        }
        notice.ui->setPosition((notice.ui->getPosition() + place) / 2);
        if (Time::time() > notice.leaveTime && !std::exchange(notice.isLeaving, true)) {
            notice.ui->runAction(action::sequence({action::fadeOut(kFadeSeconds), action::removeSelf()}));
        }
    }
}
