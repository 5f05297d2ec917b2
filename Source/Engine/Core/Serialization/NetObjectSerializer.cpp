/*
 * One process-wide atomic pointer holds the serializer; a later Register replaces it, and the old
 * one is not deleted.
 */
#include "Core/Serialization/NetObjectSerializer.h"

#include <atomic>

static std::atomic<INetObjectSerializer*> GNetObjectSerializer{nullptr};

void INetObjectSerializer::Register(INetObjectSerializer* serializer) { GNetObjectSerializer.store(serializer); }

INetObjectSerializer* INetObjectSerializer::Get() { return GNetObjectSerializer.load(std::memory_order_relaxed); }
