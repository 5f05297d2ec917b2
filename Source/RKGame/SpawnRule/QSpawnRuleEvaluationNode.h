// The evaluation tree of a spawn rule: each node does its own step on the visual definition being
// filled and then evaluates some or all of its outputs, depth first and in array order. Random
// choices draw from a counter hashed with SHA-1, so one rule and one seed give the same look on
// every machine (clients evaluate the replicated rule and seed themselves).
#pragma once

#include "Core/Logging/LogMacros.h"
#include "Core/Strings/UnrealString.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/StructMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQSpawnRule, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQSpawnRuleNode, Log, All);

struct FQS_AIVisualDefinition;
struct FQSpawnRuleSkeletalMeshRecord;
class UQSpawnRuleEvaluationNode;
class UMaterialInterface;
class USkeletalMesh;

// What one evaluation carries down the tree.
struct FQSpawnRuleEvaluationContext
{
    FQSpawnRuleEvaluationContext(FQS_AIVisualDefinition& visualDefinition, int32 seed) : m_visualDefinition(visualDefinition), m_randomCounter(seed) {}

    // The next number of the seed's sequence in [min, max]: SHA-1 of the raised counter's four
    // little-endian bytes, its first four digest bytes as a little-endian value, modulo the range.
    // An empty range (max below min) draws nothing and gives min.
    int32 RandomRange(int32 min, int32 max);
    // The base record (index -1) or the current additional one; null for an index that names none.
    FQSpawnRuleSkeletalMeshRecord* GetCurrentRecord();
    void SetBaseSkeletalMesh(const USkeletalMesh* asset);
    void AttachSkeletalMesh(const USkeletalMesh* asset, bool addToHitmask, int32 bodyPartType);
    void AddMaterial(const UMaterialInterface* asset, int32 materialChannel);

    // The first value of a seed's sequence before the range: the digest of seed + 1 (wrapping).
    static uint32 HashCounter(int32 counter);

    // Entering a node one level deeper; false (logged once) once the tree is deeper than MaxDepth,
    // which only a loop in a broken rule asset reaches: the evaluation stops there.
    bool EnterNode(const UQSpawnRuleEvaluationNode& node);
    void LeaveNode() { --m_depth; }

    static constexpr int32 MaxDepth = 256;

    FQS_AIVisualDefinition& m_visualDefinition;
    int32 m_currentRecordIndex = -1;  // -1: the base record, else an additional record
    int32 m_randomCounter = 0;        // the seed, raised by one for every number drawn
    int32 m_depth = 0;
    bool m_stopped = false;
};

// One output of a node: the nodes it leads to.
struct FQSpawnRuleEvaluationOutputNodes
{
    DECLARE_STRUCT(FQSpawnRuleEvaluationOutputNodes)
public:
    static void DeclareReflection(FClassBuilder& c);
    virtual ~FQSpawnRuleEvaluationOutputNodes() = default;

    virtual void Print() const;
    virtual void Evaluate(FQSpawnRuleEvaluationContext& context) const;

    TArray<UQSpawnRuleEvaluationNode*> m_outputNodes;
};

// The base evaluates every output.
class UQSpawnRuleEvaluationNode : public UObject
{
    DECLARE_CLASS(UQSpawnRuleEvaluationNode, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    virtual void Print() const;
    virtual void Evaluate(FQSpawnRuleEvaluationContext& context) const;

    TArray<FQSpawnRuleEvaluationOutputNodes> m_outputs;

protected:
    void EvaluateAllOutputs(FQSpawnRuleEvaluationContext& context) const;
    void EvaluateOutput(int32 index, FQSpawnRuleEvaluationContext& context) const;
};

// Type 1 evaluates every output; type 0 draws from 0 to 1000 and evaluates the first output whose
// cumulative threshold reaches the draw (outputs past the last threshold never win); any other type
// evaluates none.
class UQSpawnRuleEvaluationNodeCondition : public UQSpawnRuleEvaluationNode
{
    DECLARE_CLASS(UQSpawnRuleEvaluationNodeCondition, UQSpawnRuleEvaluationNode)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void Evaluate(FQSpawnRuleEvaluationContext& context) const override;

    static constexpr int32 ThresholdRange = 1000;
    uint8 m_conditionType = 2;
    TArray<int32> m_thresholds;  // one per output, cumulative out of ThresholdRange
};

// Evaluates one output drawn at random; one without outputs draws nothing and evaluates nothing.
class UQSpawnRuleEvaluationNodePickOne : public UQSpawnRuleEvaluationNode
{
    DECLARE_CLASS(UQSpawnRuleEvaluationNodePickOne, UQSpawnRuleEvaluationNode)

public:
    using Super::Super;
    void Evaluate(FQSpawnRuleEvaluationContext& context) const override;
};

// Sets one member of the visual definition: 1 female, 2 the voice-over string (replaced), 3 armour,
// 4 helmet, 5 clothes, 6 backpack allowed; other values set nothing.
class UQSpawnRuleEvaluationNodeSetter : public UQSpawnRuleEvaluationNode
{
    DECLARE_CLASS(UQSpawnRuleEvaluationNodeSetter, UQSpawnRuleEvaluationNode)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void Evaluate(FQSpawnRuleEvaluationContext& context) const override;

    uint8 m_property = 0;
    uint8 m_isFemaleValue = 0;
    FString m_voiceOverString;
    uint8 m_isWearingArmorValue = 0;
    uint8 m_isWearingHelmetValue = 0;
    uint8 m_isWearingClothesValue = 0;
    uint8 m_canHaveBackpackValue = 0;
};

// The base record takes the mesh (as body) and becomes the current record again.
class UQSpawnRuleEvaluationNodeSetSkelMesh : public UQSpawnRuleEvaluationNode
{
    DECLARE_CLASS(UQSpawnRuleEvaluationNodeSetSkelMesh, UQSpawnRuleEvaluationNode)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void Evaluate(FQSpawnRuleEvaluationContext& context) const override;

    USkeletalMesh* m_asset = nullptr;
};

// A new additional record with the mesh, which becomes the current record.
class UQSpawnRuleEvaluationNodeAttachSkelMesh : public UQSpawnRuleEvaluationNode
{
    DECLARE_CLASS(UQSpawnRuleEvaluationNodeAttachSkelMesh, UQSpawnRuleEvaluationNode)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void Evaluate(FQSpawnRuleEvaluationContext& context) const override;

    USkeletalMesh* m_asset = nullptr;
    uint8 m_addToHitmask = 0;
    uint8 m_bodyPartType = 0;
};

// A material for the current record.
class UQSpawnRuleEvaluationNodeSetMaterial : public UQSpawnRuleEvaluationNode
{
    DECLARE_CLASS(UQSpawnRuleEvaluationNodeSetMaterial, UQSpawnRuleEvaluationNode)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void Evaluate(FQSpawnRuleEvaluationContext& context) const override;

    UMaterialInterface* m_asset = nullptr;
    int32 m_materialChannel = 0;
};
