#pragma once
// The decoder configuration record of an H.264 track (the avcC box's body):
// its parameter sets behind 2-byte lengths, and its samples' units behind
// 4-byte lengths. An MP4 sample entry holds it, and a decoder given it as
// extradata takes packets of 4-byte lengths.
//
// Threads: plain functions, no state.

#include "outside/vxplay/NalUnits.h"

#include <cstdint>
#include <vector>

namespace vxplay {

// The record made of the sequence and picture parameter sets (and sequence
// parameter set extensions) among units; other units are left out. Without
// a sequence parameter set the record holds none and its profile and level
// read 0: a decoder then takes the sets the packets carry.
std::vector<uint8_t> makeAvcConfig(const uint8_t* data, const std::vector<NalSpan>& units);

// How many sequence parameter sets a record holds; 0 also for bytes that are
// no record.
int avcConfigSequenceSets(const uint8_t* config, int size);

}  // namespace vxplay
