/*
 * Ties a weapon component to its weapon for as long as it is registered with the engine.
 * OnRegister and OnUnregister call the virtual RegisterOnWeapon and UnregisterFromWeapon, where
 * derived classes add their own setup and cleanup. The m_owningWeapon pointer set there is the
 * base for finding the holding pawn and the animation instances.
 */
#include "Weapons/Components/QWeaponComponent.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Pawn/QPawn.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponent, "/Script/RKGame", CLASS_Abstract)
IMPLEMENT_STRUCT(FQS_WCData, "/Script/RKGame")

void FQS_WCData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_componentIndex", &FQS_WCData::m_componentIndex);
}

UQWeaponComponent::UQWeaponComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
}

void UQWeaponComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponent;
    c.Config("Weapon");
    c.Property("m_owningWeapon", &T::m_owningWeapon, CPF_Transient);
    c.Function("GetOwningWeapon", &T::GetOwningWeapon, FUNC_BlueprintCallable);
    c.Function("GetOwningPawn", &T::GetOwningPawn, FUNC_BlueprintCallable);
    c.ScriptEvent("OnWeaponActivated");
    c.ScriptEvent("OnWeaponDeactivated");
}

void UQWeaponComponent::OnRegister()
{
    Super::OnRegister();
    // Virtual, so a derived class's setup runs here as well, after the engine's own registration.
    RegisterOnWeapon();
}

void UQWeaponComponent::OnUnregister()
{
    Super::OnUnregister();
    UnregisterFromWeapon();
}

void UQWeaponComponent::RegisterOnWeapon()
{
    AActor* owner = GetOwner();
    if (AQWeapon* weapon = Cast<AQWeapon>(owner))
    {
        weapon->RegisterWeaponComponent(this);
        // Set before RegisterAttributes below, so an override of it can already use the owning
        // weapon.
        m_owningWeapon = weapon;
    }
    if (!owner) return;
    // This also runs for an owner that is not a weapon, as long as it has an attribute component.
    if (UQGameplayAttributeComponent* attributes = owner->FindComponentByClass<UQGameplayAttributeComponent>()) RegisterAttributes(attributes);
}

void UQWeaponComponent::UnregisterFromWeapon()
{
    // Makes a second call, or a call for a component that never joined a weapon, do nothing.
    if (!m_owningWeapon) return;
    m_owningWeapon->m_weaponComponents.Remove(this);
    m_owningWeapon = nullptr;
}

AQPawn* UQWeaponComponent::GetOwningPawn() const
{
    return m_owningWeapon ? m_owningWeapon->GetOwnerPawn() : nullptr;
}

bool UQWeaponComponent::GetAnimGraphInstances(UQAnimGraphInstance*& pawnAnim, UQAnimGraphInstance*& weaponAnim) const
{
    const AQPawn* pawn = GetOwningPawn();
    USkeletalMeshComponent* pawnMesh = pawn ? pawn->GetMesh() : nullptr;
    USkeletalMeshComponent* weaponMesh = m_owningWeapon ? m_owningWeapon->GetMesh() : nullptr;
    pawnAnim = pawnMesh ? Cast<UQAnimGraphInstance>(pawnMesh->GetAnimInstance()) : nullptr;
    weaponAnim = weaponMesh ? Cast<UQAnimGraphInstance>(weaponMesh->GetAnimInstance()) : nullptr;
    if (pawnAnim && weaponAnim) return true;
    // One instance without the other is of no use to callers, so both are cleared when either is
    // missing.
    pawnAnim = weaponAnim = nullptr;
    return false;
}

EQQueuedActionResponse UQWeaponComponent::CheckQueuedAction(const FQQueuedAction& action)
{
    const int32 answer = EvaluateQueuedAction(action);
    // Only the two objections pass through. An override that returns 7, for example, lets the
    // action run.
    return answer == QQAR_Wait || answer == QQAR_Discard ? static_cast<EQQueuedActionResponse>(answer) : QQAR_Execute;
}
