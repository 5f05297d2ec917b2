/*
 * Links a scene component to its physics body: it creates and destroys the body, forwards settings
 * and forces to it, and moves it with or without a sweep. Settings are kept in BodyInstance and
 * also pushed to a live body, so a body created later starts with the same values. Transforms flow
 * both ways, from the component through OnUpdateTransform and from the simulation through
 * SyncComponentToRBPhysics, with m_inPhysicsSync keeping the second from echoing into the first. A
 * move ends in UpdateOverlaps, which compares the scene's answer with OverlappingComponents and
 * fires begin and end events, and only then reports a blocking hit.
 */
#include "Components/PrimitiveComponent.h"

#include "Components/MeshAssetJson.h"
#include "Core/Containers/ScratchArray.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "Engine/WorldCollision.h"
#include "Physics/CollisionProfile.h"
#include "Physics/PhysScene.h"

IMPLEMENT_CLASS(UPrimitiveComponent, "/Script/Engine", CLASS_Abstract)

DEFINE_LOG_CATEGORY_STATIC(LogPrimitiveComponent, Log, All);

namespace
{
// How far a sweeping move stops short of what it hit, so that the next move does not start inside.
void PullBackHit(FHitResult& hit, float deltaSize)
{
    if (deltaSize <= 0.f) return;
    // The distance given back is 0.1 to 1 unit plus a thousandth of the move. For 100 units the
    // clamp gives 0.01, so 0.011 of the time or 1.1 units; for 5 units it gives 0.1, so 0.101 or
    // about 0.5 units.
    const float desiredTimeBack = FMath::Clamp(0.1f, 0.1f / deltaSize, 1.f / deltaSize) + 0.001f;
    hit.Time = FMath::Clamp(hit.Time - desiredTimeBack, 0.f, 1.f);
}

// A blocking hit that started inside and that the move leaves from does not stop it: a component
// touching a wall must be able to walk away from it.
bool ShouldIgnoreHitResult(const FHitResult& hit, const FVector& moveDelta)
{
    if (!hit.bStartPenetrating) return false;
    const FVector dir = moveDelta.GetSafeNormal();
    // The normal points away from the surface, so a positive product means leaving it. Sliding
    // exactly along the wall gives 0 and still counts as blocked, as does pushing further in.
    return FVector::DotProduct(dir, FVector(hit.Normal)) > 0.01f;
}
}

// The body index says which body of the other component is touched; INDEX_NONE stands for the
// component as a whole. A null component gives an entry without an actor.
FOverlapInfo::FOverlapInfo(UPrimitiveComponent* component, int32 bodyIndex)
{
    OverlapInfo.Component = component;
    OverlapInfo.Actor = component ? component->GetOwner() : nullptr;
    OverlapInfo.Item = bodyIndex;
}

UPrimitiveComponent::UPrimitiveComponent(const FObjectInitializer& init) : Super(init)
{
    BodyInstance.SetCollisionProfileName(UCollisionProfile::BlockAllDynamic_ProfileName);
}

void UPrimitiveComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("bGenerateOverlapEvents", &UPrimitiveComponent::bGenerateOverlapEvents, CPF_Edit);
    c.Property("m_bShouldUpdateOverlaps", &UPrimitiveComponent::m_bShouldUpdateOverlaps, CPF_Edit);
    c.Property("LDMaxDrawDistance", &UPrimitiveComponent::LDMaxDrawDistance, CPF_Edit);
    c.Property("CachedMaxDrawDistance", &UPrimitiveComponent::CachedMaxDrawDistance, CPF_Transient);
    c.Property("bMultiBodyOverlap", &UPrimitiveComponent::bMultiBodyOverlap, CPF_Edit);
    c.Property("bCheckAsyncSceneOnMove", &UPrimitiveComponent::bCheckAsyncSceneOnMove, CPF_Edit);
    c.Property("bTraceComplexOnMove", &UPrimitiveComponent::bTraceComplexOnMove, CPF_Edit);
    c.Property("bReturnMaterialOnMove", &UPrimitiveComponent::bReturnMaterialOnMove, CPF_Edit);
    c.Property("bCanEverAffectNavigation", &UPrimitiveComponent::bCanEverAffectNavigation, CPF_Edit);
    c.Property("bIgnoreRadialImpulse", &UPrimitiveComponent::bIgnoreRadialImpulse, CPF_Edit);
    c.Property("bIgnoreRadialForce", &UPrimitiveComponent::bIgnoreRadialForce, CPF_Edit);
    c.Property("bApplyImpulseOnDamage", &UPrimitiveComponent::bApplyImpulseOnDamage, CPF_Edit);
    c.Property("bReceivesDecals", &UPrimitiveComponent::bReceivesDecals, CPF_Edit);
    c.Property("CastShadow", &UPrimitiveComponent::CastShadow, CPF_Edit);
    c.Property("MoveIgnoreActors", &UPrimitiveComponent::MoveIgnoreActors, CPF_Transient);
    c.Property("MoveIgnoreComponents", &UPrimitiveComponent::MoveIgnoreComponents, CPF_Transient);
}

// The ignore lists hold raw pointers, so they are reported to the collector along with what the
// base class holds.
void UPrimitiveComponent::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    collector.AddReferencedObjects(MoveIgnoreActors, this);
    collector.AddReferencedObjects(MoveIgnoreComponents, this);
}

// ---------------------------------------------------------------------------------------------
// collision settings

ECollisionEnabled::Type UPrimitiveComponent::GetCollisionEnabled() const
{
    const AActor* owner = GetOwner();
    // The actor's switch masks the component's setting without overwriting it, so turning the
    // actor's collision back on restores what BodyInstance says. Whatever is pushed to a body must
    // therefore be this effective value and not the stored one.
    if (owner && !owner->GetActorEnableCollision()) return ECollisionEnabled::NoCollision;
    return BodyInstance.GetCollisionEnabled();
}

// Runs fn at once for the component's bodies and does nothing without a scene. Callers store the
// setting in BodyInstance first, so a call made before the body exists is not lost: MakeBodySetup
// copies it later.
void UPrimitiveComponent::ApplyToBody(const std::function<void(FPhysScene&, FPhysicsBodyHandle)>& fn) const
{
    FPhysScene* scene = GetPhysicsScene();
    if (!scene) return;
    ForEachBody([&](FPhysicsBodyHandle body) { fn(*scene, body); });
}

void UPrimitiveComponent::ForEachBody(const std::function<void(FPhysicsBodyHandle)>& fn) const
{
    if (m_bodyHandle.IsValid()) fn(m_bodyHandle);
}

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled::Type value)
{
    // Compares the stored setting, not the effective one. While the actor has collision off, a new
    // value is still stored, but the body is sent NoCollision.
    if (BodyInstance.GetCollisionEnabled() == value) return;
    BodyInstance.SetCollisionEnabled(value);
    const ECollisionEnabled::Type effective = GetCollisionEnabled();
    ApplyToBody([effective](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetCollisionEnabled(body, effective); });
    if (IsRegistered()) UpdateOverlaps();
}

// BodyInstance has not changed here, only the actor's switch, so the effective value is worked out
// again and pushed to the body. Overlaps follow, since they end when queries are off and may begin
// when they return.
void UPrimitiveComponent::OnActorEnableCollisionChanged()
{
    const ECollisionEnabled::Type effective = GetCollisionEnabled();
    ApplyToBody([effective](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetCollisionEnabled(body, effective); });
    if (IsRegistered()) UpdateOverlaps();
}

void UPrimitiveComponent::SetCollisionProfileName(FName profileName)
{
    // An unknown profile is refused before anything reaches the body, which then keeps its current
    // settings.
    if (!BodyInstance.SetCollisionProfileName(profileName))
    {
        UE_LOG(LogPrimitiveComponent, Warning, "SetCollisionProfileName: %s has no profile '%s'", *GetPathName(), *profileName.ToString());
        return;
    }
    const FBodyInstance& settings = BodyInstance;
    const ECollisionEnabled::Type effective = GetCollisionEnabled();
    // A profile sets object type, responses and enabled state together, so all three go to the
    // body. The enabled state is the effective one, as the actor's switch may mask the profile's.
    ApplyToBody([&settings, effective](FPhysScene& scene, FPhysicsBodyHandle body) {
        scene.SetObjectType(body, settings.GetObjectType());
        scene.SetResponseToChannels(body, settings.GetResponseToChannels());
        scene.SetCollisionEnabled(body, effective);
    });
    if (IsRegistered()) UpdateOverlaps();
}

void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel channel)
{
    BodyInstance.SetObjectType(channel);
    ApplyToBody([channel](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetObjectType(body, channel); });
}

// The overlap list is left as it is, here and in the object type and other response setters; the
// next UpdateOverlaps, for example after a move, works with the new responses.
void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel channel, ECollisionResponse response)
{
    BodyInstance.SetResponseToChannel(channel, response);
    ApplyToBody([channel, response](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetResponseToChannel(body, channel, response); });
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse response)
{
    BodyInstance.SetResponseToAllChannels(response);
    ApplyToBody([response](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetResponseToAllChannels(body, response); });
}

void UPrimitiveComponent::SetCollisionResponseToChannels(const FCollisionResponseContainer& responses)
{
    BodyInstance.SetResponseToChannels(responses);
    ApplyToBody([&responses](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetResponseToChannels(body, responses); });
}

ECollisionResponse UPrimitiveComponent::GetCollisionResponseToComponent(const UPrimitiveComponent* other) const
{
    if (!other || !IsCollisionEnabled() || !other->IsCollisionEnabled()) return ECR_Ignore;
    // Both sides have a say and the weaker answer wins: if this component blocks the other's type
    // but the other only overlaps this one's, the result is overlap.
    return MinResponse(GetCollisionResponseToChannel(other->GetCollisionObjectType()),
                       other->GetCollisionResponseToChannel(GetCollisionObjectType()));
}

void UPrimitiveComponent::SetNotifyRigidBodyCollision(bool bNewNotify)
{
    BodyInstance.bNotifyRigidBodyCollision = bNewNotify;
    ApplyToBody([bNewNotify](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetNotifyRigidBodyCollision(body, bNewNotify); });
}

void UPrimitiveComponent::SetGenerateOverlapEvents(bool bGenerate)
{
    if (bGenerateOverlapEvents == bGenerate) return;
    bGenerateOverlapEvents = bGenerate;
    // Turning events off makes UpdateOverlaps clear the list, and turning them on makes it look
    // for what is already touching.
    if (IsRegistered()) UpdateOverlaps();
}

bool UPrimitiveComponent::IsWorldGeometry() const
{
    // A simulating body can move away, so it does not count as world geometry even when its object
    // type is WorldStatic.
    if (!IsCollisionEnabled() || IsSimulatingPhysics()) return false;
    return Mobility == EComponentMobility::Static || GetCollisionObjectType() == ECC_WorldStatic;
}

bool UPrimitiveComponent::CanCharacterStepUp(APawn* pawn) const
{
    // A yes or no on the component settles it; only ECB_Owner passes the question on to the actor,
    // and without an owner the answer is no.
    if (CanCharacterStepUpOn != ECB_Owner) return CanCharacterStepUpOn == ECB_Yes;
    const AActor* owner = GetOwner();
    return owner && owner->CanBeBaseForCharacter(pawn);
}

FCollisionShape UPrimitiveComponent::GetCollisionShape(float inflation) const
{
    const FVector extent = Bounds.BoxExtent + FVector(inflation);
    // A negative inflation shrinks the box but stops at zero: a half extent of 10 with an
    // inflation of -15 gives 0, not -5.
    return FCollisionShape::MakeBox(extent.ComponentMax(FVector::ZeroVector));
}

// ---------------------------------------------------------------------------------------------
// physics state

FPhysScene* UPrimitiveComponent::GetPhysicsScene() const
{
    UWorld* world = GetWorld();
    return world ? world->GetPhysicsScene() : nullptr;
}

FBodyInstance* UPrimitiveComponent::GetBodyInstance(FName boneName, bool bGetWelded) const
{
    // There is one body here, so the bone name and the welded flag make no difference. Writing
    // through the pointer changes the stored settings alone; a live body learns of a change
    // through the setters.
    return const_cast<FBodyInstance*>(&BodyInstance);
}

// Builds the settings for a new body from a copy, so values that hold for this body only, such as
// the effective collision state, do not leak back into BodyInstance.
FBodyInstance UPrimitiveComponent::MakeBodySetup() const
{
    FBodyInstance setup = BodyInstance;
    setup.OwnerActorId = WorldCollision::GetOwnerId(GetOwner());
    setup.OwnerComponentId = WorldCollision::GetOwnerId(this);
    setup.CollisionEnabled = GetCollisionEnabled();
    setup.Scale3D = GetBodyScale3D();
    // Overlaps are worked out by queries after moves, not by the simulation's pair tracking.
    setup.bGenerateOverlapEvents = false;
    // A movable component that is not simulated is moved by code, so its body is kinematic. One
    // that is neither movable nor simulated gets a body that is neither kinematic nor simulated.
    setup.bKinematic = !setup.bSimulatePhysics && Mobility == EComponentMobility::Movable;
    return setup;
}

bool UPrimitiveComponent::ShouldCreatePhysicsState() const
{
    return true;
}

// Makes the body from simple shapes, triangles or both, and leaves the component without one when
// there is no scene, no geometry or the scene refuses. The methods that need a body check the
// handle, so a component without one still works as a plain scene component.
void UPrimitiveComponent::CreatePhysicsState()
{
    // A second call must not make another body, as the handle of the first would be lost and its
    // body never destroyed.
    if (m_bodyHandle.IsValid()) return;
    FPhysScene* scene = GetPhysicsScene();
    if (!scene) return;
    FKAggregateGeom geom;
    GetSimpleCollision(geom);
    const FTriMeshCollisionData* complex = GetComplexCollision();
    const bool hasComplex = complex && !complex->IsEmpty();
    if (geom.IsEmpty() && !hasComplex) return;

    FBodyInstance setup = MakeBodySetup();
    if (geom.IsEmpty())
    {
        // triangles alone can only stand still
        setup.bSimulatePhysics = false;
        setup.bKinematic = false;
    }
    // Simulation needs a collision state that includes physics. Only the copy is changed, so the
    // wish stays in BodyInstance for a body created later.
    if (setup.bSimulatePhysics && !CollisionEnabledHasPhysics(setup.CollisionEnabled)) setup.bSimulatePhysics = false;
    m_bodyHandle = scene->CreateBody(setup, geom, GetComponentTransform(), hasComplex ? complex : nullptr, GetComplexCollisionMaterials());
    if (!m_bodyHandle.IsValid()) return;
    // Remembered so that OnUpdateTransform sends a scale to the scene only when it differs from
    // the one the body was made with.
    m_lastBodyScale = setup.Scale3D;
    WorldCollision::RegisterBodyOwner(this);
    if (scene->IsSimulatingPhysics(m_bodyHandle))
    {
        // A simulated body moves by itself, so following a parent as well would have two sources
        // set its transform. The scene is asked, not the setting, since the request may have been
        // dropped above.
        if (GetAttachParent()) DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
        WorldCollision::AddSimulatingComponent(this);
    }
}

void UPrimitiveComponent::DestroyPhysicsState()
{
    // Comes before the handle check, so the component leaves the list of simulating ones even when
    // it has no body.
    WorldCollision::RemoveSimulatingComponent(this);
    if (!m_bodyHandle.IsValid()) return;
    if (FPhysScene* scene = GetPhysicsScene()) scene->DestroyBody(m_bodyHandle);
    m_bodyHandle.Reset();
    WorldCollision::UnregisterBodyOwner(this);
}

// Replaces the body after something it was built from has changed. An unregistered component has
// nothing to replace, as OnRegister will build from the current state. Velocities set on the old
// body are not carried over.
void UPrimitiveComponent::RecreatePhysicsState()
{
    if (!IsRegistered()) return;
    DestroyPhysicsState();
    // The bounds depend on the same shapes as the body, so they are worked out again before the
    // new one is made.
    UpdateBounds();
    if (ShouldCreatePhysicsState()) CreatePhysicsState();
}

void UPrimitiveComponent::OnRegister()
{
    Super::OnRegister();
    UpdateBounds();
    if (ShouldCreatePhysicsState()) CreatePhysicsState();
}

void UPrimitiveComponent::OnUnregister()
{
    // Overlaps are ended while the body still exists and the component is still registered. The
    // flag from EndPlay decides whether anyone is told.
    ClearComponentOverlaps(!m_quietOverlapEnd);
    DestroyPhysicsState();
    Super::OnUnregister();
}

void UPrimitiveComponent::BeginPlay()
{
    Super::BeginPlay();
    // A component can play again after an earlier EndPlay, so the quiet flag must not linger.
    m_quietOverlapEnd = false;
    // OnRegister makes the body but looks for no overlaps, so things that touch from the start are
    // found here.
    UpdateOverlaps();
}

void UPrimitiveComponent::EndPlay(EEndPlayReason::Type reason)
{
    // When a whole level or the game goes away, end events would only reach objects that are going
    // too. The reason is remembered because the overlaps are cleared later, in OnUnregister.
    m_quietOverlapEnd = reason == EEndPlayReason::Quit || reason == EEndPlayReason::LevelTransition ||
                        reason == EEndPlayReason::EndPlayInEditor;
    Super::EndPlay(reason);
}

void UPrimitiveComponent::OnUpdateTransform(bool bSkipPhysicsMove, ETeleportType teleport)
{
    UpdateBounds();
    // The bounds have to follow each transform, but the body is left alone when the transform came
    // from it in the first place. Pushing it back would disturb the simulation that has just
    // produced it.
    if (bSkipPhysicsMove || m_inPhysicsSync || !m_bodyHandle.IsValid()) return;
    FPhysScene* scene = GetPhysicsScene();
    if (!scene) return;
    const FVector scale = GetBodyScale3D();
    // Scale is sent apart from location and rotation and only when it changed, so an ordinary move
    // does not touch the body's shapes.
    if (!scale.Equals(m_lastBodyScale))
    {
        scene->SetBodyScale3D(m_bodyHandle, scale);
        m_lastBodyScale = scale;
    }
    scene->SetBodyTransform(m_bodyHandle, GetComponentTransform(), teleport);
}

void UPrimitiveComponent::SetWorldTransformFromPhysics(const FTransform& transform)
{
    // While this is set, OnUpdateTransform returns before it writes to the body. It has to be
    // cleared again at the end, or later moves by code would no longer reach the body.
    m_inPhysicsSync = true;
    // Physics works in world space while the component stores its place relative to the parent's
    // socket. Without a parent the two are the same.
    const FTransform relative = GetAttachParent() ? transform.GetRelativeTransform(GetAttachParent()->GetSocketTransform(GetAttachSocketName()))
                                                  : transform;
    RelativeLocation = relative.GetLocation();
    RelativeRotation = relative.Rotator();
    // children with bodies of their own must follow, so only this body skips the push back
    UpdateComponentToWorld(false, ETeleportType::TeleportPhysics);
    m_inPhysicsSync = false;
}

// Takes over the body's place after a simulation step. Components whose body is not simulated are
// skipped, because for them the component drives the body.
void UPrimitiveComponent::SyncComponentToRBPhysics()
{
    FPhysScene* scene = GetPhysicsScene();
    if (!scene || !m_bodyHandle.IsValid() || !scene->IsSimulatingPhysics(m_bodyHandle)) return;
    FTransform bodyTransform = scene->GetBodyTransform(m_bodyHandle);
    // Not-a-number values would spread to the children and the bounds, so the component keeps its
    // last place instead.
    if (bodyTransform.ContainsNaN())
    {
        UE_LOG(LogPrimitiveComponent, Warning, "SyncComponentToRBPhysics: %s has a body transform that is not a number", *GetPathName());
        return;
    }
    // Read before the check for an unchanged place, so a body that has come to rest also updates
    // the velocity.
    ComponentVelocity = scene->GetLinearVelocity(m_bodyHandle);
    // The component's own scale is put in, so the sync changes location and rotation only.
    bodyTransform.SetScale3D(GetComponentScale());
    const FTransform& current = GetComponentTransform();
    // A resting body ends here, which saves updating the children and running an overlap query.
    if (bodyTransform.GetLocation().Equals(current.GetLocation()) && bodyTransform.GetRotation().Equals(current.GetRotation())) return;
    SetWorldTransformFromPhysics(bodyTransform);
    UpdateOverlaps();
}

// ---------------------------------------------------------------------------------------------
// simulation

void UPrimitiveComponent::SetSimulatePhysics(bool bSimulate)
{
    // Stored even without a body, so CreatePhysicsState can honour it later.
    BodyInstance.bSimulatePhysics = bSimulate;
    FPhysScene* scene = GetPhysicsScene();
    if (!scene || !m_bodyHandle.IsValid()) return;
    if (bSimulate)
    {
        // Kinematic mode is left before simulation starts, as a kinematic body is placed by code
        // and not by forces.
        scene->SetKinematic(m_bodyHandle, false);
        scene->SetSimulatePhysics(m_bodyHandle, true);
        // The scene has the last word. If the body still does not simulate, the component stays
        // attached and off the simulating list.
        if (!scene->IsSimulatingPhysics(m_bodyHandle)) return;
        // a simulated body answers to physics alone: it leaves its parent where it is
        if (GetAttachParent()) DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
        WorldCollision::AddSimulatingComponent(this);
    }
    else
    {
        scene->SetSimulatePhysics(m_bodyHandle, false);
        // Same rule as in MakeBodySetup, so a body switched off again ends up like one created
        // without simulation.
        scene->SetKinematic(m_bodyHandle, Mobility == EComponentMobility::Movable);
        WorldCollision::RemoveSimulatingComponent(this);
        // GetComponentVelocity falls back to this field once simulation is off, and the speed of
        // the last synced step would be stale there.
        ComponentVelocity = FVector::ZeroVector;
    }
}

bool UPrimitiveComponent::IsSimulatingPhysics(FName boneName) const
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    // Asks the live body and not BodyInstance, whose wish may have been refused, for example for a
    // body made of triangles alone. Without a body the answer is false.
    if (scene && body.IsValid()) return scene->IsSimulatingPhysics(body);
    return false;
}

void UPrimitiveComponent::SetAllBodiesBelowSimulatePhysics(FName boneName, bool bNewSimulate, bool bIncludeSelf)
{
    // With a single body there is nothing below it, so the call matters only when the body itself
    // is included.
    if (bIncludeSelf) SetSimulatePhysics(bNewSimulate);
}

void UPrimitiveComponent::SetPhysicsBlendWeight(float weight)
{
    BodyInstance.PhysicsBlendWeight = weight;
    ApplyToBody([weight](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetPhysicsBlendWeight(body, weight); });
}

void UPrimitiveComponent::SetEnableGravity(bool bGravityEnabled)
{
    BodyInstance.bEnableGravity = bGravityEnabled;
    ApplyToBody([bGravityEnabled](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetEnableGravity(body, bGravityEnabled); });
}

void UPrimitiveComponent::SetMassOverrideInKg(FName boneName, float massInKg, bool bOverrideMass)
{
    // Only a call without a bone name is stored and so survives RecreatePhysicsState; with a bone
    // name it goes to the live body alone. Switching the override off leaves the stored mass value
    // untouched.
    if (boneName == NAME_None)
    {
        BodyInstance.bOverrideMass = bOverrideMass;
        if (bOverrideMass) BodyInstance.MassInKgOverride = massInKg;
    }
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    if (scene && body.IsValid()) scene->SetMassOverrideInKg(body, massInKg, bOverrideMass);
}

// The sum over all bodies, so a subclass with several reports its total. Zero without a scene or a
// body.
float UPrimitiveComponent::GetMass() const
{
    FPhysScene* scene = GetPhysicsScene();
    float mass = 0.f;
    if (scene) ForEachBody([&](FPhysicsBodyHandle body) { mass += scene->GetMass(body); });
    return mass;
}

void UPrimitiveComponent::SetLinearDamping(float damping)
{
    BodyInstance.LinearDamping = damping;
    ApplyToBody([damping](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetLinearDamping(body, damping); });
}

void UPrimitiveComponent::SetAngularDamping(float damping)
{
    BodyInstance.AngularDamping = damping;
    ApplyToBody([damping](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetAngularDamping(body, damping); });
}

void UPrimitiveComponent::SetPhysMaterialOverride(UPhysicalMaterial* newPhysMaterial)
{
    BodyInstance.PhysMaterialOverride = newPhysMaterial;
    ApplyToBody([newPhysMaterial](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetPhysMaterialOverride(body, newPhysMaterial); });
}

void UPrimitiveComponent::AddImpulse(FVector impulse, FName boneName, bool bVelChange)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    if (scene && body.IsValid()) scene->AddImpulse(body, impulse, bVelChange);
}

void UPrimitiveComponent::AddImpulseAtLocation(FVector impulse, FVector location, FName boneName)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    if (scene && body.IsValid()) scene->AddImpulseAtLocation(body, impulse, location);
}

void UPrimitiveComponent::AddRadialImpulse(FVector origin, float radius, float strength, ERadialImpulseFalloff falloff, bool bVelChange)
{
    if (bIgnoreRadialImpulse || radius <= 0.f) return;
    // only this component's bodies: the scene's own radial impulse would push everything around
    ApplyToBody([&](FPhysScene& scene, FPhysicsBodyHandle body) {
        if (!scene.IsSimulatingPhysics(body)) return;
        const FVector delta = scene.GetBodyTransform(body).GetLocation() - origin;
        const float distance = delta.Size();
        if (distance > radius) return;
        // The distance runs to the body's origin, not to its surface. With strength 1000, radius
        // 200 and distance 50, linear falloff gives 1000 * (1 - 0.25) = 750, while the constant
        // kind gives 1000 anywhere inside.
        const float magnitude = falloff == RIF_Linear ? strength * (1.f - distance / radius) : strength;
        // A body whose origin lies exactly at the centre has no direction to be pushed in: the
        // safe normal is zero and so is the impulse.
        scene.AddImpulse(body, delta.GetSafeNormal() * magnitude, bVelChange);
    });
}

void UPrimitiveComponent::AddForce(FVector force, FName boneName, bool bAccelChange)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    if (scene && body.IsValid()) scene->AddForce(body, force, bAccelChange);
}

void UPrimitiveComponent::AddForceAtLocation(FVector force, FVector location, FName boneName)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    if (scene && body.IsValid()) scene->AddForceAtLocation(body, force, location);
}

// The torque goes on in radians as it is, and so does the angular impulse below. Only the angular
// velocity functions convert from degrees.
void UPrimitiveComponent::AddTorque(FVector torque, FName boneName, bool bAccelChange)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    if (scene && body.IsValid()) scene->AddTorqueInRadians(body, torque, bAccelChange);
}

void UPrimitiveComponent::AddAngularImpulse(FVector impulse, FName boneName, bool bVelChange)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    if (scene && body.IsValid()) scene->AddAngularImpulseInRadians(body, impulse, bVelChange);
}

void UPrimitiveComponent::SetPhysicsLinearVelocity(FVector newVel, bool bAddToCurrent, FName boneName)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    if (scene && body.IsValid()) scene->SetLinearVelocity(body, newVel, bAddToCurrent);
}

FVector UPrimitiveComponent::GetPhysicsLinearVelocity(FName boneName) const
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    return scene && body.IsValid() ? scene->GetLinearVelocity(body) : FVector::ZeroVector;
}

void UPrimitiveComponent::SetPhysicsAngularVelocity(FVector newAngVel, bool bAddToCurrent, FName boneName)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    // Callers use degrees per second and the scene radians: 180 becomes PI. The getter converts
    // back by the inverse factor, so a value set and read again agrees apart from rounding.
    if (scene && body.IsValid()) scene->SetAngularVelocityInRadians(body, newAngVel * (PI / 180.f), bAddToCurrent);
}

FVector UPrimitiveComponent::GetPhysicsAngularVelocity(FName boneName) const
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    return scene && body.IsValid() ? scene->GetAngularVelocityInRadians(body) * (180.f / PI) : FVector::ZeroVector;
}

void UPrimitiveComponent::WakeRigidBody(FName boneName)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    if (scene && body.IsValid()) scene->WakeUp(body);
}

void UPrimitiveComponent::PutRigidBodyToSleep(FName boneName)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    if (scene && body.IsValid()) scene->PutToSleep(body);
}

bool UPrimitiveComponent::RigidBodyIsAwake(FName boneName) const
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle body = GetBodyHandleForBone(boneName);
    // A body that is not simulated counts as not awake, whatever the scene says about its sleep
    // state.
    return scene && body.IsValid() && scene->IsSimulatingPhysics(body) && scene->IsAwake(body);
}

FVector UPrimitiveComponent::GetComponentVelocity() const
{
    // A simulated component asks its body directly, as ComponentVelocity is only as recent as the
    // last sync.
    if (IsSimulatingPhysics()) return GetPhysicsLinearVelocity();
    return ComponentVelocity;
}

// ---------------------------------------------------------------------------------------------
// moving

void UPrimitiveComponent::IgnoreActorWhenMoving(AActor* actor, bool bShouldIgnore)
{
    if (!actor) return;
    // One entry per actor, however often it is ignored, so a single call with false undoes them
    // all. It works one way: the other actor's moves still see this component.
    if (bShouldIgnore) MoveIgnoreActors.AddUnique(actor);
    else MoveIgnoreActors.RemoveSingle(actor);
}

void UPrimitiveComponent::IgnoreComponentWhenMoving(UPrimitiveComponent* component, bool bShouldIgnore)
{
    if (!component) return;
    if (bShouldIgnore) MoveIgnoreComponents.AddUnique(component);
    else MoveIgnoreComponents.RemoveSingle(component);
}

void UPrimitiveComponent::InitSweepCollisionParams(FCollisionQueryParams& outParams) const
{
    // The whole owner is ignored, so an actor's parts do not block each other when one of them
    // sweeps.
    outParams.AddIgnoredActor(GetOwner());
    outParams.AddIgnoredComponent(this);
    for (AActor* actor : MoveIgnoreActors) outParams.AddIgnoredActor(actor);
    for (UPrimitiveComponent* component : MoveIgnoreComponents) outParams.AddIgnoredComponent(component);
    outParams.bTraceComplex = bTraceComplexOnMove;
    outParams.bReturnPhysicalMaterial = bReturnMaterialOnMove;
}

// Moves by delta and sets the rotation, stopping at the first blocking hit when sweeping. The
// steps are ordered: sweep, place, update overlaps, report the hit, fill outHit. Handlers run in
// the third and fourth steps and may move or destroy this component, so the pending list and the
// hit are kept per call. The result says whether the transform changed, except that a move too
// small to matter returns true.
bool UPrimitiveComponent::MoveComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    const FVector traceStart = GetComponentLocation();
    const FVector traceEnd = traceStart + delta;
    if (outHit)
    {
        *outHit = FHitResult(1.f);
        outHit->TraceStart = traceStart;
        outHit->TraceEnd = traceEnd;
    }
    // Without registration the component is placed directly, with no sweep, overlaps or events.
    // outHit then keeps the full, unblocked move written above.
    if (!IsRegistered()) return Super::MoveComponent(delta, newRotation, false, nullptr, teleport);

    const float deltaSizeSq = delta.SizeSquared();
    const FQuat initialRotation = GetComponentQuat();
    // nothing to do for a move that goes nowhere and does not turn
    if (deltaSizeSq <= FMath::Square(4.f * KINDA_SMALL_NUMBER) && initialRotation.Equals(newRotation, SMALL_NUMBER))
    {
        return true;
    }

    FHitResult blockingHit(traceStart, traceEnd);
    bool bFilledHitResult = false;
    FVector newLocation = traceEnd;
    // per move: kept lists (a handler's own move takes others)
    TScratchArray<FOverlapInfo> pendingScratch;
    TArray<FOverlapInfo>& pendingOverlaps = *pendingScratch;
    FPhysScene* scene = GetPhysicsScene();
    // The sweep needs a body with query collision and a real distance. A move that only turns is
    // not swept, so it cannot be blocked.
    const bool bCanSweep = bSweep && scene && m_bodyHandle.IsValid() && IsQueryCollisionEnabled() &&
                           deltaSizeSq > FMath::Square(4.f * KINDA_SMALL_NUMBER);
    if (bCanSweep)
    {
        // named once: a name made from text is looked up in the name table
        static const FName MoveComponentTag("MoveComponent");
        FCollisionQueryParams params(MoveComponentTag, bTraceComplexOnMove);
        InitSweepCollisionParams(params);
        // overlaps met on the way only become overlap events, and only for a component that updates its
        // overlaps; without those the sweep wants blocks only
        params.bIgnoreTouches |= !bGenerateOverlapEvents || !m_bShouldUpdateOverlaps;
        TScratchArray<FHitResult> hitsScratch;
        TArray<FHitResult>& hits = *hitsScratch;
        // the engine sweeps the shape as it stands; the new rotation is applied at the end
        scene->ComponentSweepMulti(hits, m_bodyHandle, traceStart, traceEnd, initialRotation, params);
        int32 blockingIndex = INDEX_NONE;
        for (int32 i = 0; i < hits.Num(); ++i)
        {
            const FHitResult& hit = hits[i];
            // Skipping a hit the move is leaving does not end the search; a second wall further on
            // still blocks.
            if (!hit.bBlockingHit || ShouldIgnoreHitResult(hit, delta)) continue;
            if (blockingIndex == INDEX_NONE || hit.Time < hits[blockingIndex].Time) blockingIndex = i;
        }
        if (blockingIndex != INDEX_NONE)
        {
            // A copy is taken because PullBackHit changes the time, while the overlap pass below
            // needs the original time from the list.
            blockingHit = hits[blockingIndex];
            bFilledHitResult = true;
            PullBackHit(blockingHit, FMath::Sqrt(deltaSizeSq));
            // For a move of 100 units hit at 0.5, the pull back of 0.011 leaves 0.489, so the
            // component stops at 48.9 units.
            newLocation = traceStart + (traceEnd - traceStart) * blockingHit.Time;
            // What is left may be too short to matter, for instance when the component already
            // stands against the wall. It then stays exactly where it was, so repeated pushing
            // does not make it creep.
            if ((newLocation - traceStart).SizeSquared() <= FMath::Square(4.f * KINDA_SMALL_NUMBER))
            {
                newLocation = traceStart;
                blockingHit.Time = 0.f;
            }
        }
        if (bGenerateOverlapEvents)
        {
            const float blockTime = bFilledHitResult ? hits[blockingIndex].Time : 1.f;
            for (const FHitResult& hit : hits)
            {
                // Blocking hits are not overlaps, and whatever lies beyond the block was never
                // reached. Without a block the limit is 1, the end of the move.
                if (hit.bBlockingHit || hit.Time > blockTime) continue;
                UPrimitiveComponent* other = hit.GetComponent();
                if (!other || other == this || !other->bGenerateOverlapEvents) continue;
                // Unless the other component wants an entry per body, the index is dropped, so
                // several of its bodies met on the way count as one overlap.
                FOverlapInfo info(other, other->bMultiBodyOverlap ? hit.Item : INDEX_NONE);
                info.bFromSweep = true;
                info.OverlapInfo = hit;
                // Copying the whole hit has just overwritten the index set by the constructor, so
                // it is put back by the same rule.
                info.OverlapInfo.Item = other->bMultiBodyOverlap ? hit.Item : INDEX_NONE;
                if (!pendingOverlaps.Contains(info)) pendingOverlaps.Add(info);
            }
        }
    }

    const FVector oldLocation = GetComponentLocation();
    // Blocked where it stands and not turning: placing it again would write the same transforms into
    // it, every child and every body they carry (a pawn's mesh bones), so that is left out. Only for a
    // root whose fields hold what placing would write, and not for a teleport, which resets the
    // bodies' kinematic motion.
    const bool bStaysPut = newLocation == oldLocation && teleport == ETeleportType::None && !GetAttachParent() &&
                           RelativeLocation == newLocation && RelativeRotation == newRotation.Rotator();
    // The sweep has already decided where to stop, so the base class only places the component and
    // must not sweep again.
    if (!bStaysPut) Super::MoveComponent(newLocation - oldLocation, newRotation, false, nullptr, teleport);
    // Measured from the transforms, so a move blocked at the start without a turn reports false.
    const bool bMoved = !oldLocation.Equals(GetComponentLocation()) || !initialRotation.Equals(GetComponentQuat(), SMALL_NUMBER);

    // Runs even when the component stayed put, since something else may have moved in or out
    // meanwhile.
    UpdateOverlaps(pendingOverlaps.IsEmpty() ? nullptr : &pendingOverlaps, true);

    // The overlap handlers have just run and may have destroyed this component; a destroyed one no
    // longer reports its hit.
    if (blockingHit.bBlockingHit && !IsPendingKill())
    {
        if (AActor* owner = GetOwner()) DispatchBlockingHit(*owner, blockingHit);
    }
    // Written only for a blocked move. Otherwise outHit keeps the values from the top, with a time
    // of 1.
    if (outHit && bFilledHitResult) *outHit = blockingHit;
    return bMoved;
}

void UPrimitiveComponent::DispatchBlockingHit(AActor& owner, const FHitResult& blockingHit)
{
    UPrimitiveComponent* otherComp = blockingHit.GetComponent();
    AActor* otherActor = blockingHit.GetActor();
    // The impulse is zero because the hit comes from a sweep, not from the solver. The actor hears
    // before the component, and its handlers may destroy the component, hence the check before the
    // last broadcast.
    owner.NotifyHit(this, otherActor, otherComp, true, blockingHit.Location, blockingHit.Normal, FVector::ZeroVector, blockingHit);
    owner.OnActorHit.Broadcast(&owner, otherActor, FVector::ZeroVector, blockingHit);
    if (!IsPendingKill()) OnComponentHit.Broadcast(this, otherActor, otherComp, FVector::ZeroVector, blockingHit);
}

// ---------------------------------------------------------------------------------------------
// overlaps

void UPrimitiveComponent::UpdateOverlaps(const TArray<FOverlapInfo>* pendingOverlaps, bool bDoNotifies)
{
    // Without a body no overlap is looked for, and without overlaps there are none to end: such a
    // component (a weapon mesh a pawn carries, moved with it every step) is told by two fields,
    // before its registration, its world, its collision settings and its owner's are read.
    if (m_bShouldUpdateOverlaps && (m_bodyHandle.IsValid() || !OverlappingComponents.IsEmpty()) && IsRegistered())
    {
        FPhysScene* scene = GetPhysicsScene();
        if (bGenerateOverlapEvents && IsQueryCollisionEnabled() && scene && m_bodyHandle.IsValid())
        {
            if (pendingOverlaps)
            {
                // These come first so that something passed through on the way still gets its
                // begin event. If it does not touch at the final place, the comparison below ends
                // it at once, so a fast move through a thin trigger yields both events.
                for (const FOverlapInfo& pending : *pendingOverlaps) BeginComponentOverlap(pending, bDoNotifies);
            }
            static const FName UpdateOverlapsTag("UpdateOverlaps");
            FCollisionQueryParams params(UpdateOverlapsTag, false);
            // Parts of the same actor do not overlap each other through this query.
            params.AddIgnoredActor(GetOwner());
            params.AddIgnoredComponent(this);
            TScratchArray<FOverlapResult> results;
            scene->ComponentOverlapMulti(*results, m_bodyHandle, GetComponentLocation(), GetComponentQuat(), params);
            TScratchArray<FOverlapInfo> currentScratch;
            TArray<FOverlapInfo>& current = *currentScratch;
            for (const FOverlapResult& result : *results)
            {
                if (result.bBlockingHit) continue;
                UPrimitiveComponent* other = result.GetComponent();
                // Both sides must want overlap events, and the other must be open to queries, or
                // the pair is not recorded.
                if (!other || other == this || !other->bGenerateOverlapEvents || !other->IsQueryCollisionEnabled()) continue;
                const FOverlapInfo info(other, other->bMultiBodyOverlap ? result.ItemIndex : INDEX_NONE);
                if (!current.Contains(info)) current.Add(info);
            }
            // a copy: ending an overlap changes the list
            TScratchArray<FOverlapInfo> before;
            before->Append(OverlappingComponents);
            for (const FOverlapInfo& old : *before)
            {
                // Ends come before begins, so listeners hear of what was left before what was
                // entered.
                if (!current.Contains(old)) EndComponentOverlap(old, bDoNotifies);
            }
            for (const FOverlapInfo& info : current)
            {
                // Overlaps known from before, and those just begun by the sweep, are in the list
                // already and do not fire again.
                if (!OverlappingComponents.Contains(info)) BeginComponentOverlap(info, bDoNotifies);
            }
        }
        else
        {
            // Events or queries are off, or the body is gone, so what is still listed must end;
            // otherwise the others would keep this component in their lists.
            ClearComponentOverlaps(bDoNotifies);
        }
    }
    // children move with us, so their overlaps change too
    // (a copy, as their overlaps' handlers may attach or detach; its storage is kept between calls)
    TScratchArray<USceneComponent*> children;
    children->Append(GetAttachChildren());
    for (USceneComponent* child : *children)
    {
        // The sweep covered this component alone, so children get no pending list and are compared
        // at their new place only. Each goes on to its own children.
        if (UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(child)) primitive->UpdateOverlaps(nullptr, bDoNotifies);
    }
}

// Records the overlap on both sides and then tells both components and, on first touch, both
// actors. Both lists are complete before the first handler runs, so a handler that asks who
// overlaps whom gets the same answer from either side.
void UPrimitiveComponent::BeginComponentOverlap(const FOverlapInfo& otherOverlap, bool bDoNotifies)
{
    UPrimitiveComponent* other = otherOverlap.GetComponent();
    if (!other || other == this || OverlappingComponents.Contains(otherOverlap)) return;
    AActor* myActor = GetOwner();
    AActor* otherActor = other->GetOwner();
    // Has to be asked before the lists change, or this very overlap would count as an earlier
    // touch and the actors would never hear of it.
    const bool bNotifyActorTouch = bDoNotifies && myActor && otherActor && myActor != otherActor && !myActor->IsOverlappingActor(otherActor);

    OverlappingComponents.Add(otherOverlap);
    FOverlapInfo mine(this, INDEX_NONE);
    mine.bFromSweep = otherOverlap.bFromSweep;
    if (otherOverlap.bFromSweep)
    {
        // The other side sees the hit from its own point of view. The reversed hit then gets this
        // component and actor written in, so the listener's partner is named correctly.
        mine.OverlapInfo = FHitResult::GetReversedHit(otherOverlap.OverlapInfo);
        mine.OverlapInfo.Component = this;
        mine.OverlapInfo.Actor = myActor;
        mine.OverlapInfo.Item = INDEX_NONE;
    }
    if (!other->OverlappingComponents.Contains(mine)) other->OverlappingComponents.Add(mine);

    if (!bDoNotifies) return;
    // the components hear first, then the actors when this is their first touch
    if (!IsPendingKill())
    {
        OnComponentBeginOverlap.Broadcast(this, otherActor, other, otherOverlap.GetBodyIndex(), otherOverlap.bFromSweep, otherOverlap.OverlapInfo);
    }
    if (!other->IsPendingKill())
    {
        other->OnComponentBeginOverlap.Broadcast(other, myActor, this, INDEX_NONE, mine.bFromSweep, mine.OverlapInfo);
    }
    if (bNotifyActorTouch)
    {
        myActor->NotifyActorBeginOverlap(otherActor);
        myActor->OnActorBeginOverlap.Broadcast(myActor, otherActor);
        otherActor->NotifyActorBeginOverlap(myActor);
        otherActor->OnActorBeginOverlap.Broadcast(otherActor, myActor);
    }
}

void UPrimitiveComponent::EndComponentOverlap(const FOverlapInfo& otherOverlap, bool bDoNotifies, bool bSkipNotifySelf)
{
    const int32 index = OverlappingComponents.Find(otherOverlap);
    // An overlap no longer in the list has been ended already, perhaps by a handler of an earlier
    // one. Returning here keeps the end event from firing twice.
    if (index == INDEX_NONE) return;
    OverlappingComponents.RemoveAt(index);
    UPrimitiveComponent* other = otherOverlap.GetComponent();
    // The other component is gone, so only the own entry can be dropped and there is nobody to
    // tell.
    if (!other) return;
    other->OverlappingComponents.RemoveAll([this](const FOverlapInfo& info) { return info.GetComponent() == this; });
    if (!bDoNotifies) return;
    AActor* myActor = GetOwner();
    AActor* otherActor = other->GetOwner();
    if (!bSkipNotifySelf && !IsPendingKill()) OnComponentEndOverlap.Broadcast(this, otherActor, other, otherOverlap.GetBodyIndex());
    if (!other->IsPendingKill()) other->OnComponentEndOverlap.Broadcast(other, myActor, this, INDEX_NONE);
    // Asked after the removal: the actors part only when no other overlap between them is left. If
    // two parts of one actor stand in a trigger, the first to leave ends a component overlap but
    // no actor overlap.
    if (myActor && otherActor && myActor != otherActor && !myActor->IsOverlappingActor(otherActor))
    {
        if (!bSkipNotifySelf)
        {
            myActor->NotifyActorEndOverlap(otherActor);
            myActor->OnActorEndOverlap.Broadcast(myActor, otherActor);
        }
        otherActor->NotifyActorEndOverlap(myActor);
        otherActor->OnActorEndOverlap.Broadcast(otherActor, myActor);
    }
}

void UPrimitiveComponent::ClearComponentOverlaps(bool bDoNotifies, bool bSkipNotifySelf)
{
    // A copy, since EndComponentOverlap removes entries from the list while this loop runs.
    const TArray<FOverlapInfo> overlaps = OverlappingComponents;
    for (const FOverlapInfo& info : overlaps) EndComponentOverlap(info, bDoNotifies, bSkipNotifySelf);
    OverlappingComponents.Reset();
}

// Reads the list kept by UpdateOverlaps and does not query the scene, so the answer is as old as
// the last update. An actor touched by several components appears once, and one pending kill is
// left out.
void UPrimitiveComponent::GetOverlappingActors(TArray<AActor*>& outOverlappingActors, UClass* classFilter) const
{
    outOverlappingActors.Reset();
    for (const FOverlapInfo& info : OverlappingComponents)
    {
        UPrimitiveComponent* other = info.GetComponent();
        AActor* actor = other ? other->GetOwner() : nullptr;
        if (!actor || actor->IsPendingKill()) continue;
        if (classFilter && !actor->IsA(classFilter)) continue;
        outOverlappingActors.AddUnique(actor);
    }
}

void UPrimitiveComponent::GetOverlappingComponents(TArray<UPrimitiveComponent*>& outOverlappingComponents) const
{
    outOverlappingComponents.Reset();
    for (const FOverlapInfo& info : OverlappingComponents)
    {
        if (UPrimitiveComponent* other = info.GetComponent()) outOverlappingComponents.AddUnique(other);
    }
}

bool UPrimitiveComponent::IsOverlappingActor(const AActor* other) const
{
    if (!other) return false;
    for (const FOverlapInfo& info : OverlappingComponents)
    {
        UPrimitiveComponent* component = info.GetComponent();
        if (component && component->GetOwner() == other) return true;
    }
    return false;
}

bool UPrimitiveComponent::IsOverlappingComponent(const UPrimitiveComponent* other) const
{
    if (!other) return false;
    for (const FOverlapInfo& info : OverlappingComponents)
    {
        if (info.GetComponent() == other) return true;
    }
    return false;
}

// Tests the body at a given place without moving it, in the scene of the given world. The found
// list and the return value differ: outOverlaps keeps touches as well, while true means that a
// blocking one is among them.
bool UPrimitiveComponent::ComponentOverlapMulti(TArray<FOverlapResult>& outOverlaps, const UWorld* world, const FVector& pos, const FQuat& rot,
                                                ECollisionChannel testChannel, const FCollisionQueryParams& params,
                                                const FCollisionObjectQueryParams& objectQueryParams) const
{
    outOverlaps.Reset();
    FPhysScene* scene = world ? world->GetPhysicsScene() : nullptr;
    if (!scene || !m_bodyHandle.IsValid()) return false;
    scene->ComponentOverlapMulti(outOverlaps, m_bodyHandle, pos, rot, params);
    if (objectQueryParams.IsValid())
    {
        // The object types filter the scene's answer afterwards. Results whose body has no
        // settings cannot be matched and are dropped too.
        outOverlaps.RemoveAll([scene, &objectQueryParams](const FOverlapResult& result) {
            const FBodyInstance* body = scene->GetBodyInstance(result.Body);
            return !body || !objectQueryParams.Contains(body->GetObjectType());
        });
    }
    for (const FOverlapResult& result : outOverlaps)
    {
        if (result.bBlockingHit) return true;
    }
    return false;
}

// Traces the line through the scene and keeps only hits on this component's own bodies. Without a
// hit, outHit describes an unblocked line from start to end.
bool UPrimitiveComponent::LineTraceComponent(FHitResult& outHit, const FVector& start, const FVector& end, const FCollisionQueryParams& params) const
{
    outHit = FHitResult(start, end);
    FPhysScene* scene = GetPhysicsScene();
    if (!scene || !IsQueryCollisionEnabled()) return false;
    bool found = false;
    ForEachBody([&](FPhysicsBodyHandle body) {
        TArray<FHitResult> hits;
        scene->LineTraceMultiByObjectType(hits, start, end, FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects), params);
        for (const FHitResult& hit : hits)
        {
            // All object types are traced, so other bodies turn up as well; comparing handles
            // leaves just the one asked about.
            if (hit.Body != body) continue;
            // With several bodies the hit nearest to the start wins, whichever order the bodies
            // come in.
            if (!found || hit.Time < outHit.Time)
            {
                outHit = hit;
                outHit.bBlockingHit = true;
                found = true;
            }
            break;
        }
    });
    return found;
}

float UPrimitiveComponent::GetDistanceToCollision(const FVector& point, FVector& closestPointOnCollision) const
{
    // Set before the checks, so the caller gets the point itself back together with -1 when there
    // is no scene or body to measure against.
    closestPointOnCollision = point;
    FPhysScene* scene = GetPhysicsScene();
    if (!scene || !m_bodyHandle.IsValid()) return -1.f;
    return scene->GetClosestPointOnBody(m_bodyHandle, point, closestPointOnCollision);
}

// ---------------------------------------------------------------------------------------------
// bounds

FBoxSphereBounds UPrimitiveComponent::CalcBounds(const FTransform& localToWorld) const
{
    FKAggregateGeom geom;
    // Simple shapes are preferred even when triangles exist as well. The vertices are boxed only
    // when the shapes give no valid box.
    if (GetSimpleCollision(geom) && !geom.IsEmpty())
    {
        const FBox local = MeshAssetJson::CalcAggGeomBox(geom);
        if (local.IsValid) return FBoxSphereBounds(local).TransformBy(localToWorld);
    }
    if (const FTriMeshCollisionData* complex = GetComplexCollision(); complex && !complex->IsEmpty())
    {
        return FBoxSphereBounds(FBox(complex->Vertices)).TransformBy(localToWorld);
    }
    // Without any geometry the bounds shrink to a point at the component's place, so they still
    // move along with it.
    return FBoxSphereBounds(localToWorld.GetLocation(), FVector::ZeroVector, 0.f);
}
