// UQPlayerLootManagerComponent: the per-player half of the loot system, one on every game player
// controller (m_playerLootManagerComp). So far the two debug hooks the controller's console commands
// reach: the debug display of the loot positions it manages for its player, and the loot-logging
// switch with its server call, and the client calls through which the loot manager tells the player
// what he got, what to forget and what he may take. Watching the pawn, requesting, spawning and
// clearing loot on the player's machine come with the player's loot display.
#pragma once

#include "Engine/ActorComponent.h"
#include "Loot/QLootRequestInfo.h"
#include "Loot/QLootResponseInfo.h"
#include "Net/RemoteCall.h"

class ULevel;

class UQPlayerLootManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerLootManagerComponent, UActorComponent)

public:
    explicit UQPlayerLootManagerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The display modes DisplayDebugLoot draws.
    static constexpr int32 DebugLootDisplayNormal = 5;
    static constexpr int32 DebugLootDisplayDetailed = 6;
    // Draws the loot positions managed for the player (none are managed until the loot system
    // tracks them) and says how many in the log; another mode draws nothing.
    void DisplayDebugLoot(int32 displayMode);
    int32 GetNumManagedLootPositions() const { return 0; }

    // The loot-logging switch of this machine's copy; the controller inverts it and sends the new
    // state to the server's copy with ServerToggleLootLogging. Nothing reads it yet.
    bool m_lootLogging = false;
    // Server: only for a player the server allows cheats; any other is refused and changes nothing.
    DECLARE_SERVER_RPC(ServerToggleLootLogging, Reliable, WithValidation, bool, lootLogging)

    // ---- from the loot manager (owning client) ---------------------------------------------
    // The player's definitions of the positions he asked for, all queued in one server tick.
    DECLARE_CLIENT_RPC(ClientReceiveLootDefinitions, Reliable, TArray<FQLootResponseInfo>, inDefinitions)
    // Positions whose loot is gone for the player (reset, cleared, removed), all of one server tick.
    DECLARE_CLIENT_RPC(ClientResetLootPositions, Reliable, TArray<FQLootRequestInfo>, positions)
    // The availability of the player's definition at a position (no level: dynamic loot) changed.
    DECLARE_CLIENT_RPC(ClientSetLootAvailability, Reliable, ULevel*, forLevel, int32, positionIndex, bool, available)
};
