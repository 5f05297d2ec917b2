/*
 * Packs a melee attack into a trait start record and unpacks it again. StartMeleeAttack writes the
 * record and activates the trait with it, and ApplyTraitExecutionData turns a record back into
 * m_meleeData. Both have to agree on which parameter holds what, and AcceptClientStart checks a
 * client's record by the same layout.
 */
#include "Trait/QTrait_Melee.h"

#include "AI/Controllers/QAIController.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawn.h"
#include "Inventory/QInventoryItem.h"
#include "Weapons/QMeleeAttack.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQTrait_Melee, "/Script/RKGame", CLASS_None)

UQTrait_Melee::UQTrait_Melee(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Melee");
    // its starts stay on the machine that makes them
    m_shouldReplicate = false;
}

void UQTrait_Melee::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_meleeData", &UQTrait_Melee::m_meleeData, CPF_Transient);
    c.Function("StartMeleeAttack", &UQTrait_Melee::StartMeleeAttack, FUNC_BlueprintCallable);
}

bool UQTrait_Melee::StartMeleeAttack(const FQS_MeleeStartingData& meleeData)
{
    if (!meleeData.m_meleeAttack) return false;
    AQPawn* pawn = GetTraitPawn();
    if (pawn && GetTraitAI())
        if (UPawnMovementComponent* movement = pawn->GetMovementComponent()) movement->StopMovementImmediately();
    FQS_TraitExecutionData data;
    // Only the class travels, so values changed on this attack instance are not carried; the
    // receiving side works with the class defaults.
    data.m_objectParam1 = meleeData.m_meleeAttack->GetClass();
    data.m_actorParam1 = meleeData.m_potentialTarget;
    data.m_floatParam1 = meleeData.m_meleePlayRate;
    // An item implies a weapon, so the slot can be read from the weapon below without another
    // check.
    const UQInventoryItem* item = meleeData.m_attackingWeapon ? meleeData.m_attackingWeapon->GetInventoryItem() : nullptr;
    data.m_intParam1 = item ? static_cast<int32>(meleeData.m_attackingWeapon->GetActivationSlot()) : -1;
    return ActivateTrait(data);
}

bool UQTrait_Melee::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    // A record without an attack object passes and later gives a null m_meleeAttack; an object
    // that is not a class, or is some other class, is refused.
    const UClass* attackClass = Cast<UClass>(data.m_objectParam1);
    if (data.m_objectParam1 && !(attackClass && attackClass->IsChildOf(UQMeleeAttack::StaticClass())))
        return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("attack %s is no melee attack class", *data.m_objectParam1->GetName()));
    if (data.m_intParam1 < -1 || data.m_intParam1 >= QIST_Num)
        return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("weapon slot %d outside -1..%d", data.m_intParam1, QIST_Num - 1));
    // Written as a negated range so that NaN, which fails every comparison, is refused too. A rate
    // of 0 is refused, 10 passes and 10.5 does not.
    if (!(data.m_floatParam1 > 0.0f && data.m_floatParam1 <= kMaxClientPlayRate))
        return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("play rate %f outside 0..%.0f", data.m_floatParam1, kMaxClientPlayRate));
    return true;
}

void UQTrait_Melee::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    Super::ApplyTraitExecutionData(data);
    const UClass* attackClass = Cast<UClass>(data.m_objectParam1);
    // The default object is shared by everything that uses the class, so it must not be changed
    // through m_meleeData.
    m_meleeData.m_meleeAttack = attackClass ? Cast<UQMeleeAttack>(attackClass->GetDefaultObject()) : nullptr;
    m_meleeData.m_potentialTarget = Cast<AQPawn>(data.m_actorParam1);
    m_meleeData.m_meleePlayRate = data.m_floatParam1;
    const AQPawn* pawn = GetTraitPawn();
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    // The range is checked before the cast because uint8 wraps: 256 would become slot 0 and -1
    // would become 255.
    m_meleeData.m_attackingWeapon = (data.m_intParam1 >= 0 && data.m_intParam1 < QIST_Num && inventory) ? inventory->GetActiveWeaponForType(static_cast<uint8>(data.m_intParam1)) : nullptr;
}
