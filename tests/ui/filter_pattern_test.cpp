/*
 * Runs a table of texts and patterns through `FilterPattern::find`, whose syntax is that of Lua
 * patterns: `%` escapes or names a class, and `-` after an item is a lazy repeat.
 */
#include "ui/filter_pattern.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    const char* pattern;
    bool found;
};

class FilterPatternTest : public testing::TestWithParam<Case> {};

TEST_P(FilterPatternTest, FindsThePatternAnywhereUnlessAnchored) {
    const Case& c = GetParam();
    EXPECT_EQ(FilterPattern::find(c.text, c.pattern), c.found) << c.text << " / " << c.pattern;
}

// The anchors count just at the ends of a pattern: "a$b" and "x^y" match those characters
// themselves. "^$" fits an empty text alone, and "a-b" finds "aaab" because the dash repeats the
// "a" there.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterPatternTest,
    testing::Values(Case{"2310", "10", true}, Case{"100", "10", true}, Case{"201", "10", false},
                    Case{"100", "^10", true}, Case{"2310", "^10", false}, Case{"125", "1.5", true},
                    Case{"Fire", "fire", false}, Case{"a.b", "a%.b", true}, Case{"axb", "a%.b", false},
                    Case{"abc12", "%a+%d%d$", true}, Case{"abc12x", "%a+%d%d$", false}, Case{"x-9", "[%d]", true},
                    Case{"xyz", "[^xyz]", false}, Case{"b7", "[a-c]7", true}, Case{"aaab", "a-b", true},
                    Case{"color", "colou?r", true}, Case{"ab", "(a)(b)", true}, Case{"ab", "^$", false},
                    Case{"", "^$", true}, Case{"a$b", "a$b", true}, Case{"x^y", "x^y", true},
                    // Malformed patterns match nothing.
                    Case{"[a", "[a", false}, Case{"a", "(a", false}, Case{"a%", "a%", false}, Case{"a)", "a)", false}));

}
