/*
 * Shows the mailbox and single letters for two kinds of mail, the operators' and the player's own,
 * held in one entry type. Helpers at the top read the record that fits the entry's type, so that
 * most of the drawing need not tell the kinds apart. A tap on a row marks the letter as read and
 * opens it. Claims go to the model of the letter's kind, and the views redraw when that model's
 * topic reports a change.
 */
#include "view/mail/frame_mail.h"

#include "model/mail/info_mail_person.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"

#include <cmath>

namespace {

constexpr double kMailRow = 70;
constexpr double kMailSpace = 5;
constexpr double kAwardCell = 100;
constexpr double kAwardSpace = 10;
/// A letter that wants nothing more is drawn so.
constexpr int kDoneOpacity = 150;
constexpr double kTextSpacing = 3;

// Here and in the helpers below, `gm` is read only for the type `GM` and `person` for anything
// else. A further kind of mail would need its own case in each of them.
std::string titleOf(const InfoMail::Entry& entry) {
    if (entry.type == InfoMail::GM) return Localization::getTextByLang(*entry.gm->title);
    return InfoMailPerson::getTitle(*entry.person);
}

std::string contentOf(const InfoMail::Entry& entry) {
    if (entry.type == InfoMail::GM) return Localization::getTextByLang(*entry.gm->content);
    return InfoMailPerson::getContent(*entry.person);
}

// Returns a reference into the letter's record, not a copy, so it must not outlive that record.
const std::string& awardOf(const InfoMail::Entry& entry) {
    return entry.type == InfoMail::GM ? *entry.gm->award : *entry.person->award;
}

bool isClaimed(const InfoMail::Entry& entry) {
    return (entry.type == InfoMail::GM ? *entry.gm->is_award_get : *entry.person->is_award_get) == 1;
}

bool isUnread(const InfoMail::Entry& entry) {
    return (entry.type == InfoMail::GM ? *entry.gm->is_read : *entry.person->is_read) == 0;
}

std::int64_t endOf(const InfoMail::Entry& entry) {
    return entry.type == InfoMail::GM ? *entry.gm->etime : *entry.person->etime;
}

// A claim that granted nothing opens no pop-up.
void showRewards(const std::vector<proto::serverReward>& rewards) {
    if (!rewards.empty()) POP_reward::openMixed(rewards);
}

}

class LIST_mail final : public ListOf<InfoMail::Entry> {
public:
    // A row takes 75: the cell's 70 and a gap of 5.
    explicit LIST_mail(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_mail", .extent = kMailRow + kMailSpace, .topSpace = kMailSpace}) {}

private:
    void onCellInit(UILayout& ui, const Item& entry, int) override {
        // Priority 0 both dims the row, to 150 of 255, and hides the red dot. Any other value
        // draws it in full with the dot.
        const int priority = InfoMail::getPriority(entry);
        const int opacity = priority == 0 ? kDoneOpacity : 255;
        ui.component("bg")->setOpacity(opacity);
        const RichText title = ui.createUbbOnFlag("flag_title", titleOf(entry), {.wrap = false}, true);
        // Markup can split a title into several labels, and each needs the opacity set on it.
        for (const auto& label : title.labels) label->setOpacity(opacity);
        ui.show("redot", priority != 0);
        // A gift while the award waits, and the word for it once it has been claimed.
        const bool hasAward = InfoMail::hasAward(awardOf(entry));
        ui.replaceLabelOnFlag("mark_got")->setOpacity(opacity);
        ui.show("mark_award", hasAward && !isClaimed(entry));
        ui.show("mark_got", hasAward && isClaimed(entry));
        for (const char* tag : {"mark_award", "mark_mail"}) ui.component(tag)->setOpacity(opacity);
        ui.replaceLabelOnFlag("flag_end", {Time::showDate(static_cast<double>(endOf(entry)))})->setOpacity(opacity);
    }
};

/// The award's items, each with its count.
class LIST_mail_award final : public ListOf<ItemCount> {
public:
    // An item takes 110 along the row: the cell's 100 and a gap of 10.
    explicit LIST_mail_award(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_mail_award",
                       .extent = kAwardCell + kAwardSpace,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Item& item, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
        slot->setAlwaysShowNumber(true);
        slot->setDrop({DropType::ITEM, item});
        slot->setTapGroup("list_click");
        slot->setDetailEnabled(true);
    }
};

// ---- The mailbox

void FRAME_mail::open() {
    PopManager::open(make<FRAME_mail>());
}

// The two claims run one after the other: the personal one starts inside the reply to the
// operators' one. If the first fails, nothing here starts the second.
void FRAME_mail::claimAll() {
    InfoMail::getAwardAll([](const proto::mail_get_award::Reply& gm) {
        // Copied, because the callbacks below run later, when this reply may be gone.
        const std::vector<proto::serverReward> granted = gm.rewards;
        InfoMailPerson::getAwardAll(
            [granted](const proto::mail_person_get_award::Reply& person) {
                // Joins the lists so that one pop-up shows both: 2 operators' rewards and 3
                // personal ones give 5 entries. Equal items are not added up here.
                std::vector<proto::serverReward> all = granted;
                all.insert(all.end(), person.rewards->begin(), person.rewards->end());
                showRewards(all);
            },
            // The operators' awards have been granted; the error has been shown by then.
            [granted](const std::string&) { showRewards(granted); });
    });
}

void FRAME_mail::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_mail>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->setEmptyText(getSrcText("没有新邮件"));
    list_->addTap([](const auto& tap) {
        const InfoMail::Entry& entry = tap.data;
        // Only an unread letter needs the request. The letter opens right after it, without
        // waiting for the answer.
        if (isUnread(entry)) {
            if (entry.type == InfoMail::GM) {
                InfoMail::markRead(entry.id());
            } else {
                InfoMailPerson::markRead(entry.id());
            }
        }
        FRAME_mail_read::open(entry);
    });
    button("bt_get_all", [] { claimAll(); });
}

void FRAME_mail::refresh() {
    list_->setItems(InfoMail::getList(), true);
}

void FRAME_mail::subscribe() {
    // The list mixes both kinds, so a change in either model has to redraw it.
    ManagerInfo::onDataChange(this, {InfoMail::kTopic, InfoMailPerson::kTopic},
                              [this] { delayCall("refresh", [this] { refresh(); }); });
}

// ---- One letter

void FRAME_mail_read::open(const InfoMail::Entry& entry) {
    PopManager::open(make<FRAME_mail_read>(entry));
}

// Builds the parts that stay the same while the letter is open. What a claim changes, the button
// and the claimed mark, is left to `refresh`.
void FRAME_mail_read::initUI() {
    blockTouches("bg");
    closeButton();
    createUbbOnFlag("flag_title", titleOf(entry_), {}, true);

    const std::vector<ItemCount> award = InfoMail::parseAward(awardOf(entry_));
    const bool hasAward = InfoMail::hasAward(awardOf(entry_));
    // Without an award the content takes the award's place too.
    show("with_award", hasAward);
    show("no_award", !hasAward);
    // The flag has to lie in the part shown above: `flag_content` with an award,
    // `flag_content_full` without one.
    const auto text = createTextAreaOnFlag(hasAward ? "flag_content" : "flag_content_full");
    text->setUbbEnabled(true);
    text->setSpace(kTextSpacing, kTextSpacing);
    text->setText(contentOf(entry_));
    if (hasAward) createListOnFlag<LIST_mail_award>("flag_award")->setItems(award);
    button("bt_get", [this] { claim(); });
    // Checked each frame, so that the date changes colour if the letter runs out while it is being
    // read.
    addEnterFrame("end", [this](double) { showEnd(); });
}

void FRAME_mail_read::refresh() {
    // A letter without an award shows neither the button nor the mark.
    const bool hasAward = InfoMail::hasAward(awardOf(entry_));
    show("bt_get", hasAward && !isClaimed(entry_));
    show("mark_got", hasAward && isClaimed(entry_));
    showEnd();
}

void FRAME_mail_read::subscribe() {
    // One letter belongs to one model, so unlike the mailbox this listens to a single topic.
    const DataTopic topic = entry_.type == InfoMail::GM ? InfoMail::kTopic : InfoMailPerson::kTopic;
    ManagerInfo::onDataChange(this, topic, [this] { refresh(); });
}

void FRAME_mail_read::showEnd() {
    const auto second = static_cast<std::int64_t>(std::floor(Time::now()));
    // Draws at most once per second of the clock: 99.2 and 99.7 both give 99, and the second call
    // stops here. `shownSecond_` starts at -1, so the first call gets through.
    if (second == shownSecond_) return;
    shownSecond_ = second;
    const std::int64_t end = endOf(entry_);
    // The end itself counts as over: with an end of 100 the date turns to the disabled colour at
    // second 100, not 101.
    const LabelStyle style = end <= second ? LabelStyle{.color = Style::colorDisabled} : LabelStyle{};
    replaceLabelOnFlag("flag_end", {Time::showDate(static_cast<double>(end))}, style);
}

void FRAME_mail_read::claim() {
    // Generic because the two models answer with different reply types, which both have `rewards`.
    const auto show = [](const auto& reply) { showRewards(reply.rewards); };
    // Nothing is redrawn here after a claim; the button changes when the model's topic reports it
    // and `refresh` runs.
    if (entry_.type == InfoMail::GM) return InfoMail::getAward(entry_.id(), show);
    InfoMailPerson::getAward(entry_.id(), show);
}
