// ABP_SampleZombieClaws: the sample walker's bare hands, its pooled weapon (the walker spawn info's
// m_pooledWeaponClass). One swipe, tuned by the melee tables' "BP_SampleZombieClaws" rows, that the AI
// attack selection picks by the rows of SampleZombie_AIMeleeAttacks_QDT; its hits deal the walker's
// character row damage (m_damageAIvsPlayer on players, m_damageAIvsAI on AI). Drawn, it makes its melee
// component the active one.
#pragma once

#include "Weapons/QMeleeAttack.h"
#include "Weapons/QWeapon.h"

class UCurveFloat;
class UQWeaponComponentAIAttackSelection;
class UQWeaponComponentDamage;
class UQWeaponComponentMelee;

// The swipe: a short arc from right to left before the walker.
class UBP_SampleZombieSwipe : public UQMeleeAttack
{
    DECLARE_CLASS(UBP_SampleZombieSwipe, UQMeleeAttack)

public:
    explicit UBP_SampleZombieSwipe(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    static const FName AttackName;  // "Swipe": the melee attack, its AI row's m_meleeAttackName and arc name
    UCurveFloat* m_swingCurve = nullptr;
};

class ABP_SampleZombieClaws : public AQWeapon
{
    DECLARE_CLASS(ABP_SampleZombieClaws, AQWeapon)

public:
    explicit ABP_SampleZombieClaws(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static constexpr const char* AIMeleeAttacksPath = "/Game/Generic/DataTables/MeleeWeapons/SampleZombie_AIMeleeAttacks_QDT.SampleZombie_AIMeleeAttacks_QDT";

    void OnWeaponActivated() override;
    // The walkers' AI attack table, whatever the enemy type.
    UDataTable* DetermineDataTableAIMeleeAttacks(QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute, bool isFemale) override;

    UQWeaponComponentMelee* m_melee = nullptr;
    UQWeaponComponentDamage* m_damageSettings = nullptr;
    UQWeaponComponentAIAttackSelection* m_aiAttacks = nullptr;
};
