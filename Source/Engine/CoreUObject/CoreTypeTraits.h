// Reflection of the core value types: math structs, colours, texts, GUIDs and date-times, so that game
// classes can declare properties of them. Struct-like types use the engine's text form "(X=1.0,Y=2.0,Z=3.0)".
#pragma once

#include "Core/Math/UnrealMath.h"
#include "Core/Misc/DateTime.h"
#include "Core/Misc/Guid.h"
#include "Core/Misc/Url.h"
#include "Core/Strings/Text.h"
#include "CoreUObject/PropertyTraits.h"

#include <tuple>

namespace UE::PropertyText
{
// Ties a field's text name to its member pointer, so one list of these drives both export and
// import. The name pointer is kept as given, so its characters must outlive the descriptor;
// DAV_FIELD passes a string literal.
template <typename TOwner, typename TField>
struct TFieldDesc
{
    const char* name;
    TField TOwner::*member;
};

// Writes the fields in tuple order, each through its own type's traits, so structs nest without
// further code. An FIntPoint of 3 and 4 becomes "(X=3,Y=4)", and an empty tuple would give "()".
template <typename TOwner, typename... TFields>
void ExportFields(FString& out, const TOwner& value, const std::tuple<TFieldDesc<TOwner, TFields>...>& fields)
{
    out += "(";
    bool first = true;
    // The fold runs over the comma operator, which fixes left-to-right order: separator, clearing
    // of first, name, "=", then value. Values are always exported as delimited, because a comma or
    // closing parenthesis follows each one.
    std::apply(
        [&](const auto&... field) {
            ((out += first ? "" : ",", first = false, out += field.name, out += "=",
              TPropertyTraits<std::decay_t<decltype(value.*(field.member))>>::Export(out, value.*(field.member), true)),
             ...);
        },
        fields);
    out += ")";
}

// "(X=1,Y=2)" in any order; fields not named keep their value; an unknown field fails the import.
template <typename TOwner, typename... TFields>
bool ImportFields(const char*& buffer, TOwner& value, const std::tuple<TFieldDesc<TOwner, TFields>...>& fields)
{
    // Works directly on the caller's buffer and value, with no rollback. Importing "(X=1,Q=2)"
    // into an FVector sets X to 1 and then returns false, so a caller that needs the old value
    // after a failure must keep a copy, as the FTransform import does with its parts.
    SkipWhitespace(buffer);
    if (!Expect(buffer, '(')) return false;
    for (;;)
    {
        SkipWhitespace(buffer);
        // Checked at the top of each round, so "()" succeeds without changing anything and a comma
        // just before the closing parenthesis is accepted.
        if (Expect(buffer, ')')) return true;
        // The key also stops at a comma, a closing parenthesis or the end of the text, so "(X)"
        // yields the key X and then fails on the missing "=" instead of running on into later
        // text.
        FString key;
        while (*buffer && *buffer != '=' && *buffer != ',' && *buffer != ')') key += *buffer++;
        key = key.TrimStartAndEnd();
        if (!Expect(buffer, '=')) return false;
        // Both flags start afresh for each key. Once matched is set, the remaining fields of the
        // fold are skipped, so one value is parsed once, by the type of the field it names. Names
        // compare without case, and a field given twice, as in "(X=1,X=2)", ends with the later
        // value.
        bool matched = false;
        bool ok = true;
        std::apply(
            [&](const auto&... field) {
                ((!matched && key.Equals(field.name, ESearchCase::IgnoreCase)
                      ? (matched = true,
                         ok = TPropertyTraits<std::decay_t<decltype(value.*(field.member))>>::Import(buffer, value.*(field.member), true))
                      : false),
                 ...);
            },
            fields);
        // A value can only be read by its field's type, so an unknown key leaves the end of its
        // value undetermined and the import stops here.
        if (!matched || !ok) return false;
        SkipWhitespace(buffer);
        if (Expect(buffer, ')')) return true;
        if (!Expect(buffer, ',')) return false;
    }
}
}

namespace UE::PropertyText
{
// a struct written field by field takes at least its fields' smallest sizes
template <typename TFields>
struct TFieldsMinBytes;
// Unpacks the field types from the descriptor tuple and adds up their minimum sizes at compile
// time. The leading int64(0) makes the sum 64-bit and gives an empty list the value 0. For FVector
// it comes to three times the minimum of one component.
template <typename TOwner, typename... TFields>
struct TFieldsMinBytes<std::tuple<TFieldDesc<TOwner, TFields>...>>
{
    static constexpr int64 Value = (int64(0) + ... + ::MinSerializedBytes<TFields>());
};
}

// Generates the traits of a struct from its list of fields. That list drives the text form and the
// minimum size, while Serialize uses the type's own archive operator, so the list has to agree
// with what that operator writes or the minimum will be wrong. Fields() builds its tuple once, on
// first use; MinSerializedBytes names it only inside decltype, so it stays a constant expression.
// The delimited flag is ignored because the parentheses already bound the text.
#define DAV_FIELD_STRUCT_TRAITS(TType, ...)                                                                       \
    template <>                                                                                                   \
    struct TPropertyTraits<TType>                                                                                 \
    {                                                                                                             \
        static constexpr EPropertyKind Kind = EPropertyKind::Struct;                                              \
        static FString CPPType() { return #TType; }                                                               \
        static const auto& Fields()                                                                               \
        {                                                                                                         \
            using Self = TType;                                                                                   \
            static const auto fields = std::make_tuple(__VA_ARGS__);                                              \
            return fields;                                                                                        \
        }                                                                                                         \
        static constexpr int64 MinSerializedBytes()                                                               \
        {                                                                                                         \
            return UE::PropertyText::TFieldsMinBytes<std::decay_t<decltype(Fields())>>::Value;                    \
        }                                                                                                         \
        static void Serialize(FArchive& ar, TType& v) { ar << v; }                                                \
        static void Export(FString& out, const TType& v, bool) { UE::PropertyText::ExportFields(out, v, Fields()); } \
        static bool Import(const char*& b, TType& v, bool) { return UE::PropertyText::ImportFields(b, v, Fields()); } \
    };

// Expects an alias named Self for the owning type in the scope where it is used. The member's
// identifier becomes its text name, so renaming a member changes the exported text and makes text
// with the old name fail to import. It stays defined after this header because the FTransform
// import uses it too.
#define DAV_FIELD(Name) UE::PropertyText::TFieldDesc<Self, decltype(Self::Name)>{#Name, &Self::Name}

// The order here is the order of export; import accepts any order. Fields that are structs
// themselves nest, so an FBox reads "(Min=(X=..,Y=..,Z=..),Max=(..),IsValid=..)".
DAV_FIELD_STRUCT_TRAITS(FVector, DAV_FIELD(X), DAV_FIELD(Y), DAV_FIELD(Z))
DAV_FIELD_STRUCT_TRAITS(FVector2D, DAV_FIELD(X), DAV_FIELD(Y))
DAV_FIELD_STRUCT_TRAITS(FVector4, DAV_FIELD(X), DAV_FIELD(Y), DAV_FIELD(Z), DAV_FIELD(W))
DAV_FIELD_STRUCT_TRAITS(FRotator, DAV_FIELD(Pitch), DAV_FIELD(Yaw), DAV_FIELD(Roll))
DAV_FIELD_STRUCT_TRAITS(FQuat, DAV_FIELD(X), DAV_FIELD(Y), DAV_FIELD(Z), DAV_FIELD(W))
DAV_FIELD_STRUCT_TRAITS(FIntPoint, DAV_FIELD(X), DAV_FIELD(Y))
DAV_FIELD_STRUCT_TRAITS(FIntVector, DAV_FIELD(X), DAV_FIELD(Y), DAV_FIELD(Z))
DAV_FIELD_STRUCT_TRAITS(FColor, DAV_FIELD(R), DAV_FIELD(G), DAV_FIELD(B), DAV_FIELD(A))
DAV_FIELD_STRUCT_TRAITS(FLinearColor, DAV_FIELD(R), DAV_FIELD(G), DAV_FIELD(B), DAV_FIELD(A))
DAV_FIELD_STRUCT_TRAITS(FBox, DAV_FIELD(Min), DAV_FIELD(Max), DAV_FIELD(IsValid))

// The net-quantized vectors read and write as plain vectors.
#define DAV_VECTOR_ALIAS_TRAITS(TType)                                                                              \
    template <>                                                                                                     \
    struct TPropertyTraits<TType>                                                                                   \
    {                                                                                                               \
        static constexpr EPropertyKind Kind = EPropertyKind::Struct;                                                \
        static FString CPPType() { return #TType; }                                                                 \
        static constexpr int64 MinSerializedBytes() { return TPropertyTraits<FVector>::MinSerializedBytes(); }      \
        static void Serialize(FArchive& ar, TType& v) { ar << static_cast<FVector&>(v); }                           \
        static void Export(FString& out, const TType& v, bool d) { TPropertyTraits<FVector>::Export(out, v, d); }   \
        static bool Import(const char*& b, TType& v, bool d) { return TPropertyTraits<FVector>::Import(b, v, d); }  \
    };
DAV_VECTOR_ALIAS_TRAITS(FVector_NetQuantize)
DAV_VECTOR_ALIAS_TRAITS(FVector_NetQuantize10)
DAV_VECTOR_ALIAS_TRAITS(FVector_NetQuantize100)
DAV_VECTOR_ALIAS_TRAITS(FVector_NetQuantizeNormal)
#undef DAV_VECTOR_ALIAS_TRAITS

template <>
struct TPropertyTraits<FTransform>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Struct;
    static FString CPPType() { return "FTransform"; }
    // A tolerance of zero is passed so that small differences count as a change.
    static bool Identical(const FTransform& a, const FTransform& b) { return a.Equals(b, 0.0f); }
    static constexpr int64 MinSerializedBytes()
    {
        // One quaternion for the rotation and two vectors, for translation and scale: ten
        // components in all.
        return TPropertyTraits<FQuat>::MinSerializedBytes() + 2 * TPropertyTraits<FVector>::MinSerializedBytes();
    }
    static void Serialize(FArchive& ar, FTransform& v) { ar << v; }
    static void Export(FString& out, const FTransform& v, bool)
    {
        // Written by hand because the parts come from getters, not from members a descriptor could
        // point to. The three names must match the fields of FParts in the import, or exported
        // transforms will not read back.
        out += "(Rotation=";
        TPropertyTraits<FQuat>::Export(out, v.GetRotation(), true);
        out += ",Translation=";
        TPropertyTraits<FVector>::Export(out, v.GetTranslation(), true);
        out += ",Scale3D=";
        TPropertyTraits<FVector>::Export(out, v.GetScale3D(), true);
        out += ")";
    }
    static bool Import(const char*& buffer, FTransform& v, bool);
};

// A URL reads and writes as its full text ("host:port/Map?Opt=1#Portal"), quoted where delimited; on
// the wire it travels field by field.
template <>
struct TPropertyTraits<FURL>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Struct;
    static FString CPPType() { return "FURL"; }
    // Valid is compared along with the parts, so a URL marked invalid differs from a valid one
    // whose other fields are equal.
    static bool Identical(const FURL& a, const FURL& b)
    {
        return a.Protocol == b.Protocol && a.Host == b.Host && a.Port == b.Port && a.Map == b.Map && a.Portal == b.Portal && a.Op == b.Op &&
               a.Valid == b.Valid;
    }
    static void Serialize(FArchive& ar, FURL& v) { ar << v; }
    static void Export(FString& out, const FURL& v, bool bDelimited) { TPropertyTraits<FString>::Export(out, v.ToString(true), bDelimited); }
    static bool Import(const char*& buffer, FURL& v, bool bDelimited)
    {
        FString text;
        if (!TPropertyTraits<FString>::Import(buffer, text, bDelimited)) return false;
        // With no base URL and absolute travel, the result rests on the text alone and not on the
        // old v. The assignment comes before the check, so v is replaced even when the text is no
        // valid URL and the import returns false.
        v = FURL(nullptr, *text, TRAVEL_Absolute);
        return v.Valid != 0;
    }
};

template <>
struct TPropertyTraits<FText>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Text;
    static FString CPPType() { return "FText"; }
    // Texts that are not the same by identity still count as identical when their display strings
    // match exactly, so "Fire" equals another "Fire" but not "fire".
    static bool Identical(const FText& a, const FText& b) { return a.IdenticalTo(b) || a.ToString().Equals(b.ToString(), ESearchCase::CaseSensitive); }
    static constexpr int64 MinSerializedBytes() { return 12; }  // its namespace, key and display text
    static void Serialize(FArchive& ar, FText& v) { ar << v; }
    // Only the display string goes into the text form, and import rebuilds the value with
    // FromString. Namespace and key therefore do not survive a trip through text.
    static void Export(FString& out, const FText& v, bool bDelimited) { TPropertyTraits<FString>::Export(out, v.ToString(), bDelimited); }
    static bool Import(const char*& buffer, FText& v, bool bDelimited)
    {
        FString text;
        if (!TPropertyTraits<FString>::Import(buffer, text, bDelimited)) return false;
        v = FText::FromString(text);
        return true;
    }
};

template <>
struct TPropertyTraits<FGuid>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Struct;
    static FString CPPType() { return "FGuid"; }
    // The four 32-bit parts of a GUID.
    static constexpr int64 MinSerializedBytes() { return 16; }
    static void Serialize(FArchive& ar, FGuid& v) { ar << v; }
    static void Export(FString& out, const FGuid& v, bool) { out += v.ToString(); }
    static bool Import(const char*& buffer, FGuid& v, bool bDelimited)
    {
        FString text;
        // The delimited flag matters here although export ignores it: inside a field list the
        // token has to end before the next separator. Text that is read but is no GUID fails in
        // Parse.
        if (!UE::PropertyText::ReadToken(buffer, text, bDelimited)) return false;
        return FGuid::Parse(text, v);
    }
};

template <>
struct TPropertyTraits<FDateTime>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Struct;
    static FString CPPType() { return "FDateTime"; }
    static constexpr int64 MinSerializedBytes() { return 8; }
    static void Serialize(FArchive& ar, FDateTime& v) { ar << v; }
    // The text form is the raw tick count, not a calendar date, so it reads back without any date
    // parsing or rounding.
    static void Export(FString& out, const FDateTime& v, bool) { UE::PropertyText::ExportNumber(out, v.GetTicks()); }
    static bool Import(const char*& buffer, FDateTime& v, bool bDelimited)
    {
        // Ticks are read into a local first, so v keeps its value when the number can't be read.
        int64 ticks = 0;
        if (!UE::PropertyText::ImportNumber(buffer, ticks, bDelimited)) return false;
        v = FDateTime(ticks);
        return true;
    }
};
