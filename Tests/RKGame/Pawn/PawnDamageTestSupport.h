// What the pawn damage, body-part and death tests share: damage types with the switches the cases
// need, a feats component that records its triggers, an AI pawn with a small skeleton and four
// body parts that records its script events, and the co-op loopback game to run them in.
#pragma once

#include "AI/Pawns/QPawnAI.h"
#include "CoreTypes/QDamageType.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "RKGame/RPG/FeatTestSupport.h"
#include "RPG/QFeatsComponent.h"

class USkeletalMesh;

// ---- damage types --------------------------------------------------------------------------
class UQTestBluntDamageType : public UQDamageType  // resisted, cuts nothing
{
    DECLARE_CLASS(UQTestBluntDamageType, UQDamageType)
public:
    using Super::Super;
};
class UQTestUnresistedDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestUnresistedDamageType, UQDamageType)
public:
    explicit UQTestUnresistedDamageType(const FObjectInitializer& init);
};
class UQTestCutDamageType : public UQDamageType  // cuts limbs and heads
{
    DECLARE_CLASS(UQTestCutDamageType, UQDamageType)
public:
    explicit UQTestCutDamageType(const FObjectInitializer& init);
};
class UQTestHeadCutDamageType : public UQDamageType  // cuts heads only
{
    DECLARE_CLASS(UQTestHeadCutDamageType, UQDamageType)
public:
    explicit UQTestHeadCutDamageType(const FObjectInitializer& init);
};
class UQTestBreakDamageType : public UQDamageType  // breaks limbs
{
    DECLARE_CLASS(UQTestBreakDamageType, UQDamageType)
public:
    explicit UQTestBreakDamageType(const FObjectInitializer& init);
};
class UQTestFireDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestFireDamageType, UQDamageType)
public:
    explicit UQTestFireDamageType(const FObjectInitializer& init);
};

// ---- feats ---------------------------------------------------------------------------------
// One trigger as the feats component heard it.
struct FQTestFeatTrigger
{
    FName m_trigger;
    AActor* m_other = nullptr;
    FName m_damageType;  // the context's DamageType value, none without one
    FName m_resourceName;  // the context's resource value of a resource gain, none without one
    bool m_hadContext = false;  // a raiser without a context passes none
};

class UQTestFeatsComponent : public UQFeatsComponent
{
    DECLARE_CLASS(UQTestFeatsComponent, UQFeatsComponent)
public:
    explicit UQTestFeatsComponent(const FObjectInitializer& init) : Super(init) { TakeTestFeatTables(this); }
    // Records the trigger, then dispatches it to the feats as the component does.
    void HandleFeatTrigger(const FName& triggerName, const QGameplayContextInformation* context, AQPawn* otherPawn) override;
    void RemoveAllFeats() override { ++m_removeAllCount; }
    int32 Count(const char* trigger) const;
    TArray<FQTestFeatTrigger> m_triggers;
    int32 m_removeAllCount = 0;
};

// ---- the pawn ------------------------------------------------------------------------------
// A skeleton of its own: Root > Hip > Spine > Neck > Head, Spine > UpperArm_L > Hand_L,
// Hip > Thigh_L > Foot_L, and the parts
//   0 head      start Head,       zone Head,    health 50 (break 25), kills when dismembered
//   1 left arm  start UpperArm_L, zone LeftArm, health 40 (break 20), needed for left attacks,
//               extended zone bone Foot_L (below the leg's start bone: the arm comes first)
//   2 left leg  start Thigh_L,    zone LeftLeg, health 60 (break 30), needed for walking
//   3 neck      start Neck,       zone Torso,   health 500
class AQTestDamagePawn : public AQPawnAI
{
    DECLARE_CLASS(AQTestDamagePawn, AQPawnAI)
public:
    explicit AQTestDamagePawn(const FObjectInitializer& init);
    void PostInitializeComponents() override;
    // Stands in for a pawn the AI world spawned: active from the start on the server.
    void BeginPlay() override;
    static USkeletalMesh* TestMesh();

    void OnBodyPartDamaged(FName startBone, float newHealth, float damageAmount, FVector hitLocation, FVector hitMomentum,
                           const UQDamageType* damageType) override;
    void OnBodyPartBroken(FName startBone, UStaticMesh* brokenBoneMesh, FName brokenBoneAttachSocket, FVector boneWorldPosition,
                          FRotator boneWorldRotation, FVector lastHitLocation, FVector lastHitMomentum, FVector additionalMomentum,
                          FName lastHitBone, const UQDamageType* lastHitDamageType, AActor* damageInstigator) override;
    void OnBodyPartDismembered(FName startBone, FName attachSocket, FVector boneWorldPosition, FRotator boneWorldRotation,
                               FVector lastHitLocation, FVector lastHitMomentum, FVector additionalMomentum,
                               const UQDamageType* lastHitDamageType, TSubclassOf<AActor> spawnableBodyPartBP, UStaticMesh* stumpMesh,
                               AActor* damageInstigator) override;
    void OnPlayDying(float Damage, float stability, APawn* InstigatedBy, FVector HitLocation, FVector Momentum, UDamageType* DamageType,
                     const FHitResult& HitInfo, AActor* DamageCauser) override;
    void OnKillPawn(AQPawn* victim, const UDamageType* damageType) override { m_kills.Add(victim); }
    void PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser) override;
    // With m_missDeathMulticast, the copy misses the next death multicast (it was not there for it).
    void MulticastOnPlayDying_Implementation(float Damage, float stability, APawn* InstigatedBy, FVector HitLocation, FVector Momentum,
                                             UDamageType* DamageType, FHitResult HitInfo, AActor* DamageCauser) override;
    void OnDied_Rep_Implementation(AQPlayerController* killerController, AQPlayerController* victimController, UDamageType* DamageType,
                                   AActor* DamageCauser, float KillingDamage) override;

    UQTestFeatsComponent* Feats() const { return Cast<UQTestFeatsComponent>(FindComponentByClass<UQFeatsComponent>()); }
    int32 CountEvents(const char* prefix) const;
    bool m_missDeathMulticast = false;
    int32 m_onDiedRepCount = 0;
    AQPlayerController* m_lastKillerController = nullptr;

    // "Damaged Head 30", "Broken UpperArm_L", "Dismembered Thigh_L", in order
    TArray<FString> m_events;
    TArray<FName> m_lastHitBones;  // of the broken events
    TArray<AQPawn*> m_kills;
    int32 m_playDyingCount = 0;
    int32 m_onPlayDyingCount = 0;
    FVector m_lastDyingMomentum = FVector::ZeroVector;
    float m_lastDyingStability = 0.0f;
};

// A player pawn that records its feats.
class AQTestDamagePlayerPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestDamagePlayerPawn, AQPawnPlayer)
public:
    explicit AQTestDamagePlayerPawn(const FObjectInitializer& init);
    void OnKillPawn(AQPawn* victim, const UDamageType* damageType) override { m_kills.Add(victim); }
    UQTestFeatsComponent* Feats() const { return Cast<UQTestFeatsComponent>(FindComponentByClass<UQFeatsComponent>()); }
    bool ApplyStabilityDamage(float stabilityDamage, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                              const UQDamageType* damageType) override
    {
        m_stabilityShotDirections.Add(shotDirection);
        return Super::ApplyStabilityDamage(stabilityDamage, damageCauser, hitLocation, shotDirection, damageType);
    }
    TArray<AQPawn*> m_kills;
    TArray<FVector> m_stabilityShotDirections;
};

// The co-op game mode with those player pawns; it records the kills it hears of.
class AQTestDamageGameInfo : public AQTestGameInfoCoop
{
    DECLARE_CLASS(AQTestDamageGameInfo, AQTestGameInfoCoop)
public:
    explicit AQTestDamageGameInfo(const FObjectInitializer& init);
    void Killed(AController* killer, AController* killedPlayer, APawn* killedPawn, const UDamageType* damageType) override;
    bool PreventDeath(APawn* killedPawn, AController* killer, const UDamageType* damageType, AActor* damageCauser) override { return m_preventDeath; }
    bool m_preventDeath = false;
    struct FKill
    {
        AController* m_killer;
        AController* m_killedPlayer;
        APawn* m_killedPawn;
        const UDamageType* m_damageType;
    };
    TArray<FKill> m_kills;
};

class FPawnDamageNetTest : public FProgressionNetTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    AQTestDamageGameInfo* DamageGameMode() const { return Cast<AQTestDamageGameInfo>(GameMode()); }
    // A test pawn under an AI controller, on the zombie team, at the location.
    AQTestDamagePawn* SpawnVictim(const FVector& location = FVector(500.0f, 0.0f, 100.0f));
    AQTestDamagePlayerPawn* ServerPawn(int32 client) const;
    // A point hit on a bone along +X, with the event's stability marker left at -1.
    static FPointDamageEvent PointHit(float damage, FName bone, UClass* damageType, const FVector& at = FVector(500.0f, 0.0f, 150.0f));
};
