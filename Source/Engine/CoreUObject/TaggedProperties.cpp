// Tagged property streams: each value goes with its name, type and size, so a reader skips members it
// does not know and values whose type changed, and a stream stays readable as classes evolve.
//
// Reading is on the join path (every profile a client sends), so it stays cheap: a tag's name is
// matched as text against the struct's properties (FTaggedPropertyIndex), never looked up in or added
// to the name table, short texts are read onto the stack, and a value is read where it lies when the
// stream is a memory reader.
#include "CoreUObject/Class.h"
#include "CoreUObject/TaggedPropertyStreams.h"
#include "CoreUObject/UObjectGlobals.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// Tag names and types are a few bytes: compared here rather than through a library call per tag.
// Word by word, the last word overlapping the one before; both sides hold n bytes.
inline bool SameTagBytes(const char* x, const char* y, SIZE_T n)
{
    if (n >= 8)
    {
        uint64 a = 0;
        uint64 b = 0;
        for (SIZE_T i = 0; i + 8 <= n; i += 8)
        {
            std::memcpy(&a, x + i, 8);
            std::memcpy(&b, y + i, 8);
            if (a != b) return false;
        }
        std::memcpy(&a, x + n - 8, 8);
        std::memcpy(&b, y + n - 8, 8);
        return a == b;
    }
    if (n >= 4)
    {
        uint32 a = 0, b = 0, c = 0, d = 0;
        std::memcpy(&a, x, 4);
        std::memcpy(&b, y, 4);
        std::memcpy(&c, x + n - 4, 4);
        std::memcpy(&d, y + n - 4, 4);
        return a == b && c == d;
    }
    for (SIZE_T i = 0; i < n; ++i)
    {
        if (x[i] != y[i]) return false;
    }
    return true;
}

inline bool SameTagText(const std::string& a, std::string_view b)
{
    return a.size() == b.size() && SameTagBytes(a.data(), b.data(), b.size());
}

// The bytes of a word that are zero, each as its high bit; the lowest one set is the first zero
// byte exactly (bytes above it may be marked wrongly, which no caller looks at).
inline uint64 ZeroBytesOf(uint64 word)
{
    return (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
}

// Where the first NUL in the n bytes is (n when there is none), a word at a time; the tail is one
// word overlapping the last one read, so a name's length costs no loop over its last bytes.
inline int32 TagTextLength(const char* text, int32 n)
{
    uint64 word = 0;
    if (n < 8)
    {
        for (int32 i = 0; i < n; ++i)
        {
            if (text[i] == '\0') return i;
        }
        return n;
    }
    int32 i = 0;
    for (; i + 8 <= n; i += 8)
    {
        std::memcpy(&word, text + i, 8);
        if (const uint64 zeros = ZeroBytesOf(word)) return i + static_cast<int32>(__builtin_ctzll(zeros) / 8);
    }
    if (i == n) return n;
    // bytes before i hold no zero, so the first one in the last word is the first of all
    std::memcpy(&word, text + n - 8, 8);
    if (const uint64 zeros = ZeroBytesOf(word)) return n - 8 + static_cast<int32>(__builtin_ctzll(zeros) / 8);
    return n;
}

// A struct's properties as a tagged reader matches them, in the order a writer writes them; a
// super's property hidden by one of the same name below it is left out, as FindPropertyByName
// never finds it.
struct FTaggedPropertyIndex
{
    // Values whose stored form a reader can take straight from the stream: their bytes (numbers,
    // enums, the core structs of floats or ints, written member by member), a byte (bool), a
    // counted text (FString), a name (text and number) and a list of names (a profile's skills,
    // collectibles and journal: most of a fresh profile's bytes). An array of structs whose members
    // are all of those (a profile's sector records: most of a large profile's bytes) is read
    // element by element where it lies, without a nested read per element.
    enum class EPlainValue : uint8
    {
        None,
        Raw,
        Bool,
        String,
        Name,
        NameArray,
        StructArray,
    };

    struct FEntry
    {
        FProperty* Property = nullptr;
        std::string Name;  // the name's text without its number
        int32 Number = NAME_NO_NUMBER_INTERNAL;
        std::string Type;
        EPlainValue Plain = EPlainValue::None;
        int32 RawBytes = 0;
        const FPropertyTypeOps* Element = nullptr;  // StructArray: the element's type
        bool bAlias = false;  // a name or type an earlier build wrote, read into Property
        // a property's tag as a writer lays it out up to its size (name, number, type): a tag with
        // exactly these bytes is this property's without reading or matching its texts
        std::string StoredHeader;
    };
    std::vector<FEntry> Entries;  // the properties, then the aliases
    bool bHasAliases = false;
    // every property reads plainly and none is an alias: an array of these can be read flat
    bool bAllPlain = false;

    // The property whose stored header the bytes at [at, end) begin with, trying the properties
    // from hint on (a writer writes them in order, leaving out some); its value's size and start.
    // False for any other tag, or a size beyond end: the caller then reads the header itself.
    bool MatchStoredHeader(const uint8* bytes, int64 at, int64 end, SIZE_T& hint, const FEntry*& outEntry, int32& outSize, int64& outValueStart) const
    {
        constexpr SIZE_T MaxTried = 8;
        for (SIZE_T i = hint, tried = 0; i < Entries.size() && tried < MaxTried; ++i, ++tried)
        {
            const FEntry& entry = Entries[i];
            const int64 length = static_cast<int64>(entry.StoredHeader.size());
            if (entry.bAlias) return false;  // the aliases follow the properties
            if (length == 0 || end - at < length + 4 ||
                !SameTagBytes(reinterpret_cast<const char*>(bytes + at), entry.StoredHeader.data(), static_cast<SIZE_T>(length)))
                continue;
            int32 size = 0;
            std::memcpy(&size, bytes + at + length, 4);
            if (size < 0 || size > end - at - length - 4) return false;
            hint = i + 1;
            outEntry = &entry;
            outSize = size;
            outValueStart = at + length + 4;
            return true;
        }
        return false;
    }

    // The alias for a stored name whose type is not the property's own.
    const FEntry* FindAlias(std::string_view name, int32 number, std::string_view type) const
    {
        if (!bHasAliases) return nullptr;
        for (const FEntry& entry : Entries)
        {
            if (!entry.bAlias || entry.Number != number || !SameTagText(entry.Type, type) || entry.Name.size() != name.size()) continue;
            bool bSame = true;
            for (SIZE_T i = 0; i < name.size() && bSame; ++i) bSame = FChar::ToLower(entry.Name[i]) == FChar::ToLower(name[i]);
            if (bSame) return &entry;
        }
        return nullptr;
    }

    // Names compare ignoring case, as names do. Writers write them as declared and in order, so the
    // entry after the last one found (hint) is tried first, then each exactly, then ignoring case.
    const FEntry* Find(std::string_view name, int32 number, SIZE_T& hint) const
    {
        if (hint < Entries.size() && Entries[hint].Number == number && SameTagText(Entries[hint].Name, name)) return &Entries[hint++];
        // the properties onwards from the hint first (a writer leaves out values equal to their
        // defaults; at most one property has the name), then the aliases in order
        const SIZE_T count = Entries.size();
        const SIZE_T start = hint < count ? hint : 0;
        for (SIZE_T k = 0; k < count; ++k)
        {
            const SIZE_T i = start + k < count ? start + k : start + k - count;
            if (!Entries[i].bAlias && Entries[i].Number == number && SameTagText(Entries[i].Name, name))
            {
                hint = i + 1;
                return &Entries[i];
            }
        }
        for (SIZE_T i = 0; bHasAliases && i < count; ++i)
        {
            if (Entries[i].bAlias && Entries[i].Number == number && SameTagText(Entries[i].Name, name))
            {
                hint = i + 1;
                return &Entries[i];
            }
        }
        for (const FEntry& entry : Entries)
        {
            if (entry.Number != number || entry.Name.size() != name.size()) continue;
            bool bSame = true;
            for (SIZE_T i = 0; i < name.size() && bSame; ++i) bSame = FChar::ToLower(entry.Name[i]) == FChar::ToLower(name[i]);
            if (bSame) return &entry;
        }
        return nullptr;
    }
};

namespace
{
// Each tagged value is written into its own buffer; object references inside it go as path names,
// found (or loaded) again on reading, so nested structs and containers keep their references.
class FTaggedValueWriter final : public FMemoryWriter
{
public:
    using FMemoryWriter::FMemoryWriter;
    using FMemoryWriter::operator<<;
    FArchive& operator<<(UObject*& value) override
    {
        FString path = value ? value->GetPathName() : FString();
        *this << path;
        return *this;
    }
};

class FTaggedValueReader final : public FMemoryReader
{
public:
    FTaggedValueReader(const TArray<uint8>& bytes, bool bIsPersistent, int64 offset, int64 size, IObjectPathResolver* resolver)
        : FMemoryReader(bytes, bIsPersistent, offset, size), m_resolver(resolver) {}
    using FMemoryReader::operator<<;
    FArchive& operator<<(UObject*& value) override
    {
        FString path;
        *this << path;
        if (m_resolver) m_resolver->ResolveObjectPath(path, value);
        else value = path.IsEmpty() ? nullptr : StaticLoadObject(nullptr, nullptr, *path);
        return *this;
    }
    IObjectPathResolver* GetResolver() const { return m_resolver; }

private:
    // the archive the whole stream is read through, when it resolves paths itself
    IObjectPathResolver* m_resolver;
};

struct FTaggedReadAlias
{
    std::string OldName;
    std::string OldType;
    FName PropertyName;
};

struct FTaggedReadAliases
{
    std::mutex Mutex;
    std::unordered_map<const UStruct*, std::vector<FTaggedReadAlias>> ByStruct;
};

FTaggedReadAliases& TaggedReadAliases()
{
    static FTaggedReadAliases aliases;
    return aliases;
}

// Names and types are short; longer texts (never written, but a stream may hold them) go to the heap.
constexpr int32 InlineTextBytes = 128;
// Values up to this size are kept aside on the stack while they are read.
constexpr SIZE_T InlineBackupBytes = 256;

// A text as FString writes it (length with terminator, bytes, terminator), without making an FString.
struct FTagText
{
    char Inline[InlineTextBytes];
    std::string Long;
    const char* Data = Inline;
    int32 Len = 0;

    std::string_view View() const { return std::string_view(Data, static_cast<SIZE_T>(Len)); }
};

bool ReadTagText(FArchive& ar, FTagText& out)
{
    out.Data = out.Inline;
    out.Len = 0;
    int32 saveNum = 0;
    ar << saveNum;
    if (ar.IsError()) return false;
    if (saveNum == 0) return true;
    if (!ar.CheckLoadedCount(saveNum, 1)) return false;
    char* dest = out.Inline;
    if (saveNum > InlineTextBytes)
    {
        out.Long.resize(static_cast<SIZE_T>(saveNum));
        dest = out.Long.data();
    }
    ar.Serialize(dest, saveNum);
    if (ar.IsError()) return false;
    out.Data = dest;
    out.Len = saveNum - 1;
    return true;
}

bool IsNoneText(const FTagText& text)
{
    if (text.Len != 4) return false;
    const char none[] = "none";
    for (int32 i = 0; i < 4; ++i)
    {
        if (FChar::ToLower(text.Data[i]) != none[i]) return false;
    }
    return true;
}

enum class ETagName : uint8
{
    Property,  // a name to match
    End,       // None: the stream's end
    Error,     // the archive is in error
    BadTag,    // the name read, its type or size did not
};

// The tag's name, laid out as FArchive writes a name (text, then internal number), taken as a name
// would take it: a negative number is refused, the text ends at a NUL, and an empty text, "None"
// without a number or a text too long for a name ends the stream.
ETagName ReadTagName(FArchive& ar, FTagText& text, int32& number)
{
    number = NAME_NO_NUMBER_INTERNAL;
    if (!ReadTagText(ar, text)) return ETagName::Error;
    ar << number;
    if (ar.IsError()) return ETagName::Error;
    if (number < NAME_NO_NUMBER_INTERNAL)
    {
        UE_LOG(LogUObjectGlobals, Warning, "%s: refusing the name '%.64s' with the negative number %d", *ar.GetArchiveName(),
               std::string(text.View()).c_str(), number);
        ar.SetError();
        return ETagName::Error;
    }
    text.Len = static_cast<int32>(::strnlen(text.Data, static_cast<SIZE_T>(text.Len)));
    if (text.Len == 0) return ETagName::End;
    if (text.Len >= NAME_SIZE)
    {
        (void)FName(std::string(text.View()).c_str(), number, FNAME_Find);  // logs the refusal as any name does
        return ETagName::End;
    }
    if (number == NAME_NO_NUMBER_INTERNAL && IsNoneText(text)) return ETagName::End;
    return ETagName::Property;
}

// A tag's header: its name (text and internal number), type and value size.
struct FTagHeader
{
    FTagText Name;
    int32 Number = NAME_NO_NUMBER_INTERNAL;
    FTagText Type;
    int32 Size = 0;
};

// Reads a header through the archive, which logs and sets the error for whatever is wrong with it.
ETagName ReadTagHeader(FArchive& ar, FTagHeader& header)
{
    const ETagName name = ReadTagName(ar, header.Name, header.Number);
    if (name != ETagName::Property) return name;
    const bool bTypeRead = ReadTagText(ar, header.Type);
    ar << header.Size;
    if (!bTypeRead || ar.IsError() || !ar.CheckLoadedCount(header.Size, 1)) return ETagName::BadTag;
    return ETagName::Property;
}

// The same header read where it lies in a memory reader's bytes (the texts stay there too); outEnd:
// where it ends, for the caller to move the reader to. Only a header that reads plainly is taken;
// for any other (cut short, a negative number or count, a text too long for a name) the caller
// reads it through the archive.
bool ReadTagHeaderAt(const uint8* bytes, int64 at, int64 end, FTagHeader& header, ETagName& outResult, int64& outEnd)
{
    const auto readInt = [&](int32& value) {
        if (end - at < 4) return false;
        std::memcpy(&value, bytes + at, 4);
        at += 4;
        return true;
    };
    const auto readText = [&](FTagText& text) {
        int32 saveNum = 0;
        if (!readInt(saveNum) || saveNum < 0 || saveNum > end - at) return false;
        text.Data = saveNum > 0 ? reinterpret_cast<const char*>(bytes + at) : text.Inline;
        text.Len = saveNum > 0 ? saveNum - 1 : 0;
        at += saveNum;
        return true;
    };
    if (!readText(header.Name) || !readInt(header.Number) || header.Number < NAME_NO_NUMBER_INTERNAL) return false;
    header.Name.Len = TagTextLength(header.Name.Data, header.Name.Len);
    if (header.Name.Len >= NAME_SIZE) return false;
    if (header.Name.Len == 0 || (header.Number == NAME_NO_NUMBER_INTERNAL && IsNoneText(header.Name)))
    {
        outResult = ETagName::End;
    }
    else
    {
        if (!readText(header.Type) || !readInt(header.Size) || header.Size < 0 || header.Size > end - at) return false;
        outResult = ETagName::Property;
    }
    outEnd = at;
    return true;
}

bool ReadTagHeaderInPlace(FMemoryReader& memory, int64 at, int64 end, FTagHeader& header, ETagName& outResult, int64& outEnd)
{
    return !memory.IsError() && ReadTagHeaderAt(memory.GetBytes().GetData(), at, end, header, outResult, outEnd);
}

// The memory reader's position while headers and values are read where they lie: kept here and
// handed to the reader once, before the archive reads through itself and when the read ends.
class FTaggedReadCursor
{
public:
    explicit FTaggedReadCursor(FMemoryReader* memory)
        : m_memory(memory), m_at(memory ? memory->FMemoryReader::Tell() : 0), m_end(memory ? memory->FMemoryReader::TotalSize() : 0) {}
    ~FTaggedReadCursor() { Sync(); }
    FTaggedReadCursor(const FTaggedReadCursor&) = delete;
    FTaggedReadCursor& operator=(const FTaggedReadCursor&) = delete;

    int64 At() const { return m_at; }
    int64 End() const { return m_end; }
    void MoveTo(int64 at)
    {
        m_at = at;
        m_bMoved = true;
    }
    void Sync()
    {
        if (m_memory && m_bMoved) m_memory->FMemoryReader::Seek(m_at);
        m_bMoved = false;
    }
    // the reader moved itself (a header read through the archive)
    void Reset(int64 at)
    {
        m_at = at;
        m_bMoved = false;
    }

private:
    FMemoryReader* m_memory;
    int64 m_at;
    int64 m_end;
    bool m_bMoved = false;
};

// "Door_2" for the text Door and internal number 3, as FName shows it.
std::string ShowTagName(const FTagText& text, int32 number)
{
    std::string shown(text.View());
    if (number != NAME_NO_NUMBER_INTERNAL) shown += "_" + std::to_string(static_cast<int64>(number) - 1);
    return shown;
}

// Keeps a value aside while a new one is read over it, so a damaged value leaves the old one.
class FValueBackup
{
public:
    FValueBackup(const FPropertyTypeOps& ops, const void* value) : m_ops(ops)
    {
        const SIZE_T size = static_cast<SIZE_T>(ops.GetSize());
        m_storage = size <= InlineBackupBytes ? static_cast<void*>(m_inline) : std::aligned_alloc(16, (size + 15) / 16 * 16);
        m_ops.Construct(m_storage);
        m_ops.Copy(m_storage, value);
    }
    ~FValueBackup()
    {
        m_ops.Destruct(m_storage);
        if (m_storage != m_inline) std::free(m_storage);
    }
    FValueBackup(const FValueBackup&) = delete;
    FValueBackup& operator=(const FValueBackup&) = delete;
    void Restore(void* value) const { m_ops.Copy(value, m_storage); }

private:
    const FPropertyTypeOps& m_ops;
    alignas(16) uint8 m_inline[InlineBackupBytes];
    void* m_storage = nullptr;
};
}

namespace
{
void ClassifyPlainValue(FTaggedPropertyIndex::FEntry& entry)
{
    using EPlainValue = FTaggedPropertyIndex::EPlainValue;
    const FPropertyTypeOps& ops = entry.Property->GetOps();
    switch (ops.GetKind())
    {
    case EPropertyKind::Int8:
    case EPropertyKind::Int16:
    case EPropertyKind::Int32:
    case EPropertyKind::Int64:
    case EPropertyKind::UInt8:
    case EPropertyKind::UInt16:
    case EPropertyKind::UInt32:
    case EPropertyKind::UInt64:
    case EPropertyKind::Float:
    case EPropertyKind::Double:
    case EPropertyKind::Enum:
        entry.Plain = EPlainValue::Raw;
        entry.RawBytes = ops.GetSize();
        return;
    case EPropertyKind::Bool:
        entry.Plain = EPlainValue::Bool;
        return;
    case EPropertyKind::String:
        entry.Plain = EPlainValue::String;
        return;
    case EPropertyKind::Name:
        entry.Plain = EPlainValue::Name;
        return;
    case EPropertyKind::Array:
        if (ops.GetInner() && ops.GetInner()->GetKind() == EPropertyKind::Name && entry.Type == "TArray<FName>") entry.Plain = EPlainValue::NameArray;
        // only reflected structs have a struct, and they read as tagged streams
        if (ops.GetInner() && ops.GetInner()->GetKind() == EPropertyKind::Struct && ops.GetInner()->GetStruct())
        {
            entry.Plain = EPlainValue::StructArray;
            entry.Element = ops.GetInner();
        }
        return;
    case EPropertyKind::Struct:
    {
        // what their operator<< writes: each member in order, nothing else
        static const struct
        {
            const char* Type;
            int32 Bytes;
        } rawStructs[] = {{"FVector", 12}, {"FVector2D", 8}, {"FVector4", 16}, {"FRotator", 12},
                          {"FQuat", 16},   {"FLinearColor", 16}, {"FIntPoint", 8}, {"FIntVector", 12}};
        for (const auto& raw : rawStructs)
        {
            if (entry.Type == raw.Type && ops.GetSize() == raw.Bytes)
            {
                entry.Plain = EPlainValue::Raw;
                entry.RawBytes = raw.Bytes;
            }
        }
        return;
    }
    default:
        return;
    }
}

// A property's tag up to its size as SaveTaggedProperties writes it, by the same archive calls, so
// that the two cannot drift apart.
std::string StoredTagHeader(const FProperty& property)
{
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    FName name = property.GetFName();
    FString typeName = property.GetCPPType();
    writer << name << typeName;
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<SIZE_T>(bytes.Num()));
}

// A name as FArchive writes it (counted text with its terminator, internal number), from the bytes
// [at, end); at moves past it. False for anything the archive's own read would refuse or repair (a
// negative count or number, a text without its terminator, bytes cut short): the caller then leaves
// it to the archive, which logs what is wrong.
// A name read before in the same list: names that differ only by their number ("Perk_1",
// "Perk_2", ...) share their text, which is then not looked up again.
struct FLastPlainName
{
    const uint8* Text = nullptr;  // its counted bytes, terminator included
    int32 SaveNum = 0;
    FName Name;  // what the text found (an entry other than None)
};

bool ReadPlainName(const uint8*& at, const uint8* end, EFindName findType, FName& out, FLastPlainName* last = nullptr)
{
    int32 saveNum = 0;
    if (end - at < 4) return false;
    std::memcpy(&saveNum, at, 4);
    at += 4;
    if (saveNum < 0 || saveNum > end - at) return false;
    const char* text = "";
    const uint8* const textBytes = at;
    if (saveNum > 0)
    {
        text = reinterpret_cast<const char*>(at);
        if (text[saveNum - 1] != '\0') return false;
        at += saveNum;
    }
    int32 number = NAME_NO_NUMBER_INTERNAL;
    if (end - at < 4) return false;
    std::memcpy(&number, at, 4);
    at += 4;
    if (number < NAME_NO_NUMBER_INTERNAL) return false;
    // the same bytes find the same entry (entries are never removed), whatever the number
    if (last && last->Text && last->SaveNum == saveNum &&
        SameTagBytes(reinterpret_cast<const char*>(last->Text), text, static_cast<SIZE_T>(saveNum)))
    {
        out = FName(last->Name, number);
        return true;
    }
    out = FName(text, number, findType);
    if (last && out.GetComparisonIndex() != 0) *last = {textBytes, saveNum, out};
    return true;
}

// Reads a plain value from its size bytes at. False, leaving the value alone, for a value that
// does not read whole: the archive then reads it and says what is wrong.
bool ReadPlainValue(const FTaggedPropertyIndex::FEntry& entry, const uint8* at, int32 size, void* value, bool bFindNamesOnly)
{
    using EPlainValue = FTaggedPropertyIndex::EPlainValue;
    switch (entry.Plain)
    {
    case EPlainValue::Raw:
        if (size < entry.RawBytes) return false;
        std::memcpy(value, at, static_cast<SIZE_T>(entry.RawBytes));
        return true;
    case EPlainValue::Bool:
        if (size < 1) return false;
        *static_cast<bool*>(value) = at[0] != 0;
        return true;
    case EPlainValue::String:
    {
        int32 saveNum = 0;
        if (size < 4) return false;
        std::memcpy(&saveNum, at, 4);
        if (saveNum < 0 || saveNum > size - 4) return false;
        std::string& text = static_cast<FString*>(value)->GetStd();
        const SIZE_T length = saveNum > 0 ? static_cast<SIZE_T>(saveNum - 1) : 0;
        // a text that needs a new buffer (a fresh profile's map names) is made whole, which costs
        // less than growing the old one; one that fits is copied into what it has
        if (length <= text.capacity()) text.assign(reinterpret_cast<const char*>(at + 4), length);
        else text = std::string(reinterpret_cast<const char*>(at + 4), length);
        return true;
    }
    case EPlainValue::Name:
    {
        const uint8* cursor = at;
        FName name;
        if (!ReadPlainName(cursor, at + size, bFindNamesOnly ? FNAME_Find : FNAME_Add, name)) return false;
        *static_cast<FName*>(value) = name;
        return true;
    }
    case EPlainValue::NameArray:
    {
        const uint8* cursor = at;
        const uint8* const end = at + size;
        int32 num = 0;
        if (size < 4) return false;
        std::memcpy(&num, cursor, 4);
        cursor += 4;
        // each name takes at least its two counts
        if (num < 0 || num > (end - cursor) / 8) return false;
        TArray<FName> names;
        names.Reserve(num);
        const EFindName findType = bFindNamesOnly ? FNAME_Find : FNAME_Add;
        FLastPlainName last;
        for (int32 i = 0; i < num; ++i)
        {
            FName& name = names.Emplace_GetRef();
            if (!ReadPlainName(cursor, end, findType, name, &last)) return false;
        }
        *static_cast<TArray<FName>*>(value) = std::move(names);
        return true;
    }
    case EPlainValue::StructArray:  // the caller's, which has the element's index
    case EPlainValue::None:
    default:
        return false;
    }
}

// A tag an element of a flat array had, as its bytes lie up to its value's size: a writer gives
// every element the same tags, so the next element's tag with these bytes reads the same way.
struct FKnownTag
{
    const uint8* Bytes = nullptr;
    int32 Length = 0;
    const FTaggedPropertyIndex::FEntry* Entry = nullptr;  // null: the end tag
};
constexpr SIZE_T MaxKnownTags = 16;

// One element of a flat struct array from [at, end), as the struct's own tagged read takes it when
// every header and value reads plainly; at moves past its end tag. False for anything else (a
// header or value the archive would have to read, a member it would skip or log): the caller then
// leaves the whole array to the archive. known: the tags of the element before, refreshed here.
bool ReadPlainStruct(const FTaggedPropertyIndex& index, const uint8* bytes, int64& at, int64 end, void* data, bool bFindNamesOnly, bool bSaveGame,
                     FKnownTag (&known)[MaxKnownTags])
{
    FTagHeader header;
    SIZE_T hint = 0;
    for (SIZE_T k = 0;; ++k)
    {
        // the same bytes as the element before's tag here: its name and type matched then
        if (k < MaxKnownTags && known[k].Bytes)
        {
            const FKnownTag& tag = known[k];
            const int64 sizeAt = at + tag.Length;
            if (sizeAt + (tag.Entry ? 4 : 0) <= end && SameTagBytes(reinterpret_cast<const char*>(bytes + at), reinterpret_cast<const char*>(tag.Bytes),
                                                                    static_cast<SIZE_T>(tag.Length)))
            {
                if (!tag.Entry)
                {
                    at = sizeAt;
                    return true;
                }
                int32 size = 0;
                std::memcpy(&size, bytes + sizeAt, 4);
                if (size < 0 || size > end - sizeAt - 4) return false;
                if (!ReadPlainValue(*tag.Entry, bytes + sizeAt + 4, size, tag.Entry->Property->ContainerPtrToValuePtr(data), bFindNamesOnly)) return false;
                at = sizeAt + 4 + size;
                continue;
            }
        }
        ETagName read = ETagName::Error;
        int64 valueStart = 0;
        if (!ReadTagHeaderAt(bytes, at, end, header, read, valueStart)) return false;
        if (read == ETagName::End)
        {
            if (k < MaxKnownTags) known[k] = {bytes + at, static_cast<int32>(valueStart - at), nullptr};
            at = valueStart;
            return true;
        }
        const FTaggedPropertyIndex::FEntry* entry = index.Find(header.Name.View(), header.Number, hint);
        if (!entry || !SameTagText(entry->Type, header.Type.View())) return false;
        const FProperty* property = entry->Property;
        if (property->HasAnyPropertyFlags(CPF_Transient) || (bSaveGame && !property->HasAnyPropertyFlags(CPF_SaveGame))) return false;
        if (k < MaxKnownTags) known[k] = {bytes + at, static_cast<int32>(valueStart - 4 - at), entry};
        if (!ReadPlainValue(*entry, bytes + valueStart, header.Size, property->ContainerPtrToValuePtr(data), bFindNamesOnly)) return false;
        at = valueStart + header.Size;
    }
}

// An array of structs whose members all read plainly, laid out as the array's own read takes it (a
// count, then each element's tagged stream), from its size bytes at. The array's read replaces what
// it held, so this does too; false puts back what it held, for the archive to read it instead.
// index: the element struct's, whose members must all read plainly.
bool ReadPlainStructArray(const FTaggedPropertyIndex::FEntry& entry, const FTaggedPropertyIndex& index, const uint8* at, int32 size, void* value,
                          bool bFindNamesOnly, bool bSaveGame)
{
    if (!index.bAllPlain) return false;
    int32 num = 0;
    if (size < 4) return false;
    std::memcpy(&num, at, 4);
    // each element takes at least its end tag's two counts
    if (num < 0 || num > (size - 4) / 8) return false;
    const FPropertyTypeOps& ops = entry.Property->GetOps();
    std::optional<FValueBackup> backup;
    if (ops.GetArrayNum(value) > 0) backup.emplace(ops, value);
    ops.SetArrayNum(value, 0);
    ops.SetArrayNum(value, num);
    int64 cursor = 4;
    FKnownTag known[MaxKnownTags];
    for (int32 i = 0; i < num; ++i)
    {
        if (!ReadPlainStruct(index, at, cursor, size, ops.GetArrayElement(value, i), bFindNamesOnly, bSaveGame, known))
        {
            if (backup) backup->Restore(value);
            else ops.SetArrayNum(value, 0);
            return false;
        }
    }
    return true;
}
}

namespace
{
// What an archive also is besides an archive: a memory reader, whose bytes are read where they
// lie, and a resolver of object paths.
struct FArchiveFacets
{
    FMemoryReader* Memory = nullptr;
    IObjectPathResolver* Resolver = nullptr;
};

// Found once per archive type and thread: dynamic_cast walks the class tree in a library call on
// every read (much of a small profile's read), and its answer, as an offset from the whole object,
// is the same for every archive of one type.
FArchiveFacets FindArchiveFacets(FArchive& ar)
{
    struct FKnownType
    {
        const std::type_info* Type = nullptr;
        bool bMemory = false;
        bool bResolver = false;
        std::ptrdiff_t MemoryOffset = 0;
        std::ptrdiff_t ResolverOffset = 0;
    };
    thread_local FKnownType t_known;
    const std::type_info& type = typeid(ar);
    char* const whole = static_cast<char*>(dynamic_cast<void*>(&ar));
    if (t_known.Type != &type)
    {
        FMemoryReader* memory = dynamic_cast<FMemoryReader*>(&ar);
        IObjectPathResolver* resolver = dynamic_cast<IObjectPathResolver*>(&ar);
        t_known.Type = &type;
        t_known.bMemory = memory != nullptr;
        t_known.bResolver = resolver != nullptr;
        t_known.MemoryOffset = memory ? reinterpret_cast<char*>(memory) - whole : 0;
        t_known.ResolverOffset = resolver ? reinterpret_cast<char*>(resolver) - whole : 0;
        return {memory, resolver};
    }
    return {t_known.bMemory ? reinterpret_cast<FMemoryReader*>(whole + t_known.MemoryOffset) : nullptr,
            t_known.bResolver ? reinterpret_cast<IObjectPathResolver*>(whole + t_known.ResolverOffset) : nullptr};
}
}

const FTaggedPropertyIndex& UStruct::GetTaggedPropertyIndex() const
{
    if (const FTaggedPropertyIndex* index = m_taggedIndex.load(std::memory_order_acquire)) return *index;
    static std::mutex buildMutex;
    std::lock_guard lock(buildMutex);
    if (const FTaggedPropertyIndex* index = m_taggedIndex.load(std::memory_order_acquire)) return *index;
    auto* index = new FTaggedPropertyIndex;
    // GetProperties' order, the writer's; a super's property that one below it hides is never found
    for (FProperty* property : GetProperties())
    {
        for (FTaggedPropertyIndex::FEntry& entry : index->Entries)
        {
            if (entry.Property && entry.Property->GetFName() == property->GetFName()) entry.Property = nullptr;
        }
        const FName name = property->GetFName();
        FTaggedPropertyIndex::FEntry& entry = index->Entries.emplace_back();
        entry.Property = property;
        entry.Name = name.GetPlainNameString().GetStd();
        entry.Number = name.GetNumber();
        entry.Type = property->GetCPPType().GetStd();
        ClassifyPlainValue(entry);
        entry.StoredHeader = StoredTagHeader(*property);
    }
    std::erase_if(index->Entries, [](const FTaggedPropertyIndex::FEntry& entry) { return entry.Property == nullptr; });
    index->bAllPlain = std::all_of(index->Entries.begin(), index->Entries.end(), [](const FTaggedPropertyIndex::FEntry& entry) {
        return entry.Plain != FTaggedPropertyIndex::EPlainValue::None && entry.Plain != FTaggedPropertyIndex::EPlainValue::StructArray;
    });
    {
        FTaggedReadAliases& aliases = TaggedReadAliases();
        std::lock_guard aliasLock(aliases.Mutex);
        const auto found = aliases.ByStruct.find(this);
        if (found != aliases.ByStruct.end())
        {
            for (const FTaggedReadAlias& alias : found->second)
            {
                FProperty* property = nullptr;
                for (FProperty* own : GetOwnProperties())
                {
                    if (own->GetFName() == alias.PropertyName) property = own;
                }
                checkf(property, "%s has no property %s for the alias %s", *GetName(), *alias.PropertyName.ToString(), alias.OldName.c_str());
                FTaggedPropertyIndex::FEntry& entry = index->Entries.emplace_back();
                entry.Property = property;
                entry.Name = alias.OldName;
                entry.Type = alias.OldType;
                entry.bAlias = true;
                index->bHasAliases = true;
            }
        }
    }
    if (index->bHasAliases) index->bAllPlain = false;
    m_taggedIndex.store(index, std::memory_order_release);
    return *index;
}

void UStruct::ResetTaggedPropertyIndex()
{
    delete m_taggedIndex.exchange(nullptr, std::memory_order_acq_rel);
}

namespace
{
void SaveTaggedProperties(const UStruct& type, FArchive& ar, void* data, const void* defaults)
{
    for (FProperty* property : type.GetProperties())
    {
        if (property->HasAnyPropertyFlags(CPF_Transient)) continue;
        if (ar.IsSaveGame() && !property->HasAnyPropertyFlags(CPF_SaveGame)) continue;
        const FPropertyTypeOps& ops = property->GetOps();
        void* value = property->ContainerPtrToValuePtr(data);
        const void* defaultValue = defaults && ar.IsSaveGame() ? property->ContainerPtrToValuePtr(defaults) : nullptr;
        if (defaultValue && ops.Identical(value, defaultValue)) continue;
        TArray<uint8> bytes;
        FTaggedValueWriter writer(bytes, ar.IsPersistent());
        writer.SetIsSaveGame(ar.IsSaveGame());
        // a reflected struct is its own tagged stream: its members are left out against the default's
        if (const UScriptStruct* structType = defaultValue && ops.GetKind() == EPropertyKind::Struct ? ops.GetStruct() : nullptr)
        {
            SaveTaggedProperties(*structType, writer, value, defaultValue);
        }
        else
        {
            ops.Serialize(writer, value);
        }
        FName name = property->GetFName();
        FString typeName = property->GetCPPType();
        int32 size = bytes.Num();
        ar << name << typeName << size;
        ar.Serialize(bytes.GetData(), size);
    }
    FName end = NAME_None;
    ar << end;
}
}

void UE::TaggedProperties::SerializeAgainstDefaults(const UStruct* type, FArchive& ar, void* data, const void* defaults)
{
    check(type && ar.IsSaving());
    SaveTaggedProperties(*type, ar, data, defaults);
}

void UE::TaggedProperties::AddReadAlias(const UStruct* owner, const char* oldName, const char* oldType, FName propertyName)
{
    check(owner && oldName && oldType);
    FTaggedReadAliases& aliases = TaggedReadAliases();
    std::lock_guard lock(aliases.Mutex);
    aliases.ByStruct[owner].push_back({oldName, oldType, propertyName});
}

void UStruct::SerializeTaggedProperties(FArchive& ar, void* data) const
{
    if (ar.IsSaving())
    {
        SaveTaggedProperties(*this, ar, data, nullptr);
        return;
    }

    const FTaggedPropertyIndex& index = GetTaggedPropertyIndex();
    // a memory stream's headers and values are read where they lie; any other stream's are copied out
    const bool bValueReader = typeid(ar) == typeid(FTaggedValueReader);
    const FArchiveFacets facets = bValueReader ? FArchiveFacets{} : FindArchiveFacets(ar);
    FMemoryReader* memory = bValueReader ? static_cast<FTaggedValueReader*>(&ar) : facets.Memory;
    IObjectPathResolver* resolver = bValueReader ? static_cast<FTaggedValueReader*>(&ar)->GetResolver() : facets.Resolver;
    TArray<uint8> copied;
    SIZE_T hint = 0;
    FTaggedReadCursor cursor(memory);
    for (;;)
    {
        FTagHeader header;
        int64 valueStart = 0;
        int32 size = 0;
        const FTaggedPropertyIndex::FEntry* entry = nullptr;
        bool bSameType = false;
        if (memory && !memory->IsError() && index.MatchStoredHeader(memory->GetBytes().GetData(), cursor.At(), cursor.End(), hint, entry, size, valueStart))
        {
            // the texts are the property's own, as the lines below show them
            header.Name.Data = entry->Name.data();
            header.Name.Len = static_cast<int32>(entry->Name.size());
            header.Number = entry->Number;
            header.Type.Data = entry->Type.data();
            header.Type.Len = static_cast<int32>(entry->Type.size());
            header.Size = size;
            bSameType = true;
        }
        else
        {
            ETagName read = ETagName::Error;
            const bool bInPlace = memory && ReadTagHeaderInPlace(*memory, cursor.At(), cursor.End(), header, read, valueStart);
            if (!bInPlace)
            {
                cursor.Sync();
                read = ReadTagHeader(ar, header);
                valueStart = ar.Tell();
                cursor.Reset(valueStart);
            }
            else if (read == ETagName::End)
            {
                cursor.MoveTo(valueStart);
            }
            if (read == ETagName::BadTag)
            {
                UE_LOG(LogUObjectGlobals, Warning, "SerializeTaggedProperties: bad tag for %s in %s", ShowTagName(header.Name, header.Number).c_str(),
                       *GetName());
                ar.SetError();
            }
            if (read != ETagName::Property) return;
            size = header.Size;
            if (!memory)
            {
                copied.SetNumUninitialized(size);
                ar.Serialize(copied.GetData(), size);
                if (ar.IsError()) return;
            }
            entry = index.Find(header.Name.View(), header.Number, hint);
            bSameType = entry && SameTagText(entry->Type, header.Type.View());
            if (entry && !bSameType)
            {
                if (const FTaggedPropertyIndex::FEntry* alias = index.FindAlias(header.Name.View(), header.Number, header.Type.View()))
                {
                    entry = alias;
                    bSameType = true;
                }
            }
        }
        // a save game reads what a save game writes
        const bool bWanted = entry && !entry->Property->HasAnyPropertyFlags(CPF_Transient) &&
                             (!ar.IsSaveGame() || entry->Property->HasAnyPropertyFlags(CPF_SaveGame));
        if (bWanted && !bSameType && header.Type.View() == "FText" && entry->Type == "FString")
        {
            // a text member that became a string keeps what was saved: its display string
            FTaggedValueReader reader(memory ? memory->GetBytes() : copied, ar.IsPersistent(), memory ? valueStart : 0, size, resolver);
            reader.SetFindNamesOnly(ar.IsFindNamesOnly());
            FText stored;
            reader << stored;
            if (memory) cursor.MoveTo(valueStart + size);
            if (!reader.IsError()) *static_cast<FString*>(entry->Property->ContainerPtrToValuePtr(data)) = stored.ToString();
            else
                UE_LOG(LogUObjectGlobals, Warning, "SerializeTaggedProperties: %s could not read %s; kept its value", *GetName(),
                       ShowTagName(header.Name, header.Number).c_str());
            continue;
        }
        if (!bWanted || !bSameType)
        {
            if (memory) cursor.MoveTo(valueStart + size);
            UE_LOG(LogUObjectGlobals, Log, "SerializeTaggedProperties: %s skips %s (%s)", *GetName(), ShowTagName(header.Name, header.Number).c_str(),
                   std::string(header.Type.View()).c_str());
            continue;
        }
        FProperty* property = entry->Property;
        void* value = property->ContainerPtrToValuePtr(data);
        const uint8* const valueBytes = memory ? memory->GetBytes().GetData() + valueStart : nullptr;
        if (memory && entry->Plain == FTaggedPropertyIndex::EPlainValue::StructArray)
        {
            // an element with a hook of its own after its read goes through the archive
            const UStruct* element = entry->Element->GetStruct();
            const bool bHook = static_cast<const UScriptStruct*>(element)->HasPostSerialize();
            if (!bHook && ReadPlainStructArray(*entry, element->GetTaggedPropertyIndex(), valueBytes, size, value, ar.IsFindNamesOnly(), ar.IsSaveGame()))
            {
                cursor.MoveTo(valueStart + size);
                continue;
            }
        }
        else if (memory && ReadPlainValue(*entry, valueBytes, size, value, ar.IsFindNamesOnly()))
        {
            cursor.MoveTo(valueStart + size);
            continue;
        }
        // a damaged value must not replace the one we had
        const FPropertyTypeOps& ops = property->GetOps();
        const FValueBackup backup(ops, value);
        FTaggedValueReader reader(memory ? memory->GetBytes() : copied, ar.IsPersistent(), memory ? valueStart : 0, size, resolver);
        reader.SetIsSaveGame(ar.IsSaveGame());
        reader.SetFindNamesOnly(ar.IsFindNamesOnly());
        ops.Serialize(reader, value);
        if (memory) cursor.MoveTo(valueStart + size);
        if (reader.IsError())
        {
            backup.Restore(value);
            UE_LOG(LogUObjectGlobals, Warning, "SerializeTaggedProperties: %s could not read %s; kept its value", *GetName(),
                   ShowTagName(header.Name, header.Number).c_str());
        }
    }
}
