// The player controller's vehicle calls: the upgrades the player bought (the server's list, kept in
// the client's profile) and the remote-controlled vehicle it steers.
#include "QPlayerController.h"

#include "Net/RemoteFunction.h"
#include "RKGameModule.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "Vehicle/QVehicle.h"

// Without authority this only sends the request. The list is not changed in advance; the client
// sees the purchase when the server's list replicates back and OnRep_PurchasedVehicleUpgrades
// runs.
void AQPlayerController::AddVehicleUpgradePurchase(FName id, TSubclassOf<AQVehicle> vehicleBp)
{
    FQVehicleUpgradePurchase purchase;
    purchase.m_id = id;
    purchase.m_blueprint = vehicleBp;
    // A purchase already in the list ends the call before the authority test, so a client doesn't
    // send it at all.
    if (m_purchasedVehicleUpgrades.Contains(purchase)) return;
    if (!HasAuthority())
    {
        ServerAddVehicleUpgradePurchase(id, vehicleBp.Get());
        return;
    }
    m_purchasedVehicleUpgrades.Add(purchase);
}

void AQPlayerController::RemoveVehicleUpgradePurchase(FName id)
{
    for (int32 index = 0; index < m_purchasedVehicleUpgrades.Num(); ++index)
    {
        if (m_purchasedVehicleUpgrades[index].m_id != id) continue;
        // Only the first entry with this ID goes, whatever its vehicle class. Returning at once
        // matters, since the removal shifts the later entries down under the loop's index.
        m_purchasedVehicleUpgrades.RemoveAt(index);
        return;
    }
}

bool AQPlayerController::ServerAddVehicleUpgradePurchase_Validate(FName id, UClass* vehicleBp)
{
    return true;
}

void AQPlayerController::ServerAddVehicleUpgradePurchase_Implementation(FName id, UClass* vehicleBp)
{
    const char* call = "ServerAddVehicleUpgradePurchase";
    FString reason;
    // The tests run as a chain, so the first that fails supplies the reason, and an empty reason
    // means the purchase is accepted. The null test on the class must precede IsChildOf.
    if (id.IsNone())
        reason = "named no upgrade group";
    else if (!vehicleBp || !vehicleBp->IsChildOf(AQVehicle::StaticClass()))
        reason = FString::Printf("named %s, which is no vehicle class", vehicleBp ? *vehicleBp->GetName() : "None");
    else if (m_purchasedVehicleUpgrades.Num() >= m_maxVehicleUpgradePurchases)
        reason = FString::Printf("holds %d purchases already, the most a player keeps", m_purchasedVehicleUpgrades.Num());
    if (!reason.IsEmpty())
    {
        UE::Net::RefuseRemoteCall(this, call,
                                  FString::Printf("AQPlayerController::%s: %s bought upgrade %s but %s; ignored", call, *GetName(), *id.ToString(), *reason),
                                  &LogQPlayerController);
        return;
    }
    // On the server this call takes the authority branch and adds the entry; a duplicate is
    // quietly dropped there.
    AddVehicleUpgradePurchase(id, vehicleBp);
}

void AQPlayerController::OnRep_PurchasedVehicleUpgrades()
{
    // a list that comes before the profile is loaded waits for the next change
    if (!m_characterPersistenceComp || !IsProfileInitialized()) return;
    // The whole list is replaced rather than merged, so entries the server has removed vanish from
    // the profile as well.
    GetCharacterProfileData(true).m_purchasedVehicleUpgrades = m_purchasedVehicleUpgrades;
}

void AQPlayerController::SetSeatVehicle(AQVehicle* vehicle)
{
    m_remoteControlledVehicle = vehicle;
}
