// The combat music on a client: the danger of the AI enemies around the player's pawn through the
// five combat states into the background music's parameter, the drop of the danger held back, the
// playlist number that varies out of combat and the forced pause of a combat that lasts; the
// settings' checks; and a dedicated server, where the component never ticks and nothing is sent.
#include "AI/Pawns/QPawnAI.h"
#include "AkAudio/QAkAudioDevice.h"
#include "Audio/AudioDevice.h"
#include "Audio/QCombatMusicComponent.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/Paths.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Manager/QAudioManager.h"
#include "Music/QMusicCue_Background.h"
#include "Pawn/QPawnPlayer.h"
#include "QAkAudioEngineModule.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "TestUtilities/TestGeometry.h"

#include <gtest/gtest.h>

namespace
{
// Gives joining players an AQPawnPlayer. The component is tested against the danger around that
// pawn, and StartWithMusic() asserts that the client has one before it touches the music.
class AQMusicTestGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQMusicTestGameInfo, AQTestGameInfo)

public:
    explicit AQMusicTestGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQPawnPlayer::StaticClass(); }
};

// Builds one settings entry. The alarmed range simply copies the idle one, so a case that needs a
// different alarmed range has to set it afterwards, as the search distance test does with 4000.
FQMusicEnemyDangerValues Danger(const char* type, float value, float idleRange, float combatRange)
{
    FQMusicEnemyDangerValues entry;
    entry.m_enemyTypeEnumName = type;
    entry.m_enemyDangerValue = value;
    entry.m_dangerRangeIdle = idleRange;
    entry.m_dangerRangeAlarmed = idleRange;
    entry.m_dangerRangeInCombat = combatRange;
    return entry;
}

// Reaches a reflected member by its name and returns a reference into the live object, so a test
// can write through it as well as read. T must be the property's real type: the lookup finds the
// address by name and does not compare types.
template <typename T>
T& Reflected(UObject* object, const char* name)
{
    FProperty* property = object->GetClass()->FindPropertyByName(FName(name));
    // A misspelled or renamed member stops here instead of giving a reference made from a null
    // property.
    check(property);
    return *property->ContainerPtrToValuePtr<T>(object);
}
}
IMPLEMENT_CLASS(AQMusicTestGameInfo, "/Script/RKGameTests", CLASS_None)

class QCombatMusicComponentTest : public FGameFrameworkNetTest
{
protected:
    // The base fixture comes first. The game mode class and the audio device must then be in place
    // before a test calls StartServer(), which uses the one and whose client plays through the
    // other.
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        m_gameModeClass = AQMusicTestGameInfo::StaticClass();
        // clients hear through the device; the dedicated server's world has none
        FAudioDeviceManager::CreateMainAudioDevice(FName(QAkAudioEngine::ModuleName));
        // A fatal failure in SetUp() keeps gtest from running the test body, which is why
        // SoundEngine() can dereference the device without a check of its own.
        ASSERT_NE(QAkAudioDevice::Get(), nullptr);
    }
    // Takes things down in the reverse order of their making: the enemies while their world still
    // exists, then the worlds, and the audio device last, because the worlds' components and music
    // cues may use it until they are gone.
    void TearDown() override
    {
        for (AActor* actor : m_spawned)
        {
            // RemoveEnemy() destroys an enemy but leaves its pointer in m_spawned, so those
            // already on their way out are passed over here.
            if (actor && !actor->IsPendingKillPending()) actor->Destroy();
        }
        FGameFrameworkNetTest::TearDown();
        FAudioDeviceManager::ShutdownMainAudioDevice();
    }
    // Runs for the server's world and the client's alike; bServer is only handed on to the base.
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FGameFrameworkNetTest::PopulateWorld(world, bServer);
        AddTestFloor(*world->PersistentLevel);  // the pawns keep their distances
        // ClientCue() finds the background music through this manager. Without it, or without the
        // cue class set on it, Parameter() would have no game object to read from.
        AQAudioManager* manager = PlaceActor<AQAudioManager>(world, "AudioManager");
        manager->m_musicCueClasses = {UQMusicCue_Background::StaticClass()};
    }

    // Starts a server with one client and sets the client's combat music up with a small configuration.
    void StartWithMusic()
    {
        // The client has to have joined before the rest: its controller, its pawn and its music
        // component are all looked up through that connection. The ASSERT macros return from the
        // enclosing function, so this helper must stay void.
        StartServer(1);
        ASSERT_NE(ClientPawn(), nullptr);
        UQCombatMusicComponent* music = Music();
        ASSERT_NE(music, nullptr);
        music->m_combatStateParameter = "CombatState";
        music->m_combatPlaylistParameter = "CombatPlaylist";
        // The second name is in lower case on purpose: the thug steps of the first test only add
        // their 5 if the name of an entry is matched without regard to case.
        music->m_dangerValuesEnemies = {Danger("QET_Walker", 2.0f, 1000.0f, 1500.0f), Danger("qet_thug", 5.0f, 1000.0f, 1500.0f)};
        // Each level is reached by equality too. With these numbers a fighting threat of 4 gives
        // CombatMediumLow, 8 gives CombatMediumHigh and 10 gives CombatHigh, while idle enemies
        // together need 3 to reach CombatLow.
        music->m_combatHighMusicThreatLevel = 10.0f;
        music->m_combatMidHighMusicThreatLevel = 8.0f;
        music->m_combatMidLowMusicThreatLevel = 4.0f;
        music->m_combatLowMusicThreatLevel = 1.0f;
        music->m_roamingMusicThreatLevel = 3.0f;
        music->m_combatToIdleDelay = 2.0f;
        music->m_minPlaylistNumber = 1;
        music->m_maxPlaylistNumber = 3;
        // Waits of 100 to 200 s, with the forced switch at 1000 s, lie far beyond the few seconds
        // a test runs, so the playlist number stays put unless a test shortens them. The forced
        // time must also exceed the longest wait to pass CheckInis().
        music->m_minPlaylistNumberSwitchTime = 100.0f;
        music->m_maxPlaylistNumberSwitchTime = 200.0f;
        music->m_forceSwitchPlaylistNumberTime = 1000.0f;
        // the suppression's clock starts with the world: none here, so evaluation starts at once
        music->m_supressDangerValueTime = 0.0f;
        // Both calls derive state from the fields above and so must follow them. CheckInis()
        // decides whether the playlist number may vary, and CheckCombatMusicQueryDistance() works
        // out how far enemies are searched for. A test that changes these settings later has to
        // call the matching one again.
        music->CheckInis();
        music->CheckCombatMusicQueryDistance();
        ASSERT_TRUE(music->ShouldUpdatePlaylistNumber());
    }

    AQPlayerController* ClientQController() const { return Cast<AQPlayerController>(ClientController(0)); }
    UQCombatMusicComponent* Music() const { return ClientQController() ? ClientQController()->m_combatMusicComponent : nullptr; }
    // Null without a controller and also while the controller has no pawn, which the last part of
    // the dedicated server test relies on.
    AQPawnPlayer* ClientPawn() const { return ClientQController() ? ClientQController()->GetQPawnPlayer() : nullptr; }
    FQAkSoundEngine& SoundEngine() const { return QAkAudioDevice::Get()->GetSoundEngine(); }
    UQMusicCue_Background* ClientCue() const
    {
        AQAudioManager* manager = AQAudioManager::GetInstance(ClientWorld(0));
        return manager ? manager->GetBackgroundMusicCue() : nullptr;
    }
    // Reads the value from the cue's first game object. Without a cue or a game object the result
    // is -1, which no combat state or valid playlist number uses, so a missing cue fails a
    // comparison instead of passing as NoCombat, which is 0.
    float Parameter(const char* name) const
    {
        UQMusicCue_Background* cue = ClientCue();
        if (!cue || cue->GetGameObjects().IsEmpty()) return -1.0f;
        return SoundEngine().GetRTPCValue(name, cue->GetGameObjects()[0], -1.0f);
    }

    // An AI enemy on the client, registered with its game state as an AI's activation does.
    AQPawnAI* AddEnemy(QE_EnemyType type, float distance, QE_AIStance stance, AActor* target)
    {
        FActorSpawnParameters params;
        // Several tests place enemies one unit apart, at 300, 301, 302 and so on, where their
        // bodies overlap. bNoFail keeps such a collision from refusing the spawn and returning
        // null.
        params.bNoFail = true;
        // The offset runs along one axis from the pawn, so the distance passed in is the one that
        // is held against the ranges of the settings.
        const FVector at = ClientPawn()->GetActorLocation() + FVector(distance, 0.0f, 0.0f);
        AQPawnAI* ai = ClientWorld(0)->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), at, FRotator::ZeroRotator, params);
        // Type, stance and target decide what an enemy is worth: the type picks the settings
        // entry, the stance picks the idle or the combat range, and a fighting enemy counts only
        // when its target is the player's pawn.
        ai->m_enemyType = type;
        ai->m_stance = stance;
        ai->m_currentAttackTarget = target;
        Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->RegisterPawn(ai);
        m_spawned.Add(ai);
        return ai;
    }
    // Unregisters first, while the pawn is still valid, so that the next evaluation no longer
    // finds it in the game state.
    void RemoveEnemy(AQPawnAI* ai)
    {
        Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->UnregisterPawn(ai);
        ai->Destroy();
    }

    // The enemies made by AddEnemy(), including those already removed. Other actors a test spawns
    // are its own to destroy.
    TArray<AActor*> m_spawned;
};

TEST_F(QCombatMusicComponentTest, TheDangerAroundThePawnSetsTheCombatState)
{
    StartWithMusic();
    AQPawnPlayer* me = ClientPawn();
    // A target that is not the player's pawn, for enemies whose fight must not count. It is not in
    // m_spawned, so the test destroys it at its end.
    AActor* someoneElse = ClientWorld(0)->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    // Longer than the 0.25 s between two evaluations, so at least one has run before the state is
    // read.
    AdvanceSeconds(0.5f);
    EXPECT_EQ(Music()->GetCombatState(), QE_MusicCombatState::NoCombat);
    EXPECT_FLOAT_EQ(Parameter("CombatState"), 0.0f);

    // Enemies add up from step to step, and the number in a name is the sum that decides. Idle
    // walkers give 2, then still 2 since 1100 lies beyond the idle range of 1000, then 4, which
    // passes the roaming level of 3. Fights at the player give 5, still 5 for the thug at 1600
    // beyond 1500, then 7, 9 and 11 with three walkers of 2 each.
    struct FStep
    {
        const char* Name;
        QE_EnemyType Type;
        float Distance;
        QE_AIStance Stance;
        bool AtMe;
        QE_MusicCombatState::Type Expected;
    };
    // each step adds one enemy to those before
    const FStep steps[] = {
        {"an idle walker: 2 of 3 roaming", QET_Walker, 500.0f, QAIS_Idle, false, QE_MusicCombatState::NoCombat},
        {"an idle walker beyond its idle range", QET_Walker, 1100.0f, QAIS_Roaming, false, QE_MusicCombatState::NoCombat},
        {"a second idle walker in range: 4 roaming", QET_Walker, 900.0f, QAIS_Searching, false, QE_MusicCombatState::CombatLow},
        {"a thug fighting someone else adds nothing", QET_Thug, 300.0f, QAIS_InCombat, false, QE_MusicCombatState::CombatLow},
        {"an unlisted type adds nothing", QET_Runner, 300.0f, QAIS_InCombat, true, QE_MusicCombatState::CombatLow},
        {"a thug at me: 5", QET_Thug, 1400.0f, QAIS_InCombat, true, QE_MusicCombatState::CombatMediumLow},
        {"a thug at me beyond its combat range", QET_Thug, 1600.0f, QAIS_InCombat, true, QE_MusicCombatState::CombatMediumLow},
        {"a walker at me: 7", QET_Walker, 200.0f, QAIS_InCombat, true, QE_MusicCombatState::CombatMediumLow},
        {"a second walker at me: 9", QET_Walker, 250.0f, QAIS_InCombat, true, QE_MusicCombatState::CombatMediumHigh},
        {"a third walker at me: 11", QET_Walker, 260.0f, QAIS_InCombat, true, QE_MusicCombatState::CombatHigh},
    };
    // Has to exist before the loop, because the message about the unlisted runner is logged while
    // the steps are evaluated.
    FLogCapture capture;
    for (const FStep& step : steps)
    {
        SCOPED_TRACE(step.Name);
        AddEnemy(step.Type, step.Distance, step.Stance, step.AtMe ? static_cast<AActor*>(me) : someoneElse);
        // One evaluation interval and a little more: the new enemy is counted, and a rise needs no
        // further wait.
        AdvanceSeconds(0.3f);
        EXPECT_EQ(Music()->GetCombatState(), step.Expected);
        // The parameter carries the number of the state itself, so the order of the enum's values
        // is part of what the music reads.
        EXPECT_FLOAT_EQ(Parameter("CombatState"), static_cast<float>(step.Expected));
    }
    EXPECT_TRUE(Music()->IsInCombat());
    EXPECT_TRUE(capture.Contains(FString::Printf(
        "UQCombatMusicComponent::CalculateCombatState Invalid enemy type passed in when trying to get danger values enemy type %i", int32(QET_Runner))));
    someoneElse->Destroy();
}

TEST_F(QCombatMusicComponentTest, ADropOfTheDangerIsHeldBackUntilTheDelayAfterTheLastFall)
{
    StartWithMusic();
    AQPawnPlayer* me = ClientPawn();
    TArray<AQPawnAI*> walkers;
    // Five walkers of 2 make exactly 10, the level of CombatHigh.
    for (int32 i = 0; i < 5; ++i) walkers.Add(AddEnemy(QET_Walker, 300.0f + i, QAIS_InCombat, me));
    AdvanceSeconds(0.5f);
    ASSERT_FLOAT_EQ(Music()->GetCombatThreatInForce(), 10.0f);
    EXPECT_EQ(Music()->GetCombatState(), QE_MusicCombatState::CombatHigh);

    // 10 -> 6
    RemoveEnemy(walkers.Pop());
    RemoveEnemy(walkers.Pop());
    // Half of the 2 s delay, so the drop to 6 must not show yet.
    AdvanceSeconds(1.0f);
    EXPECT_EQ(Music()->GetCombatState(), QE_MusicCombatState::CombatHigh);
    // 6 -> 4: the wait starts again
    RemoveEnemy(walkers.Pop());
    // Now 2.5 s after the first fall but only 1.5 s after the second. Had the second fall not
    // started the wait again, the state would already have dropped.
    AdvanceSeconds(1.5f);
    EXPECT_EQ(Music()->GetCombatState(), QE_MusicCombatState::CombatHigh);
    EXPECT_FLOAT_EQ(Music()->GetCombatThreatInForce(), 10.0f);
    // Makes 2.6 s since the last fall. That covers the 2 s delay and two evaluation intervals of
    // 0.25 s, one to notice the fall and one to notice that the wait is over.
    AdvanceSeconds(1.1f);
    // The threat goes from 10 straight to 4; the 6 in between never comes into force.
    EXPECT_FLOAT_EQ(Music()->GetCombatThreatInForce(), 4.0f);
    EXPECT_EQ(Music()->GetCombatState(), QE_MusicCombatState::CombatMediumLow);
    EXPECT_FLOAT_EQ(Parameter("CombatState"), 2.0f);

    // a rise takes effect at once
    walkers.Add(AddEnemy(QET_Walker, 400.0f, QAIS_InCombat, me));
    walkers.Add(AddEnemy(QET_Walker, 410.0f, QAIS_InCombat, me));
    // Two more walkers lift 4 to 8, the level of CombatMediumHigh. 0.3 s is far less than the 2 s
    // delay, which therefore holds back falls only.
    AdvanceSeconds(0.3f);
    EXPECT_EQ(Music()->GetCombatState(), QE_MusicCombatState::CombatMediumHigh);
}

TEST_F(QCombatMusicComponentTest, ALongCombatIsForcedOutForTheSuppressionTimeAndThenResumes)
{
    StartWithMusic();
    UQCombatMusicComponent* music = Music();
    // The longest wait is lowered to 1 s so that a forced switch after 3 s is still greater than
    // it and passes CheckInis().
    music->m_minPlaylistNumberSwitchTime = 0.0f;
    music->m_maxPlaylistNumberSwitchTime = 1.0f;
    music->m_forceSwitchPlaylistNumberTime = 3.0f;
    AdvanceSeconds(2.0f);  // past a suppression counted from the world's start
    // Set only after the world has run for 2 s. The suppression counts from the world's start at
    // first, so an earlier value of 2 s would have silenced the combat that is about to begin.
    music->m_supressDangerValueTime = 2.0f;
    music->CheckInis();
    ASSERT_TRUE(music->ShouldUpdatePlaylistNumber());
    for (int32 i = 0; i < 5; ++i) AddEnemy(QET_Walker, 300.0f + i, QAIS_InCombat, ClientPawn());
    AdvanceSeconds(0.5f);
    ASSERT_EQ(music->GetCombatState(), QE_MusicCombatState::CombatHigh);

    // 2.9 s since the enemies came, just short of the 3 s that force the switch.
    AdvanceSeconds(2.4f);  // under 3 s of combat
    EXPECT_EQ(music->GetCombatState(), QE_MusicCombatState::CombatHigh);
    AdvanceSeconds(1.0f);  // forced at the first update 3 s in; the pause shows from the next
    // The five walkers are still there and still fighting; only the suppression hides them. The
    // pause shows less than 1 s after it was forced, so the 2 s delay for a falling danger does
    // not apply to it.
    EXPECT_EQ(music->GetCombatState(), QE_MusicCombatState::NoCombat);
    EXPECT_FALSE(music->IsInCombat());
    EXPECT_FLOAT_EQ(Parameter("CombatState"), 0.0f);
    // 4.9 s since the enemies came. The pause was forced no earlier than 3 s in and lasts 2 s, so
    // it cannot have ended yet.
    AdvanceSeconds(1.0f);  // still suppressed
    EXPECT_EQ(music->GetCombatState(), QE_MusicCombatState::NoCombat);
    // 5.9 s in, which leaves room for the evaluation intervals after the suppression's end. The
    // same enemies count again without being registered anew.
    AdvanceSeconds(1.0f);
    EXPECT_EQ(music->GetCombatState(), QE_MusicCombatState::CombatHigh);
    EXPECT_TRUE(music->IsInCombat());
}

TEST_F(QCombatMusicComponentTest, ThePlaylistNumberVariesOutOfCombatAndSkipsTheNumberBeforeTheCurrentOne)
{
    StartWithMusic();
    UQCombatMusicComponent* music = Music();
    // a draw of the highest number when that was the last one wraps to the lowest
    int32 seed = 1;
    // Looks for a seed whose first draw picks the third of three numbers. Rand() * 3 / 32768 gives
    // 0, 1 or 2, and it gives 2 from a draw of 21846 upwards, so with a lowest number of 1 the
    // draw means playlist 3.
    for (; seed < 100000; ++seed)
    {
        FMath::RandInit(seed);
        if (FMath::Rand() * 3 / 32768 == 2) break;
    }
    ASSERT_LT(seed, 100000);
    struct FCase
    {
        int32 Last;
        int32 Expected;
    };
    // The draw is 3 both times. When the last number was 3 it is refused and wraps to 1; when the
    // last number was 2 it stands.
    for (const FCase& c : {FCase{3, 1}, FCase{2, 3}})
    {
        SCOPED_TRACE(c.Last);
        Reflected<int32>(music, "m_lastPlaylistNumber") = c.Last;
        // Has to be read before the new number is made, since that call moves the current number
        // into m_lastPlaylistNumber.
        const int32 current = music->GetCombatPlaylistNumber();
        // Seeding again brings back the draw that the search above has already used up.
        FMath::RandInit(seed);
        music->GenerateNewPlaylistNumber();
        EXPECT_EQ(music->GetCombatPlaylistNumber(), c.Expected);
        EXPECT_EQ(Reflected<int32>(music, "m_lastPlaylistNumber"), current);
        EXPECT_FLOAT_EQ(Parameter("CombatPlaylist"), static_cast<float>(c.Expected));
    }

    // out of combat a new number comes after each wait of 1 to 2 whole seconds
    music->m_minPlaylistNumberSwitchTime = 1.0f;
    music->m_maxPlaylistNumberSwitchTime = 2.0f;
    music->m_forceSwitchPlaylistNumberTime = 10.0f;
    // The waits changed, so they are checked again: 1 is below 2, and the forced time of 10 is
    // above 2.
    music->CheckInis();
    ASSERT_TRUE(music->ShouldUpdatePlaylistNumber());
    SoundEngine().ClearCalls();
    AdvanceSeconds(10.0f);
    const int32 changes = SoundEngine().CountCalls("SetRTPCValue", "CombatPlaylist");
    // Ten seconds hold five waits of 2 s or ten of 1 s; the upper bound allows one more.
    EXPECT_GE(changes, 5);
    EXPECT_LE(changes, 11);
    EXPECT_GE(music->GetCombatPlaylistNumber(), 1);
    EXPECT_LE(music->GetCombatPlaylistNumber(), 3);

    // in combat it holds
    for (int32 i = 0; i < 5; ++i) AddEnemy(QET_Walker, 300.0f + i, QAIS_InCombat, ClientPawn());
    AdvanceSeconds(2.1f);  // the wait running when combat began may still end in one last number
    SoundEngine().ClearCalls();
    // Twice the longest wait, so a number that still varied would show. With the 2.1 s before it
    // the combat lasts 6.1 s, under the forced switch at 10 s, which would change the number too.
    AdvanceSeconds(4.0f);
    EXPECT_EQ(SoundEngine().CountCalls("SetRTPCValue", "CombatPlaylist"), 0);
}

TEST_F(QCombatMusicComponentTest, BadPlaylistSettingsAreLoggedAndStopTheVariation)
{
    StartWithMusic();
    UQCombatMusicComponent* music = Music();
    const FString numbers =
        "Invalid values on m_minPlaylistNumber and/or m_maxPlaylistNumber - Needs to be > 0 and m_minPlaylistNumber < m_maxPlaylistNumber";
    const FString times =
        "Invalid values on m_minPlaylistNumberSwitchTime and/or m_maxPlaylistNumberSwitchTime - Needs to be > 0 and m_minPlaylistNumberSwitchTime < "
        "m_maxPlaylistNumberSwitchTime";
    const FString force = "Invalid value on m_forceSwitchPlaylistNumberTime Needs to be > m_maxPlaylistNumberSwitchTime";
    // Errors lists the messages in the order CheckInis() logs them. A fault in the times gives
    // two, the rule and then the two values with six decimals.
    struct FCase
    {
        const char* Name;
        int32 MinNumber, MaxNumber;
        float MinTime, MaxTime, ForceTime;
        TArray<FString> Errors;
    };
    // Zero passes as the lower number and as the shorter time. Equal numbers, equal times and a
    // forced time equal to the longest wait all fail, so each of the three comparisons is strict.
    const FCase cases[] = {
        {"valid", 0, 1, 0.0f, 1.0f, 2.0f, {}},
        {"negative number", -1, 3, 1.0f, 2.0f, 3.0f, {numbers}},
        {"equal numbers", 2, 2, 1.0f, 2.0f, 3.0f, {numbers}},
        {"negative time", 1, 3, -1.0f, 2.0f, 3.0f, {times, "m_minPlaylistNumberSwitchTime: -1.000000 m_maxPlaylistNumberSwitchTime: 2.000000"}},
        {"times out of order", 1, 3, 2.0f, 1.0f, 3.0f, {times, "m_minPlaylistNumberSwitchTime: 2.000000 m_maxPlaylistNumberSwitchTime: 1.000000"}},
        {"force before the longest wait", 1, 3, 1.0f, 2.0f, 2.0f, {force}},
        {"all three", 3, 1, 2.0f, 2.0f, 1.0f, {numbers, times, "m_minPlaylistNumberSwitchTime: 2.000000 m_maxPlaylistNumberSwitchTime: 2.000000", force}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        music->m_minPlaylistNumber = c.MinNumber;
        music->m_maxPlaylistNumber = c.MaxNumber;
        music->m_minPlaylistNumberSwitchTime = c.MinTime;
        music->m_maxPlaylistNumberSwitchTime = c.MaxTime;
        music->m_forceSwitchPlaylistNumberTime = c.ForceTime;
        // A new capture for each case, so that messages of the case before are not counted again.
        FLogCapture capture;
        music->CheckInis();
        // Compares the whole list, which also catches an extra message or a different order.
        EXPECT_EQ(capture.Texts("LogQCombatMusicComponent", ELogVerbosity::Error), c.Errors);
        EXPECT_EQ(music->ShouldUpdatePlaylistNumber(), c.Errors.IsEmpty());
    }
    // with bad settings the number stays and combat is never forced off
    const int32 number = music->GetCombatPlaylistNumber();
    // The settings of the last case are still in force, with a forced time of only 1 s. A time of
    // a million seconds would pass every wait, so the false result comes from the variation being
    // off.
    EXPECT_FALSE(music->UpdatePlaylistNumberChange(1.0e6f));
    EXPECT_EQ(music->GetCombatPlaylistNumber(), number);
}

TEST_F(QCombatMusicComponentTest, TheSearchReachesTheWidestRangeOfTheSettings)
{
    StartWithMusic();
    UQCombatMusicComponent* music = Music();
    struct FCase
    {
        const char* Name;
        TArray<FQMusicEnemyDangerValues> Enemies;
        float Support;
        float Expected;
    };
    FQMusicEnemyDangerValues alarmed = Danger("QET_Walker", 1.0f, 100.0f, 200.0f);
    // Danger() had set this to the idle 100. Raised above the combat range of 200, it can only win
    // if the search looks at the alarmed range as well.
    alarmed.m_dangerRangeAlarmed = 4000.0f;
    const FCase cases[] = {
        {"nothing", {}, 0.0f, 0.0f},
        {"negative ranges", {Danger("QET_Walker", 1.0f, -5.0f, -1.0f)}, -3.0f, 0.0f},
        {"the combat range", {Danger("QET_Walker", 1.0f, 100.0f, 2500.0f), Danger("QET_Thug", 1.0f, 300.0f, 900.0f)}, 0.0f, 2500.0f},
        {"the alarmed range counts though nothing reads it", {alarmed}, 0.0f, 4000.0f},
        {"a support range", {Danger("QET_Walker", 1.0f, 100.0f, 2500.0f)}, 3000.0f, 3000.0f},
    };
    // The result is the largest of all ranges and the support range, and never less than 0. In the
    // third case 2500 wins over 100, 300 and 900; in the last the support range of 3000 wins over
    // 2500.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        music->m_dangerValuesEnemies = c.Enemies;
        music->m_supportValuesHunter.m_supportRange = c.Support;
        music->CheckCombatMusicQueryDistance();
        EXPECT_FLOAT_EQ(music->GetFarthestDangerValueRange(), c.Expected);
    }
}

TEST_F(QCombatMusicComponentTest, TheDedicatedServerNeverEvaluatesAndAClientWithoutPawnSendsNothing)
{
    StartWithMusic();
    AQPlayerController* serverController = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(serverController, nullptr);
    UQCombatMusicComponent* serverMusic = serverController->m_combatMusicComponent;
    ASSERT_NE(serverMusic, nullptr);
    EXPECT_TRUE(Music()->IsComponentTickEnabled());
    // The one audio device of the process belongs to the client's side; asked for the server's
    // world it gives none.
    EXPECT_EQ(QAkAudioDevice::GetForWorld(ServerWorld()), nullptr);

    // at most one update per 0.25 s of world time, however often it ticks
    SoundEngine().ClearCalls();
    AdvanceSeconds(1.0f);
    const int32 updates = SoundEngine().CountCalls("SetRTPCValue", "CombatState");
    // One second holds at most four intervals of 0.25 s. Three are accepted because the second may
    // begin in the middle of an interval.
    EXPECT_GE(updates, 3);
    EXPECT_LE(updates, 4);
    // The time of the last evaluation still has its initial value, so the server's component has
    // not evaluated once, even with a pawn and a running world.
    EXPECT_FLOAT_EQ(Reflected<float>(serverMusic, "m_lastTimeUpdated"), 0.0f);

    // without a pawn nothing is evaluated or sent
    serverController->UnPossess();
    // The server lets go of the pawn, and the client learns of it through replication. The calls
    // are cleared only after that, because updates sent before the news arrives are legitimate.
    AdvanceSeconds(0.5f);
    ASSERT_EQ(ClientPawn(), nullptr);
    SoundEngine().ClearCalls();
    AdvanceSeconds(1.0f);
    EXPECT_EQ(SoundEngine().CountCalls("SetRTPCValue", "CombatState"), 0);
}

TEST_F(QCombatMusicComponentTest, TheStingerAndTheDisplaysReachOnlyAMachineThatHears)
{
    StartWithMusic();
    UQCombatMusicComponent* music = Music();
    SoundEngine().ClearCalls();
    FLogCapture capture;
    music->TriggerSwitchStinger();
    EXPECT_EQ(SoundEngine().CountCalls("PostTrigger", UQCombatMusicComponent::PlaylistForceChangeTrigger), 1);
    EXPECT_TRUE(capture.Contains("TriggerSwitchStinger", "LogQCombatMusicComponent", ELogVerbosity::Warning));

    AQPlayerController* serverController = Cast<AQPlayerController>(ServerControllerOf(0));
    serverController->m_combatMusicComponent->TriggerSwitchStinger();
    // Server and client share one process and one sound engine, so a trigger from the server's
    // component would have raised this count to 2.
    EXPECT_EQ(SoundEngine().CountCalls("PostTrigger", UQCombatMusicComponent::PlaylistForceChangeTrigger), 1);

    // the cheat displays
    ClientQController()->ToggleShowAudioDangerValue();
    ClientQController()->ToggleShowCombatPlaylistValue();
    // The display flags are static: the controller's toggles switch them for every component in
    // the process, not for its own alone.
    EXPECT_TRUE(UQCombatMusicComponent::s_showAudioDangerValue);
    EXPECT_TRUE(UQCombatMusicComponent::s_showCombatPlaylistValue);
    EXPECT_STREQ(UQCombatMusicComponent::GetCombatStateName(QE_MusicCombatState::CombatMediumHigh), "CombatMediumHigh");
    // A number outside the five states, 0 to 4, gets a name too instead of reading past the names.
    EXPECT_STREQ(UQCombatMusicComponent::GetCombatStateName(7), "Error");
    ClientQController()->ToggleShowAudioDangerValue();
    EXPECT_FALSE(UQCombatMusicComponent::s_showAudioDangerValue);
}

// Uses no fixture, as reading and checking the settings needs neither a world nor an audio device.
TEST(QCombatMusicSettingsTest, TheShippedMusicSettingsLoadAndPassTheirChecks)
{
    FConfigCacheIni::InitializeConfigSystem(FPaths::ProjectConfigDir(), FPaths::GeneratedConfigDir());
    auto* music = NewObject<UQCombatMusicComponent>();
    music->LoadConfig();  // into this one, not the class defaults the other tests start from
    EXPECT_EQ(music->m_combatStateParameter, FString("CombatState"));
    EXPECT_EQ(music->m_combatPlaylistParameter, FString("CombatPlaylist"));
    // Pins the number of entries, and the line after it the place of the walker. Adding, removing
    // or reordering entries in the shipped settings means changing this test as well.
    ASSERT_EQ(music->m_dangerValuesEnemies.Num(), 8);
    EXPECT_EQ(music->m_dangerValuesEnemies[1].m_enemyTypeEnumName, FString("QET_Walker"));
    EXPECT_FLOAT_EQ(music->m_dangerValuesEnemies[1].m_dangerRangeInCombat, 2500.0f);
    EXPECT_FLOAT_EQ(music->m_supportValuesHunter.m_supportRange, 1500.0f);
    // A null result means that the type has no entry. Such an enemy would add no danger and log an
    // error when it is evaluated.
    EXPECT_NE(music->GetEnemyDangerValues(QET_Stomper), nullptr);
    EXPECT_NE(music->GetEnemyDangerValues(QET_Assaulter), nullptr) << "the horde's rifle fighters";
    FLogCapture capture;
    music->CheckInis();
    EXPECT_TRUE(music->ShouldUpdatePlaylistNumber());
    // No line of any verbosity is accepted here, not only no errors.
    EXPECT_TRUE(capture.Lines("LogQCombatMusicComponent").IsEmpty());
    music->CheckCombatMusicQueryDistance();
    EXPECT_FLOAT_EQ(music->GetFarthestDangerValueRange(), 3500.0f);
}
