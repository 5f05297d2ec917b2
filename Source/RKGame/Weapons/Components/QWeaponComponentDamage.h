// UQWeaponComponentDamage: the damage settings of a weapon (or of a projectile that carries its own)
// and the one damage formula of weapon hits. Instant and spread shots, projectile impacts and melee
// hits call CalculateDamage on the server and hand the result to the hit actor's TakeDamage in an
// FQPointDamageEvent. The formula picks a base damage by who hits whom (player or AI, against a
// player, an AI or neither), builds the hit's gameplay context (damage type, weapon, victim and
// attacker, hit zone of the bone), adds the weapon's and the attacking pawn's damage bonuses, applies
// the fall-off curve over the damage ratio and rolls a critical hit. The component also gives the
// stability damage of a hit and the values shown on weapon cards.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Weapons/Components/QWeaponComponent.h"

class AActor;
class AQPawn;
class QGameplayContextInformation;
class UCurveFloat;
class UDamageType;
class UQDamageType;
struct FQS_CharacterDataTableRow;

// What one hit does: its damage and whether it is critical.
struct FQWeaponDamageResult
{
    float Damage = 0.0f;
    bool Critical = false;
};

// Who hits whom: the attacker's side (the component's owner) and the damaged actor's.
enum EQWeaponHitKind : int32
{
    QWHK_None = 0,            // neither side
    QWHK_AIvsAI = 1,
    QWHK_AIvsPlayer = 2,
    QWHK_PlayerVsAI = 3,
    QWHK_PlayerVsPlayer = 4,
    QWHK_AIvsEnvironment = 5,  // a barrel, a door: neither player- nor AI-controlled
    QWHK_PlayerVsEnvironment = 6,
};

class UQWeaponComponentDamage : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentDamage, UQWeaponComponent)

public:
    explicit UQWeaponComponentDamage(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- the formula -----------------------------------------------------------------------
    // The damage of one hit. externalBaseDamage: 0 or more is used as it is, negative lets the hit
    // kind choose. damageRatio: where on the fall-off curve the hit lies. damageCauser, damagedActor
    // and damageTypeOverride [opt]; boneName the bone hit (none: no hit zone). No clamp: settings
    // and bonuses may make the damage 0 or negative.
    FQWeaponDamageResult CalculateDamage(float externalBaseDamage, float damageRatio, AActor* damageCauser, AActor* damagedActor, FName boneName,
                                         bool allowCritical, TSubclassOf<UDamageType> damageTypeOverride) const;
    // The stability damage of a hit; externalStabilityDamage negative lets the settings choose.
    float CalculateStabilityDamage(float externalStabilityDamage, float damageRatio, AActor* attacker, AActor* damagedActor) const;
    // Who hits whom (EQWeaponHitKind). Without an owner the attacker counts as a player, without a
    // damaged actor the victim counts as AI.
    int32 GetHitKind(const AActor* damagedActor) const;
    // The AI attacker's base damage for kinds 1, 2 and 5; -1 without character data (or for a kind
    // no caller passes).
    float GetAIDamage(int32 hitKind) const;
    // m_criticalHitChance / m_criticalHitMultiplier over [weapon attributes, causer's attributes]
    // (both [opt]) with the weapon's crit attributes in the context [opt].
    float CalcCriticalChance(const AQPawn* causer, const QGameplayContextInformation* context, const UQGameplayAttributeComponent* weaponAttributes) const;
    float CalcCriticalMultiplier(const AQPawn* causer, const QGameplayContextInformation* context, const UQGameplayAttributeComponent* weaponAttributes) const;
    // Card values: the base for the damaged actor's [opt] hit kind, adjusted on attributes [opt] in a
    // context of the two sides' PawnConditions.
    float GetDisplayDamage(const AActor* damagedActor, const UQGameplayAttributeComponent* attributes) const;
    float GetDisplayStabilityDamage(const AActor* damagedActor, const UQGameplayAttributeComponent* attributes) const;
    // The class default of m_damageType when it is a UQDamageType, else that of UQDamageType.
    const UQDamageType* GetDamageTypeDefaults() const;

    // ---- weapon component hooks ------------------------------------------------------------
    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override;

    // ---- settings --------------------------------------------------------------------------
    // A negative base value means "not set".
    TSubclassOf<UDamageType> m_damageType;
    float m_damage = 0.0f;
    float m_damagePlayerVsAI = 0.0f;
    float m_damagePlayerVsPlayer = 0.0f;
    UCurveFloat* m_damageFallOffCurve = nullptr;
    float m_stabilityDamage = -1.0f;
    float m_stabilityDamagePlayerVsAI = -1.0f;
    float m_stabilityDamagePlayerVsPlayer = -1.0f;
    float m_stabilityDamageAIVsAI = -1.0f;
    float m_stabilityDamageAIVsPlayer = -1.0f;
    float m_stabilityDamageMomentumScale = -1.0f;
    UCurveFloat* m_stabilityDamageFallOffCurve = nullptr;
    float m_criticalHitChance = 0.05f;     // 0..1
    float m_criticalHitMultiplier = 1.5f;

private:
    // The base damage of damage step 2 for a hit kind (negative and not-a-number replaced by m_damage).
    float GetBaseDamageForHitKind(int32 hitKind) const;
    // The stability base of a hit kind (negative replaced by m_stabilityDamage).
    float GetBaseStabilityDamageForHitKind(int32 hitKind) const;
    // The attacking AI's character data: the weapon holder's, else the weapon instigator's; null.
    const FQS_CharacterDataTableRow* GetAICharacterData() const;
    // Whether the attack is by an AI pawn (the weapon's holder or its instigator).
    bool IsAttackByAIPawn() const;
    // The card context of a hit kind: the two sides' PawnConditions.
    static void BuildDisplayContext(int32 hitKind, QGameplayContextInformation& r_context);
};
