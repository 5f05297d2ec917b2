// The player controller's suicide call and the handling of its pawn's death, over the loopback co-op
// game: who may end which life when, what the server and the owning client each do once the pawn
// died, and the death screen.
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "TestUtilities/ScopedListener.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Engine/QEngineGameSingleton.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventory.h"
#include "Net/NetLogLimiter.h"
#include "PlayerController/QPlayerController.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
// Counts the death penalties the controller was asked for, with the inventory of the last.
class AQTestDeathController : public AQPlayerController
{
    // Registers the class for reflection, which StaticClass(), used to set the game mode's
    // PlayerControllerClass, and the casts in Server() and Remote() depend on.
    DECLARE_CLASS(AQTestDeathController, AQPlayerController)
public:
    using Super::Super;
    // Does not call Super, so the real penalty never runs in these tests. A death leaves only a
    // count and a pointer behind, and the checks can tell whether and with what the controller was
    // asked.
    void ApplyDeathPenalty(AQInventory* inventory) override
    {
        ++m_penalties;
        // Kept only to compare addresses; the controller neither owns nor reads the inventory
        // through it.
        m_penaltyInventory = inventory;
    }
    int32 m_penalties = 0;
    AQInventory* m_penaltyInventory = nullptr;
};

// Hands every joining player the counting controller. The rest, including the m_kills record the
// suicide test reads, is inherited from the damage game mode.
class AQTestDeathGameInfo : public AQTestDamageGameInfo
{
    DECLARE_CLASS(AQTestDeathGameInfo, AQTestDamageGameInfo)
public:
    // Set in the constructor so that it holds before the first player joins; with another
    // controller class the casts in Server() and Remote() would yield null.
    explicit AQTestDeathGameInfo(const FObjectInitializer& init) : Super(init) { PlayerControllerClass = AQTestDeathController::StaticClass(); }
};

IMPLEMENT_CLASS(AQTestDeathController, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDeathGameInfo, "/Script/RKGameTests", CLASS_None)

class QPlayerControllerDeathTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        // The base goes first, so nothing it assigns can replace the class chosen here. Each test
        // calls StartServer itself afterwards, which is when the class has to be in place.
        FPawnDamageNetTest::SetUp();
        m_gameModeClass = AQTestDeathGameInfo::StaticClass();
    }
    void TearDown() override
    {
        // This event is static and outlives the test's world. A listener left on it would capture
        // counters of a test body that has already returned.
        AQPlayerController::OnAnyPlayerPawnDied.Clear();
        FPawnDamageNetTest::TearDown();
    }
    // Server() is the server's copy of a client's controller and Remote() is the copy in that
    // client's own world. They are two objects, so a value set on one is not thereby set on the
    // other.
    AQTestDeathController* Server(int32 client) const { return Cast<AQTestDeathController>(ServerControllerOf(client)); }
    AQTestDeathController* Remote(int32 client) const { return Cast<AQTestDeathController>(ClientController(client)); }
    // Runs the clock until the server's copy of the pawn has lived `seconds`.
    void AgePawnTo(const APawn* pawn, float seconds)
    {
        // Age is measured on the server's clock, and only the missing part is added: a pawn 0.3
        // seconds old asked to reach 1.0 advances the game by 0.7. A pawn already old enough costs
        // no time.
        const float age = ServerWorld()->GetTimeSeconds() - pawn->CreationTime;
        if (age < seconds) AdvanceSeconds(seconds - age);
    }
    float PawnAge(const APawn* pawn) const { return ServerWorld()->GetTimeSeconds() - pawn->CreationTime; }
    // The owning client's own profile (the platform layer's clients start without one).
    UQCharacterProfileSaveGame* GiveClientAProfile(int32 client)
    {
        UQPlayerCharacterPersistenceComponent* persistence = Remote(client)->m_characterPersistenceComp;
        // An existing profile is kept, so a second call returns the same data rather than
        // replacing it.
        if (!persistence->m_profileInitialized)
        {
            UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(persistence);
            profile->m_saveData.m_selectedClassName = FName("Brawler");
            persistence->SetCharacterProfile(profile);
        }
        // The pointer is to the component's current profile and not to a copy, so what a test
        // writes through it is what the controller later reads.
        return persistence->GetCurrentProfileData();
    }
    // A profile blob as a client would push it.
    static FQGenericBlob BlobOf(const FQPlayerCharacterSaveData& data)
    {
        // A temporary profile object serves only as the serializer; the blob that is returned no
        // longer depends on it.
        UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>();
        profile->m_saveData = data;
        FQGenericBlob blob;
        profile->SerializeToBlob(blob, true);
        return blob;
    }
    // A pushed profile whose inventory item names content nothing has loaded: the server's read of it
    // completes only after the content streamer loaded that class.
    static FQGenericBlob DeferredBlobOf(const FQPlayerCharacterSaveData& data)
    {
        // The item is added to a copy, so the caller's data stays without it.
        FQPlayerCharacterSaveData withItem = data;
        // A class that does exist is stored first, so that the serializer writes a well-formed
        // path that can be overwritten afterwards.
        withItem.m_persistantInventoryData.m_data.Emplace_GetRef().m_itemBlueprintAsset = UQInventoryItem_Weapon::StaticClass();
        UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>();
        profile->m_saveData = withItem;
        FQGenericBlob blob;
        // Left uncompressed here, unlike in BlobOf, because the path must be found as plain text
        // in the bytes. Compress() follows once the path is swapped.
        profile->SerializeToBlob(blob, false);
        // the item's class path swapped for content of the same length that nothing has loaded
        const std::string native = UQInventoryItem_Weapon::StaticClass()->GetPathName().GetStd();
        // The new path without its filler, 24 characters long. A native path of 36 characters
        // would get 12 letters of filler: 6 for the front, 12 and 18 for the end make 36 again.
        const std::string shell = "/Game//BP_Gone.BP_Gone_C";
        // The filler's length is an unsigned subtraction, which would wrap to a huge count if the
        // native path were shorter than the shell. More than 25 characters leaves at least two for
        // the folder name.
        EXPECT_GT(native.size(), shell.size() + 1);
        const std::string missing = "/Game/" + std::string(native.size() - shell.size(), 'q') + "/BP_Gone.BP_Gone_C";
        // The length is passed explicitly because serialized data can hold zero bytes, at which a
        // plain C string would end.
        std::string bytes(reinterpret_cast<const char*>(blob.m_blob.GetData()), static_cast<SIZE_T>(blob.m_blob.Num()));
        const SIZE_T at = bytes.find(native);
        EXPECT_NE(at, std::string::npos);
        // Overwriting in place with the same number of bytes keeps every length and offset stored
        // in the blob valid. A shorter or longer path would make the whole blob unreadable instead
        // of merely naming an absent class.
        if (at != std::string::npos) std::memcpy(blob.m_blob.GetData() + at, missing.data(), missing.size());
        // Has to come after the swap, since the path could not be searched for in compressed
        // bytes.
        blob.Compress();
        return blob;
    }
    // Lets the content streamer finish and the server tick until the condition holds (bounded).
    template <typename FCondition>
    void LoadUntil(FCondition condition)
    {
        // The condition is tested before each round, so one that already holds costs no tick.
        // After 50 rounds the loop simply returns, which is why callers check the result again
        // with an expectation of their own.
        for (int32 i = 0; i < 50 && !condition(); ++i)
        {
            // The flush completes the pending loads; the tick after it gives the server the chance
            // to act on them.
            UQContentStreamer::FlushAllAsyncLoading();
            TickFrames(1);
        }
    }
    // Returns a reference into the server's live copy. Tests use it both to set the starting
    // values and to read what a push changed.
    FQPlayerCharacterSaveData& ServerProfile(int32 client) const { return Server(client)->GetCharacterProfileData(false); }
    TArray<FQHUDDamageText> ShownNumbers(int32 client) const
    {
        const AQHUD* hud = Cast<AQHUD>(Remote(client)->GetHUD());
        // An empty array means either no numbers or no game HUD, so a test that expects emptiness
        // must first make sure that the client has the HUD.
        return hud ? hud->GetDamageTexts() : TArray<FQHUDDamageText>();
    }
};
}  // namespace

TEST_F(QPlayerControllerDeathTest, SuicideEndsOnlyAPawnOlderThanTwoSecondsWithTheControllersDamageType)
{
    StartServer(2);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    AQTestDamagePlayerPawn* other = ServerPawn(1);
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(Remote(0), nullptr);
    // Set on the server's controller alone, because that is where the request is carried out; the
    // recorded kill must show this type.
    Server(0)->m_suicideDamagetype = UQTestUnresistedDamageType::StaticClass();

    // too young: refused, logged, nothing changes; the client may ask again
    AgePawnTo(pawn, 1.0f);
    Remote(0)->ServerSuicide();
    TickFrames(2);
    // Guards the checks below: had the ticks carried the pawn past the limit, the request would
    // have been legitimate and the refusal could not be tested.
    ASSERT_LE(PawnAge(pawn), AQPlayerController::SuicideMinPawnAgeSeconds);
    EXPECT_FALSE(pawn->IsDead());
    EXPECT_FLOAT_EQ(pawn->GetHealth(), pawn->GetMaxHealth());
    EXPECT_TRUE(DamageGameMode()->m_kills.IsEmpty());
    EXPECT_GE(m_log.Count("AQPlayerController::ServerSuicide:", "LogQPlayerController", ELogVerbosity::Warning), 1);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "an early request is no broken message: the player stays";

    // Just past the two-second limit, with the same pawn and the same call as before, so age is
    // the only thing that changed.
    AgePawnTo(pawn, 2.1f);
    Remote(0)->ServerSuicide();
    TickFrames(3);
    EXPECT_TRUE(pawn->IsDead());
    ASSERT_EQ(DamageGameMode()->m_kills.Num(), 1);
    const AQTestDamageGameInfo::FKill& kill = DamageGameMode()->m_kills[0];
    EXPECT_EQ(kill.m_killedPawn, pawn);
    // The kill is recorded against the server's copy of the controller, not the client's.
    EXPECT_EQ(kill.m_killedPlayer, Server(0));
    ASSERT_NE(kill.m_damageType, nullptr);
    EXPECT_TRUE(kill.m_damageType->IsA(UQTestUnresistedDamageType::StaticClass()));
    // only the caller's own pawn: the other player lives on
    EXPECT_FALSE(other->IsDead());
    // Full health, and not merely being alive, shows that the second player was not hit at all.
    EXPECT_FLOAT_EQ(other->GetHealth(), other->GetMaxHealth());
}

TEST_F(QPlayerControllerDeathTest, SuicideIsNotSentWhileSpectatingOrInactive)
{
    StartServer(1);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    Server(0)->m_suicideDamagetype = UQTestUnresistedDamageType::StaticClass();
    // Older than the limit from the start, so a pawn that survives below cannot owe it to its age.
    AgePawnTo(pawn, 2.5f);
    for (const FName state : {NAME_Spectating, NAME_Inactive})
    {
        SCOPED_TRACE(*state.ToString());
        // Only the client's state changes. Suicide() is called here, not ServerSuicide() as in the
        // previous test, because the state is checked before anything is sent.
        Remote(0)->ChangeState(state);
        Remote(0)->Suicide();
        TickFrames(3);
        EXPECT_FALSE(pawn->IsDead());
    }
    // The same pawn and the same call now succeed, which shows that the state alone had held the
    // request back.
    Remote(0)->ChangeState(NAME_Playing);
    Remote(0)->Suicide();
    TickFrames(3);
    EXPECT_TRUE(pawn->IsDead());
}

TEST_F(QPlayerControllerDeathTest, ARemotePlayersDeathRunsThePenaltyOnTheServerAndOneClientCall)
{
    StartServer(2);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(Remote(0), nullptr);
    // Lets the pawn and its possession settle on the clients before listeners are attached and
    // values are set.
    TickFrames(3);
    // Taken while the pawn lives, so the later check compares against the inventory it had before
    // dying.
    AQInventory* inventory = pawn->GetInventory();
    int32 serverDied = 0, clientDied = 0, otherClientDied = 0, anyDied = 0;
    AQPawnPlayer* toldPawn = nullptr;
    Server(0)->OnPawnDied.AddLambda([&](AQPawnPlayer* p) { ++serverDied; toldPawn = p; });
    Remote(0)->OnPawnDied.AddLambda([&](AQPawnPlayer*) { ++clientDied; });
    Remote(1)->OnPawnDied.AddLambda([&](AQPawnPlayer*) { ++otherClientDied; });
    TScopedListener anyDiedListener(AQPlayerController::OnAnyPlayerPawnDied, [&](AQPlayerController*) { ++anyDied; });
    UQPlayerCharacterPersistenceComponent* clientProfile = Remote(0)->m_characterPersistenceComp;
    ASSERT_NE(clientProfile, nullptr);
    ASSERT_TRUE(clientProfile->IsAutoSaveAllowed());
    clientProfile->ResetProfile(nullptr);  // a client's own profile, as a player's machine holds one
    // Starts above zero so that the zero expected after the death is a visible change.
    Remote(0)->GetCharacterProfileData(false).m_health = 80.0f;
    EXPECT_FALSE(clientProfile->m_saveSuspended);
    // The saved limit and the current target differ on purpose: the check for -60 can then only
    // pass if the death copied the saved value back over -30.
    Remote(0)->m_savedViewPitchMin = -60.0f;
    Remote(0)->m_targetViewPitchMin = -30.0f;

    // Damage is dealt to the server's pawn only. The death is complete there at once, while the
    // client hears of it during the ticks that follow.
    pawn->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), Server(0), pawn);
    ASSERT_TRUE(pawn->IsDead());
    TickFrames(5);

    // Exactly one, so a death that was handled twice would fail here as well as one that was
    // missed.
    EXPECT_EQ(Server(0)->m_penalties, 1);
    EXPECT_EQ(Server(0)->m_penaltyInventory, inventory);
    EXPECT_EQ(Remote(0)->m_penalties, 0) << "the penalty is the server's";
    EXPECT_EQ(serverDied, 1);
    EXPECT_EQ(toldPawn, pawn);
    EXPECT_EQ(clientDied, 1) << "exactly one client call";
    EXPECT_EQ(otherClientDied, 0);
    // One from the server's controller of player 0 and one from that player's client make 2; the
    // second client adds none.
    EXPECT_EQ(anyDied, 2) << "the server's copy and the owning client's, all in one process";
    // the owning client holds its saves back and keeps no health; the camera's standing limit returns
    EXPECT_TRUE(clientProfile->m_saveSuspended);
    EXPECT_EQ(Remote(0)->GetCharacterProfileData(false).m_health, 0.0f);
    EXPECT_FLOAT_EQ(Remote(0)->m_targetViewPitchMin, -60.0f);
    // the dedicated server may not save: its copy of the profile stays as it was
    EXPECT_FALSE(Server(0)->m_characterPersistenceComp->m_saveSuspended);
}

TEST_F(QPlayerControllerDeathTest, ADeathAfterThePawnWasReleasedIsNotHeard)
{
    StartServer(1);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    TickFrames(3);
    // The same hit as in the previous test, which ran one penalty there. The only difference that
    // matters is that the controller let go of the pawn first.
    Server(0)->UnPossess();
    pawn->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), nullptr, nullptr);
    TickFrames(5);
    EXPECT_EQ(Server(0)->m_penalties, 0);
    // The client's saves going on shows that no death call was sent to it either.
    EXPECT_FALSE(Remote(0)->m_characterPersistenceComp->m_saveSuspended);
}

TEST_F(QPlayerControllerDeathTest, TheDeathScreenNeedsTheGamesHUD)
{
    StartServer(1);
    TickFrames(3);
    EXPECT_FALSE(Server(0)->ShowDeathScreen(true)) << "a dedicated server has no HUD";
    AQHUD* hud = Remote(0)->GetQHUD();
    // A client may reach this point without a game HUD, so one is spawned in that client's own
    // world and attached by hand.
    if (!hud)
    {
        FActorSpawnParameters params;
        params.Owner = Remote(0);
        hud = ClientWorld(0)->SpawnActor<AQHUD>(AQHUD::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        Remote(0)->MyHUD = hud;
    }
    ASSERT_NE(hud, nullptr);
    // The return value tells whether the screen is now shown. False therefore comes back both
    // after hiding it and where there is no HUD, so the flag on the HUD is checked as well.
    EXPECT_TRUE(Remote(0)->ShowDeathScreen(true));
    EXPECT_TRUE(hud->IsDeathScreenShown());
    EXPECT_FALSE(Remote(0)->ShowDeathScreen(false));
    EXPECT_FALSE(hud->IsDeathScreenShown());
}

TEST_F(QPlayerControllerDeathTest, ADeadPawnsClientKeepsAndPushesZeroHealthLetsGoOfItsInventoryAndSavesAgainForTheNextPawn)
{
    StartServer(1);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    TickFrames(3);
    UQCharacterProfileSaveGame* clientProfile = GiveClientAProfile(0);
    // Both ends need a profile: the client's to be changed and pushed, the server's to receive the
    // push.
    ASSERT_TRUE(Server(0)->IsProfileInitialized());
    // Far from the server's value, so a push that was copied over whole would show up in the XP
    // check below.
    clientProfile->m_saveData.m_xp = 100000;  // the client's word on what the server computes
    AQInventory* clientInventory = Remote(0)->GetInventory();
    ASSERT_NE(clientInventory, nullptr);
    Remote(0)->BindInventoryHandlers();
    // Makes sure that the handler is bound to begin with; otherwise the check that it is gone
    // after the death would pass without any unbinding.
    ASSERT_TRUE(clientInventory->OnItemsChanged.IsAlreadyBound(Remote(0), &AQPlayerController::HandleInventoryChanged));

    pawn->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), Server(0), pawn);
    ASSERT_TRUE(pawn->IsDead());
    // what the server's copy holds until the client's push arrives
    ServerProfile(0).m_health = 77.0f;
    // Read before the ticks, so it is the server's own value from before the push arrives.
    const int32 serverXP = ServerProfile(0).m_xp;
    // Enough for the round trip: the server tells the client of the death, the client sets its
    // health to zero and pushes its profile back.
    TickFrames(5);

    EXPECT_EQ(clientProfile->m_saveData.m_health, 0.0f);
    EXPECT_TRUE(Remote(0)->m_characterPersistenceComp->m_saveSuspended);
    // The 77 set above turns to 0 because a lower pushed health is accepted.
    EXPECT_EQ(ServerProfile(0).m_health, 0.0f) << "the push reached the server";
    EXPECT_EQ(ServerProfile(0).m_xp, serverXP) << "the rest of the server's copy is its own";
    EXPECT_FALSE(clientInventory->OnItemsChanged.IsAlreadyBound(Remote(0), &AQPlayerController::HandleInventoryChanged));
    EXPECT_FALSE(clientInventory->OnSetupChanged.IsAlreadyBound(Remote(0), &AQPlayerController::HandleInventorySetupChanged));

    // saves wait for the next pawn
    UQPlayerCharacterPersistenceComponent* clientPersistence = Remote(0)->m_characterPersistenceComp;
    const int32 saves = clientPersistence->GetNumSaveRequests();
    clientPersistence->RequestSave();
    // An unchanged count means that a request made while saves are suspended is dropped and not
    // counted.
    EXPECT_EQ(clientPersistence->GetNumSaveRequests(), saves);
    // Possessing a new pawn is what ends the suspension; the ticks carry it to the client.
    GameMode()->RestartPlayer(Server(0));
    TickFrames(5);
    ASSERT_NE(Remote(0)->GetPawn(), nullptr);
    EXPECT_NE(Server(0)->GetPawn(), pawn);
    EXPECT_FALSE(clientPersistence->m_saveSuspended);
    clientPersistence->RequestSave();
    // Only an increase is asked for, since the count was taken before the respawn and the respawn
    // may have requested saves too.
    EXPECT_GT(clientPersistence->GetNumSaveRequests(), saves);
}

TEST_F(QPlayerControllerDeathTest, APushedProfileGivesTheServerOnlyALowerHealth)
{
    StartServer(1);
    TickFrames(3);
    ASSERT_TRUE(Server(0)->IsProfileInitialized());
    UQPlayerCharacterPersistenceComponent* clientPersistence = Remote(0)->m_characterPersistenceComp;
    struct FCase
    {
        const char* m_name;
        float m_pushedHealth;
        float m_expectedHealth;
    };
    // Each case starts from a server health of 50. NaN compares false with everything, and -5 is
    // lower than 50 yet refused, so being lower is not enough: the value must also be a number and
    // not negative.
    const FCase cases[] = {
        {"a lower health is taken", 20.0f, 20.0f},
        {"a higher one is not", 90.0f, 50.0f},
        {"nor one that is no number", std::numeric_limits<float>::quiet_NaN(), 50.0f},
        {"nor a negative one", -5.0f, 50.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Reset every round, because the first case leaves 20 behind and 90 or -5 would then be
        // judged against the wrong value.
        ServerProfile(0).m_health = 50.0f;
        // Starting from the server's own copy means that only the three fields changed below
        // differ from what it already holds.
        FQPlayerCharacterSaveData pushed = ServerProfile(0);
        pushed.m_health = c.m_pushedHealth;
        pushed.m_xp += 5000;
        pushed.m_availableSkillPoints += 7;
        const FQPlayerCharacterSaveData before = ServerProfile(0);
        // Without the wait the later cases would be refused for their rate, and the unchanged
        // values would say nothing about the health rule.
        AdvanceSeconds(2.0f);  // within the push rate
        clientPersistence->ServerSetProfileData(BlobOf(pushed));
        TickFrames(3);
        EXPECT_FLOAT_EQ(ServerProfile(0).m_health, c.m_expectedHealth);
        EXPECT_EQ(ServerProfile(0).m_xp, before.m_xp);
        EXPECT_EQ(ServerProfile(0).m_availableSkillPoints, before.m_availableSkillPoints);
    }

    // a blob that does not read, and one larger than a profile may be: nothing changes, the player stays
    AdvanceSeconds(2.0f);
    ServerProfile(0).m_health = 50.0f;
    FQGenericBlob garbage;
    garbage.m_blob = {1, 2, 3, 4, 5};
    // The declared size matches the five bytes, so it is the content that fails to read.
    garbage.UncompressedSize = 5;
    clientPersistence->ServerSetProfileData(garbage);
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: error serializing profile from blob", "LogQCharacterProfile",
                               ELogVerbosity::Warning));
    FQGenericBlob oversized = BlobOf(ServerProfile(0));
    // The blob itself is a good one; only its declared size is one byte over the limit.
    oversized.UncompressedSize = static_cast<uint32>(UE::Net::MaxProfileBlobBytes) + 1;
    // Sent without another wait, as the rate lets a burst of two through.
    clientPersistence->ServerSetProfileData(oversized);
    TickFrames(3);
    EXPECT_GE(m_log.Count("UQPlayerCharacterPersistenceComponent::ServerSetProfileData:", "LogQCharacterProfile", ELogVerbosity::Warning), 1);
    EXPECT_FLOAT_EQ(ServerProfile(0).m_health, 50.0f);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerDeathTest, APushNamingAClassNotInMemoryIsTakenOnceItsReadEnds)
{
    StartServer(1);
    TickFrames(3);
    ASSERT_TRUE(Server(0)->IsProfileInitialized());
    // the server process's engine and its game singleton, whose content streamer serves the deferred read
    const FScopedGameEngine engine;
    ASSERT_NE(UQEngineGameSingleton::Get(), nullptr);
    UQPlayerCharacterPersistenceComponent* clientPersistence = Remote(0)->m_characterPersistenceComp;
    AdvanceSeconds(2.0f);
    ServerProfile(0).m_health = 50.0f;
    FQPlayerCharacterSaveData pushed = ServerProfile(0);
    // Lower than the server's 50, so the push would be accepted by the health rule as soon as it
    // is read.
    pushed.m_health = 20.0f;
    const FQGenericBlob blob = DeferredBlobOf(pushed);

    clientPersistence->ServerSetProfileData(blob);
    // One tick delivers the call without flushing the loader, so the class is still absent at the
    // next check.
    TickFrames(1);
    EXPECT_FLOAT_EQ(ServerProfile(0).m_health, 50.0f) << "the read waits for the class";
    // The exact comparison is fine here: 20 is copied through, not computed.
    LoadUntil([&] { return ServerProfile(0).m_health == 20.0f; });
    EXPECT_FLOAT_EQ(ServerProfile(0).m_health, 20.0f);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerDeathTest, APushWhoseReadEndsAfterALaterPushBeganIsDropped)
{
    StartServer(1);
    TickFrames(3);
    ASSERT_TRUE(Server(0)->IsProfileInitialized());
    const FScopedGameEngine engine;
    ASSERT_NE(UQEngineGameSingleton::Get(), nullptr);
    UQPlayerCharacterPersistenceComponent* clientPersistence = Remote(0)->m_characterPersistenceComp;
    AdvanceSeconds(2.0f);
    ServerProfile(0).m_health = 50.0f;
    // the older push waits for its class; the later one reads at once
    FQPlayerCharacterSaveData older = ServerProfile(0);
    older.m_health = 20.0f;
    FQPlayerCharacterSaveData later = ServerProfile(0);
    later.m_health = 40.0f;
    // Empties the log so that the count further down covers these two pushes only.
    m_log.Clear();
    // The order is the point of the test: the push that has to wait goes first, so its read ends
    // after the second one has begun.
    clientPersistence->ServerSetProfileData(DeferredBlobOf(older));
    clientPersistence->ServerSetProfileData(BlobOf(later));
    TickFrames(3);
    EXPECT_FLOAT_EQ(ServerProfile(0).m_health, 40.0f) << "the later push is taken";
    // The 2 is the number of the second push, so a push added ahead of these two would change the
    // expected text.
    const char* dropped = "was read after the later push 2; dropped";
    // Waits for the log line because the health gives nothing to wait for: it is 40 already and
    // must stay so.
    LoadUntil([&] { return m_log.Contains(dropped); });
    EXPECT_EQ(m_log.Count(dropped, "LogQCharacterProfile", ELogVerbosity::Display), 1);
    // 20 is lower than 40, so the health rule alone would have let the older push in; only its
    // place in the order keeps it out.
    EXPECT_FLOAT_EQ(ServerProfile(0).m_health, 40.0f) << "the older read, ending last, changes nothing";
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerDeathTest, APushReadAfterTheServersProfileWentIsNotHeldAgainstThePlayer)
{
    StartServer(1);
    TickFrames(3);
    ASSERT_TRUE(Server(0)->IsProfileInitialized());
    const FScopedGameEngine engine;
    ASSERT_NE(UQEngineGameSingleton::Get(), nullptr);
    UQPlayerCharacterPersistenceComponent* clientPersistence = Remote(0)->m_characterPersistenceComp;
    UQPlayerCharacterPersistenceComponent* serverPersistence = Server(0)->m_characterPersistenceComp;
    AdvanceSeconds(2.0f);
    FQPlayerCharacterSaveData pushed = ServerProfile(0);
    pushed.m_health = 1.0f;
    clientPersistence->ServerSetProfileData(DeferredBlobOf(pushed));
    TickFrames(1);
    // while the read waits, the server's profile object goes (the collector clears the reference)
    UQCharacterProfileSaveGame* profile = serverPersistence->GetCurrentProfileData();
    // Marking the object and then collecting leaves the server's component without a profile while
    // the push is still being read.
    profile->MarkPendingKill();
    CollectGarbage();
    ServerDriver()->MaxRefusedCalls = 0;  // any counted refusal closes the connection
    m_log.Clear();
    const char* refusal = "holds no profile any more; the pushed one is not taken";
    LoadUntil([&] { return m_log.Contains(refusal); });
    EXPECT_GE(m_log.Count(refusal, "LogQCharacterProfile", ELogVerbosity::Warning), 1);
    // a push that arrives now meets the same
    AdvanceSeconds(2.0f);
    // This blob names no absent class, so it is read at once and reaches the same refusal by the
    // direct way.
    clientPersistence->ServerSetProfileData(BlobOf(pushed));
    TickFrames(3);
    // The log was not cleared in between, so the 2 covers the deferred push and this one.
    EXPECT_GE(m_log.Count(refusal, "LogQCharacterProfile", ELogVerbosity::Warning), 2);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "not the client's fault: not counted";
    // the controller's own leaving reads its profile: give it one again
    serverPersistence->ResetProfile(UQCharacterProfileSaveGame::StaticClass());
}

TEST_F(QPlayerControllerDeathTest, PushesBeyondTheProfileRateAreNotRead)
{
    StartServer(1);
    TickFrames(3);
    ASSERT_TRUE(Server(0)->IsProfileInitialized());
    UQPlayerCharacterPersistenceComponent* clientPersistence = Remote(0)->m_characterPersistenceComp;
    AdvanceSeconds(2.0f);
    ServerProfile(0).m_health = 50.0f;
    // a burst of two is read, the third in the same moment is not
    for (float health : {40.0f, 30.0f, 20.0f})
    {
        FQPlayerCharacterSaveData pushed = ServerProfile(0);
        pushed.m_health = health;
        clientPersistence->ServerSetProfileData(BlobOf(pushed));
    }
    TickFrames(3);
    EXPECT_FLOAT_EQ(ServerProfile(0).m_health, 30.0f);
    EXPECT_EQ(m_log.Count("pushed its profile more often than 1.0 a second; not read", "LogQCharacterProfile", ELogVerbosity::Warning), 1);

    // a second later one more is read
    AdvanceSeconds(1.0f);
    // At one push a second, the second that has passed buys back one read, and 10 is below the 30
    // now held.
    FQPlayerCharacterSaveData pushed = ServerProfile(0);
    pushed.m_health = 10.0f;
    clientPersistence->ServerSetProfileData(BlobOf(pushed));
    TickFrames(3);
    EXPECT_FLOAT_EQ(ServerProfile(0).m_health, 10.0f);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerDeathTest, GivenXPShowsTheAmountGivenAsAnXPNumberWhereTheDisplayIsOn)
{
    StartServer(1);
    TickFrames(3);
    // Calls the body directly on the client's controller instead of sending it, which gives
    // ShownNumbers() a game HUD to read.
    Remote(0)->ClientSetHUD_Implementation(AQHUD::StaticClass());
    ASSERT_TRUE(Remote(0)->m_displayDamageText) << "on from the start";
    ServerGameState()->m_xpLevelScalingFactor = 0.5f;
    AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(Server(0)->PlayerState);
    ASSERT_NE(playerState, nullptr);
    // The bonus counts the levels above the first, so level 3 multiplies it by two.
    playerState->SetLevel(3);
    const int32 xpBefore = playerState->GetXP();

    // nothing to give: nothing shown
    Server(0)->GiveXPAtLocation(0, true, FVector(1, 2, 3), 0);
    TickFrames(3);
    EXPECT_TRUE(ShownNumbers(0).IsEmpty());
    EXPECT_EQ(playerState->GetXP(), xpBefore);

    // 10 scaled to level 3: 10 + 2 x 10 x 0.5
    Server(0)->GiveXPAtLocation(10, true, FVector(1, 2, 3), 0);
    TickFrames(3);
    const int32 given = playerState->GetXP() - xpBefore;
    EXPECT_EQ(given, 20);
    const TArray<FQHUDDamageText> shown = ShownNumbers(0);
    ASSERT_EQ(shown.Num(), 1);
    // The number on screen is the scaled 20 that was given, not the 10 that was passed in.
    EXPECT_EQ(shown[0].m_damage, given);
    EXPECT_EQ(shown[0].m_type, QDF_XP);
    EXPECT_EQ(shown[0].m_displayPosition, FVector(1, 2, 3));

    // switched off: the XP is given, no number is shown
    Remote(0)->ToggleDamageDisplay();
    TickFrames(3);
    EXPECT_FALSE(Remote(0)->m_displayDamageText);
    // Passing false leaves the amount unscaled, so 10 is added to the earlier 20 and the total
    // reaches 30.
    Server(0)->GiveXPAtLocation(10, false, FVector::ZeroVector, 0);
    // A plain damage number is tried as well, to show that the switch covers more than XP.
    Remote(0)->ClientAddDamageText_Implementation(FVector::ZeroVector, 5, QDF_NormalDamage);
    TickFrames(3);
    EXPECT_EQ(playerState->GetXP() - xpBefore, 30);
    // The one entry is the number from the earlier gift, which the HUD still holds.
    EXPECT_EQ(ShownNumbers(0).Num(), 1);
}

TEST_F(QPlayerControllerDeathTest, GivingXPWithoutTheGamesPlayerStateOnlyWarns)
{
    // No clients join; the controller below is spawned bare, without the steps a login would go
    // through.
    StartServer(0);
    AQPlayerController* lonely = ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator,
                                                                              FActorSpawnParameters());
    ASSERT_NE(lonely, nullptr);
    // Cleared explicitly, so the call finds no player state whatever the spawn set up.
    lonely->PlayerState = nullptr;
    lonely->GiveXPAtLocation(10, false, FVector::ZeroVector, 0);
    EXPECT_EQ(m_log.Count("AQPlayerController::GiveXPAtLocation: No player!", "LogQPlayerController", ELogVerbosity::Warning), 1);
}
