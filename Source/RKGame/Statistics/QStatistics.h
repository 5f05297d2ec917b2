// UQStatistics: the process-wide statistics of the players (kills, play time, quest progress). One
// object lives for the whole process, made on first use and kept from the collector.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQStatistics : public UObject
{
    DECLARE_CLASS(UQStatistics, UObject)

public:
    using Super::Super;

    static UQStatistics* GetInstance();

    bool m_clientQuestStateReplicated = false;
};
