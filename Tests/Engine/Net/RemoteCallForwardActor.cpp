// Compiled alone (see Tests/Engine/CMakeLists.txt): no header here defines ARemoteCallForwardTarget.
#include "RemoteCallForwardActor.h"

#include "Engine/SceneComponent.h"

ARemoteCallForwardActor::ARemoteCallForwardActor(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    bReplicates = true;
}

bool ARemoteCallForwardActor::ServerTakeTarget_Validate(ARemoteCallForwardTarget* target, int32 tag)
{
    return tag >= 0;
}

void ARemoteCallForwardActor::ServerTakeTarget_Implementation(ARemoteCallForwardTarget* target, int32 tag)
{
    m_received.Add(target);
    m_receivedTags.Add(tag);
}

void ARemoteCallForwardActor::ClientTakeTargets_Implementation(TArray<ARemoteCallForwardTarget*> targets)
{
    m_received.Append(targets);
}

TArray<FString> GetRemoteCallForwardActorCallNames()
{
    TArray<FString> names;
    for (const FRemoteFunction* function : UE::Net::GetRemoteFunctionTable(ARemoteCallForwardActor::StaticClass()))
    {
        names.Add(function->GetName().ToString());
    }
    return names;
}
