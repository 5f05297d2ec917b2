/*
 * Turns table rows into challenges and carries a kill through to its consequences. AdvanceProgress
 * asks the type's Matches, raises the player's entry in m_playerProgress by one and calls
 * OnLevelUnlocked when that reaches a level. There the server tells the client, gives the reward
 * and hands the level to UQChallengesSystem for the boost and the group check. A group challenge
 * counts completed levels instead of kills and moves on through UpdateGroupProgress. Progress has
 * to be stored before OnLevelUnlocked runs, since the group update reads it back from the members.
 */
#include "Statistics/Challenges/QChallenge.h"

#include "DataTables/QChallengesDataTableRow.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Challenges/QChallengesSystem.h"
#include "Statistics/Challenges/QStatBoost.h"
#include "Statistics/Rewards/QRewardsSystem.h"

IMPLEMENT_STRUCT(FQChallenge, "/Script/RKGame")

void FQChallenge::DeclareReflection(FClassBuilder& c)
{
    // CPF_SaveGame marks both fields for save game archives; an id without its progress would
    // restore nothing useful.
    c.Property("m_uniqueId", &FQChallenge::m_uniqueId, CPF_SaveGame);
    c.Property("m_progress", &FQChallenge::m_progress, CPF_SaveGame);
}

namespace QChallengeDetail
{
FString PlayerName(const AQPlayerController* player) { return player ? player->GetName() : FString("None"); }
bool ContainsName(const TArray<FName>& names, FName name) { return names.Contains(name); }
}

FString DamageEventParams::ToString() const
{
    return FString::Printf("DamageEventParams: enemy type=%d, chara attr=%d, weapon=%s, weapon type=%d, damage type=%s, rpg damage type=%s", m_enemyType,
                           m_characterAttribute, *m_weapon.ToString(), m_weaponType, *m_damageType.ToString(), *m_rpgDamageType.ToString());
}

// ---------------------------------------------------------------------------------------------
// base

QChallenge::QChallenge(FName id, const FQChallengesDataTableRow& row)
    : m_id(id), m_group(row.m_group), m_name(row.m_name), m_details(row.m_details), m_texture(row.m_texture)
{
    TArray<int32> amounts;
    TArray<FName> rewards;
    TArray<float> boosts;
    row.GetLevelAmounts(amounts);
    row.GetRewardsPackageIds(rewards);
    row.GetStatBoosts(boosts);
    // The amounts decide how many levels there are. Shorter reward or boost lists leave the
    // defaults: amounts 10, 50, 100 with one reward give levels 1 and 2 the reward None. Surplus
    // rewards or boosts are ignored.
    for (int32 i = 0; i < amounts.Num(); ++i)
    {
        QChallengeLevel level;
        level.m_amount = amounts[i];
        if (i < rewards.Num()) level.m_rewardPackageId = rewards[i];
        if (i < boosts.Num()) level.m_statBoost = boosts[i];
        m_levels.Add(level);
    }
}

int32 QChallenge::GetProgress(const AQPlayerController* player) const
{
    if (!player) return 0;
    // Find adds no entry, so asking about an unknown player gives 0 and HasPlayer stays false for
    // him.
    const int32* progress = m_playerProgress.Find(player);
    return progress ? *progress : 0;
}

void QChallenge::SetProgress(AQPlayerController* player, int32 value)
{
    if (!player)
    {
        UE_LOG(LogQChallenges, Error, "QChallenge::SetProgress. Missing player");
        return;
    }
    // Add replaces an earlier value. The value is stored as given, without clamping and without
    // unlocking anything. The key is the bare pointer, so the entry stays until RemovePlayer takes
    // it out.
    m_playerProgress.Add(player, value);
    UE_LOG(LogQChallenges, Verbose, "Progress set: %s (%s), progress: %d for player: %s", *m_name.ToString(), *m_details.ToString(), value,
           *player->GetName());
}

bool QChallenge::IsLevelReached(const AQPlayerController* player, int32 levelIndex) const
{
    if (!m_levels.IsValidIndex(levelIndex)) return false;
    // Reaching the exact amount is enough: progress 50 reaches a level of 50. A null player counts
    // as progress 0.
    return GetProgress(player) >= m_levels[levelIndex].m_amount;
}

int32 QChallenge::GetLevelAmount(int32 levelIndex) const { return m_levels.IsValidIndex(levelIndex) ? m_levels[levelIndex].m_amount : 0; }
// None for an index out of range, which OnLevelUnlocked treats like a level without a reward.
FName QChallenge::GetRewardPackageId(int32 levelIndex) const { return m_levels.IsValidIndex(levelIndex) ? m_levels[levelIndex].m_rewardPackageId : FName(); }
float QChallenge::GetLevelBoost(int32 levelIndex) const { return m_levels.IsValidIndex(levelIndex) ? m_levels[levelIndex].m_statBoost : 0.0f; }

FText QChallenge::GetLevelDetails(int32 levelIndex) const
{
    // Puts the level's amount in place of {0}: "Kill {0}" with amount 50 reads "Kill 50". An index
    // out of range shows 0.
    return FText::FromString(m_details.ToString().Replace("{0}", *FString::FromInt(GetLevelAmount(levelIndex))));
}

FString QChallenge::ToString(const AQPlayerController* player) const
{
    FString text = FString::Printf("ID: %s\n%s\n%s\nGroup: %d\n\nProgress: %d\n", *m_id.ToString(), *m_name.ToString(), *m_details.ToString(), m_group,
                                   GetProgress(player));
    for (int32 i = 0; i < m_levels.Num(); ++i)
    {
        text += FString::Printf("\nLevel %d:  %d ,  reward: %s ,  boost: %f ", i, m_levels[i].m_amount, *m_levels[i].m_rewardPackageId.ToString(),
                                m_levels[i].m_statBoost);
        if (IsLevelReached(player, i)) text += "[unlocked]";
    }
    return text;
}

bool QChallenge::AdvanceProgress(AQPlayerController* player, const DamageEventParams& damageEvent)
{
    // Passing false asks about a kill, not a boost; the base type and the group type answer false
    // to that and so never advance here.
    if (!player || !Matches(damageEvent, false)) return false;
    const int32 progress = GetProgress(player);
    // Finds the first level still ahead. With amounts 10 and 50, progress 9 finds level 0, becomes
    // 10 and unlocks it; progress 10 finds level 1; progress 50 finds none, and the kill no longer
    // counts.
    const int32 next = m_levels.IndexOfByPredicate([progress](const QChallengeLevel& level) { return level.m_amount > progress; });
    if (next == INDEX_NONE) return false;
    SetProgress(player, progress + 1);
    if (progress + 1 >= m_levels[next].m_amount) OnLevelUnlocked(player, next);
    return true;
}

void QChallenge::Unlock(AQPlayerController* player, int32 levelIndex, bool runSequence)
{
    // A level already reached is left alone, so this never lowers progress or repeats the
    // consequences.
    if (!player || !m_levels.IsValidIndex(levelIndex) || IsLevelReached(player, levelIndex)) return;
    SetProgress(player, m_levels[levelIndex].m_amount);
    if (runSequence) OnLevelUnlocked(player, levelIndex);
}

void QChallenge::OnLevelUnlocked(AQPlayerController* player, int32 levelIndex)
{
    // Clients may keep progress too, but the consequences belong to the server alone.
    if (!player || !player->HasAuthority()) return;
    UE_LOG(LogQChallenges, Verbose, "challenge unlocked: %s (%s) for player: %s", *m_name.ToString(), *GetLevelDetails(levelIndex).ToString(),
           *player->GetName());
    // Id and level index suffice, because the client builds the same challenges from the same
    // table.
    player->ClientShowChallengeUnlocked(m_id, levelIndex);
    const FName reward = GetRewardPackageId(levelIndex);
    if (!reward.IsNone()) FQRewardsSystem::GiveRewardsFromPackage(reward, player, 1.0f, EQRewardingReason::Unknown, FName(), EQRewardTier::None);
    if (UQChallengesSystem* system = UQChallengesSystem::GetInstance(player))
    {
        system->ApplyStatBoost(player, *this, levelIndex);
        system->CheckGroupChallenges(player, *this, levelIndex);
    }
}

// ---------------------------------------------------------------------------------------------
// enemy

QChallenge_Enemy::QChallenge_Enemy(FName id, const FQChallengesDataTableRow& row) : QChallenge(id, row)
{
    // The row getter fills an enum while the field is an int32, hence the local.
    QE_EnemyType enemyType = QET_Invalid;
    row.GetParam1AsEnemyType(enemyType);
    m_enemyType = enemyType;
    row.GetParam2AsCharacterAttributes(m_attributes);
}

bool QChallenge_Enemy::Matches(const DamageEventParams& damageEvent, bool forDamageBoost) const
{
    if (m_enemyType != 0 && m_enemyType != damageEvent.m_enemyType) return false;
    if (m_attributes.IsEmpty()) return true;
    if (m_attributes.Contains(static_cast<QE_CharacterAttribute>(damageEvent.m_characterAttribute))) return true;
    // With QCA_Boss listed, a boost covers victims of every attribute, while a kill still needs a
    // listed one. If only QCA_Boss is listed, an ordinary victim fails as a kill but passes as a
    // boosted hit.
    return forDamageBoost && m_attributes.Contains(QCA_Boss);
}

void QChallenge_Enemy::AddBoost(FQStatBoost& table, float boost) const
{
    const bool anyAttribute = m_attributes.IsEmpty();
    const bool listHoldsBoss = m_attributes.Contains(QCA_Boss);
    for (int32 i = 0; i < FQStatBoost::NumEnemyTypes; ++i)
    {
        for (int32 j = 0; j < FQStatBoost::NumAttributes; ++j)
        {
            const bool listed = anyAttribute || m_attributes.Contains(static_cast<QE_CharacterAttribute>(j));
            // Without an enemy type, the listed attributes are boosted for all enemy types. With
            // type 3 and one listed attribute, only type 3 is boosted, for that attribute and for
            // QCA_Boss; if the list holds QCA_Boss, for all attributes.
            const bool add = m_enemyType == 0 ? listed : (i == m_enemyType && (listed || j == QCA_Boss || listHoldsBoss));
            if (add) table.AddEnemyBoost(i, j, boost);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// the list types

QChallenge_Weapon::QChallenge_Weapon(FName id, const FQChallengesDataTableRow& row) : QChallenge(id, row) { row.GetParam1AsWeaponNames(m_weapons); }

bool QChallenge_Weapon::Matches(const DamageEventParams& damageEvent, bool) const
{
    // An empty list accepts any weapon. The boost flag is ignored here and in the other list
    // types, so kills and hits are judged alike.
    return m_weapons.IsEmpty() || QChallengeDetail::ContainsName(m_weapons, damageEvent.m_weapon);
}

void QChallenge_Weapon::AddBoost(FQStatBoost& table, float boost) const
{
    for (FName weapon : m_weapons) table.AddWeaponBoost(weapon, boost);
}

QChallenge_WeaponType::QChallenge_WeaponType(FName id, const FQChallengesDataTableRow& row) : QChallenge(id, row)
{
    row.GetParam1AsWeaponTypes(m_weaponTypes);
}

bool QChallenge_WeaponType::Matches(const DamageEventParams& damageEvent, bool) const
{
    // An event without a weapon carries type 0, so a list without that value rejects it.
    return m_weaponTypes.IsEmpty() || m_weaponTypes.Contains(static_cast<QE_WeaponType>(damageEvent.m_weaponType));
}

void QChallenge_WeaponType::AddBoost(FQStatBoost& table, float boost) const
{
    for (QE_WeaponType type : m_weaponTypes) table.AddWeaponTypeBoost(type, boost);
}

QChallenge_DamageType::QChallenge_DamageType(FName id, const FQChallengesDataTableRow& row) : QChallenge(id, row)
{
    row.GetParam1AsDamageTypeNames(m_damageTypes);
}

bool QChallenge_DamageType::Matches(const DamageEventParams& damageEvent, bool) const
{
    return m_damageTypes.IsEmpty() || QChallengeDetail::ContainsName(m_damageTypes, damageEvent.m_damageType);
}

void QChallenge_DamageType::AddBoost(FQStatBoost& table, float boost) const
{
    for (FName type : m_damageTypes) table.AddDamageTypeBoost(type, boost);
}

QChallenge_RpgDamageType::QChallenge_RpgDamageType(FName id, const FQChallengesDataTableRow& row) : QChallenge(id, row)
{
    row.GetParam1AsRPGDamageTypeNames(m_rpgDamageTypes);
}

bool QChallenge_RpgDamageType::Matches(const DamageEventParams& damageEvent, bool) const
{
    return m_rpgDamageTypes.IsEmpty() || QChallengeDetail::ContainsName(m_rpgDamageTypes, damageEvent.m_rpgDamageType);
}

void QChallenge_RpgDamageType::AddBoost(FQStatBoost& table, float boost) const
{
    for (FName type : m_rpgDamageTypes) table.AddRpgDamageTypeBoost(type, boost);
}

// ---------------------------------------------------------------------------------------------
// group

QChallenge_Group::QChallenge_Group(FName id, const FQChallengesDataTableRow& row) : QChallenge(id, row)
{
    row.GetParam1AsInt(m_watchedGroup);  // not numeric: stays -1
}

void QChallenge_Group::AddBoost(FQStatBoost& table, float boost) const
{
    // Filling every cell of the enemy table makes the boost independent of the victim, in line
    // with Matches, which ignores the event.
    for (int32 i = 0; i < FQStatBoost::NumEnemyTypes; ++i)
        for (int32 j = 0; j < FQStatBoost::NumAttributes; ++j) table.AddEnemyBoost(i, j, boost);
}

bool QChallenge_Group::UpdateGroupProgress(AQPlayerController* player, const QChallenge& changed, int32 levelIndex)
{
    if (!player) return false;
    const UQChallengesSystem* system = UQChallengesSystem::GetInstance(player);
    if (!system || changed.GetGroup() != m_watchedGroup) return false;
    const int32 numLevels = m_levels.Num();
    // A member may have more levels than the group challenge; reaching one beyond the group's last
    // cannot advance it.
    if (levelIndex >= numLevels) return false;
    // Progress counts completed group levels here, so it is also the index of the next one to
    // test.
    int32 i = GetProgress(player);
    if (i >= numLevels) return false;
    int32 completed = -1;
    // Several levels can complete in one call. With three levels, progress 1 and all members past
    // levels 1 and 2, completed ends at 2 and progress becomes 3.
    for (; i < numLevels; ++i)
    {
        bool allReached = true;
        for (const TSharedPtr<QChallenge>& member : system->GetChallengeEntries())
        {
            // Members with too few levels do not hold the group back: one with two levels is
            // passed over when i is 2.
            if (!member || member->GetGroup() != m_watchedGroup || member->GetNumLevels() <= i) continue;
            if (!member->IsLevelReached(player, i))
            {
                allReached = false;
                break;
            }
        }
        // Levels complete in order, so the first one that a member still lacks ends the search.
        if (!allReached) break;
        completed = i;
    }
    if (completed < 0) return false;
    // Index plus one turns the level into a count, and the next call starts behind it instead of
    // unlocking it again.
    SetProgress(player, completed + 1);
    OnLevelUnlocked(player, completed);
    return true;
}
