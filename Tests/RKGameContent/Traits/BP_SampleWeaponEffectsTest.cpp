// The sample world's weapon effects on a dedicated server with a headless client: a weapon with the
// sample fire or shock mod hits an enemy, the mod starts the enemy's effect with its row of the sample
// tables, the enemy burns or is shocked on both machines and takes the damage on the server, the
// client shows the full-body effect actor on the pawn (following it) until the effect ends, and a
// shock jumps to the enemy next to it.
#include "AI/Pawns/QPawnAI.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "Physics/HitResult.h"
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/TestGeometry.h"
#include "Traits/BP_SampleWeaponEffects.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/Components/QWeaponComponentModdable.h"
#include "Weapons/QWeapon.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* EffectsGameModePath = "/Game/Blueprints/Game/BP_SampleGameInfo.BP_SampleGameInfo_C";
}

// An enemy that suffers the sample effects.
class AQTestEffectEnemy : public AQPawnAI
{
    DECLARE_CLASS(AQTestEffectEnemy, AQPawnAI)
public:
    explicit AQTestEffectEnemy(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UBP_SampleBurning::StaticClass(), UBP_SampleShocked::StaticClass()};
        m_traitBurningName = FName("QTrait_Burning");
        m_traitShockedName = FName("QTrait_Shocked");
    }
};
// A melee weapon with one mod slot the sample mods fit.
class AQTestEffectModdedWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestEffectModdedWeapon, AQWeapon)
public:
    explicit AQTestEffectModdedWeapon(const FObjectInitializer& init) : Super(init)
    {
        m_weaponType = QWT_Melee_1Handed;
        m_mods = CreateDefaultSubobject<UQWeaponComponentModdable>("Mods");
        m_mods->m_modificationSlots.Emplace_GetRef().m_slotName = FName("Blade");
        m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
    }
    UQWeaponComponentModdable* m_mods = nullptr;
    UQWeaponComponentMelee* m_melee = nullptr;
};
IMPLEMENT_CLASS(AQTestEffectEnemy, "/Script/RKGameContentTests", CLASS_None)
IMPLEMENT_CLASS(AQTestEffectModdedWeapon, "/Script/RKGameContentTests", CLASS_None)

namespace
{
class SampleWeaponEffectsTest : public FNetTestFixture
{
protected:
    void SetUp() override
    {
        FNetTestFixture::SetUp();
        m_useGameMode = true;
    }
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        AddTestFloor(*world->PersistentLevel);
        if (!bServer) return;
        AQWorldSettings* settings = SpawnTestWorldSettings(*world, LoadClass<AGameMode>(nullptr, EffectsGameModePath));
        ASSERT_NE(settings, nullptr);
    }
    AQPawn* ServerPawn(int32 client) const { return Cast<AQPawn>(ServerControllerOf(client)->GetPawn()); }
    AQTestEffectEnemy* SpawnEnemy(const FVector& at)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestEffectEnemy* enemy = ServerWorld()->SpawnActor<AQTestEffectEnemy>(AQTestEffectEnemy::StaticClass(), at, FRotator::ZeroRotator, params);
        // in the game state's tree of pawns, as the spawners put them
        Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->RegisterPawn(enemy);
        return enemy;
    }
    // The player's weapon with the mod mounted.
    AQTestEffectModdedWeapon* ArmWith(UClass* modClass)
    {
        AQPawn* holder = ServerPawn(0);
        FActorSpawnParameters params;
        params.Owner = holder;
        params.Instigator = holder;
        params.bNoFail = true;
        AQTestEffectModdedWeapon* weapon =
            ServerWorld()->SpawnActor<AQTestEffectModdedWeapon>(AQTestEffectModdedWeapon::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        UQWeaponModification* mod = NewObject<UQWeaponModification>(weapon, modClass);
        weapon->m_mods->AddMod(mod, modClass);
        // what applying the weapon item's mods does: the mod joins its weapon
        mod->SetCurrentWeapon(weapon);
        return weapon;
    }
    // A hit of the weapon's swing as the melee component reports an accepted one.
    static void Hit(AQTestEffectModdedWeapon* weapon, AActor* actor)
    {
        FHitResult hit;
        hit.Actor = actor;
        weapon->m_melee->OnMeleeImpacted.Broadcast(hit);
    }
};
}  // namespace

TEST_F(SampleWeaponEffectsTest, AFireModsHitSetsTheEnemyAlightWithItsEffectActorOnTheClient)
{
    StartServer(1);
    TickFrames(5);
    AQTestEffectEnemy* enemy = SpawnEnemy(FVector(300.0f, 0.0f, 100.0f));
    AQTestEffectModdedWeapon* weapon = ArmWith(UBP_SampleFireMod::StaticClass());
    TickFrames(10);
    ASSERT_NE(weapon->m_mods->GetModInstanceInSlot(FName("Blade")), nullptr);
    const float health = enemy->GetHealth();

    Hit(weapon, enemy);
    UBP_SampleBurning* burning = Cast<UBP_SampleBurning>(enemy->GetTraitByName(FName("QTrait_Burning")));
    ASSERT_NE(burning, nullptr);
    ASSERT_TRUE(burning->IsTraitRunning());
    EXPECT_EQ(burning->m_effectDataRowName, FName("FireMod_Common"));
    EXPECT_FLOAT_EQ(burning->m_weaponEffectFireData.m_damagePerSecond, 8.0f);
    EXPECT_EQ(burning->m_instigatorPawn, ServerPawn(0)) << "the weapon stands for its holder";
    EXPECT_EQ(burning->m_spawnedFXActor, nullptr) << "a dedicated server shows nothing";
    TickFrames(5);

    AQTestEffectEnemy* copy = FindClientCopy(0, enemy);
    ASSERT_NE(copy, nullptr);
    const UBP_SampleBurning* clientBurning = Cast<UBP_SampleBurning>(copy->GetTraitByName(FName("QTrait_Burning")));
    ASSERT_TRUE(clientBurning->IsTraitRunning());
    EXPECT_EQ(clientBurning->m_effectDataRowName, FName("FireMod_Common"));
    const ABP_SampleEffectFX* effect = Cast<ABP_SampleEffectFX>(clientBurning->m_spawnedFXActor);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_owningActor, copy);
    EXPECT_EQ(effect->GetAttachParentActor(), copy) << "the effect follows the pawn";

    AdvanceSeconds(2.0f);
    EXPECT_LT(enemy->GetHealth(), health - 10.0f) << "8 a second for 2 s";
    AdvanceSeconds(2.5f);
    EXPECT_FALSE(burning->IsTraitRunning());
    TickFrames(5);
    EXPECT_FALSE(clientBurning->IsTraitRunning());
    EXPECT_EQ(clientBurning->m_spawnedFXActor, nullptr);
    const float after = enemy->GetHealth();
    AdvanceSeconds(1.0f);
    EXPECT_EQ(enemy->GetHealth(), after);
}

TEST_F(SampleWeaponEffectsTest, AShockModsHitJumpsToTheNextEnemy)
{
    StartServer(1);
    TickFrames(5);
    AQTestEffectEnemy* first = SpawnEnemy(FVector(300.0f, 0.0f, 100.0f));
    AQTestEffectEnemy* second = SpawnEnemy(FVector(390.0f, 0.0f, 100.0f));
    AQTestEffectEnemy* farAway = SpawnEnemy(FVector(3000.0f, 0.0f, 100.0f));
    AQTestEffectModdedWeapon* weapon = ArmWith(UBP_SampleShockMod::StaticClass());
    TickFrames(10);
    Hit(weapon, first);
    const auto shockOf = [](const AQPawn* pawn) { return Cast<UBP_SampleShocked>(pawn->GetTraitByName(FName("QTrait_Shocked"))); };
    ASSERT_TRUE(shockOf(first)->IsTraitRunning());
    AdvanceSeconds(0.7f);
    EXPECT_TRUE(shockOf(second)->IsTraitRunning());
    EXPECT_EQ(shockOf(second)->m_shockGeneration, 1);
    EXPECT_EQ(shockOf(second)->m_instigatorPawn, ServerPawn(0));
    EXPECT_FALSE(shockOf(farAway)->IsTraitRunning());
    const AQPawn* firstCopy = FindClientCopy(0, first);
    ASSERT_NE(firstCopy, nullptr);
    EXPECT_EQ(shockOf(firstCopy)->m_traitRuntimeData.m_actorParam1, FindClientCopy(0, second)) << "the client heard the jump";
}
