/*
 * Draws a small badge with a card's name, its icon and up to three lines about one perk, and opens
 * that card's offer on a tap. addTo creates the badge on a flag of the host screen; initUI then
 * records the layout's measures, and refresh builds the lines and resizes the background from
 * them. linesOf supplies the wording, and isActive decides the colour and whether a line says that
 * the card is not active yet. Changes on InfoOrder's topic run refresh again.
 */
#include "view/pay/frame_season_guide.h"

#include "model/guide/info_guide.h"
#include "model/order/info_order.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/style.h"
#include "view/pay/frame_mooncard.h"

namespace {

constexpr int kLines = 3;
/// What the badge's background loses for each line that it does not show.
constexpr double kLineHeight = 25;

struct Lines {
    std::string first;
    /// Absent where the perk has no second line, or shows it only while the card is active.
    std::optional<std::string> second;
    // When true, an inactive card shows only the first line of the perk, as the second is a count
    // that matters to holders.
    bool secondOnlyWhileActive = false;
};

std::string filled(std::string_view text, const Cell& value) {
    return StringUtil::replace(getSrcText(text), value);
}

// The perk number picks both the column func_N and the wording. For the moon card's perk 8, a
// func_8 of 2 gives "同时制作+2". A number without a case gives an empty first line, which still takes
// up a line in refresh.
Lines linesOf(int cardID, int perk) {
    const Row card = CsvParser::getCsvData("rmb_member", cardID);
    const std::string value = card.text(fmt::format("func_{}", perk));
    if (cardID == InfoOrder::kMoonID) {
        switch (perk) {
        case 5: return {getSrcText("每日免费单抽"), fmt::format("{}/1", InfoOrder::hasFreeGacha() ? 1 : 0), true};
        case 6: {
            const InfoOrder::MoonSafe safe = InfoOrder::checkMoonSafe();
            return {getSrcText("安全返回"), fmt::format("{}/{}", safe.left, value), true};
        }
        case 8: return {filled("同时制作+{1}", value), std::nullopt};
        default: return {};
        }
    }
    switch (perk) {
    case 1: return {filled("行动点+{1}", value), std::nullopt};
    case 3: return {filled("刷新次数+{1}", 1), std::nullopt};
    case 4: return {getSrcText("特殊料理"), filled("购买次数+{1}", value)};
    case 7: return {filled("额外{1}小时", value), getSrcText("可分配时间")};
    case 9: return {getSrcText("掉落增幅"), std::nullopt};
    default: return {};
    }
}

}

void FRAME_season_guide::addTo(UILayout& screen, int cardID, int perk, const std::string& flagName) {
    if (!screen.getFlagByTag(flagName)) return;
    const auto badge = make<FRAME_season_guide>(cardID, perk);
    screen.createNodeOnFlag(flagName, badge);
    screen.expose(flagName, badge);
}

FRAME_season_guide::FRAME_season_guide(int cardID, int perk)
    : UI_base("frame_season_guide"), cardID_(cardID), perk_(perk) {}

bool FRAME_season_guide::isActive() const {
    return cardID_ == InfoOrder::kMoonID ? InfoOrder::inMoon() : InfoOrder::inSeason();
}

void FRAME_season_guide::initUI() {
    // Visibility is settled once, here. refresh does not touch it, so a badge built before the
    // tutorial's end stays hidden for its lifetime.
    setVisible(InfoGuide::isFin());
    // These must be read before the first refresh, which changes the background. Later sizes are
    // worked out from these values and not from the current ones, so repeated refreshes do not
    // shrink it further.
    bgSize_ = {component("bg")->width, component("bg")->height};
    bgBottom_ = component("bg")->y;
    const Row card = CsvParser::getCsvData("rmb_member", cardID_);
    nameRight_ = rightOf("flag_name", *createLabelOnFlag("flag_name", card.text("name")));
    createIconOnFlag("flag_icon", IconManager::getItemPic(card.text("pic")), {.fit = SCALE_TYPE::SMALL});
    tapArea("bg",
            [this] { cardID_ == InfoOrder::kMoonID ? FRAME_mooncard::open(true) : FRAME_seasoncard::open(true); });
}

void FRAME_season_guide::refresh() {
    const bool active = isActive();
    const Lines lines = linesOf(cardID_, perk_);
    const bool showsSecond = lines.second && (active || !lines.secondOnlyWhileActive);
    const LabelStyle perkStyle{.color = active ? std::optional(Style::green) : std::nullopt};
    // An inactive card can fill all three places: perk, second line, then the red notice. The list
    // never exceeds kLines, which keeps the shrink below from going negative.
    std::vector<std::pair<std::string, LabelStyle>> shown{{lines.first, perkStyle}};
    if (showsSecond) shown.emplace_back(*lines.second, perkStyle);
    if (!active) shown.emplace_back(getSrcText("尚未开通"), LabelStyle{.color = Style::red});
    double right = nameRight_;
    for (int n = 1; n <= kLines; ++n) {
        const std::string flagName = fmt::format("flag_line_{}", n);
        if (n <= std::ssize(shown)) {
            right = std::max(right,
                             rightOf(flagName, *createLabelOnFlag(flagName, shown[n - 1].first, shown[n - 1].second)));
        } else {
            // A line from an earlier state has to go, such as the red notice once the card becomes
            // active.
            removeLabelOnFlag(flagName);
        }
    }
    // The lines stand from the top, so the background gives up its lower edge.
    const double shrink = kLineHeight * static_cast<double>(kLines - std::ssize(shown));
    const auto bg = component("bg");
    // Where it fits its lines, it keeps the room that the layout leaves right of the name's place.
    const double fitted = right + bgSize_.width - flag("flag_name").right();
    // With a layout 200 wide, a name flag ending at 150 and the widest text ending at 120, the
    // fitted width is 120 + 200 - 150 = 170. The minimum keeps long text from widening the badge
    // past its layout.
    bg->setSize(fitsLines_ ? std::min(bgSize_.width, fitted) : bgSize_.width, bgSize_.height - shrink);
    // One line shown of three gives a shrink of 25 * 2 = 50: the height drops by 50 and the bottom
    // rises by 50, so the top edge stays where it was.
    bg->setPos({}, bgBottom_ + shrink);
}

// The setting stays on for later refreshes. Call it after initUI, because refresh needs the
// measures taken there.
void FRAME_season_guide::fitToLines() {
    fitsLines_ = true;
    refresh();
}

/// The right edge, in the badge, of the label on that flag, which stands from the flag's left.
double FRAME_season_guide::rightOf(const std::string& tag, const engine::Node& label) const {
    return flag(tag).x + label.getContentSize().width * label.getScaleX();
}

void FRAME_season_guide::subscribe() {
    ManagerInfo::onDataChange(this, InfoOrder::kTopic, [this] { refresh(); });
}
