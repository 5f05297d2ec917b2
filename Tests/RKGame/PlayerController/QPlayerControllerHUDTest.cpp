// The player controller's HUD side: what the server sends for a player's HUD reaches that player's
// machine (and only the HUD's bounds of it), nothing runs where no HUD is, and on the player's own
// machine the popups, menus, screens and the communicate button hold and free the player as they
// should.
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/App.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "Trait/QTrait.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <gtest/gtest.h>

#include <limits>

// A HUD with an in-game menu of its own (the game's HUD has none).
class AQTestMenuHUD : public AQHUD
{
    DECLARE_CLASS(AQTestMenuHUD, AQHUD)

public:
    using Super::Super;
    // Answering true reports that the menu really opened. The controller holds the player only
    // then: with plain AQHUD, ToggleIngameMenu leaves every restriction free.
    bool ShowIngameMenu() override
    {
        m_menuOpen = true;
        return true;
    }
    // Reads the flag that ShowIngameMenu and CloseIngameMenu write, so the open state stays put
    // between toggles and the tests can also read it directly.
    bool IsIngameMenuOpen() const override { return m_menuOpen; }
    void CloseIngameMenu() override { m_menuOpen = false; }
    bool m_menuOpen = false;
};
IMPLEMENT_CLASS(AQTestMenuHUD, "/Script/RKGameTests", CLASS_None)

// A controller whose interaction sensor answer the test sets, that counts its full player ticks and
// keeps its console lines instead of running them.
class AQTestHUDController : public AQPlayerController
{
    DECLARE_CLASS(AQTestHUDController, AQPlayerController)

public:
    using Super::Super;
    // Answers from a plain field instead of the world around the pawn, so a test can change the
    // answer between a button's press and its release.
    bool HasPossibleInteractionOnButtonY() const override { return m_interactionOnY; }
    // Counts full player ticks only. A paused world normally skips PlayerTick for a controller, so
    // this count tells a full tick from one that merely handles input.
    void PlayerTick(float deltaTime) override
    {
        ++m_playerTicks;
        Super::PlayerTick(deltaTime);
    }
    // Nothing is passed on to Super, so a command such as "open RKMenu" is recorded without making
    // the test world travel. The empty string stands for a command that printed nothing.
    FString ConsoleCommand(const FString& cmd, bool bWriteToLog) override
    {
        m_consoleLines.Add(cmd);
        return FString();
    }
    bool m_interactionOnY = false;
    int32 m_playerTicks = 0;
    TArray<FString> m_consoleLines;
};
IMPLEMENT_CLASS(AQTestHUDController, "/Script/RKGameTests", CLASS_None)

// A player pawn that counts its communications.
class AQTestCommunicatingPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestCommunicatingPawn, AQPawnPlayer)

public:
    using Super::Super;
    // Super is not called, so a communication leaves only its type byte in the list, and the
    // list's length is the number of communications.
    void PerformCommunication(uint8 communicationType) override { m_communications.Add(communicationType); }
    TArray<uint8> m_communications;
};
IMPLEMENT_CLASS(AQTestCommunicatingPawn, "/Script/RKGameTests", CLASS_None)

// ---------------------------------------------------------------------------------------------
// over the network: a dedicated server and its clients

class QPlayerControllerHUDNetTest : public FGameFrameworkNetTest
{
protected:
    // Starts the server with its clients and runs five frames, so that the controllers exist on
    // both ends and each client has its HUD before a test sends anything. Every test of this
    // fixture begins here.
    void Start(int32 clients)
    {
        StartServer(clients);
        TickFrames(5);
        for (int32 client = 0; client < clients; ++client) ASSERT_NE(ClientHUD(client), nullptr) << client;
    }
    // The server's copy of the given client's controller. Client functions called on it run on
    // that client's machine, so their effect shows only after some frames have been ticked.
    AQPlayerController* Server(int32 client) const { return Cast<AQPlayerController>(ServerControllerOf(client)); }
    // The same player's controller as it exists on the client. Calls made on it act there at once,
    // and what they change on the server needs ticks to arrive.
    AQPlayerController* Client(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }
    // Null both when the client has no controller yet and when its controller has no AQHUD.
    AQHUD* ClientHUD(int32 client) const { return Client(client) ? Client(client)->GetQHUD() : nullptr; }
};

TEST_F(QPlayerControllerHUDNetTest, TheGameModesHUDIsMadeOnThePlayersMachineOnly)
{
    Start(1);
    // Compares the exact class, not a base of it, so a game mode that hands out some other HUD
    // derived from AQHUD would fail here too.
    EXPECT_EQ(ClientHUD(0)->GetClass(), AQHUD::StaticClass());
    EXPECT_EQ(Server(0)->GetHUD(), nullptr);
    EXPECT_EQ(Server(0)->GetQHUD(), nullptr);
}

// Sends one of each kind of message and reads them back from the client's HUD. Nearly every
// argument has a value of its own, so two parameters swapped on the way would show up as a wrong
// field.
TEST_F(QPlayerControllerHUDNetTest, TheServersMessagesReachThePlayersHUDInOrder)
{
    Start(1);
    AQPlayerController* server = Server(0);
    server->ClientShowHUDMessage(5.0f, "Headline", "Body");
    server->ClientShowLocalizedHUDMessage(6.0f, FText::FromString("Loc headline"), FText::FromString("Loc body"));
    server->ClientShowGenericMessage(3.0f, "Caption", "Text", EQUiGenericMessageTypes::LevelUp);
    server->ClientShowLocalizedGenericMessage(4.0f, FText::FromString("Loc caption"), FText::FromString("Loc text"), EQUiGenericMessageTypes::Area);
    server->ClientShowToasterMessage(2.0f, "Toast", "Toast text", "Sub", EQToasterMessageType::ETMT_Quest, EQUiToasterMessageImages::RVDude,
                                     FName("Quest_1"));
    server->ClientShowLocalizedToasterMessage(2.5f, FText::FromString("Loc toast"), FText::FromString("Loc toast text"), FText::FromString("Loc sub"),
                                              EQToasterMessageType::ETMT_Journal, EQUiToasterMessageImages::None, NAME_None);
    // Type 2, icon 3 and amount 7 are all different on purpose: the three numbers could be
    // exchanged without any type error, and only their values tell them apart.
    server->ClientShowEventTrackerMessage(2, FText::FromString("Killed"), 3, 7);
    server->ClientShowHUDNotification("Saved");
    server->SetNextIngameMenuTab(EQIngameMenu::Crafting);
    TickFrames(3);

    const AQHUD* hud = ClientHUD(0);
    // The plain and the localized call feed the same list, so two entries are expected, in the
    // order they were sent. The generic and toaster messages below follow the same rule.
    ASSERT_EQ(hud->GetTimedMessages().Num(), 2);
    EXPECT_FLOAT_EQ(hud->GetTimedMessages()[0].m_timeSeconds, 5.0f);
    EXPECT_EQ(hud->GetTimedMessages()[0].m_headLine.ToString(), "Headline");
    EXPECT_EQ(hud->GetTimedMessages()[0].m_message.ToString(), "Body");
    EXPECT_EQ(hud->GetTimedMessages()[1].m_headLine.ToString(), "Loc headline");

    ASSERT_EQ(hud->GetGenericMessages().Num(), 2);
    EXPECT_EQ(hud->GetGenericMessages()[0].m_caption.ToString(), "Caption");
    EXPECT_EQ(hud->GetGenericMessages()[0].m_message.ToString(), "Text");
    EXPECT_FLOAT_EQ(hud->GetGenericMessages()[0].m_timeSeconds, 3.0f);
    // The HUD keeps the type as a byte, hence the cast of the enumerator before comparing.
    EXPECT_EQ(hud->GetGenericMessages()[0].m_type, static_cast<uint8>(EQUiGenericMessageTypes::LevelUp));
    EXPECT_EQ(hud->GetGenericMessages()[1].m_caption.ToString(), "Loc caption");
    EXPECT_EQ(hud->GetGenericMessages()[1].m_type, static_cast<uint8>(EQUiGenericMessageTypes::Area));

    ASSERT_EQ(hud->GetToasterMessages().Num(), 2);
    const FQHUDToasterMessage& toast = hud->GetToasterMessages()[0];
    EXPECT_FLOAT_EQ(toast.m_timeSeconds, 2.0f);
    EXPECT_EQ(toast.m_caption.ToString(), "Toast");
    EXPECT_EQ(toast.m_message.ToString(), "Toast text");
    EXPECT_EQ(toast.m_subMessage.ToString(), "Sub");
    EXPECT_EQ(toast.m_type, static_cast<uint8>(EQToasterMessageType::ETMT_Quest));
    EXPECT_EQ(toast.m_image, static_cast<uint8>(EQUiToasterMessageImages::RVDude));
    EXPECT_EQ(toast.m_questId, FName("Quest_1"));
    EXPECT_EQ(hud->GetToasterMessages()[1].m_subMessage.ToString(), "Loc sub");
    EXPECT_EQ(hud->GetToasterMessages()[1].m_type, static_cast<uint8>(EQToasterMessageType::ETMT_Journal));

    ASSERT_EQ(hud->GetEventTrackerMessages().Num(), 1);
    EXPECT_EQ(hud->GetEventTrackerMessages()[0].m_type, 2);
    EXPECT_EQ(hud->GetEventTrackerMessages()[0].m_message.ToString(), "Killed");
    EXPECT_EQ(hud->GetEventTrackerMessages()[0].m_icon, 3);
    EXPECT_EQ(hud->GetEventTrackerMessages()[0].m_amount, 7);
    EXPECT_EQ(hud->GetNotifications(), TArray<FString>{"Saved"});
    EXPECT_EQ(hud->GetNextIngameMenuTab(), EQIngameMenu::Crafting);
}

// The bounds are applied to what arrives, so the test sends values outside them and checks what
// the HUD ends up with: display time, text length, enumeration values, number of kept entries and
// the menu tab.
TEST_F(QPlayerControllerHUDNetTest, AFaultyServerCannotFloodOrFreezeThePlayersScreen)
{
    Start(1);
    AQPlayerController* server = Server(0);
    // Forty characters over the limit, and all of them one byte long, so the cut text must have
    // exactly the limit's length.
    const FString longText = FString::ChrN(AQPlayerController::MaxClientMessageLength + 40, 'x');
    struct FCase
    {
        const char* m_name;
        float m_seconds;
        float m_shownSeconds;
    };
    // Times that are not finite or are negative become 0, so an infinite time is not treated as a
    // very long one. A finite time over the limit, such as 1.0e9, is lowered to
    // MaxClientMessageSeconds, and 12 seconds pass unchanged.
    const FCase cases[] = {{"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f},
                           {"infinite", std::numeric_limits<float>::infinity(), 0.0f},
                           {"negative", -3.0f, 0.0f},
                           {"too long", 1.0e9f, AQPlayerController::MaxClientMessageSeconds},
                           {"fine", 12.0f, 12.0f}};
    for (const FCase& c : cases)
    {
        // 200 names no message type. The HUD must receive Normal instead of the raw number, which
        // it could not map to any display.
        server->ClientShowGenericMessage(c.m_seconds, longText, longText, static_cast<EQUiGenericMessageTypes>(200));
        // The toaster's type and image are both out of range here, and each must fall back to 0 on
        // its own.
        server->ClientShowToasterMessage(c.m_seconds, longText, longText, longText, static_cast<EQToasterMessageType>(9),
                                         static_cast<EQUiToasterMessageImages>(9), NAME_None);
        server->ClientShowHUDMessage(c.m_seconds, longText, longText);
        TickFrames(2);
        SCOPED_TRACE(c.m_name);
        const AQHUD* hud = ClientHUD(0);
        // The lists keep growing over the cases, so each case looks at the last entry, which is
        // the one it has just sent.
        const FQHUDGenericMessage& message = hud->GetGenericMessages().Last();
        EXPECT_FLOAT_EQ(message.m_timeSeconds, c.m_shownSeconds);
        EXPECT_EQ(message.m_caption.ToString().Len(), AQPlayerController::MaxClientMessageLength);
        EXPECT_EQ(message.m_message.ToString().Len(), AQPlayerController::MaxClientMessageLength);
        EXPECT_EQ(message.m_type, static_cast<uint8>(EQUiGenericMessageTypes::Normal));
        const FQHUDToasterMessage& toast = hud->GetToasterMessages().Last();
        EXPECT_FLOAT_EQ(toast.m_timeSeconds, c.m_shownSeconds);
        EXPECT_EQ(toast.m_subMessage.ToString().Len(), AQPlayerController::MaxClientMessageLength);
        EXPECT_EQ(toast.m_type, 0);
        EXPECT_EQ(toast.m_image, 0);
        EXPECT_FLOAT_EQ(hud->GetTimedMessages().Last().m_timeSeconds, c.m_shownSeconds);
        EXPECT_EQ(hud->GetTimedMessages().Last().m_message.ToString().Len(), AQPlayerController::MaxClientMessageLength);
    }

    // the cut never splits a character: three-byte euro signs over the limit keep whole signs only
    FString euros;
    // Two signs more than fit always exceed the limit, whatever it leaves when divided by 3. With
    // a limit of 100, for example, 35 signs make 105 bytes.
    for (int32 i = 0; i < AQPlayerController::MaxClientMessageLength / 3 + 2; ++i) euros += "\xE2\x82\xAC";
    // The integer division drops the remainder first. With a limit of 100 that is 33 signs or 99
    // bytes, so the last allowed byte stays unused rather than holding the first third of a sign.
    const int32 wholeEuroBytes = AQPlayerController::MaxClientMessageLength / 3 * 3;
    server->ClientShowHUDNotification(euros);
    server->ClientShowLocalizedHUDMessage(1.0f, FText::FromString(euros), FText::FromString(euros));
    TickFrames(2);
    EXPECT_EQ(ClientHUD(0)->GetNotifications().Last(), euros.Left(wholeEuroBytes));
    EXPECT_EQ(ClientHUD(0)->GetTimedMessages().Last().m_message.ToString(), euros.Left(wholeEuroBytes));

    // a flood keeps only the latest of each kind; a tab outside the menu is no tab
    const int32 sent = AQHUD::MaxKeptEntries + 10;
    for (int32 i = 0; i < sent; ++i) server->ClientShowHUDNotification(FString::Printf("note %d", i));
    server->SetNextIngameMenuTab(EQIngameMenu::Map);
    // Sent after a valid tab, so the test can tell that 77 is ignored: the HUD must still hold
    // Map, neither the raw number nor a default.
    server->SetNextIngameMenuTab(static_cast<EQIngameMenu>(77));
    TickFrames(3);
    const AQHUD* hud = ClientHUD(0);
    ASSERT_EQ(hud->GetNotifications().Num(), AQHUD::MaxKeptEntries);
    EXPECT_EQ(hud->GetNotifications().Last(), FString::Printf("note %d", sent - 1));
    // The oldest kept entry is note 10, since sent minus MaxKeptEntries is 10. Together with the
    // last one this shows that the front of the list is dropped and the order is kept.
    EXPECT_EQ(hud->GetNotifications()[0], FString::Printf("note %d", sent - AQHUD::MaxKeptEntries));
    EXPECT_EQ(hud->GetNextIngameMenuTab(), EQIngameMenu::Map);
}

// The library calls that name a controller reach that player alone, and those that leave it out
// reach both. The two HUDs are told apart by how many entries each list holds.
TEST_F(QPlayerControllerHUDNetTest, TheLibrarySendsToOnePlayerOrToAll)
{
    Start(2);
    UWorld* world = ServerWorld();
    UQKismetFunctionLibrary::ShowGenericMessage(world, 3.0f, "All", "For everyone", EQUiGenericMessageTypes::Normal);
    UQKismetFunctionLibrary::ShowToasterMessage(world, 2.0f, "Second", "For one", "", EQToasterMessageType::ETMT_Hint, EQUiToasterMessageImages::None,
                                                NAME_None, Server(1));
    UQKismetFunctionLibrary::ShowHUDMessage(world, 4.0f, "Head", "Only the first", Server(0));
    UQKismetFunctionLibrary::ShowLocalizedHUDMessage(world, 4.0f, FText::FromString("Head"), FText::FromString("Both"));
    UQKismetFunctionLibrary::ShowLocalizedGenericMessage(world, 3.0f, FText::FromString("Loc"), FText::FromString("First"),
                                                         EQUiGenericMessageTypes::FinishedQuest, Server(0));
    UQKismetFunctionLibrary::ShowLocalizedToasterMessage(world, 2.0f, FText::FromString("Loc toast"), FText::FromString("All"), FText(),
                                                         EQToasterMessageType::ETMT_Discovery, EQUiToasterMessageImages::None, NAME_None);
    UQKismetFunctionLibrary::ShowEventTrackerMessage(world, 1, FText::FromString("Event"), 0, 1);
    UQKismetFunctionLibrary::SetNextIngameMenuTab(Server(1), EQIngameMenu::Journal);
    TickFrames(3);

    const AQHUD* first = ClientHUD(0);
    const AQHUD* second = ClientHUD(1);
    // The first player gets the message for all and the localized one sent to him, which makes
    // two. The second gets only the one for all.
    ASSERT_EQ(first->GetGenericMessages().Num(), 2);
    ASSERT_EQ(second->GetGenericMessages().Num(), 1);
    EXPECT_EQ(second->GetGenericMessages()[0].m_message.ToString(), "For everyone");
    EXPECT_EQ(first->GetGenericMessages()[1].m_type, static_cast<uint8>(EQUiGenericMessageTypes::FinishedQuest));
    // Here the counts are the other way round: "Second" goes to the second player only and "Loc
    // toast" to both, so the first has one toaster message and the second has two.
    ASSERT_EQ(first->GetToasterMessages().Num(), 1);
    ASSERT_EQ(second->GetToasterMessages().Num(), 2);
    EXPECT_EQ(second->GetToasterMessages()[0].m_caption.ToString(), "Second");
    ASSERT_EQ(first->GetTimedMessages().Num(), 2);
    ASSERT_EQ(second->GetTimedMessages().Num(), 1);
    EXPECT_EQ(second->GetTimedMessages()[0].m_message.ToString(), "Both");
    EXPECT_EQ(first->GetEventTrackerMessages().Num(), 1);
    EXPECT_EQ(second->GetEventTrackerMessages().Num(), 1);
    // No call in this test gives the first player a tab, so Skill is the value his HUD starts
    // with. Journal must have reached the second player only.
    EXPECT_EQ(first->GetNextIngameMenuTab(), EQIngameMenu::Skill);
    EXPECT_EQ(second->GetNextIngameMenuTab(), EQIngameMenu::Journal);
}

TEST_F(QPlayerControllerHUDNetTest, TheStruggleDisplayStateReachesThatPlayersHUDWithItsTimeBounded)
{
    Start(2);
    // Only the second player is told. The first client's HUD is checked as well, so a state sent
    // to everyone would fail.
    UQKismetFunctionLibrary::SetQTEData(Server(1), true, 6.5f);
    UQKismetFunctionLibrary::SetQTEData(nullptr, true, 1.0f);  // no one to tell
    TickFrames(3);
    EXPECT_FALSE(ClientHUD(0)->IsQTEActive());
    ASSERT_TRUE(ClientHUD(1)->IsQTEActive());
    EXPECT_FLOAT_EQ(ClientHUD(1)->GetQTETimeLeft(), 6.5f);

    // a faulty server's time is kept within what the messages may show
    struct FTimeCase
    {
        float sent;
        float shown;
    };
    const FTimeCase cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {-3.0f, 0.0f},
        {1.0e9f, AQPlayerController::MaxClientMessageSeconds},
    };
    // Matches the state left by the call above. Each case flips it, giving false, true, false, so
    // every case must change the HUD's state. A message that never arrived could not pass by
    // leaving the old state in place.
    bool active = true;
    for (const FTimeCase& c : cases)
    {
        SCOPED_TRACE(c.sent);
        active = !active;
        Server(1)->ClientSetQTEData(active, c.sent);
        TickFrames(3);
        EXPECT_EQ(ClientHUD(1)->IsQTEActive(), active);
        // Reads the total time instead of the time left, because the bound must hold for the cases
        // that switch the display off as well.
        EXPECT_FLOAT_EQ(ClientHUD(1)->GetQTETimeTotal(), c.shown);
    }
}

TEST_F(QPlayerControllerHUDNetTest, MoviesPlayStopAndSkipOnThePlayersMachine)
{
    Start(1);
    // The three flags are, in order, skippable, movement lock and server only. The first two are
    // checked on the client's HUD below, and the last is raised for the movie at the end of the
    // test.
    UQKismetFunctionLibrary::PlayMovie(Server(0), "Intro", FVector2D(1280.0f, 720.0f), false, true, false, ServerWorld());
    TickFrames(3);
    const AQHUD* hud = ClientHUD(0);
    ASSERT_TRUE(hud->IsMoviePlaying());
    EXPECT_EQ(hud->GetMovie().m_name, "Intro");
    EXPECT_EQ(hud->GetMovie().m_resolution, FVector2D(1280.0f, 720.0f));
    EXPECT_FALSE(hud->GetMovie().m_skippable);
    EXPECT_TRUE(hud->GetMovie().m_lockMovement);
    // an unskippable movie plays on when skipped, the player's skip key included
    UQKismetFunctionLibrary::SkipMovie(Server(0), false, false, ServerWorld());
    TickFrames(3);
    // This is the player's own key handler, called on the client, so its effect can be checked
    // without ticking. The skip sent by the server just before had to travel first.
    Client(0)->OnSkipMovie();
    EXPECT_TRUE(hud->IsMoviePlaying());
    // Stopping is not skipping: it ends the movie even though the movie was started as
    // unskippable.
    UQKismetFunctionLibrary::StopMovie(Server(0), false, false, ServerWorld());
    TickFrames(3);
    EXPECT_FALSE(hud->IsMoviePlaying());

    // one the player may skip ends with the skip; one meant for the server only never leaves it
    Server(0)->ClientPlayMovie("Outro", FVector2D(640.0f, 480.0f), true, false);
    TickFrames(3);
    ASSERT_TRUE(hud->IsMoviePlaying());
    Client(0)->OnSkipMovie();
    EXPECT_FALSE(hud->IsMoviePlaying());
    UQKismetFunctionLibrary::PlayMovie(Server(0), "ServerOnly", FVector2D(1.0f, 1.0f), true, false, true, ServerWorld());
    TickFrames(3);
    EXPECT_FALSE(hud->IsMoviePlaying());
    // The HUD keeps the record of the last movie after it has ended. Finding "Outro" there shows
    // that the server-only movie never arrived, where IsMoviePlaying alone could not tell that
    // from one already over.
    EXPECT_EQ(hud->GetMovie().m_name, "Outro");
}

// Covers both ways a HUD function can answer without a HUD: an index of -1 or false where there is
// a return value, and no side effect where there is none.
TEST_F(QPlayerControllerHUDNetTest, WithoutTheGamesHUDNothingShowsAndNoRestrictionChanges)
{
    Start(1);
    // the server's own copy has no HUD: its local functions answer as a dedicated server's do
    AQPlayerController* server = Server(0);
    EXPECT_EQ(server->ShowHUDMessage("Hello"), -1);
    EXPECT_EQ(server->ShowLocalizedHUDMessage(FText::FromString("Hello")), -1);
    EXPECT_EQ(server->GetHUDEntryIndex(FQHUDMessage()), -1);
    EXPECT_FALSE(server->RemoveHUDMessage(1));
    EXPECT_FALSE(server->ToggleQuestHUD());
    EXPECT_FALSE(server->ToggleInventoryHUD());
    EXPECT_FALSE(server->OnConfirmUiInteractionPressed());
    EXPECT_FALSE(server->OnConfirmUiInteractionReleased());
    EXPECT_FALSE(server->ToggleIngameMenuTab(2));
    // These three return nothing, so their silence is checked through what they would change:
    // restrictions on either side, the pause, and the client's popup and options menu.
    server->ShowPopup(EQUiPopupType::Game, FText::FromString("Popup"));
    server->ToggleOptionsMenu();
    server->ToggleIngameMenu();
    // Gives anything that was sent by mistake the time to reach the client before it is checked
    // there.
    TickFrames(3);
    for (uint8 kind = 0; kind < QCR_MAX; ++kind)
    {
        EXPECT_FALSE(server->IsControlRestricted(static_cast<EQPlayerControlRestriction>(kind))) << kind;
        EXPECT_FALSE(Client(0)->IsControlRestricted(static_cast<EQPlayerControlRestriction>(kind))) << kind;
    }
    EXPECT_FALSE(ServerWorld()->IsPaused());
    EXPECT_FALSE(ClientHUD(0)->IsPopupOpen());
    EXPECT_FALSE(ClientHUD(0)->IsOptionsMenuDisplayed());
}

// The menu is opened on the client, where the HUD is. The restrictions it brings must also reach
// the server's copy of the controller, and closing it must lift them on both sides.
TEST_F(QPlayerControllerHUDNetTest, APlayersOptionsMenuHoldsHimOnBothSidesWithoutPausingTheServer)
{
    Start(1);
    AQPlayerController* client = Client(0);
    client->ToggleOptionsMenu();
    TickFrames(3);
    EXPECT_TRUE(ClientHUD(0)->IsOptionsMenuDisplayed());
    // The options menu holds every kind without exception, unlike the in-game menu, which leaves
    // four of them free.
    for (uint8 kind = 0; kind < QCR_MAX; ++kind)
    {
        const auto restriction = static_cast<EQPlayerControlRestriction>(kind);
        EXPECT_TRUE(client->IsControlRestricted(restriction)) << kind;
        EXPECT_TRUE(Server(0)->IsControlRestricted(restriction)) << kind;
    }
    // a network client pauses nothing
    EXPECT_FALSE(ServerWorld()->IsPaused());
    // The flag belongs to the pause. Since a client does not pause the game, it must not be raised
    // here, while the standalone test expects it to be.
    EXPECT_FALSE(client->bShouldPerformFullTickWhenPaused);
    client->CloseOptionsMenu();
    TickFrames(3);
    EXPECT_FALSE(ClientHUD(0)->IsOptionsMenuDisplayed());
    for (uint8 kind = 0; kind < QCR_MAX; ++kind)
    {
        EXPECT_FALSE(client->IsControlRestricted(static_cast<EQPlayerControlRestriction>(kind))) << kind;
        EXPECT_FALSE(Server(0)->IsControlRestricted(static_cast<EQPlayerControlRestriction>(kind))) << kind;
    }
    // Ignored input is state of its own beside the restrictions, so it is checked separately: a
    // hold taken by the menu and not given back would leave the player unable to move or look.
    EXPECT_FALSE(client->IsMoveInputIgnored());
    EXPECT_FALSE(client->IsLookInputIgnored());
}

// ---------------------------------------------------------------------------------------------
// the player's own machine: a standalone game

namespace
{
// The first three must be spelled as the controller spells them, because a restriction is found
// and freed by its holder's name. The last belongs to the tests alone and stands for an unrelated
// feature holding the player.
const FName HUDTestMenuHolder("IngameMenuRestriction");
const FName HUDTestPopupHolder("PopupRestriction");
const FName HUDTestMerchantHolder("MerchantMenuRestriction");
const FName HUDTestOtherHolder("Cutscene");
}  // namespace

class QPlayerControllerLocalHUDTest : public ::testing::Test
{
protected:
    // Builds a standalone world with one controller by hand. No login takes place, so the test
    // itself has to make the controller the local one before giving it a HUD.
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ControllerHUDMap");
        m_world->SetNetMode(NM_Standalone);
        ASSERT_TRUE(m_world->SetGameMode(FURL(nullptr, "/Game/Tests/ControllerHUDMap", TRAVEL_Absolute)));
        m_controller = m_world->SpawnActor<AQTestHUDController>();
        ASSERT_NE(m_controller, nullptr);
        m_controller->SetAsLocalPlayerController();
        UseHUD(AQHUD::StaticClass());
    }
    void TearDown() override
    {
        // The flag is global to the process, so an exit requested by one test must not carry over
        // into the next.
        GIsRequestingExit = false;
        m_world->DestroyWorld();
        // Runs after the world is destroyed, so that its actors are no longer kept alive by it and
        // can be collected before the next test builds its own world.
        CollectGarbage();
    }
    // Changes the HUD and fetches the pointer again. A test that wants another HUD class must go
    // through here, or m_hud would still point to the HUD before it. On a local controller
    // ClientSetHUD takes effect at once, so no tick is needed.
    void UseHUD(UClass* hudClass)
    {
        m_controller->ClientSetHUD(hudClass);
        m_hud = m_controller->GetQHUD();
        ASSERT_NE(m_hud, nullptr);
    }
    void Tick(int32 frames = 1)
    {
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, 0.1f);
    }
    // True if anyone holds the restriction. Use HeldBy to ask about one holder: a kind can be
    // restricted while the holder in question has already let go.
    bool Restricted(EQPlayerControlRestriction restriction) const { return m_controller->IsControlRestricted(restriction); }
    bool HeldBy(EQPlayerControlRestriction restriction, FName holder) const
    {
        return m_controller->GetControlRestrictionHolders(restriction).Contains(holder);
    }
    // Gives the controller a pawn to act through. With bNoFail the world is asked to spawn the
    // pawn even where a condition would otherwise refuse it, so callers use the result without
    // checking it.
    AQTestCommunicatingPawn* PossessPawn()
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestCommunicatingPawn* pawn =
            m_world->SpawnActor<AQTestCommunicatingPawn>(AQTestCommunicatingPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_controller->Possess(pawn);
        return pawn;
    }

    // Lives as long as the fixture, so it is there before SetUp and until after TearDown.
    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQTestHUDController* m_controller = nullptr;
    AQHUD* m_hud = nullptr;
};

TEST_F(QPlayerControllerLocalHUDTest, HUDMessagesPromptsAndTheLoadingScreen)
{
    EXPECT_EQ(m_controller->ShowHUDMessage("Subtitle"), 1);
    EXPECT_EQ(m_controller->ShowLocalizedHUDMessage(FText::FromString("Localized")), 1);
    // An update does not change the earlier subtitle but adds another, and RemoveHUDMessage
    // answers true without taking any away. The two shown before and this one therefore make
    // three.
    m_controller->UpdateHUDMessage(1, "Again");
    EXPECT_TRUE(m_controller->RemoveHUDMessage(1));
    ASSERT_EQ(m_hud->GetSubtitles().Num(), 3);
    EXPECT_EQ(m_hud->GetSubtitles()[0].m_text.ToString(), "Subtitle");
    EXPECT_EQ(m_hud->GetSubtitles()[2].m_text.ToString(), "Again");
    EXPECT_FLOAT_EQ(m_hud->GetSubtitles()[1].m_durationSeconds, AQHUD::SubtitleMessageSeconds);
    m_controller->ShowHUDNotification("Note");
    EXPECT_EQ(m_hud->GetNotifications(), TArray<FString>{"Note"});

    // the interaction prompts' records: ids from the HUD's counter, progress, removal
    FQHUDMessage record;
    record.m_text = FText::FromString("Hold to open");
    const int32 first = m_controller->GetHUDEntryIndex(record);
    // The same record handed in twice gets two ids, so the id comes from the counter and not from
    // the content.
    const int32 second = m_controller->GetHUDEntryIndex(record);
    EXPECT_GE(first, 0);
    EXPECT_EQ(second, first + 1);
    m_controller->SetHUDInteractionProgress(first, 0.5f);
    // -1 is what a controller without a HUD returns as an index, and the next call uses an id
    // never given out. Both must be ignored and leave the two real records as they are.
    m_controller->SetHUDInteractionProgress(-1, 0.9f);
    m_controller->SetHUDInteractionProgress(second + 100, 0.9f);
    EXPECT_FLOAT_EQ(m_hud->FindHUDMessage(first)->m_value, 0.5f);
    EXPECT_FLOAT_EQ(m_hud->FindHUDMessage(second)->m_value, 0.0f);
    m_controller->SetHUDValue(-1);
    // Called with an id alone, this takes that record away and leaves the other. The -1 before it
    // must remove nothing.
    m_controller->SetHUDValue(first);
    EXPECT_EQ(m_hud->FindHUDMessage(first), nullptr);
    EXPECT_NE(m_hud->FindHUDMessage(second), nullptr);

    // The loading screen holds the player's movement while it shows, so taking it down has to
    // release that too and not only hide the screen.
    m_hud->ShowLoadingScreen(true, 1.0f);
    EXPECT_TRUE(Restricted(QCR_Movement));
    m_controller->DisableLoadingScreen();
    EXPECT_FALSE(m_hud->IsLoadingScreenShown());
    EXPECT_FALSE(Restricted(QCR_Movement));
}

TEST_F(QPlayerControllerLocalHUDTest, APopupLeavesOnlyTheInventoryToggleFreeUntilItCloses)
{
    // Held under the popup's own name beforehand, so the check below proves that ShowPopup lets go
    // of the inventory toggle rather than just not holding it.
    m_controller->SetSingleControlRestriction(QCR_ToggleInventory, HUDTestPopupHolder);
    m_controller->ShowPopup(EQUiPopupType::Serum, FText::FromString("Take the serum?"));
    EXPECT_TRUE(m_hud->IsPopupOpen());
    EXPECT_EQ(m_hud->GetPopupType(), EQUiPopupType::Serum);
    EXPECT_EQ(m_hud->GetPopupMessage().ToString(), "Take the serum?");
    for (uint8 kind = 0; kind < QCR_MAX; ++kind)
    {
        const auto restriction = static_cast<EQPlayerControlRestriction>(kind);
        // The comparison relies on the order of the enumeration: everything up to and including
        // QCR_Reload is held, plus the three named kinds. A kind inserted before QCR_Reload is
        // expected to be held by popups as well.
        const bool bHeld = kind <= QCR_Reload || restriction == QCR_ConsumeItem || restriction == QCR_Interactions || restriction == QCR_Movement;
        EXPECT_EQ(HeldBy(restriction, HUDTestPopupHolder), bHeld) << kind;
    }
    EXPECT_TRUE(m_controller->IsMoveInputIgnored());

    // The popup is closed on the HUD, not through the controller, so the HUD has to bring about
    // the release of the controller's restrictions.
    m_hud->ClosePopup();
    EXPECT_FALSE(m_hud->IsPopupOpen());
    for (uint8 kind = 0; kind < QCR_MAX; ++kind) EXPECT_FALSE(Restricted(static_cast<EQPlayerControlRestriction>(kind))) << kind;
    EXPECT_FALSE(m_controller->IsMoveInputIgnored());
}

TEST_F(QPlayerControllerLocalHUDTest, TheGamesHUDRefusesTheIngameMenuAHUDWithOneHoldsThePlayer)
{
    // Plain AQHUD has no in-game menu to show. If the restrictions were set regardless, the player
    // would be held with nothing on the screen to close.
    m_controller->ToggleIngameMenu();
    for (uint8 kind = 0; kind < QCR_MAX; ++kind) EXPECT_FALSE(Restricted(static_cast<EQPlayerControlRestriction>(kind))) << kind;

    UseHUD(AQTestMenuHUD::StaticClass());
    AQTestMenuHUD* hud = Cast<AQTestMenuHUD>(m_hud);
    m_controller->ToggleIngameMenu();
    ASSERT_TRUE(hud->m_menuOpen);
    for (uint8 kind = 0; kind < QCR_MAX; ++kind)
    {
        const auto restriction = static_cast<EQPlayerControlRestriction>(kind);
        // Four kinds stay free. QCR_IngameMenu has to be among them, because holding that kind
        // closes the open menu, as the next test shows.
        const bool bHeld = restriction != QCR_ToggleInventory && restriction != QCR_IngameMenu && restriction != QCR_CarryObject &&
                           restriction != QCR_Climb;
        EXPECT_EQ(HeldBy(restriction, HUDTestMenuHolder), bHeld) << kind;
    }
    EXPECT_TRUE(m_controller->IsLookInputIgnored());
    m_controller->ToggleIngameMenu();
    EXPECT_FALSE(hud->m_menuOpen);
    for (uint8 kind = 0; kind < QCR_MAX; ++kind) EXPECT_FALSE(Restricted(static_cast<EQPlayerControlRestriction>(kind))) << kind;
    EXPECT_FALSE(m_controller->IsLookInputIgnored());
}

TEST_F(QPlayerControllerLocalHUDTest, HoldingTheIngameMenuClosesTheMenusAndTheTradingScreen)
{
    UseHUD(AQTestMenuHUD::StaticClass());
    AQTestMenuHUD* hud = Cast<AQTestMenuHUD>(m_hud);
    m_controller->OpenIngameMenu();
    // The trading screen is opened on the HUD directly, so no merchant has set a restriction. The
    // test adds one under the merchant's name to see it released.
    hud->EnableTradingHUD();
    m_controller->SetSingleControlRestriction(QCR_Movement, HUDTestMerchantHolder);
    ASSERT_TRUE(hud->m_menuOpen);

    // a feature that holds the in-game menu (a cut scene) closes what is open and frees its holders
    m_controller->SetSingleControlRestriction(QCR_IngameMenu, HUDTestOtherHolder);
    EXPECT_FALSE(hud->m_menuOpen);
    EXPECT_FALSE(hud->IsTradingHUDShown());
    EXPECT_FALSE(HeldBy(QCR_Jump, HUDTestMenuHolder));
    EXPECT_FALSE(HeldBy(QCR_Movement, HUDTestMerchantHolder));
    EXPECT_TRUE(HeldBy(QCR_IngameMenu, HUDTestOtherHolder));

    // held, the menu tab and the HUD screens answer true and open nothing
    EXPECT_TRUE(m_controller->ToggleIngameMenuTab(3));
    EXPECT_TRUE(m_controller->ToggleCraftingHUD());
    m_controller->ClearControlRestrictions(HUDTestOtherHolder);

    // the trading screen alone
    hud->EnableTradingHUD();
    m_controller->SetSingleControlRestriction(QCR_Fire, HUDTestMerchantHolder);
    // With no in-game menu open, the trading screen must still be found, closed and its holder
    // freed. Restricted is asked here, so no holder at all may be left on QCR_Fire.
    m_controller->CloseMenuScreen();
    EXPECT_FALSE(hud->IsTradingHUDShown());
    EXPECT_FALSE(Restricted(QCR_Fire));
}

TEST_F(QPlayerControllerLocalHUDTest, TheOptionsMenuPausesTheGameKeepsTheControllerTickingAndUndoesItAll)
{
    // Frames may already have been counted, so the checks compare against this number instead of
    // expecting an absolute one.
    const int32 ticksBefore = m_controller->m_playerTicks;
    m_controller->ToggleOptionsMenu();
    ASSERT_TRUE(m_hud->IsOptionsMenuDisplayed());
    // every kind stays held, the in-game menu's own included
    for (uint8 kind = 0; kind < QCR_MAX; ++kind) EXPECT_TRUE(HeldBy(static_cast<EQPlayerControlRestriction>(kind), HUDTestMenuHolder)) << kind;
    EXPECT_TRUE(m_world->IsPaused());
    EXPECT_TRUE(m_controller->bShouldPerformFullTickWhenPaused);
    Tick(3);
    // All three frames count although the world is paused, because
    // bShouldPerformFullTickWhenPaused is raised. Without it the count would stand still, as the
    // end of this test shows.
    EXPECT_EQ(m_controller->m_playerTicks, ticksBefore + 3);

    m_controller->ToggleOptionsMenu();
    EXPECT_FALSE(m_hud->IsOptionsMenuDisplayed());
    EXPECT_FALSE(m_world->IsPaused());
    EXPECT_FALSE(m_controller->bShouldPerformFullTickWhenPaused);
    for (uint8 kind = 0; kind < QCR_MAX; ++kind) EXPECT_FALSE(Restricted(static_cast<EQPlayerControlRestriction>(kind))) << kind;
    // lowered without falling below 0
    EXPECT_FALSE(m_controller->IsMoveInputIgnored());
    EXPECT_FALSE(m_controller->IsLookInputIgnored());
    // A single request must be enough to block movement. Had closing the menu lowered the count to
    // -1, this call would only bring it back to 0 and the player could still move.
    m_controller->SetIgnoreMoveInput(true);
    EXPECT_TRUE(m_controller->IsMoveInputIgnored());
    m_controller->SetIgnoreMoveInput(false);

    // a paused game without the options menu runs only the controller's input
    m_world->SetPaused(true);
    const int32 pausedTicks = m_controller->m_playerTicks;
    Tick(2);
    EXPECT_EQ(m_controller->m_playerTicks, pausedTicks);
    m_world->SetPaused(false);
}

// Two holders block the same input here. Closing the menu may give back only its own share, so
// movement and look stay blocked until the other holder is cleared.
TEST_F(QPlayerControllerLocalHUDTest, ClosingTheOptionsMenuLeavesAnotherHoldersMovementBlocked)
{
    m_controller->SetSingleControlRestriction(QCR_Movement, HUDTestOtherHolder);
    m_controller->SetSingleControlRestriction(QCR_Look, HUDTestOtherHolder);
    m_controller->ToggleOptionsMenu();
    m_controller->CloseOptionsMenu();
    EXPECT_TRUE(m_controller->IsMoveInputIgnored());
    EXPECT_TRUE(m_controller->IsLookInputIgnored());
    m_controller->ClearControlRestrictions(HUDTestOtherHolder);
    EXPECT_FALSE(m_controller->IsMoveInputIgnored());
    EXPECT_FALSE(m_controller->IsLookInputIgnored());
}

TEST_F(QPlayerControllerLocalHUDTest, FromTheOptionsMenuToTheMainMenuOrOutOfTheGame)
{
    // with the menu closed neither does anything
    m_controller->GoToMainMenuFromOptions();
    m_controller->QuitFromOptions();
    m_controller->CloseOptionsMenu();
    EXPECT_TRUE(m_controller->m_consoleLines.IsEmpty());
    EXPECT_FALSE(m_hud->IsOptionsMenuDisplayed());

    m_controller->ToggleOptionsMenu();
    m_controller->GoToMainMenuFromOptions();
    EXPECT_FALSE(m_hud->IsOptionsMenuDisplayed());
    // The whole list is compared, so exactly one command was sent: the call made earlier with the
    // menu closed has added none.
    EXPECT_EQ(m_controller->m_consoleLines, TArray<FString>{"open RKMenu"});

    // Opened again because going to the main menu has closed it, and quitting does nothing while
    // it is closed.
    m_controller->ToggleOptionsMenu();
    m_controller->QuitFromOptions();
    EXPECT_FALSE(m_hud->IsOptionsMenuDisplayed());
}

TEST_F(QPlayerControllerLocalHUDTest, HUDScreensAnswerAndTheInventoryKeyEndsSimpleLooting)
{
    AQPlayerController* controller = m_controller;
    // The controller has no pawn yet, so these answers depend on the HUD alone, the inventory's
    // included.
    EXPECT_TRUE(controller->ToggleCraftingHUD());
    EXPECT_TRUE(controller->ToggleMapHUD());
    EXPECT_TRUE(controller->ToggleQuestHUD());
    EXPECT_TRUE(controller->ToggleSkillsHUD());
    EXPECT_TRUE(controller->ToggleTeamBrowserHUD());
    EXPECT_TRUE(controller->ToggleInventoryHUD());
    EXPECT_TRUE(controller->OnConfirmUiInteractionPressed());
    EXPECT_TRUE(controller->OnConfirmUiInteractionReleased());
    EXPECT_TRUE(m_controller->ToggleIngameMenuTab(1));

    AQTestCommunicatingPawn* pawn = PossessPawn();
    // The trait is put in place by hand instead of being started by the pawn. Its name, its
    // foreground state, the pawn's list and the pawn's foreground slot must therefore agree, or it
    // would not be found as the running trait.
    UQTrait* looting = NewObject<UQTrait>(pawn, UQTrait::StaticClass(), FName("QTrait_SimpleLooting"));
    looting->m_name = FName("QTrait_SimpleLooting");
    looting->m_state = QTS_Foreground;
    pawn->m_traits.Add(looting);
    pawn->m_foregroundTrait = looting;
    looting->RegisterComponent();
    // The answer is the same as without a trait, so the caller cannot see the difference. What
    // changes is that the looting trait has been ended.
    EXPECT_TRUE(m_controller->ToggleInventoryHUD());
    EXPECT_FALSE(looting->IsTraitRunning());

    // the user-interface layers switch one by one
    m_controller->ToggleSlateHUD();
    m_controller->ToggleScaleformHUD();
    m_controller->ToggleScaleformHUD();
    m_controller->ToggleCppUI();
    EXPECT_FALSE(m_hud->IsSlateUIEnabled());
    EXPECT_TRUE(m_hud->IsScaleformUIEnabled());
    EXPECT_FALSE(m_hud->IsCppUIEnabled());
    // "on" sets the layers rather than toggling them: Scaleform is on already and must stay so
    // while the other two come back.
    m_hud->UserInterfaceModeCommand("all", "on");
    m_hud->UserInterfaceModeCommand("all", "reinitialize");
    EXPECT_TRUE(m_hud->IsSlateUIEnabled() && m_hud->IsCppUIEnabled() && m_hud->IsScaleformUIEnabled());
    // One command aimed at "all" counts once for each of the three layers.
    EXPECT_EQ(m_hud->GetUIReinitializeCount(), 3);
    // One message covers both an unknown target and an unknown action, so it quotes the two words
    // without saying which was wrong.
    m_hud->UserInterfaceModeCommand("flash", "off");
    EXPECT_TRUE(m_log.Contains("AQHUD::UserInterfaceModeCommand: unknown target \"flash\" or action \"off\""));
    m_controller->ToggleSessionBrowserHUD();
    EXPECT_TRUE(m_hud->IsSessionBrowserShown());
}

TEST_F(QPlayerControllerLocalHUDTest, TheCommunicateButtonCommunicatesOnlyWhenNothingElseHasIt)
{
    AQTestCommunicatingPawn* pawn = PossessPawn();
    struct FCase
    {
        const char* m_name;
        bool m_interactionOnPress;
        bool m_interactionOnRelease;
        bool m_restrictedOnPress;
        bool m_restrictedOnRelease;
        bool m_communicates;
    };
    // The columns are the interaction at press and at release, then the restriction at press and
    // at release. Only the row with all four false communicates, so both moments have a veto. In
    // the fourth row, for example, the interaction is gone by the release, but the press has
    // already been given to it.
    const FCase cases[] = {
        {"a free press and release", false, false, false, false, true},
        {"an interaction offered on Y", true, true, false, false, false},
        {"an interaction offered once released", false, true, false, false, false},
        {"an interaction gone before the release", true, false, false, false, false},
        {"communication restricted at the press", false, false, true, false, false},
        {"communication restricted at the release", false, false, false, true, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The pawn is shared by all cases, so the communications of the case before must be
        // forgotten.
        pawn->m_communications.Reset();
        m_controller->m_interactionOnY = c.m_interactionOnPress;
        if (c.m_restrictedOnPress) m_controller->SetSingleControlRestriction(QCR_Communicate, HUDTestOtherHolder);
        m_controller->CommunicateOrMakeNoise_Pressed();
        // Lifted before the release, so in the case restricted at the press only that press can be
        // the reason for staying silent.
        m_controller->ClearControlRestrictions(HUDTestOtherHolder);
        m_controller->CommunicateOrMakeNoise_Hold();
        m_controller->m_interactionOnY = c.m_interactionOnRelease;
        if (c.m_restrictedOnRelease) m_controller->SetSingleControlRestriction(QCR_Communicate, HUDTestOtherHolder);
        // The communication can only be sent here. In the cases that turn unfavourable after a
        // free press nothing may be recorded, so neither the press nor the hold can have sent it.
        m_controller->CommunicateOrMakeNoise_Released();
        m_controller->ClearControlRestrictions(HUDTestOtherHolder);
        // A press and release that goes through gives exactly one communication, of type 0. All
        // other cases must leave the list empty.
        EXPECT_EQ(pawn->m_communications, c.m_communicates ? TArray<uint8>{0} : TArray<uint8>{});
    }
    // Holding the button has not opened the wheel in any of the cases, and asking for it directly
    // is refused too.
    EXPECT_FALSE(m_hud->IsCommunicationWheelOpen());
    EXPECT_FALSE(m_controller->TryOpenCommunicationWheel());
}

TEST_F(QPlayerControllerLocalHUDTest, TheInputHandlersAreReflectedUnderTheirNames)
{
    // FindFunction knows only reflected functions. A handler that is renamed or loses its
    // reflection would still compile, and this list is what makes the loss visible.
    const char* names[] = {"ToggleIngameMenu", "ToggleOptionsMenu", "CloseOptionsMenu", "GoToMainMenuFromOptions", "QuitFromOptions",
                           "ToggleQuestHUD", "ToggleInventoryHUD", "ToggleMapHUD", "ToggleSkillsHUD", "ToggleTeamBrowserHUD",
                           "ToggleCraftingHUD", "ToggleScaleformHUD", "ToggleSlateHUD", "CommunicateOrMakeNoise_Pressed",
                           "CommunicateOrMakeNoise_Hold", "CommunicateOrMakeNoise_Released", "OnConfirmUiInteractionPressed",
                           "OnConfirmUiInteractionReleased", "OnSkipMovie", "CloseAllIngameMenus"};
    for (const char* name : names) EXPECT_NE(m_controller->FindFunction(FName(name)), nullptr) << name;
    // a console line reaches the exec functions
    m_controller->ProcessConsoleExec("ShowHUDNotification From the console", *GLog, nullptr);
    EXPECT_EQ(m_hud->GetNotifications(), TArray<FString>{"From the console"});
}
