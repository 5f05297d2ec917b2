/*
 * Turns a chosen ledge into a start record, runs the climb from it and keeps the ledge marked as
 * occupied until the trait finishes. Player and AI starts build different records but meet in
 * StartClimb, which activates first and marks the ledge only on success. A client's record is
 * checked by AcceptClientStart, and on the server OnActivateTrait rebuilds it from the ledge it
 * names, so the sender's own targets are dropped. The mark is a weak pointer that network clients
 * neither set nor clear.
 */
#include "Trait/QTrait_ClimbLedge.h"

#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "Animation/AnimMontage.h"
#include "Components/CapsuleComponent.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/RemoteFunction.h"
#include "Pawn/Component/QClimbDetectionComponent.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Trait/QTrait_AimAssistRanged.h"

DEFINE_LOG_CATEGORY(LogQLedgeClimb);

IMPLEMENT_STRUCT(FQS_LedgeClimbAnimData, "/Script/RKGame")
IMPLEMENT_ENUM(QE_WindowClimbMode, "/Script/RKGame", QWCM_Normal, QWCM_LowToLow, QWCM_LowToHigh, QWCM_HighToLow, QWCM_MAX)
IMPLEMENT_CLASS(UQTrait_ClimbLedge, "/Script/RKGame", CLASS_Config)

void FQS_LedgeClimbAnimData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_animMontage", &FQS_LedgeClimbAnimData::m_animMontage, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_animIntoOffset", &FQS_LedgeClimbAnimData::m_animIntoOffset, CPF_Edit | CPF_BlueprintVisible);
}

UQTrait_ClimbLedge::UQTrait_ClimbLedge(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_ClimbLedge");
}

void UQTrait_ClimbLedge::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_ClimbLedge;
    constexpr EPropertyFlags Edit = CPF_Edit | CPF_BlueprintVisible | CPF_Protected;
    c.Property("m_minZHeightForHighClimbTypeStart", &T::m_minZHeightForHighClimbTypeStart, Edit);
    c.Property("m_minZHeightForHighClimbTypeEnd", &T::m_minZHeightForHighClimbTypeEnd, Edit);
    c.Property("m_minPawnOffset", &T::m_minPawnOffset, Edit);
    c.Property("m_lowToLowVariations", &T::m_lowToLowVariations, Edit);
    c.Property("m_lowToHighVariations", &T::m_lowToHighVariations, Edit);
    c.Property("m_HighToLowVariations", &T::m_HighToLowVariations, Edit);
    c.Property("m_occupiedClimbedLedge", &T::m_occupiedClimbedLedge, CPF_Transient | CPF_Protected);
    c.Property("m_climbStartTolerance", &T::m_climbStartTolerance, CPF_Edit | CPF_Config);
    c.Function("GetClimbTargetTransform", &T::GetClimbTargetTransform, FUNC_BlueprintCallable);
    c.Function("StartLedgeClimb", &T::StartLedgeClimb, FUNC_BlueprintCallable);
    c.Function("StartClimbLedgeAI", &T::StartClimbLedgeAI, FUNC_BlueprintCallable);
    c.Function("ClearAndUnoccupyLedge", &T::ClearAndUnoccupyLedge, FUNC_BlueprintCallable);
    c.Function("GetAnimationVariationArray", &T::GetAnimationVariationArray, FUNC_BlueprintCallable);
}

bool UQTrait_ClimbLedge::IsNetworkClient() const
{
    // Without a world the answer is false, so marking and releasing a ledge still go ahead.
    const UWorld* world = GetWorld();
    return world && world->GetNetMode() == NM_Client;
}

// ---- geometry -------------------------------------------------------------------------------------

FVector UQTrait_ClimbLedge::GetClimbTargetTransform(UQLedgeTaggingComponent* ledgeComp) const
{
    const AQPawnPlayer* pawn = Cast<AQPawnPlayer>(GetTraitPawn());
    if (!pawn || !ledgeComp)
    {
        UE_LOG(LogQLedgeClimb, Error, "UQTrait_ClimbLedge::GetClimbTargetTransform: %s", !ledgeComp ? "no ledge" : "the trait's pawn is no player pawn");
        return ledgeComp ? ledgeComp->GetComponentLocation() : FVector::ZeroVector;
    }
    const FVector ledge = ledgeComp->GetComponentLocation();
    const FQuat rotation = ledgeComp->GetComponentQuat();
    const FVector origin = pawn->GetActorLocation();
    // The length of 100 cancels out in the crossing point below; it only scales the parallel test,
    // which then catches nothing but views almost exactly along the ledge.
    const FVector direction = pawn->GetActorQuat().GetAxisX() * 100.0f;
    const FVector normal = rotation.GetAxisX();
    const float along = FVector::DotProduct(normal, direction);
    // a pawn looking along the ledge never meets its plane: take the ledge's middle
    if (FMath::Abs(along) <= KINDA_SMALL_NUMBER) return ledge;
    // Crosses the view line with the ledge's plane. With the ledge at the origin facing +X and the
    // pawn at (-300, 40) looking along +X, along is 100, t is 3 and the crossing lies at Y 40.
    const float t = FVector::DotProduct(normal, ledge - origin) / along;
    FVector offset = origin + direction * t - ledge;
    // Drops the height difference, so that for an upright ledge the result stays at the ledge's
    // height and not at the pawn's.
    offset.Z = 0.0f;
    FVector local = rotation.UnrotateVector(offset);
    float clamp = ledgeComp->GetExtent().Y - FMath::Max(m_minPawnOffset, 0.0f);
    // A ledge shorter than both margins leaves no room to move: an extent of 40 with a margin of
    // 50 gives -10, which becomes 0 and puts the climb at the middle. The negated test also turns
    // a NaN into 0.
    if (!(clamp > 0.0f)) clamp = 0.0f;
    // With an extent of 100 and a margin of 50 the limit is 50: a crossing at Y 40 stays, one at Y
    // 80 moves to 50.
    local.Y = FMath::Clamp(local.Y, -clamp, clamp);
    return ledge + rotation.RotateVector(local);
}

// ---- animation variations -------------------------------------------------------------------------

TArray<FQS_LedgeClimbAnimData>& UQTrait_ClimbLedge::GetAnimationVariationArray(QE_WindowClimbMode mode)
{
    switch (mode)
    {
    case QWCM_LowToHigh: return m_lowToHighVariations;
    case QWCM_HighToLow: return m_HighToLowVariations;
    default: return m_lowToLowVariations;
    }
}

FVector UQTrait_ClimbLedge::GetAnimationIntoOffset(QE_WindowClimbMode mode, int32 index)
{
    const TArray<FQS_LedgeClimbAnimData>& variations = GetAnimationVariationArray(mode);
    // StartClimbLedgeAI passes index 0 even for a mode without variations, so an empty array ends
    // here and the AI climb goes on with no offset.
    if (!variations.IsValidIndex(index))
    {
        UE_LOG(LogQLedgeClimb, Warning, "UQTrait_ClimbLedge::GetAnimationIntoOffset: %s has no climb variation %d for mode %d", *GetName(), index,
               static_cast<int32>(mode));
        return FVector::ZeroVector;
    }
    return variations[index].m_animIntoOffset;
}

QE_WindowClimbMode UQTrait_ClimbLedge::GetClimbMode(float nearHeight, float farHeight) const
{
    // A height equal to its limit counts as high. With both limits at 120, heights of 90 near and
    // 150 far give QWCM_LowToHigh, and 120 near and 60 far give QWCM_HighToLow.
    const bool lowStart = nearHeight < m_minZHeightForHighClimbTypeStart;
    const bool lowEnd = farHeight < m_minZHeightForHighClimbTypeEnd;
    if (lowStart) return lowEnd ? QWCM_LowToLow : QWCM_LowToHigh;
    return lowEnd ? QWCM_HighToLow : QWCM_Normal;
}

// ---- starting -------------------------------------------------------------------------------------

UQLedgeTaggingComponent* UQTrait_ClimbLedge::FindLedge(const FQS_TraitExecutionData& data)
{
    // Both parts are needed: the name is compared only with the components of this one actor, so a
    // component of the same name on another actor can not match.
    if (!data.m_actorParam1 || data.m_nameParam1.IsNone()) return nullptr;
    for (UActorComponent* component : data.m_actorParam1->GetComponents())
        if (UQLedgeTaggingComponent* ledge = Cast<UQLedgeTaggingComponent>(component); ledge && ledge->GetFName() == data.m_nameParam1) return ledge;
    return nullptr;
}

// Callers check the ledge first, as it is used here without a test. The direction depends on where
// this machine has the pawn, so the server's rebuilt record can face another way than the
// client's.
FQS_TraitExecutionData UQTrait_ClimbLedge::MakePlayerClimbData(UQLedgeTaggingComponent* ledgeComp) const
{
    FQS_TraitExecutionData data;
    const AQPawn* pawn = GetTraitPawn();
    data.m_vecParam1 = ledgeComp->GetComponentLocation();
    data.m_rotParam1 = ledgeComp->DetermineClimbDirection(pawn ? pawn->GetActorLocation() : FVector::ZeroVector);
    data.m_actorParam1 = ledgeComp->GetOwner();
    // the component travels by name: the actor alone does not say which of its ledges
    data.m_nameParam1 = ledgeComp->GetFName();
    return data;
}

bool UQTrait_ClimbLedge::StartClimb(UQLedgeTaggingComponent* ledgeComp, FQS_TraitExecutionData& data)
{
    // Marking after the activation keeps a failed start from leaving the ledge occupied. On a
    // network client the mark is skipped and the server sets it in OnActivateTrait.
    if (!ActivateTrait(data)) return false;
    OccupyLedge(ledgeComp);
    return true;
}

bool UQTrait_ClimbLedge::StartLedgeClimb(UQLedgeTaggingComponent* ledgeComp)
{
    // The owner is required because the record names the ledge through its actor.
    if (!GetTraitPawn() || !ledgeComp || !ledgeComp->GetOwner())
    {
        UE_LOG(LogQLedgeClimb, Error, "UQTrait_ClimbLedge::StartLedgeClimb: %s", !GetTraitPawn() ? "no pawn" : "no ledge");
        return false;
    }
    FQS_TraitExecutionData data = MakePlayerClimbData(ledgeComp);
    return StartClimb(ledgeComp, data);
}

bool UQTrait_ClimbLedge::StartClimbLedgeAI(UQLedgeTaggingComponent* ledgeComp)
{
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn || !ledgeComp || !ledgeComp->GetOwner())
    {
        UE_LOG(LogQLedgeClimb, Error, "UQTrait_ClimbLedge::StartClimbLedgeAI: %s", !pawn ? "no pawn" : "no ledge");
        return false;
    }
    const FVector at = pawn->GetActorLocation();
    float nearHeight = 0.0f, farHeight = 0.0f;
    ledgeComp->GetHeightsForClimber(at, nearHeight, farHeight);
    const QE_WindowClimbMode mode = GetClimbMode(nearHeight, farHeight);
    const int32 count = GetAnimationVariationArray(mode).Num();
    // Scales the random number to the array: 16384 with 3 variations gives 1.5 and so index 1. The
    // minimum keeps the index valid should Rand return 32768 or more.
    const int32 index = count > 0 ? FMath::Min(static_cast<int32>(static_cast<float>(FMath::Rand()) / 32768.0f * static_cast<float>(count)), count - 1) : 0;

    const FRotator rotation = ledgeComp->DetermineClimbDirection(at);
    const FVector ledge = ledgeComp->GetComponentLocation();
    const FVector into = GetAnimationIntoOffset(mode, index);
    const UCapsuleComponent* capsule = pawn->GetCapsuleComponent();
    const float halfHeight = capsule ? capsule->GetScaledCapsuleHalfHeight() : 0.0f;

    FQS_TraitExecutionData data;
    data.m_vecParam1 = ledge + rotation.RotateVector(into);
    // The start point takes the variation's forward offset but not its sideways one. With the
    // ledge at Z 200, a near height of 100 and a half height of 90 it lies at Z 190, which is the
    // capsule's centre when it stands on a floor at 100.
    data.m_vecParam2 = ledge + rotation.RotateVector(FVector(into.X, 0.0f, halfHeight - nearHeight));
    data.m_floatParam1 = rotation.Yaw;
    // The index means nothing without the mode stored next to it, since each lookup picks the
    // array by mode first.
    data.m_intParam1 = index;
    data.m_byteParam1 = static_cast<uint8>(mode);
    data.m_actorParam1 = ledgeComp->GetOwner();
    data.m_nameParam1 = ledgeComp->GetFName();
    return StartClimb(ledgeComp, data);
}

void UQTrait_ClimbLedge::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    Super::ApplyTraitExecutionData(data);
    // an AI climb walks to its start point on the near side first, facing the climb's yaw (a player
    // record carries the rotation itself and no start point)
    if (!data.m_vecParam2.IsZero()) m_targetLocation = data.m_vecParam2;
    // The two yaws can be added because a record fills only one of them: the player's uses
    // m_rotParam1, the AI's m_floatParam1. Pitch and roll are left at zero to keep the pawn
    // upright.
    m_targetRotation = FRotator(0.0f, data.m_rotParam1.Yaw + data.m_floatParam1, 0.0f);
}

void UQTrait_ClimbLedge::OnActivateTrait(FQS_TraitExecutionData& data)
{
    Super::OnActivateTrait(data);
    UQLedgeTaggingComponent* ledge = FindLedge(data);
    // A record whose ledge is not found on this machine stops here, before ActivatedTrait and
    // before any ledge is marked.
    if (!ledge) return;
    AQPawn* pawn = GetTraitPawn();
    // The authority test limits the rebuild to the server; the client that created the record
    // keeps its own targets.
    const bool fromClient = data.m_createdOnClient && pawn && pawn->HasAuthority();
    if (fromClient)
    {
        // the server climbs to the ledge's own targets, whatever the sender computed
        FQS_TraitExecutionData own = MakePlayerClimbData(ledge);
        own.m_createdOnClient = data.m_createdOnClient;
        own.m_startResult = data.m_startResult;
        // The caller's record, the stored copy and the movement targets are replaced together,
        // since the base call above has already worked with the sender's values.
        data = own;
        m_traitExecutionData = own;
        ApplyTraitExecutionData(own);
    }
    ActivatedTrait();
    // A client's start does not pass through StartClimb on the server, so the ledge is marked
    // here. Other starts are left to StartClimb, which keeps OnStartClimbing from being called
    // twice.
    if (fromClient) OccupyLedge(ledge);
}

// ---- the occupied ledge ---------------------------------------------------------------------------

UQLedgeTaggingComponent* UQTrait_ClimbLedge::GetOccupiedClimbedLedge() const
{
    return m_occupiedClimbedLedge.Get();
}

bool UQTrait_ClimbLedge::IsClimbingLedge(const UQLedgeTaggingComponent* ledgeComp) const
{
    // On a network client this is false, because OccupyLedge sets no mark there.
    return m_state != QTS_Stopped && ledgeComp && m_occupiedClimbedLedge.Get() == ledgeComp;
}

void UQTrait_ClimbLedge::OccupyLedge(UQLedgeTaggingComponent* ledgeComp)
{
    if (IsNetworkClient()) return;
    if (!ledgeComp)
    {
        UE_LOG(LogQLedgeClimb, Error, "UQTrait_ClimbLedge::OccupyLedge: no ledge");
        return;
    }
    // Set before the ledge is told, so that anything it asks of this trait during OnStartClimbing
    // already sees the mark.
    m_occupiedClimbedLedge = ledgeComp;
    ledgeComp->OnStartClimbing(GetTraitPawn());
}

void UQTrait_ClimbLedge::ClearAndUnoccupyLedge()
{
    if (IsNetworkClient()) return;
    UQLedgeTaggingComponent* ledge = m_occupiedClimbedLedge.Get();
    // Cleared before the ledge is told, so a nested or repeated call finds no mark and
    // OnStopClimbing runs once per mark. A ledge destroyed during the climb reads as null and is
    // skipped.
    m_occupiedClimbedLedge.Reset();
    if (ledge) ledge->OnStopClimbing(GetTraitPawn());
}

void UQTrait_ClimbLedge::OnTraitFinished()
{
    // Releases the ledge first, so it is already free when the base class finishes the trait.
    // Without a marked ledge this does nothing.
    ClearAndUnoccupyLedge();
    Super::OnTraitFinished();
}

// ---- client starts --------------------------------------------------------------------------------

bool UQTrait_ClimbLedge::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    // The first check that fails gives the reason and the later ones do not run. The null test
    // therefore has to stay ahead of the checks that use the ledge, and the budget comes last so
    // that a start refused for another reason costs the player nothing.
    const UQLedgeTaggingComponent* ledge = FindLedge(data);
    FString reason;
    if (!IsClimbingPlayersPawn(pawn))
        reason = "concerns no player's pawn";
    else if (!IsCallerPawnsPlayer(caller, pawn))
        reason = FString::Printf("asked by %s, not the player who controls it", caller ? *caller->GetName() : TEXT("None"));
    else if (!ledge)
        reason = "names no ledge";
    else if (!ledge->IsUsableByPlayer())
        reason = FString::Printf("names ledge %s, which players may not use", *ledge->GetName());
    else if (!IsWithinClimbReach(pawn, ledge->Bounds.GetBox(), m_climbStartTolerance))
        reason = FString::Printf("names ledge %s, out of the pawn's reach", *ledge->GetName());
    else if (!UQTrait_AimAssistRanged::HasLineOfSight(pawn, ledge->GetOwner()))
        reason = FString::Printf("names ledge %s, which the pawn can not see", *ledge->GetName());
    else if (!TakeClimbStartBudget(pawn))
        reason = "beyond the climbs a player may start per second";
    if (reason.IsEmpty()) return true;
    return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("ledge climb of %s %s", *pawn->GetName(), *reason), &LogQLedgeClimb);
}

bool UQTrait_ClimbLedge::IsClimbingPlayersPawn(const AQPawn* pawn)
{
    return pawn && Cast<APlayerController>(pawn->GetController()) != nullptr;
}

bool UQTrait_ClimbLedge::TakeClimbStartBudget(const AQPawn* pawn)
{
    AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    // A pawn without an AQPlayerController has no budget to draw on and passes, so this is no test
    // of who controls the pawn; IsClimbingPlayersPawn does that.
    return !controller || controller->TakeClimbStartBudget();
}

bool UQTrait_ClimbLedge::IsWithinClimbReach(const AQPawn* pawn, const FBox& target, float tolerance)
{
    if (!pawn || !target.IsValid) return false;
    // A negative tolerance counts as zero, so the setting can widen the reach but not shrink it.
    const float reach = UQClimbDetectionComponent::GetSearchReachOf(pawn) + FMath::Max(tolerance, 0.0f);
    // Measures to the nearest point of the box, so a long ledge is in reach when any part of it
    // is. A search reach of 150 with a tolerance of 200 allows 350: eyes 300 away pass, as 90000
    // is below 122500.
    return target.ComputeSquaredDistanceToPoint(pawn->GetPawnViewLocation()) <= reach * reach;
}
