/*
 * Packs sheets and texts from two features, a and b, and compares the resulting tables cell by
 * cell, or the faults with their file and line. Texts and sheets are read before anything is
 * written, since a sheet can be spread over several features and takes its English from the texts.
 * The translation tables are written last, and list the texts found in the sheets too.
 */
#include "pack/content_fixture.h"
#include "tools/pack/files/files.h"
#include "tools/pack/sheets/sheets.h"

namespace {

class PackSheets : public ContentFixture {
protected:
    PackSheets()
        : ContentFixture({{"", pack::readTexts},
                          {"", pack::readSheets},
                          {"", pack::copyFiles},
                          {"", pack::writeSheets},
                          {"", pack::writeTexts}}) {}

    // The packed table is zlib data despite its .csv name.
    std::string sheet(const std::string& name) const {
        return Zlib::decompress(packed("res/data/" + name + ".csv"), Zlib::Framing::Wrapped);
    }
};

TEST_F(PackSheets, FeaturesAddRowsAndColumnsToOneSheet) {
    build({{"b/sheets/item.sheet", "3 < 1: rare=1\n+20: rare=2\n"},
           {"a/sheets/item.sheet", "id | color  | text   # a comment\n"
                                   " 1 | #ff000 | a|b, 6\" tall\n"
                                   "20 |        | \"x | y # z\"\n"}});
    // Rows keep the order in which the features bring them, not that of their ids: 3 follows 20. A
    // cell ends only at a bar with spaces around it, so "a|b" is one cell and quotes protect " | "
    // and " # ". Commas and quotes are written as entities because the table has no quoting of its
    // own. Row 3 inherits from 1, and +20 fills the new column of an existing row.
    EXPECT_EQ(sheet("item"), "id,color,text,rare\n"
                             "1,#ff000,a|b&comma; 6&quot; tall,\n"
                             "20,,x | y # z,2\n"
                             "3,#ff000,a|b&comma; 6&quot; tall,1");
}

TEST_F(PackSheets, RecordsInheritAndCompute) {
    build({{"a/sheets/level.sheet", R"(@default cost=1 note=none
%base: pic=level_$(id) cost=$(exp / 4 + n)
7..8 < %base: exp=$(floor(2 * id ^ 1.5) - -1)
9: note=two words
    and more\nlines pic="a=1 b=2"
10 < 9: note=""
)"}});
    // For id 7, 2 * 7 ^ 1.5 is about 37.04, floored to 37, and minus -1 gives exp 38; cost is then
    // 38 / 4 + 1 = 10.5. The base's cost uses an exp that only the derived row sets, and n counts
    // from 1 within the range, so row 8 adds 2. The base itself gives no row, and note="" clears
    // what row 10 would inherit from 9.
    EXPECT_EQ(sheet("level"), "id,cost,note,pic,exp\n"
                              "7,10.5,none,level_7,38\n"
                              "8,13.5,none,level_8,46\n"
                              "9,1,two words and more&linefeed;lines,a=1 b=2,\n"
                              "10,1,,a=1 b=2,");
}

TEST_F(PackSheets, EnglishGoesToTheTranslationTables) {
    build({{"a/texts.txt", "确定 // OK\n\"第{1}行\\n \" // \"Line {1},\\n \"\n"},
           {"b/texts.txt", "确定 // OK\n确定#yes // Yes\n"},
           {"a/sheets/npc.sheet", "@untranslated key\n1: name=$(id)号 // No. $(id)  say=确定 key=暗号\n"}});
    // The sheet itself holds the Chinese alone. The column key is marked as untranslated, so its
    // text needs no English and does not appear in the table below.
    EXPECT_EQ(sheet("npc"), "id,name,say,key\n1,1号,确定,暗号");
    EXPECT_EQ(sheet("lang_sheet_text"), "id,sheet,sheet_id,column,text,en,cn\n"
                                        "1,npc,1,name,1号,No. 1,1号\n"
                                        "2,npc,1,say,确定,OK,确定");
    // The same text with the same English in two features is one entry. The part after # tells
    // meanings apart in the id and is dropped from the Chinese column.
    EXPECT_THAT(sheet("lang_src_text"),
                testing::StartsWith("id,en,cn\n确定,OK,确定\n确定#yes,Yes,确定\n第{1}行\\n ,Line {1}&comma;\\n ,"));
}

TEST_F(PackSheets, FaultsAreToldWithFileAndLine) {
    // This sheet must be free of faults by itself, so it also shows what passes: next=0 refers to
    // no row, the star lets the rule cover next_2, and in "1:5" only the 1 is an id, as there is
    // no row 5.
    build({{"a/res/icon/x.txt", ""},
           {"a/res/sound.lu", "{onUpdate = function() end}"},
           {"a/sheets/item.sheet", "@ref next* item\n@ref pic icon/*.txt\n1: next=0 pic=x\n2: next_2=1~2;1:5\n"}});
    // The case goes into feature b beside a's sheet, so that clashes between two features can name
    // both places.
    const auto adding = [](const char* text) { return Files{{"b/sheets/item.sheet", text}}; };
    // A fault in a continued record is reported at the line of the cell, hence 2 for next_3. In "3
    // < 4" and "4 < 3", as in the cells a and b, the circle runs over two steps.
    expectFaults({
        {adding("\n1: pic=x"), "b/sheets/item.sheet:2: the id 1 is already used at content/a/sheets/item.sheet:3"},
        {adding("3: pic=x\n  next_3=2;4:1"), "b/sheets/item.sheet:2: the pack has no row 4 in the sheet item"},
        {adding("3: pic=y"), "item.sheet:1: the pack has no res/icon/y.txt"},
        {adding("+1: pic=x"), "pic of row 1 is already set"},
        {adding("+9: pic=x"), "there is no row 9 to add to"},
        {adding("3 < 4:\n4 < 3:"), "inherits from itself"},
        {adding("3: a=$(b) b=$(a + 1)"), "depends on itself"},
        {adding("3: a=$(1 +)"), "cannot make sense of $(1 +)"},
        {adding("3: name=剑"), "item.sheet:1: \"剑\" needs its"},
        {adding("id | a\n3 | 1 | 2"), "item.sheet:2: this row has more cells"},
        {adding("@ref nxt item"), "the sheet has no column nxt"},
        {{{"b/texts.txt", "{1}天 // {2} days"}}, "b/texts.txt:1: only the English has {2}"},
        {{{"a/texts.txt", "确定 // OK"}, {"b/texts.txt", "\n确定 // Yes"}},
         "b/texts.txt:2: \"确定\" is \"Yes\" here and \"OK\" at content/a/texts.txt:1; name its meaning"},
        {adding("3: name=剑#blade // Sword"), "item.sheet:1: a cell is its own text and names no meaning"},
        {{{"b/res/a.lu", "{\nonUpdate = function() x = end }"}}, "content/b/res/a.lu:2: unexpected symbol"},
        {{{"b/res/a.json", "{"}}, "content/b/res/a.json"},
        {{{"b/res/icon/x.txt", ""}}, "res/icon/x.txt is already made by content/a/res/icon/x.txt"},
    });
}

}
