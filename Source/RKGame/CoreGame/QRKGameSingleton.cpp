/*
 * Sets up the process-wide services at start-up and answers the engine's questions about the local
 * profile. The constructor creates the profile manager; PostInitProperties then loads the
 * configured tables, starts preloading and reads the demo type. Both profile queries go through
 * that manager and assert that it exists, so they must not be called on a template. BeginDestroy
 * retires the manager and the preloader together.
 */
#include "CoreGame/QRKGameSingleton.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "CoreGame/QContentPreloader.h"
#include "DataTable/QDataTable.h"
#include "Engine/Engine.h"
#include "Content/AsyncPackageLoader.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Profile/QRKProfileManager.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "Statistics/QStatistics.h"

IMPLEMENT_CLASS(UQRKGameSingleton, "/Script/RKGame", CLASS_Config)

namespace
{
// The words of -QDemoType=, compared exactly.
constexpr const char* EventDemoKeyword = "eventdemo";
constexpr const char* MilestoneDemoKeyword = "milestonedemo";

// The two large maps' fallback spots for a player with no stored location there.
struct FFixedLevelLocation
{
    const char* levelName;
    FVector location;
};
const FFixedLevelLocation FixedLevelLocations[] = {
    {"SF_World", FVector(88445.2890625f, -16533.07421875f, 20832.150390625f)},
    {"RW_World", FVector(-21161.697265625f, -9592.23828125f, 9747.150390625f)},
};
}

UQRKGameSingleton::UQRKGameSingleton(const FObjectInitializer& init) : Super(init)
{
    // Only a default: the property is CPF_Config, so a configured path can replace it.
    m_preloadAssetsDataTable = FStringAssetReference("QDataTable'/Game/Generic/DataTables/Preloading/Engine_Preload_QDT.Engine_Preload_QDT'");
    // Templates, such as the class default object, get no manager, so GetProfileManager returns
    // null on them.
    if (!IsTemplate()) m_profileManager = CreateDefaultSubobject<UQRKProfileManager>("m_profileManager");
}

void UQRKGameSingleton::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_nameColorHTMLWhite", &UQRKGameSingleton::m_nameColorHTMLWhite, CPF_Config);
    c.Property("m_nameColorHTMLGreen", &UQRKGameSingleton::m_nameColorHTMLGreen, CPF_Config);
    c.Property("m_nameColorHTMLBlue", &UQRKGameSingleton::m_nameColorHTMLBlue, CPF_Config);
    c.Property("m_nameColorHTMLPurple", &UQRKGameSingleton::m_nameColorHTMLPurple, CPF_Config);
    c.Property("m_nameColorHTMLOrange", &UQRKGameSingleton::m_nameColorHTMLOrange, CPF_Config);
    // The transient entries are runtime objects: reflection lets the garbage collector see these
    // references, while nothing of them is saved.
    c.Property("m_profileManager", &UQRKGameSingleton::m_profileManager, CPF_Transient);
    c.Property("m_contentPreloader", &UQRKGameSingleton::m_contentPreloader, CPF_Transient);
    c.Property("m_characterDataTablePtr", &UQRKGameSingleton::m_characterDataTablePtr, CPF_Config);
    c.Property("m_preloadAssetsDataTable", &UQRKGameSingleton::m_preloadAssetsDataTable, CPF_Config);
    c.Property("m_characterDataTable", &UQRKGameSingleton::m_characterDataTable, CPF_Transient);
}

void UQRKGameSingleton::PostInitProperties()
{
    Super::PostInitProperties();
    // Runs on templates too. The cast yields null when the load fails or the asset has another
    // type, so the table can be null afterwards.
    if (m_characterDataTablePtr.IsValid()) m_characterDataTable = Cast<UQDataTable>(m_characterDataTablePtr.TryLoad());
    if (!IsTemplate())
    {
        if (m_preloadAssetsDataTable.IsValid())
        {
            if (UQDataTable* preloadTable = Cast<UQDataTable>(m_preloadAssetsDataTable.TryLoad()))
            {
                // Created only once its table has loaded; with an empty path or a failed load
                // m_contentPreloader stays null.
                m_contentPreloader = NewObject<UQContentPreloader>(this);
                check(m_contentPreloader);
                m_contentPreloader->StartPreloading(preloadTable);
            }
            else
            {
                UE_LOG(LogQContentPreloader, Error, "UQRKGameSingleton::PostInitProperties: Unable to load preloadAssetsDT %s", *m_preloadAssetsDataTable.ToString());
            }
        }
        UQStatistics::GetInstance();
    }
    FString demoType;
    // "-QDemoType=eventdemo" selects EventDemo; without the switch m_demoType keeps its initial
    // MilestoneDemo.
    if (FParse::Value(FCommandLine::Get(), "-QDemoType=", demoType)) ParseDemoType(demoType);
}

void UQRKGameSingleton::BeginDestroy()
{
    Super::BeginDestroy();
    // Accepts null because either object may never have been created. The check holds since a
    // rooted object is exempt from collection, and marking it would contradict that.
    auto release = [](UObject* owned) {
        if (!owned) return;
        check(!owned->IsRooted());
        owned->MarkPendingKill();
    };
    release(m_profileManager);
    release(m_contentPreloader);
    // Cleared so that the getters cannot hand out objects already marked for collection.
    m_profileManager = nullptr;
    m_contentPreloader = nullptr;
}

UQRKGameSingleton& UQRKGameSingleton::GetChecked()
{
    UQRKGameSingleton* instance = Get();
    check(instance);
    return *instance;
}

UQRKGameSingleton* UQRKGameSingleton::Get()
{
    // GEngine is null until the engine object exists, so early callers get null here and an
    // assertion in GetChecked.
    return GEngine ? Cast<UQRKGameSingleton>(GEngine->GameSingleton) : nullptr;
}

void UQRKGameSingleton::ParseDemoType(const FString& text)
{
    static const struct
    {
        const char* keyword;
        FQDemoType type;
    } keywords[] = {
        {"nodemo", FQDemoType::NoDemo},
        {EventDemoKeyword, FQDemoType::EventDemo},
        {"TechnicalAlpha", FQDemoType::TechnicalAlpha},
        {MilestoneDemoKeyword, FQDemoType::MilestoneDemo},
    };
    // The first exact match wins. "EventDemo" differs in case from "eventdemo", so it falls
    // through to the log line and leaves m_demoType as it was.
    for (const auto& entry : keywords)
    {
        if (text.Equals(entry.keyword, ESearchCase::CaseSensitive))
        {
            m_demoType = entry.type;
            return;
        }
    }
    UE_LOG(LogQTeamGame, Error, "AQGameReplicationInfo::PreInitializeComponents: Unknown QDemoType: %s", *text);
}

bool UQRKGameSingleton::GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile)
{
    check(m_profileManager);
    // Without the wait flag this block is skipped and whatever profile is current right now is
    // used.
    if (bWaitForProfile && !m_profileManager->IsProfileDataLoaded())
    {
        // A load already under way is joined rather than started a second time.
        if (!m_profileManager->HasPendingLoads()) m_profileManager->LoadProfileData();
        // Blocks the caller until no load is pending. The streamer is ticked and async loading
        // flushed by hand, because the engine's own frame cannot advance while this loop holds the
        // thread.
        while (m_profileManager->HasPendingLoads())
        {
            UQEngineGameSingleton::GetContentStreamer()->Tick(1.0f);
            FlushAsyncLoading();
        }
        // Loads that end without profile data stop here instead of being reported as a missing
        // profile.
        check(m_profileManager->IsProfileDataLoaded());
    }
    if (UQCharacterProfileSaveGame* profile = m_profileManager->GetCurrentCharacterProfile(true))
    {
        profile->SerializeToBlob(outBlob, true);
        return true;
    }
    UE_LOG(LogQCharacterProfile, Error, "UQRKGameSingleton::GetCurrentProfileBlob: No proflie!");
    return false;
}

FVector UQRKGameSingleton::GetPlayerLocationForLevel(FName levelName)
{
    const FString name = levelName.ToString();
    check(m_profileManager);
    if (const UQCharacterProfileSaveGame* profile = m_profileManager->GetCurrentCharacterProfile(true))
    {
        // A stored location wins over the fixed table, even on the two maps listed there.
        if (const FQPlayerCharacterLevelSaveData* entry = profile->m_saveData.GetLevelData(name)) return entry->m_lastLocation;
    }
    // Letter case is ignored, so "sf_world" also finds the SF_World spot; a map in neither place
    // gives the zero vector.
    for (const FFixedLevelLocation& fixed : FixedLevelLocations)
    {
        if (name.Equals(fixed.levelName, ESearchCase::IgnoreCase)) return fixed.location;
    }
    return FVector::ZeroVector;
}
