// The content form the dialogue and the dialogue-sequence assets share: an asset object (of the
// file's "class" when it is one of the asset's kind) and its node objects, made in file order, each
// with its properties, then the connections by node name. Bad nodes and connections are logged and
// skipped; a bad file never stops the load.
#pragma once

#include "Content/AssetLoader.h"
#include "Content/JsonPropertyImporter.h"
#include "Content/ScriptClassAsset.h"
#include "DialogueSystem/QDialogueLog.h"
#include "CoreUObject/CoreUObject.h"

namespace QDialogueGraphAsset
{
// The asset's class: the file's "class" when it names a class of baseClass's kind, else baseClass.
UClass* ResolveAssetClass(const FAssetLoadContext& context, UClass* baseClass);

// Makes the nodes (of NodeType's kind, not abstract) in asset, hands each to addNode and links their
// connections (ConnectionType: PinName, TargetPinName, Target of NodeType*) into node->Connections.
template <typename NodeType, typename ConnectionType, typename AddNode>
void LoadNodes(const FAssetLoadContext& context, UObject* asset, AddNode&& addNode)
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
            UE_LOG(LogQDialogue, Warning, "%s: dialogue node '%s' has no node class of its kind ('%s'); skipped", *where, *name, *classText);
            continue;
        }
        if (name.IsEmpty() || byName.Contains(name))
        {
            UE_LOG(LogQDialogue, Warning, "%s: dialogue node of class '%s' needs a name of its own ('%s'); skipped", *where, *classText, *name);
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
                UE_LOG(LogQDialogue, Warning, "%s: connection '%s' of dialogue node '%s' leads to an unknown node '%s'; skipped", *where,
                       *link.PinName, *entry.Key->GetName(), *target);
                continue;
            }
            link.Target = *found;
            entry.Key->Connections.Add(link);
        }
    }
    for (const TPair<NodeType*, const FJsonObject*>& entry : made) entry.Key->PostLoad();
}
}  // namespace QDialogueGraphAsset
