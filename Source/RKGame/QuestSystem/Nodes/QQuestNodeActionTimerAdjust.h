// UQQuestNodeActionTimerAdjust: changes the owner's running entries of the timer nodes linked to its
// pin "Timer Node": restarts them, sets or changes their remaining time, or stops them as aborted;
// then goes on with "OnFinished".
#pragma once

#include "QuestSystem/Nodes/QQuestNodeAction.h"

enum class QEQuestNodeActionTimerAdjustType : uint8
{
    Restart = 0,
    Set = 1,     // m_time is the remaining time
    Change = 2,  // m_time is added (negative shortens)
    Reset = 3,   // a running entry stops as aborted
};
DECLARE_ENUM(QEQuestNodeActionTimerAdjustType)

class UQQuestNodeActionTimerAdjust : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionTimerAdjust, UQQuestNodeAction)

public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;

    QEQuestNodeActionTimerAdjustType m_type = QEQuestNodeActionTimerAdjustType::Restart;
    float m_time = 0.0f;  // seconds
};
