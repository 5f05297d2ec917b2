/*
 * Pins down the behaviour of FString, FCString and the Lex conversion functions with tables of
 * inputs and expected results. Most of the rows sit at edges: empty text, positions outside the
 * string, overlapping matches, numbers beyond their type and null pointers. Two families of number
 * parsing are kept apart: the lenient one reads a leading number and clamps, while
 * LexTryParseString accepts only complete, in-range text. Results are mostly compared as C
 * strings, because FString's own equality ignores case and would hide mistakes. The last test
 * repeats number checks under a comma-decimal locale and restores the process locale when it ends.
 */
#include "Core/CoreMinimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace
{
TArray<FString> Strings(std::initializer_list<const char*> items)
{
    TArray<FString> result;
    for (const char* item : items) result.Add(FString(item));
    return result;
}

// Case-sensitive array compare (TArray == uses FString's case-insensitive ==).
void ExpectPieces(const TArray<FString>& actual, const TArray<FString>& expected, const char* context)
{
    // ASSERT_EQ returns from this helper when the lengths differ, which keeps the loop from
    // indexing past the shorter array. The calling test carries on with its next case.
    ASSERT_EQ(actual.Num(), expected.Num()) << context;
    for (int32 i = 0; i < actual.Num(); ++i) EXPECT_STREQ(*actual[i], *expected[i]) << context << " piece " << i;
}
}

// ---------------------------------------------------------------------------------------------
// searching

TEST(StringFindTest, CaseDirectionAndStartPosition)
{
    struct FCase
    {
        const char* text;
        const char* sub;
        ESearchCase::Type searchCase;
        ESearchDir::Type dir;
        int32 start;
        int32 expected;
    };
    // The main text has matches for abc at 0, 3 and 6 when case is ignored; case-sensitively abc
    // is at 0 and 6 and ABC at 3. INDEX_NONE as start means the whole string. Starts outside the
    // string are clamped, so -5 finds 0, while 7 leaves just two characters and finds nothing.
    // From the end with start 8, the match at 6 would finish at 9, so the answer is 3. An empty
    // search text is never found.
    const FCase cases[] = {
        {"abcABCabc", "ABC", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, 0},
        {"abcABCabc", "ABC", ESearchCase::CaseSensitive, ESearchDir::FromStart, INDEX_NONE, 3},
        {"abcABCabc", "abc", ESearchCase::IgnoreCase, ESearchDir::FromEnd, INDEX_NONE, 6},
        {"abcABCabc", "abc", ESearchCase::CaseSensitive, ESearchDir::FromEnd, INDEX_NONE, 6},
        {"abcABCabc", "ABC", ESearchCase::CaseSensitive, ESearchDir::FromEnd, INDEX_NONE, 3},
        {"abcABCabc", "abc", ESearchCase::IgnoreCase, ESearchDir::FromStart, 1, 3},
        {"abcABCabc", "abc", ESearchCase::CaseSensitive, ESearchDir::FromStart, 1, 6},
        {"abcABCabc", "abc", ESearchCase::IgnoreCase, ESearchDir::FromStart, 6, 6},
        {"abcABCabc", "abc", ESearchCase::IgnoreCase, ESearchDir::FromStart, 7, INDEX_NONE},
        {"abcABCabc", "abc", ESearchCase::IgnoreCase, ESearchDir::FromStart, 100, INDEX_NONE},
        {"abcABCabc", "abc", ESearchCase::IgnoreCase, ESearchDir::FromStart, -5, 0},
        // from the end, a match must end at or before the start position
        {"abcABCabc", "abc", ESearchCase::IgnoreCase, ESearchDir::FromEnd, 8, 3},
        {"abcABCabc", "abc", ESearchCase::IgnoreCase, ESearchDir::FromEnd, 6, 3},
        {"abcABCabc", "abc", ESearchCase::IgnoreCase, ESearchDir::FromEnd, 2, INDEX_NONE},
        {"abcABCabc", "abc", ESearchCase::IgnoreCase, ESearchDir::FromEnd, 100, 6},
        {"aaaa", "aa", ESearchCase::CaseSensitive, ESearchDir::FromEnd, INDEX_NONE, 2},
        {"abc", "", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
        {"", "a", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
        {"ab", "abc", ESearchCase::IgnoreCase, ESearchDir::FromEnd, INDEX_NONE, INDEX_NONE},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FString(c.text).Find(c.sub, c.searchCase, c.dir, c.start), c.expected)
            << c.text << " / " << c.sub << " case " << c.searchCase << " dir " << c.dir << " start " << c.start;
    }
    // Contains ignores case unless told otherwise.
    EXPECT_TRUE(FString("Hello World").Contains("WORLD"));
    EXPECT_FALSE(FString("Hello World").Contains("WORLD", ESearchCase::CaseSensitive));
}

TEST(StringFindTest, CharsPrefixesAndSuffixes)
{
    const FString path("Game/Maps/Level.umap");
    // The odd starting value shows that the search writes the index itself. On a miss it writes
    // INDEX_NONE and doesn't keep the last hit.
    int32 index = 42;
    EXPECT_TRUE(path.FindChar('/', index));
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(path.FindLastChar('/', index));
    EXPECT_EQ(index, 9);
    EXPECT_FALSE(path.FindChar('#', index));
    EXPECT_EQ(index, INDEX_NONE);

    struct FCase
    {
        const char* text;
        const char* affix;
        ESearchCase::Type searchCase;
        bool starts;
        bool ends;
    };
    // An affix equal to the whole text counts as both prefix and suffix, and one longer than the
    // text as neither.
    const FCase cases[] = {
        {"Weapon_Axe", "weapon", ESearchCase::IgnoreCase, true, false},
        {"Weapon_Axe", "weapon", ESearchCase::CaseSensitive, false, false},
        {"Weapon_Axe", "_AXE", ESearchCase::IgnoreCase, false, true},
        {"Weapon_Axe", "_AXE", ESearchCase::CaseSensitive, false, false},
        {"Weapon_Axe", "Weapon_Axe", ESearchCase::CaseSensitive, true, true},
        {"Weapon_Axe", "Weapon_Axe_", ESearchCase::IgnoreCase, false, false},
        {"Weapon_Axe", "", ESearchCase::IgnoreCase, false, false},  // the engine's rule for empty affixes
        {"", "", ESearchCase::IgnoreCase, false, false},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FString(c.text).StartsWith(c.affix, c.searchCase), c.starts) << c.text << " starts " << c.affix;
        EXPECT_EQ(FString(c.text).EndsWith(c.affix, c.searchCase), c.ends) << c.text << " ends " << c.affix;
    }

    FString name("BP_Zombie_C");
    // The prefix is removed although its case differs. Each call removes one occurrence at most
    // and reports whether it did, so the second try for the suffix returns false and leaves the
    // name alone.
    EXPECT_TRUE(name.RemoveFromStart("bp_"));
    EXPECT_TRUE(name.RemoveFromEnd("_C"));
    EXPECT_FALSE(name.RemoveFromEnd("_C"));
    EXPECT_STREQ(*name, "Zombie");
}

TEST(StringFindTest, MatchesWildcard)
{
    struct FCase
    {
        const char* text;
        const char* pattern;
        bool expected;
    };
    // A star matches any run, including an empty one, a question mark exactly one character, and
    // the pattern must cover the whole text. In abcbcd against a*bcd the star first tries to stop
    // before the first b, fails at the third letter, and must stretch over bc to succeed. A
    // matcher that never goes back would miss this.
    const FCase cases[] = {
        {"LogNet", "Log*", true},      {"LogNet", "log*", true},   {"LogNet", "*Net", true},
        {"LogNet", "L?gNet", true},    {"LogNet", "L?Net", false}, {"LogNet", "*", true},
        {"", "*", true},               {"", "?", false},           {"abcbcd", "a*bcd", true},
        {"abcbce", "a*bcd", false},    {"a", "a**", true},         {"LogNet", "LogNe", false},
    };
    for (const FCase& c : cases) EXPECT_EQ(FString(c.text).MatchesWildcard(c.pattern), c.expected) << c.text << " ~ " << c.pattern;
    EXPECT_FALSE(FString("LogNet").MatchesWildcard("log*", ESearchCase::CaseSensitive));
}

// ---------------------------------------------------------------------------------------------
// pieces

TEST(StringPiecesTest, LeftRightMidClampToTheString)
{
    struct FCase
    {
        const char* what;
        FString actual;
        const char* expected;
    };
    const FString s("abcdef");
    // Counts outside the string are clamped. A negative count gives nothing for Left and Right but
    // removes nothing for the Chop forms. Mid(-2, 4) covers positions -2 to 1, of which just 0 and
    // 1 exist, so it gives ab and not abcd. In Mid(1, MAX_int32), start plus count would overflow
    // an int32, so the length has to be limited without that sum.
    const FCase cases[] = {
        {"Left(2)", s.Left(2), "ab"},           {"Left(0)", s.Left(0), ""},
        {"Left(-1)", s.Left(-1), ""},           {"Left(99)", s.Left(99), "abcdef"},
        {"LeftChop(2)", s.LeftChop(2), "abcd"}, {"LeftChop(99)", s.LeftChop(99), ""},
        {"LeftChop(-1)", s.LeftChop(-1), "abcdef"},
        {"Right(2)", s.Right(2), "ef"},         {"Right(99)", s.Right(99), "abcdef"},
        {"Right(-3)", s.Right(-3), ""},
        {"RightChop(2)", s.RightChop(2), "cdef"}, {"RightChop(99)", s.RightChop(99), ""},
        {"RightChop(-1)", s.RightChop(-1), "abcdef"},
        {"Mid(2)", s.Mid(2), "cdef"},           {"Mid(2,2)", s.Mid(2, 2), "cd"},
        {"Mid(4,99)", s.Mid(4, 99), "ef"},      {"Mid(6)", s.Mid(6), ""},
        {"Mid(99,2)", s.Mid(99, 2), ""},        {"Mid(-2,4)", s.Mid(-2, 4), "ab"},
        {"Mid(1,0)", s.Mid(1, 0), ""},          {"Mid(1,-1)", s.Mid(1, -1), ""},
        {"Mid(1,MAX)", s.Mid(1, MAX_int32), "bcdef"},
    };
    for (const FCase& c : cases) EXPECT_STREQ(*c.actual, c.expected) << c.what;
}

TEST(StringPiecesTest, Split)
{
    struct FCase
    {
        const char* text;
        const char* separator;
        ESearchCase::Type searchCase;
        ESearchDir::Type dir;
        bool found;
        const char* left;
        const char* right;
    };
    // The separator itself belongs to neither side, and the direction picks the first or the last
    // match. A separator at either edge gives an empty side but still counts as found.
    const FCase cases[] = {
        {"Key=Value=More", "=", ESearchCase::IgnoreCase, ESearchDir::FromStart, true, "Key", "Value=More"},
        {"Key=Value=More", "=", ESearchCase::IgnoreCase, ESearchDir::FromEnd, true, "Key=Value", "More"},
        {"aXXbxxc", "xx", ESearchCase::IgnoreCase, ESearchDir::FromStart, true, "a", "bxxc"},
        {"aXXbxxc", "xx", ESearchCase::CaseSensitive, ESearchDir::FromStart, true, "aXXb", "c"},
        {"=x", "=", ESearchCase::IgnoreCase, ESearchDir::FromStart, true, "", "x"},
        {"x=", "=", ESearchCase::IgnoreCase, ESearchDir::FromStart, true, "x", ""},
        {"NoSeparator", "=", ESearchCase::IgnoreCase, ESearchDir::FromStart, false, "untouched", "untouched"},
    };
    for (const FCase& c : cases)
    {
        // The marker text reveals a write: when the separator is missing, both outputs must keep
        // what they held.
        FString left("untouched"), right("untouched");
        EXPECT_EQ(FString(c.text).Split(c.separator, &left, &right, c.searchCase, c.dir), c.found) << c.text;
        EXPECT_STREQ(*left, c.left) << c.text;
        EXPECT_STREQ(*right, c.right) << c.text;
    }

    // outputs are optional and may alias the source
    FString s("Left.Right");
    // The right side is written into the string being split, so the result has to be cut out
    // before the source is overwritten. A null output just skips that side.
    EXPECT_TRUE(s.Split(".", nullptr, &s));
    EXPECT_STREQ(*s, "Right");
}

TEST(StringPiecesTest, ParseIntoArray)
{
    struct FCase
    {
        const char* text;
        const char* separator;
        bool cullEmpty;
        TArray<FString> expected;
    };
    // Without culling, n separators give n + 1 pieces, so a trailing comma adds an empty last
    // piece. Empty text is the exception and gives none. Matching runs from the left without
    // overlap, so a:::b splits at the first two colons and leaves :b. An empty separator returns
    // the whole text as one piece.
    const FCase cases[] = {
        {"a,b,,c,", ",", true, Strings({"a", "b", "c"})},
        {"a,b,,c,", ",", false, Strings({"a", "b", "", "c", ""})},
        {",a", ",", false, Strings({"", "a"})},
        {"one::two:three::", "::", true, Strings({"one", "two:three"})},
        {"one::two:three::", "::", false, Strings({"one", "two:three", ""})},
        {"a:::b", "::", false, Strings({"a", ":b"})},
        {"aXbxc", "x", true, Strings({"aXb", "c"})},  // separators match case-sensitively
        {"", ",", false, Strings({})},
        {",,,", ",", true, Strings({})},
        {"whole", "", true, Strings({"whole"})},
    };
    for (const FCase& c : cases)
    {
        // The old element must be gone afterwards: the output array is replaced, not extended.
        TArray<FString> out = Strings({"stale"});
        EXPECT_EQ(FString(c.text).ParseIntoArray(out, c.separator, c.cullEmpty), c.expected.Num()) << c.text;
        ExpectPieces(out, c.expected, c.text);
    }
}

TEST(StringPiecesTest, ParseIntoArrayWhiteSpaceAndLines)
{
    TArray<FString> out;
    EXPECT_EQ(FString(" alpha\tbeta \r\n gamma  ").ParseIntoArrayWS(out), 3);
    ExpectPieces(out, Strings({"alpha", "beta", "gamma"}), "WS");
    // The extra separator works in addition to white space. It may be null, as in the next call,
    // where the two spaces enclose an empty piece that is kept.
    EXPECT_EQ(FString("a b,c").ParseIntoArrayWS(out, ","), 3);
    ExpectPieces(out, Strings({"a", "b", "c"}), "WS extra");
    EXPECT_EQ(FString("a  b").ParseIntoArrayWS(out, nullptr, false), 3);
    ExpectPieces(out, Strings({"a", "", "b"}), "WS keep empty");

    // "\r\n" is one break, not two
    EXPECT_EQ(FString("one\r\ntwo\rthree\nfour").ParseIntoArrayLines(out, false), 4);
    ExpectPieces(out, Strings({"one", "two", "three", "four"}), "lines");
    // The text has four breaks, with the carriage return and line feed pair as one of them, which
    // makes five pieces. Counting the pair twice would give six.
    EXPECT_EQ(FString("one\n\n\r\ntwo\n").ParseIntoArrayLines(out, false), 5);
    ExpectPieces(out, Strings({"one", "", "", "two", ""}), "lines keep empty");
    // Lines drop empty pieces by default, leaving one and two.
    EXPECT_EQ(FString("one\n\n\r\ntwo\n").ParseIntoArrayLines(out), 2);
}

TEST(StringPiecesTest, JoinAndPathJoin)
{
    // The separator goes only between items, so one item has none and an empty list gives an empty
    // string.
    EXPECT_STREQ(*FString::Join(Strings({"a", "b", "c"}), ", "), "a, b, c");
    EXPECT_STREQ(*FString::Join(Strings({"solo"}), ","), "solo");
    EXPECT_STREQ(*FString::Join(Strings({}), ","), "");

    struct FCase
    {
        const char* left;
        const char* right;
        const char* expected;
    };
    // Joining leaves exactly one separator at the seam, whatever number either side brings, and
    // keeps the right side's trailing slash. An empty right side still gets the slash, but an
    // empty left side adds none, so a relative path doesn't turn into one from the root. A
    // backslash already at the end counts as a separator.
    const FCase cases[] = {
        {"Content", "Maps", "Content/Maps"},
        {"Content/", "Maps", "Content/Maps"},
        {"Content", "/Maps", "Content/Maps"},
        {"Content/", "/Maps", "Content/Maps"},
        {"Content//", "//Maps/", "Content/Maps/"},
        {"Content", "", "Content/"},
        {"Content/", "", "Content/"},
        {"", "Maps", "Maps"},
        {"", "/Maps", "/Maps"},
        {"/", "Maps", "/Maps"},
        {"C:\\Game\\", "Maps", "C:\\Game\\Maps"},
    };
    for (const FCase& c : cases)
    {
        EXPECT_STREQ(*(FString(c.left) / FString(c.right)), c.expected) << c.left << " / " << c.right;
    }
    FString path("Saved");
    path /= "Logs";
    path /= "Server.log";
    EXPECT_STREQ(*path, "Saved/Logs/Server.log");
}

// ---------------------------------------------------------------------------------------------
// transforming

TEST(StringTransformTest, CaseAndTrim)
{
    EXPECT_STREQ(*FString("MiXeD 123 \xC3\x84").ToLower(), "mixed 123 \xC3\x84");  // non-ASCII bytes are left alone
    EXPECT_STREQ(*FString("MiXeD 123").ToUpper(), "MIXED 123");
    FString s("AbC");
    // The inline forms change the string itself, whereas ToLower and ToUpper return a new one.
    s.ToLowerInline();
    EXPECT_STREQ(*s, "abc");
    s.ToUpperInline();
    EXPECT_STREQ(*s, "ABC");

    struct FCase
    {
        const char* text;
        const char* trimmed;
        const char* trailing;
        const char* both;
    };
    // Trim removes white space from the front only, so the first row still ends with its line
    // break. Tabs, carriage returns and line feeds count as white space, and text made of nothing
    // else becomes empty.
    const FCase cases[] = {
        {"  \t x y \r\n", "x y \r\n", "  \t x y", "x y"},
        {"xy", "xy", "xy", "xy"},
        {" \t\n", "", "", ""},
        {"", "", "", ""},
    };
    for (const FCase& c : cases)
    {
        EXPECT_STREQ(*FString(c.text).Trim(), c.trimmed);
        EXPECT_STREQ(*FString(c.text).TrimTrailing(), c.trailing);
        EXPECT_STREQ(*FString(c.text).TrimStartAndEnd(), c.both);
    }
}

TEST(StringTransformTest, TrimQuotes)
{
    struct FCase
    {
        const char* text;
        const char* expected;
        bool removed;
    };
    // At most one quote is taken from each end, and either end alone is enough to report a
    // removal. A single quote mark is both first and last character, yet it must be removed just
    // once. Quotes inside the text stay.
    const FCase cases[] = {
        {"\"quoted\"", "quoted", true}, {"\"open", "open", true}, {"close\"", "close", true},
        {"plain", "plain", false},      {"\"", "", true},         {"\"\"", "", true},
        {"", "", false},                {"a\"b", "a\"b", false},
    };
    for (const FCase& c : cases)
    {
        // Starting from the opposite of the expected answer proves that the function writes the
        // flag in both outcomes.
        bool removed = !c.removed;
        EXPECT_STREQ(*FString(c.text).TrimQuotes(&removed), c.expected) << c.text;
        EXPECT_EQ(removed, c.removed) << c.text;
    }
}

TEST(StringTransformTest, ReplaceCountsNonOverlappingMatches)
{
    struct FCase
    {
        const char* text;
        const char* from;
        const char* to;
        ESearchCase::Type searchCase;
        const char* expected;
        int32 count;
    };
    // Searching continues after each replaced match. So aaaa holds two matches of aa, not three,
    // and replacing a with aa ends instead of feeding on its own output. An empty search text
    // matches nothing.
    const FCase cases[] = {
        {"a.b.c", ".", "/", ESearchCase::IgnoreCase, "a/b/c", 2},
        {"Cat cat CAT", "cat", "dog", ESearchCase::IgnoreCase, "dog dog dog", 3},
        {"Cat cat CAT", "cat", "dog", ESearchCase::CaseSensitive, "Cat dog CAT", 1},
        {"aaaa", "aa", "b", ESearchCase::CaseSensitive, "bb", 2},
        {"aaa", "a", "aa", ESearchCase::CaseSensitive, "aaaaaa", 3},  // replaced text is not searched again
        {"abc", "x", "y", ESearchCase::IgnoreCase, "abc", 0},
        {"abc", "", "y", ESearchCase::IgnoreCase, "abc", 0},
        {"abc", "b", "", ESearchCase::IgnoreCase, "ac", 1},
    };
    for (const FCase& c : cases)
    {
        EXPECT_STREQ(*FString(c.text).Replace(c.from, c.to, c.searchCase), c.expected) << c.text;
        // The copying and the inline form must agree on the text; the inline form returns the
        // number of replacements as well.
        FString inlineText(c.text);
        EXPECT_EQ(inlineText.ReplaceInline(c.from, c.to, c.searchCase), c.count) << c.text;
        EXPECT_STREQ(*inlineText, c.expected) << c.text;
    }
}

// Characters are reversed, but the bytes within each one keep their order. Reversing byte by byte
// would put continuation bytes before their lead byte and give invalid UTF-8.
TEST(StringTransformTest, ReverseKeepsUtf8SequencesWhole)
{
    EXPECT_STREQ(*FString("abc").Reverse(), "cba");
    EXPECT_STREQ(*FString("").Reverse(), "");
    // "aé€" -> "€éa"
    EXPECT_STREQ(*FString("a\xC3\xA9\xE2\x82\xAC").Reverse(), "\xE2\x82\xAC\xC3\xA9" "a");
    FString s("xyz");
    s.ReverseString();
    EXPECT_STREQ(*s, "zyx");
}

TEST(StringTransformTest, EscapesRoundTrip)
{
    // The backslash needs an escape of its own. If it were left as it is, a path like C:\temp
    // would come back with a tab in place of its backslash and t.
    const FString raw("line1\nTab\there \"quoted\" it's C:\\path\r");
    const FString escaped = raw.ReplaceCharWithEscapedChar();
    EXPECT_STREQ(*escaped, "line1\\nTab\\there \\\"quoted\\\" it\\'s C:\\\\path\\r");
    EXPECT_STREQ(*escaped.ReplaceEscapedCharWithChar(), *raw);
    // an unknown escape and a trailing backslash stay as written
    EXPECT_STREQ(*FString("\\q end\\").ReplaceEscapedCharWithChar(), "\\q end\\");
}

TEST(StringTest, CompareEqualsAndHashIgnoreCase)
{
    // The operator ignores case, but Equals and Compare respect it by default, so swapping one for
    // another changes the meaning.
    EXPECT_TRUE(FString("Hello") == FString("hELLO"));
    EXPECT_FALSE(FString("Hello").Equals("hELLO"));
    EXPECT_TRUE(FString("Hello").Equals("hELLO", ESearchCase::IgnoreCase));
    // Ignoring case, a sorts before b. By byte value the capital B is 66 and the small a is 97,
    // which turns the order round.
    EXPECT_LT(FString("apple").Compare("Banana", ESearchCase::IgnoreCase), 0);
    EXPECT_GT(FString("apple").Compare("Banana", ESearchCase::CaseSensitive), 0);
    EXPECT_EQ(FString("abc").Compare("ABC", ESearchCase::IgnoreCase), 0);
    EXPECT_LT(FString("ab").Compare("abc"), 0);
    // Strings that compare equal must hash equally, or a hashed container would miss a key written
    // in another case.
    EXPECT_EQ(GetTypeHash(FString("MixedCase")), GetTypeHash(FString("mIXEDcASE")));
    EXPECT_EQ(FString("four").Len(), 4);
    // The lowest int32 is written as a subtraction because 2147483648 doesn't fit an int before
    // the minus sign is applied.
    EXPECT_STREQ(*FString::FromInt(-2147483647 - 1), "-2147483648");

    FString s("held");
    s.InsertAt(0, "up");
    // Index 99 is past the end and is clamped, so the mark is appended. Removing four characters
    // at 2 takes held out again, and a removal that starts past the end does nothing.
    s.InsertAt(99, '!');
    EXPECT_STREQ(*s, "upheld!");
    s.RemoveAt(2, 4);
    EXPECT_STREQ(*s, "up!");
    s.RemoveAt(10, 2);
    EXPECT_STREQ(*s, "up!");
}

// ---------------------------------------------------------------------------------------------
// numbers

TEST(StringNumberTest, SanitizeFloatIsShortestWithAFraction)
{
    struct FCase
    {
        double value;
        const char* expected;
    };
    // The text is the shortest that reads back to the same value, never uses an exponent and
    // always has a decimal part. So 1e20 is written out in full with .0 added, and negative zero
    // keeps its sign.
    const FCase doubles[] = {
        {1.0, "1.0"},         {0.5, "0.5"},      {-2.25, "-2.25"},   {0.0, "0.0"},
        {100.0, "100.0"},     {0.1, "0.1"},      {123456789.125, "123456789.125"},
        {1e20, "100000000000000000000.0"},       {1e-7, "0.0000001"},
        {-0.0, "-0.0"},       {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const FCase& c : doubles) EXPECT_STREQ(*FString::SanitizeFloat(c.value), c.expected) << c.value;
    EXPECT_STREQ(*FString::SanitizeFloat(std::nan("")), "nan");
    // float keeps float's shortest form, not the double expansion of it
    EXPECT_STREQ(*FString::SanitizeFloat(0.1f), "0.1");
    // Widened to double, this value would need many more digits; the float overload must stop at
    // those that identify the float.
    EXPECT_STREQ(*FString::SanitizeFloat(3.14159f), "3.14159");
    EXPECT_STREQ(*FString::SanitizeFloat(1), "1.0");
    // every value reads back exactly
    for (double value : {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e-5, 6.02214076e23, -987.654321})
    {
        // Exact equality is intended: a shortest form that was one digit too short would read back
        // as a neighbouring value.
        EXPECT_EQ(FCString::Atod(*FString::SanitizeFloat(value)), value);
    }
}

TEST(StringNumberTest, IsNumericAndToBool)
{
    struct FCase
    {
        const char* text;
        bool numeric;
        bool asBool;
    };
    // IsNumeric wants an optional sign, at least one digit and at most one point, with no spaces
    // or exponent. ToBool is looser: it knows true, yes and on in any case, and otherwise asks
    // whether the leading number is non-zero. So 12abc is not numeric yet true, and 0x10 is false
    // because its leading number is 0.
    const FCase cases[] = {
        {"123", true, true},   {"-1.5", true, true},  {"+7", true, true},  {".5", true, true},
        {"7.", true, true},    {"0", true, false},    {"0.0", true, false}, {"", false, false},
        {"-", false, false},   {".", false, false},   {"1.2.3", false, true}, {"1e5", false, true},
        {" 1", false, true},   {"12abc", false, true}, {"true", false, true}, {"YES", false, true},
        {"On", false, true},   {"false", false, false}, {"off", false, false}, {"nan", false, false},
        {"0x10", false, false},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FString(c.text).IsNumeric(), c.numeric) << c.text;
        // The member and the C string function must give the same answer for each text.
        EXPECT_EQ(FCString::IsNumeric(c.text), c.numeric) << c.text;
        EXPECT_EQ(FString(c.text).ToBool(), c.asBool) << c.text;
    }
    // Null is allowed and counts as neither numeric nor true.
    EXPECT_FALSE(FCString::IsNumeric(nullptr));
    EXPECT_FALSE(FCString::ToBool(nullptr));
}

TEST(CStringTest, IntegersReadTheLeadingNumber)
{
    struct FCase
    {
        const char* text;
        int64 asInt32;
        int64 asInt64;
    };
    // Parsing skips leading spaces, takes a sign and digits, and stops at the first other
    // character. Values beyond the type stop at its limit and don't wrap, so 2147483648 gives
    // MAX_int32 from Atoi but stays exact in Atoi64. The magnitude of MIN_int64 is one more than
    // MAX_int64, so it can't be read as a positive int64 and then negated.
    const FCase cases[] = {
        {"42", 42, 42},
        {"  -17", -17, -17},
        {"+8", 8, 8},
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"0x1F", 0, 0},  // decimal only
        {"3.9", 3, 3},
        {"2147483647", MAX_int32, 2147483647},
        {"2147483648", MAX_int32, 2147483648LL},
        {"-2147483649", MIN_int32, -2147483649LL},
        {"99999999999999999999999", MAX_int32, MAX_int64},
        {"-99999999999999999999999", MIN_int32, MIN_int64},
        {"-9223372036854775808", MIN_int32, MIN_int64},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FCString::Atoi(c.text), c.asInt32) << c.text;
        EXPECT_EQ(FCString::Atoi64(c.text), c.asInt64) << c.text;
    }
    EXPECT_EQ(FCString::Atoi(nullptr), 0);
}

TEST(CStringTest, StrtoiWithBaseReportsTheEnd)
{
    struct FCase
    {
        const char* text;
        int32 base;
        int64 expected;
        int32 consumed;
    };
    // Base 0 picks the base from the prefix: 0x for 16, a leading 0 for 8, so 017 is 15. A 0x with
    // no hex digit after it counts as the number 0, with one character used. In base 2, 101102
    // stops at the final 2 and gives 10110, which is 22. Bases 1 and 37 are outside the allowed
    // range and use nothing.
    const FCase cases[] = {
        {"ff", 16, 255, 2},      {"0xFFg", 16, 255, 4},   {"0x1A", 0, 26, 4},     {"017", 0, 15, 3},
        {"17", 0, 17, 2},        {"0", 0, 0, 1},          {"0x", 16, 0, 1},       {"0xg", 0, 0, 1},
        {"101102", 2, 22, 5},     {"zz", 36, 1295, 2},     {" -12 ", 10, -12, 4},  {"xyz", 10, 0, 0},
        {"12", 1, 0, 0},         {"12", 37, 0, 0},        {"-0x10", 16, -16, 5},
    };
    for (const FCase& c : cases)
    {
        const char* end = nullptr;
        EXPECT_EQ(FCString::Strtoi(c.text, &end, c.base), c.expected) << c.text << " base " << c.base;
        // The end pointer counts leading spaces as consumed. When nothing could be read it points
        // back at the start of the text.
        EXPECT_EQ(end - c.text, c.consumed) << c.text << " base " << c.base;
    }
    char buffer[] = "123rest";
    // This overload gives back a writable pointer for a writable buffer.
    char* mutableEnd = nullptr;
    EXPECT_EQ(FCString::Strtoi64(buffer, &mutableEnd, 10), 123);
    EXPECT_STREQ(mutableEnd, "rest");
    EXPECT_EQ(FCString::Strtoui64("18446744073709551615", nullptr, 10), MAX_uint64);
    EXPECT_EQ(FCString::Strtoui64("99999999999999999999", nullptr, 10), MAX_uint64);
    EXPECT_EQ(FCString::Strtoui64("-1", nullptr, 10), MAX_uint64);  // as strtoull
}

TEST(CStringTest, FloatsReadTheLeadingNumber)
{
    struct FCase
    {
        const char* text;
        double expected;
        int32 consumed;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // An exponent is consumed only if digits follow, so 1e uses one character. A comma ends the
    // number. Values too large become infinity and values too small become zero, but the whole
    // number still counts as consumed. A zero mantissa stays zero whatever its exponent says.
    const FCase cases[] = {
        {"1.5", 1.5, 3},        {"  -2.25xyz", -2.25, 7}, {"+.5", 0.5, 3},      {"7.", 7.0, 2},
        {"1e3", 1000.0, 3},     {"1e", 1.0, 1},           {"2.5E-1", 0.25, 6},  {"abc", 0.0, 0},
        {"", 0.0, 0},           {"--1", 0.0, 0},          {"+-1", 0.0, 0},      {"1,5", 1.0, 1},
        {"inf", inf, 3},        {"-INF", -inf, 4},        {"1e999", inf, 5},    {"-1e999", -inf, 6},
        {"1e-999", 0.0, 6},     {"0.000e999", 0.0, 9},
    };
    for (const FCase& c : cases)
    {
        const char* end = nullptr;
        EXPECT_EQ(FCString::Strtod(c.text, &end), c.expected) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
        EXPECT_EQ(FCString::Atof(c.text), static_cast<float>(c.expected)) << c.text;
    }
    EXPECT_EQ(FCString::Atof("1e39"), std::numeric_limits<float>::infinity());  // too large for float only
    EXPECT_EQ(FCString::Atod("1e39"), 1e39);
    // NaN is unequal to itself, so it can't be a row in the table above and needs its own test.
    EXPECT_TRUE(std::isnan(FCString::Atod("nan")));
    EXPECT_EQ(FCString::Atof(nullptr), 0.0f);
}

TEST(CStringTest, CompareAndFind)
{
    EXPECT_EQ(FCString::Stricmp("Hello", "hELLO"), 0);
    EXPECT_LT(FCString::Stricmp("abc", "ABD"), 0);
    EXPECT_GT(FCString::Stricmp("abcd", "ABC"), 0);
    // The first seven characters are equal apart from case; the eighth compares R with o.
    EXPECT_EQ(FCString::Strnicmp("Prefix_Rest", "PREFIX_other", 7), 0);
    EXPECT_NE(FCString::Strnicmp("Prefix_Rest", "PREFIX_other", 8), 0);
    // A null string compares equal to an empty one and has length 0.
    EXPECT_EQ(FCString::Stricmp(nullptr, ""), 0);
    EXPECT_EQ(FCString::Strlen(nullptr), 0);

    // Strfind and Strifind want the match at the start of a word, as command-line keys are.
    const char* line = "MyPort=1 Port=7777 port=9";
    // The text has Port= at 2, inside MyPort, at 9, and in lower case at 19. The match at 2
    // doesn't start a word, so ignoring case gives 9, and the case-sensitive search for port=
    // gives 19.
    EXPECT_EQ(FCString::Strifind(line, "port="), line + 9);
    EXPECT_EQ(FCString::Strfind(line, "port="), line + 19);
    EXPECT_EQ(FCString::Strfind(line, "Port="), line + 9);
    EXPECT_EQ(FCString::Strifind("MyPort=1", "port="), nullptr);
    const char* dashed = "-Port=1";
    // A dash is not part of a word, so an option written with one is found just after it.
    EXPECT_EQ(FCString::Strifind(dashed, "port="), dashed + 1);
    // An empty search text and a null text both give null.
    EXPECT_EQ(FCString::Strifind(line, ""), nullptr);
    EXPECT_EQ(FCString::Strifind(nullptr, "x"), nullptr);
    // the plain substring searches do not care about words
    EXPECT_EQ(FCString::Strstr(line, "Port="), line + 2);
    EXPECT_EQ(FCString::Stristr(line, "PORT="), line + 2);
    EXPECT_EQ(FCString::Strstr(line, "absent"), nullptr);
}

TEST(LexicalConversionTest, ToStringAndBack)
{
    EXPECT_STREQ(*LexToString(int32(-5)), "-5");
    EXPECT_STREQ(*LexToString(MIN_int64), "-9223372036854775808");
    EXPECT_STREQ(*LexToString(MAX_uint32), "4294967295");
    EXPECT_STREQ(*LexToString(MAX_uint64), "18446744073709551615");
    EXPECT_STREQ(*LexToString(0.1f), "0.1");
    EXPECT_STREQ(*LexToString(2.0), "2.0");
    EXPECT_STREQ(*LexToString(true), "true");
    EXPECT_STREQ(*LexToString(false), "false");
    EXPECT_STREQ(*LexToString(FString("same")), "same");

    int32 i = -1;
    LexFromString(i, "12abc");
    EXPECT_EQ(i, 12);
    // The lenient form always writes its output: text without a number stores 0 and doesn't keep
    // the 12 from before.
    LexFromString(i, "garbage");
    EXPECT_EQ(i, 0);
    int64 i64 = 0;
    LexFromString(i64, "-9000000000");
    EXPECT_EQ(i64, -9000000000LL);
    uint32 u = 7;
    // Unsigned targets are clamped at both ends: a negative number becomes 0 instead of wrapping
    // to a huge one, and 99999999999 becomes MAX_uint32.
    LexFromString(u, "-5");
    EXPECT_EQ(u, 0u);
    LexFromString(u, "99999999999");
    EXPECT_EQ(u, MAX_uint32);
    // The value is above MAX_int32 but within uint32, so reading it through a signed 32-bit
    // integer would clamp it wrongly.
    LexFromString(u, " 4000000000x");
    EXPECT_EQ(u, 4000000000u);
    float f = 0;
    LexFromString(f, "2.5");
    EXPECT_EQ(f, 2.5f);
    double d = 0;
    LexFromString(d, FString("-0.125"));
    EXPECT_EQ(d, -0.125);
    bool b = false;
    LexFromString(b, "Yes");
    EXPECT_TRUE(b);
    FString s;
    LexFromString(s, "copied");
    EXPECT_STREQ(*s, "copied");

    // every float written reads back to itself
    for (float value : {0.1f, 1.0f / 3.0f, 123456.789f, -1e-30f, 3.4e38f})
    {
        float back = 0;
        // The values include one close to the largest float, which must not become infinity on the
        // way back.
        LexFromString(back, *LexToString(value));
        EXPECT_EQ(back, value) << *LexToString(value);
    }
}

TEST(LexicalConversionTest, TryParseIsStrict)
{
    struct FIntCase
    {
        const char* text;
        bool ok;
        int32 value;
    };
    // Here the whole text must be one number: spaces around it are allowed, but trailing letters,
    // a fraction or a second sign are refused. An out-of-range value fails instead of being
    // clamped.
    const FIntCase intCases[] = {
        {"42", true, 42},       {" -7 ", true, -7},   {"+3", true, 3},       {"12abc", false, 0},
        {"", false, 0},         {"-", false, 0},      {"2147483648", false, 0}, {"1.5", false, 0},
        {"+-1", false, 0},
    };
    for (const FIntCase& c : intCases)
    {
        int32 value = 0;
        EXPECT_EQ(LexTryParseString(value, c.text), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // The starting value 9 makes it visible that a failed parse doesn't touch the output.
    uint32 u = 9;
    EXPECT_FALSE(LexTryParseString(u, "-1"));
    EXPECT_EQ(u, 9u);
    EXPECT_TRUE(LexTryParseString(u, "4294967295"));
    EXPECT_EQ(u, MAX_uint32);

    struct FFloatCase
    {
        const char* text;
        bool ok;
        double value;
    };
    // An exponent is accepted, unlike in IsNumeric. A value that would overflow to infinity is
    // refused, although Strtod accepts it.
    const FFloatCase floatCases[] = {
        {"1.5", true, 1.5},     {" -2e3 ", true, -2000.0}, {"+0.25", true, 0.25}, {"1.5x", false, 0.0},
        {"", false, 0.0},       {"1,5", false, 0.0},       {"1e999", false, 0.0},
    };
    for (const FFloatCase& c : floatCases)
    {
        double value = 0;
        EXPECT_EQ(LexTryParseString(value, c.text), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    float f = 0;
    EXPECT_FALSE(LexTryParseString(f, "1e39"));  // fits a double, not a float
    EXPECT_TRUE(LexTryParseString(f, "0.5"));
    EXPECT_EQ(f, 0.5f);

    bool b = false;
    // Booleans may be words in any case or numbers, and any non-zero number such as 2 is true. A
    // word that isn't known fails and leaves the last result, true, in place.
    EXPECT_TRUE(LexTryParseString(b, " ON "));
    EXPECT_TRUE(b);
    EXPECT_TRUE(LexTryParseString(b, "0"));
    EXPECT_FALSE(b);
    EXPECT_TRUE(LexTryParseString(b, "2"));
    EXPECT_TRUE(b);
    EXPECT_FALSE(LexTryParseString(b, "maybe"));
    EXPECT_TRUE(b);
}

// The server must read and write numbers the same however the host's locale is set.
TEST(StringNumberTest, CommaDecimalLocaleDoesNotChangeNumbers)
{
    // A null locale name only asks for the current one. The answer is copied at once, because
    // later setlocale calls may overwrite the string it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Locale names differ between systems and any of them may not be installed, so the first one
    // that works is used.
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                      "nl_NL.UTF-8", "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"};
    const char* chosen = nullptr;
    for (const char* candidate : candidates)
    {
        // setlocale returns null for an unknown locale and changes nothing, so the decimal point
        // is looked at only after a successful switch.
        if (std::setlocale(LC_ALL, candidate) && std::localeconv()->decimal_point[0] == ',')
        {
            chosen = candidate;
            break;
        }
    }
    if (!chosen)
    {
        // A candidate may have been set and then rejected for not using a comma, so the old locale
        // is put back before the test is skipped.
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // The locale belongs to the whole process. Restoring it in a destructor covers every way out
    // of the test, so later tests don't run with a decimal comma.
    struct FRestoreLocale
    {
        std::string name;
        ~FRestoreLocale() { std::setlocale(LC_ALL, name.c_str()); }
    } restore{previous};

    EXPECT_EQ(FCString::Atof("1.5"), 1.5f);
    // Even in this locale the comma ends the number and doesn't act as a decimal point.
    EXPECT_EQ(FCString::Atof("1,5"), 1.0f);
    EXPECT_EQ(FCString::Atod("-2.25e1"), -22.5);
    EXPECT_STREQ(*FString::SanitizeFloat(1.5), "1.5");
    EXPECT_STREQ(*LexToString(0.25f), "0.25");
    // Printf must write a point too, although the C library's own formatting follows the locale,
    // as the check at the end shows.
    EXPECT_STREQ(*FString::Printf("%.2f|%g", 1.5, 0.25), "1.50|0.25");
    double d = 0;
    EXPECT_TRUE(LexTryParseString(d, "3.75"));
    EXPECT_EQ(d, 3.75);
    EXPECT_TRUE(FString("3.75").IsNumeric());
    EXPECT_FALSE(FString("3,75").IsNumeric());
    // and the process locale really is the comma one, so the checks above meant something
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1,5") << chosen;
}
