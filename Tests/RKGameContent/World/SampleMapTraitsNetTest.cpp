// Two players on the sample map; the first player's machine steers his pawn through the map's traits:
// his move input climbs the ladder of building A and the platform's ledge, he picks up the crate in the
// west field and sets it down again, repairs the barricade beside it and throws his rifle on a rope,
// which comes back to his hand. The server takes each start only within reach of where it has his
// pawn; at the end the server, his machine and the other player's machine have him, the crate and the
// barricade alike.
#include "Components/QFortificationComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "Inventory/QInventory.h"
#include "Net/NetLogLimiter.h"
#include "Pawn/QPawn.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "TestUtilities/NetRefusalWindows.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Trait/QTrait_CarryObject.h"
#include "Trait/QTrait_ClimbLedge.h"
#include "Trait/QTrait_LadderClimb.h"
#include "Trait/QTrait_RopeThrowing.h"
#include "Weapons/QProjectile_MeleeWeapon.h"
#include "Weapons/QWeapon.h"
#include "World/BP_SampleClimbables.h"
#include "World/BP_SampleTraitProps.h"

#include <gtest/gtest.h>

namespace
{
class SampleMapTraitsNetTest : public FSampleMapNetTest
{
protected:
    // no walkers come for the players: the scene is about the first player's traits
    FScopedAISpawningMode m_noSpawning{QAISpawningMode_Disabled};

    template <typename T>
    static T* TraitOf(const AQPawn* pawn, const char* name)
    {
        return pawn ? Cast<T>(pawn->GetTraitByName(FName(name))) : nullptr;
    }
    static bool Runs(const UQTrait* trait) { return trait && trait->IsTraitRunning(); }
    // The first player's pawn on the server, on his machine and on the other player's machine.
    TArray<AQPawn*> Copies() const { return {ServerPawn(0), OwnPawn(0), SeenBy(1, ServerPawn(0))}; }
    // Whether the trait runs on all three machines (or on none).
    bool RunsEverywhere(const char* name, bool expected) const
    {
        bool all = true;
        for (const AQPawn* pawn : Copies()) all = all && Runs(TraitOf<UQTrait>(pawn, name)) == expected;
        return all;
    }
    // The pawn hangs in the air at the spot on the server and on his machine, looking along the yaw,
    // as at the top of a jump.
    void Hang(const FVector& at, float yaw)
    {
        for (AQPawn* pawn : {ServerPawn(0), OwnPawn(0)})
        {
            pawn->SetActorLocation(at);
            pawn->GetCharacterMovement()->GravityScale = 0.0f;
            pawn->GetCharacterMovement()->Velocity = FVector::ZeroVector;
            pawn->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
        }
        OwnPlayer(0)->SetControlRotation(FRotator(0.0f, yaw, 0.0f));
        ServerPlayer(0)->SetControlRotation(FRotator(0.0f, yaw, 0.0f));
    }
    void Land()
    {
        for (AQPawn* pawn : {ServerPawn(0), OwnPawn(0)}) pawn->GetCharacterMovement()->GravityScale = 1.0f;
    }
    // His machine pushes the move input forward for one frame, as the stick does.
    void PushForward()
    {
        OwnPlayer(0)->m_lastMoveForwardInput = 1.0f;
        Tick();
        OwnPlayer(0)->m_lastMoveForwardInput = 0.0f;
    }
    // The climb's animation ends it on every machine that plays it, once the pawn is over.
    void EndClimb(const char* name)
    {
        for (const AQPawn* pawn : Copies())
            if (UQTrait* trait = TraitOf<UQTrait>(pawn, name); Runs(trait)) trait->FinishTrait();
        TickFrames(6);
    }
    // The warnings logged since the last clear, for the failure messages.
    FString Warnings() const
    {
        FString text;
        for (const FCapturedLogLine& line : m_log.Lines(nullptr, ELogVerbosity::Warning)) text += line.Category + ": " + line.Text + "\n";
        return text;
    }
    // Refusal lines that carry text (empty: every refusal line).
    int32 Refusals(const char* text) const
    {
        int32 count = 0;
        for (const FCapturedLogLine& line : m_log.Lines())
            if (line.Text.Contains("Rejected RPC") && (!*text || line.Text.Contains(FString(text)))) ++count;
        return count;
    }
};
}

TEST_F(SampleMapTraitsNetTest, APlayerClimbsCarriesRepairsAndThrowsARopeAndEveryMachineEndsAlike)
{
    StartPlayers(2);
    for (const AQPawn* pawn : Copies()) ASSERT_NE(pawn, nullptr);
    ABP_SampleLadder* ladder = FindActorNamed<ABP_SampleLadder>(ServerWorld(), "Ladder_BuildingA");
    ABP_SampleLedge* ledge = FindActorNamed<ABP_SampleLedge>(ServerWorld(), "Ledge_PlatformWest");
    ABP_SampleCrate* crate = FindActorNamed<ABP_SampleCrate>(ServerWorld(), "Crate_WestField");
    ABP_SampleBarricade* barricade = FindActorNamed<ABP_SampleBarricade>(ServerWorld(), "Barricade_WestField");
    ASSERT_TRUE(ladder && ledge && crate && barricade);
    ABP_SampleCrate* ownCrate = SeenBy(0, crate);
    ABP_SampleBarricade* ownBarricade = SeenBy(0, barricade);
    ASSERT_TRUE(ownCrate && ownBarricade && SeenBy(1, crate) && SeenBy(1, barricade));
    ASSERT_TRUE(OwnPawn(0)->IsLocallyControlled());
    for (const char* name : {"QTrait_ClimbLadder", "QTrait_ClimbLedge", "QTrait_CarryObject", "QTrait_RopeThrowing"})
        ASSERT_NE(TraitOf<UQTrait>(OwnPawn(0), name), nullptr) << name << ": the sample player's traits";

    // the ladder: in the air before it, facing it, he pushes toward it
    Hang(FVector(-1290.0f, 0.0f, 150.0f), 180.0f);
    TickFrames(3);
    m_log.Clear();
    PushForward();
    TickFrames(6);
    EXPECT_TRUE(RunsEverywhere("QTrait_ClimbLadder", true)) << "the ladder climb on every machine";
    EXPECT_EQ(TraitOf<UQTrait_LadderClimb>(ServerPawn(0), "QTrait_ClimbLadder")->m_traitExecutionData.m_actorParam1, ladder);
    AdvanceSeconds(1.0f);
    EndClimb("QTrait_ClimbLadder");
    EXPECT_TRUE(RunsEverywhere("QTrait_ClimbLadder", false)) << *Warnings();

    // the ledge: the same before the platform's west edge
    AdvanceSeconds(1.5f);  // the climb starts a player may make per second
    Hang(FVector(2900.0f, 2500.0f, 150.0f), 0.0f);
    TickFrames(3);
    m_log.Clear();
    PushForward();
    TickFrames(6);
    EXPECT_TRUE(RunsEverywhere("QTrait_ClimbLedge", true)) << "the ledge climb on every machine\n" << *Warnings();
    EXPECT_EQ(ServerPawn(0)->GetClimbLedgeTrait()->GetOccupiedClimbedLedge(), ledge->m_ledge);
    AdvanceSeconds(1.0f);
    EndClimb("QTrait_ClimbLedge");
    EXPECT_TRUE(RunsEverywhere("QTrait_ClimbLedge", false));
    EXPECT_EQ(ServerPawn(0)->GetClimbLedgeTrait()->GetOccupiedClimbedLedge(), nullptr) << "the ledge is free again";
    Land();
    EXPECT_EQ(Refusals(""), 0) << "both climbs taken";

    // the crate: from afar his machine's start is refused and nothing is carried anywhere
    ASSERT_FALSE(ServerPawn(0)->IsDead()) << *Warnings();
    const FVector cratePlace = crate->GetActorLocation();
    PlacePlayer(0, FVector(-5500.0f, 800.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f));
    AdvanceSeconds(1.0f);
    UQTrait_CarryObject* carry = TraitOf<UQTrait_CarryObject>(OwnPawn(0), "QTrait_CarryObject");
    m_log.Clear();
    carry->BeginCarryObject_Native(ownCrate, FVector(0.0f, 0.0f, 20.0f), FRotator::ZeroRotator, false, 50000.0f);
    TickFrames(6);
    EXPECT_EQ(Refusals("farther than"), 1) << "the crate is out of reach";
    EXPECT_FALSE(Runs(TraitOf<UQTrait>(ServerPawn(0), "QTrait_CarryObject")));
    EXPECT_FALSE(Runs(TraitOf<UQTrait>(SeenBy(1, ServerPawn(0)), "QTrait_CarryObject")));
    EXPECT_TRUE(crate->GetActorLocation().Equals(cratePlace, 1.0f)) << "the crate stays where it lies";
    EXPECT_EQ(crate->GetRootComponent()->GetAttachParent(), nullptr);
    if (Runs(carry)) carry->ForceFinishTrait();  // his machine gives up the refused carry
    TickFrames(6);

    // ... beside it he picks it up and carries it
    OpenFreshRefusalWindows(ServerDriver());
    PlacePlayer(0, FVector(-5500.0f, 1380.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f));
    m_log.Clear();
    carry->BeginCarryObject_Native(ownCrate, FVector(0.0f, 0.0f, 20.0f), FRotator::ZeroRotator, false, 50000.0f);
    AdvanceSeconds(1.5f);  // the rifle goes away, the crate goes into the hand
    EXPECT_TRUE(RunsEverywhere("QTrait_CarryObject", true)) << "the carry on every machine";
    EXPECT_EQ(Refusals(""), 0);
    EXPECT_EQ(crate->GetRootComponent()->GetAttachParent(), static_cast<USceneComponent*>(ServerPawn(0)->GetMesh())) << "in his hand on the server";
    EXPECT_EQ(ownCrate->GetRootComponent()->GetAttachParent(), static_cast<USceneComponent*>(OwnPawn(0)->GetMesh())) << "in his hand on his machine";

    // ... walks a few steps with it and sets it down
    PlacePlayer(0, FVector(-5200.0f, 1400.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
    carry->EndCarryObject_Native(false, false);
    AdvanceSeconds(1.5f);
    ASSERT_NE(ServerPawn(0), nullptr);
    EXPECT_TRUE(RunsEverywhere("QTrait_CarryObject", false));
    EXPECT_EQ(crate->GetRootComponent()->GetAttachParent(), nullptr) << "out of his hand";
    EXPECT_FALSE(crate->GetActorLocation().Equals(cratePlace, 50.0f)) << "moved along with him";

    // the barricade: one plank is nailed; his machine asks for a repair from afar, then beside it
    UQFortificationComponent* fortification = barricade->m_fortification;
    ASSERT_NE(fortification->GetFrame(), nullptr) << "set up when play began";
    const int32 planks = fortification->GetCurrentBarricadeCount();
    EXPECT_EQ(planks, 1);
    OpenFreshRefusalWindows(ServerDriver());
    m_log.Clear();
    OwnPlayer(0)->ServerRepairFortification(ownBarricade->m_fortification);
    TickFrames(6);
    EXPECT_EQ(Refusals("farther than"), 1) << "the barricade is out of reach\n" << *Warnings();
    EXPECT_EQ(fortification->GetCurrentBarricadeCount(), planks);
    PlacePlayer(0, FVector(-5500.0f, 2000.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f));
    m_log.Clear();
    OwnPlayer(0)->ServerRepairFortification(ownBarricade->m_fortification);
    AdvanceSeconds(1.0f);
    EXPECT_EQ(Refusals(""), 0) << *Warnings();
    EXPECT_EQ(fortification->GetCurrentBarricadeCount(), planks + 1);
    EXPECT_EQ(ownBarricade->m_fortification->GetCurrentBarricadeCount(), planks + 1) << "his machine";
    EXPECT_EQ(SeenBy(1, barricade)->m_fortification->GetCurrentBarricadeCount(), planks + 1) << "the other player";

    // the rope: the rifle, back in his hand, flies off on the thrown projectile every machine has
    AdvanceSeconds(1.0f);
    AQWeapon* rifle = ServerPawn(0)->GetActiveWeapon(QIST_MainHand);
    ASSERT_NE(rifle, nullptr) << "the carry gave the rifle back";
    FActorSpawnParameters params;
    params.Owner = ServerPawn(0);
    params.Instigator = ServerPawn(0);
    params.bNoFail = true;
    const FVector landing = ServerPawn(0)->GetActorLocation() + FVector(0.0f, -600.0f, -40.0f);
    AQProjectile_MeleeWeapon* projectile =
        ServerWorld()->SpawnActor<AQProjectile_MeleeWeapon>(AQProjectile_MeleeWeapon::StaticClass(), landing, FRotator::ZeroRotator, params);
    projectile->GetProjectileMovement()->InitialSpeed = 0.0f;
    projectile->SetGravityScale(0.0f);
    projectile->Init(FRotator::ZeroRotator, false, false);  // stands in for the throw's launch on the server
    rifle->GetRootComponent()->AttachToComponent(projectile->GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        AQWeapon* rifleCopy = SeenBy(client, rifle);
        AQProjectile_MeleeWeapon* projectileCopy = SeenBy(client, projectile);
        ASSERT_TRUE(rifleCopy && projectileCopy) << client;
        projectileCopy->GetProjectileMovement()->InitialSpeed = 0.0f;
        projectileCopy->SetGravityScale(0.0f);
        rifleCopy->GetRootComponent()->AttachToComponent(projectileCopy->GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
    }
    UQTrait_RopeThrowing* rope = TraitOf<UQTrait_RopeThrowing>(ServerPawn(0), "QTrait_RopeThrowing");
    UQTrait_RopeThrowing* ownRope = TraitOf<UQTrait_RopeThrowing>(OwnPawn(0), "QTrait_RopeThrowing");
    m_log.Clear();
    rope->BeginRopeThrowing(rifle);
    TickFrames(5);
    for (const AQPawn* pawn : Copies()) EXPECT_EQ(TraitOf<UQTrait_RopeThrowing>(pawn, "QTrait_RopeThrowing")->GetRopeState(), QRP_Throwing);
    // it lands on the ground; his machine decides the rope from there
    FHitResult hit;
    hit.bBlockingHit = true;
    hit.Location = hit.ImpactPoint = SeenBy(0, projectile)->GetActorLocation();
    hit.ImpactNormal = FVector(0.0f, 0.0f, 1.0f);
    SeenBy(0, projectile)->ReactToHit(hit, FVector::ZeroVector, QPRT_Attach);
    EXPECT_EQ(ownRope->GetRopeState(), QRP_Thrown);
    SeenBy(0, projectile)->GetProjectileMovement()->InitialSpeed = 1500.0f;
    AdvanceSeconds(3.0f);
    EXPECT_TRUE(RunsEverywhere("QTrait_RopeThrowing", false)) << "the rope came back";
    for (const AQPawn* pawn : Copies())
    {
        const AQWeapon* held = pawn == ServerPawn(0) ? rifle : FindClientCopy(pawn == OwnPawn(0) ? 0 : 1, rifle);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->GetRootComponent()->GetAttachParent(), static_cast<USceneComponent*>(pawn->GetMesh())) << "the rifle is back at his hand: " << *pawn->GetWorld()->GetName();
    }
    EXPECT_EQ(Refusals(""), 0) << *Warnings();

    // the end: everybody has him, the crate and the barricade alike
    TickFrames(15);
    const FVector at = ServerPawn(0)->GetActorLocation();
    EXPECT_TRUE(OwnPawn(0)->GetActorLocation().Equals(at, 5.0f)) << *OwnPawn(0)->GetActorLocation().ToString() << " / " << *at.ToString();
    EXPECT_TRUE(SeenBy(1, ServerPawn(0))->GetActorLocation().Equals(at, 5.0f)) << *SeenBy(1, ServerPawn(0))->GetActorLocation().ToString();
    const FVector crateAt = crate->GetActorLocation();
    for (int32 client = 0; client < 2; ++client)
    {
        EXPECT_TRUE(SeenBy(client, crate)->GetActorLocation().Equals(crateAt, 5.0f))
            << client << ": " << *SeenBy(client, crate)->GetActorLocation().ToString() << " / " << *crateAt.ToString();
        EXPECT_EQ(SeenBy(client, barricade)->m_fortification->GetCurrentBarricadeCount(), planks + 1) << client;
    }
    for (int32 client = 0; client < 2; ++client) EXPECT_TRUE(ServerConnectionOf(client)->IsOpen());
}
