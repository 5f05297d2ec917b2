/*
 * Turns the box into a row of world-space circles and tests positions against them without using
 * physics. Registration builds the circles first and lists the component with the game state
 * afterwards, so whoever finds it there also finds its circles. The point test and the append only
 * read the stored circles. Neither looks at m_isBlockingActive, so a caller that cares has to ask
 * IsBlockingActive itself.
 */
#include "AI/PawnComponent/QAIBlockingComponent.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "RKGameModule.h"

#include <cmath>

IMPLEMENT_CLASS(UQAIBlockingComponent, "/Script/RKGame", CLASS_None)

namespace
{
// Null without a world, before the game state exists, or when it is of another class. Both
// registration hooks must cope with that.
AQGameReplicationInfo* BlockingGameStateOf(const UActorComponent& component)
{
    UWorld* world = component.GetWorld();
    return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
}
}

UQAIBlockingComponent::UQAIBlockingComponent(const FObjectInitializer& init) : Super(init)
{
    // seen only by the AI movement's own test, never by physics
    BodyInstance.SetCollisionProfileName(FName("NoCollision"));
    bGenerateOverlapEvents = false;
    m_bShouldUpdateOverlaps = false;
    ShapeColor = FColor(100, 255, 100, 255);
}

void UQAIBlockingComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_enemyTypeToIgnore", &UQAIBlockingComponent::m_enemyTypeToIgnore, CPF_Edit);
    c.Property("m_isBlockingActive", &UQAIBlockingComponent::m_isBlockingActive, CPF_Edit | CPF_BlueprintVisible);
    c.Function("ActivateBlocking", &UQAIBlockingComponent::ActivateBlocking, FUNC_BlueprintCallable);
    c.Function("DeactivateBlocking", &UQAIBlockingComponent::DeactivateBlocking, FUNC_BlueprintCallable);
    c.Function("GenerateCollisionPoints", &UQAIBlockingComponent::GenerateCollisionPoints, FUNC_BlueprintCallable);
}

void UQAIBlockingComponent::GenerateCollisionPoints()
{
    // Emptied before the size check, so a box that fails it does not keep the circles of its
    // earlier size.
    m_collisionPoints.Reset();
    const FTransform& transform = GetComponentTransform();
    // a mirrored (negatively scaled) box keeps its size
    const FVector scale = transform.GetScale3D().GetAbs();
    const float halfX = scale.X * BoxExtent.X;
    const float halfY = scale.Y * BoxExtent.Y;
    const float radius = FMath::Min(halfX, halfY);
    const float longHalf = FMath::Max(halfX, halfY);
    // Half sizes 100 and 30 give radius 30 and floor(3.33) + 1 = 4 circles. The larger half is at
    // least the smaller, so a usable box gets two or more; 0 marks an unusable one and avoids
    // dividing by zero.
    const float circles = std::isfinite(halfX) && std::isfinite(halfY) && radius > 0.0f ? std::floor(longHalf / radius) + 1.0f : 0.0f;
    // The negated comparison also catches NaN. The upper limit is tested while the count is still
    // a float, because casting a value too large for int32 is undefined.
    if (!(circles >= 2.0f) || circles > static_cast<float>(MaxCollisionPoints))
    {
        UE_LOG(LogQAI, Warning, "UQAIBlockingComponent::GenerateCollisionPoints - numCircles is < 2 should never happen!");
        return;
    }
    const int32 numCircles = static_cast<int32>(circles);
    const FVector longAxis = transform.GetUnitAxis(halfY > halfX ? EAxis::Y : EAxis::X);
    const FVector centre = transform.GetTranslation() + FVector(0.0f, 0.0f, 0.5f * scale.Z * BoxExtent.Z);
    // The end centres sit one radius inside the box ends, so the outer circles just touch them:
    // for halves 100 and 30, at -70 and +70 along the axis. In a square box both fall on the
    // centre.
    const FVector first = centre - longAxis * (longHalf - radius);
    const FVector second = centre + longAxis * (longHalf - radius);
    auto addCircle = [this, radius](const FVector& location)
    {
        FQS_CollisionPoint& point = m_collisionPoints.Emplace_GetRef();
        point.m_location = location;
        point.m_radius = radius;
    };
    m_collisionPoints.Reserve(numCircles);
    // Both ends are stored before the inner circles, so the array order is not the order along the
    // axis.
    addCircle(first);
    addCircle(second);
    // At least two circles are certain here, so the divisor is never zero. In the example the step
    // is 140 / 3 = 46.7, less than the diameter of 60, so neighbouring circles overlap.
    const FVector step = (second - first) / static_cast<float>(numCircles - 1);
    for (int32 i = 1; i <= numCircles - 2; ++i) addCircle(first + step * static_cast<float>(i));
}

void UQAIBlockingComponent::AppendCollisionPoints(TArray<FQS_CollisionPoint>& outPoints) const
{
    outPoints.Append(m_collisionPoints);
}

bool UQAIBlockingComponent::IsInsideCollisionPoint(const FVector& point, float margin) const
{
    for (const FQS_CollisionPoint& circle : m_collisionPoints)
    {
        const float reach = circle.m_radius + margin;
        if (FVector::DistSquared2D(point, circle.m_location) < reach * reach) return true;
    }
    return false;
}

void UQAIBlockingComponent::OnRegister()
{
    // the base places the box in the world first, so the circles stand where the box does
    Super::OnRegister();
    GenerateCollisionPoints();
    if (AQGameReplicationInfo* gameState = BlockingGameStateOf(*this))
    {
        gameState->RegisterAIBlockingComponent(this);
        return;
    }
    // the game state collects the components that came before it when it starts
    UE_LOG(LogQPawn, Verbose, "UQAIBlockingComponent::OnRegister - GameReplicationInfo actor was not spawned yet");
}

void UQAIBlockingComponent::OnUnregister()
{
    // Leaves the game state's list before the base unregisters, the reverse of the order in
    // OnRegister.
    if (AQGameReplicationInfo* gameState = BlockingGameStateOf(*this)) gameState->UnregisterAIBlockingComponent(this);
    else UE_LOG(LogQPawn, Verbose, "UQAIBlockingComponent::OnUnregister = NULL");
    Super::OnUnregister();
}
