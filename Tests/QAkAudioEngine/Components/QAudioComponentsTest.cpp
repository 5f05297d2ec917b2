// The audio components: audio objects register with the device only where sound is heard, sound
// regions and their openings, ambient sounds and dynamic sequences.
#include "QAkAudioEngine/TestSupport/QAkAudioTestSupport.h"

#include "Components/QAmbientSound.h"
#include "Components/QAudioDynamicSequence.h"
#include "Components/QAudioObjectComponent.h"
#include "Components/QAudioRegionComponent.h"
#include "Components/QAudioRegionOpeningComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"

namespace
{
// Runs the audio components on a server and, where a test starts one, a client, and compares the
// two sides. Actors are spawned on the server, a Tick carries them over and FindClientCopy then
// gives the client's version; a component added by hand belongs just to the copy it was added to.
// Both sides share one device and one sound-engine log, so a count that does not move after a
// server call shows that the server skipped it.
class QAudioComponentsTest : public FQAkAudioNetTest
{
protected:
    // Root, location and extent are set before RegisterComponent, so registration already sees the
    // final placement. On an actor without a root the new component becomes the root.
    template <typename T>
    T* AddComponent(AActor* actor, const FVector& at, const FVector& extent = FVector(100, 100, 100))
    {
        T* component = NewObject<T>(actor);
        if (!actor->GetRootComponent()) actor->SetRootComponent(component);
        component->SetRelativeLocation(at);
        // Resolved at compile time, so the helper also accepts component types without a
        // SetBoxExtent; for those the extent argument is ignored.
        if constexpr (std::is_base_of_v<UBoxComponent, T>) component->SetBoxExtent(extent);
        component->RegisterComponent();
        return component;
    }
};

TEST_F(QAudioComponentsTest, AudioObjectsRegisterOnlyWhereSoundIsHeardAndFollowThePawnsMesh)
{
    StartServer(1);
    AQAkAudioEnginePawn* serverPawn = SpawnReplicated<AQAkAudioEnginePawn>();
    Tick();
    AQAkAudioEnginePawn* clientPawn = FindClientCopy(0, serverPawn);
    ASSERT_NE(clientPawn, nullptr);

    // The component is created on both sides. On the server it stays unknown to the sound engine
    // and its tick stays off.
    UQAudioObjectComponent* serverAudio = UQAudioObjectComponent::GetOrCreateAudioObject(serverPawn);
    UQAudioObjectComponent* clientAudio = UQAudioObjectComponent::GetOrCreateAudioObject(clientPawn);
    EXPECT_FALSE(serverAudio->IsRegisteredWithSoundEngine());
    EXPECT_FALSE(serverAudio->IsComponentTickEnabled());
    ASSERT_TRUE(clientAudio->IsRegisteredWithSoundEngine());
    // The device serves both worlds, so a list holding just the client's object also proves that
    // the server's was kept out.
    EXPECT_EQ(Device()->GetAudioObjects(), TArray<UQAudioObjectComponent*>({clientAudio}));
    EXPECT_EQ(clientAudio->GetAttachParent(), clientPawn->GetMesh());
    // the local player's switch: this pawn is not the client's own
    const FQAkSoundEngineCall* localPlayer = SoundEngine().FindLastCall("SetSwitch", "LocalPlayer");
    ASSERT_NE(localPlayer, nullptr);
    EXPECT_EQ(localPlayer->Value, FString("No"));
    EXPECT_EQ(UQAudioObjectComponent::GetOrCreateAudioObject(clientPawn), clientAudio);

    clientPawn->SetActorLocation(FVector(300, 0, 0));
    Tick();
    // Compared with the component's own location rather than the pawn's, since the object hangs on
    // the mesh and not directly on the actor.
    EXPECT_EQ(SoundEngine().FindGameObject(clientAudio->GetGameObjectId())->Position, clientAudio->GetComponentLocation());

    // The id is read while the object is still registered, because the lookup after unregistering
    // needs it.
    const AkGameObjectID id = clientAudio->GetGameObjectId();
    clientAudio->UnregisterComponent();
    EXPECT_EQ(SoundEngine().FindGameObject(id), nullptr);
    EXPECT_TRUE(Device()->GetAudioObjects().IsEmpty());
}

TEST_F(QAudioComponentsTest, OnAnActorWithoutCharacterMeshTheObjectFollowsItsFirstMesh)
{
    StartServer(1);
    ANetTestActor* serverVehicle = SpawnReplicated<ANetTestActor>();
    Tick();
    ANetTestActor* vehicle = FindClientCopy(0, serverVehicle);
    // The mesh goes in first, so that it is there when the audio object registers and picks its
    // parent.
    UStaticMeshComponent* body = AddComponent<UStaticMeshComponent>(vehicle, FVector(0, 0, 50));
    UQAudioObjectComponent* engine = AddComponent<UQAudioObjectComponent>(vehicle, FVector::ZeroVector);
    EXPECT_EQ(engine->GetAttachParent(), body);

    // an audio object that is the root is not hung below a mesh of its own actor
    ANetTestActor* serverRadio = SpawnReplicated<ANetTestActor>();
    Tick();
    AActor* radio = FindClientCopy(0, serverRadio);
    // Built by hand instead of through AddComponent: the audio object must already be the root,
    // and the mesh present, before it registers. That is the one order in which it could wrongly
    // pick the mesh as its parent.
    UQAudioObjectComponent* root = NewObject<UQAudioObjectComponent>(radio);
    radio->SetRootComponent(root);
    AddComponent<UStaticMeshComponent>(radio, FVector::ZeroVector);
    root->RegisterComponent();
    EXPECT_EQ(root->GetAttachParent(), nullptr);
}

TEST_F(QAudioComponentsTest, TheDefaultAudioObjectIsTheActorsAudioObject)
{
    StartServer(0);
    AActor* actor = SpawnReplicated<ANetTestActor>();
    EXPECT_EQ(UQAudioObjectComponent::FindAudioObject(actor), nullptr);
    UQAudioObjectComponent* first = AddComponent<UQAudioObjectComponent>(actor, FVector::ZeroVector);
    UQAudioObjectComponent* marked = AddComponent<UQAudioObjectComponent>(actor, FVector::ZeroVector);
    EXPECT_EQ(UQAudioObjectComponent::FindAudioObject(actor), first);
    // Without a flag the first object added is found. The flag outranks that order, and it counts
    // even when set after registration.
    marked->m_isDefaultAudioObject = true;
    EXPECT_EQ(UQAudioObjectComponent::FindAudioObject(actor), marked);
    EXPECT_EQ(UQAudioObjectComponent::FindAudioObject(nullptr), nullptr);
}

TEST_F(QAudioComponentsTest, AnOpeningSitsBetweenTwoRegionsAndPassesItsFactorWhenItOpensOrCloses)
{
    StartServer(0);
    AActor* house = SpawnReplicated<ANetTestActor>();
    // Along X the hall spans -390 to -10 and the cellar 10 to 390, which leaves a gap of 20 units
    // around the origin for the door.
    UQAudioRegionComponent* hall = AddComponent<UQAudioRegionComponent>(house, FVector(-200, 0, 0), FVector(190, 300, 300));
    UQAudioRegionComponent* cellar = AddComponent<UQAudioRegionComponent>(house, FVector(200, 0, 0), FVector(190, 300, 300));
    UQAudioRegionOpeningComponent* door = NewObject<UQAudioRegionOpeningComponent>(house);
    door->SetupAttachment(house->GetRootComponent());
    door->RegisterComponent();
    door->SetRelativeRotation(FRotator(0, 0, 0));

    // the wall between the regions runs through the actor's root at the origin
    door->Initialize(FVector(0, 0, 0), FVector(60, 0, 110));
    EXPECT_EQ(door->GetRelativeTransform().GetLocation(), FVector(0, 0, 0));
    // The X of the second argument, 60, becomes the half width along the box's Y, and its Z, 110,
    // the half height. The box's own X is the direction through the wall, with a half depth of 10.
    EXPECT_EQ(door->GetUnscaledBoxExtent(), FVector(10, 60, 110));
    // Full width times full height from the half extents: 120 * 220 = 26400. The depth does not
    // count.
    EXPECT_FLOAT_EQ(door->m_area, 4.0f * 60.0f * 110.0f);
    // With no rotation the front faces +X, where the cellar lies, and the back faces the hall at
    // -X.
    EXPECT_EQ(door->m_connectedRegionFront, cellar);
    EXPECT_EQ(door->m_connectedRegionBack, hall);
    EXPECT_FLOAT_EQ(hall->GetOpenness(), 1.0f);  // open, factor 1

    // Pairs of the factor set and the factor kept: values are held to the range 0 to 1, so -1
    // becomes 0 and 3 becomes 1.
    const TPair<float, float> clamps[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}};
    for (const auto& c : clamps)
    {
        door->SetOpeningFactor(c.Key);
        EXPECT_FLOAT_EQ(door->GetOpeningFactor(), c.Value) << c.Key;
    }
    door->SetOpeningFactor(0.5f);
    EXPECT_FLOAT_EQ(hall->GetOpenness(), 1.0f);  // stored, not passed until the door moves
    // Closing passes 0 to both regions but leaves the stored factor alone, so opening again passes
    // on the 0.5 set above.
    door->SetIsOpen(false);
    EXPECT_FLOAT_EQ(hall->GetOpenness(), 0.0f);
    EXPECT_FLOAT_EQ(cellar->GetOpenness(), 0.0f);
    door->SetIsOpen(true);
    EXPECT_FLOAT_EQ(hall->GetOpenness(), 0.5f);
    EXPECT_FLOAT_EQ(cellar->GetOpenness(), 0.5f);

    // The door was open at 0.5, so an openness of 0 afterwards shows that unregistering took its
    // share out of the hall. A region without openings counts as closed.
    door->UnregisterComponent();
    EXPECT_EQ(hall->NumOpenings(), 0);
    EXPECT_FLOAT_EQ(hall->GetOpenness(), 0.0f);
}

TEST_F(QAudioComponentsTest, AnAmbientSoundPlaysOnClientsOnlyAndStopsWithPlay)
{
    StartServer(1);
    AQAmbientSound* serverSound = SpawnReplicated<AQAmbientSound>();
    serverSound->m_ambientEvent = QAkAudioTest::MakeEvent("Play_Wind_Loop", -1.0f);
    EXPECT_FALSE(serverSound->StartAmbientSound());
    Tick();
    AQAmbientSound* clientSound = FindClientCopy(0, serverSound);
    ASSERT_NE(clientSound, nullptr);
    // Set on the client's copy directly, so the result does not depend on the event being
    // replicated.
    clientSound->m_ambientEvent = serverSound->m_ambientEvent;
    EXPECT_TRUE(clientSound->StartAmbientSound());
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent", "Play_Wind_Loop"), 1);
    EXPECT_TRUE(clientSound->StartAmbientSound());  // already playing: no second post
    EXPECT_EQ(SoundEngine().CountCalls("PostEvent", "Play_Wind_Loop"), 1);
    clientSound->StopAmbientSound();
    EXPECT_FALSE(clientSound->IsPlayingAmbientSound());
}

TEST_F(QAudioComponentsTest, ADynamicSequenceOpensOnItsOwnersObjectPlaysItsPlaylistAndStopsAtOnceWhenClosed)
{
    StartServer(1);
    ANetTestActor* serverActor = SpawnReplicated<ANetTestActor>();
    Tick();
    UQAudioObjectComponent* serverAudio = AddComponent<UQAudioObjectComponent>(serverActor, FVector::ZeroVector);
    UQAudioObjectComponent* clientAudio = AddComponent<UQAudioObjectComponent>(FindClientCopy(0, serverActor), FVector::ZeroVector);

    UQAudioDynamicSequence* onServer = NewObject<UQAudioDynamicSequence>(serverAudio);
    // The server's audio object is not registered with the sound engine, so no sequence opens on
    // it, and starting one that is not open fails as well.
    EXPECT_FALSE(onServer->InitSequence(serverAudio));
    EXPECT_FALSE(onServer->StartSequence());

    UQAudioDynamicSequence* sequence = NewObject<UQAudioDynamicSequence>(clientAudio);
    // The null entry in the middle is skipped without ending the playlist: three entries give two
    // enqueue calls.
    sequence->m_playlist = {QAkAudioTest::MakeEvent("Play_Engine_Idle"), nullptr, QAkAudioTest::MakeEvent("Play_Engine_Rev")};
    ASSERT_TRUE(sequence->InitSequence(clientAudio));
    EXPECT_TRUE(sequence->StartSequence());
    EXPECT_TRUE(sequence->IsPlaying());
    EXPECT_EQ(SoundEngine().CountCalls("DynamicSequenceEnqueue"), 2);
    EXPECT_EQ(SoundEngine().FindLastCall("DynamicSequenceOpen")->GameObject, clientAudio->GetGameObjectId());

    // A plain stop passes the sequence's own transition time to the engine and leaves the sequence
    // open, so it can still be closed below.
    sequence->StopSequence(false);
    EXPECT_FLOAT_EQ(SoundEngine().FindLastCall("DynamicSequenceStop")->Number, static_cast<float>(sequence->m_stopTransitionMs));
    // Closing sends a stop of its own with a transition of 0, even after the earlier stop, so the
    // last stop logged changes from the transition time to 0.
    sequence->CloseSequence();
    EXPECT_FLOAT_EQ(SoundEngine().FindLastCall("DynamicSequenceStop")->Number, 0.0f);
    EXPECT_EQ(SoundEngine().CountCalls("DynamicSequenceClose"), 1);
    EXPECT_FALSE(sequence->IsOpen());
}
}
