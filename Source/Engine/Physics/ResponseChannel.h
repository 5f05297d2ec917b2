// FResponseChannel: one entry of a profile's response list, naming the channel as the config does
// ("Visibility", or a project channel's own name such as "Weapon") so that profiles read the same
// whether a channel is built in or defined by the project.
#pragma once

#include "Core/Strings/NameTypes.h"
#include "Physics/EngineTypes.h"

struct FResponseChannel
{
    FResponseChannel() = default;
    FResponseChannel(FName channel, ECollisionResponse response) : Channel(channel), Response(response) {}

    FName Channel;
    ECollisionResponse Response = ECR_Block;

    bool operator==(const FResponseChannel& other) const { return Channel == other.Channel && Response == other.Response; }
};
