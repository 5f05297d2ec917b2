/*
 * Ties the fury input to one trait of the pawn, found by name at each question rather than cached,
 * so the answers follow the pawn's present traits. StartFireInternal asks IsFuryAttackPossible
 * before it activates the trait, which keeps a running attack from being started again.
 */
#include "Inventory/QEquippableActor_Fury.h"

#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_FuryAttackChain.h"

IMPLEMENT_CLASS(AQEquippableActor_Fury, "/Script/RKGame", CLASS_None)

void AQEquippableActor_Fury::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_furyAttackTraitName", &AQEquippableActor_Fury::m_furyAttackTraitName, CPF_Edit);
    c.Function("IsFuryAttackPossible", &AQEquippableActor_Fury::IsFuryAttackPossible, FUNC_BlueprintCallable);
    c.Function("IsFuryAttackOccurring", &AQEquippableActor_Fury::IsFuryAttackOccurring, FUNC_BlueprintCallable);
}

UQTrait* AQEquippableActor_Fury::GetFuryAttackTrait() const
{
    const AQPawn* pawn = GetQPawn();
    // No pawn or an unset name gives null, which both answers below read as no attack.
    return pawn && !m_furyAttackTraitName.IsNone() ? pawn->GetTraitByName(m_furyAttackTraitName) : nullptr;
}

bool AQEquippableActor_Fury::IsFuryAttackPossible() const
{
    const UQTrait* trait = GetFuryAttackTrait();
    return m_currentEquipState == IES_Activated && trait && !trait->IsTraitRunning();
}

bool AQEquippableActor_Fury::IsFuryAttackOccurring() const
{
    const UQTrait* trait = GetFuryAttackTrait();
    return trait && trait->IsTraitRunning();
}

void AQEquippableActor_Fury::StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed)
{
    if (fireType != QFT_Fury || !IsFuryAttackPossible()) return;
    // a remote player's fire reaches this copy through its server call: the server's own fury mode
    // and rage decide, not the client's
    const AQPawn* pawn = GetQPawn();
    if (HasAuthority() && pawn && pawn->IsPlayerControlled() && !pawn->IsLocallyControlled())
    {
        // An empty reason means that the start is allowed.
        if (const FString reason = UQTrait_FuryAttackChain::WhyFuryStartRefused(pawn); !reason.IsEmpty())
            return RefuseClientCall("ServerStartFire", FString::Printf("fury attack refused: %s", *reason));
    }
    FQS_TraitExecutionData data;
    // IsFuryAttackPossible found the trait through the same look-up, so the pointer is not null
    // here; only a start that ActivateTrait confirms is counted.
    if (GetFuryAttackTrait()->ActivateTrait(data)) ++m_furyAttacksStarted;
}
