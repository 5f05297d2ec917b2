// One extra gameplay-context value a voice-over notify adds to its voice-line query: a number, a
// name, or a named bit of one of the gameplay context's bit-field tables, under the key
// (m_mainSpecifier, m_additionalSpecifier1, m_additionalSpecifier2).
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"

enum QE_AnimNotifyContextValueTypes : uint8
{
    QANCVT_Number = 0,
    QANCVT_Name = 1,
    QANCVT_BitField = 2,
};
DECLARE_ENUM(QE_AnimNotifyContextValueTypes)

struct FQS_VoiceOverAnimNotifyContextInfo
{
    DECLARE_STRUCT(FQS_VoiceOverAnimNotifyContextInfo)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_mainSpecifier;  // the value's name; for a bit field also the table the bit is named in
    QE_AnimNotifyContextValueTypes m_valueType = QANCVT_Number;
    float m_numberValue = 0.0f;
    FName m_nameValue;  // the name value, or the bit's name
    FName m_additionalSpecifier1;
    FName m_additionalSpecifier2;
};
