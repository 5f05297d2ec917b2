/*
 * Drives the session interface of the online subsystem inside one process: typed settings, the
 * life of a session, player slots, searching, joining and peer URLs. A call changes the session
 * state before it returns, while its completion delegate waits in the game thread queue until
 * FGameThreadTasks::Pump. The tests therefore check return values and states at once, then pump
 * and compare the recorded events, which come in the order of the calls. Subsystem instances are
 * shared by the whole process, so the fixture shuts them all down before and after each test.
 */
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Online/OnlineSubsystem.h"

#include <gtest/gtest.h>

namespace
{
class OnlineSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Queued tasks and existing subsystems are cleared before Get, so the interface starts
        // with no sessions and no handlers from another test.
        FGameThreadTasks::Reset();
        IOnlineSubsystem::ShutdownAll();
        m_sessions = IOnlineSubsystem::Get()->GetSessionInterface();
        m_sessions->AddOnCreateSessionCompleteDelegate_Handle(FOnCreateSessionCompleteDelegate::CreateLambda(
            [this](FName name, bool bOk) { m_events.Add(FString::Printf("Create %s %d", *name.ToString(), bOk ? 1 : 0)); }));
        m_sessions->AddOnStartSessionCompleteDelegate_Handle(FOnStartSessionCompleteDelegate::CreateLambda(
            [this](FName name, bool bOk) { m_events.Add(FString::Printf("Start %s %d", *name.ToString(), bOk ? 1 : 0)); }));
        m_sessions->AddOnEndSessionCompleteDelegate_Handle(FOnEndSessionCompleteDelegate::CreateLambda(
            [this](FName name, bool bOk) { m_events.Add(FString::Printf("End %s %d", *name.ToString(), bOk ? 1 : 0)); }));
        m_sessions->AddOnDestroySessionCompleteDelegate_Handle(FOnDestroySessionCompleteDelegate::CreateLambda(
            [this](FName name, bool bOk) { m_events.Add(FString::Printf("Destroy %s %d", *name.ToString(), bOk ? 1 : 0)); }));
    }
    void TearDown() override
    {
        // The fixture lets go of its interface first, so that it holds no reference while the
        // subsystems shut down. The handlers capture the fixture, so all this has to happen before
        // its members are destroyed, and nothing is pumped here.
        m_sessions.Reset();
        IOnlineSubsystem::ShutdownAll();
        FGameThreadTasks::Reset();
    }

    // Eight public slots and beacon port 15000 are the numbers that the slot counts and connect
    // strings below are worked out from.
    static FOnlineSessionSettings DedicatedSettings(const FString& map)
    {
        FOnlineSessionSettings settings;
        settings.NumPublicConnections = 8;
        settings.bShouldAdvertise = true;
        settings.bIsDedicated = true;
        settings.Set(SETTING_MAPNAME, map, EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("SERVER_ID"), "server-1", EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("BEACONPORT"), 15000, EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("DEMO_FLAG"), 0, EOnlineDataAdvertisementType::ViaOnlineService);
        return settings;
    }

    IOnlineSessionPtr m_sessions;
    // Holds one string per completion, refused calls included: "Start Game 0" is a StartSession
    // that failed.
    TArray<FString> m_events;
    FLogCapture m_log;
};
}

TEST(OnlineSessionSettingsTest, TypedValuesKeepTheirTypeAndAdvertisement)
{
    FOnlineSessionSettings settings;
    settings.Set(FName("INT"), 42, EOnlineDataAdvertisementType::ViaOnlineService);
    settings.Set(FName("FLOAT"), 0.5f, EOnlineDataAdvertisementType::ViaPingOnly);
    // In C++ a character pointer converts to bool more readily than to a class such as FString, so
    // Set has to treat text literals specially to store this as a string.
    settings.Set(FName("STRING"), "Map_01", EOnlineDataAdvertisementType::ViaOnlineServiceAndPing);
    settings.Set(FName("BOOL"), true, EOnlineDataAdvertisementType::DontAdvertise);

    int32 i = 0;
    float f = 0.0f;
    FString s;
    bool b = false;
    EXPECT_TRUE(settings.Get(FName("INT"), i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(settings.Get(FName("FLOAT"), f));
    EXPECT_EQ(f, 0.5f);
    // a text literal is a string, not a bool
    EXPECT_TRUE(settings.Get(FName("STRING"), s));
    EXPECT_EQ(s, FString("Map_01"));
    EXPECT_TRUE(settings.Get(FName("BOOL"), b));
    EXPECT_TRUE(b);

    // the wrong type, or a missing key, leaves the output alone
    int32 untouched = 7;
    // Get does not convert between types: neither the text nor the 0.5 is turned into an integer.
    // Starting from 7 shows that a failed Get writes nothing.
    EXPECT_FALSE(settings.Get(FName("STRING"), untouched));
    EXPECT_FALSE(settings.Get(FName("FLOAT"), untouched));
    EXPECT_FALSE(settings.Get(FName("MISSING"), untouched));
    EXPECT_EQ(untouched, 7);

    EXPECT_EQ(settings.GetAdvertisementType(FName("FLOAT")), EOnlineDataAdvertisementType::ViaPingOnly);
    // A missing key gives the same answer as one set with DontAdvertise, so this call cannot be
    // used to test whether a key exists.
    EXPECT_EQ(settings.GetAdvertisementType(FName("MISSING")), EOnlineDataAdvertisementType::DontAdvertise);
    // FindChecked is for keys known to exist. The text form is the value, then a space and a
    // colon, then the advertisement type.
    EXPECT_EQ(settings.Settings.FindChecked(FName("INT")).ToString(), FString("42 :OnlineService"));
    EXPECT_EQ(settings.Settings.FindChecked(FName("BOOL")).ToString(), FString("true :DontAdvertise"));

    // setting again replaces value and type
    settings.Set(FName("INT"), "forty-two", EOnlineDataAdvertisementType::ViaOnlineService);
    // The entry is now a string, so reading it as an integer fails although the same key held 42
    // before.
    EXPECT_FALSE(settings.Get(FName("INT"), i));
    EXPECT_TRUE(settings.Get(FName("INT"), s));
    EXPECT_EQ(s, FString("forty-two"));
    // The first call removes the entry and the second finds nothing, which is what the result
    // reports.
    EXPECT_TRUE(settings.Remove(FName("INT")));
    EXPECT_FALSE(settings.Remove(FName("INT")));
}

// The session can be used as soon as CreateSession returns; what comes a frame later is the
// notification.
TEST_F(OnlineSessionTest, CreateCompletesNextFrameWithSettingsAndSessionInfo)
{
    ASSERT_TRUE(m_sessions->CreateSession(0, NAME_GameSession, DedicatedSettings("Map_01")));
    EXPECT_TRUE(m_events.IsEmpty());
    FGameThreadTasks::Pump();
    EXPECT_EQ(m_events, TArray<FString>({"Create Game 1"}));

    FNamedOnlineSession* session = m_sessions->GetNamedSession(NAME_GameSession);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->SessionName, NAME_GameSession);
    EXPECT_EQ(session->SessionState, EOnlineSessionState::Pending);
    EXPECT_TRUE(session->bHosting);
    EXPECT_EQ(session->SessionSettings.NumPublicConnections, 8);
    // With no player registered, the open slots equal the configured 8.
    EXPECT_EQ(session->NumOpenPublicConnections, 8);
    EXPECT_TRUE(session->SessionSettings.bIsDedicated);
    FString map;
    int32 beaconPort = 0;
    EXPECT_TRUE(session->SessionSettings.Get(SETTING_MAPNAME, map));
    EXPECT_EQ(map, FString("Map_01"));
    EXPECT_TRUE(session->SessionSettings.Get(FName("BEACONPORT"), beaconPort));
    EXPECT_EQ(beaconPort, 15000);
    // The ids are compared by value, through the dereferenced pointers. The owner is the local
    // user 0 that was passed to CreateSession.
    EXPECT_TRUE(*session->OwningUserId == *IOnlineSubsystem::Get()->GetIdentityInterface()->GetUniquePlayerId(0));

    ASSERT_TRUE(session->SessionInfo.IsValid());
    EXPECT_TRUE(session->SessionInfo->IsValid());
    EXPECT_EQ(session->SessionInfo->GetSessionId().ToString().Len(), 32);
    const FString address = session->SessionInfo->GetHostAddress();
    EXPECT_TRUE(address.EndsWith(":7777")) << *address;
    FString connect;
    EXPECT_TRUE(m_sessions->GetResolvedConnectString(NAME_GameSession, connect));
    EXPECT_EQ(connect, address);
    // Asking for BeaconPort keeps the host and takes the port from the BEACONPORT setting; without
    // a port name the session's own address is returned.
    EXPECT_TRUE(m_sessions->GetResolvedConnectString(NAME_GameSession, connect, FName("BeaconPort")));
    EXPECT_EQ(connect, session->SessionInfo->HostIp + ":15000");
    // No session named Party exists, so there is nothing to resolve and the call returns false.
    EXPECT_FALSE(m_sessions->GetResolvedConnectString(FName("Party"), connect));

    // a second session of the same name is refused, and says so through its delegate too
    EXPECT_FALSE(m_sessions->CreateSession(0, NAME_GameSession, DedicatedSettings("Map_02")));
    FGameThreadTasks::Pump();
    EXPECT_EQ(m_events.Last(), FString("Create Game 0"));
    EXPECT_TRUE(m_log.Contains("Cannot create session 'Game': session already exists.", "LogOnline", ELogVerbosity::Warning));
    // The refused call neither replaces the first session nor adds another.
    EXPECT_EQ(m_sessions->GetNumSessions(), 1);
}

TEST_F(OnlineSessionTest, StartEndDestroyFollowTheSessionStates)
{
    ASSERT_TRUE(m_sessions->CreateSession(0, NAME_GameSession, DedicatedSettings("Map_01")));
    EXPECT_FALSE(m_sessions->EndSession(NAME_GameSession));  // not started
    // Nothing has been pumped since CreateSession, so starting does not depend on the Create
    // completion having been delivered.
    EXPECT_TRUE(m_sessions->StartSession(NAME_GameSession));
    EXPECT_EQ(m_sessions->GetSessionState(NAME_GameSession), EOnlineSessionState::InProgress);
    EXPECT_FALSE(m_sessions->StartSession(NAME_GameSession));  // already running
    EXPECT_TRUE(m_sessions->EndSession(NAME_GameSession));
    EXPECT_EQ(m_sessions->GetSessionState(NAME_GameSession), EOnlineSessionState::Ended);
    EXPECT_TRUE(m_sessions->DestroySession(NAME_GameSession));
    EXPECT_EQ(m_sessions->GetNamedSession(NAME_GameSession), nullptr);
    // Asking for the state of a destroyed session is allowed and gives NoSession; destroying or
    // starting it again is refused.
    EXPECT_EQ(m_sessions->GetSessionState(NAME_GameSession), EOnlineSessionState::NoSession);
    EXPECT_FALSE(m_sessions->DestroySession(NAME_GameSession));
    EXPECT_FALSE(m_sessions->StartSession(NAME_GameSession));
    EXPECT_TRUE(m_events.IsEmpty());
    FGameThreadTasks::Pump();
    // Eight calls give eight events, refusals included, in the order of the calls. The first "End
    // Game 0" is the EndSession before the start, and the last "Start Game 0" is the StartSession
    // after the destroy.
    EXPECT_EQ(m_events, TArray<FString>({"Create Game 1", "End Game 0", "Start Game 1", "Start Game 0", "End Game 1", "Destroy Game 1",
                                         "Destroy Game 0", "Start Game 0"}));
}

TEST_F(OnlineSessionTest, UpdateReplacesSettingsAndKeepsPlayerCounts)
{
    ASSERT_TRUE(m_sessions->CreateSession(0, NAME_GameSession, DedicatedSettings("Map_01")));
    ASSERT_TRUE(m_sessions->RegisterPlayer(NAME_GameSession, FUniqueNetIdString("p1"), false));
    // A copy, so the edits below reach the session only through UpdateSession.
    FOnlineSessionSettings updated = *m_sessions->GetSessionSettings(NAME_GameSession);
    updated.NumPublicConnections = 4;
    updated.Set(FName("SERVER_ID"), "1.2.3.4:7777", EOnlineDataAdvertisementType::ViaOnlineService);
    EXPECT_TRUE(m_sessions->UpdateSession(NAME_GameSession, updated));
    FNamedOnlineSession* session = m_sessions->GetNamedSession(NAME_GameSession);
    FString serverId;
    EXPECT_TRUE(session->SessionSettings.Get(FName("SERVER_ID"), serverId));
    EXPECT_EQ(serverId, FString("1.2.3.4:7777"));
    // The open slots are worked out again from the new size: 4 public slots less the one
    // registered player leaves 3. Taking over the new number alone would forget p1.
    EXPECT_EQ(session->NumOpenPublicConnections, 3);
    // An update does not create a session that is missing.
    EXPECT_FALSE(m_sessions->UpdateSession(FName("Party"), updated));
}

TEST_F(OnlineSessionTest, RegisteredPlayersAreListedOnceAndFreeTheirSlotOnLeaving)
{
    FOnlineSessionSettings settings = DedicatedSettings("Map_01");
    // Two public slots and one private slot are few enough for a wrong count to show after a
    // single registration.
    settings.NumPublicConnections = 2;
    settings.NumPrivateConnections = 1;
    ASSERT_TRUE(m_sessions->CreateSession(0, NAME_GameSession, settings));
    TArray<FString> registered;
    // The handler writes to a local array by reference, so the queue has to be pumped before the
    // test returns.
    m_sessions->AddOnRegisterPlayersCompleteDelegate_Handle(FOnRegisterPlayersCompleteDelegate::CreateLambda(
        [&registered](FName, const TArray<TSharedRef<const FUniqueNetId>>& players, bool bOk) {
            for (const TSharedRef<const FUniqueNetId>& player : players) registered.Add(player->ToString() + (bOk ? " ok" : " failed"));
        }));

    const FUniqueNetIdString alice("alice");
    const FUniqueNetIdString bob("bob");
    EXPECT_TRUE(m_sessions->RegisterPlayer(NAME_GameSession, alice, false));
    // Registering again succeeds but adds no second entry and takes no second slot, so a repeated
    // join is harmless to the counts.
    EXPECT_TRUE(m_sessions->RegisterPlayer(NAME_GameSession, alice, false));
    EXPECT_TRUE(m_sessions->RegisterPlayer(NAME_GameSession, bob, true));
    FNamedOnlineSession* session = m_sessions->GetNamedSession(NAME_GameSession);
    ASSERT_EQ(session->RegisteredPlayers.Num(), 2);
    EXPECT_EQ(session->RegisteredPlayers[0]->ToString(), FString("alice"));
    EXPECT_EQ(session->RegisteredPlayers[1]->ToString(), FString("bob"));
    EXPECT_TRUE(m_sessions->IsPlayerInSession(NAME_GameSession, bob));
    // the invited player took the private slot
    EXPECT_EQ(session->NumOpenPublicConnections, 1);
    EXPECT_EQ(session->NumOpenPrivateConnections, 0);

    // Leaving gives the slot back, from 1 to 2 public. The second call below succeeds as well but
    // must not raise the count to 3.
    EXPECT_TRUE(m_sessions->UnregisterPlayer(NAME_GameSession, alice));
    EXPECT_FALSE(m_sessions->IsPlayerInSession(NAME_GameSession, alice));
    EXPECT_EQ(session->RegisteredPlayers.Num(), 1);
    EXPECT_EQ(session->NumOpenPublicConnections, 2);
    EXPECT_TRUE(m_sessions->UnregisterPlayer(NAME_GameSession, alice));  // not there: nothing changes
    EXPECT_EQ(session->NumOpenPublicConnections, 2);

    EXPECT_FALSE(m_sessions->RegisterPlayer(FName("Party"), alice, false));
    EXPECT_TRUE(m_log.Contains("No game present to join for session (Party)", "LogOnline", ELogVerbosity::Warning));
    FGameThreadTasks::Pump();
    // Calls that succeed without changing anything still complete, so alice is listed twice. The
    // last entry is the refused registration for Party. Unregistering leaves no trace, as this
    // handler listens to registrations only.
    EXPECT_EQ(registered, TArray<FString>({"alice ok", "alice ok", "bob ok", "alice failed"}));
}

TEST_F(OnlineSessionTest, FindSessionsSeesAdvertisedSessionsOfTheProcess)
{
    // The part after the colon names a separate instance with its own session interface. Three
    // hosts can thus each have a session called Game in one process, and the fixture's interface
    // plays the searching client.
    IOnlineSessionPtr hostA = IOnlineSubsystem::Get("NULL:HostA")->GetSessionInterface();
    IOnlineSessionPtr hostB = IOnlineSubsystem::Get("NULL:HostB")->GetSessionInterface();
    IOnlineSessionPtr hostC = IOnlineSubsystem::Get("NULL:HostC")->GetSessionInterface();
    ASSERT_TRUE(hostA->CreateSession(0, NAME_GameSession, DedicatedSettings("Map_01")));
    FOnlineSessionSettings listen = DedicatedSettings("Map_02");
    listen.bIsDedicated = false;
    ASSERT_TRUE(hostB->CreateSession(0, NAME_GameSession, listen));
    FOnlineSessionSettings hidden = DedicatedSettings("Map_01");
    hidden.bShouldAdvertise = false;
    ASSERT_TRUE(hostC->CreateSession(0, NAME_GameSession, hidden));
    FGameThreadTasks::Pump();

    struct FCase
    {
        const char* map;
        bool bDedicatedOnly;
        int32 expected;
    };
    // HostA is dedicated on Map_01, HostB listens on Map_02 and HostC is hidden on Map_01. A
    // dedicated-only value of false is no demand for listen servers: Map_01 with false still finds
    // HostA, which is dedicated.
    const FCase cases[] = {
        {"", false, 2},        // every advertised session
        {"Map_01", false, 1},  // the hidden one is not found
        {"Map_02", false, 1},
        {"Map_02", true, 0},   // not dedicated
        {"map_01", false, 0},  // settings compare exactly; the game compares maps itself
        {"Map_03", false, 0},
    };
    for (const FCase& c : cases)
    {
        TSharedRef<FOnlineSessionSearch> search = MakeShared<FOnlineSessionSearch>();
        search->MaxSearchResults = 10;
        search->bIsLanQuery = true;
        search->QuerySettings.Set(SETTING_MAPNAME, FString(c.map), EOnlineComparisonOp::Equals);
        search->QuerySettings.Set(SEARCH_DEDICATED_ONLY, c.bDedicatedOnly, EOnlineComparisonOp::Equals);
        TArray<bool> completions;
        const FDelegateHandle handle = m_sessions->AddOnFindSessionsCompleteDelegate_Handle(
            FOnFindSessionsCompleteDelegate::CreateLambda([&completions](bool bOk) { completions.Add(bOk); }));
        ASSERT_TRUE(m_sessions->FindSessions(0, search));
        // The search is open until the pump below, so a second one can be refused in between.
        EXPECT_EQ(search->SearchState, EOnlineAsyncTaskState::InProgress);
        EXPECT_FALSE(m_sessions->FindSessions(0, MakeShared<FOnlineSessionSearch>()));  // one at a time
        FGameThreadTasks::Pump();
        FDelegateHandle clear = handle;
        // The handler refers to this round's completions array, so it is removed before the array
        // goes out of scope; otherwise the next round would write to a destroyed object.
        m_sessions->ClearOnFindSessionsCompleteDelegate_Handle(clear);
        // The accepted search posts its completion first and the refused one second, hence true,
        // then false.
        EXPECT_EQ(completions, TArray<bool>({true, false})) << c.map;  // in posting order
        EXPECT_EQ(search->SearchState, EOnlineAsyncTaskState::Done);
        ASSERT_EQ(search->SearchResults.Num(), c.expected) << c.map << " dedicated only " << c.bDedicatedOnly;
        for (const FOnlineSessionSearchResult& result : search->SearchResults)
        {
            EXPECT_TRUE(result.IsValid());
            EXPECT_EQ(result.PingInMs, 0);
            EXPECT_EQ(result.Session.NumOpenPublicConnections, 8);
        }
    }

    // the result carries the host's settings and address, and joining takes them over
    TSharedRef<FOnlineSessionSearch> search = MakeShared<FOnlineSessionSearch>();
    search->QuerySettings.Set(SETTING_MAPNAME, "Map_01", EOnlineComparisonOp::Equals);
    ASSERT_TRUE(m_sessions->FindSessions(0, search));
    FGameThreadTasks::Pump();
    ASSERT_EQ(search->SearchResults.Num(), 1);
    // Refers into the array of search, which lives to the end of the test, so it can still be
    // passed to JoinSession below.
    const FOnlineSessionSearchResult& result = search->SearchResults[0];
    FString serverId;
    EXPECT_TRUE(result.Session.SessionSettings.Get(FName("SERVER_ID"), serverId));
    EXPECT_EQ(serverId, FString("server-1"));
    FNamedOnlineSession* hosted = hostA->GetNamedSession(NAME_GameSession);
    // The id is the one HostA gave its session, so a client can name that session later; the peer
    // URL test relies on such an id.
    EXPECT_EQ(result.GetSessionIdStr(), hosted->SessionInfo->GetSessionId().ToString());

    TArray<FString> joins;
    m_sessions->AddOnJoinSessionCompleteDelegate_Handle(FOnJoinSessionCompleteDelegate::CreateLambda(
        [&joins](FName name, EOnJoinSessionCompleteResult::Type joinResult) { joins.Add(name.ToString() + " " + EOnJoinSessionCompleteResult::ToString(joinResult)); }));
    // The three joins show one success and two refusals: the name is already taken on this
    // interface, and a default-made result has no address to connect to.
    EXPECT_TRUE(m_sessions->JoinSession(0, NAME_GameSession, result));
    EXPECT_FALSE(m_sessions->JoinSession(0, NAME_GameSession, result));
    EXPECT_FALSE(m_sessions->JoinSession(0, FName("Party"), FOnlineSessionSearchResult()));
    FGameThreadTasks::Pump();
    EXPECT_EQ(joins, TArray<FString>({"Game Success", "Game AlreadyInSession", "Party CouldNotRetrieveAddress"}));
    FString connect;
    EXPECT_TRUE(m_sessions->GetResolvedConnectString(NAME_GameSession, connect));
    // The joiner resolves to the address of the host and not to one of its own.
    EXPECT_EQ(connect, hosted->SessionInfo->GetHostAddress());
    FNamedOnlineSession* joined = m_sessions->GetNamedSession(NAME_GameSession);
    ASSERT_NE(joined, nullptr);
    // bHosting is what tells a joined session from a hosted one, since the settings are taken over
    // from the host.
    EXPECT_FALSE(joined->bHosting);
    // a joined session is not advertised again by the joiner
    TSharedRef<FOnlineSessionSearch> again = MakeShared<FOnlineSessionSearch>();
    // The limit leaves room for a third result, so a joined copy that was wrongly advertised would
    // be counted.
    again->MaxSearchResults = 10;
    ASSERT_TRUE(hostB->FindSessions(0, again));
    FGameThreadTasks::Pump();
    // The two are HostA's session and HostB's own, as a host finds itself too. HostC stays hidden.
    EXPECT_EQ(again->SearchResults.Num(), 2);
}

TEST_F(OnlineSessionTest, DestroyedSessionsAreNotFound)
{
    ASSERT_TRUE(m_sessions->CreateSession(0, NAME_GameSession, DedicatedSettings("Map_01")));
    ASSERT_TRUE(m_sessions->DestroySession(NAME_GameSession));
    TSharedRef<FOnlineSessionSearch> search = MakeShared<FOnlineSessionSearch>();
    // No pump comes after the destroy: the session leaves the set of findable ones at the call and
    // not with its completion.
    ASSERT_TRUE(m_sessions->FindSessions(0, search));
    FGameThreadTasks::Pump();
    EXPECT_EQ(search->SearchResults.Num(), 0);
    // Finding nothing is a completed search, not a failed one.
    EXPECT_EQ(search->SearchState, EOnlineAsyncTaskState::Done);
}

// Each case runs both directions: GetLocalPeerUrl adds this session's options to a URL, and
// GetRemotePeerUrl reads such options and yields the URL to connect to.
TEST_F(OnlineSessionTest, PeerUrls)
{
    struct FCase
    {
        const char* name;
        bool bSession;
        bool bSessionInfo;
        const char* requestedId;  // null: the session's own id
        bool bExpected;
        const char* warning;
    };
    // The id mismatch has a complete session, so its local half succeeds and only the remote half
    // fails. Its warning is null because that text contains both ids and is built separately
    // below.
    const FCase cases[] = {
        {"present", true, true, nullptr, true, nullptr},
        {"no session", false, false, nullptr, false, "no session"},
        {"no session info", true, false, nullptr, false, "no session info"},
        {"id mismatch", true, true, "00000000000000000000000000000000", false, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts without a session, since creating Game again would be refused. The new
        // interface lacks the handlers from SetUp, so m_events is not used in this test.
        IOnlineSubsystem::ShutdownAll();
        m_sessions = IOnlineSubsystem::Get()->GetSessionInterface();
        // Cleared per case, so that a warning from the case before can neither satisfy nor spoil
        // the checks.
        m_log.Clear();
        FString sessionId;
        if (c.bSession)
        {
            ASSERT_TRUE(m_sessions->CreateSession(0, NAME_GameSession, DedicatedSettings("Map_01")));
            FNamedOnlineSession* session = m_sessions->GetNamedSession(NAME_GameSession);
            // Copied before the session info may be dropped in the next step, because the id is
            // still needed for the request below.
            sessionId = session->SessionInfo->GetSessionId().ToString();
            if (!c.bSessionInfo) session->SessionInfo.Reset();
        }

        FURL local;
        // Host and port are set beforehand to show that the call only adds options and leaves both
        // as they were.
        local.Host = "10.0.0.5";
        local.Port = 15001;
        const bool bLocal = m_sessions->GetLocalPeerUrl(NAME_GameSession, local);
        if (c.bSession && c.bSessionInfo)
        {
            EXPECT_TRUE(bLocal);
            EXPECT_EQ(FString(local.GetOption("SessionId=", "")), sessionId);
            EXPECT_TRUE(FString(local.GetOption("ConnectionString=", "")).StartsWith("steam."));
            EXPECT_EQ(local.Host, FString("10.0.0.5"));
            EXPECT_EQ(local.Port, 15001);
        }
        else
        {
            EXPECT_FALSE(bLocal);
            // On failure the URL is left without a SessionId option, so a caller cannot pass on a
            // half-filled one.
            EXPECT_FALSE(local.HasOption("SessionId"));
            // The expected text must be kept as the service logs it, so a change of wording there
            // has to be made here too.
            EXPECT_TRUE(m_log.Texts("LogOnline", ELogVerbosity::Warning)
                            .Contains(FString::Printf("Can't retrive local peer URL for session (Game), %s", c.warning)));
        }

        FURL host;
        host.Host = "10.0.0.5";
        host.Port = 15001;
        // The request names either the session's own id or the case's different one, and that
        // decides whether the current session is accepted.
        host.AddOption(*("SessionId=" + (c.requestedId ? FString(c.requestedId) : sessionId)));
        host.AddOption("ConnectionString=steam.90071992547409920");
        FURL out;
        // Both outputs start with wrong values, "stale" and true, so the checks below prove that
        // the call writes them even when it fails.
        out.Host = "stale";
        bool bWait = true;
        const bool bRemote = m_sessions->GetRemotePeerUrl(NAME_GameSession, host, out, bWait);
        EXPECT_EQ(bRemote, c.bExpected);
        EXPECT_FALSE(bWait);
        EXPECT_EQ(out.Port, 15001);
        EXPECT_EQ(out.Host, FString(c.bExpected ? "steam.90071992547409920" : "10.0.0.5"));
        if (c.warning)
        {
            EXPECT_TRUE(m_log.Texts("LogOnline", ELogVerbosity::Warning)
                            .Contains(FString::Printf("Can't retrive remote peer URL for session (Game), %s", c.warning)));
        }
        // A mismatch warning reports both ids, the requested one and the current one, which makes
        // the refusal traceable.
        if (c.requestedId)
        {
            EXPECT_TRUE(m_log.Texts("LogOnline", ELogVerbosity::Warning)
                            .Contains(FString::Printf("Can't retrive remote peer URL for session (Game), session id doesn't match "
                                                      "(requested=%s current=%s",
                                                      c.requestedId, *sessionId)));
        }
        // When everything matches, neither of the two calls may log a warning.
        if (c.bExpected)
        {
            EXPECT_EQ(m_log.Count("", "LogOnline", ELogVerbosity::Warning), 0);
        }
    }
}
