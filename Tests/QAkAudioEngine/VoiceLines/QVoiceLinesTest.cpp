// The voice-line kinds and the voice-event filter: replay delays, the choice among a random line's
// recordings, the line per player class, event filtering by range and its off switch, and the
// selection self test as the game's automation runs it.
#include "QAkAudioEngine/TestSupport/QAkAudioTestSupport.h"

#include "Automation/AutomationTest.h"
#include "GameFramework/PlayerState.h"
#include "QAkAudioEngineModule.h"
#include "VoiceLines/QVoiceLineCategory.h"
#include "VoiceLines/QVoiceLineEventFilterManager.h"
#include "VoiceLines/QVoiceLineRandom.h"
#include "VoiceLines/QVoiceLineSelfTests.h"

// The class name made here is the one the last test of this file passes to StartTestByName, so the
// two have to be renamed together. The test hands itself to the self test as the place to report
// failures.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FQAkAudioTestVoiceLineSelection, "QAkAudioEngineTests.Audio.VoiceLineSelection", EAutomationTestFlags::ATF_ApplicationMask)
bool FQAkAudioTestVoiceLineSelection::RunTest(const FString&) { return RunVoiceLineSelectionSelfTest(this); }

namespace
{
FName ShootEventName() { return FName("OnAIStartShooting"); }

// ---- recorded lines -------------------------------------------------------------------------

TEST(QVoiceLineUniqueTest, ALineIsOffItsReplayDelayOutsideTheDelayAfterItsLastPlay)
{
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Delay", 1.0f);
    struct FCase
    {
        float delay;
        float playedAt;  // < 0: never played
        float now;
        bool off;
    };
    // The delay blocks a closed interval. With a delay of 10 and a play at 5, the times 5 to 15
    // are blocked, both ends included, while 15.5 and 4 are free.
    const FCase cases[] = {
        {10.0f, -1.0f, 5.0f, true},   // never played
        {0.0f, 5.0f, 6.0f, true},     // no delay
        {10.0f, 5.0f, 5.0f, false},   // at its play
        {10.0f, 5.0f, 15.0f, false},  // at the end of the delay
        {10.0f, 5.0f, 15.5f, true},   // after it
        {10.0f, 5.0f, 4.0f, true},    // before the play (a clock that went back)
        {10.0f, 5.0f, -1.0f, true},   // a negative time
    };
    for (const FCase& c : cases)
    {
        // One line object serves all rows. A row with a negative playedAt skips MarkPlayed, so
        // without this reset it would inherit the play of the row before it.
        line->ResetPlayMemory();
        line->m_genericVOReplayDelay = c.delay;
        if (c.playedAt >= 0.0f) line->MarkPlayed(c.playedAt);
        EXPECT_EQ(line->IsOffReplayDelay(c.now), c.off) << "delay " << c.delay << " played " << c.playedAt << " now " << c.now;
    }
    // The last row above marked a play, so the count of 2 below also shows that the reset clears
    // the count and not just the time. A second play adds to the count but replaces the time.
    line->ResetPlayMemory();
    line->MarkPlayed(2.0f);
    line->MarkPlayed(3.0f);
    EXPECT_EQ(line->GetPlayCount(), 2u);
    EXPECT_FLOAT_EQ(line->GetLastPlayedTime(), 3.0f);
}

TEST(QVoiceLineUniqueTest, TheLengthIsTheLinesOwnElseItsEventsAndTheCategoryIsItsOwn)
{
    UQAudioEvent* event = QAkAudioTest::MakeEvent("Play_VO_Length", 2.5f);
    // An own length of 0 means the line has none, so GetDuration falls back to the event's 2.5.
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Length", 0.0f, event);
    EXPECT_FLOAT_EQ(line->GetDuration(), 2.5f);
    line->m_duration = 1.0f;
    EXPECT_FLOAT_EQ(line->GetDuration(), 1.0f);
    event->m_maxDuration = -1.0f;  // a looping event has no end to wait for
    // With its own length back at 0 the line asks the event again, and the event's negative
    // maximum comes out as 0 rather than -1.
    line->m_duration = 0.0f;
    EXPECT_FLOAT_EQ(line->GetDuration(), 0.0f);

    UQVoiceLineCategory* category = NewObject<UQVoiceLineCategory>();
    line->m_category = category;
    EXPECT_EQ(line->GetLineCategory(), category);
    TArray<UQVoiceLine*> considered;
    // A recorded line needs no component to choose: it returns itself even for null, and it enters
    // itself in the considered list.
    EXPECT_EQ(line->SelectLineToPlay(nullptr, considered), line);
    EXPECT_EQ(considered, TArray<UQVoiceLine*>({line}));
    line->m_category = nullptr;
}

// ---- random lines ---------------------------------------------------------------------------

TEST(QVoiceLineRandomTest, CandidatesAreTheLeastPlayedOffTheirDelayElseEveryLine)
{
    UQVoiceLineUnique* a = QAkAudioTest::MakeLine("VO_CandA", 1.0f);
    UQVoiceLineUnique* b = QAkAudioTest::MakeLine("VO_CandB", 1.0f);
    UQVoiceLineUnique* c = QAkAudioTest::MakeLine("VO_CandC", 1.0f);
    // The null entry stands for an unset slot. GetCandidates skips it and keeps the order of the
    // rest.
    const TArray<UQVoiceLine*> lines = {a, nullptr, b, c};
    EXPECT_EQ(UQVoiceLineRandom::GetCandidates(lines, 0.0f), TArray<UQVoiceLine*>({a, b, c}));

    a->MarkPlayed(0.0f);
    // At time 100 the play count decides: a has one play, b and c have none, so a drops out.
    EXPECT_EQ(UQVoiceLineRandom::GetCandidates(lines, 100.0f), TArray<UQVoiceLine*>({b, c}));

    b->m_genericVOReplayDelay = 30.0f;
    c->m_genericVOReplayDelay = 30.0f;
    // Played at 90 with a delay of 30, b and c are blocked until 120. All three lines now have one
    // play each, so the count no longer tells them apart.
    b->MarkPlayed(90.0f);
    c->MarkPlayed(90.0f);
    // b and c wait, so the only line off its delay is a, though it played as often
    EXPECT_EQ(UQVoiceLineRandom::GetCandidates(lines, 100.0f), TArray<UQVoiceLine*>({a}));
    a->m_genericVOReplayDelay = 30.0f;
    // This blocks a until 125, so at 100 no line is off its delay. The fallback then returns every
    // set line and ignores the counts, as a is included with two plays against one for b and c.
    a->MarkPlayed(95.0f);
    EXPECT_EQ(UQVoiceLineRandom::GetCandidates(lines, 100.0f), TArray<UQVoiceLine*>({a, b, c}));
    EXPECT_TRUE(UQVoiceLineRandom::GetCandidates({}, 0.0f).IsEmpty());
}

TEST(QVoiceLineRandomTest, ARandomLineInsideItselfChoosesNothingInsteadOfLoopingAndItsCategoryIsItsFirstLines)
{
    UQVoiceLineRandom* loop = NewObject<UQVoiceLineRandom>();
    // The line is its own only entry. Both the choice and the category lookup follow entries, so
    // each must notice the cycle and give null instead of recursing without end.
    loop->m_voiceLines = {loop};
    TArray<UQVoiceLine*> considered;
    EXPECT_EQ(loop->SelectLineToPlay(nullptr, considered), nullptr);
    EXPECT_EQ(loop->GetLineCategory(), nullptr);

    UQVoiceLineUnique* first = QAkAudioTest::MakeLine("VO_RandomFirst", 1.0f);
    UQVoiceLineCategory* category = NewObject<UQVoiceLineCategory>();
    first->m_category = category;
    UQVoiceLineRandom* random = NewObject<UQVoiceLineRandom>();
    // Only the first entry has a category, so the random line can have got it from nowhere else.
    random->m_voiceLines = {first, QAkAudioTest::MakeLine("VO_RandomSecond", 1.0f)};
    EXPECT_EQ(random->GetLineCategory(), category);
    first->m_category = nullptr;
}

// ---- one line per player class --------------------------------------------------------------

class QVoiceLinePlayerClassTest : public FQAkAudioNetTest
{
protected:
    // The server has to run before a test spawns its pawns, and the base fixture has to be set up
    // before the server starts. The place of a line in m_lines equals its class index (0
    // Berserker, 1 Speeder, 2 VuroRiz, 3 Support), and the tests below compare by that index.
    void SetUp() override
    {
        FQAkAudioNetTest::SetUp();
        StartServer(0);
        m_line = NewObject<UQVoiceLinePlayerClass>(QAkAudioTest::AssetPackage());
        for (int32 i = 0; i < 4; ++i) m_lines.Add(QAkAudioTest::MakeLine(*FString::Printf("VO_Class%d", i), 1.0f));
        m_line->m_voiceLineBerserker = m_lines[0];
        m_line->m_voiceLineSpeeder = m_lines[1];
        m_line->m_voiceLineVuroRiz = m_lines[2];
        m_line->m_voiceLineSupport = m_lines[3];
    }
    // Drops the considered list, since these tests look only at the line chosen.
    UQVoiceLine* Select(UQPlayVoiceLinesComponent* component)
    {
        TArray<UQVoiceLine*> considered;
        return m_line->SelectLineToPlay(component, considered);
    }

    UQVoiceLinePlayerClass* m_line = nullptr;
    TArray<UQVoiceLineUnique*> m_lines;
};

TEST_F(QVoiceLinePlayerClassTest, ClassNamesGiveTheirIndexAndEveryOtherNameFour)
{
    // Four is one past the last class slot, so an unknown name, None included, leads to an index
    // for which no line exists.
    const TPair<const char*, int32> cases[] = {{"Berserker", 0}, {"Speeder", 1}, {"VuroRiz", 2}, {"Support", 3}, {"Medic", 4}, {"None", 4}};
    for (const auto& c : cases) EXPECT_EQ(UQVoiceLinePlayerClass::PlayerClassIndexFromName(FName(c.Key)), c.Value) << c.Key;
}

TEST_F(QVoiceLinePlayerClassTest, TheOwningPlayerPawnsClassChoosesTheLine)
{
    AQAkTestPlayerPawn* pawn = SpawnReplicated<AQAkTestPlayerPawn>();
    for (int32 classIndex = 0; classIndex < 4; ++classIndex)
    {
        // The class changes on a living pawn between two selections, so it has to be read at each
        // selection and not remembered from the first.
        pawn->m_playerClass = classIndex;
        EXPECT_EQ(Select(pawn->GetPlayVoiceLineComponent()), m_lines[classIndex]) << classIndex;
    }
    pawn->m_playerClass = 4;
    EXPECT_EQ(Select(pawn->GetPlayVoiceLineComponent()), nullptr);
    // Here the class is valid but its slot is empty. The result is null, with no fallback to the
    // line of another class.
    pawn->m_playerClass = 1;
    m_line->m_voiceLineSpeeder = nullptr;
    EXPECT_EQ(Select(pawn->GetPlayVoiceLineComponent()), nullptr);
    EXPECT_EQ(Select(nullptr), nullptr);
    // The length would depend on who speaks, and GetDuration is given no speaker. It therefore
    // answers 0 although the lines still set are 1.0 long.
    EXPECT_FLOAT_EQ(m_line->GetDuration(), 0.0f);
}

TEST_F(QVoiceLinePlayerClassTest, ThePlayerPawnIsFoundThroughControllerPlayerStateAndOwners)
{
    AQAkTestPlayerPawn* pawn = SpawnReplicated<AQAkTestPlayerPawn>();
    pawn->m_playerClass = 3;
    AQAkAudioEnginePlayerController* controller = SpawnReplicated<AQAkAudioEnginePlayerController>();
    // The component asked next sits on the controller, not on the pawn, so the search has to go
    // from the controller to the pawn it possesses.
    controller->Possess(pawn);
    EXPECT_EQ(Select(controller->m_playRadioVoiceLinesComponent), m_lines[3]);

    // an actor owned by the controller asks its owner
    AQAkAudioEnginePawn* radio = SpawnReplicated<AQAkAudioEnginePawn>();
    // This makes the way two steps long: from radio to its owner, the controller, and from there
    // to the possessed pawn with class 3.
    radio->SetOwner(controller);
    EXPECT_EQ(Select(radio->GetPlayVoiceLineComponent()), m_lines[3]);

    // a pawn that is no player pawn, owned by nothing, has none
    radio->SetOwner(nullptr);
    EXPECT_EQ(Select(radio->GetPlayVoiceLineComponent()), nullptr);

    // an owner chain that loops ends
    AQAkAudioEnginePawn* other = SpawnReplicated<AQAkAudioEnginePawn>();
    radio->SetOwner(other);
    // The two pawns now own each other and neither is a player pawn. The walk up the owners must
    // give up and return null instead of circling.
    other->SetOwner(radio);
    EXPECT_EQ(Select(radio->GetPlayVoiceLineComponent()), nullptr);
}

TEST_F(QVoiceLinePlayerClassTest, TheCategoryIsTheFirstSetLinesWhateverTheClass)
{
    UQVoiceLineCategory* speederCategory = NewObject<UQVoiceLineCategory>();
    UQVoiceLineCategory* supportCategory = NewObject<UQVoiceLineCategory>();
    m_lines[1]->m_category = speederCategory;
    m_lines[3]->m_category = supportCategory;
    // The slots are asked in the order of the class indices, so with Berserker empty the Speeder
    // line answers. No component is involved, which is why the class of a speaker plays no part.
    m_line->m_voiceLineBerserker = nullptr;
    EXPECT_EQ(m_line->GetLineCategory(), speederCategory);
    m_line->m_voiceLineSpeeder = nullptr;
    // The VuroRiz line was given no category, so its slot is emptied too before the Support line
    // is expected to answer.
    m_line->m_voiceLineVuroRiz = nullptr;
    EXPECT_EQ(m_line->GetLineCategory(), supportCategory);
    m_line->m_voiceLineSupport = nullptr;
    EXPECT_EQ(m_line->GetLineCategory(), nullptr);
    m_lines[1]->m_category = nullptr;
    m_lines[3]->m_category = nullptr;
}

// ---- the voice-event filter -----------------------------------------------------------------

class QVoiceLineEventFilterTest : public FQAkAudioNetTest
{
protected:
    // Returns a spawned pawn that answers voice events from the given set. NAME_None leaves the
    // component's voice name as it is.
    AQAkAudioEnginePawn* Speaker(const FVector& at, FName voice, UQGenericVoiceLineSet* set)
    {
        AQAkAudioEnginePawn* pawn = SpawnReplicated<AQAkAudioEnginePawn>(at);
        pawn->SetActorLocation(at);
        pawn->GetPlayVoiceLineComponent()->SetGenericVoiceLineSet(set);
        if (!voice.IsNone()) pawn->GetPlayVoiceLineComponent()->SetGenericVoiceOverCharacterName(voice);
        pawn->GetPlayVoiceLineComponent()->SetGenericVoiceLineSet(set);  // naming the voice looked for its own set
        return pawn;
    }
};

TEST_F(QVoiceLineEventFilterTest, AnEventInsideItsFilterRangeAndTimeIsDropped)
{
    StartServer(0);
    struct FCase
    {
        const char* name;
        QE_GenericVoiceEventFilterRanges range;
        // An offset from the first speaker, not a position in the world.
        FVector secondAt;
        FName secondVoice;
        // When true, the first pawn speaks twice, and secondAt and secondVoice are not used.
        bool sameSpeaker;
        bool secondPlays;
    };
    const FName grunt("Grunt");
    const FName brute("Brute");
    const FCase cases[] = {
        {"Global, far away", QEFR_Global, FVector(5000, 0, 0), brute, false, false},
        {"Radius, near", QEFR_Radius, FVector(100, 0, 0), brute, false, false},
        {"Radius, far", QEFR_Radius, FVector(5000, 0, 0), brute, false, true},
        {"Speaker, same voice", QEFR_Speaker, FVector(5000, 0, 0), grunt, false, false},
        {"Speaker, other voice", QEFR_Speaker, FVector(0, 0, 0), brute, false, true},
        {"Pawn, same pawn", QEFR_Pawn, FVector(0, 0, 0), grunt, true, false},
        {"Pawn, other pawn", QEFR_Pawn, FVector(0, 0, 0), grunt, false, true},
    };
    float offset = 0.0f;
    for (const FCase& c : cases)
    {
        offset += 100000.0f;  // every case far from the others
        // The line lasts 0.1 seconds, so it is long over when the event is sent again after the
        // filter time.
        UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Filtered", 0.1f);
        UQGenericVoiceLineSet* set = QAkAudioTest::MakeSet("FilterSet", ShootEventName(), line, 5.0f, c.range);
        // FindEvent returns a const pointer, and the cast lets the test write the radius into the
        // event the pawns will play. A radius of 500 lies between the two distances of the Radius
        // rows, 100 and 5000.
        const_cast<FQVoiceLineEvent*>(set->FindEvent(ShootEventName()))->m_filterRadius = 500.0f;
        AQAkAudioEnginePawn* first = Speaker(FVector(offset, 0, 0), grunt, set);
        AQAkAudioEnginePawn* second = c.sameSpeaker ? first : Speaker(FVector(offset, 0, 0) + c.secondAt, c.secondVoice, set);
        // An ASSERT, because the second event shows nothing about the filter unless the first one
        // really played.
        ASSERT_TRUE(first->PlayVoiceLineEvent(ShootEventName(), nullptr, true, false, QVLAT_None)) << c.name;
        EXPECT_EQ(second->PlayVoiceLineEvent(ShootEventName(), nullptr, true, false, QVLAT_None), c.secondPlays) << c.name;
        AdvanceSeconds(5.1f);  // the filter time has passed
        EXPECT_TRUE(second->PlayVoiceLineEvent(ShootEventName(), nullptr, true, false, QVLAT_None)) << c.name;
        // The event just played starts a filter time of its own. Waiting it out keeps it from
        // dropping the first event of the next case, which matters for the global range, where
        // distance does not separate the cases.
        AdvanceSeconds(5.1f);
    }
}

TEST_F(QVoiceLineEventFilterTest, WithFilteringOffEveryEventPassesAndTheToggleSaysSo)
{
    StartServer(0);
    UQVoiceLineUnique* line = QAkAudioTest::MakeLine("VO_Unfiltered", 0.1f);
    // A global range and 60 seconds would drop the second event wherever its speaker stands, so
    // both events can play only because filtering is off.
    UQGenericVoiceLineSet* set = QAkAudioTest::MakeSet("GlobalSet", ShootEventName(), line, 60.0f, QEFR_Global);
    AQAkAudioEnginePawn* a = Speaker(FVector::ZeroVector, NAME_None, set);
    AQAkAudioEnginePawn* b = Speaker(FVector(3000, 0, 0), NAME_None, set);

    // The toggle takes no world, so its state outlasts this test's server, and the second toggle
    // below also puts it back for later tests. The checks in between are EXPECTs, so a failing one
    // does not keep that toggle from running.
    EXPECT_EQ(UQVoiceLineEventFilterManager::ToggleVoiceLineEventFiltering(), FString("disabled voice line event filtering"));
    EXPECT_TRUE(m_log.Contains("disabled voice line event filtering", "LogQVoiceLineEventFiltering", ELogVerbosity::Log));
    EXPECT_TRUE(a->PlayVoiceLineEvent(ShootEventName(), nullptr, true, false, QVLAT_None));
    EXPECT_TRUE(b->PlayVoiceLineEvent(ShootEventName(), nullptr, true, false, QVLAT_None));

    // what played meanwhile is remembered: filtering again drops both
    EXPECT_EQ(UQVoiceLineEventFilterManager::ToggleVoiceLineEventFiltering(), FString("enabled voice line event filtering"));
    // No time has been advanced since the two plays, so they still lie well within the 60 seconds.
    EXPECT_FALSE(a->PlayVoiceLineEvent(ShootEventName(), nullptr, true, false, QVLAT_None));
    EXPECT_FALSE(b->PlayVoiceLineEvent(ShootEventName(), nullptr, true, false, QVLAT_None));
}

TEST_F(QVoiceLineEventFilterTest, EachWorldHasItsOwnFilter)
{
    StartServer(1);
    UWorld* server = ServerWorld();
    UWorld* client = ClientWorld(0);
    // Asking again for the same world gives the same manager, another world gives another one, and
    // a null world gives null.
    UQVoiceLineEventFilterManager* serverFilter = UQVoiceLineEventFilterManager::Get(server);
    EXPECT_EQ(UQVoiceLineEventFilterManager::Get(server), serverFilter);
    EXPECT_NE(UQVoiceLineEventFilterManager::Get(client), serverFilter);
    EXPECT_EQ(UQVoiceLineEventFilterManager::Get(nullptr), nullptr);
}

// ---- the selection self test ----------------------------------------------------------------

TEST(QVoiceLineSelfTest, RunsGreenThroughTheAutomationFramework)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    // An ASSERT, since the calls below work on the test that is running and mean nothing if none
    // was started.
    ASSERT_TRUE(framework.StartTestByName("FQAkAudioTestVoiceLineSelection"));
    EXPECT_TRUE(framework.ExecuteLatentCommands());
    FAutomationTestExecutionInfo info;
    // StopTest ends the run and fills info, so the outcome can be read only after it.
    EXPECT_TRUE(framework.StopTest(info));
    EXPECT_TRUE(info.bSuccessful);
    EXPECT_EQ(info.Errors, TArray<FString>());
}
}
