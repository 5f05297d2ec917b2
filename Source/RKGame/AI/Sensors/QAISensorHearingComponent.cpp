/*
 * Turns a reported noise into an entry of the target list, or drops it. Each path scales the
 * noise's range by GetHearingRange, compares the result with the straight-line distance to the
 * controlled pawn, and only then asks the list for an entry and updates it with the world time.
 * HearNoise filters by maker and team and ends in HearEnvironmentalNoise, which files by name and
 * place, while HearTargetNoise files by actor. Both the cached controller and the character row
 * are needed: without the controller the paths return early, and without the row the range is 0,
 * so nothing is heard.
 */
#include "AI/Sensors/QAISensorHearingComponent.h"
#include "RKGameFrameParts.h"

#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "Core/Stats/Stats.h"
#include "Engine/World.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(UQAISensorHearingComponent, "/Script/RKGame", CLASS_None)

UQAISensorHearingComponent::UQAISensorHearingComponent(const FObjectInitializer& init) : Super(init)
{
    bAutoActivate = true;
}

void UQAISensorHearingComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_controller", &UQAISensorHearingComponent::m_controller, CPF_Transient);
}

void UQAISensorHearingComponent::OnRegister()
{
    Super::OnRegister();
    CacheOwnerData();
}

void UQAISensorHearingComponent::OnUnregister()
{
    // the controller stays until deactivation
    Super::OnUnregister();
}

void UQAISensorHearingComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    // Caches again because Deactivate cleared the controller; registration alone would not bring
    // it back after a second activation.
    CacheOwnerData();
}

void UQAISensorHearingComponent::Deactivate()
{
    Super::Deactivate();
    ClearOwnerData();
}

void UQAISensorHearingComponent::CacheOwnerData()
{
    checkf(GetOwner() != nullptr, "owner !=nullptr");
    // An owner of another class gives null here, and the hearing methods then return without doing
    // anything.
    m_controller = Cast<AQAIController>(GetOwner());
}

void UQAISensorHearingComponent::ClearOwnerData()
{
    m_controller = nullptr;
}

float UQAISensorHearingComponent::GetHearingRange() const
{
    if (!m_characterData) return 0.0f;
    const AQPawnAI* aiPawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    // True only with a pawn, and a pawn only comes from a controller, so the next line may use
    // m_controller without a test of its own.
    const bool specialAction = aiPawn && aiPawn->m_specialAction != QAISA_NoAction;
    // With a row multiplier of 1.5 and a special action factor of 0.5 the result is 0.75, so a
    // noise of range 1000 is heard up to 750 away.
    return m_characterData->m_hearingRangeMultiplier * (specialAction ? m_controller->GetSpecialActionHearingMultiplier() : 1.0f);
}

void UQAISensorHearingComponent::HearEnvironmentalNoise(const FVector& location, float range, FName name)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI SensorHearing - HearEnvironmentalNoise", QSTAT_QAIHearEnvironmentalNoise, STATGROUP_QAIHearing);
    APawn* ownPawn = m_controller ? m_controller->GetPawn() : nullptr;
    UQAITargetListComponent* list = GetTargetList();
    if (!ownPawn || !list) return;
    const float effectiveRange = range * GetHearingRange();
    if (!(effectiveRange > 0.0f)) return;
    const float distance = FVector::Dist(ownPawn->GetActorLocation(), location);
    if (!(distance < effectiveRange)) return;
    // Asked for after the range test, so that a noise out of earshot leaves no entry behind.
    FQAITarget* entry = list->GetAndCreateTargetForLocation(name, false);
    if (!entry) return;
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->CreateNoiseDebugEntry(ownPawn, effectiveRange);
    entry->UpdateFromEnvironmentalNoise(GetWorld()->GetTimeSeconds(), location, distance);
}

void UQAISensorHearingComponent::HearNoise(AActor* maker, float range, uint8 team)
{
    APawn* ownPawn = m_controller ? m_controller->GetPawn() : nullptr;
    const AQPawnAI* aiPawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    if (!ownPawn || !maker || !aiPawn) return;
    if (!ShouldReactToNoise(aiPawn, maker)) return;
    if (team != static_cast<uint8>(QTI_NoTeam))
    {
        // The rule is looked up from the own pawn's team towards the noise's team; anything but a
        // hostile rule drops the noise.
        const QE_RuleOfEngagement rule = UQKismetFunctionLibrary::GetRulesOfEngagement(static_cast<uint8>(UQKismetFunctionLibrary::GetTeamIndex(ownPawn)), team);
        if (!QIsHostileRule(rule)) return;
    }
    const USceneComponent* root = maker->GetRootComponent();
    HearEnvironmentalNoise(root ? root->GetComponentLocation() : maker->GetActorLocation(), range, maker->GetFName());
}

void UQAISensorHearingComponent::HearTargetNoise(AActor* maker, float range, AActor* instigator)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Perception);
    DECLARE_SCOPE_CYCLE_COUNTER("QAI SensorHearing - HearTargetNoise", QSTAT_QAIHearTargetNoise, STATGROUP_QAIHearing);
    APawn* ownPawn = m_controller ? m_controller->GetPawn() : nullptr;
    if (!ownPawn || !maker) return;
    AActor* actor = instigator ? instigator : maker;
    // The AI must not become its own target, neither through a noise it makes nor through one made
    // on its behalf.
    if (maker == ownPawn || actor == ownPawn) return;
    const AQPawnAI* aiPawn = m_controller->GetPawnAI();
    UQAITargetListComponent* list = GetTargetList();
    // The validity test is for the actor that would be filed, the reaction test for the one that
    // made the noise.
    if (!aiPawn || !list || !list->IsValidTarget(actor) || !ShouldReactToNoise(aiPawn, maker)) return;
    const float effectiveRange = range * GetHearingRange();
    if (!(effectiveRange > 0.0f)) return;
    // Hearing is judged by the maker's distance, but the position filed below is that of actor. A
    // maker 300 away with an instigator 2000 away is heard at an effective range of 500, and the
    // entry gets the instigator's place with the distance 300.
    const float distance = FVector::Dist(maker->GetActorLocation(), ownPawn->GetActorLocation());
    if (!(distance < effectiveRange)) return;
    FQAITarget* entry = list->GetAndCreateTarget(actor, false);
    if (!entry) return;
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->CreateNoiseDebugEntry(ownPawn, effectiveRange);
    const USceneComponent* root = actor->GetRootComponent();
    entry->UpdateFromTargetNoise(GetWorld()->GetTimeSeconds(), root ? root->GetComponentLocation() : actor->GetActorLocation(), distance);
}

bool UQAISensorHearingComponent::ShouldReactToNoise(const AQPawnAI* aiPawn, const AActor* maker)
{
    if (!aiPawn) return false;
    const QE_EnemyType type = aiPawn->GetEnemyType();
    if (type == QET_Shambler || type == QET_Walker || type == QET_Runner) return true;
    const bool attackTarget = maker && maker->FindComponentByClass<UQAIAttackTargetComponent>() != nullptr;
    const bool player = maker && maker->GetQPawnPlayer() != nullptr;
    // Relies on the order of the stance values: those above QAIS_Roaming count as alerted and
    // narrow what the AI reacts to.
    const bool beyondRoaming = aiPawn->m_stance > QAIS_Roaming;
    return attackTarget || player || !beyondRoaming;
}
