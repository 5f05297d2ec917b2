/*
 * Loads a quest graph from its JSON asset and answers lookups over its nodes. Create makes the
 * object, applies the plain properties, lets the shared graph loader build the nodes, then calls
 * PostLoad, which fills in a missing bubble name. The lookups are linear walks over GraphNodes;
 * each casts the entry first, which passes over empty entries and nodes that are no quest items.
 */
#include "QuestSystem/QQuestDefinition.h"

#include "Content/AssetLoader.h"
#include "Content/JsonPropertyImporter.h"
#include "Content/ScriptClassAsset.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "Utilities/QNodeGraphContent.h"

IMPLEMENT_CLASS(UQQuestDefinition, "/Script/RKGame", CLASS_None)

void UQQuestDefinition::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_bubbleName", &UQQuestDefinition::m_bubbleName, CPF_Edit);
    c.Property("GraphNodes", &UQQuestDefinition::GraphNodes, CPF_Edit);
}

void UQQuestDefinition::PostLoad()
{
    Super::PostLoad();
    // A name set in the asset wins. An object that is its own outermost has no package to take a
    // name from, so it stays without one.
    if (!m_bubbleName.IsNone()) return;
    const UPackage* package = GetOutermost();
    if (!package || static_cast<const UObject*>(package) == this) return;
    m_bubbleName = DeriveBubbleName(package->GetName());
}

FName UQQuestDefinition::DeriveBubbleName(const FString& packageName)
{
    if (packageName.IsEmpty()) return NAME_None;
    int32 slash = INDEX_NONE;
    FString name = packageName.FindLastChar('/', slash) ? packageName.RightChop(slash + 1) : packageName;
    // The prefix is tested before the blanks go in, as it contains an underscore itself. A last
    // part of QD_Find_The_Radio gives "Find The Radio", and MD_Old_Mill gives "MapLocations: Old
    // Mill".
    if (name.StartsWith("QD_", ESearchCase::IgnoreCase))
        name = name.RightChop(3);
    else if (name.StartsWith("MD_", ESearchCase::IgnoreCase))
        name = FString("MapLocations: ") + name.RightChop(3);
    name.ReplaceInline("_", " ");
    return FName(*name);
}

UQQuestNodeItem* UQQuestDefinition::FindQuestItemNode(FName questId) const
{
    for (UQQuestNode* node : GraphNodes)
    {
        UQQuestNodeItem* item = Cast<UQQuestNodeItem>(node);
        if (item && item->Id == questId) return item;
    }
    return nullptr;
}

void UQQuestDefinition::GetQuestItemNodes(TArray<UQQuestNodeItem*>& r_nodes) const
{
    r_nodes.Reset();
    for (UQQuestNode* node : GraphNodes)
    {
        if (UQQuestNodeItem* item = Cast<UQQuestNodeItem>(node)) r_nodes.Add(item);
    }
}

void UQQuestDefinition::GetMainQuestItemNodes(TArray<UQQuestNodeItem*>& r_nodes) const
{
    r_nodes.Reset();
    // IsMainQuest for each node of this definition, with the sub-quest connections read once
    TSet<const UQQuestNode*> subQuests;
    TArray<UQQuestNodeItem*> linked;
    // The links are gathered before a node is judged, since a parent may stand after its sub quest
    // in the graph.
    for (const UQQuestNode* node : GraphNodes)
    {
        const UQQuestNodeItem* item = Cast<UQQuestNodeItem>(node);
        if (!item) continue;
        linked.Reset();
        item->GetSubQuests(linked);
        for (const UQQuestNodeItem* sub : linked) subQuests.Add(sub);
    }
    for (UQQuestNode* node : GraphNodes)
    {
        UQQuestNodeItem* item = Cast<UQQuestNodeItem>(node);
        // An item with sub quests of its own counts as main even when another item lists it.
        if (item && (item->HasSubQuests() || !subQuests.Contains(item))) r_nodes.Add(item);
    }
}

const UQQuestNode* UQQuestDefinition::FindAsSubQuest(const UQQuestNode* node) const
{
    for (const UQQuestNode* candidate : GraphNodes)
    {
        const UQQuestNodeItem* item = Cast<UQQuestNodeItem>(candidate);
        if (item && item->HasSubQuest(node)) return node;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// the "QuestDefinition" asset type

namespace QQuestDefinitionAsset
{
UObject* Create(const FAssetLoadContext& context)
{
    const FJsonObject& json = *context.Json;
    const FString& where = context.SourceFile;
    UQQuestDefinition* definition =
        NewObject<UQQuestDefinition>(context.Package, UQQuestDefinition::StaticClass(), FName(*context.AssetName), RF_Public | RF_WasLoaded);
    const TSharedPtr<FJsonObject>* properties = nullptr;
    if (json.TryGetObjectField("properties", properties) && properties && *properties)
    {
        // The nodes arrive through the callback below, so the property import must leave the array
        // alone.
        const TArray<FString> skip = {"GraphNodes"};
        FJsonPropertyImporter::ApplyProperties(UQQuestDefinition::StaticClass(), definition, **properties, where, &skip);
    }

    QNodeGraphContent::LoadNodes<UQQuestNode, FQQuestNodeConnectionsEntry>(context, definition, LogQQuest, "quest",
                                                                         [definition](UQQuestNode* node) { definition->GraphNodes.Add(node); });
    // Called once the properties are in, so that a bubble name from the file is seen and kept.
    definition->PostLoad();
    return definition;
}

const bool GQuestDefinitionAssetRegistered = (FAssetLoader::RegisterAssetType("QuestDefinition", &Create), true);
}  // namespace QQuestDefinitionAsset
