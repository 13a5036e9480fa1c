// The requests that random play seldom reaches, because they wait behind typed input, a confirmation or a screen
// behind screens: each is sent by the touches that send it, and met with a cut before its reply, a cut after it, or a
// refusal. The client must come back from it with no error and no hang, the player must walk again, and the same
// touches must send the request once more and have it answered: nothing of the first try may still hold it back.

#include "app/my_app.h"
#include "base/md5.h"
#include "driver/angler.h"
#include "driver/guild_army.h"
#include "driver/stage_event.h"
#include "engine/clock.h"
#include "engine/desktop_store.h"
#include "engine/director.h"
#include "engine/edit_box.h"
#include "model/abyss/info_abyss_area.h"
#include "model/abyss/info_abyss_pass.h"
#include "model/achieve/info_achieve.h"
#include "model/actv/info_actv.h"
#include "model/actv/info_actv_turntable.h"
#include "model/arena/info_arena.h"
#include "model/armory/info_armory.h"
#include "model/artifact/info_artifact.h"
#include "model/bag/info_bag.h"
#include "model/bp/info_bp.h"
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/chat/online_chat.h"
#include "model/core/info_core.h"
#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/info_dungeon.h"
#include "model/dust/info_dust.h"
#include "model/dust/info_dust_codex.h"
#include "model/dust/info_dust_pass.h"
#include "model/equip/info_equip.h"
#include "model/exchange/info_exchange.h"
#include "model/fishing/info_fishing.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/hero/info_hero_sp.h"
#include "model/home/info_delay_item.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "model/kanban/info_kanban.h"
#include "model/manual/info_manual.h"
#include "model/mirror/info_mirror.h"
#include "model/mission/info_mission.h"
#include "model/modao/info_modao.h"
#include "model/naraka/info_naraka.h"
#include "model/online/online_camp.h"
#include "model/paygift/info_paygift.h"
#include "model/pet/info_pet.h"
#include "model/pet/info_pet_feed.h"
#include "model/quick_slots/info_quick_slots.h"
#include "model/reclaim/info_reclaim.h"
#include "model/record/info_record.h"
#include "model/shop/goods.h"
#include "model/shop/info_shop.h"
#include "model/shop/shop_provider.h"
#include "model/sigil/info_sigil.h"
#include "model/task/info_task_quest.h"
#include "model/tavern/info_tavern.h"
#include "model/tower/online_room.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "net/protocol.h"
#include "proto/abyss.h"
#include "proto/achieve.h"
#include "proto/actv.h"
#include "proto/arena.h"
#include "proto/bard.h"
#include "proto/building.h"
#include "proto/card.h"
#include "proto/charge.h"
#include "proto/chat.h"
#include "proto/core.h"
#include "proto/dungeon.h"
#include "proto/dust.h"
#include "proto/equip.h"
#include "proto/exchange.h"
#include "proto/farm.h"
#include "proto/fishing.h"
#include "proto/function.h"
#include "proto/furnace.h"
#include "proto/guide.h"
#include "proto/hero.h"
#include "proto/home.h"
#include "proto/kanban.h"
#include "proto/likes.h"
#include "proto/login.h"
#include "proto/manual.h"
#include "proto/maruka.h"
#include "proto/mission.h"
#include "proto/mygift.h"
#include "proto/net.h"
#include "proto/order.h"
#include "proto/pet.h"
#include "proto/quest.h"
#include "proto/rebate.h"
#include "proto/record.h"
#include "proto/service.h"
#include "proto/task.h"
#include "proto/tavern.h"
#include "proto/tower.h"
#include "proto/travel.h"
#include "proto/union.h"
#include "proto/user.h"
#include "proto/vars.h"
#include "proto/world.h"
#include "runtime/bit_util.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "shake/shake.h"
#include "shake/shake_fixture.h"
#include "shake/shake_ids.h"
#include "standin/achieve.h"
#include "standin/actv.h"
#include "standin/actv_kinds.h"
#include "standin/artifact.h"
#include "standin/back.h"
#include "standin/bag.h"
#include "standin/bard.h"
#include "standin/bp.h"
#include "standin/building.h"
#include "standin/card.h"
#include "standin/dungeon.h"
#include "standin/dust_pass.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/login.h"
#include "standin/manual.h"
#include "standin/order.h"
#include "standin/pet.h"
#include "standin/reclaim.h"
#include "standin/sigil.h"
#include "standin/tower.h"
#include "standin/union.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"
#include "ui/ui_layout.h"
#include "view/actv/frame_actv.h"
#include "view/actv/frame_campaign.h"
#include "view/artifact/artifact_change.h"
#include "view/card/card_lists.h"
#include "view/chat/chat_link.h"
#include "view/chat/list_chat.h"
#include "view/common/player_hold.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/dust/frame_dust_enter.h"
#include "view/exchange/frame_exchange_sell.h"
#include "view/guide/hint_manager.h"
#include "view/gwar/frame_gwar.h"
#include "view/hero/frame_perk_select.h"
#include "view/hero/hero_screen_lists.h"
#include "view/hero/list_skill_reborn.h"
#include "view/hud/frame_dungeon.h"
#include "view/pet/frame_pet_feed.h"
#include "view/ring/nav_base.h"
#include "view/shop/frame_big_shop.h"
#include "view/shop/goods_grid.h"
#include "view/td/td_scene.h"
#include "view/travel/frame_travel.h"
#include "view/union/pve_map.h"
#include "view/union/war_army_buff.h"
#include "view/wild/frame_wild.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/map/map_utils.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_dialog.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <map>

namespace {

constexpr double kLongestLogin = 120;
constexpr int kMarket = 10008, kPedlar = 10009, kReclaimKeeper = 10014;
constexpr int kDiamond = 100200, kPlenty = 50'000;
constexpr int kJobBadge = 400101, kLuckyCoin = 480002, kAbyssToken = 450021;
constexpr int kSingleDraw = 1;
constexpr int kNarakaCoin = 370001;
constexpr int kCrystal = 100300, kTavern = 10001, kFlameSigil = 6001;
/// A hero of this level has every position of a sigil board open; a sigil of that level has two affixes and an echo.
constexpr int kBoardLevel = 50, kSigilLevel = 10, kDye = 500201;
constexpr int kForgeNpc = 10002, kForgeLevel = 2, kSuitSword = 211004, kSwordLevel = 5, kRare = 4;
constexpr int kReformDust = 410101, kSeal = 410102, kChippedRuby = 430011;
/// A rare sword has this many sockets.
constexpr int kSockets = 2;
/// Past this layer the forge offers reforming, glamour and suits too.
constexpr int kForgeLayer = 4;
constexpr int kGemMergeButton = 6, kLooksButton = 7, kSuitButton = 8;
constexpr int kCrate = 440001;
constexpr int kKnightSword = 211002, kSuitArmour = 212004, kPlans = 420001, kEssence = 410103;
/// Where a piece dragged out of a forge's list lands on its panel, across the view.
constexpr double kForgePanelX = 400;
/// How far a drag goes sideways to pick a cell up, and how far off the board it lets a sigil go.
constexpr double kSideways = 30, kOffTheBoard = 600;
/// A point of the view beside the hero screen's panel, where a thing of its bag is dropped to be thrown away.
constexpr double kBesideTheHeroScreenX = 1130, kBesideTheHeroScreenY = 20;
/// A knight of this level may wear an artifact; a tavern of this level lets a hero be one.
constexpr int kKnight = 100021, kKnightLevel = 30, kKnightsTavern = 3, kHorn = 7001;
constexpr int kRelicShard = 500301, kRelicHeart = 500302;
constexpr int kDonationHall = 10502, kGuildShop = 10503, kMemberCoin = 5100003;
constexpr int kCommandTower = 10501, kStudyHall = 10505, kTrainingGround = 10504;
constexpr const char* kWarRing = "frame_dungeon.nav_union_war";
constexpr double kAMinute = 60;
/// The first support of the guild war, which any guild may choose.
constexpr int kIronWall = 1;
/// The guild boss's points that open all three of its chests; the frames in which its map or a spot's pop-up opens.
constexpr int kAllChests = 60, kMapFrames = 40;
/// The wild map's defence spot, whose first star is its first stage; the level of the heroes for it; the longest that
/// its monsters take to get through, in seconds.
constexpr const char* kDefenceSpot = "wood_3";
/// The wild map's boar wood, whose first star is a stage with a goal.
constexpr const char* kBoarWood = "wood_1";
constexpr int kDefenceLevel = 10;
constexpr double kLongestDefence = 240;
/// The core's trial: the party that clears its first waves, and how long they take, in seconds, to the first boon.
constexpr int kCoreParty = 3;
constexpr double kLongestWaves = 720;
/// How long a refused page of the core's ranking rests, in seconds, and a little more.
constexpr double kRefusedPageRest = 6;
/// The bar's slot of the worms, on the camp's jetty.
constexpr const char* kWormSlot = "flag_item_5";
/// The abyss gate, whose ring leads to naraka; the veterans' level for its boss; how long a shrine is prayed at.
constexpr int kNarakaVeterans = 30;
constexpr double kPrayer = 3;
/// A layer past the abyss's first boss, and the magnets that pick up a descent's loot.
constexpr int kBossLayer = 17, kMagnet = 450012;
/// The dealer of gear, a chance event; the great chest, whose loot the player sorts.
constexpr int kGearDealer = 10010;
constexpr const char* kGreatChest = "id=1002";
/// The gladiator, a chance event; packs that leave a portal to the rift; how long a bout's challenge is held.
constexpr int kGladiator = 10011;
constexpr const char* kPortalPacks = "id=1&linefeed;gap=101";
constexpr double kChallenge = 1.2;
/// The first area's boss, the rest below it, and the waystone there that leads home.
constexpr int kAreaBossLayer = 4, kRestLayer = 5, kWaystone = 10405;
/// The most fights that the way down of a dust floor takes.
constexpr int kMostFightsOnAFloor = 8;
/// The longest that a guild battle plays, sped up, in seconds.
constexpr double kLongestBattle = 120;
/// The layer whose mission's scene stands in for its first fight, and the party that wins the fight that it stages.
constexpr int kMissionLayer = 3, kMissionParty = 15;
constexpr const char* kMissionScene = "first_torch";
/// The checkpoint of that mission whose scene it is.
constexpr int kSceneCheckpoint = 2;
/// A pack that walks about is followed for this many steps, with these frames between them.
constexpr int kStepsToAPack = 20, kFramesBetweenSteps = 10;
/// A map is dragged at most this often, each time by this share of the way from the view's middle to what is sought.
constexpr int kMapDrags = 6;
constexpr double kDragShare = 0.8;
/// How far above its foot a spot's figure is touched.
constexpr double kAboveTheFoot = 15;
/// The arena's keeper; the area of its ladder that also leads to the formations, and its veterans' level.
constexpr int kArenaKeeper = 10033, kArenaLayer = 10, kVeteranLevel = 20;
/// The spring fair, with its wheel and the wheel's tokens; a ranked stage's event, and the depth that it asks.
constexpr int kSpringFair = 801, kWheelToken = 870001, kRace = 201, kRaceDepth = 40;
/// The first week's targets of its first day that the server counts: a hire, an enhance and a task handed in.
constexpr int kFirstHire = 1101, kFirstEnhance = 1102, kFirstTask = 1104;
/// The second day's target of five enhancements; the thresholds of each of the week's point tracks.
constexpr int kSecondDayEnhance = 1201, kSecondDayEnhances = 5, kFirstWeekThresholds = 4;
/// The storehouse; a pouch that lets the player choose a gem, an emerald among them, and a case that opens to a horn.
constexpr int kStorehouse = 10010, kGemPouch = 440003, kEmerald = 430021, kHornCase = 440031;
/// Enough of a thing for a try and the tries after it.
constexpr int kAFew = 3;
constexpr int kBiscuit = 510101, kPotion = 300101;
/// A potion that splits into two of the plain ones.
constexpr int kStrongPotion = 300102;
/// The depth past which the market buys too.
constexpr int kSellingLayer = 2;
/// The terrains that the monster codex has tabs for; the bard's ring leads to the codex.
constexpr int kTerrains = 3;
/// The dust season's board in its camp, the season, and the exp of its first two levels and a part of the third.
constexpr int kDustBoard = 14604, kDustSeason = 1, kSomeDustExp = 230;
/// The dust camp's stair, beside which its mirror stands, and the season's crystals that raise the mirror's skills.
constexpr int kDustStair = 14601, kDustCrystal = 460001;
/// A study hall of this level lets two studies run at once; the first levels of might and guard are studied.
constexpr int kTwoStudiesHall = 3, kMightFirst = 1, kGuardFirst = 11;
constexpr int kLongestText = 16, kTapsToTheConsole = 3;
/// Where the heroes' and the pets' editors show a level, as a share of a row.
constexpr double kLevelColumn = 0.875;
constexpr int kInk = 500101, kGoldLeaf = 500102, kStardust = 500103;
constexpr int kTeamSize = 3;
constexpr int kMenagerie = 10034, kPetStardust = 520000, kFoxSpirit = 520001, kWolfSpirit = 520004, kApple = 520101;
constexpr int kWolf = 200040, kClaws = 530011;
/// The fusion's target keeps its own attack where its twins have none: that marks it among them.
constexpr int kTargetAttack = 30000, kLowGrowth = 1000, kHighGrowth = 60000;
/// The level at which a card of the first tier stands at its cap.
constexpr int kCardCap = 10;
/// The pass's levels that open a free reward lie at most this far apart.
constexpr int kLevelsToAFreeReward = 4;
/// The login days counted by the week's and the month's sign-ins.
constexpr int kSignedInDays = 3;
/// An abyss level from which both of its passes have rewards to claim.
constexpr int kBothPassesDepth = 40;
/// The crypt, the abyss's second area, whose boss has a descent beside it; the deep, its third, whose new bosses
/// ask an abyss level of up to this; the crypt's key, and the chest that the abyss's daily gift may be.
constexpr int kCrypt = 2, kDeep = 3, kDeepLayer = 30, kBothWyrmsLevel = 18, kCryptKey = 450002, kArmouryChest = 440002;
/// Two letters of the abyss, which come as the first and the second area's bosses fall.
constexpr int kFirstLetter = 1, kSecondLetter = 2;
/// The room stage's event; the spring fair's first two days signed in, neither claimed; the days of a week's sign-in.
constexpr int kRoomStage = 203, kTwoDaysSigned = 0b11, kWeekDays = 7;
/// The arena's fights of a day that reach the daily target of a player of the arena's level.
constexpr int kDailyArenaFights = 3;
/// The gift shop's pack of potions, sold three times for diamonds; the top-up event and its gifts.
constexpr int kPotionPack = 1, kTopUp = 802, kTopUpGifts = 3;
/// The dust season's first boss, by its floor; the dust camp's market; its goods of reforging dust, sold without
/// limit.
constexpr int kFirstDustBoss = 3, kDustMarket = 14603, kReformDustGoods = 1;
/// The marks of every day of a turn of the month's sign-in claimed.
constexpr std::int64_t kEveryDayOfATurn = (std::int64_t{1} << 31) - 1;
/// Two offers of the player's own, and a week.
constexpr int kFirstOffer = 5, kSecondOffer = 9;
constexpr std::int64_t kAWeek = 7 * kDay;
/// The days that a month card bought runs.
constexpr int kMonthCardDays = 30;
/// The arena points of the best of the rivals on its ranking.
constexpr int kRivalPoints = 1500;
constexpr int kMusicBoxDevice = 4, kPostboxDevice = 5, kFirstSong = 6304001, kSecondSong = 6304002;
/// The home's crafting stations, as the furniture that they are and the devices that they make; a chair and a lantern
/// crafted, with their names.
constexpr int kWorkbench = 6301001, kAlchemyTable = 6301002, kWorkshop = 6301003;
constexpr int kWorkbenchDevice = 1, kAlchemyDevice = 2, kWorkshopDevice = 3;
constexpr int kChair = 6302001, kLantern = 6303001, kStone = 100600, kIron = 100500;
constexpr const char* kChairName = "木椅";
constexpr const char* kLanternName = "提灯";
/// The exchange's character; the market's price of whetstones, a percent of their worth; what another stall asks for
/// them; how long the buy screen may take to bring in a page; where on the view a hero is dropped onto the stall.
constexpr int kSilver = 100900, kWhetstonePercent = 90, kListedPrice = 20;
constexpr double kPageWait = 5, kStallX = 200;
/// A warrior, who wields a sword, in the weapon's position; an outfit, whose position has a slot for its look alone.
constexpr int kWarrior = 100020, kWeaponPos = 1, kOutfit = 260001, kOutfitPos = 6;
/// A suit piece of this excellence, enhanced so far, may be awakened with the marks.
constexpr int kPeerless = 2, kAwakeningEnhance = 10, kAwakeningMark = 410104;
/// The veterans' hall, and the depth, tavern, level and quality at which all its screens serve the team; a ranger's
/// job, two jobs past the warrior's the marshal's; rerolls of growth, the swap of two heroes' levels, and the mirror
/// that gives a personality.
constexpr int kVeteransHall = 10032, kVeteransLayer = 5, kVeteransTavern = 5, kVeteransLevel = 50, kVeteransQuality = 3;
constexpr int kRanger = 100030, kMarshal = 100022, kReroll = 400102, kLevelSwap = 400103, kMirror = 300501;
/// The level past which a hero of four advances climbs its potential, and the stone that each step takes.
constexpr int kPeakLevel = 296, kPeakStone = 400104;
/// The torchbearer's last job, whose every story may be claimed in its turn.
constexpr int kDawnbringer = 100062;
/// The dust forge's smith; the level of a dust piece and its attributes' roll; the attributes cinder, bedrock and echo.
constexpr int kDustForge = 14602, kDustPieceLevel = 10, kDustRoll = 100, kCinder = 1, kBedrock = 3, kEcho = 4;
/// The level at which the team fights the dust season in the first tier of its jobs.
constexpr int kDustTeamLevel = 30;
/// The cells of the dust season's team pop-up: three slots of one on duty and two who wait.
constexpr int kDustTeamCells = 9;
/// The two kinds of rune; a press of a pet's head that lasts this long makes the pet go first.
constexpr int kFlameRune = 310001, kFrostRune = 310002;
constexpr double kLongPress = 0.4;
/// The abyss's layer from which the mirror beside its gate opens, and the mirror's highest level.
constexpr int kMirrorLayer = 2, kMirrorLevel = 3;
/// The mage tower and its highest level; its first support skill.
constexpr int kMageTower = 10006, kMageTowerLevel = 4, kFirstSupport = 1;
/// The farm, the first dish of its kitchen and the crop it is baked from.
constexpr int kFarm = 10035, kBread = 1, kWheatCrop = 600201;
/// The wheat's permit; corn, and what the farm's six plots yield when ripe.
constexpr int kWheatPermit = 600101, kCorn = 2, kFarmPlots = 6, kRipeCorn = 48;
/// A tile at the far end of the farm's field.
constexpr int kFieldEndX = 33, kFieldEndY = 50;
/// The festival, its host at the camp, the lanterns its exchange takes and its goods of confetti.
constexpr int kFestival = 110, kFestivalHost = 89001, kFestivalLantern = 890010, kConfettiGoods = 3;
/// The festival's fountain and its rockets, whose end of a use is told; a tile of its plaza where no ring opens, so
/// that its items' slots show.
constexpr int kFountain = 890001, kRockets = 890002, kPlazaX = 34, kPlazaY = 34;
/// How long a finger holds a festival's item, in seconds: past its first use.
constexpr double kFestivalHold = 1.5;
/// A frame for the player's head besides the first, and a medal for the card's showcase.
constexpr int kEmberFrame = 7100002, kTorchMedal = 7200001;
/// The charms that swap two cards' growth; a pet of a line of three stages, at a level of its second.
constexpr int kSwapCharm = 500105, kWolfOfTheSecondStage = kWolf + 2, kSecondStageLevel = 60;
/// The nests of the camp, a tile beside the second where its ring opens, and an egg for them; a pet of five stars at
/// its last level before its peak levels.
constexpr int kNests = 2, kBesideTheNestX = 35, kBesideTheNestY = 45, kEgg = 540001, kFiveStarWolf = kWolf + 4,
              kFiveStars = 4;
/// The draw and the fill of a day's feeding that the feeding's products come from; the lowest target of the tavern.
constexpr int kFoxSeed = 12345, kFedFull = 100, kLowestTarget = 2;
/// Its last peak level opens its first two talents.
constexpr int kBeforeThePeak = 296, kLastPeakLevel = 306, kPeakCrystal = 400104;
/// A point of the view over the map, left of a screen that stands at the right.
constexpr double kOverTheMapX = 200, kOverTheMapY = 300;
/// The items of the two rods.
constexpr int kWoodenRod = 7104001, kIronRod = 7104002;
constexpr int kFurnace = 10031;
/// Where on the view the home's editor aims a piece, above its panel, and how far above its tile a piece is carried.
constexpr double kHomeAimX = 520, kHomeAimY = 400, kDropLift = 48;
/// The piggy bank, which pays for the likes given today, and enough likes for each of its steps; the first of the
/// day's milestones of the maruka, which the quest board's targets reach alone; a deed of the bard's, a boss's.
constexpr int kPiggy = 10011, kLikesGiven = 1000, kFirstMilestone = 1, kBossDeed = 1;
/// The first of the traveller's journeys; a tavern with room for the crews of two journeys besides the party.
constexpr int kFirstJourney = 1, kCrewsTavern = 3;
/// The tavern's plug-in, a signboard, and the ring's button of the plug-ins.
constexpr int kSignboard = 612011, kPlugInsButton = 3;
/// The characters of the camp's first tasks, the gatekeeper and Lily; how many taps at most a character's words take.
constexpr int kGatekeeper = 10051, kLily = 10052, kTapsThroughWords = 20;
/// The deed to the home's second land.
constexpr int kCourtDeed = 6300002;
constexpr int kBoard = 10003, kChairGood = 1, kSword = 211001, kKanbanPoints = 1000;

class ShakeRequest : public ShakeFixture, public testing::WithParamInterface<std::string> {
public:
    using Step = std::function<void(ShakeRequest&)>;
    /// The way to one request: what the account holds before the login, the touches from walking in the camp to its
    /// screen, and the touches that send it. A way at the login sends it by logging in through the login screen.
    /// `between` readies the account for the second try where the first one may have been carried out: a claim made
    /// once a day takes `nextDay`.
    struct Way {
        Step prepare;
        Step open;
        Step send;
        Step between;
        bool isAtLogin = false;
        /// A fault may leave the game at the login screen, as it means to: the player logs in there again.
        bool mayFallBackToTheLogin = false;
    };
    /// A day passes on both clocks, past every daily reset.
    static void nextDay(ShakeRequest& t) { t.passTime(kDay); }
    static const std::map<std::string, Way>& ways();
    static void addShops(std::map<std::string, Way>& table);
    static void addStalls(std::map<std::string, Way>& table);
    static void addPass(std::map<std::string, Way>& table);
    static void addCampaignHub(std::map<std::string, Way>& table);
    static void addSignIns(std::map<std::string, Way>& table);
    static void addGifts(std::map<std::string, Way>& table);
    static void addAbyssScreens(std::map<std::string, Way>& table);
    static void addAbyssAreas(std::map<std::string, Way>& table);
    static void addAbyssGifts(std::map<std::string, Way>& table);
    static void addEventClaims(std::map<std::string, Way>& table);
    static void addEventStages(std::map<std::string, Way>& table);
    static void addArenaSeason(std::map<std::string, Way>& table);
    /// The ways of the arena's season, the returning player's screens, the gifts and the dust season.
    static void addSideScreens(std::map<std::string, Way>& table);
    static void addReturning(std::map<std::string, Way>& table);
    static void addDustClaims(std::map<std::string, Way>& table);
    static void addDustShop(std::map<std::string, Way>& table);
    static void addDustRankings(std::map<std::string, Way>& table);
    static void addDailyOffers(std::map<std::string, Way>& table);
    /// Down in the crypt, with the crypt opened.
    static void cryptReached(ShakeRequest& t) {
        standin::reachLayer(t.account(), kBossLayer, kTopLevel);
        t.account().state<proto::abyssRewardInfo>().area_id = kCrypt;
    }
    static void addHome(std::map<std::string, Way>& table);
    static void addHomeStations(std::map<std::string, Way>& table);
    static void addCounters(std::map<std::string, Way>& table);
    static void addServiceDesk(std::map<std::string, Way>& table);
    static void addBoards(std::map<std::string, Way>& table);
    static void addSettings(std::map<std::string, Way>& table);
    static void addServerLines(std::map<std::string, Way>& table);
    static void addPlayersCard(std::map<std::string, Way>& table);
    static void addPets(std::map<std::string, Way>& table);
    static void addPetKeeper(std::map<std::string, Way>& table);
    static void addPetTrade(std::map<std::string, Way>& table);
    static void addPetGear(std::map<std::string, Way>& table);
    static void addCards(std::map<std::string, Way>& table);
    static void addCardGrowth(std::map<std::string, Way>& table);
    static void addCardTwins(std::map<std::string, Way>& table);
    static void addCardWearing(std::map<std::string, Way>& table);
    static void addArtifacts(std::map<std::string, Way>& table);
    static void addArtifactGrowth(std::map<std::string, Way>& table);
    static void addSigils(std::map<std::string, Way>& table);
    static void addHeroes(std::map<std::string, Way>& table);
    static void addChat(std::map<std::string, Way>& table);
    static void addForge(std::map<std::string, Way>& table);
    static void addForgeCrafts(std::map<std::string, Way>& table);
    static void addSigilBoard(std::map<std::string, Way>& table);
    static void addFeatureShops(std::map<std::string, Way>& table);
    static void addGuild(std::map<std::string, Way>& table);
    static void addGuildStudies(std::map<std::string, Way>& table);
    static void addGuildCentre(std::map<std::string, Way>& table);
    static void addGuildBoss(std::map<std::string, Way>& table);
    static void addGuildBossRecords(std::map<std::string, Way>& table);
    static void addDefence(std::map<std::string, Way>& table);
    static void addGuildWar(std::map<std::string, Way>& table);
    static void addGuildWarMatches(std::map<std::string, Way>& table);
    static void addGuildWarArmy(std::map<std::string, Way>& table);
    static void addCoreWave(std::map<std::string, Way>& table);
    static void addDustBoard(std::map<std::string, Way>& table);
    static void addDustTasks(std::map<std::string, Way>& table);
    static void addDustRun(std::map<std::string, Way>& table);
    static void addFishing(std::map<std::string, Way>& table);
    static void addFurnace(std::map<std::string, Way>& table);
    static void addNaraka(std::map<std::string, Way>& table);
    static void addAbyssGate(std::map<std::string, Way>& table);
    static void addFloorFinds(std::map<std::string, Way>& table);
    static void addFloorWays(std::map<std::string, Way>& table);
    static void addPassages(std::map<std::string, Way>& table);
    static void addDustMirror(std::map<std::string, Way>& table);
    static void addArena(std::map<std::string, Way>& table);
    static void addEvents(std::map<std::string, Way>& table);
    static void addHomeCrafts(std::map<std::string, Way>& table);
    static void addHomeCraftsDone(std::map<std::string, Way>& table);
    static void addHomeVisits(std::map<std::string, Way>& table);
    static void addAchievements(std::map<std::string, Way>& table);
    static void addWarehouse(std::map<std::string, Way>& table);
    static void addPetFeeding(std::map<std::string, Way>& table);
    static void addSelling(std::map<std::string, Way>& table);
    static void addExchange(std::map<std::string, Way>& table);
    static void addExchangeBuying(std::map<std::string, Way>& table);
    static void addMarketPages(std::map<std::string, Way>& table);
    static void addFarmPlots(std::map<std::string, Way>& table);
    static void addFishRecord(std::map<std::string, Way>& table);
    static void addFestivalItems(std::map<std::string, Way>& table);
    static void addCarriedBag(std::map<std::string, Way>& table);
    static void addSwaps(std::map<std::string, Way>& table);
    static void addPetNests(std::map<std::string, Way>& table);
    static void addPetPotential(std::map<std::string, Way>& table);
    static void addPetFeedingEnds(std::map<std::string, Way>& table);
    static void addTavernTarget(std::map<std::string, Way>& table);
    static void addHomeEditor(std::map<std::string, Way>& table);
    static void addCampCharacters(std::map<std::string, Way>& table);
    static void addTravels(std::map<std::string, Way>& table);
    static void addTrainingGround(std::map<std::string, Way>& table);
    static void addTasksHandedIn(std::map<std::string, Way>& table);
    /// The ways where the touches answer another player, with the guild's base and the dust forge's developer editor;
    /// and those where a condition or a clock comes to hold.
    static void addWithOthers(std::map<std::string, Way>& table);
    static void addOnConditions(std::map<std::string, Way>& table);
    static void addGuildBase(std::map<std::string, Way>& table);
    static void addGuildRequests(std::map<std::string, Way>& table);
    static void addGuildMembers(std::map<std::string, Way>& table);
    static void addDustEditor(std::map<std::string, Way>& table);
    static void addChatLinks(std::map<std::string, Way>& table);
    static void addChatDuels(std::map<std::string, Way>& table);
    static void addChatReports(std::map<std::string, Way>& table);
    static void addWildRoom(std::map<std::string, Way>& table);
    static Step duelTakenUp(bool isFought);
    static void addMapEntries(std::map<std::string, Way>& table);
    static void addTowerStage(std::map<std::string, Way>& table);
    static void addVisitFeeding(std::map<std::string, Way>& table);
    static void addSeasonEnds(std::map<std::string, Way>& table);
    static void addUnfinished(std::map<std::string, Way>& table);
    static void addCampReports(std::map<std::string, Way>& table);
    static void addIntroductions(std::map<std::string, Way>& table);
    static void readOnIntoTheCamp(ShakeRequest& t);
    static void addLoginChecks(std::map<std::string, Way>& table);
    static void addAccountForms(std::map<std::string, Way>& table);
    static void addTutorialEnds(std::map<std::string, Way>& table);
    static void addVisitorsFeeding(std::map<std::string, Way>& table);
    static void roomWithBob(ShakeRequest& t);
    static void intoTheTowerStage(ShakeRequest& t);
    static void leaveTheStage(ShakeRequest& t);
    static void bobInTheGuild(ShakeRequest& t);
    static Step menuOnMember(const std::string& nickname);
    static void addStoryMission(std::map<std::string, Way>& table);
    static void intoTheMissionsLayer(ShakeRequest& t);
    static void playTheMissionsScene(ShakeRequest& t);
    static void forgetTheMissionsCheckpoints(ShakeRequest& t);
    static void addGearSlots(std::map<std::string, Way>& table);
    static void addForgeGems(std::map<std::string, Way>& table);
    static void addVeterans(std::map<std::string, Way>& table);
    static void addVeteransWash(std::map<std::string, Way>& table);
    static void addHeroAffix(std::map<std::string, Way>& table);
    static void addPeak(std::map<std::string, Way>& table);
    static void addHeroStories(std::map<std::string, Way>& table);
    static void addArmory(std::map<std::string, Way>& table);
    static void addSigilFusion(std::map<std::string, Way>& table);
    static void addDustForge(std::map<std::string, Way>& table);
    static void addDustSubstitutes(std::map<std::string, Way>& table);
    static void addDustTeam(std::map<std::string, Way>& table);
    static void addQuickSlots(std::map<std::string, Way>& table);
    static void addMirrorAndCodex(std::map<std::string, Way>& table);
    static void addTeamPlaces(std::map<std::string, Way>& table);
    static void addMageTower(std::map<std::string, Way>& table);
    static void addCodex(std::map<std::string, Way>& table);
    static void addFarmKitchen(std::map<std::string, Way>& table);
    static void addFestivalShop(std::map<std::string, Way>& table);
    static void addConsole(std::map<std::string, Way>& table);
    static void addTesters(std::map<std::string, Way>& table, const Step& developer, const Step& console);
    static void addEditors(std::map<std::string, Way>& table, const Step& developer, const Step& console);
    static void addRowEditors(std::map<std::string, Way>& table, const Step& developer, const Step& console);
    static std::vector<std::string> names();

protected:
    void SetUp() override {
        ShakeFixture::SetUp();
        observeRequests([this](const std::string& name) {
            if (name != GetParam()) return;
            ++sends_;
            if (isArmed_ && faulted_ == 0) faulted_ = sends_;
        });
    }

    /// Logs in through the login screen, as a player does, answering what a fault there leaves: the offer to log in
    /// again, the reconnect button, the consent and the tap that enters.
    testing::AssertionResult logsInByTheScreen() {
        const auto isInCamp = [this] {
            if (DungeonScene::running() && InfoDungeon::isCamp() && !Transition::exists()) return true;
            if (isShown("pop_conn.conn_pb")) {
                tap("pop_conn.conn_pb");
            } else if (topPopUp() == "pop_confirm" && isShown("pop_confirm.confirm_pb")) {
                tap("pop_confirm.confirm_pb");
            } else if (MyApp::sceneName() == "LoginScene" && global.loginLoadOver && !Transition::exists()) {
                if (isShown("frame_login.privacy.bt_gou") && !isShown("frame_login.privacy.gou"))
                    tap("frame_login.privacy.bt_gou");
                tapOutside();
            }
            settle();
            return false;
        };
        if (waitUntil(isInCamp, kLongestLogin)) return testing::AssertionSuccess();
        return whatHoldsTheParty() << "; the screen says: " << StringUtil::join(visibleTexts(), " | ");
    }

    /// Walks up to the character, as a player taps the ground, and taps the button of its ring that stands at that
    /// place.
    void tapRing(int npc, int button) {
        walkUpTo(npc);
        const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock().as<NAV_base>() : nullptr;
        if (!ring || ring->isClosed()) fail("no ring opens at character {}", npc);
        tap(ring->face(button).getScreenBox().center());
        settle();
    }

    /// The cell of a list of goods that sells that product and is not sold out.
    std::string goodsRow(const std::string& list, int product) {
        return rowWhere<ShopItem>(list, [=](const ShopItem& entry) {
            const Row goods = CsvParser::getCsvData("shop", entry->shop_id);
            return !isSoldOut(goods, *entry) && productOf(goods).base_id == product;
        });
    }
    std::string shopRow(const std::string& list, int shopID) {
        return rowWhere<GoodsCell>(list,
                                   [=](const GoodsCell& cell) { return cell.goods && cell.goods->shop_id == shopID; });
    }

    /// Taps it, and "yes" to the question that it asks.
    void confirm(const std::string& path) {
        tap(path);
        settle();
        sayYes();
        settle();
    }

    /// "Yes" to the notice on top, whichever of its layouts it has.
    void sayYes() {
        for (const char* yes : {"pop_notice.confirm_pb_1", "pop_notice.confirm_pb_2", "pop_notice.confirm_pb_3"}) {
            if (isShown(yes)) return tap(yes);
        }
        fail("the notice on top has no button for yes");
    }

    /// The rewards that an editor's line dropped first, as they stand over it, then the editor itself.
    void closesTheEditor() {
        settle();
        while (!topPopUp().empty()) {
            PopManager::close();
            settle();
        }
        tap("frame_sheet.btn_close");
        settle();
    }

    /// A line typed into the developer's console.
    void enterLine(const std::string& line) {
        tap("com_console.input_bg");
        type(line);
        pressKey(engine::Key::Enter);
        settle();
    }

    /// Types it into an empty box.
    void typeInto(const std::string& box, const std::string& text) {
        tap(box);
        for (int left = kLongestText; left > 0; --left) pressKey(engine::Key::Backspace);
        type(text);
        settle();
    }

    void write(const std::string& box, const std::string& text) {
        tap(box);
        type(text);
        screen(box.substr(0, box.find('.')))->getEditBoxByTag(box.substr(box.find('.') + 1))->endEditing();
        settle();
    }

    /// The hero screen of the first of the team for whom the test holds, by the team's screen.
    void openTeamHero(const std::function<bool(const proto::heroInfo&)>& test) {
        tap("frame_dungeon.bottomUI.bt_team");
        settle();
        for (int pos = 1; pos <= kTeamSize; ++pos) {
            const HeroRef hero = InfoHero::getHeroByPos(pos);
            if (!hero || !test(*hero)) continue;
            tap(fmt::format("frame_team.flag_pos_list[{}].bg", pos));
            settle();
            return;
        }
        fail("no hero of the team is fit");
    }

    /// The detail of a card of the hero's tab of cards for which the test holds.
    void openCard(const std::function<bool(const proto::cardInfo&)>& test) {
        tap("frame_hero.flag_tag_list[2].unselected");
        settle();
        tap(rowWhere<rewardInfo>("frame_hero.flag_bag_list",
                                 [&](const rewardInfo& held) {
                                     const CardRef card = held.record<proto::cardInfo>();
                                     return card && test(*card);
                                 }) +
            ".bg");
        settle();
    }

    /// A pet of the menagerie's list on one of its keeper's screens for which the test holds.
    void tapPet(const std::string& list, const std::function<bool(const proto::petInfo&)>& test) {
        tap(rowWhere<PetRef>(list, [&](const PetRef& pet) { return pet && test(*pet); }) + ".bg");
        settle();
    }

    /// The position of the team's first hero's board that holds the first of its sigils, or else the first free one,
    /// from 1.
    static int boardPosition(bool isTaken) {
        const InfoSigil::Board board = InfoSigil::getSigilList(*InfoHero::getHeroByPos(1), true);
        for (std::size_t pos = 0; pos < board.positions.size(); ++pos) {
            if (!board.positions[pos].locked && static_cast<bool>(board.positions[pos].info) == isTaken)
                return static_cast<int>(pos) + 1;
        }
        fail("the board has no {} position", isTaken ? "taken" : "free");
    }

    /// The marker of the lowest target of the quest board that is reached and not claimed.
    static std::string openTarget() {
        const std::vector<Row> targets = InfoKanban::getQuestTargets();
        for (std::size_t index = 0; index < targets.size(); ++index) {
            const int point = static_cast<int>(targets[index].integer("point"));
            const bool isReached = point <= InfoKanban::getQuestTargetPoints().points;
            if (isReached && !InfoKanban::getRewardRecord(point))
                return fmt::format("frame_kanban.target[{}]", index + 1);
        }
        fail("none of the board's {} targets is reached and open", targets.size());
    }

    /// From the camp or the base: a guild founded at the traveller where the player has none, and its base entered.
    void standOnTheGuildsBase() {
        if (InfoUnion::inMap()) return;
        foundAGuild();
        walkUpTo(kTraveller);
        tap("frame_dungeon.nav_travel.button_4");
        awaitParty();
    }
    /// A guild founded at the traveller where the player has none.
    void foundAGuild() {
        if (!InfoUnion::hasUnion()) {
            walkUpTo(kTraveller);
            tap("frame_dungeon.nav_travel.button_3");
            settle();
            tap(rowWhere<std::string>("frame_union_create.flag_tag_list",
                                      [](const std::string& tab) { return tab == getSrcText("创建联盟"); }) +
                ".unselected");
            settle();
            typeInto("frame_union_create.found.eb_name", "Lamplighters");
            tap("frame_union_create.found.bt_create");
            settle();
            tap("pop_confirm.confirm_pb");
            settle();
            PopManager::closeAll();
            settle();
        }
    }

    /// A player who may found a guild, with what its donations and its members' shop take.
    static void guildMember(ShakeRequest& t) {
        t.account().state<proto::userInfo>().nickname = "Ann";
        standin::reachLayer(t.account(), kGuildLayer, kTopLevel);
        standin::grant(t.account(), {{kGold, kPlenty}, {kTimber, kPlenty}, {kMemberCoin, kPlenty}});
    }
    /// On the guild's base, its funds filled at the server, which tells the members, up to the building's character.
    /// On the first week's second day, with the first day's hire, enhancing and task and the second day's enhancing
    /// done and unclaimed; the paid track bought or not.
    static Step firstWeek(bool paid) {
        return [paid](ShakeRequest& t) {
            proto::firstAchieveInfo& week = t.account().state<proto::firstAchieveInfo>();
            week.start_time = t.server().now() - kDay;
            week.paid = paid ? 1 : 0;
            auto& targets = week.list.edit();
            for (const int target : {kFirstHire, kFirstEnhance, kFirstTask})
                targets.push_back({.base_id = target, .count = 1, .rewarded = 0});
            targets.push_back({.base_id = kSecondDayEnhance, .count = kSecondDayEnhances, .rewarded = 0});
        };
    }

    static Step fundedBase(int npc) {
        return [npc](ShakeRequest& t) {
            t.standOnTheGuildsBase();
            proto::unionGuild& guild = *standin::guildOf(t.account());
            guild.info.edit().union_money = kPlenty;
            guild.info.edit().union_res = kPlenty;
            t.account().push(proto::union_base_info_sync{guild.info});
            t.walkUpTo(npc);
        };
    }
    /// The first levels of might and guard studied, and a study hall where both may run at once.
    void studyTwoBuffs() {
        proto::unionGuild& guild = *standin::guildOf(account());
        if (guild.buffs->buff_id->empty()) {
            guild.buffs.edit().buff_id = std::vector<std::int64_t>{kMightFirst, kGuardFirst};
            for (auto& building : guild.buildings.edit()) {
                if (building.building_tag == InfoBuilding::TAG::UNION_BUFF_OPEN)
                    building.building_level = kTwoStudiesHall;
            }
        }
        for (const proto::unionBuilding& building : *guild.buildings)
            account().push(proto::union_building_info_sync{building});
        account().push(proto::union_buff_info_sync{guild.buffs});
        settle();
    }

    /// A guild member an hour into the first boss's window.
    static void bossWindow(ShakeRequest& t) {
        guildMember(t);
        const double start =
            RefreshManager::getSection(RefreshManager::TYPE::UNION_PVE_BOSS1, Time::now()).moments.at(0);
        t.server().setTime(static_cast<std::int64_t>(start + kHour));
        Time::setServerTime(start + kHour, Time::getTimezoneOffset());
    }
    /// On the guild's base, with its war army placed at the server, into the boss map by the exit strip's button.
    static void openTheBossMap(ShakeRequest& t) {
        // A training stage is given up by the exit strip, and the base opens the boss map again.
        if (InfoDungeon::getStage().type == InfoDungeon::STAGE_TYPE::UNION_PVE_NORMAL_STAGE) {
            t.tap("frame_dungeon.exitUI.bt_exit");
            t.settle();
            t.tap("frame_dungeon_exit.bt_exit");
            t.awaitParty();
            t.frames(kMapFrames);
            t.settle();
        }
        t.standOnTheGuildsBase();
        if (std::ranges::none_of(*t.server().world().state<proto::gwarArmies>().guilds,
                                 [](const auto& army) { return army.union_id == InfoUnion::getUnionID(); }))
            placeGuildArmy(t.server(), InfoUnion::getUnionID());
        if (!FRAME_union_pve::ui()) {
            t.tap("frame_dungeon.exitUI.bt_union_pve");
            t.settle();
            t.frames(kMapFrames);
            t.settle();
        }
    }
    /// A spot of the boss map, tapped where it stands: "boss_1", "stage_1_1".
    static Step bossSpot(std::string tag) {
        return [tag](ShakeRequest& t) {
            openTheBossMap(t);
            t.tapOnTheMap("frame_union_pve.spot_" + tag);
            t.frames(kMapFrames);
            t.settle();
        };
    }
    /// A practice against the first boss fought to its result, once, so that the boss has a record to play again.
    static void practiseOnce(ShakeRequest& t) {
        if (!standin::guildOf(t.account()) || standin::guildOf(t.account())->pve_fights->empty()) {
            bossSpot("boss_1")(t);
            FRAME_gwar::testSpeedup = true;
            t.tap("pop_pve_spot_boss.bt_emu");
            if (!t.waitUntil([&t] { return t.topPopUp() == "frame_gwar_result_pve"; }, kLongestBattle))
                fail("the practice has no result");
            t.tap("frame_gwar_result_pve.bt_close");
            t.awaitParty();
            t.frames(kMapFrames);
            t.settle();
        }
        bossSpot("boss_1")(t);
    }
    /// The guild has scored against the first boss, so that both rankings hold it.
    static void scoreAgainstTheBoss(ShakeRequest& t) {
        openTheBossMap(t);
        const std::int64_t boss = InfoUnion::getPveData()->boss_stage_info->at(0).stage_id;
        standin::guildOf(t.account())->pve_scores = std::vector<proto::unionStageScore>{{.stage_id = boss, .score = 1}};
    }
    /// Drags the map under the finger until the spot's marker stands in the middle of the view, and taps the figure
    /// just above its foot, where a spot takes a touch.
    void tapOnTheMap(const std::string& path) {
        const engine::Size view = engine::Director::viewSize();
        const engine::Vec2 middle{view.width / 2, view.height / 2};
        const auto foot = [&] {
            const engine::Rect box = find(path)->getScreenBox();
            return engine::Vec2{box.x + box.width / 2, box.y + kAboveTheFoot};
        };
        for (int drags = 0; drags < kMapDrags; ++drags) {
            const engine::Vec2 off = foot() - middle;
            if (std::abs(off.x) < middle.x / 2 && std::abs(off.y) < middle.y / 2) break;
            drag(middle, middle - engine::Vec2{std::clamp(off.x, -middle.x, middle.x) * kDragShare,
                                               std::clamp(off.y, -middle.y, middle.y) * kDragShare});
            settle();
        }
        tap(foot());
    }
    /// Past the tutorial, with the wild map open from the abyss's second layer, and heroes for the defence.
    static void defencePlayer(ShakeRequest& t) {
        t.account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        standin::reachLayer(t.account(), 2, 2);
        t.hireParty(kDefenceLevel);
    }
    /// Over the wild map's defence spot into its first stage, whose choice of heroes opens; or there already.
    static void enterTheDefence(ShakeRequest& t) {
        if (TdScene::tdUI.lock()) return;
        t.tap("frame_dungeon.bottomUI.bt_wild");
        t.settle();
        t.tap(t.rowWhere<std::pair<std::string, FRAME_wild::Spot>>("frame_wild.left.flag_list", [](const auto& spot) {
            return spot.first == kDefenceSpot;
        }) + ".bg");
        t.settle();
        t.tap("pop_spot.bt_start");
        if (!t.waitUntil([] { return TdScene::tdUI.lock() != nullptr; })) fail("the defence's stage does not open");
        t.settle();
    }
    /// The choice of heroes filled by its own button, and the stage started with them.
    static void startTheDefence(ShakeRequest& t) {
        t.tap("frame_td_prepare.bt_yijian");
        t.tap("frame_td_prepare.bt_start");
        t.settle();
    }

    /// The trial of the core at the altar of the artifacts, from the fourth layer on, with a small party for its waves.
    static void corePlayer(ShakeRequest& t) {
        standin::reachLayer(t.account(), kCoreLayer, kTopLevel);
        t.hireParty(kCoreParty);
    }
    static void openTheCore(ShakeRequest& t) {
        t.walkUpTo(kArtifactAltar);
        t.tap("frame_dungeon.nav_artifact.button_1");
        t.settle();
    }
    /// This week fought to its second wave at the server, which tells the player, and its reward not yet claimed.
    static void foughtThisWeek(ShakeRequest& t) {
        auto& weeks = t.account().state<proto::coreInfo>().list.edit();
        const std::int64_t week = InfoCore::getWeekID();
        std::erase_if(weeks, [week](const proto::coreWeekRecord& record) { return record.week_id == week; });
        weeks.push_back(
            {.week_id = week, .wave = 2, .time = 1, .buffs = "", .best_wave = 2, .best_time = 1, .rewarded = 0});
        t.account().push(proto::core_sync{{.list = std::vector<proto::coreWeekRecord>{weeks.back()}}});
        t.settle();
    }

    /// Both clocks at that row of the calendar's type this month, and some seconds past it.
    static void setWarTime(ShakeRequest& t, int type, std::size_t row, double past) {
        const double time = RefreshManager::getSection(type, Time::now()).moments.at(row) + past;
        t.server().setTime(static_cast<std::int64_t>(time));
        Time::setServerTime(time, Time::getTimezoneOffset());
    }
    /// A guild member an hour into the guild war's enrolment.
    static void warEnrolment(ShakeRequest& t) {
        guildMember(t);
        setWarTime(t, RefreshManager::TYPE::UNION_WAR_ENROLL, 0, kHour);
    }
    static bool isEnrolled(ShakeRequest& t) {
        const auto& enrolled = *t.server().world().state<proto::unionWarWorld>().enrolled;
        return std::ranges::find(enrolled, InfoUnion::getUnionID()) != enrolled.end();
    }
    /// To the war hall from the command tower, so that its ring opens with a new check of the season.
    static void toTheWarHall(ShakeRequest& t) {
        t.walkUpTo(kCommandTower);
        t.walkUpTo(kWarHall);
    }
    /// The guild enrolled by the war hall's ring, and the season's second round waiting for its fight, whose bracket
    /// the ring's zone button opens.
    static void warRoundTwo(ShakeRequest& t) {
        t.standOnTheGuildsBase();
        if (!isEnrolled(t)) {
            toTheWarHall(t);
            t.tap(std::string(kWarRing) + ".button_4");
            t.settle();
        }
        setWarTime(t, RefreshManager::TYPE::UNION_WAR_ROUND_2, 0, kAMinute);
        toTheWarHall(t);
    }
    static void openTheBracket(ShakeRequest& t) {
        warRoundTwo(t);
        t.tap(std::string(kWarRing) + ".button_3");
        t.settle();
    }
    /// The cell of the bracket of a first-round match of two guilds, which was fought.
    static std::string foughtMatch(ShakeRequest& t) {
        for (const proto::unionWarFight& fight :
             *t.server().world().state<proto::unionWarWorld>().zones->front().fights) {
            if (fight.round == 1 && fight.union_id_A > 0 && fight.union_id_B > 0)
                return fmt::format("frame_union_war_zone.cell_1_{}.bg", *fight.cell);
        }
        fail("the first round has no match of two guilds");
    }

    /// A guild member with heroes to lend to the guild's war army, in the enrolment.
    static void warArmyPlayer(ShakeRequest& t) {
        warEnrolment(t);
        t.hireParty(kVeteranLevel);
    }
    /// The army's screen, by the war hall's ring.
    static void openTheArmy(ShakeRequest& t) {
        t.standOnTheGuildsBase();
        if (t.topPopUp() == "frame_gwar_ready") return;
        t.walkUpTo(kWarHall);
        t.tap(std::string(kWarRing) + ".button_1");
        t.settle();
    }
    /// The guild's war army at the server: the heroes that its members lent, and where they stand.
    static std::vector<proto::gwarHeroInfo>* lentHeroes(ShakeRequest& t) {
        for (auto& army : t.server().world().state<proto::gwarArmies>().guilds.edit()) {
            if (army.union_id == InfoUnion::getUnionID()) return &army.heros.edit();
        }
        return nullptr;
    }
    /// The army's screen, with heroes lent by the reserve's screen where none are, and none of them placed at the
    /// server, so that the editor's fill changes the army.
    static void armyWithLentHeroes(ShakeRequest& t) {
        openTheArmy(t);
        if (!lentHeroes(t) || lentHeroes(t)->empty()) {
            t.tap("frame_gwar_ready.button_2");
            t.settle();
            for (int row = 1; row <= kTeamSize; ++row) t.tap(fmt::format("frame_gwar_prepare.flag_list[{}].bg", row));
            t.tap("frame_gwar_prepare.bt_confirm");
            t.settle();
        }
        if (auto* heros = lentHeroes(t)) {
            for (proto::gwarHeroInfo& hero : *heros) hero.position = 0;
        }
        PopManager::closeAll();
        t.settle();
        openTheArmy(t);
    }

    /// Past the tutorial, whose lessons would hold the party on the camp's jetty.
    static void angler(ShakeRequest& t) {
        t.account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    }
    /// Out along the camp's jetty, as the player taps the ground, to its end, where the fishing begins. A party
    /// that the way back left elsewhere on the pond's edge walks to the end again, so that the cast aims from there.
    static void ontoTheJetty(ShakeRequest& t) {
        const MapEventRef jetty = MapEventManager::getEventByTagOne("fishing");
        if (!jetty) fail("the camp has no fishing spot");
        const Ref<Tile> end = Map::current->getTile(jetty->x, jetty->y);
        t.walkByTapsTo(
            end, [&end] { return InfoFishing::inPond() && Player::current->tile == end && !Player::current->moving; });
    }
    /// A worm cast from the bar, and the strike on its bite.
    static void castAndStrike(ShakeRequest& t) {
        ontoTheJetty(t);
        Angler fisher(t);
        fisher.dropOnWater(kWormSlot);
        fisher.readLessons();
        fisher.awaitBite();
        if (!fisher.strike()) fail("the strike hooks no fish");
    }

    /// Past the layer that opens naraka, with veterans for its boss.
    static void narakaPlayer(ShakeRequest& t) {
        standin::reachLayer(t.account(), kNarakaLayer, kTopLevel);
        t.hireVeterans(kNarakaVeterans);
    }
    /// Into naraka's court by the abyss gate's ring; from its boss, back to the court by starting over.
    static void intoTheCourt(ShakeRequest& t) {
        if (InfoNaraka::inNarakaBoss()) {
            t.tap("frame_dungeon.narakaUI.bg");
            t.settle();
            t.tap("frame_naraka_boss.restart_pb");
            t.settle();
            t.awaitMap([&t] { t.sayYes(); });
        }
        if (InfoDungeon::getStage().type == InfoDungeon::STAGE_TYPE::NARAKA_PREPARE) return;
        t.walkUpTo(kAbyssGate);
        t.tap("frame_dungeon.nav_abyss.button_4");
        t.settle();
        t.awaitMap([&t] { t.tap("frame_naraka.enter_pb"); });
    }
    /// The first of the court's shrines that is not taken yet.
    static MapEventRef openShrine() {
        for (const MapEventRef& shrine : MapEventManager::getEventByTagArray("shrine")) {
            const auto info = InfoDungeon::getEventInfo(shrine->index);
            if (info && info->fin == 0) return shrine;
        }
        fail("every shrine of the court is taken");
    }

    /// Into the abyss's first layer by the gate's map and the layer's entry; where the party walks a layer of it, it
    /// stays there.
    static void intoTheAbyss(ShakeRequest& t) {
        if (InfoDungeon::getType() == InfoDungeon::TYPE::ABYSS && DungeonScene::running()) return;
        t.openAbyssMap();
        t.tap(t.rowWhere<InfoDungeon::Entrance>("frame_abyss.flag_list", [](const InfoDungeon::Entrance& entrance) {
            return entrance.csv.integer("layer") == 1 && !entrance.isAkasa;
        }) + ".bg");
        t.settle();
        t.awaitMap([&t] { t.tap("frame_abyss_prepare.bt_enter"); });
    }
    /// The first event of that tag on the map that is not done yet, by the client nor by the server: after a cut line
    /// the map may show one that the server has done.
    static MapEventRef openEvent(ShakeRequest& t, const std::string& tag) {
        for (const MapEventRef& event : MapEventManager::getEventByTagArray(tag)) {
            const auto info = InfoDungeon::getEventInfo(event->index);
            const int mapIndex = InfoDungeon::getMapIndex();
            if (info && info->fin == 0 && standin::savedEventOf(t.account(), mapIndex, event->index).fin == 0)
                return event;
        }
        fail("every {} of the layer is done", tag);
    }
    /// The chest that the layer's last pack left, while the server still holds what is in it: after a cut line the map
    /// may show one that the server has emptied.
    static Ref<Npc> fullChest(ShakeRequest& t) {
        const Ref<Npc> chest = relicOf(InfoDungeon::RelicType::TROPHY);
        if (!chest) return {};
        const auto& relics = *standin::savedEventOf(t.account(), InfoDungeon::getMapIndex(), chest->eventIndex).relics;
        const bool isFull = chest->relicIndex <= std::ssize(relics) && relics[chest->relicIndex - 1].fin == 0;
        return isFull ? chest : nullptr;
    }
    /// Up to the layer's chest, past its packs; where it was emptied, a layer further down.
    static void upToTheChest(ShakeRequest& t) {
        intoTheAbyss(t);
        const auto hasChest = [&t] { return fullChest(t) != nullptr; };
        while (!hasChest()) {
            const bool wasCleared =
                std::ranges::all_of(MapEventManager::getEventByTagArray("monster"), [](const MapEventRef& pack) {
                    return InfoDungeon::getEventInfo(pack->index)->fin != 0;
                });
            t.clearLayer();
            if (!wasCleared && t.waitUntil(hasChest)) break;
            t.descend();
        }
        t.walkUpTo(fullChest(t));
    }

    /// Down to the rest below the first area's boss, from the boss's layer entered by the abyss map, and past its
    /// portcullis by a blessing chosen and over its water by the pad; where the party stands beyond the water, it
    /// stays.
    static void ontoTheRest(ShakeRequest& t) {
        const MapEventRef pad = MapEventManager::getEventByTagOne("teleport");
        const auto isBeyondTheWater = [&] {
            return pad && Player::current->tile->x > MapEventManager::getEventCenterTile(pad)->x;
        };
        const bool isOnTheRest =
            InfoDungeon::getType() == InfoDungeon::TYPE::ABYSS && InfoDungeon::getAbyssLayer() == kRestLayer;
        if (isOnTheRest && isBeyondTheWater()) return;
        if (!isOnTheRest) {
            if (InfoDungeon::getType() != InfoDungeon::TYPE::ABYSS) {
                t.openAbyssMap();
                t.tap("frame_abyss.flag_boss.bt_boss");
                t.settle();
                t.awaitMap([&t] { t.tap("frame_abyss_prepare_boss_only.bt_enter_boss"); });
            }
            t.clearLayer();
            t.descend();
        }
        const MapEventRef blessings = MapEventManager::getEventByTagOne("eventset");
        if (InfoDungeon::getEventInfo(blessings->index)->fin == 0) {
            t.walkUpTo(blessings);
            t.hold(t.ringButton(), kPrayer);
            t.settle();
        }
        const MapEventRef over = MapEventManager::getEventByTagOne("teleport");
        t.walkTo(MapEventManager::getEventCenter(over), [] { return Player::current->inTeleport; });
        if (!t.waitUntil([] { return !Player::current->inTeleport; })) fail("the pad does not set the party down");
        t.settle();
    }

    /// Into the first quest of the board that is not done yet, by its briefing.
    static void intoAQuest(ShakeRequest& t) {
        t.walkUpTo(kBoard);
        t.tap("frame_dungeon.nav_kanban.button_1");
        t.settle();
        for (int row = 1; t.isShown(fmt::format("frame_kanban.flag_list[{}].bg", row)); ++row) {
            const std::string quest = fmt::format("frame_kanban.flag_list[{}]", row);
            if (t.isShown(quest + ".already")) continue;
            t.tap(quest + ".bg");
            t.settle();
            return t.awaitMap([&t] { t.tap("frame_dungeon_prepare.bt_enter"); });
        }
        fail("every quest of the board is done");
    }

    /// Into the rift behind the portal that an elite of the first layer leaves; where the party is in it, it stays.
    static void intoTheRift(ShakeRequest& t) {
        if (InfoDungeon::inGap()) return;
        intoTheAbyss(t);
        const auto portal = [] { return relicOf(InfoDungeon::RelicType::GAP); };
        if (!portal()) t.clearLayer();
        if (!t.waitUntil([&] { return portal() != nullptr; })) fail("the layer's packs leave no portal");
        // The last pack's chest may lie beside the portal, and its ring open there in place of the portal's: the
        // player empties it first.
        const auto tileOf = [](const Ref<Npc>& npc) {
            return Map::current->mapToTile(npc->position().x, npc->position().y);
        };
        const auto isBeside = [&](const Ref<Npc>& npc) {
            const Ref<Tile> at = tileOf(npc), gate = tileOf(portal());
            return std::abs(at->x - gate->x) <= 1 && std::abs(at->y - gate->y) <= 1;
        };
        if (const Ref<Npc> chest = fullChest(t); chest && isBeside(chest)) {
            t.walkUpTo(chest);
            t.tap(t.ringButton());
            if (!t.waitUntil([&t] { return t.topPopUp() == "frame_relic_get"; })) fail("the chest does not open");
            t.settle();
            t.tap("frame_relic_get.bt_all");
            t.settle();
        }
        t.walkUpTo(portal());
        t.awaitMap([&t] { t.tap(t.ringButton()); });
    }

    /// From the camp into the dust season's own camp by its page, where the season of the deepest area opened runs.
    static void prepareTheDustSeason(ShakeRequest& t) {
        const int area = CsvParser::getCsvData("dust", kDustSeason).integer("abyss_area");
        t.server().world().state<proto::worldList>().list =
            std::vector<proto::worldValue>{{.id = "abyss_area", .value = area}};
        t.account().state<proto::abyssRewardInfo>().area_id = area;
        standin::grant(t.account(), {{kDiamond, kPlenty}});
    }
    static void enterTheDustCamp(ShakeRequest& t) {
        if (InfoDungeon::inDustPrepare()) return;
        t.tap("frame_dungeon.bottomUI.bt_dust");
        t.settle();
        t.tap("frame_dust.main.bt_go");
        t.awaitParty();
    }
    /// Out of a floor of the season's run, by its own way back to the season's camp, and what the run brought closed.
    static void leaveTheDustRun(ShakeRequest& t) {
        if (!InfoDungeon::inDust() || !t.isShown("frame_dungeon.exitUI.bt_exit_tp")) return;
        t.tap("frame_dungeon.exitUI.bt_exit_tp");
        t.settle();
        t.tap("frame_dungeon_exit_tp.bt_exit");
        t.settle();
        t.awaitMap([&t] { t.tap("frame_dungeon_result.bt_confirm"); });
    }
    /// Onto a floor of the dust season, by the stair of its camp; where the party walks one, it stays.
    static void intoTheDust(ShakeRequest& t) {
        if (InfoDungeon::inDust()) return;
        enterTheDustCamp(t);
        t.walkUpTo(kDustStair);
        t.tap("frame_dungeon.nav_dust_enter.button_1");
        t.settle();
        t.tap("frame_dust_enter.bt_enter");
        t.awaitParty();
    }
    /// Onto the way down of a floor of the dust season, which opens its choice of floors: what stands in the way is
    /// fought, and a floor's lord first where the way down waits for it.
    static void toTheWayDown(ShakeRequest& t) {
        intoTheDust(t);
        const MapEventRef down = MapEventManager::getEventByTagOne("go_next");
        const auto isChoosing = [&t] { return t.topPopUp().starts_with("frame_dust_next_"); };
        for (int fight = 0; fight < kMostFightsOnAFloor && !isChoosing(); ++fight) {
            MapEventRef standing;
            for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
                if (!standing && InfoDungeon::getEventInfo(pack->index)->fin == 0) standing = pack;
            }
            if (standing && !MapEventManager::checkBossKilled()) {
                t.engage(standing);
            } else {
                t.walkTo(MapEventManager::getEventCenter(down), isChoosing);
            }
            if (isFighting()) t.winBattle();
        }
        if (!t.waitUntil(isChoosing)) fail("the way down offers no floors; on top is '{}'", t.topPopUp());
        t.settle();
    }
    /// The dust season with the team in the first tier of its jobs, a branch chosen, and two recruits outside it, whose
    /// first tier has a branch only if `isChosen`. Gives the recruits.
    static std::vector<HeroId> dustTeamAndRecruits(ShakeRequest& t, bool isChosen) {
        prepareTheDustSeason(t);
        t.hireParty(kDustTeamLevel);
        for (proto::heroInfo& hero : t.account().state<proto::heroState>().heroes.edit()) {
            hero.base_id = hero.base_id + 1;
            hero.skill_enc[1] = 1;
        }
        std::vector<HeroId> recruits;
        for (int recruit = 0; recruit < 2; ++recruit) {
            proto::heroInfo hero = standin::rollHero(t.account(), 1);
            hero.base_id = kWarrior;
            hero.level = 1;
            hero.skill_enc[1] = isChosen ? 1 : 0;
            recruits.push_back(standin::addHero(t.account(), hero));
            standin::heroOf(t.account(), recruits.back()).pos = 0;
        }
        return recruits;
    }
    /// A tab of the season's notes at its board.
    /// The season's exp grown at the server, which tells the player, and the notes opened on the pass.
    static void passWithMoreExp(ShakeRequest& t) {
        auto& record = standin::seasonRecordOf(t.account(), kDustSeason);
        record.exp += kSomeDustExp;
        standin::pushSeason(t.account(), record);
        dustNotes(1)(t);
    }
    static Step dustNotes(int tab) {
        return [tab](ShakeRequest& t) {
            enterTheDustCamp(t);
            t.walkUpTo(kDustBoard);
            t.tap("frame_dungeon.nav_dust.button_3");
            t.settle();
            t.tap(fmt::format("frame_dust_pass.flag_tag_list[{}].bg", tab));
            t.settle();
        };
    }

    /// The campaign hub, by the task strip's button, on the first tab of that page for which `matches` holds.
    static Step hubTab(std::function<bool(const CampaignTab&)> matches) {
        return [matches](ShakeRequest& t) {
            t.tap("frame_dungeon.mainTaskUI.bt_campaign");
            t.settle();
            t.tap(t.rowWhere<CampaignTab>("frame_campaign.flag_list_label", matches) + ".unselected");
            t.settle();
        };
    }
    static Step hubTab(std::string uiClass) {
        return hubTab([uiClass](const CampaignTab& tab) { return tab.uiClass == uiClass; });
    }

    /// An arena built in the camp, a party of veterans and the arena's top area.
    static void arenaPlayer(ShakeRequest& t) {
        standin::setBuildingLevel(t.account(), InfoBuilding::TAG::ARENA, 1);
        t.hireVeterans(kVeteranLevel);
        standin::reachLayer(t.account(), kArenaLayer, 1);
        t.account().state<proto::userInfo>().nickname = "Ada";
        t.account().state<proto::arenaInfo>().ranking_level = InfoArena::kTopArea;
        standin::grant(t.account(), {{kDiamond, kPlenty}, {kCrystal, kPlenty}});
    }
    /// From a stage, back to the camp by the exit strip; in the camp, nothing.
    static void backToTheCamp(ShakeRequest& t) {
        if (InfoDungeon::isCamp()) return;
        t.tap("frame_dungeon.exitUI.bt_exit");
        t.settle();
        t.tap("frame_dungeon_exit.bt_exit");
        t.awaitParty();
    }
    static bool hasFoughtInTheArena(ShakeRequest& t) {
        return std::ranges::any_of(
            *t.server().world().state<proto::arenaReplays>().list,
            [&t](const proto::arenaStoredReplay& fight) { return fight.attacker == t.account().id(); });
    }
    static void openArena(ShakeRequest& t) {
        t.walkUpTo(kArenaKeeper);
        t.tap("frame_dungeon.nav_arena.button_1");
        t.settle();
    }

    /// The live events of the schedule, the spring fair among them, and a ranked stage's event begun a day ago.
    static void liveEvents(ShakeRequest& t) {
        t.serverOptions.liveEvents = true;
        putRunningStageEvent(t.server(), kRace, "cn:深渊竞速|en:The Abyss Race");
    }
    /// The tab of that kind of the event in the activities window, from the HUD.
    static Step eventTab(int actvID, int type) {
        return [=](ShakeRequest& t) {
            t.tap("frame_dungeon.mainTaskUI.bt_actv");
            t.settle();
            t.tap(t.rowWhere<ActvTab>("frame_actv.flag_tag_list", [=](const ActvTab& tab) {
                return !tab.isMain && tab.data.actv_id == actvID && tab.type == type;
            }) + ".unselected");
            t.settle();
        };
    }

    /// A crafting station of the home: its two requests, the furniture that it is, its device and its ring's button.
    struct HomeStation {
        const char* list;
        const char* buy;
        int furniture;
        int device;
        const char* button;
    };
    /// What the stations' recipes take, and a workshop that makes two things at once.
    static void stockTheStations(ShakeRequest& t) {
        standin::grant(
            t.account(),
            {{kGold, kPlenty}, {kTimber, kPlenty}, {kStone, kPlenty}, {kCrystal, kPlenty}, {kIron, kPlenty}});
        standin::setBuildingLevel(t.account(), InfoBuilding::TAG::HOME_WORKSHOP, 2);
    }
    /// The home's station of that furniture placed beside its first furniture, alone, so that its ring opens as the
    /// party walks up.
    static Step furnish(int station) {
        return [station](ShakeRequest& t) {
            stockTheStations(t);
            t.account().state<proto::homeAccount>().device_str = fmt::format(
                R"([{{"base_id":6301004,"x":12,"y":4}},{{"base_id":6301005,"x":6,"y":8}},{{"base_id":{},"x":8,"y":3}}])",
                station);
        };
    }
    /// The workbench, with two crafts done, a chair each, and two lanterns still on it.
    static void furnishWithCrafts(ShakeRequest& t) {
        furnish(kWorkbench)(t);
        auto& state = t.account().state<proto::delayCrafts>();
        const std::int64_t now = t.account().now();
        for (const auto& [item, end] :
             {std::pair{kChair, now - 1}, {kChair, now - 1}, {kLantern, now + kDay}, {kLantern, now + kDay}}) {
            state.next_id = state.next_id + 1;
            state.crafts.edit().push_back({.entry = proto::delayItem{.id = *state.next_id,
                                                                     .type = InfoDelayItem::TYPE::HOME_CRAFT,
                                                                     .item_id = item,
                                                                     .item_num = 1,
                                                                     .start_time = now - kDay,
                                                                     .end_time = end}});
        }
    }
    /// Into the home of the player "host", by its code typed at the camp's gate.
    static void visitTheHost(ShakeRequest& t) {
        if (InfoHome::inMap() && !InfoHome::isSelf()) return;
        leaveHome(t);
        t.walkUpTo(kHomeGate);
        t.tap("frame_dungeon.nav_home.button_2");
        t.settle();
        t.tap("pop_notice_input.eb_input");
        t.type(InfoUser::encodeID(t.server().findAccount("host")->id()));
        t.tap("pop_notice_input.confirm_pb");
        t.awaitParty();
    }
    /// At the station in the home, by its ring's button.
    static Step atTheStation(int device, std::string button) {
        return [=](ShakeRequest& t) {
            enterHome(t);
            t.walkUpToDevice(device);
            t.tap("frame_dungeon." + button);
            t.settle();
        };
    }

    /// A stall decorated with a hero and named, whetstones to sell, and the market's price for them.
    static void stallKeeper(ShakeRequest& t) {
        auto& stall = t.account().state<proto::exchangeInfo>();
        stall.appr = R"({"hero":{"id":100030,"q":2,"h":"hair_m1","b":"hero_male"}})";
        stall.stall_name = "Lanterns";
        standin::grant(t.account(), {{kWhetstone, kPlenty}});
        t.server().world().state<proto::exchangeMarket>().price_arr =
            std::vector<proto::exchangePrice>{{.item_id = kWhetstone, .price = kWhetstonePercent}};
    }
    /// Open listings of these items and counts at the player's stall, in its first free slots.
    static void listAtTheStall(ShakeRequest& t, standin::Account& seller,
                               const std::vector<std::pair<int, int>>& listings) {
        auto& stall = seller.state<proto::exchangeInfo>();
        if (!stall.appr.has()) stall.appr = R"({"hero":{"id":100030,"q":2,"h":"hair_m1","b":"hero_male"}})";
        int slot = static_cast<int>(stall.list->size());
        for (const auto& [item, count] : listings) {
            stall.list.edit().push_back({.sell_index = ++slot,
                                         .id = t.server().newId(),
                                         .item_id = item,
                                         .item_num = count,
                                         .price = kListedPrice,
                                         .open = 1,
                                         .create_time = seller.now(),
                                         .sys_time = seller.now() + static_cast<std::int64_t>(kHour)});
        }
    }
    /// Another player's stall with two listings of whetstones, and the silver for both.
    static void marketBuyer(ShakeRequest& t) {
        standin::grant(t.account(), {{kSilver, kPlenty}});
        standin::Account& seller = standin::channelAccount(t.server(), "Cai");
        seller.state<proto::exchangeInfo>().stall_name = "Cai";
        listAtTheStall(t, seller, {{kWhetstone, 2}, {kWhetstone, 2}});
    }
    /// The festival, begun a day ago and running for a day more.
    static void festivalOn(ShakeRequest& t) {
        t.serverOptions.liveEvents = true;
        const auto now = static_cast<std::int64_t>(t.server().now());
        standin::putActivity(t.server(),
                             {.id = kFestival,
                              .title = "cn:火炬节|en:Torch Festival",
                              .pre_time = now - kDay,
                              .stime = now - kDay,
                              .etime = now + kDay,
                              .shop_time = now + 2 * kDay},
                             {GameConfig::ACTV_TYPE::festival});
    }
    /// The exchange's ring, by one of its buttons.
    static Step exchangeRing(int button) {
        return [button](ShakeRequest& t) { t.tapRing(kExchange, button); };
    }

    /// The team's first hero of that job, with its first branches chosen, far enough for two advances, the second a
    /// ranger, and what the hall's screens take.
    static Step veterans(int job, int skills) {
        return [=](ShakeRequest& t) {
            t.hireParty();
            standin::reachLayer(t.account(), kVeteransLayer, kVeteransLayer);
            standin::setBuildingLevel(t.account(), InfoBuilding::TAG::VETERAN, 1);
            standin::setBuildingLevel(t.account(), InfoBuilding::TAG::TAVERN, kVeteransTavern);
            standin::grant(t.account(),
                           {{kGold, kPlenty}, {kJobBadge, kPlenty}, {kReroll, kPlenty}, {kLevelSwap, kPlenty}});
            proto::heroInfo& hero = t.account().state<proto::heroState>().heroes.edit().at(0);
            hero.base_id = job;
            hero.level = kVeteransLevel;
            hero.quality = kVeteransQuality;
            for (int level = 1; level <= skills; ++level) hero.skill_enc[level] = 1;
            t.account().state<proto::heroState>().heroes.edit().at(1).base_id = kRanger;
        };
    }
    /// A screen of the veterans' hall, by its ring's button.
    static Step hall(int button) {
        return [button](ShakeRequest& t) {
            t.walkUpTo(kVeteransHall);
            t.tap(fmt::format("frame_dungeon.nav_veteran.button_{}", button));
            t.settle();
        };
    }
    /// A piece of the dust season with these attributes, each at level 2, and enhanced so far.
    static void grantDust(ShakeRequest& t, int baseID, const std::vector<int>& attributes, int enhance) {
        proto::equipInfo piece = standin::rollEquip(t.account(), baseID, kDustPieceLevel, 2);
        piece.dust_id = kDustSeason;
        for (std::size_t slot = 1; slot <= attributes.size(); ++slot) {
            piece.dust_id_[static_cast<int>(slot)] = attributes[slot - 1];
            piece.dust_level[static_cast<int>(slot)] = 2;
            piece.dust_ran[static_cast<int>(slot)] = kDustRoll;
        }
        piece.enhance_level = enhance;
        standin::grantEquip(t.account(), piece);
    }
    /// A screen of the dust forge, by its ring's button, and into each of its slots the first piece of that kind that
    /// the slot's picker offers.
    static Step atTheDustForge(int button, std::vector<std::pair<std::string, int>> slots) {
        return [=](ShakeRequest& t) {
            enterTheDustCamp(t);
            t.tapRing(kDustForge, button);
            const std::string screen = t.topPopUp();
            for (const auto& [slot, kind] : slots) {
                t.tap(screen + "." + slot);
                t.settle();
                t.tap(t.rowOfKind("frame_equip_select.flag_list", kind) + ".flag_slot");
                t.settle();
                t.tap("frame_equip_detail.bt_select");
                t.settle();
            }
        };
    }
    /// Drags from one place of the hero screen to another, a little sideways first to pick it up.
    void dragOnTheHeroScreen(const std::string& from, const std::string& to) { dragOnTheHeroScreen(from, pointAt(to)); }
    void dragOnTheHeroScreen(const std::string& from, engine::Vec2 to) {
        const engine::Vec2 start = pointAt(from);
        press(start);
        moveTo({start.x - kSideways, start.y});
        moveTo(to);
        release();
        settle();
    }
    /// The middle of a flag of a screen, or else of what the path names.
    engine::Vec2 pointAt(const std::string& path) {
        const auto owner = screen(path.substr(0, path.rfind('.')));
        const auto flag = owner ? owner->getFlagByTag(path.substr(path.rfind('.') + 1)) : nullptr;
        return flag ? owner->toScreen(flag->center()) : centerOf(find(path));
    }

    /// The touches of the way, once: true when they sent the request.
    bool sendsOnce(const Way& way) {
        const int before = sends_;
        try {
            if (way.open) way.open(*this);
            settle();
            way.send(*this);
            settle();
        } catch (const std::exception& error) {
            // A fault may close the screen under the touches: the player finds the way back.
            if (sends_ == before) throw;
            fmt::print("shake: the touches broke off after the request: {}\n", error.what());
        }
        return sends_ > before;
    }

    // The steps that several ways share.
    /// Into the home from the camp, by its gate; back out by the home's own button.
    static void enterHome(ShakeRequest& t) {
        if (InfoHome::inMap()) return;
        t.walkUpTo(kHomeGate);
        t.tap("frame_dungeon.nav_home.button_1");
        t.awaitParty();
    }
    /// The home's feeding of pets, by its button.
    static void openTheFeeding(ShakeRequest& t) {
        enterHome(t);
        t.tap("frame_dungeon.bottomUI.bt_pet_feed");
        t.settle();
    }
    static void leaveHome(ShakeRequest& t) {
        if (!InfoHome::inMap()) return;
        t.tap("frame_dungeon.homeUI.top.bt_exit");
        t.awaitParty();
    }
    static void openFirstHero(ShakeRequest& t) {
        t.openTeamHero([](const proto::heroInfo&) { return true; });
    }
    /// A tab of the open card's screen.
    static Step cardTab(int tab) {
        return [tab](ShakeRequest& t) {
            t.tap(fmt::format("frame_card.flag_tag_list[{}].unselected", tab));
            t.settle();
        };
    }
    /// The keeper's screens beside the menagerie, of the top level: each button opens one.
    static Step petKeeper(int button) {
        return [button](ShakeRequest& t) {
            t.walkUpTo(kMenagerie);
            t.tap(fmt::format("frame_dungeon.nav_pet.button_{}", button));
            t.settle();
        };
    }
    static void stockTheMenagerie(ShakeRequest& t) {
        standin::setBuildingLevel(t.account(), InfoBuilding::TAG::PET,
                                  *InfoBuilding::getBuildingMaxLevel(InfoBuilding::TAG::PET));
        standin::grant(t.account(), {{kGold, kPlenty},
                                     {kPetStardust, kPlenty},
                                     {kFoxSpirit, kPlenty},
                                     {kWolfSpirit, kPlenty},
                                     {kApple, kPlenty}});
    }
    static void addPetTo(ShakeRequest& t, int baseID, int quality, const proto::petInfo& more) {
        proto::merge(standin::petOf(t.account(), standin::addPet(t.account(), baseID, quality, false)), more);
    }
    static void twoPetsInTheTeam(ShakeRequest& t) {
        standin::setBuildingLevel(t.account(), InfoBuilding::TAG::PET, 1);
        for (int pos = 1; pos <= 2; ++pos) addPetTo(t, kFox, 1, {.pos = pos});
    }
    /// What stands in the first place of a team's list, such as "frame_team.flag_pos_list", carried sideways out of it
    /// by the part of the place that takes the touch and onto the second place.
    static Step swapTheFirstTwo(std::string list, std::string part) {
        return [list, part](ShakeRequest& t) {
            const auto place = [&](int pos) { return t.centerOf(t.find(fmt::format("{}[{}].{}", list, pos, part))); };
            const engine::Vec2 from = place(1);
            t.press(from);
            t.moveTo({from.x + kSideways, from.y});
            t.moveTo(place(2));
            t.release();
        };
    }
    /// A rare sword with two sockets in the bag, at a forge that offers all it has, and what that uses.
    static void stockTheForge(ShakeRequest& t) {
        standin::setBuildingLevel(t.account(), InfoBuilding::TAG::FORGE, kForgeLevel);
        standin::reachLayer(t.account(), kForgeLayer, kTopLevel);
        standin::grantEquip(t.account(), standin::rollEquip(t.account(), kSuitSword, kSwordLevel, kRare));
        standin::grant(t.account(), {{kGold, kPlenty},
                                     {kWhetstone, kPlenty},
                                     {kReformDust, kPlenty},
                                     {kSeal, kPlenty},
                                     {kChippedRuby, kPlenty}});
    }
    /// The sword's row of a forge screen's list.
    std::string swordRow(const std::string& screen) { return rowOfKind(screen + ".list", kSuitSword); }
    /// The sword dragged out of the list onto the forge's panel, as the screen's hint says.
    static Step onTheForgesPanel(int button, std::string screen) {
        return [=](ShakeRequest& t) {
            t.tapRing(kForgeNpc, button);
            const engine::Vec2 from = t.centerOf(t.find(t.swordRow(screen) + ".flag_slot.bg"));
            t.drag(from, {kForgePanelX, from.y});
            t.settle();
        };
    }
    /// Two knights far enough for an artifact, and two horns, on nobody unless `isWorn`, at star 1 and level 1.
    static Step knights(bool isWorn) {
        return [isWorn](ShakeRequest& t) {
            standin::reachLayer(t.account(), kCoreLayer, kTopLevel);
            t.hireParty(kKnightLevel);
            standin::setBuildingLevel(t.account(), InfoBuilding::TAG::TAVERN, kKnightsTavern);
            standin::grant(t.account(), {{kGold, kPlenty}, {kRelicShard, kPlenty}, {kRelicHeart, kPlenty}});
            auto& heroes = t.account().state<proto::heroState>().heroes.edit();
            for (int knight = 0; knight < 2; ++knight) heroes.at(knight).base_id = kKnight;
            for (int horn = 0; horn < 2; ++horn) {
                const std::int64_t id = standin::addArtifact(t.account(), kHorn);
                for (auto& artifact : t.account().state<proto::artifactState>().list.edit()) {
                    if (artifact.id != id) continue;
                    artifact.star = 1;
                    artifact.level = 1;
                    if (isWorn) artifact.hero_id = heroes.at(horn).id;
                }
            }
        };
    }
    /// From the team's first hero that has room for one, by the hero's tab of artifacts; and a tab of its screen.
    static void openHorn(ShakeRequest& t) {
        t.openTeamHero([](const proto::heroInfo& hero) { return !InfoArtifact::getArtifactOnHero(hero); });
        t.tap(t.rowWhere<BagTab>("frame_hero.flag_tag_list", [](const BagTab& tab) {
            return tab.type == BagTabKind::Artifacts;
        }) + ".unselected");
        t.settle();
        t.tap(t.rowWhere<rewardInfo>("frame_hero.flag_bag_list", [](const rewardInfo& held) {
            return held.baseId() == kHorn;
        }) + ".bg");
        t.settle();
    }
    static Step hornTab(int tab) {
        return [tab](ShakeRequest& t) {
            openHorn(t);
            t.tap(fmt::format("frame_artifact.flag_tag_list[{}]", tab));
            t.settle();
        };
    }
    /// The goods of the shop that `FRAME_big_shop` shows, chosen by their cell and bought once.
    static Step buyFromTheBigShop(int goods) {
        return [goods](ShakeRequest& t) {
            t.tap(t.rowWhere<BigShopCell>("frame_big_shop.flag_list", [goods](const BigShopCell& cell) {
                return cell.goods && cell.goods->shop_id == goods;
            }) + ".flag_name");
            t.settle();
            t.tap("frame_big_buy.bt_buy");
        };
    }
    static Step tapOn(std::string path) {
        return [path](ShakeRequest& t) { t.tap(path); };
    }
    /// A cell of an editor's row, tapped at its column's middle, a share of the row; typed into where it is a number.
    struct Cell {
        const char* request;
        const char* editor;
        int row;
        double share;
        const char* typed;
    };
    static Step editCell(const Cell& cell) {
        return [cell](ShakeRequest& t) {
            t.tap(std::string("com_console.btn_gm_") + cell.editor);
            t.settle();
            const engine::Rect box = t.find(fmt::format("frame_sheet.list[{}]", cell.row))->getScreenBox();
            t.tap(engine::Vec2{box.x + box.width * cell.share, box.y + box.height / 2});
            if (cell.typed) {
                for (int left = kLongestText; left > 0; --left) t.pressKey(engine::Key::Backspace);
                t.type(cell.typed);
                t.pressKey(engine::Key::Enter);
            }
            t.closesTheEditor();
        };
    }

    /// Arms the fault for the next request of the case's name.
    void arm(const standin::Interference& fault) {
        interfereWithNext(GetParam(), fault);
        isArmed_ = true;
    }

    int sends_ = 0;
    bool isArmed_ = false;
    /// Which of the sends met the fault, from 1; 0 before.
    int faulted_ = 0;
};

const std::map<std::string, ShakeRequest::Way>& ShakeRequest::ways() {
    static const std::map<std::string, Way> all = [] {
        std::map<std::string, Way> table;
        const auto atLogin = [&](std::initializer_list<const char*> requests) {
            for (const char* request : requests) {
                table[request] = {.prepare = [](ShakeRequest& t) { t.config.set("is_sdk_login", true); },
                                  .send = [](ShakeRequest& t) { ASSERT_TRUE(t.logsInByTheScreen()); },
                                  .isAtLogin = true};
            }
        };
        // Every model loads at the login, and the camp is entered; the login screen, once ready, asks after the wild
        // map's growth.
        atLogin({"auth_login_qudao",     "auth_ok",    "user_query",           "chapter_query",     "pet_query",
                 "pet_hatch_query",      "item_query", "equip_query",          "card_query",        "sigil_query",
                 "artifact_query",       "hero_query", "mail_query",           "mail_person_query", "chat_query",
                 "user_init_query_dust", "actv_query", "user_init_query_actv", "user_init_query",   "vars_set",
                 "wild_check_growth"});
        // The screens' ways, each group from its own function.
        using AddWays = void (*)(std::map<std::string, Way>&);
        for (const AddWays addWays : {&addShops,          &addStalls,       &addPass,
                                      &addHome,           &addHomeStations, &addCounters,
                                      &addBoards,         &addSettings,     &addPets,
                                      &addPetKeeper,      &addPetTrade,     &addPetGear,
                                      &addCards,          &addCardGrowth,   &addCardTwins,
                                      &addCardWearing,    &addArtifacts,    &addArtifactGrowth,
                                      &addSigils,         &addHeroes,       &addChat,
                                      &addForge,          &addForgeCrafts,  &addSigilBoard,
                                      &addFeatureShops,   &addGuild,        &addGuildStudies,
                                      &addGuildCentre,    &addGuildBoss,    &addGuildBossRecords,
                                      &addDefence,        &addGuildWar,     &addGuildWarMatches,
                                      &addGuildWarArmy,   &addCoreWave,     &addDustBoard,
                                      &addDustTasks,      &addDustRun,      &addFishing,
                                      &addNaraka,         &addAbyssGate,    &addFloorFinds,
                                      &addFloorWays,      &addPassages,     &addDustMirror,
                                      &addArena,          &addEvents,       &addHomeCrafts,
                                      &addHomeCraftsDone, &addHomeVisits,   &addAchievements,
                                      &addWarehouse,      &addPetFeeding,   &addSelling,
                                      &addCodex,          &addConsole,      &addExchange,
                                      &addExchangeBuying, &addGearSlots,    &addForgeGems,
                                      &addVeterans,       &addVeteransWash, &addHeroAffix,
                                      &addPeak,           &addHeroStories,  &addArmory,
                                      &addSigilFusion,    &addDustForge,    &addDustSubstitutes,
                                      &addDustTeam,       &addQuickSlots,   &addMirrorAndCodex,
                                      &addFarmKitchen,    &addFestivalShop, &addServiceDesk,
                                      &addPlayersCard,    &addFurnace,      &addTeamPlaces,
                                      &addMageTower,      &addCampaignHub,  &addSignIns,
                                      &addGifts,          &addMarketPages,  &addAbyssScreens,
                                      &addAbyssAreas,     &addAbyssGifts,   &addFarmPlots,
                                      &addFishRecord,     &addEventClaims,  &addEventStages,
                                      &addFestivalItems,  &addSideScreens,  &addCarriedBag,
                                      &addSwaps,          &addPetNests,     &addPetPotential,
                                      &addPetFeedingEnds, &addTavernTarget, &addHomeEditor,
                                      &addCampCharacters, &addTravels,      &addTrainingGround,
                                      &addTasksHandedIn,  &addWithOthers,   &addOnConditions,
                                      &addStoryMission}) {
            addWays(table);
        }
        return table;
    }();
    return all;
}

void ShakeRequest::addShops(std::map<std::string, Way>& table) {
    const auto tap = [](std::string path) { return [path](ShakeRequest& t) { t.tap(path); }; };
    table["shop_buy_market"] = {.open = [](ShakeRequest& t) { t.tapRing(kMarket, 1); },
                                .send =
                                    [](ShakeRequest& t) {
                                        t.tap(t.goodsRow("frame_market.flag_list", kJobBadge) + ".bg");
                                        t.settle();
                                        t.tap("frame_market_buy.bt_buy");
                                    }};
    table["shop_refresh"] = {.prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kGold, kPlenty}}); },
                             .open = [](ShakeRequest& t) { t.tapRing(kMarket, 1); },
                             .send = tap("frame_market.bt_refresh")};
    table["dungeon_get_merchant"] = {
        .prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kGold, kPlenty}}); },
        .open = [](ShakeRequest& t) { t.tapRing(kPedlar, 1); },
        .send =
            [](ShakeRequest& t) {
                // Each lot sells once: the next try takes another.
                t.tap(t.rowWhere<ShopItem>("frame_merchant.flag_shop_list", [](const ShopItem& lot) {
                    return !isSoldOut(CsvParser::getCsvData("shop", lot->shop_id), *lot);
                }) + ".bt_buy");
            }};
}

void ShakeRequest::addStalls(std::map<std::string, Way>& table) {
    table["gacha_shop_buy"] = {.prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kLuckyCoin, 100}}); },
                               .open = [](ShakeRequest& t) { t.tapRing(kLuckyStall, 2); },
                               .send =
                                   [](ShakeRequest& t) {
                                       t.tap(t.shopRow("frame_any_shop.flag_list", 1) + ".bg");
                                       t.settle();
                                       t.tap("frame_any_buy.bt_buy");
                                   }};
    table["abyss_gift_shop_buy"] = {.prepare =
                                        [](ShakeRequest& t) {
                                            standin::reachLayer(t.account(), 1, 1);
                                            standin::grant(t.account(), {{kAbyssToken, 3}});
                                        },
                                    .open = [](ShakeRequest& t) { t.tapRing(kReclaimKeeper, 2); },
                                    .send =
                                        [](ShakeRequest& t) {
                                            t.tap(t.shopRow("frame_any_shop.flag_list", 1) + ".bg");
                                            t.settle();
                                            t.tap("frame_any_buy.bt_buy");
                                        }};
    table["gacha_gacha"] = {.prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kGachaTicket, 3}}); },
                            .open = [](ShakeRequest& t) { t.tapRing(kLuckyStall, 1); },
                            .send =
                                [](ShakeRequest& t) {
                                    t.tap(t.rowWhere<Row>("frame_gacha.flag_list", [](const Row& row) {
                                        return row.id() == kSingleDraw;
                                    }) + ".bt_buy");
                                }};
}

void ShakeRequest::addPass(std::map<std::string, Way>& table) {
    const auto tap = [](std::string path) { return [path](ShakeRequest& t) { t.tap(path); }; };
    const auto diamonds = [](ShakeRequest& t) { standin::grant(t.account(), {{kDiamond, kPlenty}}); };
    table["bp_buy_exp"] = {
        .prepare = diamonds, .open = tap("frame_dungeon.mainTaskUI.bt_bp"), .send = [](ShakeRequest& t) {
            t.tap("frame_bp.bt_exp");
            t.settle();
            t.tap("pop_notice.confirm_pb_1");
        }};
    // Levels bought until one opens a free reward, and what they open claimed.
    table["bp_get_reward_all"] = {
        .prepare = diamonds, .open = tap("frame_dungeon.mainTaskUI.bt_bp"), .send = [](ShakeRequest& t) {
            for (int bought = 0; bought < kLevelsToAFreeReward; ++bought) {
                t.confirm("frame_bp.bt_exp");
                if (t.isShown("frame_bp.page_1.bt_get_all")) break;
            }
            t.tap("frame_bp.page_1.bt_get_all");
        }};
    // Levels bought until a free reward waits, and the first that waits claimed by a tap on it.
    table["bp_get_reward"] = {
        .prepare = diamonds, .open = tap("frame_dungeon.mainTaskUI.bt_bp"), .send = [](ShakeRequest& t) {
            const auto firstFree = [] {
                for (const auto& claim : InfoBp::claimableList(*InfoBp::getCurrent()))
                    if (*claim.is_pay == 0) return std::optional(static_cast<int>(*claim.index));
                return std::optional<int>();
            };
            for (int bought = 0; bought < kLevelsToAFreeReward && !firstFree(); ++bought) t.confirm("frame_bp.bt_exp");
            // The list's title comes before the levels' rows, and no lock before a reached one.
            t.tap(fmt::format("frame_bp.page_1.flag_list[{}].free[1]", firstFree().value() + 1));
        }};
    // The day's smithing and errand are done: one claimed on each try.
    table["bp_achieve_get_exp"] = {
        .open =
            [](ShakeRequest& t) {
                // The set of tasks is made as the pass opens.
                t.tap("frame_dungeon.mainTaskUI.bt_bp");
                t.settle();
                for (const auto& [kind, count] : {std::pair{"task", 1}, {"enhance", 10}, {"hire", 3}})
                    standin::countBpTask(t.account(), kind, count);
            },
        .send =
            [](ShakeRequest& t) {
                t.tap("frame_bp.flag_tag_list[2].unselected");
                t.settle();
                const auto isOpen = [](const InfoBpAchieve::Task& task) { return InfoBpAchieve::canClaim(*task); };
                t.tap(t.rowWhere<InfoBpAchieve::Task>("frame_bp.page_2.flag_list", isOpen) + ".bt_exp");
            }};
}

// The campaign hub's tabs, by the task strip: the pay-total gifts and the abyss's passes.
void ShakeRequest::addCampaignHub(std::map<std::string, Way>& table) {
    // Paid enough for every pay-total gift: the first that waits is claimed on each try.
    table["order_get_gift"] = {
        .prepare = [](ShakeRequest& t) { t.account().state<proto::orderInfo>().total_pay_100 = kPlenty; },
        .open = hubTab("FRAME_order_gift"),
        .send =
            [](ShakeRequest& t) {
                for (const Row& gift : CsvParser::getCsvList("order_gift")) {
                    const std::string row =
                        t.rowWhere<Row>("frame_campaign.FRAME_order_gift.flag_list",
                                        [&gift](const Row& each) { return each && each.id() == gift.id(); });
                    if (t.isShown(row + ".bt_get")) return t.tap(row + ".bt_get");
                }
            }};
    // Deep enough in the abyss for both of its passes: everything of the first pass with something to claim is taken
    // on each try.
    table["abyss_pass_get_reward_all"] = {
        .prepare =
            [](ShakeRequest& t) { t.account().state<proto::abyssProgress>().abyss_max_level = kBothPassesDepth; },
        .open = [](ShakeRequest&) {},
        .send =
            [](ShakeRequest& t) {
                hubTab([](const CampaignTab& tab) {
                    return tab.uiClass == "FRAME_abyss_pass" && InfoAbyssPass::countRedot(tab.data.id()) > 0;
                })(t);
                t.tap("frame_campaign.FRAME_abyss_pass.top.bt_get_all");
            }};
}

// The gifts of what was paid: the month card's diamonds of the day, the welfare's reward of a day paid, the gift
// shop's packs and the top-up event's gifts.
void ShakeRequest::addGifts(std::map<std::string, Way>& table) {
    // A month card bought: its chest in the camp gives the day's diamonds, and the next day gives them again.
    table["order_moon_today"] = {
        .prepare =
            [](ShakeRequest& t) {
                t.account().state<proto::orderInfo>().mooncard_day = standin::dayOf(t.account()) + kMonthCardDays;
            },
        .open = [](ShakeRequest& t) { t.walkUpTo(MapEventManager::getEventByTagOne("mooncard_chest")); },
        .send = tapOn("frame_dungeon.nav_mooncard.button_1"),
        .between = nextDay};
    // Paid today: the welfare's extra reward of the day is taken, and the next day again once paid again.
    const Step paidToday = [](ShakeRequest& t) {
        proto::orderInfo& record = t.account().state<proto::orderInfo>();
        record.last_pay_time = t.account().now();
        t.account().push(proto::order_sync{record});
    };
    table["order_get_daily_order_reward"] = {.prepare = paidToday,
                                             .open = tapOn("frame_dungeon.mainTaskUI.bt_daily_order"),
                                             .send = tapOn("frame_welfare.flag_page.bt_get"),
                                             .between = [paidToday](ShakeRequest& t) {
                                                 nextDay(t);
                                                 paidToday(t);
                                                 t.settle();
                                             }};
    // The gift shop's potion pack, bought three times for diamonds, after its question.
    table["paygift_buy"] = {
        .prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kDiamond, kPlenty}}); },
        .open = tapOn("frame_dungeon.bottomUI.bt_paygift"),
        .send =
            [](ShakeRequest& t) {
                t.confirm(t.rowWhere<InfoPaygift::Pack>("frame_paygift.flag_list", [](const InfoPaygift::Pack& pack) {
                    return pack.shopID == kPotionPack;
                }) + ".bt_get");
            }};
    // Paid enough for every gift of the top-up event while it runs: each try claims the first gift left.
    table["charge_get_gift"] = {.prepare = liveEvents,
                                .open =
                                    [](ShakeRequest& t) {
                                        auto& records = t.account().state<proto::chargeState>();
                                        for (proto::chargeInfo& record : records.list.edit())
                                            record.total_pay_100 = kPlenty;
                                        t.account().push(proto::charge_sync{.list = records.list});
                                        eventTab(kTopUp, GameConfig::ACTV_TYPE::charge)(t);
                                    },
                                .send =
                                    [](ShakeRequest& t) {
                                        // The list's first row tells the total.
                                        for (int row = 2; row <= kTopUpGifts + 1; ++row) {
                                            const auto gift =
                                                fmt::format("frame_actv.FRAME_charge_gift.flag_list[{}]", row);
                                            if (t.isShown(gift + ".bt_get")) return t.tap(gift + ".bt_get");
                                        }
                                        fail("every gift of the top-up is claimed");
                                    }};
}

// The abyss map's bosses: the descent's start chosen at a boss's entry, the boss's average score, and a new boss of
// the deep opened.
void ShakeRequest::addAbyssScreens(std::map<std::string, Way>& table) {
    const Step inTheCrypt = cryptReached;
    const Step abyssMap = [](ShakeRequest& t) { t.openAbyssMap(); };
    const auto fromTheAbyssMap = [](std::string button) {
        return [button](ShakeRequest& t) {
            t.openAbyssMap();
            t.tap("frame_abyss." + button);
            t.settle();
        };
    };
    // Each try starts the descent at another layer than the one saved, and the entry saves it as it closes.
    table["abyss_area_akasa_level"] = {
        .prepare = inTheCrypt, .open = fromTheAbyssMap("flag_boss.bt_boss"), .send = [](ShakeRequest& t) {
            t.tap("frame_abyss_prepare_boss.bg_level");
            t.settle();
            t.tap(InfoAbyssArea::getAkasaLevel(kCrypt) == 0 ? "pop_level_select.bt_add" : "pop_level_select.bt_minus");
            t.tap("pop_level_select.confirm_pb");
            t.settle();
            t.pressKey(engine::Key::Back);
        }};
    // The entry asks the average of the players' first scores against its boss; an answer that did not come is asked
    // for again.
    table["abyss_area_first_average"] = {
        .prepare = inTheCrypt, .open = abyssMap, .send = tapOn("frame_abyss.flag_boss.bt_boss")};
    // Deep enough for both new bosses of the deep, with what they cost: each try opens the first that is closed.
    table["abyss_area_neo_open"] = {.prepare =
                                        [](ShakeRequest& t) {
                                            standin::reachLayer(t.account(), kDeepLayer, kBothWyrmsLevel);
                                            t.account().state<proto::abyssRewardInfo>().area_id = kDeep;
                                            standin::grant(t.account(), {{kGold, kPlenty}, {kCrystal, kPlenty}});
                                        },
                                    .open = fromTheAbyssMap("flag_boss_neo.boss_bg"),
                                    .send =
                                        [](ShakeRequest& t) {
                                            const auto bosses =
                                                static_cast<int>(InfoAbyssArea::getBossNeoList(kDeep).size());
                                            int closed = 1;
                                            while (closed <= bosses && InfoAbyssArea::checkNeoOpen(kDeep, closed))
                                                ++closed;
                                            if (closed > bosses) fail("every boss of the deep is open");
                                            t.tap(fmt::format("frame_abyss_boss_neo.flag_list[{}].bg", closed));
                                            t.settle();
                                            t.tap("frame_abyss_boss_neo.bt_open");
                                        }};
}

// The abyss map's offers: the crypt's gift offer started, the crypt opened by its key, and the level rewards claimed
// as the camp is entered.
void ShakeRequest::addAbyssAreas(std::map<std::string, Way>& table) {
    const Step inTheCrypt = cryptReached;
    const Step abyssMap = [](ShakeRequest& t) { t.openAbyssMap(); };
    // The crypt's gift offer has not started: the map starts it as it opens. Between the tries the offer is
    // unstarted again at the server, which tells the player.
    table["abyss_area_gift_check"] = {.prepare = inTheCrypt, .send = abyssMap, .between = [](ShakeRequest& t) {
                                          auto& areas = t.account().state<proto::abyssAreas>();
                                          for (proto::abyssAreaInfo& area : areas.list.edit()) area.gift_open_day = 0;
                                          t.account().push(proto::abyss_area_sync{areas});
                                          t.settle();
                                      }};
    // Past the first area's boss with the crypt's key: the map offers to open the crypt. Between the tries the crypt
    // is closed again at the server and the key given back, as before the first.
    table["abyss_reward_open_area"] = {.prepare =
                                           [](ShakeRequest& t) {
                                               standin::reachLayer(t.account(), kRestLayer, kRestLayer);
                                               standin::grant(t.account(), {{kCryptKey, 1}});
                                           },
                                       .open = abyssMap,
                                       .send = tapOn("frame_abyss.flag_target.bt_open"),
                                       .between =
                                           [](ShakeRequest& t) {
                                               proto::abyssRewardInfo& record =
                                                   t.account().state<proto::abyssRewardInfo>();
                                               if (record.area_id == 0) return;
                                               record.area_id = 0;
                                               t.account().push(proto::abyss_reward_sync{record});
                                               standin::grant(t.account(), {{kCryptKey, 1}});
                                               t.settle();
                                           }};
    // The level rewards of the abyss level reached are left unclaimed at the server, which tells the player: the camp
    // claims them as the party comes back out of the home.
    table["abyss_reward_get_reward"] = {
        .prepare = [](ShakeRequest& t) { standin::reachLayer(t.account(), kBossLayer, kTopLevel); },
        .open =
            [](ShakeRequest& t) {
                proto::abyssRewardInfo& record = t.account().state<proto::abyssRewardInfo>();
                record.already_id = 0;
                t.account().push(proto::abyss_reward_sync{record});
                enterHome(t);
            },
        .send = leaveHome};
}

// The abyss gate's letters and daily gift, and the reclaimer's shop of the gift's tokens.
void ShakeRequest::addAbyssGifts(std::map<std::string, Way>& table) {
    // A letter unread: the letters' page marks it read as it opens. Another letter comes before the
    // next try.
    table["abyss_call_read"] = {
        .prepare =
            [](ShakeRequest& t) {
                standin::reachLayer(t.account(), kBossLayer, kTopLevel);
                t.account().state<proto::abyssLetters>().list =
                    std::vector<proto::abyssLetter>{{.base_id = kFirstLetter, .time = t.account().now(), .is_read = 0}};
            },
        .open = [](ShakeRequest& t) { t.openAbyssMap(); },
        .send = tapOn("frame_abyss.bt_call"),
        .between =
            [](ShakeRequest& t) {
                auto& letters = t.account().state<proto::abyssLetters>();
                letters.list.edit().push_back({.base_id = kSecondLetter, .time = t.account().now(), .is_read = 0});
                t.account().push(proto::abyss_call_sync{letters});
                t.settle();
            }};
    // The gift's meter full: the gate's gift gives one chest a day. The next day the meter is full again.
    const Step fullMeter = [](ShakeRequest& t) {
        auto& gift = t.account().state<proto::abyssGiftInfo>();
        gift.progress = GameConfig::abyss_gift_max;
        t.account().push(proto::abyss_gift_sync{gift});
    };
    table["abyss_gift_get_reward"] = {
        .prepare =
            [fullMeter](ShakeRequest& t) {
                standin::reachLayer(t.account(), kAreaBossLayer, kAreaBossLayer);
                fullMeter(t);
            },
        .open =
            [](ShakeRequest& t) {
                t.walkUpTo(kAbyssGate);
                t.tap(t.ringButton(3));
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<Row>("frame_abyss_gift.flag_list", [](const Row& reward) {
                    return reward.integer("reward_item") == kArmouryChest;
                }) + ".bt_get");
            },
        .between =
            [fullMeter](ShakeRequest& t) {
                nextDay(t);
                fullMeter(t);
                t.settle();
            }};
    table["abyss_gift_shop_list"] = {.prepare = [](ShakeRequest& t) { standin::reachLayer(t.account(), 1, 1); },
                                     .send = [](ShakeRequest& t) { t.tapRing(kReclaimKeeper, 2); }};
}

// The week's and the month's sign-ins, as tabs of the campaign hub.
void ShakeRequest::addSignIns(std::map<std::string, Way>& table) {
    // Three login days of the week's and the month's sign-ins, none claimed: the first day that waits is claimed on
    // each try.
    const Step signedIn = [](ShakeRequest& t) {
        const std::int64_t now = t.server().now();
        t.account().state<proto::recordFestState>().list = std::vector{proto::recordFestInfo{
            .type = InfoRecordFest::WEEK, .login_days = kSignedInDays, .login_time = now, .reward_record = 0}};
        t.account().state<proto::recordMonthInfo>() = {
            .turn = 1, .reward_record = 0, .reward_time = 0, .login_days = kSignedInDays, .login_time = now};
    };
    const auto firstDayShowing = [](std::string list, std::string shown, std::string tapped) {
        return [=](ShakeRequest& t) {
            for (int day = 1; day <= kSignedInDays; ++day) {
                const std::string row =
                    t.rowWhere<Row>(list, [day](const Row& each) { return each.integer("day") == day; });
                if (t.isShown(row + shown)) return t.tap(row + tapped);
            }
        };
    };
    // The sign-ins that open by themselves on the day's first visit are closed first, and their tabs opened in the hub.
    const auto signInTab = [](std::string uiClass) {
        return [uiClass](ShakeRequest& t) {
            if (!t.getsBackToWalking()) fail("the sign-ins stay open");
            hubTab(uiClass)(t);
        };
    };
    table["record_fest_get_reward"] = {
        .prepare = signedIn,
        .open = signInTab("FRAME_record_week"),
        .send = firstDayShowing("frame_campaign.FRAME_record_week.flag_list", ".bt_get", ".bt_get")};
    table["record_month_get_reward"] = {
        .prepare = signedIn,
        .open = signInTab("FRAME_record_month"),
        .send = firstDayShowing("frame_campaign.FRAME_record_month.flag_list", ".ok", ".face")};
    // Every day of the month's turn claimed, the last of them yesterday, at the server, which tells the player: the
    // month's page starts the next turn as it opens.
    table["record_month_next_turn"] = {.open =
                                           [](ShakeRequest& t) {
                                               proto::recordMonthInfo& record =
                                                   t.account().state<proto::recordMonthInfo>();
                                               record.reward_record = kEveryDayOfATurn;
                                               record.reward_time = t.account().now() - kDay;
                                               t.account().push(proto::record_month_sync{record});
                                               t.settle();
                                           },
                                       .send = hubTab("FRAME_record_month")};
    // The first pass's first free reward not yet claimed, by a tap on it: every level of that pass is reached, so
    // that its rows follow the list's title with no lock between.
    table["abyss_pass_get_reward"] = {
        .prepare =
            [](ShakeRequest& t) { t.account().state<proto::abyssProgress>().abyss_max_level = kBothPassesDepth; },
        .open = hubTab("FRAME_abyss_pass"),
        .send =
            [](ShakeRequest& t) {
                const auto gifts = InfoAbyssPass::getGiftList(InfoAbyssPass::getPassList().at(0).id());
                const auto left = std::ranges::find_if(
                    gifts, [](const Row& gift) { return InfoAbyssPass::getRecord(gift.id(), false) == 0; });
                if (left == gifts.end()) fail("every free reward of the first pass is claimed");
                t.tap(fmt::format("frame_campaign.FRAME_abyss_pass.flag_list[{}].free[1]", left - gifts.begin() + 2));
            }};
}

void ShakeRequest::addHome(std::map<std::string, Way>& table) {
    // The home's shop is asked for as the home is entered.
    table["home_shop_list"] = {.open = enterHome,
                               .send = [](ShakeRequest& t) { t.tap("frame_dungeon.bottomUI.bt_home_shop"); }};
    table["home_shop_buy"] = {
        .prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kGold, kPlenty}}); },
        .open =
            [](ShakeRequest& t) {
                enterHome(t);
                t.tap("frame_dungeon.bottomUI.bt_home_shop");
            },
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<BigShopCell>("frame_big_shop.flag_list", [](const BigShopCell& cell) {
                    return cell.goods && cell.goods->shop_id == kChairGood;
                }) + ".flag_name");
                t.settle();
                t.tap("frame_big_buy.bt_buy");
            }};
    // Both deeds held: on each try the home moves to the land not lived on, second in the manager's list.
    table["home_set_map"] = {.prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kCourtDeed, 1}}); },
                             .open =
                                 [](ShakeRequest& t) {
                                     enterHome(t);
                                     t.tap("frame_dungeon.bottomUI.bt_manager");
                                 },
                             .send = tapOn("frame_home_manager.flag_land[2].bt_select")};
    table["home_set_public"] = {.open =
                                    [](ShakeRequest& t) {
                                        enterHome(t);
                                        t.tap("frame_dungeon.bottomUI.bt_manager");
                                    },
                                .send = [](ShakeRequest& t) { t.tap("frame_home_manager.button_public"); }};
    // By the code of another player's home, typed at the gate.
    table["home_visit"] = {.prepare = [](ShakeRequest& t) { t.server().createAccount("host"); },
                           .open =
                               [](ShakeRequest& t) {
                                   leaveHome(t);
                                   t.walkUpTo(kHomeGate);
                                   t.tap("frame_dungeon.nav_home.button_2");
                               },
                           .send =
                               [](ShakeRequest& t) {
                                   t.tap("pop_notice_input.eb_input");
                                   t.type(InfoUser::encodeID(t.server().findAccount("host")->id()));
                                   t.tap("pop_notice_input.confirm_pb");
                               }};
}

void ShakeRequest::addHomeStations(std::map<std::string, Way>& table) {
    // The home's own stations, walked up to: the postbox lists the callers, and the music box saves its list as it
    // closes, once the player has changed it. Two songs held and listed: each try moves the second up.
    const auto toTheDevice = [](int device, std::string button) {
        return [=](ShakeRequest& t) {
            enterHome(t);
            t.walkUpToDevice(device);
            t.tap("frame_dungeon." + button);
            t.settle();
        };
    };
    table["home_get_visitors"] = {.open = [](ShakeRequest&) {},
                                  .send = toTheDevice(kPostboxDevice, "nav_home_postbox.button_1")};
    table["home_music_save"] = {.prepare =
                                    [](ShakeRequest& t) {
                                        standin::grant(t.account(), {{kFirstSong, 1}, {kSecondSong, 1}});
                                        t.account().state<proto::homeAccount>().music_str =
                                            fmt::format(R"({{"list":[{},{}],"order":1}})", kFirstSong, kSecondSong);
                                    },
                                .open = toTheDevice(kMusicBoxDevice, "nav_home_dj.button_1"),
                                .send =
                                    [](ShakeRequest& t) {
                                        t.tap("frame_home_dj.flag_list[2].bt_up");
                                        t.settle();
                                        t.tap("frame_home_dj.close_pb");
                                    }};
}

void ShakeRequest::addCounters(std::map<std::string, Way>& table) {
    const auto tavern = [](ShakeRequest& t) {
        t.walkUpTo(kTavern);
        t.tap("frame_dungeon.nav_tavern.button_1");
    };
    const auto gold = [](ShakeRequest& t) { standin::grant(t.account(), {{kGold, kPlenty}}); };
    // Offers of a fine quality make the tavern ask first.
    table["tavern_refresh"] = {.prepare = gold, .open = tavern, .send = [](ShakeRequest& t) {
                                   t.tap("frame_tavern.bt_refresh");
                                   t.settle();
                                   if (t.topPopUp() == "pop_notice") t.sayYes();
                               }};
    // A party of one has room to hire: an offer not yet hired, each time.
    table["tavern_hire"] = {
        .prepare = [](ShakeRequest& t) { standin::addHero(t.account(), standin::rollHero(t.account(), 1)); },
        .open = tavern,
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<proto::tavernOffer>("frame_tavern.flag_list", [](const proto::tavernOffer& offer) {
                    return offer.hired == 0;
                }) + ".bg");
                t.settle();
                t.tap("frame_tavern_preview.bt_hire");
            }};
    table["reclaim_buy"] = {
        .prepare =
            [](ShakeRequest& t) {
                standin::grant(t.account(), {{kDiamond, kPlenty}});
                for (int lost = 0; lost < 2; ++lost)
                    standin::loseEquip(t.account(), standin::rollEquip(t.account(), kSword));
            },
        .open = [](ShakeRequest& t) { t.tapRing(kReclaimKeeper, 1); },
        .send =
            [](ShakeRequest& t) {
                t.confirm(t.rowWhere<InfoReclaim::Entry>("frame_reclaim.flag_list", [](const auto&) { return true; }) +
                          ".bt_buy");
            }};
    table["kanban_get_target_reward"] = {.open =
                                             [](ShakeRequest& t) {
                                                 auto& board = t.account().state<proto::kanbanInfo>();
                                                 board.points = kKanbanPoints;
                                                 t.account().push(proto::kanban_sync{board});
                                                 t.settle();
                                                 t.tapRing(kBoard, 1);
                                             },
                                         .send = [](ShakeRequest& t) { t.tap(t.openTarget() + ".bg"); }};
}

// The service desk, from the settings.
void ShakeRequest::addServiceDesk(std::map<std::string, Way>& table) {
    const Step desk = [](ShakeRequest& t) {
        t.tap("frame_dungeon.resource.bt_setup");
        t.settle();
        t.tap("pop_setup.bt_service");
        t.settle();
    };
    table["service_feedback"] = {.open =
                                     [desk](ShakeRequest& t) {
                                         desk(t);
                                         t.tap("frame_service.bt_feedback");
                                     },
                                 .send =
                                     [](ShakeRequest& t) {
                                         t.write("frame_feedback.eb_text", "The forge's button is small");
                                         t.tap("frame_feedback.bt_confirm");
                                     }};
    // A question answered by the desk before each try: opening the answers marks it read.
    table["service_feedback_read"] = {.open =
                                          [desk](ShakeRequest& t) {
                                              auto& questions = t.account().state<proto::serviceDesk>();
                                              questions.last_id = questions.last_id + 1;
                                              const proto::serviceFeedback answered{.id = questions.last_id,
                                                                                    .text =
                                                                                        "The forge's button is small",
                                                                                    .reply = "Thank you!",
                                                                                    .is_read = 0};
                                              questions.feedback.edit().push_back(answered);
                                              t.account().push(proto::service_feedback_sync{answered});
                                              desk(t);
                                          },
                                      .send = tapOn("frame_service.bt_reply")};
}

void ShakeRequest::addBoards(std::map<std::string, Way>& table) {
    // The quest board's offers, refreshed for a price past the tutorial.
    table["kanban_refresh"] = {.prepare =
                                   [](ShakeRequest& t) {
                                       t.account().state<proto::guideInfo>().guide_id =
                                           CsvParser::getMaxID("guide").value_or(0);
                                       standin::grant(t.account(), {{kGold, kPlenty}, {kDiamond, kPlenty}});
                                   },
                               .open = [](ShakeRequest& t) { t.tapRing(kBoard, 1); },
                               .send = [](ShakeRequest& t) { t.tap("frame_kanban.bt_refresh"); }};
}

void ShakeRequest::addSettings(std::map<std::string, Way>& table) {
    const auto settings = [](ShakeRequest& t) { t.tap("frame_dungeon.resource.bt_setup"); };
    // A new name each time, paid in diamonds.
    table["user_set_name"] = {.prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kDiamond, kPlenty}}); },
                              .open = settings,
                              .send =
                                  [](ShakeRequest& t) {
                                      t.tap("pop_setup.name_change");
                                      t.settle();
                                      t.typeInto("pop_notice_input_cost.eb_input", fmt::format("Ann{}", t.sends_ + 1));
                                      t.confirm("pop_notice_input_cost.confirm_pb");
                                  }};
    // Each code works once for an account: the second try takes the other.
    table["user_redeem"] = {.open = settings, .send = [](ShakeRequest& t) {
                                t.tap("pop_setup.bt_redeem");
                                t.settle();
                                t.typeInto("frame_redeem.eb_input", t.sends_ == 0 ? "EMBERS" : "TORCHWAY");
                                t.tap("frame_redeem.confirm_pb");
                            }};
}

// The choice of a server line, which the settings offer where the game is served from its centre: the lines asked for
// as the chooser opens, and a change to another, after which the client logs in again there by the gate's ticket.
void ShakeRequest::addServerLines(std::map<std::string, Way>& table) {
    const auto settings = [](ShakeRequest& t) {
        CONFIG.dafu = true;
        t.tap("frame_dungeon.resource.bt_setup");
        t.settle();
    };
    table["game_line_list"] = {.open = settings, .send = tapOn("pop_setup.line_change")};
    const Step toAnotherLine = [](ShakeRequest& t) {
        t.tap("pop_setup.line_change");
        t.settle();
        t.tap(t.rowWhere<proto::LineData>("frame_select_line.flag_list", [](const proto::LineData& shown) {
            return shown.line_id != InfoUser::gateLine;
        }) + ".unselected");
        t.tap("frame_select_line.bt_change");
        // The stand-in is no centre: a login that follows goes by the channel again, as the settings' journey has it.
        CONFIG.dafu = false;
    };
    table["user_request_change_line"] = {.open = settings, .send = toAnotherLine};
    // A login on the new line that fails leads to the login screen, where the channel logs the player in again.
    table["auth_login_gate"] = {.prepare = [](ShakeRequest& t) { t.config.set("is_sdk_login", true); },
                                .open = settings,
                                .send = toAnotherLine,
                                .mayFallBackToTheLogin = true};
}

// The player's card, from the mage tower: a thing of the chosen tab carried sideways out of its list onto the card.
void ShakeRequest::addPlayersCard(std::map<std::string, Way>& table) {
    const auto holding = [](int item) {
        return [item](ShakeRequest& t) {
            standin::setBuildingLevel(t.account(), InfoBuilding::TAG::MONO, 1);
            standin::grant(t.account(), {{item, 1}});
        };
    };
    const auto tab = [](int index) {
        return [index](ShakeRequest& t) {
            t.tapRing(kMageTower, 4);
            t.tap(fmt::format("frame_user_head.flag_tab[{}].unselected", index));
            t.settle();
        };
    };
    const auto carry = [](ShakeRequest& t, int choice, const std::string& onto) {
        const engine::Vec2 from = t.centerOf(t.find(fmt::format("frame_user_head.flag_list[{}].flag_slot", choice)));
        t.press(from);
        t.moveTo({from.x + kSideways, from.y});
        t.moveTo(t.centerOf(t.find(onto)));
        t.release();
    };
    // The ring of embers held besides the first frame: on each try the frame not worn is worn.
    table["user_head"] = {.prepare = holding(kEmberFrame), .open = tab(2), .send = [carry](ShakeRequest& t) {
                              carry(t, InfoUser::getHead().frame == kEmberFrame ? 1 : 2, "frame_user_head.card.bg");
                          }};
    // The torch medal, held, goes to the first place of the card's showcase on each try.
    table["user_show_set"] = {.prepare = holding(kTorchMedal), .open = tab(3), .send = [carry](ShakeRequest& t) {
                                  carry(t, 1, "frame_user_head.editor.flag_list[1]");
                              }};
}

void ShakeRequest::addPets(std::map<std::string, Way>& table) {
    const auto foxes = [](ShakeRequest& t) {
        standin::setBuildingLevel(t.account(), InfoBuilding::TAG::PET, 1);
        for (int fox = 0; fox < 2; ++fox) standin::addPet(t.account(), kFox, 1, false);
    };
    // The first fox of the menagerie's list.
    const auto aFox = [](ShakeRequest& t) {
        t.tap("frame_dungeon.bottomUI.bt_pet");
        t.settle();
        t.tap(t.rowWhere<PetRef>("frame_team_pet.flag_list", [](const PetRef& pet) {
            return pet && pet->base_id == kFox;
        }) + ".bg");
    };
    table["pet_lock"] = {.prepare = foxes, .open = aFox, .send = [](ShakeRequest& t) { t.tap("frame_pet.lock"); }};
    table["pet_set_name"] = {.prepare = foxes, .open = aFox, .send = [](ShakeRequest& t) {
                                 t.tap("frame_pet.name_change");
                                 t.settle();
                                 t.typeInto("pop_notice_input.eb_input", fmt::format("Ember{}", t.sends_ + 1));
                                 t.tap("pop_notice_input.confirm_pb");
                             }};
    table["pet_dismiss"] = {.prepare = foxes, .open = aFox, .send = [](ShakeRequest& t) {
                                t.tap("frame_pet.bt_dismiss");
                                t.settle();
                                t.tap("frame_pet_dismiss.bt_confirm");
                            }};
}

void ShakeRequest::addPetKeeper(std::map<std::string, Way>& table) {
    // Claws merged into steel claws by the row that makes them, once on each try.
    table["item_compose_pet_equip"] = {
        .prepare =
            [](ShakeRequest& t) {
                stockTheMenagerie(t);
                addPetTo(t, kFox, 1, {});
                standin::grant(t.account(), {{kClaws, kPlenty}});
            },
        .open = petKeeper(3),
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<InfoItem::MergeEntry>(
                          "frame_pet_equip_compose.flag_list",
                          [](const InfoItem::MergeEntry& merge) { return merge.id == kClaws + 1; }) +
                      ".bt_compose");
            }};
    // Two foxes of the first stage: one evolves on each try.
    table["pet_transfer"] = {.prepare =
                                 [](ShakeRequest& t) {
                                     stockTheMenagerie(t);
                                     for (int fox = 0; fox < 2; ++fox) addPetTo(t, kFox, 2, {.level = 20});
                                 },
                             .open = petKeeper(1),
                             .send =
                                 [](ShakeRequest& t) {
                                     t.tapPet("frame_pet_transfer.flag_list",
                                              [](const proto::petInfo& pet) { return pet.base_id == kFox; });
                                     t.tap("frame_pet_transfer.side.confirm_pb");
                                 }};
    // A fox and two twins, each of a growth higher than the fox's: one twin fused in on each try.
    table["pet_synth"] = {
        .prepare =
            [](ShakeRequest& t) {
                t.patchSheet("function_open", "10091", "need_abyss_layer", "");
                stockTheMenagerie(t);
                addPetTo(t, kFox + 1, 2,
                         {.level = 30, .hp_seed = kLowGrowth, .atk_seed = kTargetAttack, .def_seed = kLowGrowth});
                addPetTo(t, kFox + 1, 2, {.level = 40, .hp_seed = kHighGrowth, .atk_seed = 0, .def_seed = 0});
                addPetTo(t, kFox + 1, 2, {.level = 40, .hp_seed = 0, .atk_seed = 0, .def_seed = kHighGrowth});
            },
        .open = petKeeper(4),
        .send =
            [](ShakeRequest& t) {
                t.tapPet("frame_pet_transfer.flag_list",
                         [](const proto::petInfo& pet) { return pet.atk_seed == kTargetAttack; });
                t.tap("frame_pet_transfer.side.confirm_pb");
            }};
}

void ShakeRequest::addPetTrade(std::map<std::string, Way>& table) {
    // Two wolves of quality 4: one rises to 5 on each try.
    table["pet_quality_up"] = {.prepare =
                                   [](ShakeRequest& t) {
                                       stockTheMenagerie(t);
                                       for (int wolf = 0; wolf < 2; ++wolf) addPetTo(t, kWolf + 1, 4, {.level = 30});
                                   },
                               .open = petKeeper(6),
                               .send =
                                   [](ShakeRequest& t) {
                                       t.tapPet("frame_pet_quality.flag_list",
                                                [](const proto::petInfo& pet) { return pet.quality == 4; });
                                       t.confirm("frame_pet_quality.side.confirm_pb");
                                   }};
    // Kits of the first quality, sold by their quality's button, two at a time.
    table["pet_sell"] = {.prepare =
                             [](ShakeRequest& t) {
                                 stockTheMenagerie(t);
                                 for (int kit = 0; kit < 4; ++kit) addPetTo(t, kFox, 1, {.level = 5});
                             },
                         .open = petKeeper(7),
                         .send =
                             [](ShakeRequest& t) {
                                 t.tap("frame_pet_sell.flag_list[1].flag_slot");
                                 t.tap("frame_pet_sell.flag_list[2].flag_slot");
                                 t.tap("frame_pet_sell.bt_confirm");
                                 t.settle();
                                 t.tap("frame_pet_sell_confirm.bt_confirm");
                             }};
}

void ShakeRequest::addPetGear(std::map<std::string, Way>& table) {
    // Two foxes of the second stage, from the pets' screen: a pair of claws put on one that has none, or taken off one
    // that has them, a fox a try.
    const auto aFox = [](bool isArmed) {
        return [isArmed](ShakeRequest& t) {
            t.tap("frame_dungeon.bottomUI.bt_pet");
            t.settle();
            t.tapPet("frame_team_pet.flag_list", [isArmed](const proto::petInfo& pet) {
                return pet.base_id == kFox + 1 && (pet.equip[1] != 0) == isArmed;
            });
        };
    };
    const auto foxes = [](bool isArmed) {
        return [isArmed](ShakeRequest& t) {
            standin::setBuildingLevel(t.account(), InfoBuilding::TAG::PET,
                                      *InfoBuilding::getBuildingMaxLevel(InfoBuilding::TAG::PET));
            for (int fox = 0; fox < 2; ++fox) {
                proto::petInfo& pet = standin::petOf(t.account(), standin::addPet(t.account(), kFox + 1, 2, false));
                pet.level = 25;
                if (isArmed) pet.equip[1] = kClaws;
            }
            if (!isArmed) standin::grant(t.account(), {{kClaws, 2}});
        };
    };
    table["pet_equip_on"] = {.prepare = foxes(false), .open = aFox(false), .send = [](ShakeRequest& t) {
                                 t.tap(t.rowWhere<rewardInfo>("frame_pet.flag_bag_list", [](const rewardInfo& held) {
                                     return held.baseId() == kClaws;
                                 }) + ".bg");
                                 t.settle();
                                 t.tap("frame_pet_equip_detail.bt_equipon");
                             }};
    table["pet_equip_off"] = {.prepare = foxes(true), .open = aFox(true), .send = [](ShakeRequest& t) {
                                  t.tap("frame_pet.equip_1");
                                  t.settle();
                                  t.tap("frame_pet_equip_detail.bt_equipoff");
                              }};
}

void ShakeRequest::addSigils(std::map<std::string, Way>& table) {
    // A sigil of the altar's grid, and its detail's lock.
    table["sigil_lock"] = {
        .prepare =
            [](ShakeRequest& t) {
                standin::reachLayer(t.account(), kCoreLayer, kTopLevel);
                standin::addSigil(t.account(), standin::rollSigil(t.account(), kFlameSigil, 1, 1));
            },
        .open =
            [](ShakeRequest& t) {
                t.walkUpTo(kSigilAltar);
                t.tap("frame_dungeon.nav_sigil.button_1");
                t.settle();
                t.tap(t.rowWhere<HeroRef>("frame_sigil.hero_list", [](const HeroRef&) { return true; }));
                t.settle();
                t.tap(t.rowWhere<rewardInfo>("frame_sigil.sigil_grid",
                                             [](const rewardInfo& held) { return held.baseId() == kFlameSigil; }));
            },
        .send = [](ShakeRequest& t) { t.tap("frame_sigil_detail.lock"); }};
}

void ShakeRequest::addHeroes(std::map<std::string, Way>& table) {
    // Two heroes of the first quality on the bench behind the team: one dismissed on each try, from its own screen.
    table["hero_dismiss"] = {.prepare =
                                 [](ShakeRequest& t) {
                                     t.hireParty();
                                     for (int reserve = 0; reserve < 2; ++reserve) {
                                         proto::heroInfo hero = standin::rollHero(t.account(), 1);
                                         hero.quality = 1;
                                         standin::addHero(t.account(), hero);
                                     }
                                 },
                             .open =
                                 [](ShakeRequest& t) {
                                     t.tap("frame_dungeon.bottomUI.bt_team");
                                     t.settle();
                                     t.tap(t.rowWhere<HeroRef>("frame_team.flag_hero_list", [](const HeroRef& hero) {
                                         return hero->pos == 0;
                                     }) + ".bg");
                                     t.settle();
                                 },
                             .send =
                                 [](ShakeRequest& t) {
                                     t.tap("frame_hero.bt_dismiss");
                                     t.settle();
                                     t.tap("frame_hero_dismiss.confirm_pb");
                                 }};
}

void ShakeRequest::addChat(std::map<std::string, Way>& table) {
    // Past the tutorial and into the abyss once, so that the camp shows the bard's chat; a hero, a card, a pet and a
    // sword to show there, and the item that a duel costs.
    const auto talker = [](ShakeRequest& t) {
        t.account().state<proto::userInfo>().nickname = "Ann";
        t.account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        standin::reachLayer(t.account(), 1, 1);
        standin::addCard(t.account(), standin::rollCard(t.account(), kWolfCard));
        standin::setBuildingLevel(t.account(), InfoBuilding::TAG::PET, 1);
        standin::addPet(t.account(), kFox, 1, false);
        standin::grantEquip(t.account(), standin::rollEquip(t.account(), kSword));
        standin::grant(t.account(), {{OnlineChat::battleItem(), kPlenty}});
    };
    const auto chat = [](ShakeRequest& t) {
        t.tap("frame_main_bard.bg");
        t.settle();
    };
    table["chat_add_msg"] = {.prepare = talker, .open = chat, .send = [](ShakeRequest& t) {
                                 t.screen("frame_chat_solo")->getEditBoxByTag("chat_eb")->setText("");
                                 t.tap("frame_chat_solo.chat_eb");
                                 t.type(fmt::format("Well met {}", t.sends_ + 1));
                                 t.tap("frame_chat_solo.bt_say");
                             }};
    table["chat_add_battle"] = {
        .prepare = talker, .open = chat, .send = [](ShakeRequest& t) { t.confirm("frame_chat_solo.bt_battle"); }};
    // A thing to show, picked by its button, and shown from its detail.
    struct Shown {
        const char* request;
        const char* button;
        int type;
        const char* detail;
    };
    const Shown shown[] = {
        {"chat_add_hero", "bt_hero", DropType::HERO, "frame_hero_detail"},
        {"chat_add_card", "bt_card", DropType::CARD, "frame_card"},
        {"chat_add_pet", "bt_pet", DropType::PET, "frame_pet_detail"},
        {"chat_add_equip", "bt_equip", DropType::EQUIP, "frame_equip_detail"},
    };
    for (const Shown& thing : shown) {
        table[thing.request] = {.prepare = talker, .open = chat, .send = [thing](ShakeRequest& t) {
                                    t.tap(std::string("frame_chat_solo.") + thing.button);
                                    t.settle();
                                    t.tap(t.rowOf("frame_chat_select_solo.flag_list", [&](const rewardInfo& entry) {
                                        return entry.type == thing.type;
                                    }) + ".flag_slot");
                                    t.settle();
                                    t.tap(std::string(thing.detail) + ".bt_show");
                                }};
    }
}

void ShakeRequest::addForge(std::map<std::string, Way>& table) {
    // The sword chosen by its detail, and whetstones piled on until the preview is full.
    table["equip_enhance"] = {.prepare = stockTheForge,
                              .open =
                                  [](ShakeRequest& t) {
                                      t.tapRing(kForgeNpc, 1);
                                      t.tap(t.swordRow("frame_equip_enhance") + ".flag_slot");
                                      t.settle();
                                      t.tap("frame_equip_detail.bt_enhance_main");
                                      t.settle();
                                      t.tap(t.rowOfKind("frame_equip_enhance.list", kWhetstone) + ".flag_slot");
                                  },
                              .send = [](ShakeRequest& t) { t.tap("frame_equip_enhance.panel.bt_confirm"); }};
    table["equip_reform"] = {.prepare = stockTheForge,
                             .open = onTheForgesPanel(5, "frame_equip_reform"),
                             .send = [](ShakeRequest& t) { t.tap("frame_equip_reform.panel.bt_confirm"); }};
    // A chipped ruby dragged into the first empty socket.
    table["equip_gem_onoff"] = {
        .prepare = stockTheForge, .open = onTheForgesPanel(4, "frame_equip_gem"), .send = [](ShakeRequest& t) {
            const std::string ruby = t.rowWhere<rewardInfo>(
                "frame_equip_gem.gemList", [](const rewardInfo& gem) { return gem.baseId() == kChippedRuby; });
            const std::vector<EquipRef> swords =
                InfoEquip::select([](const proto::equipInfo& piece) { return piece.base_id == kSuitSword; });
            int socket = 1;
            while (socket < kSockets && swords.at(0)->gem[socket] != 0) ++socket;
            t.drag(t.centerOf(t.find(ruby + ".flag_slot.bg")),
                   t.centerOf(t.find(fmt::format("frame_equip_gem.socket[{}].bg", socket))));
        }};
}

void ShakeRequest::addForgeCrafts(std::map<std::string, Way>& table) {
    // Rubies merged by the row that makes the next of their kind.
    table["item_compose_gem"] = {.prepare = stockTheForge,
                                 .open = [](ShakeRequest& t) { t.tapRing(kForgeNpc, kGemMergeButton); },
                                 .send =
                                     [](ShakeRequest& t) {
                                         t.tap(t.rowWhere<InfoItem::MergeEntry>("frame_gem_compose.flag_list",
                                                                                [](const InfoItem::MergeEntry& merge) {
                                                                                    return merge.id == kChippedRuby + 1;
                                                                                }) +
                                               ".bt_compose");
                                     }};
    // The plans of the suit's armour forged.
    table["equip_forge"] = {.prepare =
                                [](ShakeRequest& t) {
                                    stockTheForge(t);
                                    standin::grant(t.account(), {{kPlans, kPlenty}, {kEssence, kPlenty}});
                                },
                            .open = [](ShakeRequest& t) { t.tapRing(kForgeNpc, kSuitButton); },
                            .send =
                                [](ShakeRequest& t) {
                                    const auto hasTheArmour = [](const Row& blueprint) {
                                        return std::ranges::any_of(
                                            InfoEquip::getForgeClassMap(blueprint.id()),
                                            [](const auto& piece) { return piece.second.id() == kSuitArmour; });
                                    };
                                    t.tap(t.rowWhere<Row>("frame_suit.flag_list", hasTheArmour) + ".bg");
                                    t.settle();
                                    t.tap(t.rowWhere<Row>("frame_suit.panel.flag_list", [](const Row& piece) {
                                        return piece.id() == kSuitArmour;
                                    }) + ".flag_name");
                                    t.settle();
                                    t.tap("frame_suit.panel.bt_confirm");
                                }};
    // Another look for the sword: of the looks that the player holds, the first that it does not wear already.
    table["illusion_do"] = {.prepare =
                                [](ShakeRequest& t) {
                                    stockTheForge(t);
                                    standin::grantEquip(t.account(), standin::rollEquip(t.account(), kKnightSword));
                                },
                            .open = onTheForgesPanel(kLooksButton, "frame_illusion"),
                            .send =
                                [](ShakeRequest& t) {
                                    const std::size_t looks =
                                        t.find("frame_illusion.lookList").as<ListOf<Row>>()->items().size();
                                    for (std::size_t look = 1; look <= looks; ++look) {
                                        const int before = t.sends_;
                                        t.tap(fmt::format("frame_illusion.lookList[{}].bg", look));
                                        t.tap("frame_illusion.panel.bt_confirm");
                                        t.settle();
                                        if (t.sends_ > before) return;
                                    }
                                }};
}

void ShakeRequest::addSigilBoard(std::map<std::string, Way>& table) {
    // Two flame sigils for the team's first hero, of a level that opens every position of its board: on the board
    // unless `isWorn`, at its first two positions if so.
    const auto sigils = [](bool isWorn) {
        return [isWorn](ShakeRequest& t) {
            standin::reachLayer(t.account(), kCoreLayer, kTopLevel);
            t.hireParty(kBoardLevel);
            const std::int64_t hero = t.account().state<proto::heroState>().heroes.get().at(0).id;
            for (int pos = 1; pos <= 2; ++pos) {
                proto::sigilInfo sigil = standin::rollSigil(t.account(), kFlameSigil, 3, kSigilLevel);
                if (isWorn) {
                    sigil.hero_id = hero;
                    sigil.equip_pos = pos;
                }
                standin::addSigil(t.account(), sigil);
            }
            standin::grant(t.account(), {{kDye, kPlenty}});
        };
    };
    // The altar's board of the team's first hero, by one of its buttons.
    const auto board = [](int button) {
        return [button](ShakeRequest& t) {
            t.walkUpTo(kSigilAltar);
            t.tap(fmt::format("frame_dungeon.nav_sigil.button_{}", button));
            t.settle();
            t.tap(t.rowOfHero("frame_sigil.hero_list", InfoHero::getHeroByPos(1)->id));
            t.settle();
        };
    };
    // Dragged sideways out of the grid onto the first free position.
    table["sigil_on"] = {
        .prepare = sigils(false), .open = board(1), .send = [](ShakeRequest& t) {
            const engine::Vec2 from = t.centerOf(t.find(t.rowWhere<rewardInfo>(
                "frame_sigil.sigil_grid", [](const rewardInfo& held) { return held.baseId() == kFlameSigil; })));
            const engine::Vec2 to =
                t.centerOf(t.find(fmt::format("frame_sigil.frame_sigil_mini.cell_{}.bg", boardPosition(false))));
            t.press(from);
            t.moveTo({from.x - kSideways, from.y});
            t.moveTo(to);
            t.release();
        }};
    // Dragged off the board, back to the grid.
    table["sigil_off"] = {.prepare = sigils(true), .open = board(1), .send = [](ShakeRequest& t) {
                              const engine::Vec2 from = t.centerOf(t.find(
                                  fmt::format("frame_sigil.frame_sigil_mini.cell_{}.flag_slot", boardPosition(true))));
                              t.drag(from, {from.x + kOffTheBoard, from.y});
                          }};
    // The first position recoloured with a dye, on each try.
    table["hero_sigil_color"] = {.prepare = sigils(true), .open = board(2), .send = [](ShakeRequest& t) {
                                     t.tap("frame_sigil.frame_sigil_color.cell_1.bg");
                                     t.settle();
                                     t.tap("frame_sigil.frame_sigil_color.bt_confirm");
                                 }};
}

void ShakeRequest::addCards(std::map<std::string, Way>& table) {
    const auto wolf = [](ShakeRequest& t) {
        standin::addCard(t.account(), standin::rollCard(t.account(), kWolfCard));
        standin::grant(t.account(), {{kInk, 10}});
    };
    // From the team's first hero, by the tab of cards.
    const auto theWolf = [](ShakeRequest& t) {
        t.tap("frame_dungeon.bottomUI.bt_team");
        t.settle();
        t.tap("frame_team.flag_pos_list[1].bg");
        t.settle();
        t.tap("frame_hero.flag_tag_list[2].unselected");
        t.settle();
        t.tap(t.rowWhere<rewardInfo>("frame_hero.flag_bag_list", [](const rewardInfo& held) {
            return held.baseId() == kWolfCard;
        }) + ".bg");
    };
    table["card_lock"] = {
        .prepare = wolf, .open = theWolf, .send = [](ShakeRequest& t) { t.tap("frame_card.face.lock"); }};
    table["card_levelup"] = {.prepare = wolf, .open = theWolf, .send = [](ShakeRequest& t) {
                                 t.tap("frame_card.flag_tag_list[2].unselected");
                                 t.settle();
                                 t.tap(t.rowWhere<ItemCount>("frame_card.level.flag_list", [](const ItemCount& held) {
                                     return held.base_id == kInk;
                                 }) + ".bt_use");
                                 t.tap("frame_card.level.bt_confirm");
                             }};
}

void ShakeRequest::addCardGrowth(std::map<std::string, Way>& table) {
    // A wolf card of several stars to come: a star added on each try.
    table["card_starup"] = {.prepare =
                                [](ShakeRequest& t) {
                                    standin::addCard(t.account(), standin::rollCard(t.account(), kWolfCard));
                                    standin::grant(t.account(), {{kStardust, kPlenty}, {kGold, kPlenty}});
                                },
                            .open =
                                [](ShakeRequest& t) {
                                    openFirstHero(t);
                                    t.openCard([](const proto::cardInfo& card) { return card.base_id == kWolfCard; });
                                    cardTab(3)(t);
                                },
                            .send = [](ShakeRequest& t) { t.tap("frame_card.star.bt_confirm"); }};
    // Two wolves at their cap: the limit of one that stands at its cap is broken on each try.
    table["card_limitup"] = {.prepare =
                                 [](ShakeRequest& t) {
                                     for (int wolf = 0; wolf < 2; ++wolf) {
                                         proto::cardInfo card = standin::rollCard(t.account(), kWolfCard);
                                         proto::merge(card,
                                                      proto::cardInfo{.level = kCardCap, .exp = 0, .level_limit = 1});
                                         standin::addCard(t.account(), card);
                                     }
                                     standin::grant(t.account(), {{kGoldLeaf, kPlenty}, {kGold, kPlenty}});
                                 },
                             .open =
                                 [](ShakeRequest& t) {
                                     openFirstHero(t);
                                     t.openCard([](const proto::cardInfo& card) { return card.level_limit == 1; });
                                     cardTab(2)(t);
                                 },
                             .send = [](ShakeRequest& t) { t.tap("frame_card.limit.bt_confirm_limit"); }};
}

void ShakeRequest::addCardTwins(std::map<std::string, Way>& table) {
    // A wolf of a higher level grows by a twin of the first star, one twin a try.
    table["card_growthup"] = {
        .prepare =
            [](ShakeRequest& t) {
                proto::cardInfo grown = standin::rollCard(t.account(), kWolfCard);
                proto::merge(grown, proto::cardInfo{.level = kCardCap, .level_limit = 1, .star = 1});
                standin::addCard(t.account(), grown);
                for (int twin = 0; twin < 2; ++twin) {
                    proto::cardInfo card = standin::rollCard(t.account(), kWolfCard);
                    proto::merge(card, proto::cardInfo{.level = 1, .level_limit = 1, .star = 1});
                    standin::addCard(t.account(), card);
                }
                standin::grant(t.account(), {{kGold, kPlenty}});
            },
        .open =
            [](ShakeRequest& t) {
                openFirstHero(t);
                t.openCard([](const proto::cardInfo& card) { return card.level == kCardCap; });
                cardTab(4)(t);
            },
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<GrowthRow>("frame_card.growth.flag_list", [](const GrowthRow& row) {
                    return static_cast<bool>(row.entry.record<proto::cardInfo>());
                }) + ".bg");
                t.settle();
                t.tap("frame_card.growth.bt_confirm");
                t.settle();
                if (t.topPopUp() == "pop_notice") t.sayYes();
            }};
}

void ShakeRequest::addCardWearing(std::map<std::string, Way>& table) {
    // Two wolves: put on a hero that has room for a card, or taken off a hero that wears one, a hero a try.
    table["card_on"] = {
        .prepare =
            [](ShakeRequest& t) {
                for (int wolf = 0; wolf < 2; ++wolf)
                    standin::addCard(t.account(), standin::rollCard(t.account(), kWolfCard));
            },
        .open =
            [](ShakeRequest& t) {
                t.openTeamHero([](const proto::heroInfo& hero) { return InfoHero::getFreeCardPos(hero).has_value(); });
                t.openCard([](const proto::cardInfo& card) { return card.base_id == kWolfCard; });
            },
        .send = [](ShakeRequest& t) { t.tap("frame_card.bt_equipon"); }};
    table["card_off"] = {.prepare =
                             [](ShakeRequest& t) {
                                 t.hireParty();
                                 const std::vector<proto::heroInfo> team = standin::teamOf(t.account());
                                 for (int wearer = 0; wearer < 2; ++wearer) {
                                     proto::cardInfo card = standin::rollCard(t.account(), kWolfCard);
                                     proto::merge(card, proto::cardInfo{.hero_id = team.at(wearer).id, .pos = 1});
                                     standin::addCard(t.account(), card);
                                 }
                             },
                         .open =
                             [](ShakeRequest& t) {
                                 t.openTeamHero([](const proto::heroInfo& hero) {
                                     return static_cast<bool>(InfoCard::getCardOnHero(hero, 1));
                                 });
                                 t.tap("frame_hero.skillUI.card_bg");
                             },
                         .send = [](ShakeRequest& t) { t.tap("frame_card.bt_equipoff"); }};
}

void ShakeRequest::addArtifacts(std::map<std::string, Way>& table) {
    table["artifact_lock"] = {.prepare = knights(false), .open = openHorn, .send = tapOn("frame_artifact.lock")};
    table["artifact_on"] = {.prepare = knights(false), .open = openHorn, .send = tapOn("frame_artifact.bt_equipon")};
    table["artifact_dismiss"] = {.prepare = knights(false), .open = openHorn, .send = [](ShakeRequest& t) {
                                     t.tap("frame_artifact.bt_dismiss");
                                     t.settle();
                                     t.tap("frame_dismiss.bt_confirm");
                                 }};
    // Off the first hero of the team that wears one, by its place on the hero's screen.
    table["artifact_off"] = {.prepare = knights(true),
                             .open =
                                 [](ShakeRequest& t) {
                                     t.openTeamHero([](const proto::heroInfo& hero) {
                                         return static_cast<bool>(InfoArtifact::getArtifactOnHero(hero));
                                     });
                                     t.tap("frame_hero.skillUI.artifact_bg");
                                     t.settle();
                                 },
                             .send = tapOn("frame_artifact.bt_equipoff")};
}

void ShakeRequest::addArtifactGrowth(std::map<std::string, Way>& table) {
    table["artifact_lvup"] = {
        .prepare = knights(false), .open = hornTab(2), .send = tapOn("frame_artifact.panel_2.bt_use")};
    table["artifact_starup"] = {
        .prepare = knights(false), .open = hornTab(3), .send = tapOn("frame_artifact.panel_3.bt_use")};
    // The first slot's attribute, changed for the first of the others that it may take: one that it holds already is
    // refused by a toast.
    table["artifact_change_attr"] = {
        .prepare = knights(false), .open = hornTab(4), .send = [](ShakeRequest& t) {
            const std::size_t candidates =
                t.find("frame_artifact.panel_4.flag_list_change").as<ListOf<ArtifactChange::Entry>>()->items().size();
            for (std::size_t row = 1; row <= candidates; ++row) {
                t.tap("frame_artifact.panel_4.flag_list[1]");
                t.tap(fmt::format("frame_artifact.panel_4.flag_list_change[{}]", row));
                t.tap("frame_artifact.panel_4.bt_use");
                t.settle();
                if (t.topPopUp() == "frame_artifact_attr_change") break;
            }
            t.tap("frame_artifact_attr_change.bt_confirm");
        }};
}

void ShakeRequest::addConsole(std::map<std::string, Way>& table) {
    const auto developer = [](ShakeRequest& t) {
        t.config.set("dev_mode", true);
        t.serverOptions.devMode = true;
    };
    const auto console = [](ShakeRequest& t) {
        if (t.isShown("com_console")) return;
        const engine::Vec2 corner = t.find("com_keyboard.menu_pb")->getScreenBox().center();
        for (int taps = 0; taps < kTapsToTheConsole; ++taps) t.tap(corner);
    };
    // The developer's console, in the developer build, opened by three taps on the keyboard's corner; what a line
    // sends.
    const std::pair<const char*, const char*> lines[] = {
        {"gm_set_item", "item:100100,50"},
        {"gm_bag_item", "bagitem:300101,1"},
        {"gm_bag_card", "bagcard:5004"},
        {"gm_init_item", "init_item"},
        {"gm_drop_limit", "droplimit"},
        {"gm_order_reset", "resetorder"},
        {"gm_task_reset", "task_reset"},
        {"gm_equip_remove_unequiped", "remove_equip"},
        {"gm_hero_dismiss_nonpos", "remove_hero"},
        {"gm_card_remove_unequiped", "remove_card"},
        {"gm_clear_nonexist_item", "clear_non_item"},
        {"gm_gacha_info", "gachainfo"},
        {"gm_test", "gmtest:1"},
        {"gm_ranking_add", "ranking:1,10"},
        {"gm_item_usedrop", "usedrop:440001,2"},
        {"gm_drop_check", "drop:8901,2"},
        {"user_gate_list", "gatelist"},
    };
    for (const auto& [request, line] : lines) {
        table[request] = {.prepare = developer, .open = console, .send = [line = std::string(line)](ShakeRequest& t) {
                              t.enterLine(line);
                              t.tap("com_console.btn_close");
                          }};
    }
    // The checkpoint of a mission's scene tried from the console: the abyss and the mission's marks set back, and the
    // party sent down to the checkpoint's layer.
    table["gm_dungeon_enter"] = {.prepare = developer, .open = console, .send = [](ShakeRequest& t) {
                                     const int mission =
                                         CsvParser::getFilteredData("mission", {{"abyss_layer", kMissionLayer}}).id();
                                     t.enterLine(fmt::format("mission:{},{}", mission, kSceneCheckpoint));
                                     // The console closes itself as the party goes down, and stays where that fails.
                                     if (t.isShown("com_console.btn_close")) t.tap("com_console.btn_close");
                                 }};
    addTesters(table, developer, console);
}

void ShakeRequest::addTesters(std::map<std::string, Way>& table, const Step& developer, const Step& console) {
    // The testers that a line opens over the console.
    const auto tester = [](std::string line, std::string screen,
                           std::vector<std::pair<std::string, std::string>> fields) {
        return [=](ShakeRequest& t) {
            t.enterLine(line);
            for (const auto& [box, value] : fields) t.typeInto(screen + "." + box, value);
            t.tap(screen + ".bt_test");
            t.settle();
            t.tap(screen + ".close_pb");
        };
    };
    table["gm_drop_test"] = {.prepare = developer,
                             .open = console,
                             .send = tester("droptest", "pop_drop_test", {{"eb_loop", "2000"}, {"eb_mf", "0"}})};
    for (const char* request : {"gm_gacha_test_clear", "gm_gacha_test"}) {
        table[request] = {.prepare = developer,
                          .open = console,
                          .send = tester("gachatest", "pop_gacha_test", {{"eb_gacha_id", "1"}, {"eb_loop", "400"}})};
    }
    // The tester of a box that is used up many times over, for the box that its filter finds.
    table["gm_item_usedrop_ui"] = {.prepare = developer, .open = console, .send = [](ShakeRequest& t) {
                                       t.enterLine("real_usedrop");
                                       t.tap("pop_usedrop.bt_item");
                                       t.typeInto("pop_sheet_select.eb_filter", fmt::format("^{}$", kCrate));
                                       t.tap("pop_sheet_select.flag_list[1]");
                                       t.typeInto("pop_usedrop.eb_num", "200");
                                       t.tap("pop_usedrop.bt_start");
                                       t.settle();
                                       // A run that a lost line leaves unanswered keeps its waiting message, which
                                       // stays over the camp that the new login opens: it is closed first, then the
                                       // panel, if it is still there.
                                       std::size_t besideTaps = 0;
                                       for (int tries = 0; tries < 4; ++tries) {
                                           const std::string top = t.topPopUp();
                                           if (top.empty() || top == "pop_usedrop") break;
                                           t.closeTopPopUp(top, besideTaps);
                                       }
                                       if (t.topPopUp() == "pop_usedrop") t.tap("pop_usedrop.close_pb");
                                   }};
    // The editors behind the console's buttons: the attributes' asks the server as it opens.
    table["gm_attrs"] = {.prepare = developer, .open = console, .send = [](ShakeRequest& t) {
                             t.tap("com_console.btn_gm_attrs");
                             t.closesTheEditor();
                         }};
    addEditors(table, developer, console);
    addRowEditors(table, developer, console);
}

void ShakeRequest::addEditors(std::map<std::string, Way>& table, const Step& developer, const Step& console) {
    const Cell cells[] = {
        {"gm_set_item_limit", "item", 1, 0.825, "5"},
        {"gm_drop_item", "item", 1, 0.95, nullptr},
        {"gm_drop", "drop", 1, 0.9, nullptr},
        {"gm_quest_state", "quest", 1, 0.575, "1"},
        {"gm_guide", "guide", 1, 0.85, nullptr},
        {"gm_guide_free", "guide_free", 1, 0.85, nullptr},
        {"gm_building_level", "building", 1, 0.85, "1"},
        {"gm_mine", "mine", 1, 0.8, nullptr},
        {"gm_mirror_set_level", "mirror", 1, 0.75, "1"},
        {"gm_book", "book", 1, 0.7, nullptr},
        {"gm_set_abyss", "abyss", 1, 0.75, "3"},
        {"gm_mission", "mission", 1, 0.5, nullptr},
        // The arena's points, below the server's season, which is not the developer's to set.
        {"gm_set_arena", "arena", 3, 0.75, "100"},
        {"gm_union_set_money_and_res", "union", 1, 0.75, "1000"},
    };
    for (const Cell& cell : cells)
        table[cell.request] = {.prepare = developer, .open = console, .send = editCell(cell)};
}

void ShakeRequest::addRowEditors(std::map<std::string, Way>& table, const Step& developer, const Step& console) {
    // The pets' takes the level of the first pet, of an account that holds a fox.
    table["gm_set_pet"] = {.prepare =
                               [developer](ShakeRequest& t) {
                                   developer(t);
                                   standin::setBuildingLevel(t.account(), InfoBuilding::TAG::PET, 1);
                                   standin::addPet(t.account(), kFox, 1, false);
                               },
                           .open = console,
                           .send = editCell({"gm_set_pet", "pet", 1, kLevelColumn, "5"})};
    // The heroes' takes the level of the team's first hero, typed into its row.
    table["gm_set_hero"] = {.prepare = developer, .open = console, .send = [](ShakeRequest& t) {
                                t.tap("com_console.btn_gm_hero");
                                t.settle();
                                const HeroRef hero = InfoHero::getTeam().front();
                                const std::string row = t.rowWhere<Value>("frame_sheet.list", [&](const Value& shown) {
                                    return shown["id"].integer() == hero->id;
                                });
                                const engine::Rect box = t.find(row)->getScreenBox();
                                t.tap(engine::Vec2{box.x + box.width * kLevelColumn, box.y + box.height / 2});
                                for (int left = kLongestText; left > 0; --left) t.pressKey(engine::Key::Backspace);
                                t.type(std::to_string(hero->level + 1));
                                t.pressKey(engine::Key::Enter);
                                t.closesTheEditor();
                            }};
}

void ShakeRequest::addFeatureShops(std::map<std::string, Way>& table) {
    struct Shop {
        const char* list;
        const char* buy;
        int npc;
        const char* button;
        /// "frame_any_shop", whose goods are bought on "frame_any_buy", or a shop of big cells bought on
        /// "frame_big_buy".
        const char* screen;
        const char* sheet;
        int layer;
        int currency;
        /// The camp's building that the shop's character stands beside, built; 0 for none.
        int building = 0;
    };
    const Shop shops[] = {
        {"sigil_shop_list", "sigil_shop_buy", kSigilAltar, "nav_sigil.button_4", "frame_single_shop", "sigil_shop",
         kCoreLayer, kGold},
        {"artifact_shop_list", "artifact_shop_buy", kArtifactAltar, "nav_artifact.button_2", "frame_single_shop",
         "artifact_shop", kCoreLayer, kGold},
        {"naraka_shop_list", "naraka_shop_buy", kReclaimKeeper, "nav_reclaim.button_3", "frame_any_shop", "naraka_shop",
         kNarakaLayer, kNarakaCoin},
        {nullptr, "fishing_shop_buy", kTraveller, "nav_travel.button_2", "frame_big_shop", "fishing_shop", 2, kGold},
        {"arena_shop_list", "arena_shop_buy", kArenaKeeper, "nav_arena.button_3", "frame_any_shop", "arena_shop",
         kArenaLayer, kCrystal, InfoBuilding::TAG::ARENA},
    };
    for (const Shop& shop : shops) {
        const Step prepare = [shop](ShakeRequest& t) {
            standin::reachLayer(t.account(), shop.layer, kTopLevel);
            // Some goods cost crystals besides.
            standin::grant(t.account(), {{shop.currency, kPlenty}, {kCrystal, kPlenty}});
            if (shop.building) standin::setBuildingLevel(t.account(), shop.building, 1);
        };
        const Step openShop = [shop](ShakeRequest& t) {
            t.walkUpTo(shop.npc);
            t.tap(std::string("frame_dungeon.") + shop.button);
        };
        if (shop.list) table[shop.list] = {.prepare = prepare, .send = openShop};
        table[shop.buy] = {.prepare = prepare, .open = openShop, .send = [shop](ShakeRequest& t) {
                               const std::string screen = shop.screen;
                               const bool isAny = screen == "frame_any_shop";
                               t.tap(t.rowWhere<GoodsCell>(screen + ".flag_list", [&](const GoodsCell& cell) {
                                   return cell.goods &&
                                          !isSoldOut(CsvParser::getCsvData(shop.sheet, cell.goods->shop_id),
                                                     *cell.goods);
                               }) + (isAny ? ".bg" : ".flag_name"));
                               t.settle();
                               t.tap(isAny ? "frame_any_buy.bt_buy" : "frame_big_buy.bt_buy");
                           }};
    }
}

void ShakeRequest::addGuild(std::map<std::string, Way>& table) {
    const Step player = guildMember;
    table["union_contribution"] = {
        .prepare = player,
        .open =
            [](ShakeRequest& t) {
                t.standOnTheGuildsBase();
                t.walkUpTo(kDonationHall);
                t.tap("frame_dungeon.nav_union_donate.button_1");
            },
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<InfoUnion::DonateEntry>("frame_union_donate.flag_list", [](const auto& entry) {
                    return entry.base_id == kTimber;
                }) + ".bt_donate");
                t.settle();
                t.tap("frame_union_donate_confirm.bt_confirm");
            }};
    table["union_member_shop_buy"] = {
        .prepare = player,
        .open =
            [](ShakeRequest& t) {
                t.standOnTheGuildsBase();
                t.walkUpTo(kGuildShop);
                t.tap("frame_dungeon.nav_union_shop.button_1");
            },
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<GoodsCell>("frame_any_shop.flag_list", [](const GoodsCell& cell) {
                    return cell.goods &&
                           !isSoldOut(CsvParser::getCsvData("union_member_shop", cell.goods->shop_id), *cell.goods);
                }) + ".bg");
                t.settle();
                t.tap("frame_any_buy.bt_buy");
            }};
}

void ShakeRequest::addGuildStudies(std::map<std::string, Way>& table) {
    table["union_buff_info"] = {
        .prepare = guildMember, .open = fundedBase(kStudyHall), .send = tapOn("frame_dungeon.nav_union_buff.button_1")};
    // A group not studied yet on each try.
    table["union_study_buff"] = {
        .prepare = guildMember, .open = fundedBase(kStudyHall), .send = [](ShakeRequest& t) {
            t.tap("frame_dungeon.nav_union_buff.button_1");
            t.settle();
            t.tap(t.rowWhere<InfoUnion::BuffGroup>("frame_union_buff.flag_list", [](const InfoUnion::BuffGroup& group) {
                return group.level == 0;
            }) + ".bg");
            t.tap("frame_union_buff.bt_up");
        }};
    // One study that does not run is switched on on each try.
    table["union_open_buff"] = {.prepare = guildMember,
                                .open =
                                    [](ShakeRequest& t) {
                                        fundedBase(kStudyHall)(t);
                                        t.studyTwoBuffs();
                                    },
                                .send =
                                    [](ShakeRequest& t) {
                                        t.tap("frame_dungeon.nav_union_buff.button_2");
                                        t.settle();
                                        t.tap(t.rowWhere<InfoUnion::BuffGroup>("frame_union_buff_open.flag_list",
                                                                               [](const InfoUnion::BuffGroup& group) {
                                                                                   return group.open <= Time::now();
                                                                               }) +
                                              ".bg");
                                        t.tap("frame_union_buff_open.bt_open");
                                    }};
}

void ShakeRequest::addGuildCentre(std::map<std::string, Way>& table) {
    // The command tower raised a level on each try.
    table["union_building_upgrade"] = {
        .prepare = guildMember, .open = fundedBase(kCommandTower), .send = [](ShakeRequest& t) {
            t.tap("frame_dungeon.nav_union_center.button_2");
            t.settle();
            t.tap("frame_building_levelup.bt_confirm");
        }};
    // Before any guild is founded: the traveller's list of guilds to join, searched with nothing typed.
    table["union_list_query"] = {.prepare = guildMember,
                                 .open =
                                     [](ShakeRequest& t) {
                                         t.walkUpTo(kTraveller);
                                         t.tap("frame_dungeon.nav_travel.button_3");
                                         t.settle();
                                     },
                                 .send = tapOn("frame_union_create.join.bt_search")};
    // The guild's settings saved as they stand.
    table["union_modify"] = {.prepare = guildMember,
                             .open =
                                 [](ShakeRequest& t) {
                                     fundedBase(kCommandTower)(t);
                                     t.tap("frame_dungeon.nav_union_center.button_1");
                                     t.settle();
                                     t.tap("frame_union_info.bt_manager");
                                 },
                             .send = tapOn("frame_union_modify.bt_confirm")};
}

// The guild boss's map, from the guild's base in the first boss's window: its chests, a training stage and the boss.
void ShakeRequest::addGuildBoss(std::map<std::string, Way>& table) {
    // The member's points reach every chest: the three are claimed with one tap.
    table["union_pve_get_active_reward"] = {.prepare =
                                                [](ShakeRequest& t) {
                                                    bossWindow(t);
                                                    t.account().state<proto::unionAccount>().pve.edit().active_point =
                                                        kAllChests;
                                                },
                                            .open = openTheBossMap,
                                            .send = tapOn("frame_union_pve.nav.bt_active")};
    // Each try enters the first training stage; the way back leaves it for the base, which opens the map again.
    table["union_pve_challenge_normal_stage"] = {
        .prepare = bossWindow, .open = bossSpot("stage_1_1"), .send = tapOn("pop_pve_spot.bt_fight")};
    // A practice against the boss, played on the guild battle's map to its result.
    table["union_pve_challenge_boss"] = {
        .prepare = bossWindow, .open = bossSpot("boss_1"), .send = [](ShakeRequest& t) {
            FRAME_gwar::testSpeedup = true;
            t.tap("pop_pve_spot_boss.bt_emu");
        }};
}

// The boss's records and rankings, from its spot on the boss map.
void ShakeRequest::addGuildBossRecords(std::map<std::string, Way>& table) {
    table["union_pve_boss_challenge_record"] = {
        .prepare = bossWindow, .open = bossSpot("boss_1"), .send = tapOn("pop_pve_spot_boss.bt_replay")};
    table["union_pve_boss_challenge_replay"] = {.prepare = bossWindow,
                                                .open =
                                                    [](ShakeRequest& t) {
                                                        practiseOnce(t);
                                                        t.tap("pop_pve_spot_boss.bt_replay");
                                                        t.settle();
                                                    },
                                                .send = tapOn("frame_pve_replay.flag_list[1].bt_replay")};
    // The rankings' first pages, asked for as their first rows show.
    table["union_pve_ranking"] = {
        .prepare = bossWindow, .open = scoreAgainstTheBoss, .send = tapOn("frame_union_pve.nav.bt_ranking")};
    table["union_pve_boss_ranking"] = {.prepare = bossWindow,
                                       .open =
                                           [](ShakeRequest& t) {
                                               scoreAgainstTheBoss(t);
                                               bossSpot("boss_1")(t);
                                           },
                                       .send = tapOn("pop_pve_spot_boss.bt_ranking")};
    table["union_pve_boss_ranking_start"] = {
        .prepare = bossWindow, .open = bossSpot("boss_1"), .send = tapOn("pop_pve_spot_boss.bt_ranking")};
}

// The defence's first stage, from the wild map: the heroes prepared for it, and its end, lost with none deployed.
void ShakeRequest::addDefence(std::map<std::string, Way>& table) {
    // The server keeps the prepared heroes only once it has taken them: each try sends them again.
    table["td_update"] = {.prepare = defencePlayer, .open = enterTheDefence, .send = startTheDefence};
    table["td_finish_stage"] = {.prepare = defencePlayer,
                                .open =
                                    [](ShakeRequest& t) {
                                        enterTheDefence(t);
                                        if (t.topPopUp() == "frame_td_prepare") startTheDefence(t);
                                    },
                                .send =
                                    [](ShakeRequest& t) {
                                        const int before = t.sends_;
                                        t.tap("frame_td.battleUI.bt_start");
                                        t.settle();
                                        if (t.topPopUp() == "pop_notice") t.sayYes();
                                        if (!t.waitUntil([&] { return t.sends_ > before; }, kLongestDefence))
                                            fail("the stage does not end");
                                    }};
}

// The trial of the core, from the altar of the artifacts: its ranking, a team of the ranking looked at, the week's
// reward and a boon picked after the third wave.
void ShakeRequest::addCoreWave(std::map<std::string, Way>& table) {
    // The ranking holds the trial's robots: its first page is asked for as its first rows show. A refused page rests
    // a few seconds before its rows ask for it again.
    table["core_ranking_start"] = {.prepare = corePlayer, .open = openTheCore, .send = tapOn("frame_core.ranking_pb")};
    table["core_ranking"] = {.prepare = corePlayer,
                             .open =
                                 [](ShakeRequest& t) {
                                     t.wait(kRefusedPageRest);
                                     openTheCore(t);
                                 },
                             .send = tapOn("frame_core.ranking_pb")};
    table["core_look"] = {.prepare = corePlayer,
                          .open =
                              [](ShakeRequest& t) {
                                  openTheCore(t);
                                  t.tap("frame_core.ranking_pb");
                                  t.settle();
                              },
                          .send = tapOn("frame_core_ranking.flag_list[1].slot_1")};
    table["core_reward"] = {.prepare = corePlayer,
                            .open =
                                [](ShakeRequest& t) {
                                    openTheCore(t);
                                    foughtThisWeek(t);
                                },
                            .send = [](ShakeRequest& t) { t.confirm("frame_core.claim_pb"); }};
    table["core_wave_select_buff"] = {
        .prepare = corePlayer,
        .open =
            [](ShakeRequest& t) {
                openTheCore(t);
                t.tap("frame_core.enter_pb");
                if (!t.waitUntil([&t] { return t.topPopUp() == "frame_core_reward"; }, kLongestWaves))
                    fail("no boon is offered");
            },
        .send =
            [](ShakeRequest& t) {
                t.tap("frame_core_reward.flag_list[1].bg");
                t.settle();
                t.tap("frame_core_reward.confirm_pb");
            }};
}

// The guild war's season at the war hall of the guild's base: the enrolment, and the bracket of the peak zone.
void ShakeRequest::addGuildWar(std::map<std::string, Way>& table) {
    // The server forgets the enrolment before each try, and the ring asks again as the party comes back to it.
    table["union_war_enroll"] = {.prepare = warEnrolment,
                                 .open =
                                     [](ShakeRequest& t) {
                                         t.standOnTheGuildsBase();
                                         std::erase(t.server().world().state<proto::unionWarWorld>().enrolled.edit(),
                                                    InfoUnion::getUnionID());
                                         toTheWarHall(t);
                                     },
                                 .send = tapOn(std::string(kWarRing) + ".button_4")};
    table["union_war_view_zone_info"] = {
        .prepare = warEnrolment, .open = warRoundTwo, .send = tapOn(std::string(kWarRing) + ".button_3")};
}

// The matches of the bracket, while the second round waits: one that is coming with its bet, one that was fought with
// its replay.
void ShakeRequest::addGuildWarMatches(std::map<std::string, Way>& table) {
    table["union_war_view_battle_info"] = {
        .prepare = warEnrolment, .open = openTheBracket, .send = tapOn("frame_union_war_zone.cell_2_1.bg")};
    // One bet a round: the server forgets it before each try.
    table["union_war_user_bet"] = {.prepare = warEnrolment,
                                   .open =
                                       [](ShakeRequest& t) {
                                           t.account().state<proto::unionWarAccount>().bets =
                                               std::vector<proto::unionWarBet>{};
                                           openTheBracket(t);
                                           t.tap("frame_union_war_zone.cell_2_1.bg");
                                           t.settle();
                                       },
                                   .send = tapOn("frame_union_battle_bet.bt_bet_2")};
    table["union_war_view_battle_replay"] = {.prepare = warEnrolment,
                                             .open =
                                                 [](ShakeRequest& t) {
                                                     openTheBracket(t);
                                                     t.tap(foughtMatch(t));
                                                     t.settle();
                                                 },
                                             .send = tapOn("frame_union_battle_replay.bt_replay")};
}

// The guild's war army, from the war hall's ring: the reserve that the member lends, the editor of its places, which
// the guild holds while it is open, and its support.
void ShakeRequest::addGuildWarArmy(std::map<std::string, Way>& table) {
    table["union_war_get_prepare_hero"] = {
        .prepare = warArmyPlayer, .open = openTheArmy, .send = tapOn("frame_gwar_ready.button_2")};
    // The first hero of the reserve lent, or taken back, on each try.
    table["union_war_set_prepare_hero"] = {.prepare = warArmyPlayer,
                                           .open =
                                               [](ShakeRequest& t) {
                                                   openTheArmy(t);
                                                   t.tap("frame_gwar_ready.button_2");
                                                   t.settle();
                                               },
                                           .send =
                                               [](ShakeRequest& t) {
                                                   t.tap("frame_gwar_prepare.flag_list[1].bg");
                                                   t.tap("frame_gwar_prepare.bt_confirm");
                                               }};
    table["union_war_mutext_holding"] = {
        .prepare = warArmyPlayer, .open = armyWithLentHeroes, .send = tapOn("frame_gwar_ready.button_4")};
    table["union_war_set_hero_in_battle"] = {.prepare = warArmyPlayer,
                                             .open =
                                                 [](ShakeRequest& t) {
                                                     armyWithLentHeroes(t);
                                                     t.tap("frame_gwar_ready.button_4");
                                                     t.settle();
                                                     t.tap("frame_gwar_formation.bt_auto");
                                                     t.settle();
                                                     t.tap("frame_gwar_formation_auto.bt_confirm");
                                                     t.settle();
                                                 },
                                             .send = tapOn("frame_gwar_formation.bt_confirm")};
    // The first support chosen, or let go, on each try.
    table["union_war_battle_buff_operate"] = {
        .prepare = warArmyPlayer,
        .open =
            [](ShakeRequest& t) {
                openTheArmy(t);
                t.tap("frame_gwar_ready.button_3");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<GwarBuffCell>("frame_gwar_buff.flag_list", [](const GwarBuffCell& cell) {
                    return cell.kind == GwarBuffCell::BUFF && cell.id == kIronWall;
                }) + ".flag_cell.bg");
                t.tap("frame_gwar_buff.bt_confirm");
            }};
}

// Fishing from the camp's jetty: a worm's cast and strike, the fish played to its end, and a net.
void ShakeRequest::addFishing(std::map<std::string, Way>& table) {
    table["dungeon_fishing_start"] = {.prepare = angler, .open = ontoTheJetty, .send = castAndStrike};
    table["dungeon_fishing_over"] = {.prepare = angler,
                                     .open =
                                         [](ShakeRequest& t) {
                                             castAndStrike(t);
                                             Angler(t).readLessons();
                                         },
                                     .send = [](ShakeRequest& t) { Angler(t).playTheFish(); }};
    table["dungeon_fishnet"] = {.prepare = angler,
                                .open =
                                    [](ShakeRequest& t) {
                                        ontoTheJetty(t);
                                        Angler fisher(t);
                                        fisher.dropOnWater("flag_fishnet");
                                        fisher.readLessons();
                                        if (!t.waitUntil([&] { return fisher.isIn(Angler::State::Waiting); }))
                                            fail("the net does not wait on the water");
                                    },
                                .send = [](ShakeRequest& t) { t.tap(Angler(t).actionButton()); }};
    // Both rods held: on each try the one not in use is taken up.
    table["fishing_set_rod"] = {.prepare =
                                    [](ShakeRequest& t) {
                                        angler(t);
                                        standin::grant(t.account(), {{kWoodenRod, 1}, {kIronRod, 1}});
                                    },
                                .open =
                                    [](ShakeRequest& t) {
                                        ontoTheJetty(t);
                                        t.tap("frame_dungeon.bottomUI.flag_rod");
                                        t.settle();
                                    },
                                .send =
                                    [](ShakeRequest& t) {
                                        const int inUse = InfoFishing::getRod().id();
                                        t.tap(t.rowWhere<Row>("frame_fishing_rod.flag_list", [inUse](const Row& rod) {
                                            return rod.id() != inUse;
                                        }) + ".confirm_pb");
                                    }};
}

// The furnace, built: a day's gold made in it before each try, taken out by its ring.
void ShakeRequest::addFurnace(std::map<std::string, Way>& table) {
    table["furnace_harvest"] = {
        .prepare = [](ShakeRequest& t) { standin::setBuildingLevel(t.account(), InfoBuilding::TAG::FURNACE, 1); },
        .open =
            [](ShakeRequest& t) {
                auto& furnace = t.account().state<proto::furnaceInfo>();
                furnace.cash = 0;
                furnace.cash_time = static_cast<std::int64_t>(t.server().now()) - kDay;
                t.account().push(proto::furnace_sync{furnace});
                t.walkUpTo(kFurnace);
            },
        .send = tapOn("frame_dungeon.nav_furnace.button_1")};
}

// Naraka's court: a shrine taken, held in prayer first, and the gate to its boss, through which each try goes.
void ShakeRequest::addNaraka(std::map<std::string, Way>& table) {
    table["dungeon_get_shrine"] = {.prepare = narakaPlayer,
                                   .open =
                                       [](ShakeRequest& t) {
                                           intoTheCourt(t);
                                           t.walkUpTo(openShrine());
                                       },
                                   .send = [](ShakeRequest& t) { t.hold(t.ringButton(), kPrayer); }};
    table["dungeon_get_chance"] = {.prepare = narakaPlayer,
                                   .open =
                                       [](ShakeRequest& t) {
                                           intoTheCourt(t);
                                           t.walkUpTo(MapEventManager::getEventByTagOne("chance"));
                                           t.tap(t.ringButton());
                                           if (!t.waitUntil([&t] { return t.topPopUp() == "frame_naraka_gate"; }))
                                               fail("the court's gate does not open");
                                           t.settle();
                                       },
                                   .send = tapOn("frame_naraka_gate.enter_pb")};
}

// The abyss map, from the abyss gate: the magnets that pick up the loot of the next descent, one used on each try.
void ShakeRequest::addAbyssGate(std::map<std::string, Way>& table) {
    table["dungeon_autopick_add"] = {.prepare =
                                         [](ShakeRequest& t) {
                                             standin::reachLayer(t.account(), kBossLayer, kTopLevel);
                                             t.account().state<proto::abyssRewardInfo>().area_id = 2;
                                             standin::grant(t.account(), {{kMagnet, kAFew}});
                                         },
                                     .open =
                                         [](ShakeRequest& t) {
                                             t.openAbyssMap();
                                             t.tap("frame_abyss.flag_boss.bt_boss");
                                             t.settle();
                                             t.tap("frame_abyss_prepare_boss.autopick_bg");
                                             t.settle();
                                         },
                                     .send = tapOn("frame_autopick.bt_use")};
}

// A layer's finds: a shrine taken and given up, the chest that its packs leave, a great chest, and the dealer of gear
// who stands in place of its first chest.
void ShakeRequest::addFloorFinds(std::map<std::string, Way>& table) {
    const Step furnished = [](ShakeRequest& t) {
        t.furnishLayers(kGearDealer, "id=1", kGreatChest);
        global.ignore = true;
        standin::grant(t.account(), {{kGold, kPlenty}});
    };
    const Step ringOf = [](ShakeRequest& t) { t.tap(t.ringButton()); };
    const auto upTo = [](std::string tag) {
        return [tag](ShakeRequest& t) {
            intoTheAbyss(t);
            t.walkUpTo(openEvent(t, tag));
        };
    };
    const auto opened = [upTo, ringOf](const std::string& tag, const std::string& screen) {
        return [walk = upTo(tag), ringOf, screen](ShakeRequest& t) {
            walk(t);
            ringOf(t);
            if (!t.waitUntil([&] { return t.topPopUp() == screen; })) fail("no {} opens", screen);
            t.settle();
        };
    };
    table["dungeon_get_equip_shop_info"] = {.prepare = furnished, .open = upTo("chance"), .send = ringOf};
    table["dungeon_get_equip_shop_buy"] = {
        .prepare = furnished, .open = opened("chance", "frame_chance_equip_shop"), .send = [](ShakeRequest& t) {
            // Each offer sells once: the next try takes another.
            for (int position = 1; position <= GameConfig::equip_shop_num; ++position) {
                const auto buy = fmt::format("frame_chance_equip_shop.card[{}].bt_buy_1", position);
                if (t.isShown(buy)) return t.confirm(buy);
            }
            fail("the dealer has nothing left");
        }};
    table["dungeon_get_gather_info"] = {.prepare = furnished, .open = upTo("gather"), .send = ringOf};
    table["dungeon_get_gather"] = {
        .prepare = furnished, .open = opened("gather", "frame_relic_get"), .send = tapOn("frame_relic_get.bt_all")};
    const Step veterans = [](ShakeRequest& t) { t.hireVeterans(kNarakaVeterans); };
    table["dungeon_get_relic_info"] = {.prepare = veterans, .open = upToTheChest, .send = ringOf};
    table["dungeon_get_relic"] = {.prepare = veterans,
                                  .open =
                                      [ringOf](ShakeRequest& t) {
                                          upToTheChest(t);
                                          ringOf(t);
                                          if (!t.waitUntil([&] { return t.topPopUp() == "frame_relic_get"; }))
                                              fail("the chest does not open");
                                          t.settle();
                                      },
                                  .send = tapOn("frame_relic_get.bt_all")};
    table["dungeon_shrine_remove"] = {.prepare = [](ShakeRequest&) { global.ignore = true; },
                                      .open =
                                          [upTo](ShakeRequest& t) {
                                              if (InfoDungeon::getShrineData().empty()) {
                                                  upTo("shrine")(t);
                                                  t.hold(t.ringButton(), kPrayer);
                                                  t.settle();
                                              }
                                              t.tap("frame_dungeon.shrineUI.shrineSlots[1].bg");
                                              t.settle();
                                          },
                                      .send = tapOn("frame_shrine_detail.bt_remove")};
}

// A layer's ways on: its stairs, once its packs are beaten.
void ShakeRequest::addFloorWays(std::map<std::string, Way>& table) {
    // The waystone on the rest beyond the first area's boss: a blessing chosen opens the portcullis, and a pad carries
    // the party over the water.
    table["dungeon_abyss_home"] = {.prepare =
                                       [](ShakeRequest& t) {
                                           standin::reachLayer(t.account(), kAreaBossLayer, kAreaBossLayer);
                                           t.hireVeterans(kNarakaVeterans);
                                       },
                                   .open =
                                       [](ShakeRequest& t) {
                                           ontoTheRest(t);
                                           t.walkUpTo(Npc::getInstance(kWaystone));
                                           t.tap(t.ringButton());
                                           t.settle();
                                       },
                                   .send = [](ShakeRequest& t) { t.sayYes(); }};
    // The first stage of the wild map's boar wood, its packs beaten, handed in by the button of its goal.
    table["dungeon_finish_stage"] = {
        .prepare =
            [](ShakeRequest& t) {
                defencePlayer(t);
                t.hireVeterans(kNarakaVeterans);
            },
        .open =
            [](ShakeRequest& t) {
                if (InfoDungeon::getType() != InfoDungeon::TYPE::STAGE) {
                    t.tap("frame_dungeon.bottomUI.bt_wild");
                    t.settle();
                    t.tap(t.rowWhere<std::pair<std::string, FRAME_wild::Spot>>(
                              "frame_wild.left.flag_list", [](const auto& spot) { return spot.first == kBoarWood; }) +
                          ".bg");
                    t.settle();
                    t.tap("pop_spot.bt_start");
                    t.awaitParty();
                }
                t.clearLayer();
                t.tap("frame_dungeon.exitUI.bt_finish");
                t.settle();
            },
        .send = tapOn("frame_dungeon_exit.bt_exit")};
    // A quest of the board, its packs beaten, handed in by its briefing: each try takes a quest not yet done.
    table["dungeon_finish_quest"] = {.prepare = [](ShakeRequest& t) { t.hireVeterans(kNarakaVeterans); },
                                     .open =
                                         [](ShakeRequest& t) {
                                             if (InfoDungeon::getType() != InfoDungeon::TYPE::QUEST) intoAQuest(t);
                                             t.clearLayer();
                                             t.tap("frame_dungeon.exitUI.bt_quest_finish");
                                             t.settle();
                                         },
                                     .send = tapOn("frame_quest.bt_finish")};
    table["dungeon_abyss_next"] = {.prepare = [](ShakeRequest& t) { t.hireVeterans(kNarakaVeterans); },
                                   .open =
                                       [](ShakeRequest& t) {
                                           intoTheAbyss(t);
                                           t.clearLayer();
                                       },
                                   .send = [](ShakeRequest& t) { t.descend(); }};
}

// Ways between maps: the rift behind an elite's portal left, a bout of the gladiator's taken on, the dust season's
// floor fought to its way down, and a run's version checked again when the line comes back.
void ShakeRequest::addPassages(std::map<std::string, Way>& table) {
    table["dungeon_exit_gap"] = {.prepare =
                                     [](ShakeRequest& t) {
                                         t.furnishLayers(kGearDealer, kPortalPacks);
                                         t.hireVeterans(kNarakaVeterans);
                                     },
                                 .open =
                                     [](ShakeRequest& t) {
                                         intoTheRift(t);
                                         t.walkUpTo(MapEventManager::getEventByTagOne("npc"));
                                         t.tap(t.ringButton());
                                         t.settle();
                                     },
                                 .send = [](ShakeRequest& t) { t.sayYes(); }};
    table["dungeon_remove_blood"] = {.prepare =
                                         [](ShakeRequest& t) {
                                             t.furnishLayers(kGladiator);
                                             t.hireVeterans(kNarakaVeterans);
                                             global.ignore = true;
                                         },
                                     .open =
                                         [](ShakeRequest& t) {
                                             intoTheAbyss(t);
                                             t.walkUpTo(MapEventManager::getEventByTagOne("chance"));
                                         },
                                     .send = [](ShakeRequest& t) { t.hold(t.ringButton(), kChallenge); }};
    table["dust_next"] = {.prepare =
                              [](ShakeRequest& t) {
                                  prepareTheDustSeason(t);
                                  t.hireVeterans(kNarakaVeterans);
                              },
                          .open = toTheWayDown,
                          .send =
                              [](ShakeRequest& t) {
                                  const std::string choice = t.topPopUp();
                                  if (choice != "frame_dust_next_boss") t.tap(choice + ".flag_list[1].bg");
                                  t.tap(choice + ".bt_enter");
                              }};
    // The player's part is the button that brings the line back, where it does not come back by itself.
    table["dungeon_check_version"] = {.open = intoTheAbyss, .send = [](ShakeRequest& t) {
                                          t.cutLine();
                                          t.settle();
                                          if (t.isShown("pop_conn.conn_pb")) t.tap("pop_conn.conn_pb");
                                      }};
}

// The dust season's board in its own camp: its ranking, and the tabs of its notes.
void ShakeRequest::addDustBoard(std::map<std::string, Way>& table) {
    table["dust_ranking_start"] = {.prepare = prepareTheDustSeason,
                                   .open =
                                       [](ShakeRequest& t) {
                                           enterTheDustCamp(t);
                                           t.walkUpTo(kDustBoard);
                                       },
                                   .send = tapOn("frame_dungeon.nav_dust.button_2")};
    table["dust_pass_buy_exp"] = {.prepare = prepareTheDustSeason, .open = dustNotes(1), .send = [](ShakeRequest& t) {
                                      t.tap("frame_dust_pass.tab_1.top.bt_exp");
                                      t.settle();
                                      t.tap("pop_notice.confirm_pb_1");
                                  }};
    // The season's exp grows before each try, so that a level is open to claim.
    table["dust_pass_get_reward_all"] = {.prepare = prepareTheDustSeason,
                                         .open = passWithMoreExp,
                                         .send = tapOn("frame_dust_pass.tab_1.top.bt_get_all")};
}

// The mirror beside the dust camp's stair: its first skill raised a level on each try.
void ShakeRequest::addDustMirror(std::map<std::string, Way>& table) {
    table["dust_mirror_lvup"] = {.prepare =
                                     [](ShakeRequest& t) {
                                         prepareTheDustSeason(t);
                                         standin::grant(t.account(), {{kDustCrystal, kPlenty}});
                                     },
                                 .open =
                                     [](ShakeRequest& t) {
                                         enterTheDustCamp(t);
                                         t.walkUpTo(kDustStair);
                                         t.tap("frame_dungeon.nav_dust_enter.button_2");
                                         t.settle();
                                         t.tap("frame_dust_mirror.cell[1].bg");
                                         t.settle();
                                     },
                                 .send = tapOn("frame_dust_mirror_lvup.bt_confirm")};
}

// The season's run, entered at the stair of its camp: each try enters its floor, and the way back leaves it.
void ShakeRequest::addDustRun(std::map<std::string, Way>& table) {
    table["dust_enter"] = {.prepare = prepareTheDustSeason,
                           .open =
                               [](ShakeRequest& t) {
                                   leaveTheDustRun(t);
                                   if (!InfoDungeon::checkInDust()) enterTheDustCamp(t);
                                   t.walkUpTo(kDustStair);
                                   t.tap("frame_dungeon.nav_dust_enter.button_1");
                                   t.settle();
                               },
                           .send = tapOn("frame_dust_enter.bt_enter")};
}

// The commissions and the codex of the dust season's notes.
void ShakeRequest::addDustTasks(std::map<std::string, Way>& table) {
    // The daily commissions done: one claimed on each try.
    table["dust_achieve_get_exp"] = {
        .prepare =
            [](ShakeRequest& t) {
                prepareTheDustSeason(t);
                for (auto& task : t.account().state<proto::dustAchieveInfo>().list.edit()) {
                    const Row row = CsvParser::getCsvData("dust_pass_achieve", task.base_id);
                    task.count = row.integer64("num");
                    task.count_time = t.account().now();
                }
            },
        .open = dustNotes(2),
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<proto::dustAchieveTask>(
                          "frame_dust_pass.tab_2.flag_list",
                          [](const proto::dustAchieveTask& task) { return task.rewarded == 0; }) +
                      ".bt_reward");
            }};
    // Two finds of the codex unclaimed: one claimed on each try.
    table["dust_attr_manual_reward"] = {
        .prepare =
            [](ShakeRequest& t) {
                prepareTheDustSeason(t);
                auto& finds = t.account().state<proto::dustManualInfo>().list.edit();
                for (const int find : {1, 2}) finds.push_back({.base_id = find, .rewarded = 0});
            },
        .open = dustNotes(6),
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<InfoDustAttrManual::Item>("frame_dust_pass.tab_6.flag_list",
                                                           [](const InfoDustAttrManual::Item& item) {
                                                               return item.csv && InfoDustAttrManual::countRedotLabel(
                                                                                      {item.csv.id()}) > 0;
                                                           }) +
                      ".bg");
            }};
}

// The arena's ring and its main screen.
void ShakeRequest::addArena(std::map<std::string, Way>& table) {
    const Step keeper = [](ShakeRequest& t) { t.walkUpTo(kArenaKeeper); };
    table["arena_replay_list"] = {
        .prepare = arenaPlayer, .open = keeper, .send = tapOn("frame_dungeon.nav_arena.button_2")};
    table["arena_ranking_start"] = {
        .prepare = arenaPlayer, .open = openArena, .send = tapOn("frame_arena.flag_mini.bt_ranking")};
    // Among two pages of rivals, the ranking's list is brought down to the first rank of its second page: each page
    // is asked for as its first rank shows.
    table["arena_ranking"] = {.prepare =
                                  [](ShakeRequest& t) {
                                      arenaPlayer(t);
                                      for (int rival = 1; rival <= 2 * GameConfig::ranking_page; ++rival) {
                                          standin::Account& other =
                                              standin::channelAccount(t.server(), fmt::format("rival{}", rival));
                                          hireParty(other);
                                          other.state<proto::arenaInfo>().points = kRivalPoints - rival;
                                          other.state<proto::arenaInfo>().ranking_level = InfoArena::kTopArea;
                                      }
                                  },
                              .open = openArena,
                              .send =
                                  [](ShakeRequest& t) {
                                      t.tap("frame_arena.flag_mini.bt_ranking");
                                      t.settle();
                                      t.rowWhere<int>("frame_arena_ranking.flag_list",
                                                      [](int rank) { return rank == GameConfig::ranking_page + 1; });
                                  }};
    table["arena_get_formation"] = {
        .prepare = arenaPlayer, .open = openArena, .send = tapOn("frame_arena.flag_mini.bt_ready")};
    table["arena_buy_battle"] = {.prepare = arenaPlayer, .open = openArena, .send = [](ShakeRequest& t) {
                                     t.tap("frame_arena.bt_buy_count");
                                     t.settle();
                                     t.tap("pop_notice.confirm_pb_1");
                                 }};
    // The default placement made the player's own and saved, yes to keeping a pet's spot free.
    table["arena_set_formation"] = {.prepare = arenaPlayer,
                                    .open =
                                        [](ShakeRequest& t) {
                                            openArena(t);
                                            t.tap("frame_arena.flag_mini.bt_ready");
                                            t.settle();
                                        },
                                    .send =
                                        [](ShakeRequest& t) {
                                            t.tap("frame_arena_ready.bt_default");
                                            t.settle();
                                            t.tap("frame_arena_ready.bt_confirm");
                                            t.settle();
                                            if (t.isShown("pop_notice.confirm_pb_1")) t.tap("pop_notice.confirm_pb_1");
                                        }};
}

void ShakeRequest::addSideScreens(std::map<std::string, Way>& table) {
    for (const auto addWays :
         {&addArenaSeason, &addReturning, &addDustClaims, &addDustRankings, &addDustShop, &addDailyOffers})
        addWays(table);
}

// The returning player's screen, by the task strip's button, on its first day: a day's sign-in, the daily set of
// tasks, a step of a task line and the stage.
void ShakeRequest::addReturning(std::map<std::string, Way>& table) {
    const auto tab = [](int tab) {
        return [tab](ShakeRequest& t) {
            backToTheCamp(t);
            t.tap("frame_dungeon.mainTaskUI.bt_back");
            t.settle();
            // The screen opens on its first tab.
            if (tab > 1) t.tap(fmt::format("frame_back.flag_list_label[{}].unselected", tab));
            t.settle();
        };
    };
    const Step returning = [](ShakeRequest& t) { standin::makeReturning(t.account()); };
    // The first day signed is claimed, and the second once its day has come.
    table["back_record_get_reward"] = {.prepare = returning,
                                       .open = tab(1),
                                       .send =
                                           [](ShakeRequest& t) {
                                               for (int day = 1; day <= kWeekDays; ++day) {
                                                   const auto cell =
                                                       fmt::format("frame_back.page_1.flag_list[{}]", day);
                                                   if (t.isShown(cell + ".ok")) return t.tap(cell + ".face");
                                               }
                                               fail("no day of the return waits");
                                           },
                                       .between = nextDay};
    // The day's enhancing and task done: the daily set is claimed, and the next day once they are done again.
    const Step dailyDone = [](ShakeRequest& t) {
        for (const char* kind : {"enhance", "task"}) standin::countBackTask(t.account(), kind);
    };
    table["back_achieve_get_day_reward"] = {.prepare =
                                                [returning, dailyDone](ShakeRequest& t) {
                                                    returning(t);
                                                    dailyDone(t);
                                                },
                                            .open = tab(2),
                                            .send = tapOn("frame_back.page_2.flag_list[1].bt_get"),
                                            .between =
                                                [dailyDone](ShakeRequest& t) {
                                                    nextDay(t);
                                                    dailyDone(t);
                                                    t.settle();
                                                }};
    // Hires enough for every step of the companions' line, which stands first: each try claims its next step.
    table["back_achieve_get_reward"] = {.prepare =
                                            [returning](ShakeRequest& t) {
                                                returning(t);
                                                standin::countBackTask(t.account(), "hire", kPlenty);
                                            },
                                        .open = tab(3),
                                        .send = tapOn("frame_back.page_3.flag_list[1].flag_reward")};
    table["back_stage_enter"] = {.prepare = returning, .open = tab(4), .send = tapOn("frame_back.page_4.bt_enter")};
}

// The dust season's claims at its board's notes: the day's chest of commissions, the bosses' daily reward and a
// level's reward.
void ShakeRequest::addDustClaims(std::map<std::string, Way>& table) {
    // Every commission of the day done, at the server, which tells the player.
    const Step commissionsDone = [](ShakeRequest& t) {
        auto& info = t.account().state<proto::dustAchieveInfo>();
        for (proto::dustAchieveTask& task : info.list.edit()) {
            task.count = CsvParser::getCsvData("dust_pass_achieve", task.base_id).integer64("num");
            task.count_time = t.account().now();
        }
        t.account().push(proto::dust_achieve_sync{{.list = info.list}});
    };
    // The notes ask for the day's new commissions as they open on a new day: they are done once the notes are open.
    table["dust_achieve_get_reward"] = {.prepare = prepareTheDustSeason,
                                        .open =
                                            [commissionsDone](ShakeRequest& t) {
                                                dustNotes(2)(t);
                                                commissionsDone(t);
                                                t.settle();
                                            },
                                        .send = tapOn("frame_dust_pass.tab_2.bt_reward"),
                                        .between = nextDay};
    // The first boss beaten: its reward of the day is claimed, and the next day again.
    table["dust_boss_daily"] = {.prepare =
                                    [](ShakeRequest& t) {
                                        prepareTheDustSeason(t);
                                        standin::seasonRecordOf(t.account(), kDustSeason).boss_level = kFirstDustBoss;
                                    },
                                .open = dustNotes(5),
                                .send = tapOn("frame_dust_pass.tab_5.bt_reward"),
                                .between = nextDay};
    // The season's exp grows before each try, and the first free reward of a level reached is claimed by a tap.
    table["dust_pass_get_reward"] = {
        .prepare = prepareTheDustSeason, .open = passWithMoreExp, .send = [](ShakeRequest& t) {
            // The levels reached come first in the list, before its lock.
            const int level = InfoDust::getPassLevel(kDustSeason).level;
            const auto gifts = InfoDustPass::getGiftList(kDustSeason);
            const auto left = std::ranges::find_if(gifts, [level](const Row& gift) {
                return gift.integer("pass_level") <= level && InfoDustPass::getRecord(gift.id(), false) == 0;
            });
            if (left == gifts.end()) fail("every free reward of the levels reached is claimed");
            t.tap(fmt::format("frame_dust_pass.tab_1.flag_list[{}].free[1]", left - gifts.begin() + 1));
        }};
}

// The dust season's rankings: the board's, and once the season is over its last.
void ShakeRequest::addDustRankings(std::map<std::string, Way>& table) {
    // A minute past the season's end, the dust screen's ranking tab asks for the season's last ranking as it shows.
    table["dust_ranking_last"] = {.prepare = prepareTheDustSeason,
                                  .open =
                                      [](ShakeRequest& t) {
                                          const auto season = InfoDust::getDustData();
                                          if (!season) fail("no dust season runs");
                                          if (InfoDust::getState().state != InfoDust::STATE::ENDED)
                                              t.passTime(*season->etime + kAMinute - t.server().now());
                                          t.tap("frame_dungeon.bottomUI.bt_dust");
                                          t.settle();
                                      },
                                  .send = tapOn("frame_dust.flag_tag_list[2].unselected")};
    // The board's ranking asks its first page as it opens; a page that came to nothing rests a minute.
    table["dust_ranking"] = {.prepare = prepareTheDustSeason,
                             .open =
                                 [](ShakeRequest& t) {
                                     enterTheDustCamp(t);
                                     t.walkUpTo(kDustBoard);
                                 },
                             .send = tapOn("frame_dungeon.nav_dust.button_2"),
                             .between = [](ShakeRequest& t) { t.wait(GameConfig::ranking_local_time + 1); }};
}

// The dust camp's market: its shop of the season listed as it opens, and its reforging dust bought.
void ShakeRequest::addDustShop(std::map<std::string, Way>& table) {
    const Step prepare = [](ShakeRequest& t) {
        prepareTheDustSeason(t);
        standin::grant(t.account(), {{kDustCrystal, kPlenty}});
    };
    const Step shop = [](ShakeRequest& t) {
        enterTheDustCamp(t);
        t.tapRing(kDustMarket, 3);
    };
    table["dust_shop_list"] = {.prepare = prepare, .send = shop};
    table["dust_shop_buy"] = {.prepare = prepare, .open = shop, .send = buyFromTheBigShop(kReformDustGoods)};
}

// The offers that open by themselves on the day's first visit to the camp, each ticked "not now" and closed. Before a
// try where none is open, time passes and the party comes back out of the home, so that they open again.
void ShakeRequest::addDailyOffers(std::map<std::string, Way>& table) {
    const auto reopened = [](std::string screen, std::int64_t seconds) {
        return [screen, seconds](ShakeRequest& t) {
            if (t.topPopUp() == screen) return;
            t.passTime(seconds);
            enterHome(t);
            leaveHome(t);
            if (t.topPopUp() != screen) fail("no {} opens on the day's first visit", screen);
        };
    };
    // Two offers of the player's own: each try hides the one on top.
    table["mygift_set_ignore"] = {.prepare =
                                      [](ShakeRequest& t) {
                                          const std::int64_t now = t.account().now();
                                          auto& offers = t.account().state<proto::mygiftState>().list.edit();
                                          for (const int id : {kFirstOffer, kSecondOffer}) {
                                              offers.push_back({.id = id,
                                                                .rmb_id = 1,
                                                                .title = "cn:补给|en:Supplies",
                                                                .award = R"([{"id":100200,"num":300}])",
                                                                .stime = now - kHour,
                                                                .etime = now + kAWeek,
                                                                .jump = 1,
                                                                .buy_limit = 2});
                                          }
                                      },
                                  .open = reopened("frame_mygift", kDay),
                                  .send =
                                      [](ShakeRequest& t) {
                                          t.tap("frame_mygift.bt_ignore");
                                          t.pressKey(engine::Key::Back);
                                      }};
    // The newbie gift's page, whose tick hides it for a week: a week and a day pass between the tries.
    table["vars_set_ignore"] = {
        .prepare = [](ShakeRequest& t) { t.account().state<proto::varsInfo>().ignore_record = "{}"; },
        .open = reopened("frame_newgift", kAWeek + kDay),
        .send =
            [](ShakeRequest& t) {
                t.tap("frame_newgift.page[1].bt_ignore");
                t.tap("frame_newgift.label_close");
            }};
}

// The arena's season checked as the camp is entered, its daily target claimed and a fight's replay played.
void ShakeRequest::addArenaSeason(std::map<std::string, Way>& table) {
    // The season's end that the player knows is out of date at the server, which tells the player: the camp checks
    // the season as the party comes back out of the home.
    table["arena_check_season"] = {.prepare = arenaPlayer,
                                   .open =
                                       [](ShakeRequest& t) {
                                           proto::arenaInfo& record = t.account().state<proto::arenaInfo>();
                                           record.season_time = 0;
                                           t.account().push(proto::arena_sync{record});
                                           enterHome(t);
                                       },
                                   .send = leaveHome};
    // The day's fights fought: the target's chest is claimed, and the next day again once they are fought again.
    const Step fought = [](ShakeRequest& t) {
        proto::arenaInfo& record = t.account().state<proto::arenaInfo>();
        record.battle_count = kDailyArenaFights;
        record.battle_time = t.account().now();
        t.account().push(proto::arena_sync{record});
    };
    table["arena_get_reward"] = {.prepare =
                                     [fought](ShakeRequest& t) {
                                         arenaPlayer(t);
                                         fought(t);
                                     },
                                 .open = openArena,
                                 .send = tapOn("frame_arena.flag_mini.bg_reward_day"),
                                 .between =
                                     [fought](ShakeRequest& t) {
                                         nextDay(t);
                                         fought(t);
                                         t.settle();
                                     }};
    // A fight fought against the first rival, where the player has none to watch: its replay is played from the
    // ring's list. A replay that came is kept, and played again without asking.
    table["arena_replay"] = {.prepare = arenaPlayer,
                             .open =
                                 [](ShakeRequest& t) {
                                     if (!hasFoughtInTheArena(t)) {
                                         openArena(t);
                                         t.tap(t.screen("frame_arena.flag_list[1]")->component("bt_start"));
                                         if (!t.waitUntil([&t] { return t.topPopUp() == "frame_arena_prepare"; }))
                                             fail("the fight's preparation does not open");
                                         t.settle();
                                         t.tap("frame_arena_prepare.bt_start");
                                         if (!t.getsBackToWalking()) fail("the fight does not end");
                                     }
                                     t.walkUpTo(kArenaKeeper);
                                     t.tap("frame_dungeon.nav_arena.button_2");
                                     t.settle();
                                 },
                             .send =
                                 [](ShakeRequest& t) {
                                     // The list's first row is the day's heading.
                                     t.tap(t.screen("frame_arena_replay.flag_list[2]")->component("bt_start"));
                                 }};
}

// The pages of the activities window.
void ShakeRequest::addEvents(std::map<std::string, Way>& table) {
    namespace KIND = GameConfig::ACTV_TYPE;
    table["actv_turntable_roll"] = {.prepare =
                                        [](ShakeRequest& t) {
                                            liveEvents(t);
                                            standin::grant(t.account(), {{kWheelToken, kPlenty}});
                                        },
                                    .open = eventTab(kSpringFair, KIND::turntable),
                                    .send = tapOn("frame_actv.FRAME_actv_turntable.bt_roll")};
    // Spun until the round's grand prize is out, each prize's pop-up closed, and the next round begun.
    table["actv_turntable_reset"] = {
        .prepare =
            [](ShakeRequest& t) {
                liveEvents(t);
                standin::grant(t.account(), {{kWheelToken, kPlenty}});
            },
        .open = eventTab(kSpringFair, KIND::turntable),
        .send =
            [](ShakeRequest& t) {
                const std::string wheel = "frame_actv.FRAME_actv_turntable";
                for (int spun = 0; spun < InfoActvTurntable::kPositions && !t.isShown(wheel + ".bt_reset"); ++spun) {
                    t.tap(wheel + ".bt_roll");
                    if (!t.waitUntil([&t] { return t.topPopUp() == "pop_reward"; })) fail("the wheel gave no prize");
                    t.settle();
                    t.tapOutside();
                    t.settle();
                }
                t.tap(wheel + ".bt_reset");
            }};
    const Step racer = [](ShakeRequest& t) {
        liveEvents(t);
        t.account().state<proto::abyssProgress>().abyss_max_level = kRaceDepth;
        t.hireVeterans(kVeteranLevel);
    };
    // A level higher than the current one on each try.
    table["actv_stage_set_level"] = {
        .prepare = racer, .open = eventTab(kRace, KIND::stage), .send = [](ShakeRequest& t) {
            t.tap("frame_actv.FRAME_actv_stage.bt_level");
            t.settle();
            t.tap("pop_level_select.bt_add");
            t.tap("pop_level_select.confirm_pb");
        }};
    table["actv_stage_ranking_start"] = {.prepare = racer,
                                         .open = eventTab(kRace, KIND::stage),
                                         .send = tapOn("frame_actv.FRAME_actv_stage.bt_ranking")};
}

// The spring fair's claims in the activities window: the day's targets, all reached, and a day of its sign-in. Each
// is claimed once a day, so a day passes between the tries.
void ShakeRequest::addEventClaims(std::map<std::string, Way>& table) {
    namespace KIND = GameConfig::ACTV_TYPE;
    // The fair's targets of the day: a login, a day signed in and two turns of its wheel.
    const Step targetsReached = [](ShakeRequest& t) {
        for (const auto& [count, times] : {std::pair{"login", 1}, {"record_sign", 1}, {"turntable_roll", 2}})
            standin::countActvTarget(t.account(), count, times);
    };
    table["actv_achieve_get_reward"] = {.prepare =
                                            [targetsReached](ShakeRequest& t) {
                                                liveEvents(t);
                                                targetsReached(t);
                                            },
                                        .open = eventTab(kSpringFair, KIND::achieve),
                                        .send = tapOn("frame_actv.FRAME_actv_achieve.flag_list[1].bt_get"),
                                        .between =
                                            [targetsReached](ShakeRequest& t) {
                                                nextDay(t);
                                                targetsReached(t);
                                                t.settle();
                                            }};
    // The first two days signed in: the first is claimed today, and the second once the next day has come. The
    // sign-in that opens by itself on the day's first visit is closed first.
    table["actv_record_get_reward"] = {
        .prepare =
            [](ShakeRequest& t) {
                liveEvents(t);
                standin::openSignIns(t.account());
                for (proto::actvRecordInfo& record : t.account().state<proto::actvRecordState>().list.edit()) {
                    if (record.actv_id == kSpringFair) record.sign_record = kTwoDaysSigned;
                }
            },
        .open =
            [](ShakeRequest& t) {
                if (!t.getsBackToWalking()) fail("the sign-in stays open");
                eventTab(kSpringFair, KIND::record)(t);
            },
        .send =
            [](ShakeRequest& t) {
                for (int day = 1; day <= kWeekDays; ++day) {
                    const std::string cell = fmt::format("frame_actv.FRAME_actv_sign.flag_list[{}]", day);
                    if (t.isShown(cell + ".ok")) return t.tap(cell + ".face");
                }
                fail("no day of the sign-in waits");
            },
        .between = nextDay};
}

// The stage events: a ranked stage entered, its ranking's first page and a ranked player's team looked at, and a
// room of the room stage made.
void ShakeRequest::addEventStages(std::map<std::string, Way>& table) {
    namespace KIND = GameConfig::ACTV_TYPE;
    const Step racer = [](ShakeRequest& t) {
        liveEvents(t);
        t.account().state<proto::abyssProgress>().abyss_max_level = kRaceDepth;
        t.hireVeterans(kVeteranLevel);
    };
    const Step raceTab = eventTab(kRace, KIND::stage);
    // From the stage, back to the camp by the exit strip, and the stage entered again.
    table["actv_stage_enter"] = {.prepare = racer,
                                 .open =
                                     [raceTab](ShakeRequest& t) {
                                         backToTheCamp(t);
                                         raceTab(t);
                                     },
                                 .send = tapOn("frame_actv.FRAME_actv_stage.bt_enter2")};
    // A page that came to nothing rests a minute before it is asked for again.
    table["actv_stage_ranking"] = {.prepare = racer,
                                   .open = raceTab,
                                   .send = tapOn("frame_actv.FRAME_actv_stage.bt_ranking"),
                                   .between = [](ShakeRequest& t) { t.wait(GameConfig::ranking_local_time + 1); }};
    // The first made-up player's team, by a tap on the right of its row.
    table["actv_stage_look"] = {
        .prepare = racer,
        .open =
            [raceTab](ShakeRequest& t) {
                raceTab(t);
                t.tap("frame_actv.FRAME_actv_stage.bt_ranking");
                const std::string row = "frame_actv_stage_ranking.flag_list[1]";
                if (!t.waitUntil([&t, row] { return t.isShown(row); })) fail("the ranking shows no row");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                t.tap(t.screen("frame_actv_stage_ranking.flag_list[1]")->component("rect_2")->getScreenBox().center());
            }};
    // A room of its own made, and left by its exit.
    table["actv_stage_enter_room"] = {.prepare =
                                          [](ShakeRequest& t) {
                                              liveEvents(t);
                                              putRunningStageEvent(t.server(), kRoomStage,
                                                                   "cn:结伴远征|en:Together into the Grove");
                                          },
                                      .open = eventTab(kRoomStage, KIND::stage),
                                      .send = tapOn("frame_actv.FRAME_actv_stage.bt_create_room")};
}

// The home's crafting stations: each lists its recipes as it opens, and crafts the one chosen.
void ShakeRequest::addHomeCrafts(std::map<std::string, Way>& table) {
    const HomeStation stations[] = {
        {"home_craft_shop_list", "home_craft_shop_buy", kWorkbench, kWorkbenchDevice, "nav_home_craft.button_1"},
        {"home_alchemy_shop_list", "home_alchemy_shop_buy", kAlchemyTable, kAlchemyDevice, "nav_home_alchemy.button_1"},
        {"home_workshop_shop_list", "home_workshop_shop_buy", kWorkshop, kWorkshopDevice, "nav_home_workshop.button_1"},
    };
    for (const HomeStation& station : stations) {
        table[station.list] = {.prepare = furnish(station.furniture),
                               .open = enterHome,
                               .send = atTheStation(station.device, station.button)};
        table[station.buy] = {.prepare = furnish(station.furniture),
                              .open = atTheStation(station.device, station.button),
                              .send = tapOn("frame_craft_shop.bt_confirm")};
    }
}

// The workbench's crafts: one done is collected, one running is called off.
void ShakeRequest::addHomeCraftsDone(std::map<std::string, Way>& table) {
    const Step crafts = atTheStation(kWorkbenchDevice, "nav_home_craft.button_3");
    table["delay_item_get"] = {.prepare = furnishWithCrafts, .open = crafts, .send = [](ShakeRequest& t) {
                                   t.tap(t.rowShowing("frame_delay_item.flag_list", "flag_name", kChairName) +
                                         ".bt_reward");
                               }};
    table["delay_item_cancel"] = {.prepare = furnishWithCrafts, .open = crafts, .send = [](ShakeRequest& t) {
                                      t.tap(t.rowShowing("frame_delay_item.flag_list", "flag_name", kLanternName) +
                                            ".bt_cancel");
                                      t.settle();
                                      t.sayYes();
                                  }};
}

// The achievements, by the maruka's page, and the first week's targets, by their window on the HUD.
void ShakeRequest::addAchievements(std::map<std::string, Way>& table) {
    // Pieces enhanced past every step of the first chain: its next step is claimed on each try.
    table["achieve_get_reward"] = {
        .prepare = [](ShakeRequest& t) { standin::countAchieve(t.account(), "enhance", kPlenty); },
        .open =
            [](ShakeRequest& t) {
                t.tap("frame_dungeon.bottomUI.bt_maruka");
                t.settle();
                t.tap("frame_maruka.bg_achieve");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<InfoAchieve::Item>("frame_achieve.flag_list", InfoAchieve::isClaimable) + ".bg");
            }};
    // On the week's second day, with three targets of the first done: one claimed on each try.
    table["first_achieve_get_reward"] = {.prepare = firstWeek(false),
                                         .open =
                                             [](ShakeRequest& t) {
                                                 t.tap("frame_dungeon.mainTaskUI.bt_first");
                                                 t.settle();
                                                 t.tap("frame_first_achieve.flag_day[1].base");
                                                 t.settle();
                                             },
                                         .send =
                                             [](ShakeRequest& t) {
                                                 for (const int target : {kFirstHire, kFirstEnhance, kFirstTask}) {
                                                     const std::string row = t.rowWhere<Row>(
                                                         "frame_first_achieve.flag_list",
                                                         [target](const Row& each) { return each.id() == target; });
                                                     if (t.isShown(row + ".bt_get")) return t.tap(row + ".bt_get");
                                                 }
                                             }};
    // The points of those and of the second day's enhancing reach two thresholds of each track: the first marker
    // that waits is claimed on each try. The paid markers follow the four free ones.
    const auto waitingMarker = [](int first) {
        return [first](ShakeRequest& t) {
            for (int marker = first; marker < first + kFirstWeekThresholds; ++marker) {
                const std::string path = fmt::format("frame_first_achieve.markers[{}]", marker);
                if (t.isShown(path + ".redot")) return t.tap(path + ".bg");
            }
        };
    };
    const Step openWeek = [](ShakeRequest& t) { t.tap("frame_dungeon.mainTaskUI.bt_first"); };
    table["first_achieve_get_target_reward"] = {
        .prepare = firstWeek(false), .open = openWeek, .send = waitingMarker(1)};
    table["first_achieve_get_paid_reward"] = {
        .prepare = firstWeek(true), .open = openWeek, .send = waitingMarker(1 + kFirstWeekThresholds)};
}

// What the storehouse's detail of an item does with it: merges whetstones, opens a pouch to a chosen gem, or a case.
void ShakeRequest::addWarehouse(std::map<std::string, Way>& table) {
    const Step stocked = [](ShakeRequest& t) {
        standin::grant(t.account(),
                       {{kWhetstone, kPlenty}, {kGemPouch, kAFew}, {kHornCase, kAFew}, {kStrongPotion, kAFew}});
    };
    const auto detail = [](int item) {
        return [item](ShakeRequest& t) {
            t.tapRing(kStorehouse, 1);
            t.tap(t.rowOfKind("frame_ware.flag_list", item));
            t.settle();
        };
    };
    table["item_compose"] = {
        .prepare = stocked, .open = detail(kWhetstone), .send = tapOn("frame_item_detail.bt_compose")};
    table["item_separate"] = {
        .prepare = stocked, .open = detail(kStrongPotion), .send = tapOn("frame_item_detail.bt_separate")};
    table["item_usedrop"] = {
        .prepare = stocked, .open = detail(kHornCase), .send = tapOn("frame_item_detail_drop.bt_usedrop")};
    table["item_choose"] = {.prepare = stocked, .open = detail(kGemPouch), .send = [](ShakeRequest& t) {
                                t.tap("frame_item_detail_drop.bt_choose");
                                t.settle();
                                t.tap(t.rowWhere<ItemCount>("frame_item_choose.flag_list", [](const ItemCount& choice) {
                                    return choice.base_id == kEmerald;
                                }));
                                t.tap("frame_item_choose.bt_confirm_num");
                            }};
}

// The home's feeding spots, from the home's bar: a pet put on a free spot, and a snack for the pet on the first.
void ShakeRequest::addPetFeeding(std::map<std::string, Way>& table) {
    const Step pets = [](ShakeRequest& t) {
        stockTheMenagerie(t);
        for (int fox = 0; fox < kAFew; ++fox) standin::addPet(t.account(), kFox, 2, false);
        standin::grant(t.account(), {{kBiscuit, kAFew}});
    };
    const Step feeding = openTheFeeding;
    // A pet that has no spot, dragged onto the first free one, and yes to the question.
    table["pet_feed_on"] = {.prepare = pets, .open = feeding, .send = [](ShakeRequest& t) {
                                const std::string pet =
                                    t.rowWhere<PetRef>("frame_pet_feed.flag_list", [](const PetRef& each) {
                                        return each && !InfoPetFeed::inFeed(each->id);
                                    });
                                int free = 1;
                                for (const InfoPetFeed::Spot& spot : InfoPetFeed::getList()) {
                                    if (spot.data && spot.data->pet_id != 0) ++free;
                                }
                                const engine::Vec2 from = t.centerOf(t.find(pet + ".flag_slot"));
                                t.press(from);
                                t.moveTo(from - engine::Vec2{kSideways, 0});
                                t.moveTo(from - engine::Vec2{2 * kSideways, 0});
                                t.moveTo(t.centerOf(t.find(fmt::format("frame_pet_feed.flag_list_feed[{}].bg", free))));
                                t.release();
                                t.settle();
                                t.tap("pop_notice.confirm_pb_1");
                            }};
    table["pet_feed_feed"] = {.prepare =
                                  [pets](ShakeRequest& t) {
                                      pets(t);
                                      const PetId fox = t.account().state<proto::petState>().list->back().id;
                                      t.account().state<proto::petFeedState>().list =
                                          std::vector<proto::petFeedInfo>{{.id = 1,
                                                                           .pos = 1,
                                                                           .pet_id = fox,
                                                                           .start_time = t.account().now(),
                                                                           .reward_time = t.account().now(),
                                                                           .feed = 0}};
                                  },
                              .open = feeding,
                              .send =
                                  [](ShakeRequest& t) {
                                      t.tap("frame_pet_feed.flag_list_feed[1].bt_feed");
                                      t.settle();
                                      t.tap(t.rowWhere<Snack>("frame_pet_feed_feed.flag_list", [](const Snack& snack) {
                                          return snack.base_id == kBiscuit;
                                      }) + ".flag_slot");
                                      t.tap("frame_pet_feed_feed.bt_confirm");
                                  }};
}

/// Each of the feeding's spots at the server holds a fox, put there before the last reset, so that it may leave; the
/// first holds what the fox made in the day before, to claim. Told to the player once logged in.
void feedFoxes(ShakeRequest& t, bool isTold) {
    std::vector<proto::petFeedInfo> spots;
    const std::int64_t now = t.account().now();
    const auto& pets = *t.account().state<proto::petState>().list;
    for (int pos = 1; pos <= GameConfig::pet_feed_num && pos <= std::ssize(pets); ++pos) {
        proto::petFeedInfo spot{.id = t.account().id() * 10 + pos,
                                .pos = pos,
                                .pet_id = pets.at(pos - 1).id,
                                .start_time = now - kDay,
                                .reward_time = now,
                                .feed = 0,
                                .visit_feed = 0};
        if (pos == 1) {
            spot.reward_pet_id = kFox;
            spot.reward_seed = kFoxSeed;
            spot.reward_feed = kFedFull;
        }
        spots.push_back(spot);
    }
    t.account().state<proto::petFeedState>().list = spots;
    if (isTold) t.account().push(proto::pet_feed_sync{.list = spots});
}

// The feeding's ends, at home: a fox carried off its spot, and what the foxes made claimed. Between the tries the
// spots are as they were before the first.
void ShakeRequest::addPetFeedingEnds(std::map<std::string, Way>& table) {
    const Step foxes = [](ShakeRequest& t) {
        stockTheMenagerie(t);
        for (int fox = 0; fox < GameConfig::pet_feed_num; ++fox) standin::addPet(t.account(), kFox, 2, false);
        feedFoxes(t, false);
    };
    const Step again = [](ShakeRequest& t) { feedFoxes(t, true); };
    table["pet_feed_off"] = {.prepare = foxes,
                             .open = openTheFeeding,
                             .send =
                                 [](ShakeRequest& t) {
                                     t.dragOnTheHeroScreen("frame_pet_feed.flag_list_feed[1].bg",
                                                           engine::Vec2{kBesideTheHeroScreenX, kOverTheMapY});
                                     t.sayYes();
                                 },
                             .between = again};
    table["pet_feed_reward"] = {
        .prepare = foxes, .open = openTheFeeding, .send = tapOn("frame_pet_feed.bt_reward"), .between = again};
}

// The tavern's target of quality, chosen in its pop-up: on each try the one of the first two that is not the target
// now, sent as the pop-up closes; and its plug-ins, by its ring.
void ShakeRequest::addTavernTarget(std::map<std::string, Way>& table) {
    table["tavern_target_quality"] = {
        .prepare = [](ShakeRequest& t) { standin::setBuildingLevel(t.account(), InfoBuilding::TAG::TAVERN, 2); },
        .open =
            [](ShakeRequest& t) {
                t.walkUpTo(kTavern);
                t.tap("frame_dungeon.nav_tavern.button_1");
                t.settle();
                t.tap("frame_tavern.quality_area");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                t.tap(InfoTavern::getTavernQuality() == kLowestTarget ? "frame_tavern_quality.row_2"
                                                                      : "frame_tavern_quality.row_1");
                t.tap("frame_tavern_quality.close_pb");
            }};
    // A signboard carried onto the first slot, which is emptied at the server between the tries.
    table["building_plus_set"] = {
        .prepare =
            [](ShakeRequest& t) {
                standin::setBuildingLevel(t.account(), InfoBuilding::TAG::TAVERN, 2);
                standin::grant(t.account(), {{kSignboard, 1}});
            },
        .open = [](ShakeRequest& t) { t.tapRing(kTavern, kPlugInsButton); },
        .send =
            [](ShakeRequest& t) {
                t.dragOnTheHeroScreen(t.rowWhere<InfoBuilding::PlusEntry>("frame_building_plus.flag_list",
                                                                          [](const InfoBuilding::PlusEntry& plugIn) {
                                                                              return plugIn.itemID == kSignboard;
                                                                          }) +
                                          ".plate",
                                      "frame_building_plus.slot[1].bg");
            },
        .between =
            [](ShakeRequest& t) {
                for (proto::buildingInfo& building : t.account().state<proto::buildingState>().list.edit()) {
                    if (building.tag != InfoBuilding::TAG::TAVERN) continue;
                    building.plus[1] = 0;
                    t.account().push(proto::building_sync{.list = std::vector{building}});
                }
            }};
}

/// The free tile for a piece away from the party that lies nearest to where the home's editor aims.
Ref<Tile> freeTileAtHome() {
    const Ref<Map> map = Map::current.lock();
    const Ref<Player> player = Player::current.lock();
    Ref<Tile> best;
    double bestDistance = 0;
    for (const Ref<Tile>& tile : MapUtils::spreadAreaForDevice(*map, player->tile, 1).area) {
        if (std::abs(tile->x - player->tile->x) + std::abs(tile->y - player->tile->y) < 2) continue;
        const engine::Vec2 at = map->mapToScreen(map->tileToMap(tile));
        const double distance = std::hypot(at.x - kHomeAimX, at.y - kHomeAimY);
        if (!best || distance < bestDistance) std::tie(best, bestDistance) = std::pair(tile, distance);
    }
    if (!best) fail("no tile of the home is free");
    return best;
}

// The home's furniture editor, by its button: a chair carried up out of its list onto a free tile, and the home saved.
void ShakeRequest::addHomeEditor(std::map<std::string, Way>& table) {
    table["home_device_save"] = {
        .prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kChair, kAFew}}); },
        .open =
            [](ShakeRequest& t) {
                enterHome(t);
                t.tap("frame_dungeon.bottomUI.bt_device");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                // The editor takes no touch while the view zooms in to it.
                if (!t.waitUntil([&t] { return !t.isShown("frame_dungeon.homeUI.device.mask"); }))
                    fail("the home's editor stays masked");
                const Ref<Map> map = Map::current.lock();
                const engine::Vec2 from = t.centerOf(t.find(t.rowWhere<InfoHome::ItemLeft>(
                    "frame_dungeon.homeUI.device.flag_list", [](const auto& left) { return left.base_id == kChair; })));
                t.press(from);
                t.moveTo(from - engine::Vec2{0, kSideways});
                t.moveTo(from - engine::Vec2{0, 2 * kSideways});
                t.moveTo(map->mapToScreen(map->tileToMap(freeTileAtHome())) - engine::Vec2{0, kDropLift});
                t.release();
                t.settle();
                t.tap("frame_dungeon.homeUI.device.bt_save");
            }};
}

// The camp's characters: another player's deed liked at the bard's, the piggy bank's pay for likes given, and the first
// of the maruka's milestones of the day claimed.
void ShakeRequest::addCampCharacters(std::map<std::string, Way>& table) {
    // Another player's deed, the one the bard tells: each try likes it anew, its likes taken back between.
    table["bard_like"] = {.prepare =
                              [](ShakeRequest& t) {
                                  standin::tellDeed(standin::channelAccount(t.server(), "Cai"), kBossDeed,
                                                    CsvParser::getCsvList("abyss").front().id(),
                                                    CsvParser::getCsvList("monster").front().id(), 1);
                              },
                          .open = [](ShakeRequest& t) { t.tapRing(kBard, 1); },
                          .send = tapOn("frame_bard_detail.like_pb"),
                          .between =
                              [](ShakeRequest& t) {
                                  for (proto::bardDeed& deed :
                                       t.server().world().state<proto::bardTales>().deeds.edit()) {
                                      deed.liked_by = std::vector<std::int64_t>{};
                                      deed.names = std::vector<std::string>{};
                                  }
                              }};
    // Likes enough given today for every step: each try claims the next.
    table["likes_daily_reward"] = {.prepare =
                                       [](ShakeRequest& t) {
                                           auto& likes = t.account().state<proto::likesInfo>();
                                           likes.like_count = kLikesGiven;
                                           likes.like_time = t.account().now();
                                       },
                                   .open = [](ShakeRequest& t) { t.walkUpTo(kPiggy); },
                                   .send = tapOn("frame_dungeon.nav_pig.button_1")};
    // The quest board's targets all reached today; the claim is taken back at the server between the tries.
    table["maruka_get_reward"] = {
        .prepare = [](ShakeRequest& t) { standin::setBuildingLevel(t.account(), InfoBuilding::TAG::KANBAN, 1); },
        .open =
            [](ShakeRequest& t) {
                auto& board = t.account().state<proto::kanbanInfo>();
                board.points = kKanbanPoints;
                board.act_time = t.account().now();
                t.account().push(proto::kanban_sync{board});
                t.settle();
                t.tap("frame_dungeon.bottomUI.bt_maruka");
                t.settle();
            },
        .send = tapOn(fmt::format("frame_maruka.reward[{}].bg", kFirstMilestone)),
        .between =
            [](ShakeRequest& t) {
                proto::marukaInfo unclaimed;
                unclaimed.reward_time[kFirstMilestone] = 0;
                t.account().state<proto::marukaInfo>().reward_time[kFirstMilestone] = 0;
                t.account().push(proto::maruka_sync{unclaimed});
            }};
}

/// A crew of three more heroes for each journey, besides the party, and a traveller's dock of the first level.
void crewsForJourneys(ShakeRequest& t, int crews) {
    standin::setBuildingLevel(t.account(), InfoBuilding::TAG::TRAVEL, 1);
    standin::setBuildingLevel(t.account(), InfoBuilding::TAG::TAVERN, kCrewsTavern);
    t.hireParty();
    for (int hired = 0; hired < crews * kTeamSize; ++hired)
        standin::addHero(t.account(), standin::rollHero(t.account(), 1));
}

/// The first journey under way at the server since now, with the last crew hired; told to the player once logged in.
void firstJourneyUnderWay(ShakeRequest& t, bool isTold) {
    const auto& heroes = *t.account().state<proto::heroState>().heroes;
    proto::travelInfo journey{.base_id = kFirstJourney, .hour_len = 1, .start_time = t.account().now()};
    for (int member = 1; member <= kTeamSize; ++member)
        journey.hero[member] = heroes.at(heroes.size() - static_cast<std::size_t>(member)).id;
    auto& travels = t.account().state<proto::travelState>();
    travels.list = std::vector<proto::travelInfo>{journey};
    if (isTold) t.account().push(proto::travel_sync{travels});
}

// The traveller's journeys, on its board: one set off with a crew that the fill button chooses, and one under way
// broken off.
void ShakeRequest::addTravels(std::map<std::string, Way>& table) {
    const Step board = [](ShakeRequest& t) {
        t.walkUpTo(kTraveller);
        t.tap("frame_dungeon.nav_travel.button_1");
        t.settle();
    };
    // Two crews: on each try the first journey not set off sets off.
    table["travel_start"] = {
        .prepare = [](ShakeRequest& t) { crewsForJourneys(t, 2); },
        .open = board,
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<LIST_travel::Item>("frame_travel.flag_list", [](const LIST_travel::Item& item) {
                    return item && item->info.start_time == 0;
                }) + ".bt_start");
                t.settle();
                t.tap("frame_travel_prepare.bt_fill");
                t.settle();
                t.tap("frame_travel_prepare.bt_confirm");
                t.settle();
                t.sayYes();
            }};
    // The first journey under way, again between the tries.
    table["travel_stop"] = {
        .prepare =
            [](ShakeRequest& t) {
                crewsForJourneys(t, 1);
                firstJourneyUnderWay(t, false);
            },
        .open = board,
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<LIST_travel::Item>("frame_travel.flag_list", [](const LIST_travel::Item& item) {
                    return item && item->csv.id() == kFirstJourney;
                }) + ".bt_stop");
                t.settle();
                t.sayYes();
            },
        .between = [](ShakeRequest& t) { firstJourneyUnderWay(t, true); }};
}

// The guild's training ground, built at the server, which tells the members: its stage of the highest level entered
// with the party by the ring's first button. Where a try left the party on the stage, the stage is given up first.
void ShakeRequest::addTrainingGround(std::map<std::string, Way>& table) {
    table["union_mono_stage"] = {
        .prepare =
            [](ShakeRequest& t) {
                guildMember(t);
                t.hireParty();
            },
        .open =
            [](ShakeRequest& t) {
                if (InfoDungeon::getStage().type == InfoDungeon::STAGE_TYPE::UNION_TRAIN) {
                    t.tap("frame_dungeon.exitUI.bt_exit");
                    t.settle();
                    t.tap("frame_dungeon_exit.bt_exit");
                    t.awaitParty();
                }
                t.standOnTheGuildsBase();
                for (proto::unionBuilding& building : standin::guildOf(t.account())->buildings.edit()) {
                    if (building.building_tag != InfoBuilding::TAG::UNION_MONO || building.building_level > 0) continue;
                    building.building_level = 1;
                    t.account().push(proto::union_building_info_sync{building});
                }
                t.settle();
                t.tapRing(kTrainingGround, 1);
            },
        .send = tapOn("frame_union_mono_stage.bt_enter")};
}

// The camp's first tasks, both done at the server: on each try the character of one that waits for its result is
// walked up to, as it stands, and its ring's button heard through to the hand-in.
void ShakeRequest::addTasksHandedIn(std::map<std::string, Way>& table) {
    table["task_quest_finish"] = {
        .prepare =
            [](ShakeRequest& t) {
                for (InfoTaskQuest::NpcTask& task : t.account().state<proto::taskQuestList>().list.edit())
                    task.fin = InfoTaskQuest::kDone;
            },
        .open =
            [](ShakeRequest& t) {
                const auto task = InfoTaskQuest::getDataForNPC(kGatekeeper);
                const int npc = task && task->fin == InfoTaskQuest::kDone ? kGatekeeper : kLily;
                t.walkUpTo(npc);
                // One who strolls may have left her place.
                const Ref<Npc> character = Npc::getInstance(npc);
                character->stopPatrol();
                Player::current->goPath(MapUtils::getPathClose(character->x, character->y), true);
                if (!t.waitUntil([] { return !Player::current->moving; })) fail("the walk to {} does not end", npc);
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                const int before = t.sends_;
                t.tap("frame_dungeon.nav_task.button_1");
                const engine::Size view = engine::Director::viewSize();
                for (int taps = 0; taps < kTapsThroughWords && t.sends_ == before; ++taps) {
                    t.settle();
                    if (POP_dialog::isOpening()) t.tap(engine::Vec2{view.width / 2, view.height / 2});
                }
            }};
}

// The market's counter for selling, past the tutorial: one potion sold on each try.
void ShakeRequest::addSelling(std::map<std::string, Way>& table) {
    table["shop_sell"] = {
        .prepare =
            [](ShakeRequest& t) {
                t.account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
                standin::reachLayer(t.account(), kSellingLayer, 1);
                standin::grant(t.account(), {{kPotion, kAFew}});
            },
        .open =
            [](ShakeRequest& t) {
                t.tapRing(kMarket, 2);
                t.tap("frame_sell.flag_tag_list[4].unselected");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                const auto forSale = InfoShop::getSellList(InfoShop::kItemTab);
                const auto potions = std::ranges::find(forSale, kPotion, &rewardInfo::baseId);
                t.tap(fmt::format("frame_sell.flag_list[{}].flag_slot", potions - forSale.begin() + 1));
                t.settle();
                t.tap("frame_item_sell.bt_add");
                t.tap("frame_item_sell.bt_confirm");
            }};
}

// The exchange's ring, with a stall decorated and named already and whetstones that the market prices: the sell
// screen, its price table, a listing and its taking back; the decoration, saved again; the buy screen with another
// player's listings, its catalogs, and what closing it says was looked at. A listing long past its system check goes
// to the check at the login.
void ShakeRequest::addExchange(std::map<std::string, Way>& table) {
    const Step sellScreen = exchangeRing(1);
    table["exchange_get_price"] = {.prepare = stallKeeper, .send = sellScreen};
    table["exchange_sell"] = {
        .prepare = stallKeeper, .open = sellScreen, .send = [](ShakeRequest& t) {
            t.tap(t.rowWhere<SellableEntry>("frame_exchange_sell.flag_list", [](const SellableEntry& entry) {
                return entry.exchangeID == kWhetstone;
            }) + ".bg");
            t.settle();
            t.tap("frame_exchange_sell_confirm.bt_confirm");
        }};
    // Two listings open at the stall: the first still open is taken back on each try.
    table["exchange_takeback"] = {
        .prepare =
            [](ShakeRequest& t) {
                stallKeeper(t);
                listAtTheStall(t, t.account(), {{kWhetstone, 1}, {kWhetstone, 1}});
            },
        .open = sellScreen,
        .send =
            [](ShakeRequest& t) {
                for (int slot = 1; slot <= GameConfig::exchange_sell_max; ++slot) {
                    const auto listing = InfoExchange::getSellInfo(slot);
                    if (!listing || *listing->open == 0) continue;
                    return t.tap(fmt::format("frame_exchange_sell.flag_sell_list[{}].bt_takeback", slot));
                }
                fail("the stall has no open listing");
            }};
    // The first hero dragged onto the stall, under the name that it has.
    table["exchange_set_appr"] = {.prepare = stallKeeper, .open = exchangeRing(2), .send = [](ShakeRequest& t) {
                                      const engine::Vec2 from = t.centerOf(t.find("frame_appr.flag_list[1]"));
                                      t.drag(from, {kStallX, engine::Director::viewSize().height / 2});
                                      t.settle();
                                      t.tap("frame_appr.flag_confirm.bt_confirm");
                                  }};
    table["exchange_check_sys"] = {.prepare =
                                       [](ShakeRequest& t) {
                                           t.config.set("is_sdk_login", true);
                                           stallKeeper(t);
                                           listAtTheStall(t, t.account(), {{kWhetstone, 1}});
                                           t.account().state<proto::exchangeInfo>().list.edit().back().sys_time =
                                               t.account().now() - kDay;
                                       },
                                   .send = [](ShakeRequest& t) { ASSERT_TRUE(t.logsInByTheScreen()); },
                                   .isAtLogin = true};
}

void ShakeRequest::addExchangeBuying(std::map<std::string, Way>& table) {
    const Step buyer = marketBuyer;
    const Step buyScreen = exchangeRing(3);
    // The first of the whetstones that is still listed, once the waiting row has brought its page in.
    table["exchange_buy"] = {
        .prepare = buyer, .open = buyScreen, .send = [](ShakeRequest& t) {
            const auto isWhetstone = [](const InfoExchange::BuyRow& row) {
                const auto* goods = std::get_if<InfoExchange::GoodsRow>(&row);
                return goods && *goods->data->item_id == kWhetstone;
            };
            const auto isListed = [&] {
                return std::ranges::any_of(
                    t.find("frame_exchange_buy.flag_list").as<ListOf<InfoExchange::BuyRow>>()->items(), isWhetstone);
            };
            if (!t.waitUntil(isListed, kPageWait)) fail("the buy screen lists no whetstone");
            t.tap(t.rowWhere<InfoExchange::BuyRow>("frame_exchange_buy.flag_list", isWhetstone) + ".bt_buy");
        }};
    // Another catalog each time: the next that is not chosen yet, chosen as the catalogs' screen closes.
    table["exchange_select_catalog"] = {
        .prepare = buyer, .open = buyScreen, .send = [](ShakeRequest& t) {
            t.tap("frame_exchange_buy.bt_select");
            t.settle();
            const std::size_t catalogs = t.find("frame_exchange_catalog.flag_list").as<ListOf<Row>>()->items().size();
            t.tap(fmt::format("frame_exchange_catalog.flag_list[{}].bg",
                              static_cast<std::size_t>(t.sends_) % catalogs + 1));
            t.settle();
            t.tap("frame_exchange_catalog.close_pb");
        }};
    // With catalogs chosen, closing the buy screen says which of them were looked at.
    table["exchange_need"] = {.prepare =
                                  [buyer](ShakeRequest& t) {
                                      buyer(t);
                                      t.account().state<proto::exchangeInfo>().catalog_select = "[1,2,3,4]";
                                  },
                              .open = buyScreen,
                              .send = [](ShakeRequest& t) { t.tapOutside(); }};
}

void ShakeRequest::addMarketPages(std::map<std::string, Way>& table) {
    // More whetstones than a page holds: the waiting row brings in the first page, and then the second.
    table["exchange_get_list"] = {
        .prepare =
            [](ShakeRequest& t) {
                marketBuyer(t);
                listAtTheStall(t, standin::channelAccount(t.server(), "Cai"),
                               {{kWhetstone, 1}, {kWhetstone, 1}, {kWhetstone, 1}});
            },
        .open = exchangeRing(3),
        .send =
            [](ShakeRequest& t) {
                const auto isAllIn = [&t] {
                    return std::ranges::none_of(
                        t.find("frame_exchange_buy.flag_list").as<ListOf<InfoExchange::BuyRow>>()->items(),
                        [](const InfoExchange::BuyRow& row) {
                            return std::holds_alternative<InfoExchange::WaitingRow>(row);
                        });
                };
                if (!t.waitUntil(isAllIn, kPageWait)) fail("the buy screen is still waiting");
            }};
}

// The farm's plots, by the seed spot among them: the first seed planted by its ring, which opens the plots; and a ripe
// field walked by, which is harvested.
void ShakeRequest::addFarmPlots(std::map<std::string, Way>& table) {
    const Step farmer = [](ShakeRequest& t) { standin::setBuildingLevel(t.account(), InfoBuilding::TAG::FARM, 1); };
    // With no seed planted and no plot open, and the wheat's permit held, the ring plants wheat; where the first try
    // planted it, the seed and the plots are taken back at the server, which tells the player.
    table["farm_check_tile_num"] = {.prepare =
                                        [farmer](ShakeRequest& t) {
                                            farmer(t);
                                            t.account().state<proto::farmInfo>().tile_num = 0;
                                            standin::grant(t.account(), {{kWheatPermit, 1}});
                                        },
                                    .open =
                                        [](ShakeRequest& t) {
                                            // From the kitchen, so that the ring opens anew with the seed as it is.
                                            t.walkUpTo(kFarm);
                                            t.walkUpTo(kFarmPlot);
                                        },
                                    .send = tapOn("frame_dungeon.nav_farm_seed.button_1"),
                                    .between =
                                        [](ShakeRequest& t) {
                                            proto::farmInfo& farm = t.account().state<proto::farmInfo>();
                                            farm.farm_seed = 0;
                                            farm.tile_num = 0;
                                            t.account().push(proto::farm_sync{{.farm_seed = 0, .tile_num = 0}});
                                        }};
    // Corn ripe on every plot: the walk from the seed spot along the field harvests the plots that it passes. Between
    // the tries the corn ripens again.
    const auto ripen = [](ShakeRequest& t) {
        proto::farmInfo& farm = t.account().state<proto::farmInfo>();
        farm.cash = kRipeCorn;
        farm.cash_time = t.server().now();
    };
    table["farm_harvest"] = {
        .prepare =
            [farmer, ripen](ShakeRequest& t) {
                farmer(t);
                proto::farmInfo& farm = t.account().state<proto::farmInfo>();
                farm.farm_seed = kCorn;
                farm.tile_num = kFarmPlots;
                ripen(t);
            },
        .open = [](ShakeRequest& t) { t.walkUpTo(kFarmPlot); },
        .send =
            [](ShakeRequest& t) {
                const Ref<Tile> end = Map::current->getTile(kFieldEndX, kFieldEndY);
                t.walkByTapsTo(end, [end] { return Player::current->tile == end && !Player::current->moving; });
            },
        .between =
            [ripen](ShakeRequest& t) {
                ripen(t);
                const proto::farmInfo& farm = t.account().state<proto::farmInfo>();
                t.account().push(proto::farm_sync{{.cash = farm.cash, .cash_time = farm.cash_time}});
            }};
}

// A fish of the codex's, by the bard's ring: its detail asks for the fish's record across the server each time it
// opens.
void ShakeRequest::addFishRecord(std::map<std::string, Way>& table) {
    table["fishing_get_record"] = {
        .prepare =
            [](ShakeRequest& t) {
                auto& caught = t.account().state<proto::fishingAccount>().info.edit().list.edit();
                for (const Row& fish : CsvParser::getCsvList("fishing_fish"))
                    caught.push_back({.id = fish.id(), .base_id = fish.id(), .best_weight = 1, .count = 1});
            },
        .open =
            [](ShakeRequest& t) {
                t.tapRing(kBard, 4);
                t.tap("frame_manual.bt_fish");
                t.settle();
            },
        .send = tapOn("frame_manual_fish.flag_list[2].slot[1]")};
}

// The hero screen's slots, of the team's first hero made a warrior: a sword dragged off the hero into the bag; an
// outfit, on the page of looks, dragged onto the look's own slot and off it again. Where a try's fault left the piece
// where the request was to take it, the way first puts it back, by the other request.
void ShakeRequest::addGearSlots(std::map<std::string, Way>& table) {
    const auto warrior = [](bool isSwordWorn, bool isOutfitShown) {
        return [=](ShakeRequest& t) {
            t.hireParty();
            proto::heroInfo& hero = t.account().state<proto::heroState>().heroes.edit().at(0);
            hero.base_id = kWarrior;
            proto::equipInfo sword = standin::rollEquip(t.account(), kSword);
            if (isSwordWorn) sword.hero_id = hero.id;
            standin::grantEquip(t.account(), sword);
            proto::equipInfo outfit = standin::rollEquip(t.account(), kOutfit);
            if (isOutfitShown) outfit.show_hero_id = hero.id;
            standin::grantEquip(t.account(), outfit);
        };
    };
    const auto looks = [](ShakeRequest& t) {
        openFirstHero(t);
        t.tap("frame_hero.bt_avatar");
        t.settle();
    };
    table["equip_off"] = {.prepare = warrior(true, false), .open = openFirstHero, .send = [](ShakeRequest& t) {
                              if (!InfoEquip::getEquipOnHero(*InfoHero::getHeroByPos(1), kWeaponPos))
                                  t.dragOnTheHeroScreen(t.rowOfKind("frame_hero.flag_bag_list", kSword) + ".bg",
                                                        "frame_hero.attr_bg");
                              t.dragOnTheHeroScreen("frame_hero.equip_1", "frame_hero.flag_bag_list");
                          }};
    table["equip_show_on"] = {.prepare = warrior(false, false), .open = looks, .send = [](ShakeRequest& t) {
                                  if (InfoEquip::getShowEquipOnHero(*InfoHero::getHeroByPos(1), kOutfitPos))
                                      t.dragOnTheHeroScreen("frame_hero.show_equip_1", "frame_hero.flag_bag_list");
                                  t.dragOnTheHeroScreen(t.rowOfKind("frame_hero.flag_bag_list", kOutfit) + ".bg",
                                                        "frame_hero.show_equip_1");
                              }};
    table["equip_show_off"] = {.prepare = warrior(false, true), .open = looks, .send = [](ShakeRequest& t) {
                                   if (!InfoEquip::getShowEquipOnHero(*InfoHero::getHeroByPos(1), kOutfitPos))
                                       t.dragOnTheHeroScreen(t.rowOfKind("frame_hero.flag_bag_list", kOutfit) + ".bg",
                                                             "frame_hero.show_equip_1");
                                   t.dragOnTheHeroScreen("frame_hero.show_equip_1", "frame_hero.flag_bag_list");
                               }};
}

// The gem sockets and the awakening of an excellent suit piece, at the forge.
void ShakeRequest::addForgeGems(std::map<std::string, Way>& table) {
    // Chipped rubies in both sockets of the sword: the first still chipped is upgraded on each try.
    table["equip_gem_upgrade"] = {.prepare =
                                      [](ShakeRequest& t) {
                                          stockTheForge(t);
                                          for (auto& piece : t.account().state<proto::equipState>().pieces.edit()) {
                                              if (piece.base_id != kSuitSword) continue;
                                              for (int socket = 1; socket <= kSockets; ++socket)
                                                  piece.gem[socket] = kChippedRuby;
                                          }
                                      },
                                  .open = onTheForgesPanel(4, "frame_equip_gem"),
                                  .send =
                                      [](ShakeRequest& t) {
                                          const EquipRef sword = InfoEquip::select([](const proto::equipInfo& piece) {
                                                                     return piece.base_id == kSuitSword;
                                                                 }).at(0);
                                          int socket = 1;
                                          while (socket < kSockets && sword->gem[socket] != kChippedRuby) ++socket;
                                          t.tap(fmt::format("frame_equip_gem.socket[{}].bt_upgrade", socket));
                                      }};
    // Two peerless swords enhanced far enough, and the marks that awaken them: the first still asleep is awakened on
    // each try, dragged onto the enhancing panel.
    table["equip_suit_excellent_open"] = {
        .prepare =
            [](ShakeRequest& t) {
                stockTheForge(t);
                standin::grantEquip(t.account(), standin::rollEquip(t.account(), kSuitSword, kSwordLevel, kRare));
                standin::grant(t.account(), {{kAwakeningMark, kPlenty}});
                for (auto& piece : t.account().state<proto::equipState>().pieces.edit()) {
                    if (piece.base_id != kSuitSword) continue;
                    piece.excellent = kPeerless;
                    piece.enhance_level = kAwakeningEnhance;
                }
            },
        .open = [](ShakeRequest& t) { t.tapRing(kForgeNpc, 1); },
        .send =
            [](ShakeRequest& t) {
                const std::vector<EquipRef> asleep = InfoEquip::select([](const proto::equipInfo& piece) {
                    return piece.base_id == kSuitSword && piece.suit_excellent == 0;
                });
                if (asleep.empty()) fail("every sword is awake");
                const engine::Vec2 from =
                    t.centerOf(t.find(t.rowOfRecord("frame_equip_enhance.list", asleep.at(0)->id) + ".flag_slot.bg"));
                t.drag(from, {kForgePanelX, from.y});
                t.settle();
                t.tap("frame_equip_enhance.excellentPanel.bt_se");
            }};
}

// The veterans' hall: an advance on each try, and a branch retrained.
void ShakeRequest::addVeterans(std::map<std::string, Way>& table) {
    const std::string side = "frame_hero_transfer.flag_side";
    table["hero_transfer"] = {.prepare = veterans(kWarrior, 0), .open = hall(1), .send = [side](ShakeRequest& t) {
                                  t.tap(side + ".flag_desc_2");
                                  t.tap(side + ".confirm_pb");
                              }};
    // The first level's branch turned to the other one on each try.
    table["hero_reborn"] = {.prepare = veterans(kKnight, 1), .open = hall(2), .send = [side](ShakeRequest& t) {
                                const int branch = InfoHero::getBranch(*InfoHero::getHeroByPos(1), 1) == 1 ? 2 : 1;
                                t.tap(t.rowWhere<BranchRow>(side + ".flag_enc_list", [](const BranchRow& row) {
                                    return row.level == 1;
                                }) + fmt::format(".flag_desc_{}", branch));
                                t.settle();
                                t.tap(side + ".confirm_pb");
                            }};
}

// The veterans' hall: growth rerolled and kept, and two heroes' levels swapped, the lower on top.
void ShakeRequest::addVeteransWash(std::map<std::string, Way>& table) {
    const std::string wash = "frame_hero_wash.flag_side";
    table["hero_wash_preview"] = {.prepare = veterans(kWarrior, 0), .open = hall(3), .send = tapOn(wash + ".wash_pb")};
    table["hero_wash_confirm"] = {.prepare = veterans(kWarrior, 0),
                                  .open =
                                      [wash](ShakeRequest& t) {
                                          hall(3)(t);
                                          t.tap(wash + ".wash_pb");
                                      },
                                  .send = tapOn(wash + ".save_pb")};
    // The warrior, a marshal now, on top on the first try, and the ranger below; the other way round after a swap.
    table["hero_exchange"] = {
        .prepare = veterans(kMarshal, 2), .open = hall(4), .send = [](ShakeRequest& t) {
            const HeroRef first = InfoHero::getHeroByPos(1);
            const HeroRef second = InfoHero::getHeroByPos(2);
            const bool isFirstLower = first->level <= second->level;
            for (const auto& [index, hero] :
                 {std::pair{1, isFirstLower ? first : second}, {2, isFirstLower ? second : first}}) {
                t.tap(fmt::format("frame_hero_exchange.flag_hero_{}.change_pb", index));
                t.settle();
                t.tap(t.rowOfHero("frame_hero_select.flag_list", hero->id) + ".bg");
                t.settle();
            }
            const auto rows = t.find("frame_hero_exchange.flag_enc_list").as<ListOf<BranchRow>>()->items();
            for (const BranchRow& row : rows) {
                if (row.disabled || row.index != 0) continue;
                t.tap(t.rowWhere<BranchRow>("frame_hero_exchange.flag_enc_list", [&](const BranchRow& shown) {
                    return shown.level == row.level;
                }) + ".flag_desc_1");
                t.settle();
            }
            t.tap("frame_hero_exchange.confirm_pb");
        }};
}

// A personality given with a mirror, from the hero screen's tab of items: another of the list on each try.
void ShakeRequest::addHeroAffix(std::map<std::string, Way>& table) {
    table["hero_set_affix"] = {.prepare =
                                   [](ShakeRequest& t) {
                                       t.hireParty();
                                       t.account().state<proto::heroState>().heroes.edit().at(0).affix = 0;
                                       standin::grant(t.account(), {{kMirror, kPlenty}});
                                   },
                               .open =
                                   [](ShakeRequest& t) {
                                       openFirstHero(t);
                                       t.tap("frame_hero.flag_tag_list[3].unselected");
                                       t.settle();
                                       t.tap(t.rowOfKind("frame_hero.flag_bag_list", kMirror) + ".bg");
                                       t.settle();
                                   },
                               .send =
                                   [](ShakeRequest& t) {
                                       t.tap(fmt::format("frame_hero_affix.flag_list[{}].plain", t.sends_ + 1));
                                       t.tap("frame_hero_affix.use_pb");
                                   }};
}

// A marshal raised to four advances, whose skill after them the sheets name, at the top of its levels: the hero
// screen's potential raised on each try, and a perk chosen in the first open tier, another on each try.
void ShakeRequest::addPeak(std::map<std::string, Way>& table) {
    const Step peakHero = [](ShakeRequest& t) {
        t.patchSheet("hero", std::to_string(kMarshal), "job_level", "4");
        t.patchSheet("skill", "11022", "id", "12111");
        t.hireParty();
        proto::heroInfo& hero = t.account().state<proto::heroState>().heroes.edit().at(0);
        hero.base_id = kMarshal;
        hero.level = kPeakLevel;
        standin::setBuildingLevel(t.account(), InfoBuilding::TAG::TAVERN, kVeteransTavern);
        standin::grant(t.account(), {{kPeakStone, kPlenty}});
    };
    const Step potential = [](ShakeRequest& t) {
        openFirstHero(t);
        t.tap(t.rowWhere<BagTab>("frame_hero.flag_tag_list", [](const BagTab& tab) {
            return tab.type == BagTabKind::Potential;
        }) + ".unselected");
        t.settle();
    };
    table["hero_peak_up"] = {.prepare = peakHero, .open = potential, .send = tapOn("frame_hero.flag_peak.bt_up")};
    table["hero_perk_select"] = {
        .prepare =
            [peakHero](ShakeRequest& t) {
                peakHero(t);
                t.account().state<proto::heroState>().heroes.edit().at(0).level = kPeakLevel + 1;
            },
        .open =
            [potential](ShakeRequest& t) {
                potential(t);
                t.tap(t.rowWhere<ShownPerkTier>("frame_hero.flag_peak.flag_perk_list", [](const ShownPerkTier& tier) {
                    return tier.open;
                }) + ".flag_perks");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) { t.tap(fmt::format("frame_perk_select.flag_list[{}].bt_select", t.sends_ % 2 + 1)); }};
}

// The special hero's stories, from the biography tab of the hero screen: the team's first hero is the torchbearer at
// its last advance, so that each story opens once the one before is claimed, and the first open one is claimed.
void ShakeRequest::addHeroStories(std::map<std::string, Way>& table) {
    table["hero_sp_reward"] = {.prepare =
                                   [](ShakeRequest& t) {
                                       t.hireParty();
                                       t.account().state<proto::heroState>().heroes.edit().at(0).base_id = kDawnbringer;
                                   },
                               .open =
                                   [](ShakeRequest& t) {
                                       openFirstHero(t);
                                       t.tap(t.rowWhere<BagTab>("frame_hero.flag_tag_list", [](const BagTab& tab) {
                                           return tab.type == BagTabKind::Biography;
                                       }) + ".unselected");
                                       t.settle();
                                       t.tap(t.rowWhere<Row>("frame_hero.flag_story_list", [](const Row& story) {
                                           return InfoHeroSp::countRedotStory(story.id()) == 1;
                                       }) + ".flag_name");
                                       t.settle();
                                   },
                               .send = tapOn("frame_hero_story.bt_reward")};
}

// The armory of loadouts, from the hero screen's button: the hero's gear saved into the chosen set, saying yes to
// overwriting it; the set named, another name on each try; and the first closed set bought open.
void ShakeRequest::addArmory(std::map<std::string, Way>& table) {
    const Step player = [](ShakeRequest& t) {
        t.hireParty();
        standin::reachLayer(t.account(), kForgeLayer, kTopLevel);
        standin::grant(t.account(), {{kGold, kPlenty}, {kDiamond, kPlenty}});
    };
    const Step armory = [](ShakeRequest& t) {
        openFirstHero(t);
        t.tap("frame_hero.bt_armory");
        t.settle();
    };
    table["armory_save"] = {.prepare = player, .open = armory, .send = [](ShakeRequest& t) {
                                t.tap("frame_armory.bt_save");
                                t.settle();
                                if (t.topPopUp() == "pop_notice") t.sayYes();
                            }};
    table["armory_set_name"] = {.prepare = player, .open = armory, .send = [](ShakeRequest& t) {
                                    t.tap("frame_armory.name_change");
                                    t.settle();
                                    t.typeInto("pop_notice_input.eb_input", fmt::format("Set{}", t.sends_ + 1));
                                    t.tap("pop_notice_input.confirm_pb");
                                }};
    table["consume_armory_unlock"] = {
        .prepare = player, .open = armory, .send = [](ShakeRequest& t) {
            t.tap(t.rowWhere<InfoArmory::Slot>("frame_armory.flag_list", [](const InfoArmory::Slot& slot) {
                return slot.closed;
            }) + ".unselected");
            t.settle();
            for (const char* yes : {"pop_buy.confirm_pb_1", "pop_buy.confirm_pb_2", "pop_buy.confirm_pb_3"}) {
                if (t.isShown(yes)) return t.tap(yes);
            }
            fail("the purchase asks nothing");
        }};
}

// Sigils fused at the altar: on each try two of the flame sigils of one level and quality are dragged onto the fusion's
// slots, and fused.
void ShakeRequest::addSigilFusion(std::map<std::string, Way>& table) {
    table["sigil_fusion"] = {
        .prepare =
            [](ShakeRequest& t) {
                standin::reachLayer(t.account(), kCoreLayer, kTopLevel);
                t.hireParty(kBoardLevel);
                for (int sigil = 0; sigil < 2 * kAFew; ++sigil)
                    standin::addSigil(t.account(), standin::rollSigil(t.account(), kFlameSigil, 2, kSigilLevel));
            },
        .open = [](ShakeRequest& t) { t.tapRing(kSigilAltar, 3); },
        .send =
            [](ShakeRequest& t) {
                for (int slot = 1; slot <= 2; ++slot) {
                    const engine::Vec2 from = t.centerOf(t.find(t.rowWhere<rewardInfo>(
                        "frame_sigil.flag_list", [](const rewardInfo& held) { return held.baseId() == kFlameSigil; })));
                    t.press(from);
                    t.moveTo({from.x - kSideways, from.y});
                    t.moveTo(t.centerOf(
                        t.find(fmt::format("frame_sigil.frame_sigil_fusion.flag_list[{}].flag_slot", slot))));
                    t.release();
                    t.settle();
                }
                t.tap("frame_sigil.frame_sigil_fusion.bt_confirm");
            }};
}

// The dust forge beside the smith in the season's camp: a remake; a refine previewed, and kept; an attribute of a
// knight's sword moved onto the second slot of an iron one; and a knight's sword's enhancement extracted into the iron
// one. What a try uses up, the next try finds another of.
void ShakeRequest::addDustForge(std::map<std::string, Way>& table) {
    const Step smith = [](ShakeRequest& t) {
        prepareTheDustSeason(t);
        standin::grant(t.account(), {{kReformDust, kPlenty}, {kEssence, kPlenty}, {kGold, kPlenty}});
        grantDust(t, kSword, {kCinder, kBedrock}, 0);
        for (int knight = 0; knight < 2; ++knight) grantDust(t, kKnightSword, {kEcho}, kSwordLevel);
    };
    table["equip_dust_remake"] = {.prepare = smith,
                                  .open = atTheDustForge(1, {{"flag_slot", kSword}}),
                                  .send = tapOn("frame_dust_remake.bt_confirm")};
    const Step refine = atTheDustForge(4, {{"flag_slot", kSword}});
    table["equip_dust_refine_preview"] = {.prepare = smith, .open = refine, .send = [](ShakeRequest& t) {
                                              t.tap(t.isShown("frame_dust_refine.bt_refine")
                                                        ? "frame_dust_refine.bt_refine"
                                                        : "frame_dust_refine.bt_refine_1");
                                          }};
    table["equip_dust_refine_confirm"] = {.prepare = smith,
                                          .open =
                                              [refine](ShakeRequest& t) {
                                                  refine(t);
                                                  if (t.isShown("frame_dust_refine.bt_refine"))
                                                      t.tap("frame_dust_refine.bt_refine");
                                              },
                                          .send =
                                              [](ShakeRequest& t) {
                                                  t.tap("frame_dust_refine.bt_confirm");
                                                  t.settle();
                                                  if (t.topPopUp() == "pop_notice") t.sayYes();
                                              }};
    table["equip_dust_replace"] = {.prepare = smith,
                                   .open = atTheDustForge(2, {{"flag_slot_2", kSword}, {"flag_slot_1", kKnightSword}}),
                                   .send = [](ShakeRequest& t) {
                                       t.tap("frame_dust_replace.flag_attr_2[2].bg");
                                       t.settle();
                                       t.tap("frame_dust_replace.bt_confirm");
                                       t.settle();
                                       t.tap("frame_dust_replace_confirm.bt_confirm");
                                   }};
    table["equip_dust_displace_enhance"] = {
        .prepare = smith,
        .open = atTheDustForge(3, {{"flag_slot_1", kKnightSword}, {"flag_slot_2", kSword}}),
        .send = [](ShakeRequest& t) {
            t.tap("frame_dust_displace_enhance.bt_confirm");
            t.settle();
            if (t.topPopUp() == "pop_notice") t.sayYes();
        }};
}

// The season's run entry at the stair of its camp: the team in the first tier of its jobs, a branch chosen, and two
// recruits outside it, whose first tier has a branch only if `isChosen`. On each try of a substitute the next empty
// place behind the team takes the first recruit still outside, its branch chosen where it has none.
void ShakeRequest::addDustSubstitutes(std::map<std::string, Way>& table) {
    const auto recruits = [](bool isChosen) {
        return [isChosen](ShakeRequest& t) { dustTeamAndRecruits(t, isChosen); };
    };
    const Step picker = [](ShakeRequest& t) {
        enterTheDustCamp(t);
        t.walkUpTo(kDustStair);
        t.tap("frame_dungeon.nav_dust_enter.button_1");
        t.settle();
        const auto isEmpty = [](const DustSubPlace& place) { return !place.heroInfo; };
        t.tap(t.rowWhere<DustSubPlace>("frame_dust_enter.flag_list_sub", isEmpty) + ".flag_slot");
        t.settle();
        // One whose branch a cut reply saved at the server after all is left for the other.
        const auto candidates = t.find("frame_dust_sub_select.flag_list").as<ListOf<HeroRef>>()->items();
        const bool isAnyUnchosen = std::ranges::any_of(
            candidates, [](const HeroRef& hero) { return hero->base_id == kWarrior && hero->skill_enc[1] == 0; });
        const auto isOutside = [isAnyUnchosen](const HeroRef& hero) {
            return hero->pos == 0 && hero->base_id == kWarrior && !InfoDust::isSub(hero->id) &&
                   (!isAnyUnchosen || hero->skill_enc[1] == 0);
        };
        t.tap(t.rowWhere<HeroRef>("frame_dust_sub_select.flag_list", isOutside) + ".bg");
        t.settle();
        if (t.isShown("frame_dust_sub_select.bt_confirm_disabled"))
            t.tap("frame_dust_sub_select.flag_skill_list[1].enc_bg_2");
        t.settle();
    };
    // Opening the entry has the server drop substitutes that were dismissed or sent away meanwhile.
    table["dust_sub_fix"] = {.prepare = recruits(true), .open = enterTheDustCamp, .send = [](ShakeRequest& t) {
                                 t.walkUpTo(kDustStair);
                                 t.tap("frame_dungeon.nav_dust_enter.button_1");
                             }};
    table["hero_dust_skill"] = {
        .prepare = recruits(false), .open = picker, .send = tapOn("frame_dust_sub_select.bt_confirm")};
    table["dust_sub_hero"] = {
        .prepare = recruits(true), .open = picker, .send = tapOn("frame_dust_sub_select.bt_confirm")};
}

// The team pop-up of a floor of the dust season: a recruit waits behind the first slot at full health, and on each try
// the one who waits there goes on duty, and the one on duty steps back into its place.
void ShakeRequest::addDustTeam(std::map<std::string, Way>& table) {
    table["dust_sub_on"] = {.prepare =
                                [](ShakeRequest& t) {
                                    const HeroId recruit = dustTeamAndRecruits(t, true).front();
                                    auto& record = standin::seasonRecordOf(t.account(), kDustSeason);
                                    record.hero1[1] = recruit;
                                    record.hero_hp1[1] = -1;
                                },
                            .open =
                                [](ShakeRequest& t) {
                                    intoTheDust(t);
                                    t.tap("frame_dungeon.bottomUI.bt_dust_team");
                                    t.settle();
                                },
                            .send =
                                [](ShakeRequest& t) {
                                    for (int cell = 1; cell <= kDustTeamCells; ++cell) {
                                        const std::string onDuty =
                                            fmt::format("frame_dust_team.flag_list[{}].bt_on", cell);
                                        if (t.isShown(onDuty)) return t.tap(onDuty);
                                    }
                                    fail("no one waits to go on duty");
                                }};
}

// The bag that a run carries, on its tab of the hero screen, which the run's bag button opens: potions thrown away by
// a drag off the screen, and the first locked slot bought.
void ShakeRequest::addCarriedBag(std::map<std::string, Way>& table) {
    const Step openTheBag = [](ShakeRequest& t) {
        intoTheAbyss(t);
        t.tap("frame_dungeon.bottomUI.bt_bag");
        t.settle();
    };
    // Potions in three slots of the bag: on each try one of those that the try before left goes.
    table["bag_remove"] = {
        .prepare =
            [](ShakeRequest& t) {
                for (int slot = 1; slot <= kAFew; ++slot) {
                    standin::putInBag(t.account(), {.type = DropType::ITEM, .item_id = kPotion, .item_num = 1}, slot);
                }
            },
        .open = openTheBag,
        .send =
            [](ShakeRequest& t) {
                t.dragOnTheHeroScreen(t.rowOfKind("frame_hero.flag_bag_list", kPotion) + ".bg",
                                      engine::Vec2{kBesideTheHeroScreenX, kBesideTheHeroScreenY});
                t.sayYes();
            }};
    // Diamonds for the slots: on each try the first locked slot, at the end of the bag, is bought.
    table["consume_bag_unlock"] = {
        .prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kDiamond, kPlenty}}); },
        .open = openTheBag,
        .send =
            [](ShakeRequest& t) {
                const int locked = InfoBag::getAmount() + 1;
                t.find("frame_hero.flag_bag_list").as<List>()->scrollToIndex(locked);
                t.settle();
                t.tap(fmt::format("frame_hero.flag_bag_list[{}].bg", locked));
                t.settle();
                t.tapText("确定");
            }};
}

// Two of a kind swap their growth at the lucky stall and at the menagerie: each is carried out of its list into its
// slot, and the swap is confirmed. After a swap they are still of one quality, and swap back.
void ShakeRequest::addSwaps(std::map<std::string, Way>& table) {
    const auto swapTheFirstTwoOf = [](std::string screen) {
        return [screen](ShakeRequest& t) {
            for (int slot = 1; slot <= 2; ++slot)
                t.dragOnTheHeroScreen(screen + ".flag_list[1].bg", fmt::format("{}.flag_ui_{}", screen, slot));
            t.tap(screen + ".bt_confirm");
            t.settle();
            t.sayYes();
        };
    };
    // A wolf card grown further than another.
    table["card_exchange"] = {.prepare =
                                  [](ShakeRequest& t) {
                                      standin::grant(t.account(), {{kSwapCharm, kPlenty}});
                                      for (const proto::cardInfo& growth :
                                           {proto::cardInfo{.level = kCardCap, .level_limit = 1, .star = 3},
                                            proto::cardInfo{.level = 1, .level_limit = 1, .star = 1}}) {
                                          proto::cardInfo card = standin::rollCard(t.account(), kWolfCard);
                                          proto::merge(card, growth);
                                          standin::addCard(t.account(), card);
                                      }
                                  },
                              .open = [](ShakeRequest& t) { t.tapRing(kLuckyStall, 3); },
                              .send = swapTheFirstTwoOf("frame_card_exchange")};
    // A wolf of its second stage and a fox, both of the second quality.
    table["pet_exchange"] = {.prepare =
                                 [](ShakeRequest& t) {
                                     stockTheMenagerie(t);
                                     standin::grant(t.account(), {{kLevelSwap, kPlenty}});
                                     addPetTo(t, kWolfOfTheSecondStage, 2, {.level = kSecondStageLevel});
                                     addPetTo(t, kFox, 2, {.level = 10});
                                 },
                             .open = petKeeper(5),
                             .send = swapTheFirstTwoOf("frame_pet_exchange")};
}

/// Each nest of the camp at the server, bought, holding nothing or an egg of a fox that has hatched; told to the player
/// once logged in.
void fillTheNests(ShakeRequest& t, bool hasHatched, bool isTold) {
    std::vector<proto::petHatchInfo> spots;
    auto& nests = t.account().state<proto::petHatchState>().list.edit();
    nests.clear();
    for (int pos = 1; pos <= kNests; ++pos) {
        const auto now = static_cast<std::int64_t>(t.server().now());
        const proto::petHatchInfo spot{.pos = pos,
                                       .base_id = hasHatched ? kFox : 0,
                                       .start_time = hasHatched ? now - kHour : 0,
                                       .end_time = hasHatched ? now - 1 : 0};
        nests.push_back({.pos = pos, .spot = spot, .quality = 1});
        spots.push_back(spot);
    }
    if (isTold) t.account().push(proto::pet_hatch_sync{.list = spots});
}

// The camp's nests, by their rings: an egg carried into an empty one, and a fox that has hatched taken out. Between the
// tries the nests are as they were before the first.
void ShakeRequest::addPetNests(std::map<std::string, Way>& table) {
    const auto nests = [](bool hasHatched) {
        return Way{.prepare =
                       [hasHatched](ShakeRequest& t) {
                           standin::setBuildingLevel(t.account(), InfoBuilding::TAG::PET, 2);
                           standin::grant(t.account(), {{kEgg, kAFew}});
                           fillTheNests(t, hasHatched, false);
                       },
                   .open =
                       [](ShakeRequest& t) {
                           // From the farm, so that the nest's ring opens anew with the nest as it is.
                           t.walkUpTo(kFarm);
                           const Ref<Tile> beside = Map::current->getTile(kBesideTheNestX, kBesideTheNestY);
                           t.walkByTapsTo(beside, [beside] {
                               return Player::current->tile == beside && !Player::current->moving;
                           });
                           t.settle();
                       },
                   .between = [hasHatched](ShakeRequest& t) { fillTheNests(t, hasHatched, true); }};
    };
    Way put = nests(false);
    put.send = [](ShakeRequest& t) {
        t.tap("frame_dungeon.nav_hatch_put.button_1");
        t.settle();
        t.dragOnTheHeroScreen(t.rowOfKind("frame_pet_hatch.flag_list", kEgg) + ".bg",
                              engine::Vec2{kOverTheMapX, kOverTheMapY});
    };
    table["pet_hatch_put"] = put;
    Way born = nests(true);
    born.send = tapOn("frame_dungeon.nav_hatch_get.button_1");
    table["pet_hatch_born"] = born;
}

// A wolf of five stars on the potential tab of its screen, from the pets' team screen: a peak level raised, and the
// talent that the level opens learnt.
void ShakeRequest::addPetPotential(std::map<std::string, Way>& table) {
    const auto wolf = [](int level) {
        return [level](ShakeRequest& t) {
            t.patchSheet("abyss_area", std::to_string(*CsvParser::getMaxID("abyss_area")), "pet_peak_level_max", "2");
            standin::setBuildingLevel(t.account(), InfoBuilding::TAG::PET, 1);
            standin::grant(t.account(), {{kPeakCrystal, kPlenty}, {kPetStardust, kPlenty}});
            addPetTo(t, kFiveStarWolf, kFiveStars, {.level = level});
        };
    };
    const Step potential = [](ShakeRequest& t) {
        t.tap("frame_dungeon.bottomUI.bt_pet");
        t.settle();
        t.tapPet("frame_team_pet.flag_list", [](const proto::petInfo& pet) { return pet.base_id == kFiveStarWolf; });
        t.tapText("潜能");
        t.settle();
    };
    table["pet_peak_up"] = {
        .prepare = wolf(kBeforeThePeak), .open = potential, .send = tapOn("frame_pet.peakUI.bt_up")};
    table["pet_passive_up"] = {
        .prepare = wolf(kLastPeakLevel), .open = potential, .send = tapOn("frame_pet.peakUI.bt_passive")};
}

// The quick slots: the runes that a run carries, and the pet that goes first.
void ShakeRequest::addQuickSlots(std::map<std::string, Way>& table) {
    // Four runes of each of two kinds: on each try, one of the kind that the first slot does not carry is dragged onto
    // it from the spares of the rune pop-up, which the rune strip of a floor opens.
    table["quick_slots_set_rune"] = {
        .prepare =
            [](ShakeRequest& t) {
                for (const auto& runes : standin::grant(t.account(), {{kFlameRune, 4}, {kFrostRune, 4}}))
                    standin::putInBag(t.account(), runes);
            },
        .open =
            [](ShakeRequest& t) {
                intoTheAbyss(t);
                t.tap("frame_dungeon.shrineUI.flag_rune");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                const int other = InfoQuickSlots::getRuneMap()[0] == kFlameRune ? kFrostRune : kFlameRune;
                t.drag(t.centerOf(t.find(t.rowOfKind("frame_rune.flag_list", other) + ".flag_slot.bg")),
                       t.centerOf(t.find("frame_rune.flag_rune[1].flag_slot.bg")));
            }};
    // Two pets in the team: on each try the head of the one that does not go first is held until it does.
    table["quick_slots_set_pet"] = {.prepare = twoPetsInTheTeam, .send = [](ShakeRequest& t) {
                                        const int benched = InfoPet::getPetIndex() == 1 ? 2 : 1;
                                        t.hold(t.find(fmt::format("frame_dungeon.headUI.petHeads[{}]", benched)),
                                               kLongPress);
                                    }};
}

// The abyss's mirror and the bard's codex.
void ShakeRequest::addMirrorAndCodex(std::map<std::string, Way>& table) {
    // Its building raised for every level of the spring's blessing, and crystals for them: on each try the blessing
    // opens, or rises a level.
    table["mirror_lvup"] = {.prepare =
                                [](ShakeRequest& t) {
                                    standin::reachLayer(t.account(), kMirrorLayer, kTopLevel);
                                    standin::setBuildingLevel(t.account(), InfoBuilding::TAG::MIRROR, kMirrorLevel);
                                    standin::grant(t.account(), {{kCrystal, kPlenty}});
                                },
                            .open = [](ShakeRequest& t) { t.tapRing(kAbyssGate, 2); },
                            .send =
                                [](ShakeRequest& t) {
                                    const std::string spring = t.rowWhere<InfoMirror::Info>(
                                        "frame_mirror.flag_list", [](const InfoMirror::Info& skill) {
                                            return skill.type == InfoMirror::kRelicHeal;
                                        });
                                    t.tap(spring + (t.isShown(spring + ".bt_open") ? ".bt_open" : ".bt_lvup"));
                                }};
    // A weapon of the codex collected anew before each try: opening the weapons' page marks it seen.
    table["manual_mark"] = {.open =
                                [](ShakeRequest& t) {
                                    std::erase_if(t.account().state<proto::manualState>().entries.edit(),
                                                  [](const proto::manualInfo& entry) {
                                                      return entry.type == InfoManual::TYPE::WEAPON &&
                                                             entry.base_id == kSuitSword;
                                                  });
                                    standin::recordInCodex(t.account(), InfoManual::TYPE::WEAPON, kSuitSword);
                                    t.tapRing(kBard, 4);
                                },
                            .send = tapOn("frame_manual.bt_weapon")};
}

// The team's and the pet team's places: on each try the first two change places.
void ShakeRequest::addTeamPlaces(std::map<std::string, Way>& table) {
    table["hero_setpos"] = {.open = tapOn("frame_dungeon.bottomUI.bt_team"),
                            .send = swapTheFirstTwo("frame_team.flag_pos_list", "bg")};
    table["pet_setpos"] = {.prepare = twoPetsInTheTeam,
                           .open = tapOn("frame_dungeon.bottomUI.bt_pet"),
                           .send = swapTheFirstTwo("frame_team_pet.flag_pos_list", "empty_bg")};
}

// The mage tower at its highest level, with the crystals that its first support skill's levels take.
void ShakeRequest::addMageTower(std::map<std::string, Way>& table) {
    const Step tower = [](ShakeRequest& t) {
        standin::setBuildingLevel(t.account(), InfoBuilding::TAG::MONO, kMageTowerLevel);
        standin::grant(t.account(), {{kCrystal, kPlenty}});
    };
    const auto firstSkill = [](ShakeRequest& t) {
        return t.rowWhere<InfoModao::SkillEntry>(
            "frame_modao.flag_list", [](const InfoModao::SkillEntry& skill) { return skill.base_id == kFirstSupport; });
    };
    // The skill rises a level on each try.
    table["modao_lvup"] = {.prepare = tower,
                           .open = [](ShakeRequest& t) { t.tapRing(kMageTower, 1); },
                           .send = [firstSkill](ShakeRequest& t) { t.tap(firstSkill(t) + ".bt_lvup"); }};
    // It is carried sideways out of the list onto the second position, or the third where it stands on the second.
    table["modao_equip"] = {.prepare = tower,
                            .open = [](ShakeRequest& t) { t.tapRing(kMageTower, 1); },
                            .send =
                                [firstSkill](ShakeRequest& t) {
                                    const int to = InfoModao::getPosBySkill(kFirstSupport) == 2 ? 3 : 2;
                                    const engine::Vec2 from = t.centerOf(t.find(firstSkill(t) + ".slot_bg"));
                                    t.press(from);
                                    t.moveTo({from.x + kSideways, from.y});
                                    t.moveTo(t.centerOf(t.find(fmt::format("frame_modao.flag_equip.bg_{}", to))));
                                    t.release();
                                }};
}

// The monster codex, by the bard: every monster met, so that each terrain's reward waits. The first terrain whose
// reward waits is claimed on each try.
void ShakeRequest::addCodex(std::map<std::string, Way>& table) {
    table["manual_reward_get_reward"] = {
        .prepare =
            [](ShakeRequest& t) {
                standin::reachLayer(t.account(), kTopLevel, 1);
                auto& monsters = t.account().state<proto::manualState>().monsters.edit();
                monsters.clear();
                for (const Row& entry : CsvParser::getCsvList("manual_monster"))
                    monsters.push_back({.base_id = entry.id(), .is_new = 0, .win_count = 3});
            },
        .open =
            [](ShakeRequest& t) {
                t.tapRing(kBard, 4);
                t.tap("frame_manual.bt_monster");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                for (int terrain = 1; terrain <= kTerrains; ++terrain) {
                    const std::string tab = fmt::format("frame_manual_monster.flag_label[{}].bg", terrain);
                    if (!t.isShown(tab)) break;
                    t.tap(tab);
                    t.settle();
                    if (t.isShown("frame_manual_monster.claim_pb")) return t.tap("frame_manual_monster.claim_pb");
                }
            }};
    // The first terrain's first monster met anew before each try: opening the monsters' page marks it seen.
    table["manual_monster_mark"] = {.prepare = [](ShakeRequest& t) { standin::reachLayer(t.account(), kTopLevel, 1); },
                                    .open =
                                        [](ShakeRequest& t) {
                                            const proto::manualMonsterInfo met{
                                                .base_id = CsvParser::getCsvList("manual_monster").front().id(),
                                                .is_new = 1};
                                            t.account().state<proto::manualState>().monsters.edit() = {met};
                                            t.account().push(proto::manual_monster_sync{.list = std::vector{met}});
                                            t.tapRing(kBard, 4);
                                        },
                                    .send = tapOn("frame_manual.bt_monster")};
}

// The farm's kitchen, built, with plenty of its bread's wheat and farm coins: on each try a loaf is baked.
void ShakeRequest::addFarmKitchen(std::map<std::string, Way>& table) {
    const Step prepare = [](ShakeRequest& t) {
        standin::setBuildingLevel(t.account(), InfoBuilding::TAG::FARM, 1);
        standin::grant(t.account(), {{kWheatCrop, kPlenty}, {GameConfig::farm_item, kPlenty}});
    };
    const Step kitchen = [](ShakeRequest& t) {
        t.walkUpTo(kFarm);
        t.tap("frame_dungeon.nav_farm.button_1");
    };
    table["farm_shop_list"] = {.prepare = prepare, .send = kitchen};
    table["farm_shop_buy"] = {.prepare = prepare, .open = kitchen, .send = [](ShakeRequest& t) {
                                  t.tap(t.rowWhere<ShopItem>("frame_farm_shop.flag_list", [](const ShopItem& entry) {
                                      return entry->shop_id == kBread;
                                  }) + ".bg");
                                  t.settle();
                                  t.tap("frame_farm_shop.mini.bt_confirm");
                              }};
}

// A festival running at the camp, with plenty of the lanterns its exchange takes: its host lists the goods, and each
// try buys confetti, which it sells without limit.
void ShakeRequest::addFestivalShop(std::map<std::string, Way>& table) {
    const Step prepare = [](ShakeRequest& t) {
        festivalOn(t);
        standin::grant(t.account(), {{kFestivalLantern, kPlenty}});
    };
    const Step exchange = [](ShakeRequest& t) {
        t.walkUpTo(kFestivalHost);
        t.tap("frame_dungeon.nav_festival.button_1");
    };
    table["festival_shop_list"] = {.prepare = prepare, .send = exchange};
    table["festival_shop_buy"] = {.prepare = prepare, .open = exchange, .send = buyFromTheBigShop(kConfettiGoods)};
}

// The festival's items, set off from their slots on the plaza, out of every ring's reach, as long as a finger holds
// one: the fountain used while it plays, and the rockets, whose end is told as the finger lets go.
void ShakeRequest::addFestivalItems(std::map<std::string, Way>& table) {
    const Step prepare = [](ShakeRequest& t) {
        t.account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        festivalOn(t);
        standin::grant(t.account(), {{kFountain, kPlenty}, {kRockets, kPlenty}});
    };
    const Step ontoThePlaza = [](ShakeRequest& t) {
        const Ref<Tile> plaza = Map::current->getTile(kPlazaX, kPlazaY);
        t.walkByTapsTo(plaza, [plaza] { return Player::current->tile == plaza && !Player::current->moving; });
        t.settle();
    };
    const auto holdSlot = [](int slot) {
        return [slot](ShakeRequest& t) {
            t.hold(t.centerOf(t.find(fmt::format("frame_dungeon.festival_item.slot[{}]", slot))), kFestivalHold);
        };
    };
    // The fountain is the first of the festival's items, which stands at the left.
    table["festival_item_use"] = {.prepare = prepare, .open = ontoThePlaza, .send = holdSlot(3)};
    table["festival_item_use_over"] = {.prepare = prepare, .open = ontoThePlaza, .send = holdSlot(2)};
}

// Another player's home, visited: its workbench and its alchemy table, borrowed, list and craft for the visitor.
void ShakeRequest::addHomeVisits(std::map<std::string, Way>& table) {
    const HomeStation stations[] = {
        {"home_craft_visit_list", "home_craft_visit_buy", kWorkbench, kWorkbenchDevice, "nav_visit_craft.button_1"},
        {"home_alchemy_visit_list", "home_alchemy_visit_buy", kAlchemyTable, kAlchemyDevice,
         "nav_visit_alchemy.button_1"},
    };
    for (const HomeStation& station : stations) {
        const Step host = [station](ShakeRequest& t) {
            stockTheStations(t);
            t.server().createAccount("host").state<proto::homeAccount>().device_str =
                fmt::format(R"([{{"base_id":{},"x":8,"y":3}}])", station.furniture);
        };
        const Step atTheHosts = [station](ShakeRequest& t) {
            visitTheHost(t);
            t.walkUpToDevice(station.device);
            t.tap(std::string("frame_dungeon.") + station.button);
            t.settle();
        };
        table[station.list] = {.prepare = host, .open = visitTheHost, .send = atTheHosts};
        table[station.buy] = {.prepare = host, .open = atTheHosts, .send = tapOn("frame_craft_shop.bt_confirm")};
    }
}

/// Another player, who has no line of his own: his acts reach the stand-in as any player's requests do.
standin::Client& otherPlayer(ShakeRequest& t, const std::string& name) {
    standin::Server& server = t.server();
    standin::Account* account = server.findAccount(name);
    if (!account) {
        account = &server.createAccount(name);
        account->state<proto::userInfo>().nickname = name;
        account->state<proto::userInfo>().nicklang = "cn";
        standin::reachLayer(*account, kGuildLayer, kTopLevel);
    }
    standin::Client* client = server.clientOf(*account);
    return client ? *client : server.addRobot(*account);
}
standin::Client& bob(ShakeRequest& t) {
    return otherPlayer(t, "Bob");
}

/// On the guild's base, founded by the player where there is none, with Bob a plain member of it: where he is not, he
/// leaves the guild that he is in, asks to join, and the player's line admits him.
void ShakeRequest::bobInTheGuild(ShakeRequest& t) {
    t.standOnTheGuildsBase();
    standin::Client& other = bob(t);
    auto& own = other.account()->state<proto::unionAccount>();
    const std::int64_t guild = InfoUnion::getUnionID();
    if (own.union_id == guild) return;
    if (own.union_id != 0) t.server().ask(other, proto::union_exit{});
    own.private_info.edit().last_exit_union_time = 0;
    ASSERT_FALSE(t.server().ask(other, proto::union_join{.is_join = 1, .union_id = guild}).err.has());
    standin::Client& player = *t.server().clientOf(t.account());
    ASSERT_FALSE(
        t.server().ask(player, proto::union_join_answer{.is_pass = 1, .user_id = other.account()->id()}).err.has());
    // The guild's page is kept for a minute: the player looks at it again after that.
    t.wait(kAMinute);
}

/// Bob's own guild, which he founds where he has none.
std::int64_t bobsGuild(ShakeRequest& t) {
    standin::Client& other = bob(t);
    const auto& own = other.account()->state<proto::unionAccount>();
    if (own.union_id != 0) return own.union_id;
    standin::grant(*other.account(), {{kGold, kPlenty}});
    const auto founded = t.server().ask(
        other,
        proto::union_create{.info = proto::unionSettings{.union_name = "Oakhall", .lang = "en", .union_type = 1}});
    if (founded.err.has()) fail("Bob founds no guild: {}", *founded.err);
    return founded.union_info->union_id;
}

/// The player's own guild's page, by the button of the bottom bar, and the menu on a member of it.
void openOwnGuild(ShakeRequest& t) {
    t.tap("frame_dungeon.bottomUI.bt_union");
    t.settle();
}
ShakeRequest::Step ShakeRequest::menuOnMember(const std::string& nickname) {
    return [nickname](ShakeRequest& t) {
        bobInTheGuild(t);
        openOwnGuild(t);
        t.tap(t.rowWhere<proto::unionMember>("frame_union_info.flag_list", [&](const proto::unionMember& member) {
            return member.user_info->nickname == nickname;
        }) + ".bg");
        t.settle();
    };
}

// The guild's base entered from the traveller's ring, which first asks for all of the guild's buildings, and the
// guild left by its only member, from its settings. Each try starts in the camp, with a guild founded where the player
// has none: the day's wait after leaving one has passed.
void ShakeRequest::addGuildBase(std::map<std::string, Way>& table) {
    const Step inTheCamp = [](ShakeRequest& t) {
        t.foundAGuild();
        if (!InfoUnion::inMap()) return;
        t.tap("frame_dungeon.exitUI.bt_exit");
        t.settle();
        t.sayYes();
        t.awaitParty();
    };
    table["union_all_building_info"] = {.prepare = guildMember, .open = inTheCamp, .send = [](ShakeRequest& t) {
                                            t.walkUpTo(kTraveller);
                                            t.tap("frame_dungeon.nav_travel.button_4");
                                        }};
    table["union_exit"] = {.prepare = guildMember,
                           .open =
                               [](ShakeRequest& t) {
                                   t.standOnTheGuildsBase();
                                   openOwnGuild(t);
                                   t.tap("frame_union_info.bt_manager");
                                   t.settle();
                               },
                           .send = [](ShakeRequest& t) { t.confirm("frame_union_modify.bt_exit"); },
                           .between = nextDay};
}

// The requests to join between the player and another player, Bob: the player's to join Bob's guild, and Bob's to
// join the player's, answered.
void ShakeRequest::addGuildRequests(std::map<std::string, Way>& table) {
    // The player asks to join Bob's guild, found by its code; where that was carried out, Bob turns the request down
    // before the next try.
    table["union_join"] = {
        .prepare = guildMember,
        .open =
            [](ShakeRequest& t) {
                const std::int64_t guild = bobsGuild(t);
                t.walkUpTo(kTraveller);
                t.tap("frame_dungeon.nav_travel.button_3");
                t.settle();
                t.typeInto("frame_union_create.join.eb_input", InfoUser::encodeID(guild));
                t.tap("frame_union_create.join.bt_search");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                const std::int64_t guild = bobsGuild(t);
                t.tap(t.rowWhere<Ref<proto::unionFound>>("frame_union_create.join.flag_list", [guild](
                                                                                                  const auto& entry) {
                    return entry->union_info->union_id == guild;
                }) + ".bt_join");
            },
        .between =
            [](ShakeRequest& t) {
                t.server().ask(bob(t), proto::union_join_answer{.is_pass = 0, .user_id = t.account().id()});
            }};
    table["union_join_answer"] = {
        .prepare = guildMember,
        .open =
            [](ShakeRequest& t) {
                t.standOnTheGuildsBase();
                standin::Client& other = bob(t);
                auto& own = other.account()->state<proto::unionAccount>();
                if (own.union_id != 0) t.server().ask(other, proto::union_exit{});
                own.private_info.edit().last_exit_union_time = 0;
                t.server().ask(other, proto::union_join{.is_join = 1, .union_id = InfoUnion::getUnionID()});
                t.wait(kAMinute);
                openOwnGuild(t);
                t.tap("frame_union_info.bt_answer");
                t.settle();
            },
        .send =
            [](ShakeRequest& t) {
                t.tap(t.rowWhere<proto::unionJoinRequest>("frame_union_answer.flag_list", [](const auto& request) {
                    return request.nickname == "Bob";
                }) + ".bt_yes");
            }};
}

// The guild's leader and another member, Bob: he is made a deputy or a plain member again, sent out of the guild, or
// handed the lead. Before each try Bob is a plain member again, and the player leads.
void ShakeRequest::addGuildMembers(std::map<std::string, Way>& table) {
    // Made a deputy, or on the next try, where that was carried out, a plain member again: both ask the same.
    table["union_appoint"] = {.prepare = guildMember, .open = menuOnMember("Bob"), .send = [](ShakeRequest& t) {
                                  t.tap("pop_menu.button[2].button");
                              }};
    table["union_kick"] = {.prepare = guildMember, .open = menuOnMember("Bob"), .send = [](ShakeRequest& t) {
                               t.tapText(getSrcText("踢出联盟"));
                               t.settle();
                               t.tap("pop_notice.confirm_pb_1");
                           }};
    table["union_official_transfer"] = {
        .prepare = guildMember,
        .open = menuOnMember("Bob"),
        .send =
            [](ShakeRequest& t) {
                t.tapText(getSrcText("转让职位"));
                t.settle();
                t.tap("pop_notice.confirm_pb_1");
            },
        // Bob hands the lead back.
        .between =
            [](ShakeRequest& t) {
                if (InfoUnion::getOfficial() == InfoUnion::LEADER) return;
                t.server().ask(bob(t), proto::union_official_transfer{.user_id = t.account().id()});
                t.settle();
            }};
}

// The dust forge's developer's editor, behind the fifth button of its ring in the developer build: the attributes of a
// dust piece saved as they stand.
void ShakeRequest::addDustEditor(std::map<std::string, Way>& table) {
    table["gm_dust_modify"] = {.prepare =
                                   [](ShakeRequest& t) {
                                       t.config.set("dev_mode", true);
                                       t.serverOptions.devMode = true;
                                       prepareTheDustSeason(t);
                                       grantDust(t, kSword, {kCinder, kBedrock}, 0);
                                   },
                               .open = atTheDustForge(5, {{"flag_slot", kSword}}),
                               .send = tapOn("frame_dust_gm.bt_confirm")};
}

using ChatKind = OnlineChat::TYPE;
constexpr int kWorldChannel = 1;
/// The level of the team with which another player posts a duel.
constexpr int kDuelLevel = 10;
/// As long as a duel may last, in seconds.
constexpr double kLongestDuel = 80;
/// The first floor of the tower of trials, whose rooms hold two.
constexpr int kFirstTower = 1101;
/// What a duel's report holds of its fight: the first hero's skill, cast by itself.
constexpr const char* kDuelRecord = R"([{"frame":0,"hero":1,"auto":1}])";

/// The newest message of the world channel that the player's account has posted, of that kind; null where none is.
const proto::chatMsg* lastPosted(ShakeRequest& t, const standin::Account& account, ChatKind kind) {
    const proto::chatMsg* found = nullptr;
    for (const proto::chatChannel& channel : *t.server().world().state<proto::chatWorld>().channels) {
        if (channel.channel != kWorldChannel) continue;
        for (const proto::chatMsg& message : *channel.list) {
            if (message.user_info->user_id == account.id() && message.type == static_cast<int>(kind)) found = &message;
        }
    }
    return found;
}

/// Another player in the world channel with a team, and the scroll of a duel where he has none.
standin::Client& chatter(ShakeRequest& t, const std::string& name) {
    standin::Client& other = otherPlayer(t, name);
    standin::Account& account = *other.account();
    if (account.state<proto::heroState>().heroes->empty()) GameFixture::hireParty(account, kDuelLevel);
    if (standin::held(account, OnlineChat::battleItem()) == 0) standin::grant(account, {{OnlineChat::battleItem(), 1}});
    t.server().ask(other, proto::chat_join{.chat_channel = kWorldChannel, .start_index = 0});
    return other;
}

template <class Request>
void postOrFail(ShakeRequest& t, standin::Client& sender, const Request& request) {
    const auto reply = t.server().ask(sender, request);
    if (reply.err.has()) fail("{} is refused: {}", Request::kName, *reply.err);
}

/// Bob's message of that kind in the world channel, which he posts where he has none there yet: his hero, card, pet or
/// sword shown, a duel offered, the report of a duel that he fought with Cleo's, or a word.
void bobPosts(ShakeRequest& t, ChatKind kind) {
    standin::Client& other = chatter(t, "Bob");
    standin::Account& account = *other.account();
    if (lastPosted(t, account, kind)) return;
    const auto link = [&](auto request, std::int64_t id, const std::string& pack) {
        request.id = id;
        request.pack = pack;
        request.lang = "cn";
        request.channel = kWorldChannel;
        postOrFail(t, other, request);
    };
    switch (kind) {
    case ChatKind::HERO: {
        const proto::heroInfo& hero = account.state<proto::heroState>().heroes->front();
        return link(proto::chat_add_hero{}, hero.id, ChatLinks::packOf(hero));
    }
    case ChatKind::CARD: {
        const std::int64_t id = standin::addCard(account, standin::rollCard(account, kWolfCard));
        const auto& cards = *account.state<proto::cardState>().list;
        const auto card = std::ranges::find(cards, id, [](const proto::cardInfo& each) { return *each.id; });
        return link(proto::chat_add_card{}, id, ChatLinks::packOf(*card));
    }
    case ChatKind::PET: {
        const PetId id = standin::addPet(account, kFox, 1, false);
        const auto& pets = *account.state<proto::petState>().list;
        const auto pet = std::ranges::find(pets, id, [](const proto::petInfo& each) { return PetId(*each.id); });
        return link(proto::chat_add_pet{}, pet->id, ChatLinks::packOf(*pet));
    }
    case ChatKind::EQUIP: {
        standin::grantEquip(account, standin::rollEquip(account, kSword));
        const proto::equipInfo& piece = account.state<proto::equipState>().pieces->back();
        return link(proto::chat_add_equip{}, piece.id, ChatLinks::packOf(piece));
    }
    case ChatKind::BATTLE: return postOrFail(t, other, proto::chat_add_battle{.channel = kWorldChannel});
    case ChatKind::BATTLE_REPLAY: {
        standin::Client& cleo = chatter(t, "Cleo");
        if (!lastPosted(t, *cleo.account(), ChatKind::BATTLE))
            postOrFail(t, cleo, proto::chat_add_battle{.channel = kWorldChannel});
        const std::int64_t index = lastPosted(t, *cleo.account(), ChatKind::BATTLE)->index;
        postOrFail(t, other, proto::chat_battle_start{.index = index, .channel = kWorldChannel});
        return postOrFail(t, other, proto::chat_battle_over{.is_win = 1, .skill_record = kDuelRecord, .lang = "cn"});
    }
    default:
        return postOrFail(t, other, proto::chat_add_msg{.msg = "Well met", .lang = "cn", .channel = kWorldChannel});
    }
}

/// The chat, by the bard's strip in the camp, and the cell of Bob's latest message of that kind there.
void openTheChat(ShakeRequest& t) {
    if (t.isShown("frame_chat_solo")) return;
    t.tap("frame_main_bard.bg");
    t.settle();
}
std::string bobsMessage(ShakeRequest& t, ChatKind kind) {
    const std::int64_t author = bob(t).account()->id();
    std::string found;
    const auto isBobs = [&](const LIST_chat::Item& message) {
        return OnlineChat::typeOf(*message) == kind && message->user_info->user_id == author;
    };
    const auto isShown = [&] {
        try {
            found = t.rowWhere<LIST_chat::Item>("frame_chat_solo.flag_list", isBobs);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    if (!t.waitUntil(isShown)) fail("the chat shows no message of Bob's of kind {}", static_cast<int>(kind));
    return found;
}
ShakeRequest::Step bobHasPosted(ChatKind kind) {
    return [kind](ShakeRequest& t) {
        bobPosts(t, kind);
        openTheChat(t);
    };
}
/// Past the tutorial and into the abyss once, so that the camp shows the bard's chat.
void chatReader(ShakeRequest& t) {
    t.account().state<proto::userInfo>().nickname = "Ann";
    t.account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    standin::reachLayer(t.account(), 1, 1);
}

// What another player shows in the chat, looked at by a tap on its slot: a hero, a card, a pet and a sword of Bob's.
void ShakeRequest::addChatLinks(std::map<std::string, Way>& table) {
    const std::pair<const char*, ChatKind> links[] = {
        {"chat_get_hero_info", ChatKind::HERO},
        {"chat_get_card_info", ChatKind::CARD},
        {"chat_get_pet_info", ChatKind::PET},
        {"chat_get_equip_info", ChatKind::EQUIP},
    };
    for (const auto& [request, kind] : links) {
        table[request] = {.prepare = chatReader, .open = bobHasPosted(kind), .send = [kind](ShakeRequest& t) {
                              t.tap(bobsMessage(t, kind) + ".flag_slot");
                          }};
    }
}

/// Bob's duel in the chat taken up, its fight begun and, where `isFought`, fought to its short result.
ShakeRequest::Step ShakeRequest::duelTakenUp(bool isFought) {
    return [isFought](ShakeRequest& t) {
        bobHasPosted(ChatKind::BATTLE)(t);
        t.tap(bobsMessage(t, ChatKind::BATTLE) + ".bt_battle");
        if (!t.reachesScene("ArenaScene")) fail("the duel does not begin");
        t.settle();
        t.tap("frame_arena_prepare.bt_start");
        if (!isFought) return;
        const auto isOver = [&t] { return t.isShown("frame_chat_win_s") || t.isShown("frame_chat_lose_s"); };
        if (!t.waitUntil(isOver, kLongestDuel)) fail("the duel does not end");
        t.settle();
    };
}

// Another player's duel in the chat, taken up each try anew: begun, fought to its report, and its author liked from
// its result; and the report of a duel of Bob's watched again.
void ShakeRequest::addChatDuels(std::map<std::string, Way>& table) {
    table["chat_battle_start"] = {
        .prepare = chatReader, .open = bobHasPosted(ChatKind::BATTLE), .send = [](ShakeRequest& t) {
            t.tap(bobsMessage(t, ChatKind::BATTLE) + ".bt_battle");
            t.settle();
        }};
    table["chat_battle_over"] = {.prepare = chatReader, .send = duelTakenUp(true)};
    table["chat_battle_like"] = {.prepare = chatReader, .open = duelTakenUp(true), .send = [](ShakeRequest& t) {
                                     t.tap((t.isShown("frame_chat_win_s") ? "frame_chat_win_s" : "frame_chat_lose_s") +
                                           std::string(".bt_like"));
                                 }};
    table["chat_get_battle_replay"] = {
        .prepare = chatReader, .open = bobHasPosted(ChatKind::BATTLE_REPLAY), .send = [](ShakeRequest& t) {
            t.tap(bobsMessage(t, ChatKind::BATTLE_REPLAY) + ".bt_replay");
        }};
}

// Another player's word in the chat, from the menu of its sender: blocked, or where he is blocked already, let back
// in from the chat's settings; reported; and his account's data asked to be checked, and reported from the form that
// the check opens. A check is asked once a day of each account.
void ShakeRequest::addChatReports(std::map<std::string, Way>& table) {
    const auto senderMenu = [](ShakeRequest& t) {
        bobHasPosted(ChatKind::MSG)(t);
        t.tap(bobsMessage(t, ChatKind::MSG) + ".mask");
        t.settle();
    };
    table["chat_blacklist_add_or_del"] = {
        .prepare = chatReader, .open = bobHasPosted(ChatKind::MSG), .send = [](ShakeRequest& t) {
            if (!OnlineChat::inBlack(bob(t).account()->id())) {
                t.tap(bobsMessage(t, ChatKind::MSG) + ".mask");
                t.settle();
                return t.tap("pop_chat.bt_black");
            }
            t.tap("frame_chat_solo.bt_setup");
            t.settle();
            t.tap(t.rowShowing("frame_chat_lang.flag_black", "flag_name", "Bob") + ".bt_remove");
        }};
    table["service_report"] = {.prepare = chatReader, .open = senderMenu, .send = [](ShakeRequest& t) {
                                   t.tap("pop_chat.bt_report");
                                   t.settle();
                                   t.typeInto("frame_report.eb_text", "Spam");
                                   t.tap("frame_report.bt_confirm");
                               }};
    const Step card = [senderMenu](ShakeRequest& t) {
        senderMenu(t);
        t.tap("pop_chat.bt_info");
        t.settle();
    };
    table["service_report_cheating_precheck"] = {.prepare = chatReader,
                                                 .open = card,
                                                 .send = [](ShakeRequest& t) { t.confirm("pop_user_info.bt_check"); },
                                                 .between = nextDay};
    table["service_report_cheating_submit"] = {.prepare = chatReader,
                                               .open =
                                                   [card](ShakeRequest& t) {
                                                       card(t);
                                                       t.confirm("pop_user_info.bt_check");
                                                   },
                                               .send =
                                                   [](ShakeRequest& t) {
                                                       t.typeInto("frame_report_cheat.eb_text", "Too strong");
                                                       t.tap("frame_report_cheat.bt_confirm");
                                                   },
                                               .between = nextDay};
}

/// A room of the tower of trials, made from the wild map's tower where the player is in none, and joined by Bob, who
/// is not ready.
void ShakeRequest::roomWithBob(ShakeRequest& t) {
    if (!t.isShown("frame_unified_room")) {
        // The camp opens the wild map again by itself where the player left the camp from it.
        if (!t.isShown("frame_wild")) {
            t.tap("frame_dungeon.bottomUI.bt_wild");
            t.settle();
        }
        t.tap(t.rowWhere<std::pair<std::string, FRAME_wild::Spot>>("frame_wild.left.flag_list", [](const auto& spot) {
            return spot.first == "tower";
        }) + ".bg");
        t.settle();
        t.tap(t.rowWhere<Row>("frame_tower_spot.flag_types", [](const Row& type) { return type.id() == 1; }) + ".bg");
        t.settle();
        t.tap("frame_tower.flag_panel.bt_create");
        t.settle();
    }
    const std::string shown = t.text("frame_unified_room.flag_code");
    const std::optional<std::int64_t> instance = InfoUser::decodeID(shown.substr(shown.rfind(' ') + 1));
    if (!instance) fail("the room shows no code: {}", shown);
    standin::Client& other = bob(t);
    // Bob's party stays in the stage that an earlier try summoned it into, as a player's does until it leaves; a new
    // summon takes only a party that holds no run.
    t.server().ask(other, proto::dungeon_exit{.safe_type = static_cast<int>(InfoDungeon::ExitKind::Lossy)});
    if (OnlineRoom::getList().size() < 2) {
        // A summon of an earlier try may have taken Bob out of his room already.
        if (standin::roomOf(t.server(), *other.account())) t.server().ask(other, proto::room_exit{});
        t.server().ask(other, proto::tower_enter_ui{});
        postOrFail(t, other, proto::tower_enter_room{.room_id = kFirstTower, .inst_id = *instance});
    }
    t.settle();
}

// A room of the wild map's tower, made by the player and joined by Bob, who is not ready: the player gets ready or
// ready no more, asks the chat in, or leaves. Each try makes the room anew where the player is in none.
void ShakeRequest::addWildRoom(std::map<std::string, Way>& table) {
    const Step room = roomWithBob;
    const auto player = [](ShakeRequest& t) {
        chatReader(t);
        standin::reachLayer(t.account(), 2, 2);
    };
    table["room_ready"] = {.prepare = player, .open = room, .send = [](ShakeRequest& t) {
                               t.tap(t.isShown("frame_unified_room.bt_ready") ? "frame_unified_room.bt_ready"
                                                                              : "frame_unified_room.bt_cancel");
                           }};
    table["room_exit"] = {.prepare = player, .open = room, .send = tapOn("frame_unified_room.bt_exit")};
    // The invitation costs three of the chat's points, which come back one every few seconds.
    table["chat_add_tower_room"] = {.prepare = player,
                                    .open = room,
                                    .send = tapOn("frame_unified_room.bt_invite"),
                                    .between = [](ShakeRequest& t) { t.wait(kAMinute); }};
}

// What a map's entry asks where it is due: the spring fair's sign-in of a new day, which the home's entry signs. The
// login signed the first day; each try begins on the next, back in the camp.
void ShakeRequest::addMapEntries(std::map<std::string, Way>& table) {
    table["actv_record_sign"] = {.prepare =
                                     [](ShakeRequest& t) {
                                         liveEvents(t);
                                         standin::openSignIns(t.account());
                                     },
                                 .open =
                                     [](ShakeRequest& t) {
                                         leaveHome(t);
                                         if (!t.getsBackToWalking()) fail("the sign-in stays open");
                                         nextDay(t);
                                     },
                                 .send = enterHome};
    // The medals that the player wears are told to those who share the camp; the torch medal, held, goes to the first
    // place of the card's showcase on each try.
    table["camp_medals_update"] = {.prepare =
                                       [](ShakeRequest& t) {
                                           standin::setBuildingLevel(t.account(), InfoBuilding::TAG::MONO, 1);
                                           standin::grant(t.account(), {{kTorchMedal, 1}});
                                       },
                                   .open =
                                       [](ShakeRequest& t) {
                                           t.tapRing(kMageTower, 4);
                                           t.tap("frame_user_head.flag_tab[3].unselected");
                                           t.settle();
                                       },
                                   .send =
                                       [](ShakeRequest& t) {
                                           const engine::Vec2 from =
                                               t.centerOf(t.find("frame_user_head.flag_list[1].flag_slot"));
                                           t.press(from);
                                           t.moveTo({from.x + kSideways, from.y});
                                           t.moveTo(t.centerOf(t.find("frame_user_head.editor.flag_list[1]")));
                                           t.release();
                                       }};
}

/// Whether the party stands in the shared stage that a room's members were summoned into.
bool isSummoned() {
    return OnlineCamp::isOnlineStage() && OnlineCamp::inRoom() == OnlineCamp::kSummoned && DungeonScene::running() &&
           Player::current.lock() && !Transition::exists();
}
/// How long the room's countdown and the summon take, in seconds, and a little more.
constexpr double kLongestSummon = 20;
/// The level of a party that beats the tower's first floor.
constexpr int kTowerLevel = 30;

/// Back to the camp from a stage that the party stands in, by its exit.
void ShakeRequest::leaveTheStage(ShakeRequest& t) {
    if (InfoDungeon::isCamp()) return;
    t.tap("frame_dungeon.exitUI.bt_exit");
    t.settle();
    if (t.topPopUp() == "frame_dungeon_exit") {
        t.tap("frame_dungeon_exit.bt_exit");
    } else if (t.topPopUp() == "pop_notice") {
        t.sayYes();
    } else {
        fail("the exit asks nothing; on top is '{}'", t.topPopUp());
    }
    t.awaitParty();
}

/// In the tower's stage with Bob, both summoned from a room where both made ready; there already, or else from the
/// camp, to which a stage of the tower that was left behind gives way first.
void ShakeRequest::intoTheTowerStage(ShakeRequest& t) {
    if (isSummoned()) return;
    leaveTheStage(t);
    roomWithBob(t);
    t.tap("frame_unified_room.bt_ready");
    t.server().ask(bob(t), proto::room_ready{.is_ready = 1});
    if (!t.waitUntil(isSummoned, kLongestSummon)) fail("the room's members are not summoned");
    t.settle();
}

/// The first pack of the stage that is not beaten and stands on the map; else the first not beaten whose room the party
/// has not yet seen, whose monsters come as it walks up to it.
MapEventRef standingPack() {
    const auto& groups = MapEventManager::monsterEventGroup();
    MapEventRef unseen;
    for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
        if (InfoDungeon::getEventInfo(pack->index)->fin != 0) continue;
        const auto group = groups.find(pack->index);
        if (group == groups.end()) {
            if (!unseen) unseen = pack;
        } else if (!Monster::getGroup(group->second).empty()) {
            return pack;
        }
    }
    if (unseen) return unseen;
    fail("every pack of the stage is beaten");
}

// The stage of the tower that a room's members share, summoned into it with Bob: a pack fought there, its health told
// to the other as it falls, and the fight won.
void ShakeRequest::addTowerStage(std::map<std::string, Way>& table) {
    const auto climber = [](ShakeRequest& t) {
        chatReader(t);
        standin::reachLayer(t.account(), 2, 2);
        t.hireVeterans(kTowerLevel);
        GameFixture::hireParty(*bob(t).account(), kTowerLevel);
    };
    const Step fight = [](ShakeRequest& t) { t.engage(standingPack()); };
    const Step won = [](ShakeRequest& t) {
        t.engage(standingPack());
        t.winBattle();
    };
    // The line cut while the party stands in the stage: the reconnect asks to rejoin it.
    table["camp_recover"] = {.prepare = climber, .open = intoTheTowerStage, .send = [](ShakeRequest& t) {
                                 const int before = t.sends_;
                                 t.cutLine();
                                 const auto isRejoined = [&t, before] {
                                     if (t.isShown("pop_conn.conn_pb")) (void)t.tapsWhileShown("pop_conn.conn_pb");
                                     return t.sends_ > before;
                                 };
                                 if (!t.waitUntil(isRejoined, kLongestSummon)) fail("the reconnect does not rejoin");
                             }};
    // A party too weak for the stage falls to its first pack, and watches on.
    table["camp_dieout"] = {.prepare =
                                [](ShakeRequest& t) {
                                    chatReader(t);
                                    standin::reachLayer(t.account(), 2, 2);
                                    t.hireParty(1);
                                    // One hero alone, the others out of the team.
                                    auto& heroes = t.account().state<proto::heroState>().heroes.edit();
                                    for (std::size_t hero = 1; hero < heroes.size(); ++hero) heroes[hero].pos = 0;
                                    GameFixture::hireParty(*bob(t).account(), kTowerLevel);
                                },
                            .open = intoTheTowerStage,
                            .send =
                                [](ShakeRequest& t) {
                                    t.engage(standingPack());
                                    const int before = t.sends_;
                                    if (!t.waitUntil([&t, before] { return t.sends_ > before; }, kLongestBattle))
                                        fail("the party does not fall; on top is '{}'", t.topPopUp());
                                }};
    table["camp_battle_start"] = {.prepare = climber, .open = intoTheTowerStage, .send = fight};
    table["camp_sync_hp"] = {.prepare = climber, .open = intoTheTowerStage, .send = won};
    table["camp_battle_over"] = {.prepare = climber, .open = intoTheTowerStage, .send = won};
    // The summon itself, asked by the stage's entry once both members made ready; each try begins in the camp.
    table["camp_summon"] = {.prepare = climber,
                            .open =
                                [](ShakeRequest& t) {
                                    leaveTheStage(t);
                                    roomWithBob(t);
                                    t.tap("frame_unified_room.bt_ready");
                                },
                            .send =
                                [](ShakeRequest& t) {
                                    t.server().ask(bob(t), proto::room_ready{.is_ready = 1});
                                    if (!t.waitUntil(isSummoned, kLongestSummon)) {
                                        fail("the room's members are not summoned");
                                    }
                                }};
}

// A fox of another player's feeding, at his home, fed with a biscuit by the visitor from its ring.
void ShakeRequest::addVisitFeeding(std::map<std::string, Way>& table) {
    table["pet_feed_visit"] = {.prepare =
                                   [](ShakeRequest& t) {
                                       standin::grant(t.account(), {{kBiscuit, kAFew}});
                                       standin::Account& host = t.server().createAccount("host");
                                       host.state<proto::userInfo>().nickname = "Bob";
                                       const PetId fox = standin::addPet(host, kFox, 2, false);
                                       host.state<proto::petFeedState>().list =
                                           std::vector<proto::petFeedInfo>{{.id = host.id() * 10 + 1,
                                                                            .pos = 1,
                                                                            .pet_id = fox,
                                                                            .start_time = host.now(),
                                                                            .reward_time = host.now(),
                                                                            .feed = 0}};
                                   },
                               .open =
                                   [](ShakeRequest& t) {
                                       visitTheHost(t);
                                       Ref<Npc> fed;
                                       for (const Ref<Npc>& npc : Npc::all()) {
                                           if (npc->npcType == Npc::TYPE::PET && !npc->feedData.isNull()) fed = npc;
                                       }
                                       if (!fed) fail("no pet of the host's feeding stands in his home");
                                       t.walkUpTo(fed);
                                       t.tap("frame_dungeon.nav_pet_feed.button_1");
                                       t.settle();
                                   },
                               .send =
                                   [](ShakeRequest& t) {
                                       t.tap(t.rowWhere<Snack>("frame_pet_feed_feed.flag_list", [](const Snack& snack) {
                                           return snack.base_id == kBiscuit;
                                       }) + ".flag_slot");
                                       t.tap("frame_pet_feed_feed.bt_confirm");
                                   }};
}

// A season that ends while the player is on line, which the next entry of a map settles: the campfire's, which the
// camp's entry asks after, and every try passes the next end of; and the dust season that the player has played,
// which any map's entry asks after, and which is unsettled again before the next try.
void ShakeRequest::addSeasonEnds(std::map<std::string, Way>& table) {
    table["campfire_check_season"] = {
        .open =
            [](ShakeRequest& t) {
                leaveHome(t);
                const double next = RefreshManager::getSection(RefreshManager::TYPE::CAMPFIRE, Time::now()).nextMoment;
                t.passTime(static_cast<std::int64_t>(next - Time::now()) + 1);
            },
        .send =
            [](ShakeRequest& t) {
                enterHome(t);
                leaveHome(t);
            }};
    const auto played = [](ShakeRequest& t) {
        auto& record = standin::seasonRecordOf(t.account(), kDustSeason);
        record.max_level = 2;
        record.season_rewarded = 0;
    };
    table["dust_check_season"] = {
        .prepare =
            [played](ShakeRequest& t) {
                prepareTheDustSeason(t);
                played(t);
            },
        .open =
            [](ShakeRequest& t) {
                leaveHome(t);
                for (const proto::dustSeasonTime& time : *t.server().world().state<proto::dustWorld>().gm_list) {
                    if (time.id == kDustSeason && time.etime >= t.server().now())
                        t.passTime(time.etime - t.server().now() + 1);
                }
            },
        .send = enterHome,
        .between =
            [played](ShakeRequest& t) {
                played(t);
                t.account().push(
                    proto::dust_sync{.list = std::vector{standin::seasonRecordOf(t.account(), kDustSeason)}});
                t.settle();
            }};
}

// An arena fight that the player began on another device and never finished, which the next entry of the camp settles
// as lost. Each try begins one.
void ShakeRequest::addUnfinished(std::map<std::string, Way>& table) {
    table["arena_battle_over_check"] = {.open =
                                            [](ShakeRequest& t) {
                                                leaveHome(t);
                                                proto::arenaInfo& record = t.account().state<proto::arenaInfo>();
                                                record.battle_index_start = record.battle_index_over + 1;
                                                t.account().push(proto::arena_sync{record});
                                                t.settle();
                                            },
                                        .send =
                                            [](ShakeRequest& t) {
                                                enterHome(t);
                                                leaveHome(t);
                                            }};
    // The race, a ranked stage that the player has run, ends; its ranking's rewards are unclaimed again before the
    // next try.
    table["actv_stage_ranking_reward"] = {
        .prepare = liveEvents,
        .open =
            [](ShakeRequest& t) {
                leaveHome(t);
                const auto times = InfoActv::getTime(kRace);
                if (!times) fail("the race is not on");
                if (Time::now() <= static_cast<double>(times->etime))
                    t.passTime(static_cast<std::int64_t>(static_cast<double>(times->etime) - Time::now()) + 1);
            },
        .send =
            [](ShakeRequest& t) {
                enterHome(t);
                leaveHome(t);
            },
        .between =
            [](ShakeRequest& t) {
                for (proto::actvStageRecord& record : t.account().state<proto::actvStageRecords>().list.edit()) {
                    if (record.actv_id != kRace) continue;
                    record.rewarded = 0;
                    t.account().push(proto::actv_stage_sync{.list = std::vector{record}});
                }
                t.settle();
            }};
}

/// How long the keeper takes over the buildings still to be built, in seconds, the view's turns among them.
constexpr double kLongestIntroductions = 120;
/// The feature of the mirror, which its story introduces.
constexpr int kMirrorFeature = 10040;
/// How long the opening story takes to ask a new player's name, in seconds.
constexpr double kLongestOpening = 120;
/// How many times as fast as the server's a fast device clock runs; how long the client takes at most to find it, in
/// seconds of the device's: two stretches of two minutes on the server's clock, and a little more.
constexpr double kFastClock = 3, kLongestSpeedCheck = 800;

/// The items that the camp's entry checks the player has not lost: the precious ones that drop above the level.
constexpr int kPreciousLevel = 5;
constexpr int kPreciousItems[] = {600001, kPlans};

// What the camp's entry reports of the time away: a precious item lost, which the server gives back; a rebate owed,
// claimed on this character; and, on the day's first entry, the likes that other players gave meanwhile, harvested.
// Each try loses the items again, owes the rebate again, and brings three more likes on a new day.
void ShakeRequest::addCampReports(std::map<std::string, Way>& table) {
    const Step intoTheCamp = [](ShakeRequest& t) {
        enterHome(t);
        leaveHome(t);
    };
    table["item_drop_check"] = {
        .prepare = [](ShakeRequest& t) { standin::reachLayer(t.account(), kPreciousLevel, kTopLevel); },
        .open =
            [](ShakeRequest& t) {
                leaveHome(t);
                for (const int item : kPreciousItems) {
                    if (standin::held(t.account(), item) > 0) standin::pay(t.account(), {{item, 1}});
                }
                t.settle();
            },
        .send = intoTheCamp};
    // A rebate that the server owes, which the camp's entry offers to claim on this character until it is.
    const auto owed = [](ShakeRequest& t) {
        proto::rebateOwed& rebate = t.account().state<proto::rebateOwed>();
        rebate.rebate_num = 1;
        rebate.claimed = false;
    };
    table["rebate_req"] = {.prepare = owed,
                           .open =
                               [](ShakeRequest& t) {
                                   leaveHome(t);
                                   if (!t.getsBackToWalking()) fail("the party does not walk in the camp");
                               },
                           .send =
                               [](ShakeRequest& t) {
                                   enterHome(t);
                                   leaveHome(t);
                                   t.sayYes();
                               },
                           .between =
                               [owed](ShakeRequest& t) {
                                   owed(t);
                                   t.account().push(proto::rebate_push{{.rebate_num = 1}});
                                   t.settle();
                               }};
    table["likes_harvest"] = {.open =
                                  [](ShakeRequest& t) {
                                      leaveHome(t);
                                      nextDay(t);
                                      if (!t.getsBackToWalking()) fail("the party does not walk in the camp");
                                      proto::likesInfo& likes = t.account().state<proto::likesInfo>();
                                      likes.likes = likes.likes + kAFew;
                                      likes.likes_offline = likes.likes_offline + kAFew;
                                      t.account().push(proto::likes_sync{likes});
                                      t.settle();
                                  },
                              .send = intoTheCamp};
}

// The account's own form of the login screen, where no channel logs the player in: a name and a password, or a new
// account registered there. Either enters the camp once the loading is done.
void ShakeRequest::addAccountForms(std::map<std::string, Way>& table) {
    const auto fillIn = [](ShakeRequest& t, const std::string& form, bool isNew) {
        t.typeInto(form + ".eb_username", "ada");
        t.typeInto(form + ".eb_password", "secret");
        if (isNew) t.typeInto(form + ".eb_password_confirm", "secret");
        t.tap(form + (isNew ? ".register_pb" : ".login_pb"));
        if (t.waitUntil([] { return global.loginLoadOver; })) {
            ASSERT_TRUE(t.logsInByTheScreen());
        }
    };
    table["auth_login"] = {.prepare =
                               [](ShakeRequest& t) {
                                   standin::Account& ada = t.server().createAccount("ada");
                                   ada.state<proto::loginSecret>() = {.salt = "salt",
                                                                      .hash = Md5::hex("salt" + Md5::hex("secret"))};
                                   GameFixture::prepareForCamp(ada);
                               },
                           .send = [fillIn](ShakeRequest& t) { fillIn(t, "frame_login.pop_login", false); },
                           .isAtLogin = true};
    table["auth_register"] = {.prepare =
                                  [](ShakeRequest& t) {
                                      t.server().onNewAccount(
                                          [](standin::Account& account) { GameFixture::prepareForCamp(account); });
                                  },
                              .send =
                                  [fillIn](ShakeRequest& t) {
                                      t.tap("frame_login.pop_login.goregister_pb");
                                      t.settle();
                                      fillIn(t, "frame_login.pop_register", true);
                                  },
                              .isAtLogin = true};
}

// A fox whose codex entry the server has lost: the login screen, once ready, finds it in the models and asks the
// server to record it again.
void ShakeRequest::addLoginChecks(std::map<std::string, Way>& table) {
    // A new player, whom the opening story asks for a name once it has shown the camp.
    table["user_nickname"] = {.prepare =
                                  [](ShakeRequest& t) {
                                      t.config.set("is_sdk_login", true);
                                      t.account().state<proto::userInfo>().nickname = "";
                                      t.account().state<proto::guideInfo>().guide_id = 0;
                                  },
                              .send =
                                  [](ShakeRequest& t) {
                                      ASSERT_TRUE(t.logsInByTheScreen());
                                      const engine::Size view = engine::Director::viewSize();
                                      const auto isAsked = [&] {
                                          if (t.topPopUp() == "frame_nickname") return true;
                                          // Its aside and the keeper's words each go on at a tap.
                                          if (DramaManager::opening)
                                              t.tap(engine::Vec2{view.width / 2, view.height / 2});
                                          return false;
                                      };
                                      if (!t.waitUntil(isAsked, kLongestOpening))
                                          fail("the opening asks for no name; on top is '{}'", t.topPopUp());
                                      t.settle();
                                      t.typeInto("frame_nickname.eb_nickname", "Ember");
                                      t.tap("frame_nickname.confirm_pb");
                                      t.settle();
                                  },
                              .isAtLogin = true};
    table["manual_recover"] = {
        .prepare =
            [](ShakeRequest& t) {
                t.config.set("is_sdk_login", true);
                standin::addPet(t.account(), kFox, 2, false);
                std::erase_if(t.account().state<proto::manualState>().entries.edit(),
                              [](const proto::manualInfo& entry) { return entry.type == InfoManual::TYPE::PET; });
            },
        .send = [](ShakeRequest& t) { ASSERT_TRUE(t.logsInByTheScreen()); },
        .isAtLogin = true};
}

/// The free lesson that a finished tutorial records at the next map entry, where an older account lacks it: how to
/// revive a companion from the quick slots.
constexpr int kRevivalLesson = 28;
/// The tutorial's step before its party of three, which the camp's entry finishes where the team is full already.
constexpr int kFirstCompanionStep = 1020;

// What the tutorial leaves to the camp's entry and to the head's chips: a lesson recorded, a step finished where the
// team meets it, and the egg that the tutorial gave, hatched and taken. Each try puts the record back.
void ShakeRequest::addTutorialEnds(std::map<std::string, Way>& table) {
    const Step intoTheCamp = [](ShakeRequest& t) {
        enterHome(t);
        leaveHome(t);
    };
    const auto unrecorded = [](ShakeRequest& t) {
        const auto [field, mask] = InfoGuide::freeBitOf(kRevivalLesson);
        auto& bits = t.account().state<proto::guideInfo>().free[field];
        bits = *bits & ~mask;
        proto::guide_sync change;
        change.free[field] = bits;
        t.account().push(change);
        t.settle();
    };
    table["guide_free_finish"] = {.open =
                                      [unrecorded](ShakeRequest& t) {
                                          leaveHome(t);
                                          unrecorded(t);
                                      },
                                  .send = intoTheCamp,
                                  .between = unrecorded};
    const auto beforeTheParty = [](ShakeRequest& t) {
        t.account().state<proto::guideInfo>().guide_id = kFirstCompanionStep;
        t.account().push(proto::guide_sync{{.guide_id = kFirstCompanionStep}});
        t.settle();
    };
    table["guide_finish"] = {.open =
                                 [beforeTheParty](ShakeRequest& t) {
                                     leaveHome(t);
                                     beforeTheParty(t);
                                 },
                             .send = intoTheCamp,
                             .between = beforeTheParty};
    const auto hatched = [](ShakeRequest& t) {
        proto::guideInfo& guide = t.account().state<proto::guideInfo>();
        guide.pet_state = InfoGuide::PetState::kHatching;
        guide.pet_time = t.account().now() - 1;
    };
    table["guide_pet_get"] = {.prepare = hatched,
                              .send = tapOn("frame_dungeon.headUI.com_guide_pet.bg"),
                              .between = [hatched](ShakeRequest& t) {
                                  hatched(t);
                                  const proto::guideInfo& guide = t.account().state<proto::guideInfo>();
                                  t.account().push(
                                      proto::guide_sync{{.pet_state = guide.pet_state, .pet_time = guide.pet_time}});
                                  t.settle();
                              }};
}

/// Into the camp from the home, where the keeper holds the party as soon as the camp stands: the player reads each of
/// the camp's introductions on until they are reported.
void ShakeRequest::readOnIntoTheCamp(ShakeRequest& t) {
    const int before = t.sends_;
    enterHome(t);
    const Ref<DungeonScene> home = DungeonScene::running();
    t.tap("frame_dungeon.homeUI.top.bt_exit");
    std::size_t besideTaps = 0;
    const auto isTold = [&] {
        const bool isInCamp = DungeonScene::running() != home && InfoDungeon::isCamp() && !Transition::exists();
        if (isInCamp && PlayerHold::isHeldBy({PlayerHold::Kind::Hint})) t.tapBeside(besideTaps);
        return t.sends_ > before;
    };
    if (!t.waitUntil(isTold, kLongestIntroductions)) fail("the camp's entry introduces nothing");
}

// The keeper's word on each building still to be built, once a day at the camp's entry: the view turns to each, the
// player reads the word, and the view turns back, which tells the server. Before each try the last word is a day old.
// And the story of a feature newly open.
void ShakeRequest::addIntroductions(std::map<std::string, Way>& table) {
    const auto dayOld = [](ShakeRequest& t) {
        standin::introduceBuildings(t.account(), t.account().now() - kDay - 1);
        t.account().push(proto::building_sync{.list = t.account().state<proto::buildingState>().list});
        t.settle();
    };
    // A device whose clock runs fast: the server's goes on at a third of its pace, and its heartbeats show the client
    // that the device's runs ahead, which the client reports. The client's own reckoning of the server's time is put
    // right again after it.
    table["user_report"] = {.send = [](ShakeRequest& t) {
        const int before = t.sends_;
        const double deviceStart = engine::clock::monotonic();
        const auto serverStart = static_cast<double>(t.server().now());
        const auto isReported = [&] {
            t.server().setTime(serverStart + (engine::clock::monotonic() - deviceStart) / kFastClock);
            return t.sends_ > before;
        };
        const bool isSent = t.waitUntil(isReported, kLongestSpeedCheck);
        Time::setServerTime(static_cast<double>(t.server().now()), Time::getTimezoneOffset());
        t.settle();
        if (!isSent) fail("the client reports no clock that runs fast");
    }};
    // The mirror, open from the abyss's second layer, is introduced by its story at the camp's entry; before each try
    // the server forgets that it was.
    const auto unintroduced = [](ShakeRequest& t) {
        const proto::functionInfo mirror{.tag = kMirrorFeature, .guided = 0};
        std::erase_if(t.account().state<proto::functionList>().list.edit(),
                      [](const proto::functionInfo& feature) { return feature.tag == kMirrorFeature; });
        t.account().push(proto::function_sync{{.list = std::vector{mirror}}});
        t.settle();
    };
    table["function_guide"] = {.prepare = [](ShakeRequest& t) { standin::reachLayer(t.account(), 2, 2); },
                               .open =
                                   [unintroduced](ShakeRequest& t) {
                                       leaveHome(t);
                                       unintroduced(t);
                                   },
                               .send = readOnIntoTheCamp,
                               .between = unintroduced};
    table["building_guide"] = {.open =
                                   [dayOld](ShakeRequest& t) {
                                       leaveHome(t);
                                       dayOld(t);
                                   },
                               .send = readOnIntoTheCamp,
                               .between = dayOld};
}

// A fox of the player's feeding, fed by Bob at the player's home while the player is in the camp; the home's entry
// checks what visitors fed. Bob feeds it again before each try.
void ShakeRequest::addVisitorsFeeding(std::map<std::string, Way>& table) {
    table["pet_feed_check"] = {.prepare =
                                   [](ShakeRequest& t) {
                                       const PetId fox = standin::addPet(t.account(), kFox, 2, false);
                                       t.account().state<proto::petFeedState>().list =
                                           std::vector<proto::petFeedInfo>{{.id = t.account().id() * 10 + 1,
                                                                            .pos = 1,
                                                                            .pet_id = fox,
                                                                            .start_time = t.account().now(),
                                                                            .reward_time = t.account().now(),
                                                                            .feed = 0}};
                                   },
                               .open =
                                   [](ShakeRequest& t) {
                                       leaveHome(t);
                                       standin::Client& other = bob(t);
                                       standin::grant(*other.account(), {{kBiscuit, 1}});
                                       postOrFail(t, other,
                                                  proto::pet_feed_visit{.id = t.account().id() * 10 + 1,
                                                                        .pet_base_id = kFox,
                                                                        .item_id = kBiscuit,
                                                                        .user_id = t.account().id()});
                                       t.settle();
                                   },
                               .send = enterHome};
}

void ShakeRequest::addWithOthers(std::map<std::string, Way>& table) {
    using AddWays = void (*)(std::map<std::string, Way>&);
    for (const AddWays addWays :
         {&addGuildBase, &addGuildRequests, &addGuildMembers, &addDustEditor, &addChatLinks, &addChatDuels,
          &addChatReports, &addWildRoom, &addTowerStage, &addVisitFeeding, &addVisitorsFeeding}) {
        addWays(table);
    }
}

void ShakeRequest::addOnConditions(std::map<std::string, Way>& table) {
    // The dust season's commissions, whose day has turned since they were last seen, are drawn anew as its notes open.
    table["dust_achieve_refresh"] = {.prepare = prepareTheDustSeason,
                                     .open =
                                         [](ShakeRequest& t) {
                                             nextDay(t);
                                             if (!t.getsBackToWalking()) fail("the party does not walk");
                                         },
                                     .send = dustNotes(2)};
    // The top-up event, paid enough for every gift and none claimed, is over: the camp's entry claims them while its
    // shop is still open. Before the next try they are unclaimed again.
    const auto paid = [](ShakeRequest& t) {
        auto& records = t.account().state<proto::chargeState>();
        for (proto::chargeInfo& record : records.list.edit()) {
            record.total_pay_100 = kPlenty;
            record.gift_record = 0;
        }
        t.account().push(proto::charge_sync{.list = records.list});
        t.settle();
    };
    table["charge_gift_recover"] = {
        .prepare = liveEvents,
        .open =
            [paid](ShakeRequest& t) {
                leaveHome(t);
                paid(t);
                const auto times = InfoActv::getTime(kTopUp);
                if (!times) fail("the top-up event is not on");
                if (Time::now() <= static_cast<double>(times->etime)) {
                    t.passTime(static_cast<std::int64_t>(static_cast<double>(times->etime) - Time::now()) + 1);
                }
                if (!t.getsBackToWalking()) fail("the party does not walk");
            },
        .send =
            [](ShakeRequest& t) {
                enterHome(t);
                leaveHome(t);
            },
        .between = paid};
    addMapEntries(table);
    addSeasonEnds(table);
    addUnfinished(table);
    addCampReports(table);
    addIntroductions(table);
    addLoginChecks(table);
    addAccountForms(table);
    addServerLines(table);
    addTutorialEnds(table);
}

// The story of a run: the mission of the abyss's third layer, whose scene stands in for the first fight on the
// grove that the layer then takes, with a vision, words to tap on and a fight of its own. Each try enters the layer
// afresh from the camp, and walks into its first pack; between the tries the server forgets the checkpoints, and
// tells the player.
void ShakeRequest::addStoryMission(std::map<std::string, Way>& table) {
    table["mission_finish"] = {.prepare =
                                   [](ShakeRequest& t) {
                                       standin::reachLayer(t.account(), kMissionLayer, kMissionLayer);
                                       t.hireParty(kMissionParty);
                                   },
                               .open = intoTheMissionsLayer,
                               .send = playTheMissionsScene,
                               .between = forgetTheMissionsCheckpoints};
}

void ShakeRequest::intoTheMissionsLayer(ShakeRequest& t) {
    // Out of a run by its exit strip, safely where the layer is safe or a stone takes the party home, and the
    // screen of what it brought back.
    if (!InfoDungeon::isCamp()) {
        const std::string safely = "frame_dungeon.exitUI.bt_exit_tp";
        t.tap(t.isShown(safely) ? safely : "frame_dungeon.exitUI.bt_exit");
        t.settle();
        t.tap(t.topPopUp() + ".bt_exit");
        if (!t.waitUntil([&t] { return t.topPopUp() == "frame_dungeon_result"; })) fail("the run does not end");
        t.settle();
        t.awaitMap([&t] { t.tap("frame_dungeon_result.bt_confirm"); });
        PopManager::closeAll();
        t.settle();
    }
    t.openAbyssMap();
    t.tap(t.rowWhere<InfoDungeon::Entrance>("frame_abyss.flag_list", [](const InfoDungeon::Entrance& entrance) {
        return entrance.csv.integer("layer") == kMissionLayer && !entrance.isAkasa;
    }) + ".bg");
    t.settle();
    // A layer above the deepest reached is entered by the screen that offers to speed its fights up.
    const std::string entry = t.topPopUp();
    t.awaitMap([&] { t.tap(entry + ".bt_enter"); });
}

void ShakeRequest::playTheMissionsScene(ShakeRequest& t) {
    const MapEventRef pack = openEvent(t, "monster");
    const auto monsters = [&] { return Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped)); };
    const auto isMet = [] { return DramaManager::opening || Map::current->isBattle(); };
    t.walkTo(MapEventManager::getEventCenter(pack), [&] { return isMet() || !monsters().empty(); });
    for (int step = 0; step < kStepsToAPack && !isMet(); ++step) {
        const MapPoint goal = monsters().at(0)->position();
        t.walkTo(goal, [&] { return isMet() || Player::current->getRange(goal) < 2 * Map::current->ptPerTile; });
        t.frames(kFramesBetweenSteps);
    }
    if (DramaManager::playingName() != kMissionScene) fail("the pack is met without the mission's scene");
    const int before = t.sends_;
    const engine::Size view = engine::Director::viewSize();
    const auto isReported = [&] {
        if (POP_dialog::isOpening()) t.tap(engine::Vec2{view.width / 2, view.height / 2});
        return t.sends_ > before;
    };
    if (!t.waitUntil(isReported, kLongestBattle)) fail("the scene does not end with its checkpoint reported");
}

void ShakeRequest::forgetTheMissionsCheckpoints(ShakeRequest& t) {
    const int mission = CsvParser::getFilteredData("mission", {{"abyss_layer", kMissionLayer}}).id();
    auto& marks = t.account().state<proto::missionInfo>();
    for (int checkpoint = 1; checkpoint <= InfoMission::kCheckpoints; ++checkpoint) {
        const BitUtil::Place place =
            BitUtil::split(InfoMission::kBitsPerWord, InfoMission::getRecordID(mission, checkpoint));
        marks.record[place.section] = BitUtil::setBitByIndex(marks.record.get(place.section), place.position, 0);
    }
    t.account().push(proto::mission_sync{marks});
    t.settle();
}

std::vector<std::string> ShakeRequest::names() {
    std::vector<std::string> found;
    for (const auto& [name, way] : ways()) found.push_back(name);
    return found;
}

/// Whether the server can refuse it: a bare request's reply has no `err`.
bool isRefusable(const std::string& name) {
    for (const wire::SchemaMessage* message : net::protocol().clientToServer().messages()) {
        if (message->name != name) continue;
        return message->response && std::ranges::any_of(message->response->fields, [](const wire::SchemaField& field) {
                   return field.name == "err";
               });
    }
    return false;
}

class ShakeRequests : public ShakeFixture {};

// The requests that the cases below send, and the faults that each can meet, for `./shake`.
TEST_F(ShakeRequests, List) {
    for (const std::string& name : ShakeRequest::names()) {
        fmt::print("shake: directed {} cut_before cut_after{}\n", name, isRefusable(name) ? " refuse" : "");
    }
}

TEST_P(ShakeRequest, Meets) {
    const auto [askedKind, asked] = askedFault();
    const std::string kind = askedKind.empty() ? "refuse" : askedKind;
    ASSERT_TRUE(faults().contains(kind)) << "no fault is called " << kind;
    ASSERT_TRUE(kind != "refuse" || isRefusable(GetParam())) << "the server cannot refuse " << GetParam();
    ASSERT_TRUE(asked.empty() || asked == GetParam()) << "this case sends " << GetParam() << ", not " << asked;
    const Way& way = ways().at(GetParam());
    if (way.prepare) way.prepare(*this);
    if (way.isAtLogin) {
        prepareForCamp(account());
        arm(faults().at(kind));
        launch();
        way.send(*this);
        ASSERT_GT(sends_, 0) << "the login sent no " << GetParam();
        EXPECT_TRUE(getsBackToWalking()) << "after " << kind << " of " << GetParam();
        return;
    }
    standInCamp();
    arm(faults().at(kind));
    ASSERT_TRUE(sendsOnce(way)) << "the touches sent no " << GetParam();
    fmt::print("shake: {} met {}\n", kind, GetParam());
    if (way.mayFallBackToTheLogin && waitUntil([] { return MyApp::sceneName() == "LoginScene"; })) {
        ASSERT_TRUE(logsInByTheScreen()) << "after " << kind << " of " << GetParam();
    }
    ASSERT_TRUE(getsBackToWalking()) << "after " << kind << " of " << GetParam();
    // The way back may send it again itself, and have it answered: then nothing of the fault holds it back.
    if (sends_ > faulted_) return fmt::print("shake: {} was sent again on the way back\n", GetParam());
    if (way.between) way.between(*this);
    EXPECT_TRUE(sendsOnce(way)) << "after " << kind << ", the touches send no " << GetParam() << " again; on top is '"
                                << topPopUp() << "', and the screen says: " << StringUtil::join(visibleTexts(), " | ");
    EXPECT_TRUE(getsBackToWalking()) << "after " << GetParam() << " was sent again";
    if (HasFailure()) fmt::print("shake: the requests were {}\n", fmt::join(requestNames(), " "));
}

INSTANTIATE_TEST_SUITE_P(Directed, ShakeRequest, testing::ValuesIn(ShakeRequest::names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
}
