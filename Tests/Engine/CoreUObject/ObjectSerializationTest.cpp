/*
 * Tests tagged property streams, in which a value is stored behind its name, type and size, and
 * then soft references, object iteration and the garbage collection console command. Most stream
 * tests build bytes by hand with WriteTag and WriteEnd, so that they can be damaged in exact ways,
 * and read them into an object or struct whose prior values are known. The same bytes usually go
 * through FMemoryReader and FBitReader, which take different routes through the reader and must
 * agree on values, errors and log lines. A value that does not read leaves the member as it was,
 * while a broken tag sets the archive's error.
 */
#include "TestClasses.h"

#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/Text.h"
#include "CoreUObject/TaggedPropertyStreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

TEST(ObjectSerializationTest, TaggedRoundTripSkipsUnknownAndKeepsSaveGameOnly)
{
    UTestObject* source = NewObject<UTestObject>();
    source->m_value = 31;
    source->m_label = "saved";
    source->m_points.AddDefaulted();
    source->m_points[0].y = 9;
    // The referenced object lives in a package with a path of its own, by which the stream can
    // name it and the read can find it again.
    UTestObject* referenced = NewObject<UTestObject>(CreatePackage(nullptr, "/Game/Tests/Referenced"), FName("Referenced"));
    source->m_target = referenced;
    source->m_list.Add(referenced);
    source->m_componentClass = UTestComponentBig::StaticClass();

    TArray<uint8> bytes;
    {
        // The writer's scope closes before the bytes are used, here and in the tests below, so
        // nothing reads the array while a writer is still attached to it.
        FMemoryWriter writer(bytes);
        source->Serialize(writer);
    }
    UTestObject* copy = NewObject<UTestObject>();
    {
        FMemoryReader reader(bytes);
        copy->Serialize(reader);
        EXPECT_FALSE(reader.IsError());
    }
    EXPECT_EQ(copy->m_value, 31);
    EXPECT_STREQ(*copy->m_label, "saved");
    ASSERT_EQ(copy->m_points.Num(), 1);
    EXPECT_EQ(copy->m_points[0].y, 9);
    // references, also inside containers, come back as the same objects
    EXPECT_EQ(copy->m_target, referenced);
    ASSERT_EQ(copy->m_list.Num(), 1);
    EXPECT_EQ(copy->m_list[0], referenced);
    EXPECT_EQ(copy->m_componentClass.Get(), UTestComponentBig::StaticClass());

    // a save-game archive carries only SaveGame properties
    TArray<uint8> saveBytes;
    {
        FMemoryWriter writer(saveBytes);
        // The flag is set on the writer here and on the reader further down; it belongs to the
        // archive, not to the stream.
        writer.SetIsSaveGame(true);
        source->Serialize(writer);
    }
    UTestObject* fromSave = NewObject<UTestObject>();
    {
        FMemoryReader reader(saveBytes);
        reader.SetIsSaveGame(true);
        fromSave->Serialize(reader);
    }
    EXPECT_EQ(fromSave->m_value, 31);
    // m_label was "saved" in the source, so an empty label shows that it was left out of the
    // save-game bytes.
    EXPECT_TRUE(fromSave->m_label.IsEmpty());

    // a damaged stream leaves values as they were
    TArray<uint8> cut(bytes.GetData(), bytes.Num() / 2);
    UTestObject* damaged = NewObject<UTestObject>();
    damaged->m_label = "before";
    {
        FMemoryReader reader(cut);
        damaged->Serialize(reader);
    }
    EXPECT_EQ(damaged->m_points.Num(), 0);
}

namespace
{
// A memory reader that is a path resolver first: its reader part lies past the start of the object.
class FPathListingReader final : public IObjectPathResolver, public FMemoryReader
{
public:
    explicit FPathListingReader(const TArray<uint8>& bytes) : FMemoryReader(bytes) {}
    using FMemoryReader::operator<<;
    // Takes over turning paths into objects: it notes the path and answers null, so a null
    // reference after the read proves that the resolver was asked.
    void ResolveObjectPath(const FString& path, UObject*& inOutObject) override
    {
        m_paths.Add(path);
        inOutObject = nullptr;
    }
    TArray<FString> m_paths;
};
}

// Archives of several types read one after another on a thread: each is read as what it is (a
// memory reader whose bytes are read where they lie, a resolver of the paths, or neither).
TEST(ObjectSerializationTest, TaggedReadsTakeEachArchiveAsWhatItIsWhenTypesTakeTurns)
{
    UTestObject* source = NewObject<UTestObject>();
    source->m_value = 17;
    UTestObject* referenced = NewObject<UTestObject>(CreatePackage(nullptr, "/Game/Tests/TakingTurns"), FName("TakingTurns"));
    source->m_target = referenced;
    TArray<uint8> bytes;
    {
        FMemoryWriter writer(bytes);
        source->Serialize(writer);
    }
    enum class EReader
    {
        Listing,
        Memory,
        Bits,
    };
    // The order covers all six changes from one type to another: Listing to Memory, Memory to
    // Bits, Bits to Listing, Listing to Bits, Bits to Memory and Memory to Listing. Anything
    // remembered about the previous archive's type would then be caught on the next one.
    for (const EReader kind : {EReader::Listing, EReader::Memory, EReader::Bits, EReader::Listing, EReader::Bits, EReader::Memory, EReader::Listing})
    {
        UTestObject* copy = NewObject<UTestObject>();
        // The target starts as the copy itself, so neither a null nor the referenced object can be
        // there unless the read put it there.
        copy->m_target = copy;
        FPathListingReader listing(bytes);
        FMemoryReader memory(bytes);
        // FBitReader takes its length in bits. The count is widened to 64 bits before the
        // multiplication so that the product is not formed in int32.
        FBitReader bits(bytes.GetData(), static_cast<int64>(bytes.Num()) * 8);
        // The casts bring the three types to one common base, so Serialize sees a plain FArchive
        // and has to find out for itself what it was given.
        FArchive& reader = kind == EReader::Listing ? static_cast<FArchive&>(listing)
                           : kind == EReader::Memory ? static_cast<FArchive&>(memory)
                                                     : static_cast<FArchive&>(bits);
        copy->Serialize(reader);
        const int32 which = static_cast<int32>(kind);
        EXPECT_FALSE(reader.IsError()) << which;
        EXPECT_EQ(copy->m_value, 17) << which;
        if (kind == EReader::Listing)
        {
            // The path is looked for among those noted, which leaves room for the read to resolve
            // other references too.
            EXPECT_TRUE(listing.m_paths.Contains(referenced->GetPathName())) << which;
            EXPECT_EQ(copy->m_target, nullptr);
        }
        else
        {
            EXPECT_EQ(copy->m_target, referenced) << which;
        }
    }
}

namespace
{
// One tag as a writer lays it out: name text, name number, type, size, then the value's bytes.
void WriteTag(FArchive& ar, const std::string& name, int32 number, const char* type, TArray<uint8> value)
{
    // The length comes from the string's size and not from its first NUL, plus one for the
    // terminator. "m_value" gives 8, and "m_value" with a NUL and "junk" behind it gives 12 + 1 =
    // 13.
    int32 saveNum = static_cast<int32>(name.size()) + 1;
    ar << saveNum;
    // Serialize serves reading and writing through one non-const pointer; with a writer the text
    // is read and not changed, which is why the cast holds.
    ar.Serialize(const_cast<char*>(name.c_str()), saveNum);
    FString typeText(type);
    // The size covers the value's bytes alone. It is what lets a reader step over a value it can
    // not use and land on the next tag.
    int32 size = value.Num();
    ar << number << typeText << size;
    ar.Serialize(value.GetData(), size);
}

// Ends a tagged stream with the name None and nothing behind it: no type, size or value follows.
void WriteEnd(FArchive& ar)
{
    // A named local is needed because the archive operator takes a reference it could also read
    // into.
    FName end = NAME_None;
    ar << end;
}

// Gives the bytes an archive writes for one value. The argument's type chooses the layout, so
// callers spell out int32(7) or FString("after"), and it is taken by copy because the operator
// needs something it can modify.
template <typename T>
TArray<uint8> ValueBytes(T value)
{
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    writer << value;
    return bytes;
}
}

TEST(ObjectSerializationTest, TaggedReadsMatchNamesAsNamesDoAndKeepWhatDoesNotRead)
{
    const TArray<uint8> seven = ValueBytes(int32(7));
    const TArray<uint8> text = ValueBytes(FString("after"));
    const TArray<uint8> displayText = ValueBytes(FText::FromString("after"));
    // Three bytes are missing at the end, but WriteTag stores the shortened length as the size.
    // The tag is therefore sound and the fault lies inside the value.
    const TArray<uint8> cutText(displayText.GetData(), displayText.Num() - 3);
    TArray<uint8> longCount = ValueBytes(int32(100));  // a text of 100 bytes in a value of 6
    longCount.Append({'a', 'b'});
    // Built by joining pieces, since a string made from one literal would stop at the NUL and lose
    // "junk".
    const std::string withNul = std::string("m_value") + '\0' + "junk";
    struct FCase
    {
        const char* name;
        // Writes the whole stream of the case, end marker included, so a case can also leave the
        // marker out.
        std::function<void(FArchive&)> write;
        bool bSaveGame;
        int32 value;        // m_value after the read (5 before)
        const char* label;  // m_label after the read ("before" before)
        bool bError;
        // Logged names show the number as a suffix one lower than the stored one: a tag with the
        // number 3 is reported as m_value_2, and 0 means no suffix.
        const char* logged;  // a line the read logs, or nothing
    };
    const FCase cases[] = {
        {"the name in another case", [&](FArchive& ar) { WriteTag(ar, "M_VALUE", 0, "int32", seven); WriteEnd(ar); }, false, 7, "before", false, nullptr},
        {"a NUL inside the name text", [&](FArchive& ar) { WriteTag(ar, withNul, 0, "int32", seven); WriteEnd(ar); }, false, 7, "before", false, nullptr},
        {"a number the property has not", [&](FArchive& ar) { WriteTag(ar, "m_value", 3, "int32", seven); WriteEnd(ar); }, false, 5, "before", false,
         "skips m_value_2 (int32)"},
        {"another type", [&](FArchive& ar) { WriteTag(ar, "m_value", 0, "float", seven); WriteEnd(ar); }, false, 5, "before", false, "skips m_value (float)"},
        {"a text saved before the member became a string", [&](FArchive& ar) { WriteTag(ar, "m_label", 0, "FText", displayText); WriteEnd(ar); }, false, 5,
         "after", false, nullptr},
        {"such a text cut short", [&](FArchive& ar) { WriteTag(ar, "m_label", 0, "FText", cutText); WriteEnd(ar); }, false, 5, "before", false,
         "could not read m_label; kept its value"},
        {"a number cut short", [&](FArchive& ar) { WriteTag(ar, "m_value", 0, "int32", {7, 0}); WriteEnd(ar); }, false, 5, "before", false,
         "could not read m_value; kept its value"},
        {"a text longer than its value", [&](FArchive& ar) { WriteTag(ar, "m_label", 0, "FString", longCount); WriteEnd(ar); }, false, 5, "before", false,
         "could not read m_label; kept its value"},
        {"None in any case ends the stream", [&](FArchive& ar) {
             // The name alone ends the stream, although a type, a size and a value follow it. The
             // m_value behind it is never reached, so the object keeps its 5.
             WriteTag(ar, "NONE", 0, "int32", seven);
             WriteTag(ar, "m_value", 0, "int32", seven);
         },
         false, 5, "before", false, nullptr},
        {"a property a save game does not write", [&](FArchive& ar) {
             // The label is passed over by its size, and the value after it still reads; a skipped
             // property does not end the read.
             WriteTag(ar, "m_label", 0, "FString", text);
             WriteTag(ar, "m_value", 0, "int32", seven);
             WriteEnd(ar);
         },
         true, 7, "before", false, "skips m_label (FString)"},
        {"a negative name number", [&](FArchive& ar) { WriteTag(ar, "m_value", -5, "int32", seven); WriteEnd(ar); }, false, 5, "before", true,
         "refusing the name 'm_value' with the negative number -5"},
        {"a tag cut after its name", [&](FArchive& ar) {
             // A text followed by a number has the same layout as a name, so the reader gets a
             // full name and then runs out of bytes where the type should be. That is an error of
             // the stream, not of one value.
             FString name("m_label");
             int32 number = 0;
             ar << name << number;
         },
         false, 5, "before", true, "bad tag for m_label"},
        {"values read", [&](FArchive& ar) {
             WriteTag(ar, "m_label", 0, "FString", text);
             WriteTag(ar, "m_value", 0, "int32", seven);
             WriteEnd(ar);
         },
         false, 7, "after", false, nullptr},
        {"values in another order than the properties'", [&](FArchive& ar) {
             // Tags are matched by name, so their order in the stream need not follow the order in
             // which the properties were declared.
             WriteTag(ar, "m_value", 0, "int32", seven);
             WriteTag(ar, "m_label", 0, "FString", text);
             WriteEnd(ar);
         },
         false, 7, "after", false, nullptr},
        {"a value twice, the last one stays", [&](FArchive& ar) {
             // The first m_value writes 3 and the last one 7. The label between them means that
             // the repeat is not simply the next tag.
             WriteTag(ar, "m_value", 0, "int32", ValueBytes(int32(3)));
             WriteTag(ar, "m_label", 0, "FString", text);
             WriteTag(ar, "m_value", 0, "int32", seven);
             WriteEnd(ar);
         },
         false, 7, "after", false, nullptr},
        {"a type in another case", [&](FArchive& ar) { WriteTag(ar, "m_value", 0, "Int32", seven); WriteEnd(ar); }, false, 5, "before", false,
         "skips m_value (Int32)"},
        {"a size past the end of the stream", [&](FArchive& ar) {
             // Written by hand because WriteTag takes the size from the value and could not
             // produce a false one. The 8 is the seven letters of m_value and the terminator.
             int32 saveNum = 8;
             ar << saveNum;
             ar.Serialize(const_cast<char*>("m_value"), 8);
             int32 number = 0;
             FString type("int32");
             // Claims 100 bytes where four follow. No next tag can be found from such a size, so
             // the read ends with an error instead of keeping the value and going on.
             int32 size = 100;
             ar << number << type << size;
             int32 value = 7;
             ar << value;
         },
         false, 5, "before", true, "bad tag for m_value"},
    };
    for (const FCase& c : cases)
    {
        TArray<uint8> bytes;
        {
            FMemoryWriter writer(bytes);
            c.write(writer);
        }
        // a memory stream is read where it lies, any other through the archive: both alike
        for (const bool bMemory : {true, false})
        {
            // A new capture for each pass, opened before the read, so a line logged by one reader
            // can not satisfy the check for the other.
            FLogCapture log;
            UTestObject* object = NewObject<UTestObject>();
            object->m_label = "before";
            FMemoryReader memory(bytes);
            FBitReader bits(bytes.GetData(), static_cast<int64>(bytes.Num()) * 8);
            FArchive& reader = bMemory ? static_cast<FArchive&>(memory) : static_cast<FArchive&>(bits);
            // The stream is the same with or without the flag; it changes what the reader accepts.
            reader.SetIsSaveGame(c.bSaveGame);
            object->Serialize(reader);
            const std::string where = std::string(c.name) + (bMemory ? " (memory)" : " (archive)");
            EXPECT_EQ(object->m_value, c.value) << where;
            EXPECT_EQ(object->m_label, c.label) << where;
            EXPECT_EQ(reader.IsError(), c.bError) << where;
            // A case without an expected line makes no claim about the log: it does not check that
            // the read was silent.
            if (c.logged)
            {
                EXPECT_TRUE(log.Contains(c.logged)) << where << ": " << c.logged;
            }
        }
    }
}

// A name and a list of names, which a memory stream's read takes straight from its bytes.
struct FTaggedNamesHolder
{
    DECLARE_STRUCT(FTaggedNamesHolder)
public:
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_tag", &FTaggedNamesHolder::m_tag);
        // The stream knows the member by the name registered here and not by its C++ name, so a
        // tag has to say m_nameList to reach m_names.
        c.Property("m_nameList", &FTaggedNamesHolder::m_names);  // longer than a word
    }
    FName m_tag;
    TArray<FName> m_names;
};
IMPLEMENT_STRUCT(FTaggedNamesHolder, "/Script/Tests")

namespace TaggedNamesTest
{
// a name as FArchive writes it, with the text's bytes as given (terminator included or not)
void WriteRawName(FArchive& ar, const std::string& bytes, int32 number)
{
    // Unlike WriteTag this adds no terminator: the length is that of the bytes handed in. "Tagx"
    // is stored with length 4 and reads back as "Tag", since the last byte is taken for the
    // terminator, and an empty string stores length 0.
    int32 saveNum = static_cast<int32>(bytes.size());
    ar << saveNum;
    ar.Serialize(const_cast<char*>(bytes.data()), saveNum);
    ar << number;
}
TArray<uint8> RawNameBytes(const std::string& bytes, int32 number)
{
    TArray<uint8> out;
    FMemoryWriter writer(out);
    WriteRawName(writer, bytes, number);
    return out;
}
// The count is written as given and is not compared with what the callback writes, so a case can
// claim 500 names and supply one.
TArray<uint8> NameListBytes(int32 count, const std::function<void(FArchive&)>& names)
{
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    writer << count;
    names(writer);
    return bytes;
}
}

TEST(ObjectSerializationTest, TaggedNamesReadFromMemoryAsTheArchiveReadsThem)
{
    using namespace TaggedNamesTest;
    // The explicit length is needed: without it the constructor would stop at the NUL and give an
    // empty string.
    const std::string term("\0", 1);
    struct FCase
    {
        const char* name;
        TArray<uint8> tag;    // m_tag's value bytes
        TArray<uint8> names;  // m_names' value bytes
        // When set, the reader looks up names that already exist and does not make new ones.
        bool bFindNamesOnly;
        FName expectedTag;  // "Before" before
        std::vector<FName> expectedNames;  // {Kept} before
        // The name text in the list's tag; one case replaces it to put a NUL and more text behind
        // the real name.
        std::string listTag = "m_nameList";
    };
    const FCase cases[] = {
        {"names with and without numbers, and an empty one", ValueBytes(FName("Tier", 3)),
         NameListBytes(3, [&](FArchive& ar) { WriteRawName(ar, "Perk" + term, 2); WriteRawName(ar, "Skill" + term, 0); WriteRawName(ar, "", 0); }), false,
         FName("Tier", 3), {FName("Perk", 2), FName("Skill"), FName()}},
        {"a text without its terminator ends one byte early, as the archive makes it",
         RawNameBytes("Tagx", 0),
         NameListBytes(1, [&](FArchive& ar) { WriteRawName(ar, "abc", 0); }), false, FName("Tag"), {FName("ab")}},
        {"a negative number keeps the list", ValueBytes(FName("Fine")), NameListBytes(1, [&](FArchive& ar) { WriteRawName(ar, "Bad" + term, -4); }), false,
         FName("Fine"), {FName("Kept")}},
        {"more names than bytes keep the list", ValueBytes(FName("Fine")), NameListBytes(500, [&](FArchive& ar) { WriteRawName(ar, "One" + term, 0); }),
         false, FName("Fine"), {FName("Kept")}},
        {"a name cut before its number keeps the list", ValueBytes(FName("Fine")), NameListBytes(1, [&](FArchive& ar) {
             // Four bytes are "Cut" and its terminator. The number that should follow is left out,
             // so the value ends in the middle of a name.
             int32 saveNum = 4;
             ar << saveNum;
             ar.Serialize(const_cast<char*>("Cut\0"), 4);
         }),
         false, FName("Fine"), {FName("Kept")}},
        {"finding names only leaves an unknown one None", ValueBytes(FName("Before")),
         NameListBytes(2, [&](FArchive& ar) { WriteRawName(ar, "TaggedNamesNeverMade" + term, 0); WriteRawName(ar, "Kept" + term, 0); }), true,
         FName("Before"), {FName(), FName("Kept")}},
        {"names sharing a text keep each its own number, also after another text", ValueBytes(FName("Fine")), NameListBytes(6, [&](FArchive& ar) {
             // The same text comes with the numbers 1, 2 and 0, then another text, that text again
             // in capitals, and then the first one once more with 9. A reader that remembers the
             // last text must still take the number from each entry and notice when the text
             // changes.
             WriteRawName(ar, "TaggedSharedPerk" + term, 1);
             WriteRawName(ar, "TaggedSharedPerk" + term, 2);
             WriteRawName(ar, "TaggedSharedPerk" + term, 0);
             WriteRawName(ar, "TaggedSharedSkill" + term, 2);
             WriteRawName(ar, "TAGGEDSHAREDSKILL" + term, 5);
             WriteRawName(ar, "TaggedSharedPerk" + term, 9);
         }),
         false, FName("Fine"),
         {FName("TaggedSharedPerk", 1), FName("TaggedSharedPerk", 2), FName("TaggedSharedPerk"), FName("TaggedSharedSkill", 2),
          FName("TaggedSharedSkill", 5), FName("TaggedSharedPerk", 9)}},
        {"finding names only, an unknown text twice stays None without its number", ValueBytes(FName("Fine")), NameListBytes(3, [&](FArchive& ar) {
             // No other code in the process may make a name of this text, or the lookup would find
             // it and the case would prove nothing. The numbers 3 and 4 are dropped with the
             // unknown text, while "Kept" exists and keeps its 2.
             WriteRawName(ar, "TaggedSharedNeverMade" + term, 3);
             WriteRawName(ar, "TaggedSharedNeverMade" + term, 4);
             WriteRawName(ar, "Kept" + term, 2);
         }),
         true, FName("Fine"), {FName(), FName(), FName("Kept", 2)}},
        {"a numbered None twice, and a text read up to a NUL inside it", ValueBytes(FName("Fine")), NameListBytes(4, [&](FArchive& ar) {
             // None is a known name, so its numbers 3 and 4 survive, unlike those of an unknown
             // text. Inside a list it is a value like any other and does not end the stream.
             WriteRawName(ar, "None" + term, 3);
             WriteRawName(ar, "None" + term, 4);
             // These 18 bytes and the 16 of the next entry both give TaggedSharedCut: the text
             // counts up to its first NUL, but the whole stored length has to be passed to reach
             // the number.
             WriteRawName(ar, "TaggedSharedCut" + term + "x" + term, 2);
             WriteRawName(ar, "TaggedSharedCut" + term, 3);
         }),
         false, FName("Fine"), {FName(FName(), 3), FName(FName(), 4), FName("TaggedSharedCut", 2), FName("TaggedSharedCut", 3)}},
        {"a tag name whose text ends at a NUL past its first word", ValueBytes(FName("Fine")),
         NameListBytes(1, [&](FArchive& ar) { WriteRawName(ar, "One" + term, 0); }), false, FName("Fine"), {FName("One")},
         "m_nameList" + term + "junk"},
    };
    for (const FCase& c : cases)
    {
        TArray<uint8> bytes;
        {
            FMemoryWriter writer(bytes);
            WriteTag(writer, "m_tag", 0, "FName", c.tag);
            WriteTag(writer, c.listTag, 0, "TArray<FName>", c.names);
            WriteEnd(writer);
        }
        for (const bool bMemory : {true, false})
        {
            FLogCapture log;
            FTaggedNamesHolder holder;
            // Both members start with values that a failed read has to leave alone. Making these
            // names here also means that a read which only finds names knows them.
            holder.m_tag = FName("Before");
            holder.m_names = {FName("Kept")};
            FMemoryReader memory(bytes);
            FBitReader bits(bytes.GetData(), static_cast<int64>(bytes.Num()) * 8);
            FArchive& reader = bMemory ? static_cast<FArchive&>(memory) : static_cast<FArchive&>(bits);
            reader.SetFindNamesOnly(c.bFindNamesOnly);
            // The holder is a plain struct and no UObject, so its reflected struct reads the
            // stream into it directly.
            FTaggedNamesHolder::StaticStruct()->SerializeTaggedProperties(reader, &holder);
            const std::string where = std::string(c.name) + (bMemory ? " (memory)" : " (archive)");
            // Damage inside a value stays inside it: the list is kept and the rest of the stream
            // read without an error on the archive, as the tag's size still tells where the next
            // one starts.
            EXPECT_FALSE(reader.IsError()) << where;
            EXPECT_EQ(holder.m_tag, c.expectedTag) << where << ": " << holder.m_tag.ToString().GetStd();
            ASSERT_EQ(holder.m_names.Num(), static_cast<int32>(c.expectedNames.size())) << where;
            for (int32 i = 0; i < holder.m_names.Num(); ++i)
            {
                EXPECT_EQ(holder.m_names[i], c.expectedNames[static_cast<SIZE_T>(i)]) << where << " [" << i << "]: " << holder.m_names[i].ToString().GetStd();
                EXPECT_EQ(holder.m_names[i].GetNumber(), c.expectedNames[static_cast<SIZE_T>(i)].GetNumber()) << where << " [" << i << "]";
            }
            // A list of just "Kept" is how the cases mark a read that failed, so the log has to
            // say so. A case that really read a single "Kept" would be caught by this test too.
            if (c.expectedNames.size() == 1 && c.expectedNames[0] == FName("Kept"))
            {
                EXPECT_TRUE(log.Contains("could not read m_nameList; kept its value")) << where;
            }
        }
    }
}

// A record of plain members in an array, which a memory stream's read takes element by element
// where it lies; m_tag is not part of a save game.
struct FTaggedPlainRecord
{
    DECLARE_STRUCT(FTaggedPlainRecord)
public:
    static void DeclareReflection(FClassBuilder& c)
    {
        // This and the location are the two members marked for save games. A save-game read of the
        // records therefore fills these and passes over the other three.
        c.Property("m_levelName", &FTaggedPlainRecord::m_levelName, CPF_SaveGame);
        c.Property("m_lastLocation", &FTaggedPlainRecord::m_lastLocation, CPF_SaveGame);
        c.Property("m_tag", &FTaggedPlainRecord::m_tag);
        c.Property("m_floor", &FTaggedPlainRecord::m_floor);
        c.Property("m_level", &FTaggedPlainRecord::m_level);  // a tag as long as m_floor's
    }
    FString m_levelName;
    FVector m_lastLocation = FVector::ZeroVector;
    FName m_tag;
    int32 m_floor = 0;
    int32 m_level = 0;
};
IMPLEMENT_STRUCT(FTaggedPlainRecord, "/Script/Tests")

struct FTaggedPlainRecords
{
    DECLARE_STRUCT(FTaggedPlainRecords)
public:
    static void DeclareReflection(FClassBuilder& c)
    {
        // The array needs the flag itself, or a save-game read would skip it whole and never come
        // to the flags of the record's members.
        c.Property("m_records", &FTaggedPlainRecords::m_records, CPF_SaveGame);
        c.Property("m_count", &FTaggedPlainRecords::m_count, CPF_SaveGame);
    }
    TArray<FTaggedPlainRecord> m_records;
    // Written after the array with the value 9, so a 5 left here would show that the read did not
    // get past the array.
    int32 m_count = 5;
};
IMPLEMENT_STRUCT(FTaggedPlainRecords, "/Script/Tests")

namespace TaggedRecordsTest
{
// one record's tagged stream: its tags as given, then the end
TArray<uint8> RecordBytes(const std::function<void(FArchive&)>& tags, bool bEnd = true)
{
    // With bEnd false the stream stops after its last tag, so a reader goes on into whatever bytes
    // come next or runs out of them.
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    tags(writer);
    if (bEnd) WriteEnd(writer);
    return bytes;
}
// A well-formed record of three tags in the order the properties are declared. m_floor and m_level
// are left out and keep their default of 0.
TArray<uint8> GoodRecord(const char* levelName, float x)
{
    return RecordBytes([&](FArchive& ar) {
        WriteTag(ar, "m_levelName", 0, "FString", ValueBytes(FString(levelName)));
        WriteTag(ar, "m_lastLocation", 0, "FVector", ValueBytes(FVector(x, -2.0f, 3.25f)));
        WriteTag(ar, "m_tag", 0, "FName", ValueBytes(FName("Sector", 4)));
    });
}
// the array's value: a count, then the records' streams back to back
TArray<uint8> RecordArrayBytes(int32 count, const std::vector<TArray<uint8>>& records)
{
    // The count is stored as given, whatever the number of records passed in, which lets cases
    // claim too many or a negative number.
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    writer << count;
    // No size stands between the records: one begins where the end marker of the previous one
    // stops. A record without its marker therefore leaves no way to find the next.
    for (const TArray<uint8>& record : records) writer.Serialize(const_cast<uint8*>(record.GetData()), record.Num());
    return bytes;
}
}

TEST(ObjectSerializationTest, PlainRecordArraysReadFromMemoryAsTheArchiveReadsThem)
{
    using namespace TaggedRecordsTest;
    const std::string longName = "/Game/Maps/Forest_Outskirts_Sector12";  // past the small-string buffer
    // One int32 in place of the three components of a vector, with a tag size that agrees with the
    // short value.
    const TArray<uint8> cutVector = ValueBytes(int32(7));
    TArray<uint8> longCount = ValueBytes(int32(100));  // a text of 100 bytes in a value of 6
    longCount.Append({'a', 'b'});
    struct FCase
    {
        const char* name;
        TArray<uint8> records;  // m_records' value bytes
        bool bSaveGame = false;
        bool bFindNamesOnly = false;
        // The same damage is tried on an array with a record in it and on an empty one, since
        // keeping the old content means something different for each.
        bool bHeldBefore = true;  // m_records held one record ("Prior") before the read
    };
    const FCase cases[] = {
        {"records read", RecordArrayBytes(2, {GoodRecord(longName.c_str(), 1.5f), GoodRecord("Short", -8.0f)})},
        {"records read into an empty array", RecordArrayBytes(2, {GoodRecord(longName.c_str(), 1.5f), GoodRecord("Short", -8.0f)}), false, false, false},
        {"no records", RecordArrayBytes(0, {})},
        {"members left out, in another order and in another case", RecordArrayBytes(2, {RecordBytes([&](FArchive& ar) {
             // The first record has its members in reverse order, one of them in capitals, and the
             // second has none at all, so it is just an end marker and yields a record of
             // defaults.
             WriteTag(ar, "m_tag", 0, "FName", ValueBytes(FName("Only")));
             WriteTag(ar, "M_LEVELNAME", 0, "FString", ValueBytes(FString("Cased")));
         }), RecordBytes([](FArchive&) {})})},
        {"a member the record has not", RecordArrayBytes(1, {RecordBytes([&](FArchive& ar) {
             // The record has no m_gone. Its tag is passed over by its size, and the end marker
             // behind it is still found.
             WriteTag(ar, "m_levelName", 0, "FString", ValueBytes(FString("Known")));
             WriteTag(ar, "m_gone", 0, "int32", ValueBytes(int32(3)));
         })})},
        {"a member of another type", RecordArrayBytes(1, {RecordBytes([&](FArchive& ar) {
             WriteTag(ar, "m_lastLocation", 0, "FVector2D", ValueBytes(FVector2D(1.0f, 2.0f)));
         })})},
        {"a member a save game does not write", RecordArrayBytes(2, {GoodRecord("A", 1.0f), GoodRecord("B", 2.0f)}), true},
        {"a member cut short keeps its value", RecordArrayBytes(2, {GoodRecord("A", 1.0f), RecordBytes([&](FArchive& ar) {
             // Both values are too short, but their tags carry true sizes, so the record goes on
             // to its end and the array is accepted. Damage to a member costs that member alone.
             WriteTag(ar, "m_lastLocation", 0, "FVector", cutVector);
             WriteTag(ar, "m_levelName", 0, "FString", longCount);
         })})},
        {"a negative count keeps the array", RecordArrayBytes(-1, {GoodRecord("A", 1.0f)})},
        {"more records than bytes keep the array", RecordArrayBytes(3, {GoodRecord("A", 1.0f)})},
        {"a record without its end keeps the array", RecordArrayBytes(2, {GoodRecord("A", 1.0f), RecordBytes([&](FArchive& ar) {
             // The first record is complete and the second has no end marker. Half a result is not
             // kept: the array stays with what it held before the read.
             WriteTag(ar, "m_levelName", 0, "FString", ValueBytes(FString("B")));
         }, false)})},
        {"a record without its end keeps an array that was empty", RecordArrayBytes(2, {GoodRecord("A", 1.0f), RecordBytes([&](FArchive& ar) {
             WriteTag(ar, "m_levelName", 0, "FString", ValueBytes(FString("B")));
         }, false)}), false, false, false},
        {"a record whose header is cut", RecordArrayBytes(1, {RecordBytes([&](FArchive& ar) {
             // The record breaks off after the number of its first name, before the type and the
             // size.
             FString name("m_levelName");
             int32 number = 0;
             ar << name << number;
         }, false)})},
        // the records after the first are told by their tags' bytes, which these change
        {"records with their members in another order, then as the first", RecordArrayBytes(3, {GoodRecord("A", 1.0f), RecordBytes([&](FArchive& ar) {
             // The middle record turns the order of the first around and the last one returns to
             // it, so a reader that expects the tags of the record before has to drop that guess
             // and still read the third record rightly.
             WriteTag(ar, "m_tag", 0, "FName", ValueBytes(FName("Other")));
             WriteTag(ar, "m_lastLocation", 0, "FVector", ValueBytes(FVector(4.0f, 5.0f, 6.0f)));
             WriteTag(ar, "m_levelName", 0, "FString", ValueBytes(FString("B")));
         }), GoodRecord(longName.c_str(), 7.0f)})},
        {"two tags as long as each other in the other order", RecordArrayBytes(2, {RecordBytes([&](FArchive& ar) {
             // Both names have seven letters and both types are int32, so the tags differ in their
             // letters but not in length. Comparing lengths alone would put the second record's 3
             // into m_floor and its 4 into m_level.
             WriteTag(ar, "m_floor", 0, "int32", ValueBytes(int32(1)));
             WriteTag(ar, "m_level", 0, "int32", ValueBytes(int32(2)));
         }), RecordBytes([&](FArchive& ar) {
             WriteTag(ar, "m_level", 0, "int32", ValueBytes(int32(3)));
             WriteTag(ar, "m_floor", 0, "int32", ValueBytes(int32(4)));
         })})},
        {"a record that ends before the members the one before had", RecordArrayBytes(3, {GoodRecord("A", 1.0f), RecordBytes([&](FArchive& ar) {
             // The middle record ends where the first went on with a location and a tag, and those
             // members must show defaults and not the values of its neighbour.
             WriteTag(ar, "m_levelName", 0, "FString", ValueBytes(FString("B")));
         }), GoodRecord("C", 3.0f)})},
        {"a record with the tags of the one before and a value past the array", RecordArrayBytes(2, {GoodRecord("A", 1.0f), RecordBytes([&](FArchive& ar) {
             // The name, number and type match the first record's, but the size of 1000 reaches
             // past the array's bytes. Matching the tag of the record before must not stand in for
             // checking the size.
             FString name("m_levelName");
             FString type("FString");
             int32 number = 0;
             int32 size = 1000;
             ar << name << number << type << size;
             ar << name;
         }, false)})},
        {"a record with the tags of the one before and a value cut short", RecordArrayBytes(2, {GoodRecord("A", 1.0f), RecordBytes([&](FArchive& ar) {
             // The location's tag has a smaller size than in the first record, so a reader can not
             // take over the size it saw there.
             WriteTag(ar, "m_levelName", 0, "FString", ValueBytes(FString("B")));
             WriteTag(ar, "m_lastLocation", 0, "FVector", cutVector);
         })})},
        {"finding names only leaves an unknown one None", RecordArrayBytes(1, {RecordBytes([&](FArchive& ar) {
             WriteTag(ar, "m_tag", 0, "FName", ValueBytes(FName("Sector", 4)));
         })}), false, true},
    };
    for (const FCase& c : cases)
    {
        TArray<uint8> bytes;
        {
            FMemoryWriter writer(bytes);
            // The outer tag holds the true size of the array's bytes, however damaged they are
            // inside. That is how m_count behind it can be read in all the cases.
            WriteTag(writer, "m_records", 0, "TArray<FTaggedPlainRecord>", c.records);
            WriteTag(writer, "m_count", 0, "int32", ValueBytes(int32(9)));
            WriteEnd(writer);
        }
        // Index 0 is the read from memory and index 1 the one through the archive, for the
        // results, the log lines and the errors alike. They are kept beyond the loop to be
        // compared with each other.
        FTaggedPlainRecords read[2];
        TArray<FString> logged[2];
        bool bError[2] = {};
        for (const bool bMemory : {true, false})
        {
            FLogCapture log;
            FTaggedPlainRecords& holder = read[bMemory ? 0 : 1];
            if (c.bHeldBefore)
            {
                // The held record has a recognisable name and tag, so a kept array can be told
                // from one filled anew.
                FTaggedPlainRecord& prior = holder.m_records.Emplace_GetRef();
                prior.m_levelName = "Prior";
                prior.m_tag = FName("Kept");
            }
            FMemoryReader memory(bytes);
            FBitReader bits(bytes.GetData(), static_cast<int64>(bytes.Num()) * 8);
            FArchive& reader = bMemory ? static_cast<FArchive&>(memory) : static_cast<FArchive&>(bits);
            reader.SetIsSaveGame(c.bSaveGame);
            reader.SetFindNamesOnly(c.bFindNamesOnly);
            FTaggedPlainRecords::StaticStruct()->SerializeTaggedProperties(reader, &holder);
            bError[bMemory ? 0 : 1] = reader.IsError();
            // The lines are taken out here because the capture ends with this pass of the loop.
            logged[bMemory ? 0 : 1] = log.Texts();
        }
        const std::string where = c.name;
        EXPECT_FALSE(bError[0]) << where;
        EXPECT_EQ(bError[0], bError[1]) << where;
        EXPECT_EQ(read[0].m_count, 9) << where;
        EXPECT_EQ(read[1].m_count, 9) << where;
        // Stops the case when the counts differ, since the loop below uses the first array's count
        // to index both.
        ASSERT_EQ(read[0].m_records.Num(), read[1].m_records.Num()) << where;
        for (int32 i = 0; i < read[0].m_records.Num(); ++i)
        {
            const FTaggedPlainRecord& memory = read[0].m_records[i];
            const FTaggedPlainRecord& archive = read[1].m_records[i];
            EXPECT_EQ(memory.m_levelName, archive.m_levelName) << where << " [" << i << "]";
            EXPECT_TRUE(memory.m_lastLocation == archive.m_lastLocation) << where << " [" << i << "]";
            EXPECT_EQ(memory.m_tag, archive.m_tag) << where << " [" << i << "]";
            EXPECT_EQ(memory.m_tag.GetNumber(), archive.m_tag.GetNumber()) << where << " [" << i << "]";
            EXPECT_EQ(memory.m_floor, archive.m_floor) << where << " [" << i << "]";
            EXPECT_EQ(memory.m_level, archive.m_level) << where << " [" << i << "]";
        }
        // the same lines, but for where a short read was: the archive reads a copy of the value
        const auto unplaced = [](const FString& line) { return std::regex_replace(line.GetStd(), std::regex("wanted at [0-9]+"), "wanted at ?"); };
        ASSERT_EQ(logged[0].Num(), logged[1].Num()) << where;
        // Comparing line by line means that both routes have to report the same things in the same
        // order and not merely reach the same values.
        for (int32 i = 0; i < logged[0].Num(); ++i) EXPECT_EQ(unplaced(logged[0][i]), unplaced(logged[1][i])) << where << " line " << i;
    }
    // what the cases above must read to, beyond reading alike
    const auto readFromMemory = [](const TArray<uint8>& records, bool bHeld) {
        TArray<uint8> bytes;
        {
            FMemoryWriter writer(bytes);
            WriteTag(writer, "m_records", 0, "TArray<FTaggedPlainRecord>", records);
            WriteEnd(writer);
        }
        FTaggedPlainRecords holder;
        if (bHeld) holder.m_records.Emplace_GetRef().m_levelName = "Prior";
        FMemoryReader reader(bytes);
        FTaggedPlainRecords::StaticStruct()->SerializeTaggedProperties(reader, &holder);
        return holder.m_records;
    };
    // The indices into cases are positions in the list above: 0, 2, 10, 11, 13 and 16. A case
    // added before one of them shifts it, so the numbers here have to move along.
    const TArray<FTaggedPlainRecord> good = readFromMemory(cases[0].records, true);
    ASSERT_EQ(good.Num(), 2);
    EXPECT_EQ(good[0].m_levelName.GetStd(), longName);
    EXPECT_TRUE(good[0].m_lastLocation == FVector(1.5f, -2.0f, 3.25f));
    EXPECT_EQ(good[1].m_levelName, FString("Short"));
    EXPECT_EQ(good[1].m_tag, FName("Sector", 4));
    // A count of zero is a proper value and empties the array, so "Prior" is gone; a failed read
    // would have left one record.
    EXPECT_EQ(readFromMemory(cases[2].records, true).Num(), 0);
    const TArray<FTaggedPlainRecord> kept = readFromMemory(cases[10].records, true);
    ASSERT_EQ(kept.Num(), 1);
    EXPECT_EQ(kept[0].m_levelName, FString("Prior"));
    // The array was empty before the failed read, so the complete first record must not be left
    // behind in it.
    EXPECT_EQ(readFromMemory(cases[11].records, false).Num(), 0);
    const TArray<FTaggedPlainRecord> reordered = readFromMemory(cases[13].records, true);
    ASSERT_EQ(reordered.Num(), 3);
    EXPECT_EQ(reordered[1].m_levelName, FString("B"));
    EXPECT_EQ(reordered[1].m_tag, FName("Other"));
    EXPECT_TRUE(reordered[1].m_lastLocation == FVector(4.0f, 5.0f, 6.0f));
    // The third record is back in the first one's order, and its long name shows that it was read
    // in full after the change.
    EXPECT_EQ(reordered[2].m_levelName.GetStd(), longName);
    const TArray<FTaggedPlainRecord> pastTheArray = readFromMemory(cases[16].records, true);
    ASSERT_EQ(pastTheArray.Num(), 1);
    EXPECT_EQ(pastTheArray[0].m_levelName, FString("Prior"));
}

TEST(ObjectSoftReferenceTest, ResolvesLoadedAndLoadsThroughLoader)
{
    UTestObject* asset = NewObject<UTestObject>(CreatePackage(nullptr, "/Game/Tests/Asset"), FName("Asset"));
    FStringAssetReference ref("/Game/Tests/Asset");
    // A path without an object name is completed with the last part of the package:
    // "/Game/Tests/Asset" becomes "/Game/Tests/Asset.Asset".
    EXPECT_STREQ(*ref.ToString(), "/Game/Tests/Asset.Asset");
    EXPECT_STREQ(*ref.GetLongPackageName(), "/Game/Tests/Asset");
    EXPECT_EQ(ref.ResolveObject(), asset);
    TAssetPtr<UTestObject> ptr(ref);
    EXPECT_EQ(ptr.Get(), asset);

    int32 loads = 0;
    // The loader is shared by the whole process, so the current one is kept here to be put back at
    // the end.
    const FObjectLoader previousLoader = GetObjectLoader();
    SetObjectLoader([&](const FString& path, UClass*) -> UObject* {
        ++loads;
        // The loader is handed the completed path, not the short one given to the reference below.
        // For other paths it answers null, which the check for a failed load relies on.
        if (path != "/Game/Tests/Lazy.Lazy") return nullptr;
        return NewObject<UTestObject>(CreatePackage(nullptr, "/Game/Tests/Lazy"), FName("Lazy"));
    });
    TAssetPtr<UTestObject> lazy(FStringAssetReference("/Game/Tests/Lazy"));
    // Pending means that the path names an object which does not exist in memory yet; nothing has
    // called the loader so far.
    EXPECT_TRUE(lazy.IsPending());
    UTestObject* loaded = lazy.LoadSynchronous();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(lazy.Get(), loaded);
    // Get, called after the load, found the object in memory: the loader ran once for both calls.
    EXPECT_EQ(loads, 1);
    {
        FLogCapture capture;
        EXPECT_EQ(LoadObject<UTestObject>(nullptr, "/Game/Tests/Missing.Missing"), nullptr);
        EXPECT_TRUE(capture.Contains("Failed to find object"));
    }
    // The test's loader refers to the local counter, so it is replaced before the function
    // returns.
    SetObjectLoader(previousLoader);
}

TEST(ObjectIteratorTest, FindsLiveInstancesOnly)
{
    UTestDerived* object = NewObject<UTestDerived>();
    bool found = false;
    bool sawTemplate = false;
    for (TObjectIterator<UTestDerived> it; it; ++it)
    {
        // The results are gathered over the whole walk, because instances left by other tests may
        // come up before or after this one.
        found |= *it == object;
        // The class default object is an instance of the class as well, so it would turn up here
        // if the iterator did not leave it out.
        sawTemplate |= it->HasAnyFlags(RF_ClassDefaultObject);
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(sawTemplate);
}

TEST(ObjectConsoleTest, ObjGcCollects)
{
    // A weak pointer does not keep its object alive, and nothing else refers to this one, so a
    // collection is free to take it.
    TWeakObjectPtr<UTestObject> weak(NewObject<UTestObject>());
    FLogCapture capture;
    struct FNull : FOutputDevice { void Serialize(const char*, ELogVerbosity::Type, const char*) override {} } out;
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("obj gc", out, nullptr));
    // The command has to collect before it returns: the pointer is looked at right after, with no
    // further step in between.
    EXPECT_FALSE(weak.IsValid());
}
