/*
 * Registers the reflected test classes and rows under /Script/ContentTests and ties one native
 * script class to a /Game path. The DeclareReflection functions pair property names with member
 * pointers, and those names are the keys that the tests' JSON uses, such as "m_weight". Renaming a
 * property string therefore breaks the JSON that mentions it, even if the C++ member keeps its
 * name.
 */
#include "ContentTestClasses.h"

#include "Content/NativeScriptClassRegistry.h"

// JSON refers to these classes without the leading U: "ContentTestActor" means UContentTestActor.
IMPLEMENT_CLASS(UContentTestComponent, "/Script/ContentTests", CLASS_None)
IMPLEMENT_CLASS(UContentTestActor, "/Script/ContentTests", CLASS_None)
IMPLEMENT_CLASS(UContentTestNativeScript, "/Script/ContentTests", CLASS_None)
IMPLEMENT_CLASS(UContentTestDataAsset, "/Script/ContentTests", CLASS_None)
IMPLEMENT_STRUCT(FContentTestRow, "/Script/ContentTests")
IMPLEMENT_STRUCT(FContentTestDerivedRow, "/Script/ContentTests")
IMPLEMENT_STRUCT(FContentOtherRow, "/Script/ContentTests")
IMPLEMENT_CLASS(UContentTestSaveGame, "/Script/ContentTests", CLASS_None)
IMPLEMENT_CLASS(UContentTestNotSaveGame, "/Script/ContentTests", CLASS_None)

REGISTER_NATIVE_SCRIPT_CLASS(UContentTestNativeScript, "/Game/NativeScripts/BP_NativeDoor")

void UContentTestComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_size", &UContentTestComponent::m_size);
    c.Property("m_label", &UContentTestComponent::m_label);
}

UContentTestActor::UContentTestActor(const FObjectInitializer& init) : Super(init)
{
    // Default subobjects have to be created during construction. UContentTestNativeScript gets its
    // Mesh from here too, through Super(init).
    m_mesh = CreateDefaultSubobject<UContentTestComponent>("Mesh");
}

void UContentTestActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_health", &UContentTestActor::m_health);
    c.Property("m_tag", &UContentTestActor::m_tag);
    c.Property("m_speed", &UContentTestActor::m_speed);
    c.Property("m_list", &UContentTestActor::m_list);
    c.Property("m_mesh", &UContentTestActor::m_mesh);
    c.Property("m_asset", &UContentTestActor::m_asset);
    // Declared by name only; unlike the properties above, no C++ member stands behind it.
    c.ScriptEvent("ReceiveBeginPlay");
}

void UContentTestDataAsset::DeclareReflection(FClassBuilder& c)
{
    // m_postLoads is not declared, since it counts calls and is not content.
    c.Property("m_weight", &UContentTestDataAsset::m_weight);
    c.Property("m_id", &UContentTestDataAsset::m_id);
}

void FContentTestRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_count", &FContentTestRow::m_count);
    c.Property("m_label", &FContentTestRow::m_label);
    c.Property("m_weight", &FContentTestRow::m_weight);
    c.Property("m_object", &FContentTestRow::m_object);
}

void FContentTestDerivedRow::DeclareReflection(FClassBuilder& c)
{
    // Only the added field is listed, because the inherited ones are declared by FContentTestRow.
    c.Property("m_extra", &FContentTestDerivedRow::m_extra);
}

void FContentOtherRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_other", &FContentOtherRow::m_other);
}

void UContentTestSaveGame::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_level", &UContentTestSaveGame::m_level);
    c.Property("m_xp", &UContentTestSaveGame::m_xp);
    c.Property("m_name", &UContentTestSaveGame::m_name);
    c.Property("m_items", &UContentTestSaveGame::m_items);
    c.Property("m_stats", &UContentTestSaveGame::m_stats);
    c.Property("m_online", &UContentTestSaveGame::m_online);
}
