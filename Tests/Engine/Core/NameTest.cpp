/*
 * Checks how FName turns text into a table entry plus an internal number, and how that pair
 * compares, sorts, prints and serializes. The entry holds the text without regard to case, and the
 * number carries a suffix such as "_2", so many numbered names share one entry. The tests read the
 * table through static calls, so they measure growth against a size taken beforehand and give
 * their texts prefixes of their own. The casing first made is the one shown, which makes the order
 * of construction matter in some tests.
 */
#include "Core/CoreMinimal.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Strings/NameTypes.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(NameTest, NumberPartSplitsOnlyFromAWellFormedSuffix)
{
    struct FCase
    {
        const char* text;
        const char* plain;
        const char* shown;
        // One above the number shown: "_2" is kept as 3 and "_0" as 1, which keeps "NumDoor_0"
        // apart from a name with no suffix.
        int32 internalNumber;
    };
    // A suffix that is not split off stays in the plain name, so the shown text survives either
    // way. The largest suffix that splits is 2147483646, kept as MAX_int32; one more would
    // overflow the internal number, so that text is kept whole.
    const FCase cases[] = {
        {"NumDoor_2", "NumDoor", "NumDoor_2", 3},
        {"NumDoor_0", "NumDoor", "NumDoor_0", 1},
        {"NumDoor_10", "NumDoor", "NumDoor_10", 11},
        {"NumDoor", "NumDoor", "NumDoor", NAME_NO_NUMBER_INTERNAL},
        {"NumDoor_02", "NumDoor_02", "NumDoor_02", NAME_NO_NUMBER_INTERNAL},  // leading zero
        {"NumDoor_", "NumDoor_", "NumDoor_", NAME_NO_NUMBER_INTERNAL},        // no digits
        {"_2", "_2", "_2", NAME_NO_NUMBER_INTERNAL},                          // no base
        {"123", "123", "123", NAME_NO_NUMBER_INTERNAL},                       // digits only
        {"NumDoor2", "NumDoor2", "NumDoor2", NAME_NO_NUMBER_INTERNAL},        // no underscore
        {"Num_Door_3", "Num_Door", "Num_Door_3", 4},                          // only the last part
        {"NumDoor_2147483646", "NumDoor", "NumDoor_2147483646", MAX_int32},
        {"NumDoor_2147483647", "NumDoor_2147483647", "NumDoor_2147483647", NAME_NO_NUMBER_INTERNAL},  // does not fit
        {"NumDoor_99999999999", "NumDoor_99999999999", "NumDoor_99999999999", NAME_NO_NUMBER_INTERNAL},
        {"None_2", "None", "None_2", 3},
    };
    for (const FCase& c : cases)
    {
        const FName name(c.text);
        EXPECT_STREQ(*name.GetPlainNameString(), c.plain) << c.text;
        EXPECT_STREQ(*name.ToString(), c.shown) << c.text;
        EXPECT_EQ(name.GetNumber(), c.internalNumber) << c.text;
        // This holds for "None_2" too, because a name counts as None only when it also has no
        // number.
        EXPECT_FALSE(name.IsNone()) << c.text;
        EXPECT_EQ(FName(c.text), name) << c.text;
    }
    // The suffix takes no part in the entry, so both names give the same index and only the number
    // tells them apart.
    EXPECT_EQ(FName("NumDoor_2").GetComparisonIndex(), FName("NumDoor").GetComparisonIndex());
    EXPECT_NE(FName("NumDoor_2"), FName("NumDoor_3"));
    EXPECT_NE(FName("NumDoor_0"), FName("NumDoor"));
}

TEST(NameTest, CaseIsIgnoredAndTheFirstCasingIsShown)
{
    // This line must come first, since the spelling that makes the entry is the one both later
    // names show. The third name splits into "caseprobe_alpha" and 4, finds the same entry and
    // prints as "CaseProbe_Alpha_4".
    const FName first("CaseProbe_Alpha");
    const FName second("CASEPROBE_ALPHA");
    const FName third("caseprobe_alpha_4");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.GetComparisonIndex(), third.GetComparisonIndex());
    EXPECT_STREQ(*second.ToString(), "CaseProbe_Alpha");
    EXPECT_STREQ(*third.ToString(), "CaseProbe_Alpha_4");
    // Equal names need equal hashes, or the map below could miss a key spelled in another casing.
    EXPECT_EQ(GetTypeHash(first), GetTypeHash(second));

    TMap<FName, int32> byName;
    byName.Add(FName("CaseProbe_Key"), 1);
    // The second Add hits the existing key and replaces 1 with 2, so the map still has one
    // element.
    byName.Add(FName("caseprobe_KEY"), 2);
    EXPECT_EQ(byName.Num(), 1);
    EXPECT_EQ(byName.FindRef(FName("CASEPROBE_key")), 2);
}

TEST(NameTest, NoneIsEmptyOrNoneInAnyCase)
{
    struct FCase
    {
        const char* text;
        bool none;
    };
    // "None_0" carries a number and " None" is not trimmed, so neither is None.
    const FCase cases[] = {
        {"", true}, {"None", true}, {"NONE", true}, {"none", true}, {"nOnE", true},
        {"None_0", false}, {"Nonexistent", false}, {" None", false},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FName(c.text).IsNone(), c.none) << c.text;
        EXPECT_EQ(FName(c.text) == NAME_None, c.none) << c.text;
    }
    // The cast makes the null a text pointer, so the text constructor is chosen; null text counts
    // as empty.
    EXPECT_TRUE(FName(static_cast<const char*>(nullptr)).IsNone());
    EXPECT_TRUE(FName().IsNone());
    EXPECT_TRUE(FName(NAME_None).IsNone());
    EXPECT_STREQ(*FName().ToString(), "None");
    EXPECT_EQ(FName(), FName("NONE"));
    // None with a number is not None
    const FName numberedNone(FName(), NAME_EXTERNAL_TO_INTERNAL(2));
    EXPECT_FALSE(numberedNone.IsNone());
    EXPECT_STREQ(*numberedNone.ToString(), "None_2");
}

TEST(NameTest, CompareWithTextIgnoresCaseKeepsNumberAndAddsNothing)
{
    const FName door("TextCmpDoor_2");
    const FName plain("TextCmpDoor");
    const FName leadingZero("TextCmpDoor_02");
    struct FCase
    {
        const FName* name;
        const char* text;
        bool equal;
    };
    // The first name is the pair "TextCmpDoor" and 3, while the leading zero one keeps its whole
    // text and has no number, so "_2" and "_02" do not match in either direction. "TextCmpDoo" and
    // "TextCmpDoorX" would pass if only a common prefix were compared.
    const FCase cases[] = {
        {&door, "TextCmpDoor_2", true},
        {&door, "textcmpdoor_2", true},
        {&door, "TextCmpDoor", false},
        {&door, "TextCmpDoor_3", false},
        {&door, "TextCmpDoor_02", false},
        {&plain, "TEXTCMPDOOR", true},
        {&plain, "TextCmpDoor_0", false},
        {&plain, "TextCmpDoo", false},
        {&plain, "TextCmpDoorX", false},
        {&leadingZero, "textcmpdoor_02", true},
        {&leadingZero, "TextCmpDoor_2", false},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(*c.name == c.text, c.equal) << c.name->ToString().GetStd() << " == " << c.text;
        EXPECT_EQ(*c.name != c.text, !c.equal) << c.name->ToString().GetStd() << " != " << c.text;
    }

    // Taken after the three names above were made, as those may add entries. The comparisons below
    // must look texts up without storing them, so the size stays the same to the end.
    const int32 sizeBefore = FName::GetNameTableSize();
    EXPECT_FALSE(FName() == "TextCmpNeverSeenBefore");  // None is not every unknown text
    EXPECT_FALSE(door == "TextCmpNeverSeenEither_2");
    EXPECT_TRUE(FName() == "");
    EXPECT_TRUE(FName() == "nOnE");
    EXPECT_TRUE(FName() == static_cast<const char*>(nullptr));
    // Internal number 3 is shown as 2, so this name equals "none_2" but not plain "None".
    EXPECT_FALSE(FName(FName(), 3) == "None");
    EXPECT_TRUE(FName(FName(), 3) == "none_2");
    EXPECT_EQ(FName::GetNameTableSize(), sizeBefore);
}

TEST(NameTest, FindDoesNotAddAndLongTextsAreRefused)
{
    // The growth checks below count from here, so they need "FindProbe_There" and the longest text
    // to be new to the table.
    const int32 sizeBefore = FName::GetNameTableSize();
    EXPECT_TRUE(FName("FindProbe_NotThere", FNAME_Find).IsNone());
    EXPECT_TRUE(FName("FindProbe_NotThere_5", FNAME_Find).IsNone());
    EXPECT_EQ(FName::GetNameTableSize(), sizeBefore);

    const FName added("FindProbe_There");
    EXPECT_EQ(FName::GetNameTableSize(), sizeBefore + 1);
    EXPECT_EQ(FName("FINDPROBE_THERE", FNAME_Find), added);
    // The suffix is split before the search, so "FindProbe_There" is found and 7 comes back as the
    // number without an entry of its own.
    EXPECT_EQ(FName("FindProbe_There_7", FNAME_Find), FName(added, NAME_EXTERNAL_TO_INTERNAL(7)));

    // A text of NAME_SIZE - 1 characters is the longest accepted. One character more gives None,
    // even with an explicit number, and is not cut to fit.
    const std::string longest(NAME_SIZE - 1, 'n');
    const std::string tooLong(NAME_SIZE, 'n');
    EXPECT_FALSE(FName(longest.c_str()).IsNone());
    EXPECT_TRUE(FName(tooLong.c_str()).IsNone());
    EXPECT_TRUE(FName(tooLong.c_str(), 3).IsNone());
    // One entry came from "FindProbe_There" and one from the longest text; the finds and the
    // refused texts added none.
    EXPECT_EQ(FName::GetNameTableSize(), sizeBefore + 2);
}

TEST(NameTest, ExplicitNumbersAndCopiesWithANumber)
{
    const FName base("ExplicitBase");
    const FName numbered(base, NAME_EXTERNAL_TO_INTERNAL(5));
    EXPECT_STREQ(*numbered.ToString(), "ExplicitBase_5");
    EXPECT_STREQ(*numbered.GetPlainNameString(), "ExplicitBase");
    EXPECT_EQ(numbered, FName("ExplicitBase_5"));
    EXPECT_EQ(FName("ExplicitBase", NAME_EXTERNAL_TO_INTERNAL(5)), numbered);

    // the number constructor takes the text whole
    const FName whole("ExplicitBase_9", NAME_NO_NUMBER_INTERNAL);
    // The "_9" is part of the entry here, so its index differs from that of the base. The same
    // text without an explicit number would split into "ExplicitBase" and 10: equal on screen, but
    // another name.
    EXPECT_NE(whole.GetComparisonIndex(), base.GetComparisonIndex());
    EXPECT_STREQ(*whole.ToString(), "ExplicitBase_9");

    FName changed = base;
    changed.SetNumber(NAME_EXTERNAL_TO_INTERNAL(0));
    EXPECT_STREQ(*changed.ToString(), "ExplicitBase_0");
    EXPECT_STREQ(*LexToString(changed), "ExplicitBase_0");
}

TEST(NameTest, LexicalOrderIgnoresCaseThenNumber)
{
    // Suffixes are ordered as numbers, so 9 comes before 10 although the character '1' sorts
    // before '9'. A name without a number comes before its numbered forms, and None sorts by its
    // text, ahead of "Sort".
    TArray<FName> names{FName("SortB"), FName("sorta_10"), FName("SortA_9"), FName("SORTA"), FName("Sort"), FName()};
    names.Sort();  // operator< is the lexical order
    TArray<FString> shown;
    for (const FName& name : names) shown.Add(name.ToString());
    // Compared without case, because the shown casing depends on which spelling made the entry
    // first.
    const char* expected[] = {"None", "Sort", "sorta", "sorta_9", "sorta_10", "SortB"};
    ASSERT_EQ(shown.Num(), 6);
    for (int32 i = 0; i < 6; ++i) EXPECT_TRUE(shown[i].Equals(expected[i], ESearchCase::IgnoreCase)) << i << ": " << *shown[i];

    EXPECT_EQ(FName("SortA_9").Compare(FName("SORTA_9")), 0);
    EXPECT_LT(FName("SortA").Compare(FName("SortA_0")), 0);
    EXPECT_GT(FName("SortB").Compare(FName("SortA_9")), 0);
    EXPECT_LT(FName("sortA").Compare(FName("SortB")), 0);
}

TEST(NameTest, TableIsSafeToFillFromManyThreads)
{
    // The threads make 8 * 200 = 1600 names from only 200 different base texts, so a race that
    // stored a text twice would show as extra growth or differing indices.
    constexpr int32 threadCount = 8;
    constexpr int32 namesPerThread = 200;
    const int32 sizeBefore = FName::GetNameTableSize();
    // Sized in full before the threads start: each thread then writes only its own inner vector,
    // and nothing is reallocated under another thread, so no lock is needed.
    std::vector<std::vector<int32>> indices(threadCount, std::vector<int32>(namesPerThread));
    std::vector<std::thread> threads;
    for (int32 t = 0; t < threadCount; ++t)
    {
        // The thread number is captured by value because the loop changes it while the threads
        // run; the indices are captured by reference and outlive the threads through the join
        // below.
        threads.emplace_back([t, &indices] {
            for (int32 i = 0; i < namesPerThread; ++i)
            {
                // every thread makes the same names, in different casings and with numbers
                const FString text = FString::Printf(t % 2 ? "THREADNAME%d_%d" : "ThreadName%d_%d", i, t);
                // The thread number is split off as the suffix, so "ThreadName5_2" and
                // "THREADNAME5_3" both land in the entry for "ThreadName5".
                const FName name(text);
                indices[static_cast<SIZE_T>(t)][static_cast<SIZE_T>(i)] = name.GetComparisonIndex();
            }
        });
    }
    // Every thread must have finished before the table size and the indices are read.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(FName::GetNameTableSize(), sizeBefore + namesPerThread);
    for (int32 t = 1; t < threadCount; ++t) EXPECT_EQ(indices[static_cast<SIZE_T>(t)], indices[0]) << "thread " << t;
}

TEST(NameTest, ArchiveRoundTrip)
{
    // The last name has "_7" inside its entry. Had only the shown text been stored and split again
    // on loading, it would come back as "ArchiveExplicit" with number 8 and fail the comparison.
    TArray<FName> saved{FName("ArchiveDoor_3"), FName(), FName("ArchiveWhole_02"), FName(FName(), 4),
                        FName("ArchiveExplicit_7", NAME_NO_NUMBER_INTERNAL)};
    TArray<uint8> bytes;
    {
        FMemoryWriter writer(bytes);
        writer << saved;
        ASSERT_FALSE(writer.IsError());
    }
    TArray<FName> loaded;
    {
        FMemoryReader reader(bytes);
        reader << loaded;
        ASSERT_FALSE(reader.IsError());
        // The reader must use up exactly the bytes the writer made, or whatever follows in a
        // longer stream would be misread.
        EXPECT_TRUE(reader.AtEnd());
    }
    ASSERT_EQ(loaded.Num(), saved.Num());
    for (int32 i = 0; i < saved.Num(); ++i)
    {
        EXPECT_EQ(loaded[i], saved[i]) << *saved[i].ToString();
        EXPECT_STREQ(*loaded[i].ToString(), *saved[i].ToString());
    }

    // a cut stream leaves an error and None, not a made-up name
    TArray<uint8> cut = bytes;
    // The array starts with its int32 count, so 10 bytes leave 6 for the first name, fewer than
    // the 11 characters of "ArchiveDoor".
    cut.SetNum(10);
    FMemoryReader reader(cut);
    // Starts as a real name, so that None at the end shows the failed load cleared it.
    FName name("ArchiveDoor");
    int32 count = 0;
    reader << count << name;
    EXPECT_TRUE(reader.IsError());
    EXPECT_TRUE(name.IsNone());
}

TEST(NameTest, ANegativeNumberFromAStreamIsRefused)
{
    // text and internal number as a writer lays them out, with numbers no writer makes
    const auto stream = [](int32 number) {
        TArray<uint8> bytes;
        FMemoryWriter writer(bytes);
        FString text("StreamDoor");
        writer << text << number;
        return bytes;
    };
    // These are internal numbers, so MAX_int32 is valid and shows as 2147483646, while anything
    // below zero is refused.
    const struct
    {
        int32 number;
        bool bRefused;
    } cases[] = {{MIN_int32, true}, {-1, true}, {NAME_NO_NUMBER_INTERNAL, false}, {NAME_EXTERNAL_TO_INTERNAL(4), false}, {MAX_int32, false}};
    for (const auto& c : cases)
    {
        // A fresh capture for each case, opened before the read, keeps one case's warning from
        // counting for the next.
        FLogCapture log;
        const TArray<uint8> bytes = stream(c.number);
        FMemoryReader reader(bytes);
        FName name("Before");
        reader << name;
        EXPECT_EQ(reader.IsError(), c.bRefused) << c.number;
        EXPECT_EQ(log.Contains("refusing the name 'StreamDoor' with the negative number", "LogNames", ELogVerbosity::Warning), c.bRefused) << c.number;
        if (c.bRefused)
        {
            EXPECT_TRUE(name.IsNone()) << c.number;
            continue;
        }
        EXPECT_EQ(name.GetPlainNameString(), "StreamDoor") << c.number;
        EXPECT_EQ(name.GetNumber(), c.number);
        EXPECT_FALSE(name.ToString().IsEmpty());
    }
}

// Texts looked up again and again in turns that make them share the thread's recent slots: each
// still finds its own entry, in any casing, found or added.
TEST(NameTest, TextsLookedUpInTurnFindTheirOwnEntries)
{
    constexpr int32 count = 1200;
    std::vector<FString> texts;
    // The entry index each text got when first made; every later lookup must return the same one.
    std::vector<int32> indices;
    for (int32 i = 0; i < count; ++i)
    {
        texts.push_back(FString::Printf("RecentProbe_Text%d_Perk", i));
        indices.push_back(FName(*texts.back(), NAME_NO_NUMBER_INTERNAL).GetComparisonIndex());
    }
    const int32 sizeAfterMaking = FName::GetNameTableSize();
    for (int32 round = 0; round < 4; ++round)
    {
        // Each round visits every text once. Steps of 7 do so because 7 and 1200 share no factor;
        // the last round alternates between the ends: 1199, 0, 1198, 1.
        for (int32 k = 0; k < count; ++k)
        {
            // forward, backward, and two interleavings
            const int32 i = round == 0 ? k : round == 1 ? count - 1 - k : round == 2 ? (k * 7) % count : (k % 2 ? k / 2 : count - 1 - k / 2);
            const FString& text = texts[static_cast<SIZE_T>(i)];
            // The round serves as the number, so a remembered lookup must not bring back an older
            // number. Even rounds may add but find the text already there; odd rounds only search.
            const FName found(*text, NAME_EXTERNAL_TO_INTERNAL(round), round % 2 ? FNAME_Find : FNAME_Add);
            ASSERT_EQ(found.GetComparisonIndex(), indices[static_cast<SIZE_T>(i)]) << *text << " round " << round;
            ASSERT_EQ(found.GetNumber(), NAME_EXTERNAL_TO_INTERNAL(round));
            ASSERT_EQ(found.GetPlainNameString(), text);
            ASSERT_EQ(FName(*text.ToUpper(), NAME_NO_NUMBER_INTERNAL, FNAME_Find).GetComparisonIndex(), indices[static_cast<SIZE_T>(i)]) << *text;
        }
    }
    // One letter longer than a stored text, so a match on the shared beginning alone would wrongly
    // find an entry.
    EXPECT_TRUE(FName("RecentProbe_Text5_Perkk", NAME_NO_NUMBER_INTERNAL, FNAME_Find).IsNone());
    EXPECT_EQ(FName::GetNameTableSize(), sizeAfterMaking);
}
