// The net test fixture's stand-in for a connection's refusal interval passing (defined with the fixture
// in NetTestFixture.cpp; kept out of NetTestFixture.h, which every net test includes).
#pragma once

class UNetDriver;

// Stands in for FNetLogLimiter::DefaultIntervalSeconds passing for the refused-call log and count of
// every connection of serverDriver: the next refusal of each is logged and counted in a window of its
// own, without ticking the worlds through the interval. Only those windows open; a test that also waits
// for a rate, a timer or a cooldown still advances the clock for it.
void OpenFreshRefusalWindows(const UNetDriver* serverDriver);
