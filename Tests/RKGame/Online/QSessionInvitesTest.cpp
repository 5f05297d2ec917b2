// Invites and friends sessions of the session client, and the player matchmaking component, over the
// session directory (a peer on loopback). Invites reach the client the way the platform gives them:
// the directory hands the local user's invites over; where a test calls
// HandleSessionUserInviteAccepted itself it stands in for that acceptance and says so. The map load
// after a travel is the engine's map-loaded event raised by the test.
#include "RKGame/Online/QOnlineSessionClientTestSupport.h"

#include "Core/Json/JsonSerializer.h"
#include "Core/Misc/CommandLine.h"
#include "Engine/EngineDelegates.h"
#include "GameFramework/PlayerController.h"
#include "Online/OnlineExternalUINull.h"
#include "Online/OnlineIdentityInterface.h"
#include "Online/OnlineSessionDirectory.h"
#include "Online/QPlayerMatchmakingComponent.h"
#include "PlayerController/QPlayerController.h"

// Takes the component's two script events.
class UQTestMatchmakingListener : public UObject
{
    // AddDynamic binds to a method of a UObject, so the listener has to be an engine class created
    // with NewObject rather than a plain struct on the stack.
    DECLARE_CLASS(UQTestMatchmakingListener, UObject)

public:
    using Super::Super;
    // Folds the flag and the text into one string, so a single vector comparison checks outcome,
    // wording, number and order of the ends: true with no text gives "ok", false with "No invite
    // to join" gives "fail: No invite to join".
    void OnComplete(bool bSuccessful, const FString& errorStr) { m_ends.push_back(std::string(bSuccessful ? "ok" : "fail") + (errorStr.IsEmpty() ? "" : ": " + errorStr.GetStd())); }
    void OnStatus(const FText& status) { m_statuses.push_back(status.ToString().GetStd()); }
    // Call this before starting the flow under test, because events raised earlier are not
    // recorded. Nothing unbinds again, so each test makes a listener of its own and calls this
    // once.
    void Listen(UQPlayerMatchmakingComponent& component)
    {
        component.OnPlayerMatchmakingComplete.AddDynamic(this, &UQTestMatchmakingListener::OnComplete);
        component.OnPlayerMatchmakingStatusUpdate.AddDynamic(this, &UQTestMatchmakingListener::OnStatus);
    }
    // What came through the component's events. The bare m_ends in the tests below is a different
    // list, held by the fixture, so a check has to name the one it means.
    std::vector<std::string> m_ends;
    std::vector<std::string> m_statuses;
};
IMPLEMENT_CLASS(UQTestMatchmakingListener, "/Script/RKGameTests", CLASS_Transient)

namespace QSessionInvitesTestHelpers
{
// The directory, but every join fails.
class FJoinFailingDirectory : public FOnlineSessionDirectory
{
public:
    // Takes the url of the same loopback peer, and everything but JoinSession is inherited, so the
    // other requests still arrive there and can be counted by the test.
    explicit FJoinFailingDirectory(const FString& url) : FOnlineSessionDirectory(IOnlineSubsystem::Get(), url, 10.0f) {}
    bool JoinSession(int32 playerNum, FName sessionName, const FOnlineSessionSearchResult& desiredSession) override
    {
        // The failure is reported through the join-complete delegates under the session name that
        // was asked for. The name is captured by value, so the posted lambda does not depend on
        // the caller's argument still existing.
        PostCompletion([this, sessionName] { TriggerOnJoinSessionCompleteDelegates(sessionName, EOnJoinSessionCompleteResult::UnknownError); });
        // The caller therefore sees a false return as well as a completion with UnknownError, and
        // the test using this class expects one end from the two.
        return false;
    }
};

// The scenario methods further down are public because the table at the end of the file takes
// their addresses from outside the class. The helpers can stay protected, since TEST_F and TEST_P
// bodies are members of derived classes.
class QSessionInvitesTest : public FSessionClientFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: the lines below use the controller and the client that the base
        // fixture sets up.
        FSessionClientFixture::SetUp();
        // the fixture sets the player before adding it (which makes its session client); the engine
        // adds it first, so the component is told again here as the controller would have told it
        Component()->SetOwningController(m_controller->Player);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // component that reaches another session client or none.
        ASSERT_EQ(Component()->GetOnlineSessionClient(), m_client);
    }
    // The nickname of local user 0. Invites seeded in the directory are addressed to this name,
    // which is how they find their way to the client under test.
    FString UserName() const { return IOnlineSubsystem::Get()->GetIdentityInterface()->GetPlayerNickname(0); }
    // The cast is unchecked, so it holds only while the client's external UI is the null
    // subsystem's one. After m_externalUI has been reset the result is a null pointer, which is
    // why the friends test asserts IsValid first.
    TSharedPtr<FOnlineExternalUINull> Screen() const { return StaticCastSharedPtr<FOnlineExternalUINull>(m_client->m_externalUI); }
    // Another player's lobby with its server, held by the directory, as an invite result.
    FOnlineSessionSearchResult InviteInto(const std::string& owner, const std::string& serverId)
    {
        // The seeded lobby becomes the last record in the directory, which the next line relies
        // on. Callers that need the record itself also read Sessions().back() straight after this
        // call.
        m_directory.Seed(Lobby(owner, serverId), "127.0.0.1:7777");
        const nlohmann::json record = m_directory.Sessions().back();
        TSharedPtr<FJsonObject> object;
        // The record goes through JSON text because the test peer holds nlohmann values while
        // ParseSessionRecord takes the engine's FJsonObject. The invite is thus built by the
        // directory's own parser and not by hand.
        FJsonSerializer::Deserialize(FString(record.dump()), object);
        FOnlineSessionSearchResult result;
        FString error;
        // IsValid is tested before the object is dereferenced. This is EXPECT and not ASSERT
        // because GoogleTest's ASSERT macros return without a value and cannot be used in a
        // function that returns a result.
        EXPECT_TRUE(object.IsValid() && FOnlineSessionDirectory::ParseSessionRecord(*object, result, error)) << error.GetStd();
        return result;
    }
    // Stands in for the platform's acceptance of an invite.
    void Accept(const FOnlineSessionSearchResult& result)
    {
        // The client handles this within the call, so tests look at HasPendingInvite or
        // GetPendingInvite directly afterwards without pumping frames.
        m_client->HandleSessionUserInviteAccepted(true, 0, IOnlineSubsystem::Get()->GetIdentityInterface()->GetUniquePlayerId(0), result);
    }
    // Counts log lines, so the number is a total since the log was last cleared and not the menu's
    // present state. A test for "once" therefore compares the total before and after a further map
    // load.
    int MenuOpens() const
    {
        int n = 0;
        for (const FString& line : m_log.Texts("LogQOnline")) n += line.Contains("Opening the menu level RKMenu for the invite") ? 1 : 0;
        return n;
    }
    // Its own lobby, as if matchmaking had left it in one.
    void HostOwnLobby()
    {
        // The lobby carries the client's own session key but is created directly on the session
        // interface, so the client ends up holding a session without its matchmaking having been
        // started.
        FQLobbySessionSettings own("Sample", EQServerAllocatorType::Steam, m_client->GetSessionKey(), false);
        bool bCreated = false;
        FDelegateHandle created = m_client->SessionInt->AddOnCreateSessionCompleteDelegate_Handle(
            FOnCreateSessionCompleteDelegate::CreateLambda([&](FName, bool b) { bCreated = b; }));
        m_client->SessionInt->CreateSession(0, NAME_GameSession, own);
        // Creation completes later through the delegate, and bCreated takes the delegate's success
        // flag, so a creation that completes with false does not satisfy the wait either.
        ASSERT_TRUE(PumpUntil([&] { return bCreated; }));
        // The lambda refers to the local bCreated, so it must be unbound before this method
        // returns. Left in place, a later session creation would write to a variable that no
        // longer exists.
        m_client->SessionInt->ClearOnCreateSessionCompleteDelegate_Handle(created);
    }
    UQPlayerMatchmakingComponent* Component() const { return m_controller->m_matchmakingComponent; }

public:
    // ---- the invite table's cases ----
    // a second accepted invite replaces the first
    void SecondAcceptedInviteReplacesTheFirst()
    {
        Accept(InviteInto("Alice", "127.0.0.1:7001"));
        // The two lobbies name different server ports, so the address travelled to at the end
        // tells which invite was joined: 7002 is Carol's, 7001 would be Alice's.
        const FOnlineSessionSearchResult second = InviteInto("Carol", "127.0.0.1:7002");
        Accept(second);
        ASSERT_TRUE(m_client->HasPendingInvite());
        EXPECT_EQ(m_client->GetPendingInvite()->m_inviteResult.GetSessionIdStr(), second.GetSessionIdStr());
        m_client->JoinInvite();
        ASSERT_TRUE(PumpUntil([&] { return m_controller->bHasPendingClientTravel; }));
        EXPECT_EQ(m_controller->PendingClientTravel.URL, "127.0.0.1:7002");
    }
    // an invite accepted during matchmaking opens the menu after the next map load, once
    void InviteDuringMatchmakingOpensTheMenuAfterTheNextMapLoadOnce()
    {
        // Leaves the client waiting in AllocatingServer, a state in which an invite can arrive but
        // must not interrupt the flow.
        MatchUpToAllocation();
        Accept(InviteInto("Alice", "127.0.0.1:7001"));
        EXPECT_EQ(MenuOpens(), 0);
        // The invite is kept but not yet handled, which marks that the menu is still to be opened
        // for it. Without matchmaking running the same flag is already true on arrival, as the
        // directory invite test shows.
        EXPECT_FALSE(m_client->GetPendingInvite()->m_bHandled);
        // The running matchmaking has to finish first: the server is granted, the travel becomes
        // pending, and only the map load after it ends the flow with "ok" and opens the menu.
        m_allocator->Succeed("127.0.0.1:7777", 8);
        ASSERT_TRUE(PumpUntil([&] { return m_controller->bHasPendingClientTravel; }));
        FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
        EXPECT_EQ(m_ends, std::vector<std::string>{"ok"});
        EXPECT_EQ(MenuOpens(), 1);
        // A further map load finds the invite already handled, so the total stays at 1.
        FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
        EXPECT_EQ(MenuOpens(), 1);
    }
    // JoinInvite inside a lobby destroys it first
    void JoinInviteInsideALobbyDestroysItFirst()
    {
        HostOwnLobby();
        // Read now, while the client's own lobby is the only record. InviteInto adds Alice's lobby
        // to the same directory in the next line.
        const std::string own = m_directory.Sessions()[0]["id"];
        Accept(InviteInto("Alice", "127.0.0.1:7001"));
        m_client->JoinInvite();
        ASSERT_TRUE(PumpUntil([&] { return m_controller->bHasPendingClientTravel; })) << Dump();
        // The path holds the id of the client's own lobby, so a request that deleted Alice's lobby
        // instead would not be counted.
        EXPECT_EQ(m_directory.Count("DELETE /sessions/" + own), 1);
        EXPECT_TRUE(Logged("Destroying currently joined session, before joining invite"));
        EXPECT_EQ(std::count(m_statuses.begin(), m_statuses.end(), "Destroying current session..."), 1);
    }
    // a failed destroy ends the join
    void AFailedDestroyEndsTheJoin()
    {
        HostOwnLobby();
        // The refusal must be queued before JoinInvite, because destroying the current session is
        // the first thing the join does. The 500 makes that destroy fail, and the join must not go
        // on to travel.
        m_directory.QueueReplies("DELETE", {{500, ""}});
        Accept(InviteInto("Alice", "127.0.0.1:7001"));
        m_client->JoinInvite();
        ASSERT_TRUE(WaitForEnd()) << Dump();
        EXPECT_EQ(m_ends, std::vector<std::string>{"fail: Failed destroying session."});
        EXPECT_TRUE(m_log.Contains("Failed to destroy session while trying to join invite.", "LogQOnline", ELogVerbosity::Warning));
        EXPECT_FALSE(m_controller->bHasPendingClientTravel);
    }
    // a failed join ends without a lobby of its own
    void AFailedJoinEndsWithoutALobbyOfItsOwn()
    {
        const FOnlineSessionSearchResult lobby = InviteInto("Alice", "127.0.0.1:7001");
        // Swapped in before the acceptance and the join, on the same url, so that POST requests
        // can still be counted at the peer below.
        m_client->SessionInt = MakeShared<FJoinFailingDirectory>(FString(m_directory.Url()));
        Accept(lobby);
        m_client->JoinInvite();
        ASSERT_TRUE(WaitForEnd()) << Dump();
        EXPECT_EQ(m_ends, std::vector<std::string>{"fail: Failed to join invite"});
        // The checks that follow are for things that must not happen, so time has to pass first. A
        // fallback that hosted a lobby or asked for a server a little later would otherwise go
        // unseen.
        PumpSeconds(0.3f);
        EXPECT_EQ(m_directory.Count("POST /sessions"), 0);
        EXPECT_EQ(m_allocator->m_requests.Num(), 0);
    }
    // an invite whose lobby names no plain server address is not travelled to
    void AnInviteWithoutAPlainServerAddressIsNotTravelledTo()
    {
        // Unreal reads what follows a question mark in a travel URL as options. The expected
        // result is a refusal of the whole value, not a travel to the part before the question
        // mark.
        Accept(InviteInto("Mallory", "127.0.0.1:7001?game=/Script/Evil"));
        m_client->JoinInvite();
        ASSERT_TRUE(WaitForEnd()) << Dump();
        EXPECT_EQ(m_ends, std::vector<std::string>{"fail: Invalid server address in session"});
        EXPECT_FALSE(m_controller->bHasPendingClientTravel);
    }
    // JoinInvite without an invite fails, and during matchmaking is only a warning
    void JoinInviteWithoutAnInviteFailsAndDuringMatchmakingOnlyWarns()
    {
        m_client->JoinInvite();
        // No frame is pumped in between: without an invite the end is raised inside the call.
        EXPECT_EQ(m_ends, std::vector<std::string>{"fail: No invite to join"});
        MatchUpToAllocation();
        // An invite is present this time, so the refusal below can only come from the running
        // matchmaking and not from a missing invite.
        Accept(InviteInto("Alice", "127.0.0.1:7001"));
        m_client->JoinInvite();
        EXPECT_TRUE(m_log.Contains("Unable to join invite, because matchmaking is in progress.", "LogQOnline", ELogVerbosity::Warning));
        // Still the one end from the first call. The refused join raises none, since an end here
        // would look like the end of the matchmaking that is still allocating.
        EXPECT_EQ(m_ends.size(), 1u);
        EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::AllocatingServer);
    }
};

// One row of the table: a scenario method and the name it is reported under.
struct FInviteCase
{
    // Becomes part of the GoogleTest test name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    const char* name;
    // Points to a member of the base fixture. The table test derives from that fixture, so it can
    // call the method on itself.
    void (QSessionInvitesTest::*run)();
};

// WithParamInterface is mixed in because the fixture already has its own GoogleTest base, and
// TestWithParam would bring in a second one. GoogleTest builds a new fixture for each row, so no
// directory, client or log state is carried from one scenario to the next.
class QSessionInvitesTableTest : public QSessionInvitesTest, public ::testing::WithParamInterface<FInviteCase>
{
};
}  // namespace QSessionInvitesTestHelpers
using namespace QSessionInvitesTestHelpers;

// Walks the whole friends flow in order: lobby, server, server id written to the lobby, invite
// screen, delayed travel, map load. Each wait must succeed before the next outside event is
// raised, because the allocator, the screen and the map load are driven by the test.
TEST_F(QSessionInvitesTest, AFriendsSessionHostsAFriendsLobbyGetsAServerInvitesAndTravelsWhenTheScreenCloses)
{
    m_client->StartFriendsSession("Sample");
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AllocatingServer)) << Dump();
    ASSERT_EQ(m_directory.Sessions().size(), 1u);
    const nlohmann::json lobby = m_directory.Sessions()[0];
    // Together with the next line this pins the kind of lobby: joining through presence is closed
    // in general and open to friends only.
    EXPECT_EQ(lobby["joinViaPresence"], false);
    EXPECT_EQ(lobby["joinViaPresenceFriendsOnly"], true);
    EXPECT_EQ(lobby["settings"]["MAPNAME"]["value"], "Sample");
    EXPECT_EQ(m_directory.Count("POST /sessions/search"), 0) << "no lobby search for a friends session";
    m_allocator->Succeed("127.0.0.1:7777", 8);
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::InvitingFriends)) << Dump();
    // The lobby already names its server when the invite screen is up, so a friend who accepts can
    // be sent there.
    EXPECT_TRUE(m_directory.Sessions()[0]["settings"].contains("SERVER_ID"));
    ASSERT_TRUE(Screen().IsValid());
    EXPECT_TRUE(Screen()->IsInviteUIOpen());
    // the opening is told and ignored
    ASSERT_TRUE(PumpUntil([&] { return Logged("OnExternalUIChange bIsOpening=1"); }));
    // Opening and closing come through the same notification. Were the opening taken for a
    // closing, the host would move on to the server before inviting anybody.
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::InvitingFriends);

    // the host invites a friend (here its own user name): the directory keeps it for that user
    ASSERT_TRUE(Screen()->InviteFriend("Bob"));
    ASSERT_TRUE(m_directory.WaitFor([&] { return m_directory.Invites().size() == 1; }));
    EXPECT_EQ(m_directory.Invites()[0]["to"], "Bob");
    // Compared with the id read just after the lobby was made, which shows that the lobby was
    // updated with its server and not replaced by a new one.
    EXPECT_EQ(m_directory.Invites()[0]["session"], lobby["id"]);

    ASSERT_TRUE(Screen()->CloseUI());
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AcquiringServer)) << Dump();
    EXPECT_FALSE(m_controller->bHasPendingClientTravel) << "not before m_clientTravelDelay";
    // Must outlast m_clientTravelDelay; if that delay is raised, this time has to grow with it.
    PumpSeconds(1.2f);
    ASSERT_TRUE(m_controller->bHasPendingClientTravel);
    EXPECT_EQ(m_controller->PendingClientTravel.URL, "127.0.0.1:7777");
    // stands in for the engine's load of the server's map
    FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
    EXPECT_EQ(m_ends, std::vector<std::string>{"ok"});
    // entered as it starts and again as the lobby is made
    const std::vector<std::string> states = {"Creating Session", "Creating Session", "Allocating Server", "Updating Session", "Inviting friends",
                                             "Acquiring server", "Travelling to match", "Inactive"};
    EXPECT_EQ(States(), states);
}

TEST_F(QSessionInvitesTest, WithoutAnInviteScreenAFriendsSessionAllocatesAndThenFails)
{
    // Removed before the flow starts. The client notices the missing screen only when it comes to
    // show it, so the server is allocated first and the failure follows.
    m_client->m_externalUI.Reset();
    m_client->StartFriendsSession("Sample");
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AllocatingServer)) << Dump();
    m_allocator->Succeed("127.0.0.1:7777", 8);
    ASSERT_TRUE(WaitForEnd()) << Dump();
    EXPECT_EQ(m_ends, std::vector<std::string>{"fail: Couldn't show invitation UI"});
    EXPECT_TRUE(m_log.Contains("OnShowInviteUI: External UI interface is not supported on this platform.", "LogQOnline", ELogVerbosity::Warning));
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Inactive);
}

TEST_F(QSessionInvitesTest, AnAbortWhileInvitingDestroysTheLobbyAndEnds)
{
    m_client->StartFriendsSession("Sample");
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AllocatingServer)) << Dump();
    m_allocator->Succeed("127.0.0.1:7777", 8);
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::InvitingFriends)) << Dump();
    // Taken before the abort, because the request counted below deletes this very lobby.
    const std::string id = m_directory.Sessions()[0]["id"];
    m_client->AbortMatchmaking();
    // The abort only enters this state within the call. The end is raised later, so the test has
    // to wait for it.
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Aborting);
    ASSERT_TRUE(WaitForEnd()) << Dump();
    EXPECT_EQ(m_ends, std::vector<std::string>{"fail: Matchmaking aborted."});
    EXPECT_EQ(m_directory.Count("DELETE /sessions/" + id), 1);
    // the screen closing afterwards starts nothing
    Screen()->CloseUI();
    // Longer than the 1.2 seconds after which the friends test above sees its travel, so a travel
    // wrongly started by the closing screen would show up here.
    PumpSeconds(1.5f);
    EXPECT_FALSE(m_controller->bHasPendingClientTravel);
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Inactive);
}

TEST_F(QSessionInvitesTest, AnInviteFromTheDirectoryOpensTheMenuOnceAndJoinInviteTravelsToItsServer)
{
    const FOnlineSessionSearchResult lobby = InviteInto("Alice", "127.0.0.1:7001");
    // The last record is Alice's lobby, seeded by the line above. The invite reaches the client
    // through the directory, so there is no call to Accept in this test.
    m_directory.SeedInvite(UserName().GetStd(), m_directory.Sessions().back());
    ASSERT_TRUE(PumpUntil([&] { return m_client->HasPendingInvite(); })) << Dump();
    EXPECT_EQ(m_client->GetPendingInvite()->m_inviteResult.GetSessionIdStr(), lobby.GetSessionIdStr());
    // No matchmaking is running, so the menu is opened at once and the invite counts as handled.
    // It stays pending all the same until the player joins.
    EXPECT_TRUE(m_client->GetPendingInvite()->m_bHandled);
    EXPECT_EQ(MenuOpens(), 1);
    // the menu map's load does not open it again
    FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
    EXPECT_EQ(MenuOpens(), 1);
    EXPECT_TRUE(Component()->GetHasPendingInvite());

    UQTestMatchmakingListener* listener = NewObject<UQTestMatchmakingListener>();
    listener->Listen(*Component());
    Component()->JoinInvite();
    // The invite is taken off as the join starts, not when it succeeds.
    EXPECT_FALSE(m_client->HasPendingInvite());
    ASSERT_TRUE(PumpUntil([&] { return m_controller->bHasPendingClientTravel; })) << Dump();
    EXPECT_EQ(m_controller->PendingClientTravel.URL, "127.0.0.1:7001");
    EXPECT_EQ(m_directory.Count("POST /sessions"), 0) << "no lobby of its own";
    FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
    EXPECT_EQ(listener->m_ends, std::vector<std::string>{"ok"});
    // the travel step enters its state again as it starts
    EXPECT_EQ(States(), (std::vector<std::string>{"Joining Session", "Travelling to match", "Travelling to match", "Inactive"}));
}

// The menu's SetPlayer stands in for the menu map's arrival of the player after the invite's travel.
TEST_F(QSessionInvitesTest, WithTheJoinSwitchTheMenuJoinsTheAcceptedInviteAsItOpensAndOnlyThen)
{
    // The command line belongs to the whole process, so it is copied here before Set replaces it;
    // without restoring it the switch would still be on for later tests.
    const FString previous = FCommandLine::Get();
    struct FRestore
    {
        FString line;
        // Runs on every way out of the test, including the early return of a failed ASSERT.
        ~FRestore() { FCommandLine::Set(*line); }
    } restore{previous};
    const FOnlineSessionSearchResult lobby = InviteInto("Alice", "127.0.0.1:7001");
    // no switch: the invite waits for the player's JoinInvite
    Accept(lobby);
    m_controller->SetPlayer(m_controller->Player);
    // With the switch the join starts only after the frame of SetPlayer, so a check straight after
    // the call would prove nothing. A few frames give a wrongly started join time to show.
    for (int32 i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(m_client->HasPendingInvite());
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Inactive);

    // The switch takes effect at the next SetPlayer, with the same client and the same pending
    // invite as before, so it is the only difference between the two halves.
    FCommandLine::Set("-game -JoinAcceptedInvite");
    m_controller->SetPlayer(m_controller->Player);
    EXPECT_TRUE(m_client->HasPendingInvite()) << "joined after this frame, once the map is up";
    ASSERT_TRUE(PumpUntil([&] { return m_controller->bHasPendingClientTravel; })) << Dump();
    EXPECT_EQ(m_controller->PendingClientTravel.URL, "127.0.0.1:7001");
    EXPECT_TRUE(Logged("Menu: joining the accepted invite (-JoinAcceptedInvite)"));
    // Finishes the travel and brings the client back to Inactive, so that the last part starts
    // with neither a flow nor an invite.
    FWorldDelegates::OnPostLoadMap.Broadcast(m_world);
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Inactive);

    // with the switch but no invite the menu starts nothing: no "No invite to join" end
    m_controller->SetPlayer(m_controller->Player);
    for (int32 i = 0; i < 5; ++i) Frame();
    // JoinInvite without an invite would log this line, so its absence shows that the menu looked
    // for an invite before joining.
    EXPECT_FALSE(Logged("Unable to join invite, because no invitation exists."));
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::Inactive);
}

TEST_P(QSessionInvitesTableTest, Invites)
{
    (this->*GetParam().run)();
}

// A scenario method runs only if it has a row here; adding the method to the fixture is not
// enough. The lambda at the end uses the row's name in place of GoogleTest's numeric suffix.
INSTANTIATE_TEST_SUITE_P(Invites, QSessionInvitesTableTest,
                         ::testing::Values(FInviteCase{"SecondAcceptedInviteReplacesTheFirst", &QSessionInvitesTest::SecondAcceptedInviteReplacesTheFirst},
                                           FInviteCase{"InviteDuringMatchmakingOpensTheMenuAfterTheNextMapLoadOnce", &QSessionInvitesTest::InviteDuringMatchmakingOpensTheMenuAfterTheNextMapLoadOnce},
                                           FInviteCase{"JoinInviteInsideALobbyDestroysItFirst", &QSessionInvitesTest::JoinInviteInsideALobbyDestroysItFirst},
                                           FInviteCase{"AFailedDestroyEndsTheJoin", &QSessionInvitesTest::AFailedDestroyEndsTheJoin},
                                           FInviteCase{"AFailedJoinEndsWithoutALobbyOfItsOwn", &QSessionInvitesTest::AFailedJoinEndsWithoutALobbyOfItsOwn},
                                           FInviteCase{"AnInviteWithoutAPlainServerAddressIsNotTravelledTo", &QSessionInvitesTest::AnInviteWithoutAPlainServerAddressIsNotTravelledTo},
                                           FInviteCase{"JoinInviteWithoutAnInviteFailsAndDuringMatchmakingOnlyWarns", &QSessionInvitesTest::JoinInviteWithoutAnInviteFailsAndDuringMatchmakingOnlyWarns}),
                         [](const ::testing::TestParamInfo<FInviteCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// the player matchmaking component

TEST_F(QSessionInvitesTest, TheComponentSplitsItsFilterIntoMapAndServer)
{
    // Text before the gap is the map, text after it the server. "Sample" has no gap and is all
    // map, the two spaces in "Sample  srv" do not end up in the server id, and the leading space
    // in " Sample" leaves the map empty and makes Sample the server.
    const struct
    {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"Sample", "mapName=Sample, serverId="},
        {"Sample  srv", "mapName=Sample, serverId=srv"},
        {" Sample", "mapName=, serverId=Sample"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.filter);
        // Cleared for each row, so that a match can only come from this row's DoMatchmaking.
        m_log.Clear();
        m_ends.clear();
        Component()->DoMatchmaking(c.filter);
        EXPECT_TRUE(Logged(c.expected)) << Dump();
        m_client->AbortMatchmaking();
        // The flow must be fully over before the next row, since a start while one is running is
        // refused as already in progress.
        ASSERT_TRUE(PumpUntil([&] { return !m_client->IsMatchmakingInProgress(); })) << Dump();
        m_client->m_matchmakingStartTime = -1.0e9;  // stands in for the minimum time between two starts passing
    }
}

TEST_F(QSessionInvitesTest, TheComponentsRefusalsAndItsOneEndPerFlow)
{
    UQTestMatchmakingListener* listener = NewObject<UQTestMatchmakingListener>();
    listener->Listen(*Component());
    // nothing runs: no abort, nothing raised
    EXPECT_FALSE(Component()->CancelMatchmaking());
    // Cancelling with a client but no flow is silent, unlike cancelling without a client, which
    // raises an end in the dedicated server test below.
    EXPECT_TRUE(listener->m_ends.empty());

    // a flow started by JoinInvite (without an invite) ends once
    Component()->JoinInvite();
    EXPECT_EQ(listener->m_ends, std::vector<std::string>{"fail: No invite to join"});
    // The controller reports the same end in its own log category, besides the component's event.
    EXPECT_TRUE(m_log.Contains("Matchmaking failed. Reason: No invite to join", "LogQPlayerController", ELogVerbosity::Warning));

    // then DoMatchmaking binds afresh: its statuses and its one end come through
    Component()->DoMatchmaking("Sample");
    ASSERT_TRUE(WaitForState(EQOnlineSessionState::AllocatingServer)) << Dump();
    EXPECT_FALSE(listener->m_statuses.empty());
    Component()->DoMatchmaking("Sample");
    // The refused second start raises an end of its own at once, while the first flow keeps its
    // binding and still has its end to come.
    EXPECT_EQ(listener->m_ends.back(), "fail: Matchmaking already in progress");
    EXPECT_TRUE(m_log.Contains("Matchmaking failed. Reason: Matchmaking already in progress", "LogQPlayerController", ELogVerbosity::Warning));
    EXPECT_EQ(m_client->GetState(), EQOnlineSessionState::AllocatingServer) << "the running one goes on";
    Component()->JoinInvite();
    Component()->StartFriendsSession("Sample");
    // One end from JoinInvite without an invite plus one from the refused second start makes two.
    EXPECT_EQ(listener->m_ends.size(), 2u) << "JoinInvite and StartFriendsSession only warn while one runs";

    EXPECT_TRUE(Component()->CancelMatchmaking());
    // The cancel comes while a server request is outstanding, and the allocator answers it here
    // with a failure. The end expected below carries the abort's text and not the allocator's
    // "aborted".
    m_allocator->Fail("aborted");
    ASSERT_TRUE(PumpUntil([&] { return listener->m_ends.size() == 3; })) << Dump();
    EXPECT_EQ(listener->m_ends.back(), "fail: Matchmaking aborted.");
    // Gives a second end time to arrive, since the wait above stops as soon as the third is there.
    PumpSeconds(0.3f);
    EXPECT_EQ(listener->m_ends.size(), 3u) << "raised once";
}

TEST_F(QSessionInvitesTest, ThePlaytestKeyIsASettingMatchedInAnyCase)
{
    EXPECT_EQ(Component()->m_playtestSessionKey, "COTAE_ME");
    // Lower case against the upper case setting: the component compares the client's key with its
    // setting and ignores case.
    m_client->SetSessionKey("cotae_me");
    EXPECT_TRUE(Component()->GetIsPlaytestSessionKey());
    Component()->SetIsPlaytestSessionKey(false);
    EXPECT_EQ(m_client->GetSessionKey(), "");
    EXPECT_FALSE(Component()->GetIsPlaytestSessionKey());
    // The setting is read when the key is set, so changing it first changes what the setter writes
    // to the client.
    Component()->m_playtestSessionKey = "HOUSE_TEST";
    Component()->SetIsPlaytestSessionKey(true);
    EXPECT_EQ(m_client->GetSessionKey(), "HOUSE_TEST");
    EXPECT_TRUE(Component()->GetIsPlaytestSessionKey());
    EXPECT_FALSE(Component()->IsUsingNimbrel());
}

TEST_F(QSessionInvitesTest, WithoutASessionClientEveryGetterIsFalseAndNothingIsReached)
{
    // a dedicated server's controller: no local player, so no session client
    UWorld* server = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/Sample");
    // Set before the controller is spawned, so the controller comes up in a dedicated server's
    // world.
    server->SetNetMode(NM_DedicatedServer);
    AQPlayerController* controller = server->SpawnActor<AQPlayerController>();
    ASSERT_NE(controller, nullptr);
    // a remote player's connection stands in for the server's player here (not a local player),
    // set without the server's join steps
    UPlayer* remote = NewObject<UPlayer>();
    remote->PlayerController = controller;
    controller->Player = remote;
    UQPlayerMatchmakingComponent* component = controller->m_matchmakingComponent;
    ASSERT_NE(component, nullptr);
    UQTestMatchmakingListener* listener = NewObject<UQTestMatchmakingListener>();
    listener->Listen(*component);
    controller->ConsoleCommand("DoMatchmaking Sample");
    component->DoMatchmaking("Sample");
    EXPECT_FALSE(component->CancelMatchmaking());
    const std::string noClient = "fail: Online session client pointer is not valid. Possibly started with PIE";
    // Three ends from three calls: the console command, the direct DoMatchmaking and
    // CancelMatchmaking, which raises this end although it returns false.
    EXPECT_EQ(listener->m_ends, (std::vector<std::string>{noClient, noClient, noClient}));
    component->JoinInvite();
    component->StartFriendsSession("Sample");
    EXPECT_TRUE(m_log.Contains("Unable to join invitation, invalid online session client ", "LogQOnline", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("Unable to start friends session, invalid online session client ", "LogQOnline", ELogVerbosity::Warning));
    // Without a client JoinInvite and StartFriendsSession log a warning but raise nothing, so the
    // count stays at three.
    EXPECT_EQ(listener->m_ends.size(), 3u);
    // The setters have no client to write to. They must return harmlessly, and the getters below
    // must still answer false afterwards.
    component->SetIsPlaytestSessionKey(true);
    component->SetUseNimbrel(true);
    EXPECT_FALSE(component->GetHasPendingInvite());
    EXPECT_FALSE(component->GetIsPlaytestSessionKey());
    EXPECT_FALSE(component->IsUsingNimbrel());
    // This world was created by the test itself, apart from the fixture's m_world, so the test
    // also has to destroy it.
    server->DestroyWorld();
}

TEST_F(QSessionInvitesTest, InvalidAcceptancesAreOnlyLogged)
{
    const FOnlineSessionSearchResult lobby = InviteInto("Alice", "127.0.0.1:7001");
    TSharedPtr<const FUniqueNetId> user = IOnlineSubsystem::Get()->GetIdentityInterface()->GetUniquePlayerId(0);
    // Each row spoils just one of the three inputs, so the warning that appears names the check
    // that caught it. A missing result is passed as a default-constructed one, a missing user as a
    // null pointer.
    const struct
    {
        bool bSuccess;
        bool bResult;
        bool bUser;
        const char* warning;
    } cases[] = {
        {false, true, true, "Failed to handle accepted user invite."},
        {true, false, true, "Invite accept returned no search result."},
        {true, true, false, "Invite accept returned no user."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.warning);
        // Without this the warnings and menu lines of earlier rows would still be in the log and
        // could satisfy or spoil the checks below.
        m_log.Clear();
        // stands in for the platform's acceptance
        m_client->HandleSessionUserInviteAccepted(c.bSuccess, 0, c.bUser ? user : nullptr, c.bResult ? lobby : FOnlineSessionSearchResult());
        EXPECT_TRUE(m_log.Contains(c.warning, "LogQOnline", ELogVerbosity::Warning));
        EXPECT_FALSE(m_client->HasPendingInvite());
        EXPECT_EQ(MenuOpens(), 0);
    }
    // a bad invite from the directory is one of these too
    m_directory.SeedInvite(UserName().GetStd(), nlohmann::json{{"port", 0}});
    // The seeded record holds nothing but a port of 0, which yields no session. It arrives through
    // the directory, so the test has to pump until the warning appears.
    ASSERT_TRUE(PumpUntil([&] { return Logged("Invite accept returned no search result."); })) << Dump();
    EXPECT_FALSE(m_client->HasPendingInvite());
    // No acceptance here started a flow, so none may report an end.
    EXPECT_TRUE(m_ends.empty());
}
