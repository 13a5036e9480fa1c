/*
 * Shows a grid of the player's own things of one type and turns a tap on one into a chat message.
 * entriesOf gathers the records as reward entries, the list draws them in drop slots, and share
 * picks its path by the type the picker was opened with. Equipment, cards, heroes and pets first
 * open their detail view in its show mode, and the link is sent from that view's callback. An
 * emoji has no such step and is sent by the tap itself. Either way done then closes through
 * PopManager.
 */
#include "view/chat/frame_chat_select.h"

#include "model/card/info_card.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "proto/records/equip.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_base.h"
#include "view/card/frame_card.h"
#include "view/chat/chat_link.h"
#include "view/common/drop_slot.h"
#include "view/equip/frame_equip_detail.h"
#include "view/hero/frame_hero.h"
#include "view/pet/frame_pet.h"

namespace {

using OnlineChat::TYPE;

constexpr double kSelectCellHeight = 105;
constexpr double kListSpace = 5;
constexpr int kColumns = 4;
/// The emoji that the picker offers; type 2 is not.
constexpr int kOfferedEmoji[] = {1, 3};

class LIST_chat_select final : public ListOf<rewardInfo> {
public:
    explicit LIST_chat_select(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_chat_select",
                       .extent = kSelectCellHeight,
                       .cols = kColumns,
                       .topSpace = kListSpace,
                       .bottomSpace = kListSpace}) {}

private:
    void onCellInit(UILayout& ui, const Item& entry, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
        slot->setAlwaysShowNumber(true);
        slot->setDrop(entry);
    }
};

// Equipment and cards come ready as entries from their models; heroes, pets and emoji are wrapped
// here with their drop type, because both the slot and share read the record back out of the
// entry. A type without a branch gives an empty list.
std::vector<rewardInfo> entriesOf(TYPE type) {
    std::vector<rewardInfo> entries;
    switch (type) {
    case TYPE::EQUIP: return InfoEquip::getShowList();
    case TYPE::CARD: return InfoCard::getShowList();
    case TYPE::HERO:
        for (const HeroRef& hero : InfoHero::getAll()) entries.push_back({DropType::HERO, hero});
        return entries;
    case TYPE::PET:
        for (const auto& pet : InfoPet::getAll()) entries.push_back({DropType::PET, pet});
        return entries;
    case TYPE::EMOJI:
        for (const Row& row : CsvParser::getCsvRaw("emoji")) {
            // A row of type 1 or 3 matches one offered value and is kept; a row of type 2 counts 0
            // and is skipped.
            if (std::ranges::count(kOfferedEmoji, row.integer("type")) > 0) {
                entries.push_back({DropType::EMOJI, RowId{static_cast<int>(row.integer("id"))}});
            }
        }
        return entries;
    default: return entries;
    }
}

// The type is fixed at construction, so the entries shown and the branch that share takes for them
// agree.
class ChatSelect final : public UI_base {
public:
    // The flag changes the layout and nothing else, so both layouts need the same "bg" and
    // "flag_list" tags.
    ChatSelect(TYPE type, bool isSolo)
        : UI_base(isSolo ? "frame_chat_select_solo" : "frame_chat_select", BIG_TYPE::POP), type_(type) {}

private:
    void initUI() override {
        blockTouches("bg");
        closeButton();
        const auto list = createListOnFlag<LIST_chat_select>("flag_list");
        list->useHolder();
        list->setTapGroup();
        list->addTap([this](const auto& tap) { share(tap.data); });
        list->setItems(entriesOf(type_));
    }

    /// The request goes at once, and the picker closes without waiting for its reply.
    void done(const Ref<engine::Node>&) { PopManager::closeTo(refOf(this)); }

    // Each branch takes the record out of the entry first and captures it by value, so the
    // callback does not lean on the list's data. It also captures this picker, which therefore has
    // to stay open beneath the detail view until the callback runs.
    void share(const rewardInfo& entry) {
        switch (type_) {
        case TYPE::EQUIP: {
            const EquipRef piece = entry.equip();
            return FRAME_equip_detail::open(piece, FRAME_equip_detail::OPEN_TYPE::SHOW,
                                            {[this, piece](const Ref<engine::Node>& popUp) {
                                                OnlineChat::addEquip(piece->id, ChatLinks::packOf(*piece));
                                                done(popUp);
                                            }});
        }
        case TYPE::HERO: {
            const HeroRef hero = entry.record<proto::heroInfo>();
            return FRAME_hero::openDetail(
                hero, {.openType = FRAME_hero::OPEN_TYPE::SHOW, .onShow = [this, hero](FRAME_hero& detail) {
                           OnlineChat::addHero(hero->id, ChatLinks::packOf(*hero));
                           done(refOf(&detail));
                       }});
        }
        case TYPE::CARD: {
            const CardRef card = entry.record<proto::cardInfo>();
            return FRAME_card::openPreview(card, FRAME_card::OPEN_TYPE::SHOW,
                                           {[this, card](const Ref<engine::Node>& popUp) {
                                               OnlineChat::addCard(card->id, ChatLinks::packOf(*card));
                                               done(popUp);
                                           }});
        }
        case TYPE::PET: {
            const PetRef pet = entry.record<proto::petInfo>();
            // The cast drops the value that openDetail returns, so the branch can return from a
            // void function.
            return void(FRAME_pet::openDetail(
                pet, {.openType = FRAME_pet::OPEN_TYPE::SHOW, .actions = {[this, pet](FRAME_pet& detail) {
                                                                  OnlineChat::addPet(pet->id, ChatLinks::packOf(*pet));
                                                                  done(refOf(&detail));
                                                              }}}));
        }
        // The entry must hold a RowId, as entriesOf stores for emoji; std::get throws on another
        // alternative.
        case TYPE::EMOJI: OnlineChat::addEmoji(std::get<RowId>(entry.info).id); return done(refOf(this));
        default: return;
        }
    }

    const TYPE type_;
};

}

namespace FRAME_chat_select {

void open(TYPE type, bool isSolo) {
    PopManager::open(make<ChatSelect>(type, isSolo));
}

}
