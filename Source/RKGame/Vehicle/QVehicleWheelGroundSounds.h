// UQVehicleWheelGroundSounds: the wheel sounds of one kind of ground, placed by content in the sound
// cell of the level's contact effects for a wheel contact type and a surface. The wheels audio
// plays its driving loop and its skid and slip sounds while the vehicle rolls on that ground.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQAudioEvent;

class UQVehicleWheelGroundSounds : public UObject
{
    DECLARE_CLASS(UQVehicleWheelGroundSounds, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    UQAudioEvent* m_eventDriveBegin = nullptr;
    UQAudioEvent* m_eventDriveEnd = nullptr;
    float m_skidStartValueMultiplier = 1.0f;
    float m_skidEndValueMultiplier = 1.0f;
    UQAudioEvent* m_eventSkidBegin = nullptr;
    UQAudioEvent* m_eventSkidRepeat = nullptr;
    float m_eventSkidRepeatTime = 0.75f;  // 0 or less: no repeat
    UQAudioEvent* m_eventSkidEnd = nullptr;
    float m_slipStartValueMultiplier = 1.0f;
    float m_slipEndValueMultiplier = 1.0f;
    UQAudioEvent* m_eventSlipBegin = nullptr;
    UQAudioEvent* m_eventSlipRepeat = nullptr;
    float m_eventSlipRepeatTime = 0.75f;  // 0 or less: no repeat
    UQAudioEvent* m_eventSlipEnd = nullptr;
};
