// Node graphs in content (quest definitions, dialogues, dialogue sequences): a "nodes" array of
// {name, class, properties, connections}. The nodes are made in file order, each with its properties,
// then linked by node name, so a connection may lead forward. A bad node or connection is logged on the
// caller's category and skipped; a bad file never stops the load.
#pragma once

#include "Core/Containers/Map.h"
#include "Content/AssetLoader.h"
#include "Content/JsonPropertyImporter.h"
#include "Content/ScriptClassAsset.h"
#include "CoreUObject/CoreUObject.h"

namespace QNodeGraphContent
{
// Makes the nodes (of NodeType's kind, not abstract) in asset, hands each to addNode and links their
// connections (ConnectionType: PinName, TargetPinName, Target of NodeType*) into node->Connections;
// then every made node's PostLoad. kind names the nodes in the log lines ("quest", "dialogue").
template <typename NodeType, typename ConnectionType, typename AddNode>
void LoadNodes(const FAssetLoadContext& context, UObject* asset, const FLogCategoryBase& category, const char* kind, AddNode&& addNode)
{
    const FJsonObject& json = *context.Json;
    const FString& where = context.SourceFile;
    const TArray<TSharedPtr<FJsonValue>>* nodes = nullptr;
    if (!json.TryGetArrayField("nodes", nodes) || !nodes) return;
    TMap<FString, NodeType*> byName;
    TArray<TPair<NodeType*, const FJsonObject*>> made;
    for (const TSharedPtr<FJsonValue>& value : *nodes)
    {
        const TSharedPtr<FJsonObject> node = value ? value->AsObject() : nullptr;
        if (!node) continue;
        const FString name = node->GetStringField("name");
        const FString classText = node->GetStringField("class");
        UClass* cls = FScriptClassAsset::ResolveClass(classText);
        if (!cls || !cls->IsChildOf(NodeType::StaticClass()) || cls->HasAnyClassFlags(CLASS_Abstract))
        {
            UE_LOG(category, Warning, "%s: %s node '%s' has no %s node class ('%s'); skipped", *where, kind, *name, kind, *classText);
            continue;
        }
        if (name.IsEmpty() || byName.Contains(name))
        {
            UE_LOG(category, Warning, "%s: %s node of class '%s' needs a name of its own ('%s'); skipped", *where, kind, *classText, *name);
            continue;
        }
        NodeType* created = NewObject<NodeType>(asset, cls, FName(*name), RF_Public | RF_WasLoaded);
        const TSharedPtr<FJsonObject>* properties = nullptr;
        if (node->TryGetObjectField("properties", properties) && properties && *properties)
        {
            const TArray<FString> skip = {"Connections"};
            FJsonPropertyImporter::ApplyProperties(cls, created, **properties, where + ":" + name, &skip);
        }
        byName.Add(name, created);
        made.Add(TPair<NodeType*, const FJsonObject*>(created, node.Get()));
        addNode(created);
    }
    for (const TPair<NodeType*, const FJsonObject*>& entry : made)
    {
        const TArray<TSharedPtr<FJsonValue>>* connections = nullptr;
        if (!entry.Value->TryGetArrayField("connections", connections) || !connections) continue;
        for (const TSharedPtr<FJsonValue>& value : *connections)
        {
            const TSharedPtr<FJsonObject> connection = value ? value->AsObject() : nullptr;
            if (!connection) continue;
            ConnectionType link;
            link.PinName = connection->GetStringField("pin");
            link.TargetPinName = connection->GetStringField("targetPin");
            const FString target = connection->GetStringField("target");
            NodeType* const* found = byName.Find(target);
            if (!found)
            {
                UE_LOG(category, Warning, "%s: connection '%s' of %s node '%s' leads to an unknown node '%s'; skipped", *where,
                       *link.PinName, kind, *entry.Key->GetName(), *target);
                continue;
            }
            link.Target = *found;
            entry.Key->Connections.Add(link);
        }
    }
    for (const TPair<NodeType*, const FJsonObject*>& entry : made) entry.Key->PostLoad();
}
}  // namespace QNodeGraphContent
