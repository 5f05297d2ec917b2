// UQDialogue: a dialogue asset, the graph of dialogue nodes the dialogue manager runs. Running it
// evaluates its start node (the first select node of the graph) with a dialogue context.
//
// Content form ("Dialogue" asset type; Content/Dialogue/DLG_SampleHarbormaster.json):
//   {"type": "Dialogue", "class": "/Script/RKGame.QDialogueChatter",      (optional; a chatter)
//    "nodes": [{"name": "Start", "class": "/Script/RKGame.QDialogueNodeSelect",
//               "properties": {"NodePosition": "(X=0,Y=0)"},
//               "connections": [{"pin": "Out", "target": "Greeting", "targetPin": "In"}]}, ...]}
// Nodes are made in the asset in file order; a connection names its target node by "name". A node of
// an unknown or unfit class, or a connection to an unknown node, is logged and skipped.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQDialogueNode;
class UQDialogueNodeSelect;

class UQDialogue : public UObject
{
    DECLARE_CLASS(UQDialogue, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // The first select node of GraphNodes (empty entries skipped), or null: such a dialogue cannot start.
    UQDialogueNodeSelect* GetStartNode() const;
    const TArray<UQDialogueNode*>& GetGraphNodes() const { return GraphNodes; }
    // Content and tests build graphs through this.
    void AddGraphNode(UQDialogueNode* node) { GraphNodes.Add(node); }
    void SetGraphNodes(TArray<UQDialogueNode*> nodes) { GraphNodes = std::move(nodes); }

protected:
    TArray<UQDialogueNode*> GraphNodes;  // every node of the graph
};
