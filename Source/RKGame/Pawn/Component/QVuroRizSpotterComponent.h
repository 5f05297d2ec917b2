// UQVuroRizSpotterComponent: lets a player with the spotter feat mark the enemy he aims at. While he
// aims, the machine that decides for his pawn picks a target and starts the marker trait on it (its
// effect is content); a new target, the target's death or the loss of the feat finish the marker.
// The server starts and finishes a marker for a client only through the checks below: the caller's
// own spotter, the server's own feats, a target in sight, one marked pawn per spotter.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

class AQPawn;
class AQPawnPlayer;
class APlayerController;
class UDamageType;
class UQTrait;
class UQTrait_AimAssistRanged;
struct FQS_TraitExecutionData;

class UQVuroRizSpotterComponent : public UActorComponent
{
    DECLARE_CLASS(UQVuroRizSpotterComponent, UActorComponent)

public:
    explicit UQVuroRizSpotterComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void InitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // Bound to the current target's OnDied: the target is cleared.
    void OnTargetDied(float damage, AQPawn* pawn, const UDamageType* damageType);
    AQPawn* GetCurrentTarget() const { return m_currentTarget.Get(); }

    // ---- server side of a client's marker ------------------------------------------------------
    // The spotter of caller's own pawn when traitName is its marker trait on target, another pawn;
    // null when the call is none of a spotter's business.
    static UQVuroRizSpotterComponent* GetSpotterForMarker(const APlayerController* caller, const AQPawn* target, FName traitName);
    // Starts the marker on target for the owning client, with the feat flags of the server's feats;
    // before that finishes the marker this spotter set before. False, changing nothing, with
    // r_reason when the owner may not mark target (no feat, not aiming, out of reach or sight, ...).
    bool ServerStartMarker(AQPawn* target, const FQS_TraitExecutionData& data, FString& r_reason);
    // Finishes the marker on target for the owning client; false with r_reason unless this spotter
    // set it.
    bool ServerFinishMarker(AQPawn* target, FString& r_reason);

    FName m_targetTraitName;          // the marker trait started on the spotted pawn
    FName m_spotterFeatName;          // the feat that enables spotting
    FName m_explosiveTargetFeatName;  // handed to the marker as its first flag
    FName m_moneyShotFeatName;        // handed to the marker as its second flag
    float m_maxServerSpotDistance = 10000.0f;  // config: from the owner to a pawn a client may mark

private:
    AQPawnPlayer* GetOwningPawn() const;
    AQPawn* FindSpotCandidate() const;
    void ResolveAimAssistTrait();
    void SetTarget(AQPawn* newTarget);
    UQTrait* GetMarkerTrait(const AQPawn* pawn) const;

    TWeakObjectPtr<AQPawn> m_currentTarget;
    TWeakObjectPtr<UQTrait_AimAssistRanged> m_aimAssistTrait;
    TWeakObjectPtr<AQPawn> m_serverMarkedTarget;  // server: the pawn this spotter's client marked
};
