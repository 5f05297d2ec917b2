// UQQuestDefinition: one quest node graph, an asset the world's quest collection lists. Its item
// nodes are quests; their "Sub Quests" connections make the hierarchy. The bubble name groups the
// definition's quests for the interface; without one set it comes from the package name.
//
// Content form ("QuestDefinition" asset type; Content/Quests/QD_Find_The_Radio.json):
//   {"type": "QuestDefinition", "properties": {"m_bubbleName": "..."},
//    "nodes": [{"name": "Radio", "class": "/Script/RKGame.QQuestNodeItem", "properties": {"Id": "QI_Radio"},
//               "connections": [{"pin": "Sub Quests", "target": "Radio_Tower", "targetPin": "Parent"}]}]}
// Nodes are made in the definition in file order; a connection names its target node by "name". A
// node of an unknown or unfit class, or a connection to an unknown node, is logged and skipped.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQQuestNode;
class UQQuestNodeItem;

class UQQuestDefinition : public UObject
{
    DECLARE_CLASS(UQQuestDefinition, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);
    // Derives the bubble name when none is set: the package's last part without "QD_", or with
    // "MD_" turned into "MapLocations: ", every "_" a blank.
    void PostLoad() override;

    // The first item node with the id, or null.
    UQQuestNodeItem* FindQuestItemNode(FName questId) const;
    // [out] r_nodes: emptied, then every item node in graph order (main quests only: IsMainQuest).
    void GetQuestItemNodes(TArray<UQQuestNodeItem*>& r_nodes) const;
    void GetMainQuestItemNodes(TArray<UQQuestNodeItem*>& r_nodes) const;
    // The node itself when some item node of the graph lists it as a sub quest, else null.
    const UQQuestNode* FindAsSubQuest(const UQQuestNode* node) const;
    // The bubble name the package name gives (empty package name: none).
    static FName DeriveBubbleName(const FString& packageName);

    FName m_bubbleName;
    TArray<UQQuestNode*> GraphNodes;  // every node of the graph, in graph order; entries may be empty
};
