// UQInteractionSensorComponent: the current choice and the rules every sensor shares.
#include "Interaction/QInteractionSensorComponent.h"

#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "Components/PrimitiveComponent.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(UQInteractionSensorComponent, "/Script/RKGame", CLASS_None)

UQInteractionSensorComponent::UQInteractionSensorComponent(const FObjectInitializer& init) : Super(init)
{
    bWantsInitializeComponent = true;
}

void UQInteractionSensorComponent::DeclareReflection(FClassBuilder& c)
{
    // Transient because the pointer is looked up again from the owner on each registration.
    c.Property("m_controller", &UQInteractionSensorComponent::m_controller, CPF_Transient);
    c.Function("ClearCurrentInteraction", &UQInteractionSensorComponent::ClearCurrentInteraction, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// registration

void UQInteractionSensorComponent::OnRegister()
{
    Super::OnRegister();
    InitSensorController();
}

void UQInteractionSensorComponent::OnUnregister()
{
    Super::OnUnregister();
    ClearSensorController();
}

void UQInteractionSensorComponent::InitSensorController()
{
    m_controller = Cast<AController>(GetOwner());
    // An ensure reports the wrong owner but lets the game go on, so m_controller can be null
    // afterwards. GetControllerPawn allows for that.
    ensureMsgf(m_controller != nullptr, "m_controller");
}

void UQInteractionSensorComponent::ClearSensorController()
{
    m_controller = nullptr;
}

APawn* UQInteractionSensorComponent::GetControllerPawn() const
{
    return m_controller ? m_controller->GetPawn() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// the shared rule

bool UQInteractionSensorComponent::IsInteractionPossible(UQInteractionComponent* component, UPrimitiveComponent* collision,
                                                         const FQS_PossibleInteraction& entry) const
{
    if (!entry.m_enabled) return false;
    if (collision)
    {
        const UQLedgeTaggingComponent* ledge = Cast<UQLedgeTaggingComponent>(collision);
        // Ledge markers and ledge entries must go together: a ledge entry on an ordinary collision
        // component is refused here, and an ordinary entry on a ledge marker on the next line.
        // With no collision component neither test runs.
        if (!ledge && entry.m_interactionContext == QICC_Ledge) return false;
        if (ledge && (ledge->m_ignoreInteraction || entry.m_interactionContext != QICC_Ledge)) return false;
    }
    AActor* owner = component ? component->GetOwner() : nullptr;
    // The owner's answer means skip, hence the negation. The pawn is passed as null when the
    // controller has none or when it is not an AQPawn.
    return !UQInterface_Interact::Execute_ShouldSkipInteraction(owner, entry.m_type, Cast<AQPawn>(GetControllerPawn()));
}

bool UQInteractionSensorComponent::HasPossibleInteraction(UQInteractionComponent* component, UPrimitiveComponent* collision) const
{
    if (!component) return false;
    for (const FQS_PossibleInteraction& entry : component->m_interactions)
    {
        // The call is virtual, so a subclass's stricter rule applies here too. One possible entry
        // is enough, and m_possibleInteractions is not touched.
        if (IsInteractionPossible(component, collision, entry)) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// candidates

UQInteractionComponent* UQInteractionSensorComponent::FindInteractionComponentFor(UPrimitiveComponent* collision, const APawn* ownPawn)
{
    if (!collision) return nullptr;
    // Ledge interactions belong to the climbing pawn rather than to the actor that carries the
    // marker, so a ledge without a pawn yields null.
    const AActor* owner = Cast<UQLedgeTaggingComponent>(collision) ? static_cast<const AActor*>(ownPawn) : collision->GetOwner();
    return owner ? owner->FindComponentByClass<UQInteractionComponent>() : nullptr;
}

bool UQInteractionSensorComponent::EvaluateCandidate(UQInteractionComponent* component, UPrimitiveComponent* collision, uint8& outPriority) const
{
    // Starts at the highest uint8 value so that any possible entry can lower it, and stays 255
    // when the candidate is refused.
    outPriority = 255;
    if (!component || !component->GetOwner() || component->m_interactions.IsEmpty()) return false;
    bool any = false;
    for (const FQS_PossibleInteraction& entry : component->m_interactions)
    {
        if (!IsInteractionPossible(component, collision, entry)) continue;
        any = true;
        // Only possible entries count: with priorities 5 and 2 possible and a disabled entry of 1,
        // the result is 2.
        outPriority = FMath::Min(outPriority, entry.m_priority);
        if (outPriority == 0) break;
    }
    return any;
}

// ---------------------------------------------------------------------------------------------
// the current choice

UQInteractionComponent* UQInteractionSensorComponent::GetCurrentInteraction() const
{
    // Null as soon as the component is gone, while HasCurrentInteraction still says true until the
    // next SetCurrentInteraction notices the loss.
    return m_currentInteraction.Get();
}

UPrimitiveComponent* UQInteractionSensorComponent::GetCurrentCollisionComponent() const
{
    return m_currentCollisionComponent.Get();
}

void UQInteractionSensorComponent::SetCurrentInteraction(UQInteractionComponent* newInteraction, UPrimitiveComponent* newCollision)
{
    UQInteractionComponent* current = m_currentInteraction.Get();
    if (current)
    {
        // The base version of this hook does nothing, so the list tested next holds whatever a
        // subclass has put there.
        RefreshPossibleInteractions(current, m_currentCollisionComponent.Get());
        // a current choice with nothing left to offer gives way to nothing
        if (m_possibleInteractions.IsEmpty())
        {
            // The offered candidate is dropped along with the old choice. A later call then finds
            // no current choice and judges a candidate on its own merits.
            newInteraction = nullptr;
            newCollision = nullptr;
        }
        else if (newInteraction && !HasPossibleInteraction(newInteraction, newCollision))
        {
            // The current choice still has something to offer, so a candidate without a possible
            // entry cannot displace it. A null candidate does not stop here and clears the choice.
            return;
        }
    }
    else
    {
        // The weak pointer alone cannot tell a vanished component from no choice at all; this flag
        // can.
        if (m_hasCurrentInteraction)
        {
            // the component went away under us
            OnInteractionLost(nullptr);
            m_hasCurrentInteraction = false;
        }
        if (newInteraction && !HasPossibleInteraction(newInteraction, newCollision)) return;
    }
    // Only the interaction component is compared. Offering the same one through another collision
    // component changes nothing and sends no event.
    if (newInteraction == current) return;
    // Runs before the members are overwritten, so the hook can still read the old choice through
    // the getters.
    if (current) OnInteractionLost(current);

    m_currentInteraction = newInteraction;
    m_currentCollisionComponent = newCollision;
    // Must follow OnInteractionLost, because an override may clear this flag, as the AI sensor's
    // does.
    m_hasCurrentInteraction = newInteraction != nullptr;
    if (newInteraction) OnInteractionGained(newInteraction, newCollision);
    // Comes last, so listeners find the new choice stored and the subclass's own reaction done.
    // Both arguments are null when a choice was cleared.
    OnCurrentInteractionChanged.Broadcast(newInteraction, newCollision);
}
