#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/manual.h"
#include "rules/attr_set.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace proto {
struct artifactInfo;
struct equipInfo;
struct heroInfo;
struct petInfo;
}

/// The codex of the special heroes, weapons, pets, avatars and artifacts that the player has owned, and the bonuses
/// that it gives every hero. Changes are told as "manual", without ids.
namespace InfoManual {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"manual"};

namespace TYPE {
enum : int { SP = 1, WEAPON, PET, AVATAR, ARTIFACT };
}

using EntryRef = Ref<const proto::manualInfo>;

// ---- Entries (info_manual.cpp)

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::manual_query::Reply& reply);
void sync(const proto::manual_sync& push);

/// The player has seen the type's new entries. The marks go by push.
void mark(int type, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Tells the server of owned things that the codex lacks.
void checkRecover();

/// The sheet of a type.
std::string_view sheetOf(int type);
/// Absent for what has not been recorded.
EntryRef getData(int type, int baseID);
std::vector<EntryRef> getEntries(int type);
EntryRef getDataSp(int id);
EntryRef getDataWeapon(int id);
EntryRef getDataPet(int pet_id);
EntryRef getDataAvatar(int id);
EntryRef getDataArtifact(int id);

bool checkNew(int type);
bool checkNewAll();

struct Count {
    int collected = 0;
    int total = 0;

    bool operator==(const Count&) const = default;
};

Count count(int type);

// ---- Bonuses (manual_bonuses.cpp)

/// While it holds a type, `getAttr` leaves that type and its links out.
inline std::optional<int> lockAttrType;
void lockAttr(int type);
void clearAttrLock();

/// Worked out at each call: take it once for a whole team.
AttrSet getAttr();
/// What those entries are worth, as `getAttr` works out the player's own: for the server, which keeps another's.
AttrSet attrOf(const std::vector<proto::manualInfo>& entries);
/// The team score that the type is worth.
std::int64_t getAttrUp(int type);

// Each adds the bonuses of one type, with its links.
void getAttrSp(AttrSet& sum);
void getAttrPet(AttrSet& sum);
void getAttrWeapon(AttrSet& sum);
void getAttrAvatar(AttrSet& sum);
void getAttrArtifact(AttrSet& sum);

// The same for showing, in the order of the sheet "attr".
std::vector<AttrValue> getAttrSp();
std::vector<AttrValue> getAttrPet();
std::vector<AttrValue> getAttrWeapon();
std::vector<AttrValue> getAttrAvatar();
std::vector<AttrValue> getAttrArtifact();

/// Whether every special hero of this row of "manual_sp_link" has been recorded.
bool isSpLinkComplete(const Row& link);
/// The recorded species that eat this food.
int getPetTypeCount(int type);
/// The highest row of "manual_pet_link" that so many species reach; absent below the first.
Row getPetLink(int type, int count);

// ---- Lists and previews (manual_lists.cpp)

std::vector<Row> getListSp();
std::vector<Row> getListWeapon();
std::vector<Row> getListArtifact();
/// The first row of each species.
const std::vector<Row>& getListPet();
/// The species by their food.
std::map<int, std::vector<Row>> getTypePet();

/// A cell of a grid in which each group has a title row of its own.
struct GridItem {
    /// In a title's row.
    bool line = false;
    /// Only fills its row up.
    bool empty = false;
    /// A member's row.
    Row csv;

    // The title of a set of special heroes, of the pets of one food, or of a class of avatars.
    Row linkCSV;
    bool allOK = false;
    Row typeCSV;
    int count = 0;
    Row classCSV;
};

std::vector<GridItem> getListSpLink(int cols);
std::vector<GridItem> getListPetLink(int cols);
std::vector<GridItem> getListAvatar(int cols);

/// The quality at which a species is shown, recorded or not.
int getPetQuality(int pet_id);
Row getPetCSV(int pet_id, int quality);
/// The first job of a special hero.
std::optional<int> getHeroId(int spID);

// Records that show an entry which the player need not own.
Ref<const proto::heroInfo> getHeroInfo(int spID);
Ref<const proto::petInfo> getPetInfo(int pet_id);
Ref<const proto::equipInfo> getEquipInfo(int baseID);
Ref<const proto::artifactInfo> getArtifactInfo(int baseID);

}
