// FCollisionResponseContainer: one response per channel. Bodies carry one (how they answer each
// object type and trace type), and queries carry one (how the query answers each object type), so
// the filtering rule is the same table lookup on both sides.
#pragma once

#include "Physics/EngineTypes.h"

struct FCollisionResponseContainer
{
    FCollisionResponseContainer() { SetAllChannels(ECR_Block); }
    explicit FCollisionResponseContainer(ECollisionResponse defaultResponse) { SetAllChannels(defaultResponse); }

    // Sets one channel; false for a channel out of range (nothing changes).
    bool SetResponse(ECollisionChannel channel, ECollisionResponse response);
    void SetAllChannels(ECollisionResponse response);
    // Every channel that answers `from` now answers `to`.
    void ReplaceChannels(ECollisionResponse from, ECollisionResponse to);
    // ECR_Ignore for a channel out of range.
    ECollisionResponse GetResponse(ECollisionChannel channel) const
    {
        return channel < ECC_MAX ? static_cast<ECollisionResponse>(EnumArray[channel]) : ECR_Ignore;
    }

    // The per-channel minimum of two containers.
    static FCollisionResponseContainer CreateMinContainer(const FCollisionResponseContainer& a, const FCollisionResponseContainer& b);
    // Block on every channel, except that the defaults from the collision profile config apply
    // once it is loaded (so custom channels that default to Ignore stay Ignore).
    static const FCollisionResponseContainer& GetDefaultResponseContainer();
    static void SetDefaultResponseContainer(const FCollisionResponseContainer& container);

    bool operator==(const FCollisionResponseContainer& other) const;
    bool operator!=(const FCollisionResponseContainer& other) const { return !(*this == other); }

    uint8 EnumArray[ECC_MAX];  // an ECollisionResponse per channel
};
