/*
 * Makes a door usable by players and AI and keeps its state the same across the network. Both
 * kinds of trigger go to UseDoor, which checks the request against the lock and open states,
 * changes them and, except on a client, copies them to the replicated pair. Clients take that pair
 * back into the working state in OnRep_DoorUse. These paths end in ApplyDoorState, which turns the
 * leaf and then has UpdateInteractions offer what fits, so the working state must be set before it
 * is called.
 */
#include "World/BP_SampleDoorBase.h"

#include "AI/Pawns/QPawnAI.h"
#include "Components/StaticMeshComponent.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(ABP_SampleDoorBase, "/Script/RKGameContent", CLASS_None)

namespace
{
constexpr uint8 SampleDoorInteractionPriority = 1;
constexpr float SampleDoorAIReach = 200.0f;  // how close an AI stands to open or close it

FQS_PossibleInteraction MakeSampleDoorEntry(QE_InteractionType type, bool allowAIs)
{
    FQS_PossibleInteraction entry;
    entry.m_type = type;
    entry.m_button = QICK_X;
    entry.m_priority = SampleDoorInteractionPriority;
    entry.m_allowAIs = allowAIs;
    // Entries closed to AIs get a reach of 0, the others 200.
    entry.m_maxDistanceAI = allowAIs ? SampleDoorAIReach : 0.0f;
    return entry;
}
}

ABP_SampleDoorBase::ABP_SampleDoorBase(const FObjectInitializer& init) : Super(init)
{
    m_interactionComponent = CreateDefaultSubobject<UQInteractionComponent>("InteractionComponent");
    m_interactionComponent->m_objectName = "door";
    m_interactionComponent->m_interactions.Add(MakeSampleDoorEntry(QICT_OpenDoor, true));
    m_interactionComponent->m_interactions.Add(MakeSampleDoorEntry(QICT_CloseDoor, true));
    // Lockpicking is the one entry not open to AIs.
    m_interactionComponent->m_interactions.Add(MakeSampleDoorEntry(QICT_PickLockDoor, false));

    m_iconComponent = CreateDefaultSubobject<UQInteractionIconComponent>("InGameIcon");
    m_iconComponent->SetupAttachment(GetDoorMeshComponent());
    m_iconComponent->m_checkPlayerVisibility = true;
    m_iconComponent->m_iconType = EQInteractionIconType::DoorOpen;
    m_ingameIconIIC = m_iconComponent;
    bReplicates = true;
}

void ABP_SampleDoorBase::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_interactionComponent", &ABP_SampleDoorBase::m_interactionComponent, CPF_Edit | CPF_InstancedReference);
    c.Property("m_iconComponent", &ABP_SampleDoorBase::m_iconComponent, CPF_Edit | CPF_InstancedReference);
    // Both properties name the same handler, so a change to either one brings the whole door state
    // up to date.
    c.Property("m_replicatedLockState", &ABP_SampleDoorBase::m_replicatedLockState, CPF_Net).RepNotify("OnRep_DoorUse");
    c.Property("m_replicatedOpenState", &ABP_SampleDoorBase::m_replicatedOpenState, CPF_Net).RepNotify("OnRep_DoorUse");
    c.Function("OnRep_DoorUse", &ABP_SampleDoorBase::OnRep_DoorUse);
    c.ImplementsScriptEvent("ReceiveInteractionTriggeredByPlayer");
    c.ImplementsScriptEvent("ReceiveInteractionTriggeredByAI");
    c.ImplementsScriptEvent("SetIsInteractionEnabled");
}

void ABP_SampleDoorBase::BeginPlay()
{
    Super::BeginPlay();
    // the icon floats in the middle of the door leaf
    if (m_iconComponent) m_iconComponent->SetRelativeLocation(FVector(m_doorBounds.X / 2.0f, 0.0f, m_doorBounds.Z / 2.0f));
    // The replicated pair starts as unlocked and closed, so a door set up differently has to copy
    // its real state here. Clients skip this because their pair is filled by the server.
    if (GetNetMode() != NM_Client)
    {
        m_replicatedLockState = m_lockState;
        m_replicatedOpenState = m_openState;
    }
    // This runs on clients too, so the leaf and the offered entries fit the door's initial state
    // before any use.
    ApplyDoorState();
}

void ABP_SampleDoorBase::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(ABP_SampleDoorBase, m_replicatedLockState);
    DOREPLIFETIME(ABP_SampleDoorBase, m_replicatedOpenState);
}

void ABP_SampleDoorBase::OnRep_DoorUse()
{
    // Both values are taken over even if one alone changed, which also replaces whatever a local
    // use had set on this client.
    m_lockState = m_replicatedLockState;
    m_openState = m_replicatedOpenState;
    ApplyDoorState();
}

void ABP_SampleDoorBase::ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp)
{
    UseDoor(interaction, pawn);
}

void ABP_SampleDoorBase::ReceiveInteractionTriggeredByAI(QE_InteractionType interaction, AQPawnAI* pawn, UPrimitiveComponent* collisionComp, int32 collisionID)
{
    UseDoor(interaction, pawn);
}

void ABP_SampleDoorBase::SetIsInteractionEnabled(bool isEnabled)
{
    // The flag is stored as well as applied, because UseDoor checks it and later calls to
    // UpdateInteractions combine it with the door state.
    m_interactionsEnabled = isEnabled;
    UpdateInteractions();
}

// Each refusal returns before anything is changed, so a false result leaves the state, the leaf
// and the offered entries as they were.
bool ABP_SampleDoorBase::UseDoor(QE_InteractionType interaction, const AActor* user)
{
    if (!m_interactionsEnabled) return false;
    const bool locked = m_lockState != QDLS_NotLocked;
    const bool closed = m_openState == QDOS_Closed;
    switch (interaction)
    {
    case QICT_PickLockDoor:
        // Picking removes the lock but leaves the door closed; opening it takes a second use.
        if (!locked) return false;
        m_lockState = QDLS_NotLocked;
        break;
    case QICT_OpenDoor:
        // Opening requires an unlocked, closed door. Closing checks the open state alone, so a
        // door that is open and locked can still be shut.
        if (locked || !closed) return false;
        // away from the one who opens it
        m_openState = user && IsActorOnFront(user) ? QDOS_OpenToBack : QDOS_OpenToFront;
        break;
    case QICT_CloseDoor:
        if (closed) return false;
        m_openState = QDOS_Closed;
        break;
    default:
        return false;
    }
    // On a client the change stays local until the server's values arrive. Elsewhere the pair is
    // updated first, and flushing dormancy then lets a dormant actor send it.
    if (GetNetMode() != NM_Client)
    {
        m_replicatedLockState = m_lockState;
        m_replicatedOpenState = m_openState;
        FlushNetDormancy();
    }
    ApplyDoorState();
    return true;
}

void ABP_SampleDoorBase::ApplyDoorState()
{
    m_isLocallyOpen = m_openState != QDOS_Closed;
    if (UStaticMeshComponent* leaf = GetDoorMeshComponent())
    {
        // With a maximum angle of 90, a user in front opens the door to the back at yaw -90, while
        // one behind, or no user, gives +90. The rotation is absolute, so applying the same state
        // twice does not turn the leaf further.
        const float yaw = m_openState == QDOS_OpenToFront ? m_maxOpeningAngle : m_openState == QDOS_OpenToBack ? -m_maxOpeningAngle : 0.0f;
        leaf->SetRelativeRotation(FRotator(0.0f, yaw, 0.0f));
    }
    UpdateInteractions();
}

void ABP_SampleDoorBase::UpdateInteractions()
{
    if (!m_interactionComponent) return;
    const bool locked = m_lockState != QDLS_NotLocked;
    const bool closed = m_openState == QDOS_Closed;
    // A closed, locked door offers lockpicking alone; once unlocked it offers opening, and once
    // open it offers closing. An open door that is still locked offers both lockpicking and
    // closing.
    m_interactionComponent->SetInteractionEnabled(QICT_PickLockDoor, m_interactionsEnabled && locked);
    m_interactionComponent->SetInteractionEnabled(QICT_OpenDoor, m_interactionsEnabled && !locked && closed);
    m_interactionComponent->SetInteractionEnabled(QICT_CloseDoor, m_interactionsEnabled && !closed);
    if (m_iconComponent) m_iconComponent->SetIconType(locked ? EQInteractionIconType::Lock1 : EQInteractionIconType::DoorOpen);
}
