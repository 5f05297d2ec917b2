/*
 * Registers the pool tests' actor classes and sets up the components, reflected properties and
 * replication that the pool works on. The pool index of the replicated actor travels as a
 * property: when it reaches a client, the notify function hands the actor to the local manager
 * under that index.
 */
#include "RKGame/Actor/PoolTestClasses.h"

#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(AQPoolTestActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQPoolTestOtherActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQPoolTestReplicatedActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQPoolTestDefaultReplicatedActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQPoolTestUnspawnableActor, "/Script/RKGameTests", CLASS_Abstract)
IMPLEMENT_CLASS(AQPoolTestPlainActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQPoolTestHolder, "/Script/RKGameTests", CLASS_None)

bool AQPoolTestReplicatedActor::s_registerOnRep = true;

AQPoolTestActor::AQPoolTestActor(const FObjectInitializer& init) : Super(init)
{
    m_box = CreateDefaultSubobject<UBoxComponent>("Box");
    RootComponent = m_box;
    m_stayOff = CreateDefaultSubobject<USceneComponent>("StayOff");
    // Opts this component out, so a test can tell activating the flagged components from
    // activating all of them.
    m_stayOff->m_shouldActivateWhenSpawnFromPool = false;
    PrimaryActorTick.bCanEverTick = true;
}

AQPoolTestReplicatedActor::AQPoolTestReplicatedActor(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
}

void AQPoolTestReplicatedActor::DeclareReflection(FClassBuilder& c)
{
    // The notify is bound by its name, so the string must match the function registered on the
    // next line.
    c.Property("m_poolReplicationIndex", &AQPoolTestReplicatedActor::m_poolReplicationIndex, CPF_Net).RepNotify("OnRep_PoolReplicationIndex");
    c.Function("OnRep_PoolReplicationIndex", &AQPoolTestReplicatedActor::OnRep_PoolReplicationIndex);
}

void AQPoolTestReplicatedActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQPoolTestReplicatedActor, m_poolReplicationIndex);
}

void AQPoolTestReplicatedActor::OnRep_PoolReplicationIndex()
{
    // -1 is the field's initial value and means that no index has been given yet, so there is
    // nothing to register.
    if (!s_registerOnRep || m_poolReplicationIndex == -1) return;
    if (UQActorPoolManager* manager = UQActorPoolManager::GetInstance(this)) manager->RegisterReplicatedActor(m_poolReplicationIndex, this);
}

AQPoolTestDefaultReplicatedActor::AQPoolTestDefaultReplicatedActor(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
}

void AQPoolTestHolder::DeclareReflection(FClassBuilder& c)
{
    // Garbage collection sees the pointer only because it is declared here; that lets a test watch
    // a collection clear it or leave it.
    c.Property("m_held", &AQPoolTestHolder::m_held);
}
