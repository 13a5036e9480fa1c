/*
 * Replaces the game's data sheets with small ones written out here, and prints attribute sets
 * readably when a test fails. `provideAttrSheets` packs each text of `kAttrSheets` into the
 * fixture's files and then empties the parser's cache, so that later reads parse these texts. The
 * sheets refer to one another by id: equip rows 1 to 5 name suit 1, whose steps at two and four
 * pieces stand in `suit_level`. Changing one row can therefore shift figures expected from several
 * sheets. A comma inside a cell is written `&comma;`, since a bare one would start the next
 * column.
 */
#pragma once

#include "base/zlib.h"
#include "driver/engine_fixture.h"
#include "rules/attr_set.h"
#include "runtime/csv_parser.h"

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of `AttrSet`. It is inline because several test sources may include the header.
inline void PrintTo(const AttrSet& set, std::ostream* out) {
    // Entries come in the set's own order, each followed by a space, such as `hp=900 atk=40 `, and
    // an empty set prints nothing. A floating-point value takes the stream's precision, six
    // significant digits by default, so two sets that differ only beyond that print alike.
    for (const auto& [attr, value] : set.entries()) *out << attr.name() << '=' << value << ' ';
}

/// Small sheets with round numbers in place of the pack's, so that figures can be worked out by hand and stay true when
/// the game is balanced anew: each sheet's name and its text.
inline constexpr std::pair<const char*, const char*> kAttrSheets[] = {
    {"attr", R"(id,type,default,min,max,percent,attr_add,attr_add_ratio,ability_value1,ability_value2
hp,1,0,1,99999,hp_percent,vitality,10,0.1,0
atk,1,0,0,99999,atk_percent,,,1,0
def,1,0,0,99999,,,,2,0
hp_percent,1,0,-100,1000,,,,0,0
atk_percent,1,0,-100,1000,,,,0,0
vitality,1,0,0,999,,,,0,0
critical,1,5,0,100,,,,0,0.01
dmgadd,1,0,-10,10,,,,0,0
summon_critical,1,0,0,100,,,,0,0
summon_attr,1,0,0,100,,,,0,0
mp,2,1000,0,9999,,,,0,0
mp_resume,2,60,0,999,,,,0,0
mp_resume_rate,2,50,0,999,,,,0,0
mp_resume_kill,2,20,0,999,,,,0,0
magic_farm,3,0,0,999,,,,0,0
)"},
    {"attr_level", "id,vitality\n1,1\n30,3\n"},

    {"hero", R"(id,class,job_level,lv_max,equip_card,skill_id,hp_ratio,atk_ratio,def_ratio,critical
100020,1,0,306,1,11000,80~120,100,100,10
100030,2,0,306,1,12000,100,100,100,
)"},
    {"hero_base_num", "id,exp,hp,atk,def\n1,10,1000,100,10\n10,10,1000,100,50\n306,10,1000,100,50\n"},
    {"hero_quality", "id,hp_ratio,hp_add,atk_ratio,atk_add,def_ratio,def_add\n0,1,0,1,0,1,0\n2,1.5,30,1.25,0,1,5\n"},
    {"hero_affix", "id,hp_ratio,hp_add,atk_ratio,atk_add,def_ratio,def_add,attr_id1,attr_value1\n"
                   "1,1,0,2,0,1,0,vitality,4\n"},

    {"equip", R"(id,equip_pos,suit_id,suit_excellent_id,attr_1,value_1,attr_2,value_2,special_attr_1,special_value_1
1,1,1,2,atk,4000~5999,,,critical,350
2,2,1,2,hp,10000,def,1000,,
3,3,1,,def,500,,,,
4,4,1,,def,500,,,,
5,5,1,,hp,1000~2000,def,1000~2000,,
)"},
    {"equip_base_num", "id,attr_ratio\n1,1\n2,2\n"},
    {"affix_gen", "id,attr_ratio,affix_attr_range,affix_quality_ratio\n0,1,100,1\n1,1.5,50~149,2\n"},
    {"affix", "id,quality,attr_add_1,attr_mul_1\n1,1,atk,\n2,0,,atk\n3,0,vitality,def\n"},
    {"affix_add_level", "id,atk,vitality\n1,3,1.5\n2,6,3\n"},
    {"affix_mul_level", "id,atk,def\n1,25,25\n2,25,25\n"},
    {"item", "id,use_value1\n9001,1\n"},
    {"gem", "id,class,attr_1,value_1\n1,1,atk,7\n"},
    {"enhance_base_num", "id,attr_ratio,enhance_attr_1,enhance_value_1\n"
                         "0,1,,\n1,1.25,,\n2,1.5,def,3\n3,1.75,def,3\n4,2,def,9\n"},
    {"suit", "id,suit_max\n1,3\n2,2\n"},
    {"suit_level", "id,suit_id,suit_num,attr_1,value_1,addition_attr_1,attr_index_1,attr_multi_1,skill_filter,"
                   "skill_critical_add,suit_buff_1\n"
                   "1,1,2,hp_percent,25,def,hp,0.01,11000,15,77\n2,1,4,hp_percent,500,,,,,,\n"},
    {"suit_excellent", "id,suit_id,suit_num,attr_1,value_1\n1,2,2,atk,1000\n"},
    {"dust", "id,abyss_area,start_level\n1,1,1\n"},
    {"dust_attr", "id,attr_base_value,attr_growth_value\n1,100,50\n"},
    {"dust_attr_base_num", "id,dust_id,level,limit\n1,1,2,1\n"},
    {"dust_attr_limit", "id,dust_attr_id,limit,attr_1,value_1,gem1_add,skill_filter,skill_ignore_def,buff_1,"
                        "buff_type_1,buff_value_1\n1,1,1,critical,9,2,11000,0.5,88,1,11000\n"},
    {"dust_base_num", "id,hp,atk,def,pet_attr_1,pet_attr_value_1\n1,7000,70,7,atk,11\n"},
    {"dust_sp_attr", "id,attr,value\n1,dmgadd,4\n"},

    {"card", "id,quality,class,attr_1,growth_1,base_attr_1,extra_attr_1,extra_value_1,addition_attr_1,attr_index_1,"
             "attr_multi_1\n1,1,1,atk,1000,0.125,critical,1&comma;2,hp,def,0.5&comma;2\n"},
    {"card_base_exp", "id,quality,limit,level,exp,attr_ratio,base_attr_ratio\n1,1,1,1,10,50,0.25\n"},
    {"sigil", "id,color,attr_1,value_1\n1,1,def,4\n"},
    {"sigil_base_num", "id,attr_ratio,affix_ratio_1,affix_ratio_2\n1,2,1,1\n"},
    {"sigil_quality", "id,attr_ratio,affix_ratio_1,affix_ratio_2\n1,1.5,0.5,1\n"},
    {"sigil_affix", "id,attr,attr_value\n1,atk,10~29\n"},
    {"sigil_echo", "id,attr,attr_value\n1,magic_farm,6\n"},
    {"sigil_set", "id,hero_level,color\n1,10,1\n"},
    {"artifact", "id,quality,attr_1,attr_2,attr_3\n1,4,hp,atk,def\n"},
    {"artifact_attr", "id,base,add\nhp,100,10\natk,10,1\ndef,5,0.5\n"},
    {"artifact_star", "id,artifact_id,star,skill_filter,unactivated_dmgadd,attr_1,attr_value_1,extra_attr_1,"
                      "extra_attr_add_level_1,skill_cd_reduce,skill_attr_add_level_1,skill_attr_value_add_level_1,"
                      "skill_change\n1,1,1,11000,3,critical,2,mp,10,30,dmgadd,2,500\n"},

    {"manual_artifact", "id,attr_1,attr_value_1\n1,def,13\n"},

    {"pet", "id,hp_ratio,atk_ratio,def_ratio\n1,50,50,50\n"},
    {"pet_base_num", "id,hp,atk,def,attr_1,attr_value_1\n1,1000,100,30,mp_resume,5\n"},
    {"pet_quality", "id,hp_ratio,hp_add,atk_ratio,atk_add,def_ratio,def_add,attr_tohero\n1,1,0,1,0,1,0,10\n"},
    {"pet_equip", "id,suit_id,attr_1,value_1,attr_2,value_2\n1,1,atk,4,atk,6\n2,1,hp,100,,\n"},
    {"monster", "id,class,hp_ratio,atk_ratio,def_ratio,ex_level,attr_index1,attr_value1,critical,"
                "getkill_mpadd_ratio,summon_attr_add\n"
                "1,2,0.5,1,1,1,def,7,0,2,\n2,3,1,1,1,,,,,,atk&comma;atk&comma;500; \n"},
    {"monster_base_num", "id,hp,atk,def,dmgadd,class2_hp_ratio\n1,101,10,1,,3\n2,201,20,2,4,3\n"},
    {"summoned_base_num", "id,hp,atk,def\n1,50,5,0\n"},
};

/// Puts the sheets of `kAttrSheets` in place of the pack's. Call it before any of them is read.
inline void provideAttrSheets(EngineFixture& fixture) {
    // Each name becomes a path of its own, `attr` giving `res/data/attr.csv`, so the order of the
    // table does not matter. A sheet that the table lacks is not replaced here, so a test that
    // reads another one must provide it itself or accept whatever figures it holds.
    for (const auto& [name, text] : kAttrSheets) {
        // The texts above stay plain for reading and are compressed only here, in the zlib framing
        // with header and checksum. The path and the framing belong together: a sheet added to the
        // table needs neither, just its name and its text with the column line first.
        fixture.provideFile(fmt::format("res/data/{}.csv", name), Zlib::compress(text, Zlib::Framing::Wrapped));
    }
    // This comes after the loop so that no sheet parsed earlier outlives its replacement. It
    // reaches the parser's cache alone: rows or figures that other code has already copied out
    // keep their old values, which is why the call belongs at the start of a test's setup.
    CsvParser::clearCache();
}
