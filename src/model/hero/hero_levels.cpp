/*
 * Works out job chains, levels, experience and skill ids. The jobs of a hero are linked forward by
 * next_job in "hero"; a reverse map built from those links gives the way back to the first job.
 * Hero levels run on through the whole chain, while the shown ones start again with each job.
 * Experience per level comes from "hero_base_num", and skill ids are a first id plus one decimal
 * digit for each branch taken.
 */
#include "model/hero/info_hero.h"

#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/dungeon/dungeon_where.h"
#include "runtime/cache_data.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"

#include <algorithm>

namespace InfoHero {
namespace {

/// From a job's id to the id of the job that leads to it.
using PreviousJobs = std::map<int, int>;

/// Kept under both keys that the rest of the game looks it up by; the two hold the same map.
const PreviousJobs& previousJobs() {
    constexpr std::string_view kKey = "InfoHero_preJobCache";
    constexpr std::string_view kHeroKey = "InfoHero_preHeroCache";
    if (!CacheData::find(kKey)) {
        PreviousJobs previous;
        for (const Row& job : CsvParser::getCsvRaw("hero")) {
            // The sheet links only forward, so the pair is stored reversed. Were two jobs to name
            // the same next_job, the later row would win.
            if (job.isSet("next_job")) previous[job.integer("next_job")] = job.id();
        }
        // The copy has to come before the move below, which gives up the contents of `previous`.
        CacheData::set(kHeroKey, previous);
        CacheData::set(kKey, std::move(previous));
    }
    return *CacheData::get<PreviousJobs>(kKey);
}

Row firstJob(const heroInfo& hero) {
    return CsvParser::getCsvData("hero", getBaseJob(hero.base_id));
}

/// Absent after the last job of a chain.
Row nextJob(const Row& job) {
    return job.isSet("next_job") ? CsvParser::getCsvData("hero", job["next_job"]) : nullptr;
}

/// The experience that leads from `level` to the next; absent for a level that the sheet lacks.
std::optional<std::int64_t> expOfLevel(int level) {
    const Row row = CsvParser::findCsvData("hero_base_num", level);
    return row ? std::optional(row.integer64("exp")) : std::nullopt;
}

int tavernLevelCap() {
    return InfoBuilding::getBuildingData(InfoBuilding::TAG::TAVERN).current.integer("value1");
}

/// The digits that the branches of job levels 1 to `jobLevel` add to a skill id, the first in the units.
int branchDigits(int jobLevel, const std::function<int(int)>& branchAt) {
    // Runs from the highest level down so that level 1 ends in the units: branch 2 at level 1 and
    // branch 1 at level 2 give 1, then 1 * 10 + 2 = 12. Job level 0 adds nothing.
    int digits = 0;
    for (int level = jobLevel; level >= 1; --level) digits = digits * 10 + branchAt(level);
    return digits;
}

int chosenDigits(const heroInfo& hero, int jobLevel) {
    return branchDigits(jobLevel, [&](int level) { return getBranch(hero, level); });
}

/// What a stage that is not open yet offers, as if branch 1 had been taken all the way; absent past the last stage.
std::optional<std::string> describeLockedStage(int firstSkill, int stage) {
    const auto skillOf = [&](int branch) {
        // Stage 2 looks up firstSkill + 11 for branch 1 and firstSkill + 21 for branch 2, as the
        // earlier level counts as branch 1 in both.
        const int digits = branchDigits(stage, [&](int level) { return level == stage ? branch : 1; });
        return CsvParser::findCsvData("skill", firstSkill + digits);
    };
    const Row first = skillOf(1);
    const Row second = skillOf(2);
    if (!first) return std::nullopt;
    // Without a second branch there is nothing to choose, so the plain description is used.
    if (!second) return first.text("desc");

    const std::string line = getSrcText("分支{1}：{2}");
    return StringUtil::replace(line, 1, first.text("desc_advance")) + "\n" +
           StringUtil::replace(line, 2, second.text("desc_advance"));
}

}

std::vector<int> getJobTree(int baseID) {
    std::vector<int> chain{baseID};
    // Walks back through the previous jobs and puts each in front, so with jobs 1, 2, 3 in a
    // chain, job 2 gives {1, 2} and nothing after it. The count test ends the walk if the links
    // ever form a circle.
    for (Row job = getPreJob(baseID); job && std::ranges::count(chain, job.id()) == 0; job = getPreJob(job.id())) {
        chain.insert(chain.begin(), job.id());
    }
    return chain;
}

int getBaseJob(int baseID) {
    // The chain holds at least baseID itself, so front() has something to return.
    return getJobTree(baseID).front();
}

Row getPreJob(int baseID) {
    const auto found = previousJobs().find(baseID);
    return found != previousJobs().end() ? CsvParser::getCsvData("hero", found->second) : nullptr;
}

Row getJobLevelCSV(int baseID, int jobLevel) {
    // First goes back while the job is too high, then forward while it is too low. The row is
    // absent if the chain ends before the wanted level is met.
    Row job = CsvParser::getCsvData("hero", baseID);
    while (job && jobLevel < job.integer("job_level")) job = getPreJob(job.id());
    while (job && job.integer("job_level") < jobLevel) job = nextJob(job);
    return job;
}

Progress getExp(const heroInfo& hero) {
    const Row job = getJob(hero);
    const int jobCap = job.integer("lv_max");
    const int tavernCap = tavernLevelCap();
    // The previous job's lv_max is also the first level of this one. If that is 20, then 19 levels
    // lie before, and hero level 20 is shown as 1. Any job with a job_level above 0 must therefore
    // have a previous job.
    const int levelsBefore = job.integer("job_level") > 0 ? getPreJob(hero.base_id).integer("lv_max") - 1 : 0;

    Progress progress;
    progress.exp = hero.exp;
    progress.expNeeded = expOfLevel(hero.level).value_or(0);
    progress.level = hero.level;
    progress.levelMax = std::min(jobCap, tavernCap);
    progress.shownLevel = progress.level - levelsBefore;
    progress.shownJobMax = jobCap - levelsBefore;
    // A fixed team shows the job's own limit and leaves the tavern out.
    progress.shownLevelMax = InfoDungeon::isFixedTeam() ? progress.shownJobMax : progress.levelMax - levelsBefore;
    // Comes last because it overwrites the shown numbers: above the peak level they count within
    // the current star.
    if (isPeak(hero)) {
        const PeakStep step = getPeakCSV(hero.level);
        progress.shownLevel = step.row.integer("level");
        progress.shownLevelMax = step.starLevelMax;
    }
    return progress;
}

bool checkExpFull(HeroId id) {
    const HeroRef hero = getHero(id);
    // The same limit as levelMax in getExp. An unknown hero is not full.
    return hero && hero->level >= std::min(getJob(*hero).integer("lv_max"), tavernLevelCap());
}

Tier getFinalLevel(const heroInfo& hero, int level, bool isUpper) {
    Row job = firstJob(hero);
    Tier tier{level, job.integer("job_level")};
    // With isUpper, a level equal to lv_max already belongs to the next job. For lv_max 20 in job
    // level 0, level 20 gives {1, 1}, but {20, 0} without isUpper; level 25 gives {6, 1} either
    // way. The last job is not excepted, so the job level can come out one above the chain's last.
    for (; job && level >= job.integer("lv_max") + (isUpper ? 0 : 1); job = nextJob(job)) {
        tier = {level - job.integer("lv_max") + 1, job.integer("job_level") + 1};
    }
    return tier;
}

int getJoblevel(const heroInfo& hero, int level) {
    Row job = firstJob(hero);
    int jobLevel = job.integer("job_level");
    // A level equal to lv_max counts as the next job, but only if there is one, so the result
    // stays within the chain.
    for (; job && level >= job.integer("lv_max") && job.isSet("next_job"); job = nextJob(job)) {
        jobLevel = job.integer("job_level") + 1;
    }
    return jobLevel;
}

std::int64_t getExpTotal(int level, std::int64_t exp) {
    // Adds up the levels already passed. If levels 1 and 2 need 100 and 150, level 3 with 20 gives
    // 270. Levels beyond the sheet add nothing.
    for (int passed = 1; passed < level && expOfLevel(passed); ++passed) exp += *expOfLevel(passed);
    return exp;
}

Experience getTotalLevel(std::int64_t exp) {
    int level = 1;
    // The reverse of getExpTotal: 270 pays 100 and 150 and leaves level 3 with 20. At the end of
    // the sheet the rest stays in exp and the need is given as 0.
    for (; expOfLevel(level) && *expOfLevel(level) <= exp; ++level) exp -= *expOfLevel(level);
    return {level, exp, expOfLevel(level).value_or(0)};
}

Experience getExpAdded(int startLevel, std::int64_t startExp, std::int64_t exp) {
    // Normal experience does not lead past the peak level, nor past the last row of the sheet.
    const int cap = std::min(GameConfig::hero_peak_level, CsvParser::getMaxID("hero_base_num").value_or(0));
    Experience result{startLevel, startExp + exp, expOfLevel(startLevel).value_or(0)};
    // With needs of 100 and 150, level 1 holding 50 and gaining 120 has 170, pays 100 and ends at
    // level 2 with 70 of 150. On reaching the cap the loop stops and the surplus stays in exp.
    while (result.expNeeded <= result.exp) {
        result.exp -= result.expNeeded;
        if (++result.level >= cap) break;
        result.expNeeded = expOfLevel(result.level).value_or(0);
    }
    return result;
}

std::int64_t getExpDiff(int startLevel, std::int64_t startExp, int endLevel, std::int64_t endExp) {
    std::int64_t sum = 0;
    std::int64_t held = startExp;
    // The experience held at the start is taken off once, in the first level passed. With needs of
    // 100 and 150, going from level 1 with 30 to level 3 with 20 gives 70 + 150 + 20 = 240. Within
    // one level the loop does not run, and the subtraction happens in the return.
    for (int level = startLevel; level < endLevel; ++level)
        sum += expOfLevel(level).value_or(0) - std::exchange(held, 0);
    return sum + endExp - held;
}

Stars getStar(const heroInfo& hero) {
    if (isPeak(hero)) return {STAR_TYPE::PEAK, getPeakCSV(hero.level).row.integer("star")};
    // Job levels start at 0, stars at 1.
    return {STAR_TYPE::NORMAL, getJob(hero).integer("job_level") + 1};
}

ArtifactGate isArtifactReady(const heroInfo& hero) {
    const int level = CsvParser::getConfig("artifact_open_level").integer();
    // The job level a hero would have at the opening level, where exactly lv_max counts as the
    // next job. The hero's present job must have reached it; its level alone is not enough.
    const int jobLevel = getFinalLevel(hero, level, true).jobLevel;
    return {jobLevel <= getJob(hero).integer("job_level"), jobLevel};
}

int getBranch(const heroInfo& hero, int jobLevel) {
    const auto chosen = proto::getField(hero, fmt::format("skill_enc_{}", jobLevel)).integer();
    // A branch not yet chosen is stored as 0 and counts as branch 1.
    return chosen != 0 ? static_cast<int>(chosen) : 1;
}

int getSkill(const heroInfo& hero) {
    const Row job = getJob(hero);
    // With skill_id 1000 at job level 2, branch 2 and then branch 1 give 1012.
    return job.integer("skill_id") + chosenDigits(hero, job.integer("job_level"));
}

int getActiveSkill(const heroInfo& hero) {
    return getSkill(hero);
}

int getSkillByPos(const heroInfo& hero, int /*pos*/) {
    return getSkill(hero);
}

int getSwitchSkill(const heroInfo& hero, int index) {
    return getJob(hero).integer({"switch_skill_", index});
}

std::vector<SkillDesc> getSkillDescList(int skillID, const heroInfo* hero) {
    const int jobLevel = hero ? getJob(*hero).integer("job_level") : 0;
    // Going through base_id lets the caller pass the skill of any stage.
    const int firstSkill = CsvParser::getCsvData("skill", skillID).integer("base_id");

    std::vector<SkillDesc> stages;
    for (int stage = 0; stage <= jobLevel; ++stage) {
        // Open stages follow the hero's own branches. Without a hero only stage 0 is open, and the
        // rest are listed as locked.
        const int id = firstSkill + (hero ? chosenDigits(*hero, stage) : 0);
        stages.push_back({true, CsvParser::getCsvData("skill", id).text("desc")});
    }
    // Ends at the first stage that has no skill for branch 1.
    for (int stage = jobLevel + 1; const auto desc = describeLockedStage(firstSkill, stage); ++stage) {
        stages.push_back({false, *desc});
    }
    return stages;
}

int getCardTotal(const heroInfo& hero) {
    return getJob(hero).integer("equip_card");
}

std::optional<int> getCardOpenJobLevel(const heroInfo& hero, int pos) {
    for (Row job = firstJob(hero); job; job = nextJob(job)) {
        // The earliest job with enough slots decides; the result is absent if no job of the chain
        // has that many.
        if (job.integer("equip_card") >= pos) return job.integer("job_level");
    }
    return std::nullopt;
}

std::optional<int> getFreeCardPos(const heroInfo& hero) {
    for (int pos = 1; pos <= getCardTotal(hero); ++pos) {
        if (!InfoCard::getCardOnHero(hero.id, pos)) return pos;
    }
    return std::nullopt;
}

}
