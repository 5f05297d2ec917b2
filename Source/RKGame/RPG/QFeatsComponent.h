// UQFeatsComponent: the feats of one actor (every pawn has one, "FeatsComponent"; weapons too). The
// server builds each feat from its row in the feat tables with an optional configuration set, enables
// and disables it, hands it every trigger event the game raises for the actor, ticks its durations and
// replicates the set of owned feats to all clients as 16-bit positions in the index table of
// m_featsDataTablesToLookUp. Clients rebuild name-only feats from those positions (for HasFeat and
// IsFeatEnabled) and ask the server for changes; the server grants feats only by its own rules, so a
// remote client's add and remove calls are refused unless the server allows it cheats.
//
// It is also the home of remotely enabled feats: a feat that a hold (an EFS effect, a target query)
// keeps enabled for as long as the hold lives, and the target queries that find the pawns in reach
// of an EFR effect, one pass over the world's pawns every m_targetQueryInterval seconds.
#pragma once

#include "Core/Templates/SharedPointer.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "Net/FastArraySerializer.h"
#include "Net/RemoteCall.h"
#include "RPG/QFeatConfigSet.h"

#include <memory>
#include <vector>

class AActor;
class AQPawn;
class QFeatEffect_EnableFeatInRange;
class QGameplayContextInformation;
class UQDataTable;
class UQFeat;
class UQGameplayAttributeComponent;

DECLARE_LOG_CATEGORY_EXTERN(LogQFeat, Log, All);

// A hold on a feat that an effect enabled on a feats component: the feat stays enabled for the
// effect while a strong reference to the handle lives.
struct FQRemotelyEnabledFeatHandle
{
    FName m_featName;
};

// One owned feat as it replicates: its position in the index table.
struct FQReplicatedFeatData : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQReplicatedFeatData, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);
    FQReplicatedFeatData() = default;
    explicit FQReplicatedFeatData(int16 featIndex) : m_featIndex(featIndex) {}

    int16 m_featIndex = -1;
};

struct FQReplicatedFeatDataArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQReplicatedFeatDataArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FQReplicatedFeatData>(Items, parms, *this); }

    TArray<FQReplicatedFeatData> Items;  // one per owned feat, in the order of addition
};

// The pawns in reach of one feat's EFR effects: two sets, the current one from the last pass, the
// other filled by the next.
struct FQFeatTargetQuery
{
    using FPawnSet = TMap<TWeakObjectPtr<AQPawn>, TSharedPtr<FQRemotelyEnabledFeatHandle>>;
    FPawnSet& Current() { return m_currentSet == 0 ? m_firstSet : m_secondSet; }
    FPawnSet& Other() { return m_currentSet == 0 ? m_secondSet : m_firstSet; }

    FName m_featName;
    FPawnSet m_firstSet;
    FPawnSet m_secondSet;
    uint8 m_currentSet = 0;
    TArray<const QFeatEffect_EnableFeatInRange*> m_responsibleEffects;  // not owned, each once
};

// The levels of a feat's family (Name_2 is level 2 of Name_): the highest level above featName among
// names (none when there is none) and every lower one, in list order.
void FindFeatLevels(const FString& featName, const TArray<FName>& names, FName& r_higherLevel, TArray<FName>& r_lowerLevels);

class UQFeatsComponent : public UActorComponent
{
    DECLARE_CLASS(UQFeatsComponent, UActorComponent)

public:
    explicit UQFeatsComponent(const FObjectInitializer& init);
    ~UQFeatsComponent() override;
    static void DeclareReflection(FClassBuilder& c);

    // ---- owning feats ----------------------------------------------------------------------
    // Adds the feat here (false when owned already or without a row); a client's copy predicts, and
    // only a cheat player's client asks the server too. The result is the local one.
    bool AddFeat(FName featName);
    bool AddFeatWithConfigs(FName featName, const FQS_FeatConfigSet& configs);
    // Removes the feat here (a cheat player's client asks the server too).
    void RemoveFeat(FName featName);
    // One feat on this machine: the full feat on the server, a name-only one on a client. configs [opt].
    bool AddFeatInternal(FName featName, bool bDisplayDebug, const FQS_FeatConfigSet* configs);
    bool RemoveFeatInternal(FName featName);
    // Authority: removes every feat; clients follow through replication.
    virtual void RemoveAllFeats();
    bool HasFeat(FName featName) const { return FindFeatSlot(featName) != INDEX_NONE; }
    bool IsFeatEnabled(FName featName) const;
    // The owned feat, or null.
    UQFeat* FindFeat(FName featName) const;
    // The owned feats' names in the order passes over the feats take.
    TArray<FName> GetFeatNames() const;
    int32 NumFeats() const { return m_featIndexByName.Num(); }
    // The configuration values a feat was added with, or null.
    const FQS_FeatConfigSet* GetFeatConfigs(FName featName) const { return m_featConfigs.Find(featName); }

    // ---- enabling and activation -----------------------------------------------------------
    // Never add or remove: a feat not owned yet is enabled when it arrives (a client's pending list).
    void EnableFeat(const FName& featName);
    void DisableFeat(const FName& featName);
    void DisableFeatEffect(const FName& featName, int32 effectIndex);
    void ActivateFeat(FName featName, FName triggerType, AQPawn* triggerTarget);
    void DeactivateFeat(FName featName);

    // ---- trigger events --------------------------------------------------------------------
    // Authority: every owned feat evaluates the event. context [opt]: none fires every trigger of the
    // type (a raiser without a context passes none, never an empty one). target [opt]: the other pawn.
    virtual void HandleFeatTrigger(const FName& triggerType, const QGameplayContextInformation* context, AQPawn* target);
    // HandleFeatTrigger on the feats component of an actor [opt], if it has one.
    static void TriggerOn(AActor* actor, FName trigger, const QGameplayContextInformation* context, AQPawn* otherPawn);
    // The triggers handled, in order, with the other party (what diagnostics read); a short window.
    TArray<TPair<FName, TWeakObjectPtr<AActor>>> m_handledTriggers;

    // ---- tables and replication ------------------------------------------------------------
    // Appends a table to look feats up in; the index table is not extended, so its feats do not
    // replicate (an error when one is added).
    void AddDataTable(UQDataTable* newDataTable);
    void TestLoadingAllFeats() {}
    int32 FindReplicatedFeatIndex(FName featName) const;
    FName GetFeatNameFromIndex(int16 index) const;
    // The name's position in the index table, -1 when it is not there.
    int32 FindFeatTablePosition(FName featName) const;
    const TArray<FName>& GetFeatIndexTable() const { return m_featIndexTable; }
    const FQReplicatedFeatDataArray& GetReplicatedFeats() const { return m_replicatedFeats; }
    // Fills the index table from m_featsDataTablesToLookUp; InitializeComponent does, once.
    void BuildFeatIndexTable();
    static constexpr int32 MaxFeatIndexTableSize = 32767;  // a replicated position is 16 bits, signed

    DECLARE_SERVER_RPC(ServerRemoveFeat, Reliable, WithValidation, FName, featName)
    DECLARE_SERVER_RPC(ServerAddFeatWithConfigs, Reliable, WithValidation, FName, featName, FQS_FeatConfigSet, configs)
    DECLARE_SERVER_RPC(ServerAddFeat, Reliable, WithValidation, FName, featName)

    // "   Name (active count)" per feat, "(DISABLED)" behind a disabled one.
    FString GetAllFeatsAsString() const;

    // ---- engine hooks ----------------------------------------------------------------------
    void BeginDestroy() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void OnRegister() override;
    void InitializeComponent() override;
    void Deactivate() override;
    // Server: the target queries, the holds that ended, then the feats that run a clock.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    TArray<UQDataTable*> m_featsDataTablesToLookUp;  // feat tables (FQS_FeatsDataTableRow), the same on every machine
    // The attributes the feats read and their attribute modifiers go to; the owner's own (found on
    // registration) unless the weapon item that prepares a weapon's feats set it.
    UQGameplayAttributeComponent* m_gameplayAttributeComponent = nullptr;
    UQGameplayAttributeComponent* GetTargetAttributeComponent() const { return m_gameplayAttributeComponent; }

    // ---- feats enabled by other feats' effects (EFS, EFT, EFR) ----------------------------------
    // Authority: owns and enables the feat (with the configuration values [opt] when it is new), below
    // an enabled higher level of its family. For "EFS" and "EFR" the returned handle is the hold;
    // "EFT" holds nothing (empty).
    TSharedPtr<FQRemotelyEnabledFeatHandle> AddRemotelyEnabledFeat(const FName& featName, const FQS_FeatConfigSet* configs, FName responsibleType);
    // Registers (takes back) an effect that enables the feat on the pawns in range of the owner.
    void ApplyRemotelyEnabledFeatInRange(const FName& featName, const QFeatEffect_EnableFeatInRange* responsibleEffect);
    void RemoveRemotelyEnabledFeatInRange(const FName& featName, const QFeatEffect_EnableFeatInRange* responsibleEffect);
    // One pass over the world's pawns when forced or after the interval.
    void TickTargetQueries(float deltaTime);
    // Disables the feats whose hold has gone and enables the held lower levels again.
    void TickRemotelyEnabledFeats();
    // Enables or disables a feat only while a hold on it lives here.
    void SetRemotelyEnabledFeatActive(const FName& featName, bool bActive);
    // The effects registered for the feat's in-range enabling.
    int32 GetRemotelyEnabledInRangeCount(const FName& featName) const;
    // Whether a hold on the feat is still kept by someone.
    bool IsFeatRemotelyHeld(const FName& featName) const;
    const TArray<FQFeatTargetQuery>& GetTargetQueries() const { return m_targetQueries; }

    float m_targetQueryInterval = 0.4f;
    bool m_forceTargetQueryUpdate = false;
    float m_targetQueryTimer = 0.0f;
    float m_targetQueryMaxHeightDifference = 150.0f;

    // ---- debug display of all feats (ToggleDebugDisplayForAllFeats) ----
    // Whether the feats show their debug display; one switch for all of the component's feats.
    void ToggleDebugDisplayForAllFeats() { m_debugDisplayAllFeats = !m_debugDisplayAllFeats; }
    bool m_debugDisplayAllFeats = false;

    // ---- feat trigger log filter (process-wide; ToggleFeatTriggerLog) ----
    // A trigger evaluation is traced while logging is on (default) and either everything is logged
    // (default off) or the feat's or the trigger's name is selected (none at first). Reset for tests.
    static bool s_featTriggerLoggingOn;
    static bool s_featTriggerLogAll;
    static TArray<FName> s_featTriggerLogSelection;
    static constexpr int32 MaxFeatTriggerLogSelection = 256;
    // Adds the name or takes it out; true when it is selected now (a full selection takes no more).
    static bool ToggleFeatTriggerLogSelection(FName featOrTriggerName);
    static bool ShouldLogFeatTrigger(FName featName, FName triggerName);

protected:
    void OnRep_Feats();

    FQReplicatedFeatDataArray m_replicatedFeats;  // server-written, to all clients
    TArray<FName> m_featsToEnable;                // a client's enables of feats that have not arrived

private:
    // Counts the calls into feats that are running: a feat removed meanwhile is kept (disabled, no
    // longer owned) until the outermost call returns, so no walk touches a destroyed feat.
    struct FFeatCallScope
    {
        explicit FFeatCallScope(UQFeatsComponent& component);
        ~FFeatCallScope();
        UQFeatsComponent& m_component;
    };
    int32 FindFeatSlot(FName featName) const;
    bool HasOwnerAuthority() const;
    // Whether a client's add or remove goes to the server too: only for a local cheat player.
    bool ShouldAskServer() const;
    // Whether a server call comes from a remote player the server does not allow cheats.
    bool IsRemoteCallWithoutCheats() const;
    void AddReplicatedFeat(FName featName);
    void RemoveReplicatedFeat(FName featName);
    FQFeatTargetQuery* FindTargetQuery(const FName& featName);
    FString GetOwnerNameText() const;

    // the owned feats in slots: a removal frees its slot, the next addition takes the first free one
    std::vector<std::unique_ptr<UQFeat>> m_featSlots;
    // each slot's addition number: a walk passes over feats added after it began
    std::vector<uint32> m_featSlotSerials;
    uint32 m_nextFeatSerial = 0;
    TMap<FName, int32> m_featIndexByName;
    TMap<FName, FQS_FeatConfigSet> m_featConfigs;  // of the feats added with configuration values
    std::vector<std::unique_ptr<UQFeat>> m_retiredFeats;  // removed during a call into feats
    int32 m_featCallDepth = 0;
    TArray<FName> m_featIndexTable;

    TMap<FName, TWeakPtr<FQRemotelyEnabledFeatHandle>> m_remotelyEnabledFeats;
    TArray<FQFeatTargetQuery> m_targetQueries;

    // The server tick switched off while there is nothing to tick (TickComponent), and on again.
    void SleepTickWhileIdle();
    void WakeTick();
    bool m_tickSleeping = false;  // switched off by SleepTickWhileIdle, not by deactivation
};
