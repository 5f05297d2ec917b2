// Counts read for arrays, sets and maps are refused before anything is sized when the bytes left
// could not hold that many elements at their smallest; streams at exactly that size still read.
#include "TestClasses.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "CoreUObject/CoreTypeTraits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Far larger in memory than its smallest stream (its end tag): its constructions show whether a
// hostile count sized an array.
struct FCountedBigElement
{
    DECLARE_STRUCT(FCountedBigElement)
public:
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_value", &FCountedBigElement::m_value); }
    FCountedBigElement() { ++s_constructed; }
    FCountedBigElement(const FCountedBigElement&) = default;
    FCountedBigElement& operator=(const FCountedBigElement&) = default;
    bool operator==(const FCountedBigElement& other) const { return m_value == other.m_value; }
    static inline int64 s_constructed = 0;
    int32 m_value = 0;
    uint8 m_pad[296] = {};
};
IMPLEMENT_STRUCT(FCountedBigElement, "/Script/Tests")

struct FCountedBigHolder
{
    DECLARE_STRUCT(FCountedBigHolder)
public:
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_elements", &FCountedBigHolder::m_elements);
        c.Property("m_after", &FCountedBigHolder::m_after);
    }
    TArray<FCountedBigElement> m_elements;
    int32 m_after = 0;
};
IMPLEMENT_STRUCT(FCountedBigHolder, "/Script/Tests")

namespace ContainerCountTest
{
constexpr int32 Payload = 4096;  // bytes after the count

// the end tag alone: a struct's smallest tagged stream
void WriteEndTag(FArchive& ar, int32)
{
    FName end = NAME_None;
    ar << end;
}

// Reads count, then payload bytes, as a TArray<T>; count = the most the bytes can hold + 1 and the
// count the bytes themselves would allow (the old bound) are refused with the reader's log line.
template <typename T>
void ExpectHostileCountsRefused(const char* kind)
{
    const int64 most = Payload / MinSerializedBytes<T>();
    for (const int64 count : {most + 1, int64(Payload), int64(INT32_MAX)})
    {
        if (count <= most) continue;
        TArray<uint8> bytes;
        {
            FMemoryWriter writer(bytes);
            int32 num = static_cast<int32>(count);
            writer << num;
            TArray<uint8> zeros;
            zeros.SetNumZeroed(Payload);
            writer.Serialize(zeros.GetData(), Payload);
        }
        FLogCapture log;
        FMemoryReader reader(bytes);
        TArray<T> read;
        TPropertyTraits<TArray<T>>::Serialize(reader, read);
        const std::string where = std::string(kind) + " count " + std::to_string(count);
        EXPECT_TRUE(reader.IsError()) << where;
        EXPECT_EQ(read.Num(), 0) << where;
        EXPECT_TRUE(log.Contains("refusing a count of", "LogSerialization", ELogVerbosity::Warning)) << where;
    }
}

// A stream of exactly the most elements its bytes can hold, each at its smallest, reads whole.
template <typename T>
void ExpectSmallestElementsRead(const char* kind, const std::function<void(FArchive&, int32)>& writeSmallest)
{
    constexpr int32 Count = 64;
    TArray<uint8> bytes;
    {
        FMemoryWriter writer(bytes);
        int32 num = Count;
        writer << num;
        for (int32 i = 0; i < Count; ++i) writeSmallest(writer, i);
    }
    ASSERT_EQ(bytes.Num(), 4 + Count * MinSerializedBytes<T>()) << kind << ": the smallest element is not the size the reader assumes";
    FLogCapture log;
    FMemoryReader reader(bytes);
    TArray<T> read;
    TPropertyTraits<TArray<T>>::Serialize(reader, read);
    EXPECT_FALSE(reader.IsError()) << kind;
    EXPECT_EQ(read.Num(), Count) << kind;
    EXPECT_EQ(reader.Tell(), bytes.Num()) << kind;
    EXPECT_FALSE(log.Contains("refusing")) << kind;
}

template <typename T>
void ExpectCountBound(const char* kind, const std::function<void(FArchive&, int32)>& writeSmallest)
{
    ExpectHostileCountsRefused<T>(kind);
    ExpectSmallestElementsRead<T>(kind, writeSmallest);
}

void WriteZeros(FArchive& ar, int32 bytes)
{
    uint8 zero = 0;
    for (int32 i = 0; i < bytes; ++i) ar << zero;
}
}

TEST(ContainerCountTest, HostileCountsAreRefusedAndSmallestElementsReadForEveryKind)
{
    using namespace ContainerCountTest;
    const auto zeros = [](int32 n) { return [n](FArchive& ar, int32) { WriteZeros(ar, n); }; };
    ExpectCountBound<uint8>("uint8", zeros(1));
    ExpectCountBound<int32>("int32", zeros(4));
    ExpectCountBound<float>("float", zeros(4));
    ExpectCountBound<double>("double", zeros(8));
    ExpectCountBound<ETestColor>("enum", zeros(1));
    ExpectCountBound<TEnumAsByte<ETestColor>>("enum as byte", zeros(1));
    ExpectCountBound<FString>("string", zeros(4));           // empty texts
    ExpectCountBound<FName>("name", zeros(8));               // an empty text and no number
    ExpectCountBound<FText>("text", zeros(12));              // three empty texts
    ExpectCountBound<FVector>("vector", zeros(12));
    ExpectCountBound<FBox>("box", zeros(25));
    ExpectCountBound<FTransform>("transform", zeros(40));
    ExpectCountBound<FGuid>("guid", zeros(16));
    ExpectCountBound<TArray<int32>>("array of arrays", zeros(4));  // empty arrays
    ExpectCountBound<TSet<int32>>("array of sets", zeros(4));
    ExpectCountBound<TMap<int32, FString>>("array of maps", zeros(4));
    // a tagged struct: the end tag "None" is more than the two counts the reader assumes
    EXPECT_EQ(MinSerializedBytes<FCountedBigElement>(), 8);
    ExpectHostileCountsRefused<FCountedBigElement>("tagged struct");
}

TEST(ContainerCountTest, SetsAndMapsRefuseCountsTheirBytesCanNotHold)
{
    using namespace ContainerCountTest;
    // a set's elements and a map's pairs at their smallest: the count that fits reads, one more does not
    const auto stream = [](int32 count, int32 elements, int32 bytesEach, int32 firstKey) {
        TArray<uint8> bytes;
        FMemoryWriter writer(bytes);
        writer << count;
        for (int32 i = 0; i < elements; ++i)
        {
            int32 key = firstKey + i;
            writer << key;
            WriteZeros(writer, bytesEach - 4);
        }
        return bytes;
    };
    struct FCase
    {
        const char* name;
        bool bMap;  // TMap<int32, FString> (8 bytes a pair) or TSet<int32> (4 bytes an element)
        int32 count;
        int32 elements;
        bool bError;
    };
    const FCase cases[] = {
        {"set that fits", false, 50, 50, false},
        {"set one over", false, 51, 50, true},
        {"set counting its bytes", false, 200, 50, true},
        {"map that fits", true, 50, 50, false},
        {"map one over", true, 51, 50, true},
        {"map counting its bytes", true, 400, 50, true},
    };
    for (const FCase& c : cases)
    {
        const TArray<uint8> bytes = stream(c.count, c.elements, c.bMap ? 8 : 4, 1);
        FLogCapture log;
        FMemoryReader reader(bytes);
        int32 num = 0;
        if (c.bMap)
        {
            TMap<int32, FString> map;
            TPropertyTraits<TMap<int32, FString>>::Serialize(reader, map);
            num = map.Num();
        }
        else
        {
            TSet<int32> set;
            TPropertyTraits<TSet<int32>>::Serialize(reader, set);
            num = set.Num();
        }
        EXPECT_EQ(reader.IsError(), c.bError) << c.name;
        EXPECT_EQ(num, c.bError ? 0 : c.count) << c.name;
        EXPECT_EQ(log.Contains("refusing a count of", "LogSerialization", ELogVerbosity::Warning), c.bError) << c.name;
    }
}

TEST(ContainerCountTest, TheArchiveRefusesCountsItsElementsCanNotFill)
{
    using namespace ContainerCountTest;
    // the archive's own container reads, as the net code's and the files' structs use them
    struct FCase
    {
        const char* name;
        std::function<int32(FArchive&)> read;  // the elements read
        int32 count;
        int32 bytesEach;  // of the elements written after the count
        bool bError;
    };
    const FCase cases[] = {
        {"names that fit", [](FArchive& ar) { TArray<FName> v; ar << v; return v.Num(); }, 32, 8, false},
        {"names one over", [](FArchive& ar) { TArray<FName> v; ar << v; return v.Num(); }, 33, 8, true},
        {"names counting bytes", [](FArchive& ar) { TArray<FName> v; ar << v; return v.Num(); }, 256, 8, true},
        {"strings that fit", [](FArchive& ar) { TArray<FString> v; ar << v; return v.Num(); }, 32, 4, false},
        {"strings counting bytes", [](FArchive& ar) { TArray<FString> v; ar << v; return v.Num(); }, 128, 4, true},
        {"bools counting bytes", [](FArchive& ar) { TArray<bool> v; ar << v; return v.Num(); }, 128, 4, true},
        {"string sets counting bytes", [](FArchive& ar) { TSet<FString> v; ar << v; return v.Num(); }, 128, 4, true},
        {"name maps counting bytes", [](FArchive& ar) { TMap<FName, int32> v; ar << v; return v.Num(); }, 384, 12, true},
        {"arrays of arrays counting bytes", [](FArchive& ar) { TArray<TArray<int32>> v; ar << v; return v.Num(); }, 128, 4, true},
    };
    for (const FCase& c : cases)
    {
        TArray<uint8> bytes;
        {
            FMemoryWriter writer(bytes);
            int32 count = c.count;
            writer << count;
            WriteZeros(writer, 32 * c.bytesEach);
        }
        FLogCapture log;
        FMemoryReader reader(bytes);
        const int32 num = c.read(reader);
        EXPECT_EQ(reader.IsError(), c.bError) << c.name;
        EXPECT_EQ(num, c.bError ? 0 : c.count) << c.name;
        EXPECT_EQ(log.Contains("refusing a count of", "LogSerialization", ELogVerbosity::Warning), c.bError) << c.name;
    }
}

TEST(ContainerCountTest, AProfileSizedCountOfLargeStructsNeverReachesTheAllocator)
{
    using namespace ContainerCountTest;
    // a tagged array of 4,000,000 elements of 300 bytes (1.2 GB) in a value of 4 MB: the count is
    // below the bytes left, but far above what the elements' end tags could fill
    constexpr int32 HostileCount = 4'000'000;
    TArray<uint8> value;
    {
        FMemoryWriter writer(value);
        int32 count = HostileCount;
        writer << count;
        TArray<uint8> zeros;
        zeros.SetNumZeroed(HostileCount);
        writer.Serialize(zeros.GetData(), zeros.Num());
    }
    TArray<uint8> bytes;
    {
        FMemoryWriter writer(bytes);
        FName name("m_elements");
        FString type = TPropertyTraits<TArray<FCountedBigElement>>::CPPType();
        int32 size = value.Num();
        writer << name << type << size;
        writer.Serialize(value.GetData(), size);
        FName after("m_after");
        FString afterType("int32");
        int32 afterSize = 4;
        int32 afterValue = 7;
        writer << after << afterType << afterSize << afterValue;
        WriteEndTag(writer, 0);
    }
    FCountedBigHolder holder;
    holder.m_elements.SetNum(1);
    holder.m_elements[0].m_value = 3;
    FCountedBigElement::s_constructed = 0;
    FLogCapture log;
    FMemoryReader reader(bytes);
    FCountedBigHolder::StaticStruct()->SerializeTaggedProperties(reader, &holder);
    EXPECT_LE(FCountedBigElement::s_constructed, 1);  // at most the kept value's backup
    EXPECT_FALSE(reader.IsError());
    ASSERT_EQ(holder.m_elements.Num(), 1);
    EXPECT_EQ(holder.m_elements[0].m_value, 3);  // the damaged value does not replace the one held
    EXPECT_EQ(holder.m_after, 7);                // and the stream reads on past it
    EXPECT_TRUE(log.Contains("refusing a count of 4000000", "LogSerialization", ELogVerbosity::Warning));
    EXPECT_TRUE(log.Contains("could not read m_elements", "LogUObjectGlobals", ELogVerbosity::Warning));

    // the same array at its smallest (end tags only) still reads
    TArray<uint8> smallest;
    {
        FMemoryWriter writer(smallest);
        int32 count = 3;
        writer << count;
        for (int32 i = 0; i < count; ++i) WriteEndTag(writer, i);
    }
    FMemoryReader smallReader(smallest);
    TArray<FCountedBigElement> read;
    TPropertyTraits<TArray<FCountedBigElement>>::Serialize(smallReader, read);
    EXPECT_FALSE(smallReader.IsError());
    EXPECT_EQ(read.Num(), 3);
}
