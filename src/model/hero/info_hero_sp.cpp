/*
 * Tracks how far each story line has been finished and works out which stories are open or ready
 * to claim. A line's record names a single finished story, and the ones before it are found by
 * walking backwards through links that init builds from the story table. The open and finished
 * checks therefore need init to have run, and a query or push to have filled the progress.
 */
#include "model/hero/info_hero_sp.h"

#include "model/dungeon/dungeon_terrain.h"
#include "model/hero/info_hero.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "ui/transition.h"

namespace InfoHeroSp {
namespace {

RecordStore<proto::heroSpInfo, &proto::heroSpInfo::base_id> lines;
std::map<int, int> predecessors;

/// 0 for the first story of a line.
int storyBefore(int storyID) {
    const auto found = predecessors.find(storyID);
    return found != predecessors.end() ? found->second : 0;
}

}

void init() {
    Connection::listen<proto::hero_sp_sync>(sync);
    for (const Row& story : CsvParser::getCsvRaw("hero_story")) {
        // The table links forwards, the map backwards: if story 1 has `next` 2, the entry is 2 to
        // 1. A story that no other leads to gets no entry, which storyBefore reports as 0.
        if (story.isSet("next")) predecessors[story.integer("next")] = story.id();
    }
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto load = [=](const auto& reply) {
        onQuery(reply);
        onSuccess();
    };
    Connection::request(proto::hero_sp_query{}, load, onFailure);
}

void onQuery(const proto::hero_sp_query::Reply& reply) {
    lines.replace(reply.list);
}

void sync(const proto::hero_sp_sync& push) {
    lines.merge(push.list);
    ManagerInfo::dataChange(InfoHeroSp::kTopic);
}

void getReward(HeroId heroID, int storyID, OnReply<proto::hero_sp_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::hero_sp_reward{.hero_id = heroID, .story_id = storyID}, onSuccess, onFailure);
}

void enterStory(HeroId heroID, int storyID, Callback<void(const proto::heroStoryDungeon&)> onSuccess,
                OnError onFailure) {
    const auto leave = [=](const auto& reply) {
        // Copied out of the reply, since the callback handed to the transition can run after
        // `reply` is gone.
        const proto::heroStoryDungeon dungeon = reply.dungeon_result;
        const auto [title, subtitle] =
            InfoDungeon::getTitle(dungeon.type, dungeon.dungeon_id, dungeon.quest_id, dungeon.abyss_seed);
        Transition::setTitle(title, subtitle);
        Transition::leave([=] { onSuccess(dungeon); });
    };
    Connection::request(proto::hero_sp_story{.hero_id = heroID, .story_id = storyID}, leave, onFailure);
}

bool isStoryOpen(int storyID) {
    const int before = storyBefore(storyID);
    return before == 0 || isStoryFin(before);
}

bool isStoryFin(int storyID) {
    const auto line = lines.find(CsvParser::getCsvData("hero_story", storyID).integer("sp_id"));
    if (!line) return false;
    // With the chain 1, 2, 3 and a `story_id` of 2, the walk visits 2 and 1, so 3 is not finished.
    // A `story_id` of 0 skips the loop. The links must not form a ring, or the walk might not end.
    for (int finished = line->story_id; finished != 0; finished = storyBefore(finished)) {
        if (finished == storyID) return true;
    }
    return false;
}

int countRedotStory(int storyID) {
    if (!isStoryOpen(storyID) || isStoryFin(storyID)) return 0;
    const Row story = CsvParser::getCsvData("hero_story", storyID);
    // The highest-level hero of the line decides, not the one on screen, so heroes with the same
    // story list get the same count.
    const HeroRef hero = InfoHero::getTopLevelSP(story.integer("sp_id"));
    return hero && InfoHero::getJob(*hero).integer("job_level") >= story.integer("job_level") ? 1 : 0;
}

int countRedotHero(const proto::heroInfo& hero) {
    int count = 0;
    for (const Row& story : InfoHero::getSpStoryList(hero)) count += countRedotStory(story.id());
    return count;
}

}
