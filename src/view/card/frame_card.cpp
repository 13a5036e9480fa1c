/*
 * Builds the pop-up of one card and redraws it as the card or the tab changes. `present` wraps the
 * screen in a container node, which is what goes on the pop-up stack, and `initUI` makes the
 * panels once. After that a tab tap, a model change, a lock reply or a finished upgrade leads to
 * `refreshDetail`, which reads the record again, picks the panels for the tab and refills them.
 * `cardInfo_` and `index_` are the state that these steps share, and a preview has neither tabs
 * nor upgrade panels, so each step leaves early for it. Upgrades pass through `guarded`, which
 * lets one request run at a time.
 */
#include "view/card/frame_card.h"

#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/card/card_lists.h"
#include "view/card/list_card_tag.h"
#include "view/item/detail_body.h"

#include <cmath>
#include <fmt/format.h>

using enum FRAME_card::OPEN_TYPE;

namespace {

constexpr double kPreviewShift = 50;
constexpr double kStarPitch = 30;
constexpr double kRingThickness = 2;
constexpr double kThousand = 1000;
constexpr int kLitStar = 1;
constexpr int kGreyStar = 2;
constexpr const char* kAllClasses = "1,2,3";

/// A kind for some classes names each of them.
std::string classLine(const Row& kind) {
    const std::string classes = kind.text("class");
    // Compared as exact text: the same classes in another order would be named one by one below.
    if (classes == kAllClasses) return getSrcText("适用于所有职业");
    std::vector<std::string> names;
    for (const std::string& piece : StringUtil::split(classes, ",")) {
        const int job = static_cast<int>(std::strtol(piece.c_str(), nullptr, 10));
        // Classes count from 1 and the name array from 0, so class 1 reads entry 0. Text that is
        // no number parses as 0 and is dropped here.
        if (job >= 1 && job <= std::ssize(MiscConfig::JOB_CLASS_NAME)) {
            names.push_back(getSrcText(MiscConfig::JOB_CLASS_NAME[job - 1]));
        }
    }
    return StringUtil::replace(getSrcText("适用于{1}"), StringUtil::join(names, getSrcText("、")));
}

/// The bars of a slot that the card's kind leaves empty are hidden.
void showSlotBars(UILayout& panel, int slot, bool visible) {
    for (const char* bar : {"attr_track_{}", "attr_bar_{}", "attr_limit_bar_{}", "attr_up_bar_{}", "attr_vup_bar_{}"}) {
        const std::string tag = fmt::format(fmt::runtime(bar), slot);
        // The panels don't need to have all five bars; a missing one is passed over.
        if (panel.hasComponent(tag)) panel.show(tag, visible);
    }
}

std::string attrName(const Row& kind, int slot) {
    return CsvParser::getCsvData("attr", kind.text(fmt::format("attr_{}", slot))).text("name");
}

}

// ---- Opening

const std::map<FRAME_card::OPEN_TYPE, std::vector<std::string>>& FRAME_card::buttonsOf() {
    // The order within an entry matters, as the opener's actions are matched to it: for
    // `DROP_EQUIPON` the first action equips and the second drops.
    static const std::map<OPEN_TYPE, std::vector<std::string>> buttons{
        {NONE, {}},
        {EQUIPON, {"bt_equipon"}},
        {EQUIPOFF, {"bt_equipoff"}},
        {PICK, {"bt_pick"}},
        {DROP, {"bt_drop"}},
        {REMOVE, {"bt_remove"}},
        {DROP_EQUIPON, {"bt_equipon_2", "bt_drop_2"}},
        {SHOW, {"bt_show"}},
        {LOOK, {}},
    };
    return buttons;
}

/// A card made from a kind, a level and a star, as loot and lost things are, gets the tier of its level.
CardRef FRAME_card::completed(const CardRef& cardInfo) {
    // A null record, or one that already has its tier, goes back as the same reference.
    if (!cardInfo || cardInfo->level_limit.has()) return cardInfo;
    // Works on a copy, since the caller's record may be shared. When no tier matches the level,
    // the first one is taken.
    proto::cardInfo card = *cardInfo;
    card.level_limit = InfoCard::getLimitByLevel(card).value_or(1);
    return make<proto::cardInfo>(std::move(card));
}

void FRAME_card::open(const Shown& record, OPEN_TYPE openType, Actions actions) {
    present(record, UI_TYPE::NORMAL, openType, std::move(actions));
}

void FRAME_card::openCopy(const Shown& record, OPEN_TYPE openType, Actions actions) {
    present(record, UI_TYPE::COPY, openType, std::move(actions));
}

void FRAME_card::openPreview(const Shown& record, OPEN_TYPE openType, Actions actions) {
    present(record, UI_TYPE::PREVIEW, openType, std::move(actions));
}

void FRAME_card::present(const Shown& record, UI_TYPE uiType, OPEN_TYPE openType, Actions actions) {
    const auto container = make<engine::Node>();
    container->setCascadeOpacity(true);
    UIManager::markContainer(container);
    const auto screen = container->add<FRAME_card>(Shown(completed(record.cardInfo), record.keepData), uiType, openType,
                                                   std::move(actions));
    // Held weakly, because the container already owns the screen as its child and a strong
    // reference back would keep both alive for good.
    screen->container_ = container;
    if (uiType == UI_TYPE::PREVIEW) {
        screen->setPosition(screen->getPosition() + engine::Vec2{kPreviewShift * UIManager::getBigScale(), 0});
    }
    PopManager::open(container);
}

// The record's card must not be null: `completed` lets a null through, but the screen reads its
// card without a check.
FRAME_card::FRAME_card(const Shown& record, UI_TYPE uiType, OPEN_TYPE openType, Actions actions)
    : UI_base("frame_card", BIG_TYPE::POP), cardInfo_(record.cardInfo), keepData_(record.keepData), uiType_(uiType),
      openType_(openType), callbackStack(std::move(actions)) {}

void FRAME_card::initUI() {
    refreshOpenType();
    blockTouches("bg");
    tabs_ = createListOnFlag<LIST_card_tag>("flag_tag_list");
    tabs_->setListener([this](UILayout&, const CardTag& tag, int) { setTab(tag.index); });
    // The panels have to exist before the steps below, which write into them, and before a tab can
    // be picked, since the listener ends in `refreshDetail`.
    makePanels();
    showFixedFace();
    initLock();
    // `makePanels` gives a preview no level, star, growth or limit panel, so there is nothing for
    // these to fill.
    if (!isPreview()) {
        initLvupUI();
        initStarUI();
        initGrowthUI();
    }
    tabs_->setItems(LIST_card_tag::tabsFor(InfoDungeon::inNoSafe(), {"升级", "升星", "成长"}));
    // A copy keeps its tabs hidden and so stays on the first one, set below.
    tabs_->setVisible(uiType_ == UI_TYPE::NORMAL);
    if (isPreview()) return;
    tabs_->setSelectedIndex(1);
    index_ = 1;
}

void FRAME_card::subscribe() {
    // A copy or a preview shows a card that isn't the player's to change, so it doesn't redraw
    // when the model's cards do.
    if (uiType_ != UI_TYPE::NORMAL) return;
    ManagerInfo::onDataChange(this, InfoCard::kTopic, [this] { refreshDetail(); });
}

void FRAME_card::onExit() {
    // Stopped before the base class leaves, so that the exp animation doesn't run on for a closed
    // screen.
    Looper::stopTween(expTween_);
    UI_base::onExit();
}

void FRAME_card::refreshOpenType() {
    // The container is looked up when a button asks for it, not while the buttons are made,
    // because `present` sets it only after the screen is constructed.
    DetailBody::showButtons(*this, buttonsOf(), openType_, callbackStack, [this] { return container_.lock(); },
                            {.clipFlag = "flag_button_mask"});
}

void FRAME_card::makePanels() {
    // Several panels share a place: face, level and growth stand at `flag_left_1`, info and limit
    // at `flag_right_1`. They are all made here and `showPanels` keeps those that share a place
    // from showing together.
    face_ = createUIOnFlag("flag_left_1", "frame_card_1");
    expose("face", face_);
    info_ = createUIOnFlag("flag_right_1", isPreview() ? "frame_card_preview" : "frame_card_2");
    expose("info", info_);
    buffs_ = info_->createListOnFlag<LIST_card_buff>("flag_buff_list");
    buffs_->setEmptyText(getSrcText("这张卡没有特殊效果"));
    if (isPreview()) return;
    info_->createUIOnFlag("flag_prop", "com_card_prop");
    level_ = createUIOnFlag("flag_left_1", "frame_card_3", {.zorder = kLabelDepth + 1});
    expose("level", level_);
    star_ = createUIOnFlag("flag_right_2", "frame_card_4");
    expose("star", star_);
    growth_ = createUIOnFlag("flag_left_1", "frame_card_5");
    expose("growth", growth_);
    limit_ = createUIOnFlag("flag_right_1", "frame_card_6");
    expose("limit", limit_);
    for (const auto& [panel, prop] : {std::pair{level_, "com_card_prop_2"}, std::pair{limit_, "com_card_prop_2"},
                                      std::pair{growth_, "com_card_prop_3"}}) {
        panel->createUIOnFlag("flag_prop", prop);
    }
}

// Drawn once, from `initUI`, and not touched by `refreshDetail`. Anything that an upgrade can
// change belongs in `refreshFace` instead.
void FRAME_card::showFixedFace() {
    const Row kind = InfoCard::getKind(*cardInfo_);
    face_->createLabelOnFlag("flag_class", classLine(kind), {.noLocal = true});
    const bool saved = cardInfo_->saved == 1;
    createLabelOnFlag("flag_saved", saved ? getSrcText("已绑定") : getSrcText("未绑定"),
                      {.color = saved ? Style::enableColor : Style::disableColor, .noLocal = true});
    face_->createIconOnFlag("flag_pic", IconManager::getCardPic(cardInfo_->base_id), {.fit = SCALE_TYPE::SMALL});
    const engine::Color color = InfoHero::getQualityColor(InfoCard::getQuality(*cardInfo_));
    face_->createLabelOnFlag("flag_name", InfoCard::getNameDisplay(*cardInfo_), {.color = color, .noLocal = true});
    face_->component("border")->setColor(color);
}

// ---- The lock

bool FRAME_card::isOwned() const {
    // An id alone isn't enough, as another player's card can have one too; the player's own model
    // has to know it.
    return cardInfo_->id.has() && InfoCard::getCardInfo(cardInfo_->id);
}

void FRAME_card::initLock() {
    const auto lock = face_->component("lock");
    lock->setDepth(kLabelDepth + 1);
    // Hidden through opacity because `refreshLock` sets the visibility on each refresh and would
    // bring the lock back. Leaving here also means that it gets no tap handler.
    if (openType_ == LOOK) return lock->setOpacity(0);
    // Only a card that the player holds can be locked: another player's copy shows its lock and takes no taps.
    if (!isOwned()) return;
    face_->button("lock", [this] {
        // Asked again at the tap, since the card may have left the player's hands while the pop-up
        // stood open.
        if (!isOwned()) return;
        InfoCard::lock(cardInfo_->id, safeFunc([this](const auto&) { refreshDetail(); }));
    });
}

void FRAME_card::refreshLock() {
    // A card without an id, such as a sample, shows no lock. Frame 1 is the open lock and frame 2
    // the closed one.
    face_->show("lock", cardInfo_->id.has());
    face_->component("lock")->setFrame(static_cast<int>(cardInfo_->locked) + 1);
}

// ---- Refreshing

void FRAME_card::setTab(int index) {
    index_ = index;
    refreshDetail();
}

void FRAME_card::refreshDetail() {
    // A preview, and a record kept as it was given, show what they were handed.
    if (!isPreview() && !keepData_ && cardInfo_->id.has()) {
        // If the model no longer has the card, the last record stays, so the screen can still draw
        // itself. This has to come first: the panels, too, are chosen by the record.
        if (const CardRef current = InfoCard::getCardInfo(cardInfo_->id)) cardInfo_ = current;
    }
    showPanels();
    refreshLock();
    refreshFace();
    refreshBuffs();
    refreshGrowthBase(*face_, *cardInfo_);
    // A preview's info panel has no `flag_prop`, and its upgrade panels were not made, so the rest
    // would reach for panels that don't exist.
    if (isPreview()) return;
    refreshGrowth(*info_->getUIByTag("flag_prop"), *cardInfo_);
    // Tab 1 has nothing more to fill; 2 is level and limit, 3 star, 4 growth.
    switch (index_.value_or(1)) {
    case 2: refreshLvupUI(); break;
    case 3: refreshStarupUI(); break;
    case 4: refreshGrowthUI(); break;
    default: break;
    }
}

void FRAME_card::showPanels() {
    if (isPreview()) return;
    const int tab = index_.value_or(1);
    // The second tab has two looks. While stones can be fed, the level panel takes the place of
    // the face; at a limit, or when levelling is over, the face returns with the limit panel
    // beside it.
    const bool levelling = tab == 2 && getLvupStep() == LvupStep::STONES;
    face_->setVisible(tab == 1 || (tab == 2 && !levelling));
    info_->setVisible(tab == 1 || tab == 3);
    // The star panel stands on the right, so the info panel moves left on that tab. The place is
    // set on every call, which brings it back for the first tab.
    const UIFlag& place = flag(tab == 3 ? "flag_left_2" : "flag_right_1");
    info_->setPosition(place.x, place.y);
    level_->setVisible(levelling);
    star_->setVisible(tab == 3);
    growth_->setVisible(tab == 4);
    limit_->setVisible(tab == 2 && !levelling);
}

void FRAME_card::refreshFace() {
    face_->replaceLabelOnFlag("flag_level", {LabelText(*cardInfo_->level)});
    const InfoCard::Experience progress = InfoCard::getExpAdded(*cardInfo_, 0);
    // The ring is left empty at the top level, and also when no exp is needed, which would
    // otherwise divide by zero. With 30 of 120 exp it is filled to 0.25.
    const double filled = progress.isMax || progress.expNeeded <= 0
                              ? 0
                              : static_cast<double>(progress.exp) / static_cast<double>(progress.expNeeded);
    face_->drawCircleByTag("flag_circle", filled, kRingThickness, Style::golden, true);
    const auto stars = UIUtil::createStar(*face_, "star", InfoCard::getMaxStar(*cardInfo_),
                                          {.dx = kStarPitch, .align = Style::center});
    // `i` starts at 0, so a card with 3 stars of 5 lights 0, 1 and 2 and greys 3 and 4.
    for (int i = 0; i < std::ssize(stars); ++i) stars[i]->setFrame(i < cardInfo_->star ? kLitStar : kGreyStar);
}

void FRAME_card::refreshBuffs() {
    const Row kind = InfoCard::getKind(*cardInfo_);
    std::vector<CardBuffRow> rows;
    // The columns are numbered from 1 without gaps: the first missing or empty one ends the list,
    // and a buff after it would not show. The number is also the star that lights the row, so at
    // star 2 rows 1 and 2 are lit.
    for (int n = 1; kind.has(fmt::format("buff_id_{}", n)); ++n) {
        const std::string cell = kind.text(fmt::format("buff_id_{}", n));
        if (cell.empty()) break;
        // Only the leading number of the cell is read, so "12,13" gives buff 12.
        const int first = static_cast<int>(std::strtol(cell.c_str(), nullptr, 10));
        rows.push_back({.buffCSV = CsvParser::getCsvData("buff", first),
                        .cardInfo = cardInfo_,
                        .star = n,
                        .actived = n <= cardInfo_->star});
    }
    buffs_->setItems(std::move(rows), true);
}

// ---- Attribute values

std::optional<FRAME_card::ValuePack> FRAME_card::getValuePack(const proto::cardInfo& card, int slot) {
    const Row kind = InfoCard::getKind(card);
    // Callers take an empty result to mean an unused slot and clear its labels and bars.
    if (!kind || kind.text(fmt::format("attr_{}", slot)).empty()) return std::nullopt;
    const Row base = InfoCard::getBase(card);
    // Both factors are in thousandths, and one division brings the product back to that scale: a
    // kind's growth of 800 with a card's 500 gives 400.
    const double rate =
        kind.number(fmt::format("growth_{}", slot)) * static_cast<double>(*card.growth[slot]) / kThousand;
    const double attrRatio = base ? base.number("attr_ratio") : 0;
    const double baseRatio = base ? base.number("base_attr_ratio") : 0;
    return ValuePack{
        .percent = std::floor(rate * attrRatio / kThousand * 10) / 10,
        .flat = std::floor(kind.number(fmt::format("base_attr_{}", slot)) * rate * baseRatio),
        .growth = card.growth[slot],
        .limit = card.limit[slot],
        .rate = rate,
    };
}

FRAME_card::Snapshot FRAME_card::makeGrowthBase(const proto::cardInfo& card) {
    Snapshot snapshot;
    // Entry 0 stays empty so that slots can be used as indexes from 1, as in the card's own
    // arrays.
    for (int slot = 1; slot <= kSlots; ++slot) snapshot[slot] = getValuePack(card, slot);
    return snapshot;
}

// Fills the percentages, rates and bars of one panel. With a snapshot, a value that has risen
// since it was taken turns green; without one, nothing does.
void FRAME_card::refreshGrowth(UILayout& panel, const proto::cardInfo& card, const Snapshot* snapshot) {
    const Row kind = InfoCard::getKind(card);
    for (int slot = 1; slot <= kSlots; ++slot) {
        const auto pack = getValuePack(card, slot);
        const auto label = fmt::format("label_attr_{}", slot);
        const auto per = fmt::format("label_attr_per_{}", slot);
        const auto bar = fmt::format("attr_bar_{}", slot);
        const auto limitBar = fmt::format("attr_limit_bar_{}", slot);
        showSlotBars(panel, slot, pack.has_value());
        if (!pack) {
            // The panel is filled again and again, so labels left from an earlier fill have to go.
            panel.removeLabelOnFlag(label);
            panel.removeLabelOnFlag(per);
            continue;
        }
        // The two branches differ in type, so this is a temporary copy, which the reference keeps
        // alive until the end of the pass.
        const auto& before = snapshot ? (*snapshot)[slot] : std::nullopt;
        const bool percentUp = before && before->percent < pack->percent;
        const bool growthUp = before && before->growth < pack->growth;
        panel.replaceLabelOnFlag(label, {attrName(kind, slot), pack->percent},
                                 {.color = percentUp ? Style::green : Style::font3});
        // The rate is cut to a whole thousandth first: 412.7 shows as 0.412. Its colour follows
        // the card's growth, the only part of the rate that belongs to the card.
        panel.replaceLabelOnFlag(per, {std::floor(pack->rate) / kThousand},
                                 {.color = growthUp ? Style::green : Style::font3});
        panel.createBarByTag(limitBar);
        panel.createBarByTag(bar);
        // Limit and growth share one scale, where 1000 fills the bar, so the two bars can be
        // compared by eye.
        panel.setBarProgressByTag(limitBar, static_cast<double>(pack->limit) / kThousand);
        panel.setBarProgressByTag(bar, static_cast<double>(pack->growth) / kThousand);
    }
}

void FRAME_card::refreshGrowthBase(UILayout& panel, const proto::cardInfo& card, const Snapshot* snapshot) {
    const Row kind = InfoCard::getKind(card);
    for (int slot = 1; slot <= kSlots; ++slot) {
        const auto pack = getValuePack(card, slot);
        const auto value = fmt::format("flag_attr_{}", slot);
        const auto up = fmt::format("flag_attr_up_{}", slot);
        const auto name = fmt::format("flag_attr_name_{}", slot);
        // Removed on every pass, whatever follows, so that a gain from an earlier fill doesn't
        // stay beside a new value.
        panel.removeLabelOnFlag(up);
        if (!pack) {
            panel.removeLabelOnFlag(value);
            panel.removeLabelOnFlag(name);
            continue;
        }
        panel.createLabelOnFlag(name, attrName(kind, slot), {.noLocal = true});
        const auto& before = snapshot ? (*snapshot)[slot] : std::nullopt;
        // On a gain the old value stays and the difference goes beside it: 100 rising to 130 reads
        // "100" and "(+30)". The flat values are already rounded down, so a growth too small to
        // move them shows no gain.
        if (before && before->flat < pack->flat) {
            panel.createLabelOnFlag(value, before->flat);
            panel.createLabelOnFlag(up, fmt::format("(+{})", numberText(pack->flat - before->flat)),
                                    {.color = Style::green, .noLocal = true});
        } else {
            panel.createLabelOnFlag(value, pack->flat);
        }
    }
}

// ---- Upgrades

void FRAME_card::guarded(const Callback<void(OnSuccess, OnError)>& send, const std::string& successText,
                         Callback<void()> afterSuccess) {
    // A second tap while a request is out is dropped, not queued. `send` has to end in one of its
    // two callbacks, or this screen can send no further upgrade.
    if (requestLocked) return;
    requestLocked = true;
    send(safeFunc([this, successText, afterSuccess = std::move(afterSuccess)] {
             Style::switchEffect(refOf(this), true);
             Alert::open(getSrcText(successText));
             // The caller's own clearing up, such as dropping its choices, runs before the redraw
             // so that the tab is drawn from the new state. The wait ends last, after the screen
             // shows the result.
             afterSuccess();
             refreshDetail();
             requestLocked = false;
         }),
         safeFunc([this] { requestLocked = false; }));
}
