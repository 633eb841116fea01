/*
 * Creates the MIDI source without exposing FluidSynth's headers to callers.
 */
#pragma once

#include "platform/media/CodecModule.h"

MidiSourceBackend* NewFluidMidiSource();
