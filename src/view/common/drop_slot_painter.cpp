/*
 * Draws the slot's entry on the parts and flags of its layout. paint chooses a routine by the
 * entry's type; that routine reads the record and its data row, then combines shared helpers for
 * the picture, name, colour, count, stars and marks. The helpers mostly add and seldom take away,
 * so painting relies on clearDrop having run just before, as it does in setDrop. Pictures, labels
 * and models are created on the slot itself, where the next clearDrop finds them by flag or in the
 * slot's list of animations.
 */
#include "view/common/drop_slot_painter.h"

#include "model/artifact/info_artifact.h"
#include "model/card/info_card.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/manual/info_manual_monster.h"
#include "model/pet/info_pet.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "view/common/icon_animation.h"
#include "world/clip/effect.h"
#include "world/clip/portrait_manager.h"

namespace {

// Larger depths lie on top. The slot raises its own overlay parts by 100 as well, so a part of
// depth 2 ends at 102, just over the icon and under the stars.
constexpr int kIconDepth = 100;
constexpr int kStarDepth = 200;
constexpr int kBadgeDepth = 900;
constexpr int kTopDepth = 1000;

// Frames of the part "bg". clearDrop goes back to frame 1, the plain one.
enum BackgroundFrame { kPlain = 1, kUnsaved, kExcellent };
/// The column `type` of "equip_excellent".
enum ExcellentLook { kGlowing = 1, kBordered, kGlowingAndBordered };
constexpr engine::Color kDimmed{150, 150, 150};

constexpr int kPeakStarFrame = 4;
constexpr int kPeakArtifactTier = 2;
// The width of a star picture at scale 1. showStars divides the spacing by it, so the default
// spacing of 12 gives a scale of 0.75 and stars that just touch.
constexpr double kStarSide = 16;
constexpr double kStarSpacing = 12;

/// A monster is shown at three times its size, about the point that its model names as its face's.
constexpr double kMonsterScale = 3;
constexpr double kEmojiScale = 1.75;
constexpr double kEmojiFoot = 9;

// How a portrait is fitted: a factor on the scale that suits the slot's width, and a shift.
struct Framing {
    double scale = 1;
    engine::Vec2 offset;
};

constexpr Framing kHeroHead{1}, kHeroBig{0.7, {0, 12}}, kPetHead{0.8}, kPetBig{0.6, {0, 10}};

// Only the scale follows the slot: a base scale of 2 with a factor of 0.7 gives 1.4, while the
// offset is handed on unchanged.
PortraitOptions framed(const Framing& framing, double baseScale) {
    return {.scale = baseScale * framing.scale, .offset = framing.offset};
}

}

// Sockets count from 1. clearDrop uses the same names to remove the gems that showSockets creates.
std::string DropSlot::Painter::gemFlag(int socket) {
    return fmt::format("flag_gem_{}", socket);
}

// The info of the entry has to match its type, since the records are dereferenced here without a
// check. `entry` refers to the slot's own entry_, so no painting routine may call setDrop or
// clearDrop, which would empty it midway.
void DropSlot::Painter::paint() {
    const rewardInfo& entry = slot_.entry_;
    // Comes before the test of the id, so the growth mark shows even when there is no item to
    // draw.
    if (const auto growth = slot_.part("growth"); growth && entry.type == DropType::ITEM_GROWTH) {
        growth->setVisible(true);
        growth->setDepth(kTopDepth);
    }
    if (entry.baseId() == 0) return;

    switch (entry.type) {
    case DropType::ITEM:
    case DropType::ITEM_GROWTH: return paintItem(entry.item());
    case DropType::EQUIP: return paintEquip(*entry.equip());
    case DropType::HERO: return paintHero(*entry.record<proto::heroInfo>());
    case DropType::GWAR_HERO: return paintGwarHero(*entry.record<proto::heroInfo>());
    case DropType::PET: return paintPet(*entry.record<proto::petInfo>());
    case DropType::MONSTER: return paintMonster(std::get<ShownMonster>(entry.info));
    case DropType::CARD: return paintCard(*entry.record<proto::cardInfo>());
    case DropType::SIGIL: return paintSigil(*entry.record<proto::sigilInfo>());
    case DropType::ARTIFACT: return paintArtifact(*entry.record<proto::artifactInfo>());
    default: return paintRow(entry.baseId());
    }
}

// ---- The kinds

void DropSlot::Painter::paintItem(const ItemCount& item) {
    showIcon(IconManager::getItemIcon(item.base_id));
    const std::string& numText = slot_.entry_.numText;
    if (slot_.entry_.type == DropType::ITEM_GROWTH && numText.empty()) {
        // A growth is what the store gains each hour, not a count to hand over or pay.
        slot_.setNum(StringUtil::replace(getSrcText("+{1}/小时"), StringUtil::simplifyNumber(item.num)));
    } else {
        // A given text wins over the count. Parsing it as a cell lets showCount tell a number from
        // a range or other text.
        showCount(numText.empty() ? Cell(item.num) : Cell::parse(numText));
    }
    // An item without a row keeps its icon and count, but gets no name and no quality colour.
    if (const Row row = CsvParser::findCsvData("item", item.base_id)) {
        showName(row.text("name"));
        slot_.setQuality(row.integer("quality"));
    }
}

void DropSlot::Painter::paintEquip(const proto::equipInfo& piece) {
    showIcon(IconManager::getEquipIcon(piece.base_id));
    showColor(InfoEquip::getQualityColor(piece));
    // Sets the background frame, so it has to precede the excellent look, which may replace that
    // frame.
    showSaved(piece.saved);

    const Row excellent = piece.excellent != 0 ? CsvParser::getCsvData("equip_excellent", piece.excellent) : nullptr;
    // A look of 1 changes the background, 2 shows the border and 3 does both; 0 stands for a piece
    // without an excellent row and leaves both alone.
    const int look = excellent ? excellent.integer("type") : 0;
    if (const auto bg = slot_.part("bg"); bg && (look == kGlowing || look == kGlowingAndBordered)) {
        bg->setFrame(kExcellent);
    }
    slot_.showPart("ex_border", look == kBordered || look == kGlowingAndBordered, Style::excellentColor);
    // Stops before the marks, the name and the sockets, and so before followEquip: a Simple slot
    // does not repaint itself when the piece changes.
    if (mode_.look == SlotMode::Simple) return slot_.showPart("bg", true, kDimmed);

    slot_.showPart("equiped", static_cast<bool>(InfoEquip::getEquipedHero(piece)));
    slot_.showPart("locker", piece.locked == 1);
    slot_.showPart("illusion", piece.illusion != 0);
    showEnhanceLevel(piece);
    if (slot_.getFlagByTag("flag_name")) {
        const InfoEquip::NameDisplay name = InfoEquip::getNameDisplay(piece);
        slot_.createLabelOnFlag("flag_name", name.name,
                                {.color = name.color, .align = Style::center, .outline = 0, .noLocal = true});
        // Only a layout with a name flag subscribes to the piece. The repaint it triggers passes
        // through here again and renews the subscription.
        slot_.followEquip(piece.id);
    }
    showSockets(piece);
}

void DropSlot::Painter::paintHero(const proto::heroInfo& hero) {
    const bool isBig = mode_.look == SlotMode::Big;
    showPortrait([&](engine::Size size, double baseScale) {
        PortraitOptions options = framed(isBig ? kHeroBig : kHeroHead, baseScale);
        // Makes the portrait wear what the hero has equipped, looked up by the hero's id.
        options.customKey = InfoEquip::getDisplayListOnHero(hero.id);
        return PortraitManager::getHeroMugshot(hero, size, options);
    });
    if (isBig) slot_.showPart("bg", true, kDimmed);
    showHeroDetails(hero);
    showSkillBadge(hero);
    slot_.showPart("locker", hero.locked == 1);
}

// Uses the head framing even in the Big look, and adds neither a skill badge nor a lock.
void DropSlot::Painter::paintGwarHero(const proto::heroInfo& hero) {
    showPortrait([&](engine::Size size, double baseScale) {
        return PortraitManager::getHeroGwarMugshot(hero, size, framed(kHeroHead, baseScale));
    });
    showHeroDetails(hero);
}

void DropSlot::Painter::paintPet(const proto::petInfo& pet) {
    const bool isBig = mode_.look == SlotMode::Big;
    showPortrait([&](engine::Size size, double baseScale) {
        return PortraitManager::getPetMugshot(pet.base_id, size, framed(isBig ? kPetBig : kPetHead, baseScale));
    });
    if (isBig) slot_.showPart("bg", true, kDimmed);
    // The name belongs to the pet's current stage, not to the pet record.
    showName(InfoPet::getStage(pet).text("name"));
    slot_.setQuality(pet.quality);
    if (!mode_.no_level) slot_.createLabelOnFlag("flag_hero_level", InfoPet::getExp(pet).shownLevel);
    if (!mode_.no_star) {
        const InfoHero::Stars stars = InfoPet::getStar(pet);
        showStars(stars.count, stars.type == InfoHero::STAR_TYPE::PEAK);
    }
    slot_.showPart("locker", pet.locked == 1);
}

void DropSlot::Painter::paintMonster(const ShownMonster& monster) {
    const Row row = CsvParser::getCsvData("monster", monster.base_id);
    // The base scale is ignored: a monster keeps its fixed scale whatever the slot's width.
    showPortrait([&](engine::Size size, double) {
        return PortraitManager::getMonsterMugshot(monster.base_id, size, {.scale = kMonsterScale});
    });
    showName(row.text("name"));
    // A class given with the entry takes precedence over the one in the monster's row.
    slot_.setQuality(InfoManualMonster::getQuality(monster.class_.value_or(row.integer("class"))));
}

// The part shared by cards, sigils and artifacts, whose records all have `locked`, `level` and
// `saved`. The quality is passed in because a sigil carries its own while the other two take it
// from their row. The level shows whenever the record has one: no_level applies only to heroes and
// pets.
template <class Gear>
void DropSlot::Painter::showGear(const Gear& gear, const Row& row, int quality, bool isWorn) {
    showName(row.text("name"));
    slot_.showPart("quality_border", true, InfoHero::getQualityColor(quality));
    slot_.showPart("equiped", isWorn);
    slot_.showPart("locker", gear.locked == 1);
    if (gear.level.has()) slot_.createLabelOnFlag("flag_level", *gear.level);
    showSaved(gear.saved);
}

void DropSlot::Painter::paintCard(const proto::cardInfo& card) {
    const Row row = CsvParser::getCsvData("card", card.base_id);
    // A record of a kind that this pack lacks, from a server newer than the pack, leaves the slot empty.
    if (!row) return;
    showIcon(IconManager::getCardIcon(card.base_id));
    showGear(card, row, row.integer("quality"), static_cast<bool>(InfoCard::getEquipedHero(card)));
    // An absent star count changes nothing, which leaves the row hidden as clearDrop left it.
    slot_.refreshStars(card.star.optional());
}

void DropSlot::Painter::paintSigil(const proto::sigilInfo& sigil) {
    const Row row = CsvParser::getCsvData("sigil", sigil.base_id);
    if (!row) return;
    showIcon(mode_.inDisk ? IconManager::getHeroIcon(row.text("pic")) : IconManager::getItemPic(row.text("pic")));
    showGear(sigil, row, sigil.quality, static_cast<bool>(InfoSigil::getEquipedHero(sigil)));
}

void DropSlot::Painter::paintArtifact(const proto::artifactInfo& artifact) {
    const Row row = CsvParser::getCsvData("artifact", artifact.base_id);
    if (!row) return;
    // The second picture is used from the unlocking star upwards: with an unlock_star of 3, a star
    // of 2 gives pic_1 and 3 gives pic_2.
    showIcon(IconManager::getArtifactIcon(row.text(artifact.star >= row.integer("unlock_star") ? "pic_2" : "pic_1")));
    showGear(artifact, row, row.integer("quality"), static_cast<bool>(InfoArtifact::getEquipedHero(artifact)));
    if (artifact.star.has()) {
        const InfoArtifact::Stars stars = InfoArtifact::getStar(artifact);
        showStars(stars.shown, stars.tier == kPeakArtifactTier);
    }
    const rewardInfo& entry = slot_.entry_;
    // A copy brings its hero along in the entry, and the skill is checked against that one.
    // Otherwise null is passed.
    const proto::heroInfo* copy = entry.isCopy ? entry.heroInfo.get() : nullptr;
    if (const auto place = slot_.getFlagByTag("flag_icon"); place && InfoArtifact::checkHeroSkill(artifact, copy)) {
        // Assigning loses no running animation, because clearDrop has already emptied the list.
        slot_.animations_ = addIconAnimation(slot_, "artifact_slot", *place, kIconDepth);
    }
}

// Draws the kinds that need only an id and a data row. A type not listed leaves the slot empty.
void DropSlot::Painter::paintRow(int id) {
    const auto named = [&](const char* sheet, const std::string& picture) {
        showIcon(picture);
        showName(CsvParser::getCsvData(sheet, id).text("name"));
    };
    const auto colored = [&](const char* sheet) {
        const Row buff = CsvParser::getCsvData(sheet, id);
        showIcon(IconManager::getBuffIconPic(buff.text("pic")));
        slot_.setQuality(buff.integer("quality"));
    };
    switch (slot_.entry_.type) {
    case DropType::SKILL: return named("skill", IconManager::getSkillIcon(id));
    case DropType::MIRROR: return named("mirror_skill", IconManager::getMirrorIcon(id));
    case DropType::MODAO:
        // The name comes from the row itself, but the picture from the skill that the row points
        // to.
        return named("modao_skill", IconManager::getSkillIcon(CsvParser::getCsvData("modao_skill", id)["skill_id"]));
    case DropType::BUFF: return colored("buff");
    case DropType::UNION_BUFF: return colored("union_buff");
    case DropType::GWAR_BUFF: return colored("union_battle_buff");
    case DropType::EMOJI: return paintEmoji(CsvParser::getCsvData("emoji", id));
    default: return;
    }
}

// The model goes into animations_ and not into `icon`, so an emoji offers nothing for tinting and
// is removed through that list.
void DropSlot::Painter::paintEmoji(const Row& emoji) {
    const auto place = slot_.getFlagByTag("flag_icon");
    if (!place) return;
    const auto model = make<Effect>();
    slot_.addChild(model, kIconDepth);
    // Centred across the flag: at x 4 and a width of 64 the model stands at 36. The qualified call
    // makes sure that the plain node's setPosition is used.
    model->engine::Node::setPosition(place->x + place->width / 2, place->y + kEmojiFoot);
    model->setScale(kEmojiScale);
    model->load(emoji.text("model"));
    slot_.animations_.push_back(model);
}

// ---- The parts

void DropSlot::Painter::showIcon(const std::string& picture) {
    slot_.icon = slot_.createIconOnFlag("flag_icon", picture, {.fit = SCALE_TYPE::FILL, .depth = kIconDepth});
}

// `draw` gets the flag's size and the scale that suits its width, and has to return a node, which
// is used at once. Without the icon flag it is not called.
void DropSlot::Painter::showPortrait(const Callback<Ref<engine::Node>(engine::Size, double)>& draw) {
    const auto place = slot_.getFlagByTag("flag_icon");
    if (!place) return;
    slot_.icon = draw({place->width, place->height}, PortraitManager::headScale(place->width));
    slot_.icon->setPosition(place->center());
    slot_.addChild(slot_.icon, kIconDepth);
    // Files the portrait under the tag by which clearDrop removes the icon. Apart from this,
    // clearDrop only lets go of its reference.
    slot_.setComponentToTag("flag_icon", slot_.icon);
}

void DropSlot::Painter::showName(const std::string& name) {
    slot_.createLabelOnFlag("flag_name", name, {.noLocal = true});
}

void DropSlot::Painter::showColor(engine::Color color) {
    slot_.showPart("quality", true, color);
    slot_.showPart("quality_border", true, color);
}

// A number shows from 2 upwards, or always with alwaysShowNumber. A range is split at the tilde
// over two flags: "10~20" becomes "10" on flag_num_1 and "~20" on flag_num. Other text is shown as
// it is.
void DropSlot::Painter::showCount(const Cell& num) {
    const std::string text = num.text();
    if (num.isNumber()) {
        if (num.number() > 1 || slot_.alwaysShowNumber) slot_.setNum(StringUtil::simplifyNumber(num.number()));
    } else if (const size_t tilde = text.find('~'); tilde != std::string::npos) {
        slot_.createLabelOnFlag("flag_num_1", text.substr(0, tilde));
        slot_.setNum(text.substr(tilde));
    } else {
        slot_.setNum(text);
    }
}

void DropSlot::Painter::showStars(int count, bool isPeak) {
    const auto star = slot_.part("star");
    if (!star) return;
    // A layout sets the spacing, and with it the size of the stars, through the label size of its
    // star part.
    const double spacing = star->labelStyle ? star->labelStyle->size.value_or(kStarSpacing) : kStarSpacing;
    UIUtil::createStar(slot_, "star", count,
                       {.dx = spacing,
                        .align = Style::center,
                        .frame = isPeak ? kPeakStarFrame : 1,
                        .scale = spacing / kStarSide,
                        .depth = kStarDepth});
}

void DropSlot::Painter::showSaved(const Field<std::int64_t>& saved) {
    // Only a field that is present and zero marks the thing as unsaved. A record without the field
    // gets the plain frame.
    if (const auto bg = slot_.part("bg")) bg->setFrame(saved.has() && saved == 0 ? kUnsaved : kPlain);
}

void DropSlot::Painter::showEnhanceLevel(const proto::equipInfo& piece) {
    // A piece at level 0 gets no label, even during a comparison. One at level 12 reads "+12", and
    // "+0" while compareBase is set.
    if (piece.enhance_level <= 0) return;
    LabelStyle style;
    if (piece.suit_excellent > 0) style.color = Style::fontSuit;
    slot_.createLabelOnFlag("flag_enhance", fmt::format("+{}", compareBase ? 0 : *piece.enhance_level), style);
}

// Centres the row of sockets on the second gem flag. With original places 10 and 26 the spacing is
// 16: one socket lies at 26, two at 18 and 34, three at 10, 26 and 42. A layout that has the first
// gem flag needs the others too.
void DropSlot::Painter::showSockets(const proto::equipInfo& piece) {
    const auto first = slot_.getFlagByTag(gemFlag(1));
    if (!first) return;
    // Read from originalX and not x, since the loop below moves x and an earlier piece may have
    // left it elsewhere.
    const double centre = slot_.flag(gemFlag(2)).originalX;
    const double spacing = centre - first->originalX;
    // The cap keeps the loop within the flags that clearDrop empties. A piece without sockets
    // skips the loop.
    const int sockets = std::min<int>(piece.slot, GameConfig::equip_gem_max);
    for (int socket = 1; socket <= sockets; ++socket) {
        slot_.flag(gemFlag(socket)).x = centre - (sockets - 1) / 2.0 * spacing + (socket - 1) * spacing;
        const std::string picture = IconManager::getMiscIcon(piece.gem[socket] != 0 ? "gem" : "gem_empty");
        slot_.createIconOnFlag(gemFlag(socket), picture, {.depth = kTopDepth});
    }
}

void DropSlot::Painter::showHeroDetails(const proto::heroInfo& hero) {
    showName(hero.name);
    slot_.setQuality(hero.quality);
    // setQuality has coloured only the quality parts; the hero's border is a part of its own and
    // needs the same colour.
    slot_.showPart("hero_border", true, InfoHero::getQualityColor(hero.quality));
    if (!mode_.no_level) slot_.createLabelOnFlag("flag_hero_level", InfoHero::getExp(hero).shownLevel);
    if (!mode_.no_star) {
        const InfoHero::Stars stars = InfoHero::getStar(hero);
        showStars(stars.count, stars.type == InfoHero::STAR_TYPE::PEAK);
    }
}

void DropSlot::Painter::showSkillBadge(const proto::heroInfo& hero) {
    const Row job = InfoHero::getJob(hero);
    // The border is shown only together with a badge, so a hero whose job has no skill gets
    // neither.
    if (!slot_.getFlagByTag("flag_skill") || !job.isSet("skill_id")) return;
    slot_.createIconOnFlag("flag_skill", IconManager::getSkillIcon(job["skill_id"]),
                           {.fit = SCALE_TYPE::FILL, .depth = kBadgeDepth});
    if (const auto border = slot_.part("skill_border")) {
        border->setVisible(true);
        // Puts the border at 1000, over the badge at 900.
        border->setDepth(kTopDepth);
    }
}
