// The "DIRECTORY" online service against a session directory peer on loopback that each test starts:
// a hosted session mirrored to the directory (create, update with its open slots, destroy), searches
// by equal entries with the rest of the query applied here, and every kind of bad reply refused.
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Http/HttpModule.h"
#include "Online/OnlineSessionDirectory.h"
#include "Online/OnlineSubsystem.h"
#include "Online/OnlineSubsystemDirectory.h"
#include "TestUtilities/EngineConfigScope.h"
#include "TestUtilities/SessionDirectoryPeer.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace
{
// Operations complete later, on the game thread, so the four completion delegates are turned into
// strings in m_events; a test waits for a number of them and then compares text. "Destroy Game 1"
// reads as operation, session name and success. Player registration has no handler here, so
// RegisterPlayer does not move the event count.
class OnlineSessionDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A task left over from an earlier test could run in this one's pumps, so the queue is
        // reset before the service exists.
        FGameThreadTasks::Reset();
        // m_peer is a member and already constructed when SetUp runs, which is why its Url can be
        // used here.
        m_sessions = MakeShared<FOnlineSessionDirectory>(nullptr, FString(m_peer.Url()), 5.0f);
        m_sessions->AddOnCreateSessionCompleteDelegate_Handle(FOnCreateSessionCompleteDelegate::CreateLambda(
            [this](FName name, bool bOk) { m_events.Add(FString::Printf("Create %s %d", *name.ToString(), bOk ? 1 : 0)); }));
        m_sessions->AddOnUpdateSessionCompleteDelegate_Handle(FOnUpdateSessionCompleteDelegate::CreateLambda(
            [this](FName name, bool bOk) { m_events.Add(FString::Printf("Update %s %d", *name.ToString(), bOk ? 1 : 0)); }));
        m_sessions->AddOnDestroySessionCompleteDelegate_Handle(FOnDestroySessionCompleteDelegate::CreateLambda(
            [this](FName name, bool bOk) { m_events.Add(FString::Printf("Destroy %s %d", *name.ToString(), bOk ? 1 : 0)); }));
        m_sessions->AddOnFindSessionsCompleteDelegate_Handle(
            FOnFindSessionsCompleteDelegate::CreateLambda([this](bool bOk) { m_events.Add(FString::Printf("Find %d", bOk ? 1 : 0)); }));
    }
    void TearDown() override
    {
        // The handlers capture the fixture and write to m_events, so the service and the HTTP
        // module are shut down while the members still exist. The task queue is reset last, which
        // also covers work posted during the two shutdowns.
        m_sessions->Shutdown();
        FHttpModule::Get().Shutdown();
        FGameThreadTasks::Reset();
    }

    // The count is the total m_events must reach since the test began, not a number of new events:
    // after one event, asking for 2 waits for the next. It gives up with false after 2000 rounds,
    // at least four seconds of sleeping.
    bool PumpUntilEvents(int32 count)
    {
        for (int32 i = 0; i < 2000 && m_events.Num() < count; ++i)
        {
            // Pumping runs the queued completions on this thread. The sleep after it gives the
            // peer time to answer and is skipped once the count is reached.
            FGameThreadTasks::Pump();
            if (m_events.Num() < count) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return m_events.Num() >= count;
    }
    FString LastEvent() const { return m_events.Num() ? m_events.Last() : FString(); }

    // Four entries are advertised and LOCAL_NOTE is not, so one record shows both treatments. The
    // beacon port is a parameter so that a test with several hosts can tell their results apart by
    // it.
    static FOnlineSessionSettings DedicatedSettings(const FString& map, int32 beaconPort = 15000)
    {
        FOnlineSessionSettings settings;
        settings.NumPublicConnections = 8;
        settings.bShouldAdvertise = true;
        settings.bIsDedicated = true;
        settings.Set(SETTING_MAPNAME, map, EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("SERVER_ID"), "server-1", EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("BEACONPORT"), beaconPort, EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("DEMO_FLAG"), 0, EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("LOCAL_NOTE"), "kept here", EOnlineDataAdvertisementType::DontAdvertise);
        return settings;
    }
    // Counts from the events present at the call, so it can be used repeatedly in one test. False
    // means either a reported failure or a wait that ran out; LastEvent tells the two apart.
    bool Host(FName name, const FOnlineSessionSettings& settings)
    {
        const int32 before = m_events.Num();
        m_sessions->CreateSession(0, name, settings);
        return PumpUntilEvents(before + 1) && LastEvent() == FString::Printf("Create %s 1", *name.ToString());
    }
    // The search comes back even when it failed or did not complete, so a caller has to check
    // LastEvent or SearchState before trusting the results.
    TSharedRef<FOnlineSessionSearch> Search(const std::function<void(FOnlineSessionSearch&)>& build)
    {
        TSharedRef<FOnlineSessionSearch> search = MakeShared<FOnlineSessionSearch>();
        search->MaxSearchResults = 10;
        build(*search);
        const int32 before = m_events.Num();
        m_sessions->FindSessions(0, search);
        PumpUntilEvents(before + 1);
        return search;
    }

    // Declared before m_sessions and therefore destroyed after it: the peer outlasts the service
    // that talks to it.
    FSessionDirectoryPeer m_peer;
    TSharedPtr<FOnlineSessionDirectory> m_sessions;
    TArray<FString> m_events;
    FLogCapture m_log;
};
}

// Create is the first event, Update the second and Destroy the third, which gives the totals
// passed to PumpUntilEvents. Steps are checked on both sides, in what the peer holds and in what
// the service answers locally.
TEST_F(OnlineSessionDirectoryTest, AHostedSessionIsCreatedUpdatedWithItsOpenSlotsAndDestroyedInTheDirectory)
{
    ASSERT_TRUE(Host(NAME_GameSession, DedicatedSettings("Sample"))) << LastEvent().GetStd();
    std::vector<nlohmann::json> held = m_peer.Sessions();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]["name"], "Game");
    EXPECT_EQ(held[0]["publicConnections"], 8);
    EXPECT_EQ(held[0]["privateConnections"], 0);
    EXPECT_EQ(held[0]["advertised"], true);
    EXPECT_EQ(held[0]["dedicated"], true);
    // An advertised setting travels with the name of its type, so 15000 can be read back as an
    // Int32 and not as text.
    EXPECT_EQ(held[0]["settings"]["MAPNAME"], (nlohmann::json{{"type", "String"}, {"value", "Sample"}}));
    EXPECT_EQ(held[0]["settings"]["BEACONPORT"], (nlohmann::json{{"type", "Int32"}, {"value", 15000}}));
    EXPECT_FALSE(held[0]["settings"].contains("LOCAL_NOTE")) << "what is not advertised stays on this machine";
    // Copied into a string because held is assigned again below, while the address is compared
    // once more after the update.
    const std::string address = held[0]["address"];
    EXPECT_EQ(address, "127.0.0.1:" + std::to_string(FURL::UrlConfig.DefaultPort));

    // the host's own record points where the directory says clients reach it
    FString connect;
    ASSERT_TRUE(m_sessions->GetResolvedConnectString(NAME_GameSession, connect, FName("GamePort")));
    EXPECT_EQ(connect.GetStd(), address);
    // The host stays the same, but the port now comes from the BEACONPORT setting, 15000 by the
    // default argument of DedicatedSettings.
    ASSERT_TRUE(m_sessions->GetResolvedConnectString(NAME_GameSession, connect, FName("BeaconPort")));
    EXPECT_EQ(connect.GetStd(), "127.0.0.1:15000");

    // a player joins: the refreshed settings carry one open slot less
    m_sessions->RegisterPlayer(NAME_GameSession, FUniqueNetIdString("player-1"), false);
    // RegisterPlayer changes the count locally and this call sends it: 8 public slots less one
    // player leaves 7.
    m_sessions->UpdateSession(NAME_GameSession, *m_sessions->GetSessionSettings(NAME_GameSession), true);
    ASSERT_TRUE(PumpUntilEvents(2));
    EXPECT_EQ(LastEvent(), FString("Update Game 1"));
    held = m_peer.Sessions();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]["openPublicConnections"], 7);
    EXPECT_EQ(held[0]["address"], address);

    m_sessions->DestroySession(NAME_GameSession);
    ASSERT_TRUE(PumpUntilEvents(3));
    EXPECT_EQ(LastEvent(), FString("Destroy Game 1"));
    EXPECT_TRUE(m_peer.Sessions().empty());
    EXPECT_EQ(m_sessions->GetNamedSession(NAME_GameSession), nullptr);
}

TEST_F(OnlineSessionDirectoryTest, UpdatesMadeWhileOneIsUnderWayFollowItAsOneWithTheLatestRecord)
{
    ASSERT_TRUE(Host(NAME_GameSession, DedicatedSettings("Sample")));
    // Registers before it updates, so the record sent counts the new player. The result is that of
    // UpdateSession, which is true even for an update that has to wait its turn.
    auto join = [this](const char* player) {
        m_sessions->RegisterPlayer(NAME_GameSession, FUniqueNetIdString(player), false);
        return m_sessions->UpdateSession(NAME_GameSession, *m_sessions->GetSessionSettings(NAME_GameSession), true);
    };
    // Has to be set before the first join. If that update were answered at once, the next two
    // would not meet one under way.
    m_peer.HoldNextUpdate();
    EXPECT_TRUE(join("player-1"));
    ASSERT_TRUE(m_peer.WaitFor([this] { return m_peer.Count("PUT /sessions/") == 1; }));
    EXPECT_TRUE(join("player-2"));
    EXPECT_TRUE(join("player-3"));
    // Gives a second PUT sent too early about 100 ms, 50 rounds of 2 ms, to show up in the count.
    for (int32 i = 0; i < 50; ++i)
    {
        FGameThreadTasks::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(m_peer.Count("PUT /sessions/"), 1) << "the later updates wait for the one under way";
    m_peer.ReleaseHeldUpdate();
    // Three calls give three Update events but two requests: one for player-1, then one that
    // covers player-2 and player-3 together. The second carries 8 - 3 = 5 open slots.
    ASSERT_TRUE(PumpUntilEvents(4));
    EXPECT_EQ(m_events, (TArray<FString>{"Create Game 1", "Update Game 1", "Update Game 1", "Update Game 1"}));
    EXPECT_EQ(m_peer.Count("PUT /sessions/"), 2);
    EXPECT_EQ(m_peer.Sessions()[0]["openPublicConnections"], 5) << "the last record the host sent is the one the directory keeps";

    // once nothing is under way an update goes at once again
    EXPECT_TRUE(join("player-4"));
    ASSERT_TRUE(PumpUntilEvents(5));
    EXPECT_EQ(m_peer.Count("PUT /sessions/"), 3);
    EXPECT_EQ(m_peer.Sessions()[0]["openPublicConnections"], 4);
}

// When the session is destroyed, one update is held at the peer and another waits behind it. The
// waiting one must fail without being sent, and the held one fails when its reply arrives. With
// Create and Destroy that makes four events.
TEST_F(OnlineSessionDirectoryTest, UpdatesWaitingForADestroyedSessionFail)
{
    ASSERT_TRUE(Host(NAME_GameSession, DedicatedSettings("Sample")));
    FOnlineSessionSettings settings = *m_sessions->GetSessionSettings(NAME_GameSession);
    m_peer.HoldNextUpdate();
    m_sessions->UpdateSession(NAME_GameSession, settings, true);
    ASSERT_TRUE(m_peer.WaitFor([this] { return m_peer.Count("PUT /sessions/") == 1; }));
    m_sessions->UpdateSession(NAME_GameSession, settings, true);
    m_sessions->DestroySession(NAME_GameSession);
    // Waiting for the DELETE before the release ensures that the destroy reached the peer while
    // the update was still held.
    ASSERT_TRUE(m_peer.WaitFor([this] { return m_peer.Count("DELETE /sessions/") == 1; }));
    m_peer.ReleaseHeldUpdate();
    ASSERT_TRUE(PumpUntilEvents(4));
    // A fifth event, such as a second report for the same update, would come out in these extra
    // pumps.
    for (int32 i = 0; i < 20; ++i) FGameThreadTasks::Pump();
    EXPECT_EQ(m_events.Num(), 4);
    // The failures are counted and not compared in sequence, because their order relative to the
    // Destroy event is left open.
    EXPECT_EQ(m_events.FilterByPredicate([](const FString& e) { return e == "Update Game 0"; }).Num(), 2) << "the held one found its session gone too";
    EXPECT_TRUE(m_events.Contains(FString("Destroy Game 1")));
    EXPECT_EQ(m_peer.Count("PUT /sessions/"), 1);
}

// Beside A, each host differs in one respect: B is not dedicated, C runs another map and D is not
// advertised. Beacon ports 15001 to 15004 identify them in the results.
TEST_F(OnlineSessionDirectoryTest, ASearchAsksForTheEqualEntriesAndAppliesTheRestOfTheQueryHere)
{
    ASSERT_TRUE(Host(FName("A"), DedicatedSettings("Sample", 15001)));
    FOnlineSessionSettings listen = DedicatedSettings("Sample", 15002);
    listen.bIsDedicated = false;
    ASSERT_TRUE(Host(FName("B"), listen));
    ASSERT_TRUE(Host(FName("C"), DedicatedSettings("Other", 15003)));
    FOnlineSessionSettings hidden = DedicatedSettings("Sample", 15004);
    hidden.bShouldAdvertise = false;
    ASSERT_TRUE(Host(FName("D"), hidden));

    TSharedRef<FOnlineSessionSearch> search = Search([](FOnlineSessionSearch& s) {
        s.QuerySettings.Set(SETTING_MAPNAME, "Sample", EOnlineComparisonOp::Equals);
        s.QuerySettings.Set(SEARCH_DEDICATED_ONLY, true, EOnlineComparisonOp::Equals);
        s.QuerySettings.Set(FName("SERVER_ID"), "", EOnlineComparisonOp::Equals);  // asks for nothing
    });
    EXPECT_EQ(LastEvent(), FString("Find 1"));
    EXPECT_EQ(search->SearchState, EOnlineAsyncTaskState::Done);
    ASSERT_EQ(search->SearchResults.Num(), 1);
    // This refers into the first search's array, so it must not be used once search is assigned
    // again below.
    const FOnlineSessionSearchResult& result = search->SearchResults[0];
    EXPECT_TRUE(result.IsValid());
    int32 beaconPort = 0;
    EXPECT_TRUE(result.Session.SessionSettings.Get(FName("BEACONPORT"), beaconPort));
    EXPECT_EQ(beaconPort, 15001);
    FString address;
    // No host set an ADDRESS entry; the service fills it in from the directory's record.
    ASSERT_TRUE(result.Session.SessionSettings.Get(FName("ADDRESS"), address));
    EXPECT_EQ(address, FString::Printf("127.0.0.1:%d", FURL::UrlConfig.DefaultPort));
    FString connect;
    ASSERT_TRUE(m_sessions->GetResolvedConnectString(result, FName("GamePort"), connect));
    EXPECT_EQ(connect, address);
    ASSERT_TRUE(m_sessions->GetResolvedConnectString(result, FName("BeaconPort"), connect));
    EXPECT_EQ(connect, FString("127.0.0.1:15001"));

    // a comparison the directory does not answer is applied to its results
    search = Search([](FOnlineSessionSearch& s) { s.QuerySettings.Set(FName("BEACONPORT"), 15002, EOnlineComparisonOp::GreaterThanEquals); });
    TArray<int32> ports;
    for (const FOnlineSessionSearchResult& found : search->SearchResults)
    {
        // Stays 0 when the setting is missing, so a result without a port would show up in the
        // comparison below.
        int32 port = 0;
        found.Session.SessionSettings.Get(FName("BEACONPORT"), port);
        ports.Add(port);
    }
    // B and C pass with 15002 and 15003. A falls short with 15001, and D is left out despite its
    // 15004 because it is not advertised.
    EXPECT_EQ(ports, (TArray<int32>{15002, 15003}));
}

TEST_F(OnlineSessionDirectoryTest, ABadCreateReplyFailsTheCreationAndLeavesNoSession)
{
    struct FCase
    {
        int status;
        std::string body;
    };
    // The first body is well formed, so its status alone must fail the creation. The others show
    // what a reply needs: JSON, an id that is a string without spaces and under 65 characters, and
    // an address ending in a port made of digits, from 1 to 65535. Ports 0 and 65536 lie just
    // outside that range.
    const FCase cases[] = {
        {500, R"({"id":"x","address":"127.0.0.1:7777"})"},
        {200, "not json"},
        {200, R"({"address":"127.0.0.1:7777"})"},
        {200, R"({"id":"has space","address":"127.0.0.1:7777"})"},
        {200, R"({"id":")" + std::string(65, 'a') + R"(","address":"127.0.0.1:7777"})"},
        {200, R"({"id":"x","address":"127.0.0.1:0"})"},
        {200, R"({"id":"x","address":"127.0.0.1:65536"})"},
        {200, R"({"id":"x","address":"127.0.0.1"})"},
        {200, R"({"id":"x","address":"127.0.0.1:77a"})"},
        {200, R"({"id":7,"address":"127.0.0.1:7777"})"},
    };
    for (const FCase& c : cases)
    {
        // One scripted reply is queued per round and used up by the creation that follows, which
        // is why the last Host call gets the peer's normal answer.
        m_peer.QueueReplies("POST /sessions", {{c.status, c.body}});
        EXPECT_FALSE(Host(NAME_GameSession, DedicatedSettings("Sample"))) << c.body;
        // A session left behind would also be in the way of the next round, which creates under
        // the same name.
        EXPECT_EQ(m_sessions->GetNamedSession(NAME_GameSession), nullptr) << c.body;
    }
    // The log is not cleared between rounds, so the total matches the ten cases only if each
    // failure logs this warning once.
    EXPECT_EQ(m_log.Count("Session directory: creating session Game failed", "LogOnline", ELogVerbosity::Warning), static_cast<int32>(std::size(cases)));
    // the directory answers again: the next creation goes through
    EXPECT_TRUE(Host(NAME_GameSession, DedicatedSettings("Sample")));
}

TEST_F(OnlineSessionDirectoryTest, NoDirectoryAnsweringFailsEveryOperationThroughItsCompletion)
{
    // a port nothing listens on
    const int port = m_peer.Port();
    // Port 1 is used, or 2 if the peer itself was given 1, so the address is not the peer's.
    // Replacing the service also drops the handlers registered in SetUp, hence they are added
    // again.
    m_sessions = MakeShared<FOnlineSessionDirectory>(nullptr, FString::Printf("http://127.0.0.1:%d", port == 1 ? 2 : 1), 2.0f);
    m_sessions->AddOnCreateSessionCompleteDelegate_Handle(FOnCreateSessionCompleteDelegate::CreateLambda(
        [this](FName name, bool bOk) { m_events.Add(FString::Printf("Create %s %d", *name.ToString(), bOk ? 1 : 0)); }));
    m_sessions->AddOnFindSessionsCompleteDelegate_Handle(
        FOnFindSessionsCompleteDelegate::CreateLambda([this](bool bOk) { m_events.Add(FString::Printf("Find %d", bOk ? 1 : 0)); }));
    EXPECT_FALSE(Host(NAME_GameSession, DedicatedSettings("Sample")));
    // Host is false after a timeout too; this line shows that the failure was really reported.
    EXPECT_EQ(LastEvent(), FString("Create Game 0"));
    TSharedRef<FOnlineSessionSearch> search = Search([](FOnlineSessionSearch&) {});
    EXPECT_EQ(LastEvent(), FString("Find 0"));
    EXPECT_EQ(search->SearchState, EOnlineAsyncTaskState::Failed);

    // A service built without an address fails a creation for another reason, and the warning has
    // to name it.
    m_sessions = MakeShared<FOnlineSessionDirectory>(nullptr, FString(), 2.0f);
    m_sessions->AddOnCreateSessionCompleteDelegate_Handle(FOnCreateSessionCompleteDelegate::CreateLambda(
        [this](FName name, bool bOk) { m_events.Add(FString::Printf("Create %s %d", *name.ToString(), bOk ? 1 : 0)); }));
    EXPECT_FALSE(Host(NAME_GameSession, DedicatedSettings("Sample")));
    EXPECT_TRUE(m_log.Contains("Session directory: no directory is configured", "LogOnline", ELogVerbosity::Warning));
}

TEST_F(OnlineSessionDirectoryTest, ASearchReplyKeepsItsValidRecordsAndRefusesTheRest)
{
    const std::string good = R"({"id":"s1","address":"10.0.0.5:7777","dedicated":true,"advertised":true,"publicConnections":8,)"
                             R"("openPublicConnections":8,"settings":{"MAPNAME":{"type":"String","value":"Sample"},"BEACONPORT":{"type":"Int32","value":15000}}})";
    const std::string bad[] = {
        R"(7)",
        R"({"address":"10.0.0.5:7777","advertised":true})",
        R"({"id":"s2","address":"10.0.0.5:99999","advertised":true})",
        R"({"id":"s3","address":"10.0.0.5:7777","advertised":true,"settings":{"BEACONPORT":{"type":"Int32","value":70000}}})",
        R"({"id":"s4","address":"10.0.0.5:7777","advertised":true,"settings":{"MAPNAME":{"type":"String","value":")" + std::string(300, 'm') +
            R"("}}})",
        R"({"id":"s5","address":"10.0.0.5:7777","advertised":true,"settings":{"MAPNAME":{"type":"Int32","value":1.5}}})",
        R"({"id":"s6","address":"10.0.0.5:7777","advertised":true,"publicConnections":-1})",
        R"({"id":"s7","address":"10.0.0.5:7777","advertised":"yes"})",
        R"({"id":"s8","address":"10.0.0.5:7777","advertised":true,"settings":{"bad key":{"type":"Bool","value":true}}})",
        R"({"id":"s9","address":"10.0.0.5:7777","advertised":true,"settings":{"K":{"type":"Text","value":"x"}}})",
        R"({"id":"s10","address":"10.0.0.5:7777","advertised":true,"ownerName":"a\u0001b"})",
    };
    std::string body = R"({"sessions":[)";
    // The good record goes last and has no comma after it. The array is thus valid JSON, and s1 is
    // found only if reading goes on past eleven refusals.
    for (const std::string& entry : bad) body += entry + ",";
    body += good + "]}";
    m_peer.QueueReplies("POST /sessions/search", {{200, body}});
    TSharedRef<FOnlineSessionSearch> search = Search([](FOnlineSessionSearch&) {});
    EXPECT_EQ(LastEvent(), FString("Find 1"));
    ASSERT_EQ(search->SearchResults.Num(), 1);
    EXPECT_EQ(search->SearchResults[0].GetSessionIdStr(), FString("s1"));
    EXPECT_EQ(search->SearchResults[0].Session.SessionInfo->HostIp, FString("10.0.0.5"));
    EXPECT_EQ(m_log.Count("Session directory: search result", "LogOnline", ELogVerbosity::Warning), static_cast<int32>(std::size(bad)));

    // Damage to the reply as a whole fails the search, whereas a bad entry costs only that entry.
    // Here the sessions member is missing or not an array, or the text breaks off.
    for (const char* malformed : {"", "[]", R"({"sessions":{}})", R"({"other":[]})", "{\"sessions\":["})
    {
        m_peer.QueueReplies("POST /sessions/search", {{200, malformed}});
        search = Search([](FOnlineSessionSearch&) {});
        EXPECT_EQ(LastEvent(), FString("Find 0")) << malformed;
        // The state belongs to this round's own search, so it tells this failure from a "Find 0"
        // left in m_events by the round before.
        EXPECT_EQ(search->SearchState, EOnlineAsyncTaskState::Failed) << malformed;
    }
}

TEST_F(OnlineSessionDirectoryTest, ASessionListedTwiceInASearchReplyIsFoundOnceAtItsFirstRecord)
{
    const std::string body = R"({"sessions":[{"id":"s1","address":"10.0.0.5:7777","advertised":true},)"
                             R"({"id":"s2","address":"10.0.0.6:7777","advertised":true},)"
                             R"({"id":"s1","address":"10.0.0.9:7777","advertised":true}]})";
    m_peer.QueueReplies("POST /sessions/search", {{200, body}});
    TSharedRef<FOnlineSessionSearch> search = Search([](FOnlineSessionSearch&) {});
    EXPECT_EQ(LastEvent(), FString("Find 1"));
    // Three records give two results in the order of the reply; a duplicate does not fail the
    // search.
    ASSERT_EQ(search->SearchResults.Num(), 2);
    EXPECT_EQ(search->SearchResults[0].GetSessionIdStr(), FString("s1"));
    EXPECT_EQ(search->SearchResults[0].Session.SessionInfo->HostIp, FString("10.0.0.5"));
    EXPECT_EQ(search->SearchResults[1].GetSessionIdStr(), FString("s2"));
    EXPECT_EQ(m_log.Count("the session s1 is listed already", "LogOnline", ELogVerbosity::Warning), 1);
}

TEST_F(OnlineSessionDirectoryTest, ACancelledSearchDropsItsLateReplyAndADestroyDuringCreationRemovesTheDirectorysCopy)
{
    TSharedRef<FOnlineSessionSearch> search = MakeShared<FOnlineSessionSearch>();
    m_sessions->FindSessions(0, search);
    // No pump comes between the two calls, so the search is still open when it is cancelled.
    EXPECT_TRUE(m_sessions->CancelFindSessions());
    // At least 400 ms of pumping for the reply to come in. If it were still accepted, a "Find 1"
    // would be recorded.
    for (int32 i = 0; i < 200; ++i)
    {
        FGameThreadTasks::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(m_events.Contains(FString("Find 1")));
    EXPECT_EQ(search->SearchState, EOnlineAsyncTaskState::Failed);

    m_sessions->CreateSession(0, NAME_GameSession, DedicatedSettings("Sample"));
    // The creation is still unanswered, and the id needed for the DELETE comes with its reply. The
    // destroy must therefore be remembered until that reply is handled.
    m_sessions->DestroySession(NAME_GameSession);
    // Waits for the request at the peer and not for an event, since the DELETE can follow only
    // after the create reply has been pumped through.
    for (int32 i = 0; i < 2000 && m_peer.Count("DELETE /sessions/") == 0; ++i)
    {
        FGameThreadTasks::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(m_peer.Count("DELETE /sessions/"), 1);
    EXPECT_TRUE(m_peer.WaitFor([this] { return m_peer.Sessions().empty(); }));
    EXPECT_TRUE(m_events.Contains(FString("Destroy Game 1")));
    EXPECT_TRUE(m_events.Contains(FString("Create Game 0")));
}

TEST_F(OnlineSessionDirectoryTest, TheAnswerToADestroyedCreationIsNotReportedAsTheResultOfTheNextCreationOfThatName)
{
    // Without a pump between these calls, two creations of the name Game are open at once, so the
    // name alone cannot tell whose reply has arrived.
    m_sessions->CreateSession(0, NAME_GameSession, DedicatedSettings("First"));
    m_sessions->DestroySession(NAME_GameSession);
    m_sessions->CreateSession(0, NAME_GameSession, DedicatedSettings("Second"));
    ASSERT_TRUE(PumpUntilEvents(2));
    for (int32 i = 0; i < 2000 && m_peer.Count("DELETE /sessions/") == 0; ++i)
    {
        FGameThreadTasks::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int32 i = 0; i < 50; ++i) FGameThreadTasks::Pump();
    // The first creation's reply leads to a DELETE but to no event. In the test above, where no
    // later creation took the name, "Create Game 0" was reported.
    EXPECT_EQ(m_events, (TArray<FString>{"Destroy Game 1", "Create Game 1"}));
    ASSERT_TRUE(m_peer.WaitFor([this] { return m_peer.Sessions().size() == 1; }));
    EXPECT_EQ(m_peer.Sessions()[0]["settings"]["MAPNAME"]["value"], "Second");
    ASSERT_NE(m_sessions->GetNamedSession(NAME_GameSession), nullptr);
    EXPECT_EQ(m_sessions->GetNamedSession(NAME_GameSession)->SessionState, EOnlineSessionState::Pending);
}

TEST_F(OnlineSessionDirectoryTest, AfterAShutdownANewSessionOfTheOldNameIsNotUpdatedUnderTheOldSessionsDirectoryId)
{
    ASSERT_TRUE(Host(NAME_GameSession, DedicatedSettings("First")));
    // Shutdown forgets the local session without a DELETE, which is why the peer holds two records
    // at the end. The handlers stay registered, as the later events show.
    m_sessions->Shutdown();
    m_sessions->CreateSession(0, NAME_GameSession, DedicatedSettings("Second"));
    FOnlineSessionSettings updated = DedicatedSettings("Second");
    // The second creation has no reply yet and so no directory id. An id left over from the first
    // would let this update go out and overwrite the first session's record.
    EXPECT_FALSE(m_sessions->UpdateSession(NAME_GameSession, updated, true));
    ASSERT_TRUE(PumpUntilEvents(3));
    EXPECT_EQ(m_events, (TArray<FString>{"Create Game 1", "Update Game 0", "Create Game 1"}));
    EXPECT_EQ(m_peer.Count("PUT /sessions/"), 0) << "the first session's record is not the second's";
    ASSERT_TRUE(m_peer.WaitFor([this] { return m_peer.Sessions().size() == 2; }));
    std::set<std::string> maps;
    for (const nlohmann::json& held : m_peer.Sessions()) maps.insert(held["settings"]["MAPNAME"]["value"].get<std::string>());
    EXPECT_EQ(maps, (std::set<std::string>{"First", "Second"}));
}

TEST(OnlineSubsystemDirectoryTest, TheDefaultPlatformServiceChoosesTheDirectoryService)
{
    FEngineConfigScope config("DirectoryEngine.ini");
    config.Config().SetString("OnlineSubsystem", "DefaultPlatformService", "DIRECTORY", GEngineIni);
    config.Config().SetString("OnlineSubsystemDirectory", "DirectoryUrl", "http://127.0.0.1:4999/", GEngineIni);
    // Forces the next Get to build its instance from the configuration just set and not return an
    // earlier one.
    IOnlineSubsystem::ShutdownAll();
    IOnlineSubsystem* subsystem = IOnlineSubsystem::Get();
    ASSERT_NE(subsystem, nullptr);
    EXPECT_EQ(subsystem->GetSubsystemName(), DIRECTORY_SUBSYSTEM);
    EXPECT_NE(subsystem->GetSubsystemName(), NULL_SUBSYSTEM);
    EXPECT_NE(subsystem->GetSubsystemName(), STEAM_SUBSYSTEM);
    EXPECT_TRUE(IOnlineSubsystem::IsLoaded());
    ASSERT_TRUE(subsystem->GetSessionInterface().IsValid());
    ASSERT_TRUE(subsystem->GetIdentityInterface().IsValid());
    // The cast is not checked at run time; it relies on the subsystem name compared above.
    auto* sessions = static_cast<FOnlineSessionDirectory*>(subsystem->GetSessionInterface().Get());
    // The slash at the end of the configured address is dropped.
    EXPECT_EQ(sessions->GetDirectoryUrl(), FString("http://127.0.0.1:4999"));
    // Runs before the config scope ends, so no DIRECTORY instance stays behind for later tests.
    // The raw pointers above must not be used after it.
    IOnlineSubsystem::ShutdownAll();
}
