/*
 * Keeps a mod's charge, its tie to a weapon, and the materials and card texts it shows. Ticks,
 * feat top-ups, hits and the server's updates all meet in m_currentCharge, and each change is
 * reported through OnChargeChanged with a charged flag worked out afresh from the threshold. The
 * attached weapon supplies the attributes, the world and the mesh, so the same getters can answer
 * differently after SetCurrentWeapon. Card lines are expanded from feat configuration values, and
 * the names they need are gathered separately as hashes.
 */
#include "Weapons/Mods/QWeaponModification.h"

#include "Components/SkeletalMeshComponent.h"
#include "CoreUObject/Package.h"
#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Physics/HitResult.h"
#include "RKGameModule.h"
#include "RPG/QFeatConfigGeneration.h"
#include "RPG/QFeatsDataTableRow.h"
#include "Weapons/Components/QWeaponComponentModdable.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponModification, "/Script/RKGame", CLASS_None)

const FName UQWeaponModification::RechargeTimeAttribute("ModdableWeaponRechargeTime");
const FName UQWeaponModification::ChargedThresholdAttribute("ModdableWeaponChargedThreshold");
const FName UQWeaponModification::ChargeUsedPerHitAttribute("ModdableWeaponChargeUsedPerHit");

void UQWeaponModification::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponModification;
    c.Property("m_powerPointsTableRow", &T::m_powerPointsTableRow, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_compatibleSlotNames", &T::m_compatibleSlotNames, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_skeletalMesh", &T::m_skeletalMesh, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_targetSocketName", &T::m_targetSocketName, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_otherModSocketSuffix", &T::m_otherModSocketSuffix, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_addedFeats", &T::m_addedFeats, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_addToOwningPawnInstead", &T::m_addToOwningPawnInstead, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_numAppearanceMaterials", &T::m_numAppearanceMaterials, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_inventoryWeaponCategoryOverride", &T::m_inventoryWeaponCategoryOverride, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_additionalWeaponStats", &T::m_additionalWeaponStats, CPF_Edit | CPF_BlueprintReadOnly);
    // Registered without an edit flag: old assets can still load their single prefix, while
    // designers edit only the list below.
    c.Property("m_weaponNamePrefix", &T::m_weaponNamePrefix);
    c.Property("m_weaponNamePrefixes", &T::m_weaponNamePrefixes, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_moddedSlotName", &T::m_moddedSlotName);
    c.Property("m_rechargeTime", &T::m_rechargeTime, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_chargedThreshold", &T::m_chargedThreshold, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_chargeUsedPerHit", &T::m_chargeUsedPerHit, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_itemRarityConfigs", &T::m_itemRarityConfigs, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_modUIType", &T::m_modUIType, CPF_Edit | CPF_BlueprintVisible);
    // Transient, like the weapon pointer below: both describe one mounted object and must not be
    // saved with the designer's settings.
    c.Property("m_modStats", &T::m_modStats, CPF_Transient);
    c.Property("m_currentWeapon", &T::m_currentWeapon, CPF_Transient);
    c.Function("GetModMeshComponent", &T::GetModMeshComponent, FUNC_BlueprintCallable);
    c.Function("GetModRarity", &T::GetModRarity, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsCharged", &T::IsCharged, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.ScriptEvent("OnAttackHit");
    c.ScriptEvent("OnModAttached");
    c.ScriptEvent("OnModDetached");
    c.ScriptEvent("OnAttackStarted");
    c.ScriptEvent("OnAttackEnded");
    c.ScriptEvent("OnChargeChanged");
    c.ScriptEvent("OnTick");
    c.ScriptEvent("GetMaterialForAppearance");
}

// ---------------------------------------------------------------------------------------------
// charge

float UQWeaponModification::AdjustedFraction(float value, FName attribute) const
{
    // Without a charge model the designer's value stands as it is (a threshold above 1 never charges).
    if (m_rechargeTime == 0.0f || !m_currentWeapon) return value;
    // The query changes value in place. Without an attribute component the designer's value is
    // still clamped below.
    if (const UQGameplayAttributeComponent* attributes = m_currentWeapon->m_gameplayAttributeComponent)
        attributes->AdjustValueByAttributeQuery(attribute, nullptr, value);
    // The test is negated because every comparison with NaN is false; "value <= 0" would let NaN
    // through.
    if (!(value > 0.0f)) return 0.0f;  // also not a number
    return FMath::Min(value, 1.0f);
}

float UQWeaponModification::GetChargedThreshold() const
{
    return AdjustedFraction(m_chargedThreshold, ChargedThresholdAttribute);
}

float UQWeaponModification::GetChargeUsedPerHit() const
{
    return AdjustedFraction(m_chargeUsedPerHit, ChargeUsedPerHitAttribute);
}

float UQWeaponModification::GetEffectiveRechargeTime() const
{
    float value = m_rechargeTime;
    // A designer's zero skips the query, so no attribute can give a charge model to a mod that has
    // none. Unlike the two fractions, the result is not clamped, so callers must handle zero,
    // negative and NaN themselves.
    if (value != 0.0f && m_currentWeapon) m_currentWeapon->QueryAttribute(RechargeTimeAttribute, nullptr, value);
    return value;
}

void UQWeaponModification::TickCharge(float deltaTime)
{
    // A full mod stops here, so it raises no event per tick.
    if (m_currentCharge >= 1.0f) return;
    float rechargeTime = GetEffectiveRechargeTime();
    // Negative and NaN times become zero, which the next line treats as an instant refill instead
    // of dividing by it. Otherwise, with a recharge time of 4 seconds, a charge of 0.5 and a tick
    // of 0.1 seconds, the charge becomes 0.5 + 0.1 / 4 = 0.525.
    if (!(rechargeTime >= 0.0f)) rechargeTime = 0.0f;
    const float charge = rechargeTime > 0.0f ? FMath::Min(m_currentCharge + deltaTime / rechargeTime, 1.0f) : 1.0f;
    m_currentCharge = charge;
    OnChargeChanged(charge, charge >= GetChargedThreshold());
}

void UQWeaponModification::AddCharge(float amount)
{
    const float rechargeTime = GetEffectiveRechargeTime();
    // The amount counts in seconds of recharging: 2 on a recharge time of 8 adds 0.25. An
    // attribute that shortens the recharge time therefore makes the same top-up worth more. The
    // event below is raised even if the mod was already full.
    if (!(rechargeTime > 0.0f) || !FMath::IsFinite(amount)) return;
    m_currentCharge = FMath::Min(m_currentCharge + amount / rechargeTime, 1.0f);
    OnChargeChanged(m_currentCharge, m_currentCharge >= GetChargedThreshold());
}

void UQWeaponModification::ConsumeCharge()
{
    // The gate looks at the designer's values, while the amount taken is the attribute-adjusted
    // one. With 0.4 used per hit, a full charge goes to 0.6, then 0.2, then stops at 0 instead of
    // turning negative.
    if (m_chargeUsedPerHit <= 0.0f || m_rechargeTime <= 0.0f) return;
    m_currentCharge = FMath::Max(m_currentCharge - GetChargeUsedPerHit(), 0.0f);
    OnChargeChanged(m_currentCharge, m_currentCharge >= GetChargedThreshold());
}

void UQWeaponModification::SetChargeAmount(float charge)
{
    // A stored NaN would never reach the threshold and would differ from every later charge, so
    // the old charge is kept instead.
    if (!FMath::IsFinite(charge))
    {
        UE_LOG(LogQWeapon, Warning, "UQWeaponModification::SetChargeAmount: charge %f of %s is not a number; ignored", charge, *GetName());
        return;
    }
    const float previous = m_currentCharge;
    // Stored before the event is raised, so a handler that calls IsCharged or GetCurrentCharge
    // sees the new value.
    m_currentCharge = charge;
    if (charge != previous) OnChargeChanged(charge, charge >= GetChargedThreshold());
}

// ---------------------------------------------------------------------------------------------
// attachment

void UQWeaponModification::SetCurrentWeapon(AQWeapon* weapon)
{
    // Setting the same weapon again must do nothing, or it would refill the charge and repeat the
    // attach event.
    if (weapon == m_currentWeapon) return;
    // The old weapon is still current while this event runs, so a script can still reach its mesh
    // and world. Detaching to null leaves the charge as it was.
    if (AQWeapon* previous = m_currentWeapon) OnModDetached(previous);
    m_currentWeapon = weapon;
    if (!weapon) return;
    // Runs before the refill, so a handler here still reads the earlier charge; the full one is
    // announced by OnChargeChanged just after.
    OnModAttached(weapon);
    m_currentCharge = 1.0f;
    OnChargeChanged(1.0f, 1.0f >= GetChargedThreshold());
}

UWorld* UQWeaponModification::GetWorld() const
{
    if (m_currentWeapon) return m_currentWeapon->GetWorld();
    const UObject* outer = GetOuter();
    // Class default objects sit directly in a package, which belongs to no world.
    if (!outer || Cast<UPackage>(const_cast<UObject*>(outer))) return nullptr;
    return outer->GetWorld();
}

// ---------------------------------------------------------------------------------------------
// presentation

USkeletalMeshComponent* UQWeaponModification::GetModMeshComponent() const
{
    if (!m_currentWeapon) return nullptr;
    // An attached weapon must have a moddable component; one without it is a programming error,
    // not a case to fall back from.
    check(m_currentWeapon->m_moddableComponent && "No moddable component on the weapon we're attached to!");
    const FQS_WeaponModSlot* slot = m_currentWeapon->m_moddableComponent->FindSlotForMod(this);
    // A slot may have no mesh component of its own, and the mod may not be found in any slot; both
    // cases fall through to the weapon's mesh.
    if (slot && slot->m_meshComponent) return slot->m_meshComponent;
    return m_currentWeapon->m_mesh;
}

void QCollectAppearanceMaterials(const char* asker, const FString& ownerName, int32 count, int32 appearanceLevel, FName materialVariation,
                                 const std::function<UMaterialInterface*(int32)>& materialAt, TArray<UMaterialInterface*>& r_materials)
{
    // Materials are appended and the list is not cleared first. With a count of 3 and nothing for
    // index 1, the materials of 0 and 2 end up next to each other.
    for (int32 index = 0; index < count; ++index)
    {
        if (UMaterialInterface* material = materialAt(index))
        {
            r_materials.Add(material);
            continue;
        }
        UE_LOG(LogQWeapon, Error, "%s %s has material variation %s for level %d but no material was specified by GetMaterialForAppearance for material %d",
               asker, *ownerName, *materialVariation.ToString(), appearanceLevel, index);
    }
}

void UQWeaponModification::GetMaterialsForAppearance(int32 appearanceLevel, FName materialVariation, TArray<UMaterialInterface*>& r_materials) const
{
    // The native GetMaterialForAppearance returns null, so a mod that does not override it logs
    // one error per index and adds nothing.
    QCollectAppearanceMaterials(
        "UQWeaponModification::GetMaterialsForAppearance: Mod", GetName(), m_numAppearanceMaterials, appearanceLevel, materialVariation,
        [this, appearanceLevel, materialVariation](int32 index) { return GetMaterialForAppearance(appearanceLevel, materialVariation, index); }, r_materials);
}

FText UQWeaponModification::GetAdjective(int32 rarity) const
{
    for (const FQItemRarityPrefixName& entry : m_weaponNamePrefixes)
    {
        // The first match wins when a rarity is listed twice. Entry order also matters because the
        // first entry is the fallback.
        if (static_cast<int32>(entry.m_rarityLevel) == rarity) return entry.m_prefix;
    }
    return m_weaponNamePrefixes.IsEmpty() ? FText::GetEmpty() : m_weaponNamePrefixes[0].m_prefix;
}

void UQWeaponModification::MoveWeaponNamePrefixIntoList()
{
    // An existing list is never overwritten, and a second call finds nothing to move. GetAdjective
    // reads only the list, and its fallback lets this one entry serve every rarity.
    if (!m_weaponNamePrefixes.IsEmpty() || m_weaponNamePrefix.IsEmpty()) return;
    FQItemRarityPrefixName& entry = m_weaponNamePrefixes.Emplace_GetRef();
    entry.m_rarityLevel = QIR_Common;
    entry.m_prefix = m_weaponNamePrefix;
    m_weaponNamePrefix = FText::GetEmpty();
}

FString UQWeaponModification::ExpandPlaceholders(const FString& line, const FQS_FeatConfigSet& configs) const
{
    FString text = line;
    // Each pass starts again at the beginning, so a value may itself hold placeholders; the bound
    // stops values that name themselves.
    for (int32 replacements = 0;; ++replacements)
    {
        const int32 open = text.Find("{");
        if (open == INDEX_NONE) break;
        // The search starts after the opening brace, so a stray closing brace earlier in the line
        // is ignored.
        const int32 close = text.Find("}", ESearchCase::CaseSensitive, ESearchDir::FromStart, open + 1);
        if (close == INDEX_NONE)
        {
            UE_LOG(LogQWeapon, Warning, "UQWeaponModification::AppendAdditionalInfo: badly formatted text (no matching }): %s for %s", *text, *GetName());
            break;
        }
        // Checked only once another complete placeholder is found, so a line needing exactly the
        // maximum number of replacements finishes without a warning.
        if (replacements >= MaxPlaceholderReplacementsPerLine)
        {
            UE_LOG(LogQWeapon, Warning, "UQWeaponModification::AppendAdditionalInfo: more than %d placeholder replacements in %s for %s; kept as it stands",
                   MaxPlaceholderReplacementsPerLine, *line, *GetName());
            break;
        }
        const FString name = text.Mid(open + 1, close - open - 1);
        const int32 index = configs.FindConfigIndex(name);
        // An unknown name is shown without its braces, which also keeps the next pass from finding
        // the same placeholder again.
        FString value = name;
        if (index != INDEX_NONE)
            value = configs.m_configs[index].m_configValue;
        else
            UE_LOG(LogQWeapon, Warning, "UQWeaponModification::AppendAdditionalInfo: Missing config value %s for %s", *name, *GetName());
        // For "Deals {Dmg} damage" with Dmg set to 25, open is 6 and close is 10; the text before
        // 6, the value and the text from 11 on join into "Deals 25 damage".
        text = text.Left(open) + value + text.Mid(close + 1);
    }
    return text;
}

void UQWeaponModification::AppendAdditionalInfo(FText& r_text, const FQS_FeatConfigSet* configs) const
{
    const FQS_FeatConfigSet& values = configs ? *configs : m_modStats.m_featConfigs;
    FString text = r_text.ToString();
    for (const FText& line : m_additionalWeaponStats)
    {
        // Tests the text built so far, so a first line that expands to nothing leaves no blank
        // line at the top.
        if (!text.IsEmpty()) text += "\n";
        text += ExpandPlaceholders(line.ToString(), values);
    }
    r_text = FText::FromString(text);
}

void UQWeaponModification::GetExpectedFeatConfigNames(const TArray<UQDataTable*>& featTables, TSet<uint32>& r_hashes) const
{
    for (const FName& feat : m_addedFeats)
    {
        // A feat missing from the tables is logged and skipped; the remaining feats and lines
        // still count.
        if (const FQS_FeatsDataTableRow* row = FQS_FeatsDataTableRow::GetByName(feat, featTables)) FQFeatConfigGeneration::ExtractConfigNames(*row, r_hashes, featTables);
        else UE_LOG(LogQWeapon, Warning, "UQWeaponModification::GetExpectedFeatConfigNames: can't find feat %s on weapon %s", *feat.ToString(), *GetName());
    }
    // The lines are read unexpanded, so a placeholder that appears only inside a configuration
    // value is not seen here. Names shared by several lines or feats collapse in the set.
    for (const FText& line : m_additionalWeaponStats) FQFeatConfigGeneration::ExtractConfigHashes(line.ToString(), r_hashes);
}
