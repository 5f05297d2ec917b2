// UQReplicatedActorComponent: gives an actor named properties and named events that reach the players
// through the game's own replication scheme instead of the engine's property replication. A
// property's value is a whole bag of typed variables (FQReplicatedActorData). While a property holds
// its default nothing about it is stored or sent; once it differs, the game-wide manager
// (UQReplicatedComponentManager) stores it on the server and copies it to the per-player managers of
// exactly the players whose clients have the actor's level visible. Events are one-shot messages, a
// name and optionally a bag, sent reliably or unreliably to the same players and raised on the server.
//
// The component is not replicated by the engine and never ticks: it holds the definitions and routes
// calls to the managers. Server and client must have the same definitions in the same order.
#pragma once

#include "Components/QReplicatedPropertyDefinition.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"
#include "RKGameModule.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnPropertyRepNotify, FName, propertyName);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FQOnReplicatedEvent, FName, eventName, const FQReplicatedActorData&, repData);

class UQReplicatedActorComponent : public UActorComponent
{
    DECLARE_CLASS(UQReplicatedActorComponent, UActorComponent)

public:
    explicit UQReplicatedActorComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- bags (script functions; they touch no component) ---------------------------------
    static void CreateRepActorData(FQReplicatedActorData& repData);
    // Each copies the first variable of its type with that name into value; a miss logs a Warning
    // naming the variable and gives the type's empty value.
    static void GetBoolVar(const FQReplicatedActorData& inData, FName name, bool& value);
    static void GetByteVar(const FQReplicatedActorData& inData, FName name, uint8& value);
    static void GetIntVar(const FQReplicatedActorData& inData, FName name, int32& value);
    static void GetFloatVar(const FQReplicatedActorData& inData, FName name, float& value);
    static void GetNameVar(const FQReplicatedActorData& inData, FName name, FName& value);
    static void GetStringVar(const FQReplicatedActorData& inData, FName name, FString& value);
    static void GetTextVar(const FQReplicatedActorData& inData, FName name, FText& value);
    static void GetVectorVar(const FQReplicatedActorData& inData, FName name, FVector& value);
    static void GetRotatorVar(const FQReplicatedActorData& inData, FName name, FRotator& value);
    static void GetTransformVar(const FQReplicatedActorData& inData, FName name, FTransform& value);
    static void GetHitResultVar(const FQReplicatedActorData& inData, FName name, FHitResult& value);
    // Null, silently, for a miss or an object that is gone.
    static AActor* GetActorVar(const FQReplicatedActorData& inData, FName name);
    static UObject* GetObjectVar(const FQReplicatedActorData& inData, FName name);
    // Each returns a copy of inData with the variable overwritten in place or appended.
    static FQReplicatedActorData SetBoolVar(const FQReplicatedActorData& inData, FName name, bool value);
    static FQReplicatedActorData SetByteVar(const FQReplicatedActorData& inData, FName name, uint8 value);
    static FQReplicatedActorData SetIntVar(const FQReplicatedActorData& inData, FName name, int32 value);
    static FQReplicatedActorData SetFloatVar(const FQReplicatedActorData& inData, FName name, float value);
    static FQReplicatedActorData SetNameVar(const FQReplicatedActorData& inData, FName name, FName value);
    static FQReplicatedActorData SetStringVar(const FQReplicatedActorData& inData, FName name, const FString& value);
    static FQReplicatedActorData SetTextVar(const FQReplicatedActorData& inData, FName name, const FText& value);
    static FQReplicatedActorData SetVectorVar(const FQReplicatedActorData& inData, FName name, FVector value);
    static FQReplicatedActorData SetRotatorVar(const FQReplicatedActorData& inData, FName name, FRotator value);
    static FQReplicatedActorData SetTransformVar(const FQReplicatedActorData& inData, FName name, const FTransform& value);
    static FQReplicatedActorData SetActorVar(const FQReplicatedActorData& inData, FName name, AActor* value);
    static FQReplicatedActorData SetObjectVar(const FQReplicatedActorData& inData, FName name, UObject* value);
    static FQReplicatedActorData SetHitResultVar(const FQReplicatedActorData& inData, FName name, const FHitResult& value);

    // ---- properties and events (script functions) -----------------------------------------
    // The property's current bag: the server's record, the local player's record on a client, or the
    // definition's default. The empty bag, with a Warning, for an unknown name.
    FQReplicatedActorData GetProperty(FName propertyName) const;
    // Server: stores, updates or drops the value against the default (the game-wide manager decides).
    void SetProperty(FName propertyName, const FQReplicatedActorData& repData);
    // Replaces this machine's default of the property; nothing is sent.
    void SetDefaultData(FName propertyName, const FQReplicatedActorData& repData);
    // Server: to every player that has the owner's level visible, and raised here.
    void SendEvent(FName eventName, bool reliable);
    void SendEventWithData(FName eventName, bool reliable, const FQReplicatedActorData& repData) const;

    // ---- for the managers ------------------------------------------------------------------
    const FQReplicatedPropertyDefinition* FindPropertyDefinition(FName propertyName) const;
    int32 FindPropertyIndex(FName propertyName) const;
    // Null for an index out of range.
    FQReplicatedPropertyDefinition* GetPropertyDefinition(int32 propertyIndex);
    const FQReplicatedPropertyDefinition* GetPropertyDefinition(int32 propertyIndex) const;
    // False, nothing changed, for an index out of range.
    bool SetDataIndex(int32 propertyIndex, int32 dataIndex);
    // Raises OnPropertyRepNotify for a property that asks for it; nothing for a bad index.
    void NotifyPropertyChanged(int32 propertyIndex);
    int32 GetNumPropertyDefinitions() const { return m_propertyDefinitions.Num(); }

    // ---- engine ----------------------------------------------------------------------------
    void InitializeComponent() override;

    FQOnPropertyRepNotify OnPropertyRepNotify;
    FQOnReplicatedEvent OnReplicatedEvent;
    TArray<FQReplicatedPropertyDefinition> m_propertyDefinitions;  // category "Game"; fixed length and order

protected:
    void OnUnregister() override;

private:
    bool OwnerHasAuthority() const;
    // Counted once per initialisation, so unregistering without one does not miscount.
    bool m_isCounted = false;
};
