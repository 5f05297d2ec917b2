/*
 * Ties map locators to a static table that maps quest names to world positions. Setup moves a
 * locator's entry from its old quest to its new one, while other code can use the same table
 * through the static functions. The table holds one position per quest name, belongs to no world
 * or actor, and stays filled until entries are removed or ResetQuestLocations runs.
 */
#include "Actor/QMapLocatorActor.h"

#include "Components/StaticMeshComponent.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestHooks.h"

IMPLEMENT_CLASS(AQMapLocatorActor, "/Script/RKGame", CLASS_None)

namespace
{
// A function-local static is built on first use, so the table is ready even for callers that run
// during static initialisation.
TMap<FName, FVector>& QuestLocations()
{
    static TMap<FName, FVector> locations;
    return locations;
}

// The constructor of this one static object registers the reset hook at program start, so that
// tests do not inherit each other's locations.
struct FRegisterQuestLocationsReset
{
    FRegisterQuestLocationsReset() { UE::Net::AddResetForTestsHook(&AQMapLocatorActor::ResetQuestLocations); }
} s_registerQuestLocationsReset;
}

AQMapLocatorActor::AQMapLocatorActor(const FObjectInitializer& init) : Super(init)
{
    // a place on the map needs a place in the world
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
}

void AQMapLocatorActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_mapQuestId", &AQMapLocatorActor::m_mapQuestId, CPF_Edit);
    c.Property("m_markerIcon", &AQMapLocatorActor::m_markerIcon, CPF_Edit);
    c.Property("m_markerGroup", &AQMapLocatorActor::m_markerGroup, CPF_Edit);
    c.Property("m_markerState", &AQMapLocatorActor::m_markerState, CPF_Edit);
    c.Property("m_details", &AQMapLocatorActor::m_details, CPF_Edit);
    c.Property("m_name", &AQMapLocatorActor::m_name, CPF_Edit);
    c.Property("m_rangeMesh", &AQMapLocatorActor::m_rangeMesh);
    c.Function("SetDiscovered", &AQMapLocatorActor::SetDiscovered);
    c.Function("IsDiscovered", &AQMapLocatorActor::IsDiscovered);
    c.Function("SetupQuestRange", &AQMapLocatorActor::SetupQuestRange);
}

// ---------------------------------------------------------------------------------------------
// AQMapLocatorActor::Setup

void AQMapLocatorActor::Setup(FName mapQuestId, QEMarkerIcon icon, QEMarkerIconState state, QEMarkerIconGroup group, const FText& name,
                              const FText& details)
{
    // Must come before m_mapQuestId is overwritten, since the old name is the key to remove. Going
    // from quest A to B drops A and then stores B; going from A to None just drops A.
    if (!m_mapQuestId.IsNone()) RemoveQuestLocation(m_mapQuestId);
    m_mapQuestId = mapQuestId;
    SetMarkerIcon(icon);
    SetMarkerState(state);
    SetMarkerGroup(group);
    m_details = details.ToString();
    m_name = name.ToString();
    if (!m_mapQuestId.IsNone())
    {
        const USceneComponent* root = GetRootComponent();
        // The position is copied at this moment; moving the locator later does not update the
        // table until Setup runs again.
        SetQuestLocation(m_mapQuestId, root ? root->GetComponentLocation() : FVector::ZeroVector);
    }
}

bool AQMapLocatorActor::SetDiscovered(APlayerController* player, bool isDiscovered)
{
    if (!IsBoundToQuest()) m_isDiscovered = isDiscovered;
    return true;
}

void AQMapLocatorActor::SetupQuestRange(UStaticMeshComponent* mesh, float range)
{
    m_rangeMesh = mesh;
    if (!mesh) return;
    // The scale is uniform and absolute: a range of 3 makes a mesh of radius 1 reach 3 units.
    mesh->SetWorldScale3D(FVector(range, range, range));
    mesh->SetVisibility(m_isQuestRangeShown, false);
}

// ---------------------------------------------------------------------------------------------
// quest locations

void AQMapLocatorActor::SetQuestLocation(FName questId, const FVector& location)
{
    if (questId.IsNone()) return;
    QuestLocations().Add(questId, location);
}

void AQMapLocatorActor::RemoveQuestLocation(FName questId)
{
    QuestLocations().Remove(questId);
}

bool AQMapLocatorActor::GetQuestLocation(FName questId, FVector& outLocation)
{
    const FVector* found = questId.IsNone() ? nullptr : QuestLocations().Find(questId);
    // On failure outLocation keeps whatever the caller had in it, so the result must be checked
    // first.
    if (!found) return false;
    outLocation = *found;
    return true;
}

int32 AQMapLocatorActor::NumQuestLocations()
{
    return QuestLocations().Num();
}

void AQMapLocatorActor::ResetQuestLocations()
{
    QuestLocations().Reset();
}
