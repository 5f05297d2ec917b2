// The controller's dialogue, session and travel calls over the loopback network: the dialogue event
// reaches only loaded dialogue actor classes of the game's content, the level restart only from a
// player with cheats, the fast travel only from a living pawn and not too often, the first loading
// screen close once per player, and a player's message reaches every player's HUD at a player's pace.
#include "PlayerController/QPlayerController.h"

#include "Actor/QLevelScriptActor.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "DialogueSystem/Nodes/QDialogueNodeSelect.h"
#include "DialogueSystem/QDialogueManager.h"
#include "DialogueSystem/QDialogueServerRun.h"
#include "DialogueSystem/QInterface_Dialogue.h"
#include "Engine/Level.h"
#include "GUI/HUD/QHUD.h"
#include "Net/NetConnection.h"
#include "RKGame/DialogueSystem/DialogueTestSupport.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

// Records the events it hears.
class AQSessionTestLevelScript : public AQLevelScriptActor
{
    DECLARE_CLASS(AQSessionTestLevelScript, AQLevelScriptActor)

public:
    using Super::Super;
    // Keeps the quest id and drops the controller: the tests look at how many travels got through
    // and which id came with them, and refused calls must leave this list as it was.
    void OnPlayerFastTravel(const FString& questID, const AQPlayerController* controller) override { m_fastTravels.Add(questID); }
    void FirstTimeLoadingCompleted(AQPlayerController* player) override { ++m_firstLoads; }
    TArray<FString> m_fastTravels;
    int32 m_firstLoads = 0;
};
IMPLEMENT_CLASS(AQSessionTestLevelScript, "/Script/RKGameTests", CLASS_None)

// A dialogue actor of the game's kind: what content classes derive from.
class AQSessionTestDialogueActor : public AActor, public IQInterface_Dialogue
{
    DECLARE_CLASS(AQSessionTestDialogueActor, AActor)

public:
    using Super::Super;
    // Ids are added in order of arrival, and the burst test compares the whole list, so a late or
    // doubled event shows up as well as a missing one.
    void OnDialogueSystemEvent(const FString& id, AQPlayerController* player) override { m_events.Add(id); }
    TArray<FString> m_events;
};
// The class is found as /Script/RKGameTests.QSessionTestDialogueActor, the package plus the class
// name without its A. The content written by the tests names that path as its parent and one
// refusal case sends it, so a renamed class needs those strings changed too.
IMPLEMENT_CLASS(AQSessionTestDialogueActor, "/Script/RKGameTests", CLASS_None)

namespace
{
// True when one message on the controller's HUD has exactly this headline and this text. A missing
// controller or a HUD of another class gives false as well, so a check that something is not shown
// says most beside a check that the same client did show something.
bool HUDShows(const APlayerController* controller, const FString& headLine, const FString& message)
{
    const AQHUD* hud = controller ? Cast<AQHUD>(controller->GetHUD()) : nullptr;
    if (!hud) return false;
    for (const FQHUDTimedMessage& shown : hud->GetTimedMessages())
    {
        if (shown.m_headLine.ToString() == headLine && shown.m_message.ToString() == message) return true;
    }
    return false;
}
}  // namespace

// Holds the same player's controller twice: m_server is the server's instance and m_remote the
// client's. Calls made on m_remote have to cross the network, so the tests tick some frames before
// they look at the server, while settings and cheats are changed on m_server, whose word counts.
class QPlayerControllerSessionTest : public FPawnDamageNetTest
{
protected:
    // Called from the test body and not from SetUp, so that a test can write and load its content
    // classes first. The frames ticked after the start give the client time to join before its
    // controller is looked up.
    void Start()
    {
        StartServer(1);
        TickFrames(5);
        m_server = Cast<AQPlayerController>(ServerControllerOf(0));
        m_remote = Cast<AQPlayerController>(ClientController(0));
        ASSERT_NE(m_server, nullptr);
        ASSERT_NE(m_remote, nullptr);
        m_script = ServerWorld()->SpawnActor<AQSessionTestLevelScript>();
        // Spawning the script does not make it the level's script. It is put into the persistent
        // level's slot by hand, as the place where the fast travel and loading screen calls can
        // find it.
        ServerWorld()->PersistentLevel->LevelScriptActor = m_script;
    }

    AQPlayerController* m_server = nullptr;
    AQPlayerController* m_remote = nullptr;
    AQSessionTestLevelScript* m_script = nullptr;
};

// The cases look at both ends of one call: the actor's list tells whether it was heard, the
// server's log whether it was refused. The two must be opposites, so a call that is dropped
// without a warning fails as surely as one that wrongly gets through.
TEST_F(QPlayerControllerSessionTest, ADialogueEventReachesOnlyLoadedDialogueActorClassesOfTheGame)
{
    FScopedTestContent content;
    content.Write("/Game/Dialogue/DA_Talker", R"({"type":"Class","parent":"/Script/RKGameTests.QSessionTestDialogueActor"})");
    content.Write("/Game/Damage/DT_Quiet", R"({"type":"Class","parent":"/Script/RKGame.QDamageType"})");
    // Written but not loaded here. The class can be found in the content, so a server that loaded
    // what a client names would succeed, and the lookup at the end of the test would then find it.
    content.Write("/Game/Dialogue/DA_Unloaded", R"({"type":"Class","parent":"/Script/RKGameTests.QSessionTestDialogueActor"})");
    const FString talkerPath = "/Game/Dialogue/DA_Talker.DA_Talker_C";
    UClass* talker = LoadClass<AActor>(nullptr, *talkerPath);
    ASSERT_NE(talker, nullptr);
    // Loaded like the talker, so that the refusal of this class rests on its kind and not on its
    // being absent from memory.
    ASSERT_NE(LoadClass<UObject>(nullptr, "/Game/Damage/DT_Quiet.DT_Quiet_C"), nullptr);
    Start();
    AQSessionTestDialogueActor* actor = ServerWorld()->SpawnActor<AQSessionTestDialogueActor>(talker);
    // An actor of the native parent class. The accepted event names the content class derived from
    // it, and the match must not reach up to the parent.
    AQSessionTestDialogueActor* nativeActor = ServerWorld()->SpawnActor<AQSessionTestDialogueActor>();
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(UQDialogueManager::GetDialogueManager(m_server), nullptr);

    struct FCase
    {
        const char* what;
        FString id;
        TArray<FString> classes;
        bool expectHeard;
    };
    // The loop runs up to and including the bound, which gives one reference more than allowed.
    // Each is the path the first case gets accepted with, so the count alone can be the reason for
    // the refusal.
    TArray<FString> tooMany;
    for (int32 i = 0; i <= AQPlayerController::MaxDialogueEventActorClasses; ++i) tooMany.Add(talkerPath);
    // The damage type is sent together with the good talker class, and the talker must still hear
    // nothing: one bad reference refuses the whole call instead of being skipped. The id that is
    // too long is likewise paired with a good class.
    const FCase cases[] = {
        {"a dialogue actor class of the game", "Greet", {talkerPath}, true},
        {"a native class", "Native", {"/Script/RKGameTests.QSessionTestDialogueActor"}, false},
        {"a game class that is no dialogue actor", "Damage", {talkerPath, "/Game/Damage/DT_Quiet.DT_Quiet_C"}, false},
        {"a class nobody loaded", "Unloaded", {"/Game/Dialogue/DA_Unloaded.DA_Unloaded_C"}, false},
        {"too many references", "Many", tooMany, false},
        {"an id too long", FString::ChrN(AQPlayerController::MaxDialogueEventIdLength + 1, 'x'), {talkerPath}, false},
    };
    for (const FCase& c : cases)
    {
        AdvanceSeconds(11.0f);  // past the connection's bound of refusal lines
        actor->m_events.Reset();
        m_log.Clear();
        m_remote->ServerOnDialogueSystemEvent(c.id, c.classes);
        TickFrames(3);
        EXPECT_EQ(actor->m_events.Num(), c.expectHeard ? 1 : 0) << c.what;
        if (c.expectHeard) { EXPECT_EQ(actor->m_events[0], c.id) << c.what; }
        EXPECT_EQ(m_log.Contains("Rejected RPC ServerOnDialogueSystemEvent", "LogQPlayerController", ELogVerbosity::Warning), !c.expectHeard)
            << c.what;
    }
    // an actor of the native parent is not of the content class named
    EXPECT_TRUE(nativeActor->m_events.IsEmpty());
    // the server loaded nothing the client named
    EXPECT_EQ(FindObject<UClass>(nullptr, "/Game/Dialogue/DA_Unloaded.DA_Unloaded_C"), nullptr);
}

// Here the event starts in the client's dialogue manager and not as a bare server call. The
// manager tells the actors of its own world at once and passes the event on to the server only
// where the graph asks for that.
TEST_F(QPlayerControllerSessionTest, ADialogueEventOfAClientsGraphReachesItsOwnActorsAndTheServerForDialogueActorClassesOnly)
{
    FScopedTestContent content;
    content.Write("/Game/Dialogue/DA_Waver", R"({"type":"Class","parent":"/Script/RKGameTests.QSessionTestDialogueActor"})");
    content.Write("/Game/Damage/DT_Loud", R"({"type":"Class","parent":"/Script/RKGame.QDamageType"})");
    const FString waverPath = "/Game/Dialogue/DA_Waver.DA_Waver_C";
    UClass* waver = LoadClass<AActor>(nullptr, *waverPath);
    ASSERT_NE(waver, nullptr);
    ASSERT_NE(LoadClass<UObject>(nullptr, "/Game/Damage/DT_Loud.DT_Loud_C"), nullptr);
    Start();
    AQSessionTestDialogueActor* onServer = ServerWorld()->SpawnActor<AQSessionTestDialogueActor>(waver);
    // Each world gets its actor by a spawn of its own, so the two lists keep apart what the
    // client's manager told and what the server told.
    AQSessionTestDialogueActor* onClient = ClientWorld(0)->SpawnActor<AQSessionTestDialogueActor>(waver);
    ASSERT_NE(onServer, nullptr);
    ASSERT_NE(onClient, nullptr);
    UQDialogueManager* clientManager = UQDialogueManager::GetDialogueManager(m_remote);
    ASSERT_NE(clientManager, nullptr);
    // One usable class, one loaded class of the wrong kind and one path that nothing was written
    // for. The client has to sort the last two out before sending, since the server refuses a call
    // as a whole for a single bad reference.
    const TArray<FStringAssetReference> classes = {FStringAssetReference(waverPath), FStringAssetReference("/Game/Damage/DT_Loud.DT_Loud_C"),
                                                   FStringAssetReference("/Game/Dialogue/DA_Nowhere.DA_Nowhere_C")};

    const struct
    {
        const char* id;
        bool triggerOnServer;
    } cases[] = {{"Here", false}, {"Everywhere", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        AdvanceSeconds(2.0f);
        onServer->m_events.Reset();
        onClient->m_events.Reset();
        m_log.Clear();
        clientManager->TriggerDialogueSystemEvent(m_remote, c.id, classes, c.triggerOnServer);
        // Checked before a frame is ticked, so the event cannot have come back over the network:
        // it was delivered within the trigger call itself.
        ASSERT_EQ(onClient->m_events.Num(), 1) << "the client's own actors at once";
        TickFrames(3);
        EXPECT_EQ(onServer->m_events.Num(), c.triggerOnServer ? 1 : 0);
        // only the dialogue actor class went: the damage type would have had the whole call refused
        EXPECT_FALSE(m_log.Contains("Rejected RPC ServerOnDialogueSystemEvent"));
    }
}

// The server's run is started as the script library starts it beside the player's machine, and the
// player's machine's dialogue on its manager as the server's start call does there.
TEST_F(QPlayerControllerSessionTest, InADialogueTheServerStartedItsOwnRunTellsTheServersActorsAndThePlayersMachineItsOwn)
{
    FScopedTestContent content;
    content.Write("/Game/Dialogue/DA_Nodder", R"({"type":"Class","parent":"/Script/RKGameTests.QSessionTestDialogueActor"})");
    const FString nodderPath = "/Game/Dialogue/DA_Nodder.DA_Nodder_C";
    UClass* nodder = LoadClass<AActor>(nullptr, *nodderPath);
    ASSERT_NE(nodder, nullptr);
    Start();
    AQSessionTestDialogueActor* onServer = ServerWorld()->SpawnActor<AQSessionTestDialogueActor>(nodder);
    AQSessionTestDialogueActor* onClient = ClientWorld(0)->SpawnActor<AQSessionTestDialogueActor>(nodder);
    ASSERT_NE(onServer, nullptr);
    ASSERT_NE(onClient, nullptr);
    // a dialogue that waits on the player's machine
    UQDialogue* dialogue = NewObject<UQDialogue>(CreatePackage(nullptr, "/Game/Tests/SessionDialogue"), UQDialogue::StaticClass(), FName("DLG_Held"));
    // The dialogue is held by local pointers, which do not keep an object from garbage collection.
    // Rooting it keeps it and its nodes alive over the ticks below, and needs the matching
    // RemoveFromRoot at the end.
    dialogue->AddToRoot();
    UQDialogueNodeSelect* start = NewObject<UQDialogueNodeSelect>(dialogue, UQDialogueNodeSelect::StaticClass(), FName("Start"));
    UQTestDialogueCountNode* held = NewObject<UQTestDialogueCountNode>(dialogue, UQTestDialogueCountNode::StaticClass(), FName("Held"));
    // The node does not finish by itself, so both runs are still standing on it when the events
    // are triggered. A dialogue that ran to its end would leave no run to trigger from.
    held->m_holdFinish = true;
    dialogue->AddGraphNode(start);
    dialogue->AddGraphNode(held);
    FQDialogueNodeConnectionsEntry link;
    link.PinName = "Out";
    link.Target = held;
    start->Connections.Add(link);

    FQDialogueContext serverContext;
    serverContext.m_dialogue = dialogue;
    serverContext.m_player = m_server;
    serverContext.m_character1 = onServer;
    ASSERT_TRUE(UQDialogueServerRun::StartForPlayer(m_server, serverContext, "test"));
    UQDialogueServerRun* run = UQDialogueServerRun::Find(m_server);
    ASSERT_NE(run, nullptr);
    FQDialogueContext ownContext;
    ownContext.m_dialogue = dialogue;
    ownContext.m_player = m_remote;
    ownContext.m_character1 = onClient;
    // Marks the client's dialogue as one the server started and runs beside it. This is what the
    // counts below depend on: the client's manager must then keep the event to its own world even
    // where the graph asks for the server.
    ownContext.m_startedByServer = true;
    UQDialogueManager* clientManager = UQDialogueManager::GetDialogueManager(m_remote);
    ASSERT_NE(clientManager, nullptr);
    ASSERT_TRUE(clientManager->StartDialogue(ownContext, "test", false));
    ASSERT_TRUE(clientManager->IsDialogueRunning());
    const TArray<FStringAssetReference> classes = {FStringAssetReference(nodderPath)};

    const struct
    {
        const char* id;
        bool triggerOnServer;
    } cases[] = {{"Here", false}, {"Everywhere", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        AdvanceSeconds(2.0f);
        onServer->m_events.Reset();
        onClient->m_events.Reset();
        // the trigger-event action of both runs of the graph
        run->TriggerDialogueSystemEvent(m_server, c.id, classes, c.triggerOnServer);
        // Both runs trigger the same event. If the client also passed it on, the server's actor
        // would hear it twice in the "Everywhere" case, once from the server's run and once from
        // the client, and the count of 1 would fail.
        clientManager->TriggerDialogueSystemEvent(m_remote, c.id, classes, c.triggerOnServer);
        TickFrames(3);
        EXPECT_EQ(onClient->m_events.Num(), 1) << "the player's machine tells its own actors";
        EXPECT_EQ(onServer->m_events.Num(), c.triggerOnServer ? 1 : 0) << "the server's actors once, from its own run";
    }
    dialogue->RemoveFromRoot();
}

TEST_F(QPlayerControllerSessionTest, ADialogueEventBurstIsCutAtAPlayersPace)
{
    FScopedTestContent content;
    content.Write("/Game/Dialogue/DA_Talker", R"({"type":"Class","parent":"/Script/RKGameTests.QSessionTestDialogueActor"})");
    const FString talkerPath = "/Game/Dialogue/DA_Talker.DA_Talker_C";
    UClass* talker = LoadClass<AActor>(nullptr, *talkerPath);
    ASSERT_NE(talker, nullptr);
    Start();
    AQSessionTestDialogueActor* actor = ServerWorld()->SpawnActor<AQSessionTestDialogueActor>(talker);
    ASSERT_NE(actor, nullptr);
    // Set on the server's controller, where the events are counted. A budget of two makes the
    // third event of the burst the first one over it.
    m_server->m_maxDialogueEventsPerSecond = 2.0f;

    // a burst of a full budget and one more: the last is refused
    for (const char* id : {"One", "Two", "Three"}) m_remote->ServerOnDialogueSystemEvent(id, {talkerPath});
    TickFrames(3);
    // The two events within the budget arrive in the order sent, and the third is missing.
    EXPECT_EQ(actor->m_events, TArray<FString>({"One", "Two"}));
    EXPECT_TRUE(m_log.Contains("sent dialogue events too often", "LogQPlayerController", ELogVerbosity::Warning));

    // the budget refills with time
    AdvanceSeconds(1.0f);
    m_remote->ServerOnDialogueSystemEvent("Later", {talkerPath});
    TickFrames(3);
    // Three entries, not four: the refused "Three" was dropped and not kept back for the time when
    // the budget had refilled.
    ASSERT_EQ(actor->m_events.Num(), 3);
    EXPECT_EQ(actor->m_events[2], "Later");
}

TEST_F(QPlayerControllerSessionTest, TheServerRestartsTheLevelOnlyForAPlayerWithCheats)
{
    Start();
    // refused
    m_remote->RestartLevel();
    TickFrames(2);
    // NextURL is where a world notes the travel it is about to make, so an empty one means that no
    // restart was started. The client's world is checked in the same way, as the client might
    // otherwise have restarted on its own.
    EXPECT_TRUE(ServerWorld()->NextURL.IsEmpty());
    EXPECT_TRUE(m_log.Contains("asked to restart the level without cheats", "LogQPlayerController", ELogVerbosity::Warning));
    // the client never travels by itself
    EXPECT_TRUE(ClientWorld(0)->NextURL.IsEmpty());
    EXPECT_FALSE(m_remote->bHasPendingClientTravel);

    // a player the server allows cheats restarts it for everyone
    m_server->AddCheats(true);
    m_remote->RestartLevel();
    TickFrames(3);
    EXPECT_EQ(ServerWorld()->NextURL, "?Restart");
    // Emptied so that no later tick of this world carries out the restart the test has just asked
    // for.
    ServerWorld()->NextURL.Empty();
}

TEST_F(QPlayerControllerSessionTest, FastTravelReachesTheLevelScriptsFromALivingPawnAtAPlayersPace)
{
    Start();
    m_remote->ServerFastTravel("quest_harbor");
    TickFrames(3);
    ASSERT_EQ(m_script->m_fastTravels.Num(), 1);
    EXPECT_EQ(m_script->m_fastTravels[0], "quest_harbor");

    struct FCase
    {
        const char* what;
        FString questID;
        const char* reason;
    };
    // No time is passed between the cases, so the two bad ids also come too soon after the first
    // travel, and yet their own reasons must be logged. The 129 is one past the longest id
    // allowed, 128, and has to follow a change of MaxFastTravelQuestIdLength.
    const FCase cases[] = {
        {"too soon after the last", "quest_harbor", "asked to fast travel too often"},
        {"an empty id", "", "sent a quest id of 0 bytes"},
        {"an id too long", FString::ChrN(AQPlayerController::MaxFastTravelQuestIdLength + 1, 'q'), "sent a quest id of 129 bytes"},
    };
    for (const FCase& c : cases)
    {
        m_log.Clear();
        m_remote->ServerFastTravel(c.questID);
        TickFrames(3);
        EXPECT_EQ(m_script->m_fastTravels.Num(), 1) << c.what;
        EXPECT_TRUE(m_log.Contains(c.reason, "LogQPlayerController", ELogVerbosity::Warning)) << c.what;
    }
}

TEST_F(QPlayerControllerSessionTest, FastTravelWithoutAPawnIsRefused)
{
    Start();
    // Taken away on the server, whose view of the pawn decides. The assert below makes sure that
    // the pawn is really gone, so that the refusal has the cause the test names.
    m_server->UnPossess();
    TickFrames(3);
    ASSERT_EQ(m_server->GetPawn(), nullptr);
    m_log.Clear();
    m_remote->ServerFastTravel("quest_harbor");
    TickFrames(3);
    EXPECT_TRUE(m_script->m_fastTravels.IsEmpty());
    EXPECT_TRUE(m_log.Contains("without a living pawn", "LogQPlayerController", ELogVerbosity::Warning));
}

TEST_F(QPlayerControllerSessionTest, TheFirstLoadingScreenCloseReachesTheLevelScriptsOncePerPlayer)
{
    Start();
    TArray<bool> serverHeard;
    // The server's delegate is told of each close the client reports, with its flag, while the
    // level script hears of a first time once. Listening to both shows that a repeated report
    // arrived and was held back from the script alone.
    m_server->OnLoadingScreenClosed.AddLambda([&serverHeard](bool wasFirstTime) { serverHeard.Add(wasFirstTime); });
    // not the first time: the delegate and the server, but no level script
    m_remote->TriggerLoadingScreenClosed(false);
    TickFrames(3);
    EXPECT_EQ(m_script->m_firstLoads, 0);
    EXPECT_EQ(serverHeard, TArray<bool>({false}));
    // the first time, and a client that says so again
    m_remote->TriggerLoadingScreenClosed(true);
    m_remote->TriggerLoadingScreenClosed(true);
    TickFrames(3);
    EXPECT_EQ(m_script->m_firstLoads, 1);
    // Three reports give three entries, false, true, true, against a single first load in the
    // script: the second true got to the server but was not passed on.
    EXPECT_EQ(serverHeard, TArray<bool>({false, true, true}));
}

TEST_F(QPlayerControllerSessionTest, APlayersMessageReachesEveryPlayerAtAPlayersPace)
{
    Start();
    const int32 second = AddClient();
    TickFrames(5);
    m_remote->SendMessage("meet at the gate");
    TickFrames(3);
    const FString headLine = FString::Printf("Message from %s:", *m_server->PlayerState->PlayerName);
    for (int32 client : {0, second})
    {
        EXPECT_TRUE(HUDShows(ClientController(client), headLine, "meet at the gate")) << client;
    }
    // a burst is cut
    m_log.Clear();
    // Sent a few frames after the first message, well inside the pace allowed to a player. The
    // headline is the same as before, so the text alone tells the two messages apart.
    m_remote->SendMessage("spam");
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("sent messages too often", "LogQPlayerController", ELogVerbosity::Warning));
    EXPECT_FALSE(HUDShows(ClientController(second), headLine, "spam"));

    // without a player state nothing is shown
    AdvanceSeconds(3.0f);
    APlayerState* playerState = m_server->PlayerState;
    m_server->PlayerState = nullptr;
    // Called directly on the server so that it runs while the player state is taken out; a call
    // over the network would run in a later tick. The state is put back before the next frames,
    // which need a complete controller.
    m_server->ServerSendMessage_Implementation("nobody");
    m_server->PlayerState = playerState;
    TickFrames(3);
    EXPECT_FALSE(HUDShows(ClientController(second), headLine, "nobody"));
}

// A message reaches every screen: control characters go, a long one is cut at a whole character,
// one with nothing printable shows nothing.
TEST_F(QPlayerControllerSessionTest, APlayersMessageShowsOneLineOfPrintableTextOfBoundedLength)
{
    Start();
    const int32 second = AddClient();
    TickFrames(5);
    // Raised far above what the cases send, so that a message that does not show was stopped by
    // its text and not by the pace.
    m_server->m_maxPlayerMessagesPerSecond = 100.0f;
    const FString headLine = FString::Printf("Message from %s:", *m_server->PlayerState->PlayerName);
    // The 255 one-byte letters put the two-byte character on bytes 256 and 257. A cut after 256
    // bytes would leave half a character, so the expected text ends with the letters, at 255.
    std::string longText(255, 'a');
    longText += "\xC3\xA9";  // a two-byte character across the bound
    longText += std::string(100, 'b');
    // In the first case the line break and the escape character go, and the printable rest of the
    // sequence, "[2J", stays. The last case holds nothing but control characters, 0x7f among them,
    // so no text is left to show.
    struct FCase
    {
        std::string sent;
        std::string shown;  // empty: nothing shown
    } cases[] = {
        {"line\none\x1b[2J", "lineone[2J"},
        {longText, std::string(255, 'a')},
        {"\x01\x02\x7f", ""},
    };
    for (const FCase& c : cases)
    {
        AdvanceSeconds(1.0f);
        m_remote->SendMessage(FString(c.sent));
        TickFrames(3);
        if (c.shown.empty())
        {
            EXPECT_FALSE(HUDShows(ClientController(second), headLine, FString(c.sent))) << c.sent;
            continue;
        }
        EXPECT_TRUE(HUDShows(ClientController(second), headLine, FString(c.shown))) << c.sent;
    }
}
