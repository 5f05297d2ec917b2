// UQDialogueSystemNode: what every node of the dialogue editors has: where it sits in the graph and
// its pins. The base of the dialogue graph's nodes and of the dialogue sequences' lanes and
// statements. The run time names pins only through the connections; the pin lists are authoring data.
#pragma once

#include "Core/Math/Vector2D.h"
#include "CoreUObject/CoreUObject.h"

struct FQDialogueSystemNodeInput
{
    DECLARE_STRUCT(FQDialogueSystemNodeInput)
public:
    static void DeclareReflection(FClassBuilder& c);
    FString Name;
    FString Category;
};

struct FQDialogueSystemNodeOutput
{
    DECLARE_STRUCT(FQDialogueSystemNodeOutput)
public:
    static void DeclareReflection(FClassBuilder& c);
    FString Name;
    FString Category;
};

class UQDialogueSystemNode : public UObject
{
    DECLARE_CLASS(UQDialogueSystemNode, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    FVector2D NodePosition = FVector2D(0.0f, 0.0f);  // editor graph position (top left)

protected:
    TArray<FQDialogueSystemNodeOutput> Outputs;
    TArray<FQDialogueSystemNodeInput> Inputs;
};
