// The damage formula of weapon hits: the base by who hits whom, the weapon's and the pawn's bonuses,
// the hit zone, the fall-off curve and the critical roll on a seeded generator; the stability damage,
// the card values, the damage event's type, and a hit on the server that reaches the victim's health
// and the attacker's floating number.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Engine/Curves/CurveFloat.h"
#include "GUI/HUD/QHUD.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Weapons/QPointDamageEvent.h"

#include <limits>

namespace
{
// The damage type for the stability cases. Its scaling of 0.5 differs from 1, so a result such as
// 25 x 0.5 = 12.5 shows that the scaling was applied and not just the damage handed through.
class UQTestStabilityDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestStabilityDamageType, UQDamageType)
public:
    explicit UQTestStabilityDamageType(const FObjectInitializer& init) : Super(init)
    {
        m_stabilityDamageScaling = 0.5f;
        m_rpgDamageType = FName("Shaking");
    }
};

// The seed after which the first draw of the process generator is exactly 0.
constexpr int32 SeedDrawingZero = 20057;
}
IMPLEMENT_CLASS(UQTestStabilityDamageType, "/Script/RKGameTests", CLASS_None)

class QWeaponComponentDamageTest : public FWeaponNetTest
{
protected:
    // Nobody stands for a weapon without a holder: Holder() answers null for it, so tests that
    // reach through the holder, as the bonus test does, can't use it in their tables.
    enum class EAttacker { Player, AIWithRow, AIWithoutRow, Nobody };
    enum class EVictim { AI, Player, Prop };

    void SetUp() override
    {
        // The base fixture comes first, then the server with its two players: pawn 0 is the
        // attacker in these tests and pawn 1 the player who gets hit. The spawns below need that
        // server running.
        FWeaponNetTest::SetUp();
        StartServer(2);
        // Three values that differ from each other and from the weapon's own 25, 10 and 20, so a
        // wrongly chosen source shows up in the result. They are filled in before the row's
        // address goes to the spawn call.
        m_row.m_damageAIvsAI = 7.0f;
        m_row.m_damageAIvsPlayer = 8.0f;
        m_row.m_damageAIvsEnv = 9.0f;
        m_aiWithRow = SpawnAIWithRow(&m_row, FVector(900.0f, 0.0f, 100.0f));
        m_aiWithoutRow = SpawnAIWithRow(nullptr, FVector(900.0f, 300.0f, 100.0f));
        m_victimAI = SpawnVictim();
        m_prop = SpawnProp();
    }
    AQPawn* Holder(EAttacker attacker) const
    {
        switch (attacker)
        {
        case EAttacker::Player: return ServerPawn(0);
        case EAttacker::AIWithRow: return m_aiWithRow;
        case EAttacker::AIWithoutRow: return m_aiWithoutRow;
        default: return nullptr;
        }
    }
    // Prop is reached through the default branch, so a new EVictim value without a case of its own
    // would silently hit the prop.
    AActor* Victim(EVictim victim) const
    {
        switch (victim)
        {
        case EVictim::AI: return m_victimAI;
        case EVictim::Player: return ServerPawn(1);
        default: return m_prop;
        }
    }
    // A negative handle means the modifier text was not accepted. The ASSERT leaves only this
    // helper: the test is marked as failed but runs on. Modifiers go in under the one name "Test",
    // which lets a single removal by that name take them all off again.
    static void AddModifier(UQGameplayAttributeComponent* attributes, const char* modifier)
    {
        ASSERT_GE(attributes->AddAttributeModifier(FString(modifier), FName("Test")), 0) << modifier;
    }
    // Keys are pairs of time and value; for the fall-off curve the time is the damage ratio and
    // the value the factor on the damage.
    UCurveFloat* MakeCurve(std::initializer_list<std::pair<float, float>> keys)
    {
        UCurveFloat* curve = NewObject<UCurveFloat>(ServerWorld());
        for (const auto& key : keys) curve->FloatCurve.AddKey(key.first, key.second);
        return curve;
    }

    // The AI pawn is spawned with a pointer to this row, so it is a member and not a local of
    // SetUp: it has to stay valid while the tests run.
    FQS_CharacterDataTableRow m_row;
    AQPawnAI* m_aiWithRow = nullptr;
    AQPawnAI* m_aiWithoutRow = nullptr;
    AQTestDamagePawn* m_victimAI = nullptr;
    AActor* m_prop = nullptr;
};

TEST_F(QWeaponComponentDamageTest, TheBaseDamageIsChosenByWhoHitsWhom)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct FCase
    {
        const char* Name;
        EAttacker Attacker;
        EVictim Victim;
        // Below 0 means no external value was given. 0 itself is a real value, so a check for
        // "greater than 0" in the formula would break the first case.
        float External;
        float PlayerVsAI;  // the setting for the case
        // Checked apart from the damage because several kinds end in the same number: a prop hit,
        // an AI without a row and an unheld weapon all give 20.
        int32 HitKind;
        float Expected;
    };
    // Order of choice: an external value of 0 or more, then the setting for the kind of hit (for
    // an AI, its character row), then the weapon's base of 20. An unset -1 and a NaN both count as
    // no setting. Rows of other kinds keep 25 in the player-on-AI setting to show that it does not
    // leak into them.
    const FCase cases[] = {
        {"an external 0 is used", EAttacker::Player, EVictim::AI, 0.0f, 25.0f, QWHK_PlayerVsAI, 0.0f},
        {"an external value is used as it is", EAttacker::Player, EVictim::AI, 12.0f, 25.0f, QWHK_PlayerVsAI, 12.0f},
        {"a negative external value lets the player-on-AI setting choose", EAttacker::Player, EVictim::AI, -1.0f, 25.0f, QWHK_PlayerVsAI, 25.0f},
        {"an unset player-on-AI setting falls back to the base", EAttacker::Player, EVictim::AI, -1.0f, -1.0f, QWHK_PlayerVsAI, 20.0f},
        {"a setting that is not a number falls back to the base", EAttacker::Player, EVictim::AI, -1.0f, NaN, QWHK_PlayerVsAI, 20.0f},
        {"player on player", EAttacker::Player, EVictim::Player, -1.0f, 25.0f, QWHK_PlayerVsPlayer, 10.0f},
        {"player on a prop", EAttacker::Player, EVictim::Prop, -1.0f, 25.0f, QWHK_PlayerVsEnvironment, 20.0f},
        {"AI on player: the character's own value", EAttacker::AIWithRow, EVictim::Player, -1.0f, 25.0f, QWHK_AIvsPlayer, 8.0f},
        {"AI on AI", EAttacker::AIWithRow, EVictim::AI, -1.0f, 25.0f, QWHK_AIvsAI, 7.0f},
        {"AI on a prop", EAttacker::AIWithRow, EVictim::Prop, -1.0f, 25.0f, QWHK_AIvsEnvironment, 9.0f},
        {"an AI without character data falls back to the base", EAttacker::AIWithoutRow, EVictim::Player, -1.0f, 25.0f, QWHK_AIvsPlayer, 20.0f},
        {"a weapon nobody holds hits as neither side", EAttacker::Nobody, EVictim::AI, -1.0f, 25.0f, QWHK_None, 20.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new weapon for each case, since the next line changes its settings; it is destroyed at
        // the end of the pass.
        AQTestDamageWeapon* weapon = SpawnWeapon<AQTestDamageWeapon>(Holder(c.Attacker));
        weapon->m_damageSettings->m_damagePlayerVsAI = c.PlayerVsAI;
        EXPECT_EQ(weapon->m_damageSettings->GetHitKind(Victim(c.Victim)), c.HitKind);
        // The remaining arguments are kept neutral: the bone "Spine" belongs to no body part,
        // criticals are not allowed, and the ratio of 0.5 changes nothing while the weapon has no
        // fall-off curve.
        const FQWeaponDamageResult result =
            weapon->m_damageSettings->CalculateDamage(c.External, 0.5f, Holder(c.Attacker), Victim(c.Victim), FName("Spine"), false, nullptr);
        EXPECT_FLOAT_EQ(result.Damage, c.Expected);
        EXPECT_FALSE(result.Critical);
        weapon->Destroy();
    }
}

TEST_F(QWeaponComponentDamageTest, BonusesOfTheWeaponAndThePawnAddUpByTheirParts)
{
    struct FCase
    {
        const char* Name;
        EAttacker Attacker;
        // An initializer_list does not own its strings' array. The arrays live as long as the
        // table because FCase is an aggregate initialised with braces; giving it a constructor
        // would leave these lists dangling.
        std::initializer_list<const char*> WeaponModifiers;
        std::initializer_list<const char*> PawnModifiers;
        const char* Bone;
        float Expected;
    };
    // A plain number is added to the base, "%" parts are summed into one factor and "%%" parts
    // into a second, across weapon and pawn. The mixed case gives 30 x 1.7 x 1.2 = 61.2;
    // multiplying each bonus separately would give 30 x 1.5 x 1.2 x 1.1 x 1.1 = 65.34 instead. The
    // conditional modifiers use +100%, so a met condition doubles 25 to 50 and an unmet one leaves
    // it.
    const FCase cases[] = {
        {"no modifier leaves the base", EAttacker::Player, {}, {}, "Spine", 25.0f},
        {"the weapon's primary percent", EAttacker::Player, {"AM(WeaponDamageBonus +50%)"}, {}, "Spine", 37.5f},
        // (A + B) x (1 + 0.5 + 0.2) x (1 + 0.1 + 0.1)
        {"both sides' parts add up", EAttacker::Player, {"AM(WeaponDamageBonus +50%)", "AM(WeaponDamageBonus +10%%)"},
         {"AM(PawnDamageBonus +5)", "AM(PawnDamageBonus +20%)", "AM(PawnDamageBonus +10%%)"}, "Spine", (5.0f + 25.0f) * 1.7f * 1.2f},
        {"an AI's weapon gets no weapon bonus, its pawn's bonus counts", EAttacker::AIWithRow, {"AM(WeaponDamageBonus +50%)"}, {"AM(PawnDamageBonus +2)"},
         "Spine", 7.0f + 2.0f},
        {"a head hit meets the hit-zone condition", EAttacker::Player, {"AM(WeaponDamageBonus +100% | CC(HitZones&Head))"}, {}, "Head", 50.0f},
        {"an arm hit does not", EAttacker::Player, {"AM(WeaponDamageBonus +100% | CC(HitZones&Head))"}, {}, "Hand_L", 25.0f},
        {"the hand is part of the left arm", EAttacker::Player, {"AM(WeaponDamageBonus +100% | CC(HitZones&LeftArm))"}, {}, "Hand_L", 50.0f},
        {"a bone of no body part has no hit zone", EAttacker::Player, {"AM(WeaponDamageBonus +100% | CC(HitZones&Torso))"}, {}, "Spine", 25.0f},
        {"the target's conditions are in the context", EAttacker::Player, {"AM(WeaponDamageBonus +100% | CC(PawnConditions&Target&IsAI))"}, {}, "Spine", 50.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQPawn* holder = Holder(c.Attacker);
        AQTestDamageWeapon* weapon = SpawnWeapon<AQTestDamageWeapon>(holder);
        for (const char* modifier : c.WeaponModifiers) AddModifier(weapon->m_gameplayAttributeComponent, modifier);
        for (const char* modifier : c.PawnModifiers) AddModifier(holder->GetGameplayAttributeComponent(), modifier);
        const FQWeaponDamageResult result = weapon->m_damageSettings->CalculateDamage(-1.0f, 0.5f, holder, m_victimAI, FName(c.Bone), false, nullptr);
        // Compared with a tolerance, since several float factors are multiplied and their rounding
        // may differ from that of the expected expression.
        EXPECT_NEAR(result.Damage, c.Expected, 1e-4f);
        // The pawn outlives the case, unlike the weapon, so its modifiers have to come off here or
        // the next case would start with them.
        holder->GetGameplayAttributeComponent()->RemoveAttributeModifier(FName("Test"));
        weapon->Destroy();
    }
}

TEST_F(QWeaponComponentDamageTest, AnAttributeAComponentDoesNotKnowAddsNothing)
{
    // a pawn whose attribute component knows no attribute at all
    AQPawn* holder = ServerPawn(0);
    // A second component beside the pawn's usual one. The pawn's pointer is turned to it before
    // the weapon is spawned, and the later calculations find no known attribute on the pawn's
    // side.
    UQGameplayAttributeComponent* bare = NewObject<UQGameplayAttributeComponent>(holder, UQGameplayAttributeComponent::StaticClass(), FName("Bare"));
    bare->RegisterComponent();
    holder->m_gameplayAttribComponent = bare;
    AQTestDamageWeapon* weapon = SpawnWeapon<AQTestDamageWeapon>(holder);
    const FQWeaponDamageResult result = weapon->m_damageSettings->CalculateDamage(-1.0f, 0.5f, holder, m_victimAI, FName("Spine"), false, nullptr);
    EXPECT_FLOAT_EQ(result.Damage, 25.0f);  // not 25 x 1.01 x 1.01
    // The external 4 comes back unchanged, so the stability path also treats an unknown attribute
    // as no bonus.
    EXPECT_FLOAT_EQ(weapon->m_damageSettings->CalculateStabilityDamage(4.0f, 0.5f, holder, m_victimAI), 4.0f);
}

TEST_F(QWeaponComponentDamageTest, TheFallOffCurveScalesByTheDamageRatio)
{
    AQTestDamageWeapon* weapon = SpawnWeapon<AQTestDamageWeapon>(ServerPawn(0));
    // Between the keys the factor is interpolated linearly: ratio 0.5 gives 0.75, and 25 x 0.75 =
    // 18.75. Outside them the nearest key holds, so 3 still gives 0.5 and -1 gives 1: a ratio out
    // of range neither raises the damage nor turns it negative.
    weapon->m_damageSettings->m_damageFallOffCurve = MakeCurve({{0.0f, 1.0f}, {1.0f, 0.5f}});
    const struct
    {
        float Ratio;
        float Expected;
    } cases[] = {{0.0f, 25.0f}, {0.5f, 18.75f}, {1.0f, 12.5f}, {3.0f, 12.5f}, {-1.0f, 25.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Ratio);
        EXPECT_FLOAT_EQ(weapon->m_damageSettings->CalculateDamage(-1.0f, c.Ratio, ServerPawn(0), m_victimAI, FName("Spine"), false, nullptr).Damage,
                        c.Expected);
    }
}

TEST_F(QWeaponComponentDamageTest, TheCriticalRollComparesTheChanceWithASeededDraw)
{
    struct FCase
    {
        const char* Name;
        // The chance is a fraction, and the hit is critical when the draw is at or below it. Seed
        // 1 draws about 0.00125, which lies between the 0.001 and 0.002 of the table.
        float Chance;
        int32 Seed;  // seed 1 draws 41 / 32767 first
        bool AllowCritical;
        EVictim Victim;
        std::initializer_list<const char*> WeaponModifiers;
        bool ExpectCritical;
        float ExpectedDamage;
    };
    // The multiplier is 1.5 without bonuses. The crit attributes are added, not multiplied: the
    // chance goes from 0 to 1 and the multiplier from 1.5 to 2.5, so 25 becomes 62.5. The chance
    // of 0 with a draw of exactly 0 pins the comparison as "at or below"; a strict one would fail
    // there.
    const FCase cases[] = {
        {"a chance of 1 always crits", 1.0f, 1, true, EVictim::AI, {}, true, 25.0f * 1.5f},
        {"a chance below the draw does not", 0.001f, 1, true, EVictim::AI, {}, false, 25.0f},
        {"a chance at or above the draw does", 0.002f, 1, true, EVictim::AI, {}, true, 37.5f},
        {"a chance of 0 misses a draw above 0", 0.0f, 1, true, EVictim::AI, {}, false, 25.0f},
        {"a chance of 0 crits on a draw of exactly 0", 0.0f, SeedDrawingZero, true, EVictim::AI, {}, true, 37.5f},
        {"no roll when not allowed", 1.0f, 1, false, EVictim::AI, {}, false, 25.0f},
        {"a prop is never hit critically", 1.0f, 1, true, EVictim::Prop, {}, false, 20.0f},
        {"the weapon's crit attributes raise chance and multiplier", 0.0f, 1, true, EVictim::AI,
         {"AM(WeaponCritDamageChanceBonus +1)", "AM(WeaponCritDamageModifierBonus +1)"}, true, 25.0f * 2.5f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestDamageWeapon* weapon = SpawnWeapon<AQTestDamageWeapon>(ServerPawn(0));
        weapon->m_damageSettings->m_criticalHitChance = c.Chance;
        for (const char* modifier : c.WeaponModifiers) AddModifier(weapon->m_gameplayAttributeComponent, modifier);
        // Seeded right before the calculation and after the spawn and the modifiers: the generator
        // is shared by the whole process, so any draw in between would shift the one the roll
        // gets.
        FMath::RandInit(c.Seed);
        const FQWeaponDamageResult result =
            weapon->m_damageSettings->CalculateDamage(-1.0f, 0.5f, ServerPawn(0), Victim(c.Victim), FName("Spine"), c.AllowCritical, nullptr);
        EXPECT_EQ(result.Critical, c.ExpectCritical);
        EXPECT_FLOAT_EQ(result.Damage, c.ExpectedDamage);
        weapon->Destroy();
    }
}

TEST_F(QWeaponComponentDamageTest, TheDamageTraceOfTheVictimShowsTheSteps)
{
    AQTestDamageWeapon* weapon = SpawnWeapon<AQTestDamageWeapon>(ServerPawn(0));
    AddModifier(weapon->m_gameplayAttributeComponent, "AM(WeaponDamageBonus +50%)");
    // A chance of 1 makes the critical step certain without a seed, so its line has to appear in
    // the trace.
    weapon->m_damageSettings->m_criticalHitChance = 1.0f;
    m_victimAI->AppendDamageDebugText(FString(), true);
    // The result is dropped on purpose: the call is made for the text it leaves on the victim.
    weapon->m_damageSettings->CalculateDamage(-1.0f, 0.5f, ServerPawn(0), m_victimAI, FName("Head"), true, nullptr);
    const FString& trace = m_victimAI->GetDamageDebugText();
    // The match is literal, down to the space before a line break, so a change to the trace's
    // format has to be made here too. The first part shows the 25 before bonuses and the -1 that
    // stands for no external value.
    EXPECT_TRUE(trace.Contains(FString::Printf("Dmg Causer: %s \n- Damage: 25.000\n   ExternalBaseDamage: -1.000 bone: Head\n", *ServerPawn(0)->GetName())))
        << *trace;
    // 25 x 1.5 = 37.5 is the value before the critical step, which is traced after it with its own
    // multiplier.
    EXPECT_TRUE(trace.Contains("- Damage After Boni: 37.500 \n   Percentage Bonus Prim: 1.500 \n")) << *trace;
    EXPECT_TRUE(trace.Contains("- Critical hit applied: multiplier 1.500000")) << *trace;
}

TEST_F(QWeaponComponentDamageTest, StabilityDamageComesFromItsSettingsOrTheDamageTimesTheTypesScaling)
{
    struct FCase
    {
        const char* Name;
        EAttacker Attacker;
        float External;
        float PlayerVsAI;  // m_stabilityDamagePlayerVsAI
        float Base;        // m_stabilityDamage
        std::initializer_list<const char*> WeaponModifiers;
        float Expected;
    };
    // The order is external value, setting for the kind of hit, base setting, and last the hit's
    // damage times the type's scaling; -1 marks a setting as unset. In the AI case the row's 7
    // gives 7 x 0.5 = 3.5, and the weapon's +100% doubles it to 7, although an AI gets no weapon
    // bonus on its normal damage.
    const FCase cases[] = {
        {"all settings unset: the damage times the type's scaling", EAttacker::Player, -1.0f, -1.0f, -1.0f, {}, 25.0f * 0.5f},
        {"the player-on-AI setting", EAttacker::Player, -1.0f, 40.0f, -1.0f, {}, 40.0f},
        {"the base setting stands in for an unset kind", EAttacker::Player, -1.0f, -1.0f, 30.0f, {}, 30.0f},
        {"an external value is used as it is", EAttacker::Player, 5.0f, 40.0f, -1.0f, {}, 5.0f},
        {"the weapon's stability bonus counts for an AI too", EAttacker::AIWithRow, -1.0f, -1.0f, -1.0f, {"AM(WeaponStabilityDamageBonus +100%)"},
         7.0f * 0.5f * 2.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestDamageWeapon* weapon = SpawnWeapon<AQTestDamageWeapon>(Holder(c.Attacker));
        UQWeaponComponentDamage* damage = weapon->m_damageSettings;
        // Set for every case, but its scaling matters only where the external value and both
        // settings are unset.
        damage->m_damageType = UQTestStabilityDamageType::StaticClass();
        damage->m_stabilityDamagePlayerVsAI = c.PlayerVsAI;
        damage->m_stabilityDamage = c.Base;
        for (const char* modifier : c.WeaponModifiers) AddModifier(weapon->m_gameplayAttributeComponent, modifier);
        EXPECT_FLOAT_EQ(damage->CalculateStabilityDamage(c.External, 0.5f, Holder(c.Attacker), m_victimAI), c.Expected);
        weapon->Destroy();
    }
}

TEST_F(QWeaponComponentDamageTest, CardsShowAPlayersHitOnAnAIWithoutRandomness)
{
    AQTestDamageWeapon* weapon = SpawnWeapon<AQTestDamageWeapon>(ServerPawn(0));
    UQWeaponComponentDamage* damage = weapon->m_damageSettings;
    // Small but not 0, so the card has a chance to print as 5% while the displayed damage has to
    // stay free of any critical roll.
    damage->m_criticalHitChance = 0.05f;
    AddModifier(weapon->m_gameplayAttributeComponent, "AM(WeaponDamageBonus +100% | CC(PawnConditions&Target&IsAI))");
    // Without a target the card assumes an AI, which gives the player-on-AI 25. Without attributes
    // the modifier is left out; with them, the assumed target also meets the IsAI condition and
    // doubles the value to 50.
    EXPECT_FLOAT_EQ(damage->GetDisplayDamage(nullptr, nullptr), 25.0f);
    EXPECT_FLOAT_EQ(damage->GetDisplayDamage(nullptr, weapon->m_gameplayAttributeComponent), 50.0f);
    EXPECT_FLOAT_EQ(damage->GetDisplayDamage(ServerPawn(1), weapon->m_gameplayAttributeComponent), 10.0f);  // a player target is no AI

    UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(ServerPawn(0));
    // Level and rarity scaling applies to the card through the item, so the flag and the level are
    // set before the weapon receives it.
    item->m_hasLevelsAndRarity = true;
    item->m_weaponLevel = 2;
    ServerGameState()->m_levelScalingFactor = 1.5f;
    weapon->SetInventoryItem(item);
    const FQWeaponCardStatMap card = weapon->GetWeaponCardStats(true, weapon);
    // Stops the test before the entry is read if the card has no damage value.
    ASSERT_TRUE(card.Contains(FName("DamageStat")));
    EXPECT_EQ(card[FName("DamageStat")].ToString(), FString("113"));  // 50 x 1.5^2 = 112.5, halves up
    EXPECT_EQ(card[FName("CritChanceStat")].ToString(), FString("5%"));
    EXPECT_EQ(card[FName("DamageTypeStat")].ToString(), FString("SomeDamage"));
    EXPECT_FALSE(card.Contains(FName("ScopeZoomStat")));  // a dedicated server has no local camera
}

TEST_F(QWeaponComponentDamageTest, TheWeaponsDamageEventAnswersForItsOwnAndThePointAndPlainTypes)
{
    const FQPointDamageEvent event(10.0f, FHitResult(), FVector(1.0f, 0.0f, 0.0f), UQTestBluntDamageType::StaticClass());
    // The event answers for its own id and those of its base types. Engine code asks this before
    // it casts a damage event to the point type, so a wrong yes for the radial type would lead to
    // a cast to an unrelated struct.
    const struct
    {
        int32 Id;
        bool Expected;
    } cases[] = {{FQPointDamageEvent::ClassID, true}, {FDamageEvent::ClassID, true}, {FPointDamageEvent::ClassID, true}, {FRadialDamageEvent::ClassID, false}};
    EXPECT_EQ(FQPointDamageEvent::ClassID, 10);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(event.IsOfType(c.Id), c.Expected);
    }
}

TEST_F(QWeaponComponentDamageTest, AHitOnTheServerLowersTheVictimsHealthAndShowsTheAttackerACriticalNumber)
{
    // The HUD has to exist on the attacker's client before the hit, as the number is looked up
    // there. The _Implementation is called directly, so it runs on the client's controller without
    // a server call.
    ClientController(0)->ClientSetHUD_Implementation(AQHUD::StaticClass());
    TickFrames(3);
    // no level scaling: the number is the formula's
    ServerGameState()->m_levelScalingFactor = 1.0f;
    ServerGameState()->m_levelScalingFactorAI = 1.0f;
    AQTestDamageWeapon* weapon = SpawnWeapon<AQTestDamageWeapon>(ServerPawn(0));
    weapon->m_damageSettings->m_criticalHitChance = 1.0f;
    // Read before the hit, so the check is on the loss and does not depend on the victim's
    // starting health.
    const float before = m_victimAI->GetHealth();
    const FQWeaponDamageResult result = weapon->m_damageSettings->CalculateDamage(-1.0f, 0.5f, ServerPawn(0), m_victimAI, FName("Spine"), true, nullptr);
    ASSERT_TRUE(result.Critical);
    FHitResult hit;
    hit.BoneName = FName("Spine");
    hit.Location = m_victimAI->GetActorLocation();
    FQPointDamageEvent event(result.Damage, hit, FVector(1.0f, 0.0f, 0.0f), weapon->m_damageSettings->m_damageType);
    // The constructor does not take the critical flag, so it is carried over from the result by
    // hand; the type of the floating number checked at the end follows from this hit being
    // critical.
    event.m_isCritical = result.Critical;
    m_victimAI->TakeDamage(result.Damage, event, ServerPlayer(0), weapon);
    // The health loses the exact 25 x 1.5 = 37.5; rounding to whole points is for the shown number
    // only.
    EXPECT_FLOAT_EQ(m_victimAI->GetHealth(), before - 37.5f);
    // The number appears on another machine than the one that took the hit, so frames have to pass
    // before the client's HUD is read.
    TickFrames(3);
    const TArray<FQHUDDamageText>& shown = Cast<AQHUD>(ClientController(0)->GetHUD())->GetDamageTexts();
    // Has to be an ASSERT: with an empty list, the reads of shown[0] below would go out of range.
    ASSERT_EQ(shown.Num(), 1);
    EXPECT_EQ(shown[0].m_damage, 38);  // 37.5, halves up
    EXPECT_EQ(shown[0].m_type, QDF_CriticalDamage);
}
