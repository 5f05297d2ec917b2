// UQPlayerInputRecord: a recording of a local player's key and axis input with its timing, made by the
// player input's recorder (kept in memory under /Game/PlayerInputRecords/) or read from a content file,
// and played back through the same input path for reproducible runs. A file holds
//
//   {"type": "PlayerInputRecord", "properties": {
//       "m_recordedKeyInputs": [{"m_time": 0.5, "m_inputIndex": 0, "m_type": 0, "m_key": {"KeyName": "SpaceBar"},
//                                "m_event": "IE_Pressed", "m_amountDepressed": 1}],
//       "m_recordedAxisInputs": [...],
//       "m_endOfRecord": {"m_time": 2, "m_inputIndex": 5, "m_type": 2},
//       "m_fixedTimestep": 0.0166667}}
//
// A file with a field that does not parse or an entry that could not have been recorded is refused
// whole (an error in the log, no record), so that nothing of it is played.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Input/QSavedInput.h"

class UQPlayerInputRecord : public UObject
{
    DECLARE_CLASS(UQPlayerInputRecord, UObject)

public:
    explicit UQPlayerInputRecord(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Whether every entry could have come from the recorder: its kind matches its array, a finite
    // time, a known key, a key event of the engine, finite amounts and a sample count not below 0.
    // False with the first fault in outReason (opt).
    bool IsPlayable(FString* outReason = nullptr) const;
    // Entries in all, the end of the record included.
    int32 GetNumEntries() const { return m_recordedKeyInputs.Num() + m_recordedAxisInputs.Num() + 1; }

    // The asset type of record files.
    static constexpr const char* AssetTypeName = "PlayerInputRecord";

    TArray<FQS_SavedInputKey> m_recordedKeyInputs;
    TArray<FQS_SavedInputAxis> m_recordedAxisInputs;
    FQS_SavedInputEndOfRecord m_endOfRecord;
    float m_fixedTimestep = 1.0f / 60.0f;  // seconds: the frame time the record was made at
};
