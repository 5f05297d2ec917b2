// UQPlayerCharacterClassComponent: the character class component of player pawns. It takes the class
// and the class skills from the character profile when the pawn gets its controller and whenever a
// new profile arrives; keeps the skills a player of the class may unlock and unlocks them, for a
// skill point or (cheats) for free; resets the class skills to the defaults; and puts the class's
// mesh and animation class on the pawn, first- or third-person as the situation asks, loading them
// through the content streamer when they are not in memory.
//
// The four player classes "Berserker", "Speeder", "VuroRiz" and "Support" are class names like any
// other here; GetPlayerClassIndex numbers them 0 to 3 (4 for any other).
//
// A client's unlock is a request the server checks (the skill is unlockable for the applied class,
// a point is available and spent there); free unlocks, unlocking all and the reset are a cheat
// player's only when they come from a client.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "RPG/QCharacterClassComponent.h"
#include "RPG/QPlayerCharacterClassData.h"

class UQPlayerCharacterClassComponent;
class USkeletalMesh;
struct FQPlayerCharacterSaveData;
struct FStringAssetReference;

// A different mesh was put on the pawn.
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnClassMeshChanged);
// Process-wide: a class component put its mesh on (or found it on already); bool: the mesh changed.
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnAnyClassMeshSet, UQPlayerCharacterClassComponent*, bool);

class UQPlayerCharacterClassComponent : public UQCharacterClassComponent
{
    DECLARE_CLASS(UQPlayerCharacterClassComponent, UQCharacterClassComponent)

public:
    explicit UQPlayerCharacterClassComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // Hooks up to the pawn's controller (at once when it has one).
    void InitializeComponent() override;

    // ---- class data --------------------------------------------------------------------------
    // The first entry of m_classMeshes of that class; null when none.
    const FQPlayerCharacterClassData* GetClassData(FName className) const;
    const FQPlayerCharacterClassData* GetCurrentClassData() const { return GetClassData(m_appliedClass); }
    const FQPlayerCharacterClassData* GetAppliedClassData() const override { return GetCurrentClassData(); }
    // 0 "Berserker", 1 "Speeder", 2 "VuroRiz", 3 "Support", 4 for any other applied class.
    int32 GetPlayerClassIndex() const;

    // ---- profile -----------------------------------------------------------------------------
    // The profile hook-up and the mesh, once the pawn has its controller.
    void OnPawnGainedController();
    // Applies the profile's class (clearing and re-granting the class skills) and adds its class
    // skills.
    void HandleCharacterNewProfile(FQPlayerCharacterSaveData& newProfile);

    // ---- class skills ------------------------------------------------------------------------
    // Removes every class skill and applies the class again (its defaults come back); returns how
    // many were removed. On a client: asked of the server (cheats only), 0 here.
    int32 ResetAllClassSkills();
    // Every unlockable skill, at no cost. On a client: asked of the server (cheats only).
    void UnlockAllClassSkills();
    // Adds one unlockable skill of the applied class, spending one skill point of the player state
    // when requireSkillPoint; false (nothing changes) when it is not unlockable, held already, or no
    // point is available. On a client: a request the server checks; true means sent.
    bool UnlockClassSkill(FName classSkillName, bool requireSkillPoint = true);
    const TArray<FName>& GetUnlockableSkills() const { return m_unlockableSkills; }

    DECLARE_SERVER_RPC(ServerUnlockClassSkill, Reliable, WithValidation, FName, classSkillName, bool, requireSkillPoint)
    DECLARE_SERVER_RPC(ServerUnlockAllClassSkills, Reliable, WithValidation)
    DECLARE_SERVER_RPC(ServerResetAllClassSkills, Reliable, WithValidation)

    // ---- mesh --------------------------------------------------------------------------------
    // Puts the applied class's mesh of the wanted perspective on the pawn: from the cache, from
    // memory, or after loading it.
    void SetupMesh();
    // The content streamer's completion of SetupMesh's load.
    void OnMeshDataLoaded(bool bSuccess, const TArray<FStringAssetReference>& references, const TArray<UObject*>& objects);
    // Both are required; nothing happens without one.
    void ApplyMesh(USkeletalMesh* mesh, UClass* animClass, bool bFirstPerson);
    // The owner's request (vehicles while the player rides); a change sets the mesh up again.
    void SetForceThirdPersonMesh(bool bForce);
    bool IsThirdPersonMeshForced() const { return m_forceThirdPersonMesh; }
    bool IsThirdPersonMeshApplied() const { return m_isThirdPersonMeshApplied; }
    FName GetMeshAppliedClass() const { return m_meshAppliedClass; }
    // The applied class's loaded mesh of a perspective; null until it was loaded (or asked for).
    USkeletalMesh* GetCachedMesh(bool bFirstPerson) const { return bFirstPerson ? m_currentMeshFirst : m_currentMeshThird; }
    // Whether the pawn would wear the first-person mesh now: not forced to third person, the local
    // player's (or, without a player controller, not a simulated proxy), the default camera style,
    // alive. A dedicated server therefore always puts the third-person mesh on players.
    bool WantsFirstPersonMesh() const;
    bool IsLocalOwner() const;

    FQOnClassMeshChanged OnClassMeshChanged;
    static FQOnAnyClassMeshSet OnAnyClassMeshSet;

    // A load that keeps reporting success with a missing asset is given up after this many tries.
    static constexpr int32 MaxInvalidMeshLoadRetries = 3;

    TArray<FQPlayerCharacterClassData> m_classMeshes;  // one per class

protected:
    void ApplyClass(FName className, const FQS_CharacterClassDataTableRow* row) override;

private:
    // The server's checked unlock (the body of UnlockClassSkill there).
    bool UnlockClassSkillOnServer(FName classSkillName, bool requireSkillPoint);
    // Whether some class of the classes table lets its players unlock the skill.
    bool IsUnlockableInAnyClass(FName classSkillName) const;
    int32 ResetAllClassSkillsOnServer();

    TArray<FName> m_unlockableSkills;  // of the applied class
    bool m_forceThirdPersonMesh = false;
    bool m_isThirdPersonMeshApplied = false;
    FName m_meshAppliedClass;  // the class whose mesh is on; none while a load is pending
    USkeletalMesh* m_currentMeshFirst = nullptr;
    USkeletalMesh* m_currentMeshThird = nullptr;
    UClass* m_currentVimFirst = nullptr;
    UClass* m_currentVimThird = nullptr;
    int32 m_invalidMeshLoads = 0;  // loads in a row that reported success with a missing asset
    FDelegateHandle m_gainedControllerHandle;
};
