#include "Statistics/QStatistics.h"

IMPLEMENT_CLASS(UQStatistics, "/Script/RKGame", CLASS_None)

UQStatistics* UQStatistics::GetInstance()
{
    static TWeakObjectPtr<UQStatistics> instance;
    if (!instance.IsValid())
    {
        UQStatistics* created = NewObject<UQStatistics>(GetTransientPackage());
        created->AddToRoot();
        instance = created;
    }
    return instance.Get();
}
