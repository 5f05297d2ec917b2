/*
 * Walks a spawn rule's node tree and writes the look it describes into a visual definition. One
 * context passes by reference through the whole walk, carrying the definition, the random counter,
 * the depth and the index of the current mesh record. Each kind does its own step before it
 * evaluates outputs, so a mesh node has to come ahead of the material nodes meant for it. The
 * counter and the record index are not restored when a branch ends, so the order of nodes and
 * outputs decides both the numbers drawn and the record a material lands in.
 */
#include "SpawnRule/QSpawnRuleEvaluationNode.h"

#include "Core/Hash/SHA1.h"
#include "Engine/SkeletalMesh.h"
#include "Materials/MaterialInterface.h"
#include "SpawnRule/QS_AIVisualDefinition.h"

DEFINE_LOG_CATEGORY(LogQSpawnRule);
DEFINE_LOG_CATEGORY(LogQSpawnRuleNode);

IMPLEMENT_STRUCT(FQSpawnRuleEvaluationOutputNodes, "/Script/RKGame")
IMPLEMENT_CLASS(UQSpawnRuleEvaluationNode, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleEvaluationNodeCondition, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleEvaluationNodePickOne, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleEvaluationNodeSetter, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleEvaluationNodeSetSkelMesh, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleEvaluationNodeAttachSkelMesh, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleEvaluationNodeSetMaterial, "/Script/RKGame", CLASS_None)

namespace
{
// Records take an asset as its path name. A null asset gives an empty path, so a node without an
// asset still writes its record.
FString PathOf(const UObject* asset) { return asset ? asset->GetPathName() : FString(); }
}

// ---- the context -------------------------------------------------------------------------------

uint32 FQSpawnRuleEvaluationContext::HashCounter(int32 counter)
{
    // The unsigned cast and the explicit shifts fix the byte order whatever the machine's
    // endianness: counter 1 is hashed as the bytes 1, 0, 0, 0.
    const uint32 value = static_cast<uint32>(counter);
    const uint8 bytes[4] = {static_cast<uint8>(value), static_cast<uint8>(value >> 8), static_cast<uint8>(value >> 16), static_cast<uint8>(value >> 24)};
    uint8 digest[FSHA1::DigestSize];
    FSHA1::HashBuffer(bytes, sizeof(bytes), digest);
    return static_cast<uint32>(digest[0]) | (static_cast<uint32>(digest[1]) << 8) | (static_cast<uint32>(digest[2]) << 16) |
           (static_cast<uint32>(digest[3]) << 24);
}

// Each draw raises the counter once, even when min equals max, so a draw added to or removed from
// a rule changes every later draw of the same evaluation. For RandomRange(0, 2) the span is 3, and
// a hash of 10 gives offset 1 and result 1.
int32 FQSpawnRuleEvaluationContext::RandomRange(int32 min, int32 max)
{
    // an empty range would divide by zero
    if (max < min) return min;
    // the counter wraps like the unsigned value it stands for
    m_randomCounter = static_cast<int32>(static_cast<uint32>(m_randomCounter) + 1u);
    // Unsigned arithmetic gives the right width where max - min could overflow int32: the range -5
    // to 5 gives 11.
    const uint32 span = static_cast<uint32>(max) - static_cast<uint32>(min) + 1u;
    const uint32 value = HashCounter(m_randomCounter);
    // a span of 2^32 (the whole int range) wraps to 0: every value is in range then
    const uint32 offset = span == 0 ? value : value % span;
    // The sum wraps back into the signed range: min -5 with offset 7 gives 2.
    return static_cast<int32>(static_cast<uint32>(min) + offset);
}

// The result points into the definition, for an additional record into its array, so use it before
// another record is added: growing the array can move its elements.
FQSpawnRuleSkeletalMeshRecord* FQSpawnRuleEvaluationContext::GetCurrentRecord()
{
    if (m_currentRecordIndex == -1) return &m_visualDefinition.m_baseSkeletalMeshRecord;
    if (!m_visualDefinition.m_additionalSkeletalMeshRecords.IsValidIndex(m_currentRecordIndex)) return nullptr;
    return &m_visualDefinition.m_additionalSkeletalMeshRecords[m_currentRecordIndex];
}

// Replaces the path and body part only. Materials the base record already has stay, so a second
// base mesh in one walk keeps them.
void FQSpawnRuleEvaluationContext::SetBaseSkeletalMesh(const USkeletalMesh* asset)
{
    m_visualDefinition.m_baseSkeletalMeshRecord.Asset = PathOf(asset);
    m_visualDefinition.m_baseSkeletalMeshRecord.BodyPartType = QCBP_Body;
    m_currentRecordIndex = -1;
}

void FQSpawnRuleEvaluationContext::AttachSkeletalMesh(const USkeletalMesh* asset, bool addToHitmask, int32 bodyPartType)
{
    FQSpawnRuleSkeletalMeshRecord record;
    record.Asset = PathOf(asset);
    record.AddToHitmask = addToHitmask;
    record.BodyPartType = bodyPartType;
    // Add returns the new element's index, 2 if two records were there already, and that record
    // receives the materials that follow.
    m_currentRecordIndex = m_visualDefinition.m_additionalSkeletalMeshRecords.Add(record);
}

// Until something is attached the index is -1, so a material goes to the base record even if no
// base mesh has been set.
void FQSpawnRuleEvaluationContext::AddMaterial(const UMaterialInterface* asset, int32 materialChannel)
{
    FQSpawnRuleSkeletalMeshRecord* record = GetCurrentRecord();
    // the index only ever names a record this evaluation appended; anything else is a broken tree
    if (!ensureMsgf(record != nullptr, "FQSpawnRuleEvaluationContext::AddMaterial: no record at index %d", m_currentRecordIndex)) return;
    FQSpawnRuleMaterialVariationRecord material;
    material.Asset = PathOf(asset);
    material.MaterialChannel = materialChannel;
    record->Materials.Add(material);
}

// The depth counts the nodes open on the current path, not the nodes visited, so a wide tree does
// not come near the limit. Each true result needs one matching LeaveNode; a false result has not
// raised the depth and needs none.
bool FQSpawnRuleEvaluationContext::EnterNode(const UQSpawnRuleEvaluationNode& node)
{
    if (m_stopped) return false;
    if (m_depth >= MaxDepth)
    {
        UE_LOG(LogQSpawnRule, Error, "Spawn rule evaluation stopped at %s: more than %d nodes deep, the rule's tree loops", *node.GetPathName(), MaxDepth);
        // With the flag set, later calls refuse at once, so a loop with several outputs does not
        // fan out again while the walk unwinds. What has been written to the definition so far
        // stays.
        m_stopped = true;
        return false;
    }
    ++m_depth;
    return true;
}

// ---- outputs and the base node ---------------------------------------------------------------

void FQSpawnRuleEvaluationOutputNodes::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_outputNodes", &FQSpawnRuleEvaluationOutputNodes::m_outputNodes);
}

void FQSpawnRuleEvaluationOutputNodes::Print() const
{
    for (const UQSpawnRuleEvaluationNode* node : m_outputNodes)
        if (node) node->Print();
}

void FQSpawnRuleEvaluationOutputNodes::Evaluate(FQSpawnRuleEvaluationContext& context) const
{
    for (const UQSpawnRuleEvaluationNode* node : m_outputNodes)
    {
        // An empty link is skipped without a draw, so it does not shift the random sequence.
        if (!node) continue;
        // Returning here drops the rest of this output; the loops further up meet the same refusal
        // at their next node, which ends the whole walk.
        if (!context.EnterNode(*node)) return;
        node->Evaluate(context);
        context.LeaveNode();
    }
}

void UQSpawnRuleEvaluationNode::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_outputs", &UQSpawnRuleEvaluationNode::m_outputs);
}

void UQSpawnRuleEvaluationNode::Print() const
{
    UE_LOG(LogQSpawnRuleNode, Log, "UQSpawnRuleEvaluationNode::Print()");
    for (const FQSpawnRuleEvaluationOutputNodes& output : m_outputs) output.Print();
}

void UQSpawnRuleEvaluationNode::Evaluate(FQSpawnRuleEvaluationContext& context) const
{
    EvaluateAllOutputs(context);
}

void UQSpawnRuleEvaluationNode::EvaluateAllOutputs(FQSpawnRuleEvaluationContext& context) const
{
    for (const FQSpawnRuleEvaluationOutputNodes& output : m_outputs) output.Evaluate(context);
}

// Both callers choose an index within the outputs, so the ensure is there to catch a new caller
// that does not.
void UQSpawnRuleEvaluationNode::EvaluateOutput(int32 index, FQSpawnRuleEvaluationContext& context) const
{
    if (!ensureMsgf(m_outputs.IsValidIndex(index), "UQSpawnRuleEvaluationNode::EvaluateOutput: no output %d of %d on %s", index, m_outputs.Num(),
                    *GetName()))
        return;
    m_outputs[index].Evaluate(context);
}

// ---- node kinds ---------------------------------------------------------------------------------
// The kinds' own members are stored with the rule asset like the outputs, as plain settings: not
// editable and not shown to scripts.

void UQSpawnRuleEvaluationNodeCondition::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_conditionType", &UQSpawnRuleEvaluationNodeCondition::m_conditionType);
    c.Property("m_thresholds", &UQSpawnRuleEvaluationNodeCondition::m_thresholds);
}

// Thresholds have to ascend because the first one that reaches the draw wins. With 300 and 1000,
// draws 0 to 300 take output 0 and draws 301 to 1000 take output 1. With a single threshold of
// 500, draws from 501 up evaluate nothing.
void UQSpawnRuleEvaluationNodeCondition::Evaluate(FQSpawnRuleEvaluationContext& context) const
{
    switch (m_conditionType)
    {
    case 1: EvaluateAllOutputs(context); break;
    case 0:
    {
        // Both ends are included, which makes 1001 possible draws. The number is drawn even if
        // there are no outputs, so the counter moves in any case.
        const int32 draw = context.RandomRange(0, ThresholdRange);
        for (int32 i = 0; i < m_outputs.Num() && m_thresholds.IsValidIndex(i); ++i)
        {
            if (m_thresholds[i] < draw) continue;
            EvaluateOutput(i, context);
            break;
        }
        break;
    }
    default: break;
    }
}

void UQSpawnRuleEvaluationNodePickOne::Evaluate(FQSpawnRuleEvaluationContext& context) const
{
    // Without this return the empty range would give index 0 and EvaluateOutput would fail its
    // ensure.
    if (m_outputs.Num() == 0) return;
    // The upper bound is included, hence the minus one: three outputs draw from 0 to 2. A single
    // output still uses up a draw.
    EvaluateOutput(context.RandomRange(0, m_outputs.Num() - 1), context);
}

void UQSpawnRuleEvaluationNodeSetter::DeclareReflection(FClassBuilder& c)
{
    using T = UQSpawnRuleEvaluationNodeSetter;
    c.Property("m_property", &T::m_property);
    c.Property("m_isFemaleValue", &T::m_isFemaleValue);
    c.Property("m_voiceOverString", &T::m_voiceOverString);
    c.Property("m_isWearingArmorValue", &T::m_isWearingArmorValue);
    c.Property("m_isWearingHelmetValue", &T::m_isWearingHelmetValue);
    c.Property("m_isWearingClothesValue", &T::m_isWearingClothesValue);
    c.Property("m_canHaveBackpackValue", &T::m_canHaveBackpackValue);
}

// Only the value that m_property selects is read, and any nonzero byte counts as true. The outputs
// are evaluated even if the property selects nothing.
void UQSpawnRuleEvaluationNodeSetter::Evaluate(FQSpawnRuleEvaluationContext& context) const
{
    FQS_AIVisualDefinition& definition = context.m_visualDefinition;
    switch (m_property)
    {
    case 1: definition.m_isFemale = m_isFemaleValue != 0; break;
    case 2: definition.m_additionalVoiceOverString = m_voiceOverString; break;
    case 3: definition.m_isWearingArmor = m_isWearingArmorValue != 0; break;
    case 4: definition.m_isWearingHelmet = m_isWearingHelmetValue != 0; break;
    case 5: definition.m_isWearingClothes = m_isWearingClothesValue != 0; break;
    case 6: definition.m_canHaveBackpack = m_canHaveBackpackValue != 0; break;
    default: break;
    }
    EvaluateAllOutputs(context);
}

void UQSpawnRuleEvaluationNodeSetSkelMesh::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_asset", &UQSpawnRuleEvaluationNodeSetSkelMesh::m_asset);
}

void UQSpawnRuleEvaluationNodeSetSkelMesh::Evaluate(FQSpawnRuleEvaluationContext& context) const
{
    // Has to run before the outputs, so that material nodes below find the base record current.
    context.SetBaseSkeletalMesh(m_asset);
    EvaluateAllOutputs(context);
}

void UQSpawnRuleEvaluationNodeAttachSkelMesh::DeclareReflection(FClassBuilder& c)
{
    using T = UQSpawnRuleEvaluationNodeAttachSkelMesh;
    c.Property("m_asset", &T::m_asset);
    c.Property("m_addToHitmask", &T::m_addToHitmask);
    c.Property("m_bodyPartType", &T::m_bodyPartType);
}

void UQSpawnRuleEvaluationNodeAttachSkelMesh::Evaluate(FQSpawnRuleEvaluationContext& context) const
{
    // The new record stays current after this node's outputs return, unless one of them changed
    // it, so a material on a later sibling branch goes there too.
    context.AttachSkeletalMesh(m_asset, m_addToHitmask != 0, m_bodyPartType);
    EvaluateAllOutputs(context);
}

void UQSpawnRuleEvaluationNodeSetMaterial::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_asset", &UQSpawnRuleEvaluationNodeSetMaterial::m_asset);
    c.Property("m_materialChannel", &UQSpawnRuleEvaluationNodeSetMaterial::m_materialChannel);
}

void UQSpawnRuleEvaluationNodeSetMaterial::Evaluate(FQSpawnRuleEvaluationContext& context) const
{
    // The record index is left alone, so chained material nodes append to the same record in the
    // order they are walked.
    context.AddMaterial(m_asset, m_materialChannel);
    EvaluateAllOutputs(context);
}
