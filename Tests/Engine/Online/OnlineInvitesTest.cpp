// Invites of the "DIRECTORY" service and the placeholder invite screen, against a session directory
// peer on loopback: the screen's opening and closing, an invite sent from a hosted session to a user
// by name and handed to the machine that asks as that user, with the inviter's session to join, and
// the bad replies. Both ends are one process here (the sender invites its own user name); the
// directory in between is the one every machine reaches.
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Http/HttpModule.h"
#include "Online/OnlineExternalUINull.h"
#include "Online/OnlineIdentityInterface.h"
#include "Online/OnlineSessionDirectory.h"
#include "Online/OnlineSubsystem.h"
#include "TestUtilities/EngineConfigScope.h"
#include "TestUtilities/SessionDirectoryPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

namespace OnlineInvitesTestHelpers
{
struct FAccepted
{
    bool bSuccess = false;
    int32 controllerId = -1;
    bool bUser = false;
    FOnlineSessionSearchResult result;
};

class OnlineInvitesTest : public ::testing::Test
{
protected:
    OnlineInvitesTest() : m_config("OnlineInvitesTestEngine.ini")
    {
        m_config.Config().SetString("OnlineSubsystem", "DefaultPlatformService", "DIRECTORY", GEngineIni);
        m_config.Config().SetString("OnlineSubsystemDirectory", "DirectoryUrl", m_peer.Url().c_str(), GEngineIni);
    }
    void SetUp() override
    {
        IOnlineSubsystem::ShutdownAll();
        FGameThreadTasks::Reset();
        m_online = IOnlineSubsystem::Get();
        ASSERT_NE(m_online, nullptr);
        m_sessions = m_online->GetSessionInterface();
        m_ui = StaticCastSharedPtr<FOnlineExternalUINull>(m_online->GetExternalUIInterface());
        ASSERT_TRUE(m_ui.IsValid());
        m_ui->AddOnExternalUIChangeDelegate_Handle(FOnExternalUIChangeDelegate::CreateLambda([this](bool bOpen) { m_changes.push_back(bOpen); }));
    }
    void TearDown() override
    {
        m_sessions.Reset();
        m_ui.Reset();
        FHttpModule::Get().Shutdown();
        IOnlineSubsystem::ShutdownAll();
        FGameThreadTasks::Reset();
    }
    bool PumpUntil(const std::function<bool()>& done)
    {
        for (int32 i = 0; i < 2500 && !done(); ++i)
        {
            FGameThreadTasks::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void Listen()
    {
        m_sessions->AddOnSessionUserInviteAcceptedDelegate_Handle(FOnSessionUserInviteAcceptedDelegate::CreateLambda(
            [this](bool bSuccess, int32 controllerId, TSharedPtr<const FUniqueNetId> user, const FOnlineSessionSearchResult& result) {
                m_accepted.push_back({bSuccess, controllerId, user.IsValid(), result});
            }));
    }
    FString UserName() const { return m_online->GetIdentityInterface()->GetPlayerNickname(0); }
    bool HostLobby()
    {
        FOnlineSessionSettings settings;
        settings.NumPublicConnections = 8;
        settings.bShouldAdvertise = true;
        settings.bUsesPresence = true;
        settings.Set(FName("MAPNAME"), FString("Sample"), EOnlineDataAdvertisementType::ViaOnlineService);
        settings.Set(FName("SERVER_ID"), FString("127.0.0.1:7777"), EOnlineDataAdvertisementType::ViaOnlineService);
        bool bDone = false;
        FDelegateHandle handle = m_sessions->AddOnCreateSessionCompleteDelegate_Handle(
            FOnCreateSessionCompleteDelegate::CreateLambda([&](FName, bool bOk) { bDone = bOk; }));
        m_sessions->CreateSession(0, NAME_GameSession, settings);
        const bool bOk = PumpUntil([&] { return bDone; });
        m_sessions->ClearOnCreateSessionCompleteDelegate_Handle(handle);
        return bOk;
    }

    FLogCapture m_log;
    FSessionDirectoryPeer m_peer;
    FEngineConfigScope m_config;
    IOnlineSubsystem* m_online = nullptr;
    IOnlineSessionPtr m_sessions;
    TSharedPtr<FOnlineExternalUINull> m_ui;
    std::vector<bool> m_changes;
    std::vector<FAccepted> m_accepted;
};
}  // namespace OnlineInvitesTestHelpers
using namespace OnlineInvitesTestHelpers;

TEST_F(OnlineInvitesTest, TheInviteScreenTellsItsOpeningAndClosingOnceEach)
{
    EXPECT_FALSE(m_ui->CloseUI()) << "nothing open";
    EXPECT_FALSE(m_ui->InviteFriend("Bob")) << "no screen to invite from";
    EXPECT_TRUE(m_ui->ShowInviteUI(0));
    EXPECT_FALSE(m_ui->ShowInviteUI(0)) << "one screen at a time";
    EXPECT_TRUE(m_changes.empty()) << "told at the next pump";
    ASSERT_TRUE(PumpUntil([&] { return m_changes.size() == 1; }));
    EXPECT_TRUE(m_ui->IsInviteUIOpen());
    EXPECT_TRUE(m_ui->CloseUI());
    EXPECT_FALSE(m_ui->CloseUI());
    ASSERT_TRUE(PumpUntil([&] { return m_changes.size() == 2; }));
    EXPECT_EQ(m_changes, (std::vector<bool>{true, false}));
}

TEST_F(OnlineInvitesTest, AnInviteToAUserNameArrivesWithTheInvitersSessionToJoin)
{
    ASSERT_TRUE(HostLobby());
    Listen();
    ASSERT_TRUE(m_ui->ShowInviteUI(0));
    // a session not in the directory has nothing to invite into
    EXPECT_FALSE(m_sessions->SendSessionInviteToFriend(0, FName("Party"), "Bob"));
    EXPECT_TRUE(m_log.Contains("no invite sent to 'Bob': the session is not in the directory", "LogOnline", ELogVerbosity::Warning));
    ASSERT_TRUE(m_ui->InviteFriend(UserName()));
    ASSERT_TRUE(PumpUntil([&] { return m_accepted.size() == 1; }));
    const std::vector<nlohmann::json> sent = m_peer.Invites();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["to"], UserName().GetStd());
    EXPECT_EQ(sent[0]["session"], m_peer.Sessions()[0]["id"]);
    const FAccepted& invite = m_accepted[0];
    EXPECT_TRUE(invite.bSuccess);
    EXPECT_TRUE(invite.bUser);
    ASSERT_TRUE(invite.result.IsValid());
    EXPECT_EQ(invite.result.GetSessionIdStr(), FString(m_peer.Sessions()[0]["id"].get<std::string>()));
    FString serverId;
    EXPECT_TRUE(invite.result.Session.SessionSettings.Get(FName("SERVER_ID"), serverId));
    EXPECT_EQ(serverId, "127.0.0.1:7777");
    // it keeps asking while someone listens, and the invite is handed over once
    const int takes = m_peer.Takes();
    ASSERT_TRUE(PumpUntil([&] { return m_peer.Takes() > takes + 1; }));
    EXPECT_EQ(m_accepted.size(), 1u);
}

TEST_F(OnlineInvitesTest, AnInviteWhoseSessionBreaksTheProtocolArrivesEmptyAndAMalformedReplyArrivesNot)
{
    // stands in for another machine's invite with a session record that is not one
    m_peer.SeedInvite(UserName().GetStd(), nlohmann::json{{"id", "bad id with spaces"}, {"port", 0}});
    Listen();
    ASSERT_TRUE(PumpUntil([&] { return m_accepted.size() == 1; }));
    EXPECT_TRUE(m_accepted[0].bSuccess);
    EXPECT_FALSE(m_accepted[0].result.IsValid());
    EXPECT_TRUE(m_log.Contains("invite 0 carries no usable session", "LogOnline", ELogVerbosity::Warning));

    TArray<FOnlineSessionSearchResult> invites;
    for (const char* body : {"", "[]", "{\"invites\": 3}", "{}"})
    {
        EXPECT_FALSE(FOnlineSessionDirectory::ParseInvitesReply(body, invites)) << body;
        EXPECT_TRUE(invites.IsEmpty());
    }
    EXPECT_TRUE(FOnlineSessionDirectory::ParseInvitesReply("{\"invites\": [5, {\"session\": []}]}", invites));
    ASSERT_EQ(invites.Num(), 2);
    EXPECT_FALSE(invites[0].IsValid());
    EXPECT_FALSE(invites[1].IsValid());
}

TEST_F(OnlineInvitesTest, ADirectoryWithoutInvitesIsAskedOnceAndTheNextListenerAsksAgain)
{
    m_peer.QueueReplies("POST /invites/take", {{404, "{}"}, {404, "{}"}});
    Listen();
    ASSERT_TRUE(PumpUntil([&] { return m_log.Contains("cannot be fetched (404); no more are asked for", "LogOnline", ELogVerbosity::Warning); }));
    for (int32 i = 0; i < 50; ++i) FGameThreadTasks::Pump();
    EXPECT_EQ(m_peer.Takes(), 1);
    Listen();
    ASSERT_TRUE(PumpUntil([&] { return m_peer.Takes() == 2; }));
}

TEST_F(OnlineInvitesTest, AMalformedInvitesReplyStopsTheAskingInsteadOfLoopingOnIt)
{
    m_peer.QueueReplies("POST /invites/take", {{200, "not json"}, {200, "not json"}});
    Listen();
    ASSERT_TRUE(PumpUntil([&] { return m_log.Contains("the invites reply is not", "LogOnline", ELogVerbosity::Warning); }));
    for (int32 i = 0; i < 50; ++i) FGameThreadTasks::Pump();
    EXPECT_EQ(m_peer.Takes(), 1);
    Listen();
    ASSERT_TRUE(PumpUntil([&] { return m_peer.Takes() == 2; }));
}

TEST_F(OnlineInvitesTest, ThePlaceholderServiceCarriesNoInvites)
{
    IOnlineSubsystem* placeholder = IOnlineSubsystem::Get(FName("NULL"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(placeholder->GetSessionInterface()->SendSessionInviteToFriend(0, NAME_GameSession, "Bob"));
    EXPECT_TRUE(m_log.Contains("Invites are not carried by this online service", "LogOnline", ELogVerbosity::Warning));
    EXPECT_TRUE(placeholder->GetExternalUIInterface().IsValid());
}

TEST_F(OnlineInvitesTest, TheFriendsNamedOnTheCommandLineAreInvitedAndTheScreenThenClosesItself)
{
    ASSERT_TRUE(HostLobby());
    Listen();
    const FString previous = FCommandLine::Get();
    FCommandLine::Set(*FString::Printf("-game -InviteFriends=%s,,Bob", *UserName()));
    const bool bShown = m_ui->ShowInviteUI(0);
    FCommandLine::Set(*previous);
    ASSERT_TRUE(bShown);
    EXPECT_FALSE(m_ui->IsInviteUIOpen()) << "closed once the named friends are invited";
    ASSERT_TRUE(PumpUntil([&] { return m_changes.size() == 2 && m_accepted.size() == 1 && m_peer.Invites().size() == 2; }));
    EXPECT_EQ(m_changes, (std::vector<bool>{true, false})) << "opening told before closing";
    std::multiset<std::string> to;
    for (const nlohmann::json& invite : m_peer.Invites()) to.insert(invite["to"].get<std::string>());
    EXPECT_EQ(to, (std::multiset<std::string>{UserName().GetStd(), "Bob"})) << "the empty name is skipped";
    EXPECT_TRUE(m_accepted[0].result.IsValid());
    // without names the screen stays open for the caller to close
    EXPECT_TRUE(m_ui->ShowInviteUI(0));
    EXPECT_TRUE(m_ui->IsInviteUIOpen());
}
