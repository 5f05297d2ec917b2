// UEnum: a reflected enumeration, found by path ("/Script/RKGame.QE_EnemyType", or "RKGame.QE_EnemyType"),
// giving names for values and values for names. Registered next to the C++ enum:
//   DECLARE_ENUM(QE_EnemyType)                                         // header, after the enum
//   IMPLEMENT_ENUM(QE_EnemyType, "/Script/RKGame", QET_Walker, QET_Runner, QET_Brute)   // source
// A trailing "<prefix>_MAX" entry one above the largest value is added, as the engine does.
#pragma once

#include "CoreUObject/Class.h"

#include <array>

class UEnum : public UField
{
    DECLARE_CLASS(UEnum, UField)

public:
    using UField::UField;

    enum class ECppForm : uint8 { Regular, Namespaced, EnumClass };

    // Names as declared ("QET_Walker", or "EQThemeTag::Forest" for scoped enums) with their values.
    void SetEnums(const TArray<TPair<FName, int64>>& names, ECppForm form, bool bAddMaxKey = true);
    ECppForm GetCppForm() const { return m_cppForm; }
    int32 NumEnums() const { return m_names.Num(); }

    FName GetNameByIndex(int32 index) const;
    FName GetNameByValue(int64 value) const;
    // Without the "Type::" of scoped enums.
    FString GetNameStringByIndex(int32 index) const;
    FString GetNameStringByValue(int64 value) const;
    int64 GetValueByIndex(int32 index) const;
    // Accepts the full or the short form of a name; INDEX_NONE when unknown.
    int64 GetValueByName(FName name) const;
    int64 GetValueByNameString(const FString& name) const;
    int32 GetIndexByValue(int64 value) const;
    int32 GetIndexByName(FName name) const;
    int32 GetIndexByNameString(const FString& name) const;
    int64 GetMaxEnumValue() const;
    bool IsValidEnumValue(int64 value) const { return GetIndexByValue(value) != INDEX_NONE; }
    bool IsValidEnumName(FName name) const { return GetIndexByName(name) != INDEX_NONE; }
    // The display name when one was given, else the short name.
    FString GetDisplayNameStringByIndex(int32 index) const;
    FString GetDisplayNameStringByValue(int64 value) const;
    void SetDisplayName(int32 index, const FString& displayName);
    // The common prefix of the names up to the last '_' ("QET" for QET_Walker, QET_Runner).
    FString GenerateEnumPrefix() const;

private:
    TArray<TPair<FName, int64>> m_names;
    TArray<FString> m_displayNames;
    ECppForm m_cppForm = ECppForm::Regular;
};

namespace UE::Private
{
UEnum* RegisterNativeEnum(const char* enumName, const char* packageName, const char* namesText, const int64* values, int32 count,
                          bool bScoped);
}

#define DECLARE_ENUM(TEnum)        \
    template <>                    \
    struct TEnumRegistration<TEnum> \
    {                              \
        static UEnum* Get();       \
    };

#define IMPLEMENT_ENUM(TEnum, PackageName, ...)                                                                          \
    UEnum* TEnumRegistration<TEnum>::Get()                                                                               \
    {                                                                                                                    \
        static UEnum* const e = []                                                                                       \
        {                                                                                                                \
            using enum TEnum;                                                                                            \
            const TEnum list[] = {__VA_ARGS__};                                                                          \
            std::array<int64, sizeof(list) / sizeof(list[0])> values{};                                                  \
            for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int64>(list[i]);                     \
            return UE::Private::RegisterNativeEnum(#TEnum, PackageName, #__VA_ARGS__, values.data(),                     \
                                                   static_cast<int32>(values.size()), !std::is_convertible_v<TEnum, int>); \
        }();                                                                                                             \
        return e;                                                                                                        \
    }                                                                                                                    \
    static const UE::Private::FAutoRegisterClass DAV_AutoRegisterEnum_##TEnum(                                           \
        []() -> UClass* { TEnumRegistration<TEnum>::Get(); return nullptr; });

// The engine's byte-sized holder of an enum value.
template <typename TEnum>
class TEnumAsByte
{
public:
    using EnumType = TEnum;
    TEnumAsByte() = default;
    TEnumAsByte(TEnum value) : m_value(static_cast<uint8>(value)) {}
    explicit TEnumAsByte(int32 value) : m_value(static_cast<uint8>(value)) {}
    operator TEnum() const { return static_cast<TEnum>(m_value); }
    TEnum GetValue() const { return static_cast<TEnum>(m_value); }
    bool operator==(TEnum value) const { return m_value == static_cast<uint8>(value); }
    bool operator==(TEnumAsByte other) const { return m_value == other.m_value; }
    TEnumAsByte& operator=(TEnum value) { m_value = static_cast<uint8>(value); return *this; }

private:
    uint8 m_value = 0;
};

template <typename TEnum>
struct TPropertyTraits<TEnumAsByte<TEnum>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Enum;
    static UEnum* Enum() { return TEnumRegistration<TEnum>::Get(); }
    static FString CPPType() { return "TEnumAsByte<" + UE::Private::EnumCPPType(Enum()) + ">"; }
    static constexpr int64 MinSerializedBytes() { return 1; }
    static void Serialize(FArchive& ar, TEnumAsByte<TEnum>& v) { ar.Serialize(&v, 1); }
    static void Export(FString& out, const TEnumAsByte<TEnum>& v, bool) { UE::Private::ExportEnumText(out, static_cast<int64>(v.GetValue()), Enum()); }
    static bool Import(const char*& buffer, TEnumAsByte<TEnum>& v, bool bDelimited)
    {
        int64 value = 0;
        if (!UE::Private::ImportEnumText(buffer, value, Enum(), bDelimited)) return false;
        v = TEnumAsByte<TEnum>(static_cast<int32>(value));
        return true;
    }
};
