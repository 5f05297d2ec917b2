// FQChallenge: a player's progress on one challenge, kept in the character's save data and, account
// wide, in the player profile.
//
// QChallenge: the run-time form of one challenges-table row: its levels and the progress of every
// player. Its type decides which kills count for it (Matches for a kill) and which hits its boosts
// apply to (Matches for a damage boost, AddBoost into the player's FQStatBoost). Plain objects, owned
// by UQChallengesSystem; server and clients build them from the same table.
#pragma once

#include "Core/Containers/Map.h"
#include "Core/Strings/Text.h"
#include "CoreTypes/QCharacterAttribute.h"
#include "CoreTypes/QEnemyType.h"
#include "CoreTypes/QWeaponType.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"

class AQPlayerController;
class UQChallengesSystem;
struct FQChallengesDataTableRow;
struct FQStatBoost;

struct FQChallenge
{
    DECLARE_STRUCT(FQChallenge)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQChallenge& other) const = default;

    FName m_uniqueId;  // the challenge's identifier
    int32 m_progress = 0;
};

// One hit or kill as the challenge types judge it.
struct DamageEventParams
{
    virtual ~DamageEventParams() = default;
    virtual FString ToString() const;

    int32 m_enemyType = 0;           // QE_EnemyType of the victim
    int32 m_characterAttribute = 0;  // QE_CharacterAttribute of the victim
    FName m_weapon;                  // the weapon's blueprint name, or a weapon-like causer's class name
    int32 m_weaponType = 0;          // QE_WeaponType; 0 without a weapon
    FName m_damageType;              // the damage type's class name
    FName m_rpgDamageType;           // the weapon's RPG damage type
};

struct QChallengeLevel
{
    int32 m_amount = 0;
    FName m_rewardPackageId;  // None: no reward
    float m_statBoost = 0.0f; // percent
};

class QChallenge
{
public:
    enum EType : int32
    {
        Base = 1,
        Enemy = 2,
        Weapon = 4,
        WeaponType = 8,
        DamageType = 16,
        RpgDamageType = 32,
        Group = 64,
    };

    QChallenge(FName id, const FQChallengesDataTableRow& row);
    virtual ~QChallenge() = default;

    virtual int32 GetType() const { return Base; }
    virtual FString ToString(const AQPlayerController* player) const;
    virtual bool Matches(const DamageEventParams& damageEvent, bool forDamageBoost) const { return false; }
    virtual void AddBoost(FQStatBoost& table, float boost) const {}

    FName GetId() const { return m_id; }
    int32 GetGroup() const { return m_group; }
    const FText& GetName() const { return m_name; }
    const FText& GetDetails() const { return m_details; }
    const TArray<QChallengeLevel>& GetLevels() const { return m_levels; }
    int32 GetNumLevels() const { return m_levels.Num(); }

    int32 GetProgress(const AQPlayerController* player) const;
    // Null players are refused with an error (no progress is kept for nobody).
    void SetProgress(AQPlayerController* player, int32 value);
    void RemovePlayer(const AQPlayerController* player) { m_playerProgress.Remove(player); }
    bool HasPlayer(const AQPlayerController* player) const { return m_playerProgress.Contains(player); }
    bool IsLevelReached(const AQPlayerController* player, int32 levelIndex) const;
    int32 GetLevelAmount(int32 levelIndex) const;
    FName GetRewardPackageId(int32 levelIndex) const;
    float GetLevelBoost(int32 levelIndex) const;
    FText GetLevelDetails(int32 levelIndex) const;
    // The last level's amount (0 without levels): restored progress is clamped to it.
    int32 GetMaxAmount() const { return m_levels.Num() > 0 ? m_levels.Last().m_amount : 0; }

    // A kill: true when it counted (progress grows by one up to the last level's amount; a level it
    // reaches unlocks).
    bool AdvanceProgress(AQPlayerController* player, const DamageEventParams& damageEvent);
    // Sets the progress to the level's amount unless already reached; with runSequence the level's
    // consequences follow.
    void Unlock(AQPlayerController* player, int32 levelIndex, bool runSequence);
    // Server: the client's toaster, the level's reward, its boost and the group check.
    void OnLevelUnlocked(AQPlayerController* player, int32 levelIndex);

protected:
    FName m_id;
    int32 m_group = 0;
    FText m_name;
    FText m_details;
    FStringAssetReference m_texture;
    TArray<QChallengeLevel> m_levels;
    TMap<const AQPlayerController*, int32> m_playerProgress;
};

class QChallenge_Enemy : public QChallenge
{
public:
    QChallenge_Enemy(FName id, const FQChallengesDataTableRow& row);
    int32 GetType() const override { return Enemy; }
    bool Matches(const DamageEventParams& damageEvent, bool forDamageBoost) const override;
    void AddBoost(FQStatBoost& table, float boost) const override;

private:
    int32 m_enemyType = 0;  // 0: any enemy
    TArray<QE_CharacterAttribute> m_attributes;
};

// The four list types: weapon names, weapon types, damage type names, RPG damage type names.
class QChallenge_Weapon : public QChallenge
{
public:
    QChallenge_Weapon(FName id, const FQChallengesDataTableRow& row);
    int32 GetType() const override { return Weapon; }
    bool Matches(const DamageEventParams& damageEvent, bool forDamageBoost) const override;
    void AddBoost(FQStatBoost& table, float boost) const override;

private:
    TArray<FName> m_weapons;
};

class QChallenge_WeaponType : public QChallenge
{
public:
    QChallenge_WeaponType(FName id, const FQChallengesDataTableRow& row);
    int32 GetType() const override { return WeaponType; }
    bool Matches(const DamageEventParams& damageEvent, bool forDamageBoost) const override;
    void AddBoost(FQStatBoost& table, float boost) const override;

private:
    TArray<QE_WeaponType> m_weaponTypes;
};

class QChallenge_DamageType : public QChallenge
{
public:
    QChallenge_DamageType(FName id, const FQChallengesDataTableRow& row);
    int32 GetType() const override { return DamageType; }
    bool Matches(const DamageEventParams& damageEvent, bool forDamageBoost) const override;
    void AddBoost(FQStatBoost& table, float boost) const override;

private:
    TArray<FName> m_damageTypes;
};

class QChallenge_RpgDamageType : public QChallenge
{
public:
    QChallenge_RpgDamageType(FName id, const FQChallengesDataTableRow& row);
    int32 GetType() const override { return RpgDamageType; }
    bool Matches(const DamageEventParams& damageEvent, bool forDamageBoost) const override;
    void AddBoost(FQStatBoost& table, float boost) const override;

private:
    TArray<FName> m_rpgDamageTypes;
};

// Advances when every member of the group it watches reached a level; kills never count for it, its
// boosts apply to every hit.
class QChallenge_Group : public QChallenge
{
public:
    QChallenge_Group(FName id, const FQChallengesDataTableRow& row);
    int32 GetType() const override { return Group; }
    bool Matches(const DamageEventParams& damageEvent, bool forDamageBoost) const override { return forDamageBoost; }
    void AddBoost(FQStatBoost& table, float boost) const override;
    // The member changed reached its level levelIndex: true when the group advanced.
    bool UpdateGroupProgress(AQPlayerController* player, const QChallenge& changed, int32 levelIndex);
    int32 GetWatchedGroup() const { return m_watchedGroup; }

private:
    int32 m_watchedGroup = -1;  // -1: not numeric, never advances
};
