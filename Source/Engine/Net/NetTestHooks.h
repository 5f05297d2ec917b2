// One place for the net layer's process-wide state that tests must not carry from one to the next
// (class layout caches, call tables, the installed loopback network, global events). Other modules
// add their own resets to the same list.
#pragma once

namespace UE::Net
{
using FResetForTestsHook = void (*)();
// Adds a reset run by every ResetForTests (duplicates are kept once).
void AddResetForTestsHook(FResetForTestsHook hook);
// Runs the net layer's resets, then the added ones.
void ResetForTests();
}
