/*
 * Builds one FQAIVisionData per update and tests the zone's candidates against it, with the
 * cheaper checks ahead of the line trace. A close check can accept a candidate by itself;
 * otherwise cone, distance and trace must all agree. Results go to the target list, whose room for
 * new entries is read again after each sighting, since it decides whether candidates other than
 * players may still be added. DoVisionCheck uses the same cone and trace test without filing
 * anything, and ReceiveSharedTarget files a target without any sight test. Everything depends on
 * the controller cached at registration or activation.
 */
#include "AI/Sensors/QAISensorVisionComponent.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorldZone.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Stats/Stats.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAISensorVisionComponent, "/Script/RKGame", CLASS_None)

bool UQAISensorVisionComponent::s_debugVision = false;
uint64 UQAISensorVisionComponent::s_traceCount = 0;

namespace
{
// The world time of the last negative-range warning, for the whole process.
float GVisionRangeWarningTime = -3.4028235e38f;

// Degrees between two directions (each normalised; zero vectors give 90).
float VisionAngleBetween(const FVector& a, const FVector& b)
{
    // Rounding can take the product of two unit vectors slightly past 1; the clamp keeps it within
    // the range of Acos.
    const float dot = FMath::Clamp(FVector::DotProduct(a.GetSafeNormal(), b.GetSafeNormal()), -1.0f, 1.0f);
    return FMath::RadiansToDegrees(FMath::Acos(dot));
}
}  // namespace

UQAISensorVisionComponent::UQAISensorVisionComponent(const FObjectInitializer& init) : Super(init)
{
    bAutoActivate = true;
    PrimaryComponentTick.bCanEverTick = false;
    PrimaryComponentTick.bStartWithTickEnabled = false;
}

void UQAISensorVisionComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maxFallbackDistForDotCheck2D", &UQAISensorVisionComponent::m_maxFallbackDistForDotCheck2D, CPF_Edit);
    c.Property("m_controller", &UQAISensorVisionComponent::m_controller, CPF_Transient);
}

void UQAISensorVisionComponent::OnRegister()
{
    Super::OnRegister();
    CacheOwnerData();
}

void UQAISensorVisionComponent::OnUnregister()
{
    Super::OnUnregister();
    ClearOwnerData();
}

void UQAISensorVisionComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    // Deactivate drops the controller, so it has to be fetched again here.
    CacheOwnerData();
}

void UQAISensorVisionComponent::Deactivate()
{
    Super::Deactivate();
    ClearOwnerData();
}

void UQAISensorVisionComponent::CacheOwnerData()
{
    m_controller = Cast<AQAIController>(GetOwner());
}

void UQAISensorVisionComponent::ClearOwnerData()
{
    m_controller = nullptr;
    // The offset is cleared along with the controller, so that a lean out of cover does not shift
    // the eyes after the next activation.
    m_visionOffset = FVector::ZeroVector;
}

FVector UQAISensorVisionComponent::GetVisionTargetPoint(const APawn* pawn)
{
    if (!pawn) return FVector::ZeroVector;
    if (const ACharacter* character = Cast<ACharacter>(pawn))
    {
        // a mesh without the bone aims at the top of the capsule
        static const FName HeadBone("Head");
        const USkeletalMeshComponent* mesh = character->GetMesh();
        if (mesh && mesh->GetBoneIndex(HeadBone) != INDEX_NONE)
        {
            const FVector head = mesh->GetBoneLocation(HeadBone);
            // A head position of exactly zero is taken as no usable position, and the capsule
            // decides instead.
            if (!head.IsZero()) return head;
        }
        const UCapsuleComponent* capsule = character->GetCapsuleComponent();
        // A pawn at height 100 with a half height of 88 gives a point at height 188; without a
        // capsule the plain location is used.
        return pawn->GetActorLocation() + FVector(0.0f, 0.0f, capsule ? capsule->GetScaledCapsuleHalfHeight() : 0.0f);
    }
    return pawn->GetActorLocation();
}

bool UQAISensorVisionComponent::GetVisionData(FQAIVisionData& outData) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIVision GetVisionData", QSTAT_QAIVisionGetVisionData, STATGROUP_QAI);
    AQPawnAI* aiPawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    const FQS_CharacterDataTableRow* row = m_controller ? m_controller->GetCharacterData() : nullptr;
    // Fails before anything is written, so on false outData still holds what the caller put there.
    if (!aiPawn || !row) return false;
    outData.m_eyeLocation = GetVisionTargetPoint(aiPawn) + m_visionOffset;
    const USceneComponent* root = aiPawn->GetRootComponent();
    outData.m_viewDirection = root ? root->GetForwardVector() : aiPawn->GetActorForwardVector();
    float range = m_controller->GetVisionRange();
    aiPawn->InvolveVisionRangeModifier(range);
    outData.m_visionRange = range;
    // A special action replaces only the angle of the wide cone; the close range and angle stay
    // those of the row.
    outData.m_visionAngle = aiPawn->m_specialAction != QAISA_NoAction ? m_controller->GetSpecialActionVisionAngle() : row->m_visionAngle;
    outData.m_closeRange = row->m_visionRangeClose;
    outData.m_closeAngle = row->m_visionAngleClose;
    return true;
}

void UQAISensorVisionComponent::UpdateVision()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIVision Update Vision Total", QSTAT_QAIVisionUpdateTotal, STATGROUP_QAI);
    AQPawnAI* aiPawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    if (!aiPawn || !aiPawn->m_finishedSpawning) return;
    checkf(GetOwner() != nullptr, "owner");
    checkf(GetWorld() != nullptr, "world");
    const AQAIWorldZone* zone = AQAIWorldZone::GetInstance(this);
    // a world set up without a zone (tests, tools) has nothing to be seen
    if (!zone) return;
    UQAITargetListComponent* list = GetTargetList();
    FQAIVisionData data;
    if (!list || !GetVisionData(data)) return;
    // the zone's own list, not a copy; walked by index in case an update refiles a target
    const TArray<TWeakObjectPtr<AActor>>& candidates = zone->GetAttackTargetsForTeam(static_cast<int32>(aiPawn->GetTeamIndex()));
    // The flag starts true when the list has no room, which limits new entries to players from the
    // first candidate on.
    UpdateHostileTargets(candidates, !list->CouldCreateTarget(), data);
}

void UQAISensorVisionComponent::UpdateHostileTargets(const TArray<TWeakObjectPtr<AActor>>& candidates, bool onlyPlayerTargets, const FQAIVisionData& data)
{
    UQAITargetListComponent* list = GetTargetList();
    const UWorld* world = GetWorld();
    for (int32 i = 0; i < candidates.Num(); ++i)
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAIVision UpdateHostileTarget", QSTAT_QAIVisionUpdateHostileTarget, STATGROUP_QAI);
        AActor* actor = candidates[i].Get();
        if (!actor) continue;
        // Looked up before the sight tests, because an actor already listed is handled even with a
        // full list and has to be told when it is out of sight.
        FQAITarget* target = list->GetTargetByActorSearch(actor);
        // a full list still refreshes what it holds and always takes players
        if (!target && onlyPlayerTargets && !actor->GetQPlayerController()) continue;
        // An invalid actor is passed over entirely: its entry, if there is one, is neither
        // refreshed nor marked as not visible.
        if (!list->IsValidTarget(actor)) continue;
        // The close check comes first, and its success saves the trace. A close range or close
        // angle of 0 switches close sight off.
        const bool seen = (data.m_closeRange > 0.0f && data.m_closeAngle > 0.0f && VisionCloseCheck(data, actor)) || DoVisionTraceInternal(data, actor);
        // The flag goes in by reference and changes for the rest of the loop. With room for one
        // more entry, a first new enemy takes it, and a second one that is not a player is then
        // skipped above without a sight test.
        if (seen) UpdateVisionResult(actor, target, onlyPlayerTargets);
        else if (target) target->UpdateNotVisible(world->GetTimeSeconds());
    }
}

bool UQAISensorVisionComponent::VisionCloseCheck(FQAIVisionData data, AActor* actor) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIVision VisionClose Check", QSTAT_QAIVisionCloseCheck, STATGROUP_QAI);
    const USceneComponent* root = actor ? actor->GetRootComponent() : nullptr;
    const AQPawnAI* aiPawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    if (!root || !aiPawn) return false;
    const FVector p = root->GetComponentLocation();
    // The close angle is compared directly, while the wide cone halves its own: 60 here means 60
    // degrees to each side, but a vision angle of 60 means 30.
    if (VisionAngleBetween(data.m_viewDirection, p - data.m_eyeLocation) > data.m_closeAngle) return false;
    // Works on the by-value copy, so what one pawn's modifier does to the range does not carry
    // over to the next candidate. It has to come before the distance test that uses it.
    if (AQPawn* pawn = Cast<AQPawn>(actor)) pawn->InvolveVisibilityModifier(data.m_closeRange);
    if (FVector::DistSquared(data.m_eyeLocation, p) > FMath::Square(data.m_closeRange)) return false;
    FVector hitPoint;
    float hitParameter = 0.0f;
    // A hit along the navigation mesh means the way is blocked, so the target does not count as
    // seen close by. The wide check may still accept it.
    return !aiPawn->RaycastAlongNavMeshTo(p, hitPoint, hitParameter);
}

bool UQAISensorVisionComponent::DoVisionTraceInternal(FQAIVisionData data, AActor* actor) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIVision Do Vision Trace Internal", QSTAT_QAIVisionTraceInternal, STATGROUP_QAI);
    const UWorld* world = GetWorld();
    if (!actor || !world || !m_controller) return false;
    AQPawn* pawn = Cast<AQPawn>(actor);
    FVector targetPoint = FVector::ZeroVector;
    // Pawns are aimed at by the head point, as the AI's own eyes are; for other actors the
    // controller supplies the point.
    if (pawn) targetPoint = GetVisionTargetPoint(pawn);
    else m_controller->GetFocusLocationFrom(actor, targetPoint);
    if (s_debugVision)
    {
        DrawDebugSphere(world, data.m_eyeLocation, 12.0f, 12, FColor::Red, false, -1.0f);
        DrawDebugLine(world, data.m_eyeLocation, targetPoint, FColor(64, 64, 64), false, 0.05f, 2);
    }
    const FVector d = targetPoint - data.m_eyeLocation;
    const float d2 = d.SizeSquared();
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAIVision Dot Check", QSTAT_QAIVisionDotCheck, STATGROUP_QAI);
        // The cone is compared by cosine, which saves an Acos per target. An angle of 90 gives cos
        // 45 = 0.707; a target 50 degrees off has 0.643 and is rejected.
        const float cosHalfAngle = FMath::Cos(data.m_visionAngle * 0.5f * PI / 180.0f);
        // Near the eyes a small height difference already makes a steep angle. A target 100 ahead
        // and 100 below a level view is 141 away, under the default 150: in 3D its dot is 0.707
        // and fails a cone of 60 (0.866), while flattened it is 1 and passes.
        const float dot = d2 >= FMath::Square(m_maxFallbackDistForDotCheck2D)
                              ? FVector::DotProduct(d.GetSafeNormal(), data.m_viewDirection)
                              : FVector::DotProduct(d.GetSafeNormal2D(), data.m_viewDirection.GetSafeNormal2D());
        if (dot < cosHalfAngle) return false;
    }
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAIVision Distance Check", QSTAT_QAIVisionDistanceCheck, STATGROUP_QAI);
        if (pawn) pawn->InvolveVisibilityModifier(data.m_visionRange);
        // Must come before the squared comparison, where a range of -500 would turn into 250000
        // and count as a valid 500. The negated form also catches a value that is not a number.
        if (!(data.m_visionRange >= 0.0f))
        {
            const float now = world->GetTimeSeconds();
            // The time is shared by all vision sensors, so many affected AI together log at most
            // one warning in five seconds; the very low start value lets the first one through.
            if (now - GVisionRangeWarningTime >= 5.0f)
            {
                GVisionRangeWarningTime = now;
                const AActor* ownPawn = m_controller->GetPawn();
                UE_LOG(LogQAI, Warning, "Vision Range dropped below 0.0f. AI: %s TargetActor: %s", ownPawn ? *ownPawn->GetName() : TEXT("None"),
                       *actor->GetName());
            }
            return false;
        }
        if (d2 > FMath::Square(data.m_visionRange)) return false;
    }
    DECLARE_SCOPE_CYCLE_COUNTER("QAIVision Trace Check", QSTAT_QAIVisionTraceCheck, STATGROUP_QAI);
    // the tag is looked up once; the parameters are built once per pawn instead of once per ray
    static const FName LineOfSightTag("LineOfSight");
    const APawn* ownPawn = m_controller->GetPawn();
    // The parameters ignore the own pawn, so they are rebuilt when the controller has another one.
    // The flag covers the first call with a null pawn, where the pointers would already match.
    if (m_lineOfSightParamsPawn != ownPawn || !m_hasLineOfSightParams)
    {
        m_lineOfSightParams = FCollisionQueryParams(LineOfSightTag, false, ownPawn);
        m_lineOfSightParamsPawn = ownPawn;
        m_hasLineOfSightParams = true;
    }
    const FCollisionQueryParams& params = m_lineOfSightParams;
    FHitResult hit;
    ++s_traceCount;
    if (!world->LineTraceSingleByChannel(hit, data.m_eyeLocation, targetPoint, ECC_Visibility, params)) return true;
    // The trace ends at a point on the target, so it may well hit the target itself; only a hit on
    // something else blocks the view.
    return hit.GetActor() == actor;
}

bool UQAISensorVisionComponent::DoVisionCheck(AActor* actor)
{
    FQAIVisionData data;
    if (!actor || !GetVisionData(data)) return false;
    // The close check is left out, so an actor that UpdateVision accepts only through
    // VisionCloseCheck gives false here.
    return DoVisionTraceInternal(data, actor);
}

void UQAISensorVisionComponent::UpdateVisionResult(AActor* actor, FQAITarget* target, bool& inOutOnlyPlayerTargets)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIVision UpdateVisionResult", QSTAT_QAIVisionUpdateResult, STATGROUP_QAI);
    UQAITargetListComponent* list = GetTargetList();
    const USceneComponent* root = actor->GetRootComponent();
    const FVector p = root ? root->GetComponentLocation() : actor->GetActorLocation();
    const bool onlyPlayersBefore = inOutOnlyPlayerTargets;
    if (!target) target = list->GetAndCreateTarget(actor, false);
    if (target)
    {
        target->UpdateFromVision(GetWorld()->GetTimeSeconds(), p);
        // Read again after each success, as a new entry may have used the last free place.
        inOutOnlyPlayerTargets = !list->CouldCreateTarget();
        return;
    }
    // Reached only when the list gave no entry for an actor that had passed the tests in
    // UpdateHostileTargets; the message records the flag as it was before the attempt.
    ensureMsgf(target != nullptr,
               "Invalid target when trying to create one. This is not expected. Do not request a vision test, when we cannot create a target for it. "
               "TargetActor Name : %s. canCreateOnlyPlayerTargets: %s. couldCreateTargetCHeck: %s",
               *actor->GetName(), onlyPlayersBefore ? TEXT("true") : TEXT("false"), list->CouldCreateTarget() ? TEXT("true") : TEXT("false"));
}

void UQAISensorVisionComponent::ReceiveSharedTarget(AQPawn* sharer, float range, AActor* target)
{
    if (!(range > 0.0f) || !sharer || !target || !m_controller) return;
    const APawn* ownPawn = m_controller->GetPawn();
    UQAITargetListComponent* list = GetTargetList();
    if (!ownPawn || !list) return;
    // Only the distance between the two AI counts. With a range of 1000 and the sharer 800 away, a
    // target 5000 away is still taken over.
    if (FVector::DistSquared(sharer->GetActorLocation(), ownPawn->GetActorLocation()) >= FMath::Square(range)) return;
    if (FQAITarget* entry = list->GetAndCreateTarget(target, false))
    {
        const USceneComponent* root = target->GetRootComponent();
        entry->UpdateFromSharedTarget(GetWorld()->GetTimeSeconds(), root ? root->GetComponentLocation() : target->GetActorLocation());
    }
}
