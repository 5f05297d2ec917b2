// The engine-extension object list: native structures outside any object (a component's reward
// loader, say) whose loaded objects must stay referenced while they live. Each entry is an address
// and the reporter that names its objects to the collector at every collection. One list per
// process, game thread only; an owner removes its entry before its address goes away.
#pragma once

#include <functional>

class FReferenceCollector;

using FQEngineObjectReporter = std::function<void(FReferenceCollector&)>;

// Adds the address's entry, or replaces its reporter; nothing for a null address.
void QAddToEngineObjectList(const void* address, FQEngineObjectReporter reporter);
// Removes the address's entry; nothing when it has none.
void QRemoveFromEngineObjectList(const void* address);
bool QIsInEngineObjectList(const void* address);
