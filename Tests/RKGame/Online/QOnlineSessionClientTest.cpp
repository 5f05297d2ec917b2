// The matchmaking state machine of the session client over the session directory: its own lobby,
// the server it gets, the lobbies of others it joins or skips, the refusals, every abort and the
// failures from outside. The allocator is the test's (it answers when told) and the map load after
// a travel is the engine's map-loaded event raised by the test: the process test
// (MatchmakingProcessTest) runs the real allocator and the real travel.
#include "RKGame/Online/QOnlineSessionClientTestSupport.h"

#include "Engine/EngineDelegates.h"
#include "Online/OnlineSessionDirectory.h"

// The class is declared in the support header, which several sources may include; its
// implementation belongs in a single source file.
IMPLEMENT_CLASS(UQTestSteppedAllocator, "/Script/RKGameTests", CLASS_Transient)

namespace
{
// The directory, but a join of a lobby of one of these owners fails.
class FJoinRefusingDirectory : public FOnlineSessionDirectory
{
public:
    FJoinRefusingDirectory(const FString& url, std::vector<std::string> refused)
        : FOnlineSessionDirectory(IOnlineSubsystem::Get(), url, 10.0f), m_refused(std::move(refused))
    {
    }
    // Notes the owner of each lobby the client tries, then either passes the join on or refuses
    // it. A refusal gives two signals, the posted SessionIsFull completion and the false return,
    // and the base is not called. The client has to count them as one failure: the test expects as
    // many "Join failed" lines as there are refused owners.
    bool JoinSession(int32 playerNum, FName sessionName, const FOnlineSessionSearchResult& desiredSession) override
    {
        // A result without a valid owner is noted as an empty string, which is refused only if the
        // list holds one.
        const std::string owner = desiredSession.Session.OwningUserId.IsValid() ? desiredSession.Session.OwningUserId->ToString().GetStd() : "";
        m_tried.push_back(owner);
        if (std::find(m_refused.begin(), m_refused.end(), owner) == m_refused.end()) return FOnlineSessionDirectory::JoinSession(playerNum, sessionName, desiredSession);
        PostCompletion([this, sessionName] { TriggerOnJoinSessionCompleteDelegates(sessionName, EOnJoinSessionCompleteResult::SessionIsFull); });
        return false;
    }
    std::vector<std::string> m_refused;
    std::vector<std::string> m_tried;
};

// The texts a client reports when it ends up hosting. The first appears twice because it is also
// sent before the search goes out: a client that still waits for the minimum time has reported it
// once with no search request made.
const char* const StatusOrderOfOwnLobby[] = {"Finding Sessions...",       "Finding Sessions...",     "Creating New Session...", "Requesting server allocation...",
                                             "Updating Session data...", "Acquiring allocated server...", "Travelling to match..."};
}  // namespace

class QOnlineSessionClientTest : public FSessionClientFixture
{
};

TEST_F(QOnlineSessionClientTest, WithoutLobbiesItHostsOneAdvertisesItsServerTravelsThereAndCompletesOnTheMapLoad)
{
    m_client->DoMatchmaking("A", "Sample", "");
    // By this state the lobby stands in the directory, so its first form can be read straight
    // away. SERVER_ID has to be missing until the allocator answers.
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AllocatingServer)) << Dump();
    ASSERT_EQ(m_directory.Sessions().size(), 1u);
    nlohmann::json lobby = m_directory.Sessions()[0];
    EXPECT_EQ(lobby["publicConnections"], 8);
    EXPECT_EQ(lobby["usesPresence"], true);
    EXPECT_EQ(lobby["dedicated"], false);
    EXPECT_EQ(lobby["settings"]["MAPNAME"]["value"], "Sample");
    // The whole entry is compared, so the type has to match as well as the value. Lobby() seeds
    // the lobbies of other players with the same pair.
    EXPECT_EQ(lobby["settings"]["SERVER_TYPE"], (nlohmann::json{{"type", "Int32"}, {"value", 2}}));
    EXPECT_EQ(lobby["settings"]["DEMO_FLAG"]["value"], DemoType());
    EXPECT_TRUE(lobby["settings"].contains("SESSION_KEY"));
    EXPECT_FALSE(lobby["settings"].contains("SERVER_ID"));
    ASSERT_EQ(m_allocator->m_requests.Num(), 1);
    EXPECT_EQ(m_allocator->m_requests[0].m_mapName, "Sample");
    EXPECT_TRUE(m_allocator->m_requests[0].m_serverId.IsEmpty());

    // a server for 4: the lobby says where and how many
    m_allocator->Succeed("127.0.0.1:7777", 4);
    // The allocator's limit of 4 replaces the 8 connections the lobby was created with. Both the
    // limit and the address are read back from the directory, which shows that the update reached
    // it and not just the client's own copy.
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AcquiringServer)) << Dump();
    ASSERT_TRUE(m_directory.WaitFor([&] { return m_directory.Sessions()[0]["settings"].contains("SERVER_ID"); }));
    lobby = m_directory.Sessions()[0];
    EXPECT_EQ(lobby["settings"]["SERVER_ID"]["value"], "127.0.0.1:7777");
    EXPECT_EQ(lobby["publicConnections"], 4);
    EXPECT_FALSE(m_controller->bHasPendingClientTravel) << "not before m_clientTravelDelay";

    // The fixture sets m_clientTravelDelay to 1 s of world time. Frames advance the world by 0.05
    // s, so 1.2 s is about 24 frames and passes the delay with a little to spare.
    PumpSeconds(1.2f);
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::TravellingToMatch);
    ASSERT_TRUE(m_controller->bHasPendingClientTravel);
    EXPECT_EQ(m_controller->PendingClientTravel.URL, "127.0.0.1:7777");
    EXPECT_EQ(m_controller->PendingClientTravel.TravelType, TRAVEL_Absolute);
    EXPECT_TRUE(m_ends.empty());

    // stands in for the engine's load of the server's map after the travel
    FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
    // One end and no more, and it comes with the map load: m_ends was still empty after the travel
    // had been asked for.
    ASSERT_EQ(m_ends, std::vector<std::string>{"ok"});
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Inactive);
    EXPECT_EQ(m_client->m_connectedServerId, "127.0.0.1:7777");
    EXPECT_TRUE(Logged("UQOnlineSessionClient:: Matchmaking completed in"));

    // Taken from the log and not by polling, since WaitForState looks once a frame and would miss
    // a state that is entered and left in between.
    const std::vector<std::string> states = {"Finding Sessions", "Creating Session",    "Allocating Server", "Updating Session",
                                             "Acquiring server", "Travelling to match", "Inactive"};
    EXPECT_EQ(States(), states);
    EXPECT_EQ(m_statuses, std::vector<std::string>(std::begin(StatusOrderOfOwnLobby), std::end(StatusOrderOfOwnLobby)));
}

TEST_F(QOnlineSessionClientTest, ASecondMatchmakingFiveSecondsAfterASearchWaitsTheRestOfTheMinimumTime)
{
    // stands in for a search that started 5 s ago
    m_client->m_matchmakingStartTime = FPlatformTime::Seconds() - 5.0;
    // The minimum time between two searches comes to 15 s here: 5 s have passed and the timer
    // holds the other 10. The start time is in real seconds, but the timer runs on world time, so
    // pumping frames gets through it much faster.
    m_client->DoMatchmaking("A", "Sample", "");
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::WaitingToMatchmake);
    EXPECT_EQ(m_statuses, std::vector<std::string>{"Finding Sessions..."});
    EXPECT_NEAR(m_world->GetTimerManager().GetTimerRemaining(m_client->m_matchmakingWaitTimer), 10.0f, 0.2f);
    // The client reads the clock a moment after the test set the start time, so the rest can come
    // out just below 10 and be logged as 9.9.
    EXPECT_TRUE(Logged("Waiting 9.9") || Logged("Waiting 10.0")) << Dump();
    // 9 s leave the timer running and no search sent; 1.2 s more make 10.2 and pass its end.
    PumpSeconds(9.0f);
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::WaitingToMatchmake);
    EXPECT_EQ(m_directory.Count("POST /sessions/search"), 0);
    PumpSeconds(1.2f);
    ASSERT_TRUE(PumpUntil([&] { return m_directory.Count("POST /sessions/search") == 1; }));
    EXPECT_NE(m_client->GetState(), EQOnlineSessionState::WaitingToMatchmake);
}

TEST_F(QOnlineSessionClientTest, AFullLobbyOneWithoutServerAndItsOwnAreSkippedAndItsOwnIsReplaced)
{
    // its own lobby first, with a server already written in
    IOnlineSessionPtr sessions = m_client->SessionInt;
    ASSERT_TRUE(sessions.IsValid());
    // Built with the client's own session key and map, so the later search finds this lobby among
    // the others and has to recognise it as its own.
    FQLobbySessionSettings own("Sample", EQServerAllocatorType::Steam, m_client->GetSessionKey(), false);
    own.Set(FName("SERVER_ID"), FString("127.0.0.1:7000"), EOnlineDataAdvertisementType::ViaOnlineService);
    bool bCreated = false;
    FDelegateHandle created = sessions->AddOnCreateSessionCompleteDelegate_Handle(FOnCreateSessionCompleteDelegate::CreateLambda([&](FName, bool b) { bCreated = b; }));
    sessions->CreateSession(0, NAME_GameSession, own);
    ASSERT_TRUE(PumpUntil([&] { return bCreated; }));
    // Removed before matchmaking starts, as the client creates a second lobby below and that
    // completion would reach this lambda too.
    sessions->ClearOnCreateSessionCompleteDelegate_Handle(created);
    // Nothing has been seeded yet, so the first entry is the client's own lobby. Its id is kept to
    // check later that exactly this one was deleted.
    const std::string ownId = m_directory.Sessions()[0]["id"];
    m_directory.Seed(Lobby("full", "127.0.0.1:7001", 0), "127.0.0.1:7777");
    m_directory.Seed(Lobby("noserver", ""), "127.0.0.1:7777");

    m_client->DoMatchmaking("A", "Sample", "");
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AllocatingServer)) << Dump();
    EXPECT_TRUE(Logged("Matchmaking_TryJoinLobbySearchResults: Filtering session because it's full (Server:127.0.0.1:7001)"));
    EXPECT_TRUE(Logged("Matchmaking_TryJoinLobbySearchResults: ServerId is not set")) << Dump();
    EXPECT_TRUE(Logged("Matchmaking_TryJoinLobbySearchResults: Filtering session because it's same as currently joined session (Server:127.0.0.1:7000)"));
    EXPECT_TRUE(Logged("Matchmaking_TryJoinLobbySearchResults: No session found. Destroying current session before creating new one"));
    EXPECT_EQ(m_directory.Count("DELETE /sessions/" + ownId), 1);
    // The count goes by the start of the request, so "POST /sessions/search" is included: two
    // creations and one search make 3.
    EXPECT_EQ(m_directory.Count("POST /sessions"), 3) << "its first lobby, the search and the new lobby";
    EXPECT_EQ(std::count(m_statuses.begin(), m_statuses.end(), "Destroying current session..."), 1);
    // Hosting a lobby that names a server is not being connected to it; the id stays empty until a
    // map load completes a matchmaking.
    EXPECT_EQ(m_client->m_connectedServerId, "");
}

TEST_F(QOnlineSessionClientTest, AJoinThatFailsTriesTheNextResultThenHostsOrTravelsToTheOneJoined)
{
    struct FCase
    {
        std::vector<std::string> refused;
        EQOnlineSessionState end;
        std::vector<std::string> tried;
    };
    // The lobby "first" is full and is never tried. With both others refused the client runs out
    // of results and hosts its own; with "second" alone refused it joins "third" and travels to
    // port 7003.
    const FCase cases[] = {
        {{"second", "third"}, EQOnlineSessionState::AllocatingServer, {"second", "third"}},
        {{"second"}, EQOnlineSessionState::TravellingToMatch, {"second", "third"}},
    };
    int32 run = 0;
    for (const FCase& c : cases)
    {
        m_log.Clear();
        m_ends.clear();
        const std::string suffix = std::to_string(run++);
        m_directory.Seed(Lobby("first", "127.0.0.1:7001", 0), "127.0.0.1:7777");
        m_directory.Seed(Lobby("second", "127.0.0.1:7002"), "127.0.0.1:7777");
        m_directory.Seed(Lobby("third", "127.0.0.1:7003"), "127.0.0.1:7777");
        TSharedPtr<FJoinRefusingDirectory> directory = MakeShared<FJoinRefusingDirectory>(FString(m_directory.Url().c_str()), c.refused);
        // The replacement talks to the same peer, so it finds the lobbies seeded above; only its
        // joins behave differently.
        m_client->SessionInt = directory;
        // Puts the last start far in the past, so that the minimum time between searches cannot
        // hold this run in WaitingToMatchmake.
        m_client->m_matchmakingStartTime = -1.0e9;
        m_controller->bHasPendingClientTravel = false;

        m_client->DoMatchmaking("B", "Sample", "");
        ASSERT_TRUE(WaitForState(c.end)) << suffix << Dump();
        EXPECT_EQ(directory->m_tried, c.tried) << suffix;
        EXPECT_EQ(m_log.Count("Join failed trying next search result", "LogQOnline"), static_cast<int32>(c.refused.size())) << suffix;
        if (c.end == EQOnlineSessionState::TravellingToMatch)
        {
            EXPECT_EQ(m_controller->PendingClientTravel.URL, "127.0.0.1:7003") << suffix;
            FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
            EXPECT_EQ(m_ends, std::vector<std::string>{"ok"});
            EXPECT_EQ(m_client->m_connectedServerId, "127.0.0.1:7003");
        }
        else
        {
            // A hosting client would wait for its allocator, so the run is ended by a failure
            // whose text has to come through unchanged after "fail: ".
            m_allocator->Fail("stop here");
            ASSERT_TRUE(WaitForEnd());
            EXPECT_EQ(m_ends, std::vector<std::string>{"fail: stop here"});
        }
        // the next case starts without a lobby of its own and with the old ones gone
        if (directory->GetNamedSession(NAME_GameSession)) directory->DestroySession(NAME_GameSession);
        // The lobby has to be gone from the directory object that holds it before SessionInt is
        // switched back, since the client works through SessionInt alone from then on.
        PumpUntil([&] { return !directory->GetNamedSession(NAME_GameSession); });
        m_client->SessionInt = IOnlineSubsystem::Get()->GetSessionInterface();
        httplib::Client http("127.0.0.1", m_directory.Port());
        // The seeded lobbies belong to other owners, so they are deleted at the peer directly.
        // Left in place, the next run would find two of each and try more joins than its case
        // lists.
        for (const nlohmann::json& held : m_directory.Sessions()) http.Delete(("/sessions/" + held["id"].get<std::string>()).c_str());
        ASSERT_TRUE(m_directory.Sessions().empty());
    }
}

TEST_F(QOnlineSessionClientTest, RefusalsEndAtOnceWithTheirTexts)
{
    struct FCase
    {
        const char* name;
        std::function<void()> arrange;
        const char* serverId;
        const char* text;
        EQOnlineSessionState stateAfter;
    };
    IOnlineSessionPtr real = m_client->SessionInt;
    // The "running" case has to stay last: it leaves a matchmaking in progress, and the resets at
    // the top of the loop do not end one. Its arrange step clears m_ends so that only the second
    // call's refusal is counted.
    const FCase cases[] = {
        {"no service", [&] { m_client->SessionInt.Reset(); }, "", "fail: Online client not initialized", EQOnlineSessionState::Inactive},
        {"no allocator", [&] { m_client->m_serverAllocator = nullptr; }, "", "fail: Server allocator not defined", EQOnlineSessionState::Inactive},
        {"running", [&] { m_client->DoMatchmaking("A", "Sample", ""); m_ends.clear(); }, "", "fail: Matchmaking is already in progress", EQOnlineSessionState::FindingSessions},
    };
    for (const FCase& c : cases)
    {
        // Gives back what the previous case took away, so each case lacks one thing only.
        m_client->SessionInt = real;
        m_client->m_serverAllocator = m_allocator;
        m_client->m_matchmakingStartTime = -1.0e9;  // a refusal counts as a start: no wait between the cases
        m_ends.clear();
        c.arrange();
        m_client->DoMatchmaking("A", "Sample", c.serverId);
        // Checked without pumping a frame: a refusal is reported from within DoMatchmaking.
        ASSERT_EQ(m_ends.size(), 1u) << c.name;
        EXPECT_EQ(m_ends.back(), c.text) << c.name;
        EXPECT_EQ(m_client->GetState(), c.stateAfter) << c.name << ": a refusal leaves a running matchmaking alone";
    }
}

TEST_F(QOnlineSessionClientTest, TheServerItIsOnAlreadyIsRefusedWhateverTheLetterCase)
{
    MatchUpToAllocation();
    m_allocator->Succeed("Host-1.example:7777", 8);
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AcquiringServer));
    // Passes the 1 s travel delay, so the map load that follows finds the client travelling and
    // records the server as the connected one.
    PumpSeconds(1.2f);
    FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
    ASSERT_EQ(m_ends, std::vector<std::string>{"ok"});
    m_ends.clear();

    m_client->m_matchmakingStartTime = -1.0e9;
    // Differs from the recorded "Host-1.example:7777" in letter case alone, and must still be
    // taken for the same server.
    m_client->DoMatchmaking("A", "Sample", "host-1.EXAMPLE:7777");
    ASSERT_EQ(m_ends, std::vector<std::string>{"fail: Try to connect to already connected server. Aborting matchmaking."});
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Inactive);
    // a refusal keeps the lobby it hosts
    EXPECT_TRUE(m_client->m_lobbyHostSettings.IsValid());
    EXPECT_NE(m_client->GetCurrentSession(), nullptr);
}

TEST_F(QOnlineSessionClientTest, EveryStateAbortsAsItCanAndEndsWithMatchmakingAborted)
{
    struct FCase
    {
        const char* name;
        // drives matchmaking to the state, aborts, and lets what is pending finish
        std::function<void()> run;
    };
    // An ASSERT that fails inside a run leaves that lambda only, and the checks in the loop below
    // still follow. Aborting while Inactive is a case as well: it reports the same end although
    // nothing was running.
    const FCase cases[] = {
        {"Inactive", [&] { m_client->AbortMatchmaking(); }},
        {"FindingSessions",
         [&] {
             m_client->DoMatchmaking("A", "Sample", "");
             ASSERT_EQ(m_client->GetState(), EQOnlineSessionState::FindingSessions);
             m_client->AbortMatchmaking();
             // The search is still under way, so the client stays in Aborting and the end comes
             // later, while the loop waits for it.
             EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Aborting);
         }},
        {"CreatingSession",
         [&] {
             m_client->DoMatchmaking("A", "Sample", "");
             ASSERT_TRUE(WaitForState(EQOnlineSessionState::CreatingSession));
             m_client->AbortMatchmaking();
             EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Aborting);
         }},
        {"AllocatingServer, then a server",
         [&] {
             MatchUpToAllocation();
             m_client->AbortMatchmaking();
             EXPECT_TRUE(m_log.Contains("AbortOperations not supported by this allocator.", "LogQOnline", ELogVerbosity::Warning));
             EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Aborting);
             // The allocator cannot be stopped, so the client stays in Aborting until it answers.
             // A server that arrives then must not be used: the expected end is the abort and no
             // lobby may remain.
             m_allocator->Succeed("127.0.0.1:7777", 8);
         }},
        {"AllocatingServer, then none",
         [&] {
             MatchUpToAllocation();
             m_client->AbortMatchmaking();
             // The abort wins over the allocator's own text: the end reads "Matchmaking aborted."
             // and not "no server".
             m_allocator->Fail("no server");
         }},
        {"UpdatingSession",
         [&] {
             MatchUpToAllocation();
             m_allocator->Succeed("127.0.0.1:7777", 8);
             // Succeed moves the client on within the call, so the state is checked before any
             // frame can carry it further to AcquiringServer.
             ASSERT_EQ(m_client->GetState(), EQOnlineSessionState::UpdatingSession);
             m_client->AbortMatchmaking();
         }},
        {"AcquiringServer",
         [&] {
             MatchUpToAllocation();
             m_allocator->Succeed("127.0.0.1:7777", 8);
             ASSERT_TRUE(WaitForState(EQOnlineSessionState::AcquiringServer));
             m_client->AbortMatchmaking();
             // If the delay timer were left running, it would start a travel for a matchmaking
             // that has already ended.
             EXPECT_FALSE(m_world->GetTimerManager().IsTimerActive(m_client->m_travelDelayTimer));
         }},
        {"TravellingToMatch",
         [&] {
             MatchUpToAllocation();
             m_allocator->Succeed("127.0.0.1:7777", 8);
             ASSERT_TRUE(WaitForState(EQOnlineSessionState::TravellingToMatch));
             m_client->AbortMatchmaking();
         }},
        {"WaitingToMatchmake",
         [&] {
             // With 1 s of the 15 s minimum used up, the client has to wait, so the abort finds it
             // with no search sent.
             m_client->m_matchmakingStartTime = FPlatformTime::Seconds() - 1.0;
             m_client->DoMatchmaking("A", "Sample", "");
             ASSERT_EQ(m_client->GetState(), EQOnlineSessionState::WaitingToMatchmake);
             const double before = FPlatformTime::Seconds();
             m_client->AbortMatchmaking();
             EXPECT_GE(m_client->m_matchmakingStartTime, before) << "the next one waits from the abort";
         }},
    };
    for (const FCase& c : cases)
    {
        m_ends.clear();
        m_log.Clear();
        // MatchUpToAllocation expects exactly one request, so those of earlier cases have to go
        // first.
        m_allocator->m_requests.Empty();
        c.run();
        ASSERT_TRUE(WaitForEnd()) << c.name << Dump();
        PumpSeconds(0.3f);
        EXPECT_EQ(m_ends, std::vector<std::string>{"fail: Matchmaking aborted."}) << c.name;
        EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Inactive) << c.name;
        EXPECT_EQ(m_client->GetCurrentSession(), nullptr) << c.name << ": the lobby is gone";
        EXPECT_TRUE(m_directory.WaitFor([&] { return m_directory.Sessions().empty(); })) << c.name;
        // Longer than the 1 s travel delay, so a timer that survived the abort would fire within
        // it and could add a second end.
        PumpSeconds(1.5f);
        EXPECT_EQ(m_ends.size(), 1u) << c.name << ": nothing pending starts a step later";
        // Without this the next case would count its minimum wait from a recent start or abort and
        // stop in WaitingToMatchmake.
        m_client->m_matchmakingStartTime = -1.0e9;
        m_controller->bHasPendingClientTravel = false;
    }
}

TEST_F(QOnlineSessionClientTest, JoiningCannotBeAbortedAndTheJoinGoesOn)
{
    m_directory.Seed(Lobby("other", "127.0.0.1:7005"), "127.0.0.1:7777");
    m_client->DoMatchmaking("B", "Sample", "");
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::JoiningSession)) << Dump();
    // The abort is refused with a log line and changes nothing: the state stays, the join
    // completes and the travel follows, with no end reported on the way.
    m_client->AbortMatchmaking();
    EXPECT_TRUE(Logged("This state cannot be aborted."));
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::JoiningSession);
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::TravellingToMatch));
    EXPECT_EQ(m_controller->PendingClientTravel.URL, "127.0.0.1:7005");
    EXPECT_TRUE(m_ends.empty());
}

TEST_F(QOnlineSessionClientTest, OnlyAPlainHostAndPortOfALobbyIsTravelledTo)
{
    struct FCase
    {
        const char* address;
        bool bTravel;
    };
    // The port has to be all digits from 1 to 65535, so 1 and 65535 pass while 0, 65536, -1 and
    // 12ab do not. The host must not be empty and may hold no slash, space, tab or hash, and
    // nothing may follow the port, be it options or further arguments.
    const FCase cases[] = {
        {"127.0.0.1:7777", true},     {"host-1.example:1", true},  {"h:65535", true},          {"127.0.0.1", false},      {"127.0.0.1:0", false},
        {"127.0.0.1:65536", false},   {"h:77?game=X", false},      {"/Game/Maps/Sample", false}, {"h/x:7777", false},     {"h#a:7777", false},
        {"a b:7777", false},          {":7777", false},            {"h:", false},              {"h:12ab", false},         {"h:-1", false},
        {"h:7777 -exec=x", false},    {"h\t:7777", false},         {"", false},
    };
    for (const FCase& c : cases) EXPECT_EQ(UQOnlineSessionClient::IsTravelAddress(c.address), c.bTravel) << c.address;

    // a lobby that sends its players to a map with options: no travel, a clear end
    m_directory.Seed(Lobby("other", "10.0.0.1:7777?game=/Script/Evil"), "127.0.0.1:7777");
    // The same check seen from a whole run: the lobby is found and joined like others, and its
    // address is turned down before a travel is set on the controller.
    m_client->DoMatchmaking("B", "Sample", "");
    ASSERT_TRUE(WaitForEnd()) << Dump();
    EXPECT_EQ(m_ends, std::vector<std::string>{"fail: Invalid server address in session"});
    EXPECT_FALSE(m_controller->bHasPendingClientTravel);
    EXPECT_EQ(m_client->m_connectedServerId, "");
}

TEST_F(QOnlineSessionClientTest, ALobbyGoneBeforeTheTravelEndsWithATextInsteadOfATravel)
{
    MatchUpToAllocation();
    m_allocator->Succeed("127.0.0.1:7777", 8);
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AcquiringServer));
    // stands in for the lobby ending on the service while the client waits to travel
    m_client->SessionInt->DestroySession(NAME_GameSession);
    // The address is looked up in the lobby when the delay runs out, not kept from the allocation.
    // With the lobby destroyed there is none to find, which gives a different text from an address
    // that is there but malformed.
    PumpSeconds(1.2f);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_ends, std::vector<std::string>{"fail: No server address in session"});
    EXPECT_FALSE(m_controller->bHasPendingClientTravel);
}

TEST_F(QOnlineSessionClientTest, NetworkAndTravelFailuresEndARunningMatchmakingOnly)
{
    FEngineDelegates::OnNetworkFailure.Broadcast(m_world, nullptr, FString("ConnectionLost"), FString("gone"));
    EXPECT_TRUE(m_ends.empty()) << "nothing runs";
    struct FCase
    {
        std::function<void()> raise;
        const char* end;
        const char* warning;
    };
    // The warning is put together from the broadcast's arguments. The null passed after the world
    // in a network failure is printed as NULL before the bracket; a travel failure has no such
    // part.
    const FCase cases[] = {
        {[&] { FEngineDelegates::OnNetworkFailure.Broadcast(m_world, nullptr, FString("ConnectionTimeout"), FString("no answer")); }, "fail: Network failure",
         "Network failure during matchmaking: NULL[ConnectionTimeout]: no answer"},
        {[&] { FEngineDelegates::OnTravelFailure.Broadcast(m_world, FString("ClientTravelFailure"), FString("bad url")); }, "fail: Travel failure",
         "Travel failure during matchmaking: [ClientTravelFailure]: bad url"},
    };
    for (const FCase& c : cases)
    {
        m_ends.clear();
        m_client->m_matchmakingStartTime = -1.0e9;
        MatchUpToAllocation();
        // Emptied after the helper has checked for a single request, so that the second case
        // starts from none again.
        m_allocator->m_requests.Empty();
        m_allocator->Succeed("127.0.0.1:7777", 8);
        ASSERT_TRUE(WaitForState(EQOnlineSessionState::TravellingToMatch));
        c.raise();
        // The end is there as soon as the broadcast returns, with no frame in between. The server
        // stays unrecorded, since the travel to it never reached a map load.
        EXPECT_EQ(m_ends, std::vector<std::string>{c.end});
        EXPECT_TRUE(m_log.Contains(c.warning, "LogQOnline", ELogVerbosity::Warning)) << c.warning;
        EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Inactive);
        EXPECT_EQ(m_client->m_connectedServerId, "");
        EXPECT_FALSE(m_client->m_lobbyHostSettings.IsValid());
        // Clears away the hosted lobby and waits until the directory is empty, as
        // MatchUpToAllocation counts on finding no lobby to join.
        m_client->SessionInt->DestroySession(NAME_GameSession);
        PumpUntil([&] { return m_directory.Sessions().empty(); });
    }
}

TEST_F(QOnlineSessionClientTest, AMatchmakingWithoutAMapEndsWithATextInsteadOfAnEmptyLobby)
{
    // The missing map does not stop the search, which is sent once. The run ends when the client
    // comes to create its own lobby, before a server is asked for.
    m_client->DoMatchmaking("A", "", "");
    ASSERT_TRUE(WaitForEnd()) << Dump();
    EXPECT_EQ(m_ends, std::vector<std::string>{"fail: Create session failed: no map name."});
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Inactive);
    EXPECT_EQ(m_directory.Count("POST /sessions/search"), 1);
    EXPECT_TRUE(m_directory.Sessions().empty()) << "no lobby without a map";
    EXPECT_TRUE(m_allocator->m_requests.IsEmpty());
}
