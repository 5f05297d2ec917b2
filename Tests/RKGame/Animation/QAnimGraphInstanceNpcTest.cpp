// The NPC, pawn and vehicle animation instances: the NPC's dialogue state and its events, the
// character it asks its owner for once play has begun, montages through the owner's animation
// helper, montages made from a sequence; the status-effect montage lists; the vehicle's speed and
// steering reaching its chassis and its driver.
#include "Actor/QSkeletalMeshActor.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/QAnimGraphInstance.h"
#include "Animation/QAnimGraphInstanceNpc.h"
#include "Animation/QAnimGraphInstancePawn.h"
#include "Animation/QVehicleAnimGraphInstance.h"
#include "Animation/Skeleton.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/SkeletalMesh.h"
#include "Inventory/QInterface_NpcCharacter.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/TestGeometry.h"
#include "TestUtilities/TestMontage.h"
#include "Vehicle/QVehicle.h"

#include <gtest/gtest.h>

namespace
{
// The NPC blueprint: counts the settings events.
class UQTestNpcAnim : public UQAnimGraphInstanceNpc
{
    // Pairs with the IMPLEMENT_CLASS line further down, which gives the class its StaticClass()
    // for SetAnimInstanceClass and lets Cast recognise it.
    DECLARE_CLASS(UQTestNpcAnim, UQAnimGraphInstanceNpc)

public:
    using Super::Super;
    // Counts instead of reacting, so a test can tell a setter that changed something from one that
    // was handed the value it already had.
    void OnDialogueSettingsChanged() override { ++m_changes; }
    int32 m_changes = 0;
};

// A placed NPC that plays a named character; counts how often it is asked.
class AQTestNpcActor : public AQSkeletalMeshActor, public IQInterface_NpcCharacter
{
    DECLARE_CLASS(AQTestNpcActor, AQSkeletalMeshActor)

public:
    using Super::Super;
    // 7 differs from the 0 read before play and from the 3 set by hand, so the test can tell from
    // the value where an answer came from.
    EQNpcCharacter GetCharacter() const override
    {
        // The interface method is const, so the counter has to be mutable to record the call.
        ++m_asked;
        return static_cast<EQNpcCharacter>(7);
    }
    mutable int32 m_asked = 0;
};

// Adds nothing to the player pawn; it only gives the vehicle test a concrete class to spawn and to
// look up on the client.
class AQTestDrivingPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestDrivingPawn, AQPawnPlayer)

public:
    using Super::Super;
};
}
IMPLEMENT_CLASS(UQTestNpcAnim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestNpcActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDrivingPawn, "/Script/RKGameTests", CLASS_None)

namespace
{
// The name is made unique because every skeleton lives in the shared transient package. The real
// name may therefore differ from the one passed in, so expected log texts must use GetName().
USkeleton* MakeSkeleton(const char* name)
{
    return NewObject<USkeleton>(GetTransientPackage(), MakeUniqueObjectName(GetTransientPackage(), USkeleton::StaticClass(), FName(name)));
}
}

// Shared by the NPC, pawn and vehicle tests. Each test starts the server itself, since one of them
// has to place its actor before play begins and another needs a client.
class QAnimGraphInstanceNpcTest : public FQPawnTest
{
protected:
    // The animation class is set after the spawn, through the mesh component, so NpcAnim() has an
    // instance to find. T lets a test swap in an owner that plays a named character.
    template <typename T = AQSkeletalMeshActor>
    T* SpawnNpc(UWorld* world)
    {
        T* actor = world->SpawnActor<T>(T::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
        actor->GetSkeletalMeshComponent()->SetAnimInstanceClass(UQTestNpcAnim::StaticClass());
        return actor;
    }
    // Answers null when the mesh has no instance or one of another class. It takes the engine's
    // actor type so that an owner without a helper can be looked up too.
    static UQTestNpcAnim* NpcAnim(const ASkeletalMeshActor* actor) { return Cast<UQTestNpcAnim>(actor->GetSkeletalMeshComponent()->GetAnimInstance()); }
};

TEST_F(QAnimGraphInstanceNpcTest, TheVariationIsClampedToAByteAndOnlyAChangeIsAnnounced)
{
    StartServer(0);
    UQTestNpcAnim* anim = NpcAnim(SpawnNpc(ServerWorld()));
    ASSERT_NE(anim, nullptr);
    struct FCase
    {
        int32 Variation;
        int32 Stored;
        int32 Changes;  // events so far
    };
    // The rows run on one instance, so the event count carries over. 300 is stored as 255 and
    // announced; the 255 after it equals the stored value and stays silent, which shows that the
    // comparison is made after clamping. Reordering the rows changes the expected counts.
    const FCase cases[] = {{300, 255, 1}, {255, 255, 1}, {-5, 0, 2}, {0, 0, 2}, {3, 3, 3}, {3, 3, 3}, {256, 255, 4}, {MIN_int32, 0, 5}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Variation);
        anim->SetDialogueAnimVariation(c.Variation);
        EXPECT_EQ(anim->GetDialogueAnimVariation(), c.Stored);
        EXPECT_EQ(anim->m_changes, c.Changes);
    }
}

TEST_F(QAnimGraphInstanceNpcTest, LeavingDialogueResetsTheVariationWithAnEventOfItsOwn)
{
    StartServer(0);
    struct FCase
    {
        const char* Name;
        EQDialogueMode From;
        EQDialogueMode To;
        int32 VariationAfter;
        int32 Events;
    };
    // Leaving dialogue for any mode listed here raises two events: one for the mode and one for
    // the variation going from 3 back to 0. Leaving chatter keeps the 3 and raises one event, and
    // setting the same mode again raises none.
    const FCase cases[] = {
        {"dialogue to idle", QDM_Dialogue, QDM_Idle, 0, 2},
        {"dialogue to chatter", QDM_Dialogue, QDM_Chatter, 0, 2},
        {"chatter to idle", QDM_Chatter, QDM_Idle, 3, 1},
        {"dialogue to dialogue", QDM_Dialogue, QDM_Dialogue, 3, 0},
        {"idle to dialogue", QDM_Idle, QDM_Dialogue, 3, 1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A fresh NPC for each row, so no mode or variation leaks from the row before.
        UQTestNpcAnim* anim = NpcAnim(SpawnNpc(ServerWorld()));
        anim->SetDialogueMode(c.From);
        anim->SetDialogueAnimVariation(3);
        // Reaching the starting mode and variation raises events of its own; clearing the count
        // leaves just those of the transition.
        anim->m_changes = 0;
        anim->SetDialogueMode(c.To);
        EXPECT_EQ(anim->GetDialogueMode(), c.To);
        EXPECT_EQ(anim->GetDialogueAnimVariation(), c.VariationAfter);
        EXPECT_EQ(anim->m_changes, c.Events);
    }
}

TEST_F(QAnimGraphInstanceNpcTest, TheCharacterIsAskedOfTheOwnerOnceAfterPlayHasBegun)
{
    AQTestNpcActor* early = nullptr;
    // Starts at -1 so that the check for 0 also fails if the populate callback never ran.
    int32 charactersBeforePlay = -1;
    // The callback runs inside StartServer, before play begins there. It captures locals by
    // reference, so they must outlive that call, and it must be assigned first.
    m_populateServer = [&](UWorld& world) {
        early = SpawnNpc<AQTestNpcActor>(&world);
        charactersBeforePlay = static_cast<int32>(NpcAnim(early)->GetDialogueCharacter());
    };
    StartServer(0);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(charactersBeforePlay, 0);
    // The early question was answered without asking the owner, and that answer was not kept: the
    // next call below still resolves to 7.
    EXPECT_EQ(early->m_asked, 0);

    UQTestNpcAnim* anim = NpcAnim(early);
    // The first call after play has begun asks the owner and stores 7, which counts as one
    // settings change. The second is served from the stored value, so both counters stay at 1.
    EXPECT_EQ(static_cast<int32>(anim->GetDialogueCharacter()), 7);
    EXPECT_EQ(static_cast<int32>(anim->GetDialogueCharacter()), 7);
    EXPECT_EQ(early->m_asked, 1);
    EXPECT_EQ(anim->m_changes, 1);

    // set first: the owner is never asked
    AQTestNpcActor* set = SpawnNpc<AQTestNpcActor>(ServerWorld());
    // Setting the same character twice raises one event, and a character set by hand stops the
    // getter from turning to the owner.
    NpcAnim(set)->SetDialogueCharacter(static_cast<EQNpcCharacter>(3));
    NpcAnim(set)->SetDialogueCharacter(static_cast<EQNpcCharacter>(3));
    EXPECT_EQ(static_cast<int32>(NpcAnim(set)->GetDialogueCharacter()), 3);
    EXPECT_EQ(set->m_asked, 0);
    EXPECT_EQ(NpcAnim(set)->m_changes, 1);

    // an owner that plays no named character resolves to none, silently
    UQTestNpcAnim* plain = NpcAnim(SpawnNpc(ServerWorld()));
    // This owner does not implement the character interface. The result equals the starting value,
    // so no change is announced.
    EXPECT_EQ(plain->GetDialogueCharacter(), EQNpcCharacter::None);
    EXPECT_EQ(plain->m_changes, 0);
}

TEST_F(QAnimGraphInstanceNpcTest, ThePartnerIsAnnouncedWhenItChangesAndForgottenWhenItIsGone)
{
    StartServer(0);
    UQTestNpcAnim* anim = NpcAnim(SpawnNpc(ServerWorld()));
    AActor* partner = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    anim->SetDialoguePartner(partner);
    anim->SetDialoguePartner(partner);
    EXPECT_EQ(anim->GetDialoguePartner(), partner);
    EXPECT_EQ(anim->m_changes, 1);
    // The instance does not keep a destroyed partner: a frame later the getter answers null. No
    // event marks the loss, and setting null afterwards is no change either, so the count stays at
    // 1.
    partner->Destroy();
    TickFrames(1);
    EXPECT_EQ(anim->GetDialoguePartner(), nullptr);
    anim->SetDialoguePartner(nullptr);
    EXPECT_EQ(anim->m_changes, 1);
}

TEST_F(QAnimGraphInstanceNpcTest, MontagesGoThroughTheOwnersHelperOrAreLogged)
{
    StartServer(0);
    UAnimMontage* talk = MakeTestMontage("Talk", 1.0f);
    AQSkeletalMeshActor* npc = SpawnNpc(ServerWorld());
    UQTestNpcAnim* anim = NpcAnim(npc);
    anim->PlayCustomMontageWithBlendOut(talk, 1.0f, FQMontageEventCallback());
    EXPECT_TRUE(anim->Montage_IsPlaying(talk));
    // The helper keeps an entry for the montage even though the callback passed in is empty.
    // Stopping must end the montage and drop the entry as well, or a stale callback would remain.
    EXPECT_EQ(npc->m_animationHelperComponent->m_montageDelegates.Num(), 1);
    anim->StopAllMontagesIgnoreDelegates();
    EXPECT_FALSE(anim->Montage_IsActive(talk));
    EXPECT_TRUE(npc->m_animationHelperComponent->m_montageDelegates.IsEmpty());
    anim->PlayCustomMontage(talk, 1.0f);
    EXPECT_TRUE(anim->Montage_IsPlaying(talk));

    // the engine's skeletal mesh actor has no helper
    ASkeletalMeshActor* bare = ServerWorld()->SpawnActor<ASkeletalMeshActor>(ASkeletalMeshActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    bare->GetSkeletalMeshComponent()->SetAnimInstanceClass(UQTestNpcAnim::StaticClass());
    UQTestNpcAnim* bareAnim = NpcAnim(bare);
    // Opened after all the setup, so the captured errors come from the three calls below.
    FLogCapture capture;
    bareAnim->PlayCustomMontage(talk, 1.0f);
    // A null montage with no helper is reported as a missing helper, with None in place of the
    // montage name; it must not be dereferenced for the message.
    bareAnim->PlayCustomMontageWithBlendOut(nullptr, 1.0f, FQMontageEventCallback());
    bareAnim->StopAllMontagesIgnoreDelegates();
    EXPECT_FALSE(bareAnim->Montage_IsActive(talk));
    const FString actor = bare->GetName();
    // Compared as a whole list, so the wording, the number of errors and their order must all
    // match the calls above.
    const TArray<FString> expected = {
        FString::Printf("UQAnimGraphInstanceNpc::PlayCustomMontage: Could not play animation montage %s because the owning actor %s did not have a "
                        "valid animation helper component. Aborting. ",
                        *talk->GetName(), *actor),
        FString::Printf("UQAnimGraphInstanceNpc::PlayCustomMontageWithBlendOut: Could not play animation montage None because the owning actor %s did "
                        "not have a valid animation helper component. Aborting. ",
                        *actor),
        FString::Printf("UQAnimGraphInstanceNpc::StopAllMontagesIgnoreDelegates: Could not stop all animation montages because the owning actor %s did "
                        "not have a valid animation helper component. Aborting. ",
                        *actor),
    };
    EXPECT_EQ(capture.Texts("LogQMontage", ELogVerbosity::Error), expected);
}

TEST_F(QAnimGraphInstanceNpcTest, ASequenceOfTheMeshsSkeletonBecomesAPlayableMontage)
{
    StartServer(0);
    USkeleton* skeleton = MakeSkeleton("NpcSkeleton");
    USkeleton* other = MakeSkeleton("OtherSkeleton");
    USkeletalMesh* mesh = NewObject<USkeletalMesh>();
    // The skeleton of the mesh decides which sequences are accepted, so the mesh has to be set on
    // the component before anything is generated.
    mesh->Skeleton = skeleton;
    AQSkeletalMeshActor* npc = SpawnNpc(ServerWorld());
    npc->GetSkeletalMeshComponent()->SetSkeletalMesh(mesh);
    UQTestNpcAnim* anim = NpcAnim(npc);
    ASSERT_NE(anim, nullptr);

    // Builds the least a sequence needs here: a skeleton, which may be null, and a length.
    auto sequenceOf = [](USkeleton* s, float length) {
        UAnimSequence* sequence = NewObject<UAnimSequence>();
        sequence->SetSkeleton(s);
        sequence->SequenceLength = length;
        return sequence;
    };
    UAnimMontage* aMontage = MakeTestMontage("AlreadyMontage", 1.0f);
    // Given the matching skeleton on purpose, so that being a montage is the one reason left to
    // refuse it.
    aMontage->SetSkeleton(skeleton);
    struct FCase
    {
        const char* Name;
        UAnimSequenceBase* Input;
        FString Warning;
    };
    // A null input and a montage share one warning, while a wrong or absent skeleton gets another
    // that names it, or says None.
    const FCase refused[] = {
        {"none", nullptr, "UAnimInstance::GenerateMontageFromSequence: Invalid Asset. If Montage, use Montage_Play"},
        {"a montage", aMontage, "UAnimInstance::GenerateMontageFromSequence: Invalid Asset. If Montage, use Montage_Play"},
        {"another skeleton", sequenceOf(other, 1.0f), FString::Printf("UAnimInstance::GenerateMontageFromSequence: The Skeleton %s isn't compatible", *other->GetName())},
        {"no skeleton", sequenceOf(nullptr, 1.0f), "UAnimInstance::GenerateMontageFromSequence: The Skeleton None isn't compatible"},
    };
    for (const FCase& c : refused)
    {
        SCOPED_TRACE(c.Name);
        // One capture for each row, so an earlier row's identical warning cannot add to the count.
        FLogCapture capture;
        EXPECT_EQ(anim->GenerateMontageFromSequence(c.Input, 0.1f, 0.2f, FName("UpperBody")), nullptr);
        EXPECT_EQ(capture.Count(c.Warning, "LogAnimation", ELogVerbosity::Warning), 1);
    }

    UAnimSequence* wave = sequenceOf(skeleton, 1.5f);
    UAnimMontage* montage = anim->GenerateMontageFromSequence(wave, 0.1f, 0.2f, FName("UpperBody"));
    ASSERT_NE(montage, nullptr);
    // Callers get a separate montage for each request, so changing one does not touch another made
    // from the same sequence.
    EXPECT_NE(montage, anim->GenerateMontageFromSequence(wave, 0.1f, 0.2f, FName("UpperBody")));  // a new one each call
    EXPECT_EQ(montage->GetSkeleton(), skeleton);
    EXPECT_FLOAT_EQ(montage->GetPlayLength(), 1.5f);
    ASSERT_EQ(montage->NumSections(), 1);
    EXPECT_EQ(montage->GetAnimCompositeSection(0).SectionName, FName("Default"));
    EXPECT_FLOAT_EQ(montage->GetAnimCompositeSection(0).GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(montage->GetDefaultBlendInTime(), 0.1f);
    EXPECT_FLOAT_EQ(montage->GetDefaultBlendOutTime(), 0.2f);
    ASSERT_EQ(montage->SlotAnimTracks.Num(), 1);
    EXPECT_EQ(montage->SlotAnimTracks[0].SlotName, FName("UpperBody"));
    ASSERT_EQ(montage->SlotAnimTracks[0].AnimTrack.AnimSegments.Num(), 1);
    // One segment plays the whole sequence once at normal speed: from 0 to 1.5 seconds at rate 1
    // gives the montage length of 1.5 checked above.
    const FAnimSegment& segment = montage->SlotAnimTracks[0].AnimTrack.AnimSegments[0];
    EXPECT_EQ(segment.AnimReference, wave);
    EXPECT_FLOAT_EQ(segment.StartPos, 0.0f);
    EXPECT_FLOAT_EQ(segment.AnimStartTime, 0.0f);
    EXPECT_FLOAT_EQ(segment.AnimEndTime, 1.5f);
    EXPECT_FLOAT_EQ(segment.AnimPlayRate, 1.0f);
    EXPECT_EQ(segment.LoopingCount, 1);
    // Playing returns the montage's length, which shows that the generated asset is complete
    // enough for the engine to accept.
    EXPECT_FLOAT_EQ(anim->Montage_Play(montage), 1.5f);
}

TEST_F(QAnimGraphInstanceNpcTest, ThePawnInstanceListsItsStatusEffectMontages)
{
    StartServer(0);
    const UClass* cls = UQAnimGraphInstancePawn::StaticClass();
    EXPECT_TRUE(cls->IsChildOf(UQAnimGraphInstance::StaticClass()));
    // The lists are looked up by name through reflection, so renaming a member or losing its
    // editable flag fails here, although the C++ code would still compile.
    for (const char* name : {"m_burningAnimations", "m_shockedAnimations", "m_pukingAnimations", "m_poisonTimerAnimations", "m_pheromonesAnimations",
                             "m_stunnedAnimations", "m_explosiveAnimations"})
    {
        SCOPED_TRACE(name);
        const FProperty* property = cls->FindPropertyByName(FName(name));
        ASSERT_NE(property, nullptr);
        EXPECT_TRUE(property->HasAnyPropertyFlags(CPF_Edit));
    }
    AQTestPawn* pawn = SpawnPawn();
    pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstancePawn::StaticClass());
    auto* anim = Cast<UQAnimGraphInstancePawn>(pawn->GetMesh()->GetAnimInstance());
    ASSERT_NE(anim, nullptr);
    anim->m_burningAnimations.Add(MakeTestMontage("Burning", 1.0f));
    // The pawn's own getter must hand out the very instance its mesh runs, already cast to the
    // game's base class.
    EXPECT_EQ(pawn->GetQAnimGraphInstance(), anim);
}

TEST_F(QAnimGraphInstanceNpcTest, TheVehicleFeedsSpeedAndSteeringToItsChassisAndItsDriverWhereItIsSeen)
{
    // One client is needed, because the angle and speed are expected on the client's copies and
    // must stay untouched on the server.
    StartServer(1);
    AddTestFloor(*ServerWorld()->PersistentLevel);
    // Yaw 90 turns the vehicle to face +Y, so its forward speed is read from the Y part of the
    // velocity.
    AQVehicle* serverVehicle = ServerWorld()->SpawnActor<AQVehicle>(AQVehicle::StaticClass(), FVector(0, 0, 100), FRotator(0, 90, 0));
    AQTestDrivingPawn* serverDriver = SpawnPawn<AQTestDrivingPawn>(FVector(500, 0, 100));
    ASSERT_TRUE(serverVehicle && serverDriver);
    // Gives both actors time to replicate; without client copies the lookups below return nothing.
    TickFrames(5);
    AQVehicle* vehicle = FindClientCopy(0, serverVehicle);
    AQTestDrivingPawn* driver = FindClientCopy(0, serverDriver);
    ASSERT_TRUE(vehicle && driver);
    ASSERT_EQ(vehicle->GetNetMode(), NM_Client);

    vehicle->VehicleMesh->SetAnimInstanceClass(UQVehicleAnimGraphInstance::StaticClass());
    auto* chassis = Cast<UQVehicleAnimGraphInstance>(vehicle->VehicleMesh->GetAnimInstance());
    ASSERT_NE(chassis, nullptr);
    driver->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
    UQAnimGraphInstance* driverAnim = driver->GetQAnimGraphInstance();
    ASSERT_NE(driverAnim, nullptr);

    vehicle->SetupSeat(QVS_Driver, {}, false, false);
    // facing +Y: a velocity along -Y is reverse
    vehicle->VehicleMesh->ComponentVelocity = FVector(30.0f, -400.0f, 0.0f);
    struct FCase
    {
        const char* Name;
        TArray<FQVehicleWheelSteering> Wheels;
        float Angle;
    };
    // In each pair the second number is the wheel's angle, and a first number of 0 takes the wheel
    // out. The angle furthest from zero wins and keeps its sign: -20 against 10 gives -20. With 50
    // and -60 on wheels that do not steer, the 5 remains.
    const FCase cases[] = {
        {"no wheels", {}, 0.0f},
        {"left beats right", {{35.0f, -20.0f}, {35.0f, 10.0f}}, -20.0f},
        {"right beats left", {{35.0f, -5.0f}, {35.0f, 12.0f}}, 12.0f},
        {"a tie is positive", {{35.0f, -15.0f}, {35.0f, 15.0f}}, 15.0f},
        {"wheels that do not steer are left out", {{0.0f, 50.0f}, {35.0f, 5.0f}, {0.0f, -60.0f}}, 5.0f},
        {"one way only", {{35.0f, -8.0f}, {35.0f, -3.0f}}, -8.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        vehicle->m_wheelSteering = c.Wheels;
        // Undoes the TakeSeat of the previous row, so each row first checks a driver who is not
        // seated.
        vehicle->FreeSeat(driver);
        // 99 is not an expected angle in any row, so finding it after the tick proves that nothing
        // was written.
        driverAnim->m_vehicleSteeringAngle = 99.0f;
        TickFrames(1);
        EXPECT_FLOAT_EQ(chassis->m_vehicleSteeringAngle, c.Angle);
        EXPECT_NEAR(chassis->m_vehicleSpeed, -400.0f, 0.01f);
        EXPECT_FLOAT_EQ(driverAnim->m_vehicleSteeringAngle, 99.0f);  // not driving: left alone

        ASSERT_TRUE(vehicle->TakeSeat(driver, QVS_Driver));  // this machine's seat map only: stands in for entering
        TickFrames(1);
        EXPECT_FLOAT_EQ(driverAnim->m_vehicleSteeringAngle, c.Angle);
        EXPECT_NEAR(driverAnim->m_vehicleSpeed, -400.0f, 0.01f);
    }
    vehicle->FreeSeat(driver);

    // the dedicated server never spends a tick on it
    serverVehicle->VehicleMesh->SetAnimInstanceClass(UQVehicleAnimGraphInstance::StaticClass());
    auto* serverChassis = Cast<UQVehicleAnimGraphInstance>(serverVehicle->VehicleMesh->GetAnimInstance());
    ASSERT_NE(serverChassis, nullptr);
    // An update would turn these into an angle of -20 and a speed of 400. The 99 and the 0 below
    // therefore show that the values were not computed at all.
    serverVehicle->m_wheelSteering = {{35.0f, -20.0f}};
    serverVehicle->VehicleMesh->ComponentVelocity = FVector(0.0f, 400.0f, 0.0f);
    serverChassis->m_vehicleSteeringAngle = 99.0f;
    TickFrames(2);
    EXPECT_FLOAT_EQ(serverChassis->m_vehicleSteeringAngle, 99.0f);
    EXPECT_FLOAT_EQ(serverChassis->m_vehicleSpeed, 0.0f);
}
