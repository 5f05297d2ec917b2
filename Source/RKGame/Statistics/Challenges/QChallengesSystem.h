// UQChallengesSystem: the challenges of the running map, one entry (QChallenge) per row of its
// challenges table. It lives on the game state, which initialises it on the server (authority) and
// on clients from the replicated table. On the server it counts the players' kills of AI pawns,
// unlocks levels (reward, toaster, boost, group check), keeps each player's damage boost table and
// answers the health component's damage multiplier. A client builds the entries for its journal and
// mirrors its player's progress; it builds no boost tables. Inactive while a demo type is set.
//
// Progress is not kept here from one game to the next: it arrives with the character's save data
// (m_challenges), goes out to the player's achievement component and profile on every change.
#pragma once

#include "Core/Containers/Map.h"
#include "Core/Delegates/DelegateHandle.h"
#include "Engine/ActorComponent.h"
#include "Statistics/Challenges/QChallenge.h"
#include "Statistics/Challenges/QChallengeData.h"
#include "Statistics/Challenges/QStatBoost.h"

class AActor;
class AQPlayerController;
class AQPawn;
class UDamageType;
class UQDataTable;
struct FQPlayerCharacterSaveData;

class UQChallengesSystem : public UActorComponent
{
    DECLARE_CLASS(UQChallengesSystem, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The game state's challenges system; null while a demo type is set, for another game state, and
    // (with an error) for an object without a world.
    static UQChallengesSystem* GetInstance(const UObject* worldContextObject);

    // ---- script entry points (warn and answer false on bad input) ----
    static bool IsChallengeCompleted(AQPlayerController* player, FName id, int32 level);
    // Server: the level and its consequences (lower levels passed over are not unlocked one by one);
    // false when the player had it already.
    static bool UnlockChallenge(AQPlayerController* player, FName id, int32 level);
    // Server: the player's progress on the challenge goes; his boost table is rebuilt from the rest.
    static bool ResetChallenge(AQPlayerController* player, FName id);
    static void ResetAllChallenges(AQPlayerController* player);

    // Builds the entries from the table (appended to those there); binds the player-destroyed event.
    void Initialize(const FQChallengeData& setting, bool bServer);
    void Initialize(UQDataTable* table, bool bServer);
    // A new entry for the row, or null (with a warning) for a type it does not know.
    static TSharedPtr<QChallenge> Create(FName rowName, const FQChallengesDataTableRow& row);
    QChallenge* GetChallenge(FName id) const;
    const TArray<TSharedPtr<QChallenge>>& GetChallengeEntries() const { return m_challengeEntries; }
    const TArray<QChallenge*>& GetGroupChallengeEntries() const { return m_groupChallengeEntries; }

    // Server: a kill by a player of an AI pawn advances the entries it fits.
    void PawnKilled(AController* killer, AQPawn* victim, const UDamageType* damageType, AActor* damageCauser);
    // The damage factor of the player's challenge levels against the victim: 1 + boost / 100, exactly
    // 1 for a victim that is no AI pawn or a player without a boost table.
    virtual float GetDamageBoost(AQPlayerController* instigator, AQPawn* victim, const UDamageType* damageType, AActor* damageCauser) const;
    // The boost recomputed from the entries and reached levels (the cross-check of the table).
    float ComputeDamageBoost(const AQPlayerController* player, const DamageEventParams& damageEvent) const;
    static void BuildDamageEventParams(DamageEventParams& r_params, const AQPawn* victim, const UDamageType* damageType, const AActor* damageCauser);

    // Restores a player's progress from records (clamped to 0 .. each entry's last amount); on the
    // server the boost table is rebuilt from it. Grants nothing.
    void ApplyChallengeRecords(AQPlayerController* player, const TArray<FQChallenge>& records);
    // The player's boost table made anew from his progress on every entry.
    void RebuildStatBoosts(AQPlayerController* player);
    void ApplyStatBoost(AQPlayerController* player, const QChallenge& challenge, int32 levelIndex);
    void CheckGroupChallenges(AQPlayerController* player, const QChallenge& challenge, int32 levelIndex);
    void NotifyProgressChanged(AQPlayerController* player, const QChallenge& challenge);
    void ResetAllForPlayer(AQPlayerController* player);
    const FQStatBoost* FindStatBoost(const AQPlayerController* player) const { return m_playerStatBoosts.Find(player); }

    // Client: the "Challenge Completed" toaster with the entry's name and the level's details.
    void ShowChallengeCompletedMessage(AQPlayerController* controller, FName challengeId, int32 challengeLevel) const;
    static constexpr float ChallengeCompletedMessageSeconds = 5.0f;

    // A profile arrived for the controller: its records are applied.
    void OnCharacterNewProfile(const FQPlayerCharacterSaveData& newProfile, AQPlayerController* forController);
    void OnPlayerDestroyed(AQPlayerController* controller);

    void BeginDestroy() override;

    int32 GetInitializeCount() const { return m_initializeCount; }
    const FQChallengeData& GetSetting() const { return m_setting; }
    bool IsServer() const { return m_isAuthority; }

    // config: every hit also recomputes the boost from the entries and logs a mismatch with the table.
    // It walks every entry and level, so it stays off in play and on in tests.
    bool m_crossCheckDamageBoost = false;

private:
    FQChallengeData m_setting;
    int32 m_initializeCount = 0;
    TArray<TSharedPtr<QChallenge>> m_challengeEntries;
    TArray<QChallenge*> m_groupChallengeEntries;  // not owning
    bool m_isAuthority = false;
    TMap<const AQPlayerController*, FQStatBoost> m_playerStatBoosts;
    FDelegateHandle m_playerDestroyedHandle;
};
