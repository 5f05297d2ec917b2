// The script-facing audio calls, the audio manager and the music cues, on a dedicated server and its
// clients: the same call logs and skips on the server and reaches the sound engine on a client.
#include "QAkAudioEngine/TestSupport/QAkAudioTestSupport.h"

#include "Components/QAudioObjectComponent.h"
#include "Library/QAudioKismetFunctionLibrary.h"
#include "Manager/QAudioManager.h"
#include "Music/QMusicCue_Background.h"
#include "Music/QMusicCue_Radio.h"
#include "QAkAudioEngineModule.h"

// A placed manager whose map gives it background music.
class AQAkTestMusicManager : public AQAudioManager
{
    DECLARE_CLASS(AQAkTestMusicManager, AQAudioManager)

public:
    // Set in the constructor, so the copy created on the client has the cue class as well and can
    // build its cue without being told by the server.
    explicit AQAkTestMusicManager(const FObjectInitializer& init) : Super(init) { m_musicCueClasses = {UQMusicCue_Background::StaticClass()}; }
    static void DeclareReflection(FClassBuilder& c) {}
};
IMPLEMENT_CLASS(AQAkTestMusicManager, "/Script/QAkAudioEngineTests", CLASS_None)

namespace
{
// The server and its clients share one device and one sound-engine log, so a call count is a sum
// over all machines: an event heard by two clients counts twice. The two helpers return different
// controller objects for the same player, one from the server's world and one from the client's.
class QAudioLibrariesTest : public FQAkAudioNetTest
{
protected:
    // Null both when there is no such controller and when it is of another class, as Cast does not
    // tell the two apart.
    AQAkAudioEnginePlayerController* ServerPlayer(int32 client) const { return Cast<AQAkAudioEnginePlayerController>(ServerControllerOf(client)); }
    AQAkAudioEnginePlayerController* ClientPlayer(int32 client) const { return Cast<AQAkAudioEnginePlayerController>(ClientController(client)); }
};

TEST_F(QAudioLibrariesTest, CallAudioEventOnActorLogsOnTheServerAndPostsOnTheClient)
{
    StartServer(1);
    ANetTestActor* serverActor = SpawnReplicated<ANetTestActor>();
    Tick();
    ANetTestActor* clientActor = FindClientCopy(0, serverActor);
    ASSERT_NE(clientActor, nullptr);
    UQAudioEvent* event = QAkAudioTest::MakeEvent("Play_Door_Break");

    UQAudioKismetFunctionLibrary::CallAudioEventOnActor(serverActor, event);
    // The logged wording is expected to the letter, so a change to the message has to be made here
    // too.
    EXPECT_TRUE(m_log.Contains(FString::Printf("CallAudioEventOnActor - Event: Play_Door_Break called on Actor: %s Called on server - needs to be move to client only!",
                                               *serverActor->GetName()),
                               "LogAkAudio", ELogVerbosity::Error));
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent"), 0);
    // The server call gives up before it creates an audio object, while the client call below
    // leaves its actor with one.
    EXPECT_EQ(UQAudioObjectComponent::FindAudioObject(serverActor), nullptr);

    UQAudioKismetFunctionLibrary::CallAudioEventOnActor(clientActor, event);
    const UQAudioObjectComponent* audio = UQAudioObjectComponent::FindAudioObject(clientActor);
    ASSERT_NE(audio, nullptr);
    ASSERT_EQ(SoundEngine().CountCalls("PostEvent", "Play_Door_Break"), 1);
    EXPECT_EQ(SoundEngine().FindLastCall("PostEvent")->GameObject, audio->GetGameObjectId());

    // Cleared so that the check below speaks for the null calls alone. The null event on the
    // server's actor logs no error, which shows that null arguments are turned away before the
    // server check.
    m_log.Clear();
    UQAudioKismetFunctionLibrary::CallAudioEventOnActor(nullptr, event);
    UQAudioKismetFunctionLibrary::CallAudioEventOnActor(serverActor, nullptr);
    EXPECT_FALSE(m_log.Contains("CallAudioEventOnActor"));
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent"), 1);
}

TEST_F(QAudioLibrariesTest, CallAudioEventOnPlayerPostsOnTheDevicesObjectOrThroughTheManagerToEveryMachine)
{
    StartServer(2);
    UQAudioEvent* event = QAkAudioTest::MakeEvent("Play_Pickup");

    UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(event, false, ServerWorld());
    UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(event, true, ServerWorld());  // no manager yet
    Tick();
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent"), 0);

    // With false the event stays on the machine whose world is passed. It is posted on the
    // device's own object, as no actor is involved.
    UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(event, false, ClientWorld(0));
    ASSERT_EQ(SoundEngine().CountCalls("PostEvent", "Play_Pickup"), 1);
    EXPECT_EQ(SoundEngine().FindLastCall("PostEvent")->GameObject, QAkAudioDevice::DeviceGameObjectId);

    // The broadcast travels through the manager, so the Tick has to bring the manager to the
    // clients before the next call.
    SpawnReplicated<AQAudioManager>();
    Tick();
    // The same call did nothing while there was no manager. Now it adds one post per client and
    // none for the server: 1 + 2 = 3.
    UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(event, true, ServerWorld());
    Tick();
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent", "Play_Pickup"), 3);  // both clients
    UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(nullptr, true, ServerWorld());
    Tick();
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent"), 3);
}

TEST_F(QAudioLibrariesTest, CallAudioEventOnAPlayerReachesThatPlayersMachineOnly)
{
    StartServer(2);
    UQAudioEvent* event = QAkAudioTest::MakeEvent("Play_Reward");
    ASSERT_NE(ServerPlayer(1), nullptr);
    // Two clients are connected, so a count of 1 after the Tick shows that the event reached one
    // machine and not both.
    UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(ServerPlayer(1), event);
    Tick();
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent", "Play_Reward"), 1);

    ASSERT_NE(ClientPlayer(0), nullptr);
    // On a client's own controller the post happens within the call, so no Tick is needed before
    // counting.
    UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(ClientPlayer(0), event);
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent", "Play_Reward"), 2);
    // The cast makes the null a controller pointer, since another overload takes an event as its
    // first argument.
    UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(static_cast<APlayerController*>(nullptr), event);
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent"), 2);
}

TEST_F(QAudioLibrariesTest, CallImpactAudioEventOnPawnPostsAtTheLocationOnClientsOnly)
{
    StartServer(1);
    AQAkAudioEnginePawn* pawn = SpawnReplicated<AQAkAudioEnginePawn>();
    Tick();
    UQAudioEvent* impact = QAkAudioTest::MakeEvent("Play_Impact_Flesh");
    UQAudioKismetFunctionLibrary::CallImpactAudioEventOnPawn(impact, pawn, FVector(10, 20, 30));
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent"), 0);
    // The machine is decided by which copy of the pawn is passed: the server's copy left the log
    // empty, and the client's adds one post at once.
    UQAudioKismetFunctionLibrary::CallImpactAudioEventOnPawn(impact, FindClientCopy(0, pawn), FVector(10, 20, 30));
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent", "Play_Impact_Flesh"), 1);
    UQAudioKismetFunctionLibrary::CallImpactAudioEventOnPawn(nullptr, FindClientCopy(0, pawn), FVector::ZeroVector);
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent"), 1);
}

TEST_F(QAudioLibrariesTest, MusicTriggersPlayOnTheLocalPlayersMachineAndAreSentToRemoteOnes)
{
    StartServer(1);
    ASSERT_NE(ServerPlayer(0), nullptr);
    // The server's controller sends the trigger to its client instead of posting it, so the count
    // stays 0 until the Tick delivers it.
    ServerPlayer(0)->CallMusicTrigger(UQMusicCue_Background::StaticClass(), "QuestReceived");
    EXPECT_EQ(SoundEngine().CountCalls("PostTrigger"), 0);
    Tick();
    ASSERT_EQ(SoundEngine().CountCalls("PostTrigger", "QuestReceived"), 1);
    // no audio manager cue: the class default object's (object-less) cue posts on the device's object
    EXPECT_EQ(SoundEngine().FindLastCall("PostTrigger")->GameObject, QAkAudioDevice::DeviceGameObjectId);

    ClientPlayer(0)->CallMusicTrigger(UQMusicCue_Radio::StaticClass(), "QuestFinished");
    EXPECT_EQ(SoundEngine().CountCalls("PostTrigger", "QuestFinished"), 1);

    // An empty trigger, a null class and a class that is no music cue are all refused, so the
    // count stays at the two triggers posted above. The Tick would bring in anything that had been
    // sent on instead.
    ClientPlayer(0)->CallMusicTrigger(UQMusicCue_Radio::StaticClass(), FString());
    ClientPlayer(0)->CallMusicTrigger(nullptr, "QuestUpdated");
    ClientPlayer(0)->CallMusicTrigger(AActor::StaticClass(), "QuestUpdated");
    Tick();
    EXPECT_EQ(SoundEngine().CountCalls("PostTrigger"), 2);
}

TEST_F(QAudioLibrariesTest, TheManagersCuesExistWhereSoundIsHeardAndTakeParametersAndTriggers)
{
    StartServer(1);
    AQAudioManager* serverManager = SpawnReplicated<AQAkTestMusicManager>();
    Tick();
    AQAudioManager* clientManager = FindClientCopy(0, serverManager);
    ASSERT_NE(clientManager, nullptr);

    EXPECT_EQ(AQAudioManager::GetInstance(ServerWorld()), serverManager);
    EXPECT_EQ(AQAudioManager::GetInstance(ClientWorld(0)), clientManager);
    EXPECT_EQ(serverManager->GetBackgroundMusicCue(), nullptr);  // nothing to hear on the server
    UQMusicCue_Background* background = clientManager->GetBackgroundMusicCue();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(clientManager->FindMusicCue(UQMusicCue_Radio::StaticClass()), nullptr);  // looking never creates
    // Still one cue after the failed search for the radio cue, so the lookup left the list as it
    // was.
    EXPECT_EQ(clientManager->GetMusicCues().Num(), 1);
    ASSERT_EQ(background->GetGameObjects().Num(), 1);
    // The cue's own object. Parameters and triggers have to land on this id, not on the device's
    // object that serves when no manager holds a cue.
    const AkGameObjectID object = background->GetGameObjects()[0];

    background->SetMusicParameter(Device(), "CombatIntensity", 0.75f);
    EXPECT_FLOAT_EQ(SoundEngine().GetRTPCValue("CombatIntensity", object), 0.75f);
    // Without a device the call is ignored, and the value stays at 0.75 instead of becoming 0.1.
    background->SetMusicParameter(nullptr, "CombatIntensity", 0.1f);
    EXPECT_FLOAT_EQ(SoundEngine().GetRTPCValue("CombatIntensity", object), 0.75f);

    ClientPlayer(0)->CallMusicTrigger(UQMusicCue_Background::StaticClass(), "PlaylistForceChange");
    EXPECT_EQ(SoundEngine().FindLastCall("PostTrigger", "PlaylistForceChange")->GameObject, object);
    EXPECT_FALSE(m_log.Contains("Music trigger PlaylistForceChange"));
    UQMusicCue::s_debugMusicTriggers = true;
    // The same trigger as before, now with the switch on: the log line was absent the first time
    // and has to be there now.
    ClientPlayer(0)->CallMusicTrigger(UQMusicCue_Background::StaticClass(), "PlaylistForceChange");
    EXPECT_TRUE(m_log.Contains("Music trigger PlaylistForceChange on cue QMusicCue_Background"));
}

TEST_F(QAudioLibrariesTest, TheCueClassesAreFoundByTheirNames)
{
    // Reflection names leave out the U prefix of the C++ type, so a lookup by text has to do so
    // too.
    EXPECT_EQ(FindClassByName("QMusicCue_Background"), UQMusicCue_Background::StaticClass());
    EXPECT_EQ(FindClassByName("QMusicCue_Radio"), UQMusicCue_Radio::StaticClass());
    EXPECT_TRUE(UQMusicCue_Radio::StaticClass()->IsChildOf(UQMusicCue::StaticClass()));
    EXPECT_FALSE(UQMusicCue::s_debugMusicTriggers);
}

TEST_F(QAudioLibrariesTest, RadioLinesAreQueuedOnceOnTheCueClassAndPlayOneAfterTheOtherWhereSoundIsHeard)
{
    StartServer(1);
    AQAudioManager* manager = SpawnReplicated<AQAudioManager>();
    Tick();
    UQVoiceLineUnique* first = QAkAudioTest::MakeLine("VO_Radio_1", 1.0f, QAkAudioTest::MakeEvent("Play_VO_Radio_1", 1.0f));
    UQVoiceLineUnique* second = QAkAudioTest::MakeLine("VO_Radio_2", 1.0f, QAkAudioTest::MakeEvent("Play_VO_Radio_2", 1.0f));
    // The queue lives on the class default object, which server and client share in this process.
    // Both may therefore add the same line to one queue, and the check for a line already queued
    // keeps it there once.
    UQMusicCue_Radio* radio = UQMusicCue_Radio::StaticClass()->GetDefaultObject<UQMusicCue_Radio>();

    // With false as the last argument the line is queued but nothing starts. Two calls sent to two
    // machines still leave a single entry.
    manager->MulticastQueueMusicVoiceLine(UQMusicCue_Radio::StaticClass(), first, false);
    manager->MulticastQueueMusicVoiceLine(UQMusicCue_Radio::StaticClass(), first, false);
    Tick();
    EXPECT_EQ(radio->GetQueue(), TArray<UQVoiceLine*>({first}));
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent"), 0);

    // True starts the queue from its front, so the line added earlier plays first and this one
    // waits.
    manager->MulticastQueueMusicVoiceLine(UQMusicCue_Radio::StaticClass(), second, true);
    Tick();
    // the server has no device; the client started the queue with the first line
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent", "Play_VO_Radio_1"), 1);
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent", "Play_VO_Radio_2"), 0);
    // Each line lasts 1.0 second, so 1.1 seconds carries the queue past the end of the first line
    // and into the second. Another 1.1 seconds ends the second, and the queue is then empty and no
    // longer playing.
    AdvanceSeconds(1.1f);
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent", "Play_VO_Radio_2"), 1);
    AdvanceSeconds(1.1f);
    EXPECT_FALSE(radio->IsPlayingQueue());
    EXPECT_TRUE(radio->GetQueue().IsEmpty());

    // The background cue cannot queue lines, so the call ends in a log entry. The radio queue had
    // already run empty, so finding it empty again shows that the line was not put there instead.
    manager->MulticastQueueMusicVoiceLine(UQMusicCue_Background::StaticClass(), first, true);
    Tick();
    EXPECT_TRUE(radio->GetQueue().IsEmpty());
    EXPECT_TRUE(m_log.Contains("is no radio cue"));
}

TEST_F(QAudioLibrariesTest, EachWorldFindsItsOwnManagerUntilItGoes)
{
    StartServer(1);
    EXPECT_EQ(AQAudioManager::GetInstance(ServerWorld()), nullptr);
    EXPECT_EQ(AQAudioManager::GetInstance(nullptr), nullptr);
    AQAudioManager* first = SpawnReplicated<AQAudioManager>();
    AQAudioManager* second = SpawnReplicated<AQAudioManager>();
    Tick();
    EXPECT_EQ(AQAudioManager::GetInstance(ServerWorld()), first) << "the first one placed";
    EXPECT_EQ(AQAudioManager::GetInstance(first), first) << "any object of the world will do";
    AQAudioManager* clientFirst = FindClientCopy(0, first);
    ASSERT_NE(clientFirst, nullptr);
    // Which of the two copies the client finds is left open; it has to find one, and that one must
    // not be the server's object.
    EXPECT_NE(AQAudioManager::GetInstance(ClientWorld(0)), nullptr);
    EXPECT_NE(AQAudioManager::GetInstance(ClientWorld(0)), first) << "a client has its own";

    // Destroying the manager in use makes the next one take over, and with the last one gone the
    // lookup returns null again.
    first->Destroy();
    EXPECT_EQ(AQAudioManager::GetInstance(ServerWorld()), second);
    second->Destroy();
    EXPECT_EQ(AQAudioManager::GetInstance(ServerWorld()), nullptr);
    // The server's lookup changes at once, but the client keeps its copies until the Tick carries
    // the destruction over.
    Tick();
    EXPECT_EQ(AQAudioManager::GetInstance(ClientWorld(0)), nullptr) << "the copies went with them";
}

TEST_F(QAudioLibrariesTest, TheFootstepDistanceIsAnEditableSettingOfTheManager)
{
    StartServer(0);
    EXPECT_EQ(AQAudioManager::GetInstance(ServerWorld()), nullptr);
    AQAudioManager* manager = SpawnReplicated<AQAudioManager>();
    EXPECT_GT(manager->m_playFootstepSoundDistance, 0.0f);
    // Found by its name as text, so renaming the member without its reflection entry fails here.
    // CPF_Edit is the flag that opens a property to editing.
    const FProperty* property = AQAudioManager::StaticClass()->FindPropertyByName(FName("m_playFootstepSoundDistance"));
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->HasAnyPropertyFlags(CPF_Edit));
}
}
