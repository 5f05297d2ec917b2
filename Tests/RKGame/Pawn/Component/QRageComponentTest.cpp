// The player's rage and fury mode: gains from sources scaled by the gain attributes and capped by the
// cached maximum, regeneration and the fury drain, the class's fury skills, fury mode's effects on the
// controller, inventory and camera, fury attacks through the fury equippable, and what the server
// takes from the owning client (its own pawn, its own state; rage is never raised by a client).
#include "Camera/QPlayerCamera.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QEquippableActor_Fury.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_FuryAttackChain.h"
#include "Tutorial/QTutorialManagerComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
// The fury-attack skill and the fury trait share the text "FuryAttack" but are looked up in
// different places: the skill among the class component's added skills, the trait with
// GetTraitByName on the pawn. Changing one constant does not change the other.
const FName FurySkill("FuryMode");
const FName FuryAttackSkill("FuryAttack");
const FName FuryTraitName("FuryAttack");
const FName FuryPostProcess("PP_Fury");

// The class every test pawn gets on every machine (set before spawning).
struct FRageTestClass
{
    // When false, the pawn still says its class is "Berserker" but has no data entry for it, which
    // is the case of a class without data.
    bool m_hasClassData = true;
    // The skill names the class asks for are kept apart from m_skills, the ones the pawn really
    // holds, so a test can name a skill without granting it, or grant none and name none.
    FName m_furyModeSkill = FurySkill;
    FName m_furyAttackSkill = FuryAttackSkill;
    TArray<FName> m_skills{FurySkill, FuryAttackSkill};
    FName m_postProcess = FuryPostProcess;
    // Null leaves the weapon of that hand unset in the class data. Both hands may name the same
    // class, and then fury mode needs two separate items of it.
    UClass* m_mainHand = nullptr;
    UClass* m_offHand = nullptr;
};
// Shared by the whole test program and read while a pawn is being spawned. A change must come
// before SpawnRagePawn to have an effect; pawns that exist already keep the data they were built
// with.
FRageTestClass g_rageTestClass;

// Adds no behaviour. It is a weapon class of its own, which the class data can name and the
// inventory can be searched for.
class UQTestFuryWeaponItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestFuryWeaponItem, UQInventoryItem_Weapon)
public:
    using Super::Super;
};

// A fury attack whose length the test controls: once activated it runs until the test calls
// FinishTrait, because nothing in it ends it by itself.
class UQTestFuryAttackTrait : public UQTrait
{
    DECLARE_CLASS(UQTestFuryAttackTrait, UQTrait)
public:
    explicit UQTestFuryAttackTrait(const FObjectInitializer& init) : Super(init)
    {
        // Only a first value: the pawn below renames its trait to FuryTraitName, the name the fury
        // equippable is told to start.
        m_name = FName("TestFuryAttack");
        // Each machine's copy of the pawn makes its own trait in PostInitializeComponents, so a
        // replicated one would come on top of the local one.
        m_shouldReplicate = false;
    }
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
};

// A player pawn with a player class component whose class the test chose, and a fury-attack trait.
class AQTestRagePawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestRagePawn, AQPawnPlayer)
public:
    explicit AQTestRagePawn(const FObjectInitializer& init) : Super(init)
    {
        // Made in the constructor under a fixed name, so that the copies of the pawn on the server
        // and the clients each have this component from the start, and its skill list has
        // somewhere to arrive.
        m_classComponent = CreateDefaultSubobject<UQPlayerCharacterClassComponent>("CharacterClass");
    }
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_classComponent", &AQTestRagePawn::m_classComponent, CPF_InstancedReference);
    }
    void PostInitializeComponents() override
    {
        // The base class goes first; the steps after it fill in components that must already be
        // set up.
        Super::PostInitializeComponents();
        const FRageTestClass& setup = g_rageTestClass;
        if (setup.m_hasClassData)
        {
            // The entry is added to this pawn's own component, so two pawns spawned with different
            // settings do not disturb each other. Its name has to equal m_appliedClass below, or
            // the class would count as one without data.
            FQPlayerCharacterClassData& data = m_classComponent->m_classMeshes.Emplace_GetRef();
            data.m_className = FName("Berserker");
            data.m_furyModeSkillName = setup.m_furyModeSkill;
            data.m_furyAttackSkillName = setup.m_furyAttackSkill;
            data.m_furyModePPFXName = setup.m_postProcess;
            if (setup.m_mainHand) data.m_furyModeWeaponMainHand = TAssetSubclassOf<UQInventoryItem_Equippable>(setup.m_mainHand);
            if (setup.m_offHand) data.m_furyModeWeaponOffHand = TAssetSubclassOf<UQInventoryItem_Equippable>(setup.m_offHand);
        }
        // Set outside the condition on purpose of the lookup: with no entry added above, the name
        // points at nothing and the pawn gains no rage.
        m_classComponent->m_appliedClass = FName("Berserker");
        // the class skills as the server grants them: its list brings them to the clients
        if (HasAuthority())
        {
            for (const FName& skill : setup.m_skills) m_classComponent->AddClassSkill(skill);
        }
        // The object name and m_name are set separately. m_name is the one that counts for the
        // lookup by name, and the constructor has given it another value, so it must be replaced
        // before the trait is used.
        UQTrait* trait = NewObject<UQTestFuryAttackTrait>(this, UQTestFuryAttackTrait::StaticClass(), FuryTraitName);
        trait->m_name = FuryTraitName;
        m_traits.Add(trait);
        trait->RegisterComponent();
    }
    UQPlayerCharacterClassComponent* m_classComponent = nullptr;
};

// Records the fury-mode switches it hears of.
class UQFuryListener : public UObject
{
    DECLARE_CLASS(UQFuryListener, UObject)
public:
    using Super::Super;
    // Keeps the order as well as the number of switches, so comparing with {true, false} also
    // catches a switch reported twice or in the wrong order.
    void OnFuryModeActiveChanged(bool isActive) { m_switches.Add(isActive); }
    void OnFuryAttackStarted() { ++m_attacks; }
    TArray<bool> m_switches;
    int32 m_attacks = 0;
};

// Counts the entries for one trigger in the pawn's list of handled triggers. The list grows over
// the pawn's life, so a second end of fury mode on the same pawn is expected as 2, while a freshly
// spawned pawn starts again from 0.
int32 CountTrigger(const UQFeatsComponent* feats, const char* trigger)
{
    int32 count = 0;
    for (const auto& handled : feats->m_handledTriggers) count += handled.Key == FName(trigger) ? 1 : 0;
    return count;
}
}  // namespace

IMPLEMENT_CLASS(UQTestFuryWeaponItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestFuryAttackTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestRagePawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQFuryListener, "/Script/RKGameTests", CLASS_None)

// ---- one machine with authority (a dedicated server without clients) ---------------------------------

class QRageComponentTest : public FQPawnTest
{
protected:
    // The class settings are put back both here and in TearDown, so a test that stops early at a
    // failed assertion does not pass its settings on to the next one.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        g_rageTestClass = FRageTestClass();
    }
    void TearDown() override
    {
        g_rageTestClass = FRageTestClass();
        FQPawnTest::TearDown();
    }
    // Without a world it spawns in the server's, so StartServer has to come first. The settings in
    // g_rageTestClass are taken at this moment.
    AQTestRagePawn* SpawnRagePawn(UWorld* world = nullptr)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        UWorld* in = world ? world : ServerWorld();
        AQTestRagePawn* pawn = in->SpawnActor<AQTestRagePawn>(AQTestRagePawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // nothing to stand on: only rage runs here
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        return pawn;
    }
    // Every modifier goes in under the source name "Test", so one RemoveAttributeModifier with
    // that name takes away all that a test has added. A negative result means the text was not
    // accepted. The assertion leaves this helper only, and the calling test runs on.
    static void AddModifier(AQPawn* pawn, const char* text)
    {
        ASSERT_GE(pawn->GetGameplayAttributeComponent()->AddAttributeModifier(FString(text), FName("Test")), 0) << text;
    }
    // The fury equippable, drawn, in the pawn's fury slot (an inventory is spawned when missing).
    static AQEquippableActor_Fury* GiveFuryEquippable(AQPawn* pawn)
    {
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        FActorSpawnParameters params;
        params.Owner = pawn;
        AQEquippableActor_Fury* fury = pawn->GetWorld()->SpawnActor<AQEquippableActor_Fury>(AQEquippableActor_Fury::StaticClass(), FVector::ZeroVector,
                                                                                          FRotator::ZeroRotator, params);
        // The attack starts the pawn's trait with this name. The equip state matters too: a
        // holstered equippable makes CanActivateFuryAttack(true) answer no.
        fury->m_furyAttackTraitName = FuryTraitName;
        fury->SetCurrentItemEquipState(IES_Activated, false);
        pawn->GetInventory()->SetActiveItemActor(QIST_Fury, fury);
        return fury;
    }
    // Tests finish this trait by hand to end an attack; until they do, a further attack is
    // refused.
    static UQTrait* FuryTrait(AQPawn* pawn) { return pawn->GetTraitByName(FuryTraitName); }
};

TEST_F(QRageComponentTest, GainsFromSourcesAreScaledByTheirAttributesAndCappedByTheMaximum)
{
    struct FCase
    {
        const char* name;
        TArray<const char*> modifiers;
        bool furyMode;
        float start;
        float amount;
        const char* source;
        float expected;
    };
    // Worked through: +50% turns a gain of 10 into 15; the fury multiplier 0.5 turns it into 5, so
    // 20 becomes 25; 95 + 10 stops at 100. The two cases with a condition on the source differ
    // only in the source name, which shows that the name given to the call reaches the modifier's
    // condition.
    const FCase cases[] = {
        {"a kill without modifiers", {}, false, 0.0f, 10.0f, "Kill", 10.0f},
        {"a gain bonus", {"AM(PawnRageGainModifier +50%)"}, false, 0.0f, 10.0f, "Damage", 15.0f},
        {"a bonus for kills meets a kill", {"AM(PawnRageGainModifier +50% | CC(ResourceModifierSource==Kill))"}, false, 0.0f, 10.0f, "Kill", 15.0f},
        {"... but not damage", {"AM(PawnRageGainModifier +50% | CC(ResourceModifierSource==Kill))"}, false, 0.0f, 10.0f, "Damage", 10.0f},
        {"a loss is not scaled", {"AM(PawnRageGainModifier +50%)"}, false, 50.0f, -10.0f, "Damage", 40.0f},
        {"fury mode's gain multiplier", {"AM(PawnFuryModeRageGainMultiplier +0.5)"}, true, 20.0f, 10.0f, "Kill", 25.0f},
        {"fury mode without a multiplier gains in full", {}, true, 20.0f, 10.0f, "Kill", 30.0f},
        {"gains stop at the maximum", {}, false, 95.0f, 10.0f, "Kill", 100.0f},
    };
    StartServer(0);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQTestRagePawn* pawn = SpawnRagePawn();
        UQRageComponent* rage = pawn->m_rageComponent;
        ASSERT_NE(rage, nullptr);
        for (const char* modifier : c.modifiers) AddModifier(pawn, modifier);
        // Written straight into the field so that no scaling or cap touches the starting value. It
        // comes before fury mode is switched on, which may ask for rage.
        rage->m_currentRage = c.start;
        if (c.furyMode) { ASSERT_TRUE(rage->TryActivateFuryMode()); }
        // Opened after fury mode is on, so the log holds only what the change of rage itself
        // writes.
        FLogCapture log;
        EXPECT_TRUE(rage->ModifyRageFromSource(c.amount, FName(c.source), false, true));
        EXPECT_FLOAT_EQ(rage->GetCurrentRage(), c.expected);
        // The logged current value is the one before the change, hence the comparison with the
        // start and not with the expected result.
        EXPECT_TRUE(log.Contains(FString::Printf("modifying rage - current value: %f, mod value: ", c.start), "LogQRage", ELogVerbosity::Log));
        // Each case has a pawn of its own, since modifiers left on a shared one would add up from
        // case to case.
        pawn->Destroy();
    }
}

TEST_F(QRageComponentTest, APlayerWithoutTheFurySkillGainsNothingButStillLoses)
{
    StartServer(0);
    // Has to come before the spawn. The class still names "FuryMode" as its skill, so the pawn
    // lacks something its class asks for.
    g_rageTestClass.m_skills = {FuryAttackSkill};  // the class's fury-mode skill is not held
    AQTestRagePawn* pawn = SpawnRagePawn();
    UQRageComponent* rage = pawn->m_rageComponent;
    // High enough to show: if regeneration were allowed, the second that passes below would bring
    // about 10 rage.
    rage->m_rageRegenRate = 10.0f;
    EXPECT_FALSE(rage->IsRageAllowed());
    EXPECT_FALSE(rage->ModifyRage(20.0f, false, true));
    EXPECT_FALSE(rage->ModifyRageFromSource(20.0f, FName("Kill"), false, true));
    AdvanceSeconds(1.0f);
    EXPECT_FLOAT_EQ(rage->GetCurrentRage(), 0.0f);
    EXPECT_FALSE(rage->IsRegeneratingRage());
    // rage it has (from before, say) still goes
    rage->m_currentRage = 30.0f;
    EXPECT_TRUE(rage->ModifyRage(-5.0f, false, true));
    EXPECT_FLOAT_EQ(rage->GetCurrentRage(), 25.0f);
    // A negative rate is a loss and so needs no skill: 25 falls to about 20 in one second. The
    // tolerance takes up the division of that second into ticks.
    rage->m_rageRegenRate = -5.0f;
    AdvanceSeconds(1.0f);
    EXPECT_NEAR(rage->GetCurrentRage(), 20.0f, 0.3f);
    EXPECT_FALSE(rage->CanActivateFuryMode());
    EXPECT_FALSE(rage->TryActivateFuryMode());

    // the same for a pawn whose class has no data, and one whose class names no skill gains
    g_rageTestClass = FRageTestClass();
    g_rageTestClass.m_hasClassData = false;
    EXPECT_FALSE(SpawnRagePawn()->m_rageComponent->ModifyRage(5.0f, false, true));
    g_rageTestClass = FRageTestClass();
    // With no skill named there is nothing to hold, so the gain goes through although the pawn has
    // no skills at all. This is the opposite result from the class without data just before.
    g_rageTestClass.m_furyModeSkill = NAME_None;
    g_rageTestClass.m_skills.Empty();
    EXPECT_TRUE(SpawnRagePawn()->m_rageComponent->ModifyRage(5.0f, false, true));
}

TEST_F(QRageComponentTest, ModifyRageAddsOrMultipliesWithinZeroAndTheMaximum)
{
    struct FCase
    {
        const char* name;
        float start;
        float value;
        bool multiply;
        bool enforceMaximum;
        bool changed;
        float expected;
    };
    // The result says whether the value really changed: 100 + 10 is cut back to 100 and reports
    // false. 10 - 20 stops at 0, and 90 + 50 reaches 140 once the maximum is not enforced. NaN and
    // infinity are turned down with the old value kept, infinity even without the cap.
    const FCase cases[] = {
        {"add", 10.0f, 5.0f, false, true, true, 15.0f},
        {"multiply", 10.0f, 2.0f, true, true, true, 20.0f},
        {"halve", 10.0f, 0.5f, true, true, true, 5.0f},
        {"not below 0", 10.0f, -20.0f, false, true, true, 0.0f},
        {"capped", 90.0f, 50.0f, false, true, true, 100.0f},
        {"uncapped", 90.0f, 50.0f, false, false, true, 140.0f},
        {"no change", 100.0f, 10.0f, false, true, false, 100.0f},
        {"no number", 10.0f, std::numeric_limits<float>::quiet_NaN(), false, true, false, 10.0f},
        {"an infinite gain", 10.0f, std::numeric_limits<float>::infinity(), false, false, false, 10.0f},
    };
    StartServer(0);
    AQTestRagePawn* pawn = SpawnRagePawn();
    UQRageComponent* rage = pawn->m_rageComponent;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One pawn serves all cases because the field is set anew each time and no time passes
        // between the calls, so regeneration cannot get in between.
        rage->m_currentRage = c.start;
        EXPECT_EQ(rage->ModifyRage(c.value, c.multiply, c.enforceMaximum), c.changed);
        EXPECT_FLOAT_EQ(rage->GetCurrentRage(), c.expected);
    }
}

TEST_F(QRageComponentTest, TheMaximumIsRefreshedAtMostEveryQuarterSecondWhenAContextIsBuilt)
{
    StartServer(0);
    AQTestRagePawn* pawn = SpawnRagePawn();
    UQRageComponent* rage = pawn->m_rageComponent;
    rage->SetComponentTickEnabled(false);  // only the calls below build contexts
    // Lets more than a quarter of a second go by, so that the first call with a context below is
    // free to refresh.
    AdvanceSeconds(0.5f);
    AddModifier(pawn, "AM(PawnMaxRageBonus +50)");
    EXPECT_FLOAT_EQ(rage->GetMaxRage(), 100.0f);  // the cached value, no refresh
    QGameplayContextInformation context;
    EXPECT_FLOAT_EQ(rage->CalcMaxRage(nullptr), 100.0f);  // no context, no refresh
    EXPECT_FLOAT_EQ(rage->CalcMaxRage(&context), 150.0f);
    EXPECT_FLOAT_EQ(rage->GetMaxRage(), 150.0f);

    // Flat and percentage bonuses combine as (100 + 50) * 1.5 = 225. After 0.125 s the cached 150
    // must still stand; after 0.375 s in total the new value may come in.
    AddModifier(pawn, "AM(PawnMaxRageBonus +50%)");
    AdvanceSeconds(0.125f);
    EXPECT_FLOAT_EQ(rage->CalcMaxRage(&context), 150.0f);  // refreshed too recently
    AdvanceSeconds(0.25f);
    EXPECT_FLOAT_EQ(rage->CalcMaxRage(&context), 225.0f);

    // the player pawn's context carries the rage as a share of that maximum; gains stop there
    rage->m_currentRage = 220.0f;
    EXPECT_TRUE(rage->ModifyRageFromSource(50.0f, FName("Kill"), false, true));
    EXPECT_FLOAT_EQ(rage->GetCurrentRage(), 225.0f);
    // 45 of 225 is 20 percent; the context carries the share on a scale of 0 to 100, not 0 to 1.
    rage->m_currentRage = 45.0f;
    QGameplayContextInformation pawnContext;
    pawn->AddGameplayConextInfo(pawnContext, NAME_None, nullptr, nullptr);
    const QGameplayContextValue* percentage = pawnContext.FindValue(QGameplayNames::RagePercentage);
    ASSERT_NE(percentage, nullptr);
    EXPECT_FLOAT_EQ(percentage->GetNumberValue(), 20.0f);

    // a maximum of 0 reads as an empty bar
    rage->m_maxRage = 0.0f;
    pawn->GetGameplayAttributeComponent()->RemoveAttributeModifier(FName("Test"));
    AdvanceSeconds(0.5f);
    QGameplayContextInformation zeroContext;
    pawn->AddGameplayConextInfo(zeroContext, NAME_None, nullptr, nullptr);
    percentage = zeroContext.FindValue(QGameplayNames::RagePercentage);
    ASSERT_NE(percentage, nullptr);
    EXPECT_FLOAT_EQ(percentage->GetNumberValue(), 0.0f);
}

TEST_F(QRageComponentTest, RegenerationAndTheFuryDrainFollowTheirAttributes)
{
    struct FCase
    {
        const char* name;
        TArray<const char*> modifiers;
        float baseRate;
        bool furyMode;
        float expectedRate;
    };
    // The bonus case is (2 + 1) * 1.5 = 4.5. In fury mode the drain counts against regeneration
    // times the gain multiplier: -5 + 2 * 2 = -1, and with no regeneration -5 + 0 * 2 = -5.
    // Without a multiplier the base rate of 2 does not soften the drain at all, unlike a gain from
    // a source, which then counts in full.
    const FCase cases[] = {
        {"the base rate", {}, 2.0f, false, 2.0f},
        {"a regeneration bonus", {"AM(PawnRageRegenRateBonus +1)", "AM(PawnRageRegenRateBonus +50%)"}, 2.0f, false, 4.5f},
        {"the drain in fury mode", {"AM(PawnFuryModeDegenRate +5)"}, 2.0f, true, -5.0f},
        {"the drain less a regeneration with gain", {"AM(PawnFuryModeDegenRate +5)", "AM(PawnFuryModeRageGainMultiplier +2)"}, 2.0f, true, -1.0f},
        {"a gain multiplier does nothing without regeneration", {"AM(PawnFuryModeDegenRate +5)", "AM(PawnFuryModeRageGainMultiplier +2)"}, 0.0f, true, -5.0f},
    };
    StartServer(0);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQTestRagePawn* pawn = SpawnRagePawn();
        UQRageComponent* rage = pawn->m_rageComponent;
        for (const char* modifier : c.modifiers) AddModifier(pawn, modifier);
        rage->m_rageRegenRate = c.baseRate;
        // Halfway up the bar, so that one second at any of these rates reaches neither 0 nor the
        // maximum, either of which would distort the measured change.
        rage->m_currentRage = 50.0f;
        if (c.furyMode) { ASSERT_TRUE(rage->TryActivateFuryMode()); }
        EXPECT_FLOAT_EQ(rage->GetCurrentRageRegenRate(), c.expectedRate);
        AdvanceSeconds(1.0f);
        EXPECT_NEAR(rage->GetCurrentRage(), 50.0f + c.expectedRate, 0.3f);
        EXPECT_EQ(rage->IsRegeneratingRage(), c.expectedRate > 0.0f);
        pawn->Destroy();
    }
}

TEST_F(QRageComponentTest, FuryModeEndsWhenRageIsGoneButNotDuringAFuryAttack)
{
    StartServer(0);
    AQTestRagePawn* pawn = SpawnRagePawn();
    UQRageComponent* rage = pawn->m_rageComponent;
    AQEquippableActor_Fury* fury = GiveFuryEquippable(pawn);
    // A drain of 5 per second: the 10 rage given below are down to 5 after one second and would be
    // gone after two.
    AddModifier(pawn, "AM(PawnFuryModeDegenRate +5)");
    UQFuryListener* listener = NewObject<UQFuryListener>();
    rage->OnFuryModeActiveChanged.AddDynamic(listener, &UQFuryListener::OnFuryModeActiveChanged);
    rage->m_currentRage = 10.0f;
    ASSERT_TRUE(rage->TryActivateFuryMode());
    EXPECT_TRUE(rage->m_isFuryModeActiveReplicated);
    EXPECT_FALSE(rage->TryActivateFuryMode());  // already on
    AdvanceSeconds(1.0f);
    EXPECT_NEAR(rage->GetCurrentRage(), 5.0f, 0.3f);
    EXPECT_TRUE(rage->IsFuryModeActive());

    // an attack that runs when rage runs out keeps fury mode on until it is over
    ASSERT_TRUE(rage->TryActivateFuryAttack());
    EXPECT_TRUE(rage->IsFuryAttackOccurring());
    AdvanceSeconds(2.0f);
    EXPECT_FLOAT_EQ(rage->GetCurrentRage(), 0.0f);
    EXPECT_TRUE(rage->IsFuryModeActive());
    // Ending the trait ends the attack at once, but fury mode goes off in the tick after it,
    // because that is where the empty bar is noticed. Without the tick the next expectations would
    // fail.
    FuryTrait(pawn)->FinishTrait();
    EXPECT_FALSE(fury->IsFuryAttackOccurring());
    TickFrames(1);
    EXPECT_FALSE(rage->IsFuryModeActive());
    EXPECT_FALSE(rage->m_isFuryModeActiveReplicated);
    EXPECT_EQ(listener->m_switches, (TArray<bool>{true, false}));
    EXPECT_EQ(CountTrigger(pawn->m_featsComponent, "ActivateFuryMode"), 1);
    EXPECT_EQ(CountTrigger(pawn->m_featsComponent, "DeactivateFuryMode"), 1);

    // switching to the mode it is in does nothing
    rage->DeactivateFuryMode();
    EXPECT_EQ(listener->m_switches.Num(), 2);
    EXPECT_EQ(CountTrigger(pawn->m_featsComponent, "DeactivateFuryMode"), 1);
}

TEST_F(QRageComponentTest, AChangeOfCharacterClassEndsFuryMode)
{
    StartServer(0);
    AQTestRagePawn* pawn = SpawnRagePawn();
    UQRageComponent* rage = pawn->m_rageComponent;
    // The bar is still empty. The attack has no cost without a modifier, so fury mode has no rage
    // requirement here either.
    ASSERT_TRUE(rage->TryActivateFuryMode());
    // the class it has, applied again: the class is cleared first, so fury ends and the rage drops
    pawn->SetPawnClass(FName("Berserker"));
    EXPECT_FALSE(rage->IsFuryModeActive());
    EXPECT_EQ(CountTrigger(pawn->m_featsComponent, "DeactivateFuryMode"), 1);
    EXPECT_FLOAT_EQ(rage->GetCurrentRage(), 0.0f);
    // the class skills again, as the stand-in gave them, and the rage for fury mode
    for (const FName& skill : g_rageTestClass.m_skills) pawn->m_classComponent->AddClassSkill(skill);
    // Needed because the change of class took the rage to 0; the fill also lets the next change
    // start from a full bar.
    rage->m_currentRage = rage->GetMaxRage();
    ASSERT_TRUE(rage->TryActivateFuryMode());
    // Only "Berserker" has an entry in this pawn's class data, so after this the applied class has
    // none and the last check finds gains refused.
    pawn->SetPawnClass(FName("Speeder"));
    EXPECT_FALSE(rage->IsFuryModeActive());
    EXPECT_EQ(CountTrigger(pawn->m_featsComponent, "DeactivateFuryMode"), 2);
    // a class without data allows no rage
    EXPECT_FALSE(rage->ModifyRage(10.0f, false, true));
}

TEST_F(QRageComponentTest, FuryModeNeedsRageForTheAttackCostAndNoForegroundTraitThatForbidsIt)
{
    struct FCase
    {
        const char* name;
        float rage;
        float multiplier;
        int foreground;  // 0 none, 1 forbids, 2 allows fury
        bool expected;
    };
    // The requirement is the attack cost times the multiplier: 20 * 2 = 40. So 40 is just enough
    // and 39 is not, and a multiplier of 0 asks for nothing even with an empty bar.
    const FCase cases[] = {
        {"enough rage", 40.0f, 2.0f, 0, true},
        {"too little rage", 39.0f, 2.0f, 0, false},
        {"no requirement without a multiplier", 0.0f, 0.0f, 0, true},
        {"a foreground trait forbids it", 40.0f, 2.0f, 1, false},
        {"a foreground trait that allows fury", 40.0f, 2.0f, 2, true},
    };
    StartServer(0);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQTestRagePawn* pawn = SpawnRagePawn();
        UQRageComponent* rage = pawn->m_rageComponent;
        AddModifier(pawn, "AM(PawnFuryAttackRageCostBonus +20)");
        rage->m_furyModeRequirementMultiplier = c.multiplier;
        rage->m_currentRage = c.rage;
        if (c.foreground != 0)
        {
            UQTestFireTrait* trait = AddRunningTrait(pawn, "Busy", true);
            // Set on the trait after it has started running; the check is made when fury mode is
            // requested, so it still sees this value.
            trait->m_canActivateFuryInForeground = c.foreground == 2;
        }
        EXPECT_FLOAT_EQ(rage->GetFuryModeRageRequirement(), 20.0f * c.multiplier);
        // The query and the attempt must agree. The query comes first because a successful attempt
        // changes the state it asks about.
        EXPECT_EQ(rage->CanActivateFuryMode(), c.expected);
        EXPECT_EQ(rage->TryActivateFuryMode(), c.expected);
        EXPECT_EQ(rage->IsFuryModeActive(), c.expected);
        pawn->Destroy();
    }
}

TEST_F(QRageComponentTest, AFuryAttackPaysItsCostUnscaledAndStartsTheFuryEquippablesTrait)
{
    StartServer(0);
    AQTestRagePawn* pawn = SpawnRagePawn();
    UQRageComponent* rage = pawn->m_rageComponent;
    AQEquippableActor_Fury* fury = GiveFuryEquippable(pawn);
    AddModifier(pawn, "AM(PawnFuryAttackRageCostBonus +20)");
    // Here to show that the cost is not scaled like a gain: 50 - 20 leaves 30, where a doubled
    // cost would leave 10.
    AddModifier(pawn, "AM(PawnRageGainModifier +100%)");
    UQFuryListener* listener = NewObject<UQFuryListener>();
    rage->OnFuryAttackStarted.AddDynamic(listener, &UQFuryListener::OnFuryAttackStarted);
    rage->m_currentRage = 50.0f;
    EXPECT_FALSE(rage->CanActivateFuryAttack(false));  // not in fury mode
    EXPECT_FALSE(rage->TryActivateFuryAttack());
    ASSERT_TRUE(rage->TryActivateFuryMode());
    // With true the fury equippable has to be drawn as well; with false only the rage component's
    // own conditions count. The holstered case further down shows the difference.
    EXPECT_TRUE(rage->CanActivateFuryAttack(true));

    ASSERT_TRUE(rage->TryActivateFuryAttack());
    EXPECT_FLOAT_EQ(rage->GetCurrentRage(), 30.0f);
    EXPECT_EQ(fury->m_furyAttacksStarted, 1);
    EXPECT_TRUE(FuryTrait(pawn)->IsTraitRunning());
    EXPECT_EQ(CountTrigger(pawn->m_featsComponent, "OnFuryAttackBegun"), 1);
    EXPECT_EQ(listener->m_attacks, 1);
    // one at a time
    EXPECT_FALSE(rage->CanActivateFuryAttack(false));
    EXPECT_FALSE(rage->TryActivateFuryAttack());
    // The attack has to be ended by hand, or the next attempt would be refused as a second one at
    // the same time.
    FuryTrait(pawn)->FinishTrait();
    // the cost never takes rage below 0
    rage->m_currentRage = 5.0f;
    // 5 rage do not cover the cost of 20, yet the attack starts and takes what is there. Some rage
    // is enough to start, not the full price.
    ASSERT_TRUE(rage->TryActivateFuryAttack());
    EXPECT_FLOAT_EQ(rage->GetCurrentRage(), 0.0f);
    EXPECT_EQ(listener->m_attacks, 2);
    FuryTrait(pawn)->FinishTrait();

    // a cost the attributes took below 0 is no gain
    pawn->GetGameplayAttributeComponent()->RemoveAttributeModifier(FName("Test"));
    // The +20 had to be removed first, or the two would add up to a cost of 5. With -15 alone,
    // subtracting the cost would turn 10 into 25; the rage has to stay at 10.
    AddModifier(pawn, "AM(PawnFuryAttackRageCostBonus -15)");
    rage->m_currentRage = 10.0f;
    ASSERT_TRUE(rage->TryActivateFuryAttack());
    EXPECT_FLOAT_EQ(rage->GetCurrentRage(), 10.0f);
    FuryTrait(pawn)->FinishTrait();

    // a holstered fury equippable takes no attack; without the class's fury-attack skill none starts
    fury->SetCurrentItemEquipState(IES_Deactivated, false);
    EXPECT_TRUE(rage->CanActivateFuryAttack(false));
    EXPECT_FALSE(rage->CanActivateFuryAttack(true));
    fury->SetCurrentItemEquipState(IES_Activated, false);
    // Takes the skill out of the list directly. The equippable is drawn again just before, so the
    // missing skill is the one reason left for the refusal.
    pawn->m_classComponent->m_skillsAdded.Remove(FuryAttackSkill);
    EXPECT_FALSE(rage->CanActivateFuryAttack(false));
    EXPECT_FALSE(rage->TryActivateFuryAttack());
    // Three successful attacks, begun at 50, 5 and 10 rage; the refused attempts must not have
    // reached the equippable.
    EXPECT_EQ(fury->m_furyAttacksStarted, 3);
}

TEST_F(QRageComponentTest, FuryModeEquipsTheClassesFuryWeaponsAndRestrictsTheInventoryToggle)
{
    // One client is needed so that there is a player controller to possess the pawn; the toggle
    // restriction is placed on that controller.
    StartServer(1);
    g_rageTestClass.m_mainHand = UQTestFuryWeaponItem::StaticClass();
    g_rageTestClass.m_offHand = UQTestFuryWeaponItem::StaticClass();
    AQTestRagePawn* pawn = SpawnRagePawn();
    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(controller, nullptr);
    controller->Possess(pawn);
    pawn->SpawnInventory();
    AQInventory* inventory = pawn->GetInventory();
    UQInventoryItem* first = inventory->AddInventoryItemFromClass(UQTestFuryWeaponItem::StaticClass(), 1, false, false, 0, false);
    // a second weapon of a class held already comes from a record (by class: one per class)
    FQInvItemRepData record;
    record.m_itemBlueprintAsset = UQTestFuryWeaponItem::StaticClass();
    record.m_itemCount = 1;
    UQInventoryItem* second = inventory->AddInventoryItemFromReplicatedData(record, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    UQRageComponent* rage = pawn->m_rageComponent;

    ASSERT_TRUE(rage->TryActivateFuryMode());
    // Both hands ask for the same class, so each must get its own item: had the main hand's item
    // been taken again, the off hand would show the first one or nothing.
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), first);
    EXPECT_EQ(inventory->GetActiveItem(QIST_OffHand), second);
    EXPECT_TRUE(controller->IsControlRestricted(QCR_ToggleInventory));
    rage->DeactivateFuryMode();
    EXPECT_FALSE(controller->IsControlRestricted(QCR_ToggleInventory));
    // Leaving fury mode asks the inventory once to bring back the earlier equipment. The test
    // counts the request and does not rely on what it restores.
    EXPECT_EQ(inventory->GetRestoreEquipSlotRequests(), 1);

    // one weapon for both hands: the off hand finds none (an error) and fury mode stays on
    inventory->RemoveInventoryItem(second, 1, false);
    // The slot is emptied by hand so that nothing left from the first round can pass for a weapon
    // found in the second.
    inventory->ActivateNoneInventoryItem(QIST_OffHand);
    FLogCapture log;
    ASSERT_TRUE(rage->TryActivateFuryMode());
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), first);
    EXPECT_EQ(inventory->GetActiveItem(QIST_OffHand), nullptr);
    EXPECT_TRUE(log.Contains("UQRageComponent::SetFuryModeActiveInternal: Expecting off hand fury weapon", "LogQRage", ELogVerbosity::Error));
    EXPECT_FALSE(log.Contains("Expecting main hand fury weapon"));
    EXPECT_TRUE(rage->IsFuryModeActive());
    rage->DeactivateFuryMode();

    // without weapons in the inventory both hands are reported; a class without an off-hand weapon
    // empties the off hand
    inventory->RemoveInventoryItem(first, 1, false);
    // Drops the off-hand error of the round before, so the next check looks only at what this
    // activation logs.
    log.Clear();
    ASSERT_TRUE(rage->TryActivateFuryMode());
    EXPECT_TRUE(log.Contains("Expecting main hand fury weapon", "LogQRage", ELogVerbosity::Error));
    rage->DeactivateFuryMode();
    // Reaches only the pawn spawned next. The first pawn has its class data already and still
    // names an off-hand weapon.
    g_rageTestClass.m_offHand = nullptr;
    AQTestRagePawn* other = SpawnRagePawn();
    other->SpawnInventory();
    UQInventoryItem* held = other->GetInventory()->AddInventoryItemFromClass(UQTestFuryWeaponItem::StaticClass(), 1, false, false, 0, false);
    // The weapon starts in the off hand, so the test sees it moved: the class has no off-hand
    // weapon, which empties that slot, and the main hand then takes the same item. This pawn has
    // no controller, and fury mode works without one.
    other->GetInventory()->SetActiveItem(held, QIST_OffHand, true, false);
    ASSERT_TRUE(other->m_rageComponent->TryActivateFuryMode());
    EXPECT_EQ(other->GetInventory()->GetActiveItem(QIST_OffHand), nullptr);
    EXPECT_EQ(other->GetInventory()->GetActiveItem(QIST_MainHand), held);
}

// ---- a standalone game: the player is local ---------------------------------------------------------

class QRageComponentLocalTest : public QRageComponentTest
{
protected:
    // Eight ticks make a second, so four ticks pass the quarter second the maximum waits between
    // refreshes.
    static constexpr float Frame = 0.125f;
    // The local world is this fixture's own and is destroyed before the base fixture is taken
    // down. The log level is reset here because it belongs to a global category and would carry
    // over into other tests.
    void TearDown() override
    {
        if (m_world) m_world->DestroyWorld();
        m_world = nullptr;
        LogQTutorialManager.ResetVerbosity();
        QRageComponentTest::TearDown();
    }
    void StartLocalGame()
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/RageMap");
        // Set before anything is spawned, so that every actor starts out in a standalone game,
        // where this machine has authority and the player is local.
        m_world->SetNetMode(NM_Standalone);
        m_controller = m_world->SpawnActor<AQPlayerController>();
        ASSERT_NE(m_controller, nullptr);
        FActorSpawnParameters params;
        params.Owner = m_controller;
        m_camera = m_world->SpawnActor<AQPlayerCamera>(AQPlayerCamera::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_controller->PlayerCameraManager = m_camera;
        // the post-processes the camera class offers
        for (const char* name : {"PP_Fury", "PP_Other"})
        {
            FQS_CustomPostProcessSettings& entry = m_camera->CustomPostProcessSettings.Emplace_GetRef();
            entry.m_name = FName(name);
        }
        m_pawn = SpawnRagePawn(m_world);
        m_controller->Possess(m_pawn);
        // The post-process and the hints are for the local player, so the tests built on this
        // would mean nothing if possession had not made the pawn locally controlled.
        ASSERT_TRUE(m_pawn->IsLocallyControlled());
    }
    void TickFramesLocal(int32 frames)
    {
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, Frame);
    }
    UWorld* m_world = nullptr;
    AQPlayerController* m_controller = nullptr;
    AQPlayerCamera* m_camera = nullptr;
    AQTestRagePawn* m_pawn = nullptr;
};

TEST_F(QRageComponentLocalTest, TheLocalPlayerSeesTheFuryPostProcessAndTheRageHints)
{
    StartLocalGame();
    UQRageComponent* rage = m_pawn->m_rageComponent;
    // With a cost of 50 the requirement becomes 50 * 1 = 50: 40 rage must not bring the attack
    // hint and 100 must.
    rage->m_furyModeRequirementMultiplier = 1.0f;
    AddModifier(m_pawn, "AM(PawnFuryAttackRageCostBonus +50)");
    AddModifier(m_pawn, "AM(PawnMaxRageBonus +100)");
    // The hints are looked for in the log and are written at a finer level than the default shows,
    // so the level goes up before the capture begins.
    LogQTutorialManager.SetVerbosity(ELogVerbosity::Verbose);
    FLogCapture log;
    rage->m_currentRage = 40.0f;
    TickFramesLocal(1);
    EXPECT_FALSE(log.Contains("ShowTutorialMessage: FuryAttackReady"));
    // the hint of a full bar compares against the base maximum, not the raised one
    rage->m_currentRage = 100.0f;
    // Half a second, enough for the raised maximum of 200 to be in place. The bar is then only
    // half full, and the hint for full rage appears all the same, at the base maximum of 100.
    TickFramesLocal(4);
    EXPECT_FLOAT_EQ(rage->GetMaxRage(), 200.0f);
    EXPECT_TRUE(log.Contains("ShowTutorialMessage: MaxRage"));
    EXPECT_TRUE(log.Contains("ShowTutorialMessage: FuryAttackReady"));

    ASSERT_TRUE(rage->TryActivateFuryMode());
    EXPECT_EQ(m_camera->GetCustomPostProcessName(), FuryPostProcess);
    EXPECT_FLOAT_EQ(m_camera->GetCustomPostProcessBlendWeight(), 1.0f);
    // taken away meanwhile, the tick puts it back
    m_camera->ResetCustomPostProcess();
    TickFramesLocal(1);
    EXPECT_EQ(m_camera->GetCustomPostProcessName(), FuryPostProcess);
    rage->DeactivateFuryMode();
    EXPECT_TRUE(m_camera->GetCustomPostProcessName().IsNone());
    // another post-process is left alone when fury mode ends
    ASSERT_TRUE(rage->TryActivateFuryMode());
    m_camera->SetCustomPostProcess(FName("PP_Other"), 0.5f);
    // Fury mode removes the post-process only while it is its own, so the name set just before has
    // to survive.
    rage->DeactivateFuryMode();
    EXPECT_EQ(m_camera->GetCustomPostProcessName(), FName("PP_Other"));
}

// ---- a dedicated server and its clients ---------------------------------------------------------------

class QRageComponentNetTest : public QRageComponentTest
{
protected:
    // Client 0's pawn with a fury equippable on the server and on client 0 (item actors do not
    // replicate yet), and the copies. A pawn client 0 had before goes.
    void SetUpPlayersPawn()
    {
        // Cases in a loop call this again and again: the server and its clients are started once
        // and kept, while the pawn is replaced, so no rage, skill or modifier carries over. All
        // pointers from the call before are out of date afterwards.
        if (!ServerWorld()) StartServer(2);
        if (m_pawn) m_pawn->Destroy();
        m_pawn = SpawnRagePawn();
        m_pawn->SetReplicates(true);
        ServerControllerOf(0)->Possess(m_pawn);
        m_server = m_pawn->m_rageComponent;
        m_serverFury = GiveFuryEquippable(m_pawn);
        // The client copies exist only after the spawn has been replicated, so the frames must run
        // before the copies are looked up. Client 0 owns the pawn; client 1 merely sees it.
        TickFrames(5);
        m_ownerPawn = FindClientCopy(0, m_pawn);
        ASSERT_NE(m_ownerPawn, nullptr);
        m_owner = FindClientCopy(0, m_server);
        m_other = FindClientCopy(1, m_server);
        ASSERT_NE(m_owner, nullptr);
        ASSERT_NE(m_other, nullptr);
        ASSERT_TRUE(m_ownerPawn->IsLocallyControlled());
        m_ownerFury = GiveFuryEquippable(m_ownerPawn);
    }
    // Writes the field on the server, past every rule, then runs frames so the owner has the value
    // before the test goes on.
    void SetServerRage(float rage)
    {
        m_server->m_currentRage = rage;
        TickFrames(3);
    }
    AQTestRagePawn* m_pawn = nullptr;
    AQTestRagePawn* m_ownerPawn = nullptr;
    UQRageComponent* m_server = nullptr;
    UQRageComponent* m_owner = nullptr;
    UQRageComponent* m_other = nullptr;
    AQEquippableActor_Fury* m_serverFury = nullptr;
    AQEquippableActor_Fury* m_ownerFury = nullptr;
};

TEST_F(QRageComponentNetTest, RageReachesItsOwnerOnlyAndFuryModeEveryone)
{
    SetUpPlayersPawn();
    // Added on the server's pawn. The owner is expected to work out 120 as its maximum, while the
    // other client stays at 100 and sees no rage.
    AddModifier(m_pawn, "AM(PawnMaxRageBonus +20)");
    SetServerRage(60.0f);
    AdvanceSeconds(0.5f);
    EXPECT_FLOAT_EQ(m_owner->GetCurrentRage(), 60.0f);
    EXPECT_FLOAT_EQ(m_owner->GetMaxRage(), 120.0f);
    EXPECT_FLOAT_EQ(m_other->GetCurrentRage(), 0.0f);
    EXPECT_FLOAT_EQ(m_other->GetMaxRage(), 100.0f);

    UQFuryListener* listener = NewObject<UQFuryListener>();
    m_other->OnFuryModeActiveChanged.AddDynamic(listener, &UQFuryListener::OnFuryModeActiveChanged);
    // The owner switches at once without waiting for the server; the frames after it carry the
    // request up and the state on to the other client.
    ASSERT_TRUE(m_owner->TryActivateFuryMode());
    EXPECT_TRUE(m_owner->IsFuryModeActive());
    TickFrames(3);
    EXPECT_TRUE(m_server->IsFuryModeActive());
    EXPECT_TRUE(m_other->IsFuryModeActive());
    // Heard once on the other client: the state must arrive as a single switch, without repeats in
    // later frames.
    EXPECT_EQ(listener->m_switches, (TArray<bool>{true}));
    EXPECT_EQ(CountTrigger(m_pawn->m_featsComponent, "ActivateFuryMode"), 1);

    m_owner->DeactivateFuryMode();
    TickFrames(3);
    EXPECT_FALSE(m_server->IsFuryModeActive());
    EXPECT_FALSE(m_other->IsFuryModeActive());
    EXPECT_EQ(listener->m_switches, (TArray<bool>{true, false}));
}

TEST_F(QRageComponentNetTest, AClientsFuryAttackIsPaidOnceOnTheServer)
{
    SetUpPlayersPawn();
    AddModifier(m_pawn, "AM(PawnFuryAttackRageCostBonus +20)");
    SetServerRage(50.0f);
    ASSERT_TRUE(m_owner->TryActivateFuryMode());
    TickFrames(3);
    ASSERT_TRUE(m_server->IsFuryModeActive());

    ASSERT_TRUE(m_owner->TryActivateFuryAttack());
    // The client takes 50 - 20 = 30 for itself and the server does the same sum on its own value.
    // Had both payments reached the server, it would end at 10.
    EXPECT_FLOAT_EQ(m_owner->GetCurrentRage(), 30.0f);  // shown at once
    EXPECT_EQ(m_ownerFury->m_furyAttacksStarted, 1);
    TickFrames(3);
    EXPECT_FLOAT_EQ(m_server->GetCurrentRage(), 30.0f);
    EXPECT_FLOAT_EQ(m_owner->GetCurrentRage(), 30.0f);
    EXPECT_EQ(CountTrigger(m_pawn->m_featsComponent, "OnFuryAttackBegun"), 1);
}

TEST_F(QRageComponentNetTest, TheServerTakesOnlyWhatItsOwnStateAllowsFromAClient)
{
    struct FCase
    {
        const char* name;
        float serverRage;
        bool furyMode;       // the server's fury mode before the call
        bool attackSkill;    // the server's pawn holds the fury-attack skill
        // Run on the owning client's component. It calls the server functions directly and so goes
        // past the checks the client's own TryActivate methods make.
        std::function<void(UQRageComponent*)> call;
        float expectedRage;  // the server's rage after it
        bool expectedFury;
        int32 expectedAttacks;  // OnFuryAttackBegun on the server
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cost is 20 and the requirement 20 * 1 = 20, so 10 rage is too little for fury mode and
    // 50 is enough. Of two attacks sent together one counts: 50 falls to 30 and not to 10, and the
    // trigger is handled once.
    const FCase cases[] = {
        {"a client may lower its rage", 50.0f, false, true, [](UQRageComponent* c) { c->Server_SetCurrentRage(20.0f); }, 20.0f, false, 0},
        {"but never raise it", 50.0f, false, true, [](UQRageComponent* c) { c->Server_SetCurrentRage(100.0f); }, 50.0f, false, 0},
        {"nor send a number out of range", 50.0f, false, true, [](UQRageComponent* c) { c->Server_SetCurrentRage(-1.0f); }, 50.0f, false, 0},
        {"nor no number", 50.0f, false, true, [nan](UQRageComponent* c) { c->Server_SetCurrentRage(nan); }, 50.0f, false, 0},
        {"fury mode without the rage for it", 10.0f, false, true, [](UQRageComponent* c) { c->ServerSetFuryModeActive(true); }, 10.0f, false, 0},
        {"fury mode with it", 50.0f, false, true, [](UQRageComponent* c) { c->ServerSetFuryModeActive(true); }, 50.0f, true, 0},
        {"ending fury mode", 50.0f, true, true, [](UQRageComponent* c) { c->ServerSetFuryModeActive(false); }, 50.0f, false, 0},
        {"a fury attack outside fury mode", 50.0f, false, true, [](UQRageComponent* c) { c->Server_ActivateFuryAttack(); }, 50.0f, false, 0},
        {"a fury attack without the skill", 50.0f, true, false, [](UQRageComponent* c) { c->Server_ActivateFuryAttack(); }, 50.0f, true, 0},
        {"a fury attack without rage", 0.0f, true, true, [](UQRageComponent* c) { c->Server_ActivateFuryAttack(); }, 0.0f, true, 0},
        {"a fury attack", 50.0f, true, true, [](UQRageComponent* c) { c->Server_ActivateFuryAttack(); }, 30.0f, true, 1},
        {"two at once", 50.0f, true, true,
         [](UQRageComponent* c)
         {
             c->Server_ActivateFuryAttack();
             c->Server_ActivateFuryAttack();
         },
         30.0f, true, 1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUpPlayersPawn();
        AddModifier(m_pawn, "AM(PawnFuryAttackRageCostBonus +20)");
        m_server->m_furyModeRequirementMultiplier = 1.0f;
        if (!c.attackSkill) m_pawn->m_classComponent->m_skillsAdded.Remove(FuryAttackSkill);
        // Fury mode asks for 20 rage, so it is entered with 50 and the case's own value is written
        // afterwards. That is how the case with 0 rage gets to be in fury mode at all.
        m_server->m_currentRage = c.furyMode ? 50.0f : c.serverRage;
        if (c.furyMode) { ASSERT_TRUE(m_server->TryActivateFuryMode()); }
        m_server->m_currentRage = c.serverRage;
        // With ticks on, an empty bar would end fury mode before the call arrives, and the case
        // without rage would test the wrong refusal.
        m_server->SetComponentTickEnabled(false);  // no fury mode ends by itself meanwhile
        TickFrames(3);
        c.call(m_owner);
        TickFrames(3);
        EXPECT_FLOAT_EQ(m_server->GetCurrentRage(), c.expectedRage);
        EXPECT_EQ(m_server->IsFuryModeActive(), c.expectedFury);
        EXPECT_EQ(CountTrigger(m_pawn->m_featsComponent, "OnFuryAttackBegun"), c.expectedAttacks);
        // the owner ends up with the server's state, refused or not
        EXPECT_FLOAT_EQ(m_owner->GetCurrentRage(), c.expectedRage);
        EXPECT_EQ(m_owner->IsFuryModeActive(), c.expectedFury);
    }
}

TEST_F(QRageComponentNetTest, ARefusedFuryModeBringsTheClientBack)
{
    SetUpPlayersPawn();
    // Changing the server's list directly leaves the client believing it still has the skill; its
    // own attempt below therefore succeeds and the refusal has to come from the server.
    m_pawn->m_classComponent->m_skillsAdded.Remove(FurySkill);  // the server knows the skill is gone
    SetServerRage(50.0f);
    ASSERT_TRUE(m_owner->TryActivateFuryMode());
    EXPECT_TRUE(m_owner->IsFuryModeActive());
    TickFrames(4);
    EXPECT_FALSE(m_server->IsFuryModeActive());
    EXPECT_FALSE(m_owner->IsFuryModeActive());
    EXPECT_FALSE(m_other->IsFuryModeActive());
    // a raise the client predicted for itself goes back too
    EXPECT_TRUE(m_owner->ModifyRage(30.0f, false, true));
    TickFrames(4);
    EXPECT_FLOAT_EQ(m_server->GetCurrentRage(), 50.0f);
    EXPECT_FLOAT_EQ(m_owner->GetCurrentRage(), 50.0f);
}

TEST_F(QRageComponentNetTest, AnotherClientCannotTouchAPlayersRage)
{
    SetUpPlayersPawn();
    SetServerRage(50.0f);
    // Client 1 does not own this pawn, and a call to the server is carried out only for the owning
    // connection. Each of the three would otherwise leave a visible trace: no rage, fury mode on,
    // or a handled trigger.
    m_other->Server_SetCurrentRage(0.0f);
    m_other->ServerSetFuryModeActive(true);
    m_other->Server_ActivateFuryAttack();
    TickFrames(3);
    EXPECT_FLOAT_EQ(m_server->GetCurrentRage(), 50.0f);
    EXPECT_FALSE(m_server->IsFuryModeActive());
    EXPECT_EQ(CountTrigger(m_pawn->m_featsComponent, "OnFuryAttackBegun"), 0);
}

// Content may let the fury equippable fire on the server: the fury chain it starts there for the
// player pays the attack's rage, once together with the attack's Server_ActivateFuryAttack in
// whichever order they arrive, and a client that leaves that call out pays all the same.
TEST_F(QRageComponentNetTest, AFuryChainTheServerStartsForAPlayerIsPaidOnceWhateverTheClientSends)
{
    struct FCase
    {
        const char* name;
        float rage;
        bool call;         // the client sends Server_ActivateFuryAttack too
        bool callFirst;    // ... and it arrives before the start
        float expectedRage;
        int32 expectedAttacks;  // OnFuryAttackBegun on the server
    };
    // The start alone pays 20 but handles no trigger, since that comes with the client's call. In
    // the cases with 20 rage whichever comes first takes the bar to 0, and the one after it must
    // still be accepted as part of the same attack and not be refused for lack of rage.
    const FCase cases[] = {
        {"the start alone", 50.0f, false, false, 30.0f, 0},
        {"the start, then the call", 50.0f, true, false, 30.0f, 1},
        {"the call, then the start", 50.0f, true, true, 30.0f, 1},
        {"the start takes the last rage, then the call", 20.0f, true, false, 0.0f, 1},
        {"the call takes the last rage, then the start", 20.0f, true, true, 0.0f, 1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUpPlayersPawn();
        AddModifier(m_pawn, "AM(PawnFuryAttackRageCostBonus +20)");
        // the server's copy of the pawn carries the chain the equippable plays
        UQTrait_FuryAttackChain* chain = NewObject<UQTrait_FuryAttackChain>(m_pawn, UQTrait_FuryAttackChain::StaticClass(), FName("Chain"));
        chain->m_shouldReplicate = false;
        m_pawn->m_traits.Add(chain);
        chain->RegisterComponent();
        // Points the server's equippable at the chain and away from the plain trait the pawn
        // carries under FuryTraitName, so the firing below starts the trait whose start pays.
        m_serverFury->m_furyAttackTraitName = chain->m_name;
        m_server->m_currentRage = c.rage;
        ASSERT_TRUE(m_server->TryActivateFuryMode());
        m_server->SetComponentTickEnabled(false);  // no drain meanwhile
        TickFrames(3);
        // Forgets what the set-up and earlier cases logged, so the check for "refused" covers this
        // case alone.
        m_log.Clear();

        if (c.call && c.callFirst)
        {
            m_owner->Server_ActivateFuryAttack();
            // Gives the call time to arrive and be paid before the chain starts; in the other
            // order the call is sent while the chain already runs.
            TickFrames(3);
        }
        // what the client's fury input fired on the server runs
        m_serverFury->ServerStartFire_Implementation(QFT_Fury, 0, 0);
        EXPECT_TRUE(chain->IsTraitRunning());
        if (c.call && !c.callFirst) m_owner->Server_ActivateFuryAttack();
        TickFrames(3);
        EXPECT_FLOAT_EQ(m_server->GetCurrentRage(), c.expectedRage);
        EXPECT_FLOAT_EQ(m_owner->GetCurrentRage(), c.expectedRage);
        EXPECT_EQ(CountTrigger(m_pawn->m_featsComponent, "OnFuryAttackBegun"), c.expectedAttacks);
        EXPECT_FALSE(m_log.Contains("refused")) << "nothing the honest client sent was refused";

        // the next attack pays again
        chain->FinishTrait();
        m_server->m_currentRage = 50.0f;
        m_serverFury->ServerStartFire_Implementation(QFT_Fury, 0, 0);
        EXPECT_TRUE(chain->IsTraitRunning());
        EXPECT_FLOAT_EQ(m_server->GetCurrentRage(), 30.0f);
    }
}
