// The player's radio commentator on a client (its own controller): the queue's order by kind and the
// replacing kinds, the try order of stories, the gaps of a kind and of a story, one line at a time
// with the finished report and the 30-second timeout, the radioman's distance and choice, the story
// memory of the character profile, the random comments, and its silence on a dedicated server.
#include "RKGame/Audio/FeedbackTestSupport.h"

#include "Audio/QCommentatorAsset.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Engine/World.h"
#include "PlayerController/QCheatManager.h"
#include "PlayerController/QPlayerController.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "Kismet/QKismetFunctionLibrary.h"

namespace
{
// An event the voice set of AddRadioman() has a line for, VO_Streak, so a direct feedback with
// this name can be heard.
const FName CommentEvent("OnKillStreak");

// Each test gets one client with the gaps and the radio distance at zero, so a test switches on
// only the limit it is about, and a refused item has one possible cause.
class QCommentatorComponentTest : public FFeedbackNetTest
{
protected:
    void SetUp() override
    {
        FFeedbackNetTest::SetUp();
        Start(1);
        ASSERT_NE(ClientPawn(0), nullptr);
        m_commentator = ClientCommentator(0);
        ASSERT_NE(m_commentator, nullptr);
        // no gaps and no distance unless a case asks for them
        m_commentator->m_minDelayWorldStory = 0.0f;
        m_commentator->m_minDelayQuestAdvertisment = 0.0f;
        m_commentator->m_minDelayDirectPlayerFeedback = 0.0f;
        m_commentator->m_minDelayDelayedPlayerFeedback = 0.0f;
        m_commentator->SetDistToUseRadioCommunication(0.0f);
    }
    FVector PawnLocation() const { return ClientPawn(0)->GetActorLocation(); }
    // A radioman of the client's world, offset from the client's pawn, registered with its game state.
    UQPlayVoiceLinesComponent* AddRadioman(const FVector& offset, float lineSeconds = 1.0f)
    {
        UQPlayVoiceLinesComponent* voice = SpawnRadioman(ClientWorld(0), PawnLocation() + offset);
        // Registration goes through the game state, which hands the radioman on to the
        // commentator. The voice set follows with two events of different lines, so a test can
        // tell by the line which item was spoken.
        ClientGameState(0)->RegisterCommentator(voice);
        voice->SetGenericVoiceLineSet(MakeSet({{"OnKillStreak", MakeLine("VO_Streak", lineSeconds)}, {"OnOther", MakeLine("VO_Other", lineSeconds)}}));
        return voice;
    }
    // Makes a story in memory. The sequence may hold null entries, and either list may be empty; a
    // story with both empty serves where only its place in the queue matters.
    UQCommentatorAsset* MakeStory(const char* name, std::initializer_list<UQVoiceLineUnique*> sequence, std::initializer_list<UQVoiceLineUnique*> random)
    {
        UQCommentatorAsset* asset = Keep(NewObject<UQCommentatorAsset>(GetTransientPackage(), UQCommentatorAsset::StaticClass(), FName(name)));
        asset->m_commentSequence = TArray<UQVoiceLineUnique*>(sequence);
        asset->m_randomComments = TArray<UQVoiceLineUnique*>(random);
        return asset;
    }
    // The recorded lines the radioman starts while the clock moves on, in order.
    TArray<UQVoiceLine*> LinesStartedWithin(UQPlayVoiceLinesComponent* voice, float seconds)
    {
        TArray<UQVoiceLine*> started;
        // A line already playing counts as the first entry, so a caller that begins in the middle
        // of a line has to remove it.
        UQVoiceLine* current = voice->GetCurrentVoiceLine();
        if (current) started.Add(current);
        // Looks every 0.05 s, so lines must last longer than that to be seen, and a line counts
        // once however many looks it spans. The same line played again is counted only if a look
        // in between found silence.
        for (float t = 0.0f; t < seconds; t += 0.05f)
        {
            AdvanceSeconds(0.05f);
            UQVoiceLine* now = voice->GetCurrentVoiceLine();
            if (now && now != current) started.Add(now);
            current = now;
        }
        return started;
    }
    // The clock of the client's world, the one GetPlayStartTime() is compared with.
    float Now() const { return ClientWorld(0)->GetTimeSeconds(); }

    UQCommentatorComponent* m_commentator = nullptr;
};

TEST_F(QCommentatorComponentTest, TheQueueKeepsItsKindsInOrderAndTheReplacingKindsKeepOneItem)
{
    m_commentator->SetComponentTickEnabled(false);  // the queue as it was built
    UQCommentatorAsset* a = MakeStory("A", {}, {});
    UQCommentatorAsset* b = MakeStory("B", {}, {});
    UQCommentatorAsset* c = MakeStory("C", {}, {});
    UQCommentatorAsset* d = MakeStory("D", {}, {});
    m_commentator->EnqueueDelayedFeedback(FName("Late1"), nullptr);
    // The first story stays in front and each later one goes in right behind it: A, then A B, then
    // A C B, then A D C B.
    for (UQCommentatorAsset* story : {a, b, c, d}) m_commentator->EnqueueWorldStory(story);
    // NAME_None and -1 stand for values that are not given; here only the kill streak of 4 is set.
    const FQCommentatorPlaybackItem_ContextParams streak(NAME_None, 4, -1, -1);
    m_commentator->EnqueueDirectFeedback(FName("First"), nullptr, false);
    // Takes the place of the waiting First, together with its context and its flag. Quest
    // advertisements replace each other in the same way, while stories and delayed feedback pile
    // up.
    m_commentator->EnqueueDirectFeedback(FName("Second"), &streak, true);
    m_commentator->EnqueueQuestAdvertisment(MakeLine("Quest1", 1.0f));
    UQVoiceLineUnique* quest = MakeLine("Quest2", 1.0f);
    m_commentator->EnqueueQuestAdvertisment(quest);
    m_commentator->EnqueueDelayedFeedback(FName("Late2"), nullptr);

    // A reference to the live queue, so the checks further down see its later content without
    // fetching it again.
    const TArray<FQCommentatorPlaybackItem>& queue = m_commentator->GetPlaybackQueue();
    // Nine items went in besides the first delayed one, ten in all; First and Quest1 were
    // replaced, which leaves four stories, one quest, one direct and two delayed items.
    ASSERT_EQ(queue.Num(), 8);
    const UQCommentatorAsset* storyOrder[] = {a, d, c, b};
    for (int32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(queue[i].m_playbackType, EQCommentatorPlaybackType::WorldStory);
        EXPECT_EQ(queue[i].m_commentatorAsset, storyOrder[i]) << i;
    }
    EXPECT_EQ(queue[4].m_voiceLine, quest);
    EXPECT_EQ(queue[5].m_playbackType, EQCommentatorPlaybackType::DirectPlayerFeedback);
    EXPECT_EQ(queue[5].m_feedbackEventName, FName("Second"));
    EXPECT_EQ(queue[5].m_contextParams, streak);
    EXPECT_TRUE(queue[5].m_ignorePlayerLocation);
    EXPECT_EQ(queue[6].m_feedbackEventName, FName("Late1"));
    EXPECT_EQ(queue[7].m_feedbackEventName, FName("Late2"));

    // a direct feedback while only a delayed one waits: one of each
    m_commentator->SetComponentTickEnabled(true);
    AdvanceSeconds(0.2f);  // no radioman: every item fails and is dropped
    EXPECT_TRUE(m_commentator->GetPlaybackQueue().IsEmpty());
    m_commentator->SetComponentTickEnabled(false);
    m_commentator->EnqueueDelayedFeedback(FName("Late"), nullptr);
    m_commentator->EnqueueDirectFeedback(FName("Now"), nullptr, false);
    // The direct item was queued later but stands in front, and the delayed one is kept: replacing
    // works within one kind only.
    ASSERT_EQ(queue.Num(), 2);
    EXPECT_EQ(queue[0].m_feedbackEventName, FName("Now"));
    EXPECT_EQ(queue[1].m_feedbackEventName, FName("Late"));
}

TEST_F(QCommentatorComponentTest, StoriesQueuedABCDAreTriedBCDA)
{
    UQPlayVoiceLinesComponent* radio = AddRadioman(FVector(5000, 0, 0));
    // Each story holds a single random comment, so the line that plays tells which story was
    // tried.
    UQVoiceLineUnique* lines[] = {MakeLine("LineA", 0.5f), MakeLine("LineB", 0.5f), MakeLine("LineC", 0.5f), MakeLine("LineD", 0.5f)};
    // The tick stays off until all four are queued. Otherwise A could start alone and the order
    // would depend on the frames in between.
    m_commentator->SetComponentTickEnabled(false);
    m_commentator->EnqueueWorldStory(MakeStory("A", {}, {lines[0]}));
    m_commentator->EnqueueWorldStory(MakeStory("B", {}, {lines[1]}));
    m_commentator->EnqueueWorldStory(MakeStory("C", {}, {lines[2]}));
    m_commentator->EnqueueWorldStory(MakeStory("D", {}, {lines[3]}));
    m_commentator->SetComponentTickEnabled(true);
    // The queue holds A D C B and stories are taken from its back, hence B, C, D and A at last.
    // Four lines of 0.5 s take 2 s, and the rest of the 4 s is slack.
    EXPECT_EQ(LinesStartedWithin(radio, 4.0f), (TArray<UQVoiceLine*>{lines[1], lines[2], lines[3], lines[0]}));
    EXPECT_TRUE(m_commentator->GetPlaybackQueue().IsEmpty());
}

TEST_F(QCommentatorComponentTest, ALineOfAKindWaitsForItsKindsGap)
{
    struct FCase
    {
        float m_gap;
        float m_earliestAfterFirst;  // s after the first line started
    };
    // With a gap of 10 s the second line starts 10 to 10.2 s after the first. Without a gap it
    // starts as soon as it is queued, 0.6 s after the first, within the bounds of 0.5 and 0.7.
    for (const FCase c : {FCase{10.0f, 10.0f}, FCase{0.0f, 0.5f}})
    {
        SCOPED_TRACE(c.m_gap);
        UQPlayVoiceLinesComponent* radio = AddRadioman(FVector(5000, 0, 0), 0.5f);
        m_commentator->m_minDelayDirectPlayerFeedback = c.m_gap;
        m_commentator->EnqueueDirectFeedback(CommentEvent, nullptr, false);
        Tick();
        ASSERT_TRUE(radio->IsPlayingVoiceLine());
        const float first = m_commentator->GetPlayStartTime();
        AdvanceSeconds(0.6f);  // the line ended
        ASSERT_FALSE(radio->IsPlayingVoiceLine());
        // Another event of the same kind: the gap belongs to the kind, so a different event does
        // not get round it. The loop that follows gives up 15 s after the first line instead of
        // running on.
        m_commentator->EnqueueDirectFeedback(FName("OnOther"), nullptr, false);
        while (!radio->IsPlayingVoiceLine() && Now() - first < 15.0f) Tick();
        ASSERT_TRUE(radio->IsPlayingVoiceLine());
        const float second = m_commentator->GetPlayStartTime();
        EXPECT_GT(second - first, c.m_earliestAfterFirst);
        EXPECT_LT(second - first, c.m_earliestAfterFirst + 0.2f);
        // Lets the second line of 0.5 s end, then the radioman is unregistered, because the next
        // pass adds its own and must not find this one.
        AdvanceSeconds(1.0f);
        m_commentator->UnregisterRadiomen();
    }
}

TEST_F(QCommentatorComponentTest, OneLineAtATimeAFinishedReportFreesAtOnceAFailedOneOnlyAfterTheTimeout)
{
    // A line of 5 s, so that it is surely still playing when the second item has waited for 1 s.
    UQPlayVoiceLinesComponent* radio = AddRadioman(FVector(5000, 0, 0), 5.0f);
    m_commentator->EnqueueDirectFeedback(CommentEvent, nullptr, false);
    Tick();
    ASSERT_TRUE(m_commentator->IsPlayingComment());
    m_commentator->EnqueueDelayedFeedback(FName("OnOther"), nullptr);
    AdvanceSeconds(1.0f);
    EXPECT_EQ(m_commentator->GetPlaybackQueue().Num(), 1);  // waits while the line plays
    radio->StopCurrentVoiceLine();                           // the line's end is reported
    // Checked without a tick in between: the report itself frees the commentator, and the next
    // tick already starts the waiting item.
    EXPECT_FALSE(m_commentator->IsPlayingComment());
    Tick();
    EXPECT_TRUE(m_commentator->GetPlaybackQueue().IsEmpty());
    EXPECT_EQ(radio->GetCurrentVoiceLine()->GetName(), "VO_Other");
    radio->StopCurrentVoiceLine();

    // an item without an event counts as started: only the timeout frees the commentator, a failed
    // report does not
    m_commentator->EnqueueDirectFeedback(NAME_None, nullptr, false);
    Tick();
    ASSERT_TRUE(m_commentator->IsPlayingComment());
    const float started = m_commentator->GetPlayStartTime();
    EXPECT_FALSE(radio->IsPlayingVoiceLine());
    m_commentator->EnqueueDirectFeedback(CommentEvent, nullptr, false);
    // A report of failure, sent by hand while the silent item holds the commentator. The checks
    // after it show that the item keeps its hold and the queue still waits.
    m_commentator->OnVoiceLineFailed(CommentEvent, nullptr, FName("Filtered"));
    // Half a second short of the 30 s timeout.
    AdvanceSeconds(29.5f);
    EXPECT_TRUE(m_commentator->IsPlayingComment());
    EXPECT_EQ(m_commentator->GetPlaybackQueue().Num(), 1);
    while (radio->GetCurrentVoiceLine() == nullptr && Now() - started < 32.0f) Tick();
    // The start time is now that of the waiting comment, so the difference is how long the silent
    // item blocked it.
    EXPECT_GT(m_commentator->GetPlayStartTime() - started, UQCommentatorComponent::PlayingCommentTimeout);
    EXPECT_EQ(radio->GetCurrentVoiceLine()->GetName(), "VO_Streak");
}

TEST_F(QCommentatorComponentTest, NearTheRadiomanOnlyItemsThatIgnoreThePlayersPlaceAreSpoken)
{
    UQPlayVoiceLinesComponent* radio = AddRadioman(FVector(100, 0, 0));
    m_commentator->SetDistToUseRadioCommunication(1000.0f);
    // Built by hand and played directly, because the call returns the reason for a refusal, while
    // an item from the queue just disappears.
    FQCommentatorPlaybackItem item;
    item.m_playbackType = EQCommentatorPlaybackType::DirectPlayerFeedback;
    item.m_feedbackEventName = CommentEvent;
    EXPECT_EQ(m_commentator->PlayCommentatorFeedback(item, Now()), EQCommentatorPlaybackResult::Error_TooCloseToCommentator);
    m_commentator->EnqueueDirectFeedback(CommentEvent, nullptr, false);
    Tick();
    EXPECT_TRUE(m_commentator->GetPlaybackQueue().IsEmpty());  // dropped, not kept
    EXPECT_FALSE(radio->IsPlayingVoiceLine());
    EXPECT_FALSE(m_commentator->IsPlayingComment());

    // The same event at the same 100 units; only the last argument, which ignores the player's
    // location, differs.
    m_commentator->EnqueueDirectFeedback(CommentEvent, nullptr, true);
    Tick();
    EXPECT_TRUE(radio->IsPlayingVoiceLine());
    EXPECT_TRUE(m_commentator->IsPlayingComment());

    // farther than the distance, a plain item plays too
    radio->StopCurrentVoiceLine();
    // The radioman at 100 units is now beyond the limit of 50, so the item that was refused above
    // is accepted.
    m_commentator->SetDistToUseRadioCommunication(50.0f);
    EXPECT_EQ(m_commentator->PlayCommentatorFeedback(item, Now()), EQCommentatorPlaybackResult::Succeeded);
    // a playing radioman takes nothing more
    EXPECT_EQ(m_commentator->PlayCommentatorFeedback(item, Now()), EQCommentatorPlaybackResult::Error_PlayingVoiceline);
}

TEST_F(QCommentatorComponentTest, OfTwoRadiomenTheNearerSpeaksAndTheZeroPlaceTakesTheFirst)
{
    // Registered first though farther away, so the choice by distance and the choice by order give
    // different answers.
    UQPlayVoiceLinesComponent* far = AddRadioman(FVector(3000, 0, 0));
    UQPlayVoiceLinesComponent* near = AddRadioman(FVector(-1500, 0, 0));
    EXPECT_EQ(m_commentator->GetClosestRadioman(PawnLocation()), near);
    // The zero vector stands for no location: no distances are compared and the first registered
    // radioman is taken.
    EXPECT_EQ(m_commentator->GetClosestRadioman(FVector::ZeroVector), far);
    m_commentator->EnqueueDirectFeedback(CommentEvent, nullptr, false);
    Tick();
    EXPECT_TRUE(near->IsPlayingVoiceLine());
    EXPECT_FALSE(far->IsPlayingVoiceLine());

    // a radioman that is gone is skipped
    near->GetOwner()->Destroy();
    // The test does not unregister the radioman, so the commentator has to pass over the destroyed
    // one itself when it searches.
    near->DestroyComponent();
    EXPECT_EQ(m_commentator->GetClosestRadioman(PawnLocation()), far);
}

TEST_F(QCommentatorComponentTest, AStorysSequencePlaysOncePerCharacterThenItsRandomComments)
{
    UQPlayVoiceLinesComponent* radio = AddRadioman(FVector(5000, 0, 0), 0.5f);
    UQVoiceLineUnique* s1 = MakeLine("Seq1", 0.5f, 101);
    UQVoiceLineUnique* s2 = MakeLine("Seq2", 0.5f, 102);
    UQVoiceLineUnique* s3 = MakeLine("Seq3", 0.5f, 103);
    UQVoiceLineUnique* r1 = MakeLine("Rand1", 0.5f, 201);
    // The null entry between the first two lines has to be skipped without using up a turn. The
    // uids given to the lines are what the profile remembers.
    UQCommentatorAsset* story = MakeStory("Story", {s1, nullptr, s2, s3}, {r1});

    // without the character's profile the first line is chosen every time
    EXPECT_EQ(m_commentator->GetNextVoiceLineFromCommentatorAsset(story), s1);
    EXPECT_EQ(m_commentator->GetNextVoiceLineFromCommentatorAsset(story), s1);

    UQPlayerCharacterPersistenceComponent* persistence = ClientPlayer(0)->m_characterPersistenceComp;
    // From here on there is a profile that records the played lines, so the sequence can move on.
    persistence->ResetProfile(UQCharacterProfileSaveGame::StaticClass());
    TArray<UQVoiceLine*> played;
    for (int32 i = 0; i < 5; ++i)
    {
        // A line that is still playing from the round before would be reported first by
        // LinesStartedWithin(); it is remembered here so that it can be taken out again.
        UQVoiceLine* before = radio->GetCurrentVoiceLine();
        m_commentator->EnqueueWorldStory(story);
        TArray<UQVoiceLine*> started = LinesStartedWithin(radio, 1.6f);  // the line and the story's 1 s gap
        if (before && !started.IsEmpty() && started[0] == before) started.RemoveAt(0);
        ASSERT_EQ(started.Num(), 1) << i;
        played.Add(started[0]);
    }
    // Three rounds use up the sequence, and the two left over both take the only random comment.
    EXPECT_EQ(played, (TArray<UQVoiceLine*>{s1, s2, s3, r1, r1}));
    // every line of a story is remembered, the random comment too (it only ever follows the sequence)
    EXPECT_EQ(persistence->GetCurrentProfileData()->m_saveData.m_playedCommentatorLineUIDs, (TArray<uint32>{101, 102, 103, 201}));
}

TEST_F(QCommentatorComponentTest, RandomCommentsPreferTheLeastPlayedLinesOffTheirReplayDelay)
{
    AddRadioman(FVector(5000, 0, 0));
    UQVoiceLineUnique* l1 = MakeLine("Twice", 0.5f);
    UQVoiceLineUnique* l2 = MakeLine("OnceA", 0.5f);
    UQVoiceLineUnique* l3 = MakeLine("OnceB", 0.5f);
    // With a delay of 60 s, a line played 100 s ago is free again and one played 1 s ago is not.
    for (UQVoiceLineUnique* line : {l1, l2, l3}) line->m_genericVOReplayDelay = 60.0f;
    UQCommentatorAsset* story = MakeStory("Shuffle", {}, {l1, l2, l3});
    AdvanceSeconds(2.0f);  // a line played a second ago has a time of its own (not before 0)
    const float now = Now();
    struct FCase
    {
        const char* m_name;
        float m_l1Played, m_l2Played, m_l3Played;  // last played (l1 twice, the others once)
        TArray<UQVoiceLine*> m_allowed;
    };
    // The delay is weighed before the play count: in the second case the line played twice wins,
    // as the only one free. When no line is free, neither limits the choice, and the line played
    // twice is drawn as well.
    const FCase cases[] = {
        {"all off their delay: the two played once", now - 100.0f, now - 100.0f, now - 100.0f, {l2, l3}},
        {"both played-once lines within it: the other", now - 100.0f, now - 1.0f, now - 1.0f, {l1}},
        {"all within it: any", now - 1.0f, now - 1.0f, now - 1.0f, {l1, l2, l3}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Play counts and times from the case before would otherwise add up.
        for (UQVoiceLineUnique* line : {l1, l2, l3}) line->ResetPlayMemory();
        // Marked twice, the earlier time first, so that the line has two plays and its last one
        // lies at the time the case asks for.
        l1->MarkPlayed(c.m_l1Played - 1.0f);
        l1->MarkPlayed(c.m_l1Played);
        l2->MarkPlayed(c.m_l2Played);
        l3->MarkPlayed(c.m_l3Played);
        TSet<UQVoiceLine*> seen;
        // Sixty draws make it practically certain that each allowed line turns up, and the count
        // after the loop then shows that the choice varies among all of them. Choosing must not
        // count as a play, or the first draw would change the case.
        for (int32 i = 0; i < 60; ++i)
        {
            UQVoiceLine* chosen = m_commentator->GetNextVoiceLineFromCommentatorAsset(story);
            EXPECT_TRUE(c.m_allowed.Contains(chosen));
            seen.Add(chosen);
        }
        EXPECT_EQ(seen.Num(), c.m_allowed.Num());
    }

    // a fully random story without random comments: nothing to say, the item is dropped
    UQCommentatorAsset* empty = MakeStory("Empty", {}, {});
    empty->m_randomPlayStyle = EQCommentatorAssetRandomization::FullRandom;
    FQCommentatorPlaybackItem item;
    item.m_playbackType = EQCommentatorPlaybackType::WorldStory;
    item.m_commentatorAsset = empty;
    EXPECT_EQ(m_commentator->PlayCommentatorFeedback(item, Now()), EQCommentatorPlaybackResult::Error_NoValidEntry);
    EXPECT_FALSE(m_commentator->IsPlayingComment());
}

TEST_F(QCommentatorComponentTest, ARadiomanRegisteredTwiceIsBoundOnceAndSpeaksAsTheRadioman)
{
    UQPlayVoiceLinesComponent* radio = AddRadioman(FVector(5000, 0, 0));
    m_commentator->RegisterRadioman(radio);
    ClientGameState(0)->RegisterCommentator(radio);
    EXPECT_EQ(m_commentator->GetRadiomen(), TArray<UQPlayVoiceLinesComponent*>{radio});
    // A second binding would report every end of a line twice, so the handlers are counted and not
    // only the list of radiomen.
    EXPECT_EQ(radio->OnVoiceLinePlaybackFinished.Num(), 1);
    EXPECT_EQ(radio->OnVoiceLineFailed.Num(), 1);
    EXPECT_EQ(radio->GetGenericVoiceOverCharacterName(), FName("Radioman"));
    m_commentator->UnregisterRadiomen();
    EXPECT_EQ(radio->OnVoiceLinePlaybackFinished.Num(), 0);
    EXPECT_TRUE(m_commentator->GetRadiomen().IsEmpty());
}

TEST_F(QCommentatorComponentTest, TheControllersEntriesReachTheCommentatorAndTheServersAdvertisementTravels)
{
    m_commentator->SetComponentTickEnabled(false);
    AQPlayerController* controller = ClientPlayer(0);
    const FQCommentatorPlaybackItem_ContextParams level(NAME_None, -1, -1, 7);
    controller->EnqueueCommentatorFeedback(static_cast<uint8>(EQCommentatorPlaybackType::DirectPlayerFeedback), FName("Direct"), &level, true);
    controller->EnqueueCommentatorFeedback(static_cast<uint8>(EQCommentatorPlaybackType::DelayedPlayerFeedback), FName("Delayed"), nullptr, true);
    // This entry carries an event name, while a world story needs an asset, so that kind is
    // ignored here, as is the number 200, which is no kind at all. Stories come in through
    // PlayWorldStoryComment() instead.
    controller->EnqueueCommentatorFeedback(static_cast<uint8>(EQCommentatorPlaybackType::WorldStory), FName("Ignored"), nullptr, false);
    controller->EnqueueCommentatorFeedback(200, FName("Ignored"), nullptr, false);
    controller->PlayQuestAdvertismentOnCommentator(nullptr);
    UQKismetFunctionLibrary::PlayWorldStoryComment(controller, MakeStory("Scripted", {}, {}));
    UQKismetFunctionLibrary::PlayWorldStoryComment(nullptr, MakeStory("Lost", {}, {}));
    const TArray<FQCommentatorPlaybackItem>& queue = m_commentator->GetPlaybackQueue();
    // Seven calls leave three items: the two ignored kinds, the null quest line and the story
    // without a controller add nothing and do not crash.
    ASSERT_EQ(queue.Num(), 3);
    EXPECT_EQ(queue[0].m_commentatorAsset->GetName(), "Scripted");
    EXPECT_EQ(queue[1].m_feedbackEventName, FName("Direct"));
    EXPECT_EQ(queue[1].m_contextParams, level);
    EXPECT_TRUE(queue[1].m_ignorePlayerLocation);
    EXPECT_EQ(queue[2].m_feedbackEventName, FName("Delayed"));
    EXPECT_FALSE(queue[2].m_ignorePlayerLocation);  // delayed feedback never ignores the player's place

    // the quest system on the server reaches the owning client's commentator (the line an asset both
    // sides know by its path)
    UQVoiceLineUnique* advert = Keep(NewObject<UQVoiceLineUnique>(CreatePackage(nullptr, "/Game/FeedbackTests/Lines"), UQVoiceLineUnique::StaticClass(),
                                                                  FName("VO_Advert"), RF_Public | RF_Standalone));
    ServerPlayer(0)->ClientPlayQuestAdvertismentOnCommentator(advert);
    // The call travels from the server to the owning client, which takes some frames.
    TickFrames(3);
    ASSERT_EQ(queue.Num(), 4);
    // The advertisement came last but stands between the story and the direct feedback, as the
    // order of kinds demands.
    EXPECT_EQ(queue[1].m_playbackType, EQCommentatorPlaybackType::QuestAdvertisment);
    EXPECT_EQ(queue[1].m_voiceLine, advert);
    EXPECT_TRUE(ServerPlayer(0)->m_commentatorComponent->GetPlaybackQueue().IsEmpty());
}

TEST_F(QCommentatorComponentTest, TheFeedbackCheatsQueueDirectFeedbackWithTheirContext)
{
    m_commentator->SetComponentTickEnabled(false);
    ClientPlayer(0)->AddCheats(true);
    UCheatManager* cheats = ClientPlayer(0)->CheatManager;
    ASSERT_NE(Cast<UQCheatManager>(cheats), nullptr);
    struct FCase
    {
        const char* m_command;
        FQCommentatorPlaybackItem_ContextParams m_params;
    };
    // A context name that is not known, such as Weather, leaves the context empty but still queues
    // the feedback. A number is cut to a whole one, so 7.9 gives level 7.
    const FCase cases[] = {
        {"TestDirectFeedback OnKillStreak", {}},
        {"TestDirectFeedbackContextName OnKillSpecial EnemyName Leader", {FName("Leader"), -1, -1, -1}},
        {"TestDirectFeedbackContextName OnKillSpecial Weather Rain", {}},
        {"TestDirectFeedbackContextNumber OnReachingLevel PlayerLevel 7.9", {NAME_None, -1, -1, 7}},
        {"TestDirectFeedbackContextNumber OnKillStreak KillStreak 4", {NAME_None, 4, -1, -1}},
        {"TestDirectFeedbackContextNumber OnKillStreak MultiKill 3", {NAME_None, -1, 3, -1}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_command);
        EXPECT_TRUE(cheats->ProcessConsoleExec(c.m_command, *GLog, nullptr));
        const TArray<FQCommentatorPlaybackItem>& queue = m_commentator->GetPlaybackQueue();
        // With the tick off nothing leaves the queue between the cases; it still holds one item
        // because each direct feedback replaces the last.
        ASSERT_EQ(queue.Num(), 1);
        EXPECT_EQ(queue[0].m_contextParams, c.m_params);
        EXPECT_FALSE(queue[0].m_ignorePlayerLocation);
    }
}

TEST_F(QCommentatorComponentTest, ADedicatedServerNeverPlaysAComment)
{
    UQCommentatorComponent* serverCommentator = ServerPlayer(0)->m_commentatorComponent;
    UQPlayVoiceLinesComponent* radio = SpawnRadioman(ServerWorld(), ServerPlayerPawn(0)->GetActorLocation() + FVector(5000, 0, 0));
    ServerGameState()->RegisterCommentator(radio);
    radio->SetGenericVoiceLineSet(MakeSet({{"OnKillStreak", MakeLine("VO_ServerStreak", 1.0f)}}));
    // A radioman with a fitting line is registered and the player's location is ignored, so
    // neither a missing line nor the distance can explain the silence.
    serverCommentator->EnqueueDirectFeedback(CommentEvent, nullptr, true);
    AdvanceSeconds(1.0f);
    EXPECT_FALSE(serverCommentator->NeedsLoadForServer());
    // The item is still waiting after 1 s. On a client it would have been played or dropped by
    // then, so the queue was never worked on.
    EXPECT_EQ(serverCommentator->GetPlaybackQueue().Num(), 1);
    EXPECT_FALSE(serverCommentator->IsPlayingComment());
    EXPECT_FALSE(radio->IsPlayingVoiceLine());
}
}
