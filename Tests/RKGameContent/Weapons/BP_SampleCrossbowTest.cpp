// The sample crossbow on the sample map, as a dedicated server runs it for an AI: drawn, it keeps a
// sample bolt ready (the bolt's mesh gives it a body), and a shot sends that bolt from the crossbow
// through the first zombie (a pawn's shots pierce one pawn unless its attributes say otherwise) into
// the second, both taking the bolt's damage, the second keeping the bolt pickup stuck in it.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/StaticMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QLootManager.h"
#include "TestUtilities/SampleMapWorld.h"
#include "Weapons/BP_SampleCrossbow.h"
#include "Weapons/BP_SampleCrossbowBolt.h"
#include "Weapons/BP_SampleCrossbowBoltPickup.h"
#include "Weapons/Components/QWeaponComponentShootingProjectile.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Fixed step of the simulated frames, so a run does not depend on the machine's speed: 2 frames
// are about 0.07 s, 10 frames about 0.33 s.
constexpr float CrossbowFrame = 1.0f / 30.0f;
// high above the map, where nothing but the two pawns stands
const FVector CrossbowShooterAt(0.0f, 0.0f, 3000.0f);

// Records each hit and then lets the normal pawn take it, so the test sees the damage without
// changing how the pawn reacts.
class AQCrossbowTestZombie : public AQPawnAI
{
    DECLARE_CLASS(AQCrossbowTestZombie, AQPawnAI)
public:
    using Super::Super;
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override
    {
        // Noted before the base class runs, so this is the amount as dealt, whatever the base then
        // makes of it.
        m_damageTaken.Add(damage);
        m_causers.Add(damageCauser);
        return Super::TakeDamage(damage, damageEvent, eventInstigator, damageCauser);
    }
    TArray<float> m_damageTaken;
    // Filled together with m_damageTaken: the same index in both arrays describes one hit. The
    // pointers are kept only for comparison.
    TArray<AActor*> m_causers;
};
class AQCrossbowTestRaider : public AQPawnAI
{
    DECLARE_CLASS(AQCrossbowTestRaider, AQPawnAI)
public:
    // The team is set in the constructor, so it is in place before a controller possesses the
    // pawn.
    explicit AQCrossbowTestRaider(const FObjectInitializer& init) : Super(init) { m_teamIndex = QTI_TeamRaiders; }
    void GetAimOrigin(FVector& r_location, FRotator& r_rotation) const override
    {
        // Aims from 50 above the pawn's location. A shooter at height 3000 aims from 3050, the
        // height at which the test places both zombies, so a level shot along +X meets them.
        r_location = GetActorLocation() + FVector(0.0f, 0.0f, 50.0f);
        r_rotation = GetActorRotation();
    }
};
}
// Registers the classes with the reflection system, which StaticClass and SpawnActor rely on.
IMPLEMENT_CLASS(AQCrossbowTestZombie, "/Script/RKGameContentTests", CLASS_None)
IMPLEMENT_CLASS(AQCrossbowTestRaider, "/Script/RKGameContentTests", CLASS_None)

class BP_SampleCrossbowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_map = std::make_unique<FSampleMapWorld>();
        m_world = m_map->GetWorld();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_world
        // without checking it again.
        ASSERT_NE(m_world, nullptr) << *m_map->GetError();
    }
    void TearDown() override
    {
        // The world belongs to m_map, so the borrowed pointer is cleared before its owner is
        // destroyed.
        m_world = nullptr;
        m_map.reset();
    }
    template <typename T>
    T* SpawnAI(const FVector& at)
    {
        FActorSpawnParameters params;
        // Spawns the actor even where its place is blocked, such as the controllers that all start
        // at the origin.
        params.bNoFail = true;
        T* pawn = m_world->SpawnActor<T>(T::StaticClass(), at, FRotator::ZeroRotator, params);
        AQAIController* controller = m_world->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        // Without gravity the pawn stays at its height over the empty air; otherwise it would drop
        // out of the line of fire while the frames run.
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) movement->GravityScale = 0.0f;
        return pawn;
    }
    void Tick(int32 frames)
    {
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, CrossbowFrame);
    }

    std::unique_ptr<FSampleMapWorld> m_map;
    // Borrowed from m_map and valid only between SetUp and TearDown.
    UWorld* m_world = nullptr;
};

TEST_F(BP_SampleCrossbowTest, ABoltFromTheCrossbowPiercesOneZombieAndSticksInTheNextWithItsPickup)
{
    UClass* cls = LoadClass<AQWeapon>(nullptr, "/Game/Blueprints/Weapons/BP_SampleCrossbow.BP_SampleCrossbow_C");
    ASSERT_TRUE(cls && cls->IsChildOf(ABP_SampleCrossbow::StaticClass()));
    AQCrossbowTestRaider* shooter = SpawnAI<AQCrossbowTestRaider>(CrossbowShooterAt);
    AQCrossbowTestZombie* pierced = SpawnAI<AQCrossbowTestZombie>(CrossbowShooterAt + FVector(500.0f, 0.0f, 50.0f));
    // 400 behind the first zombie on the same line, so the bolt can reach it only after passing
    // through the other.
    AQCrossbowTestZombie* zombie = SpawnAI<AQCrossbowTestZombie>(CrossbowShooterAt + FVector(900.0f, 0.0f, 50.0f));
    FActorSpawnParameters params;
    params.Owner = shooter;
    params.Instigator = shooter;
    params.bNoFail = true;
    ABP_SampleCrossbow* bow = Cast<ABP_SampleCrossbow>(m_world->SpawnActor(cls, &CrossbowShooterAt, nullptr, params));
    ASSERT_NE(bow, nullptr);
    bow->ActivateComponentShooting(bow->m_shooting);
    // Frames have to pass between activating the shooting component and asking for its ready bolt.
    Tick(2);

    // Taken before the shot, so that the later checks follow this one actor from ready, through
    // flight, to impact.
    ABP_SampleCrossbowBolt* bolt = Cast<ABP_SampleCrossbowBolt>(bow->m_shooting->GetCachedProjectile());
    ASSERT_NE(bolt, nullptr) << "the crossbow keeps a sample bolt ready";
    const UStaticMeshComponent* mesh = Cast<UStaticMeshComponent>(bolt->GetRootComponent());
    ASSERT_TRUE(mesh && mesh->GetStaticMesh()) << "the bolt's mesh comes from content";
    EXPECT_TRUE(bolt->IsHidden());

    // A chance of 1 takes the luck out of the pickup, which the loot checks below need.
    bow->m_shooting->m_pickupSpawnChance = 1.0f;
    bow->m_shooting->FireShots(1);
    EXPECT_FALSE(bolt->IsHidden());
    // Ten frames are a third of a second, so the bolt must average roughly 2700 units a second to
    // cover the 900 to the second zombie.
    Tick(10);

    // Exactly one hit: a bolt that passes through a pawn must not damage it again on the following
    // frames.
    ASSERT_EQ(pierced->m_damageTaken.Num(), 1);
    EXPECT_EQ(pierced->m_causers[0], bolt);
    ASSERT_EQ(zombie->m_damageTaken.Num(), 1);
    EXPECT_GT(zombie->m_damageTaken[0], 0.0f);
    EXPECT_EQ(zombie->m_causers[0], bolt) << "the bolt itself is the damage causer";
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(m_world->GetGameState());
    ASSERT_NE(gameState, nullptr);
    // A single entry also shows that the pierced zombie kept no pickup.
    ASSERT_EQ(gameState->m_dynamicLoot.m_items.Num(), 1);
    const FQDynamicLootPositionItem& loot = gameState->m_dynamicLoot.m_items[0];
    EXPECT_EQ(loot.m_positionData.m_owningActor, zombie);
    // The replicated item carries only an ID; the loot manager turns it into the definition that
    // names the pickup actor and the inventory item.
    const FQLootDefinition* preset = gameState->m_lootManager->FindPresetLootDefinition(loot.m_dynamicLootID);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->m_lootActor.Get(), ABP_SampleCrossbowBoltPickup::StaticClass());
    EXPECT_EQ(preset->m_lootItemSetup.m_itemBlueprintAsset.Get(), UQInventoryItem_Ammo::StaticClass());
    EXPECT_TRUE(bolt->IsHidden()) << "destroyed on impact after its timeout";
}
