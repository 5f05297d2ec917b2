/*
 * Exercises the framework code that holds or carries state: URL options, net ids and their
 * serialised form, replication declarations, player state copies, match time, travel, level script
 * events and the input stack. The first four tests need no world and work on plain values or class
 * default objects. The others use the fixture, where StartWorld has to come before Join because
 * Join talks to the game mode and world that StartWorld creates. After that a test changes one
 * object and reads the result back from it or from its neighbours.
 */
#include "GameFrameworkTestClasses.h"

#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "GameFramework/GameplayStatics.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/LevelScriptActor.h"
#include "GameFramework/ReplicationDeclarations.h"

namespace
{
// Target for RemoteEvent: one function without parameters and one with. Each leaves its mark in a
// field, so a test can tell whether the body really ran and not just what RemoteEvent returned.
class ATestLevelScript : public ALevelScriptActor
{
    DECLARE_CLASS(ATestLevelScript, ALevelScriptActor)
public:
    using ALevelScriptActor::ALevelScriptActor;
    static void DeclareReflection(FClassBuilder& c)
    {
        // The strings registered here are the names the test passes to RemoteEvent, so renaming
        // one means changing the test too.
        c.Function("OpenTheGates", &ATestLevelScript::OpenTheGates);
        c.Function("SetLevel", &ATestLevelScript::SetLevel);
    }
    void OpenTheGates() { ++m_gatesOpened; }
    void SetLevel(int32 level) { m_level = level; }
    int32 m_gatesOpened = 0;
    int32 m_level = 0;
};
}

IMPLEMENT_CLASS(ATestLevelScript, "/Script/EngineTests", CLASS_None)

// ---------------------------------------------------------------------------------------------
// URL options

TEST(GameplayStaticsOptionsTest, ParsesOptionStrings)
{
    struct Case
    {
        const char* options;
        const char* key;
        const char* value;
        bool has;
    };
    // Keys match in any case ("team" finds "Team") but only as a whole, so "Nam" does not find
    // "Name". Just the first '=' splits key from value, hence "?Url=a=b" gives "a=b". The has
    // column is needed because ParseOption returns the same empty text for "?bAllocate", which is
    // present, and for a key that is absent.
    const Case cases[] = {
        {"?Name=Bob?Team=2", "Name", "Bob", true},
        {"?Name=Bob?Team=2", "team", "2", true},
        {"?bAllocate?Name=Bob", "bAllocate", "", true},
        {"?bAllocate=0", "BALLOCATE", "0", true},
        {"?Name=Bob", "Nam", "", false},
        {"", "Name", "", false},
        {"Name=Bob", "Name", "", false},  // options start with '?'
        {"?Url=a=b", "Url", "a=b", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(UGameplayStatics::ParseOption(c.options, c.key), c.value) << c.options << " " << c.key;
        EXPECT_EQ(UGameplayStatics::HasOption(c.options, c.key), c.has) << c.options << " " << c.key;
    }
    // The last argument is the fallback: 4 comes back both when the value is not a number and when
    // the key is missing.
    EXPECT_EQ(UGameplayStatics::GetIntOption("?MaxPlayers=12", "MaxPlayers", 4), 12);
    EXPECT_EQ(UGameplayStatics::GetIntOption("?MaxPlayers=lots", "MaxPlayers", 4), 4);
    EXPECT_EQ(UGameplayStatics::GetIntOption("?Other=1", "MaxPlayers", 4), 4);
}

// ---------------------------------------------------------------------------------------------
// unique net ids

TEST(UniqueNetIdTest, ComparesByValueAndPrints)
{
    // a and b wrap two separate allocations with the same text, so they can be equal only if the
    // contents are compared and not the pointers.
    const FUniqueNetIdRepl a(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString("7656119")));
    const FUniqueNetIdRepl b(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString("7656119")));
    const FUniqueNetIdRepl c(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString("other")));
    const FUniqueNetIdRepl none;
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, none);
    EXPECT_EQ(none, FUniqueNetIdRepl());
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.ToString(), "INVALID");
    EXPECT_EQ(a.ToString(), "7656119");
    // Ids that compare equal must hash alike, or a hashed container could miss an entry that is
    // there.
    EXPECT_EQ(GetTypeHash(a), GetTypeHash(b));
    // A wrapper around a real object is still invalid when the id's text is empty: having a
    // pointer is not enough.
    EXPECT_FALSE(FUniqueNetIdRepl(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(""))).IsValid());
}

TEST(UniqueNetIdTest, SurvivesTheWireAndRefusesBadSizes)
{
    for (const char* text : {"steam:12345", ""})
    {
        // The empty text stands for a wrapper with no id in it, not for an id whose text is empty.
        FUniqueNetIdRepl out(*text ? TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(text)) : TSharedPtr<const FUniqueNetId>());
        TArray<uint8> bytes;
        FMemoryWriter writer(bytes);
        writer << out;
        // The target starts with another id to show that loading replaces it. In the empty case a
        // reader that left its target alone would keep "stale" and fail the comparison.
        FUniqueNetIdRepl in(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString("stale")));
        FMemoryReader reader(bytes);
        reader << in;
        EXPECT_FALSE(reader.IsError());
        EXPECT_EQ(in, out) << text;
    }
    // Just the size is written, with no text behind it. A negative size and one far beyond the
    // data must both put the reader in its error state and leave the id invalid.
    for (int32 badSize : {-1, 4096})
    {
        TArray<uint8> bytes;
        FMemoryWriter writer(bytes);
        writer << badSize;
        FUniqueNetIdRepl in;
        FMemoryReader reader(bytes);
        reader << in;
        EXPECT_TRUE(reader.IsError()) << badSize;
        EXPECT_FALSE(in.IsValid());
    }
}

// ---------------------------------------------------------------------------------------------
// replication declarations

TEST(ReplicationDeclarationTest, FrameworkClassesDeclareTheirReplicatedProperties)
{
    struct Case
    {
        AActor* object;
        const char* property;
        ELifetimeCondition condition;
    };
    // The declarations belong to the class and not to a spawned actor, so default objects are
    // enough and no world is built.
    AGameState* gameState = AGameState::StaticClass()->GetDefaultObject<AGameState>();
    APlayerState* playerState = APlayerState::StaticClass()->GetDefaultObject<APlayerState>();
    APawn* pawn = APawn::StaticClass()->GetDefaultObject<APawn>();
    APlayerController* pc = APlayerController::StaticClass()->GetDefaultObject<APlayerController>();
    const Case cases[] = {
        {gameState, "MatchState", COND_None},
        {gameState, "ElapsedTime", COND_InitialOnly},
        {gameState, "GameModeClass", COND_InitialOnly},
        {playerState, "PlayerName", COND_None},
        {playerState, "Ping", COND_SkipOwner},
        {playerState, "UniqueId", COND_None},
        {playerState, "StartTime", COND_InitialOnly},
        {pawn, "RemoteViewPitch", COND_SkipOwner},
        {pawn, "Controller", COND_None},
        {pc, "Pawn", COND_None},
    };
    for (const Case& c : cases)
    {
        // The list is filled afresh for each case through the framework class that matches the
        // object; pc has no branch of its own and goes through AController.
        TArray<FLifetimeProperty> props;
        if (AGameState* gs = Cast<AGameState>(c.object)) gs->GetLifetimeReplicatedProps(props);
        else if (APlayerState* ps = Cast<APlayerState>(c.object)) ps->GetLifetimeReplicatedProps(props);
        else if (APawn* p = Cast<APawn>(c.object)) p->GetLifetimeReplicatedProps(props);
        else if (AController* ctrl = Cast<AController>(c.object)) ctrl->GetLifetimeReplicatedProps(props);
        const FLifetimeProperty* found = UE::Net::FindLifetimeProperty(props, FName(c.property));
        // Has to be an ASSERT: the next line dereferences found.
        ASSERT_NE(found, nullptr) << c.property;
        EXPECT_EQ(found->Condition, c.condition) << c.property;
        // Being in the lifetime list and being flagged CPF_Net are separate facts, so a property
        // that has one without the other fails here.
        FProperty* property = c.object->GetClass()->FindPropertyByName(FName(c.property));
        ASSERT_NE(property, nullptr) << c.property;
        EXPECT_TRUE(property->HasAnyPropertyFlags(CPF_Net)) << c.property;
    }
}

// ---------------------------------------------------------------------------------------------
// world-level state

class FrameworkStateTest : public FrameworkTestBase
{
};

// Covers three ways to pass a player's values on: CopyProperties fills an existing object,
// OverrideWith brings over the spectator flag that copying leaves alone, and Duplicate makes a new
// object of the same class.
TEST_F(FrameworkStateTest, PlayerStateCopiesAndOverrides)
{
    StartWorld();
    APlayerController* pc = Join("?Name=Eve", "eve");
    ASSERT_NE(pc, nullptr);
    APlayerState* source = pc->PlayerState;
    source->Score = 31.0f;
    source->Ping = 12;
    source->SavedNetworkAddress = "10.0.0.1";
    source->bIsSpectator = true;
    APlayerState* copy = m_world->SpawnActor<APlayerState>();
    source->CopyProperties(copy);
    EXPECT_EQ(copy->Score, 31.0f);
    EXPECT_EQ(copy->Ping, 12);
    EXPECT_EQ(copy->PlayerId, source->PlayerId);
    EXPECT_EQ(copy->PlayerName, "Eve");
    EXPECT_EQ(copy->SavedNetworkAddress, "10.0.0.1");
    EXPECT_EQ(copy->UniqueId, source->UniqueId);
    // the spectator flags are not copied, they are overridden
    EXPECT_FALSE(copy->bIsSpectator);
    copy->OverrideWith(source);
    EXPECT_TRUE(copy->bIsSpectator);

    APlayerState* duplicate = source->Duplicate();
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->GetClass(), source->GetClass());
    EXPECT_EQ(duplicate->Score, 31.0f);

    source->Reset();
    EXPECT_EQ(source->Score, 0.0f);
}

TEST_F(FrameworkStateTest, GameplayStaticsFindTheFramework)
{
    StartWorld();
    AddStart(FVector::ZeroVector);
    // Player indices follow the join order: first is 0 and second is 1. Indices outside that
    // range, 2 and -1, give null.
    APlayerController* first = Join("", "a");
    APlayerController* second = Join("", "b");
    EXPECT_EQ(UGameplayStatics::GetGameMode(first), m_gameMode);
    EXPECT_EQ(UGameplayStatics::GetGameState(first), m_world->GetGameState());
    EXPECT_EQ(UGameplayStatics::GetPlayerController(m_world, 0), first);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(m_world, 1), second);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(m_world, 2), nullptr);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(m_world, -1), nullptr);
    EXPECT_EQ(UGameplayStatics::GetPlayerPawn(m_world, 1), second->GetPawn());
    EXPECT_EQ(UGameplayStatics::GetGameMode(nullptr), nullptr);
}

TEST_F(FrameworkStateTest, ElapsedTimeCountsOnlyWhileTheMatchRuns)
{
    StartWorld();
    AGameState* gameState = m_world->GetGameState();
    // Twelve ticks of 0.25 s make 3 s. Nobody has joined yet, so they add nothing; the same twelve
    // ticks after Join bring ElapsedTime to 3.
    for (int32 i = 0; i < 12; ++i) m_world->Tick(LEVELTICK_All, 0.25f);
    EXPECT_EQ(gameState->ElapsedTime, 0);
    ASSERT_NE(Join(), nullptr);
    ASSERT_TRUE(gameState->IsMatchInProgress());
    for (int32 i = 0; i < 12; ++i) m_world->Tick(LEVELTICK_All, 0.25f);
    EXPECT_EQ(gameState->ElapsedTime, 3);
    // The tolerance is less than half a tick, so a server time that lagged by one whole 0.25 s
    // tick would fail.
    EXPECT_NEAR(gameState->GetServerWorldTimeSeconds(), m_world->GetTimeSeconds(), 0.11f);
    m_gameMode->EndMatch();
    EXPECT_TRUE(gameState->HasMatchEnded());
    // Another 2 s pass after the end of the match, and the count stays at 3.
    for (int32 i = 0; i < 8; ++i) m_world->Tick(LEVELTICK_All, 0.25f);
    EXPECT_EQ(gameState->ElapsedTime, 3);
}

TEST_F(FrameworkStateTest, ClientTravelIsRecordedAndServerTravelSendsRemotePlayers)
{
    // A dedicated server has no local player, so the joined controller counts as remote and is
    // sent along when the server travels.
    StartWorld(NM_DedicatedServer);
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    EXPECT_FALSE(pc->bHasPendingClientTravel);
    m_gameMode->ProcessServerTravel("/Game/Maps/Next?listen");
    EXPECT_EQ(m_gameMode->GetMatchState(), MatchState::LeavingMap);
    EXPECT_EQ(m_gameMode->PendingServerTravelURL, "/Game/Maps/Next?listen");
    ASSERT_TRUE(pc->bHasPendingClientTravel);
    EXPECT_EQ(pc->PendingClientTravel.URL, "/Game/Maps/Next?listen");
    EXPECT_EQ(pc->PendingClientTravel.TravelType, TRAVEL_Relative);
    EXPECT_FALSE(pc->PendingClientTravel.bSeamless);

    // A second request replaces the pending one completely: the relative, non-seamless travel from
    // the server gives way to an absolute, seamless one.
    pc->ClientTravel("203.0.113.5:7777", TRAVEL_Absolute, true);
    EXPECT_EQ(pc->PendingClientTravel.URL, "203.0.113.5:7777");
    EXPECT_EQ(pc->PendingClientTravel.TravelType, TRAVEL_Absolute);
    EXPECT_TRUE(pc->PendingClientTravel.bSeamless);
}

TEST_F(FrameworkStateTest, LevelScriptRemoteEventCallsAReflectedFunction)
{
    StartWorld();
    ATestLevelScript* script = m_world->SpawnActor<ATestLevelScript>();
    ASSERT_NE(script, nullptr);
    // The return value tells whether a function was called, and the counter shows that it ran
    // once.
    EXPECT_TRUE(script->RemoteEvent(FName("OpenTheGates")));
    EXPECT_EQ(script->m_gatesOpened, 1);
    EXPECT_FALSE(script->RemoteEvent(FName("NoSuchEvent")));
    // an event carries no arguments: a function that wants some is not called
    EXPECT_FALSE(script->RemoteEvent(FName("SetLevel")));
    EXPECT_EQ(script->m_level, 0);
}

TEST_F(FrameworkStateTest, InputStackKeepsOrderWithoutDuplicates)
{
    StartWorld();
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    // a and b keep the default priority, which lies between the -5 of low and the 5 of high.
    UInputComponent* a = NewObject<UInputComponent>(pc);
    UInputComponent* b = NewObject<UInputComponent>(pc);
    UInputComponent* high = NewObject<UInputComponent>(pc);
    UInputComponent* low = NewObject<UInputComponent>(pc);
    high->Priority = 5;
    low->Priority = -5;
    pc->PushInputComponent(a);
    pc->PushInputComponent(high);
    pc->PushInputComponent(b);  // below the higher priority
    pc->PushInputComponent(a);  // pushed again: above its equal b, still below high
    pc->PushInputComponent(low);
    pc->PushInputComponent(nullptr);
    // Lowest to highest, step by step: [a], then [a, high], then [a, b, high]. Pushing a again
    // moves it instead of adding it twice, giving [b, a, high]; low goes to the bottom, and the
    // null push changes nothing.
    const TArray<UInputComponent*> expected = {low, b, a, high};
    EXPECT_EQ(pc->GetInputStack(), expected);
    // Popping reports whether the component was in the stack, so b succeeds once and then fails.
    // Of the four entries, three remain.
    EXPECT_TRUE(pc->PopInputComponent(b));
    EXPECT_FALSE(pc->PopInputComponent(b));
    EXPECT_FALSE(pc->PopInputComponent(nullptr));
    EXPECT_EQ(pc->GetInputStack().Num(), 3);
}
