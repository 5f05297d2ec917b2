// The session client's set-up (switches, session key, the clean-up after a map load outside
// matchmaking), its two browser searches over the session directory, and the Steam allocator's
// choice among the servers a search found. Where a test hands the allocator a search result list
// itself, it stands in for the platform's answer (the directory already filters by demo type).
#include "RKGame/Online/QOnlineSessionClientTestSupport.h"

#include "Online/OnlineBeaconHostObject.h"
#include "Online/QNimbrelAllocator.h"
#include "Online/QServerAllocationBeaconClient.h"
#include "Online/QSteamServerAllocator.h"
#include "Profile/QRKProfileManager.h"
#include "SaveGame/QPlayerProfileSaveGame.h"

// Exercises the session client in three groups of tests, whose fixtures share one base that
// supplies the client, the world and a session directory. Set-up tests build further clients under
// a swapped command line, browser tests seed the directory and search it, and allocator tests
// replace the client's allocator and either search or hand it a list of results. Refusals arrive
// inside the call, while answers from the directory need the test to pump first. Handlers are
// therefore bound before the call, and a check made without pumping is itself proof that the
// answer was immediate.
class QSessionClientSetupTest : public FSessionClientFixture
{
protected:
    // A second player's machine made under the current command line.
    UQOnlineSessionClient* NewClient()
    {
        UQLocalPlayer* player = NewObject<UQLocalPlayer>();
        // Adding the player is what gives it its session client, and the switches are read at that
        // point. The caller's scoped command line must already be in force.
        player->PlayerAdded(nullptr, 0);
        m_players.push_back(player);
        return player->GetOnlineSessionClient();
    }
    void TearDown() override
    {
        // Removed before the base fixture is torn down, while the engine objects the players rely
        // on still exist.
        for (UQLocalPlayer* player : m_players) player->PlayerRemoved();
        FSessionClientFixture::TearDown();
    }
    std::vector<UQLocalPlayer*> m_players;
};

TEST_F(QSessionClientSetupTest, TheSwitchesChooseTheAllocatorAndTheSessionKey)
{
    struct FCase
    {
        const char* commandLine;
        UClass* allocator;  // none: no allocator
        const char* key;
    };
    // The order of precedence: a local server switch wins even with -STEAM, and without it Nimbrel
    // is the default. -STEAM alone therefore changes nothing; it takes effect once -QNoNimbrel is
    // given as well. The session key does not depend on the allocator, and its value ends at a
    // comma, so "a,b" yields "a".
    const FCase cases[] = {
        {"", UQNimbrelAllocator::StaticClass(), ""},
        {"-QAllocLocalServer=127.0.0.1:7777", UQLocalServerAllocator::StaticClass(), ""},
        {"-qalloclocalserver=127.0.0.1:7777 -STEAM", UQLocalServerAllocator::StaticClass(), ""},
        {"-QNoNimbrel", nullptr, ""},
        {"-QNoNimbrel -STEAM", UQSteamServerAllocator::StaticClass(), ""},
        {"-STEAM", UQNimbrelAllocator::StaticClass(), ""},
        {"-QNoNimbrel -QSessionKey=a,b", nullptr, "a"},
        {"-QSessionKey=playtest -QNoNimbrel", nullptr, "playtest"},
    };
    for (const FCase& c : cases)
    {
        // Scoped to one iteration, so no switch leaks from one case into the next.
        FScopedCommandLine commandLine(c.commandLine);
        UQOnlineSessionClient* client = NewClient();
        ASSERT_NE(client, nullptr) << c.commandLine;
        if (c.allocator)
        {
            ASSERT_NE(client->m_serverAllocator, nullptr) << c.commandLine;
            // Compares the exact class; a subclass of the expected allocator would not pass.
            EXPECT_EQ(client->m_serverAllocator->GetClass(), c.allocator) << c.commandLine;
        }
        else
        {
            EXPECT_EQ(client->m_serverAllocator, nullptr) << c.commandLine;
        }
        EXPECT_EQ(client->GetSessionKey(), c.key) << c.commandLine;
        // Written as an equivalence so that it holds whatever DemoType returns: the text is empty
        // exactly when the demo type is 0.
        EXPECT_EQ(client->m_demoFlagText.IsEmpty(), DemoType() == 0) << c.commandLine;
    }

    // no allocator: every matchmaking is refused
    FScopedCommandLine commandLine("-QNoNimbrel");
    UQOnlineSessionClient* client = NewClient();
    bool bRefused = false;
    client->AddOnMatchmakingCompleteDelegate_Handle(FOnMatchmakingCompleteDelegate::CreateLambda([&](bool b, const FString& error) {
        bRefused = !b && error == "Server allocator not defined";
    }));
    client->DoMatchmaking("A", "Sample", "");
    // Nothing was pumped since DoMatchmaking, so the refusal came inside the call, and the flag is
    // set only by a failure with that exact reason.
    EXPECT_TRUE(bRefused);
}

TEST_F(QSessionClientSetupTest, TheKeyArrivesWithTheProfileAndTheBindingGoesAfterwards)
{
    UQRKProfileManager* profiles = m_engine.Singleton()->GetProfileManager();
    ASSERT_NE(profiles, nullptr);
    // The test depends on starting without a loaded profile; otherwise the client would take its
    // key at creation and never wait for the event.
    ASSERT_FALSE(profiles->IsProfileDataLoaded());
    FScopedCommandLine commandLine("-QNoNimbrel");
    UQOnlineSessionClient* client = NewClient();
    EXPECT_EQ(client->GetSessionKey(), "");

    // stands in for the profile load finishing
    UQPlayerProfileSaveGame* profile = NewObject<UQPlayerProfileSaveGame>(profiles);
    profile->m_onlineSessionKey = "playtest-7";
    // The profile and the loaded flag are in place before the broadcast, because the event carries
    // no arguments and the client has to find the key through the manager.
    profiles->SetPlayerProfile(profile);
    profiles->m_isProfileDataLoaded = true;
    profiles->OnProfileDataLoaded.Broadcast();
    EXPECT_EQ(client->GetSessionKey(), "playtest-7");
    // The same profile object gets a new key and the event fires again. A client still bound would
    // switch to "later"; this one keeps "playtest-7" because it let go of the event after the
    // first time.
    profile->m_onlineSessionKey = "later";
    profiles->OnProfileDataLoaded.Broadcast();
    EXPECT_EQ(client->GetSessionKey(), "playtest-7") << "heard once";

    // a loaded profile gives its key at once
    UQOnlineSessionClient* second = NewClient();
    // No broadcast happens between creating this client and the check, so the key was read from
    // the loaded profile during creation.
    EXPECT_EQ(second->GetSessionKey(), "later");
}

TEST_F(QSessionClientSetupTest, TheAllocationModeStaysWhileMatchmakingRuns)
{
    m_client->DoMatchmaking("A", "Sample", "");
    // Guards the test's premise: DoMatchmaking has returned but not finished, so the mode change
    // below really meets a running matchmaking.
    ASSERT_TRUE(m_client->IsMatchmakingInProgress());
    m_client->SetUseNimbrel(true);
    EXPECT_TRUE(m_log.Contains("Can't change allocation mode during matchmaking", "LogQOnline", ELogVerbosity::Warning));
    // The refused change leaves the very same allocator object in place, not a new one of the same
    // kind.
    EXPECT_EQ(m_client->m_serverAllocator, m_allocator);
}

TEST_F(QSessionClientSetupTest, TheMenuMapLoadedOutsideMatchmakingEndsTheLobbyAndForgetsTheServer)
{
    FQLobbySessionSettings lobby("Sample", EQServerAllocatorType::Steam, FString(), false);
    bool bCreated = false;
    FDelegateHandle created =
        m_client->SessionInt->AddOnCreateSessionCompleteDelegate_Handle(FOnCreateSessionCompleteDelegate::CreateLambda([&](FName, bool b) { bCreated = b; }));
    m_client->SessionInt->CreateSession(0, NAME_GameSession, lobby);
    // Creation completes over the directory, so it has to be pumped for. Without an existing lobby
    // the clean-up below would have nothing to end.
    ASSERT_TRUE(PumpUntil([&] { return bCreated; }));
    // The lambda writes to a local of this test, so it is removed as soon as it has served.
    m_client->SessionInt->ClearOnCreateSessionCompleteDelegate_Handle(created);

    // on a server's map (the world has a host): the lobby stays
    m_client->m_connectedServerId = "127.0.0.1:7777";  // stands in for the last game
    // The client judges the loaded map by the world's URL: a host means it is on a server, no host
    // means the menu. With a host the session survives, but the remembered server id is cleared in
    // both cases.
    m_world->URL.Host = "127.0.0.1";
    FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
    EXPECT_NE(m_client->GetCurrentSession(), nullptr);
    EXPECT_EQ(m_client->m_connectedServerId, "");

    // Set again because the first map load already cleared it; otherwise the check after the
    // second load would prove nothing.
    m_client->m_connectedServerId = "127.0.0.1:7777";
    m_world->URL.Host.Empty();
    FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
    EXPECT_TRUE(Logged("Disconnected from online session. Cleaning up session"));
    EXPECT_EQ(m_client->GetCurrentSession(), nullptr);
    EXPECT_EQ(m_client->m_connectedServerId, "");
    // The local session is gone inside the broadcast, whereas its removal from the directory is a
    // request that takes time, hence the wait.
    EXPECT_TRUE(m_directory.WaitFor([&] { return m_directory.Sessions().empty(); }));
    EXPECT_TRUE(m_ends.empty()) << "no matchmaking ran";
}

// ---------------------------------------------------------------------------------------------
// browser searches

namespace
{
// A directory entry for an empty dedicated server: 8 public slots, all open, and no presence. The
// server id doubles as the owner's name, so entries seeded with different ids stay
// distinguishable.
nlohmann::json Server(const std::string& mapName, const std::string& serverId, int beaconPort, int demoFlag)
{
    // nlohmann turns a brace list into an object only if each element is a pair starting with a
    // string. One entry of another shape would silently make the whole level an array.
    return {{"name", "Game"}, {"owner", serverId}, {"port", 7777}, {"publicConnections", 8}, {"privateConnections", 0}, {"openPublicConnections", 8},
            {"openPrivateConnections", 0}, {"advertised", true}, {"dedicated", true}, {"usesPresence", false},
            {"settings",
             {{"MAPNAME", {{"type", "String"}, {"value", mapName}}},
              {"SERVER_ID", {{"type", "String"}, {"value", serverId}}},
              {"BEACONPORT", {{"type", "Int32"}, {"value", beaconPort}}},
              {"DEMO_FLAG", {{"type", "Int32"}, {"value", demoFlag}}}}}};
}
}  // namespace

// Appends each completion to a list of its own kind, so a duplicate answer or one delivered to the
// wrong event shows up as a wrong count. The shared pointer keeps a search readable after the
// client has released it.
class QSessionBrowserTest : public FSessionClientFixture
{
protected:
    void SetUp() override
    {
        FSessionClientFixture::SetUp();
        m_client->AddOnFindLobbySessionsCompleteDelegate_Handle(FOnFindLobbySessionsCompleteDelegate::CreateLambda(
            [this](bool b, TSharedPtr<FQLobbySessionSearch> search) { m_lobbyAnswers.push_back({b, search}); }));
        m_client->AddOnFindServerSessionsCompleteDelegate_Handle(FOnFindServerSessionsCompleteDelegate::CreateLambda(
            [this](bool b, TSharedPtr<FQServerSessionSearch> search) { m_serverAnswers.push_back({b, search}); }));
    }
    std::vector<std::pair<bool, TSharedPtr<FQLobbySessionSearch>>> m_lobbyAnswers;
    std::vector<std::pair<bool, TSharedPtr<FQServerSessionSearch>>> m_serverAnswers;
};

TEST_F(QSessionBrowserTest, AServerSearchNeedsTheSteamAllocator)
{
    // The casts give the list elements one common pointer type, which the braced list needs. The
    // last entry covers a client with no allocator at all.
    for (UQServerAllocatorBase* allocator : {static_cast<UQServerAllocatorBase*>(NewObject<UQLocalServerAllocator>(m_client)),
                                             static_cast<UQServerAllocatorBase*>(NewObject<UQNimbrelAllocator>(m_client)), static_cast<UQServerAllocatorBase*>(nullptr)})
    {
        m_serverAnswers.clear();
        m_client->m_serverAllocator = allocator;
        m_client->FindServerSessions("Sample", "");
        ASSERT_EQ(m_serverAnswers.size(), 1u) << "answered inside the call";
        EXPECT_FALSE(m_serverAnswers[0].first);
        ASSERT_TRUE(m_serverAnswers[0].second.IsValid());
        // Even a refused search hands over a valid search object, so handlers may read it without
        // a null check; its state tells that it never ran.
        EXPECT_EQ(m_serverAnswers[0].second->SearchState, EOnlineAsyncTaskState::NotStarted);
    }
    EXPECT_EQ(m_log.Count("Server search not supported. Skipping", "LogQOnline", ELogVerbosity::Warning), 3);
    // The refusal comes before any request: three warnings, one for each allocator, and no search
    // seen by the directory.
    EXPECT_EQ(m_directory.Count("POST /sessions/search"), 0);
}

TEST_F(QSessionBrowserTest, AServerSearchFindsTheMapsServersWhateverTheLetterCaseAndNoLobbies)
{
    // Just the first entry qualifies. The second differs by one in demo type, the third in map,
    // and the last is a lobby instead of a server.
    m_directory.Seed(Server("Sample", "dav-1", 7787, DemoType()), "127.0.0.1:7001");
    m_directory.Seed(Server("Sample", "dav-2", 7788, DemoType() + 1), "127.0.0.1:7002");
    m_directory.Seed(Server("Harbor", "dav-3", 7789, DemoType()), "127.0.0.1:7003");
    m_directory.Seed(Lobby("someone", "127.0.0.1:7001"), "127.0.0.1:7777");

    m_client->FindServerSessions("SaMPle", "");
    ASSERT_TRUE(PumpUntil([&] { return !m_serverAnswers.empty(); }));
    ASSERT_TRUE(m_serverAnswers[0].first);
    const TSharedPtr<FQServerSessionSearch> search = m_serverAnswers[0].second;
    FString mapName;
    ASSERT_TRUE(search->QuerySettings.Get(FName("MAPNAME"), mapName));
    // The query carries the map in lower case, "SaMPle" becoming "sample". The comparison goes
    // through the standard string because FString's == ignores letter case and would accept any
    // spelling.
    EXPECT_EQ(mapName.GetStd(), "sample");
    // Starts as true so that the false checked below can only come from the query.
    bool bPresence = true;
    ASSERT_TRUE(search->QuerySettings.Get(SEARCH_PRESENCE, bPresence));
    EXPECT_FALSE(bPresence);
    EXPECT_FALSE(search->QuerySettings.SearchParams.Contains(FName("SESSION_KEY")));
    EXPECT_FALSE(search->QuerySettings.SearchParams.Contains(FName("SERVER_TYPE")));
    EXPECT_TRUE(search->bIsLanQuery);
    ASSERT_EQ(search->SearchResults.Num(), 1) << "another demo type, another map and a lobby are not servers of this map";
    FString serverId;
    search->SearchResults[0].Session.SessionSettings.Get(FName("SERVER_ID"), serverId);
    EXPECT_EQ(serverId, "dav-1");
    EXPECT_TRUE(Logged("UQOnlineSessionClient::Redirect_OnFindServerSessionsComplete bWasSuccessful=1"));

    // the client dropped its own: another search may start
    m_client->FindServerSessions("Sample", "dav-1");
    ASSERT_TRUE(PumpUntil([&] { return m_serverAnswers.size() == 2; }));
    EXPECT_TRUE(m_serverAnswers[1].first);
}

TEST_F(QSessionBrowserTest, ASecondLobbySearchIsRefusedAndTheFirstCompletesWithItsDump)
{
    // The per-session dump checked at the end of this test is written in debug mode.
    m_client->m_bDebugMode = true;
    m_directory.Seed(Lobby("one", "127.0.0.1:7001"), "127.0.0.1:7777");
    m_directory.Seed(Lobby("two", ""), "127.0.0.1:7778");
    m_client->FindLobbySessions("Sample", "");
    m_client->FindLobbySessions("Sample", "");
    // The refusal of the second call overtakes the first search, so answer 0 belongs to the second
    // call and answer 1, after pumping, to the first.
    ASSERT_EQ(m_lobbyAnswers.size(), 1u);
    EXPECT_FALSE(m_lobbyAnswers[0].first);
    EXPECT_TRUE(m_log.Contains("Lobby search is already in progress. Skipping", "LogQOnline", ELogVerbosity::Warning));
    ASSERT_TRUE(PumpUntil([&] { return m_lobbyAnswers.size() == 2; }));
    EXPECT_TRUE(m_lobbyAnswers[1].first);
    EXPECT_EQ(m_lobbyAnswers[1].second->SearchResults.Num(), 2);
    EXPECT_TRUE(Logged("Session #0"));
    EXPECT_TRUE(Logged("Session #1"));
    EXPECT_TRUE(Logged("  MAPNAME -> Sample"));
    // A browser search must not move the client into a matchmaking state.
    EXPECT_FALSE(m_client->IsMatchmakingInProgress());
}

TEST_F(QSessionBrowserTest, EachSearchTakesOnlyItsOwnCompletionAndAnUnstartedLobbySearchAnswersFalse)
{
    // matchmaking's search runs: the platform starts no second one
    m_client->DoMatchmaking("A", "Sample", "");
    // The lobby search has to arrive while matchmaking's own search is still open, or there would
    // be no conflict to test.
    ASSERT_EQ(m_client->GetState(), EQOnlineSessionState::FindingSessions);
    m_client->FindLobbySessions("Sample", "");
    ASSERT_EQ(m_lobbyAnswers.size(), 1u) << "answered at once";
    EXPECT_FALSE(m_lobbyAnswers[0].first);
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::FindingSessions);
    // the platform's refusal arrives too, and is not the matchmaking's answer
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AllocatingServer)) << Dump();
    // Reaching AllocatingServer shows that matchmaking waited for its own result. Had it taken the
    // lobby search's failure as its answer, it would have ended here.
    EXPECT_TRUE(m_ends.empty()) << Dump();
    EXPECT_EQ(m_lobbyAnswers.size(), 1u);

    // a server search under way and a lobby search the platform does not start: each hears its own
    m_client->FindServerSessions("Sample", "");
    // Issued while the server search is open, so the platform's failure for this one and the
    // server search's success are both on their way.
    m_client->FindLobbySessions("Sample", "");
    ASSERT_TRUE(PumpUntil([&] { return m_serverAnswers.size() == 1; }));
    // Extra time for a stray completion to arrive, so that the counts below would catch it.
    PumpSeconds(0.2f);
    EXPECT_TRUE(m_serverAnswers[0].first);
    // Two lobby calls, two answers: one from the search made during FindingSessions and one from
    // the search just above.
    ASSERT_EQ(m_lobbyAnswers.size(), 2u);
    EXPECT_FALSE(m_lobbyAnswers[1].first);
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::AllocatingServer);
}

// ---------------------------------------------------------------------------------------------
// the Steam allocator's choice

class QSteamServerAllocatorTest : public FSessionClientFixture
{
protected:
    void SetUp() override
    {
        FSessionClientFixture::SetUp();
        m_steam = NewObject<UQSteamServerAllocator>(m_client);
        // The allocator searches through this client, so the link is set by hand before anything
        // is allocated.
        m_steam->m_onlineSessionClient = m_client;
        // The client refuses server searches unless its own allocator is the Steam one, so it must
        // be installed here too.
        m_client->m_serverAllocator = m_steam;
        m_steam->AddOnServerAllocationCompleteDelegate_Handle(
            FOnServerAllocationCompleteDelegate::CreateLambda([this](bool b, const FString& error, const FQServerAllocationResult& result) {
                m_results.push_back(b ? "ok " + result.m_serverAddress.GetStd() + " " + std::to_string(result.m_maxAllowedPlayers) : "fail " + error.GetStd());
            }));
    }
    // One found server as the platform describes it.
    static FOnlineSessionSearchResult Found(const char* mapName, const char* serverId, int32 open, int32 beaconPort, const int32* demoFlag)
    {
        FOnlineSessionSearchResult result;
        FOnlineSessionSettings& settings = result.Session.SessionSettings;
        settings.NumPublicConnections = 8;
        // Occupancy is the gap between this and the 8 public slots: 8 open is an empty server, 7
        // open means one player is connected.
        result.Session.NumOpenPublicConnections = open;
        settings.Set(FName("MAPNAME"), FString(mapName), EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("SERVER_ID"), FString(serverId), EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("ADDRESS"), FString("127.0.0.1:7777"), EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("BEACONPORT"), beaconPort, EOnlineDataAdvertisementType::ViaOnlineService);
        // A null pointer leaves the setting out altogether, which is a different case from a flag
        // that is present with value 0.
        if (demoFlag) settings.Set(FName("DEMO_FLAG"), *demoFlag, EOnlineDataAdvertisementType::ViaOnlineService);
        result.Session.SessionInfo = MakeShared<FOnlineSessionInfo>(FString(serverId), FString("127.0.0.1"), 7777);
        return result;
    }
    // Stands in for the platform's answer to the allocator's server search.
    void Answer(const char* mapName, const char* serverId, std::vector<FOnlineSessionSearchResult> results)
    {
        TSharedPtr<FQServerSessionSearch> search = MakeShared<FQServerSessionSearch>(FString(mapName), FString(serverId));
        for (FOnlineSessionSearchResult& r : results) search->SearchResults.Add(r);
        search->SearchState = EOnlineAsyncTaskState::Done;
        // Calls the allocator's completion directly, so the list reaches it unfiltered, including
        // entries the directory would have held back.
        m_steam->OnFindServers(true, search);
    }

    UQSteamServerAllocator* m_steam = nullptr;
    std::vector<std::string> m_results;
};

TEST_F(QSteamServerAllocatorTest, NoServerInTheDirectoryFailsWithoutABeacon)
{
    FQServerAllocationParams params;
    params.m_mapName = "Sample";
    m_steam->Allocate(params);
    ASSERT_TRUE(PumpUntil([&] { return !m_results.empty(); }));
    EXPECT_EQ(m_results, std::vector<std::string>{"fail SteamServerAllocator: No suitable server was found"});
    EXPECT_EQ(m_steam->GetBeaconClient(), nullptr);
    EXPECT_FALSE(m_steam->IsAllocating());
    // The search itself succeeded with 0 results; it is the allocator that turns an empty list
    // into a failed allocation.
    EXPECT_TRUE(Logged("UQSteamServerAllocator::OnFindServers bWasSuccessful=1 NumberOfResults=0"));

    // a search the client does not run answers at once, the same way
    m_results.clear();
    // Without a session interface the client cannot start a search. The allocator must still
    // answer, and it does so before Allocate returns, since nothing is pumped before the check.
    m_client->SessionInt.Reset();
    m_steam->Allocate(params);
    EXPECT_EQ(m_results, std::vector<std::string>{"fail SteamServerAllocator: No suitable server was found"});
}

TEST_F(QSteamServerAllocatorTest, OccupiedServersAndOtherDemoTypesAreSkippedWithAWarningEach)
{
    const int32 local = DemoType();
    // One more than the local type, so it is a mismatch whatever DemoType returns.
    const int32 other = local + 1;
    const int32 zero = 0;
    // Each entry fails for one reason. "map" is on another map and is passed over, "busy" has 7 of
    // 8 slots open, and the last three mismatch in demo type. "SAMPLE" and "sample" still count as
    // the wanted map. If the local type is 0, a missing or zero flag would match, so those two
    // entries use the other type instead, which keeps the count at three mismatches either way.
    Answer("Sample", "", {Found("Harbor", "map", 8, 7787, &local), Found("Sample", "busy", 7, 7787, &local), Found("SAMPLE", "demo", 8, 7787, &other),
                          Found("sample", "nodemo", 8, 7787, local == 0 ? &other : nullptr), Found("Sample", "zero", 8, 7787, local == 0 ? &other : &zero)});
    EXPECT_EQ(m_results, std::vector<std::string>{"fail SteamServerAllocator: No suitable server was found"});
    EXPECT_EQ(m_log.Count("Somebody is connected to server that we are trying to allocate. Trying next server", "LogQOnline", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count(FString::Printf("mismatch from local demo type %d", local), "LogQOnline", ELogVerbosity::Warning), 3);
    EXPECT_TRUE(m_log.Contains(FString::Printf("is running demo %d, mismatch", other), "LogQOnline"));
    if (local != 0)
    {
        // With a non-zero local type, the entry without a flag and the one with flag 0 are both
        // reported as demo 0, which makes two.
        EXPECT_EQ(m_log.Count("is running demo 0,", "LogQOnline"), 2) << "an absent DEMO_FLAG counts 0";
    }
    EXPECT_EQ(m_steam->GetBeaconClient(), nullptr);
}

TEST_F(QSteamServerAllocatorTest, ARefusedReservationAsksTheNextMatchingServerThroughTheSameBeacon)
{
    const int32 local = DemoType();
    // unusable beacon ports: each answer is a refusal, given at once
    Answer("Sample", "DAV-1", {Found("Sample", "dav-1", 8, 0, &local), Found("Sample", "dav-2", 8, 7787, &local), Found("Sample", "dav-1", 7, 70000, nullptr)});
    // This reason differs from "No suitable server was found": there were candidates, and each of
    // them refused.
    EXPECT_EQ(m_results, std::vector<std::string>{"fail Steam server allocator: Server allocation failed, and no more matchmaking server"});
    // Two refusals but one such line, because after the second there is no further server to try.
    EXPECT_EQ(m_log.Count("UQSteamServerAllocator::OnServerAllocationRequestComplete: Allocation failed. Trying next server.", "LogQOnline"), 1)
        << "dav-2 is another server: only the second dav-1 is asked, occupied and without demo flag as it is";
    EXPECT_TRUE(m_log.Contains("BEACONPORT 0 is no port", "LogQOnline", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("BEACONPORT 70000 is no port", "LogQOnline", ELogVerbosity::Warning));
    // The warning for an occupied server ends in these words too, so a count of 0 shows that the
    // second dav-1, with 7 of 8 slots open, was not skipped for being occupied.
    EXPECT_EQ(m_log.Count("Trying next server", "LogQOnline", ELogVerbosity::Warning), 0);
    EXPECT_EQ(m_steam->GetBeaconClient(), nullptr);
    TArray<AQServerAllocationBeaconClient*> beacons;
    m_world->GetActorsOfClass(beacons);
    // The allocator has already let go of its beacon, but the actor is still listed in the world,
    // which makes it possible to count how many were spawned.
    EXPECT_EQ(beacons.Num(), 1) << "one beacon for every request";
    PumpSeconds(0.2f);
    beacons.Empty();
    m_world->GetActorsOfClass(beacons);
    int32 alive = 0;
    // A destroyed actor may still be listed for a while, so the ones marked for removal are left
    // out of the count.
    for (AQServerAllocationBeaconClient* beacon : beacons) alive += beacon->IsPendingKill() ? 0 : 1;
    EXPECT_EQ(alive, 0) << "and it is gone after";
}
