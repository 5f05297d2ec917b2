// The small shared classes: the damage type's defaults as a new Blueprint sees them, the faction
// component, the material sprite's hiding, materials and bounds, the cylinder's size, the AI attack
// tuning copied from data tables, and the classes that only give the game its own types.
#include "Components/QCylinderComponent.h"
#include "Components/QDataTableComponent.h"
#include "Components/QDummyPointLightComponent.h"
#include "Components/QDummySpotLightComponent.h"
#include "Components/QFactionComponent.h"
#include "Components/QMaterialSpriteComponent.h"
#include "Components/QSceneComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreTypes/QDamageType.h"
#include "DataTable/QDataTable.h"
#include "Engine/Actor.h"
#include "Engine/StaticMesh.h"
#include "Materials/Material.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "Utilities/QAssetGroup.h"

#include <gtest/gtest.h>

namespace
{
// Creates an object directly in the transient package, so a component made this way has no owning
// actor. Without a name the engine picks a unique one; a test passes a name where a log message
// must contain it.
template <typename T>
T* NewTransient(const char* name = nullptr)
{
    return NewObject<T>(GetTransientPackage(), T::StaticClass(), name ? FName(name) : NAME_None);
}
}

// Reads the class default object, which holds the values a Blueprint starts from. The Blueprint is
// written as text content, overrides nothing and so shows the native defaults as inherited.
TEST(QDamageTypeTest, ANewBlueprintKeepsTheGamesDefaults)
{
    FScopedTestContent content;
    content.Write("/Game/Damage/DT_Plain", R"({"type":"Class","parent":"/Script/RKGame.QDamageType"})");
    // The path names the class generated from the asset, hence the _C at the end; without it the
    // path would mean the Blueprint asset itself.
    UClass* blueprint = LoadClass<UQDamageType>(nullptr, "/Game/Damage/DT_Plain.DT_Plain_C");
    ASSERT_NE(blueprint, nullptr);
    ASSERT_TRUE(blueprint->IsChildOf(UQEngineDamageType::StaticClass()));
    const UQDamageType* type = blueprint->GetDefaultObject<UQDamageType>();
    EXPECT_TRUE(type->bCanKill);
    EXPECT_FALSE(type->m_canSetThingsonFire);
    EXPECT_FLOAT_EQ(type->DamageImpulse, 8000.0f);
    EXPECT_FLOAT_EQ(type->DestructibleImpulse, 8000.0f);
    EXPECT_EQ(type->m_rpgDamageType, FName("SomeDamage"));
    EXPECT_EQ(type->m_feedbackDamageType, QDF_NormalDamage);
    EXPECT_FLOAT_EQ(type->m_stabilityDamageScaling, 0.0f);

    // every switch is reflected, editable and readable by scripts, with its default
    struct FSwitch
    {
        const char* name;
        bool bDefault;
    };
    // Four of these start as true: audio feedback, blood decals, being reflected and being
    // resisted. A row pairs the exact property name with its default, so renaming a property or
    // changing its default must be followed here.
    const FSwitch switches[] = {
        {"m_useforAudioFeedback", true},      {"m_extraMomentumZ", false},         {"bCanBreakLimbs", false},
        {"bCanCutOffLimbs", false},           {"bCanCutOffHead", false},           {"bCanCutOffRandomBodyParts", false},
        {"bCanSmashHead", false},             {"m_canSpawnBloodDecalsOnHit", true}, {"bCanDoVerticalSplit", false},
        {"bCanDoHorizontalSplit", false},     {"bCanOpenDoors", false},            {"bCanRotateEnemies", false},
        {"bCanSlowDownPlayer", false},        {"bKnockDownThugToExposed", false},  {"bTriggerThugCounterAttack", false},
        {"bCanBeReflected", true},            {"bCanDamageInDeathStruggle", false}, {"m_hasSpecialHeavyStumble", false},
        {"m_preventCutOffLimbMeshSpawn", false}, {"m_canBeResisted", true},        {"m_canTriggerFuryVOEvent", false},
    };
    for (const FSwitch& s : switches)
    {
        const FProperty* property = blueprint->FindPropertyByName(FName(s.name));
        ASSERT_NE(property, nullptr) << s.name;
        // All three flags have to be set together: editable in the details panel, visible to
        // Blueprints and read-only for them. A script can read the switch but not assign it.
        EXPECT_TRUE(property->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)) << s.name;
        // Reads the value through reflection at the property's offset in the default object, so
        // the name, the bool type and the default are checked together. The const_cast serves a
        // read only; nothing is written.
        EXPECT_EQ(*property->ContainerPtrToValuePtr<bool>(const_cast<UQDamageType*>(type)), s.bDefault) << s.name;
    }
    // These three are not bools, so they cannot go through the bool read above. Their values were
    // compared earlier, and here it is enough that reflection finds them.
    for (const char* name : {"m_stabilityDamageScaling", "m_feedbackDamageType", "m_rpgDamageType"})
    {
        EXPECT_NE(blueprint->FindPropertyByName(FName(name)), nullptr) << name;
    }

    // a Blueprint that changes a switch keeps the others
    content.Write("/Game/Damage/DT_Fire", R"({"type":"Class","parent":"/Script/RKGame.QDamageType",
        "defaults":{"m_canSetThingsonFire":true,"m_feedbackDamageType":"QDF_FireDamage","m_rpgDamageType":"Fire"}})");
    UClass* fire = LoadClass<UQDamageType>(nullptr, "/Game/Damage/DT_Fire.DT_Fire_C");
    ASSERT_NE(fire, nullptr);
    const UQDamageType* fireType = fire->GetDefaultObject<UQDamageType>();
    EXPECT_TRUE(fireType->m_canSetThingsonFire);
    EXPECT_EQ(fireType->m_feedbackDamageType, QDF_FireDamage);
    EXPECT_EQ(fireType->m_rpgDamageType, FName("Fire"));
    EXPECT_TRUE(fireType->m_canBeResisted);
}

// Unlike the damage type's switches, the faction must be assignable by scripts, so the read-only
// flag has to be absent while the edit and visible flags are set.
TEST(QFactionComponentTest, StartsOnTheFirstTeamAndIsScriptWritable)
{
    const UQFactionComponent* faction = UQFactionComponent::StaticClass()->GetDefaultObject<UQFactionComponent>();
    EXPECT_EQ(faction->m_faction, QTI_Team0);
    const FProperty* property = UQFactionComponent::StaticClass()->FindPropertyByName(FName("m_faction"));
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible));
    EXPECT_FALSE(property->HasAnyPropertyFlags(CPF_BlueprintReadOnly));

    FScopedTestContent content;
    // The override uses the enum entry's name, so this also shows that a Blueprint can pick a team
    // by name in place of the default QTI_Team0.
    content.Write("/Game/Props/FC_Raiders", R"({"type":"Class","parent":"/Script/RKGame.QFactionComponent",
        "defaults":{"m_faction":"QTI_TeamRaiders"}})");
    UClass* raiders = LoadClass<UQFactionComponent>(nullptr, "/Game/Props/FC_Raiders.FC_Raiders_C");
    ASSERT_NE(raiders, nullptr);
    EXPECT_EQ(raiders->GetDefaultObject<UQFactionComponent>()->m_faction, QTI_TeamRaiders);
}

// Two states are at work: the sprite's hidden flag and the component's visibility. Hiding clears
// the visibility; showing sets it again, unless m_checkPlayerVisibility leaves that decision to
// the owner.
TEST(QMaterialSpriteComponentTest, HidingShowingAndTheOwnersSay)
{
    struct FCase
    {
        const char* name;
        bool bCheckPlayerVisibility;
        bool bVisibleBefore;  // what the owner last set
        TArray<bool> calls;
        bool bExpectedHidden;
        bool bExpectedVisible;
    };
    // In the third case the flag is already false, so the call returns without touching the
    // visibility, and a sprite the owner made invisible stays so. In the fourth the flag is
    // cleared but the visibility stays off. In the last, one show undoes two hides, because the
    // flag is not a counter.
    const FCase cases[] = {
        {"hide", false, true, {true}, true, false},
        {"hide and show", false, true, {true, false}, false, true},
        {"show a shown sprite changes nothing", false, false, {false}, false, false},
        {"the owner decides: showing keeps it hidden", true, true, {true, false}, false, false},
        {"the owner decides: hiding still hides", true, true, {true}, true, false},
        {"hide twice, show once", false, true, {true, true, false}, false, true},
    };
    for (const FCase& c : cases)
    {
        AActor* owner = NewTransient<AActor>();
        UQMaterialSpriteComponent* sprite = NewObject<UQMaterialSpriteComponent>(owner, UQMaterialSpriteComponent::StaticClass(), FName("Sprite"));
        USceneComponent* child = NewObject<USceneComponent>(owner, USceneComponent::StaticClass(), FName("Child"));
        // Attached before any visibility call, because a change reaches children only through the
        // attachment. The child must end up the same as the sprite in every case.
        child->SetupAttachment(sprite);
        sprite->m_checkPlayerVisibility = c.bCheckPlayerVisibility;
        // Sets the owner's starting choice on sprite and child together. It comes before the
        // calls, since hiding afterwards has to override it.
        sprite->SetVisibility(c.bVisibleBefore, true);
        for (bool hidden : c.calls) sprite->SetIsSpriteHidden(hidden);
        EXPECT_EQ(sprite->GetIsSpriteHidden(), c.bExpectedHidden) << c.name;
        EXPECT_EQ(sprite->IsVisible(), c.bExpectedVisible) << c.name;
        EXPECT_EQ(child->IsVisible(), c.bExpectedVisible) << c.name;
    }
    // Scripts find functions by name through reflection, so both have to be registered with the
    // class and not merely exist in C++.
    EXPECT_NE(UQMaterialSpriteComponent::StaticClass()->FindFunctionByName(FName("SetIsSpriteHidden")), nullptr);
    EXPECT_NE(UQMaterialSpriteComponent::StaticClass()->FindFunctionByName(FName("GetIsSpriteHidden")), nullptr);
}

// An index is valid only if an element already exists there. SetMaterial replaces the material of
// an element and never adds one.
TEST(QMaterialSpriteComponentTest, MaterialsOutsideTheElementsAreRefusedWithAnError)
{
    AActor* owner = NewTransient<AActor>("SpriteOwner");
    UQMaterialSpriteComponent* sprite = NewObject<UQMaterialSpriteComponent>(owner, UQMaterialSpriteComponent::StaticClass(), FName("Glow"));
    UMaterial* first = NewTransient<UMaterial>();
    UMaterial* second = NewTransient<UMaterial>();
    sprite->AddElement(first, nullptr, false, 16.0f, 16.0f, nullptr);
    // The second element starts without a material, so reading back the new one at index 1 proves
    // that the valid call wrote it.
    sprite->AddElement(nullptr, nullptr, true, 0.1f, 0.1f, nullptr);
    sprite->SetMaterial(1, second);
    EXPECT_EQ(sprite->GetMaterial(0), first);
    EXPECT_EQ(sprite->GetMaterial(1), second);
    // With two elements the valid indices are 0 and 1, so these are the nearest wrong ones on each
    // side.
    for (int32 index : {-1, 2})
    {
        // A new capture for each index, so a message from the previous round cannot satisfy this
        // one.
        FLogCapture log;
        sprite->SetMaterial(index, second);
        EXPECT_TRUE(log.Contains(FString::Printf("UQMaterialSpriteComponent::SetMaterial: invalid element index %d for Glow (owner SpriteOwner)", index),
                                 "LogRKGame", ELogVerbosity::Error))
            << index;
        // A refused call must leave both materials and the number of elements as they were.
        EXPECT_EQ(sprite->GetMaterial(0), first);
        EXPECT_EQ(sprite->GetMaterial(1), second);
        EXPECT_EQ(sprite->Elements.Num(), 2);
    }
    // No elements and no owner: even index 0 is out of range, and the message has to print None
    // instead of reading a name from a missing actor.
    UQMaterialSpriteComponent* orphan = NewTransient<UQMaterialSpriteComponent>("Orphan");
    FLogCapture log;
    orphan->SetMaterial(0, first);
    EXPECT_TRUE(log.Contains("UQMaterialSpriteComponent::SetMaterial: invalid element index 0 for Orphan (owner None)"));
}

TEST(QMaterialSpriteComponentTest, BoundsAreACubeOfAtLeastThirtyTwoAroundTheTranslation)
{
    UQMaterialSpriteComponent* sprite = NewTransient<UQMaterialSpriteComponent>();
    // Rotation and a scale of 3 are there to be ignored: only the translation may reach the
    // bounds. If the scale counted, a size of 50 would give 150.
    const FTransform transform(FRotator(30, 45, 0), FVector(100, -50, 7), FVector(3, 3, 3));
    // The size is used as the box's half extent and raised to 32 when smaller, which also covers
    // negative values: 10 and -5 give 32, while 50 stays 50. The first entry spells out std::pair
    // so that the others can be plain braces.
    for (const auto& [size, expected] : {std::pair{10.0f, 32.0f}, {32.0f, 32.0f}, {50.0f, 50.0f}, {-5.0f, 32.0f}})
    {
        sprite->m_boundsSize = size;
        const FBoxSphereBounds bounds = sprite->CalcBounds(transform);
        EXPECT_EQ(bounds.Origin, FVector(100, -50, 7)) << size;
        EXPECT_EQ(bounds.BoxExtent, FVector(expected, expected, expected)) << size;
        // The sphere has to reach the corners of the cube, which lie the square root of 3 times
        // the half extent from its centre: about 55.4 for 32 and 86.6 for 50.
        EXPECT_NEAR(bounds.SphereRadius, std::sqrt(3.0f) * expected, 1e-3f) << size;
    }
}

TEST(QCylinderComponentTest, SizeIsTheScaleOfAHundredUnitCylinderHiddenInGame)
{
    UQCylinderComponent* cylinder = NewTransient<UQCylinderComponent>();
    ASSERT_NE(cylinder->GetStaticMesh(), nullptr);
    EXPECT_EQ(cylinder->GetStaticMesh()->GetPathName(), "/Game/Generic/EditorResources/CylinderComponent/QCylinderComponent_SM.QCylinderComponent_SM");
    // A second component gets the same mesh object, so the asset is shared and not loaded into a
    // copy for each component.
    EXPECT_EQ(NewTransient<UQCylinderComponent>()->GetStaticMesh(), cylinder->GetStaticMesh());
    // The cylinder is there for the editor: it is not drawn in the game and must not leave a
    // shadow there either.
    EXPECT_TRUE(cylinder->bHiddenInGame);
    EXPECT_FALSE(cylinder->CastShadow);
    // Each value is divided by 100: a radius of 50 gives 0.5 on x and y, a height of 200 gives 2
    // on z. A radius of zero is accepted and gives a flat scale of zero on both axes.
    for (const auto& [radius, height, expected] :
         {std::tuple{50.0f, 200.0f, FVector(0.5f, 0.5f, 2.0f)}, {100.0f, 100.0f, FVector(1, 1, 1)}, {0.0f, 10.0f, FVector(0, 0, 0.1f)}})
    {
        cylinder->SetCylinderSize(radius, height);
        EXPECT_TRUE(cylinder->RelativeScale3D.Equals(expected, 1e-6f)) << radius << " " << height;
    }
}

// The component reads two tables in two ways. GetAttackRow looks a row up by the name it is given
// and returns it, while UpdateDataRow takes the row called m_rowName from m_dataTable and stores a
// copy in the component.
TEST(QDataTableComponentTest, AttackRowsByNameAndTheZombieRowCopy)
{
    UQDataTableComponent* component = NewTransient<UQDataTableComponent>();
    component->m_attacksDataTable = NewTransient<UQDataTable>("DT_Attacks");
    component->m_dataTable = NewTransient<UQDataTable>("DT_Zombie");
    // The text names the row struct first, then gives each row as a name in brackets followed by
    // its columns. Columns left out keep the struct's zero, which the Slow row relies on further
    // down.
    ASSERT_TRUE(component->m_attacksDataTable->ReadFromText(
        "RowStruct=QEnemyAttacksRow\n[Lunge]\nm_minRange=100\nm_maxRange=400\nm_checkInterval=0.5\nm_chance=0.25\n", "attacks.tablesrc"));
    ASSERT_TRUE(component->m_dataTable->ReadFromText(
        "RowStruct=QEnemyAttacksRow_StandardZombie\n[Fast]\nm_crawlRange=50\nm_meleeRange=150\nm_longLungeChance=0.75\n[Slow]\nm_crawlRange=20\n",
        "zombie.tablesrc"));
    ASSERT_NE(component->m_attacksDataTable, nullptr);
    ASSERT_NE(component->m_dataTable, nullptr);

    const FQEnemyAttacksRow lunge = component->GetAttackRow(FName("Lunge"));
    EXPECT_FLOAT_EQ(lunge.m_minRange, 100.0f);
    EXPECT_FLOAT_EQ(lunge.m_maxRange, 400.0f);
    EXPECT_FLOAT_EQ(lunge.m_checkInterval, 0.5f);
    EXPECT_FLOAT_EQ(lunge.m_chance, 0.25f);
    {
        FLogCapture log;
        // An unknown name gives a row of zeros and a warning, so a caller always gets a usable
        // struct and has to take zeros as no data.
        const FQEnemyAttacksRow unknown = component->GetAttackRow(FName("Bite"));
        EXPECT_EQ(unknown.m_minRange + unknown.m_maxRange + unknown.m_checkInterval + unknown.m_chance, 0.0f);
        EXPECT_TRUE(log.Contains("Row 'Bite' not found", nullptr, ELogVerbosity::Warning));
    }

    component->m_rowName = FName("Fast");
    // Setting m_rowName alone changes nothing in the stored row; the copy is made by this call.
    component->UpdateDataRow();
    EXPECT_FLOAT_EQ(component->m_enemyAttacksRow_StandardZombie.m_crawlRange, 50.0f);
    EXPECT_FLOAT_EQ(component->m_enemyAttacksRow_StandardZombie.m_meleeRange, 150.0f);
    EXPECT_FLOAT_EQ(component->m_enemyAttacksRow_StandardZombie.m_longLungeChance, 0.75f);
    component->m_rowName = FName("Missing");
    {
        FLogCapture log;
        component->UpdateDataRow();  // keeps the last copy
        EXPECT_TRUE(log.Contains("Row 'Missing' not found", nullptr, ELogVerbosity::Warning));
    }
    // Still the value from Fast: a failed lookup must not clear the tuning that is already in use.
    EXPECT_FLOAT_EQ(component->m_enemyAttacksRow_StandardZombie.m_crawlRange, 50.0f);
    component->m_rowName = FName("Slow");
    component->UpdateDataRow();  // a whole copy: the unset columns are zero again
    EXPECT_FLOAT_EQ(component->m_enemyAttacksRow_StandardZombie.m_crawlRange, 20.0f);
    // Slow does not set this column. A merge would have left Fast's 150 here, so zero shows that
    // the whole struct was replaced.
    EXPECT_FLOAT_EQ(component->m_enemyAttacksRow_StandardZombie.m_meleeRange, 0.0f);

    // without tables: zeros and no change
    UQDataTableComponent* empty = NewTransient<UQDataTableComponent>();
    EXPECT_FLOAT_EQ(empty->GetAttackRow(FName("Lunge")).m_maxRange, 0.0f);
    empty->UpdateDataRow();
    EXPECT_FLOAT_EQ(empty->m_enemyAttacksRow_StandardZombie.m_crawlRange, 0.0f);
}

// These classes add little of their own, so what counts is their base class and that they are
// registered under the game's script package, where assets refer to them by path.
TEST(QSmallComponentsTest, TheGamesOwnTypesSitOnTheirBases)
{
    EXPECT_TRUE(UQDummyPointLightComponent::StaticClass()->IsChildOf(UQDummyLightComponent::StaticClass()));
    EXPECT_TRUE(UQDummySpotLightComponent::StaticClass()->IsChildOf(UQDummyLightComponent::StaticClass()));
    EXPECT_TRUE(UQDummyLightComponent::StaticClass()->IsChildOf(UBillboardComponent::StaticClass()));
    EXPECT_TRUE(UQDummyLightComponent::StaticClass()->GetDefaultObject<UQDummyLightComponent>()->bHiddenInGame);
    EXPECT_TRUE(UQSceneComponent::StaticClass()->IsChildOf(UQAkSceneComponent::StaticClass()));
    EXPECT_TRUE(UQAssetGroup::StaticClass()->IsChildOf(UQAssetGroupBase::StaticClass()));
    // Reflection names leave out the C++ prefix U, so UQSceneComponent is looked up as
    // QSceneComponent.
    for (const char* name : {"QDummyLightComponent", "QDummyPointLightComponent", "QDummySpotLightComponent", "QSceneComponent", "QAssetGroup",
                             "QMaterialSpriteComponent", "QCylinderComponent", "QDataTableComponent", "QFactionComponent", "QDamageType"})
    {
        EXPECT_NE(FindObject<UClass>(nullptr, *(FString("/Script/RKGame.") + name)), nullptr) << name;
    }
}
