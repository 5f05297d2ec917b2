// UQCharacterClassComponent: the character class of a pawn and the class skills it holds: the class's
// default skills, granted whenever the class is applied, and those unlocked later (the player class
// component). Class skills are granted and taken through the pawn's skill operations, so each brings
// its feats along.
//
// The server owns the class. It replicates the applied class to everyone and the class skills to the
// owning client, mirrors both into the player state and the character profile, and runs the respec
// that removes the unlocked class skills and refunds exactly what they cost. Class skills change on
// the server only by its own rules (class defaults, the profile, unlocks it checked, cheats); a client
// may ask for another class of the classes table, and everything else a remote client sends is
// refused unless the server allows it cheats.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreTypes/QFastNameArray.h"
#include "Engine/ActorComponent.h"
#include "Net/RemoteCall.h"

class UQCharacterClassComponent;
class UQDataTable;
struct FQPlayerCharacterClassData;
struct FQS_CharacterClassDataTableRow;

// A different class was applied on this machine.
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnCharacterClassChanged);
// Process-wide: some pawn's class component applied a different class.
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnAnyCharacterClassChanged, UQCharacterClassComponent*);

class UQCharacterClassComponent : public UActorComponent
{
    DECLARE_CLASS(UQCharacterClassComponent, UActorComponent)

public:
    explicit UQCharacterClassComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // Applies the component's default class, when it has one.
    void OnRegister() override;

    // ---- the class ---------------------------------------------------------------------------
    // Applies the class here and makes the server take it (on a client: asked only for a row of the
    // classes table, the one kind of class change the server accepts from a client).
    virtual void SetCurrentClass(FName className);
    // This machine only: clears the applied class (also when it is the same) and applies the row's.
    void SetCurrentClassInternal(FName newClass);
    FName GetAppliedClass() const { return m_appliedClass; }
    FName GetReplicatedClass() const { return m_replicatedClass; }
    // The data record of the applied class; null when the class is not in the component's list (the
    // base component keeps none).
    virtual const FQPlayerCharacterClassData* GetAppliedClassData() const { return nullptr; }
    // The classes table's row of the class; null without table or row (a warning with context when
    // warningContext is given).
    const FQS_CharacterClassDataTableRow* FindClassRow(FName className, const char* warningContext = nullptr) const;

    // ---- class skills ------------------------------------------------------------------------
    bool HasSkill(FName skillName) const { return m_skillsAdded.Contains(skillName); }
    const TArray<FName>& GetSkillsAdded() const { return m_skillsAdded; }
    const FQFastNameArray& GetReplicatedSkills() const { return m_replicatedSkills; }
    // Adds one class skill (the pawn learns it, the profile records it); false when it is held.
    bool AddClassSkill(FName skill);
    // Removes one class skill from the lists and the pawn (the profile keeps it); false when not held.
    bool RemoveClassSkill(FName skill);
    // Server: the respec. Every class skill that is not a default of the applied class leaves the
    // pawn and the lists; each is refunded as a serum skill point when its general-table row is in the
    // "SerumSkill" or "FurySkill" tree, else as a skill point. Nothing happens without the game's
    // player state.
    void RespecClassSkills();
    // The pawn's voice-line component takes the name (gender 0); false, with an error, without one.
    bool SetGenericVoiceOverCharacterName(FName name);

    // ---- server calls ------------------------------------------------------------------------
    // The respec and the class-skill changes: a cheat player's only. The server's own changes never
    // go through these calls.
    DECLARE_SERVER_RPC(ServerRemoveAllSkills, Reliable, WithValidation)
    DECLARE_SERVER_RPC(ServerRemoveSkill, Reliable, WithValidation, FName, skill)
    DECLARE_SERVER_RPC(ServerAddSkill, Reliable, WithValidation, FName, skill)
    // Accepted only for a row of the classes table.
    DECLARE_SERVER_RPC(ServerSetCurrentClass, Reliable, WithValidation, FName, newClass)

    // ---- replication handlers ----------------------------------------------------------------
    void OnRep_AppliedClass();
    // m_skillsAdded becomes the replicated list (on the owning client, and on the server after its
    // own changes); a local player's profile follows.
    void OnRep_Skills();

    // ---- events ------------------------------------------------------------------------------
    FQOnCharacterClassChanged OnClassChanged;
    FSimpleMulticastDelegate m_skillsChangedEvent;  // the class-skill list was taken over
    // The class's character mesh is on the pawn, or its setup ended (what waits for the mesh listens).
    FSimpleMulticastDelegate OnMeshSet;
    static FQOnAnyCharacterClassChanged OnAnyCharacterClassChanged;

    UQDataTable* m_classesDataTableToLookUp = nullptr;
    UQDataTable* m_generalSkillsDataTable = nullptr;  // the skills' rows, read by the respec
    FName m_appliedClass;         // the class applied on this machine; none when none is
    TArray<FName> m_skillsAdded;  // the class skills held, in the order added

protected:
    // Undoes the applied class: fury mode ends, the rage drops by 100, every class skill goes.
    virtual void ClearCurrentClass();
    // Applies a class with its row [opt]: default skills (not on simulated proxies), the player
    // state's class, the voice-over name, the change events.
    virtual void ApplyClass(FName className, const FQS_CharacterClassDataTableRow* row);

    // Server: the list changes behind ServerAddSkill / ServerRemoveSkill.
    void RecordServerClassSkill(FName skill);
    void ForgetServerClassSkill(FName skill);
    FString GetOwnerNameText() const;
    // A client: the class skills and the pawn's skills become what the server's lists hold.
    void TakeServerListsOver();

    FQFastNameArray m_replicatedSkills;  // owner only
    FName m_replicatedClass;             // everyone
};
