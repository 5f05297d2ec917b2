// Small actors with one shape each, and a listener that records the component and actor events
// they raise, for the component and world collision tests.
#pragma once

#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Animation/AnimInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/SphereComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"

// An actor that records its own collision notifications.
class ACollisionTestActor : public AActor
{
    DECLARE_CLASS(ACollisionTestActor, AActor)
public:
    using AActor::AActor;
    // This is the actor's side of a collision. The component's delegates are recorded apart, by
    // UComponentEventListener, so a test can check that one blocking move reached both.
    void NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                   FVector hitNormal, FVector normalImpulse, const FHitResult& hit) override;
    void NotifyActorBeginOverlap(AActor* otherActor) override;
    void NotifyActorEndOverlap(AActor* otherActor) override;
    // Entries keep their order of arrival, so comparing the whole array also shows that no extra
    // event was raised.
    TArray<FString> Events;  // "Hit:<other>", "Begin:<other>", "End:<other>"
};

class ABoxTestActor : public ACollisionTestActor
{
    DECLARE_CLASS(ABoxTestActor, ACollisionTestActor)
public:
    explicit ABoxTestActor(const FObjectInitializer& init);
    // Tests use this straight after spawning and without a null check, so the constructor has to
    // leave it set. The same goes for the shape or mesh pointer of the other actors.
    UBoxComponent* Box = nullptr;
};

class ASphereTestActor : public ACollisionTestActor
{
    DECLARE_CLASS(ASphereTestActor, ACollisionTestActor)
public:
    explicit ASphereTestActor(const FObjectInitializer& init);
    USphereComponent* Sphere = nullptr;
};

class ACapsuleTestActor : public ACollisionTestActor
{
    DECLARE_CLASS(ACapsuleTestActor, ACollisionTestActor)
public:
    explicit ACapsuleTestActor(const FObjectInitializer& init);
    UCapsuleComponent* Capsule = nullptr;
};

class AStaticMeshTestActor : public ACollisionTestActor
{
    DECLARE_CLASS(AStaticMeshTestActor, ACollisionTestActor)
public:
    explicit AStaticMeshTestActor(const FObjectInitializer& init);
    UStaticMeshComponent* Mesh = nullptr;
};

class ASkeletalMeshTestActor : public ACollisionTestActor
{
    DECLARE_CLASS(ASkeletalMeshTestActor, ACollisionTestActor)
public:
    explicit ASkeletalMeshTestActor(const FObjectInitializer& init);
    USkeletalMeshComponent* Mesh = nullptr;
};

// Counts its updates.
class UCountingAnimInstance : public UAnimInstance
{
    DECLARE_CLASS(UCountingAnimInstance, UAnimInstance)
public:
    using UAnimInstance::UAnimInstance;
    void NativeInitializeAnimation() override { ++Initialized; }
    // Count and time are summed together so that a test can check one against the other: two
    // frames of 0.05 give Updates 2 and TotalTime 0.1.
    void NativeUpdateAnimation(float deltaSeconds) override
    {
        ++Updates;
        TotalTime += deltaSeconds;
    }
    int32 Initialized = 0;
    int32 Updates = 0;
    float TotalTime = 0.f;
};

// Binds to a component's dynamic delegates and records each call.
class UComponentEventListener : public UObject
{
    DECLARE_CLASS(UComponentEventListener, UObject)
public:
    using UObject::UObject;
    // Call this before the move or tick under test, since events raised earlier are not recorded.
    void Listen(UPrimitiveComponent* component);
    void HandleHit(UPrimitiveComponent* hitComponent, AActor* otherActor, UPrimitiveComponent* otherComp, FVector normalImpulse,
                   const FHitResult& hit);
    void HandleBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp, int32 otherBodyIndex,
                            bool bFromSweep, const FHitResult& sweepResult);
    void HandleEndOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp, int32 otherBodyIndex);

    TArray<FString> Events;  // "Hit:<otherActor>", "Begin:<otherActor>[:sweep]", "End:<otherActor>"
    TArray<FHitResult> Hits;
};

// A world for one test with play begun; destroyed and collected at the end.
class FCollisionTestWorld
{
public:
    explicit FCollisionTestWorld(const char* name);
    ~FCollisionTestWorld();
    // Gives tests the UWorld's own calls through the arrow, as in world->LineTraceSingleByChannel,
    // while the helpers below are reached with a dot.
    UWorld* operator->() const { return World; }
    // The actor comes back with its class's default shape. Tests set size, profile and mesh
    // afterwards, so these changes are made on an actor that is already in the world.
    template <typename T>
    T* Spawn(const FVector& location, const FRotator& rotation = FRotator::ZeroRotator)
    {
        return World->SpawnActor<T>(nullptr, location, rotation);
    }
    // Adds a static box to the persistent level's geometry.
    void AddGroundBox(const FVector& center, const FVector& extent, const char* name = "Ground");
    // The frame length decides how many updates a test sees: 0.1 seconds at a frame of 0.05 is two
    // steps, while the default frame would make it three. Tests that count updates or measure
    // intervals pass their own frame.
    void TickSeconds(float seconds, float frame = 1.f / 30.f);
    UWorld* World = nullptr;
};
