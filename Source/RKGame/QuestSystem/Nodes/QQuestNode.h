// UQQuestNode: one node of a quest definition's graph. The graph is shared, read-only content; a node
// lists its outgoing connections by pin name, and running a pin (ExecuteOutput) executes the action
// nodes linked to it depth-first, each running its own output pins before the walk returns.
//
// Content may close a loop that no branching node breaks: a walk deeper than MaxWalkDepth nodes, or
// longer than MaxWalkSteps actions, is stopped as a whole with an Error naming the quest, so a bad
// graph costs a log line instead of the stack.
#pragma once

#include "CoreUObject/CoreUObject.h"

class AQPlayerController;
class UQQuestDefinition;
class UQQuestNodeAction;
class UQQuestNodeActionConditionable;
class UQQuestNodeConditionable;
class UQQuestNodeFeedback;
class UQQuestNodeItem;
struct FQQuestNodeFeedbackContext;

// One outgoing connection: this node's output pin to an input pin of the target.
struct FQQuestNodeConnectionsEntry
{
    DECLARE_STRUCT(FQQuestNodeConnectionsEntry)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString PinName;        // this node's output pin
    FString TargetPinName;  // the target's input pin
    class UQQuestNode* Target = nullptr;  // may be empty: skipped by every query
};

// A pin as the graph editor shows it (authoring data only).
struct FQQuestNodeOutput
{
    DECLARE_STRUCT(FQQuestNodeOutput)
public:
    static void DeclareReflection(FClassBuilder& c);
    FString Name;
    FString Category;
};

struct FQQuestNodeInput
{
    DECLARE_STRUCT(FQQuestNodeInput)
public:
    static void DeclareReflection(FClassBuilder& c);
    FString Name;
    FString Category;
};

class UQQuestNode : public UObject
{
    DECLARE_CLASS(UQQuestNode, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // ---- structure -----------------------------------------------------------------------------
    virtual UQQuestNode* GetNode() { return this; }
    // [out] r_entries: emptied, then the connections whose PinName equals pinName (whole string, any case).
    virtual void GetConnections(const FString& pinName, TArray<FQQuestNodeConnectionsEntry>& r_entries) const;
    // The outer object when it is a quest definition, else null.
    virtual UQQuestDefinition* GetQuestDefinition() const;

    // The targets of pinName of one kind, appended in Connections order; entries without a target or
    // with a target of another kind are skipped.
    void GetLinkedQuestItems(const FString& pinName, TArray<UQQuestNodeItem*>& r_nodes) const;
    void GetLinkedActions(const FString& pinName, TArray<UQQuestNodeAction*>& r_nodes) const;
    void GetLinkedActionConditionables(const FString& pinName, TArray<UQQuestNodeActionConditionable*>& r_nodes) const;
    void GetLinkedConditionables(const FString& pinName, TArray<UQQuestNodeConditionable*>& r_nodes) const;
    void GetLinkedFeedbackNodes(const FString& pinName, TArray<UQQuestNodeFeedback*>& r_nodes) const;
    // Whether some connection with a target uses pinName.
    bool HasLinkedNodes(const FString& pinName) const;

    // ---- the walk ------------------------------------------------------------------------------
    // Executes every action linked to the node's pinName for questOwner, in Connections order, each
    // with its whole sub-chain before the next. instigator: the quest node item whose pin started the
    // walk (opt).
    static void ExecuteOutput(UQQuestNode* node, const FString& pinName, AQPlayerController* questOwner, UQQuestNodeItem* instigator);
    // ExecuteOutput with "OnFinished".
    static void ExecuteFinished(UQQuestNode* node, AQPlayerController* questOwner, UQQuestNodeItem* instigator);
    // Executes every feedback node linked to the node's pinName with the context.
    static void ExecuteFeedbackPin(UQQuestNode* node, const FQQuestNodeFeedbackContext& context, const FString& pinName);
    // Whether the walk that runs now (or the last one) was stopped by the bounds below.
    static bool WasLastWalkStopped();

    static constexpr int32 MaxWalkDepth = 64;     // actions nested in one walk
    static constexpr int32 MaxWalkSteps = 4096;   // actions executed by one walk

    TArray<FQQuestNodeConnectionsEntry> Connections;
    TArray<FQQuestNodeOutput> Outputs;
    TArray<FQQuestNodeInput> Inputs;
};
