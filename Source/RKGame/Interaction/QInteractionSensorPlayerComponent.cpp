// UQInteractionSensorPlayerComponent: the player's view search, the interact keys, holds and
// triggers, and the server calls that repeat them on the server.
#include "Interaction/QInteractionSensorPlayerComponent.h"

#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/QActionQueueComponent.h"
#include "Core/Math/RotationMatrix.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/InputComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "GUI/HUD/QHUD.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "Net/RemoteFunction.h"
#include "Pawn/Component/QClimbDetectionComponent.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "Physics/CollisionShape.h"
#include "Physics/HitResult.h"
#include "Physics/OverlapResult.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Tutorial/QTutorialManagerComponent.h"

// Finds the interactable the player is looking at and carries its interact buttons through press,
// hold, trigger and release. A timed search in the tick ranks candidates by priority, then
// distance, and passes the winner to SetCurrentInteraction; the gained, refreshed and lost
// handlers keep the usable entries, prompts and key bindings in step with that choice. A press
// makes one entry active, TickHold counts its time, and TriggerInteraction reports it. On a client
// each key event and trigger is also sent to the server, where AcceptAndResolve checks it before
// the same key handlers run there. Both sides share the current component and collision and the
// active index, which points into that component's m_interactions and means nothing without it.
IMPLEMENT_CLASS(UQInteractionSensorPlayerComponent, "/Script/RKGame", CLASS_Config)

namespace
{
const FName InteractionInputComponentName("InteractionInputComponent");
// OnInteractionGained sets the restriction under this name and OnInteractionLost clears it by the
// same name, so both have to use this constant.
const FName CommunicationWheelRestrictionName("CommunicationWheelRestriction");
const FName InteractionSensorTraceTag("InteractionSensor");
constexpr ECollisionChannel InteractionSensorChannel = ECC_GameTraceChannel6;  // 19

// The interact buttons that are bound to input, with their action names and handlers.
struct FQInteractButtonBinding
{
    // BindInteractionInput looks rows up by this value. An entry whose button has no row here gets
    // no key bound.
    QE_InteractionButton m_button;
    const char* m_actionName;
    void (UQInteractionSensorPlayerComponent::*m_pressed)();
    void (UQInteractionSensorPlayerComponent::*m_released)();
    void (UQInteractionSensorPlayerComponent::*m_repeat)();  // null: no repeat
};
using FSensor = UQInteractionSensorPlayerComponent;
// X is the one button with a repeat handler, so holding X can start an interaction on something
// that becomes current while the key is down; the other buttons need a new press.
const FQInteractButtonBinding InteractButtonBindings[] = {
    {QICK_X, "X Interact Button", &FSensor::InteractKeyPressed_X, &FSensor::InteractKeyReleased_X, &FSensor::InteractKeyRepeat_X},
    {QICK_RT, "RT Interact Button", &FSensor::InteractKeyPressed_RT, &FSensor::InteractKeyReleased_RT, nullptr},
    {QICK_Y, "Y Interact Button", &FSensor::InteractKeyPressed_Y, &FSensor::InteractKeyReleased_Y, nullptr},
    {QICK_A, "A Interact Button", &FSensor::InteractKeyPressed_A, &FSensor::InteractKeyReleased_A, nullptr},
    {QICK_B, "B Interact Button", &FSensor::InteractKeyPressed_B, &FSensor::InteractKeyReleased_B, nullptr},
};

// A range test, so the custom types from A to F have to stay next to each other and in order in
// the enum; a type placed between them would count as custom too.
bool IsCustomInteractionType(QE_InteractionType type)
{
    return type >= QICT_CustomInteraction_A && type <= QICT_CustomInteraction_F;
}

// The hold time the entry itself gives (the types that take one from the entry); the HUD shows
// progress only for these.
float GetBaseHoldTime(const FQS_PossibleInteraction& entry)
{
    if (IsCustomInteractionType(entry.m_type) || entry.m_type == QICT_Salvage || entry.m_type == QICT_Swap)
        return entry.m_customInteractionHoldTime;
    return 0.0f;
}
}  // namespace

UQInteractionSensorPlayerComponent::UQInteractionSensorPlayerComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bWantsInitializeComponent = true;
    SetIsReplicated(true);  // the server calls travel on it
}

// The Config values are the limits AcceptAndResolve applies on the server: reach, call rate and
// hold time. The Transient ones are object references and the state of a hold in progress, which
// is not to be saved.
void UQInteractionSensorPlayerComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQInteractionSensorPlayerComponent;
    c.Property("m_sensorRange", &T::m_sensorRange, CPF_Edit);
    c.Property("m_sensorDiameter", &T::m_sensorDiameter, CPF_Edit);
    c.Property("m_updateFrequency", &T::m_updateFrequency, CPF_Edit);
    c.Property("m_interactionInputComponent", &T::m_interactionInputComponent, CPF_Transient);
    c.Property("m_activeInteractionKeyIsPressed", &T::m_activeInteractionKeyIsPressed, CPF_Transient);
    c.Property("m_activeInteractionKeyIsPressedTime", &T::m_activeInteractionKeyIsPressedTime, CPF_Transient);
    c.Property("m_activeInteractionTriggered", &T::m_activeInteractionTriggered, CPF_Transient);
    c.Property("m_playerController", &T::m_playerController, CPF_Transient);
    c.Property("m_serverReachTolerance", &T::m_serverReachTolerance, CPF_Config);
    c.Property("m_maxServerCallsPerSecond", &T::m_maxServerCallsPerSecond, CPF_Config);
    c.Property("m_serverHoldTolerance", &T::m_serverHoldTolerance, CPF_Config);
    c.Function("CheckForInteractions", &T::CheckForInteractions, FUNC_BlueprintCallable);
    c.Function("InitForOwningPlayer", &T::InitForOwningPlayer);
    c.Function("InteractKeyPressed_A", &T::InteractKeyPressed_A);
    c.Function("InteractKeyPressed_B", &T::InteractKeyPressed_B);
    c.Function("InteractKeyPressed_RT", &T::InteractKeyPressed_RT);
    c.Function("InteractKeyPressed_X", &T::InteractKeyPressed_X);
    c.Function("InteractKeyPressed_Y", &T::InteractKeyPressed_Y);
    c.Function("InteractKeyReleased_A", &T::InteractKeyReleased_A);
    c.Function("InteractKeyReleased_B", &T::InteractKeyReleased_B);
    c.Function("InteractKeyReleased_RT", &T::InteractKeyReleased_RT);
    c.Function("InteractKeyReleased_X", &T::InteractKeyReleased_X);
    c.Function("InteractKeyReleased_Y", &T::InteractKeyReleased_Y);
    c.Function("InteractKeyRepeat_X", &T::InteractKeyRepeat_X);
    c.Function("OnInteractKeyPressed", &T::OnInteractKeyPressed);
    c.Function("OnInteractKeyReleased", &T::OnInteractKeyReleased);
    c.Function("OnInteractKeyRepeat", &T::OnInteractKeyRepeat);
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void UQInteractionSensorPlayerComponent::OnRegister()
{
    Super::OnRegister();
    m_playerController = Cast<AQPlayerController>(m_controller);
    ensureMsgf(m_playerController != nullptr, "m_playerController != nullptr");
    // The controller gets a pointer back to this sensor. OnInteractionLost clears it and
    // OnInteractionGained sets it again, so it also follows whether there is a current choice.
    if (m_playerController) m_playerController->m_interactionSensorComponent = this;
}

void UQInteractionSensorPlayerComponent::OnUnregister()
{
    if (m_playerController && m_playerController->m_interactionSensorComponent == this)
        m_playerController->m_interactionSensorComponent = nullptr;
    // Must run while m_playerController is still set: the cleanup in OnInteractionLost uses it to
    // pop the input component, take down the prompts and lift the communication restriction, and
    // skips those steps when it is null. That is why the pointer is cleared last.
    SetCurrentInteraction(nullptr, nullptr);
    if (m_playerController) m_playerController->NotifyReceivedPlayer.RemoveAll(this);
    Super::OnUnregister();
    m_playerController = nullptr;
}

void UQInteractionSensorPlayerComponent::InitializeComponent()
{
    Super::InitializeComponent();
    if (m_playerController)
    {
        // The player may be attached to the controller before or after this point. If it is there
        // already the setup runs at once, otherwise it waits for the notification, which
        // InitForOwningPlayer then unsubscribes from.
        if (m_playerController->Player) InitForOwningPlayer(m_playerController);
        else m_playerController->NotifyReceivedPlayer.AddUObject(this, &UQInteractionSensorPlayerComponent::InitForOwningPlayer);
    }
    m_checkInterval = GetEffectiveUpdateFrequency();
    // Starting with a full interval makes the first tick search at once instead of waiting one
    // interval.
    m_timeSinceCheck = m_checkInterval;
}

void UQInteractionSensorPlayerComponent::InitForOwningPlayer(AQPlayerController* owner)
{
    if (!ensureMsgf(owner != nullptr, "owner")) return;
    owner->NotifyReceivedPlayer.RemoveAll(this);
}

// Despite its name the value is an interval in seconds between searches, not a rate. Written as a
// >= test so that NaN, for which the comparison is false, also ends up at the minimum.
float UQInteractionSensorPlayerComponent::GetEffectiveUpdateFrequency() const
{
    // zero, negative or no number at all would never let the catch-up below end
    return m_updateFrequency >= MinUpdateFrequency ? m_updateFrequency : MinUpdateFrequency;
}

void UQInteractionSensorPlayerComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // On the server's copy for a remote player nothing below runs; there the choice and the hold
    // move through the server calls instead.
    if (!m_playerController || !m_playerController->IsLocalController()) return;
    m_checkInterval = GetEffectiveUpdateFrequency();
    m_timeSinceCheck += deltaTime;
    // A long frame gives one search, not several, and the remainder is kept so the rhythm does not
    // drift. With an interval of 0.25 and 0.8 seconds gathered, three intervals are taken off, one
    // search runs and 0.05 is left.
    if (m_timeSinceCheck >= m_checkInterval)
    {
        while (m_timeSinceCheck >= m_checkInterval) m_timeSinceCheck -= m_checkInterval;
        CheckForInteractions();
    }
    // Comes after the search, so the hold is counted against the choice just made; if the search
    // dropped it, there is no hold left to advance.
    TickHold(deltaTime);
}

// ---------------------------------------------------------------------------------------------
// the player rule

bool UQInteractionSensorPlayerComponent::IsInteractionPossible(UQInteractionComponent* component, UPrimitiveComponent* collision,
                                                               const FQS_PossibleInteraction& entry) const
{
    if (!Super::IsInteractionPossible(component, collision, entry) || !entry.m_allowPlayers) return false;
    const UQLedgeTaggingComponent* ledge = Cast<UQLedgeTaggingComponent>(collision);
    if (!ledge) return true;
    if (!ledge->IsUsableByPlayer()) return false;
    if (!ledge->m_isBidirectional && m_controller)
    {
        // A one-way ledge can be used while the view points into the same half space as the
        // ledge's forward axis. At 60 degrees between them the product is 0.5 and it passes, at
        // exactly 90 it is 0 and still passes, at 120 it is -0.5 and the ledge is refused.
        const FVector view = m_controller->GetControlRotation().Vector();
        if (FVector::DotProduct(view, ledge->GetComponentRotation().Vector()) < 0.0f) return false;
    }
    if (const AQPawn* pawn = Cast<AQPawn>(GetControllerPawn()))
    {
        const UQClimbDetectionComponent* climb = pawn->FindComponentByClass<UQClimbDetectionComponent>();
        if (climb && climb->m_disableLedgeInteractions) return false;
        const UCharacterMovementComponent* movement = pawn->GetCharacterMovement();
        if (movement && movement->IsFalling()) return false;
    }
    return true;
}

int32 UQInteractionSensorPlayerComponent::FindFirstPossibleInteractionForButton(uint8 button) const
{
    return FindFirstPossibleInteractionForButton(button, m_currentInteraction.Get(), m_currentCollisionComponent.Get());
}

// Asks the rule afresh instead of reading m_possibleInteractions, so the answer is right even
// between two refreshes and for a component that is not current yet, as the server needs. Entry
// order decides: if entries 1 and 3 both use the button and both are possible, 1 is returned. The
// result is -1 when nothing fits.
int32 UQInteractionSensorPlayerComponent::FindFirstPossibleInteractionForButton(uint8 button, UQInteractionComponent* component,
                                                                               UPrimitiveComponent* collision) const
{
    if (!component) return -1;
    for (int32 i = 0; i < component->m_interactions.Num(); ++i)
    {
        const FQS_PossibleInteraction& entry = component->m_interactions[i];
        if (entry.m_button == button && IsInteractionPossible(component, collision, entry)) return i;
    }
    return -1;
}

// Reads the cached list, so it reflects the last gain or refresh, unlike
// FindFirstPossibleInteractionForButton. The index check covers a component whose entries have
// shrunk since the list was made.
bool UQInteractionSensorPlayerComponent::HasPossibleInteractionForButton(uint8 button) const
{
    const UQInteractionComponent* component = m_currentInteraction.Get();
    if (!component) return false;
    for (int32 index : m_possibleInteractions)
    {
        if (component->m_interactions.IsValidIndex(index) && component->m_interactions[index].m_button == button) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// the view search

bool UQInteractionSensorPlayerComponent::IsCandidateVisible(AActor& candidate, const FVector& eye, const FVector& end, const AActor* bestActor) const
{
    TArray<UQInteractionIconComponent*> icons;
    candidate.GetComponents(icons);
    if (!icons.IsEmpty())
    {
        // only icons that show themselves when the player sees them make the interactable visible
        for (const UQInteractionIconComponent* icon : icons)
        {
            if (icon && !icon->bHiddenInGame && icon->m_checkPlayerVisibility && !icon->GetIsSpriteHidden() && icon->IsVisible()) return true;
        }
        return false;
    }

    UWorld* world = GetWorld();
    if (!world) return false;
    FHitResult hit;
    if (!TraceInteractionSight(*world, GetControllerPawn(), candidate, eye, end, hit)) return true;
    AActor* hitActor = hit.GetActor();
    // The best candidate so far does not hide another one, or a better-ranked interactable
    // standing behind it could not take over. Below, a hit on something that itself has a possible
    // interaction is let through too.
    if (!hitActor || hitActor == bestActor) return true;
    UPrimitiveComponent* hitComponent = hit.GetComponent();
    UQInteractionComponent* hitInteraction = hitActor->FindComponentByClass<UQInteractionComponent>();
    if (hitInteraction && HasPossibleInteraction(hitInteraction, hitComponent)) return true;
    UE_LOG(LogQPlayerController, Verbose, "Clearing Interaction '%s' due to blocking actor '%s'", *candidate.GetName(), *hitActor->GetName());
    return false;
}

void UQInteractionSensorPlayerComponent::CheckForInteractions()
{
    AQPlayerController* controller = m_playerController;
    if (!controller) return;
    if (controller->IsControlRestricted(QCR_Interactions))
    {
        // Either test is enough, so a choice whose component has been destroyed meanwhile still
        // goes through the loss handling and its prompts and bindings are taken down.
        if (m_currentInteraction.IsValid() || m_hasCurrentInteraction) SetCurrentInteraction(nullptr, nullptr);
        controller->m_currentInteractionActor = nullptr;
        return;
    }

    APawn* pawn = controller->GetPawn();
    const AQPawn* qPawn = Cast<AQPawn>(pawn);
    // The search needs a living pawn that is controlled on this machine, or one this machine has
    // authority over that no player controls. A pawn that is not an AQPawn has no death state here
    // and counts as alive.
    const bool pawnPasses = pawn && (pawn->IsLocallyControlled() || (pawn->HasAuthority() && !pawn->IsPlayerControlled())) &&
                            !(qPawn && qPawn->IsDead());
    if (pawnPasses && controller->IsInVehicle())
    {
        controller->m_currentInteractionActor = nullptr;
        SetCurrentInteraction(nullptr, nullptr);
        return;
    }
    if (!pawnPasses)
    {
        // Without a pawn that may search, the choice follows the actor stored on the controller,
        // which AcceptAndResolve writes on the server. No collision component is known on this
        // path, so null is passed.
        AActor* kept = controller->m_currentInteractionActor.Get();
        SetCurrentInteraction(kept ? kept->FindComponentByClass<UQInteractionComponent>() : nullptr, nullptr);
        return;
    }

    // Cleared before the search, so finding nothing leaves no actor on the controller.
    controller->m_currentInteractionActor = nullptr;
    const FVector eye = pawn->GetPawnViewLocation();
    FVector direction = qPawn ? qPawn->GetViewDirection() : pawn->GetActorForwardVector();
    direction = direction.GetSafeNormal();
    // GetSafeNormal gives a zero vector for a direction too short to normalise. Without this
    // fallback the search capsule would have no axis and the ray no length.
    if (direction.IsNearlyZero()) direction = pawn->GetActorForwardVector();
    const FVector end = eye + direction * m_sensorRange;

    // Lower numbers win and 255 is the weakest. The value is not a marker for an empty choice;
    // bestActor being null is.
    uint8 bestPriority = 255;
    AActor* bestActor = nullptr;
    UQInteractionComponent* bestComponent = nullptr;
    UPrimitiveComponent* bestCollision = nullptr;
    float bestDistanceSquared = 0.0f;

    // what the player carries comes first; with priority 0 nothing can beat it
    bool searchView = true;
    if (const AQPawnPlayer* playerPawn = Cast<AQPawnPlayer>(pawn))
    {
        AActor* carried = playerPawn->GetCarriedActor();
        UQInteractionComponent* carriedComponent = carried ? carried->FindComponentByClass<UQInteractionComponent>() : nullptr;
        uint8 priority = 255;
        if (carriedComponent && EvaluateCandidate(carriedComponent, nullptr, priority))
        {
            bestActor = carried;
            bestComponent = carriedComponent;
            bestPriority = priority;
            const USceneComponent* root = carried->GetRootComponent();
            bestDistanceSquared = FVector::DistSquared(eye, root ? root->GetComponentLocation() : carried->GetActorLocation());
            // At priority 0 the view search is skipped altogether. If it ran, another priority 0
            // object nearer to the eye would win the tie on distance over the carried one.
            searchView = priority != 0;
        }
    }

    UWorld* world = GetWorld();
    if (searchView && world)
    {
        // The capsule starts at the eye and ends at the sensor range: its centre lies half the
        // range ahead and its long axis is turned onto the view. With a range of 300 and a
        // diameter of 100, the radius is 50 and the half height 150. The half height may not be
        // less than the radius, so a diameter larger than the range gives a sphere.
        const float radius = FMath::Max(0.0f, m_sensorDiameter * 0.5f);
        const float halfHeight = FMath::Max(radius, m_sensorRange * 0.5f);
        const FQuat rotation = FRotationMatrix::MakeFromZ(direction).ToQuat();
        FCollisionQueryParams params(InteractionSensorTraceTag, true, pawn);
        TArray<FOverlapResult> overlaps;
        world->OverlapMultiByChannel(overlaps, eye + direction * (m_sensorRange * 0.5f), rotation, InteractionSensorChannel,
                                     FCollisionShape::MakeCapsule(radius, halfHeight), params);
        for (const FOverlapResult& overlap : overlaps)
        {
            AActor* actor = overlap.GetActor();
            UPrimitiveComponent* collision = overlap.GetComponent();
            if (!actor || !collision) continue;
            UQInteractionComponent* component = FindInteractionComponentFor(collision, pawn);
            uint8 priority = 255;
            // The component is dereferenced right after this with no null check of its own, so a
            // true result has to mean a usable component.
            if (!EvaluateCandidate(component, collision, priority)) continue;
            // The owner of the interaction component is the candidate, and it need not be the
            // actor that was overlapped, since one component may be offered through another
            // actor's collision.
            AActor* candidate = component->GetOwner();
            const USceneComponent* root = candidate->GetRootComponent();
            const float distanceSquared = FVector::DistSquared(eye, root ? root->GetComponentLocation() : candidate->GetActorLocation());
            // Priority first, distance as the tie-break. With a best of priority 10 at 200 units,
            // a candidate of priority 5 wins even at 400, and one of priority 10 wins at 150
            // (22500 against 40000). At exactly 200 it does not, so the first one found stays.
            const bool better = !bestActor || priority < bestPriority || (priority == bestPriority && distanceSquared < bestDistanceSquared);
            // one that cannot win is not traced: a refused candidate would change nothing either
            if (!better || !IsCandidateVisible(*candidate, eye, end, bestActor)) continue;
            bestActor = candidate;
            bestComponent = component;
            bestCollision = collision;
            bestPriority = priority;
            bestDistanceSquared = distanceSquared;
        }
    }

    if (bestActor)
    {
        UE_LOG(LogQPlayerController, Verbose, "Found actor '%s' with prio '%d'", *bestActor->GetName(), static_cast<int32>(bestPriority));
        controller->m_currentInteractionActor = bestActor;
    }
    else
    {
        // asked as the game always has; nothing stands in for the view search yet
        (void)UQInteractionComponent::GetOverrideInteractionComponent(Cast<AQPawn>(pawn));
    }
    // A carried object that wins is passed with a null collision, as it was not found through an
    // overlap.
    SetCurrentInteraction(bestComponent, bestActor ? bestCollision : nullptr);
}

// ---------------------------------------------------------------------------------------------
// gained, refreshed, lost

void UQInteractionSensorPlayerComponent::OnInteractionGained(UQInteractionComponent* component, UPrimitiveComponent* collision)
{
    const bool local = m_playerController && m_playerController->IsLocalController();
    // Set before the list is examined, so the communication restriction applies even when no entry
    // turns out possible. OnInteractionLost lifts it.
    if (local) m_playerController->SetSingleControlRestriction(QCR_Communicate, CommunicationWheelRestrictionName);
    m_possibleInteractions.Reset();
    for (int32 i = 0; component && i < component->m_interactions.Num(); ++i)
    {
        if (IsInteractionPossible(component, collision, component->m_interactions[i])) m_possibleInteractions.Add(i);
    }
    if (m_possibleInteractions.IsEmpty()) return;
    RebuildInteractionPrompts();
    BindInteractionInput();
    // Has to follow BindInteractionInput, which creates the input component on first use.
    if (local && m_interactionInputComponent) m_playerController->PushInputComponent(m_interactionInputComponent);
    if (m_playerController) m_playerController->m_interactionSensorComponent = this;
}

// Handles entries that become possible or impossible while the choice stays the same, such as a
// door changing between open and close. Prompts and bindings are rebuilt when the list really
// changed, so an unchanged refresh leaves the HUD entries and their progress alone.
void UQInteractionSensorPlayerComponent::RefreshPossibleInteractions(UQInteractionComponent* component, UPrimitiveComponent* collision)
{
    if (!component) return;
    bool changed = false;
    for (int32 i = 0; i < component->m_interactions.Num(); ++i)
    {
        const bool possible = IsInteractionPossible(component, collision, component->m_interactions[i]);
        const bool listed = m_possibleInteractions.Contains(i);
        if (possible && !listed)
        {
            m_possibleInteractions.Add(i);
            changed = true;
        }
        else if (!possible && listed)
        {
            m_possibleInteractions.Remove(i);
            changed = true;
        }
    }
    if (!changed) return;
    // New indices are appended, so the order can be off: with {0, 2} listed and entry 1 becoming
    // possible the list is {0, 2, 1} until this makes it {0, 1, 2}. Prompts are added in list
    // order.
    m_possibleInteractions.Sort();  // entry order
    BindInteractionInput();
    RebuildInteractionPrompts();
}

void UQInteractionSensorPlayerComponent::OnInteractionLost(UQInteractionComponent* oldComponent)
{
    m_possibleInteractions.Reset();
    if (m_interactionInputComponent)
    {
        if (m_playerController) m_playerController->PopInputComponent(m_interactionInputComponent);
        // Goes backwards because removing a binding shifts the ones after it. The input component
        // itself is kept for the next choice.
        for (int32 i = m_interactionInputComponent->GetNumActionBindings() - 1; i >= 0; --i) m_interactionInputComponent->RemoveActionBinding(i);
    }
    if (m_playerController && m_playerController->m_interactionSensorComponent == this)
        m_playerController->m_interactionSensorComponent = nullptr;
    // The prompts go before the hold is stopped, so the progress reset in StopActiveInteraction
    // finds no prompt and does not touch a HUD entry already given back.
    ClearInteractionPrompts();
    // Losing the choice during a hold ends it as a release or an interruption. TriggerInteraction
    // clears this flag before it drops the choice, so an entry that releases on trigger does not
    // come through here.
    if (m_activeInteractionKeyIsPressed) StopActiveInteraction();
    if (m_playerController && m_playerController->IsLocalController())
        m_playerController->ClearControlRestrictions(CommunicationWheelRestrictionName);
}

// ---------------------------------------------------------------------------------------------
// input

void UQInteractionSensorPlayerComponent::BindInteractionInput()
{
    // input exists only where the player sits
    if (!m_playerController || !m_playerController->IsLocalController()) return;
    if (!m_interactionInputComponent)
    {
        m_interactionInputComponent = NewObject<UInputComponent>(m_playerController, UInputComponent::StaticClass(), InteractionInputComponentName);
        m_interactionInputComponent->RegisterComponent();
    }
    // Called again on each changed refresh, so the old bindings must go first or one press would
    // reach its handler several times.
    m_interactionInputComponent->ClearActionBindings();
    const UQInteractionComponent* component = m_currentInteraction.Get();
    if (!component) return;
    for (int32 index : m_possibleInteractions)
    {
        if (!component->m_interactions.IsValidIndex(index)) continue;
        const QE_InteractionButton button = component->m_interactions[index].m_button;
        for (const FQInteractButtonBinding& row : InteractButtonBindings)
        {
            if (row.m_button != button) continue;
            const FName action(row.m_actionName);
            m_interactionInputComponent->BindAction(action, IE_Pressed, this, row.m_pressed);
            m_interactionInputComponent->BindAction(action, IE_Released, this, row.m_released);
            if (row.m_repeat) m_interactionInputComponent->BindAction(action, IE_Repeat, this, row.m_repeat);
        }
    }
}

// The common path for the interact keys. The server call is sent first and the local handling
// follows, so the indices describe the choice the key was meant for. On release this also sends
// the release ahead of the ServerActiveInteractionStopped call that StopActiveInteraction makes.
void UQInteractionSensorPlayerComponent::HandleKeyEvent(QE_InteractionButton button, EInputEvent event)
{
    if (!m_playerController || m_playerController->IsControlRestricted(QCR_Interactions)) return;
    UQInteractionComponent* component = m_currentInteraction.Get();
    AActor* actor = component ? component->GetOwner() : nullptr;
    // Sent from a client, and then for an actor the client has no authority over. An actor that
    // the client itself has authority over is handled locally alone.
    if (GetOwner() && !GetOwner()->HasAuthority() && actor && !actor->HasAuthority())
    {
        const int32 collisionIndex = GetCollisionComponentIndex(*actor, m_currentCollisionComponent.Get());
        const int32 interactionIndex = GetInteractionComponentIndex(*actor, component);
        if (event == IE_Pressed) ServerInteractKeyPressed(button, actor, collisionIndex, interactionIndex);
        else if (event == IE_Released) ServerInteractKeyReleased(button, actor, collisionIndex, interactionIndex);
        else ServerInteractKeyRepeat(button, actor, collisionIndex, interactionIndex);
    }
    if (event == IE_Pressed) OnInteractKeyPressed(button);
    else if (event == IE_Released) OnInteractKeyReleased(button);
    else OnInteractKeyRepeat(button);
}

// The component is named to the server by its position in GetComponents. AcceptAndResolve lists
// the actor's components the same way, so both machines must have them in the same order for the
// index to mean the same one. A null or foreign component gives -1, which the server reads as no
// collision.
int32 UQInteractionSensorPlayerComponent::GetCollisionComponentIndex(const AActor& actor, const UPrimitiveComponent* collision)
{
    TArray<UPrimitiveComponent*> primitives;
    actor.GetComponents(primitives);
    return collision ? primitives.IndexOfByKey(const_cast<UPrimitiveComponent*>(collision)) : -1;
}

// Same scheme as for collisions, but here -1 is not a valid answer for the server:
// AcceptAndResolve refuses a call that names no interaction component.
int32 UQInteractionSensorPlayerComponent::GetInteractionComponentIndex(const AActor& actor, const UQInteractionComponent* component)
{
    TArray<UQInteractionComponent*> components;
    actor.GetComponents(components);
    return component ? components.IndexOfByKey(const_cast<UQInteractionComponent*>(component)) : -1;
}

// ---------------------------------------------------------------------------------------------
// key events

void UQInteractionSensorPlayerComponent::StartActiveInteraction(int32 index)
{
    m_activeInteractionIndex = index;
    m_activeInteractionKeyIsPressed = true;
    m_activeInteractionTriggered = false;
    m_activeInteractionKeyIsPressedTime = 0.0f;
    // A negative value means not worked out yet. GetEffectiveHoldTime fills it in on the first
    // request, so each start gets a fresh hold time.
    m_effectiveHoldTime = -1.0f;
    // Two clocks run for one hold: TickHold adds up frame time on the local side, while this world
    // time is what AcceptAndResolve measures from on the server, where the start is the moment the
    // press call was handled.
    if (const UWorld* world = GetWorld()) m_activeInteractionStartTime = world->GetTimeSeconds();
    UQInteractionComponent* component = m_currentInteraction.Get();
    const FQS_PossibleInteraction& entry = component->m_interactions[index];
    UQInterface_Interact::Execute_ReceiveInteractionStartedByPlayer(component->GetOwner(), entry.m_type, Cast<AQPawn>(GetControllerPawn()));
}

void UQInteractionSensorPlayerComponent::OnInteractKeyPressed(QE_InteractionButton button)
{
    const UQInteractionComponent* component = m_currentInteraction.Get();
    // While one button is held, a press of another is ignored, so the hold in progress keeps its
    // entry. A second press of the same button is let through and starts over.
    if (m_activeInteractionKeyIsPressed && component && component->m_interactions.IsValidIndex(m_activeInteractionIndex) &&
        component->m_interactions[m_activeInteractionIndex].m_button != button)
        return;
    if (!component) return;
    const int32 index = FindFirstPossibleInteractionForButton(button);
    m_activeInteractionIndex = index;
    if (index < 0) return;
    StartActiveInteraction(index);
    // Read again because the started notification has just run on the interactable and may have
    // changed the current choice.
    if (UQInteractionComponent* current = m_currentInteraction.Get(); current && current->m_interactions.IsValidIndex(index))
        ReportInteractionUsed(current->m_interactions[index]);
}

void UQInteractionSensorPlayerComponent::OnInteractKeyReleased(QE_InteractionButton button)
{
    const UQInteractionComponent* component = m_currentInteraction.Get();
    if (!component) return;
    // The release of a button other than the one being held must not end the hold.
    if (m_activeInteractionKeyIsPressed && component->m_interactions.IsValidIndex(m_activeInteractionIndex) &&
        component->m_interactions[m_activeInteractionIndex].m_button != button)
        return;
    // Forgetting the last trigger lets a later repeat start something on the same component again.
    m_lastTriggeredInteraction = nullptr;
    if (m_activeInteractionIndex >= 0) StopActiveInteraction();
}

// Lets a key that stays down move on to a new interactable without being let go.
void UQInteractionSensorPlayerComponent::OnInteractKeyRepeat(QE_InteractionButton button)
{
    UQInteractionComponent* component = m_currentInteraction.Get();
    if (!component) return;
    // After an entry that releases on trigger, the held key starts nothing more. Otherwise it may
    // start on a different component but not on the one just triggered, or a held key would
    // trigger the same thing again and again.
    if (const UQInteractionComponent* last = m_lastTriggeredInteraction.Get())
    {
        if (last->m_interactions.IsValidIndex(m_lastTriggeredInteractionIndex) &&
            last->m_interactions[m_lastTriggeredInteractionIndex].m_releaseInteractionOnTrigger)
            return;
        if (last == component) return;
    }
    const int32 index = FindFirstPossibleInteractionForButton(button);
    // A repeat for the entry already active is ignored; starting it again would set its time back
    // to zero with each repeat and the hold would not complete.
    if (index < 0 || index == m_activeInteractionIndex) return;
    StartActiveInteraction(index);
}

void UQInteractionSensorPlayerComponent::ReportInteractionUsed(const FQS_PossibleInteraction& entry) const
{
    // the tutorial is the local player's
    if (!m_playerController || !m_playerController->IsLocalController()) return;
    // Executing a delegate with nothing bound to it is an error, hence the test.
    if (UQTutorialManagerComponent::s_interactionUsedDelegate.IsBound())
        UQTutorialManagerComponent::s_interactionUsedDelegate.Execute(entry.m_type, entry.m_customInteractionUsedTutorialEntryName);
}

// ---------------------------------------------------------------------------------------------
// holds and triggers

float UQInteractionSensorPlayerComponent::ComputeHoldTime(const FQS_PossibleInteraction& entry, AQPawn* pawn)
{
    // a lock takes its fixed time whatever the entry says
    float holdTime = entry.m_type == QICT_PickLockDoor ? PickLockHoldTime : GetBaseHoldTime(entry);
    if (holdTime > 0.0f && pawn)
    {
        if (const UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent())
        {
            QGameplayContextInformation context;
            pawn->AddGameplayConextInfo(context, FName("Target"), pawn, nullptr);
            float speed = 1.0f;
            attributes->QueryAttributeForValue(QGameplayNames::PawnUnlockContainerSpeedModifier, &context, speed);
            if (speed > 0.0f) holdTime /= speed;
        }
    }
    return holdTime;
}

// Worked out once per start and kept, so an attribute that changes halfway does not move the goal
// of a running hold. Without a valid active entry it returns 0 and stores nothing.
float UQInteractionSensorPlayerComponent::GetEffectiveHoldTime()
{
    if (m_effectiveHoldTime >= 0.0f) return m_effectiveHoldTime;
    const UQInteractionComponent* component = m_currentInteraction.Get();
    if (!component || !component->m_interactions.IsValidIndex(m_activeInteractionIndex)) return 0.0f;
    m_effectiveHoldTime = ComputeHoldTime(component->m_interactions[m_activeInteractionIndex], Cast<AQPawn>(GetControllerPawn()));
    return m_effectiveHoldTime;
}

void UQInteractionSensorPlayerComponent::TickHold(float deltaTime)
{
    if (!m_activeInteractionKeyIsPressed) return;
    m_activeInteractionKeyIsPressedTime += deltaTime;
    // The time counted so far is kept, but with no active entry there is nothing to complete.
    if (m_activeInteractionIndex < 0) return;
    const UQInteractionComponent* component = m_currentInteraction.Get();
    // The component may have gone or lost the entry during the hold. Stopping here clears the
    // active state before the index is used.
    if (!component || !component->m_interactions.IsValidIndex(m_activeInteractionIndex))
    {
        StopActiveInteraction();
        return;
    }
    const FQS_PossibleInteraction& entry = component->m_interactions[m_activeInteractionIndex];
    const float holdTime = GetEffectiveHoldTime();
    // Tests the time set in the entry, while the fraction uses the effective time with the pawn's
    // speed applied. Held 0.5 of 2 seconds shows 0.25. A type that takes no time from its entry
    // has an effective time of 0 and shows full at once.
    if (entry.m_customInteractionHoldTime > 0.0f)
    {
        const float progress = holdTime > 0.0f ? FMath::Min(m_activeInteractionKeyIsPressedTime / holdTime, 1.0f) : 1.0f;
        SetPromptProgress(entry.m_type, progress);
    }
    if (m_activeInteractionTriggered) return;
    // The time must exceed the hold time, not just equal it. An entry with no hold time therefore
    // triggers in the first tick with a positive delta, since this frame's time has already been
    // added.
    if (holdTime >= m_activeInteractionKeyIsPressedTime) return;
    if (!m_playerController->IsLocalController())
    {
        TriggerInteraction();
        return;
    }
    // For the local player completing the hold queues an action instead of triggering directly.
    // m_activeInteractionTriggered is not set here but in TriggerInteraction.
    if (UQActionQueueComponent* queue = m_playerController->m_actionQueueComponent)
    {
        FQQueuedAction action;
        action.m_type = QQA_Interact;
        action.m_param1 = entry.m_type;
        action.m_param2 = -1;
        queue->QueueAction(action);
    }
}

void UQInteractionSensorPlayerComponent::TriggerInteraction()
{
    UQInteractionComponent* component = m_currentInteraction.Get();
    if (!component || !component->m_interactions.IsValidIndex(m_activeInteractionIndex)) return;
    // what the trigger reports is taken before a release drops the current choice
    const FQS_PossibleInteraction entry = component->m_interactions[m_activeInteractionIndex];
    // Read now for the same reason as the entry copy: with a release on trigger
    // m_currentCollisionComponent is dropped below, yet the notifications and the server call
    // still need it.
    UPrimitiveComponent* collision = m_currentCollisionComponent.Get();
    m_activeInteractionTriggered = true;
    m_lastTriggeredInteractionIndex = m_activeInteractionIndex;
    if (entry.m_releaseInteractionOnTrigger)
    {
        // Must come before the choice is dropped. OnInteractionLost stops a hold whose key flag is
        // still set, and that would forget the active index and tell the server that the hold
        // ended.
        m_activeInteractionKeyIsPressed = false;
        SetCurrentInteraction(nullptr, nullptr);
    }
    AActor* owner = component->GetOwner();
    if (!owner) return;
    // Set after the release above, so whatever that cleared does not wipe it. OnInteractKeyRepeat
    // uses it to decide whether a held key may start again.
    m_lastTriggeredInteraction = component;
    AQPawn* pawn = Cast<AQPawn>(GetControllerPawn());
    // The interactable is told through its interface and other listeners through the component's
    // delegate. On a client this happens at once, ahead of the server's own check and trigger.
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(owner, entry.m_type, owner, pawn, collision);
    component->OnInteractionTriggered.Broadcast(entry.m_type, pawn, collision);
    if (GetOwner() && !GetOwner()->HasAuthority() && !owner->HasAuthority())
    {
        ReportInteractionUsed(entry);
        // Uses the local owner, component and collision, not the current choice, which is already
        // empty after a release on trigger.
        ServerInteractionTriggered(entry.m_button, owner, GetCollisionComponentIndex(*owner, collision), GetInteractionComponentIndex(*owner, component));
    }
}

// Ends the active entry for a release, a lost choice or a vanished entry. The interactable hears
// released if the trigger had fired and interrupted if the key was let go too early; in the second
// case the controller is told as well, with the entry's pass-through setting.
void UQInteractionSensorPlayerComponent::StopActiveInteraction()
{
    m_activeInteractionKeyIsPressed = false;
    m_effectiveHoldTime = -1.0f;
    m_activeInteractionKeyIsPressedTime = 0.0f;
    UQInteractionComponent* component = m_currentInteraction.Get();
    if (component && component->m_interactions.IsValidIndex(m_activeInteractionIndex))
    {
        const FQS_PossibleInteraction& entry = component->m_interactions[m_activeInteractionIndex];
        if (entry.m_customInteractionHoldTime > 0.0f) SetPromptProgress(entry.m_type, 0.0f);
        AActor* owner = component->GetOwner();
        if (UQInterface_Interact::Implements(owner))
        {
            AQPawn* pawn = Cast<AQPawn>(GetControllerPawn());
            if (m_activeInteractionTriggered) UQInterface_Interact::Execute_ReceiveInteractionReleasedByPlayer(owner, entry.m_type, pawn);
            else
            {
                UQInterface_Interact::Execute_ReceiveInteractionInterruptedByPlayer(owner, entry.m_type, pawn);
                if (m_playerController) m_playerController->InteractKeyInterrupted(entry.m_button, entry.m_passThroughOnInterrupt);
            }
        }
    }
    m_activeInteractionIndex = -1;
    m_lastTriggeredInteraction = nullptr;
    // Sent whichever way the hold ended, also when no component was left to notify. If the server
    // has already handled the release, its active index is -1 and the call does nothing there.
    if (GetOwner() && !GetOwner()->HasAuthority()) ServerActiveInteractionStopped();
}

// ---------------------------------------------------------------------------------------------
// prompts

FText UQInteractionSensorPlayerComponent::GetInteractionPromptText(const UQInteractionComponent& component, const FQS_PossibleInteraction& entry)
{
    const FString& custom = entry.m_customInteractionMessage;
    if (IsCustomInteractionType(entry.m_type)) return FText::FromString(custom);
    const FText* pattern = nullptr;
    switch (entry.m_type)
    {
    case QICT_PickLockDoor: pattern = &NSLOCTEXT("QInteractionSensor", "Lockpick", "lockpick %s"); break;
    case QICT_OpenDoor: pattern = &NSLOCTEXT("QInteractionSensor", "open", "open %s"); break;
    case QICT_CloseDoor: pattern = &NSLOCTEXT("QInteractionSensor", "close", "close %s"); break;
    case QICT_PickUp:
        if (!custom.IsEmpty()) return FText::FromString(custom);
        pattern = &NSLOCTEXT("QInteractionSensor", "pickUp", "pick up %s");
        break;
    case QICT_AttackableMelee: pattern = &NSLOCTEXT("QInteractionSensor", "kick", "kick %s"); break;
    case QICT_Traverse: pattern = &NSLOCTEXT("QInteractionSensor", "traverse", "traverse %s"); break;
    case QICT_EnterVehicleDriver:
        if (!custom.IsEmpty()) return FText::FromString(custom);
        pattern = &NSLOCTEXT("QInteractionSensor", "enterDriver", "enter %s as driver");
        break;
    case QICT_EnterVehicleCoDriver:
        if (!custom.IsEmpty()) return FText::FromString(custom);
        pattern = &NSLOCTEXT("QInteractionSensor", "enterCoDriver", "enter %s as co driver");
        break;
    case QICT_Salvage: pattern = &NSLOCTEXT("QInteractionSensor", "salvage", "salvage %s"); break;
    default: return FText::FromString("Unknown Interaction");
    }
    // the object's name goes in as text, never as a format
    return FText::FromString(pattern->ToString().Replace("%s", *component.m_objectName));
}

// Starts from nothing each time, so prompts of entries no longer possible cannot remain and the
// order follows the list. Clearing happens before the local check, so it runs even where no
// prompts are added.
void UQInteractionSensorPlayerComponent::RebuildInteractionPrompts()
{
    ClearInteractionPrompts();
    if (!m_playerController || !m_playerController->IsLocalController()) return;
    const UQInteractionComponent* component = m_currentInteraction.Get();
    if (!component) return;
    for (int32 index : m_possibleInteractions)
    {
        if (component->m_interactions.IsValidIndex(index)) AddInteractionPrompt(component->m_interactions[index]);
    }
}

void UQInteractionSensorPlayerComponent::AddInteractionPrompt(const FQS_PossibleInteraction& entry)
{
    const UQInteractionComponent* component = m_currentInteraction.Get();
    if (!m_playerController || !component) return;
    FQHUDMessage record;
    record.m_kind = static_cast<uint8>(entry.m_button);
    // Uses the entry's own time without the pawn's speed: this decides whether progress is shown,
    // not how long the hold lasts.
    record.m_showsProgress = GetBaseHoldTime(entry) > 0.0f;
    record.m_value = 0.0f;
    record.m_text = GetInteractionPromptText(*component, entry);
    FName tutorial = entry.m_customInteractionActiveTutorialEntryName;
    // An entry may name its own tutorial; otherwise the interaction type supplies one. The request
    // is made whenever the prompt is built, so a rebuild after a refresh asks again.
    if (tutorial.IsNone()) tutorial = UQTutorialManagerComponent::GetTutorialNameForInteractionType(entry.m_type);
    if (!tutorial.IsNone() && UQTutorialManagerComponent::s_tutorialRequestDelegate.IsBound())
        UQTutorialManagerComponent::s_tutorialRequestDelegate.Execute(tutorial);
    const int32 id = m_playerController->GetHUDEntryIndex(record);
    // The id is kept under the type because SetPromptProgress looks prompts up by type and
    // ClearInteractionPrompts hands the ids back to the controller.
    m_interactionPrompts.Add(TPair<QE_InteractionType, int32>(entry.m_type, id));
}

void UQInteractionSensorPlayerComponent::ClearInteractionPrompts()
{
    if (m_playerController)
    {
        for (const TPair<QE_InteractionType, int32>& prompt : m_interactionPrompts) m_playerController->SetHUDValue(prompt.Value);
    }
    m_interactionPrompts.Reset();
}

void UQInteractionSensorPlayerComponent::SetPromptProgress(QE_InteractionType type, float value)
{
    if (!m_playerController) return;
    // Stops at the first prompt of the type. No match is normal, for instance after the prompts
    // have been cleared, and does nothing.
    for (const TPair<QE_InteractionType, int32>& prompt : m_interactionPrompts)
    {
        if (prompt.Key == type)
        {
            m_playerController->SetHUDInteractionProgress(prompt.Value, value);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// server calls

bool UQInteractionSensorPlayerComponent::AcceptAndResolve(const char* call, QE_InteractionButton button, AActor* interactionActor,
                                                          int32 collisionCompIndex, int32 interactionCompIndex, bool needsButton, bool checkHold)
{
    const auto refuse = [this, call](const FString& reason) {
        UE::Net::RefuseRemoteCall(this, call, reason, &LogQPlayerController);
        return false;
    };
    AQPlayerController* controller = m_playerController;
    UWorld* world = GetWorld();
    if (!controller || !world) return refuse("no controller");
    if (!IsValidInteractionButton(static_cast<uint8>(button))) return refuse(FString::Printf("button %d out of range", static_cast<int32>(button)));
    // The floor keeps the rate positive if the setting is zero or negative. The budget is taken
    // before components are listed or rays cast, so calls beyond it end early.
    const float rate = FMath::Max(0.1f, m_maxServerCallsPerSecond);
    if (!m_serverCallBudget.Take(world->GetTimeSeconds(), 1.0f, rate * 2.0f, rate)) return refuse("too many interaction calls");

    // Returns true with no choice left, so a handler that runs afterwards finds no current
    // component and returns. ServerInteractionTriggered also tests the actor itself for null.
    if (!interactionActor)
    {
        // no interactable: the call only drops the caller's own choice
        controller->m_currentInteractionActor = nullptr;
        SetCurrentInteraction(nullptr, nullptr);
        return true;
    }
    AQPawn* pawn = Cast<AQPawn>(controller->GetPawn());
    if (!pawn || pawn->IsDead()) return refuse("no living pawn");
    if (controller->IsControlRestricted(QCR_Interactions)) return refuse("restricted from interactions");

    TArray<UPrimitiveComponent*> primitives;
    interactionActor->GetComponents(primitives);
    TArray<UQInteractionComponent*> interactions;
    interactionActor->GetComponents(interactions);
    // Here -1 is allowed and stands for no collision, as with a carried object. For the
    // interaction index below it is refused.
    if (collisionCompIndex < -1 || collisionCompIndex >= primitives.Num())
        return refuse(FString::Printf("collision index %d out of range", collisionCompIndex));
    if (interactionCompIndex < 0 || interactionCompIndex >= interactions.Num())
        return refuse(FString::Printf("interaction index %d out of range", interactionCompIndex));
    UPrimitiveComponent* collision = collisionCompIndex >= 0 ? primitives[collisionCompIndex] : nullptr;
    UQInteractionComponent* interaction = interactions[interactionCompIndex];

    // within the sensor's reach of the server's own pawn, give or take what it moves meanwhile
    const FVector eye = pawn->GetPawnViewLocation();
    FVector target = interactionActor->GetActorLocation();  // the nearest point of what is used
    float distance = -1.0f;
    if (collision)
    {
        distance = collision->GetDistanceToCollision(eye, target);
        // A negative distance means that none could be measured to the collision shape, so the
        // component's own location is used instead. target is changed along with it because the
        // sight check below aims at the same point.
        if (distance < 0.0f)
        {
            target = collision->GetComponentLocation();
            distance = FVector::Dist(eye, target);
        }
    }
    else
    {
        distance = FVector::Dist(eye, target);
    }
    // With a range of 300 and a tolerance of 100, up to 400 is accepted. The test is written as
    // not within reach, so a distance that is NaN is refused as well.
    const float reach = m_sensorRange + FMath::Max(0.0f, m_serverReachTolerance);
    if (!(distance <= reach)) return refuse(FString::Printf("'%s' out of reach (%.0f > %.0f)", *interactionActor->GetName(), distance, reach));

    // usable by this player here, on the button the call names
    const int32 index = FindFirstPossibleInteractionForButton(button, interaction, collision);
    // A press, repeat or trigger needs a possible entry on its button. A release is content with
    // any possible entry, because the one being held may have stopped being possible during the
    // hold and its release should still arrive.
    const bool usable = needsButton ? index >= 0 : HasPossibleInteraction(interaction, collision);
    if (!usable) return refuse(FString::Printf("'%s' offers no usable interaction", *interactionActor->GetName()));

    // and in sight: a wall between the server's pawn and the interactable is not reached through
    if (const AActor* blocker = FindLineOfSightBlocker(*world, *pawn, *interactionActor, *interaction, eye, target))
        return refuse(FString::Printf("'%s' out of sight behind '%s'", *interactionActor->GetName(), *blocker->GetName()));

    if (checkHold)
    {
        // a held interaction triggers only after the caller's own press of that entry reached us and
        // was held for its hold time (ours, with the pawn's unlock speed), give or take the latency.
        // The caller's press began one use: when another player's use changed what the key does
        // meanwhile (an opened door now offers closing), this trigger is not the use they chose
        const bool pressedHere = m_activeInteractionKeyIsPressed && m_currentInteraction.Get() == interaction && m_currentCollisionComponent.Get() == collision;
        // If entry 0 was pressed and the button now finds entry 1, the trigger is refused here,
        // even when entry 1 has no hold time and would pass the check below.
        if (pressedHere && m_activeInteractionIndex >= 0 && m_activeInteractionIndex != index)
            return refuse(FString::Printf("'%s' changed since its key was pressed", *interactionActor->GetName()));
        const float holdTime = index >= 0 ? ComputeHoldTime(interaction->m_interactions[index], pawn) : 0.0f;
        if (holdTime > 0.0f)
        {
            const bool pressed = pressedHere && m_activeInteractionIndex == index;
            if (!pressed) return refuse(FString::Printf("'%s' triggered without its key held", *interactionActor->GetName()));
            const double held = world->GetTimeSeconds() - m_activeInteractionStartTime;
            // With a 2 second hold and a tolerance of 0.3, at least 1.7 seconds are needed: 1.8
            // passes and 1.6 is refused. A tolerance larger than the hold makes this negative, so
            // any held press passes.
            const double needed = holdTime - FMath::Max(0.0f, m_serverHoldTolerance);
            if (!(held >= needed))
                return refuse(FString::Printf("'%s' triggered after %.2f s of a %.2f s hold", *interactionActor->GetName(), held, holdTime));
        }
    }

    // Until here a call with an actor has changed nothing but the call budget, so a refused one
    // leaves the current choice and a running hold as they were. A call for the choice already
    // current does not set it again.
    controller->m_currentInteractionActor = interactionActor;
    if (interaction != m_currentInteraction.Get() || collision != m_currentCollisionComponent.Get())
    {
        SetCurrentInteraction(interaction, collision);
        // a stale choice that had nothing left to offer only gives way on the first change
        if (m_currentInteraction.Get() != interaction) SetCurrentInteraction(interaction, collision);
    }
    return true;
}

// The ray shared by the client's search and the server's sight check; true means something blocked
// it. The controller, the pawn with what it carries, and actors attached to the candidate are left
// out. The candidate itself is not, so it can be the hit and the callers have to allow for that.
bool UQInteractionSensorPlayerComponent::TraceInteractionSight(UWorld& world, const APawn* pawn, const AActor& candidate, const FVector& start,
                                                                const FVector& end, FHitResult& outHit) const
{
    FCollisionQueryParams params(InteractionSensorTraceTag, true);
    params.AddIgnoredActor(m_controller);
    if (const AQPawn* qpawn = Cast<AQPawn>(pawn))
        qpawn->AddCollisionIgnoreActors(params);  // the pawn and what it carries
    else
        params.AddIgnoredActor(pawn);
    TArray<AActor*> attached;
    candidate.GetAttachedActors(attached);
    for (const AActor* each : attached) params.AddIgnoredActor(each);
    return world.LineTraceSingleByChannel(outHit, start, end, InteractionSensorChannel, params) && outHit.bBlockingHit;
}

// Aims at the actor's location, not at the nearest point of a collision as AcceptAndResolve does.
// Null means no blocker, but also that there is no world or the candidate has no interaction
// component.
const AActor* UQInteractionSensorPlayerComponent::FindServerSightBlocker(const AQPawn& pawn, AActor& candidate) const
{
    UWorld* world = GetWorld();
    UQInteractionComponent* interaction = candidate.FindComponentByClass<UQInteractionComponent>();
    if (!world || !interaction) return nullptr;
    return FindLineOfSightBlocker(*world, pawn, candidate, *interaction, pawn.GetPawnViewLocation(), candidate.GetActorLocation());
}

// Returns the actor in the way, or null when the view is clear, when the hit has no actor, or when
// the candidate itself was hit. Unlike IsCandidateVisible it does not let other interactables
// through: the hit has to lead back to this very interaction component.
const AActor* UQInteractionSensorPlayerComponent::FindLineOfSightBlocker(UWorld& world, const AQPawn& pawn, AActor& candidate,
                                                                        UQInteractionComponent& interaction, const FVector& eye,
                                                                        const FVector& target) const
{
    FHitResult hit;
    if (!TraceInteractionSight(world, &pawn, candidate, eye, target, hit)) return nullptr;
    AActor* hitActor = hit.GetActor();
    if (!hitActor || hitActor == &candidate) return nullptr;
    // a component that stands for the candidate and is offered through it is the candidate too
    UPrimitiveComponent* hitComponent = hit.GetComponent();
    if (hitComponent && FindInteractionComponentFor(hitComponent, &pawn) == &interaction && HasPossibleInteraction(&interaction, hitComponent))
        return nullptr;
    return hitActor;
}

// In Unreal a false result here disconnects the client. The validators return true and leave the
// decision to AcceptAndResolve, which drops the single call instead.
bool UQInteractionSensorPlayerComponent::ServerInteractKeyPressed_Validate(QE_InteractionButton, AActor*, int32, int32) { return true; }
void UQInteractionSensorPlayerComponent::ServerInteractKeyPressed_Implementation(QE_InteractionButton button, AActor* interactionActor,
                                                                                 int32 collisionCompIndex, int32 interactionCompIndex)
{
    if (AcceptAndResolve("ServerInteractKeyPressed", button, interactionActor, collisionCompIndex, interactionCompIndex, true)) OnInteractKeyPressed(button);
}

bool UQInteractionSensorPlayerComponent::ServerInteractKeyReleased_Validate(QE_InteractionButton, AActor*, int32, int32) { return true; }
void UQInteractionSensorPlayerComponent::ServerInteractKeyReleased_Implementation(QE_InteractionButton button, AActor* interactionActor,
                                                                                  int32 collisionCompIndex, int32 interactionCompIndex)
{
    // Passes false for the button test, so a release can end a hold whose entry is no longer
    // possible.
    if (AcceptAndResolve("ServerInteractKeyReleased", button, interactionActor, collisionCompIndex, interactionCompIndex, false)) OnInteractKeyReleased(button);
}

bool UQInteractionSensorPlayerComponent::ServerInteractKeyRepeat_Validate(QE_InteractionButton, AActor*, int32, int32) { return true; }
void UQInteractionSensorPlayerComponent::ServerInteractKeyRepeat_Implementation(QE_InteractionButton button, AActor* interactionActor,
                                                                                int32 collisionCompIndex, int32 interactionCompIndex)
{
    // The press rules apply to a repeat too, since it may start a new interaction on the server.
    if (AcceptAndResolve("ServerInteractKeyRepeat", button, interactionActor, collisionCompIndex, interactionCompIndex, true)) OnInteractKeyRepeat(button);
}

bool UQInteractionSensorPlayerComponent::ServerInteractionTriggered_Validate(QE_InteractionButton, AActor*, int32, int32) { return true; }
void UQInteractionSensorPlayerComponent::ServerInteractionTriggered_Implementation(QE_InteractionButton button, AActor* interactionActor,
                                                                                   int32 collisionCompIndex, int32 interactionCompIndex)
{
    // The one call that asks for the hold check. It relies on an earlier ServerInteractKeyPressed
    // having set the active entry and its start time.
    if (!AcceptAndResolve("ServerInteractionTriggered", button, interactionActor, collisionCompIndex, interactionCompIndex, true, true)) return;
    // Looked up again because AcceptAndResolve may just have changed the current choice, and the
    // active index has to belong to the component that is current now.
    m_activeInteractionIndex = FindFirstPossibleInteractionForButton(button);
    UQInteractionComponent* component = m_currentInteraction.Get();
    if (!interactionActor || !component || !component->m_interactions.IsValidIndex(m_activeInteractionIndex)) return;
    const QE_InteractionType type = component->m_interactions[m_activeInteractionIndex].m_type;
    AQPawn* pawn = Cast<AQPawn>(GetControllerPawn());
    UPrimitiveComponent* collision = m_currentCollisionComponent.Get();
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(interactionActor, type, interactionActor, pawn, collision);
    // Fetched again because the interface call above may have ended the interaction or destroyed
    // its component; in that case there is nothing to broadcast on. The type was copied beforehand
    // for the same reason.
    if (UQInteractionComponent* still = m_currentInteraction.Get()) still->OnInteractionTriggered.Broadcast(type, pawn, collision);
}

bool UQInteractionSensorPlayerComponent::ServerActiveInteractionStopped_Validate() { return true; }
void UQInteractionSensorPlayerComponent::ServerActiveInteractionStopped_Implementation()
{
    // it only ends the caller's own hold, which is always allowed (a refused release leaves it to this)
    if (m_activeInteractionIndex < 0) return;
    if (m_playerController) m_playerController->m_currentInteractionActor = nullptr;
    SetCurrentInteraction(nullptr, nullptr);
}
