/*
 * Holds an actor's attributes and the modifiers on them, and works out what a value becomes once
 * the applying modifiers are counted in. The server parses construction strings into m_modifiers
 * and mirrors each modifier into a replicated item; on clients the item callbacks rebuild
 * m_modifiers from those strings, so both sides answer queries with the same code. A slot per
 * attribute counts its modifiers, and code that adds or removes one must adjust that count,
 * because queries stop scanning by it. Component lists sum the answers of several components
 * before applying the formula once.
 */
#include "GameplayAttributes/QGameplayAttributeComponent.h"

#include "Core/Math/UnrealMathUtility.h"

#include "Engine/Actor.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Net/NetTestHooks.h"
#include "Net/PushModel.h"
#include "Net/UnrealNetwork.h"

#include <atomic>
#include <mutex>
#include <cmath>

DEFINE_LOG_CATEGORY(LogQGameplayAttribute);

IMPLEMENT_CLASS(UQGameplayAttributeComponent, "/Script/QEngine", CLASS_None)
// its modifier list is marked where it changes, and nothing else replicates
DECLARE_COMPONENT_REPLICATED_BY_MARKS_ONLY(UQGameplayAttributeComponent);
IMPLEMENT_STRUCT(FQS_GameplayAttributeModifierRepItem, "/Script/QEngine")
IMPLEMENT_STRUCT(FQS_GameplayAttributeModifierList, "/Script/QEngine")

namespace
{
// Beyond this many stacks a modifier is a runaway loop, not a build.
constexpr int32 MaxStackCount = 10000;

// When set, queries of all attributes are logged whatever the selection holds, though
// GAttributeQueryLoggingOn set to false still silences them.
std::atomic<bool> GAttributeQueryLogEnabled{false};
std::atomic<bool> GAttributeQueryLoggingOn{true};
std::atomic<bool> GAttributeQueryLogToConsole{true};
// queries may run off the game thread; the console changes the selection rarely
std::mutex GAttributeQuerySelectionMutex;
TArray<FName> GAttributeQuerySelection;
// written under the mutex: a query with nothing selected takes no lock
std::atomic<bool> GAttributeQuerySelectionEmpty{true};

// the switches are process-wide debug state: tests start with the defaults
const bool GQueryLogResetRegistered = [] {
    UE::Net::AddResetForTestsHook([] {
        GAttributeQueryLogEnabled.store(false);
        GAttributeQueryLoggingOn.store(true);
        GAttributeQueryLogToConsole.store(true);
        // The array and its emptiness flag change under the same lock, so a concurrent toggle
        // cannot leave them disagreeing.
        std::lock_guard<std::mutex> lock(GAttributeQuerySelectionMutex);
        GAttributeQuerySelection.Empty();
        GAttributeQuerySelectionEmpty.store(true);
    });
    return true;
}();

FString GetOwnerNameSafe(const UActorComponent* component)
{
    const AActor* owner = component->GetOwner();
    return owner ? owner->GetName() : FString("None");
}
}

// ---- replicated list ------------------------------------------------------------------------

void FQS_GameplayAttributeModifierRepItem::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_uniqueID", &FQS_GameplayAttributeModifierRepItem::m_uniqueID);
    c.Property("m_constructionString", &FQS_GameplayAttributeModifierRepItem::m_constructionString);
    c.Property("m_nameReferenceKey", &FQS_GameplayAttributeModifierRepItem::m_nameReferenceKey);
    c.Property("m_debugDisplayFlag", &FQS_GameplayAttributeModifierRepItem::m_debugDisplayFlag);
    c.Property("m_stackCount", &FQS_GameplayAttributeModifierRepItem::m_stackCount);
    c.Property("m_isActive", &FQS_GameplayAttributeModifierRepItem::m_isActive);
}

void FQS_GameplayAttributeModifierRepItem::PostReplicatedAdd(const FQS_GameplayAttributeModifierList& list)
{
    // A list without an owner has no component whose modifiers could be updated, so the callback
    // does nothing.
    if (list.m_owner) list.m_owner->OnModifierReplicatedAdd(*this);
}

void FQS_GameplayAttributeModifierRepItem::PostReplicatedChange(const FQS_GameplayAttributeModifierList& list)
{
    if (list.m_owner) list.m_owner->OnModifierReplicatedChange(*this);
}

void FQS_GameplayAttributeModifierRepItem::PreReplicatedRemove(const FQS_GameplayAttributeModifierList& list)
{
    // Runs before the item leaves the list, while its id can still be read to find the matching
    // modifier.
    if (list.m_owner) list.m_owner->OnModifierReplicatedRemove(*this);
}

void FQS_GameplayAttributeModifierList::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_items", &FQS_GameplayAttributeModifierList::m_items);
}

// ---- component ------------------------------------------------------------------------------

UQGameplayAttributeComponent::UQGameplayAttributeComponent(const FObjectInitializer& init) : Super(init)
{
    SetIsReplicated(true);
    // The item callbacks reach the component through this pointer alone; without it replicated
    // modifiers would never arrive in m_modifiers.
    m_replicatedModifiers.m_owner = this;
}

void UQGameplayAttributeComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_replicatedModifiers", &UQGameplayAttributeComponent::m_replicatedModifiers, CPF_Transient);
}

void UQGameplayAttributeComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // marked wherever its items change (AddParsedModifier, RemoveModifierAt, SyncRepItem): modifiers
    // change seldom, and an unmarked list costs its replication nothing
    FDoRepLifetimeParams marked;
    marked.bIsPushBased = true;
    DOREPLIFETIME_WITH_PARAMS(UQGameplayAttributeComponent, m_replicatedModifiers, marked);
}

// ---- attributes -----------------------------------------------------------------------------

const FQGameplayAttribute* UQGameplayAttributeComponent::AddAttribute(FName attributeName, float neutralValue)
{
    if (attributeName.IsNone())
    {
        UE_LOG(LogQGameplayAttribute, Warning, "UQGameplayAttributeComponent::AddAttribute: no attribute name on %s", *GetOwnerNameSafe(this));
        return nullptr;
    }
    // Registering a name a second time returns the first entry and ignores the new neutral value.
    if (const FQGameplayAttribute* existing = FindAttribute(attributeName))
    {
        return existing;
    }
    FQGameplayAttribute& attribute = m_attributes.Emplace_GetRef();
    attribute.m_name = attributeName;
    attribute.m_neutralValue = neutralValue;
    // The slot repeats the neutral value so that a query needs just the map lookup and no search
    // of m_attributes.
    FAttributeSlot slot;
    slot.m_neutralValue = neutralValue;
    // modifiers may arrive before the attribute they name is registered
    for (const QGameplayAttributeModifier& modifier : m_modifiers)
    {
        if (modifier.m_attributeName == attributeName)
        {
            ++slot.m_modifierCount;
        }
    }
    m_attributeSlots.Add(attributeName, slot);
    return &attribute;
}

const UQGameplayAttributeComponent::FAttributeSlot* UQGameplayAttributeComponent::FindSlot(FName attributeName) const
{
    return attributeName.IsNone() ? nullptr : m_attributeSlots.Find(attributeName);
}

const FQGameplayAttribute* UQGameplayAttributeComponent::FindAttribute(FName attributeName) const
{
    return m_attributes.FindByPredicate([&](const FQGameplayAttribute& attribute) { return attribute.m_name == attributeName; });
}

// Counts the held modifiers of the attribute, including inactive ones and those at zero stacks. An
// unregistered attribute gives 0 even if modifiers naming it are held.
int32 UQGameplayAttributeComponent::GetModifierCount(FName attributeName) const
{
    const FAttributeSlot* slot = FindSlot(attributeName);
    return slot ? slot->m_modifierCount : 0;
}

// Goes with each change to m_modifiers: +1 for a modifier added, -1 for one removed. A name
// without a slot is ignored here, since AddAttribute counts the modifiers already held when that
// attribute is registered.
void UQGameplayAttributeComponent::CountModifierOf(FName attributeName, int32 delta)
{
    if (FAttributeSlot* slot = attributeName.IsNone() ? nullptr : m_attributeSlots.Find(attributeName))
    {
        slot->m_modifierCount += delta;
        check(slot->m_modifierCount >= 0);
    }
}

// ---- queries --------------------------------------------------------------------------------

bool UQGameplayAttributeComponent::QueryAttributeForModifierValues(FName attributeName, const QGameplayContextInformation* context,
                                                                   float& outAbsolute, float& outPrimaryPercent, float& outSecondaryPercent) const
{
    // Dropped on return: this form answers true with the neutral value and zero percentages when
    // the attribute exists but nothing applies.
    bool anyApplied = false;
    return SumModifierValues(attributeName, context, outAbsolute, outPrimaryPercent, outSecondaryPercent, anyApplied);
}

bool UQGameplayAttributeComponent::SumModifierValues(FName attributeName, const QGameplayContextInformation* context, float& outAbsolute,
                                                     float& outPrimaryPercent, float& outSecondaryPercent, bool& outAnyApplied) const
{
    // An unregistered attribute returns false and leaves the out parameters untouched.
    const FAttributeSlot* attribute = FindSlot(attributeName);
    if (!attribute)
    {
        return false;
    }
    float absolute = 0.0f;
    float primary = 0.0f;
    // Starts at 100 so that secondary modifiers can compound by multiplication; taking 100 off
    // after the loop leaves the net change. Two modifiers of 10 and 20 percent give 100 * 1.1 *
    // 1.2 = 132, so 32 is returned.
    float secondary = 100.0f;
    bool anyAbsolute = false;
    bool anyApplied = false;
    // Modifiers of this attribute still to be met. The scan ends after the last of them instead of
    // at the end of the list, so a slot count that is too low would silently leave modifiers out
    // of the result.
    int32 unseen = attribute->m_modifierCount;
    for (int32 i = 0; unseen > 0 && i < m_modifiers.Num(); ++i)
    {
        const QGameplayAttributeModifier& modifier = m_modifiers[i];
        if (modifier.m_attributeName != attributeName)
        {
            continue;
        }
        --unseen;
        // A modifier at zero stacks stays in the list but must not reach anyApplied, or it would
        // let the neutral value into the result of AdjustValueByAttributeQuery.
        if (modifier.m_stackCount <= 0 || !modifier.AppliesInContext(context))
        {
            continue;
        }
        anyApplied = true;
        switch (modifier.m_type)
        {
        case EQGameplayAttributeModifierType::Absolute:
            absolute += modifier.GetStackedValue();
            anyAbsolute = true;
            break;
        case EQGameplayAttributeModifierType::PrimaryPercentage:
            primary += modifier.GetStackedValue();
            break;
        case EQGameplayAttributeModifierType::SecondaryPercentage:
            // The stacked value is a percentage, so 25 becomes a factor of 1.25.
            secondary *= 1.0f + modifier.GetStackedValue() * 0.01f;
            break;
        case EQGameplayAttributeModifierType::Scale:
            // Each stack multiplies again: a scale of 2 with 3 stacks gives a factor of 8. On its
            // own that returns a secondary percentage of 700, which the formula turns back into 8.
            secondary *= std::pow(modifier.m_value, static_cast<float>(modifier.m_stackCount));
            break;
        case EQGameplayAttributeModifierType::None:
            break;
        }
    }
    secondary -= 100.0f;
    if (!std::isfinite(absolute) || !std::isfinite(primary) || !std::isfinite(secondary))
    {
        // many stacked extremes: answer as if nothing applied rather than spread infinity
        UE_LOG(LogQGameplayAttribute, Error, "UQGameplayAttributeComponent::QueryAttributeForModifierValues: %s on %s overflows; modifiers ignored",
               *attributeName.ToString(), *GetOwnerNameSafe(this));
        // The query still returns true. QueryAttributeForValue then yields the neutral value, and
        // AdjustValueByAttributeQuery leaves its caller's value alone because nothing counts as
        // applied.
        anyAbsolute = false;
        anyApplied = false;
        primary = 0.0f;
        secondary = 0.0f;
    }
    // Absolute modifiers replace the neutral value instead of adding to it: with a neutral value
    // of 1 and one absolute modifier of 5 the result is 5, not 6. The flag is needed because
    // absolutes of 5 and -5 sum to 0, and that 0 must stand.
    outAbsolute = anyAbsolute ? absolute : attribute->m_neutralValue;
    outPrimaryPercent = primary;
    outSecondaryPercent = secondary;
    outAnyApplied = anyApplied;
    return true;
}

namespace
{
// The absolute part is added first, then each percentage acts as a factor of its own. A value of
// 100 with absolute 20, primary 50 and secondary 10 gives 120 * 1.5 * 1.1 = 198.
float ApplyModifierFormula(float value, float absolute, float primary, float secondary)
{
    return (value + absolute) * (1.0f + primary / 100.0f) * (1.0f + secondary / 100.0f);
}
}

bool UQGameplayAttributeComponent::AdjustValueByAttributeQuery(FName attributeName, const QGameplayContextInformation* context, float& inOutValue) const
{
    float absolute = 0.0f, primary = 0.0f, secondary = 0.0f;
    bool anyApplied = false;
    // with nothing applying the neutral value must not creep into a value the caller already holds
    if (!SumModifierValues(attributeName, context, absolute, primary, secondary, anyApplied) || !anyApplied)
    {
        // The caller's value is unchanged here. With a neutral value of 1 and no applying
        // modifier, a held 50 stays 50 instead of becoming 51.
        return false;
    }
    inOutValue = ApplyModifierFormula(inOutValue, absolute, primary, secondary);
    return true;
}

bool UQGameplayAttributeComponent::QueryAttributeForValue(FName attributeName, const QGameplayContextInformation* context, float& outValue) const
{
    float absolute = 0.0f, primary = 0.0f, secondary = 0.0f;
    if (!QueryAttributeForModifierValues(attributeName, context, absolute, primary, secondary))
    {
        return false;
    }
    // Starting from 0 makes the neutral value the base when no absolute modifier applies: neutral
    // 1 with a primary modifier of 50 percent gives 1.5.
    outValue = ApplyModifierFormula(0.0f, absolute, primary, secondary);
    return true;
}

// ---- modifiers ------------------------------------------------------------------------------

bool UQGameplayAttributeComponent::CheckServer(const char* function, const FString& detail) const
{
    // Only a network client is refused; standalone games and listen servers may change modifiers
    // too. A client gets its modifiers through the replicated list, and a local change would make
    // it differ from the server.
    if (GetNetMode() != NM_Client)
    {
        return true;
    }
    UE_LOG(LogQGameplayAttribute, Warning, "UQGameplayAttributeComponent::%s: not called on server for %s on pawn %s", function, *detail,
           *GetOwnerNameSafe(this));
    return false;
}

// Adds a modifier that can later be removed together with others sharing its key. Returns its
// unique id, which the ByUniqueID methods take, or INDEX_NONE on a client or when the string does
// not parse.
int32 UQGameplayAttributeComponent::AddAttributeModifier(const FString& constructionString, FName nameReferenceKey)
{
    if (!CheckServer("AddAttributeModifier", "c-string " + constructionString))
    {
        return INDEX_NONE;
    }
    QGameplayAttributeModifier modifier;
    if (!QGameplayAttributeModifier::GenerateFromConstructionString(modifier, constructionString))
    {
        return INDEX_NONE;
    }
    modifier.m_nameReferenceKey = nameReferenceKey;
    return AddParsedModifier(std::move(modifier));
}

// Takes the same path as the keyed overload but sets a display flag and no key, so the returned id
// is what the caller should keep for removing the modifier.
int32 UQGameplayAttributeComponent::AddAttributeModifier(const FString& constructionString, int32 debugDisplayFlag)
{
    if (!CheckServer("AddAttributeModifier", "c-string " + constructionString))
    {
        return INDEX_NONE;
    }
    QGameplayAttributeModifier modifier;
    if (!QGameplayAttributeModifier::GenerateFromConstructionString(modifier, constructionString))
    {
        return INDEX_NONE;
    }
    modifier.m_debugDisplayFlag = debugDisplayFlag;
    return AddParsedModifier(std::move(modifier));
}

int32 UQGameplayAttributeComponent::AddParsedModifier(QGameplayAttributeModifier&& modifier)
{
    // ids stay unique for the component's life; after a wrap, skip those still held
    do
    {
        // Wrapping to 1 avoids signed overflow and keeps the restarted ids clear of INDEX_NONE,
        // which callers read as failure.
        m_nextUniqueID = m_nextUniqueID == MAX_int32 ? 1 : m_nextUniqueID + 1;
    } while (HasModifierByUniqueID(m_nextUniqueID));
    modifier.m_uniqueID = m_nextUniqueID;

    // The item carries the construction string rather than the parsed attribute, type and value;
    // clients parse the string again in OnModifierReplicatedAdd. It is filled before the modifier
    // is moved into m_modifiers below.
    FQS_GameplayAttributeModifierRepItem& item = m_replicatedModifiers.m_items.Emplace_GetRef();
    item.m_uniqueID = modifier.m_uniqueID;
    item.m_constructionString = modifier.m_constructionString;
    item.m_nameReferenceKey = modifier.m_nameReferenceKey;
    item.m_debugDisplayFlag = modifier.m_debugDisplayFlag;
    item.m_stackCount = modifier.m_stackCount;
    item.m_isActive = modifier.m_isActive;
    // Both marks are needed: the first tells the list which item changed, the second tells
    // push-based replication that the property has to be looked at.
    m_replicatedModifiers.MarkItemDirty(item);
    MARK_PROPERTY_DIRTY_FROM_NAME(UQGameplayAttributeComponent, m_replicatedModifiers, this);

    // Has to read the attribute name before the next line moves the modifier away.
    CountModifierOf(modifier.m_attributeName, 1);
    m_modifiers.Add(std::move(modifier));
    return m_nextUniqueID;
}

// Removes all modifiers that share the key and returns how many went. A result of 0 also covers a
// call on a client and a missing key.
int32 UQGameplayAttributeComponent::RemoveAttributeModifier(FName nameReferenceKey)
{
    if (!CheckServer("RemoveAttributeModifier", "key " + nameReferenceKey.ToString()))
    {
        return 0;
    }
    if (nameReferenceKey.IsNone())
    {
        // modifiers added without a key belong to many owners; none of them asked for this
        UE_LOG(LogQGameplayAttribute, Warning, "UQGameplayAttributeComponent::RemoveAttributeModifier: no key given on %s", *GetOwnerNameSafe(this));
        return 0;
    }
    int32 removed = 0;
    // Walks backwards because RemoveModifierAt closes the gap: the entries that move down have
    // already been tested, and the indices still to come stay valid.
    for (int32 i = m_modifiers.Num() - 1; i >= 0; --i)
    {
        if (m_modifiers[i].m_nameReferenceKey == nameReferenceKey)
        {
            RemoveModifierAt(i);
            ++removed;
        }
    }
    return removed;
}

// An id that is not held returns false, so removing the same modifier twice fails quietly the
// second time.
bool UQGameplayAttributeComponent::RemoveAttributeModifierByUniqueID(int32 uniqueID)
{
    if (!CheckServer("RemoveAttributeModifierByUniqueID", FString::Printf("unique id %d", uniqueID)))
    {
        return false;
    }
    const int32 index = m_modifiers.IndexOfByPredicate([&](const QGameplayAttributeModifier& m) { return m.m_uniqueID == uniqueID; });
    if (index == INDEX_NONE)
    {
        return false;
    }
    RemoveModifierAt(index);
    return true;
}

// The index must be valid, as callers have just found it. Removes the modifier, its share of the
// slot count and its replicated item together.
void UQGameplayAttributeComponent::RemoveModifierAt(int32 index)
{
    // The id and the attribute name are used before RemoveAt, after which this index belongs to
    // another modifier or to none.
    const int32 uniqueID = m_modifiers[index].m_uniqueID;
    CountModifierOf(m_modifiers[index].m_attributeName, -1);
    m_modifiers.RemoveAt(index);
    // The item is looked up by id instead of reusing the index, so the two arrays need not keep
    // the same order.
    const int32 itemIndex =
        m_replicatedModifiers.m_items.IndexOfByPredicate([&](const FQS_GameplayAttributeModifierRepItem& item) { return item.m_uniqueID == uniqueID; });
    if (itemIndex != INDEX_NONE)
    {
        m_replicatedModifiers.m_items.RemoveAt(itemIndex);
        // The removed item can no longer be marked itself, so the whole array is marked for
        // clients to learn of the removal.
        m_replicatedModifiers.MarkArrayDirty();
        MARK_PROPERTY_DIRTY_FROM_NAME(UQGameplayAttributeComponent, m_replicatedModifiers, this);
    }
}

bool UQGameplayAttributeComponent::ActivateModifierByUniqueID(int32 uniqueID)
{
    if (!CheckServer("ActivateModifierByUniqueID", FString::Printf("unique id %d", uniqueID)))
    {
        return false;
    }
    QGameplayAttributeModifier* modifier = FindMutableModifier(uniqueID);
    if (!modifier)
    {
        return false;
    }
    modifier->m_isActive = true;
    // Without this the change would stay on the server, since clients receive the flag through the
    // replicated item.
    SyncRepItem(*modifier);
    return true;
}

bool UQGameplayAttributeComponent::DeactivateModifierByUniqueID(int32 uniqueID)
{
    if (!CheckServer("DeactivateModifierByUniqueID", FString::Printf("unique id %d", uniqueID)))
    {
        return false;
    }
    QGameplayAttributeModifier* modifier = FindMutableModifier(uniqueID);
    if (!modifier)
    {
        return false;
    }
    // The modifier keeps its id, stack count and place in the slot count, so it can be activated
    // again later under the same id.
    modifier->m_isActive = false;
    SyncRepItem(*modifier);
    return true;
}

bool UQGameplayAttributeComponent::SetModifierStackCountByUniqueID(int32 uniqueID, int32 stackCount)
{
    if (!CheckServer("SetModifierStackCountByUniqueID", FString::Printf("unique id %d", uniqueID)))
    {
        return false;
    }
    // Zero is accepted: the modifier stays held but SumModifierValues skips it. A count outside
    // the range is refused and the old one kept, not clamped as it is on the client side.
    if (stackCount < 0 || stackCount > MaxStackCount)
    {
        UE_LOG(LogQGameplayAttribute, Warning, "UQGameplayAttributeComponent::SetModifierStackCountByUniqueID: stack count %d out of range [0, %d] on %s",
               stackCount, MaxStackCount, *GetOwnerNameSafe(this));
        return false;
    }
    QGameplayAttributeModifier* modifier = FindMutableModifier(uniqueID);
    if (!modifier)
    {
        return false;
    }
    modifier->m_stackCount = stackCount;
    SyncRepItem(*modifier);
    return true;
}

// Null when no modifier has the id. The pointer refers to an element of m_modifiers, so do not
// keep it across calls that add or remove modifiers.
const QGameplayAttributeModifier* UQGameplayAttributeComponent::FindModifierByUniqueID(int32 uniqueID) const
{
    return m_modifiers.FindByPredicate([&](const QGameplayAttributeModifier& m) { return m.m_uniqueID == uniqueID; });
}

QGameplayAttributeModifier* UQGameplayAttributeComponent::FindMutableModifier(int32 uniqueID)
{
    return m_modifiers.FindByPredicate([&](const QGameplayAttributeModifier& m) { return m.m_uniqueID == uniqueID; });
}

FQS_GameplayAttributeModifierRepItem* UQGameplayAttributeComponent::FindRepItem(int32 uniqueID)
{
    return m_replicatedModifiers.m_items.FindByPredicate([&](const FQS_GameplayAttributeModifierRepItem& item) { return item.m_uniqueID == uniqueID; });
}

// Copies the two fields that change after a modifier is added; the others are written once in
// AddParsedModifier. If another field becomes changeable, it has to be copied here and read in
// OnModifierReplicatedChange as well.
void UQGameplayAttributeComponent::SyncRepItem(const QGameplayAttributeModifier& modifier)
{
    if (FQS_GameplayAttributeModifierRepItem* item = FindRepItem(modifier.m_uniqueID))
    {
        item->m_stackCount = modifier.m_stackCount;
        item->m_isActive = modifier.m_isActive;
        m_replicatedModifiers.MarkItemDirty(*item);
        MARK_PROPERTY_DIRTY_FROM_NAME(UQGameplayAttributeComponent, m_replicatedModifiers, this);
    }
}

// ---- client side ----------------------------------------------------------------------------

void UQGameplayAttributeComponent::OnModifierReplicatedAdd(const FQS_GameplayAttributeModifierRepItem& item)
{
    QGameplayAttributeModifier modifier;
    // Parsing comes before any change, so a string that fails leaves the held modifiers and their
    // counts as they were.
    if (!QGameplayAttributeModifier::GenerateFromConstructionString(modifier, item.m_constructionString))
    {
        return;
    }
    modifier.m_uniqueID = item.m_uniqueID;
    modifier.m_nameReferenceKey = item.m_nameReferenceKey;
    modifier.m_debugDisplayFlag = item.m_debugDisplayFlag;
    // Keeps a received count within the range the server's setter accepts: -3 becomes 0 and 20000
    // becomes 10000.
    modifier.m_stackCount = FMath::Clamp(item.m_stackCount, 0, MaxStackCount);
    modifier.m_isActive = item.m_isActive;
    // Counted here once for both outcomes, before either of them moves the modifier away.
    CountModifierOf(modifier.m_attributeName, 1);
    // The id can already be held, because OnModifierReplicatedChange comes here when the
    // construction string differs. Replacing in place avoids two modifiers with one id.
    if (QGameplayAttributeModifier* existing = FindMutableModifier(item.m_uniqueID))
    {
        // Uses the old modifier's attribute, since the new string may name another one: the old
        // attribute loses one and the new has already gained one.
        CountModifierOf(existing->m_attributeName, -1);
        *existing = std::move(modifier);
        return;
    }
    m_modifiers.Add(std::move(modifier));
}

void UQGameplayAttributeComponent::OnModifierReplicatedChange(const FQS_GameplayAttributeModifierRepItem& item)
{
    QGameplayAttributeModifier* modifier = FindMutableModifier(item.m_uniqueID);
    // An unknown id, or a changed string, needs a full parse because attribute, type and value all
    // come from the string. Otherwise the two fields below are enough and the parse is saved.
    if (!modifier || modifier->m_constructionString != item.m_constructionString)
    {
        OnModifierReplicatedAdd(item);
        return;
    }
    modifier->m_stackCount = FMath::Clamp(item.m_stackCount, 0, MaxStackCount);
    modifier->m_isActive = item.m_isActive;
}

void UQGameplayAttributeComponent::OnModifierReplicatedRemove(const FQS_GameplayAttributeModifierRepItem& item)
{
    const int32 index = m_modifiers.IndexOfByPredicate([&](const QGameplayAttributeModifier& m) { return m.m_uniqueID == item.m_uniqueID; });
    // The id may be unknown here, for instance when the item's string did not parse on arrival.
    // The replicated item itself is left to the replication code that called.
    if (index != INDEX_NONE)
    {
        CountModifierOf(m_modifiers[index].m_attributeName, -1);
        m_modifiers.RemoveAt(index);
    }
}

// ---- debug text -----------------------------------------------------------------------------

FString UQGameplayAttributeComponent::GetAttributeValuesDebugString(const QGameplayContextInformation* context) const
{
    FString text;
    for (const FQGameplayAttribute& attribute : m_attributes)
    {
        float value = 0.0f;
        // The result can be ignored: AddAttribute gives each entry of m_attributes a slot, so the
        // query finds it.
        QueryAttributeForValue(attribute.m_name, context, value);
        text += FString::Printf("%s = %.2f\n", *attribute.m_name.ToString(), value);
    }
    return text;
}

// Shows the modifiers as they are held, with no context applied. Attributes without modifiers are
// left out, and if none has a modifier the text is empty, without even a line break.
FString UQGameplayAttributeComponent::GetAttributesDebugString() const
{
    FString text;
    for (const FQGameplayAttribute& attribute : m_attributes)
    {
        bool hasModifiers = false;
        FString attributeText = FString::Printf("\n  %s:", *attribute.m_name.ToString());
        for (const QGameplayAttributeModifier& modifier : m_modifiers)
        {
            if (modifier.m_attributeName != attribute.m_name)
            {
                continue;
            }
            // Set before the active test, so an attribute whose modifiers are all inactive is
            // still listed, with no values after its name.
            hasModifiers = true;
            if (!modifier.m_isActive)
            {
                continue;
            }
            // The value of a single stack: a modifier of 5 with 3 stacks prints as 5.0.
            const FString value = FString::SanitizeFloat(modifier.m_value);
            switch (modifier.m_type)
            {
            case EQGameplayAttributeModifierType::Absolute:
                attributeText = FString::Printf("%s %s (abs)", *attributeText, *value);
                break;
            case EQGameplayAttributeModifierType::PrimaryPercentage:
                attributeText = FString::Printf("%s %s (%%)", *attributeText, *value);
                break;
            case EQGameplayAttributeModifierType::SecondaryPercentage:
                // Prints as two percent signs, which tells a secondary percentage from a primary
                // one.
                attributeText = FString::Printf("%s %s (%%%%)", *attributeText, *value);
                break;
            case EQGameplayAttributeModifierType::Scale:
                attributeText = FString::Printf("%s %s (x)", *attributeText, *value);
                break;
            case EQGameplayAttributeModifierType::None:
                break;
            }
        }
        if (hasModifiers)
        {
            text = FString::Printf("%s %s", *text, *attributeText);
        }
    }
    if (text.Len() > 0)
    {
        text += "\n";
    }
    return text;
}

// ---- component lists ------------------------------------------------------------------------

bool FQGameplayAttributeComponentList::QueryAttributeForValue(const TArray<UQGameplayAttributeComponent*>& components, FName attributeName,
                                                              const QGameplayContextInformation* context, float& inOutValue)
{
    // Each kind is summed over all components before the formula runs once. A value of 100 with
    // absolutes 10 and 0 and primaries 20 and 30 gives 1.5 * 110 = 165. Secondary percentages add
    // up between components, so 10 and 20 make 30, whereas within one component they compound to
    // 32.
    float absoluteSum = 0.0f, primarySum = 0.0f, secondarySum = 0.0f;
    int32 responded = 0;
    for (const UQGameplayAttributeComponent* component : components)
    {
        float absolute = 0.0f, primary = 0.0f, secondary = 0.0f;
        // Null entries and components without the attribute are passed over. One that has the
        // attribute but no applying absolute modifier still adds its neutral value to the sum.
        if (component && component->QueryAttributeForModifierValues(attributeName, context, absolute, primary, secondary))
        {
            absoluteSum += absolute;
            primarySum += primary;
            secondarySum += secondary;
            ++responded;
        }
    }
    // When no component knows the attribute, the caller's value is kept and the function returns
    // false.
    if (responded > 0)
    {
        inOutValue = (1.0f + primarySum / 100.0f) * (inOutValue + absoluteSum) * (1.0f + secondarySum / 100.0f);
    }
    if (ShouldLogQuery(attributeName))
    {
        UE_LOG(LogQGameplayAttribute, Verbose, "--- Queried attribute %s from %d components; %d responded; final value %.02f", *attributeName.ToString(),
               components.Num(), responded, inOutValue);
    }
    return responded > 0;
}

// Relaxed ordering is enough for these switches: each is read on its own and no other data is
// published through it.
bool FQGameplayAttributeComponentList::IsQueryLogEnabled() { return GAttributeQueryLogEnabled.load(std::memory_order_relaxed); }

void FQGameplayAttributeComponentList::SetQueryLogEnabled(bool enabled) { GAttributeQueryLogEnabled.store(enabled, std::memory_order_relaxed); }

bool FQGameplayAttributeComponentList::IsQueryLoggingOn() { return GAttributeQueryLoggingOn.load(std::memory_order_relaxed); }

void FQGameplayAttributeComponentList::SetQueryLoggingOn(bool on) { GAttributeQueryLoggingOn.store(on, std::memory_order_relaxed); }

bool FQGameplayAttributeComponentList::IsQueryLogToConsole() { return GAttributeQueryLogToConsole.load(std::memory_order_relaxed); }

void FQGameplayAttributeComponentList::SetQueryLogToConsole(bool on) { GAttributeQueryLogToConsole.store(on, std::memory_order_relaxed); }

TArray<FName> FQGameplayAttributeComponentList::GetQueryLogSelection()
{
    std::lock_guard<std::mutex> lock(GAttributeQuerySelectionMutex);
    // The copy is made while the lock is held, so the caller can go through it without locking.
    return GAttributeQuerySelection;
}

// Returns true only when the name is selected afterwards. False means either that it was just
// deselected or that the selection was full and the name was not taken.
bool FQGameplayAttributeComponentList::ToggleQueryLogSelection(FName attributeName)
{
    std::lock_guard<std::mutex> lock(GAttributeQuerySelectionMutex);
    const bool removed = GAttributeQuerySelection.Remove(attributeName) > 0;
    const bool added = !removed && GAttributeQuerySelection.Num() < MaxQueryLogSelection;
    if (added) GAttributeQuerySelection.Add(attributeName);
    // Updated under the lock, so the flag matches the array once the toggle is done.
    GAttributeQuerySelectionEmpty.store(GAttributeQuerySelection.IsEmpty(), std::memory_order_relaxed);
    return added;
}

bool FQGameplayAttributeComponentList::ShouldLogQuery(FName attributeName)
{
    // The tests run from cheapest to dearest, and the lock is taken last. The general switch
    // silences everything, then the log-all switch overrides the selection.
    if (!IsQueryLoggingOn()) return false;
    if (IsQueryLogEnabled()) return true;
    // A query running alongside the first selection may still see the old flag; that costs a log
    // line and does not affect the value.
    if (GAttributeQuerySelectionEmpty.load(std::memory_order_relaxed)) return false;
    std::lock_guard<std::mutex> lock(GAttributeQuerySelectionMutex);
    return GAttributeQuerySelection.Contains(attributeName);
}
