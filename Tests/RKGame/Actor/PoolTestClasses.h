// Actors and a game state for the actor pool tests: a pooled actor with the interface defaults that
// counts what the pool tells it, one that replicates and stores its pool replication index, one the
// world can not spawn, one without the interface, and an actor that holds a reference.
#pragma once

#include "Actor/QActorPoolManager.h"
#include "Actor/QInterface_PooledActor.h"
#include "Components/BoxComponent.h"

class AQPoolTestActor : public AActor, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQPoolTestActor, AActor)
public:
    explicit AQPoolTestActor(const FObjectInitializer& init);
    void OnTakenFromPool() override { ++m_takenCount; }
    void PrepareAndReleaseActorToPool() override { ++m_releasedCount; }
    bool ShouldEnableWhenTakenFromPool() const override { return m_enableWhenTaken; }

    UBoxComponent* m_box = nullptr;             // root, simulates physics when asked
    USceneComponent* m_stayOff = nullptr;       // m_shouldActivateWhenSpawnFromPool off
    int32 m_takenCount = 0;
    int32 m_releasedCount = 0;
    bool m_enableWhenTaken = true;
};

// A second pooled class, for tests that need two pools.
class AQPoolTestOtherActor : public AQPoolTestActor
{
    DECLARE_CLASS(AQPoolTestOtherActor, AQPoolTestActor)
public:
    using Super::Super;
};

// Replicates, keeps its pool replication index in a replicated property and registers with the
// client's manager when the index arrives.
class AQPoolTestReplicatedActor : public AQPoolTestActor
{
    DECLARE_CLASS(AQPoolTestReplicatedActor, AQPoolTestActor)
public:
    explicit AQPoolTestReplicatedActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    int32 GetPoolReplicationIndex() const override { return m_poolReplicationIndex; }
    void SetPoolReplicationIndex(uint32 index) override { m_poolReplicationIndex = static_cast<int32>(index); }
    void OnRep_PoolReplicationIndex();

    int32 m_poolReplicationIndex = -1;
    // off: the registration is left to the test
    static bool s_registerOnRep;
};

// Replicates with the interface defaults: items are kept, but the actor reports no index.
class AQPoolTestDefaultReplicatedActor : public AQPoolTestActor
{
    DECLARE_CLASS(AQPoolTestDefaultReplicatedActor, AQPoolTestActor)
public:
    explicit AQPoolTestDefaultReplicatedActor(const FObjectInitializer& init);
};

// Marked abstract: the world refuses to spawn it.
class AQPoolTestUnspawnableActor : public AQPoolTestActor
{
    DECLARE_CLASS(AQPoolTestUnspawnableActor, AQPoolTestActor)
public:
    using Super::Super;
};

class AQPoolTestPlainActor : public AActor
{
    DECLARE_CLASS(AQPoolTestPlainActor, AActor)
public:
    using Super::Super;
};

// Holds a reflected reference, as gameplay would.
class AQPoolTestHolder : public AActor
{
    DECLARE_CLASS(AQPoolTestHolder, AActor)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    AActor* m_held = nullptr;
};

