// UQSkillsComponent: the skills a pawn has learned. A skill is a row of the skills table; learning it
// grants the row's feats through the pawn's feats component and forgetting it takes them away. A
// name ending in "_<number>" is that level of its base: learning a higher level replaces the lower
// ones held, a lower level is refused while a higher one is held. Nothing else is checked here
// (prerequisites, required level and points are the class component's and the skill screen's).
//
// The server's learned set is the record. For player pawns it travels to the owning client as the
// replicated name list, and the client mirrors it. A client's own add or remove is a prediction the
// next list takes back; only a player the server allows cheats has the server make the change.
#pragma once

#include "Core/Strings/Text.h"
#include "CoreTypes/QFastNameArray.h"
#include "Engine/ActorComponent.h"
#include "Net/RemoteCall.h"

class UQDataTable;
class UQFeatsComponent;

// Skills and the fury skills that use them.
DECLARE_LOG_CATEGORY_EXTERN(LogQSkill, Display, All);

// One learned skill, owned by the component (neither reflected nor replicated).
struct FQLearnedSkill
{
    FName m_skillName;
    TArray<FName> m_grantedFeats;  // in the order the row lists them
    FString m_tree;
    FString m_category;
    FText m_toolTip;
};

class UQSkillsComponent : public UActorComponent
{
    DECLARE_CLASS(UQSkillsComponent, UActorComponent)

public:
    explicit UQSkillsComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void OnRegister() override;
    // Every learned skill is forgotten first, so its feats go with it.
    void BeginDestroy() override;

    // ---- learning ----------------------------------------------------------------------------
    // True when the skill is held afterwards on this machine (also when it was held already); false
    // when it cannot be learned (no table, no row, a higher level held). On the server a player's
    // skill enters the replicated list.
    bool AddSkill(FName skillName);
    // Forgets the skill here and, on the server, in the replicated list; a warning when not held.
    void RemoveSkill(FName skillName);
    bool HasSkill(FName skillName) const { return m_learnedSkills.Contains(skillName); }
    // This machine only; no list, no server.
    bool AddSkillInternal(FName skillName);
    bool RemoveSkillInternal(FName skillName);

    // ---- the table ---------------------------------------------------------------------------
    // The row's tooltip; "Unknown skill" without a table or row.
    FText GetTooltipForSkill(FName skillName) const;
    void SetDataTable(UQDataTable* newDataTable) { m_skillDataTableToLookUp = newDataTable; }
    UQDataTable* GetDataTable() const { return m_skillDataTableToLookUp; }
    void TestLoadingAllSkills() {}

    // ---- reading -----------------------------------------------------------------------------
    // The learned names in map order.
    TArray<FString> GetAllLearnedSkills() const;
    // "   <name>\n" per learned skill.
    FString GetAllLearnedSkillsAsString() const;
    const FQLearnedSkill* FindLearnedSkill(FName skillName) const { return m_learnedSkills.Find(skillName); }
    const FQFastNameArray& GetReplicatedSkills() const { return m_replicatedSkills; }

    // The level of a skill name: the part after the last '_' when it is a number (an optional
    // sign, digits, at most one '.'), read as an integer; r_base is the name up to and including
    // that '_'. False (no level) without '_' or with another suffix.
    static bool GetSkillLevel(const FString& skillName, FString& r_base, int32& r_level);

    // ---- server calls ------------------------------------------------------------------------
    // A cheat player's own change; any other remote caller is refused. The server's own changes
    // never go through these calls.
    DECLARE_SERVER_RPC(ServerRemoveSkill, Reliable, WithValidation, FName, skillName)
    DECLARE_SERVER_RPC(ServerAddSkill, Reliable, WithValidation, FName, skillName)

    // The owning client: learns and forgets until its set is the replicated list.
    void OnRep_Skills();

private:
    // Server: the name enters (leaves) the replicated list and is learned (forgotten) here.
    void RecordServerSkill(FName skillName);
    void ForgetServerSkill(FName skillName);
    // Whether the server's skills of this owner reach a player (an AI's stay off the list).
    bool HasPlayerConnection() const;
    FString GetOwnerNameText() const;

    UQDataTable* m_skillDataTableToLookUp = nullptr;
    TMap<FName, FQLearnedSkill> m_learnedSkills;
    FQFastNameArray m_replicatedSkills;                  // owner only
    UQFeatsComponent* m_targetFeatsComponent = nullptr;  // the owner's, found at registration; may be null
};
