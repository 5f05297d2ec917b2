// An actor whose remote call takes a class this header only forward-declares: declaring the call must
// not need the class complete. RemoteCallForwardActor.cpp sees nothing more than this header;
// RemoteCallForwardTest.cpp defines the class, registers both and makes the calls.
#pragma once

#include "Engine/Actor.h"
#include "Net/RemoteCall.h"

class ARemoteCallForwardTarget;

class ARemoteCallForwardActor : public AActor
{
    DECLARE_CLASS(ARemoteCallForwardActor, AActor)

public:
    explicit ARemoteCallForwardActor(const FObjectInitializer& init);

    DECLARE_SERVER_RPC(ServerTakeTarget, Reliable, WithValidation, ARemoteCallForwardTarget*, target, int32, tag)
    DECLARE_CLIENT_RPC(ClientTakeTargets, Reliable, TArray<ARemoteCallForwardTarget*>, targets)

    // what the calls brought, on this copy
    TArray<ARemoteCallForwardTarget*> m_received;
    TArray<int32> m_receivedTags;
};

// The names of the actor's remote calls, in their table's order (read where the target is incomplete).
TArray<FString> GetRemoteCallForwardActorCallNames();
