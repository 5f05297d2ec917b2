// The player controller's control restrictions: holders per kind of input on this machine, the
// effects of a kind becoming blocked or free, and the calls that keep the server's copy and the
// owning client's copy equal. The server's copy is the truth: a client may clear only the holders
// its own calls placed.
#include "QPlayerController.h"

#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QEquippableActor_Consumable.h"
#include "Inventory/QInventory.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

// The values double as indexes into m_controlRestrictions, and the loops below run from 0 up to
// QCR_MAX. SetControlRestrictions also needs the first twelve kinds to end at QCR_Movement (11),
// so a new kind belongs after that one and before QCR_MAX.
IMPLEMENT_ENUM(EQPlayerControlRestriction, "/Script/RKGame", QCR_Jump, QCR_Sprint, QCR_Crouch, QCR_Fire, QCR_Kick, QCR_Execution, QCR_Aim, QCR_Reload,
               QCR_ToggleInventory, QCR_ConsumeItem, QCR_Interactions, QCR_Movement, QCR_IngameMenu, QCR_CarryObject, QCR_Look, QCR_Communicate,
               QCR_Climb, QCR_MAX)
IMPLEMENT_STRUCT(FQPlayerControlRestrictions, "/Script/RKGame")

void FQPlayerControlRestrictions::DeclareReflection(FClassBuilder& c)
{
    // Only the holder ids and the flag are registered here. The lists of who placed a holder,
    // m_clientPlacedIDs and m_serverPlacedIDs, are kept by the C++ code below.
    c.Property("m_restrictionIDs", &FQPlayerControlRestrictions::m_restrictionIDs);
    c.Property("m_isRestricted", &FQPlayerControlRestrictions::m_isRestricted);
}

void AQPlayerController::DeclareControlRestrictionReflection(FClassBuilder& c)
{
    // The property is registered without CPF_Net, so the two copies are kept equal by the Set and
    // Clear remote calls and not by property replication.
    c.Property("m_controlRestrictions", &AQPlayerController::m_controlRestrictions, CPF_Transient);
    c.Property("m_maxClientControlRestrictionHolders", &AQPlayerController::m_maxClientControlRestrictionHolders, CPF_Config);
    c.Function("IsControlRestricted", &AQPlayerController::IsControlRestricted, FUNC_BlueprintCallable);
    c.Function("HasExecutionControlRestriction", &AQPlayerController::HasExecutionControlRestriction, FUNC_BlueprintCallable);
    c.Function("SetSingleControlRestriction", &AQPlayerController::SetSingleControlRestriction, FUNC_BlueprintCallable);
    c.Function("ClearSingleControlRestriction", &AQPlayerController::ClearSingleControlRestriction, FUNC_BlueprintCallable);
    c.Function("SetAllControlRestrictions", &AQPlayerController::SetAllControlRestrictions, FUNC_BlueprintCallable);
    c.Function("ClearControlRestrictions", &AQPlayerController::ClearControlRestrictions, FUNC_BlueprintCallable);
    c.Function("SetControlRestrictions", &AQPlayerController::SetControlRestrictions, FUNC_BlueprintCallable);
    c.Function("StopPrimaryFire", &AQPlayerController::StopPrimaryFire, FUNC_BlueprintCallable);
    c.Function("CloseAllIngameMenus", &AQPlayerController::CloseAllIngameMenus, FUNC_BlueprintCallable);
}

namespace
{
bool IsValidControlRestriction(EQPlayerControlRestriction restriction)
{
    return static_cast<uint8>(restriction) < static_cast<uint8>(QCR_MAX);
}

// A machine that hands its changes to the owning client rather than to the server.
bool SendsControlRestrictionsToClient(const AQPlayerController& controller)
{
    // Standalone answers false like a client and so takes the client's path in the Set and Clear
    // methods.
    const ENetMode mode = controller.GetNetMode();
    return mode == NM_ListenServer || mode == NM_DedicatedServer;
}

FQPlayerControlRestrictions* FindControlRestrictionEntry(AQPlayerController& controller, EQPlayerControlRestriction restriction)
{
    // The second test covers an array with fewer entries than there are kinds. Callers get null
    // for both cases and must check it. The pointer leads into the array itself, so it must not be
    // kept across a resize.
    if (!IsValidControlRestriction(restriction) || static_cast<int32>(restriction) >= controller.m_controlRestrictions.Num()) return nullptr;
    return &controller.m_controlRestrictions[static_cast<int32>(restriction)];
}

// Runs once when a kind goes from free to blocked, to end what the player is already doing. Kinds
// that fall to the default have nothing to stop here; their block shows only through the flag and
// the broadcast.
void RunControlRestrictionSetEffect(AQPlayerController& controller, EQPlayerControlRestriction restriction)
{
    switch (restriction)
    {
    case QCR_Sprint: controller.ForceEndSprint(); break;
    case QCR_Crouch: controller.ForceEndCrouch(); break;
    case QCR_Fire: controller.StopPrimaryFire(); break;
    case QCR_Aim:
        controller.StopAiming();
        if (AQPawn* pawn = Cast<AQPawn>(controller.GetPawn())) pawn->StopAiming();
        break;
    case QCR_ConsumeItem:
    {
        // a consumable in use goes back to the slot the player held before
        AQPawn* pawn = Cast<AQPawn>(controller.GetPawn());
        AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
        // The slot changes only when the main hand really holds a consumable, so blocking
        // consumption leaves a player with another item in hand alone.
        if (inventory && Cast<AQEquippableActor_Consumable>(inventory->GetActiveItemActor(QIST_MainHand)))
            inventory->RestoreCurrentActivatedEquipSlot();
        break;
    }
    case QCR_Movement: controller.SetIgnoreMoveInput(true); break;
    case QCR_IngameMenu: controller.CloseAllIngameMenus(); break;
    case QCR_Look: controller.SetIgnoreLookInput(true); break;
    default: break;
    }
}

// Unreal counts the calls that ignore move and look input, so each true needs exactly one false.
// That holds because both effects run only when m_isRestricted changes, not for each holder.
// Running them per holder would upset the count.
void RunControlRestrictionClearEffect(AQPlayerController& controller, EQPlayerControlRestriction restriction)
{
    if (restriction == QCR_Movement) controller.SetIgnoreMoveInput(false);
    if (restriction == QCR_Look) controller.SetIgnoreLookInput(false);
}

// This machine's own step; true when the holder list changed.
bool AddControlRestrictionHolder(AQPlayerController& controller, EQPlayerControlRestriction restriction, FName restrictionID)
{
    FQPlayerControlRestrictions* entry = FindControlRestrictionEntry(controller, restriction);
    if (!entry)
    {
        UE_LOG(LogQPlayerController, Warning, "%s: no control restriction %d to set for %s", *controller.GetName(), static_cast<int32>(restriction),
               *restrictionID.ToString());
        return false;
    }
    // A second request under the same id changes nothing and returns false, which also keeps the
    // callers from sending a remote call.
    if (entry->m_restrictionIDs.Contains(restrictionID)) return false;
    const bool wasRestricted = entry->m_isRestricted;
    entry->m_restrictionIDs.Add(restrictionID);
    entry->m_isRestricted = true;
    // Only the first holder has an effect. If "Cutscene" blocks movement and "Menu" then does too,
    // the second is listed and true is returned, but nothing is broadcast and the move input is
    // not ignored a second time.
    if (wasRestricted) return true;
    // The list and the flag are already up to date here, so a listener that asks
    // IsControlRestricted gets true.
    controller.OnControlRestrictionSet.Broadcast(restriction);
    RunControlRestrictionSetEffect(controller, restriction);
    return true;
}

bool RemoveControlRestrictionHolder(AQPlayerController& controller, EQPlayerControlRestriction restriction, FName restrictionID)
{
    FQPlayerControlRestrictions* entry = FindControlRestrictionEntry(controller, restriction);
    if (!entry)
    {
        UE_LOG(LogQPlayerController, Warning, "%s: no control restriction %d to clear for %s", *controller.GetName(), static_cast<int32>(restriction),
               *restrictionID.ToString());
        return false;
    }
    if (entry->m_restrictionIDs.Remove(restrictionID) == 0) return false;
    // An id may stand in the placed lists only while it is a holder, so it leaves all three
    // together. A leftover in m_clientPlacedIDs would go on counting towards the client's limit.
    entry->m_clientPlacedIDs.Remove(restrictionID);
    entry->m_serverPlacedIDs.Remove(restrictionID);
    const bool wasRestricted = entry->m_isRestricted;
    entry->m_isRestricted = entry->m_restrictionIDs.Num() > 0;
    // With holders A and B, removing A leaves one, the flag stays true and the method returns
    // without freeing the input. Removing B then empties the list, turns the flag false and runs
    // the effect and the broadcast.
    if (wasRestricted == entry->m_isRestricted) return true;
    RunControlRestrictionClearEffect(controller, restriction);
    controller.OnControlRestrictionCleared.Broadcast(restriction);
    return true;
}

void RefuseControlRestrictionCall(const AQPlayerController& controller, const char* call, EQPlayerControlRestriction restriction, FName restrictionID,
                                  const char* reason)
{
    UE::Net::RefuseRemoteCall(&controller, call,
                              FString::Printf("AQPlayerController::%s: %s asked about restriction %d held by %s, %s; ignored", call,
                                              *controller.GetName(), static_cast<int32>(restriction), *restrictionID.ToString(), reason),
                              &LogQPlayerController);
}
}

// A kind out of range, or one the array has no entry for, counts as free.
bool AQPlayerController::IsControlRestricted(EQPlayerControlRestriction restriction) const
{
    if (!IsValidControlRestriction(restriction) || static_cast<int32>(restriction) >= m_controlRestrictions.Num()) return false;
    return m_controlRestrictions[static_cast<int32>(restriction)].m_isRestricted;
}

FString AQPlayerController::GetControlRestrictionName(EQPlayerControlRestriction restriction)
{
    // The enum is looked up once, on the first call. If it isn't registered, the name is an empty
    // string.
    static const UEnum* const restrictionEnum = TEnumRegistration<EQPlayerControlRestriction>::Get();
    return restrictionEnum ? restrictionEnum->GetNameStringByValue(static_cast<int64>(restriction)) : FString();
}

const TArray<FName>& AQPlayerController::GetControlRestrictionHolders(EQPlayerControlRestriction restriction) const
{
    // The method returns a reference, so the empty answer must outlive the call. In the normal
    // case the reference is to the live list, which changes as holders come and go.
    static const TArray<FName> none;
    if (!IsValidControlRestriction(restriction) || static_cast<int32>(restriction) >= m_controlRestrictions.Num()) return none;
    return m_controlRestrictions[static_cast<int32>(restriction)].m_restrictionIDs;
}

void AQPlayerController::SetSingleControlRestriction(EQPlayerControlRestriction restriction, FName restrictionID)
{
    FQPlayerControlRestrictions* entry = FindControlRestrictionEntry(*this, restriction);
    if (SendsControlRestrictionsToClient(*this))
    {
        // a holder the client placed becomes the server's: from now on only the server clears it
        if (entry && entry->m_clientPlacedIDs.Remove(restrictionID) > 0)
        {
            // The id is already in the holder list, so AddControlRestrictionHolder would return
            // false and the client would not be told. This call goes out regardless, so that the
            // client records the holder as the server's.
            ClientSetSingleControlRestriction(restriction, restrictionID);
            return;
        }
        if (AddControlRestrictionHolder(*this, restriction, restrictionID)) ClientSetSingleControlRestriction(restriction, restrictionID);
        return;
    }
    // The client blocks its own input at once and then tells the server. In standalone the
    // server's call works on this same object, finds the id already held and returns.
    if (AddControlRestrictionHolder(*this, restriction, restrictionID)) ServerSetSingleControlRestriction(restriction, restrictionID);
}

void AQPlayerController::ClearSingleControlRestriction(EQPlayerControlRestriction restriction, FName restrictionID)
{
    if (SendsControlRestrictionsToClient(*this))
    {
        // The server may clear any holder, whoever placed it. The client is told only if something
        // was really removed.
        if (RemoveControlRestrictionHolder(*this, restriction, restrictionID)) ClientClearSingleControlRestriction(restriction, restrictionID);
        return;
    }
    const FQPlayerControlRestrictions* entry = FindControlRestrictionEntry(*this, restriction);
    // Stops the clear on the client before its copy changes. The server would refuse it anyway and
    // send the holder back, and the input would be free in between.
    if (entry && entry->m_serverPlacedIDs.Contains(restrictionID))
    {
        UE_LOG(LogQPlayerController, Verbose, "%s: control restriction %s of %s is the server's; it stays until the server clears it", *GetName(),
               *GetControlRestrictionName(restriction), *restrictionID.ToString());
        return;
    }
    if (RemoveControlRestrictionHolder(*this, restriction, restrictionID)) ServerClearSingleControlRestriction(restriction, restrictionID);
}

// Places the same id on each kind, so one ClearControlRestrictions with that id undoes it. That
// also removes a holder placed earlier under this id for a single kind, so a caller that needs
// both should use separate ids.
void AQPlayerController::SetAllControlRestrictions(FName restrictionID)
{
    for (uint8 value = 0; value < QCR_MAX; ++value) SetSingleControlRestriction(static_cast<EQPlayerControlRestriction>(value), restrictionID);
}

void AQPlayerController::ClearControlRestrictions(FName restrictionID)
{
    for (uint8 value = 0; value < QCR_MAX; ++value) ClearSingleControlRestriction(static_cast<EQPlayerControlRestriction>(value), restrictionID);
}

// A false flag clears this id's hold; it doesn't mean "leave as it is". With only fire true, the
// id ends up holding fire and is cleared from the other eleven kinds. Other ids are untouched, and
// so are the kinds after movement, such as QCR_Look.
void AQPlayerController::SetControlRestrictions(bool jump, bool sprint, bool crouch, bool fire, bool kick, bool execution, bool aim, bool reload,
                                                bool toggleInventory, bool consumeItem, bool interactions, bool movement, FName restrictionID)
{
    const bool flags[] = {jump, sprint, crouch, fire, kick, execution, aim, reload, toggleInventory, consumeItem, interactions, movement};
    // The position in the array is the enum value, so the parameters must stay in the enum's
    // order. The assert catches a wrong count, but not two flags that have changed places.
    static_assert(ARRAY_COUNT(flags) == QCR_Movement + 1, "one flag for each of the kinds up to movement");
    for (uint8 value = 0; value < ARRAY_COUNT(flags); ++value)
    {
        const EQPlayerControlRestriction restriction = static_cast<EQPlayerControlRestriction>(value);
        if (flags[value])
            SetSingleControlRestriction(restriction, restrictionID);
        else
            ClearSingleControlRestriction(restriction, restrictionID);
    }
}

void AQPlayerController::ResetControlRestrictions()
{
    for (uint8 value = 0; value < QCR_MAX; ++value)
    {
        const EQPlayerControlRestriction restriction = static_cast<EQPlayerControlRestriction>(value);
        // a copy: clearing changes the list, and a client keeps the holders the server placed
        const TArray<FName> holders = GetControlRestrictionHolders(restriction);
        // Goes through ClearSingleControlRestriction for each holder, so the other machine is told
        // one by one. On a client, holders listed in m_serverPlacedIDs are left, and a kind they
        // hold stays blocked after the reset.
        for (int32 i = holders.Num() - 1; i >= 0; --i) ClearSingleControlRestriction(restriction, holders[i]);
    }
}

void AQPlayerController::StopPrimaryFire()
{
    m_lastFirePressTime = 0.0f;  // a release ends the double-attack window
    // Without a pawn the press time is still reset. Blocking QCR_Fire comes through here too, so a
    // restriction also ends that window.
    if (AQPawn* pawn = Cast<AQPawn>(GetPawn())) pawn->StopFire(0);
}

// ---- remote calls ------------------------------------------------------------------------------

bool AQPlayerController::ServerSetSingleControlRestriction_Validate(EQPlayerControlRestriction, FName) { return true; }

void AQPlayerController::ServerSetSingleControlRestriction_Implementation(EQPlayerControlRestriction restriction, FName restrictionID)
{
    FQPlayerControlRestrictions* entry = FindControlRestrictionEntry(*this, restriction);
    if (!entry) return RefuseControlRestrictionCall(*this, "ServerSetSingleControlRestriction", restriction, restrictionID, "no such restriction");
    // The id is not added to m_clientPlacedIDs here, so a client can't take over a server's holder
    // by asking for it again.
    if (entry->m_restrictionIDs.Contains(restrictionID)) return;  // already held, by whoever placed it
    // The limit applies to each kind separately and counts only the client's own holders. With a
    // limit of 8, the eighth is accepted at a count of 7 and the ninth is refused; holders the
    // server placed use up none of it.
    if (entry->m_clientPlacedIDs.Num() >= m_maxClientControlRestrictionHolders)
        return RefuseControlRestrictionCall(*this, "ServerSetSingleControlRestriction", restriction, restrictionID, "too many holders of its own");
    // Ownership is noted only after the holder was really added, which keeps m_clientPlacedIDs a
    // part of the holder list. This entry is what later lets the client clear it.
    if (AddControlRestrictionHolder(*this, restriction, restrictionID)) entry->m_clientPlacedIDs.Add(restrictionID);
}

bool AQPlayerController::ServerClearSingleControlRestriction_Validate(EQPlayerControlRestriction, FName) { return true; }

void AQPlayerController::ServerClearSingleControlRestriction_Implementation(EQPlayerControlRestriction restriction, FName restrictionID)
{
    FQPlayerControlRestrictions* entry = FindControlRestrictionEntry(*this, restriction);
    if (!entry) return RefuseControlRestrictionCall(*this, "ServerClearSingleControlRestriction", restriction, restrictionID, "no such restriction");
    // Both sides can clear the same holder while their calls are under way. The later one finds
    // nothing left and ends without a refusal.
    if (!entry->m_restrictionIDs.Contains(restrictionID)) return;  // the server cleared it first
    // This can happen without any misuse: the server takes over a client's holder while the
    // client's clear is already on its way. The server's list decides, so the holder stays.
    if (!entry->m_clientPlacedIDs.Contains(restrictionID))
    {
        RefuseControlRestrictionCall(*this, "ServerClearSingleControlRestriction", restriction, restrictionID, "which the server placed");
        // the client dropped it from its copy: hand it back
        ClientSetSingleControlRestriction(restriction, restrictionID);
        return;
    }
    RemoveControlRestrictionHolder(*this, restriction, restrictionID);
}

void AQPlayerController::ClientSetSingleControlRestriction_Implementation(EQPlayerControlRestriction restriction, FName restrictionID)
{
    FQPlayerControlRestrictions* entry = FindControlRestrictionEntry(*this, restriction);
    if (!entry) return;
    // The result is ignored on purpose. When the server takes over a holder the client placed, the
    // id is already listed and this returns false, yet it must still be marked as the server's
    // below.
    AddControlRestrictionHolder(*this, restriction, restrictionID);
    // on a listen server's own controller both copies are this one
    if (!SendsControlRestrictionsToClient(*this)) entry->m_serverPlacedIDs.AddUnique(restrictionID);
}

void AQPlayerController::ClientClearSingleControlRestriction_Implementation(EQPlayerControlRestriction restriction, FName restrictionID)
{
    if (!FindControlRestrictionEntry(*this, restriction)) return;
    // Doesn't look at m_serverPlacedIDs, since this is the server's own order to clear; the
    // removal drops the id from that list as well. If the holder is already gone, as on a listen
    // server's own controller, nothing happens.
    RemoveControlRestrictionHolder(*this, restriction, restrictionID);
}
