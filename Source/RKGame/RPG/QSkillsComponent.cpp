/*
 * Learns and forgets skills by name and passes the feats they grant to the owner's feats
 * component. AddSkillInternal and RemoveSkillInternal work on this machine's m_learnedSkills;
 * AddSkill and RemoveSkill call them first, then update m_replicatedSkills on the server or, on a
 * client with cheats, send a server call. That list replicates to the owning client alone, where
 * OnRep_Skills makes the learned map follow it. Learning fails without a data table, and a skill
 * learned before OnRegister has found the feats component grants no feats.
 */
#include "RPG/QSkillsComponent.h"

#include "DataTable/QDataTable.h"
#include "Engine/Actor.h"
#include "GameFramework/PlayerController.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QProgressionServerCalls.h"
#include "RPG/QSkillsDataTableRow.h"

DEFINE_LOG_CATEGORY(LogQSkill);

IMPLEMENT_CLASS(UQSkillsComponent, "/Script/RKGame", CLASS_None)

namespace QSkillsComponentNames
{
// A level suffix: an optional sign, digits, at most one '.'.
bool IsLevelNumber(const FString& text)
{
    int32 digits = 0;
    int32 dots = 0;
    for (int32 i = 0; i < text.Len(); ++i)
    {
        const char ch = (*text)[i];
        if ((ch == '-' || ch == '+') && i == 0) continue;
        // The first '.' is skipped, while a second falls through to the digit test and fails:
        // "1.5" is a level number, "1.5.2" is not.
        if (ch == '.' && ++dots <= 1) continue;
        if (ch < '0' || ch > '9') return false;
        ++digits;
    }
    // An empty text, a lone sign or a lone '.' has no digit and so is no level.
    return digits > 0;
}

int32 ReadLevel(const FString& text)
{
    // Atoi stops at the '.', so "2.7" reads as 2. Text that is no level number reads as 0, which
    // ranks it below every positive level.
    return IsLevelNumber(text) ? FCString::Atoi(*text) : 0;
}
}  // namespace QSkillsComponentNames

UQSkillsComponent::UQSkillsComponent(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
}

void UQSkillsComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_skillDataTableToLookUp", &UQSkillsComponent::m_skillDataTableToLookUp, CPF_Edit);
    // The notify is found by its text, which must stay the same as the name OnRep_Skills is
    // registered under below.
    c.Property("m_replicatedSkills", &UQSkillsComponent::m_replicatedSkills, CPF_Net | CPF_Transient).RepNotify("OnRep_Skills");
    c.Property("m_targetFeatsComponent", &UQSkillsComponent::m_targetFeatsComponent, CPF_Transient);
    c.Function("OnRep_Skills", &UQSkillsComponent::OnRep_Skills);
    c.Function("AddSkill", &UQSkillsComponent::AddSkill);
    c.Function("RemoveSkill", &UQSkillsComponent::RemoveSkill);
    c.Function("GetTooltipForSkill", &UQSkillsComponent::GetTooltipForSkill);
    c.Function("SetDataTable", &UQSkillsComponent::SetDataTable);
    c.Function("TestLoadingAllSkills", &UQSkillsComponent::TestLoadingAllSkills);
}

void UQSkillsComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // Other players' clients never receive the list, so they cannot read this pawn's skills from
    // it.
    DOREPLIFETIME_CONDITION(UQSkillsComponent, m_replicatedSkills, COND_OwnerOnly);
}

void UQSkillsComponent::OnRegister()
{
    Super::OnRegister();
    check(GetOwner());
    // May be null: skills are then still learned, but their feats are not granted.
    m_targetFeatsComponent = GetOwner()->FindComponentByClass<UQFeatsComponent>();
}

void UQSkillsComponent::BeginDestroy()
{
    // a feats component going with its pawn (or in the same sweep) lets go of its feats itself
    const AActor* owner = m_targetFeatsComponent ? m_targetFeatsComponent->GetOwner() : nullptr;
    if (m_targetFeatsComponent && (m_targetFeatsComponent->HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed | RF_PendingKill) || !owner ||
                                   owner->IsPendingKillPending() || owner->HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed)))
        m_targetFeatsComponent = nullptr;
    // The names are copied first because RemoveSkillInternal takes entries out of the map. With
    // the feats pointer cleared above, the loop only empties the map.
    TArray<FName> learned;
    m_learnedSkills.GetKeys(learned);
    for (const FName& name : learned) RemoveSkillInternal(name);
    Super::BeginDestroy();
}

// ---------------------------------------------------------------------------------------------
// names and levels
// ---------------------------------------------------------------------------------------------
bool UQSkillsComponent::GetSkillLevel(const FString& skillName, FString& r_base, int32& r_level)
{
    // Only the last underscore counts: "Axe_Throw_3" gives base "Axe_Throw_" and level 3. The
    // outputs stay untouched when false is returned.
    const int32 underscore = skillName.Find("_", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    if (underscore == INDEX_NONE) return false;
    const FString suffix = skillName.Mid(underscore + 1);
    if (!QSkillsComponentNames::IsLevelNumber(suffix)) return false;
    // The base keeps its underscore, so that "Axe_" does not also match a skill named
    // "AxeThrow_1".
    r_base = skillName.Left(underscore + 1);
    r_level = FCString::Atoi(*suffix);
    return true;
}

FString UQSkillsComponent::GetOwnerNameText() const
{
    const AActor* owner = GetOwner();
    return owner ? owner->GetName() : FString("None");
}

bool UQSkillsComponent::HasPlayerConnection() const
{
    const AActor* owner = GetOwner();
    if (!owner) return false;
    // The controller test covers a player on the server's own machine, who has no net connection.
    return owner->GetNetConnection() != nullptr || QProgressionServerCalls::GetOwningPlayerController(this) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// learning on this machine
// ---------------------------------------------------------------------------------------------
bool UQSkillsComponent::AddSkillInternal(FName skillName)
{
    // A repeat is refused here, before feats are granted a second time. AddSkill, by contrast,
    // reports a held skill as success.
    if (m_learnedSkills.Contains(skillName))
    {
        UE_LOG(LogQSkill, Warning, "UQSkillsComponent::AddSkillInternal() : cannot add skill %s twice", *skillName.ToString());
        return false;
    }
    if (!m_skillDataTableToLookUp)
    {
        UE_LOG(LogQSkill, Error, "UQSkillsComponent::AddSkillInternal() : skills component has no datatable!");
        return false;
    }
    const FQS_SkillsDataTableRow* row = m_skillDataTableToLookUp->FindRowOverride<FQS_SkillsDataTableRow>(skillName, FString(), true);
    if (!row)
    {
        UE_LOG(LogQSkill, Error, "UQSkillsComponent::AddSkillInternal() : could not find the skill named %s", *skillName.ToString());
        return false;
    }

    // levels: a higher one held refuses the new one, lower ones give way to it
    const FString newName = skillName.ToString();
    FString base;
    int32 level = 0;
    TArray<FName> lower;
    // Adding "Axe_2" while "Axe_1" is held gives base "Axe_" and level 2; the held name's rest "1"
    // reads as 1, so it goes into lower. With "Axe_3" held, the new skill is refused instead. A
    // name without a level suffix skips this comparison.
    if (GetSkillLevel(newName, base, level))
    {
        bool bHigherHeld = false;
        for (const auto& pair : m_learnedSkills)
        {
            const FString learned = pair.Key.ToString();
            if (!learned.StartsWith(base, ESearchCase::CaseSensitive)) continue;
            const int32 learnedLevel = QSkillsComponentNames::ReadLevel(learned.Mid(base.Len()));
            if (learnedLevel < level) lower.Add(pair.Key);
            else if (learnedLevel > level) bHigherHeld = true;
        }
        // The refusal comes before any removal, so a failed add leaves the held skills as they
        // were.
        if (bHigherHeld)
        {
            UE_LOG(LogQSkill, Log, "UQSkillsComponent::AddSkillInternal() : could not add lower level skill named %s for actor %s", *newName,
                   *GetOwnerNameText());
            return false;
        }
    }
    // Removal waits until the walk over m_learnedSkills is done, since it changes that map.
    for (int32 i = lower.Num() - 1; i >= 0; --i)
    {
        UE_LOG(LogQSkill, Log, "UQSkillsComponent::AddSkillInternal() : remove lower level skill(s) %s < %s", *lower[i].ToString(), *newName);
        // On the server the lower level leaves the replicated list too, otherwise the owner's
        // client would still be told to have it. The skill is already unlearned by then, so
        // ForgetServerSkill only edits the list.
        if (RemoveSkillInternal(lower[i]) && GetOwner() && GetOwner()->HasAuthority()) ForgetServerSkill(lower[i]);
    }

    FQLearnedSkill skill;
    skill.m_skillName = skillName;
    // The feats are stored with the learned skill because RemoveSkillInternal takes back this list
    // and does not read the table again.
    row->GetGrantedFeats(skill.m_grantedFeats);
    skill.m_tree = row->m_tree;
    skill.m_category = row->m_category;
    skill.m_toolTip = row->m_toolTip;
    if (m_targetFeatsComponent)
    {
        // a feat the feats component refuses (unknown, owned already) does not stop the skill
        for (const FName& feat : skill.m_grantedFeats) m_targetFeatsComponent->AddFeatInternal(feat, row->m_displayDebugFeats, nullptr);
    }
    else
    {
        UE_LOG(LogQSkill, Error, "UQSkillsComponent::AddSkillInternal() : trying to add a feat to an owner without feats component %s", *GetOwnerNameText());
    }
    // The entry is moved into the map, so skill must not be read after this line.
    m_learnedSkills.Add(skillName, std::move(skill));
    UE_LOG(LogQSkill, Log, "UQSkillsComponent::AddSkillInternal() : successfully added skill: %s", *newName);
    return true;
}

bool UQSkillsComponent::RemoveSkillInternal(FName skillName)
{
    const FQLearnedSkill* skill = m_learnedSkills.Find(skillName);
    if (!skill)
    {
        UE_LOG(LogQSkill, Warning, "UQSkillsComponent::RemoveSkillInternal() : cannot remove skill %s that you don't have", *skillName.ToString());
        return false;
    }
    // Copied because the removal on the next line destroys the entry that skill points to.
    const TArray<FName> feats = skill->m_grantedFeats;
    m_learnedSkills.Remove(skillName);
    if (m_targetFeatsComponent)
    {
        for (const FName& feat : feats) m_targetFeatsComponent->RemoveFeatInternal(feat);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// learning here and on the server
// ---------------------------------------------------------------------------------------------
bool UQSkillsComponent::AddSkill(FName skillName)
{
    // A skill already held is neither recorded nor sent again.
    if (m_learnedSkills.Contains(skillName)) return true;
    if (!AddSkillInternal(skillName)) return false;
    const AActor* owner = GetOwner();
    if (owner && owner->HasAuthority())
    {
        // Skills of pawns without a player stay off the list, as there is no owning client to
        // receive it. The skill is learned already, so RecordServerSkill only adds the name.
        if (HasPlayerConnection()) RecordServerSkill(skillName);
    }
    else if (QProgressionServerCalls::ShouldClientAskServer(this))
    {
        ServerAddSkill(skillName);
    }
    return true;
}

void UQSkillsComponent::RemoveSkill(FName skillName)
{
    // A skill not learned here ends the call: the list stays as it is and the server is not asked.
    if (!RemoveSkillInternal(skillName)) return;
    const AActor* owner = GetOwner();
    if (owner && owner->HasAuthority()) ForgetServerSkill(skillName);
    else if (QProgressionServerCalls::ShouldClientAskServer(this)) ServerRemoveSkill(skillName);
}

void UQSkillsComponent::RecordServerSkill(FName skillName)
{
    // The list is the guard against repeats here, not the learned map, because AddSkill arrives
    // with the skill already learned.
    if (m_replicatedSkills.Contains(skillName)) return;
    m_replicatedSkills.Add(skillName);
    // a name the table does not know stays on the list: the owner's client reports it too
    if (!m_learnedSkills.Contains(skillName)) AddSkillInternal(skillName);
}

void UQSkillsComponent::ForgetServerSkill(FName skillName)
{
    // A skill that is learned but not listed is left alone.
    if (!m_replicatedSkills.Contains(skillName)) return;
    m_replicatedSkills.Remove(skillName);
    // True when a server call led here; RemoveSkill has already unlearned the skill, and a second
    // removal would only log a warning.
    if (m_learnedSkills.Contains(skillName)) RemoveSkillInternal(skillName);
}

bool UQSkillsComponent::ServerAddSkill_Validate(FName skillName)
{
    // A none name fails validation, so the implementation below never sees one.
    return !skillName.IsNone();
}

bool UQSkillsComponent::ServerRemoveSkill_Validate(FName skillName)
{
    return true;
}

void UQSkillsComponent::ServerAddSkill_Implementation(FName skillName)
{
    if (QProgressionServerCalls::IsRemoteCallWithoutCheats(this))
    {
        // The name is client text, so it is cut before it goes into the log.
        return UE::Net::RefuseRemoteCall(this, "ServerAddSkill",
                                         FString::Printf("%s asked to learn skill %s; skills come from the server's own rules", *GetOwnerNameText(),
                                                         *UE::Net::CutClientTextForLog(skillName.ToString())),
                                         &LogQSkill);
    }
    // Lists the name and then learns it if needed, so the result reaches the asking client through
    // replication.
    RecordServerSkill(skillName);
}

void UQSkillsComponent::ServerRemoveSkill_Implementation(FName skillName)
{
    if (QProgressionServerCalls::IsRemoteCallWithoutCheats(this))
    {
        return UE::Net::RefuseRemoteCall(this, "ServerRemoveSkill",
                                         FString::Printf("%s asked to forget skill %s; only the server takes skills", *GetOwnerNameText(),
                                                         *UE::Net::CutClientTextForLog(skillName.ToString())),
                                         &LogQSkill);
    }
    ForgetServerSkill(skillName);
}

void UQSkillsComponent::OnRep_Skills()
{
    TArray<FName> stale;
    for (const auto& pair : m_learnedSkills)
    {
        if (!m_replicatedSkills.Contains(pair.Key)) stale.Add(pair.Key);
    }
    // Stale skills must go before new ones come. If the list changes from "Axe_3" to "Axe_1",
    // adding first would be refused because the higher level is still held.
    for (const FName& name : stale) RemoveSkillInternal(name);
    for (const FQReplicatedName& item : m_replicatedSkills.Items)
    {
        // Skills the client already predicted are skipped, so their feats are not granted twice.
        if (!m_learnedSkills.Contains(item.m_name)) AddSkillInternal(item.m_name);
    }
}

// ---------------------------------------------------------------------------------------------
// reading
// ---------------------------------------------------------------------------------------------
FText UQSkillsComponent::GetTooltipForSkill(FName skillName) const
{
    // Reads the table rather than the learned map, so skills not yet learned have tooltips too. A
    // missing table and an unknown name give the same fallback text.
    const FQS_SkillsDataTableRow* row =
        m_skillDataTableToLookUp ? m_skillDataTableToLookUp->FindRowOverride<FQS_SkillsDataTableRow>(skillName, FString(), true) : nullptr;
    return row ? row->m_toolTip : FText::FromString("Unknown skill");
}

TArray<FString> UQSkillsComponent::GetAllLearnedSkills() const
{
    TArray<FString> names;
    // On a client this includes predicted skills the server has not confirmed.
    for (const auto& pair : m_learnedSkills) names.Add(pair.Key.ToString());
    return names;
}

FString UQSkillsComponent::GetAllLearnedSkillsAsString() const
{
    FString text;
    for (const auto& pair : m_learnedSkills) text += FString::Printf("   %s\n", *pair.Key.ToString());
    return text;
}
