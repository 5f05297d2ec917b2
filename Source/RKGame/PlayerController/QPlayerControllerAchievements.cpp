// What the player earns when a weapon joins his inventory: the weapon achievement and the weapon
// category's crafting quest item.
#include "QPlayerController.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestItem.h"
#include "Statistics/Achievements/QAchievementsSystem.h"

namespace
{
// Shared by both handlers below, so gaining and crafting a qualifying weapon unlock the same
// achievement.
const FName NAME_BffAchievement("Bff");
}

// Does two independent things: the unlock needs a local controller, while the quest item is
// completed on whichever machine runs this with a quest component.
void AQPlayerController::OnWeaponItemAdded(UQInventoryItem_Weapon* weapon)
{
    if (!weapon) return;
    int32 level = 0;
    // The order matters: level counts only after GetItemLevel has returned true, and a level equal
    // to the minimum is enough.
    if (IsLocalController() && weapon->GetNameColor() == QNC_Orange && weapon->GetItemLevel(level) && level >= BffAchievementMinWeaponLevel)
    {
        UWorld* world = GetWorld();
        AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
        if (UQAchievementsSystem* achievements = gameState ? gameState->GetAchievementSystem() : nullptr) achievements->UnlockAchievement(this, NAME_BffAchievement);
    }
    // A weapon without a crafted id (None) has no quest item to complete, so the method ends
    // there.
    const FName craftedId = UQAchievementsSystem::GetCraftedWeaponAchievementId(weapon);
    if (craftedId.IsNone() || !m_questStateComponent) return;
    if (FQS_QuestItem* questItem = m_questStateComponent->GetQuestItem(craftedId))
    {
        questItem->SetCompleted(true);
    }
}

// Tests rarity where OnWeaponItemAdded tests the name colour, and leaves quest items alone.
void AQPlayerController::OnWeaponItemCrafted(UQInventoryItem_Weapon* weapon)
{
    int32 level = 0;
    // as every achievement: the local player's
    if (!weapon || !IsLocalController() || weapon->GetItemRarity() != QIR_Legendary || !weapon->GetItemLevel(level) ||
        level < BffAchievementMinWeaponLevel)
        return;
    // A missing world, game state or achievement system just skips the unlock.
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (UQAchievementsSystem* achievements = gameState ? gameState->GetAchievementSystem() : nullptr) achievements->UnlockAchievement(this, NAME_BffAchievement);
}
