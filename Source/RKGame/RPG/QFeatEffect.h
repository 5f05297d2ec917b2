// QFeatEffect: what a feat does when it fires, one object per entry of its effect text. The feat
// applies its effects on activation, removes them on deactivation and when their duration runs out;
// each class changes the game only through other components:
//   AM   QFeatEffect_AttributeModifier      a gameplay attribute modifier, one more stack per application
//   RM   QFeatEffect_ResourceModify         rage, health or the charge of the active weapons
//   EFS  QFeatEffect_EnableFeat             a feat on the owner's own feats component, while held
//   EFT  QFeatEffect_EnableFeatOnTarget     a feat on the other pawn's feats component
//   EFR  QFeatEffect_EnableFeatInRange      a feat on the pawns in range of the owner
//   ATS  QFeatEffect_ActivateTrait          a trait of the owner, with parameters
//   ATT  QFeatEffect_ActivateTraitOnTarget  a trait of the other pawn, with parameters
// Effects are made and applied on the server only. Parameter errors are logged and leave the
// creation values, so the effect stays usable.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "GameplayContext/QGameplayContextCondition.h"
#include "Pawn/QTraitReplicationData.h"
#include "RPG/QFeatConfigSet.h"

#include "Core/Templates/SharedPointer.h"

class AQPawn;
class UQFeatsComponent;
class UQGameplayAttributeComponent;
struct FQRemotelyEnabledFeatHandle;

class QFeatEffect
{
public:
    QFeatEffect(FName type, const FString& specText, float duration, uint32& r_tickMask, uint32 tickBit)
        : m_type(type), m_specText(specText), m_duration(duration), m_tickMask(r_tickMask), m_tickBit(tickBit)
    {
    }
    virtual ~QFeatEffect() = default;
    QFeatEffect(const QFeatEffect&) = delete;
    QFeatEffect& operator=(const QFeatEffect&) = delete;

    // The feat is deleted while its feats component still exists.
    virtual void OnFeatDestroyed(UQFeatsComponent* featsComponent) {}
    // Active applications: 1 while applied.
    virtual int32 GetActiveCount() const { return m_applied ? 1 : 0; }
    // featsComponent [opt]: the feat's own; otherPawn [opt]: the other party of the trigger.
    virtual void ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn) {}
    virtual void RemoveEffect(UQFeatsComponent* featsComponent) {}

    FName m_type;
    FString m_specText;  // the entry's Code(...) as written, trimmed
    float m_duration = 0.0f;  // seconds; 0 until removed
    float m_elapsed = 0.0f;
    bool m_running = false;
    uint32& m_tickMask;  // the owning feat's
    uint32 m_tickBit = 0;
    bool m_applied = false;
    bool m_debugDisplay = false;
};

class QFeatEffect_AttributeModifier : public QFeatEffect
{
public:
    QFeatEffect_AttributeModifier(FName type, const FString& specText, float duration, uint32& r_tickMask, uint32 tickBit, int32 maxStacks)
        : QFeatEffect(type, specText, duration, r_tickMask, tickBit), m_maxStacks(maxStacks)
    {
    }
    // Removes its modifier from the component that still holds it.
    ~QFeatEffect_AttributeModifier() override;
    int32 GetActiveCount() const override { return m_currentStacks; }
    // Adds the modifier on the first application, re-activates it after a removal; one more stack
    // each time up to the maximum.
    void ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn) override;
    // Deactivates the modifier (it stays registered) and drops every stack.
    void RemoveEffect(UQFeatsComponent* featsComponent) override;

    int32 m_modifierID = -1;
    int32 m_maxStacks = 1;
    int32 m_currentStacks = 0;
    TWeakObjectPtr<UQGameplayAttributeComponent> m_attributeComponent;
};

class QFeatEffect_ResourceModify : public QFeatEffect
{
public:
    enum EResource : int32
    {
        Rage = 0,
        Health = 1,
        Charge = 2,
        Unknown = -1,
    };
    using QFeatEffect::QFeatEffect;
    // RM(resource [source] +amount[%]): the amount, or with % the factor 1 + amount / 100.
    void InitFromString(const FString& specText);
    void ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn) override;

    int32 m_resource = Unknown;
    float m_amount = 0.0f;
    bool m_percent = false;
    FName m_source;
};

class QFeatEffect_EnableFeatBase : public QFeatEffect
{
public:
    QFeatEffect_EnableFeatBase(FName type, const FString& specText, float duration, uint32& r_tickMask, uint32 tickBit,
                               const FQS_FeatConfigSet* configs)
        : QFeatEffect(type, specText, duration, r_tickMask, tickBit)
    {
        if (configs) m_configs = *configs;
    }
    // E??(FeatName|CC(...)|...): the feat and the conditions the pawns in range must meet.
    void InitFromString(const FString& specText);

    FName m_featName;
    TArray<QGameplayContextCondition> m_conditions;
    FQS_FeatConfigSet m_configs;  // the enabled feat gets the values this feat was made with
};

class QFeatEffect_EnableFeat : public QFeatEffect_EnableFeatBase
{
public:
    using QFeatEffect_EnableFeatBase::QFeatEffect_EnableFeatBase;
    ~QFeatEffect_EnableFeat() override;
    int32 GetActiveCount() const override;
    // Holds the feat enabled on the owner's feats component (replacing the hold it had).
    void ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn) override;
    void RemoveEffect(UQFeatsComponent* featsComponent) override;

    TSharedPtr<FQRemotelyEnabledFeatHandle> m_handle;
};

class QFeatEffect_EnableFeatOnTarget : public QFeatEffect_EnableFeatBase
{
public:
    using QFeatEffect_EnableFeatBase::QFeatEffect_EnableFeatBase;
    int32 GetActiveCount() const override { return 0; }
    // Enables the feat on the other pawn's feats component; nothing is held.
    void ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn) override;
};

class QFeatEffect_EnableFeatInRange : public QFeatEffect_EnableFeatBase
{
public:
    using QFeatEffect_EnableFeatBase::QFeatEffect_EnableFeatBase;
    void OnFeatDestroyed(UQFeatsComponent* featsComponent) override;
    // Registers this effect with the component's in-range enabling of the feat.
    void ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn) override;
    void RemoveEffect(UQFeatsComponent* featsComponent) override;
};

class QFeatEffect_ActivateTrait : public QFeatEffect
{
public:
    using QFeatEffect::QFeatEffect;
    // ATS(TraitName type=value ...): int, float, vector (x#y#z), actor (self) and name parameters.
    void InitFromString(const FString& specText);
    // Activates the owner's trait with the parameters.
    void ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn) override;
    // Finishes the owner's trait (unless the owner is being destroyed).
    void RemoveEffect(UQFeatsComponent* featsComponent) override;

    FName m_traitName;
    FQS_TraitExecutionData m_executionData;
    bool m_actorIsSelf = false;
};

class QFeatEffect_ActivateTraitOnTarget : public QFeatEffect_ActivateTrait
{
public:
    using QFeatEffect_ActivateTrait::QFeatEffect_ActivateTrait;
    // Activates the other pawn's trait; a trait started on a target runs its own course.
    void ApplyEffect(UQFeatsComponent* featsComponent, AQPawn* otherPawn) override;
    void RemoveEffect(UQFeatsComponent* featsComponent) override {}
};
