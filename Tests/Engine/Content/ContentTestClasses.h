// Reflected classes and rows the content tests load content into.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Engine/DataTable.h"
#include "Engine/SaveGame.h"

// Used as the Mesh subobject of UContentTestActor. The size defaults to 1, so an untouched value
// differs from a zeroed one.
class UContentTestComponent : public UObject
{
    DECLARE_CLASS(UContentTestComponent, UObject)
public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);
    int32 m_size = 1;
    FString m_label;
};

// Mixes number, string, array, subobject and object reference properties. Script classes written
// as JSON can take it as parent and override single defaults, for example m_health with 42, while
// the other fields keep the values below.
class UContentTestActor : public UObject
{
    DECLARE_CLASS(UContentTestActor, UObject)
public:
    explicit UContentTestActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    int32 m_health = 100;
    FString m_tag;
    float m_speed = 1.0f;
    TArray<int32> m_list;
    // Null only until the constructor body assigns the Mesh subobject.
    UContentTestComponent* m_mesh = nullptr;
    UObject* m_asset = nullptr;
};

// stands in for a sample-world script written in C++
class UContentTestNativeScript : public UContentTestActor
{
    DECLARE_CLASS(UContentTestNativeScript, UContentTestActor)
public:
    // The body runs after the base constructor, so 7 replaces the inherited 100 and the value
    // tells which class built the object.
    explicit UContentTestNativeScript(const FObjectInitializer& init) : Super(init) { m_health = 7; }
};

class UContentTestDataAsset : public UObject
{
    DECLARE_CLASS(UContentTestDataAsset, UObject)
public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);
    // Counting calls, rather than setting a flag, also reveals a second PostLoad on the same
    // object.
    void PostLoad() override { ++m_postLoads; }
    int32 m_weight = 0;
    FName m_id;
    int32 m_postLoads = 0;
};

struct FContentTestRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FContentTestRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);
    void PostSerialize(const FArchive& ar)
    {
        ++m_postSerializeCount;
        // Keeps the direction of the latest call only; an earlier one is overwritten.
        m_postSerializeSawLoading = ar.IsLoading();
    }

    int32 m_count = 1;
    FString m_label;
    float m_weight = 0.5f;
    UObject* m_object = nullptr;
    // not reflected: what the post-serialize hook saw
    int32 m_postSerializeCount = 0;
    bool m_postSerializeSawLoading = false;
};

// Inherits the PostSerialize hook and its counters along with the fields, whereas FContentOtherRow
// shares only FTableRowBase with this type.
struct FContentTestDerivedRow : public FContentTestRow
{
    DECLARE_STRUCT_DERIVED(FContentTestDerivedRow, FContentTestRow)
public:
    static void DeclareReflection(FClassBuilder& c);
    FName m_extra;
};

struct FContentOtherRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FContentOtherRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);
    int32 m_other = 0;
};

class UContentTestSaveGame : public USaveGame
{
    DECLARE_CLASS(UContentTestSaveGame, USaveGame)
public:
    using USaveGame::USaveGame;
    static void DeclareReflection(FClassBuilder& c);
    int32 m_level = 1;
    float m_xp = 0.0f;
    FString m_name;
    TArray<FString> m_items;
    TMap<FName, int32> m_stats;
    // Starts as true, so a loaded false can be told from a field that was never filled.
    bool m_online = true;
};

// Has no USaveGame base, so a cast to USaveGame fails on it.
class UContentTestNotSaveGame : public UObject
{
    DECLARE_CLASS(UContentTestNotSaveGame, UObject)
public:
    using UObject::UObject;
};
