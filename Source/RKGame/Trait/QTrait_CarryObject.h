// UQTrait_CarryObject: the background trait a pawn runs while it carries a prop in its hand. The start
// puts the pawn's hands' items away, restricts the player and attaches the prop to the hand socket once
// the main-hand item is holstered; the end sets the prop down beside the pawn or throws it. Scripts
// start and end a carry with BeginCarryObject_Native / EndCarryObject_Native; the server decides the
// end. A client's start is taken only for its player's pawn and a prop within m_maxCarryStartDistance
// of where the server has the pawn, in its sight and held by nobody, with a hand offset and a throwing
// strength within their settings.
#pragma once

#include "Engine/TimerManager.h"
#include "Inventory/QItemEquipState.h"
#include "Trait/QTrait.h"

class AQEquippableActor;
class UDamageType;
class UPrimitiveComponent;

class UQTrait_CarryObject : public UQTrait
{
    DECLARE_CLASS(UQTrait_CarryObject, UQTrait)

public:
    explicit UQTrait_CarryObject(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static const FName RestrictionID;  // "CarryObjectRestrictions"

    // ---- script operations -------------------------------------------------------------------
    void BeginCarryObject_Native(AActor* carriedObject, FVector meshLocationOffset, FRotator meshRotationOffset, bool canSimulatePhysics,
                                 float throwingStrength);
    void EndCarryObject_Native(bool throwObject, bool destroyObject);
    // Script event at the attach (object, true, false, 0) and at the release (object, false, destroy,
    // 1 for a throw); what it does with the object is content.
    virtual void SetObjectProperties_Impl(AActor* object, bool bool1, bool bool2, int32 integer) {}

    // ---- handlers ----------------------------------------------------------------------------
    void OnItemEquipStateChanged(EQItemEquipState state);
    void OnPawnDied(float ActualDamage, AQPawn* KillerPawn, const UDamageType* DamageType);

    // ---- trait -------------------------------------------------------------------------------
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    bool AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data) override;
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void OnTraitFinished() override;
    void ApplyRuntimeData(const FQS_TraitRuntimeData& data) override;
    bool TraitNeedsMoreDataToStart(const FQS_TraitExecutionData& data) const override;

    AActor* GetCarriedObject() const { return m_carriedObject; }
    bool IsObjectAttached() const { return m_objectAttached; }
    const FVector& GetDropLocation() const { return m_dropLocation; }
    float GetThrowingStrength() const { return m_throwingStrength; }

    // ---- settings ----------------------------------------------------------------------------
    FName m_attachSocketName = FName("Weapon_R");
    // config, server: how far (cm) from the pawn's eyes a client may pick a prop up, latency included
    float m_maxCarryStartDistance = 400.0f;
    // config, server: the longest hand offset (cm) a client may give the prop
    float m_maxCarryOffset = 150.0f;
    // config, server: the strongest throw a client may ask for (the impulse factor)
    float m_maxThrowingStrength = 200000.0f;

protected:
    void AttachObject();
    void ThrowObject();
    void ApplyThrowImpulse();
    void PlaceObjectOnGround();
    void UnbindDeactivatingWeapon();
    // A start that found no object (or no body) ends at once, before anything was taken from the pawn.
    void EndFailedStart();
    // Whether another pawn than this trait's holds the actor (carries it, or has it attached).
    bool IsHeldByAnotherPawn(const AActor* object) const;

    AActor* m_carriedObject = nullptr;
    AQEquippableActor* m_deactivatingWeapon = nullptr;
    UPrimitiveComponent* m_carriedObjectRootComponent = nullptr;

    FVector m_meshLocationOffset = FVector::ZeroVector;
    FRotator m_meshRotationOffset = FRotator::ZeroRotator;
    bool m_canSimulatePhysics = false;
    bool m_throwObject = false;
    bool m_destroyObject = false;
    bool m_objectAttached = false;
    float m_throwingStrength = 50000.0f;
    FVector m_dropLocation = FVector::ZeroVector;
    FTimerHandle m_throwTimer;
    FDelegateHandle m_pawnDiedHandle;
    TWeakObjectPtr<AQPawn> m_boundDeathPawn;
};
