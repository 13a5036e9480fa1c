/*
 * Builds the pop-ups of customer service: a hub, a browser of questions by type and label, the
 * detail of one question, the feedback replies and the account binding. A pop-up is made by its
 * static open() and wired in initUI(), where its lists are filled from the csv tables or from
 * InfoService. In the question browser a choice runs downward: a type refills the labels, a label
 * refills the questions, and a tapped question opens its detail by id. Cells that fit their text
 * go through the same layOut() twice, on a sample cell to measure and on the real cell to show.
 */
#include "view/service/frame_service.h"

#include "base/value.h"
#include "model/service/info_service.h"
#include "model/user/info_user.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/common/sample_cell.h"
#include "view/service/frame_report.h"

#include <map>

namespace {

constexpr double kTypeRow = 85;
constexpr double kLabelRow = 60;
constexpr double kSnsRow = 60;
constexpr double kCellSpace = 5;
constexpr int kSnsOpacity = 200;
constexpr int kReadOpacity = 220;
/// Around the texts of a cell that fits them, and between its two texts.
constexpr double kTextPadding = 24;
constexpr double kTextGap = 8;
// How far the red dot's top edge stands above the upper edge of its card.
constexpr double kDotRise = 4;
// A kind serves twice in FRAME_bind: as the tail of a button's tag, as in "bt_google", and as the
// "type" sent to the host.
constexpr const char* kBindKinds[] = {"google", "facebook", "email"};

std::vector<Row> labelsOf(const Row& type) {
    return CsvParser::getCsvList("service_faq_label", {.filters = {{"type", type.id()}}});
}

std::vector<Row> questionsOf(const Row& label) {
    return CsvParser::getCsvList("service_faq", {.filters = {{"label", label.id()}}});
}

}

/// A link that the operators publish.
class LIST_sns final : public ListOf<proto::serviceSns> {
public:
    explicit LIST_sns(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_sns", .extent = kSnsRow, .isBounc = false, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Item& link, int) override {
        ui.createIconOnFlag("flag_icon", IconManager::getSnsIcon(link.sns_id))->setOpacity(kSnsOpacity);
        ui.createLabelOnFlag("flag_text", *link.text, {.noLocal = true});
    }
};

class LIST_faq_type final : public ListOf<Row> {
public:
    explicit LIST_faq_type(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_faq_type", .extent = kTypeRow, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& type, int) override {
        ui.createLabelOnFlag("flag_name", type.text("name"));
    }
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("arrow", selected); }
};

class LIST_faq_label final : public ListOf<Row> {
public:
    explicit LIST_faq_label(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_faq_label", .extent = kLabelRow + kCellSpace}) {}

private:
    void onCellInit(UILayout& ui, const Item& label, int) override {
        ui.createLabelOnFlag("flag_name", label.text("name"));
    }
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("selected", selected); }
};

/// A question; its height fits its text, measured on one hidden cell.
class LIST_faq final : public ListOf<Row> {
public:
    explicit LIST_faq(const engine::Rect& box) : ListOf(box, {.cell = "cell_faq", .extent = kLabelRow}) {}

private:
    // Measures with the same layOut() that fills the visible cell, so the row and its card cannot
    // disagree. A text 40 high makes a card of 40 + 24 = 64 and a row of 64 + 5 = 69.
    engine::Size getCellSize(int row) override {
        const double height = layOut(sampleCell(*this, "cell_faq"), getData(row));
        return {rect.width, height + kCellSpace};
    }

    void onCellInit(UILayout& ui, const Item& question, int) override {
        // Called for what it writes and sizes; the height it returns matters only to
        // getCellSize().
        layOut(ui, question);
        ui.show("mark_pic", !question.text("pic").empty());
    }

    // Returns the card's height without the space between rows, which getCellSize() adds.
    static double layOut(UILayout& ui, const Row& question) {
        const double height = ui.createUbbOnFlag("flag_q", getSrcText("Q: ") + question.text("q"),
                                                 {.valign = Style::vbottom, .wrap = true})
                                  .height;
        ui.component("bg")->setSize({}, height + kTextPadding);
        return height + kTextPadding;
    }
};

/// A question of the player's, with the operators' reply below it, as it stood when the list was filled.
class LIST_feedback_reply final : public ListOf<proto::serviceFeedback> {
public:
    explicit LIST_feedback_reply(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_feedback_reply", .extent = kLabelRow}) {}

private:
    engine::Size getCellSize(int row) override {
        const double height = layOut(sampleCell(*this, "cell_feedback_reply"), getData(row));
        return {rect.width, height + kCellSpace};
    }

    void onCellInit(UILayout& ui, const Item& entry, int) override {
        layOut(ui, entry);
        // An entry that lacks is_read counts as read; it must be present and 0 to get the dot.
        // FRAME_feedback_reply::initUI() picks the ids it reports by the same test, so the two
        // have to change together.
        const bool unread = entry.is_read.has() && entry.is_read == 0;
        ui.show("redot", unread);
        ui.setOpacity(unread ? 255 : kReadOpacity);
    }

    /// From the bottom up: the reply, the question above it, and the card behind both.
    static double layOut(UILayout& ui, const proto::serviceFeedback& entry) {
        // An unanswered entry gets a waiting text in place of the reply, so the lower block still
        // has a line to measure.
        const std::string reply = entry.reply->empty() ? getSrcText("等待客服回复") : *entry.reply;
        const double replyHeight =
            ui.createUbbOnFlag("flag_reply", reply, {.valign = Style::vbottom, .wrap = true}, true, LabelStyle{})
                .height;
        // Bottom-aligned text grows upward from its flag, so the question's flag must be raised
        // before its label is made. With the reply's flag at 12 and a reply 30 high it goes to 12
        // + 30 + 8 = 50.
        UIFlag& text = ui.flag("flag_text");
        text.y = ui.flag("flag_reply").y + replyHeight + kTextGap;
        const double textHeight =
            ui.createLabelGroupOnFlag("flag_text", {GroupPiece(*entry.text)},
                                      {.valign = Style::vbottom, .wrap = true, .style = {.noLocal = true}})
                .height;
        // A reply 30 high and a question 20 high give 30 + 8 + 20 + 24 = 82.
        const double height = replyHeight + kTextGap + textHeight + kTextPadding;
        ui.component("bg")->setSize({}, height);
        // On the card's upper edge, wherever that lies.
        const auto dot = ui.component("redot");
        // Subtracts the part of the dot that lies above its anchor. On a card 82 high, a dot 20
        // high anchored at its middle goes to 82 - 10 + 4 = 76, and its top edge to 86.
        dot->setPositionY(height - dot->getContentSize().height * (1 - dot->getAnchor().y) + kDotRise);
        return height;
    }
};

// ---- The hub

void FRAME_service::open() {
    PopManager::open(make<FRAME_service>());
}

void FRAME_service::initUI() {
    blockTouches("bg");
    closeButton();
    button("bt_faq", [] { FRAME_faq::open(); });
    button("bt_cs", [] {
        HostBridge::call("Service", Value::object({{"user_id", std::to_string(InfoUser::getID())},
                                                   {"user_name", InfoUser::getNickName()},
                                                   {"server_id", std::to_string(InfoUser::getServerID())}}));
    });
    button("bt_feedback", [] { FRAME_feedback::open(); });
    button("bt_reply", [] { FRAME_feedback_reply::open(); });
    // The two ways to the operators exclude each other: with sdk_cs the host's service, without it
    // the game's own feedback and replies.
    show("bt_cs", CONFIG.sdk_cs);
    show("bt_feedback", !CONFIG.sdk_cs);
    show("bt_reply", !CONFIG.sdk_cs);

    links_ = createListOnFlag<LIST_sns>("flag_sns");
    links_->setTapGroup();
    links_->addTap([](const auto& tap) {
        // The host opens what it can: the desktop's only web links.
        if (!tap.data.url->empty()) HostBridge::call("OpenURL", *tap.data.url);
    });
    links_->setItems(InfoService::getSnsList());
}

void FRAME_service::refresh() {
    // The dot belongs to bt_reply, so it stays hidden along with that button whatever the count
    // is.
    show("redot_reply", !CONFIG.sdk_cs && InfoService::countRedot() > 0);
}

void FRAME_service::subscribe() {
    // With sdk_cs the dot cannot show, so there is nothing to listen for.
    if (CONFIG.sdk_cs) return;
    ManagerInfo::onDataChange(this, InfoService::kTopic, [this] { refresh(); });
}

// ---- The questions

void FRAME_faq::open() {
    PopManager::open(make<FRAME_faq>());
}

void FRAME_faq::initUI() {
    blockTouches("bg");
    closeButton();
    typeList_ = createListOnFlag<LIST_faq_type>("flag_types");
    labelList_ = createListOnFlag<LIST_faq_label>("flag_labels");
    questionList_ = createListOnFlag<LIST_faq>("flag_questions");
    // These two keep a marked cell; a tapped question opens a pop-up instead and needs no mark.
    for (List* list : {static_cast<List*>(typeList_.get()), static_cast<List*>(labelList_.get())}) {
        list->setSelectEnabled(true);
        list->setTapGroup();
    }
    questionList_->setTapGroup();
    questionList_->useHolder();
    typeList_->addTap([this](const auto& tap) {
        // Without this test a second tap on the chosen type would throw the label back to the
        // first one.
        if (tap.index != type_) selectType(tap.index);
    });
    labelList_->addTap([this](const auto& tap) {
        if (tap.index != label_) selectLabel(tap.index);
    });
    questionList_->addTap([](const auto& tap) { FRAME_faq_detail::open(tap.data.id()); });

    types_ = CsvParser::getCsvList("service_faq_type");
    typeList_->setItems(types_);
    // Comes last, because it reads types_ and fills the other two lists.
    selectType(1);
}

// Positions count from 1 and the rows from 0, so position 3 reads types_[2]. With no types,
// position 1 lies past the end: the labels become empty, and selectLabel(1) then empties the
// questions.
void FRAME_faq::selectType(int position) {
    type_ = position;
    labels_ =
        position <= std::ssize(types_) ? labelsOf(types_[static_cast<std::size_t>(position - 1)]) : std::vector<Row>{};
    if (!types_.empty()) typeList_->setSelectedIndex(position);
    labelList_->setItems(labels_);
    // Called directly, past the tap's test: label_ may already be 1, yet the labels under it are
    // new.
    selectLabel(1);
}

void FRAME_faq::selectLabel(int position) {
    label_ = position;
    // A type without labels ends here (1 > 0), which clears the questions left from the type
    // before.
    if (position > std::ssize(labels_)) return questionList_->setItems({});
    labelList_->setSelectedIndex(position);
    questionList_->setItems(questionsOf(labels_[static_cast<std::size_t>(position - 1)]));
}

void FRAME_faq_detail::open(int id) {
    PopManager::open(make<FRAME_faq_detail>(id));
}

void FRAME_faq_detail::initUI() {
    blockTouches("bg");
    closeButton();
    const Row question = CsvParser::getCsvData("service_faq", id_);
    const auto text = createTextAreaOnFlag("flag_text");
    text->setUbbEnabled(true);
    // Runs once to measure and again if the text's place changed. It starts with setText(), so the
    // second run replaces the first. The captured references are good only within initUI().
    const auto write = [&] {
        text->setText(getSrcText("Q: ") + question.text("q"), {.color = Style::font2});
        text->addText(getSrcText("A: ") + question.text("a"));
    };
    write();
    const bool hasPic = !question.text("pic").empty();
    if (fitToText(text->totalHeight(), hasPic)) {
        text->setRect(flag("flag_text").rect());
        write();
    }
    // Placed after fitToText(), which may have moved the picture's flag.
    if (hasPic) createIconOnFlag("flag_pic", IconManager::getFaqPic(id_), {.fit = SCALE_TYPE::SMALL});
}

/// The layout's window is the largest; a short answer, or one without a picture, takes a smaller one around its middle.
/// A longer answer scrolls.
bool FRAME_faq_detail::fitToText(double textHeight, bool hasPic) {
    UIFlag& place = flag("flag_text");
    UIFlag& pic = flag("flag_pic");
    const double gap = place.y - pic.top();
    // Clamped, or a text taller than its place would count as negative spare and eat into the room
    // that a missing picture frees.
    const double spare = std::max(0.0, place.height - textHeight);
    const double shrink = spare + (hasPic ? 0 : gap + pic.height);
    // Nothing has been moved yet, so the caller may keep the text as first written.
    if (shrink <= 0) return false;
    const auto window = component("bg");
    const auto well = component("flag_text_bg");
    const double middle = window->rect().center().y;
    // The title's ribbon and the close button go with the top.
    for (const auto& node : getChildren()) {
        const auto part = node.as<UIComponent>();
        // The window and the text's background change size too, and are handled on their own
        // below.
        if (!part || part == window || part == well) continue;
        // The window loses half of shrink at either edge, so a shrink of 280 brings the parts
        // above the middle down by 140 and lifts the others by 140.
        part->setPos({}, part->y + (part->rect().center().y > middle ? -shrink / 2 : shrink / 2));
    }
    window->setSize({}, window->height - shrink, true);
    // The text keeps its top, which comes down with the window's, and gives up its spare height.
    const double top = place.top() - shrink / 2;
    // The background's margins around the text, taken from the old places and kept at the new
    // size.
    const double wellAbove = well->rect().top() - place.top();
    const double wellBelow = place.y - well->y;
    place.height -= spare;
    place.y = top - place.height;
    well->setSize({}, place.height + wellAbove + wellBelow);
    well->setPos({}, place.y - wellBelow);
    // Keeps the old gap below the text. With a picture this amounts to a rise of shrink / 2, the
    // same as for the parts under the middle.
    pic.y = place.y - gap - pic.height;
    return true;
}

// ---- The replies

void FRAME_feedback_reply::open() {
    PopManager::open(make<FRAME_feedback_reply>());
}

void FRAME_feedback_reply::initUI() {
    blockTouches("bg");
    closeButton();
    // Copies: the marks stay as they were when it opened, while the model's are set by the read.
    std::vector<proto::serviceFeedback> entries;
    std::vector<std::int64_t> unread;
    for (const auto& entry : InfoService::getFeedbackList()) {
        entries.push_back(*entry);
        if (entry->is_read.has() && entry->is_read == 0) unread.push_back(entry->id);
    }
    const auto list = createListOnFlag<LIST_feedback_reply>("flag_list");
    list->useHolder();
    list->setEmptyText(getSrcText("还没有反馈"));
    list->setItems(entries);
    // Sent after the list has its copies, and not at all when nothing is unread.
    if (!unread.empty()) InfoService::feedbackRead(unread);
}

// ---- Binding

void FRAME_bind::open() {
    PopManager::open(make<FRAME_bind>());
}

void FRAME_bind::initUI() {
    blockTouches("bg");
    closeButton();
    for (const char* kind : kBindKinds) {
        // Holding the bare pointer is fine after the loop, since it points to a string literal.
        button(std::string("bt_") + kind, [kind] {
            HostBridge::call("Bind", Value::object({{"type", kind}}), [](const Value& answer) {
                if (answer["rs"].text() != "success") return;
                // Set before the dispatch, because listeners read it: the account row of POP_setup
                // decides by it whether to offer binding.
                global.isGuest = false;
                notify::dispatch(InfoUser::kGuestChange);
            });
        });
    }
}
