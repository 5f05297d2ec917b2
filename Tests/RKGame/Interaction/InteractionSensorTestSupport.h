// What the interaction sensor tests share: an interactable that records what players do to it, a
// wall that blocks the sensor's trace, and a loopback fixture whose clients' player pawns stand on a
// floor looking along +X, with helpers that place interactables in front of a client's eye on the
// server and give both copies the same entries.
#pragma once

#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionSensorPlayerComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "TestUtilities/InteractionSensorNet.h"
#include "TestUtilities/TestGeometry.h"

#include <functional>

// A usable thing with one box (answering the sensor's channel by overlap) and one interaction
// component; it counts the events it receives on its machine, per kind.
class AQTestInteractable : public AActor, public IQInterface_Interact
{
    DECLARE_CLASS(AQTestInteractable, AActor)

public:
    explicit AQTestInteractable(const FObjectInitializer& init) : Super(init)
    {
        m_box = CreateDefaultSubobject<UBoxComponent>("Box");
        SetRootComponent(m_box);
        m_box->SetBoxExtent(FVector(10.0f, 10.0f, 10.0f), false);
        m_box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        m_box->SetCollisionResponseToAllChannels(ECR_Ignore);
        m_box->SetCollisionResponseToChannel(ECC_GameTraceChannel6, ECR_Overlap);
        m_interaction = CreateDefaultSubobject<UQInteractionComponent>("Interaction");
        FQS_PossibleInteraction entry;
        entry.m_type = QICT_CustomInteraction_A;
        entry.m_button = QICK_X;
        entry.m_customInteractionMessage = "use it";
        m_interaction->m_interactions.Add(entry);
        bReplicates = true;
    }

    void ReceiveInteractionStartedByPlayer(QE_InteractionType interaction, AQPawn* pawn) override { m_started.Add(pawn); }
    void ReceiveInteractionInterruptedByPlayer(QE_InteractionType interaction, AQPawn* pawn) override { m_interrupted.Add(pawn); }
    void ReceiveInteractionReleasedByPlayer(QE_InteractionType interaction, AQPawn* pawn) override { m_released.Add(pawn); }
    void ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp) override
    {
        m_triggered.Add(pawn);
        m_lastTriggeredType = interaction;
        // a pick-up is gone for everyone once someone took it
        if (m_disableOnTrigger) m_interaction->SetInteractionEnabled(interaction, false);
    }

    UBoxComponent* m_box = nullptr;
    UQInteractionComponent* m_interaction = nullptr;
    bool m_disableOnTrigger = false;
    TArray<AQPawn*> m_started;
    TArray<AQPawn*> m_interrupted;
    TArray<AQPawn*> m_released;
    TArray<AQPawn*> m_triggered;
    QE_InteractionType m_lastTriggeredType = QICT_NoInteraction;
};

// A wall that blocks the sensor's trace (and nothing else), on both machines.
class AQTestInteractionWall : public AActor
{
    DECLARE_CLASS(AQTestInteractionWall, AActor)

public:
    explicit AQTestInteractionWall(const FObjectInitializer& init) : Super(init)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        SetRootComponent(box);
        box->SetBoxExtent(FVector(2.0f, 200.0f, 200.0f), false);
        box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        box->SetCollisionResponseToAllChannels(ECR_Ignore);
        box->SetCollisionResponseToChannel(ECC_GameTraceChannel6, ECR_Block);
        bReplicates = true;
    }
};

class FInteractionSensorNetTest : public TInteractionSensorNet<FPawnDamageNetTest>
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };
    }
    // Clients joined, their pawns settled and looking along +X.
    void StartPlayers(int32 numClients)
    {
        StartServer(numClients);
        TickFrames(10);
        for (int32 i = 0; i < numClients; ++i) SetView(i, FRotator::ZeroRotator);
        TickFrames(5);
    }
    // A server actor at the offset from client's eye, replicated before it returns.
    template <typename T = AQTestInteractable>
    T* SpawnInFront(int32 client, const FVector& offset)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        T* actor = ServerWorld()->SpawnActor<T>(T::StaticClass(), ClientEye(client) + offset, FRotator::ZeroRotator, params);
        TickFrames(4);
        return actor;
    }
    // The client's copy of the interactable.
    AQTestInteractable* Copy(AQTestInteractable* actor, int32 client = 0) const { return FindClientCopy(client, actor); }
    // The same change on the server's interactable and on every client's copy.
    void OnEveryCopy(AQTestInteractable* actor, const std::function<void(AQTestInteractable&)>& change, int32 numClients = 1)
    {
        change(*actor);
        for (int32 i = 0; i < numClients; ++i)
        {
            if (AQTestInteractable* copy = FindClientCopy(i, actor)) change(*copy);
        }
    }
    // The first entry of every copy.
    void SetEntry(AQTestInteractable* actor, const std::function<void(FQS_PossibleInteraction&)>& change, int32 numClients = 1)
    {
        OnEveryCopy(actor, [&change](AQTestInteractable& each) { change(each.m_interaction->m_interactions[0]); }, numClients);
    }
};
