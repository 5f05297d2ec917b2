/*
 * Gives a player pawn its character class: the skills it can unlock, the mesh and animation class
 * it wears and its voice-over name. Once the pawn has a player controller, a loaded profile sets
 * the class and adds its skills. Applying a class refreshes m_unlockableSkills, which gates single
 * unlocks, and then runs SetupMesh. That picks the first- or third-person pair from its cache,
 * from memory or through an async load ending in OnMeshDataLoaded, and ApplyMesh puts it on the
 * pawn. Unlocks and resets are carried out with authority; a client asks through the Server
 * functions, which check the request again.
 */
#include "RPG/QPlayerCharacterClassComponent.h"

#include "Analytics/QAnalyticsComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "Engine/QEngineGameSingleton.h"
#include "GameFramework/PlayerCameraManager.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QCharacterClassDataTableRow.h"
#include "RPG/QProgressionServerCalls.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "VoiceLines/QVoiceLinePlayerClass.h"

IMPLEMENT_CLASS(UQPlayerCharacterClassComponent, "/Script/RKGame", CLASS_None)

FQOnAnyClassMeshSet UQPlayerCharacterClassComponent::OnAnyClassMeshSet;

namespace QPlayerCharacterClassParts
{
// The engine's default camera style: any other (a vehicle's, a cinematic one) shows the whole body.
const FName DefaultCameraStyle("Default");

// In memory, loaded and not being loaded: usable without a request.
UObject* FindAvailable(const FStringAssetReference& reference)
{
    // ResolveObject only looks the object up and starts no load. An object can be found while its
    // data is still being read; the two flags tell that case apart, so that a half-filled mesh is
    // not put on a pawn.
    UObject* object = reference.ResolveObject();
    if (!object || object->HasAnyFlags(RF_NeedLoad | RF_AsyncLoading)) return nullptr;
    return object;
}
}  // namespace QPlayerCharacterClassParts

UQPlayerCharacterClassComponent::UQPlayerCharacterClassComponent(const FObjectInitializer& init) : Super(init)
{
    // Unreal calls InitializeComponent only on components that ask for it; without this flag the
    // controller and the profile would not be hooked up.
    bWantsInitializeComponent = true;
}

void UQPlayerCharacterClassComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQPlayerCharacterClassComponent;
    c.Property("m_classMeshes", &T::m_classMeshes, CPF_Edit);
    c.Property("m_unlockableSkills", &T::m_unlockableSkills, CPF_BlueprintReadOnly | CPF_Transient);
    c.Property("m_forceThirdPersonMesh", &T::m_forceThirdPersonMesh, CPF_Transient);
    c.Property("m_isThirdPersonMeshApplied", &T::m_isThirdPersonMeshApplied, CPF_Transient);
    c.Property("m_meshAppliedClass", &T::m_meshAppliedClass, CPF_Transient);
    // The garbage collector follows object pointers it knows as properties. These four entries
    // keep the cached meshes and animation classes alive, including the pair of the view that is
    // not being worn.
    c.Property("m_currentMeshFirst", &T::m_currentMeshFirst, CPF_Transient);
    c.Property("m_currentMeshThird", &T::m_currentMeshThird, CPF_Transient);
    c.Property("m_currentVimFirst", &T::m_currentVimFirst, CPF_Transient);
    c.Property("m_currentVimThird", &T::m_currentVimThird, CPF_Transient);
    c.Function("OnPawnGainedController", &T::OnPawnGainedController);
    // OnPawnGainedController binds this function to a dynamic delegate, which reaches its target
    // by the reflected name, so the name here has to match the method.
    c.Function("HandleCharacterNewProfile", &T::HandleCharacterNewProfile);
    c.Function("ResetAllClassSkills", &T::ResetAllClassSkills);
    c.Function("UnlockAllClassSkills", &T::UnlockAllClassSkills);
    c.Function("UnlockClassSkill", &T::UnlockClassSkill);
}

void UQPlayerCharacterClassComponent::InitializeComponent()
{
    Super::InitializeComponent();
    AQPawn* pawn = Cast<AQPawn>(GetOwner());
    if (!pawn) return;
    // The controller may have arrived before this component was initialized. Its event is over by
    // then, so the handler is called directly instead of being subscribed.
    if (pawn->GetController())
    {
        OnPawnGainedController();
        return;
    }
    // A valid handle means that the subscription already exists; a second initialization must not
    // add another one.
    if (!m_gainedControllerHandle.IsValid())
        m_gainedControllerHandle = pawn->OnPawnGainedController.AddUObject(this, &UQPlayerCharacterClassComponent::OnPawnGainedController);
}

// ---------------------------------------------------------------------------------------------
// class data
// ---------------------------------------------------------------------------------------------
const FQPlayerCharacterClassData* UQPlayerCharacterClassComponent::GetClassData(FName className) const
{
    // Null when the class has no entry, which callers take as a class without a mesh of its own.
    // With two entries of one name the first wins. The pointer goes into m_classMeshes, so it
    // holds only while that array is unchanged.
    return m_classMeshes.FindByPredicate([&](const FQPlayerCharacterClassData& data) { return data.m_className == className; });
}

int32 UQPlayerCharacterClassComponent::GetPlayerClassIndex() const
{
    return UQVoiceLinePlayerClass::PlayerClassIndexFromName(m_appliedClass);
}

void UQPlayerCharacterClassComponent::ApplyClass(FName className, const FQS_CharacterClassDataTableRow* row)
{
    Super::ApplyClass(className, row);
    // the player classes table's rows are the player rows
    const bool bPlayerRow = row && m_classesDataTableToLookUp && UQDataTable::IsOfType(m_classesDataTableToLookUp, FQS_PlayerCharacterClassDataTableRow::StaticStruct());
    // The cast rests on the row type of the table, not on the row itself, so the row passed in
    // must come from m_classesDataTableToLookUp. With no row, or a table of another type, the list
    // is emptied, so that skills of the previous class cannot be unlocked any more.
    if (bPlayerRow) static_cast<const FQS_PlayerCharacterClassDataTableRow*>(row)->GetUnlockableSkills(m_unlockableSkills);
    else m_unlockableSkills.Reset();
    SetupMesh();
    const FQPlayerCharacterClassData* data = GetClassData(m_appliedClass);
    // A class without mesh data or without a voice-over name leaves the name set earlier in place.
    if (data && !data->m_voiceOverCharacterName.IsNone()) SetGenericVoiceOverCharacterName(data->m_voiceOverCharacterName);
}

// ---------------------------------------------------------------------------------------------
// profile
// ---------------------------------------------------------------------------------------------
void UQPlayerCharacterClassComponent::OnPawnGainedController()
{
    AQPawn* pawn = Cast<AQPawn>(GetOwner());
    AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    if (controller && controller->m_characterPersistenceComp)
    {
        // The delegate bound next reports only later loads, so a profile that is already there is
        // handled here. Binding with AddUnique keeps a repeated call from handling each load
        // twice.
        if (controller->IsProfileInitialized()) HandleCharacterNewProfile(controller->GetCharacterProfileData(false));
        controller->m_characterPersistenceComp->OnCharacterProfileLoaded.AddUniqueDynamic(this, &UQPlayerCharacterClassComponent::HandleCharacterNewProfile);
    }
    // Runs without a profile too, because the controller alone can change whether the pawn counts
    // as local and so which view it wears.
    SetupMesh();
    if (pawn && m_gainedControllerHandle.IsValid())
    {
        // The subscription serves for one controller: the first call removes it and resets the
        // handle. When InitializeComponent called this directly there is no handle and nothing to
        // remove.
        pawn->OnPawnGainedController.Remove(m_gainedControllerHandle);
        m_gainedControllerHandle.Reset();
    }
}

void UQPlayerCharacterClassComponent::HandleCharacterNewProfile(FQPlayerCharacterSaveData& newProfile)
{
    // copied first: granting the class's skills writes the profile's list
    const TArray<FName> classSkills = newProfile.m_classSkillsAdded;
    const FName className = newProfile.m_selectedClassName;
    // a profile of a free slot names no class: the pawn keeps the one its content or scripts gave
    if (className.IsNone())
    {
        UE_LOG(LogQClass, Log, "UQPlayerCharacterClassComponent::HandleCharacterNewProfile: the profile of %s names no class; %s keeps '%s'",
               *GetOwnerNameText(), *GetOwnerNameText(), *m_appliedClass.ToString());
        // Leaves before the skill loop as well, so the skills listed in a profile without a class
        // are not added.
        return;
    }
    SetCurrentClassInternal(className);
    const AActor* owner = GetOwner();
    // With authority the class is written for replication directly. A client asks the server
    // instead, and only when the class differs from the replicated one and has a row, which spares
    // a request for a class already in force or unknown to the table.
    if (!owner || owner->HasAuthority()) m_replicatedClass = className;
    else if (className != m_replicatedClass && FindClassRow(className)) ServerSetCurrentClass(className);
    for (const FName& skill : classSkills)
    {
        // Setting the class may already have brought some of these skills. If the profile lists A
        // and B and A is held, only B is added.
        if (!m_skillsAdded.Contains(skill)) AddClassSkill(skill);
    }
}

// ---------------------------------------------------------------------------------------------
// class skills
// ---------------------------------------------------------------------------------------------
int32 UQPlayerCharacterClassComponent::ResetAllClassSkills()
{
    const AActor* owner = GetOwner();
    if (owner && !owner->HasAuthority())
    {
        if (QProgressionServerCalls::ShouldClientAskServer(this)) ServerResetAllClassSkills();
        // On a client the count is 0 whether or not a request went out, since the removal happens
        // on the server. Only a caller with authority gets the real number.
        return 0;
    }
    return ResetAllClassSkillsOnServer();
}

int32 UQPlayerCharacterClassComponent::ResetAllClassSkillsOnServer()
{
    int32 removed = 0;
    // The loop walks a copy, so entries taken out of m_skillsAdded on the way cannot make it skip
    // a skill.
    const TArray<FName> held = m_skillsAdded;
    for (const FName& skill : held)
    {
        if (RemoveClassSkill(skill)) ++removed;
    }
    const FQS_CharacterClassDataTableRow* row = FindClassRow(m_appliedClass, "UQPlayerCharacterClassComponent::ResetAllClassSkills()");
    // the base's steps only: the unlockable list and the mesh stay
    UQCharacterClassComponent::ApplyClass(m_appliedClass, row);
    return removed;
}

void UQPlayerCharacterClassComponent::UnlockAllClassSkills()
{
    const AActor* owner = GetOwner();
    if (owner && !owner->HasAuthority())
    {
        if (QProgressionServerCalls::ShouldClientAskServer(this)) ServerUnlockAllClassSkills();
        return;
    }
    // No skill points are looked at or spent here; on the server,
    // ServerUnlockAllClassSkills_Implementation decides beforehand whether the caller may have
    // this.
    const TArray<FName> unlockable = m_unlockableSkills;
    for (const FName& skill : unlockable) AddClassSkill(skill);
}

bool UQPlayerCharacterClassComponent::UnlockClassSkill(FName classSkillName, bool requireSkillPoint)
{
    if (!m_unlockableSkills.Contains(classSkillName)) return false;
    const AActor* owner = GetOwner();
    if (owner && !owner->HasAuthority())
    {
        // the server checks and spends; its lists bring the skill here
        if (m_skillsAdded.Contains(classSkillName)) return false;
        // A paid unlock goes to the server in any case, a free one only when ShouldClientAskServer
        // agrees. The true returned below means that the request was sent, not that the skill was
        // granted.
        if (!requireSkillPoint && !QProgressionServerCalls::ShouldClientAskServer(this)) return false;
        ServerUnlockClassSkill(classSkillName, requireSkillPoint);
        return true;
    }
    return UnlockClassSkillOnServer(classSkillName, requireSkillPoint);
}

bool UQPlayerCharacterClassComponent::UnlockClassSkillOnServer(FName classSkillName, bool requireSkillPoint)
{
    if (!m_unlockableSkills.Contains(classSkillName)) return false;
    const AQPawn* pawn = Cast<AQPawn>(GetOwner());
    AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    AQPlayerReplicationInfo* playerState = controller ? Cast<AQPlayerReplicationInfo>(controller->PlayerState) : nullptr;
    // The player state is needed even for a free unlock, so a pawn without an AQPlayerController
    // gets no skill through this path.
    if (!playerState) return false;
    if (requireSkillPoint && playerState->GetAvailableSkillPoints() <= 0) return false;
    // The skill is added before the point is spent, so a refused skill costs nothing. With 1 point
    // the check above passes, the skill is added and the point is used; with 0 points the method
    // has already returned.
    if (!AddClassSkill(classSkillName)) return false;
    if (!requireSkillPoint) return true;
    playerState->UseSkillPointsServer(1);
    // Free unlocks have returned above, so the analytics event stands for paid ones only.
    if (controller->m_analyticsComponent) controller->m_analyticsComponent->SendSkillUnlockedEvent(classSkillName.ToString());
    return true;
}

bool UQPlayerCharacterClassComponent::IsUnlockableInAnyClass(FName classSkillName) const
{
    const UQDataTable* table = m_classesDataTableToLookUp;
    // The row map holds raw bytes; this type check is what makes the cast in the loop valid. It
    // also turns away a missing table and an empty name.
    if (classSkillName.IsNone() || !UQDataTable::IsOfType<FQS_PlayerCharacterClassDataTableRow>(table)) return false;
    TArray<FName> skills;
    for (const TPair<FName, uint8*>& row : table->GetRowMap())
    {
        if (!row.Value) continue;
        reinterpret_cast<const FQS_PlayerCharacterClassDataTableRow*>(row.Value)->GetUnlockableSkills(skills);
        if (skills.Contains(classSkillName)) return true;
    }
    return false;
}

// In Unreal a false from a _Validate function disconnects the client. These three accept
// everything and leave the checks to the implementations, which refuse a single call and keep the
// connection.
bool UQPlayerCharacterClassComponent::ServerUnlockClassSkill_Validate(FName classSkillName, bool requireSkillPoint) { return true; }
bool UQPlayerCharacterClassComponent::ServerUnlockAllClassSkills_Validate() { return true; }
bool UQPlayerCharacterClassComponent::ServerResetAllClassSkills_Validate() { return true; }

void UQPlayerCharacterClassComponent::ServerUnlockClassSkill_Implementation(FName classSkillName, bool requireSkillPoint)
{
    // The name comes from the client and goes into the refusal messages below, so it is cut to a
    // loggable length once, up front.
    const FString skillText = UE::Net::CutClientTextForLog(classSkillName.ToString());
    if (!requireSkillPoint && QProgressionServerCalls::IsRemoteCallWithoutCheats(this))
    {
        return UE::Net::RefuseRemoteCall(this, "ServerUnlockClassSkill",
                                         FString::Printf("%s asked for class skill %s without paying; free unlocks are for cheat players", *GetOwnerNameText(),
                                                         *skillText),
                                         &LogQClass);
    }
    // Has to come before the plain check that follows, whose condition is also true for another
    // class's skill. This one takes the uncounted refusal, since an honest client can run into it;
    // a skill that no class unlocks falls through to the other.
    if (!m_unlockableSkills.Contains(classSkillName) && IsUnlockableInAnyClass(classSkillName))
    {
        // a skill of another class: the client's list can lag behind a class change on the server
        return UE::Net::RefuseRemoteCallUncounted(this, "ServerUnlockClassSkill",
                                                  FString::Printf("%s asked for %s, which class %s does not unlock", *GetOwnerNameText(), *skillText,
                                                                  *m_appliedClass.ToString()),
                                                  &LogQClass);
    }
    if (!m_unlockableSkills.Contains(classSkillName))
    {
        return UE::Net::RefuseRemoteCall(this, "ServerUnlockClassSkill",
                                         FString::Printf("%s asked for %s, which class %s does not unlock", *GetOwnerNameText(), *skillText,
                                                         *m_appliedClass.ToString()),
                                         &LogQClass);
    }
    if (m_skillsAdded.Contains(classSkillName))
    {
        // a second press before the first one's answer arrived
        return UE::Net::RefuseRemoteCallUncounted(this, "ServerUnlockClassSkill",
                                                  FString::Printf("%s holds class skill %s already", *GetOwnerNameText(), *skillText), &LogQClass);
    }
    if (!UnlockClassSkillOnServer(classSkillName, requireSkillPoint))
    {
        // the client's count of points may lag behind the server's
        return UE::Net::RefuseRemoteCallUncounted(this, "ServerUnlockClassSkill",
                                                  FString::Printf("%s has no skill point for class skill %s", *GetOwnerNameText(), *skillText), &LogQClass);
    }
}

void UQPlayerCharacterClassComponent::ServerUnlockAllClassSkills_Implementation()
{
    if (QProgressionServerCalls::IsRemoteCallWithoutCheats(this))
    {
        return UE::Net::RefuseRemoteCall(this, "ServerUnlockAllClassSkills",
                                         FString::Printf("%s asked for every class skill for free; that is a cheat", *GetOwnerNameText()), &LogQClass);
    }
    // The owner has authority here, so this takes the branch that adds the skills and does not
    // send another server call.
    UnlockAllClassSkills();
}

void UQPlayerCharacterClassComponent::ServerResetAllClassSkills_Implementation()
{
    if (QProgressionServerCalls::IsRemoteCallWithoutCheats(this))
    {
        return UE::Net::RefuseRemoteCall(this, "ServerResetAllClassSkills",
                                         FString::Printf("%s asked to reset its class skills; that is a cheat", *GetOwnerNameText()), &LogQClass);
    }
    ResetAllClassSkillsOnServer();
}

// ---------------------------------------------------------------------------------------------
// mesh
// ---------------------------------------------------------------------------------------------
bool UQPlayerCharacterClassComponent::IsLocalOwner() const
{
    const AQPawn* pawn = Cast<AQPawn>(GetOwner());
    if (!pawn) return false;
    const APlayerController* controller = Cast<APlayerController>(pawn->GetController());
    // A player controller decides when there is one. Without it the network role does:
    // ROLE_AutonomousProxy and ROLE_Authority pass, while ROLE_SimulatedProxy, another player's
    // pawn seen on a client, does not.
    return controller ? controller->IsLocalController() : pawn->Role > ROLE_SimulatedProxy;
}

bool UQPlayerCharacterClassComponent::WantsFirstPersonMesh() const
{
    const AQPawn* pawn = Cast<AQPawn>(GetOwner());
    if (!pawn) return false;
    const APlayerController* controller = Cast<APlayerController>(pawn->GetController());
    // A pawn without a player controller passes the camera test. A player controller whose camera
    // manager does not exist yet fails it, which gives the third-person mesh for the time being.
    const bool bCameraOk = !controller || (controller->PlayerCameraManager && controller->PlayerCameraManager->CameraStyle == QPlayerCharacterClassParts::DefaultCameraStyle);
    return !m_forceThirdPersonMesh && IsLocalOwner() && bCameraOk && !pawn->IsDead();
}

void UQPlayerCharacterClassComponent::SetForceThirdPersonMesh(bool bForce)
{
    // Setting the same value again must not run the setup, which would broadcast the mesh events
    // although nothing changed.
    if (bForce == m_forceThirdPersonMesh) return;
    m_forceThirdPersonMesh = bForce;
    SetupMesh();
}

void UQPlayerCharacterClassComponent::SetupMesh()
{
    const FQPlayerCharacterClassData* data = GetClassData(m_appliedClass);
    if (!Cast<AQPawn>(GetOwner())) return;
    if (!data)
    {
        // a class without a mesh of its own: the setup ends with the pawn as it is
        OnMeshSet.Broadcast();
        return;
    }
    const bool bFirstPerson = WantsFirstPersonMesh();
    if (m_meshAppliedClass == m_appliedClass)
    {
        // The two flags have opposite meanings, so unequal means that the wanted view is already
        // worn. Wanting first person (true) with no third-person mesh applied (false) ends here
        // with the events alone; wanting it while the third-person mesh is on (true and true) goes
        // on to the switch.
        if (bFirstPerson != m_isThirdPersonMeshApplied)
        {
            OnAnyClassMeshSet.Broadcast(this, false);
            OnMeshSet.Broadcast();
            return;
        }
        USkeletalMesh* cachedMesh = bFirstPerson ? m_currentMeshFirst : m_currentMeshThird;
        UClass* cachedAnim = bFirstPerson ? m_currentVimFirst : m_currentVimThird;
        // Switching the view within one class needs no load when both halves of the pair are
        // cached; if either is missing, the load below fetches them.
        if (cachedMesh && cachedAnim)
        {
            ApplyMesh(cachedMesh, cachedAnim, bFirstPerson);
            return;
        }
    }
    else
    {
        // The cache belongs to one class. Left in place, the old class's mesh could be taken for
        // the new one's when a load brings only part of the assets.
        m_currentMeshFirst = m_currentMeshThird = nullptr;
        m_currentVimFirst = m_currentVimThird = nullptr;
    }

    // a dedicated server never wears the first-person mesh, so it never loads it
    const bool bLocal = IsLocalOwner();
    TArray<FStringAssetReference> references;
    // Asks for the local owner, not for the view wanted now: a local pawn gets both pairs, so that
    // a later switch, on death or a camera change, finds its mesh in the cache.
    if (bLocal)
    {
        references.Add(data->m_skeletalMesh1P.ToStringReference());
        references.Add(data->m_animBlueprint1P.ToStringReference());
    }
    references.Add(data->m_skeletalMesh3P.ToStringReference());
    references.Add(data->m_animBlueprint3P.ToStringReference());

    TArray<UObject*> available;
    for (const FStringAssetReference& reference : references)
    {
        if (UObject* object = QPlayerCharacterClassParts::FindAvailable(reference)) available.Add(object);
    }
    // Cleared until ApplyMesh sets it again, so that a SetupMesh call during the load starts over
    // instead of taking the shortcut for a class already applied.
    m_meshAppliedClass = NAME_None;
    // a world without the game's singleton (tools, some tests) has no streamer: only memory serves
    UQContentStreamer* streamer = UQEngineGameSingleton::Get() ? UQEngineGameSingleton::GetContentStreamer() : nullptr;
    // OnMeshDataLoaded looks at the class applied when it runs, not at the one the load was for.
    // An answer to an earlier request must therefore not arrive after a class change.
    if (streamer) streamer->UnbindRequestsOf(this);
    // All or nothing: a local pawn has 4 references, and with 3 of them in memory the whole set is
    // still requested. With all present the handler runs at once, within this call.
    if (available.Num() == references.Num())
    {
        OnMeshDataLoaded(true, references, available);
        return;
    }
    const bool bRequested = streamer && streamer->RequestAsyncLoad(references,
                                                                   FQContentStreamerDelegate::CreateUObject(this, &UQPlayerCharacterClassComponent::OnMeshDataLoaded),
                                                                   "UQPlayerCharacterClassComponent::SetupMesh");
    // nothing could be asked for: what waits for the mesh goes on with the pawn as it is
    if (!bRequested)
    {
        UE_LOG(LogQClass, Warning, "UQPlayerCharacterClassComponent::SetupMesh: the mesh of class %s for %s cannot be loaded here", *m_appliedClass.ToString(),
               *GetOwnerNameText());
        OnMeshSet.Broadcast();
    }
}

void UQPlayerCharacterClassComponent::OnMeshDataLoaded(bool bSuccess, const TArray<FStringAssetReference>& references, const TArray<UObject*>& objects)
{
    if (!bSuccess)
    {
        UE_LOG(LogQClass, Error, "UQPlayerCharacterClassComponent::OnMeshDataLoaded: error loading class mesh data");
        OnMeshSet.Broadcast();
        return;
    }
    const FQPlayerCharacterClassData* data = GetClassData(m_appliedClass);
    if (!data || !Cast<AQPawn>(GetOwner())) return;
    // Determined again here, since the pawn may have died or the camera changed while the assets
    // were loading.
    const bool bFirstPerson = WantsFirstPersonMesh();
    for (UObject* object : objects)
    {
        if (!object)
        {
            UE_LOG(LogQClass, Error, "UQPlayerCharacterClassComponent::OnMeshDataLoaded: Content streamer reports success but a loaded asset isn't valid!");
            // a loader that keeps answering so would restart the load without end
            if (++m_invalidMeshLoads > MaxInvalidMeshLoadRetries)
            {
                UE_LOG(LogQClass, Error, "UQPlayerCharacterClassComponent::OnMeshDataLoaded: class %s of %s gets no mesh after %d loads with a missing asset",
                       *m_appliedClass.ToString(), *GetOwnerNameText(), m_invalidMeshLoads);
                m_invalidMeshLoads = 0;
                OnMeshSet.Broadcast();
                return;
            }
            // SetupMesh may call this method again before it returns, so the remaining objects of
            // this answer are dropped.
            SetupMesh();
            return;
        }
        const FString path = object->GetPathName();
        if (USkeletalMesh* mesh = Cast<USkeletalMesh>(object))
        {
            // Assets are sorted by type and path, so the order of the answer does not matter.
            // Whatever does not match the first-person path is taken as third-person, because
            // nothing else was requested.
            if (path == data->m_skeletalMesh1P.ToStringReference().ToString()) m_currentMeshFirst = mesh;
            else m_currentMeshThird = mesh;
        }
        else if (UClass* cls = Cast<UClass>(object))
        {
            if (path == data->m_animBlueprint1P.ToStringReference().ToString()) m_currentVimFirst = cls;
            else m_currentVimThird = cls;
        }
    }
    // Reached only when no object was null, so the retry limit counts bad loads in a row.
    m_invalidMeshLoads = 0;
    USkeletalMesh* mesh = bFirstPerson ? m_currentMeshFirst : m_currentMeshThird;
    UClass* animClass = bFirstPerson ? m_currentVimFirst : m_currentVimThird;
    // A class that is not an animation instance is treated like a missing one, and the pawn keeps
    // what it wears.
    if (animClass && !animClass->IsChildOf(UAnimInstance::StaticClass())) animClass = nullptr;
    if (!mesh || !animClass)
    {
        UE_LOG(LogQClass, Warning, "UQPlayerCharacterClassComponent::OnMeshDataLoaded: class %s has no %s mesh and animation class; %s keeps its mesh",
               *m_appliedClass.ToString(), bFirstPerson ? "first-person" : "third-person", *GetOwnerNameText());
        OnMeshSet.Broadcast();
        return;
    }
    ApplyMesh(mesh, animClass, bFirstPerson);
}

void UQPlayerCharacterClassComponent::ApplyMesh(USkeletalMesh* mesh, UClass* animClass, bool bFirstPerson)
{
    if (!mesh || !animClass) return;
    m_isThirdPersonMeshApplied = !bFirstPerson;
    AQPawn* pawn = Cast<AQPawn>(GetOwner());
    if (!pawn) return;
    if (bFirstPerson)
    {
        // Changes nothing when the pair came from the cache; otherwise it keeps the pair for the
        // next view switch.
        m_currentMeshFirst = mesh;
        m_currentVimFirst = animClass;
    }
    else
    {
        m_currentMeshThird = mesh;
        m_currentVimThird = animClass;
    }
    USkeletalMeshComponent* meshComponent = pawn->GetMesh();
    bool bMeshChanged = false;
    if (meshComponent)
    {
        if (mesh != meshComponent->GetSkeletalMesh())
        {
            // The old animation instance is removed before the mesh is swapped, so that it does
            // not run on a skeleton it was not made for. If the mesh is the same, only the
            // animation class is set.
            meshComponent->SetAnimInstanceClass(nullptr);
            meshComponent->SetSkeletalMesh(mesh);
            bMeshChanged = true;
        }
        meshComponent->SetAnimInstanceClass(animClass);
    }
    // From here on SetupMesh treats this class as applied and may use the cached pairs.
    m_meshAppliedClass = m_appliedClass;

    // the new animation instance knows nothing of the hands' items yet
    UQAnimGraphInstance* anim = meshComponent ? Cast<UQAnimGraphInstance>(meshComponent->GetAnimInstance()) : nullptr;
    AQInventory* inventory = pawn->GetInventory();
    if (anim && inventory)
    {
        for (const FQInventorySlot& slot : inventory->m_inventorySlots)
        {
            if (slot.m_slotType != QIST_MainHand && slot.m_slotType != QIST_OffHand) continue;
            AQEquippableActor* actor = slot.m_activeItemActor.Get();
            if (actor) actor->AttachToPawn(pawn);
            // An empty hand is reported too, with a null actor, so that the new instance learns
            // the state of both hand slots.
            anim->OnItemActivated(actor, 0.0f, slot.m_slotType == QIST_OffHand, false);
        }
    }
    // OnClassMeshChanged fires only for a real swap, while the shared event carries that as a
    // flag. OnMeshSet comes last and also fires in branches that keep the old mesh, so listeners
    // may read it as the end of a setup but not as proof of a new mesh.
    if (bMeshChanged) OnClassMeshChanged.Broadcast();
    OnAnyClassMeshSet.Broadcast(this, bMeshChanged);
    OnMeshSet.Broadcast();
}
