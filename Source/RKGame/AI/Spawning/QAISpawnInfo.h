// UQAISpawnInfo: what an enemy of one type is made of: pawn and controller classes, default mesh,
// inventory or pooled weapon, weapon loot, whether it comes from the actor pool, and its generic
// behaviour. Script subclasses describe the enemies; their class default objects are used read-only,
// except for the generic behaviour, which the script event CreateGenericBehavior makes on first use.
#pragma once

#include "CoreTypes/QEnemyType.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreTypes/QLootRarity.h"

class AQAIController;
class AQInventory;
class AQPawn;
class AQWeapon;
class UQAIGenericBehavior;
class UQDataTable;
class USkeletalMesh;

class UQAISpawnInfo : public UObject
{
    DECLARE_CLASS(UQAISpawnInfo, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Script event: creates the generic behaviour set and stores it in m_genericBehavior. Nothing here.
    virtual void CreateGenericBehavior() {}

    uint8 m_enemyType = QET_Invalid;  // a QE_EnemyType given to the pawn
    TSubclassOf<AQPawn> m_pawnClass;
    TSubclassOf<AQAIController> m_ctrlClass;
    USkeletalMesh* m_defaultSkeletalMesh = nullptr;
    TSubclassOf<AQWeapon> m_pooledWeaponClass;  // set: a pooled weapon instead of an inventory
    TSubclassOf<AQInventory> m_defaultInventory;
    UQDataTable* m_defaultWeaponLoot = nullptr;
    EQLootRarity m_weaponLootRarity = QLR_Common;
    UQAIGenericBehavior* m_genericBehavior = nullptr;  // transient; made by CreateGenericBehavior
    bool m_useAiPooling = false;
};
