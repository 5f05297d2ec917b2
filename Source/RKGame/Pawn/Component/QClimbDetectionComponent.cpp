/*
 * Lets a falling pawn catch a ladder or ledge that its player is steering towards. Each tick on
 * the controlling side, TryStartClimb checks the movement state and move input, then
 * FindClimbTarget overlaps a box ahead of the eyes and picks the nearest candidate that fits both
 * view and input. The winner goes to StartLadderClimb or StartLedgeClimb, which pass it to the
 * ladder actor or to the pawn's ledge trait. GetSearchReach describes the same box as a single
 * distance, so it has to change together with the box.
 */
#include "Pawn/Component/QClimbDetectionComponent.h"

#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QInterface_Ladder.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionShape.h"
#include "Physics/OverlapResult.h"
#include "PlayerController/QPlayerController.h"
#include "Trait/QTrait_ClimbLedge.h"
#include "Trait/QTrait_LadderClimb.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <limits>

IMPLEMENT_CLASS(UQClimbDetectionComponent, "/Script/RKGame", CLASS_None)

namespace
{
const FName ClimbLadderTraitName("QTrait_ClimbLadder");
const FName ClimbSearchTraceTag("FindTargetComponent");

// Flat and of unit length; left as it is when too short to normalise.
FVector FlatDirection(FVector v)
{
    v.Z = 0.0f;
    // The limit is on the squared length, so vectors shorter than 0.0001 stay unnormalised. This
    // happens when the view is straight up or down, or a target lies directly above the eyes.
    if (v.SizeSquared() > 1e-8f) v.Normalize();
    return v;
}

float AngleBetweenUnits(const FVector& a, const FVector& b)
{
    // Rounding can push the dot product of two unit vectors just past 1, where the arc cosine has
    // no value; hence the clamp. The angle is in radians, and a zero vector gives a quarter turn.
    return FMath::Acos(FMath::Clamp(FVector::DotProduct(a, b), -1.0f, 1.0f));
}
}

UQClimbDetectionComponent::UQClimbDetectionComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
}

void UQClimbDetectionComponent::DeclareReflection(FClassBuilder& c)
{
    const EPropertyFlags Setting = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_maxHorizAngleViewAngle", &UQClimbDetectionComponent::m_maxHorizAngleViewAngle, Setting);
    c.Property("m_maxHorizAngleInputAngle", &UQClimbDetectionComponent::m_maxHorizAngleInputAngle, Setting);
    c.Property("m_minInputThreshold", &UQClimbDetectionComponent::m_minInputThreshold, Setting);
    c.Property("m_maxDistToLedgeHoriz", &UQClimbDetectionComponent::m_maxDistToLedgeHoriz, Setting);
    c.Property("m_maxDistToLedgeVert", &UQClimbDetectionComponent::m_maxDistToLedgeVert, Setting);
    c.Property("m_disableLedgeInteractions", &UQClimbDetectionComponent::m_disableLedgeInteractions, Setting);
    c.Function("StartLadderClimb", &UQClimbDetectionComponent::StartLadderClimb, FUNC_BlueprintCallable);
    c.Function("StartLedgeClimb", &UQClimbDetectionComponent::StartLedgeClimb, FUNC_BlueprintCallable);
}

AQPawn* UQClimbDetectionComponent::GetOwningPawn() const
{
    // The cache is weak, so a destroyed pawn is not returned from it; the owner is then looked up
    // again.
    if (AQPawn* cached = m_owningPawn.Get()) return cached;
    AQPawn* pawn = Cast<AQPawn>(GetOwner());
    if (pawn) m_owningPawn = pawn;
    return pawn;
}

void UQClimbDetectionComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    AQPawn* pawn = GetOwningPawn();
    check(pawn);
    // A player's pawn is searched for on the machine that controls it, and a pawn without a human
    // on the authority. The server therefore does not repeat the search for a remote player.
    if (pawn->IsLocallyControlled() || (pawn->HasAuthority() && !UQKismetFunctionLibrary::IsPawnHumanControlled(pawn))) TryStartClimb();
}

// The component must belong to an actor that implements the ladder interface; the checks stop on
// anything else. The result is true whatever the ladder makes of the request.
bool UQClimbDetectionComponent::StartLadderClimb(UPrimitiveComponent* collisionComp)
{
    check(collisionComp);
    AQPawn* pawn = GetOwningPawn();
    check(pawn);
    AActor* owner = collisionComp->GetOwner();
    check(owner);
    IQInterface_Ladder* ladder = Cast<IQInterface_Ladder>(owner);
    check(ladder);
    ladder->StartClimb(pawn);
    return true;
}

bool UQClimbDetectionComponent::StartLedgeClimb(UQLedgeTaggingComponent* ledgeComp)
{
    check(ledgeComp);
    AQPawn* pawn = GetOwningPawn();
    check(pawn);
    UQTrait_ClimbLedge* trait = pawn->GetClimbLedgeTrait();
    if (!trait)
    {
        UE_LOG(LogQLedgeClimb, Error, "Pawn %s wants to start ledge climb, but can not retrieve ledge climb trait.", *pawn->GetName());
        return false;
    }
    return trait->StartLedgeClimb(ledgeComp);
}

void UQClimbDetectionComponent::TryStartClimb()
{
    AQPawn* pawn = GetOwningPawn();
    const UCharacterMovementComponent* movement = pawn ? pawn->GetCharacterMovement() : nullptr;
    if (!movement || !movement->IsFalling()) return;
    const AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController());
    if (!controller) return;
    const float right = controller->GetLastMoveRightInput();
    const float forward = controller->GetLastMoveForwardInput();
    // The stronger axis counts, not the length of the stick vector: with a threshold of 0.5, an
    // input of 0.4 on both axes is refused although its length is about 0.57.
    if (!(FMath::Max(FMath::Abs(right), FMath::Abs(forward)) >= m_minInputThreshold)) return;
    if (controller->IsControlRestricted(QCR_Climb)) return;
    UPrimitiveComponent* target = FindClimbTarget(FVector2D(right, forward));
    if (!target) return;
    AActor* owner = target->GetOwner();
    check(owner);
    // The owner is tested before the component, so a ledge component on a ladder actor starts the
    // ladder climb.
    if (Cast<IQInterface_Ladder>(owner))
        StartLadderClimb(target);
    else if (UQLedgeTaggingComponent* ledge = Cast<UQLedgeTaggingComponent>(target))
        StartLedgeClimb(ledge);
    else
        UE_LOG(LogQLedgeClimb, Error, "UQClimbDetectionComponent - Found ledge of unknown type.");
}

float UQClimbDetectionComponent::GetSearchReach() const
{
    const float reach = FMath::Max(m_maxDistToLedgeHoriz, 0.0f);
    const float height = FMath::Max(m_maxDistToLedgeVert, 0.0f);
    // Distance from the eyes to a far corner of the search box: full reach ahead, half of it
    // sideways, and the vertical limit. A reach of 200 and a height of 100 give the root of 40000
    // + 10000 + 10000, about 245.
    return FMath::Sqrt(reach * reach + reach * reach * 0.25f + height * height);
}

float UQClimbDetectionComponent::GetSearchReachOf(const AActor* pawn)
{
    const UQClimbDetectionComponent* detection = pawn ? pawn->FindComponentByClass<UQClimbDetectionComponent>() : nullptr;
    // With no pawn, or a pawn without this component, the class defaults supply the distances.
    if (!detection) detection = UQClimbDetectionComponent::StaticClass()->GetDefaultObject<UQClimbDetectionComponent>();
    return detection->GetSearchReach();
}

UPrimitiveComponent* UQClimbDetectionComponent::FindClimbTarget(FVector2D input) const
{
    AQPawn* pawn = GetOwningPawn();
    check(pawn);
    UQTrait_ClimbLedge* ledgeTrait = pawn->GetClimbLedgeTrait();
    // Both traits are required even though the target will use just one of them.
    if (!ledgeTrait || !Cast<UQTrait_LadderClimb>(pawn->GetTraitByName(ClimbLadderTraitName))) return nullptr;
    const UWorld* world = GetWorld();
    if (!world) return nullptr;

    const FVector eyes = pawn->GetPawnViewLocation();
    const FVector view = FlatDirection(pawn->GetViewDirection());
    const float reach = m_maxDistToLedgeHoriz;
    // Degrees to radians, to match AngleBetweenUnits; 45 becomes about 0.785.
    const float maxAngle = m_maxHorizAngleInputAngle * 0.017453292f;
    // Half the reach ahead puts the near face of the box at the eyes and the far face at full
    // reach.
    const FVector centre = eyes + view * (reach * 0.5f);
    const FQuat orientation = view.Rotation().Quaternion();

    FCollisionQueryParams params(ClimbSearchTraceTag, false, pawn);
    TArray<FOverlapResult> overlaps;
    // Box extents are half sizes: a reach of 200 makes a box 200 long and 200 wide, and
    // m_maxDistToLedgeVert counts both up and down from eye height. The flat view direction keeps
    // the box upright when the player looks up or down.
    if (!world->OverlapMultiByChannel(overlaps, centre, orientation, UQLedgeTaggingComponent::LedgeTraceChannel,
                                      FCollisionShape::MakeBox(FVector(reach * 0.5f, reach * 0.5f, m_maxDistToLedgeVert)), params))
        return nullptr;

    // the input in the world: along the flat axes of the view
    const FQuat viewRotation = pawn->GetViewRotation().Quaternion();
    FVector forwardAxis = viewRotation.RotateVector(FVector::ForwardVector);
    FVector rightAxis = viewRotation.RotateVector(FVector::RightVector);
    forwardAxis.Z = 0.0f;
    rightAxis.Z = 0.0f;
    // X is the right input and Y the forward input, in the order TryStartClimb packs them.
    FVector inputDirection = rightAxis * input.X + forwardAxis * input.Y;
    inputDirection.Z = 0.0f;
    inputDirection = inputDirection.SizeSquared() > 1e-8f ? inputDirection.GetSafeNormal() : FVector::ZeroVector;

    float bestDistance = std::numeric_limits<float>::max();
    UPrimitiveComponent* best = nullptr;
    for (const FOverlapResult& overlap : overlaps)
    {
        UPrimitiveComponent* component = overlap.GetComponent();
        AActor* actor = overlap.GetActor();
        if (!component || !actor) continue;
        UQLedgeTaggingComponent* ledge = Cast<UQLedgeTaggingComponent>(component);
        const IQInterface_Ladder* ladder = Cast<IQInterface_Ladder>(actor);
        if (!(ledge && ledge->IsUsableByPlayer()) && !ladder) continue;
        const FVector targetPoint = ledge ? ledgeTrait->GetClimbTargetTransform(ledge) : ladder->GetClimbLocation(pawn);
        const float distance = FVector::DistSquared(targetPoint, centre);
        // Distances are squared and measured from the box centre, not from the eyes. On a tie the
        // earlier overlap stays. bestDistance is lowered only after the remaining tests pass, so a
        // near but unsuitable target cannot hide a farther good one.
        if (!(distance < bestDistance)) continue;
        const FVector toTarget = FlatDirection(targetPoint - eyes);
        if (AngleBetweenUnits(toTarget, view) > maxAngle) continue;
        // With a limit of 45 degrees and a target 30 degrees right of the view, pushing forward
        // passes at 30, while pushing left is 120 away and fails. Without a usable input direction
        // no target is accepted.
        if (inputDirection.IsZero() || AngleBetweenUnits(inputDirection, toTarget) > maxAngle) continue;
        // A one-way ledge is refused when its X axis points against the view, so it can be caught
        // from one side only; exactly side-on still passes.
        if (ledge && !ledge->m_isBidirectional && FVector::DotProduct(ledge->GetComponentQuat().GetAxisX(), view) < 0.0f) continue;
        bestDistance = distance;
        best = component;
    }
    return best;
}
