/*
 * Moves the actors attached to this one as a flock. ResetSwarm gathers them into a member list,
 * and until it has run TickSwarm moves nobody. Each tick builds one search tree of members and one
 * of attractors, then steps the members in turn: steering is summed, the heading turns towards it,
 * the roll is levelled and the actor is teleported forward. ChildActorHit marks a member as hit,
 * after which it falls and acts as an attractor for those still flying.
 */
#include "Actor/QSwarmActor.h"

#include "Core/Math/UnrealMathUtility.h"
#include "Engine/SceneComponent.h"

#include <cmath>

IMPLEMENT_CLASS(AQSwarmActor, "/Script/RKGame", CLASS_None)

namespace
{
// Compared with lengths as well as squared lengths; against a squared length it stands for a
// length of 0.0001.
constexpr float Tiny = 1e-8f;
constexpr float DegreesToRadians = 0.017453292f;
const FVector Forward(1.0f, 0.0f, 0.0f);
const FVector Right(0.0f, 1.0f, 0.0f);
const FVector Down(0.0f, 0.0f, -1.0f);

FVector PositionOf(const AActor* actor)
{
    // An actor without a root component counts as standing at the world origin.
    return actor && actor->RootComponent ? actor->RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

// Unit vector of v; v itself when it is too short to have a direction.
FVector SwarmSafeNormal(const FVector& v)
{
    const float lengthSquared = v.SizeSquared();
    return lengthSquared > Tiny ? v / FMath::Sqrt(lengthSquared) : v;
}

float RandomFraction()
{
    return static_cast<float>(FMath::Rand()) / static_cast<float>(FMath::RandMax);
}

// Walks the attachment tree depth first. The descent stops at a component owned by another actor,
// so actors attached to a member do not become members themselves. The caller shares visited
// between calls, so a component is walked once however often it is reached.
void CollectAttachedActors(const AActor* self, const USceneComponent* component, TArray<AActor*>& out, TArray<const USceneComponent*>& visited)
{
    if (!component || visited.Contains(component)) return;
    visited.Add(component);
    for (USceneComponent* child : component->GetAttachChildren())
    {
        if (!child) continue;
        AActor* owner = child->GetOwner();
        // Unique, since one actor may hang here by several of its components; a duplicate would be
        // stepped twice per tick.
        if (owner && owner != self) out.AddUnique(owner);
        else CollectAttachedActors(self, child, out, visited);
    }
}
}

AQSwarmActor::AQSwarmActor(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("SceneComp");
}

void AQSwarmActor::DeclareReflection(FClassBuilder& c)
{
    constexpr auto flags = CPF_Edit | CPF_BlueprintVisible;
    c.Property("EntityDistance", &AQSwarmActor::EntityDistance, flags);
    c.Property("InitialVelocity", &AQSwarmActor::InitialVelocity, flags);
    c.Property("MaxAcceleration", &AQSwarmActor::MaxAcceleration, flags);
    c.Property("MinAcceleration", &AQSwarmActor::MinAcceleration, flags);
    c.Property("Restrict2D", &AQSwarmActor::Restrict2D, flags);
    c.Property("CollisionAvoidanceWeight", &AQSwarmActor::CollisionAvoidanceWeight, flags);
    c.Property("CohesionWeight", &AQSwarmActor::CohesionWeight, flags);
    c.Property("AlignmentWeight", &AQSwarmActor::AlignmentWeight, flags);
    c.Property("HorizontalLevelingAgility", &AQSwarmActor::HorizontalLevelingAgility, flags);
    c.Property("Agility", &AQSwarmActor::Agility, flags);
    c.Property("FOVDegree", &AQSwarmActor::FOVDegree, flags);
    c.Property("HitAttractionWeight", &AQSwarmActor::HitAttractionWeight, flags);
    c.Property("HitFallScale", &AQSwarmActor::HitFallScale, flags);
    c.Property("FlockSize", &AQSwarmActor::FlockSize, flags);
    c.Property("SwarmAttractors", &AQSwarmActor::SwarmAttractors, flags);
    c.Function("ResetSwarm", &AQSwarmActor::ResetSwarm, FUNC_BlueprintCallable);
    c.Function("TickSwarm", &AQSwarmActor::TickSwarm, FUNC_BlueprintCallable);
    c.Function("ChildActorHit", &AQSwarmActor::ChildActorHit, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// AQSwarmActor::ResetSwarm

void AQSwarmActor::ResetSwarm()
{
    TArray<AActor*> attached;
    TArray<const USceneComponent*> visited;
    CollectAttachedActors(this, RootComponent, attached, visited);
    // The second pass reaches scene components that do not hang below the root; those already seen
    // return at once.
    for (UActorComponent* component : GetComponents())
    {
        if (USceneComponent* scene = Cast<USceneComponent>(component)) CollectAttachedActors(this, scene, attached, visited);
    }

    // Both are cleared together, because the map's values are positions in the entity list.
    m_entityIndexByActor.Reset();
    m_swarmEntities.Reset();
    for (AActor* actor : attached)
    {
        FQSwarmEntity entity;
        entity.Actor = actor;
        // The rotation is read from the actor just this once. Afterwards the stored one is turned
        // and written out by each step, so a rotation set from outside is overwritten, while the
        // position is read afresh every step.
        entity.Rotation = actor->RootComponent ? actor->RootComponent->GetComponentQuat() : FQuat::Identity;
        entity.Speed = InitialVelocity;
        entity.HitState = HitStateFlying;
        m_entityIndexByActor.Add(actor, m_swarmEntities.Add(entity));
    }
}

// ---------------------------------------------------------------------------------------------
// AQSwarmActor::ChildActorHit

void AQSwarmActor::ChildActorHit(AActor* HitActor)
{
    // the address as the game's own runtime prints %p: 16 upper-case digits after the written 0x
    UE_LOG(LogTemp, Log, "Hit:       0x%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    // Actors that are not members are ignored. A hit member stays hit until ResetSwarm builds the
    // list again.
    const int32* index = m_entityIndexByActor.Find(HitActor);
    // the map's keys are not references: a destroyed member's address may come back as another actor
    if (index && m_swarmEntities[*index].Actor.Get() == HitActor) m_swarmEntities[*index].HitState = HitStateHit;
}

// ---------------------------------------------------------------------------------------------
// AQSwarmActor::TickSwarm

void AQSwarmActor::TickSwarm(float DeltaTime)
{
    // a broken frame time would carry NaN into every member for good
    FStepConstants constants;
    // A frame of 2.5 seconds counts as 1, a negative one as 0; with 0 the members neither turn nor
    // advance.
    constants.DeltaTime = std::isfinite(DeltaTime) ? FMath::Clamp(DeltaTime, 0.0f, 1.0f) : 0.0f;
    // Both trees are built before anyone moves, so neighbours are picked from the positions at the
    // start of the tick, whereas AddFlockSteering reads the mates' current positions, some already
    // stepped.
    BuildEntityTree();
    BuildAttractorTree();
    // Squared once here, to be compared directly with the squared distances the tree returns.
    constants.EntityDistanceSquared = EntityDistance * EntityDistance;
    // FOVDegree is the full angle: 120 gives the cosine of 60 degrees, 0.5, which is compared with
    // a dot product and saves an arc cosine per pair.
    constants.CosHalfFOV = FMath::Cos(FOVDegree * 0.5f * DegreesToRadians);
    for (int32 i = 0; i < m_swarmEntities.Num(); ++i)
    {
        // Destroyed members are skipped, not removed, so the indices in the map and the tree stay
        // valid.
        if (m_swarmEntities[i].Actor.IsValid()) StepEntity(i, constants);
    }
}

void AQSwarmActor::BuildEntityTree()
{
    m_entityTree.Reset();
    for (int32 i = 0; i < m_swarmEntities.Num(); ++i)
    {
        // The payload is the place in the entity list, not in the tree: with member 1 gone,
        // members 0 and 2 still carry 0 and 2.
        if (const AActor* actor = m_swarmEntities[i].Actor.Get()) m_entityTree.Add(PositionOf(actor), static_cast<uint64>(i));
    }
    m_entityTree.Build();
}

void AQSwarmActor::BuildAttractorTree()
{
    // The working list holds copies, so the bounds filled in below do not alter the configured
    // SwarmAttractors.
    m_stepAttractors.Reset();
    for (const FQSwarmEntity& entity : m_swarmEntities)
    {
        if (entity.HitState == HitStateFlying || !entity.Actor.IsValid()) continue;
        FQSwarmAttractor attractor;
        attractor.Actor = entity.Actor.Get();
        attractor.AttractionAmount = HitAttractionWeight;
        attractor.Falloff = FALLOFF_QUADRATIC;
        m_stepAttractors.Add(attractor);
    }
    for (const FQSwarmAttractor& attractor : SwarmAttractors) m_stepAttractors.Add(attractor);

    m_attractorTree.Reset();
    for (int32 i = 0; i < m_stepAttractors.Num(); ++i)
    {
        FQSwarmAttractor& attractor = m_stepAttractors[i];
        // An entry without an actor keeps the bounds it was configured with.
        if (attractor.Actor)
        {
            attractor.Bounds = attractor.Actor->GetComponentsBoundingBox(true);
            // An actor with no valid component bounds becomes a box of zero size at its position,
            // so it attracts as a point.
            if (!attractor.Bounds.IsValid)
            {
                const FVector at = PositionOf(attractor.Actor);
                attractor.Bounds = FBox(at, at);
            }
        }
        // Extent is half the size: a box from 10 to 30 on one axis has extent 10 and centre 20.
        // The tree ranks attractors by this centre, while the pull is measured to the nearest
        // point of the box.
        attractor.Extent = (attractor.Bounds.Max - attractor.Bounds.Min) / 2.0f;
        attractor.Center = attractor.Bounds.Min + attractor.Extent;
        m_attractorTree.Add(attractor.Center, static_cast<uint64>(i));
    }
    m_attractorTree.Build();
}

void AQSwarmActor::AddAttractorSteering(const FVector& position, FVector& steering, float& weight)
{
    // m_queryResults is shared with AddFlockSteering, so the results must be used up before the
    // next query.
    m_attractorTree.FindNearest(position, AttractorsPerMember, m_queryResults);
    for (const FQSwarmKDTree::FResult& result : m_queryResults)
    {
        const FQSwarmAttractor& attractor = m_stepAttractors[static_cast<int32>(result.Payload)];
        // Clamping gives the nearest point of the box: at X 5 with a box from 10 to 30 it is 10, a
        // pull of +5. A negative amount turns this into -5, a push away.
        const FVector nearest(FMath::Clamp(position.X, attractor.Bounds.Min.X, attractor.Bounds.Max.X),
                              FMath::Clamp(position.Y, attractor.Bounds.Min.Y, attractor.Bounds.Max.Y),
                              FMath::Clamp(position.Z, attractor.Bounds.Min.Z, attractor.Bounds.Max.Z));
        const FVector toward = attractor.AttractionAmount >= 0.0f ? nearest - position : position - nearest;
        const float distance = toward.Size();
        if (distance < Tiny) continue;  // inside the box
        const float strength = FQSwarmAttractor::ApplyFalloff(FMath::Abs(attractor.AttractionAmount), attractor.Falloff, distance);
        // Dividing by the distance leaves a vector as long as the strength, so the distance counts
        // through the falloff alone.
        steering += toward * (strength / distance);
        weight += strength;
    }
}

float AQSwarmActor::AddFlockSteering(int32 index, const FVector& position, const FVector& forward, FVector& steering, float& weight,
                                     const FStepConstants& constants)
{
    float acceleration = MinAcceleration;
    // The member is in the tree too and uses up one of the FlockSize results, so a size of 1
    // leaves no neighbours.
    if (FlockSize <= 1) return acceleration;
    m_entityTree.FindNearest(position, FlockSize, m_queryResults);
    if (m_queryResults.Num() < 2) return acceleration;

    const FQSwarmEntity& self = m_swarmEntities[index];
    // The sums start with the member's own values and a count of 1, so the averages below include
    // it.
    FVector alignment = forward;
    float speedSum = self.Speed;
    FVector positionSum = position;
    int32 count = 1;
    // the nearest result is normally the member itself
    for (int32 r = 1; r < m_queryResults.Num(); ++r)
    {
        const FQSwarmKDTree::FResult& result = m_queryResults[r];
        const FQSwarmEntity& mate = m_swarmEntities[static_cast<int32>(result.Payload)];
        const AActor* mateActor = mate.Actor.Get();
        if (!mateActor) continue;
        const FVector matePosition = PositionOf(mateActor);
        const FVector away = position - matePosition;
        const float awayLength = away.Size();
        // Two members at the same point have no direction between them; straight up stands in and
        // avoids a division by zero.
        const FVector u = awayLength < Tiny ? FVector(0.0f, 0.0f, 1.0f) : away / awayLength;
        const float facing = u | forward;
        if (facing < constants.CosHalfFOV) continue;
        if (facing != 0.0f && result.DistanceSquared < constants.EntityDistanceSquared)
        {
            steering += u * CollisionAvoidanceWeight;
            weight += CollisionAvoidanceWeight;
        }
        alignment += mate.Rotation.RotateVector(Forward);
        speedSum += mate.Speed;
        positionSum += matePosition;
        ++count;
    }
    // No mate passed the tests, so there is nothing to average and the minimum acceleration
    // stands.
    if (count < 2) return acceleration;

    // Just the direction is used. With the member at 0 and one mate at 100, the mean is 50 and the
    // pull points to the mate with length CohesionWeight.
    const FVector toCentre = positionSum / static_cast<float>(count) - position;
    const float toCentreLength = toCentre.Size();
    if (toCentreLength >= Tiny)
    {
        steering += toCentre * (CohesionWeight / toCentreLength);
        weight += CohesionWeight;
    }
    const float alignmentLength = alignment.Size();
    // Opposite headings can cancel out to zero, which gives no direction to align with.
    if (alignmentLength >= Tiny)
    {
        steering += alignment * (AlignmentWeight / alignmentLength);
        weight += AlignmentWeight;
    }
    const float f = RandomFraction();
    // Members no faster than the average speed up, the others get less than or up to the minimum.
    // With limits 10 and 50 and f at 0.5 that is 30 against 5.
    if (speedSum / static_cast<float>(count) >= self.Speed) acceleration = MinAcceleration + f * (MaxAcceleration - MinAcceleration);
    else acceleration = f * MinAcceleration;
    return acceleration;
}

void AQSwarmActor::StepEntity(int32 index, const FStepConstants& constants)
{
    AActor* actor = m_swarmEntities[index].Actor.Get();
    const FVector position = PositionOf(actor);
    const float dt = constants.DeltaTime;
    FVector forward = m_swarmEntities[index].Rotation.RotateVector(Forward);
    float acceleration = MinAcceleration;
    FVector steering = FVector::ZeroVector;
    float weight = 0.0f;

    // A hit member is pulled straight down and skips the attractors, among which it is listed
    // itself. The flock still steers it.
    if (m_swarmEntities[index].HitState != HitStateFlying)
    {
        steering = FVector(0.0f, 0.0f, -HitFallScale);
        weight = HitFallScale;
    }
    else
    {
        AddAttractorSteering(position, steering, weight);
    }
    acceleration = AddFlockSteering(index, position, forward, steering, weight, constants);

    FQSwarmEntity& entity = m_swarmEntities[index];
    // turning
    if (FMath::Abs(weight) >= Tiny)
    {
        // The length of the steering is dropped here; weight merely tells whether anything steered
        // at all.
        FVector desired = SwarmSafeNormal(steering);
        const float angle = FMath::Acos(FMath::Clamp(desired | forward, -1.0f, 1.0f));
        // The threshold also keeps the division by angle below away from zero.
        if (angle > MinTurnAngle)
        {
            // Agility acts as radians per second: with dt 0.1, Agility 2 and an angle of 1, t is
            // 0.2. The member turns about 0.2 radians and its speed falls by cos(0.2) to about 98
            // percent.
            const float t = FMath::Clamp(dt * Agility / angle, 0.0f, 1.0f);
            if (Restrict2D) desired.Z = forward.Z;
            const FQuat turn = FQuat::FindBetween(forward, desired);
            entity.Rotation = FQuat::Slerp(entity.Rotation, turn * entity.Rotation, t);
            forward = entity.Rotation.RotateVector(Forward);
            // Sharp turns cost speed; a turn of 90 degrees or more in one step leaves none, and
            // the floor stops it from going negative.
            entity.Speed = entity.Speed * FMath::Max(FMath::Cos(t * angle), 0.0f);
        }
    }
    // levelling the roll
    if (HorizontalLevelingAgility != 0.0f && !Restrict2D)
    {
        // The level right-hand direction for this heading: forward (1,0,0) gives (0,1,0). In
        // vertical flight the product vanishes and levelling is skipped.
        const FVector horizontal = forward ^ Down;
        const float horizontalLength = horizontal.Size();
        if (horizontalLength >= Tiny)
        {
            const FVector h = horizontal / horizontalLength;
            const FVector y = entity.Rotation.RotateVector(Right);
            const float x = h | y;
            // At 1 the member is level and phi would be a zero divisor; at -1 it is upside down
            // and the cross product yields no axis.
            if (FMath::Abs(x - 1.0f) > Tiny && FMath::Abs(x + 1.0f) > Tiny)
            {
                const float phi = FMath::Acos(FMath::Clamp(x, -1.0f, 1.0f));
                const FVector axis = y ^ h;
                const float axisLength = axis.Size();
                if (axisLength >= Tiny)
                {
                    const float t = FMath::Clamp(HorizontalLevelingAgility * dt / phi, 0.0f, 1.0f);
                    // Both y and h are perpendicular to forward, so the axis lies along it and the
                    // turn changes the roll but not the heading.
                    const FQuat rolled = FQuat(axis / axisLength, t * phi) * entity.Rotation;
                    const float rolledSizeSquared = rolled.SizeSquared();
                    // Rescaled to unit length, because the rotation is carried from tick to tick
                    // and rounding errors would add up.
                    entity.Rotation = rolledSizeSquared > Tiny ? rolled * (1.0f / FMath::Sqrt(rolledSizeSquared)) : FQuat::Identity;
                    forward = entity.Rotation.RotateVector(Forward);
                }
            }
        }
    }
    // moving
    const float accelerationWithDrag = acceleration - SpeedDrag * entity.Speed;
    // Distance under constant acceleration: speed 100, net acceleration 20 and dt 0.5 give (5 +
    // 100) * 0.5 = 52.5 units. Drag grows with speed, so under a steady acceleration the speed
    // tends to acceleration / SpeedDrag.
    const float step = (accelerationWithDrag * 0.5f * dt + entity.Speed) * dt;
    FVector newPosition = position + forward * step;
    if (Restrict2D) newPosition.Z = position.Z;
    // The last argument turns off the check for blocking geometry, so members are placed even
    // where they overlap something.
    actor->TeleportTo(newPosition, entity.Rotation.Rotator(), false, true);
    // Updated after the move, since the step above needs the speed from the start of the tick.
    entity.Speed = entity.Speed + accelerationWithDrag * dt;
}
