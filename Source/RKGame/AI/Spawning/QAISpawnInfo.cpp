/*
 * Registers the fields of an enemy's spawn description so that the editor and scripts can set
 * them; apart from that registration it has no logic.
 */
#include "AI/Spawning/QAISpawnInfo.h"

#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Controllers/QAIController.h"
#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawn.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQAISpawnInfo, "/Script/RKGame", CLASS_Config)

void UQAISpawnInfo::DeclareReflection(FClassBuilder& c)
{
    const EPropertyFlags flags = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_enemyType", &UQAISpawnInfo::m_enemyType, flags);
    c.Property("m_pawnClass", &UQAISpawnInfo::m_pawnClass, flags);
    c.Property("m_ctrlClass", &UQAISpawnInfo::m_ctrlClass, flags);
    c.Property("m_defaultSkeletalMesh", &UQAISpawnInfo::m_defaultSkeletalMesh, flags);
    c.Property("m_pooledWeaponClass", &UQAISpawnInfo::m_pooledWeaponClass, flags);
    c.Property("m_defaultInventory", &UQAISpawnInfo::m_defaultInventory, flags);
    c.Property("m_defaultWeaponLoot", &UQAISpawnInfo::m_defaultWeaponLoot, flags);
    c.Property("m_weaponLootRarity", &UQAISpawnInfo::m_weaponLootRarity, flags);
    // Transient on top of the shared flags, because the behaviour object is made at run time and
    // must not be saved with the class defaults.
    c.Property("m_genericBehavior", &UQAISpawnInfo::m_genericBehavior, flags | CPF_Transient);
    c.Property("m_useAiPooling", &UQAISpawnInfo::m_useAiPooling, flags);
    // Registered as an event, so a script subclass can supply the body; the native one is empty
    // and leaves m_genericBehavior unset.
    c.Function("CreateGenericBehavior", &UQAISpawnInfo::CreateGenericBehavior, FUNC_BlueprintEvent);
}
