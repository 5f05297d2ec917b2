#include "QuestSystem/QQuestDefinition.h"

#include "Content/AssetLoader.h"
#include "Content/JsonPropertyImporter.h"
#include "Content/ScriptClassAsset.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"

IMPLEMENT_CLASS(UQQuestDefinition, "/Script/RKGame", CLASS_None)

void UQQuestDefinition::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_bubbleName", &UQQuestDefinition::m_bubbleName, CPF_Edit);
    c.Property("GraphNodes", &UQQuestDefinition::GraphNodes, CPF_Edit);
}

void UQQuestDefinition::PostLoad()
{
    Super::PostLoad();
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
        const TArray<FString> skip = {"GraphNodes"};
        FJsonPropertyImporter::ApplyProperties(UQQuestDefinition::StaticClass(), definition, **properties, where, &skip);
    }

    const TArray<TSharedPtr<FJsonValue>>* nodes = nullptr;
    if (!json.TryGetArrayField("nodes", nodes) || !nodes)
    {
        definition->PostLoad();
        return definition;
    }
    // every node first, so a connection may lead forward
    TMap<FString, UQQuestNode*> byName;
    TArray<TPair<UQQuestNode*, const FJsonObject*>> made;
    for (const TSharedPtr<FJsonValue>& value : *nodes)
    {
        const TSharedPtr<FJsonObject> node = value ? value->AsObject() : nullptr;
        if (!node) continue;
        const FString name = node->GetStringField("name");
        const FString classText = node->GetStringField("class");
        UClass* cls = FScriptClassAsset::ResolveClass(classText);
        if (!cls || !cls->IsChildOf(UQQuestNode::StaticClass()) || cls->HasAnyClassFlags(CLASS_Abstract))
        {
            UE_LOG(LogQQuest, Warning, "%s: quest node '%s' has no quest node class ('%s'); skipped", *where, *name, *classText);
            continue;
        }
        if (name.IsEmpty() || byName.Contains(name))
        {
            UE_LOG(LogQQuest, Warning, "%s: quest node of class '%s' needs a name of its own ('%s'); skipped", *where, *classText, *name);
            continue;
        }
        UQQuestNode* created = NewObject<UQQuestNode>(definition, cls, FName(*name), RF_Public | RF_WasLoaded);
        const TSharedPtr<FJsonObject>* nodeProperties = nullptr;
        if (node->TryGetObjectField("properties", nodeProperties) && nodeProperties && *nodeProperties)
        {
            const TArray<FString> skip = {"Connections"};
            FJsonPropertyImporter::ApplyProperties(cls, created, **nodeProperties, where + ":" + name, &skip);
        }
        byName.Add(name, created);
        made.Add(TPair<UQQuestNode*, const FJsonObject*>(created, node.Get()));
        definition->GraphNodes.Add(created);
    }
    for (const TPair<UQQuestNode*, const FJsonObject*>& entry : made)
    {
        const TArray<TSharedPtr<FJsonValue>>* connections = nullptr;
        if (!entry.Value->TryGetArrayField("connections", connections) || !connections) continue;
        for (const TSharedPtr<FJsonValue>& value : *connections)
        {
            const TSharedPtr<FJsonObject> connection = value ? value->AsObject() : nullptr;
            if (!connection) continue;
            FQQuestNodeConnectionsEntry link;
            link.PinName = connection->GetStringField("pin");
            link.TargetPinName = connection->GetStringField("targetPin");
            const FString target = connection->GetStringField("target");
            UQQuestNode* const* found = byName.Find(target);
            if (!found)
            {
                UE_LOG(LogQQuest, Warning, "%s: connection '%s' of quest node '%s' leads to an unknown node '%s'; skipped", *where, *link.PinName,
                       *entry.Key->GetName(), *target);
                continue;
            }
            link.Target = *found;
            entry.Key->Connections.Add(link);
        }
    }
    for (UQQuestNode* node : definition->GraphNodes) node->PostLoad();
    definition->PostLoad();
    return definition;
}

const bool GQuestDefinitionAssetRegistered = (FAssetLoader::RegisterAssetType("QuestDefinition", &Create), true);
}  // namespace QQuestDefinitionAsset
