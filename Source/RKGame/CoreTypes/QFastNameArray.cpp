/*
 * Keeps the replicated name list and marks each change for the fast array, which sends only what
 * was marked. Code that changes Items directly has to do its own marking.
 */
#include "CoreTypes/QFastNameArray.h"

IMPLEMENT_STRUCT(FQReplicatedName, "/Script/RKGame")
IMPLEMENT_STRUCT(FQFastNameArray, "/Script/RKGame")

void FQReplicatedName::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &FQReplicatedName::m_name);
}

void FQFastNameArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("Items", &FQFastNameArray::Items);
}

int32 FQFastNameArray::Add(FName name)
{
    const int32 index = Items.Emplace(name);
    // Marks the element inside the array, not a copy, because the mark is stored in the item.
    MarkItemDirty(Items[index]);
    return index;
}

int32 FQFastNameArray::IndexOf(FName name) const
{
    for (int32 i = 0; i < Items.Num(); ++i)
    {
        if (Items[i].m_name == name) return i;
    }
    return INDEX_NONE;
}

void FQFastNameArray::Remove(FName name)
{
    // Walks backwards because RemoveAt shifts later items down: removing B from A, B, B visits 2,
    // then 1, and skips none.
    for (int32 i = Items.Num() - 1; i >= 0; --i)
    {
        if (Items[i].m_name == name)
        {
            Items.RemoveAt(i);
            MarkArrayDirty();
        }
    }
}

void FQFastNameArray::Reset(int32 slack)
{
    // Tested before the reset, while Num still tells whether anything will go.
    if (Items.Num() > 0) MarkArrayDirty();
    Items.Reset(slack);
}

void FQFastNameArray::GetNames(TArray<FName>& names) const
{
    names.Reset(Items.Num());
    for (const FQReplicatedName& item : Items) names.Add(item.m_name);
}
