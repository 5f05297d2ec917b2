// AQMapLocatorActor: a named place on the world map, discovered by players, optionally bound to a
// quest and shown with a marker icon. Locators bound to a quest also feed the process-wide table of
// quest locations that the quest HUD markers fill as well and the quest code reads.
#pragma once

#include "Actor/QMarkerIcon.h"
#include "Engine/Actor.h"

class APlayerController;
class UStaticMeshComponent;

class AQMapLocatorActor : public AActor
{
    DECLARE_CLASS(AQMapLocatorActor, AActor)

public:
    explicit AQMapLocatorActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Rebinds the locator: the old quest's location is dropped, the new one's stored at the locator.
    void Setup(FName mapQuestId, QEMarkerIcon icon, QEMarkerIconState state, QEMarkerIconGroup group, const FText& name, const FText& details);
    // A locator bound to a quest keeps its flag. True in both cases; player is not used.
    bool SetDiscovered(APlayerController* player, bool isDiscovered);
    bool IsDiscovered() const { return m_isDiscovered; }
    bool IsBoundToQuest() const { return !m_mapQuestId.IsNone(); }
    void SetMarkerIcon(QEMarkerIcon icon) { m_markerIcon = icon; }
    void SetMarkerState(QEMarkerIconState state) { m_markerState = state; }
    void SetMarkerGroup(QEMarkerIconGroup group) { m_markerGroup = group; }
    // Stores mesh (may be null); a mesh is scaled to range and shown as the range flag says.
    void SetupQuestRange(UStaticMeshComponent* mesh, float range);

    FName GetMapQuestId() const { return m_mapQuestId; }
    QEMarkerIcon GetMarkerIcon() const { return m_markerIcon; }
    QEMarkerIconState GetMarkerState() const { return m_markerState; }
    QEMarkerIconGroup GetMarkerGroup() const { return m_markerGroup; }
    const FString& GetLocatorName() const { return m_name; }
    const FString& GetDetails() const { return m_details; }
    UStaticMeshComponent* GetRangeMesh() const { return m_rangeMesh; }

    // ---- quest locations (process-wide, game thread; not replicated, not saved) ----------
    // None is ignored; an existing entry is overwritten.
    static void SetQuestLocation(FName questId, const FVector& location);
    static void RemoveQuestLocation(FName questId);
    // False for None or a name without an entry.
    static bool GetQuestLocation(FName questId, FVector& outLocation);
    static int32 NumQuestLocations();
    // Test and map-change hook.
    static void ResetQuestLocations();

protected:
    FName m_mapQuestId;
    QEMarkerIcon m_markerIcon = QMI_NoIcon;
    QEMarkerIconGroup m_markerGroup = QMIG_Locations;
    QEMarkerIconState m_markerState = QMIS_Default;
    FString m_details;
    FString m_name;
    bool m_isDiscovered = false;
    bool m_isQuestRangeShown = false;  // no server path sets it
    UStaticMeshComponent* m_rangeMesh = nullptr;
};
