// The player controller's HUD markers, map waypoint and crosshair: the markers the server shows one
// player reach that player's machine only, one record per marker; the waypoint reaches the player state
// on the server; the crosshair and its prompt follow the pawn's aim, struggle and weapon.
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "GUI/Marker/QHUDMarkerComponent.h"
#include "Inventory/QInventory.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "RKGame/TestSupport/MarkedTestActor.h"
#include "PlayerController/QPlayerController.h"
#include "Trait/QTrait_QTE_Player.h"
#include "Pawn/QPawnPlayer.h"
#include "Vehicle/QVehicle.h"

#include <gtest/gtest.h>

namespace
{
// A player's struggle whose performable attack the test sets.
class UQCrosshairTestStruggle : public UQTrait_QTE_Player
{
    DECLARE_CLASS(UQCrosshairTestStruggle, UQTrait_QTE_Player)

public:
    using Super::Super;
    // Stands in for the attack choice of the real trait, so a case can name an attack without
    // playing a struggle up to it.
    FName GetCurrentPerformableAttackName() const override { return m_attackForTest; }
    FName m_attackForTest;
};
}  // namespace
IMPLEMENT_CLASS(UQCrosshairTestStruggle, "/Script/RKGameTests", CLASS_None)

class QPlayerControllerHUDMarkersTest : public FQPawnTest
{
protected:
    // The server's own controller for a client. The cast gives null for a controller of another
    // class, and the tests use the result unchecked, so StartServer has to come first.
    AQPlayerController* Server(int32 client) const { return Cast<AQPlayerController>(ServerControllerOf(client)); }
    AQPlayerController* Client(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }
    // What has arrived on the client's machine, as opposed to the list the server holds. A change
    // made on the server shows here only after some frames have been ticked.
    const FQHUDMarkerRepDataArray& ClientMarkers(int32 client) const { return Client(client)->m_hudMarkerRepData; }
};

TEST_F(QPlayerControllerHUDMarkersTest, AMarkerShownForOnePlayerReachesThatPlayerOnlyWithOneRecord)
{
    // Two players, so that the second one's list can show whether a marker leaks to somebody it
    // was not shown to.
    StartServer(2);
    AQMarkedTestActor* marked = SpawnReplicated<AQMarkedTestActor>();
    AQMarkedTestActor* other = SpawnReplicated<AQMarkedTestActor>();
    // Both actors need their copies on the clients before a marker record can point at one of them
    // there.
    TickFrames(3);
    AQPlayerController* player = Server(0);
    FQHUDMarkerRepDataArray& markers = player->m_hudMarkerRepData;

    // The component's call ends in the same list that SetHUDMarker writes to, which is why the
    // record can be read from the player's array right after it.
    EXPECT_TRUE(marked->m_marker->SetShownForPlayer(player, true));
    // The replication key of a fast array item changes when the item is marked dirty, so comparing
    // keys tells whether a call would cause anything to be sent.
    const int32 keyAfterFirst = markers.m_items[0].ReplicationKey;
    // The value 1 is what the record already holds: the call still succeeds, but it neither adds a
    // second record nor touches the key.
    EXPECT_TRUE(player->SetHUDMarker(marked->m_marker, 1));
    EXPECT_EQ(markers.m_items.Num(), 1);
    EXPECT_EQ(markers.m_items[0].ReplicationKey, keyAfterFirst) << "the same value marks nothing again";
    EXPECT_FALSE(player->SetHUDMarker(nullptr, 1));
    // Value 0 for a marker not yet listed adds a record too, a hidden one. This is why the client
    // ends up with two items and the second is not visible.
    EXPECT_TRUE(player->SetHUDMarker(other->m_marker, 0));
    TickFrames(3);

    ASSERT_EQ(ClientMarkers(0).m_items.Num(), 2);
    // The pointer arrives as the client's own copy of the component, so it has to be compared with
    // the copy of the actor and not with the server's marker.
    EXPECT_EQ(ClientMarkers(0).m_items[0].m_owner, FindClientCopy(0, marked)->m_marker);
    EXPECT_TRUE(ClientMarkers(0).m_items[0].m_visible);
    EXPECT_FALSE(ClientMarkers(0).m_items[1].m_visible);
    EXPECT_TRUE(ClientMarkers(1).m_items.IsEmpty()) << "the other player sees none of them";

    // a changed value is updated in place
    EXPECT_TRUE(player->SetHUDMarker(marked->m_marker, 0));
    // Hiding the marker has to change the key, or the new value would stay on the server. The
    // number of records remains two.
    EXPECT_NE(markers.m_items[0].ReplicationKey, keyAfterFirst);
    TickFrames(3);
    ASSERT_EQ(ClientMarkers(0).m_items.Num(), 2);
    EXPECT_FALSE(ClientMarkers(0).m_items[0].m_visible);

    // removing a marker that is not listed changes nothing; a listed one leaves on the client too
    const int32 arrayKey = markers.ArrayReplicationKey;
    // The second player's list is empty and the next call passes null. Neither may mark the array
    // dirty, which the unchanged array key below confirms for the first player.
    Server(1)->RemoveHUDMarker(marked->m_marker);
    player->RemoveHUDMarker(nullptr);
    EXPECT_EQ(markers.ArrayReplicationKey, arrayKey);
    player->RemoveHUDMarker(marked->m_marker);
    TickFrames(3);
    ASSERT_EQ(ClientMarkers(0).m_items.Num(), 1);
    // The remaining record has moved to index 0, so an index into this list does not stay with its
    // marker after a removal.
    EXPECT_EQ(ClientMarkers(0).m_items[0].m_owner, FindClientCopy(0, other)->m_marker);

    // a marker that goes away leaves every player's list
    other->Destroy();
    // Nobody calls RemoveHUDMarker here: the destroyed actor's marker has to leave the server's
    // list, and the change then has to reach the client.
    TickFrames(3);
    EXPECT_TRUE(markers.m_items.IsEmpty());
    EXPECT_TRUE(ClientMarkers(0).m_items.IsEmpty());
}

TEST_F(QPlayerControllerHUDMarkersTest, OnlyTheServerShowsAMarkerAndOnlyForAPlayer)
{
    StartServer(1);
    AQMarkedTestActor* marked = SpawnReplicated<AQMarkedTestActor>();
    TickFrames(3);
    AQMarkedTestActor* copy = FindClientCopy(0, marked);
    ASSERT_NE(copy, nullptr);
    // Capturing begins after the setup, so the counts below belong to the two refused calls.
    FLogCapture log;
    EXPECT_FALSE(marked->m_marker->SetShownForPlayer(nullptr, true));
    // The player is valid this time, so the refusal comes from calling on the client's copy. Each
    // call logs its own reason once.
    EXPECT_FALSE(copy->m_marker->SetShownForPlayer(Client(0), true));
    EXPECT_EQ(log.Count("UQHUDMarkerComponent::SetShownForPlayer: Missing player"), 1);
    EXPECT_EQ(log.Count("UQHUDMarkerComponent::SetShownForPlayer: Called on client"), 1);
    EXPECT_TRUE(Client(0)->m_hudMarkerRepData.m_items.IsEmpty());
}

TEST_F(QPlayerControllerHUDMarkersTest, TheMapWaypointReachesThePlayerStateOnTheServer)
{
    StartServer(1);
    TickFrames(3);
    // Called on the client's controller, while the result is read from the server's player state.
    // The frames in between carry the request across.
    Client(0)->SetCustomWaypoint(120.0f, -45.5f);
    TickFrames(3);
    const AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(Server(0)->PlayerState);
    ASSERT_NE(playerState, nullptr);
    EXPECT_TRUE(playerState->GetCustomWayPoint().m_waypointUsed);
    EXPECT_FLOAT_EQ(playerState->GetCustomWayPoint().m_xPosition, 120.0f);
    EXPECT_FLOAT_EQ(playerState->GetCustomWayPoint().m_yPosition, -45.5f);
    Client(0)->RemoveCustomWaypoint();
    TickFrames(3);
    // Removal is judged by the used flag, so a reader of the waypoint has to look at the flag
    // before the position.
    EXPECT_FALSE(playerState->GetCustomWayPoint().m_waypointUsed);
}

TEST_F(QPlayerControllerHUDMarkersTest, TheCrosshairAndItsPromptFollowAimStruggleAndWeapon)
{
    StartServer(1);
    TickFrames(3);
    AQPlayerController* controller = Server(0);
    // Passed by reference to the prompt query, which can raise it. The cases further down show
    // when that happens.
    bool isActive = false;
    EXPECT_FALSE(controller->ShouldDisplayCrosshair()) << "no pawn";
    EXPECT_EQ(controller->GetCrosshairPromptType(isActive), QCB_NoButton);

    // a player pawn: only players take vehicle seats
    AQPawnPlayer* pawn = SpawnPawn<AQPawnPlayer>();
    controller->Possess(pawn);
    TickFrames(2);
    EXPECT_FALSE(controller->ShouldDisplayCrosshair()) << "empty hands";

    struct FWeaponCase
    {
        const char* m_name;
        uint8 m_slot;
        bool m_ranged;
        bool m_shown;
    };
    // A weapon in the main hand is not enough, it has to have a shooting component; with one,
    // either hand will do.
    const FWeaponCase weapons[] = {{"melee in the main hand", QIST_MainHand, false, false},
                                   {"firearm in the off hand", QIST_OffHand, true, true},
                                   {"firearm in the main hand", QIST_MainHand, true, true}};
    for (const FWeaponCase& c : weapons)
    {
        SCOPED_TRACE(c.m_name);
        AQTestWeapon* weapon = GiveWeapon(pawn, c.m_slot);
        if (c.m_ranged) weapon->AddShootingComponent();
        EXPECT_EQ(controller->ShouldDisplayCrosshair(), c.m_shown);
        // Empties the slot again, so the off-hand firearm cannot be what shows the crosshair in
        // the main-hand case after it.
        pawn->GetInventory()->SetActiveItemActor(c.m_slot, nullptr);
    }

    // This firearm stays in the hand to the end of the test. Aiming, the seat and the struggle are
    // each tested against a crosshair that would otherwise show.
    AQTestWeapon* firearm = GiveWeapon(pawn, QIST_MainHand);
    firearm->AddShootingComponent();
    pawn->StartAiming();
    EXPECT_FALSE(controller->ShouldDisplayCrosshair()) << "aiming";
    pawn->StopAiming();
    EXPECT_TRUE(controller->ShouldDisplayCrosshair());

    // a passenger with the firearm in hand sees none
    AQVehicle* vehicle = SpawnReplicated<AQVehicle>(FVector(500.0f, 0.0f, 0.0f));
    vehicle->SetupSeat(QVS_FrontRow_Right, {}, false, false);
    ASSERT_TRUE(vehicle->TakeSeat(pawn, QVS_FrontRow_Right));
    EXPECT_FALSE(controller->ShouldDisplayCrosshair()) << "a passenger";
    // Leaving the seat brings the crosshair back, so the seat alone had hidden it.
    vehicle->FreeSeat(pawn);
    EXPECT_TRUE(controller->ShouldDisplayCrosshair());

    // in a struggle the firearm does not count: the struggle's state, attack and target decide
    UQCrosshairTestStruggle* struggle = NewObject<UQCrosshairTestStruggle>(pawn, UQCrosshairTestStruggle::StaticClass(), FName("Struggle"));
    UQCrosshairTestStruggle* partner = NewObject<UQCrosshairTestStruggle>(pawn, UQCrosshairTestStruggle::StaticClass(), FName("Partner"));
    // The controller finds the struggle through the pawn's foreground trait. The partner has no
    // such role and serves just as a target that is not null.
    pawn->m_foregroundTrait = struggle;
    struct FStruggleCase
    {
        const char* m_name;
        QE_QTEState m_state;
        const char* m_attack;
        bool m_targetVisible;
        bool m_withPartner;
        bool m_crosshair;
        QCrosshairButton m_prompt;
    };
    // The idle state, a visible target and a partner are common to both results; the attack then
    // picks between them. Without one the crosshair shows, with "Stab" the prompt replaces it. The
    // firearm in hand would show the crosshair in every row, yet six of the seven expect none.
    const FStruggleCase cases[] = {
        {"nothing to press", QQTES_Idle, "", true, true, true, QCB_NoButton},
        {"an attack to perform", QQTES_Idle, "Stab", true, true, false, QCB_RTLT},
        {"an attack without a partner", QQTES_Idle, "Stab", true, false, false, QCB_NoButton},
        {"the target out of sight", QQTES_Idle, "", false, true, false, QCB_NoButton},
        {"an attack, the target out of sight", QQTES_Idle, "Stab", false, true, false, QCB_NoButton},
        {"not yet in the struggle proper", QQTES_Into, "", true, true, false, QCB_NoButton},
        {"an attack before the struggle proper", QQTES_Into, "Stab", true, true, false, QCB_NoButton},
    };
    for (const FStruggleCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        struggle->m_QTEState = c.m_state;
        struggle->m_attackForTest = *c.m_attack ? FName(c.m_attack) : NAME_None;
        struggle->m_targetVisible = c.m_targetVisible;
        struggle->m_otherPawnTrait = c.m_withPartner ? partner : nullptr;
        EXPECT_EQ(controller->ShouldDisplayCrosshair(), c.m_crosshair);
        // A fresh false for each case, so a flag raised by an earlier one cannot pass for this
        // one's.
        bool active = false;
        EXPECT_EQ(controller->GetCrosshairPromptType(active), c.m_prompt);
        EXPECT_EQ(active, c.m_prompt == QCB_RTLT);
        // Starting from true shows that a query without a prompt does not lower the flag. A caller
        // that wants a fresh answer must reset it first.
        bool keptTrue = true;
        controller->GetCrosshairPromptType(keptTrue);
        EXPECT_TRUE(keptTrue) << "the flag is only ever set";
    }
    pawn->m_foregroundTrait = nullptr;
}
