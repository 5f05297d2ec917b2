/*
 * Registers the context-value record and its value-type enumeration, so that a voice-over notify
 * can list such values in the editor.
 */
#include "Animation/QS_VoiceOverAnimNotifyContextInfo.h"

IMPLEMENT_ENUM(QE_AnimNotifyContextValueTypes, "/Script/RKGame", QANCVT_Number, QANCVT_Name, QANCVT_BitField)
IMPLEMENT_STRUCT(FQS_VoiceOverAnimNotifyContextInfo, "/Script/RKGame")

void FQS_VoiceOverAnimNotifyContextInfo::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_VoiceOverAnimNotifyContextInfo;
    c.Property("m_mainSpecifier", &T::m_mainSpecifier, CPF_Edit);
    // Selects whether m_numberValue or m_nameValue counts; both stay editable, whichever is
    // chosen.
    c.Property("m_valueType", &T::m_valueType, CPF_Edit);
    c.Property("m_numberValue", &T::m_numberValue, CPF_Edit);
    c.Property("m_nameValue", &T::m_nameValue, CPF_Edit);
    c.Property("m_additionalSpecifier1", &T::m_additionalSpecifier1, CPF_Edit);
    c.Property("m_additionalSpecifier2", &T::m_additionalSpecifier2, CPF_Edit);
}
