// The weapon mod on its own: the charge model (recharge over the weapon's attribute-adjusted time,
// use per enemy hit, top-ups, the charged threshold), attaching and detaching, the rarity adjective,
// the appearance materials and the card lines with their configuration placeholders.
#include "RKGame/Weapons/ModTestSupport.h"

#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Materials/Material.h"

// SetUp gives each test one server player and a weapon held by that player's pawn. Weapon
// attributes are changed through AddWeaponModifier() and mods come from AttachedMod(), so a test
// sees just the events that its own calls raise.
class QWeaponModificationTest : public FModNetTest
{
protected:
    void SetUp() override
    {
        FModNetTest::SetUp();
        StartServer(1);
        m_weapon = SpawnWeapon<AQTestModdableWeapon>(ServerPawn(0));
    }
    // A mod of the class made the way the moddable component makes one, attached to the weapon.
    UQTestMod* AttachedMod(UClass* cls = UQTestModCharged::StaticClass())
    {
        // The outer is the weapon's m_mods and not the weapon itself; a mod with no weapon yet
        // still finds its world through it.
        UQTestMod* mod = NewObject<UQTestMod>(m_weapon->m_mods, cls);
        mod->SetCurrentWeapon(m_weapon);
        // Attaching raises events of its own (an "attached" line and the refill's "charge 1.00
        // yes"). They are cleared here so that the counts in the tests start from zero.
        mod->m_events.Reset();
        return mod;
    }
    void AddWeaponModifier(const char* modifier)
    {
        // The modifier is filed under "Test", the name by which the attribute table below removes
        // it again. A negative result means the text was not accepted; the assertion then ends
        // this helper but not the test that called it.
        ASSERT_GE(m_weapon->m_gameplayAttributeComponent->AddAttributeModifier(FString(modifier), FName("Test")), 0) << modifier;
    }
    AQTestModdableWeapon* m_weapon = nullptr;
};

TEST_F(QWeaponModificationTest, AModWithoutRechargeTimeIsAlwaysFullAndCharged)
{
    // The barrel class has no recharge time, so adding, using and ticking all leave the charge at
    // 1 and raise no event.
    UQTestMod* mod = AttachedMod(UQTestModBarrel::StaticClass());
    mod->AddCharge(0.5f);
    mod->ConsumeCharge();
    mod->TickCharge(1.0f);
    EXPECT_FLOAT_EQ(mod->GetCurrentCharge(), 1.0f);
    EXPECT_TRUE(mod->IsCharged());
    EXPECT_TRUE(mod->m_events.IsEmpty());
}

TEST_F(QWeaponModificationTest, AModUsesItsChargeOnAHitAndRechargesOverItsTime)
{
    // The default class recharges in 10 seconds when no modifier is set, and the mod is full once
    // attached.
    UQTestMod* mod = AttachedMod();
    mod->ConsumeCharge();
    EXPECT_FLOAT_EQ(mod->GetCurrentCharge(), 0.0f);
    EXPECT_FALSE(mod->IsCharged());
    EXPECT_EQ(mod->m_events.Last(), "charge 0.00 no");
    // Five ticks of 1 s over 10 s give 5 / 10 = 0.5, still below the threshold of 1.
    for (int32 i = 0; i < 5; ++i) mod->TickCharge(1.0f);
    EXPECT_NEAR(mod->GetCurrentCharge(), 0.5f, 1e-5f);
    EXPECT_EQ(mod->Count("charge"), 6);  // every tick below full raises the event
    EXPECT_EQ(mod->Count("charge 0.50 no"), 1);
    for (int32 i = 0; i < 5; ++i) mod->TickCharge(1.0f);
    EXPECT_TRUE(mod->IsCharged());
    EXPECT_EQ(mod->m_events.Last(), "charge 1.00 yes");
    mod->TickCharge(1.0f);
    // The 11 events are one from ConsumeCharge() and ten from the ticks that filled the mod; the
    // eleventh tick finds it full.
    EXPECT_EQ(mod->Count("charge"), 11) << "a full mod raises nothing";
    // a top-up is amount / recharge time
    mod->ConsumeCharge();
    // 2.5 / 10 = 0.25, counted from the empty charge that the call above left.
    mod->AddCharge(2.5f);
    EXPECT_NEAR(mod->GetCurrentCharge(), 0.25f, 1e-5f);
}

TEST_F(QWeaponModificationTest, TheWeaponsAttributesShapeTheChargeModel)
{
    // Each modifier acts on a base of 10 s, threshold 1 and use 1. Threshold and use are held
    // within limits: 1 - 3 = -2 becomes 0, and 1 + 4 = 5 becomes 1. The recharge time is not: 10 -
    // 30 stays at -20.
    const struct
    {
        const char* Modifier;
        float RechargeTime;    // effective
        float Threshold;       // effective
        float UsePerHit;       // effective
    } cases[] = {
        {nullptr, 10.0f, 1.0f, 1.0f},
        {"AM(ModdableWeaponRechargeTime +10)", 20.0f, 1.0f, 1.0f},
        {"AM(ModdableWeaponRechargeTime -30)", -20.0f, 1.0f, 1.0f},
        {"AM(ModdableWeaponChargedThreshold -0.5)", 10.0f, 0.5f, 1.0f},
        {"AM(ModdableWeaponChargedThreshold -3)", 10.0f, 0.0f, 1.0f},     // clamped to 0
        {"AM(ModdableWeaponChargeUsedPerHit +4)", 10.0f, 1.0f, 1.0f},      // clamped to 1
        {"AM(ModdableWeaponChargeUsedPerHit -0.75)", 10.0f, 1.0f, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Modifier ? c.Modifier : "none");
        // The weapon is shared by all cases, so the last case's modifier has to go first or the
        // effects would add up.
        m_weapon->m_gameplayAttributeComponent->RemoveAttributeModifier(FName("Test"));
        if (c.Modifier) AddWeaponModifier(c.Modifier);
        // A new mod per case starts full, which the last check relies on: with a use of 0.25 the
        // charge goes from 1 to 0.75.
        UQTestMod* mod = AttachedMod();
        EXPECT_FLOAT_EQ(mod->GetEffectiveRechargeTime(), c.RechargeTime);
        EXPECT_FLOAT_EQ(mod->GetChargedThreshold(), c.Threshold);
        EXPECT_FLOAT_EQ(mod->GetChargeUsedPerHit(), c.UsePerHit);
        mod->ConsumeCharge();
        EXPECT_FLOAT_EQ(mod->GetCurrentCharge(), 1.0f - c.UsePerHit);
    }
}

TEST_F(QWeaponModificationTest, ANegativeRechargeTimeFillsAtOnceButTakesNoTopUp)
{
    // 10 - 30 leaves a recharge time of -20, which is different from having none: the charge can
    // still be used up.
    AddWeaponModifier("AM(ModdableWeaponRechargeTime -30)");
    UQTestMod* mod = AttachedMod();
    mod->ConsumeCharge();
    mod->AddCharge(5.0f);
    EXPECT_FLOAT_EQ(mod->GetCurrentCharge(), 0.0f);
    // Even a hundredth of a second fills the mod from 0 to 1; the length of the tick does not
    // matter here.
    mod->TickCharge(0.01f);
    EXPECT_FLOAT_EQ(mod->GetCurrentCharge(), 1.0f);
}

TEST_F(QWeaponModificationTest, AThresholdIsOnlyClampedForAModWithACharge)
{
    // Without a recharge time the threshold is returned as set. The charge stays at 1.0, and 1.0
    // is below 1.5, so the mod does not count as charged.
    UQTestMod* plain = AttachedMod(UQTestModBarrel::StaticClass());
    plain->m_chargedThreshold = 1.5f;
    EXPECT_FLOAT_EQ(plain->GetChargedThreshold(), 1.5f);
    EXPECT_FALSE(plain->IsCharged()) << "never charged, so never grants its feats";
    // With a recharge time 1.5 is cut to 1.0. A full charge of exactly 1.0 then counts as charged,
    // so reaching the threshold is enough.
    UQTestMod* charged = AttachedMod();
    charged->m_chargedThreshold = 1.5f;
    EXPECT_FLOAT_EQ(charged->GetChargedThreshold(), 1.0f);
    EXPECT_TRUE(charged->IsCharged());
}

TEST_F(QWeaponModificationTest, AttachingToAnotherWeaponRefillsAndDetachingKeepsTheCharge)
{
    UQTestMod* mod = AttachedMod();
    // The charge is spent first so that the refill on the other weapon can be told from a charge
    // that was simply kept.
    mod->ConsumeCharge();
    AQTestModdableWeapon* other = SpawnWeapon<AQTestModdableWeapon>(ServerPawn(0));
    mod->SetCurrentWeapon(other);
    EXPECT_FLOAT_EQ(mod->GetCurrentCharge(), 1.0f);
    // The order matters to listeners: the old weapon is left before the new one is joined, and the
    // refill is reported last. The first entry comes from ConsumeCharge() above.
    EXPECT_EQ(mod->m_events, (TArray<FString>{"charge 0.00 no", "detached " + m_weapon->GetName(), "attached " + other->GetName(), "charge 1.00 yes"}));
    mod->ConsumeCharge();
    mod->SetCurrentWeapon(nullptr);
    EXPECT_FLOAT_EQ(mod->GetCurrentCharge(), 0.0f);
    EXPECT_EQ(mod->GetCurrentWeapon(), nullptr);
    // Detaching a mod that has no weapon raises nothing. The two "detached" events are from the
    // move to the other weapon and from the first null.
    mod->SetCurrentWeapon(nullptr);
    EXPECT_EQ(mod->Count("detached"), 2);
}

TEST_F(QWeaponModificationTest, AModsWorldIsItsWeaponsOrItsOuters)
{
    // Made without AttachedMod() so that there is no current weapon and the world has to come
    // through the outer.
    UQTestMod* mod = NewObject<UQTestMod>(m_weapon->m_mods, UQTestModBarrel::StaticClass());
    EXPECT_EQ(mod->GetWorld(), ServerWorld());
    // The class default object and a mod in the transient package have no world behind them, so
    // callers must be ready for null.
    EXPECT_EQ(UQTestModBarrel::StaticClass()->GetDefaultObject()->GetWorld(), nullptr);
    EXPECT_EQ(NewObject<UQTestMod>(GetTransientPackage(), UQTestModBarrel::StaticClass())->GetWorld(), nullptr);
}

TEST_F(QWeaponModificationTest, TheAdjectiveIsTheRaritysPrefixElseTheFirst)
{
    UQTestMod* mod = AttachedMod(UQTestModBarrel::StaticClass());
    // With no prefixes listed the answer is an empty text.
    EXPECT_TRUE(mod->GetAdjective(QIR_Rare).IsEmpty());
    // The order of the entries counts: "Honed" goes in first and so becomes the answer for any
    // rarity without an entry, here rare and the unlisted level 99.
    for (const auto& [rarity, prefix] : {std::pair{QIR_Uncommon, "Honed"}, std::pair{QIR_Legendary, "Mythic"}})
    {
        FQItemRarityPrefixName& entry = mod->m_weaponNamePrefixes.Emplace_GetRef();
        entry.m_rarityLevel = rarity;
        entry.m_prefix = FText::FromString(prefix);
    }
    EXPECT_EQ(mod->GetAdjective(QIR_Legendary).ToString(), "Mythic");
    EXPECT_EQ(mod->GetAdjective(QIR_Rare).ToString(), "Honed");
    EXPECT_EQ(mod->GetAdjective(99).ToString(), "Honed");
    // an old single prefix becomes the common entry, once
    UQTestMod* old = AttachedMod(UQTestModBarrel::StaticClass());
    old->m_weaponNamePrefix = FText::FromString("Rusty");
    // The move creates the list entry and empties the old field, so the text is held in one place
    // afterwards.
    old->MoveWeaponNamePrefixIntoList();
    ASSERT_EQ(old->m_weaponNamePrefixes.Num(), 1);
    EXPECT_EQ(old->m_weaponNamePrefixes[0].m_rarityLevel, QIR_Common);
    EXPECT_EQ(old->GetAdjective(QIR_Common).ToString(), "Rusty");
    EXPECT_TRUE(old->m_weaponNamePrefix.IsEmpty());
}

TEST_F(QWeaponModificationTest, AppearanceMaterialsLeaveOutTheMissingOnes)
{
    UQTestMod* mod = AttachedMod(UQTestModBarrel::StaticClass());
    UMaterialInterface* red = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass(), FName("Red"));
    // Slot 0 is empty on purpose, and there is no slot 2 although three materials are asked for
    // below.
    mod->m_materials = {nullptr, red};
    TArray<UMaterialInterface*> materials;
    // A count of 0 asks for no material at all, so it adds nothing to the errors counted at the
    // end.
    mod->m_numAppearanceMaterials = 0;
    mod->GetMaterialsForAppearance(2, FName("Camo"), materials);
    EXPECT_TRUE(materials.IsEmpty());
    mod->m_numAppearanceMaterials = 3;
    mod->GetMaterialsForAppearance(2, FName("Camo"), materials);
    EXPECT_EQ(materials, (TArray<UMaterialInterface*>{red}));
    // Three materials were asked for and one came back; each of the two missing ones logs its own
    // error.
    EXPECT_EQ(m_log.Count("no material was specified by GetMaterialForAppearance for material", "LogQWeapon", ELogVerbosity::Error), 2);
}

TEST_F(QWeaponModificationTest, CardLinesTakeTheirPlaceholdersFromTheConfigurationValues)
{
    // Keys match whatever their case ("Damage" finds "damage"). A missing value leaves the bare
    // name, an unclosed brace leaves the line as it is, and a lone } is plain text. Lines are
    // joined by line breaks, also after text that was there before, and an empty line is kept.
    // Placeholders that lead back to themselves are cut off by the limit and show {A} again.
    const struct
    {
        TArray<FString> Lines;
        std::initializer_list<std::pair<const char*, const char*>> Configs;
        const char* Before;
        const char* Expected;
        const char* Warning;  // [opt] a warning the case logs
    } cases[] = {
        {{"Shock {Damage} damage"}, {{"damage", "12"}}, "", "Shock 12 damage", nullptr},
        {{"Burns for {Time}s"}, {}, "", "Burns for Times", "Missing config value Time"},
        {{"Broken {Damage text"}, {{"Damage", "12"}}, "", "Broken {Damage text", "badly formatted text (no matching }): Broken {Damage text"},
        {{"a } b {X}"}, {{"X", "1"}}, "", "a } b 1", nullptr},
        {{"{A}"}, {{"A", "{B}"}, {"B", "7"}}, "", "7", nullptr},   // values are expanded too
        {{"one", "", "two"}, {}, "old", "old\none\n\ntwo", nullptr},
        {{"Loop {A}"}, {{"A", "{A}"}}, "", "Loop {A}", "more than 32 placeholder replacements"},
        {{"Ping {A}"}, {{"A", "{B}"}, {"B", "{A}"}}, "", "Ping {A}", "more than 32 placeholder replacements"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Lines[0].GetStd());
        // A capture per case keeps the warnings of earlier cases out of the counts below.
        FLogCapture log;
        UQTestMod* mod = AttachedMod(UQTestModBarrel::StaticClass());
        for (const FString& line : c.Lines) mod->m_additionalWeaponStats.Add(FText::FromString(line));
        const FQInventoryWeaponMod record = Record(UQTestModBarrel::StaticClass(), "Barrel", c.Configs);
        FText text = FText::FromString(c.Before);
        mod->AppendAdditionalInfo(text, &record.m_featConfigs);
        EXPECT_EQ(text.ToString(), c.Expected);
        if (c.Warning)
        {
            EXPECT_EQ(log.Count(c.Warning, "LogQWeapon", ELogVerbosity::Warning), 1);
        }
        else
        {
            // Counted by the function's name, so a warning of any wording from it fails a case
            // that expects none.
            EXPECT_EQ(log.Count("UQWeaponModification::AppendAdditionalInfo", "LogQWeapon", ELogVerbosity::Warning), 0);
        }
    }
}

TEST_F(QWeaponModificationTest, CardLinesWithoutAGivenSetUseTheModsOwnRecord)
{
    UQTestMod* mod = AttachedMod(UQTestModBarrel::StaticClass());
    mod->m_additionalWeaponStats = {FText::FromString("+{Crit}% crit")};
    // With null passed below, the value for {Crit} is taken from this record.
    mod->m_modStats = Record(UQTestModBarrel::StaticClass(), "Barrel", {{"Crit", "15"}});
    FText text;
    mod->AppendAdditionalInfo(text, nullptr);
    // The second call appends to the first one's text on a new line. It finds {Crit} again because
    // filling in a line leaves the mod's own template as it was.
    mod->AppendAdditionalInfo(text, nullptr);
    EXPECT_EQ(text.ToString(), "+15% crit\n+15% crit");
}
