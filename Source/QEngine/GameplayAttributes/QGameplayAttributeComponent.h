// UQGameplayAttributeComponent: an actor's gameplay attributes and the modifiers applied to them.
// Code asks for an attribute by name ("PawnDamageBonus", "ShootingWeaponRefireInterval") in the
// context of an event and gets the modifiers that hold in that context folded into a value:
//     value := (value + absolute) x (1 + primary / 100) x (1 + secondary / 100)
// Feats, traits, items and cheats add modifiers on the server from construction text ("AM(...)");
// the modifiers reach clients through a fast array, where they are parsed again, so that a client
// with gameplay authority over a weapon asks the same questions and gets the same answers.
#pragma once

#include "Core/Containers/FlatMap.h"
#include "Engine/ActorComponent.h"
#include "GameplayAttributes/QGameplayAttributeModifier.h"
#include "Net/FastArraySerializer.h"

class QGameplayContextInformation;
class UQGameplayAttributeComponent;
struct FQS_GameplayAttributeModifierList;

DECLARE_LOG_CATEGORY_EXTERN(LogQGameplayAttribute, Log, All);

// One registered attribute: the neutral value stands for the absolute part while no absolute
// modifier applies.
struct FQGameplayAttribute
{
    FName m_name;
    float m_neutralValue = 0.0f;
};

// One modifier as it travels to clients: its text and its changing state.
struct FQS_GameplayAttributeModifierRepItem : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQS_GameplayAttributeModifierRepItem, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);
    void PostReplicatedAdd(const FQS_GameplayAttributeModifierList& list);
    void PostReplicatedChange(const FQS_GameplayAttributeModifierList& list);
    void PreReplicatedRemove(const FQS_GameplayAttributeModifierList& list);

    int32 m_uniqueID = INDEX_NONE;
    FString m_constructionString;
    FName m_nameReferenceKey;
    int32 m_debugDisplayFlag = 0;
    int32 m_stackCount = 1;
    bool m_isActive = true;
};

struct FQS_GameplayAttributeModifierList : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQS_GameplayAttributeModifierList, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQS_GameplayAttributeModifierRepItem>(m_items, parms, *this);
    }

    TArray<FQS_GameplayAttributeModifierRepItem> m_items;
    UQGameplayAttributeComponent* m_owner = nullptr;  // the component that holds the list; not replicated
};

class UQGameplayAttributeComponent : public UActorComponent
{
    DECLARE_CLASS(UQGameplayAttributeComponent, UActorComponent)

public:
    explicit UQGameplayAttributeComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // ---- attributes ------------------------------------------------------------------------
    // Registers the attribute with its neutral value; an attribute already registered is returned
    // unchanged. Null only for the name none (refused with a warning).
    const FQGameplayAttribute* AddAttribute(FName attributeName, float neutralValue);
    const FQGameplayAttribute* FindAttribute(FName attributeName) const;
    const TArray<FQGameplayAttribute>& GetAttributes() const { return m_attributes; }
    // The modifiers in the list that name the attribute, whatever their state; 0 for an unregistered one.
    int32 GetModifierCount(FName attributeName) const;

    // ---- queries (server and clients) -------------------------------------------------------
    // context [opt]: null lets only unconditioned modifiers apply.
    // False, outputs untouched, when the attribute is not registered. Otherwise the sums of the
    // modifiers that apply: absolute (the neutral value when none applied), primary percent, and
    // secondary percent (100 x the product of the secondary factors, minus 100); true.
    bool QueryAttributeForModifierValues(FName attributeName, const QGameplayContextInformation* context, float& outAbsolute,
                                         float& outPrimaryPercent, float& outSecondaryPercent) const;
    // The attribute's value in the context: the formula applied to 0. False, output untouched, when
    // the attribute is not registered.
    bool QueryAttributeForValue(FName attributeName, const QGameplayContextInformation* context, float& outValue) const;
    // Applies the formula to inOutValue when at least one modifier applies in the context. False,
    // value unchanged, when none applies or the attribute is not registered.
    bool AdjustValueByAttributeQuery(FName attributeName, const QGameplayContextInformation* context, float& inOutValue) const;

    // ---- modifiers (server only: elsewhere they log and do nothing) ---------------------------
    // Parses the AM(...) text and adds the modifier under the key; returns its unique id, or -1 when
    // the text is refused or not on the server.
    int32 AddAttributeModifier(const FString& constructionString, FName nameReferenceKey);
    // The same with the adder's debug-display flag stored in the modifier and no key.
    int32 AddAttributeModifier(const FString& constructionString, int32 debugDisplayFlag);
    // Removes every modifier added under the key; returns how many.
    int32 RemoveAttributeModifier(FName nameReferenceKey);
    // Each false for an unknown id (and off the server).
    bool RemoveAttributeModifierByUniqueID(int32 uniqueID);
    bool ActivateModifierByUniqueID(int32 uniqueID);
    bool DeactivateModifierByUniqueID(int32 uniqueID);
    // Stack counts below 0 are refused.
    bool SetModifierStackCountByUniqueID(int32 uniqueID, int32 stackCount);

    bool HasModifierByUniqueID(int32 uniqueID) const { return FindModifierByUniqueID(uniqueID) != nullptr; }
    const QGameplayAttributeModifier* FindModifierByUniqueID(int32 uniqueID) const;
    const TArray<QGameplayAttributeModifier>& GetModifiers() const { return m_modifiers; }

    // ---- debug text ------------------------------------------------------------------------
    // "name = value" per attribute, in registration order, one per line, evaluated for the context.
    FString GetAttributeValuesDebugString(const QGameplayContextInformation* context) const;
    // The active modifiers of every attribute that has modifiers; empty when none has.
    FString GetAttributesDebugString() const;

    // ---- client side of the replicated list --------------------------------------------------
    void OnModifierReplicatedAdd(const FQS_GameplayAttributeModifierRepItem& item);
    void OnModifierReplicatedChange(const FQS_GameplayAttributeModifierRepItem& item);
    void OnModifierReplicatedRemove(const FQS_GameplayAttributeModifierRepItem& item);

private:
    bool CheckServer(const char* function, const FString& detail) const;
    // QueryAttributeForModifierValues, also telling whether any modifier applied.
    bool SumModifierValues(FName attributeName, const QGameplayContextInformation* context, float& outAbsolute, float& outPrimaryPercent,
                           float& outSecondaryPercent, bool& outAnyApplied) const;
    int32 AddParsedModifier(QGameplayAttributeModifier&& modifier);
    QGameplayAttributeModifier* FindMutableModifier(int32 uniqueID);
    FQS_GameplayAttributeModifierRepItem* FindRepItem(int32 uniqueID);
    void SyncRepItem(const QGameplayAttributeModifier& modifier);
    void RemoveModifierAt(int32 index);
    // What a query needs of one registered attribute.
    struct FAttributeSlot
    {
        float m_neutralValue = 0.0f;
        // the modifiers in m_modifiers that name it, whatever their state: most attributes have none,
        // and their queries then skip the walk over every modifier
        int32 m_modifierCount = 0;
    };
    const FAttributeSlot* FindSlot(FName attributeName) const;
    // Keeps the named attribute's modifier count in step with the list; nothing for an unregistered name.
    void CountModifierOf(FName attributeName, int32 delta);

    TArray<FQGameplayAttribute> m_attributes;              // registration order
    // the same attributes by name, flat: a query reads a line or two instead of walking a weapon's
    // dozens of attributes
    TFlatMap<FName, FAttributeSlot> m_attributeSlots;
    TArray<QGameplayAttributeModifier> m_modifiers;        // parsed, in adding order
    FQS_GameplayAttributeModifierList m_replicatedModifiers;  // the server's list, mirrored on clients
    int32 m_nextUniqueID = 0;
};

// Several components answering one question together (a weapon and the pawn holding it).
struct FQGameplayAttributeComponentList
{
    // Asks every component (null entries skipped) in order; the parts of those that know the
    // attribute are summed and value := (1 + sum primary / 100) x (value + sum absolute) x
    // (1 + sum secondary / 100). False, value unchanged, when none knows it. Logs the outcome at
    // Verbose while the attribute query log is on.
    static bool QueryAttributeForValue(const TArray<UQGameplayAttributeComponent*>& components, FName attributeName,
                                       const QGameplayContextInformation* context, float& inOutValue);

    // The process-wide switch of the attribute query log (off by default): every query is logged
    // ("-ALL" of ToggleAttributeQueryLog).
    static bool IsQueryLogEnabled();
    static void SetQueryLogEnabled(bool enabled);
    // The rest of the query log's filter, process-wide and reset for tests: logging at all ("-ANY",
    // on by default), the lines to the in-game console too ("-LOGTOCONSOLE", on), and the selected
    // attribute names (none at first), compared ignoring case.
    static bool IsQueryLoggingOn();
    static void SetQueryLoggingOn(bool on);
    static bool IsQueryLogToConsole();
    static void SetQueryLogToConsole(bool on);
    static TArray<FName> GetQueryLogSelection();
    // Adds the name to the selection or takes it out; true when it is selected now. A selection
    // full at MaxQueryLogSelection names takes no more (false).
    static bool ToggleQueryLogSelection(FName attributeName);
    static constexpr int32 MaxQueryLogSelection = 256;
    // Whether a query of the attribute is logged: logging on, and everything or the name selected.
    static bool ShouldLogQuery(FName attributeName);
};
