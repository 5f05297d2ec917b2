/*
 * Gives an actor named, replicated properties, each holding a bag of typed variables, and named
 * events. The static helpers read and build bags without touching any component; SetProperty and
 * the event calls hand their data to the game-wide manager, which does the storing and sending.
 * GetProperty asks that manager, or failing it the local player's own manager, and falls back on
 * the definition's default value. On a client the received records write their positions into the
 * definitions through SetDataIndex, and NotifyPropertyChanged then tells the listeners.
 */
#include "Components/QReplicatedActorComponent.h"

#include "Components/QPlayerReplicatedComponentManager.h"
#include "Components/QReplicatedComponentManager.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_CLASS(UQReplicatedActorComponent, "/Script/RKGame", CLASS_None)

UQReplicatedActorComponent::UQReplicatedActorComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = false;
    // Without this flag the engine does not call InitializeComponent, and both the count and the
    // client's relinking below would be skipped.
    bWantsInitializeComponent = true;
}

void UQReplicatedActorComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_propertyDefinitions", &UQReplicatedActorComponent::m_propertyDefinitions, CPF_Edit | CPF_BlueprintReadOnly);
    c.Function("GetProperty", &UQReplicatedActorComponent::GetProperty);
    c.Function("SetProperty", &UQReplicatedActorComponent::SetProperty);
    c.Function("SetDefaultData", &UQReplicatedActorComponent::SetDefaultData);
    c.Function("SendEvent", &UQReplicatedActorComponent::SendEvent);
    c.Function("SendEventWithData", &UQReplicatedActorComponent::SendEventWithData);
}

// ---------------------------------------------------------------------------------------------
// bags

namespace
{
// The output is written on both paths, so a caller never keeps a stale value: a variable that is
// not in the bag costs a warning and gives the type's default-constructed value, for example 0 for
// an int. A caller that has to tell a missing variable from a stored 0 can't do so from the
// result.
template <typename TRecord>
void ReadVar(const FQReplicatedActorData& inData, FName name, typename TRecord::ValueType& value, const char* typeName)
{
    if (const TRecord* var = inData.FindVar<TRecord>(name))
    {
        value = var->m_value;
        return;
    }
    UE_LOG(LogQReplicationManager, Warning, "UQReplicatedActorComponent: Unknown %s variable \"%s\" in property.", typeName, *name.ToString());
    value = typename TRecord::ValueType();
}

// Works on a copy, so inData stays as it was and the change exists only in the returned bag. To
// fill several variables, feed each result into the next call: SetIntVar on an empty bag, then
// SetBoolVar on what it returned, yields one bag with both. Dropping a result loses that write.
template <typename TRecord, typename TValue>
FQReplicatedActorData WriteVar(const FQReplicatedActorData& inData, FName name, const TValue& value)
{
    FQReplicatedActorData result = inData;
    result.SetVar<TRecord>(name, value);
    return result;
}
}

// Whatever the bag held before is dropped, so a reused bag starts empty.
void UQReplicatedActorComponent::CreateRepActorData(FQReplicatedActorData& repData) { repData = FQReplicatedActorData(); }

void UQReplicatedActorComponent::GetBoolVar(const FQReplicatedActorData& inData, FName name, bool& value)
{
    ReadVar<FQBoolDataVar>(inData, name, value, "bool");
}
void UQReplicatedActorComponent::GetByteVar(const FQReplicatedActorData& inData, FName name, uint8& value)
{
    ReadVar<FQByteDataVar>(inData, name, value, "byte");
}
void UQReplicatedActorComponent::GetIntVar(const FQReplicatedActorData& inData, FName name, int32& value)
{
    ReadVar<FQIntDataVar>(inData, name, value, "int");
}
void UQReplicatedActorComponent::GetFloatVar(const FQReplicatedActorData& inData, FName name, float& value)
{
    ReadVar<FQFloatDataVar>(inData, name, value, "float");
}
void UQReplicatedActorComponent::GetNameVar(const FQReplicatedActorData& inData, FName name, FName& value)
{
    ReadVar<FQNameDataVar>(inData, name, value, "name");
}
void UQReplicatedActorComponent::GetStringVar(const FQReplicatedActorData& inData, FName name, FString& value)
{
    ReadVar<FQStringDataVar>(inData, name, value, "string");
}
void UQReplicatedActorComponent::GetTextVar(const FQReplicatedActorData& inData, FName name, FText& value)
{
    ReadVar<FQTextDataVar>(inData, name, value, "text");
}
void UQReplicatedActorComponent::GetVectorVar(const FQReplicatedActorData& inData, FName name, FVector& value)
{
    ReadVar<FQVectorDataVar>(inData, name, value, "vector");
}
void UQReplicatedActorComponent::GetRotatorVar(const FQReplicatedActorData& inData, FName name, FRotator& value)
{
    ReadVar<FQRotatorDataVar>(inData, name, value, "rotator");
}
void UQReplicatedActorComponent::GetTransformVar(const FQReplicatedActorData& inData, FName name, FTransform& value)
{
    ReadVar<FQTransformDataVar>(inData, name, value, "transform");
}
void UQReplicatedActorComponent::GetHitResultVar(const FQReplicatedActorData& inData, FName name, FHitResult& value)
{
    ReadVar<FQHitResultDataVar>(inData, name, value, "hit result");
}

// Unlike the getters above this one logs nothing. Null stands for three cases alike: no such
// variable, a variable set to null, and an actor that has been destroyed since, because the bag
// refers to it weakly.
AActor* UQReplicatedActorComponent::GetActorVar(const FQReplicatedActorData& inData, FName name)
{
    const FQActorDataVar* var = inData.FindVar<FQActorDataVar>(name);
    return var ? var->m_value.Get() : nullptr;
}

// Null has the same meanings as for GetActorVar.
UObject* UQReplicatedActorComponent::GetObjectVar(const FQReplicatedActorData& inData, FName name)
{
    const FQObjectDataVar* var = inData.FindVar<FQObjectDataVar>(name);
    return var ? var->m_value.Get() : nullptr;
}

FQReplicatedActorData UQReplicatedActorComponent::SetBoolVar(const FQReplicatedActorData& inData, FName name, bool value)
{
    return WriteVar<FQBoolDataVar>(inData, name, value);
}
FQReplicatedActorData UQReplicatedActorComponent::SetByteVar(const FQReplicatedActorData& inData, FName name, uint8 value)
{
    return WriteVar<FQByteDataVar>(inData, name, value);
}
FQReplicatedActorData UQReplicatedActorComponent::SetIntVar(const FQReplicatedActorData& inData, FName name, int32 value)
{
    return WriteVar<FQIntDataVar>(inData, name, value);
}
FQReplicatedActorData UQReplicatedActorComponent::SetFloatVar(const FQReplicatedActorData& inData, FName name, float value)
{
    return WriteVar<FQFloatDataVar>(inData, name, value);
}
FQReplicatedActorData UQReplicatedActorComponent::SetNameVar(const FQReplicatedActorData& inData, FName name, FName value)
{
    return WriteVar<FQNameDataVar>(inData, name, value);
}
FQReplicatedActorData UQReplicatedActorComponent::SetStringVar(const FQReplicatedActorData& inData, FName name, const FString& value)
{
    return WriteVar<FQStringDataVar>(inData, name, value);
}
FQReplicatedActorData UQReplicatedActorComponent::SetTextVar(const FQReplicatedActorData& inData, FName name, const FText& value)
{
    return WriteVar<FQTextDataVar>(inData, name, value);
}
FQReplicatedActorData UQReplicatedActorComponent::SetVectorVar(const FQReplicatedActorData& inData, FName name, FVector value)
{
    return WriteVar<FQVectorDataVar>(inData, name, value);
}
FQReplicatedActorData UQReplicatedActorComponent::SetRotatorVar(const FQReplicatedActorData& inData, FName name, FRotator value)
{
    return WriteVar<FQRotatorDataVar>(inData, name, value);
}
FQReplicatedActorData UQReplicatedActorComponent::SetTransformVar(const FQReplicatedActorData& inData, FName name, const FTransform& value)
{
    return WriteVar<FQTransformDataVar>(inData, name, value);
}
FQReplicatedActorData UQReplicatedActorComponent::SetActorVar(const FQReplicatedActorData& inData, FName name, AActor* value)
{
    // The weak pointer means that a bag, and any record holding it, does not keep the actor alive.
    return WriteVar<FQActorDataVar>(inData, name, TWeakObjectPtr<AActor>(value));
}
FQReplicatedActorData UQReplicatedActorComponent::SetObjectVar(const FQReplicatedActorData& inData, FName name, UObject* value)
{
    return WriteVar<FQObjectDataVar>(inData, name, TWeakObjectPtr<UObject>(value));
}
FQReplicatedActorData UQReplicatedActorComponent::SetHitResultVar(const FQReplicatedActorData& inData, FName name, const FHitResult& value)
{
    return WriteVar<FQHitResultDataVar>(inData, name, value);
}

// ---------------------------------------------------------------------------------------------
// properties and events

FQReplicatedActorData UQReplicatedActorComponent::GetProperty(FName propertyName) const
{
    // The result is a copy of the whole bag, so changing it has no effect on the property until it
    // is passed to SetProperty. An unknown name gives an empty bag, not a default value.
    const FQReplicatedPropertyDefinition* definition = FindPropertyDefinition(propertyName);
    if (!definition)
    {
        UE_LOG(LogQReplicationManager, Warning, "Component failed to construct replicated actor data");
        return FQReplicatedActorData();
    }
    if (UQReplicatedComponentManager* manager = UQReplicatedComponentManager::GetInstance(GetWorld()))
    {
        // No data means that the manager has no value for this property, so the definition's
        // default stands in for it.
        const FQReplicatedActorData* data = manager->GetData(this, definition);
        return data ? *data : definition->m_defaultValue;
    }
    // no game state of ours: read the local player's records directly
    UWorld* world = GetWorld();
    // Without a world the loop runs over an empty array and the default is returned.
    for (APlayerController* player : world ? world->GetPlayerControllers() : TArray<APlayerController*>())
    {
        // Controllers that are not local are passed over. The first local one decides: each path
        // after this line returns or leaves the loop, so a second local player's records are not
        // consulted.
        if (!player || !player->IsLocalController()) continue;
        const AQPlayerController* qPlayer = Cast<AQPlayerController>(player);
        if (!qPlayer) break;
        check(qPlayer->m_playerRepManagerComp);
        // the player's manager checks that the record is this component's
        if (const FQReplicatedActorData* data = qPlayer->m_playerRepManagerComp->GetData(this, definition)) return *data;
        break;
    }
    // Reached when there is no local player of the expected class or its manager has no record for
    // this property.
    return definition->m_defaultValue;
}

void UQReplicatedActorComponent::SetProperty(FName propertyName, const FQReplicatedActorData& repData)
{
    // The bag is passed on as given. To change one variable, start from GetProperty's bag and run
    // it through a Set...Var helper, so that the other variables are still in it. Without a
    // manager the call does nothing and logs nothing.
    if (UQReplicatedComponentManager* manager = UQReplicatedComponentManager::GetInstance(GetWorld()))
    {
        manager->SetProperty(this, propertyName, repData);
    }
}

// Changes this machine's definition only: nothing is sent, no listener is notified and existing
// records stay as they are. The new default shows in GetProperty only while the property has no
// record. If two definitions share a name, the first one takes it, the same one that
// FindPropertyIndex finds.
void UQReplicatedActorComponent::SetDefaultData(FName propertyName, const FQReplicatedActorData& repData)
{
    for (FQReplicatedPropertyDefinition& definition : m_propertyDefinitions)
    {
        if (definition.m_propertyName == propertyName)
        {
            definition.m_defaultValue = repData;
            return;
        }
    }
    UE_LOG(LogQReplicationManager, Warning, "Failed to set default data for unknown property \"%s\"", *propertyName.ToString());
}

void UQReplicatedActorComponent::SendEvent(FName eventName, bool reliable)
{
    // Events go out from the authoritative side only; elsewhere the call is logged and dropped. A
    // missing manager drops the event too, but silently.
    if (!OwnerHasAuthority())
    {
        UE_LOG(LogQReplicationManager, Warning, "UQReplicatedActorComponent: Client without authority attempted to send event, ignoring.");
        return;
    }
    UQReplicatedComponentManager* manager = UQReplicatedComponentManager::GetInstance(GetWorld());
    if (!manager) return;
    if (reliable) manager->SendReliableEvent(GetOwner(), eventName);
    else manager->SendUnreliableEvent(GetOwner(), eventName);
}

void UQReplicatedActorComponent::SendEventWithData(FName eventName, bool reliable, const FQReplicatedActorData& repData) const
{
    // The same conditions as in SendEvent hold here; the only difference is the bag that travels
    // with the event.
    if (!OwnerHasAuthority())
    {
        UE_LOG(LogQReplicationManager, Warning, "UQReplicatedActorComponent: Client without authority attempted to send event with data, ignoring.");
        return;
    }
    UQReplicatedComponentManager* manager = UQReplicatedComponentManager::GetInstance(GetWorld());
    if (!manager) return;
    if (reliable) manager->SendReliableDataEvent(GetOwner(), eventName, repData);
    else manager->SendUnreliableDataEvent(GetOwner(), eventName, repData);
}

// ---------------------------------------------------------------------------------------------
// for the managers

const FQReplicatedPropertyDefinition* UQReplicatedActorComponent::FindPropertyDefinition(FName propertyName) const
{
    // The pointer leads into m_propertyDefinitions, so it must not be kept across a change of that
    // array's size.
    const int32 index = FindPropertyIndex(propertyName);
    return index == INDEX_NONE ? nullptr : &m_propertyDefinitions[index];
}

// The index found here is what a record carries as m_propertyDefIndex in place of the name. Server
// and client must therefore hold the definitions in the same order, or a record would be linked to
// another property. With duplicate names the first wins.
int32 UQReplicatedActorComponent::FindPropertyIndex(FName propertyName) const
{
    for (int32 i = 0; i < m_propertyDefinitions.Num(); ++i)
    {
        if (m_propertyDefinitions[i].m_propertyName == propertyName) return i;
    }
    return INDEX_NONE;
}

// The index may come from a received record, so one out of range gives null instead of reading
// outside the array.
FQReplicatedPropertyDefinition* UQReplicatedActorComponent::GetPropertyDefinition(int32 propertyIndex)
{
    return m_propertyDefinitions.IsValidIndex(propertyIndex) ? &m_propertyDefinitions[propertyIndex] : nullptr;
}

const FQReplicatedPropertyDefinition* UQReplicatedActorComponent::GetPropertyDefinition(int32 propertyIndex) const
{
    return m_propertyDefinitions.IsValidIndex(propertyIndex) ? &m_propertyDefinitions[propertyIndex] : nullptr;
}

// The data index is the position of the property's record in the local player's array, or
// INDEX_NONE for none. When a removal moves the record of property 2 from position 6 to 5, the
// array calls SetDataIndex(2, 5). An unknown property index changes nothing and returns false.
bool UQReplicatedActorComponent::SetDataIndex(int32 propertyIndex, int32 dataIndex)
{
    FQReplicatedPropertyDefinition* definition = GetPropertyDefinition(propertyIndex);
    if (!definition) return false;
    definition->m_dataIndex = dataIndex;
    return true;
}

// Listeners get the name alone and read the value themselves, so the data index has to be up to
// date before this is called. A property without m_hasRepNotify changes silently.
void UQReplicatedActorComponent::NotifyPropertyChanged(int32 propertyIndex)
{
    const FQReplicatedPropertyDefinition* definition = GetPropertyDefinition(propertyIndex);
    if (definition && definition->m_hasRepNotify) OnPropertyRepNotify.Broadcast(definition->m_propertyName);
}

// ---------------------------------------------------------------------------------------------
// engine

void UQReplicatedActorComponent::InitializeComponent()
{
    // The flag pairs each increment with one decrement: a repeated initialization does not count
    // twice, and unregistering a component that was never initialized does not lower the count.
    if (!m_isCounted)
    {
        INC_DWORD_STAT(STAT_QRepManager_CompNum);
        m_isCounted = true;
    }
    Super::InitializeComponent();
    // Records can reach a client before this component is there; linking then finds no component
    // and skips them. Asking the manager now gives those records a second chance. The
    // authoritative side has no received records to link.
    if (OwnerHasAuthority()) return;
    if (UQReplicatedComponentManager* manager = UQReplicatedComponentManager::GetInstance(GetWorld())) manager->RelinkComponent(this);
}

void UQReplicatedActorComponent::OnUnregister()
{
    if (m_isCounted)
    {
        DEC_DWORD_STAT(STAT_QRepManager_CompNum);
        m_isCounted = false;
    }
    // Done while the component is still registered, ahead of the base class. A client clears
    // nothing here: its records leave when the server's removal arrives.
    if (OwnerHasAuthority())
    {
        if (UQReplicatedComponentManager* manager = UQReplicatedComponentManager::GetInstance(GetWorld())) manager->ClearAllData(this);
    }
    Super::OnUnregister();
}

// A component without an owner counts as having no authority, so it sends no events and takes the
// client's path in InitializeComponent.
bool UQReplicatedActorComponent::OwnerHasAuthority() const
{
    const AActor* owner = GetOwner();
    return owner && owner->HasAuthority();
}
