// The entries of an input recording: one key event, one axis movement, or the end of the record. Each
// carries when it happened (seconds since the recording started, world time), its running number (the
// order of inputs within one frame) and its kind, so that a record read back from a file replays at the
// times it was made. The kind must agree with the array of the record an entry lives in.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "GameFramework/Key.h"

// The kinds of an entry (m_type).
enum class EQSavedInputType : uint8
{
    Key = 0,
    Axis = 1,
    EndOfRecord = 2,
};

struct FQS_SavedInput
{
    DECLARE_STRUCT(FQS_SavedInput)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_time = 0.0f;     // seconds since the recording started (world time)
    int32 m_inputIndex = 0;  // running number of the input within the recording
    uint8 m_type = 0;        // EQSavedInputType
};

struct FQS_SavedInputKey : public FQS_SavedInput
{
    DECLARE_STRUCT_DERIVED(FQS_SavedInputKey, FQS_SavedInput)
public:
    static void DeclareReflection(FClassBuilder& c);

    FKey m_key;
    EInputEvent m_event = IE_Pressed;
    float m_amountDepressed = 0.0f;
    bool m_gamepad = false;
};

struct FQS_SavedInputAxis : public FQS_SavedInput
{
    DECLARE_STRUCT_DERIVED(FQS_SavedInputAxis, FQS_SavedInput)
public:
    static void DeclareReflection(FClassBuilder& c);

    FKey m_key;
    float m_delta = 0.0f;
    float m_deltaTime = 0.0f;
    int32 m_numSamples = 0;
    bool m_gamepad = false;
};

struct FQS_SavedInputEndOfRecord : public FQS_SavedInput
{
    DECLARE_STRUCT_DERIVED(FQS_SavedInputEndOfRecord, FQS_SavedInput)
};
