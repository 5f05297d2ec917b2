/*
 * Builds the victims, damage events and recorders that pawn damage tests run on.
 * FPawnDamageNetTest picks the game mode, spawns an AI-controlled victim on the server and makes
 * point hits. As damage code works on the victim, its overrides append to event lists and
 * counters, the feats component logs triggers and the game mode logs kills, and tests read those
 * records. Some overrides pass the call on to the base class and others end it there. The victim's
 * body parts name bones of the skeleton built in TestMesh, so the two must stay in step.
 */
#include "Inventory/QInventory.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "AI/Controllers/QAIController.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/QS_BodyPartLocalData.h"

// Each line pairs with a DECLARE_CLASS in the header, so a new test class needs its own line here.
IMPLEMENT_CLASS(UQTestBluntDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestUnresistedDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCutDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestHeadCutDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestBreakDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestFireDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestFeatsComponent, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDamagePawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDamagePlayerPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDamageGameInfo, "/Script/RKGameTests", CLASS_None)

UQTestUnresistedDamageType::UQTestUnresistedDamageType(const FObjectInitializer& init) : Super(init)
{
    m_canBeResisted = false;
}

UQTestCutDamageType::UQTestCutDamageType(const FObjectInitializer& init) : Super(init)
{
    bCanCutOffLimbs = true;
    bCanCutOffHead = true;
    DamageImpulse = 10.0f;
    m_rpgDamageType = FName("Slash");
}

// Sets only the head switch; impulse, limb switches and m_rpgDamageType keep the base class's
// values.
UQTestHeadCutDamageType::UQTestHeadCutDamageType(const FObjectInitializer& init) : Super(init)
{
    bCanCutOffHead = true;
}

UQTestBreakDamageType::UQTestBreakDamageType(const FObjectInitializer& init) : Super(init)
{
    bCanBreakLimbs = true;
    m_rpgDamageType = FName("Blunt");
}

UQTestFireDamageType::UQTestFireDamageType(const FObjectInitializer& init) : Super(init)
{
    m_canSetThingsonFire = true;
}

// ---------------------------------------------------------------------------------------------

void UQTestFeatsComponent::HandleFeatTrigger(const FName& triggerName, const QGameplayContextInformation* context, AQPawn* otherPawn)
{
    FQTestFeatTrigger trigger;
    trigger.m_trigger = triggerName;
    trigger.m_other = otherPawn;
    // A null context is allowed. This flag tells it apart from a context that lacks the keys,
    // since both leave the names none.
    trigger.m_hadContext = context != nullptr;
    const QGameplayContextValue* damageType = context ? context->FindValue(QGameplayNames::DamageType) : nullptr;
    if (damageType) trigger.m_damageType = damageType->GetNameValue();
    if (const QGameplayContextValue* resource = context ? context->FindValue(AQInventory::ResourceGainContextKey) : nullptr)
        trigger.m_resourceName = resource->GetNameValue();
    // Stored before the base dispatch, so a trigger raised in response lands after the one that
    // caused it.
    m_triggers.Add(trigger);
    Super::HandleFeatTrigger(triggerName, context, otherPawn);
}

int32 UQTestFeatsComponent::Count(const char* trigger) const
{
    int32 count = 0;
    // Compares whole names, where CountEvents matches prefixes.
    for (const FQTestFeatTrigger& entry : m_triggers) count += entry.m_trigger == FName(trigger) ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------------------------

namespace
{
FQS_BodyPartLocalData MakePart(const char* bone, const char* zone, float health, float breakAt)
{
    FQS_BodyPartLocalData part;
    part.m_startBone = FName(bone);
    part.m_attachSocket = FName(bone);
    part.m_hitZone = FName(zone);
    part.m_healthDismemberThreshold = health;
    part.m_healthBreakThreshold = breakAt;
    return part;
}
}

// The feats class is swapped in the initializer handed to Super, because the base constructor
// creates that component. The name must be the one the base uses for it; without the swap the cast
// in Feats() gives null.
AQTestDamagePawn::AQTestDamagePawn(const FObjectInitializer& init)
    : Super(init.SetDefaultSubobjectClass<UQTestFeatsComponent>(FName("FeatsComponent")))
{
    FQS_BodyPartLocalData head = MakePart("Head", "Head", 50.0f, 25.0f);
    head.m_killPawnOnDismember = true;
    FQS_BodyPartLocalData arm = MakePart("UpperArm_L", "LeftArm", 40.0f, 20.0f);
    arm.m_neededForAttackingLeft = true;
    arm.m_extentedBodyZoneBones.Add(FName("Foot_L"));
    FQS_BodyPartLocalData leg = MakePart("Thigh_L", "LeftLeg", 60.0f, 30.0f);
    leg.m_neededForWalking = true;
    FQS_BodyPartLocalData neck = MakePart("Neck", "Torso", 500.0f, 0.0f);
    // The order sets the part indices 0 to 3. Bone Head hangs below Neck in the skeleton, so the
    // head part stands ahead of the neck part.
    m_bodyPartsLocalData = {head, arm, leg, neck};
}

USkeletalMesh* AQTestDamagePawn::TestMesh()
{
    // Built on the first call and then shared by all test pawns. AddToRoot keeps it from garbage
    // collection, as a static pointer does not count as a reference.
    static USkeletalMesh* mesh = [] {
        USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SKM_TestDamagePawn"));
        made->AddToRoot();
        FReferenceSkeleton& bones = made->GetRefSkeleton();
        bones.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
        // The second argument is the parent's index in order of adding: Root 0, Hip 1, Spine 2,
        // UpperArm_L 5, Thigh_L 7. A bone inserted midway shifts the later numbers. Offsets are
        // relative to the parent, so the head stands at 90 + 20 + 40 + 20 = 170 and the foot at 90
        // - 10 - 80 = 0.
        bones.AddBone(FName("Hip"), 0, FTransform(FVector(0.0f, 0.0f, 90.0f)));
        bones.AddBone(FName("Spine"), 1, FTransform(FVector(0.0f, 0.0f, 20.0f)));
        bones.AddBone(FName("Neck"), 2, FTransform(FVector(0.0f, 0.0f, 40.0f)));
        bones.AddBone(FName("Head"), 3, FTransform(FVector(0.0f, 0.0f, 20.0f)));
        bones.AddBone(FName("UpperArm_L"), 2, FTransform(FVector(0.0f, 20.0f, 30.0f)));
        bones.AddBone(FName("Hand_L"), 5, FTransform(FVector(0.0f, 40.0f, 0.0f)));
        bones.AddBone(FName("Thigh_L"), 1, FTransform(FVector(0.0f, 10.0f, -10.0f)));
        bones.AddBone(FName("Foot_L"), 7, FTransform(FVector(0.0f, 0.0f, -80.0f)));
        return made;
    }();
    return mesh;
}

void AQTestDamagePawn::PostInitializeComponents()
{
    // Comes before Super, so base initialisation already finds the bones that the body parts name.
    if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetSkeletalMesh(TestMesh());
    Super::PostInitializeComponents();
}

void AQTestDamagePawn::BeginPlay()
{
    Super::BeginPlay();
    // Clients leave here, and so does a pawn that counts as fully spawned once the base BeginPlay
    // has run.
    if (!HasAuthority() || m_finishedSpawning) return;
    m_spawningState = QE_DecidedSpawningState::Runtime;
    SetIsActive();
}

void AQTestDamagePawn::OnBodyPartDamaged(FName startBone, float newHealth, float damageAmount, FVector hitLocation, FVector hitMomentum,
                                         const UQDamageType* damageType)
{
    // The number is the health left, not the damage, and %g drops trailing zeros: 30.0 reads
    // "Damaged Head 30".
    m_events.Add(FString::Printf("Damaged %s %g", *startBone.ToString(), newHealth));
}

void AQTestDamagePawn::OnBodyPartBroken(FName startBone, UStaticMesh* brokenBoneMesh, FName brokenBoneAttachSocket, FVector boneWorldPosition,
                                        FRotator boneWorldRotation, FVector lastHitLocation, FVector lastHitMomentum, FVector additionalMomentum,
                                        FName lastHitBone, const UQDamageType* lastHitDamageType, AActor* damageInstigator)
{
    m_events.Add(FString::Printf("Broken %s", *startBone.ToString()));
    // One entry per Broken event, so index i belongs to the i-th Broken, not to m_events[i].
    m_lastHitBones.Add(lastHitBone);
}

void AQTestDamagePawn::OnBodyPartDismembered(FName startBone, FName attachSocket, FVector boneWorldPosition, FRotator boneWorldRotation,
                                             FVector lastHitLocation, FVector lastHitMomentum, FVector additionalMomentum,
                                             const UQDamageType* lastHitDamageType, TSubclassOf<AActor> spawnableBodyPartBP, UStaticMesh* stumpMesh,
                                             AActor* damageInstigator)
{
    m_events.Add(FString::Printf("Dismembered %s", *startBone.ToString()));
}

void AQTestDamagePawn::OnPlayDying(float Damage, float stability, APawn* InstigatedBy, FVector HitLocation, FVector Momentum, UDamageType* DamageType,
                                   const FHitResult& HitInfo, AActor* DamageCauser)
{
    ++m_onPlayDyingCount;
}

void AQTestDamagePawn::PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser)
{
    ++m_playDyingCount;
    Super::PlayDying(killingDamage, damageEvent, instigatingPawn, damageCauser);
    // Read after Super, so it holds what the base dying code left in m_deathData.
    m_lastDyingMomentum = m_deathData.m_tearOffMomentum;
}

void AQTestDamagePawn::MulticastOnPlayDying_Implementation(float Damage, float stability, APawn* InstigatedBy, FVector HitLocation, FVector Momentum,
                                                           UDamageType* DamageType, FHitResult HitInfo, AActor* DamageCauser)
{
    // Works once: the flag clears itself and the next multicast goes through. The early return
    // skips the base death handling on this copy of the pawn only.
    if (m_missDeathMulticast)
    {
        m_missDeathMulticast = false;
        return;
    }
    Super::MulticastOnPlayDying_Implementation(Damage, stability, InstigatedBy, HitLocation, Momentum, DamageType, HitInfo, DamageCauser);
}

void AQTestDamagePawn::OnDied_Rep_Implementation(AQPlayerController* killerController, AQPlayerController* victimController, UDamageType* DamageType,
                                                 AActor* DamageCauser, float KillingDamage)
{
    ++m_onDiedRepCount;
    m_lastKillerController = killerController;
    Super::OnDied_Rep_Implementation(killerController, victimController, DamageType, DamageCauser, KillingDamage);
}

int32 AQTestDamagePawn::CountEvents(const char* prefix) const
{
    int32 count = 0;
    // "Damaged Head" matches "Damaged Head 30" and "Damaged Head 10" alike, and "Damaged" counts
    // hits on any part.
    for (const FString& event : m_events) count += event.StartsWith(prefix) ? 1 : 0;
    return count;
}

AQTestDamagePlayerPawn::AQTestDamagePlayerPawn(const FObjectInitializer& init)
    : Super(init.SetDefaultSubobjectClass<UQTestFeatsComponent>(FName("FeatsComponent")))
{
}

AQTestDamageGameInfo::AQTestDamageGameInfo(const FObjectInitializer& init) : Super(init)
{
    // ServerPawn() relies on this choice, since its cast gives null for an unrelated pawn class.
    DefaultPawnClass = AQTestDamagePlayerPawn::StaticClass();
}

void AQTestDamageGameInfo::Killed(AController* killer, AController* killedPlayer, APawn* killedPawn, const UDamageType* damageType)
{
    // The entry holds plain pointers and does not keep the actors alive.
    m_kills.Add({killer, killedPlayer, killedPawn, damageType});
    Super::Killed(killer, killedPlayer, killedPawn, damageType);
}

// ---------------------------------------------------------------------------------------------

void FPawnDamageNetTest::SetUp()
{
    FProgressionNetTest::SetUp();
    m_gameModeClass = AQTestDamageGameInfo::StaticClass();
}

void FPawnDamageNetTest::TearDown()
{
    FProgressionNetTest::TearDown();
}

AQTestDamagePawn* FPawnDamageNetTest::SpawnVictim(const FVector& location)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQTestDamagePawn* pawn = ServerWorld()->SpawnActor<AQTestDamagePawn>(AQTestDamagePawn::StaticClass(), location, FRotator::ZeroRotator, params);
    AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    FQS_CharacterDataTableRow row;
    row.m_xpValue = 10.0f;
    // The row goes in before Possess, so the controller has its data when it takes over the pawn.
    controller->SetCharacterData(row);
    controller->Possess(pawn);
    return pawn;
}

AQTestDamagePlayerPawn* FPawnDamageNetTest::ServerPawn(int32 client) const
{
    // The client must already have a player on the server, since the result of ServerPlayer is
    // used directly.
    return Cast<AQTestDamagePlayerPawn>(ServerPlayer(client)->GetPawn());
}

FPointDamageEvent FPawnDamageNetTest::PointHit(float damage, FName bone, UClass* damageType, const FVector& at)
{
    FHitResult hit;
    // The default point, at height 150, lies 50 above the default location of SpawnVictim.
    hit.Location = at;
    hit.ImpactPoint = at;
    hit.BoneName = bone;
    FPointDamageEvent event(damage, hit, FVector(1.0f, 0.0f, 0.0f), damageType);
    return event;
}
