// The player's interaction sensor over the loopback server: which interactable the view search picks
// (priority, distance, priority 0, what the player carries), what it may see (walls, icons), the
// restriction, the search timer's clamp; the keys, holds and triggers on the owning client and their
// repetition on the server; the lockpick's hold; two players reaching for one pick-up; and the server
// refusing calls for things out of reach, not usable, while restricted, with bad indices or triggered
// sooner than their hold.
#include "RKGame/Interaction/InteractionSensorTestSupport.h"

#include "Components/QActionQueueComponent.h"
#include "Core/Config/ConfigFile.h"
#include "Core/Misc/Paths.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/PlayerInput.h"
#include "GUI/HUD/QHUD.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "Physics/OverlapResult.h"
#include "Core/Math/RotationMatrix.h"

#include <cmath>
#include <limits>

// The classes are implemented here once. The AI sensor's tests use the same interactable class
// through the shared header, and implementing it there as well would define it twice.
IMPLEMENT_CLASS(AQTestInteractable, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestInteractionWall, "/Script/RKGameTests", CLASS_None)

class QInteractionSensorPlayerTest : public FInteractionSensorNetTest
{
protected:
    // Brings up the server with one player and requires a sensor on both machines. A failed ASSERT
    // in SetUp makes the test framework skip the test body, so the tests use both sensors without
    // checking them again.
    void SetUp() override
    {
        FInteractionSensorNetTest::SetUp();
        StartPlayers(1);
        ASSERT_NE(ClientSensor(0), nullptr);
        ASSERT_NE(ServerSensor(0), nullptr);
    }
    // Runs the input component's binding of the action and event, as the player input does.
    bool RunBinding(int32 client, const char* action, EInputEvent event)
    {
        // The sensor has an input component of its own for its keys; without one nothing can be
        // bound, and the answer is false.
        UInputComponent* input = ClientSensor(client)->m_interactionInputComponent;
        if (!input) return false;
        for (int32 i = 0; i < input->GetNumActionBindings(); ++i)
        {
            FInputActionBinding& binding = input->GetActionBinding(i);
            // Both the name and the event have to match, because pressing and releasing the same
            // action are separate bindings. The first match is run and ends the search.
            if (binding.ActionName == FName(action) && binding.KeyEvent == event)
            {
                binding.ActionDelegate.ExecuteIfBound();
                return true;
            }
        }
        // False tells the caller that no such binding exists, which one test uses to show that a
        // button is not bound.
        return false;
    }
};

// ---------------------------------------------------------------------------------------------
// choosing

TEST_F(QInteractionSensorPlayerTest, TheBestPriorityWinsAndThenTheNearestAndPriorityZeroBeatsAll)
{
    struct FCase
    {
        const char* m_name;
        // A lower number is the better priority, and 0 is the best: 1 beats 3, and 0 beats 1.
        uint8 m_nearPriority;
        uint8 m_farPriority;
        bool m_nearWins;
    };
    const FCase cases[] = {
        {"equal priority: the nearer", 3, 3, true},
        {"a better priority though farther", 3, 1, false},
        {"priority 0 though farther", 1, 0, false},
        {"priority 0 and nearer", 0, 5, true},
    };
    AQTestInteractable* nearOne = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    AQTestInteractable* farOne = SpawnInFront(0, FVector(160.0f, 0.0f, 0.0f));
    // The search runs on the client, so it finds the client's replicated copies; Copy maps a
    // server actor to that copy, and the test cannot go on before it has arrived.
    ASSERT_NE(Copy(nearOne), nullptr);
    ASSERT_NE(Copy(farOne), nullptr);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SetEntry(nearOne, [&c](FQS_PossibleInteraction& e) { e.m_priority = c.m_nearPriority; });
        SetEntry(farOne, [&c](FQS_PossibleInteraction& e) { e.m_priority = c.m_farPriority; });
        // Forgets the choice of the case before, so that the next search starts from nothing.
        ClientSensor(0)->ResetInteraction();
        UQInteractionComponent* chosen = Search();
        // Distance decides only between equal priorities. With 3 for the near one at 80 and 1 for
        // the far one at 160, the far one is chosen; with 3 for both, the near one is.
        EXPECT_EQ(chosen, (c.m_nearWins ? Copy(nearOne) : Copy(farOne))->m_interaction);
        EXPECT_EQ(Client(0)->m_currentInteractionActor.Get(), c.m_nearWins ? Copy(nearOne) : Copy(farOne));
    }
}

// With priority and distance both equal, a later candidate must not replace an earlier one. The
// engine's order is not fixed by the test, so it repeats the sensor's query and expects whichever
// of the two comes first there.
TEST_F(QInteractionSensorPlayerTest, AtEqualPriorityAndDistanceTheOneTheOverlapReturnsFirstStays)
{
    AQTestInteractable* left = SpawnInFront(0, FVector(120.0f, -6.0f, 0.0f));
    AQTestInteractable* right = SpawnInFront(0, FVector(120.0f, 6.0f, 0.0f));
    ASSERT_NE(Copy(left), nullptr);
    ASSERT_NE(Copy(right), nullptr);
    // exactly the same distance from the eye: the pawn on whole units, the two mirrored across the view
    ClientPawn(0)->SetActorLocation(FVector(0.0f, 0.0f, FMath::RoundToFloat(ClientPawn(0)->GetActorLocation().Z)));
    // The eye is read after the pawn was moved, as both positions below are measured from it.
    const FVector eye = ClientEye(0);
    Copy(left)->SetActorLocation(eye + FVector(120.0f, -6.0f, 0.0f));
    Copy(right)->SetActorLocation(eye + FVector(120.0f, 6.0f, 0.0f));
    // Compared without a tolerance on purpose: both offsets have a squared length of 120 * 120 + 6
    // * 6 = 14436, and the smallest rounding difference would let distance decide instead of
    // order.
    ASSERT_EQ(FVector::DistSquared(eye, Copy(left)->GetActorLocation()), FVector::DistSquared(eye, Copy(right)->GetActorLocation()));
    // the same query the sensor makes, to know which one the engine returns first
    TArray<FOverlapResult> overlaps;
    // The player's own pawn is left out of the query, as it stands where the capsule begins.
    FCollisionQueryParams params(FName("InteractionSensor"), true, ClientPawn(0));
    const UQInteractionSensorPlayerComponent* sensor = ClientSensor(0);
    // The capsule is centred half the range ahead of the eye and turned so that its long axis lies
    // along the view. With half the range as its half height it reaches from the eye to the full
    // range. Size, channel and parameters have to follow the sensor's own query, or the order
    // found here says nothing about the sensor.
    ClientWorld(0)->OverlapMultiByChannel(overlaps, eye + FVector(sensor->m_sensorRange * 0.5f, 0.0f, 0.0f),
                                          FRotationMatrix::MakeFromZ(FVector(1.0f, 0.0f, 0.0f)).ToQuat(), ECC_GameTraceChannel6,
                                          FCollisionShape::MakeCapsule(sensor->m_sensorDiameter * 0.5f, sensor->m_sensorRange * 0.5f), params);
    AActor* first = nullptr;
    for (const FOverlapResult& overlap : overlaps)
    {
        // Other things in the capsule are skipped; only the order of the two mirrored ones
        // matters.
        if (overlap.GetActor() == Copy(left) || overlap.GetActor() == Copy(right))
        {
            first = overlap.GetActor();
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Search(), first->FindComponentByClass<UQInteractionComponent>());
}

// A carried interactable takes part in the choice although it is out of view. With priority 0 it
// ends the choice before anything in view is looked at; with another priority the view search goes
// on.
TEST_F(QInteractionSensorPlayerTest, ACarriedActorWithPriorityZeroSuppressesTheViewSearch)
{
    AQTestInteractable* inView = SpawnInFront(0, FVector(60.0f, 0.0f, 0.0f));
    AQTestInteractable* carried = SpawnInFront(0, FVector(0.0f, 0.0f, -500.0f));  // out of the view
    ASSERT_NE(Copy(carried), nullptr);
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(ClientPawn(0));
    ASSERT_NE(pawn, nullptr);
    // The carried actor is set on the client's pawn only, because the choice is made there.
    pawn->SetCarriedActor(Copy(carried));
    for (const uint8 carriedPriority : {uint8(0), uint8(4)})
    {
        SCOPED_TRACE(carriedPriority);
        SetEntry(carried, [carriedPriority](FQS_PossibleInteraction& e) { e.m_priority = carriedPriority; });
        // The thing in view has priority 0 in both rounds. In the first round both are at 0, so
        // the carried one can only win because it is considered before the view; in the second
        // round 0 beats 4.
        SetEntry(inView, [](FQS_PossibleInteraction& e) { e.m_priority = 0; });
        ClientSensor(0)->ResetInteraction();
        // priority 0 carried: nothing in view is looked at; else the view's priority 0 wins
        EXPECT_EQ(Search(), carriedPriority == 0 ? Copy(carried)->m_interaction : Copy(inView)->m_interaction);
    }
    pawn->SetCarriedActor(nullptr);
}

// Combines a wall with the presence and kind of an icon. Without an icon a free line of sight
// decides. With an icon, the icon decides: one that does not check the player's view rules the
// thing out even in the open, and a shown one that does check it offers the thing even behind a
// wall.
TEST_F(QInteractionSensorPlayerTest, WallsHideInteractablesWithoutIconsAndOnlyPlayerVisibilityIconsShowThem)
{
    struct FCase
    {
        const char* m_name;
        bool m_wall;
        int32 m_icon;  // 0 none, 1 icon without the player-visibility check, 2 with it and shown
        bool m_offered;
    };
    const FCase cases[] = {
        {"nothing in the way", false, 0, true},
        {"a wall in the way", true, 0, false},
        {"an icon that does not check the player's view", false, 1, false},
        {"a shown player-visibility icon behind a wall", true, 2, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AQTestInteractable* thing = SpawnInFront(0, FVector(150.0f, 0.0f, 0.0f));
        // The wall stands at 100, between the eye and the thing at 150, so it crosses the line of
        // sight without touching the thing.
        AQTestInteractionWall* wall = c.m_wall ? SpawnInFront<AQTestInteractionWall>(0, FVector(100.0f, 0.0f, 0.0f)) : nullptr;
        ASSERT_NE(Copy(thing), nullptr);
        if (c.m_icon)
        {
            // The icon is added to the client's copy alone, since that is the copy the search
            // looks at.
            UQInteractionIconComponent* icon = NewObject<UQInteractionIconComponent>(Copy(thing), UQInteractionIconComponent::StaticClass(), FName("Icon"));
            // The flag is set before the component is registered, so it is already in place when
            // the icon comes into play.
            icon->m_checkPlayerVisibility = c.m_icon == 2;
            icon->SetupAttachment(Copy(thing)->GetRootComponent());
            icon->RegisterComponent();
            // An icon that waits for the visibility check starts hidden on a player's machine, so
            // it has to be shown by hand, and only after registration.
            icon->SetVisibility(true);
        }
        ClientSensor(0)->ResetInteraction();
        EXPECT_EQ(Search() != nullptr, c.m_offered);
        // Both actors are destroyed on the server; the ticks below give the client time to lose
        // its copies before the next case uses the same places.
        thing->Destroy();
        if (wall) wall->Destroy();
        TickFrames(4);
    }
}

// An obstacle the pawn carries does not count as one. The same wall is tried first as an ordinary
// wall and then as the carried actor, with nothing else changed.
TEST_F(QInteractionSensorPlayerTest, WhatThePawnCarriesDoesNotHideWhatIsBehindIt)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(150.0f, 0.0f, 0.0f));
    AQTestInteractionWall* wall = SpawnInFront<AQTestInteractionWall>(0, FVector(100.0f, 0.0f, 0.0f));
    ASSERT_NE(Copy(thing), nullptr);
    // The carried actor has to be the client's copy of the wall, because the client's search
    // compares against actors of its own world.
    AQTestInteractionWall* wallCopy = FindClientCopy(0, wall);
    ASSERT_NE(wallCopy, nullptr);
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(ClientPawn(0));
    ASSERT_NE(pawn, nullptr);
    ClientSensor(0)->ResetInteraction();
    // Shows first that the wall really blocks the view; otherwise the success below would prove
    // nothing.
    ASSERT_EQ(Search(), nullptr) << "a wall hides it";
    // the server looks past what the pawn carries; so does the choice
    pawn->SetCarriedActor(wallCopy);
    ClientSensor(0)->ResetInteraction();
    EXPECT_EQ(Search(), Copy(thing)->m_interaction);
    pawn->SetCarriedActor(nullptr);
}

// A restriction does not cancel the choice by itself; the next search does, and it also clears the
// actor and the sensor that the controller holds for the offered interaction.
TEST_F(QInteractionSensorPlayerTest, ARestrictedPlayerLosesTheInteractionAtTheNextSearch)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    ASSERT_NE(Search(), nullptr);
    EXPECT_EQ(Client(0)->m_interactionSensorComponent, ClientSensor(0)) << "offered: the controller knows its sensor";
    // Set on the client's controller only, as this is about the client's search; the server's
    // refusal of a restricted player has its own test.
    Client(0)->SetSingleControlRestriction(QCR_Interactions, FName("Test"));
    EXPECT_EQ(Search(), nullptr);
    EXPECT_EQ(Client(0)->m_currentInteractionActor.Get(), nullptr);
    EXPECT_EQ(Client(0)->m_interactionSensorComponent, nullptr);
    // The restriction is lifted under the name it was set with, and the next search offers the
    // thing again without further help.
    Client(0)->ClearSingleControlRestriction(QCR_Interactions, FName("Test"));
    EXPECT_EQ(Search(), Copy(thing)->m_interaction);
}

// No search is called by hand here: the sensor's own timer has to find the thing. The interval is
// a plain field, so values that cannot work as an interval have to be caught where it is used.
TEST_F(QInteractionSensorPlayerTest, TheTimerSearchesOnItsOwnAndASearchIntervalOfZeroOrLessCannotHangTheTick)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    ClientSensor(0)->ResetInteraction();
    AdvanceSeconds(0.3f);  // past the 0.2 s default interval
    EXPECT_EQ(ClientSensor(0)->GetCurrentInteraction(), Copy(thing)->m_interaction);
    // NaN is included because ordered comparisons with it are false, so a clamp that only asks
    // whether the value is below a minimum would let it through.
    for (const float interval : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(interval);
        ClientSensor(0)->m_updateFrequency = interval;
        // Clears the choice found before, so that finding the thing again proves a search with the
        // new interval.
        ClientSensor(0)->ResetInteraction();
        TickFrames(2);  // would never return with an endless catch-up
        EXPECT_EQ(ClientSensor(0)->GetCurrentInteraction(), Copy(thing)->m_interaction) << "and it still searches";
    }
}

// ---------------------------------------------------------------------------------------------
// using

TEST_F(QInteractionSensorPlayerTest, TheInteractActionsExistInTheInputConfiguration)
{
    // Reads the project's own input file from disk, because a binding whose action name is missing
    // there would not react to any key.
    FConfigFile config;
    ASSERT_TRUE(config.Read(FPaths::ProjectConfigDir() + "DefaultInput.ini"));
    TArray<FString> mappings;
    config.GetArray("/Script/Engine.InputSettings", "ActionMappings", mappings);
    for (const char* action : {"X Interact Button", "RT Interact Button", "Y Interact Button", "A Interact Button", "B Interact Button"})
    {
        // The closing quote is part of the searched text, so a longer action name that merely
        // begins the same way does not count.
        const FString wanted = FString::Printf("ActionName=\"%s\"", action);
        EXPECT_TRUE(mappings.ContainsByPredicate([&wanted](const FString& m) { return m.Contains(wanted); })) << action;
    }
}

// Plays one whole use through the input bindings: press, a hold of 0.5 seconds, trigger, release.
// Both machines are compared after each step, with the lists of the client's copy on one side and
// those of the server's actor on the other.
TEST_F(QInteractionSensorPlayerTest, AHeldKeyTriggersAfterTheHoldOnTheClientAndTheServerAndTheReleaseReachesTheServerAsAnInterruption)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    SetEntry(thing, [](FQS_PossibleInteraction& e) {
        e.m_customInteractionHoldTime = 0.5f;
        // The interaction is kept after the trigger, so that there is still something to release
        // when the key goes up.
        e.m_releaseInteractionOnTrigger = false;
    });
    ClientSensor(0)->ResetInteraction();  // the timer may have chosen it before the change
    ASSERT_EQ(Search(), Copy(thing)->m_interaction);
    // one prompt with the entry's message; the key bound under the table's action name
    AQHUD* hud = Client(0)->GetQHUD();
    const TArray<TPair<QE_InteractionType, int32>>& prompts = ClientSensor(0)->GetInteractionPrompts();
    ASSERT_EQ(prompts.Num(), 1);
    // The prompt is checked only where the client has a HUD; the rest of the test does not depend
    // on it.
    if (hud)
    {
        const FQHUDMessage* prompt = hud->FindHUDMessage(prompts[0].Value);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->m_text.ToString(), "use it");
        EXPECT_TRUE(prompt->m_showsProgress);
    }
    EXPECT_FALSE(RunBinding(0, "Y Interact Button", IE_Pressed)) << "only the entry's button is bound";

    ASSERT_TRUE(RunBinding(0, "X Interact Button", IE_Pressed));
    // A few frames carry the press to the server but stay far below the hold time, so the trigger
    // lists must still be empty.
    TickFrames(3);
    EXPECT_EQ(Copy(thing)->m_started.Num(), 1);
    EXPECT_EQ(thing->m_started.Num(), 1) << "the server heard of the press";
    EXPECT_EQ(thing->m_started.Num() ? thing->m_started[0] : nullptr, ServerPawn(0));
    EXPECT_EQ(ServerSensor(0)->GetCurrentInteraction(), thing->m_interaction) << "the server found the interactable again";
    EXPECT_TRUE(Copy(thing)->m_triggered.IsEmpty()) << "held shorter than the hold time";
    if (hud)
    {
        const FQHUDMessage* prompt = hud->FindHUDMessage(prompts[0].Value);
        ASSERT_NE(prompt, nullptr);
        // Partly held, so the progress shown lies strictly between empty and full.
        EXPECT_GT(prompt->m_value, 0.0f);
        EXPECT_LT(prompt->m_value, 1.0f);
    }

    // Together with the frames already passed this exceeds the 0.5 seconds. The count of exactly
    // one also shows that holding on does not trigger again.
    AdvanceSeconds(0.6f);
    EXPECT_EQ(Copy(thing)->m_triggered.Num(), 1) << "once, through the action queue";
    EXPECT_EQ(thing->m_triggered.Num(), 1);
    EXPECT_EQ(thing->m_triggered.Num() ? thing->m_triggered[0] : nullptr, ServerPawn(0));
    EXPECT_EQ(thing->m_lastTriggeredType, QICT_CustomInteraction_A);

    ASSERT_TRUE(RunBinding(0, "X Interact Button", IE_Released));
    TickFrames(3);
    EXPECT_EQ(Copy(thing)->m_released.Num(), 1) << "the client's copy: released after the trigger";
    // The two machines see the same release differently. The client ran the trigger step of its
    // own hold, so its copy is told of a release; the server got the trigger as a call, so for its
    // hold the release counts as an interruption.
    EXPECT_EQ(thing->m_interrupted.Num(), 1) << "the server never ran the trigger step itself";
    // An index of -1 means that no interaction is active on the server any more.
    EXPECT_EQ(ServerSensor(0)->GetActiveInteractionIndex(), -1);
}

// The hold time depends on the entry's type before its own number counts. Custom and salvage
// entries use their number, a lockpick lasts 4 seconds even with 0 in the entry, and opening a
// door takes no hold even with 3.
TEST_F(QInteractionSensorPlayerTest, HoldTimesByTypeAndTheUnlockSpeedAndAnotherButtonIsIgnoredWhileOneIsHeld)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    struct FCase
    {
        const char* m_name;
        QE_InteractionType m_type;
        float m_holdTime;
        float m_expected;
    };
    const FCase cases[] = {
        {"custom: its own hold time", QICT_CustomInteraction_B, 1.5f, 1.5f},
        {"lockpick: four seconds whatever the entry says", QICT_PickLockDoor, 0.0f, 4.0f},
        {"open: no hold", QICT_OpenDoor, 3.0f, 0.0f},
        {"salvage: its own", QICT_Salvage, 2.0f, 2.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SetEntry(thing, [&c](FQS_PossibleInteraction& e) {
            e.m_type = c.m_type;
            e.m_customInteractionHoldTime = c.m_holdTime;
        });
        ClientSensor(0)->ResetInteraction();
        ASSERT_EQ(Search(), Copy(thing)->m_interaction);
        // The effective hold time is read after a press, as it belongs to the interaction that is
        // active.
        ClientSensor(0)->OnInteractKeyPressed(QICK_X);
        EXPECT_FLOAT_EQ(ClientSensor(0)->GetEffectiveHoldTime(), c.m_expected);
        // The second button must neither replace nor end the one being held, so the active index
        // stays at 0.
        ClientSensor(0)->OnInteractKeyPressed(QICK_B);
        EXPECT_EQ(ClientSensor(0)->GetActiveInteractionIndex(), 0) << "B while X is held does nothing";
        // Ends the press of this case; otherwise the next case's press would count as a second
        // button and be ignored.
        ClientSensor(0)->StopActiveInteraction();
        TickFrames(2);
    }
}

// Pressing does not trigger by itself, not even without a hold: the first tick runs the hold step,
// which queues the trigger, and the action queue runs it afterwards. Code that expects the effect
// right after the press would therefore come too early.
TEST_F(QInteractionSensorPlayerTest, AHoldTimeOfZeroTriggersOnTheFirstTickAfterThePressAndAReleasingTriggerDropsTheChoice)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    ASSERT_EQ(Search(), Copy(thing)->m_interaction);
    ClientSensor(0)->InteractKeyPressed_X();
    EXPECT_TRUE(Copy(thing)->m_triggered.IsEmpty());
    TickFrames(1);
    TickFrames(1);  // the action queue runs what the hold step queued
    EXPECT_EQ(Copy(thing)->m_triggered.Num(), 1);
    // This entry keeps the test interactable's release setting, unlike the held-key test, so the
    // trigger itself ends the interaction and clears the choice.
    EXPECT_EQ(ClientSensor(0)->GetCurrentInteraction(), nullptr) << "the entry releases the interaction on trigger";
    TickFrames(3);
    EXPECT_EQ(thing->m_triggered.Num(), 1);
}

// The controller asks the sensor which buttons an offered interaction uses. An interaction on B
// takes that press away from reloading, and one on Y makes the controller report a possible
// interaction there.
TEST_F(QInteractionSensorPlayerTest, TheReloadButtonAndTheCommunicateButtonAskTheSensor)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    struct FCase
    {
        const char* m_name;
        QE_InteractionButton m_button;
        bool m_reloadValid;
        bool m_onY;
    };
    const FCase cases[] = {
        {"an interaction on X", QICK_X, true, false},
        {"an interaction on the reload button", QICK_B, false, false},
        {"an interaction on Y", QICK_Y, true, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SetEntry(thing, [&c](FQS_PossibleInteraction& e) { e.m_button = c.m_button; });
        ClientSensor(0)->ResetInteraction();
        ASSERT_NE(Search(), nullptr);
        Client(0)->ReloadButtonPressed();
        EXPECT_EQ(Client(0)->m_wasReloadValidOnPress, c.m_reloadValid);
        EXPECT_EQ(Client(0)->HasPossibleInteractionOnButtonY(), c.m_onY);
    }
    // With the choice cleared and no new search, no interaction claims the reload button, so the
    // press counts as a reload even though the last case's thing still stands there.
    ClientSensor(0)->ResetInteraction();
    Client(0)->ReloadButtonPressed();
    EXPECT_TRUE(Client(0)->m_wasReloadValidOnPress) << "nothing offered";
}

// ---------------------------------------------------------------------------------------------
// the server's view of the calls

TEST_F(QInteractionSensorPlayerTest, TheServerRefusesCallsOutOfReachNotUsableRestrictedOrWithBadArguments)
{
    AQTestInteractable* nearThing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    AQTestInteractable* farThing = SpawnInFront(0, FVector(1500.0f, 0.0f, 0.0f));
    ASSERT_NE(Copy(nearThing), nullptr);
    ASSERT_NE(Copy(farThing), nullptr);
    struct FCase
    {
        const char* m_name;
        bool m_far;
        // Button and indices are plain integers so that the table can hold values outside the
        // valid range, such as button 200.
        int32 m_button;
        int32 m_collisionIndex;
        int32 m_interactionIndex;
        bool m_playersNotAllowed;
        bool m_restricted;
        bool m_accepted;
    };
    const FCase cases[] = {
        {"a fair press", false, QICK_X, 0, 0, false, false, true},
        {"out of reach", true, QICK_X, 0, 0, false, false, false},
        {"not usable by players", false, QICK_X, 0, 0, true, false, false},
        {"restricted from interactions", false, QICK_X, 0, 0, false, true, false},
        {"a button no entry uses", false, QICK_A, 0, 0, false, false, false},
        {"a button past the last", false, 200, 0, 0, false, false, false},
        {"a collision index past the actor's", false, QICK_X, 7, 0, false, false, false},
        {"an interaction index past the actor's", false, QICK_X, 0, 3, false, false, false},
        {"no interaction component named", false, QICK_X, 0, -1, false, false, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AQTestInteractable* target = c.m_far ? farThing : nearThing;
        // Set anew for every case, as the same two things serve the whole table.
        SetEntry(target, [&c](FQS_PossibleInteraction& e) { e.m_allowPlayers = !c.m_playersNotAllowed; });
        // The restriction is put on the server's controller, so it is the server that has to
        // refuse the call.
        if (c.m_restricted) ServerPlayer(0)->SetSingleControlRestriction(QCR_Interactions, FName("Test"));
        TickFrames(2);
        // The lists grow over the cases, so each case compares against the counts from before its
        // own calls.
        const int32 startedBefore = target->m_started.Num();
        const int32 triggeredBefore = target->m_triggered.Num();
        // Clears the server's choice, so that finding the target chosen afterwards can only come
        // from the calls below.
        ServerSensor(0)->ResetInteraction();
        const QE_InteractionButton button = static_cast<QE_InteractionButton>(c.m_button);
        // The call is sent directly, without a search or a key press on the client, so nothing on
        // the client filters it and the outcome rests on the server's own checks.
        ClientSensor(0)->ServerInteractKeyPressed(button, Copy(target), c.m_collisionIndex, c.m_interactionIndex);
        // Press and trigger are sent back to back. That is acceptable for the fair case because
        // its entry asks for no hold.
        ClientSensor(0)->ServerInteractionTriggered(button, Copy(target), c.m_collisionIndex, c.m_interactionIndex);
        TickFrames(3);
        EXPECT_EQ(target->m_started.Num() - startedBefore, c.m_accepted ? 1 : 0);
        EXPECT_EQ(target->m_triggered.Num() - triggeredBefore, c.m_accepted ? 1 : 0);
        EXPECT_EQ(ServerSensor(0)->GetCurrentInteraction() == target->m_interaction, c.m_accepted) << "a refusal changes nothing";
        // Ends the hold that the accepted case began, so that the next case does not meet an
        // active interaction.
        ClientSensor(0)->ServerActiveInteractionStopped();
        if (c.m_restricted) ServerPlayer(0)->ClearSingleControlRestriction(QCR_Interactions, FName("Test"));
        SetEntry(target, [](FQS_PossibleInteraction& e) { e.m_allowPlayers = true; });
        AdvanceSeconds(1.0f);
    }
    // A refused call is dropped and nothing more: after all the bad arguments the player still has
    // a connection.
    EXPECT_NE(ServerPlayer(0)->GetNetConnection(), nullptr) << "refusals do not drop the player";
}

// The call names a component, but the server picks the entry itself: the first one on that button
// that is possible. Here entry 0 is on X but disabled, entry 1 is on A and entry 2 on X, so X
// leads to 2, A to 1, and B to -1 for none.
TEST_F(QInteractionSensorPlayerTest, TheServerRunsTheFirstPossibleEntryOnTheCallsButtonOfTheNamedComponent)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    // a disabled entry on X, one on A, then the one X uses
    OnEveryCopy(thing, [](AQTestInteractable& each) {
        TArray<FQS_PossibleInteraction>& entries = each.m_interaction->m_interactions;
        entries[0].m_enabled = false;
        // Copied from the entry that was just disabled, so it has to be enabled again; the third
        // entry is copied from this one and needs no such step.
        FQS_PossibleInteraction onA = entries[0];
        onA.m_enabled = true;
        onA.m_type = QICT_CustomInteraction_B;
        onA.m_button = QICK_A;
        entries.Add(onA);
        FQS_PossibleInteraction onX = onA;
        onX.m_type = QICT_CustomInteraction_C;
        onX.m_button = QICK_X;
        entries.Add(onX);
    });
    UQInteractionSensorPlayerComponent* server = ServerSensor(0);
    server->ResetInteraction();
    ASSERT_EQ(server->GetCurrentInteraction(), nullptr);
    struct FCase
    {
        QE_InteractionButton m_button;
        int32 m_index;
    };
    const FCase cases[] = {{QICK_X, 2}, {QICK_A, 1}, {QICK_B, -1}};
    for (const FCase& c : cases)
    {
        EXPECT_EQ(server->FindFirstPossibleInteractionForButton(c.m_button, thing->m_interaction, thing->m_box), c.m_index) << c.m_button;
        EXPECT_EQ(server->FindFirstPossibleInteractionForButton(c.m_button, nullptr, thing->m_box), -1) << "no component";
        // Without a component argument the sensor's current choice is used, and the reset above
        // left none.
        EXPECT_EQ(server->FindFirstPossibleInteractionForButton(c.m_button), -1) << "nothing chosen yet";
    }

    // Both indices are 0, yet entry 2 runs: the last index selects the interaction component and
    // not an entry in its list.
    ClientSensor(0)->ServerInteractionTriggered(QICK_X, Copy(thing), 0, 0);
    TickFrames(3);
    ASSERT_EQ(thing->m_triggered.Num(), 1);
    EXPECT_EQ(thing->m_lastTriggeredType, QICT_CustomInteraction_C);
    EXPECT_EQ(server->GetActiveInteractionIndex(), 2);
    EXPECT_EQ(server->FindFirstPossibleInteractionForButton(QICK_X), 2) << "the named component is chosen now";
}

// The client's calls are sent as if the player were alive and the thing is in reach, so the death
// on the server is what makes it refuse both the press and the trigger.
TEST_F(QInteractionSensorPlayerTest, TheServerRefusesADeadPlayer)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    // The test game mode can keep pawns from dying; this is switched off so that the large damage
    // really kills.
    DamageGameMode()->m_preventDeath = false;
    AQPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    pawn->TakeDamage(100000.0f, FDamageEvent(UQTestUnresistedDamageType::StaticClass()), nullptr, nullptr);
    // Checked first, since a pawn that survived would have its calls accepted for a good reason.
    ASSERT_TRUE(pawn->IsDead());
    TickFrames(2);
    ClientSensor(0)->ServerInteractKeyPressed(QICK_X, Copy(thing), 0, 0);
    ClientSensor(0)->ServerInteractionTriggered(QICK_X, Copy(thing), 0, 0);
    TickFrames(3);
    EXPECT_TRUE(thing->m_started.IsEmpty());
    EXPECT_TRUE(thing->m_triggered.IsEmpty());
}

// The server times the hold itself, from the press it heard to the trigger, and accepts a trigger
// that is early by no more than its tolerance. With a tolerance of 0.5, for example, a 4-second
// lockpick would be accepted from 3.5 seconds on.
TEST_F(QInteractionSensorPlayerTest, TheServerTakesAHeldTriggerOnlyAfterTheCallersOwnPressWasHeldForTheHold)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    SetEntry(thing, [](FQS_PossibleInteraction& e) {
        e.m_type = QICT_PickLockDoor;
        e.m_releaseInteractionOnTrigger = false;
    });
    const float tolerance = ServerSensor(0)->m_serverHoldTolerance;
    ASSERT_GT(tolerance, 0.0f);
    // The table depends on this range: with a tolerance below 1 the earliest accepted time lies
    // above 3 seconds, so the case held for 3 seconds has to be refused.
    ASSERT_LT(tolerance, 1.0f);
    struct FCase
    {
        const char* m_name;
        bool m_press;
        float m_heldSeconds;  // between the press and the trigger
        bool m_accepted;
    };
    const FCase cases[] = {
        {"an instant lockpick", true, 0.0f, false},
        {"a second short of the hold", true, 3.0f, false},
        {"a trigger with no press", false, 4.2f, false},
        {"within the latency tolerance", true, 4.0f - tolerance * 0.5f, true},
        {"after the hold", true, 4.2f, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const int32 triggeredBefore = thing->m_triggered.Num();
        // Sent directly to the server, so the client runs no hold of its own and the trigger below
        // is the only one.
        if (c.m_press) ClientSensor(0)->ServerInteractKeyPressed(QICK_X, Copy(thing), 0, 0);
        TickFrames(2);
        if (c.m_press)
        {
            ASSERT_EQ(ServerSensor(0)->GetActiveInteractionIndex(), 0) << "the server's own hold began";
        }
        AdvanceSeconds(c.m_heldSeconds);
        ClientSensor(0)->ServerInteractionTriggered(QICK_X, Copy(thing), 0, 0);
        TickFrames(3);
        EXPECT_EQ(thing->m_triggered.Num() - triggeredBefore, c.m_accepted ? 1 : 0);
        if (c.m_press && !c.m_accepted)
        {
            // A refused trigger does not end the hold, so a trigger that arrives a little early
            // does not cost the player the time already held.
            EXPECT_EQ(ServerSensor(0)->GetActiveInteractionIndex(), 0) << "a refusal leaves the hold as it was";
            EXPECT_EQ(ServerSensor(0)->GetCurrentInteraction(), thing->m_interaction);
        }
        // Ends the hold before the next case. The case without a press depends on it, as a hold
        // left over from earlier would count as one.
        ClientSensor(0)->ServerActiveInteractionStopped();
        TickFrames(3);
    }
    EXPECT_NE(ServerPlayer(0)->GetNetConnection(), nullptr) << "refusals do not drop the player";
}

// The lockpick's 4 seconds are divided by the pawn's unlock speed, here 4 / 2 = 2. Client and
// server compute this separately and have to agree, or the server would refuse the client's
// trigger as too early.
TEST_F(QInteractionSensorPlayerTest, ALockpickHoldsFourSecondsOverTheUnlockSpeedOnBothMachinesAndShowsNoProgress)
{
    AQTestInteractable* thing = SpawnInFront(0, FVector(80.0f, 0.0f, 0.0f));
    SetEntry(thing, [](FQS_PossibleInteraction& e) {
        e.m_type = QICT_PickLockDoor;
        // The entry's own hold time is 0, which is why its prompt shows no progress, while the
        // lockpick type still makes the player hold the key.
        e.m_customInteractionHoldTime = 0.0f;
        e.m_releaseInteractionOnTrigger = false;
    });
    // The modifier is added on the server's pawn. A result of 0 or more means that the text was
    // accepted.
    ASSERT_GE(ServerPawn(0)->GetGameplayAttributeComponent()->AddAttributeModifier("AM(PawnUnlockContainerSpeedModifier +2)", FName("Test")), 0);
    TickFrames(5);  // the modifier reaches the client's pawn
    ClientSensor(0)->ResetInteraction();
    ASSERT_EQ(Search(), Copy(thing)->m_interaction);
    const TArray<TPair<QE_InteractionType, int32>>& prompts = ClientSensor(0)->GetInteractionPrompts();
    ASSERT_EQ(prompts.Num(), 1);
    AQHUD* hud = Client(0)->GetQHUD();
    // Looks the message up again on each call, so that its current value is read, and gives null
    // without a HUD; the callers then skip their check.
    const auto promptProgress = [&]() -> const FQHUDMessage* { return hud ? hud->FindHUDMessage(prompts[0].Value) : nullptr; };
    if (const FQHUDMessage* prompt = promptProgress()) { EXPECT_FALSE(prompt->m_showsProgress) << "the entry itself holds for 0"; }

    ASSERT_TRUE(RunBinding(0, "X Interact Button", IE_Pressed));
    EXPECT_FLOAT_EQ(ClientSensor(0)->GetEffectiveHoldTime(), 2.0f);
    // Just short of the 2 seconds, so neither machine may have triggered yet.
    AdvanceSeconds(1.8f);
    EXPECT_TRUE(Copy(thing)->m_triggered.IsEmpty());
    EXPECT_TRUE(thing->m_triggered.IsEmpty());
    if (const FQHUDMessage* prompt = promptProgress()) { EXPECT_EQ(prompt->m_value, 0.0f) << "no progress while held"; }
    // Brings the hold to about 2.2 seconds, past the shortened time but far below the unmodified
    // 4.
    AdvanceSeconds(0.4f);
    EXPECT_EQ(Copy(thing)->m_triggered.Num(), 1);
    // If the server still reckoned with 4 seconds, a trigger after about 2 would be refused and
    // this list would be empty.
    EXPECT_EQ(thing->m_triggered.Num(), 1) << "the server's own hold is 2 s too";
    if (const FQHUDMessage* prompt = promptProgress()) { EXPECT_EQ(prompt->m_value, 0.0f); }
    ASSERT_TRUE(RunBinding(0, "X Interact Button", IE_Released));
    TickFrames(3);
}

// ---------------------------------------------------------------------------------------------
// two players

class QInteractionSensorTwoPlayersTest : public FInteractionSensorNetTest
{
};

// Both clients are offered the same pick-up and both press. The server handles the calls in the
// order they arrive, and the first trigger disables the entry, so the second finds nothing left to
// use.
TEST_F(QInteractionSensorTwoPlayersTest, TwoPlayersReachingForOnePickUpGetItInTheOrderTheServerHearsTheirTriggers)
{
    StartPlayers(2);
    // the players stand side by side, on both machines
    for (int32 i = 0; i < 2; ++i)
    {
        ASSERT_NE(ServerPawn(i), nullptr);
        ASSERT_NE(ClientPawn(i), nullptr);
        // The players stand 120 units apart, and each keeps the height at which the server placed
        // it.
        const FVector at(0.0f, i == 0 ? -60.0f : 60.0f, ServerPawn(i)->GetActorLocation().Z);
        ServerPawn(i)->SetActorLocation(at);
        // The pawn is moved on the client as well, because the client searches from its own pawn
        // while the server checks the reach from its own.
        ClientPawn(i)->SetActorLocation(at);
    }
    TickFrames(10);
    // one pick-up half way between the two players' eyes, each looking at it
    const FVector a = ClientEye(0);
    const FVector b = ClientEye(1);
    ASSERT_LT(FVector::Dist(a, b), 200.0f) << "the players stand side by side";
    FActorSpawnParameters params;
    params.bNoFail = true;
    // From the middle between the eyes the pick-up lies 60 units ahead. With eyes 120 apart it is
    // 60 ahead and 60 to the side of each player, about 85 units away for both.
    const FVector at = (a + b) * 0.5f + FVector(60.0f, 0.0f, 0.0f);
    AQTestInteractable* pickUp = ServerWorld()->SpawnActor<AQTestInteractable>(AQTestInteractable::StaticClass(), at, FRotator::ZeroRotator, params);
    TickFrames(4);
    // The change is made on both clients' copies too, hence the 2 at the end: each client chooses
    // from its own copy of the entry.
    OnEveryCopy(pickUp, [](AQTestInteractable& each) {
        FQS_PossibleInteraction& e = each.m_interaction->m_interactions[0];
        e.m_type = QICT_PickUp;
        e.m_priority = 0;
        // This makes the pick-up usable only once: the trigger switches the entry off, which the
        // last expectation confirms on the server.
        each.m_disableOnTrigger = true;
    }, 2);
    for (int32 i = 0; i < 2; ++i)
    {
        const FVector toward = (at - ClientEye(i)).GetSafeNormal();
        // Each player is turned towards the pick-up, as it lies to the side of both and not
        // straight ahead; the server's controller gets the same rotation as the client's.
        Client(i)->SetControlRotation(toward.Rotation());
        ServerPlayer(i)->SetControlRotation(toward.Rotation());
    }
    // Both clients must be offered the pick-up before either presses, otherwise there would be no
    // race to decide.
    ASSERT_EQ(Search(0), FindClientCopy(0, pickUp)->m_interaction);
    ASSERT_EQ(Search(1), FindClientCopy(1, pickUp)->m_interaction);

    // the second player presses a frame later: the server hears the first one's trigger first
    ClientSensor(0)->InteractKeyPressed_X();
    TickFrames(1);
    ClientSensor(1)->InteractKeyPressed_X();
    TickFrames(6);
    // Asserted rather than expected, because the next line reads the first element of the list.
    ASSERT_EQ(pickUp->m_triggered.Num(), 1) << "one pick-up is taken once";
    EXPECT_EQ(pickUp->m_triggered[0], ServerPawn(0));
    EXPECT_FALSE(pickUp->m_interaction->m_interactions[0].m_enabled);
}
