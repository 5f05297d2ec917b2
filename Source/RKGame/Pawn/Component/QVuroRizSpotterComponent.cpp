/*
 * Marks what a player pawn aims at, in two halves that share the marker trait. On the deciding
 * machine TickComponent looks for a candidate, and SetTarget moves the marker and the death
 * binding from the old target to the new one. On the server GetSpotterForMarker finds the caller's
 * spotter, and ServerStartMarker and ServerFinishMarker run a marker for a client, remembered in
 * m_serverMarkedTarget apart from m_currentTarget. Both targets are weak pointers, so a destroyed
 * pawn reads as null.
 */
#include "Pawn/Component/QVuroRizSpotterComponent.h"

#include "GameFramework/PlayerController.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_AimAssistRanged.h"

IMPLEMENT_CLASS(UQVuroRizSpotterComponent, "/Script/RKGame", CLASS_Config)

UQVuroRizSpotterComponent::UQVuroRizSpotterComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bWantsInitializeComponent = true;
}

void UQVuroRizSpotterComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQVuroRizSpotterComponent;
    c.Property("m_targetTraitName", &T::m_targetTraitName, CPF_Edit);
    c.Property("m_spotterFeatName", &T::m_spotterFeatName, CPF_Edit);
    c.Property("m_explosiveTargetFeatName", &T::m_explosiveTargetFeatName, CPF_Edit);
    c.Property("m_moneyShotFeatName", &T::m_moneyShotFeatName, CPF_Edit);
    c.Property("m_maxServerSpotDistance", &T::m_maxServerSpotDistance, CPF_Config);
}

AQPawnPlayer* UQVuroRizSpotterComponent::GetOwningPawn() const
{
    return Cast<AQPawnPlayer>(GetOwner());
}

UQTrait* UQVuroRizSpotterComponent::GetMarkerTrait(const AQPawn* pawn) const
{
    return pawn ? pawn->GetTraitByName(m_targetTraitName) : nullptr;
}

void UQVuroRizSpotterComponent::InitializeComponent()
{
    Super::InitializeComponent();
    const AQPawnPlayer* owner = GetOwningPawn();
    if (!owner)
    {
        // content put the spotter on something that is no player pawn: it stays idle
        UE_LOG(LogQPawn, Error, "UQVuroRizSpotterComponent::InitializeComponent: GetOwningPawn() failed for %s; spotting is off", *GetName());
        SetComponentTickEnabled(false);
        return;
    }
    ResolveAimAssistTrait();
}

void UQVuroRizSpotterComponent::ResolveAimAssistTrait()
{
    const AQPawnPlayer* owner = GetOwningPawn();
    if (owner) m_aimAssistTrait = Cast<UQTrait_AimAssistRanged>(owner->GetTraitByName(owner->m_traitRangedAimAssistName));
}

void UQVuroRizSpotterComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    AQPawnPlayer* owner = GetOwningPawn();
    // Returning here keeps the present target: a player who lowers his weapon leaves the marker
    // running, and the feat is only tested again once he aims.
    if (!owner || !owner->IsAiming() || !owner->HasGameplayAuthority()) return;
    checkf(owner->m_featsComponent, "ownerPawn->m_featsComponent");
    // the pawn makes its traits after its components are initialised
    if (!m_aimAssistTrait.Get()) ResolveAimAssistTrait();
    if (owner->m_featsComponent->HasFeat(m_spotterFeatName))
    {
        AQPawn* candidate = FindSpotCandidate();
        // A null candidate changes nothing, so looking away from the target does not end its
        // marker; the comparison keeps SetTarget from finishing and restarting it on every tick.
        if (candidate && candidate != m_currentTarget.Get()) SetTarget(candidate);
    }
    else if (m_currentTarget.Get())
    {
        SetTarget(nullptr);
    }
}

AQPawn* UQVuroRizSpotterComponent::FindSpotCandidate() const
{
    AQPawn* candidate = nullptr;
    // The focused actor is asked only while there is no aim assist trait; a trait that finds
    // nothing gives null and no second try. The owner is used unchecked below, so callers must
    // have tested it, as TickComponent does.
    if (const UQTrait_AimAssistRanged* aimAssist = m_aimAssistTrait.Get())
        // with the weapon in hand: the spotter marks what the aim could be steered to, also while
        // the player already looks at it
        candidate = aimAssist->FindBestTarget(false, GetOwningPawn()->GetActiveWeapon(QIST_MainHand));
    else if (const AQPlayerController* controller = Cast<AQPlayerController>(GetOwningPawn()->GetController()))
        candidate = Cast<AQPawn>(controller->GetFocusedActorCurrent());
    // someone else's mark is not taken over
    if (candidate && candidate != m_currentTarget.Get())
        if (const UQTrait* marker = GetMarkerTrait(candidate); marker && marker->IsTraitRunning()) return nullptr;
    return candidate;
}

void UQVuroRizSpotterComponent::SetTarget(AQPawn* newTarget)
{
    // The old target is released first, because its marker and its OnDied binding are reached
    // through m_currentTarget. A binding left behind would clear the new target when the old one
    // dies.
    if (AQPawn* old = m_currentTarget.Get())
    {
        if (UQTrait* marker = GetMarkerTrait(old); marker && marker->IsTraitRunning()) marker->FinishTrait();
        old->OnDied.RemoveAll(this);
    }
    m_currentTarget = newTarget;
    if (!newTarget) return;
    if (UQTrait* marker = GetMarkerTrait(newTarget); marker && !marker->IsTraitRunning())
    {
        const AQPawnPlayer* owner = GetOwningPawn();
        checkf(owner && owner->m_featsComponent, "ownerPawn->m_featsComponent");
        FQS_TraitExecutionData data;
        data.m_boolParam1 = owner->m_featsComponent->HasFeat(m_explosiveTargetFeatName);
        data.m_boolParam2 = owner->m_featsComponent->HasFeat(m_moneyShotFeatName);
        marker->ActivateTrait(data);
    }
    newTarget->OnDied.AddUObject(this, &UQVuroRizSpotterComponent::OnTargetDied);
}

void UQVuroRizSpotterComponent::OnTargetDied(float damage, AQPawn* pawn, const UDamageType* damageType)
{
    SetTarget(nullptr);
}

// ---- server side -----------------------------------------------------------------------------------

UQVuroRizSpotterComponent* UQVuroRizSpotterComponent::GetSpotterForMarker(const APlayerController* caller, const AQPawn* target, FName traitName)
{
    const APawn* own = caller ? caller->GetPawn() : nullptr;
    // None is refused before the comparison, as a spotter whose m_targetTraitName is unset would
    // otherwise match a call without a name.
    if (!own || !target || target == own || traitName.IsNone()) return nullptr;
    UQVuroRizSpotterComponent* spotter = own->FindComponentByClass<UQVuroRizSpotterComponent>();
    return spotter && spotter->m_targetTraitName == traitName ? spotter : nullptr;
}

bool UQVuroRizSpotterComponent::ServerStartMarker(AQPawn* target, const FQS_TraitExecutionData& data, FString& r_reason)
{
    AQPawnPlayer* owner = GetOwningPawn();
    // Null for a null target, which the test of marker further down relies on: it stops before
    // target->IsDead() is reached.
    UQTrait* marker = GetMarkerTrait(target);
    if (!owner || owner->IsDead() || !owner->m_featsComponent)
    {
        r_reason = "but has no living spotter pawn";
        return false;
    }
    if (!owner->m_featsComponent->HasFeat(m_spotterFeatName))
    {
        r_reason = FString::Printf("without the feat %s", *m_spotterFeatName.ToString());
        return false;
    }
    if (!owner->IsAiming())
    {
        r_reason = "while not aiming";
        return false;
    }
    if (!marker || target->IsDead() || target->IsPendingKillPending())
    {
        r_reason = "which can not be marked";
        return false;
    }
    const AController* targetController = target->GetController();
    // The second test also refuses a pawn held by a player controller for which IsPlayerControlled
    // answers false.
    if (target->IsPlayerControlled() || (targetController && targetController->IsA<APlayerController>()))
    {
        r_reason = "which belongs to another player";
        return false;
    }
    const float distance = FVector::Dist(owner->GetActorLocation(), target->GetActorLocation());
    // Written as a negation so that a distance that is not a number is refused as well. With the
    // default limit, 10000 is accepted and 10001 is not.
    if (!(distance <= m_maxServerSpotDistance))
    {
        r_reason = FString::Printf("which is %.0f away, farther than %.0f from its pawn", distance, m_maxServerSpotDistance);
        return false;
    }
    if (!UQTrait_AimAssistRanged::HasLineOfSight(owner, target))
    {
        r_reason = "which its pawn can not see";
        return false;
    }
    // Covers a repeated request for the same pawn too, so past this point a previous target equal
    // to target has no running marker to finish.
    if (marker->IsTraitRunning())
    {
        r_reason = "which is marked already";
        return false;
    }
    // one marked pawn per spotter, whatever the client asked before
    if (AQPawn* previous = m_serverMarkedTarget.Get(); previous && previous != target)
        if (UQTrait* previousMarker = GetMarkerTrait(previous); previousMarker && previousMarker->IsTraitRunning()) previousMarker->FinishTrait();
    // Cleared before the start is tried, so that a marker that does not start leaves no target
    // ServerFinishMarker would accept.
    m_serverMarkedTarget = nullptr;

    FQS_TraitExecutionData checked = data;
    // Both flags are overwritten with what the server's feats say, so the client's values for them
    // do not reach the trait.
    checked.m_boolParam1 = owner->m_featsComponent->HasFeat(m_explosiveTargetFeatName);
    checked.m_boolParam2 = owner->m_featsComponent->HasFeat(m_moneyShotFeatName);
    // the spotter's player asked through its controller, which owns the spotter pawn
    if (!marker->ActivateTraitFromClient(owner->GetController(), checked))
    {
        r_reason = "whose marker did not start";
        return false;
    }
    m_serverMarkedTarget = target;
    return true;
}

bool UQVuroRizSpotterComponent::ServerFinishMarker(AQPawn* target, FString& r_reason)
{
    // The null test has to come first: with nothing marked, a null target would equal the null
    // m_serverMarkedTarget and pass.
    if (!target || target != m_serverMarkedTarget.Get())
    {
        r_reason = "which its spotter did not mark";
        return false;
    }
    m_serverMarkedTarget = nullptr;
    // A marker that has already ended by itself still counts as finished and gives true.
    if (UQTrait* marker = GetMarkerTrait(target); marker && marker->IsTraitRunning()) marker->FinishTrait();
    return true;
}
