/*
 * Registers the fields of the recording entries with reflection, which is how a record file's
 * values reach them by name. The base struct registers time, running number and kind once, and the
 * key and axis structs add only their own fields.
 */
#include "Input/QSavedInput.h"

IMPLEMENT_STRUCT(FQS_SavedInput, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_SavedInputKey, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_SavedInputAxis, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_SavedInputEndOfRecord, "/Script/RKGame")

void FQS_SavedInput::DeclareReflection(FClassBuilder& c)
{
    // reflected, unlike the rest of the engine's saved input, so that a record read from a file keeps
    // its timing and order
    c.Property("m_time", &FQS_SavedInput::m_time);
    c.Property("m_inputIndex", &FQS_SavedInput::m_inputIndex);
    // Registered as a plain number, so files hold 0, 1 or 2 here and not an enumerator name.
    c.Property("m_type", &FQS_SavedInput::m_type);
}

void FQS_SavedInputKey::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_key", &FQS_SavedInputKey::m_key);
    c.Property("m_event", &FQS_SavedInputKey::m_event);
    c.Property("m_amountDepressed", &FQS_SavedInputKey::m_amountDepressed);
    c.Property("m_gamepad", &FQS_SavedInputKey::m_gamepad);
}

void FQS_SavedInputAxis::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_key", &FQS_SavedInputAxis::m_key);
    c.Property("m_delta", &FQS_SavedInputAxis::m_delta);
    c.Property("m_deltaTime", &FQS_SavedInputAxis::m_deltaTime);
    c.Property("m_numSamples", &FQS_SavedInputAxis::m_numSamples);
    c.Property("m_gamepad", &FQS_SavedInputAxis::m_gamepad);
}
