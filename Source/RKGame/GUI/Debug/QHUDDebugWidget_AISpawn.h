// QHUDDebugWidget_AISpawn: the AI spawn page of the debug HUD. It switches the spawn director's
// debug text of its controller on the server and shows the lines the server sends back. The page's
// drawing comes with the debug widgets; this is what it asks of the controller.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/WeakObjectPtr.h"

class AQPlayerController;

class QHUDDebugWidget_AISpawn
{
public:
    explicit QHUDDebugWidget_AISpawn(AQPlayerController* owner) : m_owner(owner) {}

    // Asks the server to start or stop the spawn director's text for the owner (nothing without one).
    void SetSpawnDirectorDebuggingEnabled(bool enabled);
    bool IsSpawnDirectorDebuggingEnabled() const { return m_enabled; }
    // The lines the page shows: the owner's m_spawnDirectorDebugData (none without an owner).
    TArray<FString> GetLines() const;

private:
    TWeakObjectPtr<AQPlayerController> m_owner;
    bool m_enabled = false;
};
