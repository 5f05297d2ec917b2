// FActorReplicationFrame: what the server works out once per frame about an actor it sends. The net
// driver fills it and every connection's actor channel reads it, so that the actor's PreReplication,
// its comparison with the last frame, its component list and its owner are done once, not once per
// connection.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Net/NetworkGuid.h"

#include <array>

class AActor;
class FRepLayout;
class FRepSharedState;
class UActorComponent;
class UClass;
class UNetConnection;

struct FActorReplicationFrame
{
    struct FComponent
    {
        UActorComponent* Component = nullptr;
        FNetworkGUID GUID;
        const FRepLayout* Layout = nullptr;
        FRepSharedState* Shared = nullptr;
    };
    // Location and rotation as bytes, compared bit for bit to see whether the actor moved.
    using FMovementBytes = std::array<uint8, sizeof(FVector) + sizeof(FRotator)>;
    static FMovementBytes CaptureMovement(const AActor* actor);
    // The root body's state that goes with the transform of a class whose default replicates
    // movement and has a simulating root: both ends decide by class, so the wire of other actors
    // carries nothing more. bRepPhysics is false while the body does not simulate.
    struct FPhysics
    {
        FVector LinearVelocity = FVector::ZeroVector;
        FVector AngularVelocity = FVector::ZeroVector;  // degrees per second
        bool bRepPhysics = false;
        bool bSleeping = false;
        bool operator==(const FPhysics& other) const
        {
            return bRepPhysics == other.bRepPhysics && bSleeping == other.bSleeping && LinearVelocity == other.LinearVelocity &&
                   AngularVelocity == other.AngularVelocity;
        }
        bool operator!=(const FPhysics& other) const { return !(*this == other); }
    };
    static bool SendsPhysics(const UClass* actorClass);
    static FPhysics CapturePhysics(const AActor* actor);

    AActor* Actor = nullptr;
    // the serial of the actor's slot in the object table: a channel whose weak pointer has the same
    // slot and serial is the actor's without a look into the table
    int32 ActorSerial = 0;
    const FRepLayout* Layout = nullptr;
    FRepSharedState* Shared = nullptr;
    UNetConnection* OwningConnection = nullptr;
    TArray<FComponent> Components;
    bool bSendsTransform = false;
    FMovementBytes Movement{};
    bool bSendsPhysics = false;
    FPhysics Physics;
    // Unique among every actor's frames: two equal serials mean the same values and switches of the
    // actor and of the same components. 0: not known (the channel looks at each part).
    uint64 Serial = 0;
};
