/*
 * Shows one story in a pop-up and, if a record comes with it, the players who liked it and a like
 * button. The layout and text are settled once in initUI, while refresh redraws the like parts
 * from the shared record and runs again after a successful like. Whether the player may like is
 * read from the record on opening and withdrawn only on success.
 */
#include "view/bard/frame_bard_detail.h"

#include "model/user/info_user.h"
#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "ui/style.h"

namespace {

constexpr double kLineSpace = 5;
/// The likes line stands closer than the story.
constexpr double kLikesLineSpace = kLineSpace - 5;
constexpr int kGreyFrame = 2;

}

void FRAME_bard_detail::open(const std::string& text, const InfoBard::StoryRef& record) {
    PopManager::open(make<FRAME_bard_detail>(text, record));
}

FRAME_bard_detail::FRAME_bard_detail(std::string text, InfoBard::StoryRef record)
    : UI_base("frame_bard_detail", BIG_TYPE::POP), text_(std::move(text)), record_(std::move(record)) {}

void FRAME_bard_detail::initUI() {
    blockTouches("bg");
    closeButton();
    // Must come before the text is created, because it moves the flag that the text is placed on.
    if (!record_) fitToStory();
    createUbbOnFlag("flag_text", text_,
                    {.align = Style::left, .valign = Style::vtop, .wrap = true, .yspace = kLineSpace});
    mayLike_ = record_ && record_->liked == 0;
    if (record_) button("like_pb", [this] { like(); });
}

void FRAME_bard_detail::refresh() {
    show("like_pb", static_cast<bool>(record_));
    show("flag_likes", static_cast<bool>(record_));
    if (!record_) return;
    const auto likeButton = component("like_pb");
    const bool liked = record_->liked == 1;
    likeButton->setFrame(liked ? kGreyFrame : 1);
    if (liked) likeButton->addLabel(getSrcText("已点赞"));
    showLikes();
}

void FRAME_bard_detail::fitToStory() {
    // The room from the story's bottom edge down to the button's, with the window's own margin kept below the story.
    const double spare = component("story_bg")->y - component("like_pb")->y;
    const auto window = component("bg");
    window->setSize({}, window->height - spare);
    // With 80 to spare, the window loses 80 in height and rises by 80, so its top edge stays put.
    // Moving every component down by 40 then splits the cut evenly between top and bottom.
    window->setPos({}, window->y + spare);
    for (const auto& child : getChildren()) {
        if (const auto part = child.as<UIComponent>()) part->setPos({}, part->y - (spare / 2));
    }
    // The flag is not among the components moved above, so it has to follow on its own.
    getFlagByTag("flag_text")->y -= spare / 2;
}

void FRAME_bard_detail::like() {
    if (!mayLike_) return;
    InfoBard::like(record_->id, record_->hash, safeFunc([this] {
                       mayLike_ = false;
                       ++record_->likes;
                       record_->liked = 1;
                       auto& names = record_->like_names;
                       if (!names) names.emplace();
                       // Only the names are capped; once the list is full, a further like raises
                       // just the count.
                       if (std::ssize(*names) < InfoBard::MAX_LIKE_NAMES) names->push_back(InfoUser::getNickName());
                       refresh();
                   }),
                   {});
}

void FRAME_bard_detail::showLikes() {
    const auto& names = record_->like_names;
    if (record_->likes <= 0 || !names || names->empty()) return removeLabelGroupOnFlag("flag_likes");
    const LabelStyle secondary{.color = Style::font2, .noLocal = true};
    std::vector<GroupPiece> pieces;
    for (std::size_t i = 0; i < names->size(); ++i) {
        if (i > 0) pieces.emplace_back(",", LabelStyle{.noLocal = true});
        pieces.emplace_back((*names)[i], secondary);
    }
    // The dots and the total follow even when every name is listed: two likes by A and B read
    // "A,B...2" before the closing words.
    pieces.emplace_back("...", LabelStyle{.noLocal = true});
    pieces.emplace_back(std::to_string(record_->likes), secondary);
    pieces.emplace_back(getSrcText("名玩家喜欢这个故事"));
    createLabelGroupOnFlag("flag_likes", pieces,
                           {.align = Style::left, .valign = Style::vtop, .wrap = true, .yspace = kLikesLineSpace});
}
