/*
 * Works out how much damage and stability damage a weapon's hit does, and the figures its card
 * shows. A hit is classed by who attacks whom, which picks a base value; bonuses from the weapon's
 * and the attacker's attributes, queried with a context describing the hit, then adjust it, and a
 * fall-off curve scales it. Plain damage may finally be multiplied by a critical hit. The
 * calculations store nothing in the component, so they can be called in any order.
 * RegisterAttributes adds the weapon-side attributes that the bonus queries read.
 */
#include "Weapons/Components/QWeaponComponentDamage.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/QActorOwnership.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Utilities/QAttributeModifierValues.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentDamage, "/Script/RKGame", CLASS_None)

namespace
{
// The "PawnConditions" bits the card context names.
constexpr uint32 PawnConditionIsHuman = 2;
// Both constants are ready-made single-bit masks (bit 1 and bit 12) and go straight to
// AddBitFieldValue, unlike hit zones, which CalculateDamage looks up by name first.
constexpr uint32 PawnConditionIsAI = 4096;

// Rounds halves upward rather than away from zero: 12.5 gives 13 and -2.5 gives -2. The cast alone
// would cut 12.5 to 12.
int32 RoundHalfUp(float value)
{
    return static_cast<int32>(FMath::FloorToFloat(value + 0.5f));
}

// Neither reads differently by role in GetHitKind: a victim on no side is environment, an attacker
// on no side gives QWHK_None.
enum class ESide : uint8
{
    Neither,
    AI,
    Player,
};

// The AI controller is asked first, so an actor that resolved to both kinds of controller would
// count as AI.
ESide SideOf(const AActor* actor)
{
    if (QActorOwnership::GetOwningAIController(actor)) return ESide::AI;
    if (QActorOwnership::GetOwningPlayerController(actor)) return ESide::Player;
    return ESide::Neither;
}

// value adjusted by the attribute over [weapon attributes, causer's attributes] (both [opt]).
float AdjustByWeaponAndCauser(float value, FName attributeName, const AQPawn* causer, const QGameplayContextInformation* context,
                              const UQGameplayAttributeComponent* weaponAttributes)
{
    // Both sources go into one query instead of two chained ones, which leaves it to the list how
    // their bonuses combine. The query adjusts value in place; it is this function's own copy, so
    // the caller's setting stays unchanged.
    TArray<UQGameplayAttributeComponent*> components;
    // The list holds non-const pointers, hence the cast.
    if (weaponAttributes) components.Add(const_cast<UQGameplayAttributeComponent*>(weaponAttributes));
    if (UQGameplayAttributeComponent* pawnAttributes = causer ? causer->GetGameplayAttributeComponent() : nullptr) components.Add(pawnAttributes);
    FQGameplayAttributeComponentList::QueryAttributeForValue(components, attributeName, context, value);
    return value;
}
}

UQWeaponComponentDamage::UQWeaponComponentDamage(const FObjectInitializer& init) : Super(init)
{
    // Nothing here runs per frame; values are computed when a caller asks for them.
    PrimaryComponentTick.bCanEverTick = false;
}

void UQWeaponComponentDamage::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentDamage;
    c.Config("Weapon");
    c.Property("m_damageType", &T::m_damageType, CPF_Edit);
    c.Property("m_damage", &T::m_damage, CPF_Edit);
    // A negative value in a per-pair field means not set, and the base getters then use m_damage
    // or m_stabilityDamage. Zero is a real setting and gives a base of 0.
    c.Property("m_damagePlayerVsAI", &T::m_damagePlayerVsAI, CPF_Edit);
    c.Property("m_damagePlayerVsPlayer", &T::m_damagePlayerVsPlayer, CPF_Edit);
    c.Property("m_damageFallOffCurve", &T::m_damageFallOffCurve, CPF_Edit);
    c.Property("m_stabilityDamage", &T::m_stabilityDamage, CPF_Edit);
    c.Property("m_stabilityDamagePlayerVsAI", &T::m_stabilityDamagePlayerVsAI, CPF_Edit);
    c.Property("m_stabilityDamagePlayerVsPlayer", &T::m_stabilityDamagePlayerVsPlayer, CPF_Edit);
    c.Property("m_stabilityDamageAIVsAI", &T::m_stabilityDamageAIVsAI, CPF_Edit);
    c.Property("m_stabilityDamageAIVsPlayer", &T::m_stabilityDamageAIVsPlayer, CPF_Edit);
    c.Property("m_stabilityDamageMomentumScale", &T::m_stabilityDamageMomentumScale, CPF_Edit);
    c.Property("m_stabilityDamageFallOffCurve", &T::m_stabilityDamageFallOffCurve, CPF_Edit);
    c.Property("m_criticalHitChance", &T::m_criticalHitChance, CPF_Edit);
    c.Property("m_criticalHitMultiplier", &T::m_criticalHitMultiplier, CPF_Edit);
}

// ---------------------------------------------------------------------------------------------
// who hits whom

int32 UQWeaponComponentDamage::GetHitKind(const AActor* damagedActor) const
{
    const AActor* owner = GetOwner();
    // A missing actor gets a default side, so a value can be asked for without a real hit: no
    // owner counts as a player, no victim as an AI. A null victim on an ownerless component
    // therefore gives QWHK_PlayerVsAI, the pairing the card shows.
    const ESide attacker = owner ? SideOf(owner) : ESide::Player;
    const ESide victim = damagedActor ? SideOf(damagedActor) : ESide::AI;
    if (attacker == ESide::AI)
    {
        if (victim == ESide::AI) return QWHK_AIvsAI;
        if (victim == ESide::Player) return QWHK_AIvsPlayer;
        return QWHK_AIvsEnvironment;
    }
    if (attacker == ESide::Player)
    {
        if (victim == ESide::AI) return QWHK_PlayerVsAI;
        if (victim == ESide::Player) return QWHK_PlayerVsPlayer;
        return QWHK_PlayerVsEnvironment;
    }
    // The attacker is on neither side. The base getters have no case for this kind and answer with
    // m_damage and m_stabilityDamage.
    return QWHK_None;
}

// Tries the AI pawn that owns the weapon, then the weapon's instigator. Null means no weapon, no
// AI pawn or no row on the pawn; GetAIDamage turns it into -1.
const FQS_CharacterDataTableRow* UQWeaponComponentDamage::GetAICharacterData() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    if (!weapon) return nullptr;
    const AQPawnAI* pawn = weapon->GetOwnerPawnAI();
    if (!pawn) pawn = Cast<AQPawnAI>(weapon->GetInstigator());
    return pawn ? pawn->GetCharacterData() : nullptr;
}

// Follows the same owner-then-instigator lookup as GetAICharacterData, so keep the two in step. It
// asks for an AI pawn, while GetHitKind asks for controllers; they are separate tests, and
// changing one does not move the other.
bool UQWeaponComponentDamage::IsAttackByAIPawn() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    return weapon && (weapon->GetOwnerPawnAI() || Cast<AQPawnAI>(weapon->GetInstigator()));
}

// Plain AI damage comes from the character's row, not from this component, so one weapon can hit
// differently in the hands of different AI characters. -1 means there is no row, and
// GetBaseDamageForHitKind then uses m_damage.
float UQWeaponComponentDamage::GetAIDamage(int32 hitKind) const
{
    const FQS_CharacterDataTableRow* row = GetAICharacterData();
    if (!row) return -1.0f;
    switch (hitKind)
    {
    case QWHK_AIvsAI: return row->m_damageAIvsAI;
    case QWHK_AIvsPlayer: return row->m_damageAIvsPlayer;
    case QWHK_AIvsEnvironment: return row->m_damageAIvsEnv;
    default:
        // no caller passes another kind; answer "not set" rather than stop the server
        ensureMsgf(false, "UQWeaponComponentDamage::GetAIDamage: hit kind %d is not an AI attack", hitKind);
        return -1.0f;
    }
}

float UQWeaponComponentDamage::GetBaseDamageForHitKind(int32 hitKind) const
{
    // Starting from m_damage covers the kinds without a case below, such as
    // QWHK_PlayerVsEnvironment.
    float base = m_damage;
    switch (hitKind)
    {
    case QWHK_AIvsAI:
    case QWHK_AIvsPlayer:
    case QWHK_AIvsEnvironment: base = GetAIDamage(hitKind); break;
    case QWHK_PlayerVsAI: base = m_damagePlayerVsAI; break;
    case QWHK_PlayerVsPlayer: base = m_damagePlayerVsPlayer; break;
    default: break;
    }
    // With m_damage 30, a m_damagePlayerVsAI of -1 gives 30, while 0 stays 0. NaN needs its own
    // test because NaN < 0 is false and would let it through.
    return (base < 0.0f || FMath::IsNaN(base)) ? m_damage : base;
}

// Unlike plain damage, an AI attacker's stability damage is read from this component's fields and
// not from the character row. Hits on the environment have no case and use m_stabilityDamage.
float UQWeaponComponentDamage::GetBaseStabilityDamageForHitKind(int32 hitKind) const
{
    float base = m_stabilityDamage;
    switch (hitKind)
    {
    case QWHK_AIvsAI: base = m_stabilityDamageAIVsAI; break;
    case QWHK_AIvsPlayer: base = m_stabilityDamageAIVsPlayer; break;
    case QWHK_PlayerVsAI: base = m_stabilityDamagePlayerVsAI; break;
    case QWHK_PlayerVsPlayer: base = m_stabilityDamagePlayerVsPlayer; break;
    default: break;
    }
    // A negative m_stabilityDamage is handed back as it is; CalculateStabilityDamage takes -1 as
    // the sign to derive the value from plain damage.
    return base < 0.0f ? m_stabilityDamage : base;
}

// Falls back to the class default object of UQDamageType when m_damageType yields none.
// CalculateDamage and GetWeaponCardStats dereference the result without a check, so the fallback
// has to stay.
const UQDamageType* UQWeaponComponentDamage::GetDamageTypeDefaults() const
{
    if (const UQDamageType* defaults = UQKismetFunctionLibrary::GetDefaultDamageType(m_damageType)) return defaults;
    return UQDamageType::StaticClass()->GetDefaultObject<UQDamageType>();
}

// ---------------------------------------------------------------------------------------------
// damage

FQWeaponDamageResult UQWeaponComponentDamage::CalculateDamage(float externalBaseDamage, float damageRatio, AActor* damageCauser, AActor* damagedActor,
                                                              FName boneName, bool allowCritical, TSubclassOf<UDamageType> damageTypeOverride) const
{
    using namespace QGameplayNames;
    FQWeaponDamageResult result;
    // A negative externalBaseDamage means the caller gives none, and the setting for this pairing
    // is used. An external 0 is kept as a real base, to which absolute bonuses can still add.
    const float base = externalBaseDamage >= 0.0f ? externalBaseDamage : GetBaseDamageForHitKind(GetHitKind(damagedActor));

    // A victim that is not an AQPawn still takes base damage, bonuses and fall-off, but it adds no
    // target context or debug text and cannot be hit critically.
    AQPawn* damagedPawn = Cast<AQPawn>(damagedActor);
    if (damagedPawn)
    {
        damagedPawn->AppendDamageDebugText(FString::Printf("Dmg Causer: %s \n- Damage: %4.3f\n   ExternalBaseDamage: %4.3f bone: %s\n",
                                                           damageCauser ? *damageCauser->GetName() : "None", base, externalBaseDamage,
                                                           *boneName.ToString()),
                                           false);
    }

    // the hit's context: damage type, weapon, victim with hit zone, attacker
    QGameplayContextInformation context;
    // The override changes the damage type that bonuses are matched against; the base chosen above
    // does not depend on it.
    const UQDamageType* overrideDefaults = UQKismetFunctionLibrary::GetDefaultDamageType(damageTypeOverride);
    context.AddNameValue((overrideDefaults ? overrideDefaults : GetDamageTypeDefaults())->m_rpgDamageType, DamageType);
    if (const AQWeapon* weapon = GetOwningWeapon()) weapon->AddGameplayConextInfo(context, NAME_None, NAME_None, false);
    // The causer must itself be a pawn. For any other actor this is null, and the attacker's
    // context, pawn bonus and critical adjustments drop out while the weapon's remain.
    AQPawn* causerPawn = Cast<AQPawn>(damageCauser);
    if (damagedPawn)
    {
        damagedPawn->AddGameplayConextInfo(context, Target, damagedPawn, damageCauser);
        bool bExtended = false;
        // No bone gives INDEX_NONE, which the IsValidIndex test below rejects, so such a hit
        // carries no hit zone and zone-dependent bonuses have nothing to match.
        const int32 part = boneName.IsNone() ? INDEX_NONE : damagedPawn->GetBodyPartData(boneName, bExtended);
        if (damagedPawn->m_bodyPartsLocalData.IsValidIndex(part))
        {
            const QGameplayContextBitFieldNames* hitZones = QGameplayContextBitFieldNames::Get(HitZones);
            // 0 stands for a missing name table or a zone without a bit; no entry is added then.
            const uint32 bits = hitZones ? hitZones->GetBit(damagedPawn->m_bodyPartsLocalData[part].m_hitZone) : 0;
            if (bits != 0) context.AddBitFieldValue(bits, HitZones);
        }
    }
    if (causerPawn) causerPawn->AddGameplayConextInfo(context, Attacker, causerPawn, damagedActor);

    // bonuses: an attribute a component does not know adds nothing
    const AActor* owner = GetOwner();
    const UQGameplayAttributeComponent* ownerAttributes = owner ? owner->FindComponentByClass<UQGameplayAttributeComponent>() : nullptr;
    float absolute = 0.0f;
    float primary = 1.0f;
    float secondary = 1.0f;
    // An AI pawn's attack skips the weapon's damage bonus; the pawn's own bonus below still
    // applies.
    if (ownerAttributes && !IsAttackByAIPawn())
    {
        const FQAttributeModifierValues weaponBonus = FQAttributeModifierValues::Query(ownerAttributes, WeaponDamageBonus, &context);
        absolute = weaponBonus.m_absolute;
        primary = weaponBonus.GetPrimaryFactor();
        secondary = weaponBonus.GetSecondaryFactor();
    }
    if (const UQGameplayAttributeComponent* pawnAttributes = causerPawn ? causerPawn->GetGameplayAttributeComponent() : nullptr)
    {
        const FQAttributeModifierValues pawnBonus = FQAttributeModifierValues::Query(pawnAttributes, PawnDamageBonus, &context);
        absolute += pawnBonus.m_absolute;
        // Percentages of the same class add up across weapon and pawn instead of multiplying: a
        // weapon factor of 1.1 and a pawn bonus of 20 give 1.3, not 1.32.
        primary += pawnBonus.m_primaryPercent / 100.0f;
        secondary += pawnBonus.m_secondaryPercent / 100.0f;
    }
    // Absolute bonuses join the base before the factors, so percentages raise them too: base 40,
    // absolute 5, primary 1.3 and secondary 1 give 45 * 1.3 = 58.5.
    float damage = (absolute + base) * primary * secondary;
    if (damagedPawn)
    {
        FString text = FString::Printf("- Damage After Boni: %4.3f \n", damage);
        if (absolute != 0.0f) text += FString::Printf("   Abs Bonus: %4.3f \n", absolute);
        if (primary != 1.0f) text += FString::Printf("   Percentage Bonus Prim: %4.3f \n", primary);
        if (secondary != 1.0f) text += FString::Printf("   Percentage Bonus Scnd: %4.3f \n", secondary);
        damagedPawn->AppendDamageDebugText(text, false);
    }

    // No curve means no fall-off. damageRatio is the curve's input, not the factor itself: a curve
    // value of 0.5 at that ratio turns 58.5 into 29.25.
    if (m_damageFallOffCurve)
    {
        damage *= m_damageFallOffCurve->GetFloatValue(damageRatio);
        if (damagedPawn)
            damagedPawn->AppendDamageDebugText(FString::Printf("- Damage After FallOffCurve: %4.3f \n   damageRatio: %4.3f\n", damage, damageRatio), false);
    }

    // The draw is made anew on each call, so asking twice about one hit can give two answers; keep
    // the returned result instead of recalculating it.
    if (allowCritical && damagedPawn)
    {
        // The weapon's attributes go in here for AI attacks as well, although their damage bonus
        // was left out above.
        const float chance = CalcCriticalChance(causerPawn, &context, ownerAttributes);
        // 0..1 inclusive: a chance of 0 still succeeds on a draw of exactly 0
        const float draw = FMath::FRand();
        result.Critical = chance >= draw;
    }
    if (result.Critical)
    {
        // Applies to the value after bonuses and fall-off: 29.25 with an adjusted multiplier of 2
        // ends at 58.5.
        damage *= CalcCriticalMultiplier(causerPawn, &context, ownerAttributes);
        if (damagedPawn) damagedPawn->AppendDamageDebugText(FString::Printf("- Critical hit applied: multiplier %02f", m_criticalHitMultiplier), false);
    }
    result.Damage = damage;
    return result;
}

float UQWeaponComponentDamage::CalcCriticalChance(const AQPawn* causer, const QGameplayContextInformation* context,
                                                  const UQGameplayAttributeComponent* weaponAttributes) const
{
    // The chance is a fraction, 0.25 for one hit in four, and is not clamped after the bonuses; 1
    // or more succeeds on every draw.
    return AdjustByWeaponAndCauser(m_criticalHitChance, QGameplayNames::WeaponCritDamageChanceBonus, causer, context, weaponAttributes);
}

float UQWeaponComponentDamage::CalcCriticalMultiplier(const AQPawn* causer, const QGameplayContextInformation* context,
                                                      const UQGameplayAttributeComponent* weaponAttributes) const
{
    // Returns the whole factor to multiply by, not an extra share: 1 leaves the damage unchanged.
    return AdjustByWeaponAndCauser(m_criticalHitMultiplier, QGameplayNames::WeaponCritDamageModifierBonus, causer, context, weaponAttributes);
}

// ---------------------------------------------------------------------------------------------
// stability

float UQWeaponComponentDamage::CalculateStabilityDamage(float externalStabilityDamage, float damageRatio, AActor* attacker, AActor* damagedActor) const
{
    using namespace QGameplayNames;
    const UQDamageType* typeDefaults = GetDamageTypeDefaults();
    const float scaling = typeDefaults ? typeDefaults->m_stabilityDamageScaling : -1.0f;
    const int32 hitKind = GetHitKind(damagedActor);
    const float settingBase = GetBaseStabilityDamageForHitKind(hitKind);
    float value = externalStabilityDamage;
    // Three sources in order: the caller's value if not negative, then the setting for this
    // pairing, then plain base damage times the damage type's scaling. With both stability
    // settings at -1, base damage 40 and scaling 0.5 give 20. That plain damage is the base value,
    // before bonuses, fall-off and criticals.
    if (value < 0.0f) value = settingBase > -1.0f ? settingBase : GetBaseDamageForHitKind(hitKind) * scaling;

    QGameplayContextInformation context;
    if (typeDefaults) context.AddNameValue(typeDefaults->m_rpgDamageType, DamageType);
    const AQWeapon* weapon = GetOwningWeapon();
    // When no owning weapon is reported, the component's owner may itself be the weapon; without
    // this its context and bonuses would be missing.
    if (!weapon) weapon = Cast<AQWeapon>(GetOwner());
    if (weapon) weapon->AddGameplayConextInfo(context, NAME_None, NAME_None, false);
    AQPawn* attackerPawn = Cast<AQPawn>(attacker);
    if (AQPawn* damagedPawn = Cast<AQPawn>(damagedActor)) damagedPawn->AddGameplayConextInfo(context, Target, damagedPawn, attacker);
    if (attackerPawn) attackerPawn->AddGameplayConextInfo(context, Attacker, attackerPawn, damagedActor);

    float absolute = 0.0f;
    float primary = 1.0f;
    float secondary = 1.0f;
    // There is no exception for AI pawns here, unlike in CalculateDamage: the weapon's stability
    // bonus counts for any attacker.
    if (const UQGameplayAttributeComponent* weaponAttributes = weapon ? weapon->m_gameplayAttributeComponent : nullptr)
    {
        const FQAttributeModifierValues weaponBonus = FQAttributeModifierValues::Query(weaponAttributes, WeaponStabilityDamageBonus, &context);
        absolute = weaponBonus.m_absolute;
        primary = weaponBonus.GetPrimaryFactor();
        secondary = weaponBonus.GetSecondaryFactor();
    }
    if (const UQGameplayAttributeComponent* pawnAttributes = attackerPawn ? attackerPawn->GetGameplayAttributeComponent() : nullptr)
    {
        const FQAttributeModifierValues pawnBonus = FQAttributeModifierValues::Query(pawnAttributes, PawnStabilityDamageBonus, &context);
        absolute += pawnBonus.m_absolute;
        primary += pawnBonus.m_primaryPercent / 100.0f;
        secondary += pawnBonus.m_secondaryPercent / 100.0f;
    }
    // Same shape as plain damage: absolute bonuses are added first and then scaled by both
    // factors. No critical hit follows.
    float result = (absolute + value) * secondary * primary;
    // Stability has its own curve, so it can fall off differently from damage at the same
    // damageRatio.
    if (m_stabilityDamageFallOffCurve) result *= m_stabilityDamageFallOffCurve->GetFloatValue(damageRatio);
    return result;
}

// ---------------------------------------------------------------------------------------------
// cards

void UQWeaponComponentDamage::BuildDisplayContext(int32 hitKind, QGameplayContextInformation& r_context)
{
    using namespace QGameplayNames;
    // Stands in for the real pawns' context when a value is only displayed: it says who is AI and
    // who is human, but gives no hit zone, damage type or weapon, so bonuses that depend on those
    // have nothing to match.
    uint32 attacker = 0;
    uint32 target = 0;
    switch (hitKind)
    {
    case QWHK_AIvsAI: attacker = PawnConditionIsAI; target = PawnConditionIsAI; break;
    case QWHK_AIvsPlayer: attacker = PawnConditionIsAI; target = PawnConditionIsHuman; break;
    case QWHK_PlayerVsAI: attacker = PawnConditionIsHuman; target = PawnConditionIsAI; break;
    case QWHK_PlayerVsPlayer: attacker = PawnConditionIsHuman; target = PawnConditionIsHuman; break;
    // Hits on the environment and QWHK_None leave the context as it came in.
    default: return;
    }
    r_context.AddBitFieldValue(attacker, PawnConditions, Attacker);
    r_context.AddBitFieldValue(target, PawnConditions, Target);
}

float UQWeaponComponentDamage::GetDisplayDamage(const AActor* damagedActor, const UQGameplayAttributeComponent* attributes) const
{
    const int32 hitKind = GetHitKind(damagedActor);
    // Gives the value for display before any hit: base plus the weapon damage bonus from the
    // passed attributes. Pawn bonus, fall-off and criticals are left out, so a real hit can
    // differ. Without attributes the plain base is returned.
    float value = GetBaseDamageForHitKind(hitKind);
    if (!attributes) return value;
    QGameplayContextInformation context;
    BuildDisplayContext(hitKind, context);
    attributes->AdjustValueByAttributeQuery(QGameplayNames::WeaponDamageBonus, &context, value);
    return value;
}

float UQWeaponComponentDamage::GetDisplayStabilityDamage(const AActor* damagedActor, const UQGameplayAttributeComponent* attributes) const
{
    const int32 hitKind = GetHitKind(damagedActor);
    // Uses the setting alone and does not derive a value from plain damage as
    // CalculateStabilityDamage does, so an unset stability damage comes back negative.
    float value = GetBaseStabilityDamageForHitKind(hitKind);
    if (!attributes) return value;
    QGameplayContextInformation context;
    BuildDisplayContext(hitKind, context);
    attributes->AdjustValueByAttributeQuery(QGameplayNames::WeaponStabilityDamageBonus, &context, value);
    return value;
}

void UQWeaponComponentDamage::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    // A null component is reported by ensure and then skipped, leaving the attributes
    // unregistered.
    if (!ensure(attributeComponent)) return;
    using namespace QGameplayNames;
    // Each starts at 0, meaning no bonus. The pawn bonuses are not added here because they are
    // queried on the attacking pawn's component.
    for (const FName& name : {WeaponDamageBonus, WeaponStabilityDamageBonus, WeaponCritDamageChanceBonus, WeaponCritDamageModifierBonus})
        attributeComponent->AddAttribute(name, 0.0f);
}

void UQWeaponComponentDamage::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                                 const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    using namespace QGameplayNames;
    // Shown only when the item names no damage type of its own for the UI; without an item the
    // stat is left out.
    if (weaponItem && weaponItem->m_weaponUIDamageType.IsNone())
        r_stats.Add(FName("DamageTypeStat"), FText::FromName(GetDamageTypeDefaults()->m_rpgDamageType));

    // the card shows a player's hit on an AI
    QGameplayContextInformation context;
    context.AddBitFieldValue(PawnConditionIsHuman, PawnConditions, Attacker);
    context.AddBitFieldValue(PawnConditionIsAI, PawnConditions, Target);

    const FName damageStat("DamageStat");
    // A damage figure already in r_stats wins, so the order in which contributors fill the card
    // matters.
    if (!r_stats.Contains(damageStat))
    {
        float value = m_damagePlayerVsAI >= 0.0f ? m_damagePlayerVsAI : m_damage;
        if (attributeComponent) attributeComponent->AdjustValueByAttributeQuery(WeaponDamageBonus, &context, value);
        const UWorld* world = contextObject ? contextObject->GetWorld() : nullptr;
        const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
        int32 level = 0;
        // Level scaling comes after the bonus and needs both a game state and an item with a
        // level; otherwise the value stays unscaled. The clamp matters because a level of -1 cast
        // to uint32 would become 4294967295.
        if (gameState && weaponItem && weaponItem->GetItemLevel(level)) value = gameState->ScaleByLevel(value, static_cast<uint32>(FMath::Max(level, 0)), false);
        const int32 shown = RoundHalfUp(value);
        // A value that rounds below 1 gets no line: 0.4 is left out, 0.5 shows as 1.
        if (shown >= 1) r_stats.Add(damageStat, FText::FromString(FString::Printf("%d", shown)));
    }

    // The card has no attacking pawn, so the list holds the weapon's attributes at most, and an
    // attacker's own critical bonus does not show.
    TArray<UQGameplayAttributeComponent*> components;
    if (attributeComponent) components.Add(const_cast<UQGameplayAttributeComponent*>(attributeComponent));
    float chance = m_criticalHitChance;
    FQGameplayAttributeComponentList::QueryAttributeForValue(components, WeaponCritDamageChanceBonus, &context, chance);
    // Added even when the chance is 0, and rounded as a percentage: 0.125 becomes 12.5 and shows
    // as 13%.
    r_stats.Add(FName("CritChanceStat"), FText::FromString(FString::Printf("%d%%", RoundHalfUp(chance * 100.0f))));
}
