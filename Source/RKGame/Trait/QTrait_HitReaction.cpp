/*
 * Carries a hit into the trait as an execution record and reads it back out. StartHitReaction only
 * fills the record and activates; the members open to the script are written in
 * ApplyTraitExecutionData, so the two must agree on which field holds what. AcceptClientStart
 * checks the level and the damage type of a client's record. The activation count grows with each
 * ActivatedTrait and is not reset here.
 */
#include "Trait/QTrait_HitReaction.h"

#include "AI/Pawns/QPawnAI.h"
#include "Components/QStabilityComponent.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/Actor.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQTrait_HitReaction, "/Script/RKGame", CLASS_None)

UQTrait_HitReaction::UQTrait_HitReaction(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_HitReaction");
    // its starts stay on the machine that makes them
    m_shouldReplicate = false;
}

void UQTrait_HitReaction::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_hitMomentum", &UQTrait_HitReaction::m_hitMomentum, CPF_BlueprintReadOnly);
    c.Property("m_damageType", &UQTrait_HitReaction::m_damageType, CPF_BlueprintReadOnly);
    c.Property("m_pawnStabilityLevel", &UQTrait_HitReaction::m_pawnStabilityLevel, CPF_BlueprintReadOnly);
    c.Function("StartHitReaction", &UQTrait_HitReaction::StartHitReaction, FUNC_BlueprintCallable);
    c.Function("SetExposed", &UQTrait_HitReaction::SetExposed, FUNC_BlueprintCallable);
}

void UQTrait_HitReaction::StartHitReaction(FVector hitMomentum, FVector hitLocation, UObject* damageType, AActor* damageCauser,
                                           uint8 pawnStabilityLevel)
{
    FQS_TraitExecutionData data;
    data.m_vecParam1 = hitLocation;
    data.m_vecParam2 = hitMomentum;
    data.m_objectParam1 = damageType;
    data.m_actorParam1 = damageCauser;
    data.m_byteParam1 = pawnStabilityLevel;
    ActivateTrait(data);
}

bool UQTrait_HitReaction::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    const AQPawn* pawn = GetTraitPawn();
    const UQStabilityComponent* stability = pawn ? pawn->FindComponentByClass<UQStabilityComponent>() : nullptr;
    const int32 maxLevel = stability ? FMath::Max(0, stability->GetMaxStabilityLevel()) : 0;
    // The byte is unsigned, so only the upper end needs a test. With a highest level of 3, levels
    // 0 to 3 pass and 4 is refused; a pawn without the component has 0 as its highest, so 1 is
    // refused already.
    if (data.m_byteParam1 > maxLevel)
        return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("stability level %d beyond the pawn's %d", data.m_byteParam1, maxLevel));
    // No damage type at all is accepted; an object of another class is refused here, since the
    // cast in ApplyTraitExecutionData would silently turn it into null.
    if (data.m_objectParam1 && !Cast<UQDamageType>(data.m_objectParam1))
        return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("damage type %s is none", *data.m_objectParam1->GetName()));
    return true;
}

void UQTrait_HitReaction::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    Super::ApplyTraitExecutionData(data);
    m_pawnStabilityLevel = data.m_byteParam1;
    m_hitMomentum = data.m_vecParam2;
    m_damageType = Cast<UQDamageType>(data.m_objectParam1);
}

void UQTrait_HitReaction::ActivatedTrait()
{
    Super::ActivatedTrait();
    ++m_activationCount;
}

void UQTrait_HitReaction::FinishTraitInternal()
{
    Super::FinishTraitInternal();
    if (AQPawnAI* pawn = Cast<AQPawnAI>(GetTraitPawn())) pawn->m_lastStumbleCascadeInstigator = nullptr;
}

bool UQTrait_HitReaction::CanInterruptTraitInternal(const UQTrait* traitToInterrupt, const FQS_TraitExecutionData& data) const
{
    const AQPawn* pawn = GetTraitPawn();
    // The name test picks out the pawn's own melee trait, and GetTraitAI limits the rule to a
    // swing driven by an AI: a player's falls through to the base decision.
    if (traitToInterrupt && pawn && traitToInterrupt->m_name == pawn->m_traitMeleeName && traitToInterrupt->GetTraitAI()) return true;
    return Super::CanInterruptTraitInternal(traitToInterrupt, data);
}

FString UQTrait_HitReaction::GetDebugText() const
{
    // A runtime name, once set, wins over the one given at the start.
    const FName name = m_traitRuntimeData.m_nameParam1.IsNone() ? m_traitExecutionData.m_nameParam1 : m_traitRuntimeData.m_nameParam1;
    return Super::GetDebugText() + FString::Printf("%d: %s", m_activationCount, *name.ToString());
}

void UQTrait_HitReaction::SetExposed(bool isExposed)
{
    if (AQPawnAI* pawn = Cast<AQPawnAI>(GetTraitPawn())) pawn->m_isExposed = isExposed;
}
