// UQPlayerInputRecord: the recording asset and its content-file factory.
#include "Input/QPlayerInputRecord.h"

#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"
#include "Content/JsonPropertyImporter.h"
#include "Input/QPlayerInput.h"

IMPLEMENT_CLASS(UQPlayerInputRecord, "/Script/RKGame", CLASS_None)

namespace
{
// The whole file or nothing: a record missing some of its entries would replay another session.
UObject* CreatePlayerInputRecordAsset(const FAssetLoadContext& context)
{
    // The object exists before anything is checked, so each refusal further down has to dispose of
    // it.
    UQPlayerInputRecord* record = NewObject<UQPlayerInputRecord>(context.Package, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!record) return nullptr;
    const TSharedPtr<FJsonObject>* properties = nullptr;
    int32 failures = 0;
    // A file without a properties object leaves failures at 0 and the record at its defaults,
    // which pass as an empty recording.
    if (context.Json->TryGetObjectField("properties", properties) && properties && *properties)
    {
        failures = FJsonPropertyImporter::ApplyProperties(UQPlayerInputRecord::StaticClass(), record, **properties, context.SourceFile);
    }
    FString reason;
    // Unread fields are reported first. Otherwise IsPlayable writes reason only when it finds a
    // fault, so an empty reason means the record is accepted and the return value is not needed.
    if (failures > 0) reason = FString::Printf("%d field(s) could not be read", failures);
    else record->IsPlayable(&reason);
    if (!reason.IsEmpty())
    {
        UE_LOG(LogQPlayerInput, Error, "Input record file %s is refused: %s", *context.SourceFile, *reason);
        // Returning null alone would leave the half-filled object in its package, so it is marked
        // for destruction as well.
        record->MarkPendingKill();
        return nullptr;
    }
    record->PostLoad();
    return record;
}

// The comma expression registers the factory during static initialisation; the constant exists
// only to trigger that call.
const bool GPlayerInputRecordAssetRegistered =
    (FAssetLoader::RegisterAssetType(UQPlayerInputRecord::AssetTypeName, &CreatePlayerInputRecordAsset), true);

// Returns false so that a check can report its fault and fail in one return statement.
bool RefuseSavedInput(const char* what, int32 index, const char* fault, FString* outReason)
{
    if (outReason) *outReason = FString::Printf("%s %d: %s", what, index, fault);
    return false;
}

// Compares the raw number, so a kind outside the enum, such as 7, fails like a wrong one.
bool IsPlayableSavedInput(const FQS_SavedInput& entry, EQSavedInputType type, const char* what, int32 index, FString* outReason)
{
    if (entry.m_type != static_cast<uint8>(type)) return RefuseSavedInput(what, index, "its kind does not match its array", outReason);
    if (!FMath::IsFinite(entry.m_time)) return RefuseSavedInput(what, index, "its time is not a number", outReason);
    return true;
}
}

UQPlayerInputRecord::UQPlayerInputRecord(const FObjectInitializer& init) : Super(init)
{
    // The inherited default is 0, the kind of a key entry. Without this a new record, or a file
    // that leaves the kind out, would fail the end-of-record check in IsPlayable.
    m_endOfRecord.m_type = static_cast<uint8>(EQSavedInputType::EndOfRecord);
}

void UQPlayerInputRecord::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_recordedKeyInputs", &UQPlayerInputRecord::m_recordedKeyInputs, CPF_Edit);
    c.Property("m_recordedAxisInputs", &UQPlayerInputRecord::m_recordedAxisInputs, CPF_Edit);
    c.Property("m_endOfRecord", &UQPlayerInputRecord::m_endOfRecord, CPF_Edit);
    c.Property("m_fixedTimestep", &UQPlayerInputRecord::m_fixedTimestep, CPF_Edit);
}

// Checks keys, axes, the end entry and then the time step, stopping at the first fault, so
// outReason names one entry by its array position.
bool UQPlayerInputRecord::IsPlayable(FString* outReason) const
{
    for (int32 i = 0; i < m_recordedKeyInputs.Num(); ++i)
    {
        const FQS_SavedInputKey& entry = m_recordedKeyInputs[i];
        if (!IsPlayableSavedInput(entry, EQSavedInputType::Key, "key input", i, outReason)) return false;
        if (!entry.m_key.IsValid()) return RefuseSavedInput("key input", i, "not a known key", outReason);
        if (entry.m_event >= IE_MAX) return RefuseSavedInput("key input", i, "not an input event", outReason);
        if (!FMath::IsFinite(entry.m_amountDepressed)) return RefuseSavedInput("key input", i, "its amount is not a number", outReason);
    }
    for (int32 i = 0; i < m_recordedAxisInputs.Num(); ++i)
    {
        const FQS_SavedInputAxis& entry = m_recordedAxisInputs[i];
        if (!IsPlayableSavedInput(entry, EQSavedInputType::Axis, "axis input", i, outReason)) return false;
        if (!entry.m_key.IsValid()) return RefuseSavedInput("axis input", i, "not a known key", outReason);
        // Infinity is refused here as well as NaN.
        if (!FMath::IsFinite(entry.m_delta) || !FMath::IsFinite(entry.m_deltaTime))
        {
            return RefuseSavedInput("axis input", i, "its movement is not a number", outReason);
        }
        // Zero samples pass.
        if (entry.m_numSamples < 0) return RefuseSavedInput("axis input", i, "a negative sample count", outReason);
    }
    if (!IsPlayableSavedInput(m_endOfRecord, EQSavedInputType::EndOfRecord, "end of record", 0, outReason)) return false;
    // The finite test is needed beside the comparison: NaN <= 0 is false, so NaN would pass the
    // second test alone.
    if (!FMath::IsFinite(m_fixedTimestep) || m_fixedTimestep <= 0.0f)
    {
        if (outReason) *outReason = "its fixed time step is not a positive number";
        return false;
    }
    return true;
}
