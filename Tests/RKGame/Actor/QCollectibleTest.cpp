/*
 * Looks up collectible ids in a table of rows and tests the placed actor that shows and unlocks
 * them. An FQCollectible here carries just an id; each query is given the world settings, whose
 * m_levelCollectibles table supplies texts, reward ranges and asset paths. SetUp starts the world
 * first and then hands its settings that table. Meshes arrive through the content streamer, so a
 * test asks, flushes the loading and then looks at the result.
 */
#include "Actor/QCollectible.h"
#include "Actor/QCollectibleActor.h"
#include "Components/StaticMeshComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "DataTables/QCollectiblesDataTableRow.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/StaticMesh.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Actor/WorldActorTestFixture.h"
#include "RKGame/DataTables/RowFixtures.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"

namespace
{
// Both names are row keys in the table SetUp loads. The rows differ where the tests need it: Note
// has an audio path and a constant XP of 100, Photo has no audio and an ASP range that runs
// downward.
const FName Note("Note_01");
const FName Photo("Photo_02");

class QCollectibleTest : public FQWorldActorTest
{
protected:
    void SetUp() override
    {
        // The Note row's mesh reference resolves to this asset, so a flush of the loader has
        // something to find.
        m_content.Write("/Game/Tests/Collectibles/SM_Note", R"({"type": "StaticMesh", "bounds": {"min": [0, 0, 0], "max": [20, 30, 1]}})");
        StartWorld();
        Settings()->m_levelCollectibles = LoadRowFixture("DT_Collectibles.tablesrc");
    }

    static FQCollectible Collectible(FName id)
    {
        FQCollectible collectible;
        collectible.m_uniqueId = id;
        return collectible;
    }

    UQContentStreamer* Streamer() const { return UQEngineGameSingleton::GetContentStreamer(); }

    FScopedGameEngine m_engine;
    FScopedTestContent m_content;
};
}

TEST_F(QCollectibleTest, ARowIsFoundByItsNameAndGivesItsTexts)
{
    FString text = "unchanged";
    EXPECT_TRUE(Collectible(Note).GetDisplayText(Settings(), text));
    EXPECT_EQ(text, "Meet me at the pier.");
    // FName() is the None name, as an unset id would be. The text is reset each round because a
    // failed lookup must leave the caller's string as it was.
    for (const FName missing : {FName("Nobody"), FName()})
    {
        text = "unchanged";
        EXPECT_FALSE(Collectible(missing).GetDisplayText(Settings(), text));
        EXPECT_EQ(text, "unchanged");
        EXPECT_EQ(Collectible(missing).GetAsp(Settings()), 0);
        EXPECT_EQ(Collectible(missing).GetXp(Settings()), 0);
        // A null pointer means there is no row. A row without a path gives a pointer to an empty
        // reference instead, as the audio test shows.
        EXPECT_EQ(Collectible(missing).GetMeshAsync(Settings(), FSimpleDelegate()), nullptr);
    }
    // without a table of the world there is no row
    Settings()->m_levelCollectibles = nullptr;
    EXPECT_FALSE(Collectible(Note).GetDisplayText(Settings(), text));
}

TEST_F(QCollectibleTest, RewardsAreDrawnAfreshInTheRowsRanges)
{
    // the generator's first values after seed 1 are 41, 18467, 6334, 26500
    FMath::RandInit(1);
    // Each draw takes the next generator value, divided by 32767, so the order of these four calls
    // matters. The fraction is cut off, not rounded: 18467 / 32767 is 0.5636, which gives 15.636
    // and so 15.
    EXPECT_EQ(Collectible(Note).GetAsp(Settings()), 10);  // 10 + 0.00125 * 10
    EXPECT_EQ(Collectible(Note).GetAsp(Settings()), 15);  // 10 + 0.5636 * 10
    EXPECT_EQ(Collectible(Photo).GetAsp(Settings()), 26);  // 30 - 0.1933 * 20, downward
    EXPECT_EQ(Collectible(Photo).GetXp(Settings()), 41);   // 5 + 0.8087 * 45

    // Both ends are legal rewards. Photo's ASP runs from 30 down to 10, so the check has to take
    // the second bound as the lower one.
    for (int32 i = 0; i < 500; ++i)
    {
        const int32 asp = Collectible(Photo).GetAsp(Settings());
        const int32 xp = Collectible(Photo).GetXp(Settings());
        EXPECT_TRUE(asp >= 10 && asp <= 30) << asp;
        EXPECT_TRUE(xp >= 5 && xp <= 50) << xp;
        EXPECT_EQ(Collectible(Note).GetXp(Settings()), 100);
    }
    EXPECT_EQ(FQCollectible::DrawReward(7, 7), 7);
}

TEST_F(QCollectibleTest, AssetsAreRequestedOnlyWhenMissingAndNamed)
{
    const int32 before = Streamer()->GetNumActiveRequests();
    // a row without an audio path: a reference to the empty asset, no request
    const TAssetPtr<UQAudioEvent>* noAudio = Collectible(Photo).GetAudioAsync(Settings(), FSimpleDelegate());
    ASSERT_NE(noAudio, nullptr);
    EXPECT_TRUE(noAudio->IsNull());
    EXPECT_FALSE(Collectible(Photo).HasAudio(Settings()));
    EXPECT_TRUE(Collectible(Note).HasAudio(Settings()));
    EXPECT_EQ(Streamer()->GetNumActiveRequests(), before);

    int32 loaded = 0;
    // The collectible is a temporary, yet the returned pointer is read again after the flush, so
    // it must refer to something that outlives the object. The lambda captures loaded by reference
    // and runs during the flush, while loaded is still in scope.
    const TAssetPtr<UStaticMesh>* mesh = Collectible(Note).GetMeshAsync(Settings(), FSimpleDelegate::CreateLambda([&loaded] { ++loaded; }));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Get(), nullptr);
    EXPECT_EQ(Streamer()->GetNumActiveRequests(), before + 1);
    UQContentStreamer::FlushAllAsyncLoading();
    EXPECT_EQ(loaded, 1);
    ASSERT_NE(mesh->Get(), nullptr);
    ASSERT_FALSE(Streamer()->GetFinishedRequests().IsEmpty());
    EXPECT_EQ(Streamer()->GetFinishedRequests().Last().m_debugName, "FQCollectible::GetMeshAsync");

    // loaded now: no new request
    Collectible(Note).GetMeshAsync(Settings(), FSimpleDelegate());
    EXPECT_EQ(Streamer()->GetNumActiveRequests(), before);
}

TEST_F(QCollectibleTest, ThePlacedActorShowsTheTablesMeshUnlessItsOwnWasSet)
{
    // The spawn is deferred so that m_uniqueId is set before FinishSpawning, which is when the
    // actor asks for its row's mesh.
    AQCollectibleActor* fromTable = m_world->SpawnActorDeferred<AQCollectibleActor>(AQCollectibleActor::StaticClass(), FTransform());
    fromTable->m_uniqueId = Note;
    fromTable->FinishSpawning(FTransform());
    EXPECT_EQ(fromTable->GetStaticMeshComponent()->GetStaticMesh(), nullptr);  // still loading
    UQContentStreamer::FlushAllAsyncLoading();
    UStaticMesh* tableMesh = fromTable->GetStaticMeshComponent()->GetStaticMesh();
    ASSERT_NE(tableMesh, nullptr);
    EXPECT_EQ(tableMesh->GetPathName(), "/Game/Tests/Collectibles/SM_Note.SM_Note");
    EXPECT_EQ(fromTable->GetData().m_uniqueId, Note);

    // a placed instance that shows its own mesh keeps it; the table's mesh is loaded already
    UStaticMesh* own = NewObject<UStaticMesh>(GetTransientPackage());
    AQCollectibleActor* custom = m_world->SpawnActorDeferred<AQCollectibleActor>(AQCollectibleActor::StaticClass(), FTransform());
    custom->m_uniqueId = Note;
    // The actor's own mesh has to be in place before FinishSpawning, or the table's mesh would be
    // taken as for the first actor.
    custom->GetStaticMeshComponent()->SetStaticMesh(own);
    custom->FinishSpawning(FTransform());
    EXPECT_EQ(custom->GetStaticMeshComponent()->GetStaticMesh(), own);
}

TEST_F(QCollectibleTest, UnlockingGoesThroughThePlayersAchievementComponent)
{
    AQCollectibleActor* actor = Spawn<AQCollectibleActor>();
    actor->m_uniqueId = Photo;
    actor->UnlockForPlayer(nullptr);
    EXPECT_TRUE(m_log.Contains("AQCollectibleActor::UnlockForPlayer. Player missing.", "LogQAchievements", ELogVerbosity::Error));

    AQPlayerController* player = Spawn<AQPlayerController>();
    ASSERT_NE(player, nullptr);
    // a controller comes with one; this one has lost it
    UQPlayerAchievementComponent* builtIn = player->FindComponentByClass<UQPlayerAchievementComponent>();
    ASSERT_NE(builtIn, nullptr);
    builtIn->DestroyComponent();
    actor->UnlockForPlayer(player);
    EXPECT_TRUE(m_log.Contains("AQCollectibleActor::UnlockForPlayer. Player is missing a achievements component.", "LogQAchievements",
                               ELogVerbosity::Error));

    UQPlayerAchievementComponent* achievements = NewObject<UQPlayerAchievementComponent>(player);
    achievements->RegisterComponent();
    actor->UnlockForPlayer(player);
    EXPECT_TRUE(achievements->HasCollectible(Photo));
    // A second unlock of the same id adds no duplicate: it logs a warning and the list stays at
    // one entry.
    actor->UnlockForPlayer(player);
    EXPECT_EQ(achievements->GetUnlockedCollectibles().Num(), 1);
    EXPECT_TRUE(m_log.Contains("UQPlayerAchievementComponent::UnlockCollectible. Collectible already unlocked: Photo_02", "LogQAchievements", ELogVerbosity::Warning));
}
