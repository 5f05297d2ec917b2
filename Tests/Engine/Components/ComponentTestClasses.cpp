/*
 * Provides the actors, listener and world that collision tests are built from. Each shape actor
 * has one component as its root, while the collision actor and the listener turn hits and overlaps
 * into short strings such as "Begin:Name", so a test can compare a whole sequence of events at
 * once. The world helper creates a game world that has begun play, adds static boxes to it, ticks
 * it in fixed steps and destroys it when it goes out of scope.
 */
#include "Engine/Components/ComponentTestClasses.h"

#include "CoreUObject/GarbageCollection.h"
#include "Physics/CollisionProfile.h"

IMPLEMENT_CLASS(ACollisionTestActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ABoxTestActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ASphereTestActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ACapsuleTestActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UComponentEventListener, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AStaticMeshTestActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ASkeletalMeshTestActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UCountingAnimInstance, "/Script/EngineTests", CLASS_None)

namespace
{
FString NameOf(const UObject* object)
{
    // Events may come without an actor; they are recorded as "Hit:null" and the like instead of
    // reading through a null pointer.
    return object ? object->GetName() : FString("null");
}
}

void ACollisionTestActor::NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved,
                                    FVector hitLocation, FVector hitNormal, FVector normalImpulse, const FHitResult& hit)
{
    // The base class handles the event first, so anything recorded during that call stands before
    // this entry. The two overlap overrides keep the same order.
    Super::NotifyHit(myComp, other, otherComp, bSelfMoved, hitLocation, hitNormal, normalImpulse, hit);
    Events.Add("Hit:" + NameOf(other));
}

void ACollisionTestActor::NotifyActorBeginOverlap(AActor* otherActor)
{
    Super::NotifyActorBeginOverlap(otherActor);
    Events.Add("Begin:" + NameOf(otherActor));
}

void ACollisionTestActor::NotifyActorEndOverlap(AActor* otherActor)
{
    Super::NotifyActorEndOverlap(otherActor);
    Events.Add("End:" + NameOf(otherActor));
}

ABoxTestActor::ABoxTestActor(const FObjectInitializer& init) : Super(init)
{
    Box = CreateDefaultSubobject<UBoxComponent>("Box");
    // As the root, the shape sets the actor's transform, so moving the actor moves the shape.
    RootComponent = Box;
}

ASphereTestActor::ASphereTestActor(const FObjectInitializer& init) : Super(init)
{
    Sphere = CreateDefaultSubobject<USphereComponent>("Sphere");
    RootComponent = Sphere;
}

ACapsuleTestActor::ACapsuleTestActor(const FObjectInitializer& init) : Super(init)
{
    Capsule = CreateDefaultSubobject<UCapsuleComponent>("Capsule");
    // The capsule takes the pawn profile to collide like a character; the other shape actors here
    // keep their component's default.
    Capsule->SetCollisionProfileName(UCollisionProfile::Pawn_ProfileName);
    RootComponent = Capsule;
}

AStaticMeshTestActor::AStaticMeshTestActor(const FObjectInitializer& init) : Super(init)
{
    Mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    RootComponent = Mesh;
}

ASkeletalMeshTestActor::ASkeletalMeshTestActor(const FObjectInitializer& init) : Super(init)
{
    Mesh = CreateDefaultSubobject<USkeletalMeshComponent>("Mesh");
    RootComponent = Mesh;
}

// One listener can be bound to several components. Their events then go into the same list in
// order of arrival, without the name of the component that sent them.
void UComponentEventListener::Listen(UPrimitiveComponent* component)
{
    component->OnComponentHit.AddDynamic(this, &UComponentEventListener::HandleHit);
    component->OnComponentBeginOverlap.AddDynamic(this, &UComponentEventListener::HandleBeginOverlap);
    component->OnComponentEndOverlap.AddDynamic(this, &UComponentEventListener::HandleEndOverlap);
}

void UComponentEventListener::HandleHit(UPrimitiveComponent* hitComponent, AActor* otherActor, UPrimitiveComponent* otherComp,
                                        FVector normalImpulse, const FHitResult& hit)
{
    Events.Add("Hit:" + NameOf(otherActor));
    // Events also holds overlaps while Hits holds only hits, so an index in one list does not fit
    // the other once both kinds occur.
    Hits.Add(hit);
}

void UComponentEventListener::HandleBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp,
                                                 int32 otherBodyIndex, bool bFromSweep, const FHitResult& sweepResult)
{
    // An overlap found by a sweep gets a suffix, "Begin:Name:sweep", so tests can tell it from one
    // found without a sweep.
    Events.Add("Begin:" + NameOf(otherActor) + (bFromSweep ? ":sweep" : ""));
}

void UComponentEventListener::HandleEndOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp,
                                               int32 otherBodyIndex)
{
    Events.Add("End:" + NameOf(otherActor));
}

FCollisionTestWorld::FCollisionTestWorld(const char* name)
{
    World = UWorld::CreateWorld(EWorldType::Game, FString("/Game/Tests/") + name);
    World->BeginPlay();
}

FCollisionTestWorld::~FCollisionTestWorld()
{
    // The world is destroyed before collection so that its objects can be freed. Pointers a test
    // took from this world must not be used after this.
    World->DestroyWorld();
    CollectGarbage();
}

void FCollisionTestWorld::AddGroundBox(const FVector& center, const FVector& extent, const char* name)
{
    FWorldGeometryShape shape;
    shape.Type = EWorldGeometryType::Box;
    shape.Transform = FTransform(center);
    shape.BoxExtent = extent;
    shape.Name = FName(name);
    // The box goes into the level's list of static geometry; no actor or component is made for it.
    World->PersistentLevel->StaticGeometry.Add(shape);
}

void FCollisionTestWorld::TickSeconds(float seconds, float frame)
{
    // Whole frames are ticked until the time is reached, so the last may overshoot: 1 s in frames
    // of 0.3 s takes four ticks, 1.2 s in all. The frame must be above zero or the loop does not
    // end, and zero seconds ticks nothing.
    for (float t = 0.f; t < seconds; t += frame) World->Tick(LEVELTICK_All, frame);
}
