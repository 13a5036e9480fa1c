/*
 * Offers a grid of animated emojis and acts on the one tapped. The rows are filtered when the
 * screen is built, each cell loads its own model, and pick either hands the row to the caller's
 * callback or sends the emoji online, then closes the screen.
 */
#include "view/online/frame_emoji.h"

#include "model/online/online_camp.h"
#include "runtime/csv_parser.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "world/clip/effect.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

namespace {

constexpr int kColumns = 5;
constexpr double kCellHeight = 80;
constexpr double kModelScale = 1.75;
constexpr double kModelLift = 9;
constexpr double kMaskOpacity = 100;

/// The emojis that the picker offers; the chat has the rest.
bool isOffered(const Row& emoji) {
    const auto type = emoji.integer("type");
    return type == 1 || type == 2;
}

}

class LIST_emoji final : public ListOf<Row> {
public:
    explicit LIST_emoji(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_emoji", .extent = kCellHeight, .cols = kColumns}) {}

private:
    void onCellInit(UILayout& ui, const Row& emoji, int) override {
        // Kept with the cell's layout, so that a second filling finds the earlier model and
        // removes it before adding another.
        struct Shown {
            Ref<Effect> model;
        };
        auto& shown = ui.attachment<Shown>();
        if (shown.model) shown.model->removeFromParent();
        const auto place = ui.getFlagByTag("flag_icon");
        // Without the flag there is no place for a model, and the cell stays empty.
        if (!place) return;
        shown.model = make<Effect>();
        ui.addChild(shown.model);
        // Calls the base version by name, bypassing any setPosition of Effect. The model is
        // centred across the flag and stands 9 above its y.
        shown.model->engine::Node::setPosition(place->x + place->width / 2, place->y + kModelLift);
        shown.model->setScale(kModelScale);
        shown.model->load(emoji.text("model"));
    }
};

void FRAME_emoji::open(OnSelect onSelect) {
    PopManager::open(make<FRAME_emoji>(std::move(onSelect)),
                     {.animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = kMaskOpacity});
}

FRAME_emoji::FRAME_emoji(OnSelect onSelect) : UI_base("frame_emoji", BIG_TYPE::POP), onSelect_(std::move(onSelect)) {}

void FRAME_emoji::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_emoji>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([this](const auto& tap) { pick(tap.data); });
    std::vector<Row> offered;
    for (const Row& emoji : CsvParser::getCsvList("emoji")) {
        if (isOffered(emoji)) offered.push_back(emoji);
    }
    list_->setItems(std::move(offered));
}

void FRAME_emoji::pick(const Row& emoji) {
    // A callback replaces the default fully: nothing is sent or shown here, and the caller decides
    // what the choice means.
    if (onSelect_) {
        onSelect_(emoji);
    } else {
        // Sent whatever the presence: in a safe place of a run the player's own hero still shows it.
        OnlineCamp::emoji(emoji.id());
        // The local display needs a living player; the emoji has been sent by then either way.
        if (const auto player = Player::current.lock()) OnlineCamp::showEmoji(*player, emoji.id());
    }
    closeSelf();
}
