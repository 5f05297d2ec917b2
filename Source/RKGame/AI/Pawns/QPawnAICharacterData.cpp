// AQPawnAI's character data (the row and what its components take from it), its inventory or the one
// weapon it takes from the actor pool, the weapon's loot at its death, its turn into a zombie and the
// zombie buffs clients show over it.
#include "AI/Pawns/QPawnAI.h"

#include "Actor/QActorPoolManager.h"
#include "AI/Pawns/QInterface_CharacterData.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QSessionTotalsComponent.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "RKGameModule.h"
#include "Trait/QTrait_TurnToZombie.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "Weapons/QWeapon.h"
#include "Net/UnrealNetwork.h"

namespace
{
// Gives null when the actor has no world or the game state is of another class, so callers test
// the result before they reach for the actor pool manager.
AQGameReplicationInfo* CharacterDataGameStateOf(const AActor& actor)
{
    const UWorld* world = actor.GetWorld();
    return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
}
}

// ---- character data ------------------------------------------------------------------------------

void AQPawnAI::SetCharacterData(FName rowName)
{
    // The name is looked up for both the index, which replicates, and the row, which is copied. An
    // unknown name stores -1 and leaves the previous contents of m_ownCharacterData in place;
    // UpdateFromCharacterData() then stops at its index check and applies none of them.
    const int32 index = FQS_CharacterDataTableRow::GetRowIndexByName(rowName);
    const FQS_CharacterDataTableRow* row = index >= 0 ? FQS_CharacterDataTableRow::GetRowByName(rowName) : nullptr;
    m_characterDataIndex = row ? static_cast<int16>(index) : -1;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_characterDataIndex, this);
    // The pawn works from its own copy of the row, so what it applied does not depend on the table
    // staying loaded.
    if (row) m_ownCharacterData = *row;
    UpdateFromCharacterData();
}

// The client's counterpart of SetCharacterData(): only the index arrives, the row is read from the
// local table and copied, and the same update runs.
void AQPawnAI::OnRep_CharacterDataNameSet()
{
    // A client whose game state has not brought the server's character table yet keeps the index: the
    // game state reads the row again for this pawn once the table is there.
    const UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    // Returning here keeps the index for the later retry. Going on without a table would end in
    // the missing-row branch below, which resets the index to -1 and leaves nothing to retry with.
    if (m_characterDataIndex >= 0 && !HasAuthority() && singleton && !singleton->GetCharacterDataTable()) return;
    const FQS_CharacterDataTableRow* row = m_characterDataIndex >= 0 ? FQS_CharacterDataTableRow::GetRowByIndex(m_characterDataIndex) : nullptr;
    if (row) m_ownCharacterData = *row;
    else if (m_characterDataIndex >= 0)
    {
        UE_LOG(LogQAI, Warning, "AQPawnAI::OnRep_CharacterDataNameSet: no character row %d for %s", m_characterDataIndex, *GetName());
        // Resetting the index makes UpdateFromCharacterData() refuse the update instead of
        // applying whatever the copy still holds from an earlier row.
        m_characterDataIndex = -1;
    }
    UpdateFromCharacterData();
}

FName AQPawnAI::GetCharacterDataName() const
{
    return m_characterDataIndex < 0 ? NAME_None : FQS_CharacterDataTableRow::GetRowNameByIndex(m_characterDataIndex);
}

void AQPawnAI::UpdateFromCharacterData()
{
    // The index is the only sign that m_ownCharacterData was filled from a row, so the copy must
    // not be read before this check.
    if (m_characterDataIndex < 0)
    {
        UE_LOG(LogQAI, Error, "Invaid character data stored in pawn when trying to update it to new information %s", *GetName());
        return;
    }
    const FQS_CharacterDataTableRow& row = m_ownCharacterData;
    const bool isServer = HasAuthority();
    if (isServer)
    {
        // Written by the server alone and before the ResetHealth() call further down, so that the
        // reset runs with the new row's maximum in place.
        m_maxHealth = row.m_maxHealth;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_maxHealth, this);
    }
    m_zombieGrabVictimChance = row.m_zombieGrabVictimChance;

    // A component takes part by implementing IQInterface_CharacterData and picks its own values
    // from the row. A new user of the row therefore needs no change here.
    TArray<UActorComponent*> components;
    GetComponents(components);
    for (UActorComponent* component : components)
        if (IQInterface_CharacterData* user = Cast<IQInterface_CharacterData>(component)) user->UpdateFromCharacterData(row);

    if (UQMovementComp_Character* movement = GetQMovementComponent())
        movement->SetInputVelScales(FVector(row.m_positiveVelocityScaleX, row.m_positiveVelocityScaleY, 1.0f),
                                    FVector(row.m_negativeVelocityScaleX, row.m_negativeVelocityScaleY, 1.0f));

    // the server's multicast sets the voice on every machine
    if (UQPlayVoiceLinesComponent* voice = isServer ? GetPlayVoiceLineComponent() : nullptr)
    {
        const bool defined = m_visualDefinition.IsDefined();
        // Gender 2 stands for a female visual definition; 1 covers everything else, including a
        // pawn whose definition is not set.
        const uint8 gender = defined && m_visualDefinition.m_isFemale ? 2 : 1;
        const FName variant = defined && !m_visualDefinition.m_additionalVoiceOverString.IsEmpty() ? FName(*m_visualDefinition.m_additionalVoiceOverString) : NAME_None;
        voice->MulticastSetGenericVoiceOverCharacterName(row.m_voiceCharacterName, gender, variant);
    }

    // a pawn always starts its row at full health
    if (isServer) ResetHealth();

    // The level limits are unsigned and are capped before the cast: 4294967295 becomes 2147483647
    // instead of turning into -1.
    UpdateActorLevel(m_spawnReplicationData.m_relativeLevel, static_cast<int32>(FMath::Min(m_spawnReplicationData.m_minimumLevel, 0x7FFFFFFFu)),
                     static_cast<int32>(FMath::Min(m_spawnReplicationData.m_maximumLevel, 0x7FFFFFFFu)));

    // The address passed on is that of m_ownCharacterData, a member of this pawn, so it points
    // neither at a local nor into the table. Later changes to the copy show through the same
    // pointer.
    if (UQAnimGraphInstance* anim = GetQAnimGraphInstance()) anim->SetMovementData(&row);
    else UE_LOG(LogQAI, Error, " No valid animgraph data in pawn when trying to update movement speed data. %s", *GetName());
}

// ---- inventory and the pooled weapon --------------------------------------------------------------

void AQPawnAI::CreateInventory()
{
    // A pooled weapon still held is only reported. It is not released here, and GetActiveWeapon()
    // goes on preferring it to the inventory's weapon.
    if (m_weaponPooled)
        UE_LOG(LogQAI, Warning, "CreateInventory: Pawn %s already has a valid m_weaponPooled: %s", *GetName(), *m_weaponPooled->GetName());
    SpawnInventory();
    if (!HasAuthority()) return;
    if (!m_inventory) UE_LOG(LogQAI, Warning, "Inventory was not created!");
    else if (m_inventory->GetIsReplicated())
        UE_LOG(LogQAI, Warning, "Created AI Inventory (%s) for %s is set to replicate to clients.", *m_inventory->GetName(), *GetName());
}

// Arms the pawn with one weapon from the pool in place of an inventory. What it held goes first,
// the inventory destroyed and the earlier pooled weapon returned, so any failure after that leaves
// the pawn without either.
void AQPawnAI::SetPooledWeapon(TSubclassOf<AQWeapon> weaponClass)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQAI, Warning, "SetPooledWeapon: Pawn %s is not the server's: the server arms its AI.", *GetName());
        return;
    }
    if (AQInventory* inventory = m_inventory)
    {
        UE_LOG(LogQAI, Warning, "SetPooledWeapon: Pawn %s already has a valid inventory: %s", *GetName(), *inventory->GetName());
        // The member is cleared before Destroy(), through a local copy of the pointer, so that
        // code running during the destruction no longer finds the inventory on the pawn.
        m_inventory = nullptr;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_inventory, this);
        inventory->Destroy();
    }
    if (m_weaponPooled)
    {
        UE_LOG(LogQAI, Warning, "SetPooledWeapon: Pawn %s already has a pooled weapon: %s", *GetName(), *m_weaponPooled->GetName());
        // The old weapon must go back before m_weaponPooled is overwritten below, since that
        // pointer is what the release works from.
        TryReleasePooledWeapon();
    }
    if (!GetWorld())
    {
        UE_LOG(LogQAI, Error, "SetPooledWeapon: Pawn %s does not have a world.", *GetName());
        return;
    }
    AQGameReplicationInfo* gameState = CharacterDataGameStateOf(*this);
    if (!gameState || !gameState->m_actorPoolManager)
    {
        UE_LOG(LogQAI, Error, "SetPooledWeapon: Pawn %s can not retrieve replication Info.", *GetName());
        return;
    }
    UClass* cls = weaponClass.Get();
    // A null class does not reach the pool; it ends in the same error branch as a failed request.
    AActor* actor = cls ? gameState->m_actorPoolManager->GetActor(cls, FTransform::Identity, false) : nullptr;
    AQWeapon* weapon = Cast<AQWeapon>(actor);
    if (!weapon)
    {
        UE_LOG(LogQAI, Error, "SetPooledWeapon: Pawn %s could not take a weapon of class %s from the pool.", *GetName(), cls ? *cls->GetName() : "None");
        // an actor of the wrong kind goes back rather than being kept by nobody
        if (actor) gameState->m_actorPoolManager->ReleaseActor(actor);
        return;
    }
    weapon->InitForAIOwner(this);
    m_weaponPooled = weapon;
    // Equipped, as the spawn steps give it: drawn into the main hand, so that its components are the
    // active ones and StartFire takes it (an undrawn weapon refuses to fire or swing).
    if (!weapon->ActivateItem(this, QIST_MainHand, true))
        UE_LOG(LogQAI, Warning, "SetPooledWeapon: Pawn %s could not draw %s into its hand; it holds it undrawn.", *GetName(), *weapon->GetName());
    // a holder whose mesh did not take it (no mesh asset) carries it at its root: the muzzle and the
    // swing go with the holder, not where the pool left the weapon
    if (!weapon->GetAttachParentActor() && weapon->GetRootComponent() && GetRootComponent())
        weapon->AttachRootComponentToActor(this, NAME_None, EAttachLocation::SnapToTarget);
}

// Does nothing without a pooled weapon. The pointer is cleared on both paths, so a second call
// cannot hand the same weapon back again.
void AQPawnAI::TryReleasePooledWeapon()
{
    if (!m_weaponPooled) return;
    AQGameReplicationInfo* gameState = CharacterDataGameStateOf(*this);
    if (gameState && gameState->m_actorPoolManager) gameState->m_actorPoolManager->ReleaseActor(m_weaponPooled);
    else UE_LOG(LogQAI, Error, "TryReleasePooledWeapon - Can not retrieve replication info.");
    m_weaponPooled = nullptr;
}

// The pooled weapon takes precedence, and the inventory is asked only when there is none.
AQWeapon* AQPawnAI::GetActiveWeapon() const
{
    if (m_weaponPooled) return m_weaponPooled;
    return m_inventory ? m_inventory->GetActiveWeapon() : nullptr;
}

// A pooled weapon answers for the main hand only; other slots go to the base class even while one
// is held.
AQWeapon* AQPawnAI::GetActiveWeapon(uint8 slotType) const
{
    if (m_weaponPooled && slotType == QIST_MainHand) return m_weaponPooled;
    return Super::GetActiveWeapon(slotType);
}

void AQPawnAI::DropWeaponLoot()
{
    // The loot id doubles as the once-only guard. After a successful drop later calls return here,
    // while a failed one leaves -1 and may be tried again.
    if (m_weaponLootId != -1 || !m_weaponLootDatatable) return;
    FTransform transform = GetActorTransform();
    // The loot appears at the active weapon, else at the mesh's weapon socket, else at the actor.
    // To drop it where the weapon is, call this before the weapon is released.
    if (const AQWeapon* weapon = GetActiveWeapon()) transform = weapon->GetActorTransform();
    else if (const USkeletalMeshComponent* mesh = GetMesh()) transform = mesh->GetSocketTransform(m_weaponSocketName);
    // one item: the first player who takes it takes it from everybody
    m_weaponLootId = UQKismetFunctionLibrary::AddPhysicalDynamicLoot(this, transform, m_weaponLootDatatable, m_weaponLootRarity,
                                                                     static_cast<int32>(m_weaponLootTimeout), FVector::ZeroVector, FVector::ZeroVector,
                                                                     true, false, true);
    if (m_weaponLootId != -1) UQSessionTotalsComponent::CountLootDropped(this);
}

// ---- turning into a zombie -------------------------------------------------------------------------

void AQPawnAI::FinishTurningIntoZombie()
{
    if (!HasAuthority()) return;
    // SetPooledWeapon() would also clear these leftovers, but it logs a warning for each. Clearing
    // them first keeps the normal change of weapon quiet.
    if (AQInventory* inventory = m_inventory)
    {
        m_inventory = nullptr;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_inventory, this);
        inventory->Destroy();
    }
    TryReleasePooledWeapon();
    UClass* zombieWeapon = m_zombieWeaponClass.Get();
    // By now the old weapon is gone, so a missing or unsuitable zombie class leaves the pawn with
    // no weapon from here.
    if (zombieWeapon && zombieWeapon->IsChildOf(AQWeapon::StaticClass())) SetPooledWeapon(m_zombieWeaponClass);
    else UE_LOG(LogQAI, Error, "TurnIntoZombie: No Zombie Weapon Class defined on pawn: %s", *GetName());
}

void AQPawnAI::BecomeZombie(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    // A pawn that is dead or already turned must not announce a death again through OnDied.
    if (m_wasTurnedIntoZombie || IsDead()) return;
    if (UQTrait_TurnToZombie* trait = Cast<UQTrait_TurnToZombie>(GetTraitByName(m_traitTurnToZombieName))) trait->StartTurnToZombie();
    const UDamageType* damageType = damageEvent.DamageTypeClass.Get() ? damageEvent.GetDamageTypeDefault() : nullptr;
    // Listeners hear of the change as a death. The instigator is null without a controller or when
    // its pawn is not an AQPawn, and the damage type is null when the event names no class, so
    // they must accept both.
    OnDied.Broadcast(damage, eventInstigator ? Cast<AQPawn>(eventInstigator->GetPawn()) : nullptr, damageType);
    StopFire(0);
}

// ---- buffs -----------------------------------------------------------------------------------------

void AQPawnAI::SetBuffState(EQUiZombieBuffStates buff, EQUiZombieBuffActiveStates activeState)
{
    if (!ensureMsgf(buff >= EQUiZombieBuffStates::LessDamage, "buffState>=EQUiZombieBuffStates::LessDamage")) return;
    if (!ensureMsgf(buff < EQUiZombieBuffStates::MAX, "buffState<EQUiZombieBuffStates::MAX")) return;
    const int32 index = static_cast<int32>(buff);
    // The enum range was checked above, but the array may hold fewer entries than the enum; such a
    // buff is ignored without a message.
    if (!m_buffStates.IsValidIndex(index)) return;
    m_buffStates[index] = activeState;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_buffStates, this);
}

EQUiZombieBuffActiveStates AQPawnAI::GetBuffState(EQUiZombieBuffStates buff) const
{
    const int32 index = static_cast<int32>(buff);
    // A buff without an entry reads as Inactive, so callers need no range check of their own.
    return m_buffStates.IsValidIndex(index) ? m_buffStates[index] : EQUiZombieBuffActiveStates::Inactive;
}
