/*
 * Edits, combines and compares per-channel response tables, and holds the one process-wide default
 * table that the static getter and setter share.
 */
#include "Physics/CollisionResponseContainer.h"

#include <cstring>

namespace
{
FCollisionResponseContainer& DefaultContainer()
{
    // Built on the first call, so static objects in other source files can use it during startup.
    static FCollisionResponseContainer container(ECR_Block);
    return container;
}
}

bool FCollisionResponseContainer::SetResponse(ECollisionChannel channel, ECollisionResponse response)
{
    // An invalid response is refused too, so no out-of-range value gets stored here.
    if (channel >= ECC_MAX || response >= ECR_MAX) return false;
    EnumArray[channel] = response;
    return true;
}

void FCollisionResponseContainer::SetAllChannels(ECollisionResponse response)
{
    // memset fits because each entry is a single byte.
    std::memset(EnumArray, response, sizeof(EnumArray));
}

void FCollisionResponseContainer::ReplaceChannels(ECollisionResponse from, ECollisionResponse to)
{
    for (uint8& value : EnumArray)
    {
        if (value == from) value = to;
    }
}

FCollisionResponseContainer FCollisionResponseContainer::CreateMinContainer(const FCollisionResponseContainer& a,
                                                                           const FCollisionResponseContainer& b)
{
    FCollisionResponseContainer result;
    // The smaller number wins, so the result depends on the order of ECollisionResponse's values.
    for (int32 i = 0; i < ECC_MAX; ++i) result.EnumArray[i] = a.EnumArray[i] < b.EnumArray[i] ? a.EnumArray[i] : b.EnumArray[i];
    return result;
}

const FCollisionResponseContainer& FCollisionResponseContainer::GetDefaultResponseContainer() { return DefaultContainer(); }

void FCollisionResponseContainer::SetDefaultResponseContainer(const FCollisionResponseContainer& container)
{
    // Overwrites in place: references handed out earlier see the new defaults.
    DefaultContainer() = container;
}

bool FCollisionResponseContainer::operator==(const FCollisionResponseContainer& other) const
{
    return std::memcmp(EnumArray, other.EnumArray, sizeof(EnumArray)) == 0;
}
