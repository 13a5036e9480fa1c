/*
 * Draws one guild from the reply held in `view_`, either as the player's own guild or as one found
 * by a search. The screen opens once it has a reply, from the model's cache or the server; redraws
 * then go through `refresh`, which fills the widgets from `view_`. That copy changes after a save
 * in the settings screen, on a reload set off by the guild topic, or by local edits once the
 * server has answered a menu action. The foot buttons are first shown by type and role, then
 * moved, since their places depend on which are visible.
 */
#include "view/union/frame_union_info.h"

#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "ui/ui_component.h"
#include "view/chat/pop_user_info.h"
#include "view/common/entered_text.h"
#include "view/common/head_slot.h"
#include "view/common/sample_cell.h"
#include "view/common/union_flag.h"
#include "view/union/frame_union_answer.h"
#include "view/union/frame_union_modify.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

namespace {

/// The places of the foot row, in their order: each holds the buttons that stand there one at a time, and the red dot
/// that goes with its button.
const std::vector<std::vector<const char*>> kFootPlaces = {
    {"bt_manager", "bt_join"}, {"bt_answer", "redot_answer", "bt_cancel"}, {"bt_exit"}};
constexpr const char* kFootDot = "redot_answer";

constexpr double kMemberHeight = 110;
constexpr double kMemberSpace = 2;
constexpr double kInfoCodeGap = 10;
constexpr double kNoticeSpace = 5;
constexpr double kHour = 3600;
constexpr double kLogLine = 20;
constexpr double kLogExtra = 30;
constexpr double kLogSpace = 5;
constexpr double kLogLineSpace = -3;

// A title with no row in the table gives an empty name, so the label stays blank.
std::string roleName(std::int64_t title) {
    const Row row = CsvParser::findCsvData("union_power", title);
    return row ? row.text("name") : std::string{};
}

// A larger id means a lower role, so the plain member's is the largest in the table;
// `InfoUnion::MEMBER` stands in when the table yields none.
int plainMemberRole() {
    return CsvParser::getMaxID("union_power").value_or(InfoUnion::MEMBER);
}

std::string succeeded(const std::string& action) {
    return StringUtil::replace(getSrcText("{1}成功"), action);
}

}

/// The members, from the highest role down.
class LIST_union_member final : public ListOf<proto::unionMember> {
public:
    // The spacing is part of the extent: 110 + 2 * 2 makes rows of 114.
    explicit LIST_union_member(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_union_member",
                       .extent = kMemberHeight + 2 * kMemberSpace,
                       .topSpace = kMemberSpace,
                       .bottomSpace = kMemberSpace}) {}

private:
    void onCellInit(UILayout& ui, const Item& member, int) override {
        const proto::unionMemberUser& user = member.user_info;
        ui.createLabelOnFlag("flag_name", *user.nickname, enteredTextStyle(user.nicklang));
        ui.widgetOnFlag<HeadSlot>("flag_head")->setHead({user.head, user.head_frame});
        ui.replaceLabelOnFlag("flag_level", {*member.abyss_max_level});
        ui.replaceLabelOnFlag("flag_power", {roleName(member.official_title)});
        ui.replaceLabelOnFlag("flag_contribution", {std::max<std::int64_t>(0, member.contribution)});
        if (member.is_online == 1) {
            ui.createLabelOnFlag("flag_online", getSrcText("在线"), {.color = Style::enableColor});
        } else {
            // A logout time ahead of `Time::now()` counts as no time passed, not as a negative
            // span.
            const double passed = std::max(0.0, Time::now() - static_cast<double>(member.logout_time));
            ui.replaceLabelOnFlag("flag_online", {Time::showPassed(passed)});
        }
        ui.show("me", user.user_id == InfoUser::getID());
    }
};

/// The log, each line as tall as its wrapped text.
class LIST_union_log final : public ListOf<proto::unionLog> {
public:
    // This extent, 20 + 30 + 2 * 5 = 60, is that of a one-line record; `getCellSize` gives the
    // real height row by row.
    explicit LIST_union_log(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_union_log",
                       .extent = kLogLine + kLogExtra + 2 * kLogSpace,
                       .topSpace = kLogSpace,
                       .bottomSpace = kLogSpace}) {}

private:
    // Each row keeps its spacing above and below, as the member rows do, so that one record's time stands clear of
    // the next record's text.
    engine::Size getCellSize(int row) override {
        // The text is laid out in a sample cell by the same `showLine` that draws the real one, so
        // the measured and the drawn height agree. A text 54 high gives a row of 54 + 30 + 10 =
        // 94.
        return {rect.width, showLine(sampleCell(*this, "cell_union_log"), getData(row)) + kLogExtra + 2 * kLogSpace};
    }

    void onCellInit(UILayout& ui, const Item& record, int) override {
        const double height = showLine(ui, record);
        ui.createLabelOnFlag("flag_time", Time::showDate(static_cast<double>(record.create_time)), {.noLocal = true});
        // Up to the top of a taller text, and above the spacing below the row.
        const double lift = height - kLogLine + kLogSpace;
        // Both labels must exist before this loop, which shifts them from where they were created.
        // A text 20 high is lifted by 5, one 54 high by 39, in step with the extra height of its
        // row.
        for (const char* tag : {"flag_content", "flag_time"}) {
            for (const auto& label : ui.getLabelsOnFlag(tag)) label->setPositionY(label->getPosition().y + lift);
        }
    }

    /// The height of the wrapped line.
    static double showLine(UILayout& ui, const proto::unionLog& record) {
        const InfoUnion::LogLine line = InfoUnion::getLogDesc(record);
        std::vector<GroupPiece> pieces;
        for (std::size_t index = 0; index < line.params.size(); ++index) {
            // There may be fewer styles than parameters; those beyond the end take the default
            // style. `noLocal` is set on top of either.
            const LabelStyle style = index < line.styles.size() ? line.styles[index] : LabelStyle{};
            pieces.emplace_back(line.params[index], style.with({.noLocal = true}));
        }
        return ui
            .replaceLabelGroupOnFlag("flag_content", pieces,
                                     {.wrap = true, .yspace = kLogLineSpace, .originalLabel = line.text})
            .height;
    }
};

// The own guild is shown at once when the model has it cached; a found guild goes to the server
// each time. Moving `args` into `show` is harmless to the request below, because that branch
// returns.
void FRAME_union_info::open(std::int64_t unionID, bool isSelf, TYPE type, Found extra, Callback<void()> onChange) {
    Args args{.unionID = unionID, .isSelf = isSelf, .type = type, .extra = std::move(extra), .onChange = onChange};
    const auto show = [](Args args, const proto::union_info::Reply& view) {
        PopManager::open(make<FRAME_union_info>(std::move(args), view));
    };
    if (isSelf) {
        if (const auto cached = InfoUnion::getInfoCache()) return show(std::move(args), *cached);
    }
    InfoUnion::getInfo(unionID, isSelf, [args, show](const proto::union_info::Reply& reply) { show(args, reply); });
}

FRAME_union_info::FRAME_union_info(Args args, proto::union_info::Reply view)
    : UI_base("frame_union_info", BIG_TYPE::POP), args_(std::move(args)), view_(std::move(view)) {}

void FRAME_union_info::initUI() {
    blockTouches("bg");
    // All foot parts start hidden, so a screen of type `NONE` offers no button; `showButtons`
    // brings back those that its type and the player's powers allow.
    for (const char* tag : {"bt_manager", "bt_answer", "bt_join", "bt_cancel", "bt_exit", "redot_answer"}) hide(tag);
    if (args_.type == MY) initMine();
    if (args_.type == JOIN) initJoin();
    notice_ = createTextAreaOnFlag("flag_notice");
    notice_->setSpace(kNoticeSpace, kNoticeSpace);
    members_ = createListOnFlag<LIST_union_member>("flag_list");
    members_->setTapGroup();
    members_->useHolder();
    log_ = createListOnFlag<LIST_union_log>("flag_log");
    members_->addTap([this](const auto& tap) { openMenu(tap.data, members_->toScreen(tap.point)); });
}

void FRAME_union_info::initMine() {
    button("bt_manager", [this](engine::Vec2) {
        // After a save only the guild's own data is taken over from the model; the members and the
        // log in `view_` stay as they were until a reload.
        FRAME_union_modify::open(view_, safeFunc([this] {
                                     if (const auto info = InfoUnion::getUnionInfo()) view_.union_info = *info;
                                     refresh();
                                 }));
    });
    button("bt_answer", [](engine::Vec2) { FRAME_union_answer::open(); });
    button("bt_exit", [this](engine::Vec2) { askToLeave(); });
}

void FRAME_union_info::askToLeave() {
    // The cast drops a part hour: a `quit_cd` of 86400 reads as 24, one of 5400 as 1.
    const auto hours = static_cast<std::int64_t>(InfoUnion::getConfig("quit_cd").number() / kHour);
    const std::string question =
        StringUtil::replace(getSrcText("确认要退出联盟吗？\n离开联盟后需要{1}小时才可申请"), std::to_string(hours));
    // The push that ends the membership closes this screen and all above it: nothing more is closed here.
    POP_notice::open(question, {.confirmFunc = [] { InfoUnion::exit(); }});
}

void FRAME_union_info::initJoin() {
    button("bt_join", [this](engine::Vec2) { sendJoin(true); });
    button("bt_cancel", [this](engine::Vec2) { sendJoin(false); });
}

void FRAME_union_info::sendJoin(bool join) {
    // The answer is written to the search result before `refresh`, because `showButtons` reads it
    // there to choose between joining and withdrawing. `onChange` runs last, when the shared
    // result already holds the new state.
    const auto answered = safeFunc([this](const proto::union_join::Reply& reply) {
        if (args_.extra) args_.extra->request_joined = reply.is_join;
        refresh();
        args_.onChange();
    });
    join ? InfoUnion::join(args_.unionID, answered) : InfoUnion::joinCancel(args_.unionID, answered);
}

void FRAME_union_info::refresh() {
    showHead();
    // A copy is sorted, so `view_` keeps the server's order. Lower titles come first and equal
    // ones go by user id: title 2 with id 50, title 1 with id 90 and title 2 with id 10 end up as
    // ids 90, 10, 50.
    std::vector<proto::unionMember> members = view_.union_members;
    std::ranges::sort(members, [](const auto& a, const auto& b) {
        if (a.official_title != b.official_title) return *a.official_title < *b.official_title;
        return *a.user_info->user_id < *b.user_info->user_id;
    });
    members_->setItems(std::move(members), true);
    showButtons();
    log_->setItems(view_.union_log, true);
}

void FRAME_union_info::showHead() {
    const proto::unionInfo& info = view_.union_info;
    const LabelStyle font = enteredTextStyle(info.lang);
    const auto name = createLabelOnFlag("flag_name", *info.union_name, font.with({.align = Style::left}));
    const auto code = replaceLabelOnFlag("flag_code", {InfoUser::encodeID(*info.union_id)}, {.align = Style::left});
    // The sum takes `x` as the middle of a label. With the name at 100 and 80 wide, and a code 40
    // wide, the code goes to 100 + 40 + 10 + 20 = 170, which leaves a gap of 10 between them.
    if (name && code) code->setPositionX(name->x + name->width / 2 + kInfoCodeGap + code->width / 2);
    // A guild that has written no notice says so, rather than leave its box empty.
    if (StringUtil::trim(*info.union_notice).empty()) {
        notice_->setText(getSrcText("这个联盟还没有公告"), {.color = Style::font1});
    } else {
        notice_->setText(*info.union_notice, font);
    }
    // A negative member count is shown as 0.
    replaceLabelOnFlag("flag_num",
                       {std::max<std::int64_t>(0, info.union_member_num), InfoUnion::getConfig("max_user").integer()});
    replaceLabelOnFlag("flag_level", {*info.union_level});
    widgetOnFlag<UnionFlag>("flag_flag")->setFlag(InfoUnion::flagOf(info.union_icon));
    const Row type = CsvParser::findCsvData("union_type", info.union_type);
    replaceLabelOnFlag("flag_type", {type ? type.text("name") : std::string{}});
}

void FRAME_union_info::showButtons() {
    if (args_.type == JOIN) {
        // Just the value 1 means a request is pending; anything else, or no search result at all,
        // offers the request to join.
        const std::int64_t joined = args_.extra ? *args_.extra->request_joined : 0;
        show("bt_join", joined != 1);
        show("bt_cancel", joined == 1);
    }
    if (args_.type == MY) {
        show("bt_answer", InfoUnion::checkPower("ratify_member"));
        // The same power decides both buttons, so one of the two is shown at a time. This matters
        // to `centreFoot`, which relies on a place holding one visible button.
        show("bt_manager", InfoUnion::checkPower("change_info"));
        show("bt_exit", !InfoUnion::checkPower("change_info"));
        show("redot_answer", InfoUnion::hasJoinList());
    }
    // Must come after the `show` calls, as the row is laid out from what is visible now.
    centreFoot();
}

// Closes up the shown places around the middle of the full row, keeping the layout's gap. Take
// places at 0 to 100, 120 to 220 and 240 to 340: the gap is 20 and the middle 170. With the second
// hidden the width is 220, so the first goes to 60 and the third to 180, which spans 60 to 280.
void FRAME_union_info::centreFoot() {
    struct Place {
        // Infinite edges the wrong way round let the first measured button set both.
        double left = std::numeric_limits<double>::infinity();
        double right = -std::numeric_limits<double>::infinity();
        bool shown = false;
        std::vector<Ref<UIComponent>> parts;
    };
    std::vector<Place> places;
    for (const auto& tags : kFootPlaces) {
        Place& place = places.emplace_back();
        for (const char* tag : tags) {
            const Ref<UIComponent> part = component(tag);
            // The layout's position is stored on the first call and restored on later ones.
            // Without this, each refresh would measure buttons that had already been moved, and
            // the row would drift.
            const double left = footX_.try_emplace(tag, part->x).first->second;
            part->setPos(left, {});
            place.parts.push_back(part);
            // The dot moves with its place but neither widens it nor makes it count as shown.
            if (std::string_view(tag) == kFootDot) continue;
            place.left = std::min(place.left, left);
            place.right = std::max(place.right, left + part->width);
            place.shown = place.shown || part->isVisible();
        }
    }
    // The gap between the first two places is used for the whole row.
    const double gap = places[1].left - places[0].right;
    const double middle = (places.front().left + places.back().right) / 2;
    // Starts one gap short, because the loop adds a gap for each shown place and n places have n -
    // 1 gaps between them.
    double width = -gap;
    for (const Place& place : places) {
        if (place.shown) width += place.right - place.left + gap;
    }
    if (width <= 0) return;
    double left = middle - width / 2;
    for (const Place& place : places) {
        if (!place.shown) continue;
        // Parts move by the same distance, so the dot keeps its offset from its button.
        for (const Ref<UIComponent>& part : place.parts) part->setPos(part->x + left - place.left, {});
        left += place.right - place.left + gap;
    }
}

// A change of the guild asks the server for a new reply; a change on the answer topic needs just a
// redraw, which reads the join list's state from the model again.
void FRAME_union_info::subscribe() {
    ManagerInfo::onDataChange(this, InfoUnion::kTopic, [this] { reload(); });
    ManagerInfo::onDataChange(this, InfoUnion::kAnswerTopic, [this] { refresh(); });
}

// Membership is checked before asking and again on the answer, since it can end while the request
// is under way. The reply replaces `view_` whole, and with it the local edits of `setTitle` and
// `removeMember`.
void FRAME_union_info::reload() {
    if (!InfoUnion::hasUnion()) return PopManager::closeTo(refOf(this));
    InfoUnion::getInfo(args_.unionID, args_.isSelf, safeFunc([this](const proto::union_info::Reply& reply) {
                           view_ = reply;
                           if (!InfoUnion::hasUnion()) return PopManager::closeTo(refOf(this));
                           refresh();
                       }));
}

// ---- The member menu

void FRAME_union_info::openMenu(const proto::unionMember& member, engine::Vec2 point) {
    const proto::unionMemberUser& user = member.user_info;
    POP_menu::open(*user.nickname, enteredTextStyle(user.nicklang), point, menuFor(member, point));
}

std::vector<POP_menu::Button> FRAME_union_info::menuFor(const proto::unionMember& member, engine::Vec2 point) {
    const std::int64_t userID = member.user_info->user_id;
    std::vector<POP_menu::Button> entries{
        {.buttonType = POP_menu::BUTTON_TYPE::BLUE, .label = getSrcText("查看信息"), .callback = [point, userID] {
             // The menu is closed before the next screen opens, as `close` would otherwise meet
             // the new one.
             PopManager::close();
             POP_user_info::open(point, userID);
         }}};
    if (userID != InfoUser::getID()) addRankEntries(entries, member);
    return entries;
}

// Appointing, dismissing, expelling and handing over reach only a member of a lower role than the player's.
void FRAME_union_info::addRankEntries(std::vector<POP_menu::Button>& entries, const proto::unionMember& member) {
    const std::int64_t userID = member.user_info->user_id;
    const std::string nickname = member.user_info->nickname;
    const int mine = InfoUnion::getOfficial();
    const int theirs = static_cast<int>(member.official_title);
    const int plain = plainMemberRole();
    // Makes the callback for appointing and dismissing alike; they differ in title and label. The
    // role on display changes once the server has answered, not on the tap.
    const auto appointTo = [this, userID](int title, const std::string& label) {
        return [this, userID, title, label] {
            PopManager::close();
            InfoUnion::appoint(userID, title, safeFunc([this, userID, title, label](const auto&) {
                                   Alert::open(succeeded(label));
                                   setTitle(userID, title);
                               }));
        };
    };
    const auto red = [](const std::string& label, Callback<void()> act) {
        return POP_menu::Button{.buttonType = POP_menu::BUTTON_TYPE::RED, .label = label, .callback = std::move(act)};
    };
    if (InfoUnion::checkPower("commission")) {
        for (const Row& row : CsvParser::getCsvList("union_power")) {
            // Offers the roles strictly between the two, so an appointment raises the member but
            // never to the player's own level. With roles 1 to 4 and the player at 1, a member at
            // 4 can be given 2 or 3, a member at 3 just 2.
            if (row.id() == plain || row.id() <= mine || row.id() >= theirs) continue;
            const std::string label = row.text("up_desc");
            entries.push_back(
                {.buttonType = POP_menu::BUTTON_TYPE::GREEN, .label = label, .callback = appointTo(row.id(), label)});
        }
        // Dismissal goes straight down to the plain role, so a member who already has it gets no
        // such entry.
        if (theirs < plain && mine < theirs) {
            entries.push_back(red(getSrcText("罢免"), appointTo(plain, getSrcText("罢免"))));
        }
    }
    if (InfoUnion::checkPower("kick") && mine < theirs) {
        entries.push_back(red(getSrcText("踢出联盟"), [this, userID, nickname] {
            PopManager::close();
            // Two steps lead here: the menu entry closes the menu and asks, and the request goes
            // out on the confirm. The row is removed after the server's answer.
            const auto expel = safeFunc([this, userID] {
                InfoUnion::kick(userID, safeFunc([this, userID](const auto&) {
                                    Alert::open(succeeded(getSrcText("踢出联盟")));
                                    removeMember(userID);
                                }));
            });
            POP_notice::open(StringUtil::replace(getSrcText("确认要将{1}踢出联盟吗？"), nickname),
                             {.confirmFunc = expel});
        }));
    }
    if (InfoUnion::checkPower("transfer") && mine < theirs) {
        entries.push_back(red(getSrcText("转让职位"), [userID, nickname] {
            PopManager::close();
            // Unlike the other actions, this one edits nothing in `view_`: the roles on display
            // change with the next reload.
            const auto handOver = [userID] {
                InfoUnion::officialTransfer(userID,
                                            [](const auto&) { Alert::open(succeeded(getSrcText("转让职位"))); });
            };
            POP_notice::open(StringUtil::replace(getSrcText("确认要向{1}转让职位吗？"), nickname),
                             {.confirmFunc = handOver});
        }));
    }
}

// The redraw sorts again, so the member also moves to the place of the new role.
void FRAME_union_info::setTitle(std::int64_t userID, int title) {
    for (proto::unionMember& member : view_.union_members.edit()) {
        if (member.user_info->user_id == userID) member.official_title = title;
    }
    refresh();
}

// The member count stays as it was until the guild is loaded again.
void FRAME_union_info::removeMember(std::int64_t userID) {
    std::erase_if(view_.union_members.edit(),
                  [userID](const auto& member) { return member.user_info->user_id == userID; });
    refresh();
}
