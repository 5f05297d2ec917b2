// Ranged aim assist: which target it picks (alive, of another team, damageable, spawned, its socket
// in sight with the view's aim point within the capture radius, the nearest), when an assist may start
// (a shooting weapon not reloading, no enemy focused already, the cooldown on the last target), and
// how it steers the control rotation toward the socket within its travel budget, a head shot
// following and reporting every tick.
#include "AI/Pawns/QPawnAI.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/Level.h"
#include "Engine/StaticMeshActor.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_AimAssistRanged.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Sockets 60 above the mesh's root: the body's, and the head's 20 higher.
USkeletalMesh* AimTargetMesh(bool withSockets)
{
    // Both variants are built on first use and kept for the whole process. Slot 0 is the bare mesh
    // and slot 1 the one with sockets. Every later call returns the same object, so a test must
    // not change it.
    static USkeletalMesh* meshes[2] = {};
    USkeletalMesh*& mesh = meshes[withSockets ? 1 : 0];
    if (mesh) return mesh;
    mesh = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName(withSockets ? "SKM_AimTarget" : "SKM_AimTargetBare"));
    // The static pointers are unknown to the garbage collector. Rooting the mesh keeps it alive
    // between tests; without this a later test could be handed a freed mesh.
    mesh->AddToRoot();
    // Sockets refer to their bone by name, so Root has to exist. With an identity transform a
    // socket's height is measured straight from the mesh's origin.
    mesh->GetRefSkeleton().AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
    if (withSockets)
    {
        const std::pair<const char*, float> sockets[] = {{"AimAssistSocket", 60.0f}, {"AimAssistSocketHeadShot", 80.0f}};
        for (const auto& [name, height] : sockets)
        {
            FMeshSocket socket;
            socket.SocketName = FName(name);
            socket.BoneName = FName("Root");
            socket.RelativeLocation = FVector(0.0f, 0.0f, height);
            mesh->Sockets.Add(socket);
        }
    }
    return mesh;
}

// A plain pawn whose team can be changed at any time, because GetTeamIndex reads m_team on every
// call, but whose mesh is settled while it is being spawned.
class AQAimTestTarget : public AQTestPawn
{
    DECLARE_CLASS(AQAimTestTarget, AQTestPawn)
public:
    using Super::Super;
    void PostInitializeComponents() override
    {
        // The mesh is set before the base class initialises, so that base code already finds the
        // sockets. This runs inside the spawn, before a test holds the pointer, which is why the
        // choice of mesh is a static flag and not a member.
        if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetSkeletalMesh(AimTargetMesh(m_withSockets));
        Super::PostInitializeComponents();
    }
    QE_TeamIndex GetTeamIndex() const override { return m_team; }
    QE_TeamIndex m_team = QTI_TeamZombies;
    static inline bool m_withSockets = true;  // for the next spawn
};

// The AI counterpart, needed for the m_finishedSpawning rule. It always has the sockets and always
// counts as a zombie, so nothing but that flag decides whether it is a target.
class AQAimTestAI : public AQPawnAI
{
    DECLARE_CLASS(AQAimTestAI, AQPawnAI)
public:
    using Super::Super;
    void PostInitializeComponents() override
    {
        if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetSkeletalMesh(AimTargetMesh(true));
        Super::PostInitializeComponents();
    }
    QE_TeamIndex GetTeamIndex() const override { return QTI_TeamZombies; }
};

// A player pawn that carries the ranged assist trait, with its team fixed so that the default
// targets are enemies.
class AQAimTestPlayer : public AQPawnPlayer
{
    DECLARE_CLASS(AQAimTestPlayer, AQPawnPlayer)
public:
    explicit AQAimTestPlayer(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQTrait_AimAssistRanged::StaticClass()}; }
    QE_TeamIndex GetTeamIndex() const override { return QTI_TeamPlayers; }
    // The lookup goes by name and the cast gives null when nothing fits, so StartPlayer asserts
    // the result before a test uses it.
    UQTrait_AimAssistRanged* AimAssist() const { return Cast<UQTrait_AimAssistRanged>(GetTraitByName(FName("QTrait_AimAssistRanged"))); }
};

// Dynamic delegates bind to methods of a UObject, so the calls are counted in an object and not in
// a lambda or a local variable.
class UQAimAssistListener : public UObject
{
    DECLARE_CLASS(UQAimAssistListener, UObject)
public:
    using Super::Super;
    void HandleReached() { ++m_calls; }
    int32 m_calls = 0;
};
}  // namespace

IMPLEMENT_CLASS(AQAimTestTarget, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQAimTestAI, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQAimTestPlayer, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQAimAssistListener, "/Script/RKGameTests", CLASS_None)

class QTraitAimAssistRangedTest : public FQPawnTest
{
protected:
    // Client 0's player at the origin looking along +X, aiming a shooting weapon.
    void StartPlayer()
    {
        // One client is enough: its controller on the server is the one fetched below as number 0.
        StartServer(1);
        m_player = SpawnPawn<AQAimTestPlayer>();
        // Without gravity the eye stays at its height, so offsets measured from it hold for the
        // whole test.
        m_player->GetCharacterMovement()->GravityScale = 0.0f;
        m_controller = Cast<AQPlayerController>(ServerControllerOf(0));
        ASSERT_NE(m_controller, nullptr);
        m_controller->Possess(m_player);
        // The rotation is set after possession, so the view runs along +X whatever possessing the
        // pawn did to it.
        m_controller->SetControlRotation(FRotator::ZeroRotator);
        m_weapon = GiveWeapon(m_player, QIST_MainHand);
        m_weapon->AddShootingComponent();
        // An ordinary assist ends once this is false, so it has to be on before most tests begin.
        m_controller->m_isAiming = true;
        m_trait = m_player->AimAssist();
        ASSERT_NE(m_trait, nullptr);
    }
    // A target whose body socket lies at the spot.
    template <typename T = AQAimTestTarget>
    T* SpawnTargetWithSocketAt(const FVector& socket)
    {
        T* target = SpawnPawn<T>(FVector::ZeroVector);
        target->GetCharacterMovement()->GravityScale = 0.0f;
        // The pawn is spawned first and its socket measured, then the whole actor is shifted by
        // the gap. The socket's offset inside the pawn therefore never has to be known: a socket
        // found at height 60 and wanted at 100 lifts the actor by 40.
        target->SetActorLocation(target->GetActorLocation() + socket - SocketOf(target));
        return target;
    }
    static FVector SocketOf(const AQPawn* target, bool headShot = false)
    {
        return target->GetMesh()->GetSocketLocation(FName(headShot ? "AimAssistSocketHeadShot" : "AimAssistSocket"));
    }
    // Eye follows the pawn, but Ahead does not follow the view. It keeps measuring along the
    // world's +X even after an assist has turned the control rotation.
    FVector Eye() const { return m_player->GetPawnViewLocation(); }
    // A point the view (along +X from the eye) sees off its line by the offset.
    FVector Ahead(float distance, float right = 0.0f, float up = 0.0f) const { return Eye() + FVector(distance, right, up); }

    AQAimTestPlayer* m_player = nullptr;
    AQPlayerController* m_controller = nullptr;
    AQTestWeapon* m_weapon = nullptr;
    UQTrait_AimAssistRanged* m_trait = nullptr;
};

TEST_F(QTraitAimAssistRangedTest, TheBestTargetIsTheNearestValidOneWithinTheCaptureRadiusOfTheView)
{
    StartPlayer();
    EXPECT_TRUE(m_trait->m_runInBackground);
    EXPECT_TRUE(m_trait->m_tickWhenInactive);
    EXPECT_FALSE(m_trait->m_initialReplication);
    struct FTarget
    {
        FVector m_socket;     // relative to the eye, the view along +X
        bool m_sockets = true;
        QE_TeamIndex m_team = QTI_TeamZombies;
        bool m_dead = false;
    };
    // The first two rows around the edge pin the capture radius between 63 and 66. In the head
    // shot rows m_socket still places the body socket and the head lies 20 above it: -20 brings
    // the head to 0, on the view line, while 70 puts it at 90, well outside.
    struct FCase
    {
        const char* m_what;
        std::vector<FTarget> m_targets;
        int32 m_expected;  // index into m_targets, -1 none
        bool m_headShot = false;
    } cases[] = {
        {"one straight ahead", {{FVector(1000.0f, 0.0f, 0.0f)}}, 0},
        {"just within the radius", {{FVector(1000.0f, 63.0f, 0.0f)}}, 0},
        {"just outside the radius", {{FVector(1000.0f, 66.0f, 0.0f)}}, -1},
        {"of two in the cone the nearer", {{FVector(1500.0f, 30.0f, 0.0f)}, {FVector(600.0f, -30.0f, 0.0f)}}, 1},
        {"a nearer one off the view loses to a farther one on it", {{FVector(300.0f, 200.0f, 0.0f)}, {FVector(2000.0f, 10.0f, 0.0f)}}, 1},
        {"behind the player", {{FVector(-800.0f, 0.0f, 0.0f)}}, -1},
        {"of the player's team", {{FVector(1000.0f, 0.0f, 0.0f), true, QTI_TeamPlayers}}, -1},
        {"dead", {{FVector(1000.0f, 0.0f, 0.0f), true, QTI_TeamZombies, true}}, -1},
        {"without the socket", {{FVector(1000.0f, 0.0f, 0.0f), false}}, -1},
        {"a head shot aims at the head socket", {{FVector(1000.0f, 0.0f, -20.0f)}}, 0, true},
        {"a head shot off the head", {{FVector(1000.0f, 0.0f, 70.0f)}}, -1, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        TArray<AQAimTestTarget*> spawned;
        for (const FTarget& t : c.m_targets)
        {
            // The flag is read during the spawn, so it must be set before it and put back at once.
            // Otherwise later pawns would lack their sockets too.
            AQAimTestTarget::m_withSockets = t.m_sockets;
            AQAimTestTarget* target = SpawnPawn<AQAimTestTarget>();
            AQAimTestTarget::m_withSockets = true;
            target->GetCharacterMovement()->GravityScale = 0.0f;
            // A pawn without sockets has its own origin put on the view line instead, so it is the
            // missing socket and not a bad position that rules it out.
            const FVector socket = t.m_sockets ? SocketOf(target) : target->GetActorLocation();
            target->SetActorLocation(target->GetActorLocation() + Eye() + t.m_socket - socket);
            target->m_team = t.m_team;
            if (t.m_dead) target->m_pawnHealth->SetHealth(0.0f);
            spawned.Add(target);
        }
        // The capture starts after the spawns, so the count below covers only what the search
        // itself logs.
        FLogCapture log;
        AQPawn* best = m_trait->FindBestTarget(c.m_headShot, m_weapon);
        EXPECT_EQ(best, c.m_expected < 0 ? nullptr : spawned[c.m_expected]);
        if (!c.m_targets[0].m_sockets)
        {
            EXPECT_EQ(log.Count(FString::Printf("pawn %s does not have the specified aim assist socket AimAssistSocket in its mesh", *spawned[0]->GetName()),
                                "LogQWeapon", ELogVerbosity::Warning),
                      1);
        }
        // The targets must be gone before the next case. The one left at 1000 straight ahead would
        // otherwise be found in the case just outside the radius, which expects none.
        for (AQAimTestTarget* target : spawned) target->Destroy();
    }
}

TEST_F(QTraitAimAssistRangedTest, LevelGeometryHidesATargetItsOwnBodyDoesNotAndAnAIPawnCountsOnceSpawned)
{
    StartPlayer();
    AQAimTestTarget* target = SpawnTargetWithSocketAt<AQAimTestTarget>(Ahead(1000.0f));
    EXPECT_EQ(m_trait->FindBestTarget(false, m_weapon), target) << "its own capsule is in the way of its socket, which does not count";
    // The box takes a centre and half sizes, so this wall stands from 490 to 510 ahead and reaches
    // 300 to each side, across the whole line to the target at 1000.
    ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(Ahead(500.0f), FVector(10.0f, 300.0f, 300.0f)));
    EXPECT_EQ(m_trait->FindBestTarget(false, m_weapon), nullptr) << "behind a wall";
    // Pop takes away the geometry added last, which is the wall. The target is destroyed next, so
    // that it can not be picked in place of the AI pawn.
    ServerWorld()->PersistentLevel->StaticGeometry.Pop();
    target->Destroy();

    AQAimTestAI* ai = SpawnTargetWithSocketAt<AQAimTestAI>(Ahead(800.0f));
    // Only this flag changes between the two searches, so the different answers can come from
    // nothing else.
    ai->m_finishedSpawning = false;
    EXPECT_EQ(m_trait->FindBestTarget(false, m_weapon), nullptr) << "still spawning";
    ai->m_finishedSpawning = true;
    EXPECT_EQ(m_trait->FindBestTarget(false, m_weapon), ai);
}

TEST_F(QTraitAimAssistRangedTest, AnAssistStartsOnlyWithAShootingWeaponNoEnemyFocusedAndNotTwiceOnATargetWithinTheCooldown)
{
    StartPlayer();
    AQAimTestTarget* target = SpawnTargetWithSocketAt(Ahead(1000.0f, 20.0f));
    // This one stands 400 to the left, out of the capture radius. It serves only as a focused
    // friend and never competes with the target.
    AQAimTestTarget* friendly = SpawnTargetWithSocketAt(Ahead(1000.0f, -400.0f));
    friendly->m_team = QTI_TeamPlayers;

    // the weapons: the main hand's when it may be assisted, else the off hand's
    EXPECT_EQ(m_trait->GetValidAimAssistWeapon(false), m_weapon);
    EXPECT_TRUE(m_trait->CanPawnAimAssist(false));
    m_weapon->m_isReloading = true;
    EXPECT_FALSE(m_trait->IsAimAssistAllowed(m_weapon, false));
    EXPECT_EQ(m_trait->GetValidAimAssistWeapon(false), nullptr);
    AQTestWeapon* offHand = GiveWeapon(m_player, QIST_OffHand);
    EXPECT_EQ(m_trait->GetValidAimAssistWeapon(false), nullptr) << "no shooting component";
    offHand->AddShootingComponent();
    EXPECT_EQ(m_trait->GetValidAimAssistWeapon(false), offHand);
    // A null target leaves the choice to the trait, which is how the later start finds its target.
    // Here the weapon is refused although a valid target stands in view.
    EXPECT_FALSE(m_trait->BeginAimAssist(m_weapon, false, nullptr)) << "reloading";
    m_weapon->m_isReloading = false;
    EXPECT_FALSE(m_trait->IsAimAssistAllowed(nullptr, false));

    // a focused enemy: no ordinary assist, a head shot still; a focused friend changes nothing
    m_controller->m_focusedActorCurrent = target;
    EXPECT_FALSE(m_trait->IsAimAssistAllowed(m_weapon, false));
    EXPECT_TRUE(m_trait->IsAimAssistAllowed(m_weapon, true));
    m_controller->m_focusedActorCurrent = friendly;
    EXPECT_TRUE(m_trait->IsAimAssistAllowed(m_weapon, false));
    // The focus is cleared so that the starts below are decided by the target and the cooldown
    // alone.
    m_controller->m_focusedActorCurrent = nullptr;

    // the start: the best target, on this machine only
    ASSERT_TRUE(m_trait->BeginAimAssist(m_weapon, false, nullptr));
    EXPECT_TRUE(m_trait->IsTraitRunning());
    EXPECT_EQ(m_trait->GetAimAssistTarget(), target);
    EXPECT_EQ(m_trait->m_currentAimAssistWeapon, m_weapon);
    EXPECT_FALSE(m_trait->m_isCurrentAimAssistHeadShot);
    // The cooldown runs from the start of an assist, not from its end, and the travel budget is
    // full before the first tick.
    EXPECT_FLOAT_EQ(m_trait->GetCooldownRemaining(), 2.0f);
    EXPECT_FLOAT_EQ(m_trait->GetRemainingCameraMove(), 128.0f);
    m_trait->FinishTrait();

    // the cooldown counts down while stopped; until then the same target is refused, a head shot not
    EXPECT_FALSE(m_trait->BeginAimAssist(m_weapon, false, target));
    // Ticking by hand gives an exact step: 2.0 less 1.5 leaves 0.5, still enough to refuse the
    // same target.
    m_trait->TickComponent(1.5f, LEVELTICK_All, nullptr);
    EXPECT_NEAR(m_trait->GetCooldownRemaining(), 0.5f, 1e-4f);
    // With no target named, the search has only the one on cooldown to offer, so this start fails
    // as well.
    EXPECT_FALSE(m_trait->BeginAimAssist(m_weapon, false, nullptr));
    ASSERT_TRUE(m_trait->BeginAimAssist(m_weapon, true, target));
    EXPECT_TRUE(m_trait->m_isCurrentAimAssistHeadShot);
    // The bound is close to the top of the float range, so no real movement could use the budget
    // up.
    EXPECT_GT(m_trait->GetRemainingCameraMove(), 1.0e38f) << "no budget for a head shot";
    m_trait->FinishTrait();
    // 2.5 seconds outlast a full cooldown of 2.0, so the check holds even if the head shot set it
    // anew.
    m_trait->TickComponent(2.5f, LEVELTICK_All, nullptr);
    EXPECT_LE(m_trait->GetCooldownRemaining(), 0.0f);
    EXPECT_TRUE(m_trait->BeginAimAssist(m_weapon, false, nullptr));

    // a start without a target or weapon in its record does not run
    m_trait->FinishTrait();
    FQS_TraitExecutionData empty;
    EXPECT_FALSE(m_trait->ActivateTraitLocally(empty));
    FQS_TraitExecutionData noWeapon;
    // A target alone is not enough: this record still names no weapon.
    noWeapon.m_actorParam1 = target;
    EXPECT_FALSE(m_trait->ActivateTraitLocally(noWeapon));
}

TEST_F(QTraitAimAssistRangedTest, TheAimPointMovesTowardTheSocketAtItsSpeedWithinItsBudget)
{
    StartPlayer();
    // the socket 50 to the right of the view line: two steps of 512 x 0.05 = 25.6 reach it
    AQAimTestTarget* target = SpawnTargetWithSocketAt(Ahead(1000.0f, 50.0f));
    UQAimAssistListener* listener = NewObject<UQAimAssistListener>();
    m_trait->OnAimAssistTargetReached.AddDynamic(listener, &UQAimAssistListener::HandleReached);
    ASSERT_TRUE(m_trait->BeginAimAssist(m_weapon, false, nullptr));
    // The call fills in where the view meets the target's plane and where the socket is. Their
    // distance is the error the assist has to remove, and it is measured again after each step.
    FVector plane, socket;
    ASSERT_TRUE(m_trait->GetViewPlaneIntersection(target, false, plane, socket));
    float lastError = FVector::Dist(plane, socket);
    EXPECT_NEAR(lastError, 50.0f, 0.5f);

    // The trait's tick is called directly, so each step lasts exactly 0.05 seconds and no world
    // frame moves the pawns in between.
    m_trait->OnTickTrait(0.05f, true);
    ASSERT_TRUE(m_trait->GetViewPlaneIntersection(target, false, plane, socket));
    EXPECT_NEAR(FVector::Dist(plane, socket), 50.0f - 25.6f, 0.5f) << "one step of speed x time";
    EXPECT_NEAR(m_trait->GetRemainingCameraMove(), 128.0f - 25.6f, 1e-3f);
    EXPECT_GT(m_controller->GetControlRotation().Yaw, 0.0f) << "turned right";
    // 24.4 are left and a full step is 25.6, so this step has to stop at the socket and not run
    // past it.
    m_trait->OnTickTrait(0.05f, true);
    ASSERT_TRUE(m_trait->GetViewPlaneIntersection(target, false, plane, socket));
    EXPECT_NEAR(FVector::Dist(plane, socket), 0.0f, 0.5f) << "reached";
    EXPECT_TRUE(m_trait->IsTraitRunning()) << "one more tick before the report";
    EXPECT_EQ(listener->m_calls, 0);
    m_trait->OnTickTrait(0.05f, true);
    EXPECT_EQ(listener->m_calls, 1);
    EXPECT_FALSE(m_trait->IsTraitRunning());

    // a small budget runs out before the socket
    m_trait->m_maxCameraMoveDistance = 30.0f;
    // The first assist left the view on the socket. Turning it back restores the error of 50,
    // without which there would be nothing left to travel.
    m_controller->SetControlRotation(FRotator::ZeroRotator);
    m_trait->TickComponent(5.0f, LEVELTICK_All, nullptr);  // past the cooldown
    ASSERT_TRUE(m_trait->BeginAimAssist(m_weapon, false, nullptr));
    // The first step spends 25.6 of the 30. The second may use only the 4.4 left, which ends the
    // assist 20 short of the socket.
    m_trait->OnTickTrait(0.05f, true);
    EXPECT_TRUE(m_trait->IsTraitRunning());
    m_trait->OnTickTrait(0.05f, true);
    EXPECT_FALSE(m_trait->IsTraitRunning()) << "budget spent";
    ASSERT_TRUE(m_trait->GetViewPlaneIntersection(target, false, plane, socket));
    EXPECT_NEAR(FVector::Dist(plane, socket), 20.0f, 0.5f) << "30 of the 50 travelled";
    // Running out of budget is not arriving, so the listener is not called again.
    EXPECT_EQ(listener->m_calls, 1);

    // no longer aiming ends an ordinary assist
    m_trait->m_maxCameraMoveDistance = 128.0f;
    // The view still stands 20 off the socket, inside the capture radius, so this start needs no
    // reset of the rotation, only the end of the cooldown.
    m_trait->TickComponent(5.0f, LEVELTICK_All, nullptr);
    ASSERT_TRUE(m_trait->BeginAimAssist(m_weapon, false, nullptr));
    m_controller->m_isAiming = false;
    m_trait->OnTickTrait(0.05f, true);
    EXPECT_FALSE(m_trait->IsTraitRunning());
}

TEST_F(QTraitAimAssistRangedTest, AHeadShotFollowsTheHeadReportingEveryTickUntilTheTargetDies)
{
    StartPlayer();
    // At this speed a tick of 0.05 covers 50, more than the 30 to the head, so a single tick gets
    // there.
    m_trait->m_cameraMoveSpeedHeadShot = 1000.0f;
    // The body socket lies 20 below the view line, which puts the head level with the eye and 30
    // to the right.
    AQAimTestTarget* target = SpawnTargetWithSocketAt(Ahead(1000.0f, 30.0f, -20.0f));
    UQAimAssistListener* listener = NewObject<UQAimAssistListener>();
    m_trait->OnAimAssistTargetReached.AddDynamic(listener, &UQAimAssistListener::HandleReached);
    m_controller->m_isAiming = false;  // a head shot needs no aiming
    ASSERT_TRUE(m_trait->BeginAimAssist(m_weapon, true, target));
    // The first of the four ticks moves and the other three report, which gives the count of 3.
    // Unlike an ordinary assist, the trait stays running after a report.
    for (int32 i = 0; i < 4; ++i) m_trait->OnTickTrait(0.05f, true);
    EXPECT_EQ(listener->m_calls, 3) << "reached on the first tick, reported from the second on";
    EXPECT_TRUE(m_trait->IsTraitRunning());
    FVector plane, socket;
    ASSERT_TRUE(m_trait->GetViewPlaneIntersection(target, true, plane, socket));
    EXPECT_NEAR(FVector::Dist(plane, socket), 0.0f, 0.5f) << "on the head";

    // Death is noticed before another report goes out: the next tick ends the trait and the count
    // stays at 3.
    target->m_pawnHealth->SetHealth(0.0f);
    m_trait->OnTickTrait(0.05f, true);
    EXPECT_FALSE(m_trait->IsTraitRunning());
    EXPECT_EQ(listener->m_calls, 3);
}

TEST_F(QTraitAimAssistRangedTest, AThingSittingOnASurfaceIsInSightAndOneBehindAWallIsNot)
{
    StartPlayer();
    FActorSpawnParameters params;
    params.bNoFail = true;
    // The thing may touch the surface it sits on without counting as hidden. For the one at 600
    // the line from the eye has dropped about 41.7 at 500 ahead, so it passes above the block's
    // edge at 50 and meets the block only at its end.
    struct FCase
    {
        const char* m_what;
        FVector m_thing;  // relative to the eye
        bool m_wall;      // a wall halfway
        bool m_expected;
    } cases[] = {
        {"on the top edge of a block ahead", FVector(500.0f, 0.0f, -50.0f), false, true},
        {"on the floor of the block's top", FVector(600.0f, 0.0f, -50.0f), false, true},
        {"in the open", FVector(300.0f, 100.0f, 0.0f), false, true},
        {"on the block behind a wall", FVector(500.0f, 0.0f, -50.0f), true, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // a block whose near top edge lies 500 ahead and 50 below the eye
        ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(Ahead(700.0f, 0.0f, -150.0f), FVector(200.0f, 300.0f, 100.0f)));
        // The wall is added after the block, so the two Pop calls at the end remove the wall first
        // and then the block. Changing that order would leave geometry behind for the next case.
        if (c.m_wall) ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(Ahead(250.0f), FVector(10.0f, 300.0f, 300.0f)));
        AStaticMeshActor* thing = ServerWorld()->SpawnActor<AStaticMeshActor>(AStaticMeshActor::StaticClass(), Eye() + c.m_thing, FRotator::ZeroRotator, params);
        ASSERT_NE(thing, nullptr);
        // The check is static and takes a plain actor, so it needs neither a running assist nor a
        // socket on the thing.
        EXPECT_EQ(UQTrait_AimAssistRanged::HasLineOfSight(m_player, thing), c.m_expected);
        thing->Destroy();
        if (c.m_wall) ServerWorld()->PersistentLevel->StaticGeometry.Pop();
        ServerWorld()->PersistentLevel->StaticGeometry.Pop();
    }
}
