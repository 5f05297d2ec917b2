// The AI pawn's combat and appearance data on one machine: the shoot pattern's lookups, the visual
// definition and who reads it, the server's activation, the health sound parameter and its binding,
// the skills that stay on the server, and what a player's HUD draws over the pawn.
#include "Actor/QActorPoolManager.h"
#include "Actor/QBodyPartActor.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AkAudio/QAkAudioDevice.h"
#include "Audio/AudioDevice.h"
#include "Components/QAudioObjectComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/AssertionMacros.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameFramework/Canvas.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GUI/HUD/QHUD.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "QAkAudioEngineModule.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"
#include "RPG/QSkillsComponent.h"

#include <gtest/gtest.h>

// An AI pawn with a sound object of its own, as the game's AI blueprints have.
class AQTestSoundingAI : public AQPawnAI
{
    DECLARE_CLASS(AQTestSoundingAI, AQPawnAI)
public:
    // Default subobjects can only be created while the constructor runs, so the sound object is
    // made here and hung on the root the base constructor has already set up.
    explicit AQTestSoundingAI(const FObjectInitializer& init) : Super(init)
    {
        m_audio = CreateDefaultSubobject<UQAudioObjectComponent>("TestAudio");
        m_audio->SetupAttachment(GetRootComponent());
    }
    UQAudioObjectComponent* m_audio = nullptr;
};
IMPLEMENT_CLASS(AQTestSoundingAI, "/Script/RKGameTests", CLASS_None)

// An AI controller whose path follower last had a problem a set time ago.
class AQTestPathIssueController : public AQAIController
{
    DECLARE_CLASS(AQTestPathIssueController, AQAIController)
public:
    using Super::Super;
    // Stands in for the path follower's own record: the test sets m_secondsSinceProblem and the
    // drawing code reads it through this override. On false outSeconds is left untouched, so a
    // caller may use it only after true.
    bool GetSecondsSinceLastPathProblem(float& outSeconds) const override
    {
        // Any negative value means no problem has happened; 0.0 counts as a problem that happened
        // just now.
        if (m_secondsSinceProblem < 0.0f) return false;
        outSeconds = m_secondsSinceProblem;
        return true;
    }
    float m_secondsSinceProblem = -1.0f;  // none
};
IMPLEMENT_CLASS(AQTestPathIssueController, "/Script/RKGameTests", CLASS_None)

namespace
{
// With a single key the curve gives the same value at every distance, so a test can feed one
// chosen number to a lookup without caring where it is read.
UCurveFloat* MakeConstantCurve(float value)
{
    UCurveFloat* curve = NewObject<UCurveFloat>();
    curve->FloatCurve.AddKey(0.0f, value);
    return curve;
}

// Googletest builds a new fixture for every test, so each one starts with its own world and no
// pawns left from another.
class QPawnAICombatAppearanceTest : public ::testing::Test
{
protected:
    // Spawns into the fixture's world, by default a plain AQPawnAI. The spawn is told not to fail,
    // and callers use the returned pointer without a null check.
    template <typename T = AQPawnAI>
    T* SpawnPawn(const FVector& location = FVector::ZeroVector)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return m_world.m_world->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
    }
    // Spawns the controller and lets it take over the pawn. The class is a runtime argument while
    // the return type stays AQAIController, so a test that asks for a subclass has to cast the
    // result back.
    AQAIController* Possess(AQPawnAI* pawn, UClass* controllerClass = AQAIController::StaticClass())
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIController* controller = m_world.m_world->SpawnActor<AQAIController>(controllerClass, FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        return controller;
    }

    // Declared before the world on purpose to keep: members are built in order and destroyed in
    // reverse, so the capture covers both the world's setup and its teardown.
    FLogCapture m_logs;
    FQAIBehaviorTestWorld m_world{"/Game/Tests/BehaviorMap"};
};
}

// ---- shoot pattern ---------------------------------------------------------------------------------

TEST_F(QPawnAICombatAppearanceTest, APatternWithoutCurvesShootsOnceAPauseOfASecondAtEvenOddsAndAHalfSecondPace)
{
    const FQS_ShootPattern pattern;
    // Zero, a middling and a very large distance show that the fallback values do not depend on
    // the distance at all.
    for (const float distance : {0.0f, 800.0f, 50000.0f})
    {
        EXPECT_EQ(pattern.GetNumShots(distance), 1);
        EXPECT_FLOAT_EQ(pattern.GetPauseTime(distance), 1.0f);
        EXPECT_FLOAT_EQ(pattern.GetAccuracy(distance), 0.5f);
        EXPECT_FLOAT_EQ(pattern.GetRefireInterval(distance), 0.5f);
    }
}

// The same number goes through all four curves, so each row shows how the four lookups limit one
// input differently. For 0.4 the shot count truncates to 0 and is then raised to 1, while the
// other three return 0.4 as it is.
TEST_F(QPawnAICombatAppearanceTest, EachCurveIsReadAtTheDistanceAndKeptInItsRange)
{
    struct FCase
    {
        float curveValue;
        int32 shots;
        float pause;
        float accuracy;
        float refire;
    };
    const FCase cases[] = {
        {3.7f, 3, 3.7f, 1.0f, 3.7f},       // shots are whole: truncated
        {0.4f, 1, 0.4f, 0.4f, 0.4f},       // at least one shot
        {-2.0f, 1, 0.0f, 0.0f, 0.0f},      // no negative pause, odds or pace
        {150.0f, 100, 10.0f, 1.0f, 10.0f}, // at most 100 shots, ten seconds, certainty
    };
    for (const FCase& c : cases)
    {
        // A new pattern per case keeps curves from the previous row out. The value streamed after
        // each check names the failing row.
        FQS_ShootPattern pattern;
        pattern.m_numShotsOverDistance = MakeConstantCurve(c.curveValue);
        pattern.m_pauseTimeOverDistance = MakeConstantCurve(c.curveValue);
        pattern.m_accuracyOverDistance = MakeConstantCurve(c.curveValue);
        pattern.m_refireIntervalOverDistance = MakeConstantCurve(c.curveValue);
        EXPECT_EQ(pattern.GetNumShots(500.0f), c.shots) << c.curveValue;
        EXPECT_FLOAT_EQ(pattern.GetPauseTime(500.0f), c.pause) << c.curveValue;
        EXPECT_FLOAT_EQ(pattern.GetAccuracy(500.0f), c.accuracy) << c.curveValue;
        EXPECT_FLOAT_EQ(pattern.GetRefireInterval(500.0f), c.refire) << c.curveValue;
    }

    // the distance picks the value: fewer shots and worse odds farther away
    FQS_ShootPattern pattern;
    // Two keys give a straight line between them: halfway, at 1000, 8 and 2 give 5 shots, and 0.9
    // and 0.1 give odds of 0.5. Past the last key the end value holds, so 5000 still reads 2.
    pattern.m_numShotsOverDistance = NewObject<UCurveFloat>();
    pattern.m_numShotsOverDistance->FloatCurve.AddKey(0.0f, 8.0f);
    pattern.m_numShotsOverDistance->FloatCurve.AddKey(2000.0f, 2.0f);
    pattern.m_accuracyOverDistance = NewObject<UCurveFloat>();
    pattern.m_accuracyOverDistance->FloatCurve.AddKey(0.0f, 0.9f);
    pattern.m_accuracyOverDistance->FloatCurve.AddKey(2000.0f, 0.1f);
    EXPECT_EQ(pattern.GetNumShots(0.0f), 8);
    EXPECT_EQ(pattern.GetNumShots(1000.0f), 5);
    EXPECT_EQ(pattern.GetNumShots(5000.0f), 2);
    EXPECT_NEAR(pattern.GetAccuracy(1000.0f), 0.5f, 1e-5f);
}

// The member is looked up by its name as text, so renaming m_shootPattern breaks this test when it
// runs, not when it compiles. The edit flag is what lets the pattern be set in the editor.
TEST_F(QPawnAICombatAppearanceTest, EveryAIPawnCarriesAnEditableShootPattern)
{
    const FProperty* property = AQPawnAI::StaticClass()->FindPropertyByName(FName("m_shootPattern"));
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->HasAnyPropertyFlags(CPF_Edit));
    const AQPawnAI* pawn = SpawnPawn();
    EXPECT_EQ(pawn->m_shootPattern.m_numShotsOverDistance, nullptr);
    EXPECT_EQ(pawn->m_shootPattern.GetNumShots(100.0f), 1);
}

// ---- visual definition -----------------------------------------------------------------------------

TEST_F(QPawnAICombatAppearanceTest, ANewPawnIsDressedAndMayCarryABackpackButHasNoDefinitionYet)
{
    AQPawnAI* pawn = SpawnPawn();
    // A reference to the pawn's own member, not a copy, so it shows the state the spawn left.
    const FQS_AIVisualDefinition& definition = pawn->m_visualDefinition;
    EXPECT_FALSE(definition.m_isFemale);
    EXPECT_FALSE(definition.m_isWearingArmor);
    EXPECT_FALSE(definition.m_isWearingHelmet);
    EXPECT_TRUE(definition.m_isWearingClothes);
    EXPECT_TRUE(definition.m_canHaveBackpack);
    EXPECT_FALSE(definition.IsDefined());
    EXPECT_FALSE(pawn->GetIsFemale());

    pawn->m_visualDefinition.m_baseSkeletalMeshRecord.Asset = "/Game/Characters/Zombie_Female_01.Zombie_Female_01";
    pawn->m_visualDefinition.m_isFemale = true;
    EXPECT_TRUE(pawn->m_visualDefinition.IsDefined());
    EXPECT_TRUE(pawn->GetIsFemale()) << "the gender is the definition's";
    // The added mesh goes in before the base path is emptied, so the last check meets a definition
    // that has extra meshes and lacks only its own.
    pawn->m_visualDefinition.m_additionalSkeletalMeshRecords.Add({});
    pawn->m_visualDefinition.m_baseSkeletalMeshRecord.Asset = FString();
    EXPECT_FALSE(pawn->m_visualDefinition.IsDefined()) << "added meshes without an own mesh define nothing";
}

// ---- activation on the server ----------------------------------------------------------------------

TEST_F(QPawnAICombatAppearanceTest, ActivationSettlesThePawnOnceAndRefusesAnUndecidedOrRepeatedOne)
{
    AQPawnAI* pawn = SpawnPawn(FVector(0.0f, 0.0f, 300.0f));
    Possess(pawn);
    // Movement starts at none, so that a refused activation leaves it visibly unchanged and an
    // accepted one visibly changes it.
    pawn->GetCharacterMovement()->SetMovementMode(MOVE_None);
    // The counter is shared by the whole process and keeps growing, so the checks compare against
    // this starting value.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();

    pawn->SetIsActive();  // still undecided
    EXPECT_FALSE(pawn->m_finishedSpawning);
    EXPECT_EQ(pawn->GetCharacterMovement()->MovementMode, MOVE_None);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);

    // The spawning state has to be decided before SetIsActive accepts the pawn; this is the only
    // thing changed since the refused call.
    pawn->m_spawningState = QE_DecidedSpawningState::Runtime;
    EXPECT_TRUE(pawn->IsRuntimeSpawned());
    EXPECT_FALSE(pawn->IsSpawnedFromPool());
    pawn->SetIsActive();
    EXPECT_TRUE(pawn->m_finishedSpawning);
    EXPECT_EQ(pawn->GetCharacterMovement()->MovementMode, MOVE_Falling) << "it falls onto the ground";

    // Walking is set by hand because an activation that ran again would put the pawn back to
    // falling, and the check below would catch it.
    pawn->GetCharacterMovement()->SetMovementMode(MOVE_Walking);
    pawn->SetIsActive();
    EXPECT_EQ(pawn->GetCharacterMovement()->MovementMode, MOVE_Walking) << "a second activation changes nothing";
    // Two failures in total: one for the undecided call and one for the repeated call. The
    // accepted activation in between adds none.
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 2);
}

TEST_F(QPawnAICombatAppearanceTest, APooledPawnSwitchesItselfAndItsControllerOnWhenActivated)
{
    AQPawnAI* pawn = SpawnPawn();
    // The controller has to possess the pawn before activation, since SetIsActive is called on the
    // pawn alone and is expected to switch on the controller too.
    AQAIController* controller = Possess(pawn);
    // the pool hands both out switched off
    UQActorPoolManager::SetPooledActorEnabled(pawn, false);
    UQActorPoolManager::SetPooledActorEnabled(controller, false);
    // These stop the test if the actors were never off; otherwise the checks after activation
    // would pass without proving anything.
    ASSERT_TRUE(pawn->IsHidden());
    ASSERT_FALSE(pawn->IsActorTickEnabled());
    ASSERT_FALSE(controller->IsActorTickEnabled());
    pawn->m_spawningState = QE_DecidedSpawningState::FromPool;
    pawn->SetIsActive();
    EXPECT_TRUE(pawn->m_finishedSpawning);
    EXPECT_FALSE(pawn->IsHidden());
    EXPECT_TRUE(pawn->IsActorTickEnabled());
    EXPECT_TRUE(controller->IsActorTickEnabled());

    // the pool takes it back: out of the spawn, undecided again, the script told
    pawn->PrepareAndReleaseActorToPool();
    // Both values are back where a new pawn starts, so the next use must decide the spawning state
    // again before SetIsActive will accept it.
    EXPECT_FALSE(pawn->m_finishedSpawning);
    EXPECT_EQ(pawn->m_spawningState, QE_DecidedSpawningState::NotDecided);
}

// ---- health and skills -----------------------------------------------------------------------------

TEST_F(QPawnAICombatAppearanceTest, TheHealthEventIsBoundOnceAndTheSkillsStayOnTheServer)
{
    // No call to BindHealthChanged is needed first: the binding is already there after the spawn.
    // The later explicit call must leave the number of bindings as it was, or one health change
    // would run the handler twice.
    AQPawnAI* pawn = SpawnPawn();
    ASSERT_NE(pawn->m_pawnHealth, nullptr);
    EXPECT_TRUE(pawn->m_pawnHealth->OnHealthChangedDelegate.IsBoundToObject(pawn));
    const int32 bindings = pawn->m_pawnHealth->OnHealthChangedDelegate.Num();
    pawn->BindHealthChanged();
    EXPECT_EQ(pawn->m_pawnHealth->OnHealthChangedDelegate.Num(), bindings) << "bound once only";

    ASSERT_NE(pawn->m_skillsComponent, nullptr);
    EXPECT_FALSE(pawn->m_skillsComponent->GetIsReplicated());
}

// A plain test without the fixture, because the audio device must exist before the world and the
// pawn do, and the fixture would build its world before the test body starts.
TEST(QPawnAIHealthSoundTest, TheSoundsFollowTheHealthWhereTheMachineHasAudio)
{
    FLogCapture logs;
    FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName));
    ASSERT_NE(QAkAudioDevice::Get(), nullptr);
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/HealthSoundMap");
    world->SetNetMode(NM_Standalone);
    world->InitializeActorsForPlay(FURL());
    world->BeginPlay();
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestSoundingAI* pawn = world->SpawnActor<AQTestSoundingAI>(AQTestSoundingAI::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        ASSERT_TRUE(pawn->m_audio->IsRegisteredWithSoundEngine());
        FQAkSoundEngine& engine = QAkAudioDevice::Get()->GetSoundEngine();
        // Spawning may already have sent the parameter, so the calls are counted from here and
        // only the difference matters.
        const int32 before = engine.CountCalls("SetRTPCValue", "AI_Health_SFX");
        // Only the health component is touched. Its delegate calls the pawn's OnHealthChanged,
        // which passes 42 on for the pawn's own sound object.
        pawn->m_pawnHealth->SetHealth(42.0f);
        EXPECT_EQ(engine.CountCalls("SetRTPCValue", "AI_Health_SFX"), before + 1);
        EXPECT_FLOAT_EQ(engine.GetRTPCValue("AI_Health_SFX", pawn->m_audio->GetGameObjectId(), -1.0f), 42.0f);
        // Calls the handler directly to get a negative value to it without going through the
        // component. The count stays at before + 1, so nothing was sent.
        pawn->OnHealthChanged(-5.0f);  // no negative health reaches the sounds
        EXPECT_EQ(engine.CountCalls("SetRTPCValue", "AI_Health_SFX"), before + 1);
    }
    // Teardown runs in the reverse order of setup: the world and its collected objects go first,
    // and the device their sounds were registered with goes last.
    world->DestroyWorld();
    CollectGarbage();
    FAudioDeviceManager::ShutdownMainAudioDevice();
}

// ---- what a player's HUD draws -----------------------------------------------------------------------

namespace
{
// Adds a viewer to the combat fixture: a player controller with a pawn, a HUD and a canvas that
// records what is drawn. SpawnPawn, Possess and the world come from the base.
class QPawnAIPostRenderTest : public QPawnAICombatAppearanceTest
{
protected:
    void SetUp() override
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_viewer = m_world.m_world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_viewerPawn = m_world.m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_viewer->SetPawn(m_viewerPawn);
        m_viewer->SetControlRotation(FRotator::ZeroRotator);  // looking down +X
        m_hud = m_world.m_world->SpawnActor<AQHUD>(AQHUD::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The link is needed in both directions: the HUD finds its viewer through PlayerOwner, and
        // the pawn's drawing starts from the viewer's MyHUD. Tests below cut each one in turn.
        m_hud->PlayerOwner = m_viewer;
        m_viewer->MyHUD = m_hud;
        m_canvas = NewObject<UCanvas>();
        // The view point is read only after the pawn and the control rotation are set, as it
        // depends on them. The canvas keeps this view, so a test that moves the viewer must
        // initialise the canvas again.
        FVector eye;
        FRotator eyeRotation;
        m_viewer->GetPlayerViewPoint(eye, eyeRotation);
        FMinimalViewInfo view;
        view.Location = eye;
        view.Rotation = eyeRotation;
        m_canvas->Init(1280, 720, &view);
        m_hud->SetCanvas(m_canvas, nullptr);
    }
    // Runs one draw of the pawn and returns just the texts. Bars and colours stay in the canvas's
    // draw list until the next call, where the tile count and FindText look for them.
    TArray<FString> DrawFor(AQPawnAI* pawn)
    {
        // Without this, texts from an earlier draw would still be in the list and the checks for
        // an empty result would fail.
        m_canvas->ClearDrawList();
        FVector eye;
        FRotator eyeRotation;
        m_viewer->GetPlayerViewPoint(eye, eyeRotation);
        pawn->PostRenderFor(m_viewer, m_canvas, eye, eyeRotation.Vector());
        return m_canvas->GetDrawnTexts();
    }
    // Returns the first text record that matches exactly, or null. The pointer leads into the
    // canvas's list, so it must not be kept past the next DrawFor.
    const FCanvasDrawRecord* FindText(const FString& text) const
    {
        for (const FCanvasDrawRecord& record : m_canvas->GetDrawList())
            if (record.Kind == ECanvasDrawKind::Text && record.Text == text) return &record;
        return nullptr;
    }

    AQPlayerController* m_viewer = nullptr;
    AQPawnPlayer* m_viewerPawn = nullptr;
    AQHUD* m_hud = nullptr;
    UCanvas* m_canvas = nullptr;
};
}

TEST_F(QPawnAIPostRenderTest, ANearEnemyInViewGetsItsLevelAndHealthAndOneBehindOrFarAwayNothing)
{
    AQPawnAI* ahead = SpawnPawn(FVector(1000.0f, 0.0f, 0.0f));
    ahead->m_maxHealth = 80.0f;
    ahead->ResetHealth();
    // Set after ResetHealth, which would otherwise overwrite it. 30.5 of 80 is expected to read
    // "31/80".
    ahead->m_pawnHealth->SetHealth(30.5f);
    const TArray<FString> texts = DrawFor(ahead);
    const FString expected = FString::Printf("Lvl %d 31/80", ahead->GetLevel(m_viewer));
    ASSERT_EQ(texts, TArray<FString>({expected})) << "the health is rounded up";
    // the red bar and the green part of it, both over the pawn
    int32 tiles = 0;
    for (const FCanvasDrawRecord& record : m_canvas->GetDrawList())
        if (record.Kind == ECanvasDrawKind::Tile) ++tiles;
    EXPECT_EQ(tiles, 2);

    const AQPawnAI* behind = SpawnPawn(FVector(-1000.0f, 0.0f, 0.0f));
    // The cast is allowed because the spawned pawn itself is not const, only this pointer to it.
    EXPECT_TRUE(DrawFor(const_cast<AQPawnAI*>(behind)).IsEmpty());
    // Straight ahead like the first pawn, so the distance is the only reason for it to show
    // nothing.
    AQPawnAI* far = SpawnPawn(FVector(5200.0f, 0.0f, 0.0f));
    EXPECT_TRUE(DrawFor(far).IsEmpty());
    // The same pawn at the same place drew its text above, so the empty result comes from the
    // health alone.
    ahead->m_pawnHealth->SetHealth(0.0f);
    EXPECT_TRUE(DrawFor(ahead).IsEmpty()) << "a dead enemy shows nothing";
}

// The rows sit on both sides of each limit: below 2 seconds is red, from 2 up to but not including
// 5 is orange, and 5.0 itself already draws nothing.
TEST_F(QPawnAIPostRenderTest, PathIssuesShowForFiveSecondsRedAtFirstThenOrange)
{
    AQPawnAI* pawn = SpawnPawn(FVector(-1000.0f, 0.0f, 0.0f));  // behind the viewer: no enemy text
    AQTestPathIssueController* controller = Cast<AQTestPathIssueController>(Possess(pawn, AQTestPathIssueController::StaticClass()));
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(DrawFor(pawn).IsEmpty()) << "no path problem yet";

    struct FCase
    {
        float seconds;
        const char* text;
        FColor color;
    };
    const FCase cases[] = {
        {0.25f, "Path Issues (0.2s)", FColor(255, 0, 0, 255)},
        {1.96f, "Path Issues (2.0s)", FColor(255, 0, 0, 255)},  // the colour goes by the time, not the text
        {2.0f, "Path Issues (2.0s)", FColor(255, 170, 0, 255)},
        {4.9f, "Path Issues (4.9s)", FColor(255, 170, 0, 255)},
    };
    for (const FCase& c : cases)
    {
        // The pawn asks its controller on each draw, so changing this field is enough and no time
        // has to pass in the world.
        controller->m_secondsSinceProblem = c.seconds;
        EXPECT_EQ(DrawFor(pawn), TArray<FString>({FString(c.text)})) << c.seconds;
        // The second and third rows print the same text and differ only in colour. The right
        // record is found because DrawFor cleared the previous one.
        const FCanvasDrawRecord* record = FindText(FString(c.text));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Color, FLinearColor(c.color)) << c.seconds;
    }
    controller->m_secondsSinceProblem = 5.0f;
    EXPECT_TRUE(DrawFor(pawn).IsEmpty()) << "after five seconds the text goes";
}

TEST_F(QPawnAIPostRenderTest, AViewerWithoutTheGamesHUDDrawsNothing)
{
    // Placed where the first drawing test got a text, so the missing HUD is what keeps the list
    // empty.
    AQPawnAI* pawn = SpawnPawn(FVector(1000.0f, 0.0f, 0.0f));
    m_viewer->MyHUD = nullptr;
    EXPECT_TRUE(DrawFor(pawn).IsEmpty());
    // Called directly, since DrawFor passes m_viewer every time. The list is still empty from the
    // draw before, so any text found afterwards would come from this call.
    pawn->PostRenderFor(nullptr, m_canvas, FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m_canvas->GetDrawnTexts().IsEmpty());
}

TEST_F(QPawnAIPostRenderTest, TheScreenCheckNeedsTheLocationAheadAndWithinTheDistance)
{
    FVector eye;
    FRotator eyeRotation;
    m_viewer->GetPlayerViewPoint(eye, eyeRotation);
    EXPECT_FALSE(m_hud->IsInScreenBounds(eye, 5000.0f)) << "the eye itself has no direction";
    EXPECT_TRUE(m_hud->IsInScreenBounds(eye + FVector(3000.0f, 0.0f, 0.0f), 5000.0f));
    // Dead ahead but 6000 away against a limit of 5000: only the distance fails.
    EXPECT_FALSE(m_hud->IsInScreenBounds(eye + FVector(6000.0f, 0.0f, 0.0f), 5000.0f));
    // 80 degrees off the view: the cosine is below 0.25
    const FVector offView = FRotator(0.0f, 80.0f, 0.0f).Vector() * 1000.0f;
    // Both side points are 1000 away, well within the distance, so the angle alone decides. The
    // cosine of 80 degrees is about 0.17 and fails; that of 70 degrees is about 0.34 and passes.
    EXPECT_FALSE(m_hud->IsInScreenBounds(eye + offView, 5000.0f));
    const FVector inView = FRotator(0.0f, 70.0f, 0.0f).Vector() * 1000.0f;
    EXPECT_TRUE(m_hud->IsInScreenBounds(eye + inView, 5000.0f));
    // The point checked next passed earlier in this test; without an owner there is no view to
    // measure from, and the answer is false.
    m_hud->PlayerOwner = nullptr;
    EXPECT_FALSE(m_hud->IsInScreenBounds(eye + FVector(3000.0f, 0.0f, 0.0f), 5000.0f));
}
