// The property bag in its compact arrays: saved, sent and as text it is exactly the bag of thirteen
// TArrays it replaced; and the compact array itself behaves as an array.
#include "Components/QCompactArray.h"
#include "Components/QReplicatedActorData.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Net/NetSerialization.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The bag as it was, member for member: the reference for its forms.
struct FQWideBagForTest
{
    DECLARE_STRUCT(FQWideBagForTest)
public:
    static void DeclareReflection(FClassBuilder& c)
    {
        // Names and order have to equal those of the compact bag. The saved and text forms carry
        // the names and the sent form follows the order, so a difference here would fail the
        // comparisons for a reason that has nothing to do with the arrays.
        c.Property("m_boolVars", &FQWideBagForTest::m_boolVars);
        c.Property("m_vectorVars", &FQWideBagForTest::m_vectorVars);
        c.Property("m_byteVars", &FQWideBagForTest::m_byteVars);
        c.Property("m_intVars", &FQWideBagForTest::m_intVars);
        c.Property("m_floatVars", &FQWideBagForTest::m_floatVars);
        c.Property("m_nameVars", &FQWideBagForTest::m_nameVars);
        c.Property("m_stringVars", &FQWideBagForTest::m_stringVars);
        c.Property("m_textVars", &FQWideBagForTest::m_textVars);
        c.Property("m_rotatorVars", &FQWideBagForTest::m_rotatorVars);
        c.Property("m_transformVars", &FQWideBagForTest::m_transformVars);
        c.Property("m_actorVars", &FQWideBagForTest::m_actorVars);
        c.Property("m_objectVars", &FQWideBagForTest::m_objectVars);
        c.Property("m_hitResultVars", &FQWideBagForTest::m_hitResultVars);
    }
    TArray<FQBoolDataVar> m_boolVars;
    TArray<FQVectorDataVar> m_vectorVars;
    TArray<FQByteDataVar> m_byteVars;
    TArray<FQIntDataVar> m_intVars;
    TArray<FQFloatDataVar> m_floatVars;
    TArray<FQNameDataVar> m_nameVars;
    TArray<FQStringDataVar> m_stringVars;
    TArray<FQTextDataVar> m_textVars;
    TArray<FQRotatorDataVar> m_rotatorVars;
    TArray<FQTransformDataVar> m_transformVars;
    TArray<FQActorDataVar> m_actorVars;
    TArray<FQObjectDataVar> m_objectVars;
    TArray<FQHitResultDataVar> m_hitResultVars;
};

template <typename TRecord, typename... TValues>
void SetBoth(FQReplicatedActorData& compact, FQWideBagForTest& wide, TArray<TRecord>& wideVars, const TValues&... values)
{
    // The counter starts over for the second array, so both bags get the same names in the same
    // order. For the ints 7, -3 and 1 << 20 the name numbers are 1, 2 and 3 on either side.
    int32 i = 0;
    (compact.GetVars<TRecord>().Add(TRecord(FName("V", ++i), values)), ...);
    i = 0;
    (wideVars.Add(TRecord(FName("V", ++i), values)), ...);
}

// A bag with something in most arrays (none in the object arrays: no objects here), and its twin.
void MakeTwins(FQReplicatedActorData& compact, FQWideBagForTest& wide)
{
    // The byte, actor and object arrays stay empty, so the filled case also has empty arrays
    // between full ones. The false and the empty string are elements like the others and must not
    // be dropped as defaults.
    SetBoth<FQBoolDataVar>(compact, wide, wide.m_boolVars, true, false);
    SetBoth<FQVectorDataVar>(compact, wide, wide.m_vectorVars, FVector(1, 2, 3));
    SetBoth<FQIntDataVar>(compact, wide, wide.m_intVars, 7, -3, 1 << 20);
    SetBoth<FQFloatDataVar>(compact, wide, wide.m_floatVars, 0.25f);
    SetBoth<FQNameDataVar>(compact, wide, wide.m_nameVars, FName("Door"));
    SetBoth<FQStringDataVar>(compact, wide, wide.m_stringVars, FString("a text long enough to live on the heap"), FString());
    SetBoth<FQTextDataVar>(compact, wide, wide.m_textVars, FText::FromString("Shown"));
    SetBoth<FQRotatorDataVar>(compact, wide, wide.m_rotatorVars, FRotator(10, 20, 30));
    SetBoth<FQTransformDataVar>(compact, wide, wide.m_transformVars, FTransform(FVector(4, 5, 6)));
    FHitResult hit(0.5f);
    hit.Location = FVector(1, 1, 1);
    SetBoth<FQHitResultDataVar>(compact, wide, wide.m_hitResultVars, hit);
}

TArray<uint8> SavedForm(UScriptStruct* type, void* value)
{
    // The type is passed beside an untyped value, so one routine saves either bag; type and value
    // must belong together.
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    type->SerializeTaggedProperties(writer, value);
    return bytes;
}

template <typename TBag>
TArray<uint8> SentForm(TBag& value)
{
    // There is no package map, which is enough because the bags hold no objects.
    FNetBitWriter writer(nullptr, 0, true);
    UE::Net::SerializeNetValue(writer, value);
    TArray<uint8> bytes;
    for (int64 i = 0; i < writer.GetNumBytes(); ++i) bytes.Add(writer.GetData()[i]);
    // The number of bits in the last byte is added to the result. Without it, 9 bits and 16 bits
    // could both look like the same two bytes; here they end in 1 and 0.
    bytes.Add(static_cast<uint8>(writer.GetNumBits() & 7));
    return bytes;
}
}
IMPLEMENT_STRUCT(FQWideBagForTest, "/Script/Tests")

TEST(QReplicatedActorDataFormsTest, AnEmptyBagIsSmallAndHoldsNothing)
{
    // One pointer for each of the thirteen arrays, 104 bytes where a pointer takes 8. Count and
    // capacity therefore cannot lie in the bag itself, and an array without elements needs no
    // storage, as the null data pointer shows.
    EXPECT_EQ(sizeof(FQReplicatedActorData), 13 * sizeof(void*));
    FQReplicatedActorData bag;
    EXPECT_TRUE(bag.IsEmpty());
    EXPECT_EQ(bag.m_intVars.GetData(), nullptr);
}

TEST(QReplicatedActorDataFormsTest, SavedSentAndTextFormsAreTheWideBags)
{
    struct FCase
    {
        const char* name;
        bool bFilled;
    };
    for (const FCase& c : {FCase{"empty", false}, FCase{"filled", true}})
    {
        FQReplicatedActorData compact;
        FQWideBagForTest wide;
        if (c.bFilled) MakeTwins(compact, wide);
        UScriptStruct* compactType = FQReplicatedActorData::StaticStruct();
        UScriptStruct* wideType = FQWideBagForTest::StaticStruct();

        // Kept for the loading step below: once the next check has found it equal to the wide
        // bag's bytes, reading it back counts as reading what the wide bag saved.
        const TArray<uint8> saved = SavedForm(compactType, &compact);
        EXPECT_EQ(saved, SavedForm(wideType, &wide)) << c.name;
        EXPECT_EQ(SentForm(compact), SentForm(wide)) << c.name;
        FString compactText;
        FString wideText;
        compactType->ExportText(compactText, &compact);
        wideType->ExportText(wideText, &wide);
        // Compared as std::string, byte for byte, so a difference in letter case counts too.
        EXPECT_EQ(compactText.GetStd(), wideText.GetStd()) << c.name;

        // and what the wide bag wrote reads back into the compact one whole
        FQReplicatedActorData loaded = FQReplicatedActorData();
        // Loading has to replace what the bag held. In the empty case this variable goes only if
        // empty arrays are saved as well and empty their targets on loading.
        loaded.SetVar<FQIntDataVar>(FName("Stale"), 1);
        FMemoryReader reader(saved);
        compactType->SerializeTaggedProperties(reader, &loaded);
        EXPECT_FALSE(reader.IsError()) << c.name;
        EXPECT_TRUE(loaded.Matches(compact)) << c.name;
        EXPECT_EQ(loaded.m_intVars.Num(), compact.m_intVars.Num()) << c.name;

        FQReplicatedActorData imported;
        const char* cursor = *wideText;
        EXPECT_TRUE(compactType->ImportText(cursor, &imported)) << c.name;
        EXPECT_TRUE(imported.Matches(compact)) << c.name;

        // Written by the wide bag and read by the compact one. The reader is given the exact
        // number of bits, so reading further than the wide bag wrote shows up as an error.
        FNetBitWriter writer(nullptr, 0, true);
        UE::Net::SerializeNetValue(writer, wide);
        FNetBitReader netReader(nullptr, writer.GetData(), writer.GetNumBits());
        FQReplicatedActorData received;
        UE::Net::SerializeNetValue(netReader, received);
        EXPECT_FALSE(netReader.IsError()) << c.name;
        EXPECT_TRUE(received.Matches(compact)) << c.name;
    }
}

TEST(QReplicatedActorDataFormsTest, ACompactArrayGrowsCopiesAndEmptiesAsAnArray)
{
    TQCompactArray<FString> strings;
    EXPECT_TRUE(strings.IsEmpty());
    // Twenty elements take the array through several growths, and texts on the heap make a
    // careless move of the elements visible.
    for (int32 i = 0; i < 20; ++i) strings.Add(FString::Printf("text number %d, long enough for the heap", i));
    ASSERT_EQ(strings.Num(), 20);
    EXPECT_EQ(strings[0].GetStd(), "text number 0, long enough for the heap");
    EXPECT_EQ(strings.Last().GetStd(), "text number 19, long enough for the heap");
    // an element added from the array itself while it grows
    while (strings.Num() < strings.Max()) strings.Add(FString("filler"));
    // The loop above has used up the spare room, so this Add must grow while its argument still
    // lies in the old storage. The new element has to be built before that storage is released.
    strings.Add(strings[0]);
    EXPECT_EQ(strings.Last().GetStd(), strings[0].GetStd());

    TQCompactArray<FString> copy = strings;
    EXPECT_EQ(copy.Num(), strings.Num());
    EXPECT_NE(copy.GetData(), strings.GetData());
    // a shorter copy over a longer array keeps its storage
    TQCompactArray<FString> shorter;
    shorter.Add(FString("one"));
    const FString* storage = copy.GetData();
    // One element fits easily into room for more than twenty, so the assignment reuses the block
    // and the data pointer stays the same; the surplus strings are destroyed.
    copy = shorter;
    ASSERT_EQ(copy.Num(), 1);
    EXPECT_EQ(copy.GetData(), storage);
    EXPECT_EQ(copy[0].GetStd(), "one");

    TQCompactArray<FString> moved = std::move(strings);
    EXPECT_TRUE(strings.IsEmpty());
    EXPECT_EQ(moved[1].GetStd(), "text number 1, long enough for the heap");
    // Shrinking ends the strings at 2 and 3. Growing back to 4 must construct new empty ones
    // there, not bring back the old texts.
    moved.SetNum(2);
    EXPECT_EQ(moved.Num(), 2);
    moved.SetNum(4);
    EXPECT_TRUE(moved[3].IsEmpty());
    // Reset drops the elements and keeps the room, hence a capacity of at least 4. Empty gives the
    // storage back as well, hence the null pointer.
    moved.Reset();
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_GE(moved.Max(), 4);
    moved.Empty();
    EXPECT_EQ(moved.GetData(), nullptr);
}

// A saved count larger than the bytes behind it could hold is refused before anything is sized.
TEST(QReplicatedActorDataFormsTest, AnImpossibleSavedCountLeavesTheArrayEmpty)
{
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    // The count is the whole content: four bytes that announce 268435456 elements with none behind
    // them.
    int32 count = 1 << 28;
    writer << count;
    FLogCapture log;
    TQCompactArray<FQIntDataVar> vars;
    // An element from before the load, to show that a refused count empties the array instead of
    // leaving the old content in place.
    vars.Add(FQIntDataVar(FName("Old"), 1));
    FMemoryReader reader(bytes);
    TPropertyTraits<TQCompactArray<FQIntDataVar>>::Serialize(reader, vars);
    EXPECT_TRUE(vars.IsEmpty());
    EXPECT_TRUE(log.Contains("refusing a count of 268435456", "LogSerialization", ELogVerbosity::Warning));
}
