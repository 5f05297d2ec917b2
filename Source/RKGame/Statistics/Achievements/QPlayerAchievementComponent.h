// UQPlayerAchievementComponent: a player controller's achievements, collectibles and challenge
// progress. The server decides all of it; the found collectibles and the challenge progress replicate
// to the owner and follow the character's save data, and the player state carries the found
// collectibles to every other machine. A client that finds a collectible asks the
// server, which believes it only near a collectible of that id in its own world.
#pragma once

#include "Actor/QCollectible.h"
#include "Engine/ActorComponent.h"
#include "Net/RemoteCall.h"
#include "Statistics/Challenges/QChallenge.h"
#include "Utilities/QRefillingBudget.h"

class AQPlayerController;
class UQPlayerAchievementComponent;
struct FQPlayerCharacterSaveData;

// Raised for every player whose achievement unlocks on the server: the player's component and the id.
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnAchievementUnlockedAnyPlayer, UQPlayerAchievementComponent*, FName);
// Raised whenever a player's challenge progress was stored: the component and the challenge id.
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnChallengeProgressChangedAnyPlayer, UQPlayerAchievementComponent*, FName);

class UQPlayerAchievementComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerAchievementComponent, UActorComponent)

public:
    explicit UQPlayerAchievementComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    void OnRegister() override;
    void InitializeComponent() override;

    AQPlayerController* GetQPlayerController() const;

    // ---- achievements ----
    bool IsAchievementUnlocked(FName achievementId) const;
    // Authority only: the achievements system's unlock for the owner.
    bool UnlockAchievement(FName achievementId);
    // The achievements system calls it on the server when the owner's achievement became unlocked:
    // tells the script event and the listeners.
    bool MarkAchievementUnlocked(FName achievementId);
    virtual void OnAchievementUnlocked(const FName& achievementId) {}

    // ---- collectibles ----
    int32 GetUnlockedCollectiblesNumber() const { return m_collectibles.Num(); }
    bool IsCollectibleUnlocked(const FQCollectible& collectible) const { return IsCollectibleUnlockedById(collectible.m_uniqueId); }
    bool IsCollectibleUnlockedById(FName collectibleId) const;
    bool HasCollectible(FName id) const { return IsCollectibleUnlockedById(id); }
    const TArray<FQCollectible>& GetUnlockedCollectibles() const { return m_collectibles; }
    // With authority: records it, grants its ASP and experience (ten times on every tenth find, or by
    // a one-in-ten chance), tells the owner and adds it to the save data. A client only asks the
    // server (ServerAddCollectible) and says true. A collectible found before says true and gives
    // nothing.
    bool UnlockCollectible(const FQCollectible& collectible);
    bool UnlockCollectibleById(FName collectibleId);
    virtual void OnCollectibleUnlocked(const FQCollectible& collectible) {}
    // A client found the collectible: taken only while his pawn is within m_maxCollectibleReach of a
    // collectible actor of that id, at most m_maxCollectibleCallsPerSecond on average.
    DECLARE_SERVER_RPC(ServerAddCollectible, Reliable, WithValidation, FName, collectibleId)
    // The owner's client: ids the server recorded join the character save data there (and are saved).
    void OnRep_Collectibles();

    // ---- profile ----
    void OnCharacterProfileLoaded(FQPlayerCharacterSaveData& newProfile);

    // ---- challenges ----
    const TArray<FQChallenge>& GetChallenges() const { return m_challenges; }
    // The challenges system's news of the owner's progress on a challenge: the stored progress only
    // rises; the save data follows and the listeners hear of it even when nothing rose.
    bool UpdateChallengeProgress(const FQChallenge& challenge);
    bool UpdateChallengeProgress(FName challengeId, int32 progress)
    {
        return !challengeId.IsNone() && UpdateChallengeProgress(FQChallenge{challengeId, progress});
    }
    const TArray<FQChallenge>& GetChallengeRecords() const { return m_challenges; }
    int32 GetChallengeProgress(FName challengeId) const;
    void OnRep_Challenges();

    static FQOnAchievementUnlockedAnyPlayer OnAchievementUnlockedAnyPlayer;
    static FQOnChallengeProgressChangedAnyPlayer OnChallengeProgressChangedAnyPlayer;

    // Units from the caller's pawn (server positions) to the collectible actor he claims to have found.
    float m_maxCollectibleReach = 400.0f;           // config
    float m_maxCollectibleCallsPerSecond = 2.0f;    // config

protected:
    // Copies the challenge's progress into the character's save data (the larger value stays), then
    // tells the listeners.
    void StoreChallengeProgress(FName challengeId);

    TArray<FQCollectible> m_collectibles;  // replicated to the owner (OnRep_Collectibles); in the order found
    TArray<FQChallenge> m_challenges;      // replicated (OnRep_Challenges)

private:
    void LoadFromProfile(const FQPlayerCharacterSaveData& profile);
    // The collectible actor of the id nearest to the location, within reach; null without one.
    const AActor* FindCollectibleActorInReach(FName collectibleId, const FVector& location) const;

    FQRefillingBudget m_collectibleCallBudget;
};
