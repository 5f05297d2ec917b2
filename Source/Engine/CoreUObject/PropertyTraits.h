// TPropertyTraits<T>: what the reflection knows of a C++ type, and TTypeOps<T>, the one FPropertyTypeOps
// per type built from them. Adding a reflectable type means adding a traits specialisation next to it.
#pragma once

#include "CoreUObject/Property.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace UE::Private
{
FString ExportObjectPath(const UObject* object);
// Finds (and, through the loader, loads) the object a path names; null for "None" or unknown.
UObject* ImportObjectPath(const FString& path, UClass* requiredClass);
bool ImportObjectText(const char*& buffer, UObject*& out, UClass* requiredClass, bool bDelimited);
}

template <typename T>
struct TPropertyTraits;  // not defined: the type can not be reflected

// The primary template is only declared, so for a type without traits the lookup of Kind makes the
// concept false instead of stopping the build.
template <typename T>
concept CReflectable = requires { TPropertyTraits<T>::Kind; };

// The fewest bytes one value of T takes in a stream, so that a container's read refuses a count the
// bytes left could not hold before it sizes anything. A type that does not say is taken at one byte.
template <typename T>
constexpr int64 MinSerializedBytes()
{
    // An FName says 8, so with 100 bytes left a count of 13 would need 104 and can be refused,
    // while 12 still fits. A traits type must never state more than its shortest real value, or
    // valid data would be turned away.
    if constexpr (requires { TPropertyTraits<T>::MinSerializedBytes(); }) return TPropertyTraits<T>::MinSerializedBytes();
    else return 1;
}

// Bridges the untyped virtual interface to the static functions of the traits. Kind, CPPType,
// Serialize, Export and Import are required of the traits; the other members are detected with
// requires, and where one is absent the override falls back to a default such as null or false.
// The void pointers are cast unchecked, so the caller must pass values that really are of type T.
template <typename T>
class TTypeOps final : public FPropertyTypeOps
{
    using Traits = TPropertyTraits<T>;

public:
    // One stateless instance per T, built on first use. Properties keep a plain pointer to it,
    // which works because it has static lifetime.
    static const TTypeOps& Get()
    {
        static const TTypeOps ops;
        return ops;
    }

    EPropertyKind GetKind() const override { return Traits::Kind; }
    FString GetCPPType() const override { return Traits::CPPType(); }
    int32 GetSize() const override { return static_cast<int32>(sizeof(T)); }
    // Expects raw storage of at least GetSize() bytes, aligned for T. T() value-initialises, so
    // numbers start at zero. Copy assigns rather than constructs, so its destination must already
    // have been through Construct, and Destruct must run before the storage is released.
    void Construct(void* dest) const override { new (dest) T(); }
    void Destruct(void* dest) const override { static_cast<T*>(dest)->~T(); }
    void Copy(void* dest, const void* src) const override { *static_cast<T*>(dest) = *static_cast<const T*>(src); }
    bool Identical(const void* a, const void* b) const override
    {
        // A traits type supplies its own Identical where operator== would give the wrong answer or
        // where elements must be compared by their own rules.
        if constexpr (requires(const T& x) { Traits::Identical(x, x); })
            return Traits::Identical(*static_cast<const T*>(a), *static_cast<const T*>(b));
        else
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
    }
    void Serialize(FArchive& ar, void* value) const override { Traits::Serialize(ar, *static_cast<T*>(value)); }
    void ExportText(FString& out, const void* value, bool bDelimited) const override
    {
        Traits::Export(out, *static_cast<const T*>(value), bDelimited);
    }
    bool ImportText(const char*& buffer, void* value, bool bDelimited) const override
    {
        // Parsing works on a copy of the value and of the position, because a traits Import may
        // move its buffer or fill part of its result before it fails. Starting from the current
        // value instead of T() means an Import that sets only some parts keeps the others.
        T parsed = *static_cast<T*>(value);
        const char* cursor = buffer;
        if (!Traits::Import(cursor, parsed, bDelimited)) return false;
        *static_cast<T*>(value) = std::move(parsed);
        buffer = cursor;
        return true;
    }
    bool HasObjectReferences() const override
    {
        if constexpr (requires { Traits::bHasReferences; }) return Traits::bHasReferences;
        else return false;
    }
    void VisitReferences(void* value, FReferenceVisitor& visitor) const override
    {
        if constexpr (requires(T& x, FReferenceVisitor& v) { Traits::Visit(x, v); }) Traits::Visit(*static_cast<T*>(value), visitor);
    }
    const FPropertyTypeOps* GetInner() const override
    {
        // For a map InnerType is the key type; its value type comes from GetValueInner.
        if constexpr (requires { typename Traits::InnerType; }) return &TTypeOps<typename Traits::InnerType>::Get();
        else return nullptr;
    }
    const FPropertyTypeOps* GetValueInner() const override
    {
        if constexpr (requires { typename Traits::ValueInnerType; }) return &TTypeOps<typename Traits::ValueInnerType>::Get();
        else return nullptr;
    }
    UClass* GetPropertyClass() const override
    {
        if constexpr (requires { Traits::PropertyClass(); }) return Traits::PropertyClass();
        else return nullptr;
    }
    UClass* GetMetaClass() const override
    {
        if constexpr (requires { Traits::MetaClass(); }) return Traits::MetaClass();
        else return nullptr;
    }
    UScriptStruct* GetStruct() const override
    {
        if constexpr (requires { Traits::Struct(); }) return Traits::Struct();
        else return nullptr;
    }
    UEnum* GetEnum() const override
    {
        if constexpr (requires { Traits::Enum(); }) return Traits::Enum();
        else return nullptr;
    }
    int32 GetArrayNum(const void* value) const override
    {
        // Only arrays can be walked by index. Sets and maps report 0 here, so a caller has to
        // check the kind before taking 0 for empty.
        if constexpr (Traits::Kind == EPropertyKind::Array) return static_cast<const T*>(value)->Num();
        else return 0;
    }
    void* GetArrayElement(void* value, int32 index) const override
    {
        // The index must be within GetArrayNum. The pointer goes into the array's own storage, so
        // a later SetArrayNum may leave it dangling.
        if constexpr (Traits::Kind == EPropertyKind::Array) return &(*static_cast<T*>(value))[index];
        else return nullptr;
    }
    void SetArrayNum(void* value, int32 num) const override
    {
        if constexpr (Traits::Kind == EPropertyKind::Array) static_cast<T*>(value)->SetNum(num);
    }
};

template <typename T>
const FPropertyTypeOps& GetTypeOps() { return TTypeOps<T>::Get(); }

// ---------------------------------------------------------------------------------------------
// numbers and bool

template <>
struct TPropertyTraits<bool>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Bool;
    static FString CPPType() { return "bool"; }
    static constexpr int64 MinSerializedBytes() { return 1; }
    // Stored as one whole byte, whatever the compiler's layout of bool. Any nonzero byte loads as
    // true, and v is assigned only on loading, so saving does not write to it.
    static void Serialize(FArchive& ar, bool& v) { uint8 b = v ? 1 : 0; ar << b; if (ar.IsLoading()) v = b != 0; }
    static void Export(FString& out, const bool& v, bool) { out += v ? "True" : "False"; }
    static bool Import(const char*& buffer, bool& v, bool bDelimited);
};

namespace UE::PropertyText
{
// Converts one token to a number and accepts it only if the token is used up entirely, so "12abc"
// and an empty token fail. The token has already been taken from buffer when the conversion fails;
// callers that must stay in place pass a cursor of their own, as TTypeOps::ImportText does.
template <typename T>
bool ImportNumber(const char*& buffer, T& out, bool bDelimited)
{
    FString token;
    if (!ReadToken(buffer, token, bDelimited)) return false;
    const char* first = *token;
    const char* last = first + token.Len();
    // std::from_chars accepts a leading minus but not a plus, so "+12" is read from the '1'.
    if (first != last && *first == '+') ++first;
    T value{};
    auto result = std::from_chars(first, last, value);
    // For an integer, "1.5" stops at the '.' with ptr short of last. The second attempt reads the
    // token as the double 1.5, and the cast drops the fraction to give 1; "-2.7" gives -2.
    if (result.ec != std::errc() || result.ptr != last)
    {
        if constexpr (std::is_integral_v<T>)
        {
            // "1.0" into an integer: take the whole part, as the engine's text import does
            double d = 0;
            auto r2 = std::from_chars(first, last, d);
            if (r2.ec != std::errc() || r2.ptr != last) return false;
            value = static_cast<T>(d);
        }
        else
        {
            return false;
        }
    }
    out = value;
    return true;
}

template <typename T>
void ExportNumber(FString& out, T value)
{
    char buffer[64];
    if constexpr (std::is_floating_point_v<T>)
    {
        // Six digits follow the point, so 0.1 becomes "0.100000". The return value is the full
        // length without the terminator even when the output was cut, so only n below 64 means
        // that the text is complete.
        const int n = std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
        if (n < 0) return;
        if (n < static_cast<int>(sizeof(buffer)))
        {
            out.Append(buffer, n);
            return;
        }
        // %f writes every digit: a huge double (up to 309 of them) does not fit the buffer
        std::string wide(static_cast<SIZE_T>(n) + 1, '\0');
        // The string has n + 1 characters because snprintf also writes a terminator; only the n
        // digits are appended.
        std::snprintf(wide.data(), wide.size(), "%f", static_cast<double>(value));
        out.Append(wide.data(), n);
    }
    else
    {
        // The longest 64-bit integer takes 20 characters, so the buffer always suffices and the
        // error code needs no check. std::to_chars writes no terminator, hence the explicit
        // length.
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        out.Append(buffer, static_cast<int32>(result.ptr - buffer));
    }
}
}

// Defines the whole traits type for one number type. The minimum size is the type's own size, so a
// stream count of 3 for a TArray<int64> needs 24 bytes behind it. int8 and uint8 are also written
// and read as numbers, not as characters.
#define DAV_NUMERIC_TRAITS(TType, KindValue, Name)                                                               \
    template <>                                                                                                  \
    struct TPropertyTraits<TType>                                                                                \
    {                                                                                                            \
        static constexpr EPropertyKind Kind = EPropertyKind::KindValue;                                          \
        static FString CPPType() { return Name; }                                                                \
        static constexpr int64 MinSerializedBytes() { return static_cast<int64>(sizeof(TType)); }                \
        static void Serialize(FArchive& ar, TType& v) { ar << v; }                                               \
        static void Export(FString& out, const TType& v, bool) { UE::PropertyText::ExportNumber(out, v); }        \
        static bool Import(const char*& b, TType& v, bool d) { return UE::PropertyText::ImportNumber(b, v, d); } \
    };

DAV_NUMERIC_TRAITS(int8, Int8, "int8")
DAV_NUMERIC_TRAITS(int16, Int16, "int16")
DAV_NUMERIC_TRAITS(int32, Int32, "int32")
DAV_NUMERIC_TRAITS(int64, Int64, "int64")
DAV_NUMERIC_TRAITS(uint8, UInt8, "uint8")
DAV_NUMERIC_TRAITS(uint16, UInt16, "uint16")
DAV_NUMERIC_TRAITS(uint32, UInt32, "uint32")
DAV_NUMERIC_TRAITS(uint64, UInt64, "uint64")
DAV_NUMERIC_TRAITS(float, Float, "float")
DAV_NUMERIC_TRAITS(double, Double, "double")
#undef DAV_NUMERIC_TRAITS

// ---------------------------------------------------------------------------------------------
// names and strings

template <>
struct TPropertyTraits<FName>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Name;
    static FString CPPType() { return "FName"; }
    static constexpr int64 MinSerializedBytes() { return 8; }  // its text's count and its number
    static void Serialize(FArchive& ar, FName& v) { ar << v; }
    // Quoted inside a list or struct, since a bare name holding a comma or a closing parenthesis
    // would end its element early.
    static void Export(FString& out, const FName& v, bool bDelimited)
    {
        if (bDelimited) UE::PropertyText::WriteQuoted(out, v.ToString());
        else out += v.ToString();
    }
    static bool Import(const char*& buffer, FName& v, bool bDelimited)
    {
        FString token;
        if (!UE::PropertyText::ReadToken(buffer, token, bDelimited)) return false;
        v = FName(*token);
        return true;
    }
};

template <>
struct TPropertyTraits<FString>
{
    static constexpr EPropertyKind Kind = EPropertyKind::String;
    static FString CPPType() { return "FString"; }
    static constexpr int64 MinSerializedBytes() { return 4; }  // an empty text is its count alone
    // Case counts here: "Abc" and "abc" are different values, although FString map keys treat them
    // as the same.
    static bool Identical(const FString& a, const FString& b) { return a.Equals(b, ESearchCase::CaseSensitive); }
    static void Serialize(FArchive& ar, FString& v) { ar << v; }
    static void Export(FString& out, const FString& v, bool bDelimited)
    {
        if (bDelimited) UE::PropertyText::WriteQuoted(out, v);
        else out += v;
    }
    // Without delimiting, a bare string takes all the remaining text, commas included, less the
    // white space at its ends; in a list it stops at the next ',' or ')'.
    static bool Import(const char*& buffer, FString& v, bool bDelimited) { return UE::PropertyText::ReadToken(buffer, v, bDelimited); }
};

// ---------------------------------------------------------------------------------------------
// enums: by name when the enum is registered (DECLARE_ENUM), else by number

template <typename E>
struct TEnumRegistration
{
    // Null unless a specialisation for E supplies its UEnum. The enum text helpers are handed this
    // result as it is, so they have to cope with null.
    static UEnum* Get() { return nullptr; }
};

namespace UE::Private
{
bool ImportEnumText(const char*& buffer, int64& value, UEnum* enumObject, bool bDelimited);
void ExportEnumText(FString& out, int64 value, UEnum* enumObject);
FString EnumCPPType(UEnum* enumObject);
}

// Covers each enum type without a specialisation per enum. Text goes through int64, so one set of
// non-template helpers serves them all.
template <typename E>
    requires std::is_enum_v<E>
struct TPropertyTraits<E>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Enum;
    static UEnum* Enum() { return TEnumRegistration<E>::Get(); }
    static FString CPPType() { return UE::Private::EnumCPPType(Enum()); }
    static constexpr int64 MinSerializedBytes() { return static_cast<int64>(sizeof(E)); }
    // Writes the raw bytes of the underlying type, so changing an enum from uint8 to int32 changes
    // its stream from 1 byte to 4 and breaks data already saved.
    static void Serialize(FArchive& ar, E& v) { ar.Serialize(&v, sizeof(E)); }
    static void Export(FString& out, const E& v, bool) { UE::Private::ExportEnumText(out, static_cast<int64>(v), Enum()); }
    static bool Import(const char*& buffer, E& v, bool bDelimited)
    {
        int64 value = 0;
        if (!UE::Private::ImportEnumText(buffer, value, Enum(), bDelimited)) return false;
        v = static_cast<E>(value);
        return true;
    }
};

// ---------------------------------------------------------------------------------------------
// containers

namespace UE::PropertyText
{
template <typename T>
void ExportList(FString& out, const T& container)
{
    out += "(";
    bool first = true;
    for (const auto& item : container)
    {
        if (!first) out += ",";
        first = false;
        // Elements are exported as delimited, which quotes strings: the two strings a,b and c
        // become ("a,b","c") and can be told apart again.
        TPropertyTraits<std::decay_t<decltype(item)>>::Export(out, item, true);
    }
    out += ")";
}

// Reads "(a,b,c)"; calls add for each element parsed.
template <typename TElement, typename TAdd>
bool ImportList(const char*& buffer, TAdd add)
{
    // On failure buffer may have moved and add may already have run for earlier elements, so
    // callers collect into a temporary and drop it.
    SkipWhitespace(buffer);
    if (!Expect(buffer, '(')) return false;
    SkipWhitespace(buffer);
    // The empty list has to be caught before the loop. A bare token may be empty, so "()" would
    // otherwise give a string list one empty element.
    if (Expect(buffer, ')')) return true;
    for (;;)
    {
        TElement element{};
        SkipWhitespace(buffer);
        if (!TPropertyTraits<TElement>::Import(buffer, element, true)) return false;
        add(std::move(element));
        SkipWhitespace(buffer);
        if (Expect(buffer, ')')) return true;
        // After a comma another element must parse: "(1,)" fails for numbers because the token
        // before the ')' is empty.
        if (!Expect(buffer, ',')) return false;
    }
}
}

template <typename T>
struct TPropertyTraits<TArray<T>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Array;
    using InnerType = T;
    static constexpr bool bHasReferences = requires { TPropertyTraits<T>::bHasReferences; };
    static FString CPPType() { return "TArray<" + TPropertyTraits<T>::CPPType() + ">"; }
    static constexpr int64 MinSerializedBytes() { return 4; }
    static bool Identical(const TArray<T>& a, const TArray<T>& b)
    {
        if (a.Num() != b.Num()) return false;
        for (int32 i = 0; i < a.Num(); ++i)
        {
            // Goes through the type ops rather than ==, so the element type's own rule applies,
            // such as case-sensitive strings.
            if (!TTypeOps<T>::Get().Identical(&a[i], &b[i])) return false;
        }
        return true;
    }
    // The stream is an int32 count followed by the elements in order; two int32 values take 4 + 2
    // * 4 = 12 bytes.
    static void Serialize(FArchive& ar, TArray<T>& v)
    {
        int32 num = v.Num();
        ar << num;
        // The minimum is called with a leading :: because the member of the same name in this
        // struct hides the free template, which also covers element types that state no minimum. A
        // refused count leaves the array empty.
        if (ar.IsLoading())
        {
            // sized before it is read: a count the bytes left could not hold is refused first
            if (!ar.CheckLoadedCount(num, ::MinSerializedBytes<T>())) { v.Empty(); return; }
            v.Empty(num);
            v.SetNum(num);
        }
        // An archive error ends the loop but does not shrink the array, so a loader must check the
        // archive before it trusts the elements.
        for (int32 i = 0; i < v.Num() && !ar.IsError(); ++i) TPropertyTraits<T>::Serialize(ar, v[i]);
    }
    static void Export(FString& out, const TArray<T>& v, bool) { UE::PropertyText::ExportList(out, v); }
    static bool Import(const char*& buffer, TArray<T>& v, bool)
    {
        TArray<T> parsed;
        if (!UE::PropertyText::ImportList<T>(buffer, [&](T&& e) { parsed.Add(std::move(e)); })) return false;
        v = std::move(parsed);
        return true;
    }
    static void Visit(TArray<T>& v, FReferenceVisitor& visitor)
    {
        if constexpr (bHasReferences)
        {
            for (T& item : v) TPropertyTraits<T>::Visit(item, visitor);
        }
    }
};

template <typename T>
struct TPropertyTraits<TSet<T>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Set;
    using InnerType = T;
    static constexpr bool bHasReferences = requires { TPropertyTraits<T>::bHasReferences; };
    static FString CPPType() { return "TSet<" + TPropertyTraits<T>::CPPType() + ">"; }
    static constexpr int64 MinSerializedBytes() { return 4; }
    // Uses the array's stream format. On loading the set is refilled from the items read, so
    // repeated elements collapse and the set may end up smaller than the stored count; a refused
    // count gives an empty set.
    static void Serialize(FArchive& ar, TSet<T>& v)
    {
        TArray<T> items = v.Array();
        TPropertyTraits<TArray<T>>::Serialize(ar, items);
        if (ar.IsLoading()) { v.Empty(); v.Append(items); }
    }
    static void Export(FString& out, const TSet<T>& v, bool) { UE::PropertyText::ExportList(out, v); }
    static bool Import(const char*& buffer, TSet<T>& v, bool)
    {
        TSet<T> parsed;
        if (!UE::PropertyText::ImportList<T>(buffer, [&](T&& e) { parsed.Add(e); })) return false;
        v = std::move(parsed);
        return true;
    }
    static void Visit(TSet<T>& v, FReferenceVisitor& visitor)
    {
        if constexpr (bHasReferences)
        {
            // set elements are keys: visit copies and rebuild only when something changed
            TArray<T> items = v.Array();
            // Elements are found by their value, so editing one in place would leave it filed
            // under its old one. If the visitor swaps B for C in {A, B}, the copies become {A, C}
            // and the set is refilled from them; with no change it keeps its storage.
            bool changed = false;
            for (T& item : items)
            {
                T before = item;
                TPropertyTraits<T>::Visit(item, visitor);
                changed |= !(before == item);
            }
            if (changed) { v.Empty(); v.Append(items); }
        }
    }
};

template <typename K, typename V>
struct TPropertyTraits<TMap<K, V>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Map;
    using InnerType = K;
    using ValueInnerType = V;
    static constexpr bool bHasReferences = requires { TPropertyTraits<K>::bHasReferences; } || requires { TPropertyTraits<V>::bHasReferences; };
    static FString CPPType() { return "TMap<" + TPropertyTraits<K>::CPPType() + "," + TPropertyTraits<V>::CPPType() + ">"; }
    static constexpr int64 MinSerializedBytes() { return 4; }
    // Order does not matter. Keys are unique, so equal counts plus a match in b for each key of a
    // are enough. Keys match by the map's own rule and values by their type ops: with strings,
    // {"A": "x"} equals {"a": "x"} but not {"A": "X"}.
    static bool Identical(const TMap<K, V>& a, const TMap<K, V>& b)
    {
        if (a.Num() != b.Num()) return false;
        for (const auto& pair : a)
        {
            const V* other = b.Find(pair.Key);
            if (!other || !TTypeOps<V>::Get().Identical(&pair.Value, other)) return false;
        }
        return true;
    }
    static void Serialize(FArchive& ar, TMap<K, V>& v)
    {
        int32 num = v.Num();
        ar << num;
        if (ar.IsLoading())
        {
            // Emptied before the count is checked, so a refused count leaves an empty map and not
            // the old pairs.
            v.Empty();
            // A pair needs the minimum of both halves: FName to int32 is 8 + 4 = 12 bytes, so 24
            // bytes left can hold at most 2 pairs.
            if (!ar.CheckLoadedCount(num, ::MinSerializedBytes<K>() + ::MinSerializedBytes<V>())) return;
            for (int32 i = 0; i < num && !ar.IsError(); ++i)
            {
                K key{};
                V value{};
                TPropertyTraits<K>::Serialize(ar, key);
                TPropertyTraits<V>::Serialize(ar, value);
                v.Add(key, std::move(value));
            }
        }
        else
        {
            for (auto& pair : v)
            {
                // Serialize takes a non-const reference, so it gets a copy; the key stored in the
                // map must not be exposed to change.
                K key = pair.Key;
                TPropertyTraits<K>::Serialize(ar, key);
                TPropertyTraits<V>::Serialize(ar, pair.Value);
            }
        }
    }
    // Each pair gets its own parentheses inside the outer ones: a to 1 and b to 2 with string keys
    // gives (("a",1),("b",2)), and an empty map gives "()".
    static void Export(FString& out, const TMap<K, V>& v, bool)
    {
        out += "(";
        bool first = true;
        for (const auto& pair : v)
        {
            if (!first) out += ",";
            first = false;
            out += "(";
            TPropertyTraits<K>::Export(out, pair.Key, true);
            out += ",";
            TPropertyTraits<V>::Export(out, pair.Value, true);
            out += ")";
        }
        out += ")";
    }
    static bool Import(const char*& buffer, TMap<K, V>& v, bool)
    {
        using namespace UE::PropertyText;
        TMap<K, V> parsed;
        SkipWhitespace(buffer);
        if (!Expect(buffer, '(')) return false;
        SkipWhitespace(buffer);
        // Only a map with content enters the loop; "()" goes straight on and replaces v with an
        // empty map.
        if (!Expect(buffer, ')'))
        {
            for (;;)
            {
                K key{};
                V value{};
                SkipWhitespace(buffer);
                if (!Expect(buffer, '(')) return false;
                SkipWhitespace(buffer);
                // Delimited import makes a bare key stop at the comma and the value at the ')' of
                // its pair, and those separators are then consumed by Expect.
                if (!TPropertyTraits<K>::Import(buffer, key, true)) return false;
                SkipWhitespace(buffer);
                if (!Expect(buffer, ',')) return false;
                SkipWhitespace(buffer);
                if (!TPropertyTraits<V>::Import(buffer, value, true)) return false;
                SkipWhitespace(buffer);
                if (!Expect(buffer, ')')) return false;
                parsed.Add(key, std::move(value));
                SkipWhitespace(buffer);
                if (Expect(buffer, ')')) break;
                if (!Expect(buffer, ',')) return false;
            }
        }
        // Reached only when the whole text has parsed, so a malformed pair late in the list leaves
        // v as it was.
        v = std::move(parsed);
        return true;
    }
    static void Visit(TMap<K, V>& v, FReferenceVisitor& visitor)
    {
        // Values can be changed in place because they do not decide where a pair is stored. They
        // are visited before the keys so that a rebuilt map copies values that are already
        // updated.
        if constexpr (requires(V& x) { TPropertyTraits<V>::Visit(x, visitor); })
        {
            for (auto& pair : v) TPropertyTraits<V>::Visit(pair.Value, visitor);
        }
        if constexpr (requires(K& x) { TPropertyTraits<K>::Visit(x, visitor); })
        {
            TMap<K, V> rebuilt;
            bool changed = false;
            for (auto& pair : v)
            {
                K key = pair.Key;
                TPropertyTraits<K>::Visit(key, visitor);
                changed |= !(key == pair.Key);
                // The value is copied, not moved, because v stays in use when no key turns out to
                // have changed.
                rebuilt.Add(key, pair.Value);
            }
            // A rebuild is kept only if a key differs; otherwise it is dropped and pointers into v
            // stay valid.
            if (changed) v = std::move(rebuilt);
        }
    }
};
