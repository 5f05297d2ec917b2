// The flat description of a running behaviour tree that travels to the players who watch an AI pawn:
// one record per node (linked by the nodes' ids, so a client can draw the tree) and one per
// procedure of a procedural action. The behaviour component writes them into the pawn.
#pragma once

#include "Core/Math/Color.h"
#include "Core/Strings/UnrealString.h"
#include "CoreUObject/CoreTypeTraits.h"
#include "CoreUObject/StructMacros.h"

struct FQBehaviorNodeDebugData
{
    DECLARE_STRUCT(FQBehaviorNodeDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQBehaviorNodeDebugData& other) const = default;

    FString m_name = "None";  // the node's debug name
    FString m_comment;        // the builder's comment on the node
    FColor m_color;           // the node's debug colour, gamma corrected
    int32 m_id = -1;
    int32 m_parentID = -1;    // -1: none
    int32 m_childID = -1;     // the first child
    int32 m_siblingID = -1;   // the next child of the same parent
    int32 m_procedureCount = 0;
};

struct FQBehaviorProcedureDebugData
{
    DECLARE_STRUCT(FQBehaviorProcedureDebugData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQBehaviorProcedureDebugData& other) const = default;

    FString m_name;   // the procedure's debug name
    int32 m_id = 0;   // its action's id + procedure index + 1 (UQAIBehaviorComponent::GetProcedureDebugID)
};
