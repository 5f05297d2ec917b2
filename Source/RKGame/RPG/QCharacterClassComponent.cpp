/*
 * Gives a pawn its character class and keeps the class skills that come with it or are unlocked
 * later. A class change clears the old class's skills, then grants the new one's defaults. The
 * server writes m_replicatedClass and m_replicatedSkills, the player state and the profile; an
 * owning client predicts the same steps on m_appliedClass and m_skillsAdded, asks through the
 * Server calls, and takes the server's lists over when they arrive. A respec runs on the server
 * alone and turns unlocked skills back into points.
 */
#include "RPG/QCharacterClassComponent.h"

#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "GameFramework/PlayerController.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QCharacterClassDataTableRow.h"
#include "RPG/QProgressionServerCalls.h"
#include "RPG/QSkillsComponent.h"
#include "RPG/QSkillsDataTableRow.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

IMPLEMENT_CLASS(UQCharacterClassComponent, "/Script/RKGame", CLASS_None)

FQOnAnyCharacterClassChanged UQCharacterClassComponent::OnAnyCharacterClassChanged;

namespace QCharacterClassComponentParts
{
// Starts the respec's warnings, including the one FindClassRow writes, so they can be found
// together in the log.
const char* const RespecContext = "UQCharacterClassComponent::ServerRemoveAllSkills_Implementation";

// Asks the pawn first and falls back on its controller's PlayerState. Null when the owner is no
// pawn or neither has one, so callers have to check.
AQPlayerReplicationInfo* PlayerStateOf(const UActorComponent* component)
{
    const AQPawn* pawn = Cast<AQPawn>(component->GetOwner());
    if (!pawn) return nullptr;
    if (AQPlayerReplicationInfo* state = pawn->GetQPRI()) return state;
    const AController* controller = pawn->GetController();
    return controller ? Cast<AQPlayerReplicationInfo>(controller->PlayerState) : nullptr;
}

AQPlayerController* PlayerControllerOf(const UActorComponent* component)
{
    return Cast<AQPlayerController>(QProgressionServerCalls::GetOwningPlayerController(component));
}

// A serum or fury skill is refunded as a serum skill point.
bool IsSerumTree(const FString& tree)
{
    return tree.Equals("SerumSkill", ESearchCase::IgnoreCase) || tree.Equals("FurySkill", ESearchCase::IgnoreCase);
}
}  // namespace QCharacterClassComponentParts

UQCharacterClassComponent::UQCharacterClassComponent(const FObjectInitializer& init) : Super(init)
{
    // Without it neither the two replicated properties nor the server calls would work for this
    // component.
    bReplicates = true;
}

void UQCharacterClassComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQCharacterClassComponent;
    c.Property("m_classesDataTableToLookUp", &T::m_classesDataTableToLookUp, CPF_Edit);
    c.Property("m_generalSkillsDataTable", &T::m_generalSkillsDataTable, CPF_Edit);
    c.Property("m_appliedClass", &T::m_appliedClass, CPF_Edit);
    c.Property("m_skillsAdded", &T::m_skillsAdded, CPF_BlueprintReadOnly | CPF_Transient);
    // The notify is looked up by name, so the string must match the function registered below. The
    // same holds for m_replicatedClass.
    c.Property("m_replicatedSkills", &T::m_replicatedSkills, CPF_Net | CPF_Transient).RepNotify("OnRep_Skills");
    c.Property("m_replicatedClass", &T::m_replicatedClass, CPF_Net | CPF_Transient).RepNotify("OnRep_AppliedClass");
    c.Function("OnRep_Skills", &T::OnRep_Skills);
    c.Function("OnRep_AppliedClass", &T::OnRep_AppliedClass);
    c.Function("SetCurrentClass", &T::SetCurrentClass);
    c.Function("SetCurrentClassInternal", &T::SetCurrentClassInternal);
}

void UQCharacterClassComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQCharacterClassComponent, m_replicatedClass);
    // Other players' clients get the class but not the skill list, which is why ApplyClass grants
    // no skills on a simulated proxy.
    DOREPLIFETIME_CONDITION(UQCharacterClassComponent, m_replicatedSkills, COND_OwnerOnly);
}

void UQCharacterClassComponent::OnRegister()
{
    Super::OnRegister();
    // Applies a class set in content. The name equals m_appliedClass already, so the skills are
    // granted but OnClassChanged stays silent, and m_replicatedClass is not written here.
    if (!m_appliedClass.IsNone()) SetCurrentClassInternal(m_appliedClass);
}

FString UQCharacterClassComponent::GetOwnerNameText() const
{
    const AActor* owner = GetOwner();
    return owner ? owner->GetName() : FString("None");
}

const FQS_CharacterClassDataTableRow* UQCharacterClassComponent::FindClassRow(FName className, const char* warningContext) const
{
    const FQS_CharacterClassDataTableRow* row =
        m_classesDataTableToLookUp ? m_classesDataTableToLookUp->FindRowOverride<FQS_CharacterClassDataTableRow>(className, FString(), true) : nullptr;
    // Only callers that pass a context get the warning. The server calls probe names sent by
    // clients without one and report a refusal of their own.
    if (!row && warningContext) UE_LOG(LogQClass, Warning, "%s : Cannot find class %s", warningContext, *className.ToString());
    return row;
}

// ---------------------------------------------------------------------------------------------
// the class
// ---------------------------------------------------------------------------------------------
void UQCharacterClassComponent::SetCurrentClass(FName className)
{
    // Applied on this machine first, whatever its role: the authority then publishes the name,
    // while a client has only predicted it and goes on to ask the server.
    SetCurrentClassInternal(className);
    const AActor* owner = GetOwner();
    if (!owner || owner->HasAuthority())
    {
        m_replicatedClass = className;
        return;
    }
    // the server takes only a class of its table: a client asks for nothing else
    if (className != m_replicatedClass && FindClassRow(className)) ServerSetCurrentClass(className);
}

// Clears and grants again even when the class stays the same, so skills unlocked beyond the
// defaults are dropped. An unknown name still becomes m_appliedClass, with a warning and no
// default skills. It does not write m_replicatedClass: that is up to the caller.
void UQCharacterClassComponent::SetCurrentClassInternal(FName newClass)
{
    if (newClass != m_appliedClass)
        UE_LOG(LogQClass, Log, "Changing class of pawn %s from '%s' to '%s'", *GetOwnerNameText(), *m_appliedClass.ToString(), *newClass.ToString());
    if (!m_appliedClass.IsNone()) ClearCurrentClass();
    const FQS_CharacterClassDataTableRow* row = FindClassRow(newClass, "UQCharacterClassComponent::SetCurrentClassInternal()");
    ApplyClass(newClass, row);
    const AActor* owner = GetOwner();
    if (owner && !owner->HasAuthority()) TakeServerListsOver();
}

void UQCharacterClassComponent::TakeServerListsOver()
{
    // a client's clear and re-grant only predicts: what the server holds stays, and it has said so
    // already when its lists arrived before this class did
    m_replicatedSkills.GetNames(m_skillsAdded);
    // The pawn's skills component was changed by the same prediction, so its own notify is run
    // again to bring it back to what it last received.
    const AQPawn* pawn = Cast<AQPawn>(GetOwner());
    if (pawn && pawn->m_skillsComponent) pawn->m_skillsComponent->OnRep_Skills();
}

// Takes away every class skill, unlocked ones as well as defaults, and the rage built up under the
// old class. The profile's record of the skills is not touched here.
void UQCharacterClassComponent::ClearCurrentClass()
{
    const AQPawnPlayer* player = Cast<AQPawnPlayer>(GetOwner());
    if (UQRageComponent* rage = player ? player->m_rageComponent : nullptr)
    {
        // Fury mode ends before the rage is taken, so it does not run on while the rage drops
        // under it.
        if (rage->IsFuryModeActive()) rage->DeactivateFuryMode();
        rage->ModifyRage(-100.0f, false, true);
    }
    // A copy, because RemoveClassSkill takes each name out of m_skillsAdded while the loop runs.
    const TArray<FName> skills = m_skillsAdded;
    for (const FName& skill : skills) RemoveClassSkill(skill);
}

void UQCharacterClassComponent::ApplyClass(FName className, const FQS_CharacterClassDataTableRow* row)
{
    // Compared before m_appliedClass is overwritten. The name is then set ahead of the grants,
    // because on the server each new skill raises m_skillsChangedEvent and its listeners should
    // find the new class.
    const bool bSameClass = className == m_appliedClass;
    m_appliedClass = className;
    const AActor* owner = GetOwner();
    if (row && (!owner || owner->Role != ROLE_SimulatedProxy))
    {
        TArray<FName> defaults;
        row->GetDefaultSkills(defaults);
        for (const FName& skill : defaults) AddClassSkill(skill);
    }
    AQPlayerReplicationInfo* playerState = QCharacterClassComponentParts::PlayerStateOf(this);
    // Only the authority writes the selected class to the player state; a predicting client leaves
    // it alone.
    if (playerState && playerState->HasAuthority()) playerState->SetSelectedClassName(className);
    SetGenericVoiceOverCharacterName(className);
    // Applying the same class again, as RespecClassSkills and OnRegister do, tells the listeners
    // nothing.
    if (!bSameClass)
    {
        OnClassChanged.Broadcast();
        OnAnyCharacterClassChanged.Broadcast(this);
    }
}

// The class name doubles as the voice character's name. Without a pawn or a voice component it
// logs an error and returns false, which ApplyClass ignores: the class is applied all the same.
bool UQCharacterClassComponent::SetGenericVoiceOverCharacterName(FName name)
{
    const AQPawn* pawn = Cast<AQPawn>(GetOwner());
    if (!pawn)
    {
        UE_LOG(LogQClass, Error, "UQCharacterClassComponent::SetGenericVoiceOverCharacterName() : could not get owning pawn");
        return false;
    }
    UQPlayVoiceLinesComponent* voice = pawn->GetPlayVoiceLineComponent();
    if (!voice)
    {
        UE_LOG(LogQClass, Error, "UQCharacterClassComponent::SetGenericVoiceOverCharacterName() : could not get UQPlayVoiceLineComponent for pawn %s",
               *pawn->GetName());
        return false;
    }
    voice->SetGenericVoiceOverCharacterName(name, 0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// class skills
// ---------------------------------------------------------------------------------------------
bool UQCharacterClassComponent::AddClassSkill(FName skill)
{
    // A skill already held changes nothing and returns false. ApplyClass relies on this when it
    // grants defaults that are still there.
    if (m_skillsAdded.Contains(skill)) return false;
    const AActor* owner = GetOwner();
    const bool bAuthority = !owner || owner->HasAuthority();
    if (bAuthority)
    {
        // This already raises m_skillsChangedEvent, so its listeners run before the pawn itself
        // receives the skill below.
        RecordServerClassSkill(skill);
    }
    else
    {
        // the client sees it at once; the server's list follows
        m_skillsAdded.Add(skill);
        if (QProgressionServerCalls::ShouldClientAskServer(this)) ServerAddSkill(skill);
    }
    if (AQPawn* pawn = Cast<AQPawn>(GetOwner()))
    {
        pawn->AddPawnSkill(skill);
        AQPlayerController* controller = QCharacterClassComponentParts::PlayerControllerOf(this);
        // Written only once the profile is initialized. AddUnique keeps a skill granted again,
        // after a class was cleared, from being recorded twice.
        if (controller && controller->IsProfileInitialized()) controller->GetCharacterProfileData(true).m_classSkillsAdded.AddUnique(skill);
    }
    return true;
}

// Reverses AddClassSkill for the lists and the pawn but leaves the profile's record, which
// RespecClassSkills removes itself. On the server it raises no m_skillsChangedEvent.
bool UQCharacterClassComponent::RemoveClassSkill(FName skill)
{
    if (!m_skillsAdded.Contains(skill)) return false;
    const AActor* owner = GetOwner();
    if (!owner || owner->HasAuthority())
    {
        ForgetServerClassSkill(skill);
    }
    else
    {
        m_skillsAdded.Remove(skill);
        if (QProgressionServerCalls::ShouldClientAskServer(this)) ServerRemoveSkill(skill);
    }
    if (AQPawn* pawn = Cast<AQPawn>(GetOwner())) pawn->RemovePawnSkill(skill);
    return true;
}

// Does the bookkeeping only; AddClassSkill gives the pawn the skill. m_replicatedSkills has to
// hold the name before OnRep_Skills runs, since that takes m_skillsAdded from it. The notify is
// called by hand because replication runs it on clients only.
void UQCharacterClassComponent::RecordServerClassSkill(FName skill)
{
    if (!m_replicatedSkills.Contains(skill)) m_replicatedSkills.Add(skill);
    m_skillsAdded.AddUnique(skill);
    if (AQPlayerReplicationInfo* playerState = QCharacterClassComponentParts::PlayerStateOf(this)) playerState->AddClassSkillName(skill);
    OnRep_Skills();
}

// Both lists must lose the name: one left in m_replicatedSkills would return to m_skillsAdded at
// the next OnRep_Skills.
void UQCharacterClassComponent::ForgetServerClassSkill(FName skill)
{
    m_skillsAdded.Remove(skill);
    m_replicatedSkills.Remove(skill);
    if (AQPlayerReplicationInfo* playerState = QCharacterClassComponentParts::PlayerStateOf(this)) playerState->RemoveClassSkillName(skill);
}

// Refunds the skills beyond the class's defaults. If a class has default A and the pawn holds A, B
// from the FurySkill tree and C from another tree, then A is kept, B gives one serum skill point
// and C one skill point. Does nothing on a client.
void UQCharacterClassComponent::RespecClassSkills()
{
    const AActor* owner = GetOwner();
    if (owner && !owner->HasAuthority()) return;
    const FQS_CharacterClassDataTableRow* row = FindClassRow(m_appliedClass, QCharacterClassComponentParts::RespecContext);
    AQPlayerReplicationInfo* playerState = QCharacterClassComponentParts::PlayerStateOf(this);
    // With no player state there is nobody to credit the points to, so the skills are kept and
    // only the listeners are told.
    if (!playerState)
    {
        OnRep_Skills();
        return;
    }
    if (!m_generalSkillsDataTable)
        UE_LOG(LogQClass, Warning, "%s : Cannot find RK_GeneralSkills data table", QCharacterClassComponentParts::RespecContext);

    TArray<FName> defaults;
    if (row) row->GetDefaultSkills(defaults);
    // only what was unlocked was paid for: the defaults come back with the class at no cost
    int32 points = 0;
    int32 serumPoints = 0;
    // A copy for the same reason as in ClearCurrentClass: the loop removes from m_skillsAdded.
    const TArray<FName> held = m_skillsAdded;
    for (const FName& skill : held)
    {
        if (defaults.Contains(skill)) continue;
        const FQS_SkillsDataTableRow* skillRow =
            m_generalSkillsDataTable ? m_generalSkillsDataTable->FindRowOverride<FQS_SkillsDataTableRow>(skill, FString(), false) : nullptr;
        // Warns per skill only when the table exists; without it the single warning above covers
        // them all, and each refund is a plain skill point.
        if (m_generalSkillsDataTable && !skillRow)
            UE_LOG(LogQClass, Warning, "%s : class skill %s has no row in the general skills table; it is refunded as a skill point",
                   QCharacterClassComponentParts::RespecContext, *skill.ToString());
        if (skillRow && QCharacterClassComponentParts::IsSerumTree(skillRow->m_tree)) ++serumPoints;
        else ++points;
        // the pawn loses the skill and its feats, the profile its record: a refund leaves nothing behind
        RemoveClassSkill(skill);
        AQPlayerController* controller = QCharacterClassComponentParts::PlayerControllerOf(this);
        if (controller && controller->IsProfileInitialized()) controller->GetCharacterProfileData(true).m_classSkillsAdded.Remove(skill);
    }
    // Defaults still held are passed over by AddClassSkill, so this only grants the missing ones.
    ApplyClass(m_appliedClass, row);
    playerState->GiveSkillPoints(points);
    playerState->GiveSerumSkillPoints(serumPoints);
    // The removals raised no event, so this one lets listeners see the final skills, after the
    // points have been given.
    OnRep_Skills();
}

// ---------------------------------------------------------------------------------------------
// server calls
// ---------------------------------------------------------------------------------------------
bool UQCharacterClassComponent::ServerRemoveAllSkills_Validate() { return true; }
// Returning false from a _Validate function would disconnect the caller. These let each call
// through, and the _Implementation functions refuse what is not allowed.
bool UQCharacterClassComponent::ServerRemoveSkill_Validate(FName skill) { return true; }
bool UQCharacterClassComponent::ServerAddSkill_Validate(FName skill) { return true; }
bool UQCharacterClassComponent::ServerSetCurrentClass_Validate(FName newClass) { return true; }

void UQCharacterClassComponent::ServerRemoveAllSkills_Implementation()
{
    if (QProgressionServerCalls::IsRemoteCallWithoutCheats(this))
    {
        return UE::Net::RefuseRemoteCall(this, "ServerRemoveAllSkills",
                                         FString::Printf("%s asked for a respec; only the server's own rules reset class skills", *GetOwnerNameText()),
                                         &LogQClass);
    }
    RespecClassSkills();
}

void UQCharacterClassComponent::ServerRemoveSkill_Implementation(FName skill)
{
    // Calls made on the server itself and those of cheat players go on; other remote ones are
    // refused and logged. ServerAddSkill and ServerRemoveAllSkills use the same test.
    if (QProgressionServerCalls::IsRemoteCallWithoutCheats(this))
    {
        return UE::Net::RefuseRemoteCall(this, "ServerRemoveSkill",
                                         FString::Printf("%s asked to drop class skill %s; only the server takes class skills", *GetOwnerNameText(),
                                                         *UE::Net::CutClientTextForLog(skill.ToString())),
                                         &LogQClass);
    }
    ForgetServerClassSkill(skill);
}

void UQCharacterClassComponent::ServerAddSkill_Implementation(FName skill)
{
    if (QProgressionServerCalls::IsRemoteCallWithoutCheats(this))
    {
        return UE::Net::RefuseRemoteCall(this, "ServerAddSkill",
                                         FString::Printf("%s asked to record class skill %s; class skills are unlocked through the server's checks",
                                                         *GetOwnerNameText(), *UE::Net::CutClientTextForLog(skill.ToString())),
                                         &LogQClass);
    }
    RecordServerClassSkill(skill);
}

// A name missing from the table is refused for everyone, cheats or not. Without cheats a client
// may then ask for the class already applied or for its character's: with A applied and B in the
// profile, A and B pass and C is refused.
void UQCharacterClassComponent::ServerSetCurrentClass_Implementation(FName newClass)
{
    if (!FindClassRow(newClass))
    {
        return UE::Net::RefuseRemoteCall(this, "ServerSetCurrentClass",
                                         FString::Printf("%s asked for class %s, which the classes table does not have", *GetOwnerNameText(),
                                                         *UE::Net::CutClientTextForLog(newClass.ToString())),
                                         &LogQClass);
    }
    if (QProgressionServerCalls::IsRemoteCallWithoutCheats(this) && newClass != m_appliedClass)
    {
        // a player's class is his character's: the one the server's profile of him names
        const AQPlayerController* controller = QCharacterClassComponentParts::PlayerControllerOf(this);
        // None stands for a missing controller, a profile not yet initialized and a profile
        // without a class alike; all three get the uncounted refusal below.
        const FName character = controller && controller->IsProfileInitialized() ? controller->GetCharacterProfileData(false).m_selectedClassName : FName();
        const FString asked = UE::Net::CutClientTextForLog(newClass.ToString());
        // before his profile is here the change can be a step ahead of it
        if (character.IsNone())
        {
            return UE::Net::RefuseRemoteCallUncounted(
                this, "ServerSetCurrentClass", FString::Printf("%s asked for class %s before the server holds a character class for it", *GetOwnerNameText(), *asked),
                &LogQClass);
        }
        if (newClass != character)
        {
            return UE::Net::RefuseRemoteCall(this, "ServerSetCurrentClass",
                                             FString::Printf("%s asked for class %s; its character is of class %s", *GetOwnerNameText(), *asked,
                                                             *character.ToString()),
                                             &LogQClass);
        }
    }
    // Published even when the class is already applied, since OnRegister applies one without
    // writing this field.
    m_replicatedClass = newClass;
    // Repeating the same class here would run the clear and re-grant and cost the player his
    // unlocked skills.
    if (newClass != m_appliedClass) SetCurrentClassInternal(newClass);
}

// ---------------------------------------------------------------------------------------------
// replication
// ---------------------------------------------------------------------------------------------
void UQCharacterClassComponent::OnRep_AppliedClass()
{
    // Uses the internal setter because SetCurrentClass could send the server's own choice back to
    // it as a request. The skills cleared on the way return through TakeServerListsOver.
    SetCurrentClassInternal(m_replicatedClass);
}

// Runs on the owning client when the list arrives and is called directly on the server after a
// change. It takes over the whole list, so a skill the client predicted but the server does not
// hold disappears.
void UQCharacterClassComponent::OnRep_Skills()
{
    m_replicatedSkills.GetNames(m_skillsAdded);
    const AQPawn* pawn = Cast<AQPawn>(GetOwner());
    AQPlayerController* controller = pawn ? QCharacterClassComponentParts::PlayerControllerOf(this) : nullptr;
    // Replaces the profile's record on the player's own machine only. The server's profile of a
    // remote player is changed skill by skill in AddClassSkill and RespecClassSkills.
    if (controller && controller->IsLocalController() && controller->IsProfileInitialized())
        controller->GetCharacterProfileData(true).m_classSkillsAdded = m_skillsAdded;
    m_skillsChangedEvent.Broadcast();
}
