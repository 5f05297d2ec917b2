// Feat effects on a server's player pawn with its real components: health, rage, the charge of the
// weapons in both hands, attribute modifiers with stacks, traits of the pawn and of a target, and
// feats enabled on the pawn or a target. Each effect is applied and removed through its entry as the
// feat's activation and deactivation do (the tests stand in for the triggers that fire them).
#include "RKGame/Weapons/ModTestSupport.h"

#include "RKGame/RPG/FeatTestSupport.h"
#include "Core/Logging/LogCapture.h"
#include "DataTable/QDataTable.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayAttributes/QGameplayAttributeModifier.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RPG/QFeat.h"
#include "RPG/QFeatConfigGeneration.h"
#include "RPG/QFeatEffect.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QFeatsDataTableRow.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "Trait/QTrait.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A trait that keeps what it was started with.
class UQTestFeatTrait : public UQTrait
{
    DECLARE_CLASS(UQTestFeatTrait, UQTrait)
public:
    explicit UQTestFeatTrait(const FObjectInitializer& init) : Super(init) { m_shouldReplicate = false; }
    // Calling ActivatedTrait is how the trait reports that it started. With m_accepts off the call
    // is still counted but the trait does not run, which lets a test see a refused start.
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        // A copy, so that the tests can read the parameters after the effect's call has returned.
        m_lastData = data;
        ++m_activations;
        if (m_accepts) ActivatedTrait();
    }
    void OnTraitFinished() override { ++m_finishes; }
    FQS_TraitExecutionData m_lastData;
    int32 m_activations = 0;
    int32 m_finishes = 0;
    bool m_accepts = true;
};

// A player pawn whose class lets it gain rage, with the trait Shield.
class AQTestFeatEffectPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestFeatEffectPawn, AQPawnPlayer)
public:
    explicit AQTestFeatEffectPawn(const FObjectInitializer& init) : Super(init)
    {
        m_classComponent = CreateDefaultSubobject<UQPlayerCharacterClassComponent>("CharacterClass");
    }
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_classComponent", &AQTestFeatEffectPawn::m_classComponent, CPF_InstancedReference);
    }
    void PostInitializeComponents() override
    {
        Super::PostInitializeComponents();
        // The reference points into the array and is good only until the array grows, so the name
        // is written at once.
        FQPlayerCharacterClassData& data = m_classComponent->m_classMeshes.Emplace_GetRef();
        data.m_className = FName("Berserker");
        // The same name as in the entry above, so that the applied class is one the component has
        // data for. The rage cases need this for the pawn to gain anything.
        m_classComponent->m_appliedClass = FName("Berserker");
        // Each pawn makes its own Shield, so the activations of a feat's owner and of its target
        // are counted apart.
        m_shield = NewObject<UQTestFeatTrait>(this, UQTestFeatTrait::StaticClass(), FName("Shield"));
        m_shield->m_name = FName("Shield");
        m_traits.Add(m_shield);
        // A component made with NewObject at run time, unlike a default subobject of the
        // constructor, has to be registered by hand.
        m_shield->RegisterComponent();
    }
    UQPlayerCharacterClassComponent* m_classComponent = nullptr;
    UQTestFeatTrait* m_shield = nullptr;
};
}  // namespace

IMPLEMENT_CLASS(UQTestFeatTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestFeatEffectPawn, "/Script/RKGameTests", CLASS_None)

class QFeatEffectsTest : public FModNetTest
{
protected:
    AQTestFeatEffectPawn* SpawnEffectPawn(const FVector& location = FVector::ZeroVector)
    {
        FActorSpawnParameters params;
        // Asks for a pawn even where the spawn could otherwise be turned down, since the lines
        // below use the result without a check.
        params.bNoFail = true;
        AQTestFeatEffectPawn* pawn =
            ServerWorld()->SpawnActor<AQTestFeatEffectPawn>(AQTestFeatEffectPawn::StaticClass(), location, FRotator::ZeroRotator, params);
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);  // nothing to stand on
        // The rows of the feats that the EFS, EFT and EFR effects enable by name in the tests
        // below.
        GiveTestFeatRows(pawn->m_featsComponent, {"Frenzy", "Marked", "Rally"});
        return pawn;
    }
    // A moddable weapon in the hand whose charged mod is spent.
    UQTestMod* GiveSpentWeapon(AQPawn* pawn, uint8 slot)
    {
        // The helper is called once for each hand, so an inventory that is already there must be
        // kept: a new one would not hold the weapon from the first call.
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        AQTestModdableWeapon* weapon = SpawnWeapon<AQTestModdableWeapon>(pawn);
        weapon->m_mods->AddMod(NewObject<UQWeaponModification>(weapon->m_mods, UQTestModCharged::StaticClass()), UQTestModCharged::StaticClass());
        UQTestMod* mod = TestMod(weapon->m_mods, "Barrel");
        // Spending the charge brings it to 0, so a gain from an effect is visible and not hidden
        // by a full charge.
        mod->ConsumeCharge();
        pawn->GetInventory()->SetActiveItemActor(slot, weapon);
        return mod;
    }
    // The feat of one effect text, owned by the pawn's feats component.
    static std::unique_ptr<UQFeat> MakeFeat(AQPawn* pawn, const char* effects)
    {
        // No configuration set is passed, so texts given to this helper must not rely on one for
        // their values. The trigger only makes the feat complete; the tests call Apply themselves.
        std::unique_ptr<UQFeat> feat = UQFeat::Create(FName("Feat"), "OnAcquire()", "Hit()", FString(effects), nullptr);
        // Apply and Remove hand this component to the effects as the feat's owner. Without it they
        // change nothing, which EffectsChangeNothingWithoutAFeatsComponentOrOffTheServer checks.
        feat->m_featsComponent = pawn->m_featsComponent;
        return feat;
    }
    // What the feat's activation does with each effect (the trigger is not part of these tests).
    static void Apply(UQFeat& feat, AQPawn* other = nullptr)
    {
        const UQFeat::FScopedCurrentFeat current(feat.m_name);
        for (QFeatEffect* effect : feat.m_effects)
        {
            // Set before the call and whatever its outcome, so an effect that found no target or
            // no trait still gets its RemoveEffect from Remove.
            effect->m_applied = true;
            effect->ApplyEffect(feat.m_featsComponent.Get(), other);
        }
    }
    static void Remove(UQFeat& feat)
    {
        for (QFeatEffect* effect : feat.m_effects)
        {
            // Passes over effects that were not applied since the last removal, so a second Remove
            // in a row does nothing.
            if (!effect->m_applied) continue;
            effect->RemoveEffect(feat.m_featsComponent.Get());
            effect->m_applied = false;
        }
    }
};

TEST_F(QFeatEffectsTest, ResourceModificationsChangeHealthRageAndTheChargeOfBothHands)
{
    struct FCase
    {
        const char* effect;
        const char* modifier;  // on the pawn's attributes first, or null
        float health;          // before (of a maximum of 200)
        float rage;            // before
        float healthAfter;
        float rageAfter;
        float chargeAfter;  // of each hand's spent mod
        // The complete list in order, from reading the text to applying the effect. A text that
        // does not read therefore usually has two lines, one from InitFromString and one from
        // ApplyEffect.
        TArray<const char*> messages;  // LogQFeat lines, at Log and above
    };
    // Health at 200 less 25% is 150. A healing modifier of +100% makes +5 into 10, yet the message
    // says 5.00, the amount before the modifier. Rage +10% is taken of the current 50, giving 55,
    // and is logged as the factor 1.10. The +50% rage modifier has the condition Kill: "RM(rage
    // Kill +10)" gives 15, while "RM(rage +10)" has no source and gives 10. One charge adds 0.1 to
    // the mod in each hand. "+abc" keeps its resource type, so the rage branch runs with 0. A
    // context condition is reported and dropped, and the +5 still applies.
    const FCase cases[] = {
        {"RM(health -25%)", nullptr, 200.0f, 0.0f, 150.0f, 0.0f, 0.0f, {"Feat: Modifying health by -50.00"}},
        {"RM(health +5)", nullptr, 100.0f, 0.0f, 105.0f, 0.0f, 0.0f, {"Feat: Modifying health by 5.00"}},
        {"RM(health +5)", "AM(PawnHealingModifier +100%)", 100.0f, 0.0f, 110.0f, 0.0f, 0.0f, {"Feat: Modifying health by 5.00"}},
        {"RM(rage +10%)", nullptr, 200.0f, 50.0f, 200.0f, 55.0f, 0.0f, {"Feat: Modifying Rage (ModfierSourceUnknown) by 1.10 (%)"}},
        {"RM(rage Kill +10)", "AM(PawnRageGainModifier +50% | CC(ResourceModifierSource==Kill))", 200.0f, 0.0f, 200.0f, 15.0f, 0.0f,
         {"Feat: Modifying Rage (Kill) by 10.00 (abs)"}},
        {"RM(rage +10)", "AM(PawnRageGainModifier +50% | CC(ResourceModifierSource==Kill))", 200.0f, 0.0f, 200.0f, 10.0f, 0.0f,
         {"Feat: Modifying Rage (ModfierSourceUnknown) by 10.00 (abs)"}},
        {"RM(charge +1)", nullptr, 200.0f, 0.0f, 200.0f, 0.0f, 0.1f, {"Feat: Modifying charges by 1.00"}},
        {"RM(charge +10%)", nullptr, 200.0f, 0.0f, 200.0f, 0.0f, 0.0f,
         {"QFeatEffect_ResourceModify::InitFromString() : charge takes no percentage in generation string RM(charge +10%)",
          "QFeatEffect_ResourceModify::ApplyEffect() : unknown resource type"}},
        {"RM(health 5)", nullptr, 100.0f, 0.0f, 100.0f, 0.0f, 0.0f,
         {"QFeatEffect_ResourceModify::InitFromString() : could not find '+' or '-' in generation string RM(health 5)",
          "QFeatEffect_ResourceModify::ApplyEffect() : unknown resource type"}},
        {"RM(mana +5)", nullptr, 100.0f, 0.0f, 100.0f, 0.0f, 0.0f,
         {"QFeatEffect_ResourceModify::InitFromString() : unknown resource type in generation string RM(mana +5)",
          "QFeatEffect_ResourceModify::ApplyEffect() : unknown resource type"}},
        {"RM(rage +abc)", nullptr, 200.0f, 20.0f, 200.0f, 20.0f, 0.0f,
         {"QFeatEffect_ResourceModify::InitFromString() : cannot get value from construction string RM(rage +abc)",
          "Feat: Modifying Rage (ModfierSourceUnknown) by 0.00 (abs)"}},
        {"RM(health CC(Health>1) +5)", nullptr, 100.0f, 0.0f, 105.0f, 0.0f, 0.0f,
         {"QFeatEffect_ResourceModify::InitFromString: RM FeatEffects don't support Context Conditions! (init string RM(health CC(Health>1) +5))",
          "Feat: Modifying health by 5.00"}},
    };
    StartServer(0);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE((FString(c.effect) + (c.modifier ? FString(" with ") + c.modifier : FString())).GetStd());
        // A new pawn for each case, so that modifiers, weapons and rage from one case do not reach
        // the next.
        AQTestFeatEffectPawn* pawn = SpawnEffectPawn();
        // The maximum goes in before the health, so that a starting health of 200 is within it.
        pawn->m_maxHealth = 200.0f;
        pawn->m_pawnHealth->SetHealth(c.health);
        // Written straight to the field: this is the starting value and must not pass through the
        // gain modifiers that the case is about.
        pawn->m_rageComponent->m_currentRage = c.rage;
        if (c.modifier)
        {
            // AddAttributeModifier returns the modifier's ID, and a negative one means that the
            // text was not taken. The case would then test the effect without its modifier.
            ASSERT_GE(pawn->GetGameplayAttributeComponent()->AddAttributeModifier(FString(c.modifier), FName("Test")), 0);
        }
        UQTestMod* mainHand = GiveSpentWeapon(pawn, QIST_MainHand);
        UQTestMod* offHand = GiveSpentWeapon(pawn, QIST_OffHand);
        // The capture starts after the set-up, which keeps its lines out of the comparison, and
        // before MakeFeat, where the text is read and the InitFromString errors are logged.
        FLogCapture log;
        std::unique_ptr<UQFeat> feat = MakeFeat(pawn, c.effect);
        // This holds for the texts that do not read as well: they still make an effect, which then
        // reports an unknown resource type or changes by 0 when applied.
        ASSERT_EQ(feat->GetEffects().Num(), 1);
        Apply(*feat);
        EXPECT_FLOAT_EQ(pawn->GetHealth(), c.healthAfter);
        EXPECT_FLOAT_EQ(pawn->m_rageComponent->GetCurrentRage(), c.rageAfter);
        EXPECT_NEAR(mainHand->GetCurrentCharge(), c.chargeAfter, 1e-4f);
        EXPECT_NEAR(offHand->GetCurrentCharge(), c.chargeAfter, 1e-4f);
        TArray<FString> expected;
        for (const char* message : c.messages) expected.Add(FString(message));
        // Comparing whole lists catches an additional or repeated line as well as a missing one.
        // The level is Log because the "Modifying" lines are not warnings.
        EXPECT_EQ(log.Texts("LogQFeat", ELogVerbosity::Log), expected);
        // removing a resource change undoes nothing
        Remove(*feat);
        EXPECT_FLOAT_EQ(pawn->GetHealth(), c.healthAfter);
        EXPECT_FLOAT_EQ(pawn->m_rageComponent->GetCurrentRage(), c.rageAfter);
        pawn->Destroy();
    }
}

TEST_F(QFeatEffectsTest, AnAttributeModifierStacksToItsMaximumDropsToNoneAndIsReactivated)
{
    StartServer(0);
    AQTestFeatEffectPawn* pawn = SpawnEffectPawn();
    UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent();
    ASSERT_EQ(pawn->m_featsComponent->GetTargetAttributeComponent(), attributes) << "the feats find the pawn's attributes";
    std::unique_ptr<UQFeat> feat = MakeFeat(pawn, "AM(PawnRageGainModifier +10%):stacks(3)");
    auto* effect = static_cast<QFeatEffect_AttributeModifier*>(feat->m_effects[0]);
    // Looks the modifier up again by the effect's present ID on each call. The ID changes later in
    // the test and the modifier is removed in between, so a pointer kept from an earlier lookup
    // would not do.
    const auto modifier = [&]() { return attributes->FindModifierByUniqueID(effect->m_modifierID); };
    // One application more than stacks(3) allows: the counts go 1, 2, 3, 3, and the fourth leaves
    // the modifier active.
    for (int32 application = 1; application <= 4; ++application)
    {
        SCOPED_TRACE(application);
        Apply(*feat);
        ASSERT_NE(modifier(), nullptr);
        EXPECT_EQ(effect->GetActiveCount(), FMath::Min(application, 3));
        EXPECT_EQ(modifier()->m_stackCount, FMath::Min(application, 3));
        EXPECT_TRUE(modifier()->m_isActive);
    }
    float absolute = 0.0f, primary = 0.0f, secondary = 0.0f;
    ASSERT_TRUE(attributes->QueryAttributeForModifierValues(FName("PawnRageGainModifier"), nullptr, absolute, primary, secondary));
    // A percentage is reported in the primary value, and the stacks add up: 3 times 10 is 30.
    EXPECT_FLOAT_EQ(primary, 30.0f);

    const int32 id = effect->m_modifierID;
    Remove(*feat);
    // One removal takes all three stacks, not just the last one. That is why the next application
    // starts again at a stack count of 1.
    EXPECT_EQ(effect->GetActiveCount(), 0);
    ASSERT_NE(modifier(), nullptr) << "it stays registered";
    EXPECT_FALSE(modifier()->m_isActive);
    Apply(*feat);
    EXPECT_EQ(effect->m_modifierID, id) << "the same modifier comes back";
    EXPECT_TRUE(modifier()->m_isActive);
    EXPECT_EQ(modifier()->m_stackCount, 1);

    // a modifier someone else took away is made anew
    ASSERT_TRUE(attributes->RemoveAttributeModifierByUniqueID(id));
    // The modifier is already gone here, so RemoveEffect has to cope with an ID that finds
    // nothing. The Apply after it must notice this too and register a new modifier instead of
    // reactivating the old ID.
    Remove(*feat);
    Apply(*feat);
    EXPECT_NE(effect->m_modifierID, id);
    ASSERT_NE(modifier(), nullptr);
    EXPECT_EQ(modifier()->m_stackCount, 1);

    // the feat goes: so does its modifier
    const int32 last = effect->m_modifierID;
    // Deletes the effect together with the feat. The effect pointer and the modifier lambda, which
    // reads through it, must not be used from here on, so the ID was copied first.
    feat.reset();
    EXPECT_FALSE(attributes->HasModifierByUniqueID(last));
}

TEST_F(QFeatEffectsTest, ATraitEffectFillsTheExecutionDataAndFinishesOnlyTheOwnersTrait)
{
    StartServer(0);
    AQTestFeatEffectPawn* pawn = SpawnEffectPawn();
    AQTestFeatEffectPawn* target = SpawnEffectPawn(FVector(500.0f, 0.0f, 0.0f));
    FLogCapture log;

    // The parameters are type=value pairs separated by spaces, with # between the parts of a
    // vector. A part that is left out is 0, so "1#2" gives (1, 2, 0).
    std::unique_ptr<UQFeat> self = MakeFeat(pawn, "ATS(Shield float=2.5 int=3 vector=1#2 actor=self name=Big)");
    Apply(*self);
    ASSERT_EQ(pawn->m_shield->m_activations, 1);
    // A reference to the trait's stored data, which the next activation overwrites. The checks on
    // it therefore come before the refused start at the end of the test.
    const FQS_TraitExecutionData& data = pawn->m_shield->m_lastData;
    EXPECT_FLOAT_EQ(data.m_floatParam1, 2.5f);
    EXPECT_EQ(data.m_intParam1, 3);
    EXPECT_EQ(data.m_vecParam1, FVector(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(data.m_actorParam1, pawn);
    EXPECT_EQ(data.m_nameParam1, FName("Big"));
    // The text names neither a byte nor an object, so both must still have their defaults.
    EXPECT_EQ(data.m_byteParam1, 0);
    EXPECT_EQ(data.m_objectParam1, nullptr);
    EXPECT_TRUE(pawn->m_shield->IsTraitRunning());
    Remove(*self);
    EXPECT_FALSE(pawn->m_shield->IsTraitRunning()) << "removing ATS finishes the owner's trait";
    EXPECT_EQ(pawn->m_shield->m_finishes, 1);

    std::unique_ptr<UQFeat> onTarget = MakeFeat(pawn, "ATT(Shield actor=self int=7)");
    // No target is given. The effect reports that and does not fall back to the owner, whose
    // Shield still has a single activation at the end.
    Apply(*onTarget);
    EXPECT_EQ(log.Count("QFeatEffect_ActivateTraitOnTarget::ApplyEffect() : cannot find a target pawn", "LogQFeat", ELogVerbosity::Error), 1);
    EXPECT_EQ(target->m_shield->m_activations, 0);
    // Apply marked the effect as applied although it found no target, so this clears the mark
    // before the real application.
    Remove(*onTarget);
    Apply(*onTarget, target);
    ASSERT_EQ(target->m_shield->m_activations, 1);
    EXPECT_EQ(target->m_shield->m_lastData.m_actorParam1, pawn) << "self is the feat's owner";
    EXPECT_EQ(target->m_shield->m_lastData.m_intParam1, 7);
    Remove(*onTarget);
    EXPECT_TRUE(target->m_shield->IsTraitRunning()) << "removing ATT leaves the target's trait running";
    EXPECT_EQ(pawn->m_shield->m_activations, 1);

    // a trait that refuses to start is reported
    pawn->m_shield->m_accepts = false;
    // The self feat was removed above and can be applied again. The trait gets the call but does
    // not report a start, and that is what the warning is about.
    Apply(*self);
    EXPECT_EQ(log.Count("Trait Shield didn't activate properly on pawn " + pawn->GetName(), "LogQFeat", ELogVerbosity::Warning), 1);
}

TEST_F(QFeatEffectsTest, TraitParametersThatDoNotReadAreReportedAndLeaveTheirDefaults)
{
    struct FCase
    {
        const char* effect;
        const char* error;  // the reading's error
        int32 intParam;
    };
    // A parameter that does not read is skipped and reading goes on with the next: "foo=1 int=4"
    // reports foo and still delivers 4. "1.5.2" is refused as a whole and not cut to 1.5, and an
    // actor other than self leaves the actor null.
    const FCase cases[] = {
        {"ATS(Shield int=abc)", "QFeatEffect_ActivateTrait::InitFromString() : cannot get numeric int value from construction string 'int=abc' for feateffect: ATS(Shield int=abc)", 0},
        {"ATS(Shield foo=1 int=4)", "QFeatEffect_ActivateTraitOnTarget::InitFromString() : Unknown trait param 'foo=1' for trait: 'Shield' for feateffect: ATS(Shield foo=1 int=4)", 4},
        {"ATS(Shield int)", "QFeatEffect_ActivateTrait::InitFromString() : Expected trait param in format [type]=[value]: param: 'int' feateffect: ATS(Shield int)", 0},
        {"ATS(Shield actor=other)", "QFeatEffect_ActivateTrait::InitFromString() : unknown actor specifier in construction string 'actor=other' for trait: 'Shield' for feateffect: ATS(Shield actor=other)", 0},
        {"ATS(Shield float=1.5.2)", "QFeatEffect_ActivateTrait::InitFromString() : cannot get numeric float value from construction string 'float=1.5.2' for feateffect: ATS(Shield float=1.5.2)", 0},
    };
    StartServer(0);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.effect);
        AQTestFeatEffectPawn* pawn = SpawnEffectPawn();
        FLogCapture log;
        std::unique_ptr<UQFeat> feat = MakeFeat(pawn, c.effect);
        // Compared before Apply, so the error belongs to the reading of the text, and it is the
        // only one at Warning or above.
        EXPECT_EQ(log.Texts("LogQFeat", ELogVerbosity::Warning), TArray<FString>{FString(c.error)});
        Apply(*feat);
        ASSERT_EQ(pawn->m_shield->m_activations, 1) << "the trait still starts";
        EXPECT_EQ(pawn->m_shield->m_lastData.m_intParam1, c.intParam);
        EXPECT_EQ(pawn->m_shield->m_lastData.m_actorParam1, nullptr);
        pawn->Destroy();
    }

    AQTestFeatEffectPawn* pawn = SpawnEffectPawn();
    FLogCapture log;
    // Without parameters the trait's name stays None. Reading, applying and removing then log one
    // error each, and neither of the last two stops the caller.
    std::unique_ptr<UQFeat> empty = MakeFeat(pawn, "ATS()");
    ASSERT_EQ(empty->GetEffects().Num(), 1) << "the effect exists";
    EXPECT_EQ(log.Count("QFeatEffect_ActivateTrait::InitFromString() : no params for feateffect: ATS()", "LogQFeat", ELogVerbosity::Error), 1);
    Apply(*empty);
    EXPECT_EQ(log.Count("QFeatEffect_ActivateTrait::ApplyEffect() : pawn " + pawn->GetName() + " does not have the requested trait: None", "LogQFeat",
                        ELogVerbosity::Error),
              1);
    Remove(*empty);
    EXPECT_EQ(log.Count("QFeatEffect_ActivateTrait::RemoveEffect() : pawn " + pawn->GetName() + " does not have the requested trait: None", "LogQFeat",
                        ELogVerbosity::Error),
              1);
}

TEST_F(QFeatEffectsTest, FeatsAreEnabledOnTheOwnerWhileHeldOnATargetOnceAndInRangeByRegistration)
{
    StartServer(0);
    AQTestFeatEffectPawn* pawn = SpawnEffectPawn();
    AQTestFeatEffectPawn* target = SpawnEffectPawn(FVector(500.0f, 0.0f, 0.0f));
    UQFeatsComponent* own = pawn->m_featsComponent;
    FQS_FeatConfigSet values;
    // The text below has no group for Bonus. The value is there to show that the set a feat is
    // made with is passed on to the feat it enables.
    values.SetConfigValue("Bonus", "4");

    // The bar parts the feat's name from the conditions for enabling it. Spaces around it do not
    // become part of the name, and the EFR text further down does without them.
    std::unique_ptr<UQFeat> self = UQFeat::Create(FName("Feat"), "OnAcquire()", "Hit()", "EFS(Frenzy | CC(Health>=10.0))", &values);
    self->m_featsComponent = own;
    auto* enable = static_cast<QFeatEffect_EnableFeat*>(self->m_effects[0]);
    EXPECT_EQ(enable->m_featName, FName("Frenzy"));
    EXPECT_EQ(enable->m_conditions.Num(), 1);
    EXPECT_EQ(enable->GetActiveCount(), 0);
    Apply(*self);
    EXPECT_TRUE(own->IsFeatEnabled(FName("Frenzy")));
    ASSERT_NE(own->GetFeatConfigs(FName("Frenzy")), nullptr) << "the enabled feat gets the values the feat was made with";
    // Index 0 is the first entry: Bonus arrived in the enabled feat's own set.
    EXPECT_EQ(own->GetFeatConfigs(FName("Frenzy"))->FindConfigIndex(FName("Bonus")), 0);
    EXPECT_EQ(enable->GetActiveCount(), 1);
    EXPECT_TRUE(own->IsFeatRemotelyHeld(FName("Frenzy")));
    // Applied twice without a removal between. The count has to stay at 1, so that the one Remove
    // below releases the feat completely.
    Apply(*self);  // a new hold replaces the old one
    EXPECT_EQ(enable->GetActiveCount(), 1);
    Remove(*self);
    EXPECT_EQ(enable->GetActiveCount(), 0);
    EXPECT_FALSE(own->IsFeatRemotelyHeld(FName("Frenzy")));

    std::unique_ptr<UQFeat> onTarget = MakeFeat(pawn, "EFT(Marked)");
    Apply(*onTarget);
    // The feat must not land on the owner instead when there is no target.
    EXPECT_FALSE(own->HasFeat(FName("Marked"))) << "without a target nothing happens";
    Apply(*onTarget, target);
    EXPECT_TRUE(target->m_featsComponent->IsFeatEnabled(FName("Marked")));
    EXPECT_FALSE(target->m_featsComponent->IsFeatRemotelyHeld(FName("Marked")));
    // Enabling on a target keeps no hold, so the active count stays 0 and the removal has nothing
    // to release on the target.
    EXPECT_EQ(onTarget->GetEffects()[0]->GetActiveCount(), 0);
    Remove(*onTarget);
    EXPECT_TRUE(target->m_featsComponent->IsFeatEnabled(FName("Marked"))) << "the target keeps it";

    FLogCapture log;
    std::unique_ptr<UQFeat> inRange = MakeFeat(pawn, "EFR(Rally|CC(Health>=10.0))");
    Apply(*inRange);
    // In range, the effect only registers the feat's name with the owner's component, which counts
    // the registrations. Removal has to bring the count back to 0.
    EXPECT_EQ(own->GetRemotelyEnabledInRangeCount(FName("Rally")), 1);
    EXPECT_EQ(log.Count("Feat: Applying feat in range EFR(Rally|CC(Health>=10.0))", "LogQFeat", ELogVerbosity::Log), 1);
    Remove(*inRange);
    EXPECT_EQ(own->GetRemotelyEnabledInRangeCount(FName("Rally")), 0);
    Apply(*inRange);
    // The feat is deleted while its effect is still applied, without a Remove. The registration
    // has to go with the effect, or the component would keep counting a feat that no longer
    // exists.
    inRange.reset();
    EXPECT_EQ(own->GetRemotelyEnabledInRangeCount(FName("Rally")), 0) << "a deleted feat takes its registration back";
}

TEST_F(QFeatEffectsTest, EffectsChangeNothingWithoutAFeatsComponentOrOffTheServer)
{
    // One client is connected, because the second half needs a copy of a pawn without authority.
    StartServer(1);
    AQTestFeatEffectPawn* pawn = SpawnEffectPawn();
    pawn->m_maxHealth = 200.0f;
    pawn->m_pawnHealth->SetHealth(100.0f);
    // The pawn may have modifiers of its own, so the count is compared with this one and not with
    // 0.
    const int32 modifiers = pawn->GetGameplayAttributeComponent()->GetModifiers().Num();
    // Made directly and not through MakeFeat, which would set the feats component that has to be
    // missing here.
    std::unique_ptr<UQFeat> feat = UQFeat::Create(FName("Feat"), "OnAcquire()", "Hit()", "RM(health +5);ATS(Shield);EFS(Frenzy);AM(PawnRageGainModifier +10%)",
                                                  nullptr);
    Apply(*feat);  // no feats component
    Remove(*feat);
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 100.0f);
    EXPECT_EQ(pawn->m_shield->m_activations, 0);
    EXPECT_FALSE(pawn->m_featsComponent->HasFeat(FName("Frenzy")));
    EXPECT_EQ(pawn->GetGameplayAttributeComponent()->GetModifiers().Num(), modifiers);

    // a client's copy of a pawn applies nothing either
    TickFrames(5);
    // The frames before this give the player's pawn time to replicate. The copy belongs to the
    // pawn of client 0, not to the one spawned above.
    AQPawn* clientPawn = FindClientCopy(0, ServerPawn(0));
    ASSERT_NE(clientPawn, nullptr);
    ASSERT_FALSE(clientPawn->HasAuthority());
    // Read just before the effect, since this test does not set the health of that pawn. A loss of
    // 25% would show for any health above 0.
    const float health = clientPawn->GetHealth();
    std::unique_ptr<UQFeat> onClient = MakeFeat(clientPawn, "RM(health -25%);EFS(Frenzy);ATS(Shield)");
    Apply(*onClient);
    EXPECT_FLOAT_EQ(clientPawn->GetHealth(), health);
    EXPECT_FALSE(clientPawn->m_featsComponent->HasFeat(FName("Frenzy")));
}

TEST_F(QFeatEffectsTest, AFeatFromItsTableSourceWithGeneratedValuesActsOnAServerPawn)
{
    StartServer(0);
    // content as the tables' sources write it
    UQDataTable* feats = NewObject<UQDataTable>(GetTransientPackage(), UQDataTable::StaticClass(), FName("DT_Feats"));
    UQDataTable* configs = NewObject<UQDataTable>(GetTransientPackage(), UQDataTable::StaticClass(), FName("DT_FeatConfigs"));
    // The tables are held only by local pointers, which the garbage collector does not see.
    // Rooting them also keeps the row alive that is read from the feats table below.
    feats->AddToRoot();
    configs->AddToRoot();
    // The first line names the row type, a name in brackets starts a row, and each line after it
    // fills one field. Triggers and effects are lists separated by semicolons. Time has a default
    // because the configuration table has no row for it; Heal and Bonus have none and depend on
    // theirs.
    ASSERT_TRUE(feats->ReadFromText("RowStruct=QS_FeatsDataTableRow\n"
                                    "[Mending]\n"
                                    "m_enabling=OnAcquire($Time=30$)\n"
                                    "m_triggers=Kill(CC(Health>=10.0));Assist()\n"
                                    "m_effects=RM(health +$Heal$);AM(PawnRageGainModifier +$Bonus$%):stacks(2):d(5);ATS(Shield float=$Heal$ actor=self)\n",
                                    "DT_Feats.tablesrc"));
    // A range with equal limits can only draw 10.00, so the stack total further down is exact
    // without a seed.
    ASSERT_TRUE(configs->ReadFromText("RowStruct=QS_FeatConfigsDataTableRow\n[Heal]\nm_value=20\n[Bonus]\nm_value=10:10\n", "DT_FeatConfigs.tablesrc"));
    const FQS_FeatsDataTableRow* row = FQS_FeatsDataTableRow::GetByName(FName("Mending"), {feats});
    ASSERT_NE(row, nullptr);
    FQS_FeatConfigSet values;
    ASSERT_TRUE(FQFeatConfigGeneration::GenerateConfigs(configs, values, nullptr));

    AQTestFeatEffectPawn* pawn = SpawnEffectPawn();
    pawn->m_maxHealth = 200.0f;
    pawn->m_pawnHealth->SetHealth(100.0f);
    std::unique_ptr<UQFeat> feat = UQFeat::Create(FName("Mending"), row->m_enabling, row->m_triggers, row->m_effects, &values);
    feat->m_featsComponent = pawn->m_featsComponent;
    EXPECT_EQ(feat->GetEnablingDuration(), 30.0f) << "the default where the set has no value";
    ASSERT_EQ(feat->GetTriggers().Num(), 2);
    EXPECT_EQ(feat->GetTriggers()[0].m_conditions.Num(), 1);
    ASSERT_EQ(feat->GetEffects().Num(), 3);
    // The part d(5) is read behind stacks(2), so several modifier parts can follow one effect.
    EXPECT_EQ(feat->GetEffects()[1]->m_duration, 5.0f);

    // Applied twice to tell the kinds of effect apart. Health gains 20 each time, from 100 to 140;
    // the attribute modifier stacks to 2 times 10; the trait just gets the same 20 again.
    Apply(*feat);
    Apply(*feat);
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 140.0f);
    float absolute = 0.0f, primary = 0.0f, secondary = 0.0f;
    ASSERT_TRUE(pawn->GetGameplayAttributeComponent()->QueryAttributeForModifierValues(FName("PawnRageGainModifier"), nullptr, absolute, primary, secondary));
    EXPECT_FLOAT_EQ(primary, 20.0f) << "two stacks of the generated 10.00";
    EXPECT_FLOAT_EQ(pawn->m_shield->m_lastData.m_floatParam1, 20.0f);
    EXPECT_EQ(pawn->m_shield->m_lastData.m_actorParam1, pawn);
    Remove(*feat);
    EXPECT_FALSE(pawn->m_shield->IsTraitRunning());
    // The query still succeeds after the removal, but the modifier, now inactive, adds nothing to
    // the value.
    ASSERT_TRUE(pawn->GetGameplayAttributeComponent()->QueryAttributeForModifierValues(FName("PawnRageGainModifier"), nullptr, absolute, primary, secondary));
    EXPECT_FLOAT_EQ(primary, 0.0f);
    // Only now may the tables be collected: the row points into the feats table and is not used
    // after this.
    feats->RemoveFromRoot();
    configs->RemoveFromRoot();
}
