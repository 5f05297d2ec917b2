/*
 * Registers the fields of the sound set with the reflection system under their own names, so that
 * content can fill them in. The object only holds data: UQVehicleWheelsAudioObjectComponent reads
 * its events, threshold multipliers and repeat times while the vehicle is on that ground.
 */
#include "Vehicle/QVehicleWheelGroundSounds.h"

#include "Assets/QAudioEvent.h"

IMPLEMENT_CLASS(UQVehicleWheelGroundSounds, "/Script/RKGame", CLASS_None)

void UQVehicleWheelGroundSounds::DeclareReflection(FClassBuilder& c)
{
    using T = UQVehicleWheelGroundSounds;
    // The audio events are also visible to Blueprint. The multipliers and repeat times are
    // registered with CPF_Edit alone.
    constexpr auto edit = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_eventDriveBegin", &T::m_eventDriveBegin, edit);
    c.Property("m_eventDriveEnd", &T::m_eventDriveEnd, edit);
    c.Property("m_skidStartValueMultiplier", &T::m_skidStartValueMultiplier, CPF_Edit);
    c.Property("m_skidEndValueMultiplier", &T::m_skidEndValueMultiplier, CPF_Edit);
    c.Property("m_eventSkidBegin", &T::m_eventSkidBegin, edit);
    c.Property("m_eventSkidRepeat", &T::m_eventSkidRepeat, edit);
    c.Property("m_eventSkidRepeatTime", &T::m_eventSkidRepeatTime, CPF_Edit);
    c.Property("m_eventSkidEnd", &T::m_eventSkidEnd, edit);
    c.Property("m_slipStartValueMultiplier", &T::m_slipStartValueMultiplier, CPF_Edit);
    c.Property("m_slipEndValueMultiplier", &T::m_slipEndValueMultiplier, CPF_Edit);
    c.Property("m_eventSlipBegin", &T::m_eventSlipBegin, edit);
    c.Property("m_eventSlipRepeat", &T::m_eventSlipRepeat, edit);
    c.Property("m_eventSlipRepeatTime", &T::m_eventSlipRepeatTime, CPF_Edit);
    c.Property("m_eventSlipEnd", &T::m_eventSlipEnd, edit);
}
