// Row structs and an asset class the data-table tests read tables into: every kind of column a game
// table uses (numbers, text, names, enums, arrays, nested structs, object, class and soft references),
// a derived row and an unrelated one.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/SubclassOf.h"
#include "Engine/DataTableRowBase.h"

enum class EQTableTestRarity : uint8
{
    Common,
    Rare,
    Epic,
};
DECLARE_ENUM(EQTableTestRarity)

class UQTableTestAsset : public UObject
{
    DECLARE_CLASS(UQTableTestAsset, UObject)
public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);
    int32 m_value = 0;
};

class UQTableTestSubAsset : public UQTableTestAsset
{
    DECLARE_CLASS(UQTableTestSubAsset, UQTableTestAsset)
public:
    using UQTableTestAsset::UQTableTestAsset;
};

struct FQTableTestRange
{
    DECLARE_STRUCT(FQTableTestRange)
public:
    static void DeclareReflection(FClassBuilder& c);
    int32 m_min = 0;
    int32 m_max = 0;
};

struct FQTableTestRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQTableTestRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);
    // what item-pool rows do: derive their parsed form once the values are in
    void PostSerialize(const FArchive& ar)
    {
        ++m_postSerializeCount;
        m_postSerializeSawLoading = ar.IsLoading();
        m_levelSum = 0;
        for (int32 level : m_levels) m_levelSum += level;
    }

    int32 m_weight = 1;
    float m_scale = 1.0f;
    bool m_bEnabled = true;
    FString m_label;
    FName m_id;
    FText m_displayName;
    EQTableTestRarity m_rarity = EQTableTestRarity::Common;
    TArray<int32> m_levels;
    TArray<FName> m_tags;
    FQTableTestRange m_range;
    TArray<FQTableTestRange> m_bands;
    UQTableTestAsset* m_object = nullptr;
    TSubclassOf<UQTableTestAsset> m_class;
    TAssetPtr<UQTableTestAsset> m_softObject;
    // not reflected: set by PostSerialize
    int32 m_postSerializeCount = 0;
    bool m_postSerializeSawLoading = false;
    int32 m_levelSum = 0;
};

struct FQTableTestDerivedRow : public FQTableTestRow
{
    DECLARE_STRUCT_DERIVED(FQTableTestDerivedRow, FQTableTestRow)
public:
    static void DeclareReflection(FClassBuilder& c);
    FName m_extra;
};

struct FQTableTestOtherRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQTableTestOtherRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);
    int32 m_other = 0;
};

// Reflected, but not a data-table row.
struct FQTableTestNotARow
{
    DECLARE_STRUCT(FQTableTestNotARow)
public:
    static void DeclareReflection(FClassBuilder& c);
    int32 m_value = 0;
};
