// Feats on a server's pawns, built from a fixture feat table through the feats component: trigger
// evaluation and activation, enabling and its duration, effect durations, the fury-mode watch, the
// trigger trace, feats that enable each other in a ring, and feats added or removed while a trigger
// event walks them. The raisers of the pawn (damage, communication, level-ups) feed the same component.
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/RPG/FeatTestSupport.h"

#include "GameFramework/CharacterMovementComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/Component/QRageComponent.h"
#include "RPG/QFeat.h"
#include "RPG/QFeatEffect.h"
#include "Trait/QTrait.h"

#include <gtest/gtest.h>

namespace
{
// Trigger types that the tests raise by hand through HandleFeatTrigger. They have to equal the
// word before the parentheses in a row's trigger column, as in "Hit()" or "BeHit()".
const FName Hit("Hit"), BeHit("BeHit");

// A trait that takes feats from its pawn when it starts (what a trait's script may do).
class UQTestFeatPurgeTrait : public UQTrait
{
    DECLARE_CLASS(UQTestFeatPurgeTrait, UQTrait)
public:
    explicit UQTestFeatPurgeTrait(const FObjectInitializer& init) : Super(init) { m_shouldReplicate = false; }
    // Runs inside the trigger event, when a feat's ATS effect starts this trait. The removals
    // therefore happen while the component is still walking its feats, and the list may name the
    // very feat whose effect is being applied.
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        AQPawn* pawn = Cast<AQPawn>(GetOwner());
        for (const FName& feat : m_featsToRemove) pawn->m_featsComponent->RemoveFeat(feat);
        ActivatedTrait();
    }
    // Filled by the test before the event comes. Feats are taken in this order, so the first entry
    // can be the feat that started the trait.
    TArray<FName> m_featsToRemove;
};
}  // namespace

// Stands outside the anonymous namespace but belongs to the DECLARE_CLASS in the trait. The pair
// supplies the StaticClass() that NewObject is given further down.
IMPLEMENT_CLASS(UQTestFeatPurgeTrait, "/Script/RKGameTests", CLASS_None)

class QFeatTriggersTest : public FPawnDamageNetTest
{
protected:
    // gtest calls just this most derived TearDown, so the base version has to be called by hand.
    // The tables are released first, before the base fixture takes down its part.
    void TearDown() override
    {
        m_tables.Release();
        FPawnDamageNetTest::TearDown();
    }
    // The player pawns and the AI victims look feats up in one table of the rows.
    void UseFeats(std::initializer_list<FQTestFeatRow> rows)
    {
        // The tests call this before StartServer, because the tables are handed to components made
        // afterwards. The row fields are, in order, the feat's name, how it becomes enabled, its
        // triggers separated by semicolons, and its effects.
        UQDataTable* table = m_tables.Make(rows);
        m_tables.UseForNewComponents({table});
    }
    UQFeatsComponent* Feats(int32 client = 0) const { return ServerPawn(client)->m_featsComponent; }
    // Counts matching log lines since the last m_log.Clear(), over all pawns together. The " on "
    // after the name keeps one feat from matching another whose name merely begins the same: "Fury
    // on " is not found in a line about FuryOrHit.
    int32 Activations(const char* feat) const
    {
        return m_log.Count(FString::Printf("UQFeat::Activate() : %s on ", feat), "LogQFeat", ELogVerbosity::Log);
    }
    // For feats the component owns. gtest's ASSERT macros need a function that returns void, so a
    // missing feat is reported here with EXPECT and the pointer is dereferenced all the same.
    static UQFeat& Feat(UQFeatsComponent* feats, const char* name)
    {
        UQFeat* feat = feats->FindFeat(FName(name));
        EXPECT_NE(feat, nullptr) << name;
        return *feat;
    }
    FQTestFeatTables m_tables;
};

TEST_F(QFeatTriggersTest, AnEnabledFeatActivatesOncePerEventAtTheFirstTriggerThatFires)
{
    // Twice has a strict trigger followed by an unconditional one, Strict has the strict one
    // alone, and Waiting would fire on any Hit but starts disabled. Comparing the three separates
    // the condition, the order of triggers and the enabled state.
    UseFeats({
        {"Twice", "OnAcquire()", "Hit(CC(Health>=1000));Hit()", "AM(PawnRageGainModifier +10%)"},
        {"Strict", "OnAcquire()", "Hit(CC(Health>=1000))", "AM(PawnRageGainModifier +10%)"},
        {"Waiting", "ByRemote()", "Hit()", "AM(PawnRageGainModifier +10%)"},
    });
    StartServer(1);
    UQFeatsComponent* feats = Feats();
    for (const char* name : {"Twice", "Strict", "Waiting"}) ASSERT_TRUE(feats->AddFeat(FName(name))) << name;
    EXPECT_TRUE(feats->IsFeatEnabled(FName("Twice")));
    EXPECT_FALSE(feats->IsFeatEnabled(FName("Waiting"))) << "only OnAcquire enables on acquisition";

    QGameplayContextInformation weak;
    // 50 misses the Health>=1000 condition, so under this context only an unconditional trigger
    // can fire.
    weak.AddNumberValue(50.0f, QGameplayNames::Health);
    // A context that exists but holds no Health. The condition is still evaluated and fails,
    // whereas a null context skips the evaluation.
    const QGameplayContextInformation empty;
    struct FEvent
    {
        const char* name;
        FName trigger;
        const QGameplayContextInformation* context;
        int32 twice, strict, waiting;  // activations after the event
    };
    // The counts are running totals. With Health 50, Twice falls through to its second trigger (1)
    // and Strict stays at 0. With a null context both triggers of Twice would fire, yet it rises
    // by one, to 2, because the walk over its triggers ends at the first that fires; Strict goes
    // to 1. The empty context fails the condition again, so Twice reaches 3 through its second
    // trigger and Strict stays at 1.
    const FEvent events[] = {
        {"a failing condition: the second trigger fires, once", Hit, &weak, 1, 0, 0},
        {"another type fires nothing", BeHit, nullptr, 1, 0, 0},
        {"no context fires every trigger of the type", Hit, nullptr, 2, 1, 0},
        {"an empty context is not the same as none", Hit, &empty, 3, 1, 0},
    };
    // Cleared once before the loop and not inside it, since the expected numbers add up from event
    // to event.
    m_log.Clear();
    for (const FEvent& e : events)
    {
        feats->HandleFeatTrigger(e.trigger, e.context, nullptr);
        EXPECT_EQ(Activations("Twice"), e.twice) << e.name;
        EXPECT_EQ(Activations("Strict"), e.strict) << e.name;
        EXPECT_EQ(Activations("Waiting"), e.waiting) << e.name << ": a disabled feat ignores events";
    }
    feats->EnableFeat(FName("Waiting"));
    feats->HandleFeatTrigger(Hit, &weak, nullptr);
    EXPECT_EQ(Activations("Waiting"), 1) << "the same event after enabling";
    // Twice has been activated four times by now, three in the table and once by the event just
    // above. Without a stacks() option a repeated activation does not raise the count above 1.
    EXPECT_EQ(Feat(feats, "Twice").GetActiveCount(), 1) << "one stack of at most one";

    // a client's copy only answers questions
    UQFeatsComponent* clientFeats = FindClientCopy(0, feats);
    ASSERT_NE(clientFeats, nullptr);
    m_log.Clear();
    // A null context would fire all Hit triggers on the server, so an empty log shows that the
    // client's copy does not evaluate events at all.
    clientFeats->HandleFeatTrigger(Hit, nullptr, nullptr);
    EXPECT_EQ(m_log.Count("UQFeat::Activate()", "LogQFeat"), 0);
}

// Times are checked just before and just after a limit, never on it, because expiry is noticed in
// a tick: 4.9 s and 5.1 s for a limit of 5.
TEST_F(QFeatTriggersTest, EnablingAndEffectDurationsRunOnTheServersTicks)
{
    UseFeats({
        {"Timed", "OnAcquire(5)", "Hit()", ""},
        {"Burst", "OnAcquire()", "Hit()", "AM(PawnRageGainModifier +10%):d(10)"},
    });
    StartServer(1);
    ServerPawn(0)->GetCharacterMovement()->SetComponentTickEnabled(false);
    UQFeatsComponent* feats = Feats();
    ASSERT_TRUE(feats->AddFeat(FName("Timed")));
    AdvanceSeconds(4.9f);
    EXPECT_TRUE(feats->IsFeatEnabled(FName("Timed")));
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(feats->IsFeatEnabled(FName("Timed"))) << "disabled in the first tick after 5 s";
    EXPECT_TRUE(feats->HasFeat(FName("Timed"))) << "and still owned";
    EXPECT_EQ(m_log.Count("UQFeat::TickFeat() : disable feat after duration ", "LogQFeat", ELogVerbosity::Log), 1);

    // Removing and adding again is a new acquisition. OnAcquire(5) enables the feat afresh and its
    // five seconds begin here.
    feats->RemoveFeat(FName("Timed"));
    ASSERT_TRUE(feats->AddFeat(FName("Timed")));
    AdvanceSeconds(3.0f);
    m_log.Clear();
    // The feat is still enabled at 3 s, so this call extends the time instead of starting it. The
    // end moves from 5 s to 8 s, and the checks below fall at 7.9 s and 8.1 s.
    feats->EnableFeat(FName("Timed"));
    EXPECT_EQ(m_log.Count("UQFeat::Enable() : enabled flag extended for Timed on ", "LogQFeat", ELogVerbosity::Log), 1);
    AdvanceSeconds(4.9f);
    EXPECT_TRUE(feats->IsFeatEnabled(FName("Timed"))) << "enabling again at 3 s restarts the five seconds";
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(feats->IsFeatEnabled(FName("Timed")));

    ASSERT_TRUE(feats->AddFeat(FName("Burst")));
    UQFeat& burst = Feat(feats, "Burst");
    feats->HandleFeatTrigger(Hit, nullptr, nullptr);
    EXPECT_EQ(burst.GetActiveCount(), 1);
    // A running effect with a duration sets a bit in the mask, which is how the feat asks for
    // ticks. The mask has to fall back to zero once the effect is over.
    EXPECT_NE(burst.GetTickMask(), 0u);
    AdvanceSeconds(8.0f);
    feats->HandleFeatTrigger(Hit, nullptr, nullptr);  // the clock starts again
    // Counted from the first activation the effect would have ended at 10 s. This point is 17.9 s,
    // so a count of 1 can come only from the restarted clock; the next step, at 18.1 s, is past
    // the new end.
    AdvanceSeconds(9.9f);
    EXPECT_EQ(burst.GetActiveCount(), 1) << "a new activation at 8 s lasts to 18 s";
    AdvanceSeconds(0.2f);
    EXPECT_EQ(burst.GetActiveCount(), 0);
    EXPECT_EQ(burst.GetTickMask(), 0u) << "nothing left to tick";
    EXPECT_TRUE(burst.IsActivated()) << "an effect ends by itself while the feat stays activated";
}

TEST_F(QFeatTriggersTest, AComponentWithNothingToTickSleepsUntilAFeatArrivesUnlessItWasDeactivated)
{
    UseFeats({{"Timed", "OnAcquire(5)", "Hit()", ""}});
    StartServer(1);
    ServerPawn(0)->GetCharacterMovement()->SetComponentTickEnabled(false);
    UQFeatsComponent* feats = Feats();
    // The component switches its tick off from within a tick, so one has to pass before the idle
    // state can be seen.
    Tick();
    ASSERT_TRUE(feats->GetFeatNames().IsEmpty());
    EXPECT_FALSE(feats->PrimaryComponentTick.IsTickFunctionEnabled()) << "no feat, query or hold: nothing to tick";

    ASSERT_TRUE(feats->AddFeat(FName("Timed")));
    // Checked without a tick in between: AddFeat itself has to wake the component, as a sleeping
    // one has no tick of its own in which to notice the new feat.
    EXPECT_TRUE(feats->PrimaryComponentTick.IsTickFunctionEnabled());
    AdvanceSeconds(4.9f);
    EXPECT_TRUE(feats->IsFeatEnabled(FName("Timed")));
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(feats->IsFeatEnabled(FName("Timed"))) << "the woken tick runs the feat's clock";

    feats->RemoveFeat(FName("Timed"));
    Tick();
    EXPECT_FALSE(feats->PrimaryComponentTick.IsTickFunctionEnabled()) << "idle again";
    // Deactivating differs from sleeping. Both leave the tick off, but after this a new feat may
    // not turn it on; the Activate call below does.
    feats->Deactivate();
    ASSERT_TRUE(feats->AddFeat(FName("Timed")));
    EXPECT_FALSE(feats->PrimaryComponentTick.IsTickFunctionEnabled()) << "a feat does not wake a deactivated component";
    feats->Activate(false);
    EXPECT_TRUE(feats->PrimaryComponentTick.IsTickFunctionEnabled());
    Tick();
    EXPECT_TRUE(feats->PrimaryComponentTick.IsTickFunctionEnabled()) << "a feat to tick keeps it awake";
}

TEST_F(QFeatTriggersTest, OnEnableFollowsTheEnabledStateAndOtherFeatsKeepTheirActivation)
{
    UseFeats({
        {"Aura", "ByRemote()", "OnEnable()", "AM(PawnRageGainModifier +10%)"},
        {"Plain", "ByRemote()", "Hit()", "AM(PawnRageGainModifier +10%)"},
    });
    StartServer(1);
    UQFeatsComponent* feats = Feats();
    ASSERT_TRUE(feats->AddFeat(FName("Aura")));
    ASSERT_TRUE(feats->AddFeat(FName("Plain")));
    // No event is raised here. The change to enabled fires the OnEnable trigger itself, so the
    // feat is activated by the time the call returns.
    feats->EnableFeat(FName("Aura"));
    EXPECT_TRUE(Feat(feats, "Aura").IsActivated());
    EXPECT_EQ(Feat(feats, "Aura").GetActiveCount(), 1);
    // The counterpart for a feat with an OnEnable trigger: disabling also ends the activation and
    // takes its effect off, bringing the active count back to 0.
    feats->DisableFeat(FName("Aura"));
    EXPECT_FALSE(Feat(feats, "Aura").IsActivated());
    EXPECT_EQ(Feat(feats, "Aura").GetActiveCount(), 0);

    feats->EnableFeat(FName("Plain"));
    EXPECT_FALSE(Feat(feats, "Plain").IsActivated());
    feats->HandleFeatTrigger(Hit, nullptr, nullptr);
    feats->DisableFeat(FName("Plain"));
    EXPECT_TRUE(Feat(feats, "Plain").IsActivated()) << "without OnEnable disabling keeps the activation";
    // The feat is already disabled at this point, so the second call checks that disabling twice
    // does no harm to the enabling that follows.
    feats->DisableFeat(FName("Plain"));
    feats->EnableFeat(FName("Plain"));
    EXPECT_TRUE(feats->IsFeatEnabled(FName("Plain"))) << "disable then enable: enabled, owned throughout";
}

// The watch looks at what caused the latest activation, not at which triggers a feat lists. Fury
// and FuryOrHit are both started by fury mode, but a later Hit takes FuryOrHit out of the watch.
TEST_F(QFeatTriggersTest, AFeatFiredByFuryModeEndsWithItAndOnAnAIPawnAtOnce)
{
    UseFeats({
        {"Fury", "OnAcquire()", "ActivateFuryMode()", "AM(PawnRageGainModifier +10%)"},
        {"FuryOrHit", "OnAcquire()", "ActivateFuryMode();Hit()", "AM(PawnRageGainModifier +10%)"},
    });
    StartServer(1);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    UQFeatsComponent* feats = pawn->m_featsComponent;
    ASSERT_TRUE(feats->AddFeat(FName("Fury")));
    ASSERT_TRUE(feats->AddFeat(FName("FuryOrHit")));
    UQRageComponent* rage = pawn->m_rageComponent;
    ASSERT_NE(rage, nullptr);
    rage->m_currentRage = 100.0f;  // enough to stay in fury mode for the frames below
    // stands in for the skill that lets the player enter fury mode: the replicated switch turns it on
    rage->m_isFuryModeActiveReplicated = true;
    // Writing the member does not run its notify on the server, so the notify is called by hand,
    // and after the write because it acts on the new value.
    rage->OnRep_FuryModeActive();
    ASSERT_TRUE(rage->IsFuryModeActive());
    // Has to stand before the Hit below, which would become the last recorded trigger.
    EXPECT_FALSE(pawn->Feats()->m_triggers.Last().m_hadContext) << "fury mode raises its trigger without a context";
    feats->HandleFeatTrigger(Hit, nullptr, nullptr);  // FuryOrHit's last activation is no longer fury mode's
    // With fury mode on, the watch runs in this tick and must leave Fury alone. Without this step,
    // a watch that ended the feat at once would pass the later checks as well.
    Tick();
    EXPECT_TRUE(Feat(feats, "Fury").IsActivated()) << "fury mode still on";
    // Ending fury mode does not touch the feat directly. The feat's next tick finds the mode off
    // and deactivates it, hence the Tick before the checks.
    rage->DeactivateFuryMode();
    m_log.Clear();
    Tick();
    EXPECT_FALSE(Feat(feats, "Fury").IsActivated());
    EXPECT_EQ(m_log.Count("UQFeat::TickFeat() : deactivate feat because fury skill is not active anymore:  Fury on " + pawn->GetName(), "LogQFeat",
                          ELogVerbosity::Log),
              1);
    EXPECT_TRUE(Feat(feats, "FuryOrHit").IsActivated());

    AQTestDamagePawn* ai = SpawnVictim();
    UQFeatsComponent* aiFeats = ai->m_featsComponent;
    ASSERT_TRUE(aiFeats->AddFeat(FName("Fury")));
    // Raised by hand, since this pawn has no rage component to raise it. The activation succeeds,
    // and the first tick, finding no component to ask, ends it with a warning.
    aiFeats->HandleFeatTrigger(FName("ActivateFuryMode"), nullptr, nullptr);
    EXPECT_TRUE(Feat(aiFeats, "Fury").IsActivated());
    m_log.Clear();
    Tick();
    EXPECT_FALSE(Feat(aiFeats, "Fury").IsActivated());
    EXPECT_EQ(m_log.Count("UQFeat::TickFeat() : deactivate feat because I could not get the rage component:  Fury on " + ai->GetName(), "LogQFeat",
                          ELogVerbosity::Warning),
              1);
}

TEST_F(QFeatTriggersTest, TheTriggerTraceWritesWhatTheSwitchesSelect)
{
    UseFeats({
        {"Watcher", "OnAcquire()", "Hit(CC(Health>=10.0));BeHit()", ""},
        {"Other", "OnAcquire()", "Hit()", ""},
    });
    StartServer(1);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    UQFeatsComponent* feats = pawn->m_featsComponent;
    ASSERT_TRUE(feats->AddFeat(FName("Watcher")));
    ASSERT_TRUE(feats->AddFeat(FName("Other")));
    AQTestDamagePawn* victim = SpawnVictim();
    QGameplayContextInformation context;
    context.AddNumberValue(50.0f, QGameplayNames::Health);
    // The trace is written at Display verbosity while activations are logged at Log, so the two do
    // not mix. Each call reads the log anew and sees what came after the last Clear.
    const auto traces = [this] { return m_log.Texts("LogQFeat", ELogVerbosity::Display); };

    m_log.Clear();
    feats->HandleFeatTrigger(Hit, &context, victim);
    EXPECT_TRUE(traces().IsEmpty()) << "nothing is selected at start";

    // The selection is static, shared by all feats components, and takes either a trigger type or
    // a feat name. Calling it again with the same name removes the entry, as happens with Hit
    // below.
    UQFeatsComponent::ToggleFeatTriggerLogSelection(Hit);
    feats->HandleFeatTrigger(Hit, &context, victim);
    const TArray<FString> selectedType = traces();
    // One message for the Hit trigger of Watcher and one for that of Other. Watcher's BeHit
    // trigger is of another type and writes nothing.
    ASSERT_EQ(selectedType.Num(), 2) << "a Hit trigger of every feat";
    // The whole message is compared, with only the white space at both ends ignored. The Health of
    // 50 meets the condition of at least 10, so the result line says "fire!".
    const FString expected = "    - Start of Feat Trigger logging for " + pawn->GetName() + "'s feat Watcher trigger Hit (other: " + victim->GetName() +
                             ") -\n     -- context information --\n    " + QGameplayContextInformation::ToString(&context, "    ") +
                             "\n     -- context information --\n      --- trigger conditions ---\n if:\n          Health>=10.0      --- trigger conditions ---\n"
                             "    ---- End of Feat Trigger logging -> result : fire!\n";
    EXPECT_EQ(selectedType[0].TrimStartAndEnd(), expected.TrimStartAndEnd());
    EXPECT_TRUE(selectedType[1].Contains("'s feat Other trigger Hit (other: ")) << *selectedType[1];

    UQFeatsComponent::ToggleFeatTriggerLogSelection(Hit);
    UQFeatsComponent::ToggleFeatTriggerLogSelection(FName("Watcher"));
    m_log.Clear();
    feats->HandleFeatTrigger(BeHit, nullptr, nullptr);
    ASSERT_EQ(traces().Num(), 1) << "the selected feat's triggers of the type";
    EXPECT_TRUE(traces()[0].Contains("trigger BeHit (other: " + pawn->GetName() + ")")) << "no other pawn: the owner's name";
    EXPECT_TRUE(traces()[0].Contains("result : fire!"));
    m_log.Clear();
    feats->HandleFeatTrigger(FName("Kill"), nullptr, nullptr);
    EXPECT_TRUE(traces().IsEmpty()) << "a trigger whose type does not match writes nothing";

    // a long trace goes out in two messages, split before the conditions
    QGameplayContextInformation large;
    for (int32 i = 0; i < 60; ++i) large.AddNumberValue(static_cast<float>(i), QGameplayNames::Health);
    m_log.Clear();
    // Other has a Hit trigger too but is not selected, so the two messages expected below are the
    // halves of Watcher's one trace.
    feats->HandleFeatTrigger(Hit, &large, nullptr);
    ASSERT_EQ(traces().Num(), 2);
    EXPECT_TRUE(traces()[1].TrimStartAndEnd().StartsWith("--- trigger conditions ---")) << *traces()[1];
    EXPECT_TRUE(traces()[0].Contains("-- context information --")) << "the context goes first";

    // Watcher stays selected, so the silence that follows is due to this switch alone.
    UQFeatsComponent::s_featTriggerLoggingOn = false;
    m_log.Clear();
    feats->HandleFeatTrigger(Hit, &context, nullptr);
    EXPECT_TRUE(traces().IsEmpty()) << "the master switch off";
}

TEST_F(QFeatTriggersTest, FeatsEnablingEachOtherInARingStopAtTheNestingBound)
{
    // The pairs differ in the duration. RingA and RingB are enabled without limit, so enabling an
    // enabled one does nothing. LoopC and LoopD last 30 s, so enabling an enabled one extends it
    // and fires OnEnable again.
    UseFeats({
        {"RingA", "ByRemote()", "OnEnable()", "EFS(RingB)"},
        {"RingB", "ByRemote()", "OnEnable()", "EFS(RingA)"},
        {"LoopC", "ByRemote(30)", "OnEnable()", "EFS(LoopD)"},
        {"LoopD", "ByRemote(30)", "OnEnable()", "EFS(LoopC)"},
    });
    StartServer(1);
    UQFeatsComponent* feats = Feats();
    ASSERT_TRUE(feats->AddFeat(FName("RingA")));
    m_log.Clear();
    // RingB was not added before; the EFS effect of RingA both gives and enables it. RingB then
    // turns to RingA, which is already enabled, and the chain ends after two activations.
    feats->EnableFeat(FName("RingA"));
    EXPECT_TRUE(feats->IsFeatEnabled(FName("RingA")));
    EXPECT_TRUE(feats->IsFeatEnabled(FName("RingB")));
    EXPECT_EQ(m_log.Count("", "LogQFeat", ELogVerbosity::Error), 0) << "an enabled feat ends the ring";

    ASSERT_TRUE(feats->AddFeat(FName("LoopC")));
    m_log.Clear();
    feats->EnableFeat(FName("LoopC"));  // each enabling extends the other's duration, which activates again
    const TArray<FString> errors = m_log.Texts("LogQFeat", ELogVerbosity::Error);
    // Exactly one error: the bound cuts the innermost activation, and the outer ones unwind
    // without going round again.
    ASSERT_EQ(errors.Num(), 1);
    EXPECT_TRUE(errors[0].StartsWith("UQFeat::Activate() : feats activate each other more than 16 levels deep")) << *errors[0];
    EXPECT_TRUE(errors[0].Contains("(LoopC > LoopD > LoopC > ")) << *errors[0];
    EXPECT_TRUE(feats->IsFeatEnabled(FName("LoopC")));
    EXPECT_TRUE(feats->IsFeatEnabled(FName("LoopD")));
    // The name is set while a feat is being activated and is static, so each nested level has to
    // restore it on its way out, the level that was cut off included.
    EXPECT_EQ(UQFeat::GetCurrentFeatName(), NAME_None) << "the debug context is idle again";
}

TEST_F(QFeatTriggersTest, AnEventWalksOnlyTheFeatsOwnedWhenItCameAndNoneThatWentMeanwhile)
{
    UseFeats({
        {"Purger", "OnAcquire()", "Hit()", "ATS(Purge);AM(PawnRageGainModifier +10%)"},
        {"Bystander", "OnAcquire()", "Hit()", "AM(PawnRageGainModifier +10%)"},
        {"Adder", "OnAcquire()", "Hit()", "EFS(Late)"},
        {"Late", "ByRemote()", "Hit()", ""},
    });
    StartServer(1);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    UQTestFeatPurgeTrait* purge = NewObject<UQTestFeatPurgeTrait>(pawn, UQTestFeatPurgeTrait::StaticClass(), FName("Purge"));
    // ATS(Purge) refers to the trait by this name, so the name and the list of feats are set
    // before the trait joins the pawn's traits and is registered.
    purge->m_name = FName("Purge");
    purge->m_featsToRemove = {FName("Purger"), FName("Bystander")};
    pawn->m_traits.Add(purge);
    purge->RegisterComponent();
    UQFeatsComponent* feats = pawn->m_featsComponent;
    UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    // Taken before any feat is added, so that a later match means no modifier of the removed feats
    // is left.
    const int32 modifiers = attributes->GetModifiers().Num();
    // The order matters: feats take slots in the order they are added, and the event walks them in
    // that order. Purger has to come before Bystander, or Bystander would already have fired when
    // the purge runs.
    for (const char* name : {"Purger", "Bystander", "Adder"}) ASSERT_TRUE(feats->AddFeat(FName(name))) << name;

    m_log.Clear();
    feats->HandleFeatTrigger(Hit, nullptr, nullptr);
    EXPECT_FALSE(feats->HasFeat(FName("Purger")));
    EXPECT_FALSE(feats->HasFeat(FName("Bystander")));
    EXPECT_EQ(Activations("Bystander"), 0) << "a feat removed during the event is not reached";
    // In Purger's row the AM effect comes after the ATS that removes the feat. A modifier applied
    // by a feat that is already gone would show here as one too many.
    EXPECT_EQ(attributes->GetModifiers().Num(), modifiers) << "the removed feats took their modifiers with them";
    EXPECT_TRUE(feats->IsFeatEnabled(FName("Late")));
    EXPECT_EQ(Activations("Late"), 0) << "a feat added during the event waits for the next";
    feats->HandleFeatTrigger(Hit, nullptr, nullptr);
    EXPECT_EQ(Activations("Late"), 1);
    // The slots go from Purger, Bystander, Adder to empty, empty, Adder during the purge. Late
    // then takes the first free one, giving Late, empty, Adder, and the list of names skips the
    // gap.
    EXPECT_EQ(feats->GetFeatNames(), (TArray<FName>{FName("Late"), FName("Adder")})) << "the freed first slot is taken again";
}

// The number in brackets is the count of active stacks. Two hits fill stacks(2), and disabling
// keeps both because the feat has no OnEnable trigger, so just the suffix changes.
TEST_F(QFeatTriggersTest, TheDebugTextListsEachFeatWithItsActiveCount)
{
    UseFeats({{"Stacker", "ByRemote()", "Hit()", "AM(PawnRageGainModifier +10%):stacks(2)"}});
    StartServer(1);
    UQFeatsComponent* feats = Feats();
    EXPECT_EQ(feats->GetAllFeatsAsString(), FString());
    ASSERT_TRUE(feats->AddFeat(FName("Stacker")));
    feats->EnableFeat(FName("Stacker"));
    feats->HandleFeatTrigger(Hit, nullptr, nullptr);
    feats->HandleFeatTrigger(Hit, nullptr, nullptr);
    EXPECT_EQ(feats->GetAllFeatsAsString(), FString("   Stacker (2)\n"));
    feats->DisableFeat(FName("Stacker"));
    EXPECT_EQ(feats->GetAllFeatsAsString(), FString("   Stacker (2)(DISABLED)\n"));
}

// A communication type n is passed to the condition as the bit 1 << n, and & tests for a common
// bit. Communication2 is 4: type 1 gives 2 & 4 = 0 and does not fire, type 2 gives 4 & 4 = 4 and
// does.
TEST_F(QFeatTriggersTest, CommunicationAndLevelUpsRaiseTheirTriggersOnThePlayersFeats)
{
    UseFeats({
        {"Talker", "OnAcquire()", "OnPlayerCommunicate(CC(CommunicationType&Communication2))", ""},
        {"Riser", "OnAcquire()", "LevelUp()", ""},
    });
    StartServer(1);
    UseThresholds(MakeThresholds({100, 200, 300}));
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    ASSERT_TRUE(pawn->m_featsComponent->AddFeat(FName("Talker")));
    ASSERT_TRUE(pawn->m_featsComponent->AddFeat(FName("Riser")));
    m_log.Clear();
    pawn->HandleCommunication(1);
    EXPECT_EQ(Activations("Talker"), 0) << "type 1 is the bit 2";
    pawn->HandleCommunication(2);
    EXPECT_EQ(Activations("Talker"), 1) << "type 2 is the bit 4";
    // Last() needs a non-empty array, so this stops the test before the access.
    ASSERT_FALSE(pawn->Feats()->m_triggers.IsEmpty());
    EXPECT_EQ(pawn->Feats()->m_triggers.Last().m_trigger, FName("OnPlayerCommunicate"));
    const int32 heard = pawn->Feats()->m_triggers.Num();
    // Types run from 0 to 4. For 5 a warning is written and no trigger is raised, which the
    // unchanged number of recorded triggers shows.
    pawn->HandleCommunication(5);
    EXPECT_EQ(pawn->Feats()->m_triggers.Num(), heard) << "no sixth type";
    EXPECT_EQ(m_log.Count("AQPawnPlayer::HandleCommunication: communication type 5 is none of the 5 types", "LogQPawn", ELogVerbosity::Warning), 1);

    // Levels are given to the player state, yet the trigger has to arrive at the feats of the
    // pawn, and without a context.
    ServerState(0)->GiveLevels(1);
    EXPECT_EQ(Activations("Riser"), 1);
    EXPECT_EQ(pawn->Feats()->m_triggers.Last().m_trigger, FName("LevelUp"));
    EXPECT_FALSE(pawn->Feats()->m_triggers.Last().m_hadContext);
}
