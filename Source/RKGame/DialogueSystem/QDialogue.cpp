/*
 * Builds dialogue objects from content and finds the node where a graph begins. A load reaches
 * Create through the asset-type registration; Create picks the class, makes the object, fills it
 * with nodes and then calls PostLoad. ResolveAssetClass takes the base class as a parameter, so
 * different kinds of graph asset can share it.
 */
#include "DialogueSystem/QDialogue.h"

#include "DialogueSystem/Nodes/QDialogueNode.h"
#include "DialogueSystem/Nodes/QDialogueNodeSelect.h"
#include "DialogueSystem/QDialogueGraphAsset.h"

IMPLEMENT_CLASS(UQDialogue, "/Script/RKGame", CLASS_None)

void UQDialogue::DeclareReflection(FClassBuilder& c)
{
    c.Property("GraphNodes", &UQDialogue::GraphNodes, CPF_Edit);
}

UQDialogueNodeSelect* UQDialogue::GetStartNode() const
{
    for (UQDialogueNode* node : GraphNodes)
    {
        if (UQDialogueNodeSelect* select = Cast<UQDialogueNodeSelect>(node)) return select;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// the content forms of both graph assets

UClass* QDialogueGraphAsset::ResolveAssetClass(const FAssetLoadContext& context, UClass* baseClass)
{
    const FString classText = context.Json->GetStringField("class");
    if (classText.IsEmpty()) return baseClass;
    UClass* cls = FScriptClassAsset::ResolveClass(classText);
    // IsChildOf also accepts baseClass itself; an abstract class is refused because no object can
    // be made of it.
    if (cls && cls->IsChildOf(baseClass) && !cls->HasAnyClassFlags(CLASS_Abstract)) return cls;
    UE_LOG(LogQDialogue, Warning, "%s: '%s' is no class of %s; made as %s", *context.SourceFile, *classText, *baseClass->GetName(),
           *baseClass->GetName());
    return baseClass;
}

namespace QDialogueAsset
{
UObject* Create(const FAssetLoadContext& context)
{
    UClass* cls = QDialogueGraphAsset::ResolveAssetClass(context, UQDialogue::StaticClass());
    UQDialogue* dialogue = NewObject<UQDialogue>(context.Package, cls, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    QNodeGraphContent::LoadNodes<UQDialogueNode, FQDialogueNodeConnectionsEntry>(context, dialogue, LogQDialogue, "dialogue",
                                                                                  [dialogue](UQDialogueNode* node) { dialogue->AddGraphNode(node); });
    // Runs after the nodes are in, so PostLoad sees the whole graph.
    dialogue->PostLoad();
    return dialogue;
}

// The comma expression makes the registration call while statics are initialized, then yields
// true.
const bool GDialogueAssetRegistered = (FAssetLoader::RegisterAssetType("Dialogue", &Create), true);
}  // namespace QDialogueAsset
