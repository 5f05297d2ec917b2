/*
 * Links one player to the server's movement handler and holds the records meant for that player.
 * On a server, OnRegister finds the handler through the game state and registers, during which
 * CopyFromMaster fills the array; the handler then updates items in place until the component
 * unregisters. On a client the same array is filled by replication, and its items use the world
 * stored in OnRegister to reach the client tables. Ticking serves the debug drawing alone.
 */
#include "AI/Replication/QPlayerMovementReplicationComponent.h"

#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "Net/NetTestHooks.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(UQPlayerMovementReplicationComponent, "/Script/RKGame", CLASS_None)

bool UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled = false;

namespace
{
// Registered during static initialization; the comma expression discards the hook's result and
// yields true. The reset keeps a test that switched the drawing on from affecting later tests.
const bool GResetDebugSwitch = (UE::Net::AddResetForTestsHook([] { UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled = false; }), true);

bool IsServerNetMode(const UWorld* world)
{
    // A null world counts as standalone, so the answer is false and no handler is sought.
    const ENetMode mode = world ? world->GetNetMode() : NM_Standalone;
    return mode == NM_ListenServer || mode == NM_DedicatedServer;
}
}

UQPlayerMovementReplicationComponent::UQPlayerMovementReplicationComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bAutoActivate = true;
    SetIsReplicated(true);
}

void UQPlayerMovementReplicationComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_movementData", &UQPlayerMovementReplicationComponent::m_movementData, CPF_Net | CPF_Transient);
}

void UQPlayerMovementReplicationComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQPlayerMovementReplicationComponent, m_movementData);
}

UQAIMovementReplicationHandler* UQPlayerMovementReplicationComponent::FindHandler() const
{
    // Looked up on each call rather than cached, so the result follows the current game state. It
    // is null without a world, without a game state or with one of another class.
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->m_movementReplicationHandler : nullptr;
}

void UQPlayerMovementReplicationComponent::OnRegister()
{
    UWorld* world = GetWorld();
    // The flag keeps a repeated registration from adding a second entry for this player. It stays
    // false when no handler is found, so a later OnRegister tries again.
    if (IsServerNetMode(world) && !m_isRegisteredWithHandler)
    {
        if (UQAIMovementReplicationHandler* handler = FindHandler())
        {
            handler->RegisterPlayer(this);
            m_isRegisteredWithHandler = true;
        }
        else
        {
            UE_LOG(LogQAIMovementReplicationHandler, Warning,
                   "UQPlayerMovementReplicationComponent::OnRegister: the world has no movement replication handler; %s receives no pawn movement",
                   *GetName());
        }
    }
    m_registeredWorld = world;
    // FQAIReplicationData::UpdateData passes this world on to choose the client tables; while it
    // is null, arriving records are ignored with a warning.
    m_movementData.m_world = world;
    Super::OnRegister();
}

void UQPlayerMovementReplicationComponent::OnUnregister()
{
    Super::OnUnregister();
    UnregisterFromHandler();
}

void UQPlayerMovementReplicationComponent::UnregisterFromHandler()
{
    // The flag is cleared even when the handler is already gone, so a second call does nothing and
    // a later OnRegister can register afresh.
    if (m_isRegisteredWithHandler && IsServerNetMode(GetWorld()))
    {
        if (UQAIMovementReplicationHandler* handler = FindHandler()) handler->UnregisterPlayer(this);
    }
    m_isRegisteredWithHandler = false;
    m_registeredWorld.Reset();
}

void UQPlayerMovementReplicationComponent::CopyFromMaster(const FQRepMovementArray& master)
{
    // AddItem only appends, and an item's place is its slot id, so leftovers would shift every
    // record to a wrong id.
    m_movementData.m_items.Empty();
    m_movementData.MarkArrayDirty();
    if (!ensure(m_movementData.Num() == 0)) return;
    // Every part of every id: the master's mask holds only the parts of the latest change, and a
    // player who joins now has none of the earlier ones.
    for (const FQAIReplicationData& item : master.m_items)
    {
        FQAIReplicationData copy = item;
        copy.m_flagSerialized = 0xFF;
        m_movementData.AddItem(copy);
    }
}

void UQPlayerMovementReplicationComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!s_isDebugDrawEnabled) return;
    const UWorld* world = GetWorld();
    // On a server the array holds records to be sent, not received ones, so nothing is drawn
    // there.
    if (!world || (world->GetNetMode() != NM_Client && world->GetNetMode() != NM_Standalone)) return;
    DrawDebug();
}

void UQPlayerMovementReplicationComponent::DrawDebug() const
{
    const UWorld* world = GetWorld();
    FlushPersistentDebugLines(world);
    for (int32 i = 0; i < m_movementData.Num(); ++i)
    {
        // Unset records are not filtered out, so ids without a pawn are drawn too, at whatever
        // location their record holds.
        const FQReplicatedMovementData& record = m_movementData.m_items[i].m_movementData;
        const FVector location = record.m_location;
        DrawDebugString(world, location + FVector(0.0f, 0.0f, 150.0f), FString::Printf("%i", i), nullptr, FColor::Red);
        DrawDebugSphere(world, location + FVector(0.0f, 0.0f, 100.0f), 12.0f, 12, record.m_rootMotionAnimMontage ? FColor::Red : FColor::Blue);
        const float yawRadians = FMath::DegreesToRadians(FQReplicatedMovementData::DecompressYaw(record.m_yaw));
        // A yaw of 90 degrees gives the direction (0, 1), so the line ends 400 units along +Y from
        // the record's location.
        DrawDebugLine(world, location, location + FVector(FMath::Cos(yawRadians), FMath::Sin(yawRadians), 0.0f) * 400.0f, FColor::Green);
    }
    if (const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState()))
    {
        // Labels each pawn with its id where it actually stands, so its distance from the same
        // number above a record shows how far the two differ.
        for (AQPawn* pawn : gameState->GetRegisteredPawns())
        {
            if (pawn) DrawDebugString(world, pawn->GetActorLocation(), FString::Printf("%i", static_cast<int32>(pawn->GetReplicationID())), nullptr, FColor::Red);
        }
    }
}
