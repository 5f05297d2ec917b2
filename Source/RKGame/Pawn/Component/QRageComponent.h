// UQRageComponent: a player pawn's rage. Rage fills from combat (feats and other sources call
// ModifyRageFromSource, scaled by the pawn's gain attributes), regenerates at a slow rate and is
// spent in fury mode: with enough rage stored the player switches fury mode on, which equips the fury
// weapons of the character class, restricts the inventory toggle, tints the camera, and turns the
// regeneration into a drain; while it is on, fury attacks (the fury equippable's trait) start for a
// rage cost. Fury mode ends when rage is gone and no fury attack runs, or on request.
//
// The machine with authority over the pawn decides rage and fury mode. The owning client predicts:
// it switches fury mode and starts fury attacks locally and reports them through the server calls,
// which the server carries out only when its own state allows them; rage itself is the server's
// (a client may lower its own rage, never raise it; the fury attack's cost is paid on the server).
// A refused report brings the client back to the server's rage and fury mode. Current and maximum
// rage replicate to the owner only, the fury-mode flag to everyone.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "Net/RemoteCall.h"

class AQPawn;
class AQPawnPlayer;
class AQEquippableActor_Fury;
class QGameplayContextInformation;
struct FQPlayerCharacterClassData;

// Fury mode was switched on or off on this machine.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnFuryModeActiveChanged, bool, isActive);
// A fury attack was started on this machine.
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnFuryAttackStarted);

class UQRageComponent : public UActorComponent
{
    DECLARE_CLASS(UQRageComponent, UActorComponent)

public:
    explicit UQRageComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // Registers the rage attributes on the pawn's attribute component (both sides).
    void OnRegister() override;
    // Follows the pawn's character class: a change of class ends fury mode.
    void BeginPlay() override;
    // Authority: regeneration or fury drain, and the end of fury mode once rage is gone. Locally
    // controlled: the tutorial hints and the fury post-process.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- rage --------------------------------------------------------------------------------
    float GetCurrentRage() const { return m_currentRage; }
    // The cached maximum (no refresh; CalcMaxRage refreshes it).
    float GetMaxRage() const { return m_modifiedMaxRage; }
    // Rage change per second now: the regeneration, in fury mode the drain (less the gain while
    // regenerating with a gain multiplier). 0 without a pawn.
    float GetCurrentRageRegenRate() const;
    // PawnFuryAttackRageCostBonus on 0; 0 without an attribute component.
    float GetFuryAttackRageCost() const;
    // PawnFuryModeDegenRate on 0, per second; 0 without an attribute component (an ensure).
    float GetFuryModeRageDegenRate() const;
    // GetFuryAttackRageCost x m_furyModeRequirementMultiplier.
    float GetFuryModeRageRequirement() const;
    // The last authority tick raised rage.
    bool IsRegeneratingRage() const { return m_isRegeneratingRage; }
    // The maximum after PawnMaxRageBonus in the context [opt]; refreshed at most every
    // MaxRageRefreshInterval seconds of world time, else (and without a context) the cached value.
    float CalcMaxRage(const QGameplayContextInformation* context);
    // Multiplies (multiplyByGivenValue) or adds modRageValue, not below 0 and, with enforceMaximum,
    // not above the cached maximum. A pawn that may not gain rage gains nothing (positive values
    // change nothing). A client also reports the new value to the server. Returns whether rage changed.
    bool ModifyRage(float modRageValue, bool multiplyByGivenValue, bool enforceMaximum);
    // The same, a gain scaled by PawnRageGainModifier (and in fury mode PawnFuryModeRageGainMultiplier)
    // in the pawn's context with ResourceModifierSource = rageSource. Losses are not scaled.
    bool ModifyRageFromSource(float modRageValue, FName rageSource, bool multiplyByGivenValue, bool enforceMaximum);
    // The pawn is a player pawn with class data whose fury-mode skill is none or held.
    bool IsRageAllowed() const;

    // ---- fury mode ---------------------------------------------------------------------------
    // Fury mode as applied on this machine.
    bool IsFuryModeActive() const { return m_isFuryModeActive; }
    // The fury slot's equippable runs a fury attack.
    bool IsFuryAttackOccurring() const;
    // A player pawn with feats, no foreground trait that forbids it, fury mode off, rage allowed and
    // at least the requirement.
    bool CanActivateFuryMode() const;
    // Fury mode on, no fury attack running, the class's fury-attack skill none or held; with
    // queryWeapon also the fury equippable's IsFuryAttackPossible.
    bool CanActivateFuryAttack(bool queryWeapon) const;
    // Switches fury mode on (replicating) when CanActivateFuryMode.
    bool TryActivateFuryMode();
    // Pays the cost, fires the fury input and begins the attack (here with authority, else on the
    // server) when CanActivateFuryAttack(true).
    bool TryActivateFuryAttack();
    // Switches fury mode off (replicating).
    void DeactivateFuryMode();
    // Server: a remote player's fury trait started here. Its attack is paid once, here or by its
    // Server_ActivateFuryAttack, whichever arrives first; the other half of the attack is free.
    void PayFuryAttackStartedOnServer();
    // Server: a Server_ActivateFuryAttack paid for an attack whose fury trait has not started yet.
    bool IsFuryAttackPaidAhead() const { return m_unmatchedFuryPayment == EFuryPayment::ByCall; }
    // Clients: follows the authority's fury mode.
    void OnRep_FuryModeActive();
    // The pawn's class changed: fury mode ends (its weapons and skills were the old class's).
    void OnCharacterClassChanged();

    // ---- server calls (from the owning client) -------------------------------------------------
    // Only for the caller's own player pawn. Switching on needs CanActivateFuryMode on the server;
    // switching off is always taken.
    DECLARE_SERVER_RPC(ServerSetFuryModeActive, Reliable, WithValidation, bool, isActive)
    // Only for the caller's own player pawn, in the server's fury mode with rage above 0 and the
    // class's fury-attack skill, at most one per m_minFuryAttackInterval; the server pays the cost.
    DECLARE_SERVER_RPC(Server_ActivateFuryAttack, Reliable, WithValidation)
    // Only for the caller's own player pawn: a finite value, at least 0 and not above the server's
    // rage (a client may spend its rage, never gain it).
    DECLARE_SERVER_RPC(Server_SetCurrentRage, Reliable, WithValidation, float, newRage)
    // Server -> owning client after a refused report: the server's rage and fury mode.
    DECLARE_CLIENT_RPC(ClientCorrectRage, Reliable, float, currentRage, bool, furyModeActive)

    // ---- events ------------------------------------------------------------------------------
    FQOnFuryModeActiveChanged OnFuryModeActiveChanged;  // every switch, on every machine that applies it
    FQOnFuryAttackStarted OnFuryAttackStarted;          // a fury attack started locally

    // ---- names and limits --------------------------------------------------------------------
    static constexpr float MaxRageRefreshInterval = 0.25f;  // seconds of world time
    static const FName FuryModeControlRestrictionsSource;   // "FuryModeControlRestrictions"

    // ---- settings (editable) -----------------------------------------------------------------
    float m_maxRage = 100.0f;
    float m_furyModeRequirementMultiplier = 0.0f;  // requirement = fury attack cost x this
    float m_rageRegenRate = 0.0f;                  // per second
    // The shortest time between two fury attacks the server takes from a client (config, seconds).
    float m_minFuryAttackInterval = 0.25f;

    // ---- state -------------------------------------------------------------------------------
    float m_modifiedMaxRage = 100.0f;                 // replicated to the owner
    float m_lastMaxRageModifyUpdateTimeStamp = 0.0f;  // world time of the last refresh
    float m_currentRage = 0.0f;                       // replicated to the owner
    bool m_isFuryModeActiveReplicated = false;        // replicated to everyone: the authority's fury mode

private:
    AQPawn* GetOwningPawn() const;
    AQPawnPlayer* GetOwningPlayerPawn() const;
    const FQPlayerCharacterClassData* GetClassData() const;
    AQEquippableActor_Fury* GetFuryEquippable() const;
    // The class skill is none or held by the pawn.
    bool HasClassSkillOrNone(FName skillName) const;
    // A context filled by the pawn.
    void FillPawnContext(QGameplayContextInformation& context) const;
    // Adjusts r_value by the pawn's attribute in the pawn's context; false (r_value as it was)
    // without an attribute component.
    bool AdjustByPawnAttribute(FName attribute, float& r_value) const;
    float GetBaseRageRegenRate() const;
    bool ModifyRageInternal(float modRageValue, bool multiplyByGivenValue, bool enforceMaximum, bool reportToServer);
    bool ModifyRageFromSourceInternal(float modRageValue, FName rageSource, bool multiplyByGivenValue, bool enforceMaximum,
                                      bool reportToServer);
    void SetFuryModeActiveInternal(bool isActive, bool replicate);
    void EquipFuryWeapons(const FQPlayerCharacterClassData& classData);
    // The attack's cost, never a gain; nothing is reported (the server pays its own).
    void PayFuryAttack();
    // Authority: the attack's feat trigger.
    void BeginFuryAttack();
    void TickLocalFeedback();
    // Server: whether a call comes for a player's own pawn; refuses it otherwise.
    bool CheckClientCaller(const char* call);
    // Server: refuses the call (through the engine) and sends the client the server's state.
    void RefuseClientCall(const char* call, const FString& reason);

    mutable TWeakObjectPtr<AQPawn> m_owningPawn;  // resolved on first use
    bool m_isRegeneratingRage = false;
    bool m_isFuryModeActive = false;
    bool m_warnedNoPawn = false;
    double m_lastServerFuryAttackTime = -1.0e9;  // world time of the last accepted client fury attack
    // Server: which half of a remote player's fury attack paid while the other has not come yet.
    enum class EFuryPayment : uint8
    {
        None,
        ByStart,  // its fury trait started
        ByCall,   // its Server_ActivateFuryAttack
    };
    EFuryPayment m_unmatchedFuryPayment = EFuryPayment::None;
};
