/*
 * Lists the guild's waiting join requests and sends the player's yes or no for each. A cell's
 * button hands the user id and the verdict up to the screen, which passes them to the guild model;
 * the model's reply makes the screen read the list again. The cells keep no state of their own.
 */
#include "view/union/frame_union_answer.h"

#include "model/union/info_union.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/head_slot.h"

namespace {

constexpr double kAnswerRowHeight = 110;
constexpr double kRowSpace = 5;

}

/// The waiting requests, each with its two answers.
class LIST_union_join final : public ListOf<proto::unionJoinRequest> {
public:
    using OnAnswer = Callback<void(std::int64_t userID, bool admit)>;

    // The extent holds the row and a space on both sides: 110 + 2 * 5 = 120.
    LIST_union_join(const engine::Rect& box, OnAnswer onAnswer)
        : ListOf(box, {.cell = "cell_union_join",
                       .extent = kAnswerRowHeight + 2 * kRowSpace,
                       .topSpace = kRowSpace,
                       .bottomSpace = kRowSpace}),
          onAnswer_(std::move(onAnswer)) {}

private:
    void onCellInit(UILayout& ui, const Item& request, int) override {
        // A request without a name language gets the default style.
        const LabelStyle font = request.nicklang->empty() ? LabelStyle{} : Style::getFontLang(request.nicklang);
        ui.createLabelOnFlag("flag_name", *request.nickname, font.with({.noLocal = true}));
        ui.widgetOnFlag<HeadSlot>("flag_head")->setHead({request.head, request.head_frame});
        ui.replaceLabelOnFlag("flag_level", {*request.abyss_max_level});
        // Copied, since the buttons are pressed long after the reference to the request is gone.
        const std::int64_t userID = request.user_id;
        ui.button("bt_yes", [this, userID](engine::Vec2) { onAnswer_(userID, true); });
        ui.button("bt_no", [this, userID](engine::Vec2) { onAnswer_(userID, false); });
    }

    OnAnswer onAnswer_;
};

void FRAME_union_answer::open() {
    PopManager::open(make<FRAME_union_answer>());
}

void FRAME_union_answer::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_union_join>("flag_list",
                                              [this](std::int64_t userID, bool admit) { answer(userID, admit); });
    list_->useHolder();
}

void FRAME_union_answer::refresh() {
    // Reads the list that the model holds; nothing is fetched here.
    list_->setItems(InfoUnion::getJoinList(), true);
}

// The row stays until the reply has come; only then is the list drawn again.
void FRAME_union_answer::answer(std::int64_t userID, bool admit) {
    const auto answered = safeFunc([this](const auto&) { refresh(); });
    admit ? InfoUnion::joinPass(userID, answered) : InfoUnion::joinReject(userID, answered);
}
