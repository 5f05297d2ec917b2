// The menu controller: its input actions become the menu events, which can all be unbound; its HUD
// and its matchmaking component.
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/LocalPlayer.h"
#include "Menu/QRKMenuPlayerController.h"
#include "Client/QLocalPlayer.h"
#include "Online/QPlayerMatchmakingComponent.h"

#include <gtest/gtest.h>

namespace
{
// Counts the broadcasts that reach it. One instance is bound to every menu event in turn, so
// m_calls is a running total over all of them, not a count per event.
class UQMenuTestListener : public UObject
{
    DECLARE_CLASS(UQMenuTestListener, UObject)
public:
    using Super::Super;
    void OnAction() { ++m_calls; }
    int32 m_calls = 0;
};
}  // namespace

IMPLEMENT_CLASS(UQMenuTestListener, "/Script/RKGameTests", CLASS_None)

class QRKMenuPlayerControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/MenuMap");
        m_world->SetNetMode(NM_Standalone);
        m_controller = m_world->SpawnActor<AQRKMenuPlayerController>();
        // A fatal failure here makes gtest skip the test body, so the tests use m_controller
        // without a null check; TearDown still runs.
        ASSERT_NE(m_controller, nullptr);
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        // Collected only after the world is destroyed, so the objects it held can go before the
        // next test makes its own.
        CollectGarbage();
    }
    // Runs the delegate the input component holds for the action's press.
    bool Press(const char* action)
    {
        UInputComponent* input = m_controller->InputComponent;
        // Without an input component the condition fails at once and the result is false, as for
        // an action with no press binding.
        for (int32 i = 0; input && i < input->GetNumActionBindings(); ++i)
        {
            FInputActionBinding& binding = input->GetActionBinding(i);
            // The first press binding of that name decides: true means a bound delegate really
            // ran.
            if (binding.ActionName == FName(action) && binding.KeyEvent == IE_Pressed) return binding.ActionDelegate.ExecuteIfBound();
        }
        return false;
    }

    UWorld* m_world = nullptr;
    AQRKMenuPlayerController* m_controller = nullptr;
};

TEST_F(QRKMenuPlayerControllerTest, EachMenuActionBroadcastsItsEventUntilAllAreUnbound)
{
    // No player is set in this test, so the setup is called directly, before Press searches the
    // bindings.
    m_controller->SetupInputComponent();
    UQMenuTestListener* listener = NewObject<UQMenuTestListener>();
    struct FCase
    {
        const char* action;
        FQOnMainMenuAction* event;
    };
    const FCase cases[] = {
        {"MainMenuAction1", &m_controller->OnMainMenuAction1},           {"MainMenuAction2", &m_controller->OnMainMenuAction2},
        {"MainMenuAction3", &m_controller->OnMainMenuAction3},           {"MainMenuAction4", &m_controller->OnMainMenuAction4},
        {"MainMenuActionBack", &m_controller->OnMainMenuActionBack},     {"MainMenuActionSelect", &m_controller->OnMainMenuActionSelect},
        {"MainMenuActionOptions", &m_controller->OnMainMenuActionOptions}, {"MainMenuActionOptions2", &m_controller->OnMainMenuActionOptions2},
    };
    for (const FCase& c : cases)
    {
        c.event->AddDynamic(listener, &UQMenuTestListener::OnAction);
        const int32 before = listener->m_calls;
        EXPECT_TRUE(Press(c.action)) << c.action;
        // Earlier events stay bound, so exactly one more call also rules out a wrong event: the
        // third press takes the total from 2 to 3, and broadcasting an earlier event as well would
        // give 4.
        EXPECT_EQ(listener->m_calls, before + 1) << c.action;
    }

    m_controller->UnbindAllMenuActions();
    for (const FCase& c : cases)
    {
        EXPECT_FALSE(c.event->IsBound()) << c.action;
        // The result is ignored, since the input binding may still run; only the listener must
        // hear nothing.
        Press(c.action);
    }
    // Eight presses from the first loop; a single leak from the second would make it 9.
    EXPECT_EQ(listener->m_calls, 8);
}

TEST_F(QRKMenuPlayerControllerTest, TheHUDOnlyWhenItIsTheGamesAndTheMatchmakingComponentKnowsItsController)
{
    EXPECT_EQ(m_controller->GetQHUD(), nullptr);
    m_controller->ClientSetHUD_Implementation(AHUD::StaticClass());
    EXPECT_NE(m_controller->GetHUD(), nullptr);
    // A plain AHUD is held by the controller, yet GetQHUD answers null because it is not an AQHUD.
    EXPECT_EQ(m_controller->GetQHUD(), nullptr);
    m_controller->ClientSetHUD_Implementation(AQHUD::StaticClass());
    EXPECT_EQ(m_controller->GetQHUD(), m_controller->GetHUD());

    ASSERT_NE(m_controller->m_matchmakingComponent, nullptr);
    EXPECT_EQ(m_controller->m_matchmakingComponent->GetName(), "MatchmakingComponent");
    EXPECT_EQ(m_controller->m_matchmakingComponent->GetOnlineSessionClient(), nullptr);
    // only the game's local player has the session client the component takes
    m_controller->SetPlayer(NewObject<ULocalPlayer>());
    EXPECT_EQ(m_controller->m_matchmakingComponent->GetOnlineSessionClient(), nullptr);
    UQLocalPlayer* player = NewObject<UQLocalPlayer>();
    player->PlayerAdded(nullptr, 0);
    m_controller->SetPlayer(player);
    // Guards the comparison below, which two null clients would also satisfy.
    ASSERT_NE(player->GetOnlineSessionClient(), nullptr);
    EXPECT_EQ(m_controller->m_matchmakingComponent->GetOnlineSessionClient(), player->GetOnlineSessionClient());
    player->PlayerRemoved();
}
