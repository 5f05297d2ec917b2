#include "Components/QPlayerCharacterPersistenceComponent.h"

#include "SaveGame/QPlayerCharacterSaveData.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "Net/NetTypes.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Profile/QRKProfileManager.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "GUI/HUD/QHUD.h"
#include "GameFramework/LocalPlayer.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "ContentStreaming/QContentStreamer.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestGroup.h"
#include "Engine/QEngineGameSingleton.h"
#include "RPG/QCharacterClassComponent.h"
#include "DataTable/QDataTable.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "RPG/QCharacterClassDataTableRow.h"

#include <cstdlib>

IMPLEMENT_CLASS(UQPlayerCharacterPersistenceComponent, "/Script/RKGame", CLASS_None)

UQPlayerCharacterPersistenceComponent::UQPlayerCharacterPersistenceComponent(const FObjectInitializer& init) : Super(init)
{
    // the owning client's server calls travel through it
    bReplicates = true;
    bWantsInitializeComponent = true;
}

void UQPlayerCharacterPersistenceComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_profileInitialized", &UQPlayerCharacterPersistenceComponent::m_profileInitialized, CPF_Transient);
    c.Property("m_currentProfileData", &UQPlayerCharacterPersistenceComponent::m_currentProfileData, CPF_Transient);
    c.Property("m_maxProfilePushesPerSecond", &UQPlayerCharacterPersistenceComponent::m_maxProfilePushesPerSecond, CPF_Config);
    c.Property("m_maxProfileResetsPerSecond", &UQPlayerCharacterPersistenceComponent::m_maxProfileResetsPerSecond, CPF_Config);
    c.Function("LoadProfile", &UQPlayerCharacterPersistenceComponent::LoadProfile, FUNC_Exec);
    c.Function("SaveProfile", &UQPlayerCharacterPersistenceComponent::SaveProfile, FUNC_Exec);
    c.Function("SaveProfileImmediately", &UQPlayerCharacterPersistenceComponent::SaveProfileImmediately, FUNC_BlueprintCallable);
    c.Function("OnProfileDataLoaded", &UQPlayerCharacterPersistenceComponent::OnProfileDataLoaded, FUNC_None);
}

FQOnAnyCharacterProfileApplied UQPlayerCharacterPersistenceComponent::OnAnyCharacterProfileApplied;
const FName UQPlayerCharacterPersistenceComponent::PlayerClassNames[4] = {FName("Berserker"), FName("Speeder"), FName("VuroRiz"), FName("Support")};

namespace QSaveGameStorage
{
const char* NetModeText(const UWorld* world);
const char* NetRoleText(const AActor* actor, bool bRemote);
}  // namespace QSaveGameStorage

namespace QCharacterPersistence
{
constexpr float AutoSaveDelaySeconds = 0.25f;
constexpr float ResetRetrySeconds = 1.0f;

// Whether a name others will see is at most maxChars characters (UTF-8 code points, not bytes) with
// no control character in it.
bool IsSeeableName(const FString& name, int32 maxChars)
{
    const char* text = *name;
    int32 chars = 0;
    for (int32 i = 0; i < name.Len(); ++i)
    {
        const uint32 code = static_cast<uint8>(text[i]);
        if (code < 0x20 || code == 0x7F) return false;
        // C1 controls arrive as 0xC2 0x80..0x9F
        if (code == 0xC2 && i + 1 < name.Len() && static_cast<uint8>(text[i + 1]) < 0xA0) return false;
        if ((code & 0xC0) != 0x80) ++chars;
    }
    return chars <= maxChars;
}
}  // namespace QCharacterPersistence

void UQPlayerCharacterPersistenceComponent::InitializeComponent()
{
    Super::InitializeComponent();
    if (IsNetValidForAutoSave()) LoadProfileInternal();
}

void UQPlayerCharacterPersistenceComponent::SetCharacterProfile(UQCharacterProfileSaveGame* profile)
{
    if (m_currentProfileData)
    {
        UE_LOG(LogQCharacterProfile, Error, "UQPlayerCharacterPersistenceComponent::SetCharacterProfile: already have a profile!");
        return;
    }
    if (!profile) return;
    m_currentProfileData = profile;
    OnCharacterProfileSet();
}

void UQPlayerCharacterPersistenceComponent::OnCharacterProfileSet()
{
    // a profile without a class is taken as it is: resetting it would throw away whatever it carries,
    // and the local manager gives every character it hands out a class
    if (m_currentProfileData->m_saveData.m_selectedClassName.IsNone())
        UE_LOG(LogQCharacterProfile, Display, "UQPlayerCharacterPersistenceComponent::OnCharacterProfileSet: the profile of %s names no class", *GetPathName());
    AllowAutoSave();
    const AActor* owner = GetOwner();
    if (owner && owner->Role == ROLE_Authority) ApplyProfile();
}

void UQPlayerCharacterPersistenceComponent::AllowAutoSave()
{
    m_profileInitialized = true;
    UE_LOG(LogQCharacterProfile, Display, "Auto-save now allowed");
}

void UQPlayerCharacterPersistenceComponent::ApplyProfile()
{
    check(m_currentProfileData);
    const FQPlayerCharacterSaveData& applied = m_currentProfileData->m_saveData;
    UE_LOG(LogQCharacterProfile, Log, "UQPlayerCharacterPersistenceComponent::ApplyProfile: %s as %s, level %d, %d quest records", *applied.m_characterName,
           *applied.m_selectedClassName.ToString(), applied.m_level, applied.m_quests.Num());
    // the listeners get the profile's own data: the class and skills they apply are written back into it
    OnCharacterProfileLoaded.Broadcast(m_currentProfileData->m_saveData);
    OnAnyCharacterProfileApplied.Broadcast(m_currentProfileData->m_saveData, Cast<AQPlayerController>(GetOwner()));
}

void UQPlayerCharacterPersistenceComponent::ResetProfile(UClass* profileClass)
{
    if (!profileClass || !profileClass->IsChildOf(UQCharacterProfileSaveGame::StaticClass())) profileClass = UQCharacterProfileSaveGame::StaticClass();
    m_currentProfileData = NewObject<UQCharacterProfileSaveGame>(this, profileClass);
    m_profileInitialized = true;
    ApplyProfile();
}

bool UQPlayerCharacterPersistenceComponent::IsNetValidForAutoSave() const
{
    const UWorld* world = GetWorld();
    const ENetMode mode = world ? world->GetNetMode() : NM_Standalone;
    const AActor* owner = GetOwner();
    bool eligible = false;
    switch (mode)
    {
    case NM_Client:
    case NM_Standalone: eligible = true; break;
    case NM_ListenServer:
    {
        // every controller has authority here: only the host's own (with its local player) is this
        // machine's character, a remote player's must never load or overwrite the host's save
        const APlayerController* controller = Cast<APlayerController>(owner);
        eligible = owner && owner->Role == ROLE_Authority && controller && Cast<ULocalPlayer>(controller->Player);
        break;
    }
    default: eligible = false; break;
    }
    if (!eligible) return false;
    const ENetMode ownerMode = owner && owner->GetWorld() ? owner->GetNetMode() : NM_Standalone;
    return ownerMode != NM_DedicatedServer;
}

bool UQPlayerCharacterPersistenceComponent::IsAutoSaveAllowed() const
{
    if (!IsNetValidForAutoSave()) return false;
    const AActor* owner = GetOwner();
    // a client holds only its own controller: any other copy is not its profile to save
    return !owner || !owner->IsNetMode(NM_Client) || owner->Role == ROLE_AutonomousProxy;
}

void UQPlayerCharacterPersistenceComponent::RequestSave()
{
    if (!IsAutoSaveAllowed()) return;
    RequestAutoSaveOnClient();
}

FName UQPlayerCharacterPersistenceComponent::GetAutoClassForNewProfile()
{
    FString value;
    if (FParse::Value(FCommandLine::Get(), "-QPlayerClass=", value) && !value.IsEmpty())
    {
        int32 comma = INDEX_NONE;
        if (value.FindChar(',', comma)) value = value.Left(comma);
        for (const FName& name : PlayerClassNames)
        {
            if (value.Equals(name.ToString(), ESearchCase::IgnoreCase)) return name;
        }
        UE_LOG(LogQCharacterProfile, Error, "UQPlayerCharacterPersistenceComponent::GetAutoClassForNewProfile: unknown command line class name: %s", *value);
    }
    // the game's rand() gives 0 to 32767; this C library's goes higher, so only its low 15 bits count
    const int32 index = FMath::Clamp(static_cast<int32>(static_cast<double>(std::rand() & 0x7FFF) / 32768.0 * 4.0), 0, 3);
    return PlayerClassNames[index];
}

bool UQPlayerCharacterPersistenceComponent::IsAutoLoadAndSaveEnabled()
{
    const char* commandLine = FCommandLine::Get();
    if (FString(commandLine).Contains("-QPlayerClass=")) return false;
    return !FParse::Param(commandLine, "NoCharacterProfileAutoLoadAndSave");
}

UQCharacterProfileSaveGame* UQPlayerCharacterPersistenceComponent::GetCurrentProfileData() const
{
    check(m_currentProfileData);
    return m_currentProfileData;
}

// ---------------------------------------------------------------------------------------------
// loading and saving on the machine that keeps the profile

void UQPlayerCharacterPersistenceComponent::LoadProfileInternal()
{
    if (m_profileInitialized) return;
    if (!IsNetValidForAutoSave())
    {
        const AActor* owner = GetOwner();
        const UWorld* world = GetWorld();
        UE_LOG(LogNet, Error, "[NetMode: %-20s NetRole: %-20s RemoteRole: %-20s]  check_net_mode(%s) failed", QSaveGameStorage::NetModeText(world),
               QSaveGameStorage::NetRoleText(owner, false), QSaveGameStorage::NetRoleText(owner, true), "IsNetValidForAutoSave()");
        return;
    }
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_autoSaveTimerHandle);
    UQRKProfileManager* manager = UQRKProfileManager::GetProfileManager();
    if (!manager)
    {
        // nothing local to load: the profile stays the one the server gives
        UE_LOG(LogQCharacterProfile, Warning, "UQPlayerCharacterPersistenceComponent::LoadProfileInternal: no profile manager; %s loads no local profile", *GetPathName());
        return;
    }
    if (manager->IsProfileDataLoaded())
    {
        OnProfileDataLoaded();
        return;
    }
    manager->OnProfileDataLoaded.AddUniqueDynamic(this, &UQPlayerCharacterPersistenceComponent::OnProfileDataLoaded);
    manager->LoadProfileData();
    // reads finish through the content streamer and asynchronous loading; a read that never answers
    // (a user cloud gone quiet) must not hold the game: past the bound the player starts fresh
    const double deadline = FPlatformTime::Seconds() + ProfileLoadTimeoutSeconds;
    while (manager->HasPendingLoads() && FPlatformTime::Seconds() < deadline)
    {
        UQContentStreamer::FlushAllAsyncLoading();
        // a read's answer comes back through the game thread's queue, which no frame pumps while we wait
        FGameThreadTasks::Pump();
        if (manager->HasPendingLoads()) FPlatformProcess::Sleep(0.001f);
    }
    if (manager->HasPendingLoads() && !m_currentProfileData)
    {
        manager->OnProfileDataLoaded.RemoveDynamic(this, &UQPlayerCharacterPersistenceComponent::OnProfileDataLoaded);
        UE_LOG(LogQCharacterProfile, Error, "UQPlayerCharacterPersistenceComponent::LoadProfileInternal: profiles still loading after %.0f s; %s starts a new character",
               ProfileLoadTimeoutSeconds, *GetPathName());
        // a fresh character of this machine only: the server's copy is not reset for a slow disk
        UQCharacterProfileSaveGame* fresh = NewObject<UQCharacterProfileSaveGame>(this);
        fresh->Reset(GetAutoClassForNewProfile(), FString());
        SetCharacterProfile(fresh);
    }
}

void UQPlayerCharacterPersistenceComponent::OnProfileDataLoaded()
{
    UQRKProfileManager* manager = UQRKProfileManager::GetProfileManager();
    if (!manager) return;
    if (manager->OnProfileDataLoaded.IsBound()) manager->OnProfileDataLoaded.RemoveDynamic(this, &UQPlayerCharacterPersistenceComponent::OnProfileDataLoaded);
    SetCharacterProfile(manager->GetCurrentCharacterProfile(true));
}

void UQPlayerCharacterPersistenceComponent::RequestAutoSaveOnClient()
{
    if (!IsNetValidForAutoSave())
    {
        UE_LOG(LogQCharacterProfile, Warning, "UQPlayerCharacterPersistenceComponent::RequestAutoSaveOnClient: Not called on client!");
        return;
    }
    if (!m_profileInitialized || m_saveSuspended || !IsAutoLoadAndSaveEnabled()) return;
    ++m_numSaveRequests;
    // restarted by every request: a burst of changes is written once, a quarter second after the last
    if (UWorld* world = GetWorld())
        world->GetTimerManager().SetTimer(m_autoSaveTimerHandle, this, &UQPlayerCharacterPersistenceComponent::SaveProfileInternal, QCharacterPersistence::AutoSaveDelaySeconds, false);
}

void UQPlayerCharacterPersistenceComponent::SaveProfileInternal()
{
    if (m_saveSuspended || !m_profileInitialized) return;
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (const AQHUD* hud = controller ? controller->GetQHUD() : nullptr; hud && hud->IsLoadingScreenShown())
    {
        // not behind the blocking screen, but not lost either: asked again once the quarter second is over
        UWorld* world = GetWorld();
        if (world && IsAutoLoadAndSaveEnabled())
            world->GetTimerManager().SetTimer(m_autoSaveTimerHandle, this, &UQPlayerCharacterPersistenceComponent::SaveProfileInternal, QCharacterPersistence::AutoSaveDelaySeconds, false);
        return;
    }
    check(m_currentProfileData);
    if (m_currentProfileData->GetSlotName().IsEmpty())
    {
        // a profile the manager does not hold (a fresh one after a failed load) is written to its slot
        const UQRKProfileManager* manager = UQRKProfileManager::GetProfileManager();
        const int32 slot = manager ? FMath::Max(0, manager->GetSelectedCharacterSlot()) : 0;
        m_currentProfileData->SetSlotName(FString::Printf("CharacterProfile%d", slot));
    }
    if (m_currentProfileData->SaveToDisk(this)) ++m_numSavesWritten;
    m_currentProfileData->SaveChallengesToPlayerProfile(this);
}

void UQPlayerCharacterPersistenceComponent::SaveProfile()
{
    if (!IsAutoSaveAllowed())
    {
        UE_LOG(LogQCharacterProfile, Display, "UQPlayerCharacterPersistenceComponent::SaveProfile: %s holds a copy of the profile; only its owner saves it",
               *GetPathName());
        return;
    }
    if (IsAutoLoadAndSaveEnabled())
    {
        RequestAutoSaveOnClient();
        return;
    }
    ++m_numSaveRequests;
    SaveProfileInternal();
}

void UQPlayerCharacterPersistenceComponent::SaveProfileImmediately()
{
    const UWorld* world = GetWorld();
    if (world && world->GetNetMode() == NM_DedicatedServer)
    {
        UE_LOG(LogQCharacterProfile, Error, "Trying to safe profile on server");
        return;
    }
    SaveProfileInternal();
}

void UQPlayerCharacterPersistenceComponent::LoadProfile()
{
    if (!IsAutoSaveAllowed())
    {
        UE_LOG(LogQCharacterProfile, Display, "UQPlayerCharacterPersistenceComponent::LoadProfile: %s holds a copy of the profile; it keeps the one it joined with",
               *GetPathName());
        return;
    }
    if (!m_profileInitialized)
    {
        LoadProfileInternal();
        return;
    }
    // taken again: the manager's current character (another slot may be selected by now)
    UQRKProfileManager* profileManager = UQRKProfileManager::GetProfileManager();
    UQCharacterProfileSaveGame* profile = profileManager ? profileManager->GetCurrentCharacterProfile(false) : nullptr;
    if (!profile)
    {
        UE_LOG(LogQCharacterProfile, Warning, "UQPlayerCharacterPersistenceComponent::LoadProfile: no character profile to load for %s", *GetPathName());
        return;
    }
    m_currentProfileData = profile;
    ApplyProfile();
}

void UQPlayerCharacterPersistenceComponent::ResetProfile(FName className)
{
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    const ULocalPlayer* localPlayer = controller ? Cast<ULocalPlayer>(controller->Player) : nullptr;
    FString characterName = localPlayer ? localPlayer->GetNickname() : FString();
    // on the server the name is the one decided at the join: a reset is no change of identity
    const AActor* authority = GetOwner();
    const bool bServer = authority && authority->Role == ROLE_Authority && !localPlayer;
    if (characterName.IsEmpty() && bServer && m_currentProfileData) characterName = m_currentProfileData->m_saveData.m_characterName;
    if (characterName.IsEmpty() && !bServer) characterName = "NewCharacter";
    if (m_currentProfileData) m_currentProfileData->m_saveData.m_classSkillsAdded.Empty();
    const AActor* owner = GetOwner();
    if (owner && owner->Role != ROLE_Authority && !className.IsNone())
    {
        // the owning client's copy is the one its player keeps: it becomes the new character too
        if (!m_currentProfileData) m_currentProfileData = NewObject<UQCharacterProfileSaveGame>(this);
        m_currentProfileData->Reset(className, characterName);
        AllowAutoSave();
    }
    // the server resets at once; a client asks it, and the server checks what it asks for
    if (owner && owner->Role == ROLE_Authority) ResetProfileBody(className, characterName);
    else ServerResetProfile(className, characterName);
}

// ---------------------------------------------------------------------------------------------
// the server's reset

bool UQPlayerCharacterPersistenceComponent::ServerResetProfile_Validate(FName className, FString characterName)
{
    return !className.IsNone();
}

void UQPlayerCharacterPersistenceComponent::ServerResetProfile_Implementation(FName className, FString characterName)
{
    // a client's call (the server's own resets go to the body directly): its class must be one the
    // game has and its name one others may see
    if (!className.IsNone())
    {
        const float rate = FMath::IsFinite(m_maxProfileResetsPerSecond) ? FMath::Max(0.0f, m_maxProfileResetsPerSecond) : 0.0f;
        const UWorld* world = GetWorld();
        // a press again while the reset waits for the streamer replaces the waiting one: no new work
        const bool bPending = world && world->GetTimerManager().IsTimerActive(m_resetRetryTimerHandle);
        if (!bPending && !m_profileResetBudget.Take(world ? world->GetTimeSeconds() : 0.0f, 1.0f, 2.0f, rate))
        {
            UE::Net::RefuseRemoteCall(this, "ServerResetProfile",
                                      FString::Printf("UQPlayerCharacterPersistenceComponent::ServerResetProfile: %s asked for resets more often than %.1f a second",
                                                      *GetPathName(), rate),
                                      &LogQCharacterProfile);
            return;
        }
        if (!IsKnownClass(className))
        {
            UE::Net::RefuseRemoteCall(this, "ServerResetProfile",
                                      FString::Printf("UQPlayerCharacterPersistenceComponent::ServerResetProfile: %s asked for the class %s, which the classes table does not have",
                                                      *GetPathName(), *UE::Net::CutClientTextForLog(className.ToString())),
                                      &LogQCharacterProfile);
            return;
        }
        if (!QCharacterPersistence::IsSeeableName(characterName, MaxCharacterNameLength))
        {
            UE::Net::RefuseRemoteCall(this, "ServerResetProfile",
                                      FString::Printf("UQPlayerCharacterPersistenceComponent::ServerResetProfile: %s gave a character name of %d bytes that is longer than %d characters or not printable",
                                                      *GetPathName(), characterName.Len(), MaxCharacterNameLength),
                                      &LogQCharacterProfile);
            return;
        }
        if (bPending)
            UE_LOG(LogQCharacterProfile, Log, "UQPlayerCharacterPersistenceComponent::ServerResetProfile: %s asked again while its reset waits; the wait takes the latest",
                   *GetPathName());
    }
    ResetProfileBody(className, characterName);
}

bool UQPlayerCharacterPersistenceComponent::IsKnownClass(FName className) const
{
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    const AQPawn* pawn = controller ? Cast<AQPawn>(controller->GetPawn()) : nullptr;
    const UQCharacterClassComponent* classComponent = pawn ? pawn->FindComponentByClass<UQCharacterClassComponent>() : nullptr;
    if (classComponent && classComponent->m_classesDataTableToLookUp)
        return classComponent->m_classesDataTableToLookUp->FindRowOverride<FQS_CharacterClassDataTableRow>(className, FString(), false) != nullptr;
    // no pawn carries the table yet: the four player classes
    for (const FName& name : PlayerClassNames)
    {
        if (name == className) return true;
    }
    return false;
}

void UQPlayerCharacterPersistenceComponent::ResetProfileBody(FName className, FString characterName)
{
    if (className.IsNone())
    {
        UE_LOG(LogQCharacterProfile, Error, "UQPlayerCharacterPersistenceComponent::ServerResetProfile: No class specified!");
        return;
    }
    UWorld* world = GetWorld();
    const UQEngineGameSingleton* gameSingleton = UQEngineGameSingleton::Get();
    const UQContentStreamer* streamer = gameSingleton ? gameSingleton->GetOwnContentStreamer() : nullptr;
    if (world && streamer && streamer->HasPendingRequests())
    {
        FTimerDelegate retry = FTimerDelegate::CreateWeakLambda(this, [this, className, characterName]() { ResetProfileBody(className, characterName); });
        world->GetTimerManager().SetTimer(m_resetRetryTimerHandle, std::move(retry), QCharacterPersistence::ResetRetrySeconds, false);
        m_profileInitialized = false;
        return;
    }
    // only the wait for the streamer ends here: a pending auto-save (a listen host's) stays
    if (world) world->GetTimerManager().ClearTimer(m_resetRetryTimerHandle);
    // a fresh object: the one replaced may still be held as the join's received profile
    const UClass* profileClass = m_currentProfileData ? m_currentProfileData->GetClass() : UQCharacterProfileSaveGame::StaticClass();
    const FString slotName = m_currentProfileData ? m_currentProfileData->GetSlotName() : FString();
    m_currentProfileData = NewObject<UQCharacterProfileSaveGame>(this, const_cast<UClass*>(profileClass));
    m_currentProfileData->SetSlotName(slotName);
    m_currentProfileData->Reset(className, characterName);
    // the server invents no name: a character without one stays without (the join decides it)
    if (characterName.IsEmpty()) m_currentProfileData->m_saveData.m_characterName.Empty();
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (controller)
    {
        FQQuestGroup::RemovePlayerFromAllGroups(controller);
        // after leaving the groups, which keeps his shares: a reset player has none to come back to
        FQQuestContributionSystem::ForgetDepartedContributions(controller);
        if (controller->m_questStateComponent) controller->m_questStateComponent->ResetAllQuests();
    }
    AllowAutoSave();
    if (controller) controller->ResetCharacterProfile(className);
    ApplyProfile();
}

// ---------------------------------------------------------------------------------------------
// the profile pushed to the server

void UQPlayerCharacterPersistenceComponent::PushProfileToServer()
{
    if (!m_profileInitialized) return;
    check(m_currentProfileData);
    FQGenericBlob blob;
    if (!m_currentProfileData->SerializeToBlob(blob, true))
    {
        UE_LOG(LogQCharacterProfile, Error, "UQPlayerCharacterPersistenceComponent::PushProfileToServer: error serializing profile to blob");
        return;
    }
    ServerSetProfileData(blob);
}

bool UQPlayerCharacterPersistenceComponent::ServerSetProfileData_Validate(FQGenericBlob currentProfileData)
{
    return true;
}

void UQPlayerCharacterPersistenceComponent::ServerSetProfileData_Implementation(FQGenericBlob currentProfileData)
{
    if (m_profileInitialized && !m_currentProfileData)
    {
        // the server's own profile went: nothing the client did
        UE::Net::RefuseRemoteCallUncounted(this, "ServerSetProfileData",
                                           FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: %s holds no profile any more; the pushed one is not taken",
                                                           *GetPathName()),
                                           &LogQCharacterProfile);
        return;
    }
    if (!m_profileInitialized)
    {
        // the server's reset may be waiting for streamed classes: an honest push can land meanwhile
        UE::Net::RefuseRemoteCallUncounted(this, "ServerSetProfileData",
                                           FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: %s holds no profile yet; the pushed one is not taken",
                                                           *GetPathName()),
                                           &LogQCharacterProfile);
        return;
    }
    const float rate = FMath::IsFinite(m_maxProfilePushesPerSecond) ? FMath::Max(0.0f, m_maxProfilePushesPerSecond) : 0.0f;
    const UWorld* world = GetWorld();
    if (!m_profilePushBudget.Take(world ? world->GetTimeSeconds() : 0.0f, 1.0f, FMath::Max(2.0f, rate), rate))
    {
        UE::Net::RefuseRemoteCall(this, "ServerSetProfileData",
                                  FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: %s pushed its profile more often than %.1f a second; not read",
                                                  *GetPathName(), rate),
                                  &LogQCharacterProfile);
        return;
    }
    const int32 maxBytes = UE::Net::MaxProfileBlobBytes;
    if (currentProfileData.m_blob.Num() > maxBytes || currentProfileData.UncompressedSize > static_cast<uint32>(maxBytes))
    {
        UE::Net::RefuseRemoteCall(this, "ServerSetProfileData",
                                  FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: %s pushed %d bytes (%u unpacked); at most %d",
                                                  *GetPathName(), currentProfileData.m_blob.Num(), currentProfileData.UncompressedSize, maxBytes),
                                  &LogQCharacterProfile);
        return;
    }
    // read into a profile of its own: the server's copy keeps what the server computed. A profile
    // naming classes not in memory completes after they loaded: it is held until then, and what it
    // says is taken only if this component is still there and no later push began reading meanwhile.
    UQCharacterProfileSaveGame* pushed = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage(), m_currentProfileData->GetClass());
    pushed->AddToRoot();
    TWeakObjectPtr<UQPlayerCharacterPersistenceComponent> weakThis(this);
    const int32 push = ++m_latestProfilePush;
    pushed->SerializeFromBlob(currentProfileData, [weakThis, push](bool bSuccess, UQSaveGame* saveGame) {
        saveGame->RemoveFromRoot();
        UQPlayerCharacterPersistenceComponent* component = weakThis.Get();
        if (component) component->TakePushedProfile(bSuccess, Cast<UQCharacterProfileSaveGame>(saveGame), push);
    });
}

void UQPlayerCharacterPersistenceComponent::TakePushedProfile(bool bRead, const UQCharacterProfileSaveGame* pushed, int32 push)
{
    if (!bRead || !pushed)
    {
        UE::Net::RefuseRemoteCall(this, "ServerSetProfileData",
                                  FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: error serializing profile from blob of %s",
                                                  *GetPathName()),
                                  &LogQCharacterProfile);
        return;
    }
    if (!m_currentProfileData)
    {
        // the server's own profile went while the push was read: nothing the client did
        UE::Net::RefuseRemoteCallUncounted(this, "ServerSetProfileData",
                                           FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: %s holds no profile any more; the pushed one is not taken",
                                                           *GetPathName()),
                                           &LogQCharacterProfile);
        return;
    }
    if (push != m_latestProfilePush)
    {
        // a read that waited for its classes ended after a later push began: the later one says more
        UE_LOG(LogQCharacterProfile, Display,
               "UQPlayerCharacterPersistenceComponent::ServerSetProfileData: push %d of %s was read after the later push %d; dropped", push, *GetPathName(),
               m_latestProfilePush);
        return;
    }
    const float pushedHealth = pushed->m_saveData.m_health;
    float& storedHealth = m_currentProfileData->m_saveData.m_health;
    if (FMath::IsFinite(pushedHealth) && pushedHealth >= 0.0f && pushedHealth < storedHealth) storedHealth = pushedHealth;
}
