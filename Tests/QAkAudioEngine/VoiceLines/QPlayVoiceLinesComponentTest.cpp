// Voice-line playback on a dedicated server and its clients: a line for an event plays on every
// copy of the pawn, is posted on the clients' sound engine only, and ends after its length on both
// sides; stopping, refusals, subtitles and the generic voice-over name.
#include "QAkAudioEngine/TestSupport/QAkAudioTestSupport.h"

#include "Components/QAudioObjectComponent.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Debug/DebugDrawRecorder.h"
#include "Debug/OnScreenDebugMessages.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Library/QVoiceLineKismetFunctionLibrary.h"
#include "Manager/QAudioManager.h"
#include "QAkAudioEngineModule.h"
#include "VoiceLines/QVoiceLineCategory.h"
#include "VoiceLines/QVoiceLineRandom.h"

namespace
{
// The missing-component test at the end spells this name out in its expected log text, so the two
// must change together.
const FName ShootEvent("OnAIStartShooting");

// Gives each test one server, one client and a pawn that exists on both, with a listener on each
// copy's component. Both worlds live in one process, so the two components share the same set and
// line objects, and changing an asset through one side changes it for the other.
class QPlayVoiceLinesComponentTest : public FQAkAudioNetTest
{
protected:
    // A replicated speaking pawn with the voice set on its server and client copies.
    void StartWithPawn(UQVoiceLine* line, float filterTime = 0.0f)
    {
        StartServer(1);
        m_serverPawn = SpawnReplicated<AQAkAudioEnginePawn>();
        // The client copy exists only after replication has run, so this tick must come before the
        // lookup.
        Tick();
        m_clientPawn = FindClientCopy(0, m_serverPawn);
        // ASSERT_NE returns from this helper alone, and it compiles only in a function returning
        // void.
        ASSERT_NE(m_clientPawn, nullptr);
        UQGenericVoiceLineSet* set = QAkAudioTest::MakeSet("Set", ShootEvent, line, filterTime);
        Server()->SetGenericVoiceLineSet(set);
        Client()->SetGenericVoiceLineSet(set);
        m_serverListener = NewObject<UQVoiceLineTestListener>();
        m_clientListener = NewObject<UQVoiceLineTestListener>();
        m_serverListener->Listen(Server());
        m_clientListener->Listen(Client());
    }
    UQPlayVoiceLinesComponent* Server() const { return m_serverPawn->GetPlayVoiceLineComponent(); }
    UQPlayVoiceLinesComponent* Client() const { return m_clientPawn->GetPlayVoiceLineComponent(); }

    AQAkAudioEnginePawn* m_serverPawn = nullptr;
    AQAkAudioEnginePawn* m_clientPawn = nullptr;
    UQVoiceLineTestListener* m_serverListener = nullptr;
    UQVoiceLineTestListener* m_clientListener = nullptr;
};

TEST_F(QPlayVoiceLinesComponentTest, AReplicatedEventLinePlaysEverywhereIsHeardOnClientsAndEndsAfterItsLength)
{
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Shoot_01", 1.0f, QAkAudioTest::MakeEvent("Play_VO_Shoot_01", 1.0f));
    StartWithPawn(line);

    EXPECT_TRUE(m_serverPawn->PlayVoiceLineEvent(ShootEvent, nullptr, false, true, QVLAT_None));
    // The server copy starts within the call itself, while the client needs a tick for the
    // replicated call to arrive.
    EXPECT_EQ(Server()->GetCurrentVoiceLine(), line);
    Tick();
    EXPECT_EQ(Client()->GetCurrentVoiceLine(), line);
    // only the client's copy reached the sound engine: the server has no device
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent", "Play_VO_Shoot_01"), 1);
    const UQAudioObjectComponent* clientAudio = UQAudioObjectComponent::FindAudioObject(m_clientPawn);
    ASSERT_NE(clientAudio, nullptr);
    // The event is posted on the pawn's own audio object, so the sound belongs to the speaker. The
    // server pawn never gets such an object.
    EXPECT_EQ(SoundEngine().FindLastCall("PostEvent")->GameObject, clientAudio->GetGameObjectId());
    EXPECT_EQ(UQAudioObjectComponent::FindAudioObject(m_serverPawn), nullptr);

    // Time is checked on both sides of the 1.0 second length: at 0.8 neither copy has finished,
    // and at 0.8 + 0.4 = 1.2 both have, each reporting success exactly once.
    AdvanceSeconds(0.8f);
    EXPECT_TRUE(m_serverListener->m_finished.IsEmpty());
    EXPECT_TRUE(m_clientListener->m_finished.IsEmpty());
    AdvanceSeconds(0.4f);
    EXPECT_EQ(m_serverListener->m_finished, TArray<bool>({true}));
    EXPECT_EQ(m_clientListener->m_finished, TArray<bool>({true}));
    EXPECT_EQ(m_serverListener->m_finishedLines, TArray<UQVoiceLine*>({line}));
    EXPECT_FALSE(Server()->IsPlayingVoiceLine());
    EXPECT_FALSE(Client()->IsPlayingVoiceLine());
    EXPECT_EQ(line->GetPlayCount(), 2u);  // one asset, played by both copies in this one process
}

TEST_F(QPlayVoiceLinesComponentTest, ALineWithoutSoundDataStillEndsAfterItsLengthWhereADeviceExists)
{
    // With no event there is no sound whose end could be reported, so the finish must come from
    // the line's own 0.5 seconds: nothing at 0.4, one success at 0.6.
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Silent", 0.5f, nullptr);
    StartWithPawn(line);
    EXPECT_TRUE(Client()->PlayVoiceLineImmediately(line, QVLAT_2D_Radio));
    AdvanceSeconds(0.4f);
    EXPECT_TRUE(m_clientListener->m_finished.IsEmpty());
    AdvanceSeconds(0.2f);
    EXPECT_EQ(m_clientListener->m_finished, TArray<bool>({true}));
}

TEST_F(QPlayVoiceLinesComponentTest, ALineWhoseBankIsMissingIsSilentLogsTheBankAndStillEndsAfterItsLength)
{
    // The last argument makes bank 777 a requirement of the event. Since the bank cannot be
    // loaded, one load is tried and no event is posted.
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_NoBank", 0.5f, QAkAudioTest::MakeEvent("Play_VO_NoBank", 0.5f, 777));
    StartWithPawn(line);
    // The directory has to be replaced before the line plays, because playing is what triggers the
    // load.
    SoundEngine().SetBankDirectory("/nonexistent/banks");
    EXPECT_TRUE(Client()->PlayVoiceLineImmediately(line, QVLAT_3D_Default));
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent"), 0);
    EXPECT_EQ(SoundEngine().CountCalls("LoadBank", "777"), 1);
    // Queued game-thread tasks are run here so that the bank error is in the log before it is
    // looked for.
    FGameThreadTasks::Pump();
    EXPECT_TRUE(m_log.Contains("Sound bank 777.bnk not found", "LogAkAudio", ELogVerbosity::Error));
    // A failed load does not shorten the line or make it unsuccessful: it still runs its 0.5
    // seconds and reports true.
    AdvanceSeconds(0.4f);
    EXPECT_TRUE(m_clientListener->m_finished.IsEmpty());
    AdvanceSeconds(0.2f);
    EXPECT_EQ(m_clientListener->m_finished, TArray<bool>({true}));
}

TEST_F(QPlayVoiceLinesComponentTest, TwoDimensionalTemplatesPlayOnTheDevicesOwnObjectAndRadioSetsTheSwitch)
{
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Radio", 0.5f, QAkAudioTest::MakeEvent("Play_VO_Radio", 0.5f));
    StartWithPawn(line);
    EXPECT_TRUE(Client()->PlayVoiceLineImmediately(line, QVLAT_2D_Radio));
    // The 2D template bypasses the pawn's audio object. FindLastCall returns the newest match, so
    // this check has to come before the same event is posted again below.
    EXPECT_EQ(SoundEngine().FindLastCall("PostEvent", "Play_VO_Radio")->GameObject, QAkAudioDevice::DeviceGameObjectId);
    Client()->StopCurrentVoiceLine();

    EXPECT_TRUE(Client()->PlayVoiceLineImmediately(line, QVLAT_3D_Radio));
    const FQAkSoundEngineCall* radioSwitch = SoundEngine().FindLastCall("SetSwitch", "VoiceLineRadio");
    ASSERT_NE(radioSwitch, nullptr);
    EXPECT_EQ(radioSwitch->Value, FString("Radio"));
    // The same event now goes to the pawn's object, so the template and not the line decides where
    // it plays.
    EXPECT_EQ(SoundEngine().FindLastCall("PostEvent", "Play_VO_Radio")->GameObject, UQAudioObjectComponent::FindAudioObject(m_clientPawn)->GetGameObjectId());
}

TEST_F(QPlayVoiceLinesComponentTest, RefusalsReportTheirReasonAndReturnFalse)
{
    // No time is advanced in this test, so the 2 second line is still playing at the end and can
    // serve to provoke the refusals.
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Refused", 2.0f);
    StartWithPawn(line);

    EXPECT_FALSE(Server()->PlayVoiceLineForEvent(FName("OnUnknownEvent"), nullptr, false, false, QVLAT_None));
    // This success sits between the refusals on purpose: it adds no failure, and it makes the
    // identical call after it fail with AlreadyPlaying.
    EXPECT_TRUE(Server()->PlayVoiceLineForEvent(ShootEvent, nullptr, false, false, QVLAT_None));
    EXPECT_FALSE(Server()->PlayVoiceLineForEvent(ShootEvent, nullptr, false, false, QVLAT_None));
    EXPECT_FALSE(Server()->PlayVoiceLineImmediately(nullptr, QVLAT_None));
    // Taking the set away blocks new events but does not stop the line that is already playing.
    Server()->SetGenericVoiceLineSet(nullptr);
    // The third argument is true here, which elsewhere lets an event replace a playing line, yet
    // the missing set still refuses the call.
    EXPECT_FALSE(Server()->PlayVoiceLineForEvent(ShootEvent, nullptr, true, false, QVLAT_None));
    EXPECT_EQ(m_serverListener->m_failures,
              TArray<FName>({FName("NoVoiceLineEvent"), FName("AlreadyPlaying"), FName("NoVoiceLine"), FName("NoVoiceLineSet")}));
    EXPECT_EQ(Server()->GetCurrentVoiceLine(), line);  // the refusals left the playing line alone
}

TEST_F(QPlayVoiceLinesComponentTest, RestartingReplacesThePlayingLineWhichEndsUnsuccessfully)
{
    UQVoiceLineUnique* first = QAkAudioTest::MakeLine("VO_First", 2.0f);
    UQVoiceLineUnique* second = QAkAudioTest::MakeLine("VO_Second", 0.5f);
    StartWithPawn(first);
    EXPECT_TRUE(Server()->PlayVoiceLineImmediately(first, QVLAT_None));
    EXPECT_TRUE(Server()->PlayVoiceLineImmediately(second, QVLAT_None));
    // Being replaced counts as an unsuccessful finish, and it is reported during the second call,
    // before any time passes.
    EXPECT_EQ(m_serverListener->m_finished, TArray<bool>({false}));
    EXPECT_EQ(m_serverListener->m_finishedLines, TArray<UQVoiceLine*>({first}));
    // 0.6 seconds is past the second line's 0.5 but well short of the first line's 2.0.
    AdvanceSeconds(0.6f);
    // the first line's timer was cleared: only the second ends now
    EXPECT_EQ(m_serverListener->m_finished, TArray<bool>({false, true}));
    // The total is now 2.6 seconds, past the point where the first line would have ended. A timer
    // left over from it would add a third entry.
    AdvanceSeconds(2.0f);
    EXPECT_EQ(m_serverListener->m_finished.Num(), 2);
}

TEST_F(QPlayVoiceLinesComponentTest, ALineOfAHigherPriorityCategoryCutsOffTheOneThatPlays)
{
    UQVoiceLineCategory* bark = NewObject<UQVoiceLineCategory>();
    UQVoiceLineCategory* story = NewObject<UQVoiceLineCategory>();
    // A larger number wins: story at 5 cuts off bark at 1, and a line without a category ranks
    // below both.
    bark->m_priority = 1;
    story->m_priority = 5;
    UQVoiceLineUnique* barkLine = QAkAudioTest::MakeLine("VO_Bark", 2.0f);
    UQVoiceLineUnique* storyLine = QAkAudioTest::MakeLine("VO_Story", 2.0f);
    UQVoiceLineUnique* plainLine = QAkAudioTest::MakeLine("VO_Plain", 2.0f);
    barkLine->m_category = bark;
    storyLine->m_category = story;
    StartWithPawn(barkLine);
    // The getter returns a const set, so the cast is needed to add a second event to the set
    // already in use.
    FQVoiceLineEvent& storyEvent = const_cast<UQGenericVoiceLineSet*>(Server()->GetGenericVoiceLineSet())->AddEvent(FName("OnStory"));
    storyEvent.AddVoiceLine(storyLine);

    EXPECT_TRUE(Server()->PlayVoiceLineForEvent(ShootEvent, nullptr, false, false, QVLAT_None));
    // The third argument stays false throughout this test, so a line can take over only through
    // its category and not through a requested restart.
    EXPECT_TRUE(Server()->PlayVoiceLineForEvent(FName("OnStory"), nullptr, false, false, QVLAT_None));
    EXPECT_EQ(Server()->GetCurrentVoiceLine(), storyLine);
    EXPECT_EQ(m_serverListener->m_finished, TArray<bool>({false}));
    // neither a lower nor an equal line cuts the story off
    EXPECT_FALSE(Server()->PlayVoiceLineForEvent(ShootEvent, nullptr, false, false, QVLAT_None));
    EXPECT_FALSE(Server()->PlayVoiceLineForEvent(FName("OnStory"), nullptr, false, false, QVLAT_None));
    // The story line has to be stopped first so that the plain line is what the bark is measured
    // against.
    Server()->StopCurrentVoiceLine();
    EXPECT_TRUE(Server()->PlayVoiceLineImmediately(plainLine, QVLAT_None));
    EXPECT_TRUE(Server()->PlayVoiceLineForEvent(ShootEvent, nullptr, false, false, QVLAT_None));  // bark outranks none
    // MakeLine finds existing lines by name and does not reset m_category, so the categories are
    // cleared by hand to keep them out of later uses of these names.
    barkLine->m_category = nullptr;
    storyLine->m_category = nullptr;
}

TEST_F(QPlayVoiceLinesComponentTest, StoppingOnDeathStopsTheLineOnEveryCopy)
{
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Dying", 3.0f, QAkAudioTest::MakeEvent("Play_VO_Dying", 3.0f));
    StartWithPawn(line);
    EXPECT_TRUE(m_serverPawn->PlayVoiceLineEvent(ShootEvent, nullptr, false, true, QVLAT_None));
    Tick();
    ASSERT_TRUE(Client()->IsPlayingVoiceLine());
    // The id is taken while the line plays, so that the sound engine can be asked about this exact
    // sound after the stop.
    const AkPlayingID clientPlaying = SoundEngine().FindLastCall("PostEvent", "Play_VO_Dying")->PlayingId;

    // The stop is called on the server pawn alone, and the client follows after one tick. The line
    // lasts 3 seconds and no such time passes, so both finishes come from the stop and report
    // false.
    m_serverPawn->ServerStopCurrentVoiceLineOnDie();
    Tick();
    EXPECT_FALSE(Server()->IsPlayingVoiceLine());
    EXPECT_FALSE(Client()->IsPlayingVoiceLine());
    EXPECT_FALSE(SoundEngine().IsPlaying(clientPlaying));
    EXPECT_EQ(m_serverListener->m_finished, TArray<bool>({false}));
    EXPECT_EQ(m_clientListener->m_finished, TArray<bool>({false}));
}

TEST_F(QPlayVoiceLinesComponentTest, TheContextChoosesTheLineWrittenForIt)
{
    UQVoiceLineUnique* general = QAkAudioTest::MakeLine("VO_General", 0.1f);
    UQVoiceLineUnique* zombie = QAkAudioTest::MakeLine("VO_Zombie", 0.1f);
    StartWithPawn(general);
    FQVoiceLineEvent& event = const_cast<FQVoiceLineEvent&>(*Server()->GetGenericVoiceLineSet()->FindEvent(ShootEvent));
    // The general line was added without a condition and stays in the same event, so both lines
    // are candidates when the context matches.
    event.AddVoiceLine(zombie, "CC(EnemyType==Zombie)");

    QGameplayContextInformation zombieContext;
    // The value is passed first and the name it belongs to second, the reverse of their order in
    // the condition text.
    zombieContext.AddNameValue(FName("Zombie"), FName("EnemyType"));
    EXPECT_TRUE(Server()->PlayVoiceLineForEvent(ShootEvent, &zombieContext, true, false, QVLAT_None));
    EXPECT_EQ(Server()->GetCurrentVoiceLine(), zombie);
    // Without a context the condition cannot hold, which leaves the general line. The restart
    // argument is true because the zombie line is still playing.
    EXPECT_TRUE(Server()->PlayVoiceLineForEvent(ShootEvent, nullptr, true, false, QVLAT_None));
    EXPECT_EQ(Server()->GetCurrentVoiceLine(), general);
}

TEST_F(QPlayVoiceLinesComponentTest, ARandomLinePlaysOneOfItsRecordingsAndStaysTheCurrentLine)
{
    UQVoiceLineUnique* a = QAkAudioTest::MakeLine("VO_RandomA", 0.2f);
    UQVoiceLineUnique* b = QAkAudioTest::MakeLine("VO_RandomB", 0.2f);
    UQVoiceLineRandom* random = NewObject<UQVoiceLineRandom>(QAkAudioTest::AssetPackage());
    // MakeLine has called ResetPlayMemory on both recordings, so neither starts with an advantage
    // and the first pick may be either one.
    random->m_voiceLines = {a, b};
    StartWithPawn(random);
    EXPECT_TRUE(Server()->PlayVoiceLineImmediately(random, QVLAT_None));
    // The component keeps two answers apart: the current line is the random asset that was asked
    // for, and the recorded line is the one picked from it.
    EXPECT_EQ(Server()->GetCurrentVoiceLine(), random);
    UQVoiceLineUnique* first = Server()->GetCurrentRecordedLine();
    ASSERT_TRUE(first == a || first == b);
    // 0.3 seconds outlasts the 0.2 second recording, so the next play starts from silence with one
    // recording played once and the other not at all.
    AdvanceSeconds(0.3f);
    // the least played one comes next
    EXPECT_TRUE(Server()->PlayVoiceLineImmediately(random, QVLAT_None));
    EXPECT_NE(Server()->GetCurrentRecordedLine(), first);
}

TEST_F(QPlayVoiceLinesComponentTest, SubtitlesAreShownWhereThereAreLocalPlayersOnly)
{
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Subtitled", 1.5f);
    // The text must be set after MakeLine, which clears the subtitle. The line has no audio event,
    // so the subtitle does not depend on a sound being posted.
    line->m_subtitle = "Behind you!";
    StartWithPawn(line);
    TArray<FString> serverSubtitles;
    TArray<FString> clientSubtitles;
    Server()->OnVoiceLineSubtitle.AddLambda([&](const FString& text, float) { serverSubtitles.Add(text); });
    Client()->OnVoiceLineSubtitle.AddLambda([&](const FString& text, float seconds) {
        clientSubtitles.Add(text);
        // The delegate passes the line's length along with the text, here the 1.5 seconds given to
        // MakeLine.
        EXPECT_FLOAT_EQ(seconds, 1.5f);
    });
    EXPECT_TRUE(m_serverPawn->PlayVoiceLineEvent(ShootEvent, nullptr, false, true, QVLAT_None));
    Tick();
    EXPECT_TRUE(serverSubtitles.IsEmpty());
    EXPECT_EQ(clientSubtitles, TArray<FString>({"Behind you!"}));
}

TEST_F(QPlayVoiceLinesComponentTest, TheGenericVoiceNameTravelsToEveryCopyAndOddNamesAreRefused)
{
    // A null line gives both copies a set whose event is empty, as this test needs names and not
    // playback.
    StartWithPawn(nullptr);
    Server()->MulticastSetGenericVoiceOverCharacterName(FName("Gunner_2"), 2, FName("Raspy"));
    Tick();
    EXPECT_EQ(Client()->GetGenericVoiceOverCharacterName(), FName("Gunner_2"));
    EXPECT_EQ(Client()->GetGenericVoiceOverGender(), 2);
    FString voice, set, lastEvent;
    Client()->GetVoiceOverDebugData(voice, set, lastEvent);
    EXPECT_EQ(voice, FString("Gunner_2"));
    // The client was given a set at the start, but after the voice name changes the debug data
    // reports none.
    EXPECT_EQ(set, FString("None (not loaded yet?)"));
    // The path is built from the three values: the name gives the folder, gender 2 becomes Female,
    // and the asset name VO_Gunner_2_Female_Raspy appears both as package and as object.
    EXPECT_EQ(UQGenericVoiceLineSet::MakeAssetPath(FName("Gunner_2"), 2, FName("Raspy")),
              FString("/Game/Audio/VoiceOver/Gunner_2/VO_Gunner_2_Female_Raspy.VO_Gunner_2_Female_Raspy"));

    // The log is emptied so that the warning found below can only come from the call that follows.
    m_log.Clear();
    // The name becomes part of an asset path, so one containing path separators is refused and the
    // earlier name stays in place.
    Server()->SetGenericVoiceOverCharacterName(FName("../../Config/Secret"), 1, NAME_None);
    EXPECT_EQ(Server()->GetGenericVoiceOverCharacterName(), FName("Gunner_2"));
    EXPECT_TRUE(m_log.Contains("refused voice name '../../Config/Secret'", "LogQVoicePlayback", ELogVerbosity::Warning));
}

TEST_F(QPlayVoiceLinesComponentTest, TheDebugDataNamesTheLoadedSetAndTheLastEvent)
{
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Debug", 0.1f);
    StartWithPawn(line);
    EXPECT_TRUE(Server()->PlayVoiceLineForEvent(ShootEvent, nullptr, false, false, QVLAT_None));
    FString voice, set, lastEvent;
    Server()->GetVoiceOverDebugData(voice, set, lastEvent);
    // MakeSet leaves the naming to the engine, so the expected name is read from the set instead
    // of written out.
    EXPECT_EQ(set, Server()->GetGenericVoiceLineSet()->GetName());
    EXPECT_EQ(lastEvent, ShootEvent.ToString());
}

TEST_F(QPlayVoiceLinesComponentTest, TheVoiceLineEventsSwitchShowsTheActiveLine)
{
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Shown", 1.0f);
    StartWithPawn(line);
    // The switch is static and so shared by every component in the process. The first half of the
    // test relies on it being off.
    EXPECT_FALSE(UQPlayVoiceLinesComponent::s_showVoiceLineEvents);
    FDebugDrawRecorder::SetRecordingEnabled(true);
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
    EXPECT_TRUE(Server()->PlayVoiceLineImmediately(line, QVLAT_None));
    Tick();
    // The message names the server pawn because the line is played on the server copy only.
    const FString expected = FString::Printf("Active voice line: VO_Shown on actor: %s", *m_serverPawn->GetName());
    auto shown = [&] {
        for (const FScreenMessageString& m : FOnScreenDebugMessages::Get().GetKeyedMessages())
            if (m.ScreenMessage == expected) return true;
        return false;
    };
    // A tick has already passed with the line playing, so the absence of the message is due to the
    // switch and not to timing.
    EXPECT_FALSE(shown());
    UQPlayVoiceLinesComponent::s_showVoiceLineEvents = true;
    // The message is written during a tick, so turning the switch on shows nothing until the next
    // one.
    Tick();
    EXPECT_TRUE(shown());
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
    FDebugDrawRecorder::SetRecordingEnabled(false);
}

TEST_F(QPlayVoiceLinesComponentTest, PlayVoiceLineOnActorGoesThroughTheAudioManagerWhenReplicated)
{
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Dialogue", 1.0f, QAkAudioTest::MakeEvent("Play_VO_Dialogue", 1.0f));
    StartWithPawn(line);
    // With no audio manager to carry the request to clients, the call logs that and plays on the
    // server copy alone.
    UQVoiceLineKismetFunctionLibrary::PlayVoiceLineOnActor(m_serverPawn, line, QVLAT_3D_Default, true);
    EXPECT_TRUE(m_log.Contains("no audio manager in the world of"));
    EXPECT_TRUE(Server()->IsPlayingVoiceLine());  // played here so a waiting dialogue goes on
    Tick();
    EXPECT_FALSE(Client()->IsPlayingVoiceLine());
    // Clears the server's line so that the second attempt, with a manager present, starts from
    // silence.
    Server()->StopCurrentVoiceLine();

    SpawnReplicated<AQAudioManager>();
    // The manager has to reach the client before it can be used to play a line there.
    Tick();
    UQVoiceLineKismetFunctionLibrary::PlayVoiceLineOnActor(m_serverPawn, line, QVLAT_3D_Default, true);
    Tick();
    EXPECT_TRUE(Server()->IsPlayingVoiceLine());
    EXPECT_TRUE(Client()->IsPlayingVoiceLine());
    AdvanceSeconds(1.1f);
    // 1.1 seconds passes the 1.0 second length. The single entry also shows that the client played
    // nothing in the first attempt.
    EXPECT_EQ(m_clientListener->m_finished, TArray<bool>({true}));

    // Without replication the manager is not involved, even though one now exists, and the client
    // stays silent.
    UQVoiceLineKismetFunctionLibrary::PlayVoiceLineOnActor(m_serverPawn, line, QVLAT_3D_Default, false);
    Tick();
    EXPECT_TRUE(Server()->IsPlayingVoiceLine());
    EXPECT_FALSE(Client()->IsPlayingVoiceLine());
    // Null actors and null lines must be tolerated. Nothing is checked afterwards, so the test
    // only requires that both calls return.
    UQVoiceLineKismetFunctionLibrary::PlayVoiceLineOnActor(nullptr, line, QVLAT_3D_Default, false);
    UQVoiceLineKismetFunctionLibrary::PlayVoiceLineOnActor(m_serverPawn, nullptr, QVLAT_3D_Default, true);
}

TEST_F(QPlayVoiceLinesComponentTest, APawnWithoutItsComponentWarnsAndPlaysNothing)
{
    StartWithPawn(nullptr);
    // Only the server copy loses its component, and the event is then asked for on that same copy.
    m_serverPawn->m_playVoiceLinesComponent = nullptr;
    EXPECT_FALSE(m_serverPawn->PlayVoiceLineEvent(ShootEvent, nullptr, false, true, QVLAT_None));
    // The text is matched literally, including the AQPawn prefix, which differs from the class of
    // the pawn used here.
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPawn::PlayVoiceLineEvent() : could not get the playvoiceline component for %s for event OnAIStartShooting",
                                               *m_serverPawn->GetName()),
                               "LogQVoicePlayback", ELogVerbosity::Warning));
}
}
