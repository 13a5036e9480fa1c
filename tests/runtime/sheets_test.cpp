/*
 * Writes small sheets and reads them back through CsvParser, checking how cells convert, how rows
 * are found, listed and patched, and how long a reading lasts. A parsed sheet stays in a shared
 * cache until clearCache(), so rewriting a file changes nothing before that call. PackagedReading
 * reads past the chosen language while it lives, and Resources is checked for files that an update
 * has replaced.
 */
#include "driver/runtime_fixture.h"
#include "runtime/resources.h"

using namespace CsvParser;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using RuntimeSheets = RuntimeFixture;

std::vector<std::string> keysOf(const std::vector<Row>& rows) {
    std::vector<std::string> keys;
    for (const Row& row : rows) keys.push_back(row.key());
    return keys;
}

}

TEST_F(RuntimeSheets, CellsBecomeNumbersOrTexts) {
    // Text that is wholly a number becomes one, with the spaces around it ignored, while "nan" and
    // ranges such as "1-2" stay text. Escapes such as &comma; are decoded after the line is split,
    // so a cell can hold a comma, and _x000D_ disappears.
    const std::pair<std::string, Cell> cases[] = {
        {"", ""},       {"0", 0},       {" 12 ", 12},       {"1e3", 1000},
        {"-.5", -0.5},  {"0x1F", 31},   {"3~5", "3~5"},     {"nan", "nan"},
        {"1-2", "1-2"}, {" a ", " a "}, {"a&b_c", "a&b_c"}, {"a&comma;b&linefeed;&quot;c_x000D_", "a,b\n\"c"},
    };
    // The lines end in "\r\n", and the "\r" must not stick to the last cell. The final line has no
    // ending and lacks its third cell.
    std::string text = "id,value,last\r";
    int id = 0;
    for (const auto& [written, cell] : cases) text += fmt::format("\n{},{},end\r", ++id, written);
    provideSheet("sample", text + "\n007,short");

    id = 0;
    for (const auto& [written, cell] : cases) EXPECT_EQ(getCsvData("sample", ++id)["value"], cell) << written;
    EXPECT_EQ(getCsvData("sample", 1.0).text("last"), "end");
    const Row padded = getCsvData("sample", "007");
    EXPECT_EQ(padded.id(), 7);
    EXPECT_EQ(padded.line(), 14);
    // The key is the text as written, so "007" and 7 are two rows although both have the id 7.
    EXPECT_NE(padded, getCsvData("sample", 7));
    EXPECT_TRUE(padded["last"].isAbsent());
    EXPECT_EQ(padded.integer("last", 3), 3);
    EXPECT_TRUE(getCsvData("sample", 2).has("value"));
    // Row 2 holds 0: the cell is there, but a zero does not count as set.
    EXPECT_FALSE(getCsvData("sample", 2).isSet("value"));
}

TEST_F(RuntimeSheets, EveryColumnIsFoundByNameAndALaterNamesakeHolds) {
    constexpr int kColumns = 40;
    std::string header = "id";
    std::string line = "1";
    for (int column = 1; column <= kColumns; ++column) {
        header += fmt::format(",c{}", column);
        line += fmt::format(",{}", column * 10);
    }
    // The name c3 stands twice in the header; the later column with -3 hides the 30 of the first.
    provideSheet("wide", header + ",c3\n" + line + ",-3");

    const Row row = getCsvData("wide", 1);
    for (int column = 1; column <= kColumns; ++column) {
        EXPECT_EQ(row.integer(fmt::format("c{}", column)), column == 3 ? -3 : column * 10) << column;
    }
    // These names are one past the last column, a mere prefix of the others, and empty; none may
    // match by accident.
    EXPECT_TRUE(row["c41"].isAbsent());
    EXPECT_TRUE(row["c"].isAbsent());
    EXPECT_TRUE(row[""].isAbsent());
}

TEST_F(RuntimeSheets, ListsFiltersAndTheLargestId) {
    provideSheet("sample", "id,kind,level\n10,2,1\n9,2,1\n3,1,5\n10,2,4\n4,2,1");
    provideSheet("bare", "id,kind");
    // The id 10 occurs twice. The later line replaces the earlier one and takes the later place,
    // so 10 comes after 3.
    EXPECT_THAT(keysOf(getCsvRaw("sample")), ElementsAre("9", "3", "10", "4"));
    // Without a sort key the order is by id as a number; as text, "10" would come before "4".
    EXPECT_THAT(keysOf(getCsvList("sample", {.filters = {{"kind", 2}}})), ElementsAre("4", "9", "10"));
    // Rows 9 and 4 share level 1 and keep their order from the file.
    EXPECT_THAT(keysOf(getCsvList("sample", {.sortKey = "level"})), ElementsAre("9", "4", "10", "3"));
    // A list filter tells the text "2" from the number 2, while getFilteredData below matches the
    // text "1" with the number 1.
    EXPECT_TRUE(getCsvList("sample", {.filters = {{"kind", "2"}}}).empty());
    EXPECT_EQ(getFilteredData("sample", {{"level", "1"}, {"kind", 2}}).id(), 9);
    // A row has to meet all filters, and the only row of kind 1 has level 5.
    EXPECT_FALSE(getFilteredData("sample", {{"kind", 1}, {"level", 1}}));
    EXPECT_EQ(getMaxID("sample"), 10);
    EXPECT_EQ(getMaxID("bare"), std::nullopt);
    // The plain array keeps all five lines, the repeated id included.
    EXPECT_EQ(loadArr("sample").size(), 5);
}

TEST_F(RuntimeSheets, RowsOutliveTheCacheAndPatchesArePrivate) {
    provideSheet("sample", "id,name\n1,old");
    const Row old = getCsvData("sample", 1);
    // with() leaves the row it is called on alone: known names change in place, and new ones go to
    // the end.
    const Row patched = old.with({{"name", "mine"}, {"extra", 2}});
    EXPECT_EQ(patched.cells(), (NamedCells{{"id", 1}, {"name", "mine"}, {"extra", 2}}));
    EXPECT_EQ(getHash(old), old.hash());
    EXPECT_NE(getHash(old.with("name", "new")), old.hash());

    provideSheet("sample", "id,name\n1,new");
    EXPECT_EQ(getCsvData("sample", 1).text("name"), "old");
    clearCache();
    // Until the cache was cleared the old text was still served. The row taken earlier owns its
    // cells and keeps "old" even now.
    EXPECT_EQ(getCsvData("sample", 1).text("name"), "new");
    EXPECT_EQ(old.text("name"), "old");
}

TEST_F(RuntimeSheets, APackagedReadingKeepsThePacksLanguageApartFromTheSharedCopies) {
    provideSheet("sample", "id,name\n1,木材");
    provideSheet("sample", "id,name\n1,Timber", "data_en");
    speak("en");
    EXPECT_EQ(getCsvData("sample", 1).text("name"), "Timber");
    {
        const PackagedReading outer;
        EXPECT_EQ(getCsvData("sample", 1).text("name"), "木材");
        // A second reading may be open inside the first; the language counts again once both have
        // ended.
        const PackagedReading inner;
        EXPECT_EQ(getCsvRaw("sample").at(0).text("name"), "木材");
    }
    EXPECT_EQ(getCsvData("sample", 1).text("name"), "Timber");
    clearCache();
    {
        const PackagedReading first;
        EXPECT_EQ(getCsvData("sample", 1).text("name"), "木材");
    }
    EXPECT_EQ(getCsvData("sample", 1).text("name"), "Timber") << "a packaged reading first leaves the shared copy";
}

TEST_F(RuntimeSheets, FaultsNameTheSheetAndAMissIsOnlyLogged) {
    provideFile("res/data/torn.csv", "no zlib stream");
    // The row has two cells under a header with one column, which is a fault and not a cell to
    // drop.
    provideSheet("wide", "id\n1,2");
    for (const std::string name : {"missing", "torn", "wide"}) {
        EXPECT_THAT(errorOf([&] { getCsvRaw(name); }), HasSubstr('"' + name + '"'));
    }
    // The failed load was not remembered, so the mended sheet is read without clearing the cache.
    provideSheet("torn", "id\n1");
    EXPECT_FALSE(findCsvData("torn", 2));
    EXPECT_EQ(logged, "");
    // findCsvData misses in silence. getCsvData logs the miss and hands back a row without data,
    // and asking that row for its id throws.
    EXPECT_THROW(getCsvData("torn", 2).id(), Error);
    EXPECT_THAT(logged, HasSubstr("CsvParser.getCsvData miss torn 2"));
}

TEST_F(RuntimeSheets, UpdatedFilesOverridePackagedOnes) {
    provideFile("res/note.txt", "packaged");
    provideFile("newer.txt", "updated");
    // The map's key carries the "res/" folder, although the calls below name the file without it.
    Resources::updatedFilesMap["res/note.txt"] = scratchFolder() + "/provided/newer.txt";
    EXPECT_EQ(Resources::getFileString("note.txt"), "updated");

    Resources::updatedFilesMap["res/note.txt"] = scratchFolder() + "/gone.txt";
    // The entry now points to a file that does not exist. isFileExist and getFileString report it
    // as missing, while getFileData falls back to the packaged file.
    EXPECT_FALSE(Resources::isFileExist("note.txt"));
    EXPECT_EQ(Resources::getFileString("note.txt"), std::nullopt);
    EXPECT_EQ(Resources::getFileData("note.txt"), "packaged");
}
